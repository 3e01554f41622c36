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

namespace vel::capture {

// The outcome of the whole-record validation. A refused sheet must not be
// stored; the window puts the focus where `foco` says (nothing: leave it).
struct Verificacion {
    bool rechazada = false;
    int paso = 0;             // the step that refused the sheet (1 to 50); 0 when it passed
    QString mensaje;          // what the clerk was told or asked; empty when a check spoke for itself
    bool beep = false;        // whether the refusal beeped
    std::optional<Caja> foco;
};

// Checks the whole sheet in its fixed order (header, patient, outcome,
// clinical lists, then the consulting physicians against the sheet's unit and
// its responsible physician) and stops at the first refusal, which beeps where the rule
// says, shows its message and names the box to correct. On its way it tidies
// the sheet as it will be stored: the unit key trimmed, folio, times, state,
// municipality and certificate padded, the hours of stay and the statistical
// month computed, answers filled or emptied after a question. Questions go
// through the prompter. Any error inside, a failed catalogue lookup included,
// refuses the sheet with a message: nothing is stored unchecked.
Verificacion ChecaDatos_Velmorias(Hoja& hoja, db::ProgramState& estado, ui::Prompter& prompter,
                                  const QDate& hoy = QDate::currentDate());

} // namespace vel::capture
