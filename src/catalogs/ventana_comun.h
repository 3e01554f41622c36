#pragma once

#include <QString>

class QTableView;
class QWidget;

namespace vel::db {
class ProgramState;
}
namespace vel::ui {
class CampoTexto;
class Prompter;
} // namespace vel::ui

namespace vel::catalogs {

// A box of a catalogue window: named "txtDatos_<indice>", at most `largo`
// characters, letting through the characters of `conjunto` in capitals (an
// empty set takes every key as typed). Pasted text is cut to the same set and
// length; Esc beeps.
ui::CampoTexto* creaCaja(QWidget* padre, int indice, int largo, const QString& conjunto, ui::Prompter& prompter);

// Places a child window against the work area: left = area / dx - window / dx,
// top likewise with dy; a window larger than the area stands at 0.
void coloca(QWidget* ventana, double dx, double dy);

// Closes the window (its MDI frame when it has one).
void cierraVentana(QWidget* ventana);

// A grid as the catalogue windows show it: whole rows selected, fixed row height.
void preparaGrid(QTableView* grid);

// Sets a grid column's width from the layout's twips, never narrower than its
// caption (nor than `caracteres` digits, when given).
void anchoColumna(QTableView* grid, int columna, double twips, const QString& titulo, int caracteres = 0);

// Sizes a window to its contents, wide enough for its whole toolbar.
void ajustaTamano(QWidget* ventana, QWidget* barra, int anchoMinimo, int altoMinimo);

// Writes a text into status panel 1 for the life of an operation and empties
// the panel on every way out.
class MensajeTemporal {
public:
    MensajeTemporal(db::ProgramState& estado, const QString& texto);
    ~MensajeTemporal();
    MensajeTemporal(const MensajeTemporal&) = delete;
    MensajeTemporal& operator=(const MensajeTemporal&) = delete;

private:
    db::ProgramState& estado_;
};

} // namespace vel::catalogs
