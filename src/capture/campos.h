#pragma once

#include "capture/hoja.h"

#include <QDate>
#include <QString>
#include <optional>

namespace vel::db {
class ProgramState;
}
namespace vel::ui {
class Prompter;
}

// Checks of single fields of the sheet.
namespace vel::capture {

// What a check that moves the focus itself leaves for the window: whether the
// value may stand, and the box that should take the focus.
struct Veredicto {
    bool acepta = true;
    std::optional<Caja> foco;
};

// The pick list a rule opens after a refusal; the capture window implements it
// with the generic selection dialog. The caller code names the list and the
// box the pick is for (2221: the procedures list, four-character CATCIE9MC
// codes, for box 17). Returns the key the clerk chose, or nothing when the
// list was cancelled.
class SelectorCatalogo {
public:
    virtual ~SelectorCatalogo() = default;
    virtual std::optional<QString> SeleccionaCatalogo(int iCampoSel) = 0;
};

// Caller code of the procedure entry box's pick list.
inline constexpr int kCampoSelProcedimiento = 2221;

// The age in box 8 against its unit in box 10. A refusal shows its message,
// opens the sheet frame and asks for the focus on box 8. Unit 9 rewrites the
// age as 999. With both boxes filled it decides the under-five questions.
Veredicto ValidaEdad(Hoja& hoja, ui::Prompter& prompter);

// The procedure code in box `caja`, its description written into label
// `etiqueta`. Returns true when the code was refused. After a refusal the pick
// list opens; a chosen code replaces the box's text and is checked in turn, so
// the code left in the box decides; a cancelled list leaves the code refused.
bool ValidaDiagnostico(db::ProgramState& estado, ui::Prompter& prompter, SelectorCatalogo* selector, Hoja& hoja,
                       int caja, int etiqueta, int iCampoSel);

// Under five: age unit below years, or under 5 years.
bool menorDeCinco(const Hoja& hoja);
// Opens or closes the under-five questions: box 20 (respiratory infection,
// J00-J22) and boxes 21 and 30 (diarrhoea, A00-A09), from the principal
// condition and the conditions list. Opening keeps an answer; only a box that
// ends closed loses it.
void ValidaIRAEDA(Hoja& hoja);

// Four letters then six digits; the rest is not looked at.
bool ValidaCurp(const QString& curp);

// A death-certificate folio: nine digits whose first two are a year from six
// years before to the current one (the next during December), with a serial
// that is not zero; "999999999" (no certificate) passes.
bool ValidaCertificadoDefun(const QString& folio, const QDate& hoy = QDate::currentDate());

} // namespace vel::capture
