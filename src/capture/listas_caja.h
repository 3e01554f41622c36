#pragma once

#include "capture/hoja.h"
#include "capture/reaccion_hoja.h"
#include "lookups/listas.h"

#include <QString>

namespace vel::capture {

// The pick list a double-click on a box asks for, with the caller code the
// list writes back by.
struct PeticionLista {
    enum class Tipo {
        Ninguna,     // the box has no list, or the physicians' unit is not valid
        Catalogo,    // generic list `lista` (with `valores`), code `codigo`
        Municipios,  // municipalities of `estado` (every state when blank), origin 5
        Unidades,    // establishments, origin 2
        ListaDet,    // ICD-10 picker, target 110 or 120
    };
    Tipo tipo = Tipo::Ninguna;
    int codigo = 0;
    lookups::ListaCatalogo lista = lookups::ListaCatalogo::TiposEdad;
    db::Params valores;
    QString estado;
};

// Which list box `caja` opens. The physicians' lists (boxes 0 and 65) first
// trim the unit key in box 5 (its reaction runs; what changed is added to
// `r`) and refuse, with a beep and a message, a unit that is not in CATNOVEK;
// a lookup that fails is shown and opens nothing.
PeticionLista listaDeCaja(Hoja& hoja, int caja, ReaccionHoja& reaccion, db::ProgramState& estado,
                          ui::Prompter& prompter, Reaccion& r);

} // namespace vel::capture
