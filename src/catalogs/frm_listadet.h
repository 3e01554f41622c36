#pragma once

#include "lookups/dialogo_seleccion.h"

#include <memory>
#include <optional>

namespace vel::db {
class Database;
class ProgramState;
} // namespace vel::db

namespace vel::catalogs {

// Targets of a pick in the ICD-10 picker: the capture window's condition
// entry box and its principal condition box. Any other code has no target.
inline constexpr int kListaDetAfeccion = 110;
inline constexpr int kListaDetPrincipal = 120;
inline constexpr int kListaDetSinDestino = 0;

// The box a target code stands for; nothing for a code without a target.
std::optional<lookups::Destino> destinoListaDet(int iModoListaDet);

// The 4-character ICD-10 codes with their sex and age limits and flags, in
// code order: 16 columns, the 14th an empty one the grid hides.
lookups::Sentencia sentenciaListaDet();

// The ICD-10 picker: searches by code prefix and by a text in the
// description over the rows read once. Accept writes the current row's code
// into the target's box (which takes the focus when enabled) and closes;
// with no target it closes and writes nothing; with no current row it beeps
// and stays open. Esc in its boxes or grid beeps and does nothing; toolbar
// button 7 or the close box cancels.
class FrmListadet : public lookups::DialogoSeleccion {
    Q_OBJECT
public:
    FrmListadet(int iModoListaDet, ui::Prompter& prompter, QWidget* parent = nullptr,
                lookups::Destinos& destinos = lookups::Destinos::global());
    static lookups::DefinicionDialogo definicion();

    int iModoListaDet() const { return codigo(); }
    // Whether the last accept wrote a code.
    bool escrito() const { return escrito_; }

    void AsignaDatos() override;

private:
    bool escrito_ = false;
};

// Reads the catalogue into a fresh picker for the target; nullptr after a
// read failure, which is shown. An empty catalogue still gives a picker.
std::unique_ptr<FrmListadet> PreparaListadet(int iModoListaDet, db::Database& db, ui::Prompter& prompter,
                                             QWidget* padre = nullptr,
                                             lookups::Destinos& destinos = lookups::Destinos::global());

// Shows the picker modally for the target and returns when it has closed:
// true when a code was written into the target's box.
bool MuestraListadet(int iModoListaDet, db::ProgramState& estado, ui::Prompter& prompter, QWidget* padre = nullptr);

} // namespace vel::catalogs
