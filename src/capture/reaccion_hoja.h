#pragma once

#include "capture/hoja.h"

#include <optional>
#include <vector>

namespace vel::db {
class ProgramState;
}
namespace vel::ui {
class Prompter;
}

// What the sheet does while a box is typed: descriptions follow the codes and
// dependent questions open and close.
namespace vel::capture {

// The longest text a box takes (0: no limit, or no such box).
int longitudMaxima(int caja);
// The description label a box feeds; -1 when it feeds none.
int etiquetaDeCaja(int caja);
// The boxes that move the focus on when typing fills them.
bool avanzaAlLlenar(int caja);
// Boxes whose label is looked up with `caja` as one of its keys besides
// their own text (the municipality within the state, a physician within the
// unit).
const std::vector<int>& cajasQueDescribe(int caja);

// What a change of a box did to the sheet.
struct Reaccion {
    // Boxes whose text or enabled state changed, each once, in the order
    // they first changed (so a governing box comes before those it governs).
    std::vector<int> cajas;
    // Description labels written (their captions are in Hoja::lblDatos).
    std::vector<int> etiquetas;
};

// The change reaction of the sheet's boxes. Every change of a box, whoever
// makes it, runs reacciona(); the window writes back what it reports without
// running the reaction again for those boxes (the cascades are done here).
class ReaccionHoja {
public:
    ReaccionHoja(db::ProgramState& estado, ui::Prompter& prompter);

    // The reaction of box `caja` to its new text: its description label (upper
    // case but for the municipality and the unit name; "CVE INEXISTENTE" for a
    // code its catalogue lacks, empty after a lookup that failed), and the
    // boxes it opens, closes or empties, with their own reactions in turn.
    Reaccion reacciona(Hoja& hoja, int caja);

    // Writes a box's text as code would: when it changes, the box's reaction
    // runs. Adds to `r` what changed.
    void escribe(Hoja& hoja, int caja, const QString& texto, Reaccion& r);

    // Whether a change of box `caja` moves the focus on: only for the boxes
    // that do, when the trimmed text fills the box, the clerk has typed in this
    // edit (`bTecleo`) and that box has the focus. The window asks only after
    // the clerk's own input, never after code filled the box.
    static bool avanza(const Hoja& hoja, int caja, bool bTecleo, std::optional<int> cajaActiva);

private:
    void reaccionaEn(Hoja& hoja, int caja, Reaccion& r);
    // The description label of a box, from the box and its other keys.
    void describe(Hoja& hoja, int caja, Reaccion& r);
    void etiqueta(Hoja& hoja, int etiqueta, const QString& texto, Reaccion& r);
    void abre(Hoja& hoja, int caja, Reaccion& r);
    void cierra(Hoja& hoja, int caja, Reaccion& r);
    QString descripcion(int caja, const QString& texto, const Hoja& hoja);

    db::ProgramState& estado_;
    ui::Prompter& prompter_;
};

} // namespace vel::capture
