#pragma once

#include "catalogs/configuracion.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace vel::db {
class Database;
class ProgramState;
struct RowSet;
} // namespace vel::db
namespace vel::ui {
class Prompter;
}

namespace vel::catalogs {

// Where the catalogue windows live: the main window's single-instance child
// windows in the program, plain top-level windows in tests.
struct Anfitrion {
    // The open window kept under a key, or null.
    std::function<QWidget*(const QString& clave)> abierta;
    // Shows the window kept under the key (brought forward when open, made by
    // the factory otherwise); returns it.
    std::function<QWidget*(const QString& clave, const std::function<QWidget*()>& fabrica)> muestra;
};

// Top-level windows, one per key, for tests and tools without a main window.
Anfitrion anfitrionSuelto();

// Reads a catalogue's rows under the hourglass. A table that is missing or
// cannot be read is said to the clerk ("No se pudo leer el catálogo: " and
// the engine's text) under `titulo`, and nothing comes back.
std::shared_ptr<const db::RowSet> leeCatalogo(db::Database& db, const QString& sentencia, const QString& titulo,
                                              ui::Prompter& prompter);

// Opens a browse window over its catalogue, or brings it forward and reads it
// again when it is open (the establishments window only comes forward).
// Null when the catalogue could not be read; an open window keeps its rows.
QWidget* MuestraCatalogo(Catalogo id, db::ProgramState& estado, ui::Prompter& prompter, const Anfitrion& anfitrion);

QWidget* MuestraCatEstados(db::ProgramState& e, ui::Prompter& p, const Anfitrion& a);
QWidget* MuestraCatJurisd(db::ProgramState& e, ui::Prompter& p, const Anfitrion& a);
QWidget* MuestraCatMpos(db::ProgramState& e, ui::Prompter& p, const Anfitrion& a);
QWidget* MuestraCatLocalidades(db::ProgramState& e, ui::Prompter& p, const Anfitrion& a);
QWidget* MuestraCatInst(db::ProgramState& e, ui::Prompter& p, const Anfitrion& a);
QWidget* MuestraCatTUN(db::ProgramState& e, ui::Prompter& p, const Anfitrion& a);
QWidget* MuestraCatMedicamentos(db::ProgramState& e, ui::Prompter& p, const Anfitrion& a);
QWidget* MuestraCatListaUno(db::ProgramState& e, ui::Prompter& p, const Anfitrion& a);
QWidget* MuestraCatLista5(db::ProgramState& e, ui::Prompter& p, const Anfitrion& a);
QWidget* MuestraCatListaQZ(db::ProgramState& e, ui::Prompter& p, const Anfitrion& a);
QWidget* MuestraCatPrincCausas(db::ProgramState& e, ui::Prompter& p, const Anfitrion& a);
QWidget* MuestraCatProdMed(db::ProgramState& e, ui::Prompter& p, const Anfitrion& a);
QWidget* MuestraCatNOVEK(db::ProgramState& e, ui::Prompter& p, const Anfitrion& a);

} // namespace vel::catalogs
