#pragma once

#include "lookups/dialogos.h"
#include "lookups/listas.h"

#include <memory>

namespace vel::db {
class ProgramState;
}

namespace vel::lookups {

// The pick-list openers. The caller code travels with each call; a pick
// reaches the caller only as the text written into its registered box, while
// the list is still open. Each opener returns when the list has closed, true
// when a code was written. Failures to read a list are shown, never taken for
// an empty catalogue.

// The generic list over one of the named lists; `valores` as the list needs
// them (the NOVEK for MedicosUnidad). Clears the first status panel afterwards.
bool SeleccionaCatalogo(ListaCatalogo lista, int iCampoSel, db::ProgramState& estado, ui::Prompter& prompter,
                        QWidget* padre = nullptr, const db::Params& valores = {});
bool SeleccionaEstado(int iFormaEstados, db::ProgramState& estado, ui::Prompter& prompter, QWidget* padre = nullptr);
// A blank state lists every state's jurisdictions (or municipalities).
bool SeleccionaJurisd(int iFormaJurisd, const QString& edo, db::ProgramState& estado, ui::Prompter& prompter,
                      QWidget* padre = nullptr);
bool SeleccionaMpo(int iFormaMpos, const QString& edo, db::ProgramState& estado, ui::Prompter& prompter,
                   QWidget* padre = nullptr);
bool SeleccionaLocalidad(int iFormaLocs, const QString& edo, const QString& mpo, db::ProgramState& estado,
                         ui::Prompter& prompter, QWidget* padre = nullptr);
// Shown also when no unit qualifies (an empty grid).
bool SeleccionaNovek(int iFormaNovek, db::ProgramState& estado, ui::Prompter& prompter, QWidget* padre = nullptr);

// The same lists read and made ready, not shown: nullptr where the opener
// shows a message instead. The openers run exec() on these; tests show them.
std::unique_ptr<FrmSelCat> PreparaCatalogo(ListaCatalogo lista, int iCampoSel, db::ProgramState& estado,
                                           ui::Prompter& prompter, QWidget* padre = nullptr,
                                           const db::Params& valores = {});
std::unique_ptr<FrmSelCatEstados> PreparaEstado(int iFormaEstados, db::ProgramState& estado, ui::Prompter& prompter,
                                                QWidget* padre = nullptr);
std::unique_ptr<FrmSelCatJurisd> PreparaJurisd(int iFormaJurisd, const QString& edo, db::ProgramState& estado,
                                               ui::Prompter& prompter, QWidget* padre = nullptr);
std::unique_ptr<FrmSelCatMpos> PreparaMpo(int iFormaMpos, const QString& edo, db::ProgramState& estado,
                                          ui::Prompter& prompter, QWidget* padre = nullptr);
std::unique_ptr<FrmSelCatLocs> PreparaLocalidad(int iFormaLocs, const QString& edo, const QString& mpo,
                                                db::ProgramState& estado, ui::Prompter& prompter,
                                                QWidget* padre = nullptr);
std::unique_ptr<FrmSelNOVEK> PreparaNovek(int iFormaNovek, db::ProgramState& estado, ui::Prompter& prompter,
                                          QWidget* padre = nullptr);

} // namespace vel::lookups
