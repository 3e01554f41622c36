#pragma once

#include "capture/hoja.h"
#include "capture/reaccion_hoja.h"

#include <QHash>
#include <optional>

namespace vel::capture {

class ReglasHoja;

// The focus a rule asks for. `siHabilitada`: only when the box can take it
// (the window tests the box as it stands); otherwise always.
struct Foco {
    Caja caja;
    bool siHabilitada = true;
    bool operator==(const Foco&) const = default;
};

// What a leave check leaves for the window to do, after it has written back
// the boxes and labels the check changed.
struct Salida {
    bool acepta = true;               // false: the value was refused (the check has spoken)
    std::optional<Foco> foco;         // where the focus goes
    std::optional<int> listaDet;      // open the ICD-10 picker for this target (110, 120) before the focus
    bool finTecleo = false;           // a re-padding ends the typed edit: clear bTecleo
    Reaccion reaccion;                // what the check's own writes changed
};

// The checks run when the clerk leaves a box. Messages and questions go
// through the rules' prompter; a lookup that fails refuses with the error
// shown. The window calls them once per real leave (Tab, Shift+Tab, Enter,
// click, the advance), never for a focus lost to a message box or pick list.
class SalidasHoja {
public:
    explicit SalidasHoja(ReglasHoja& reglas);

    // A date box left: mskDatos(0) admission, mskDatos(2) discharge.
    Salida saleFecha(Hoja& hoja, int indice);
    // A text box left.
    Salida saleCaja(Hoja& hoja, int indice);
    // The age-unit box (10) left while a sheet is added or changed: the age
    // check runs; the focus leaves the box whatever it finds.
    Salida validaUnidadEdad(Hoja& hoja);

    // What the last leave check of an entry box said of the value the box
    // holds now: accepted, refused, or nothing when that value was not judged.
    std::optional<bool> juicio(const Hoja& hoja, int caja) const;
    // Forgets every judgement (a new sheet, a sheet shown).
    void olvidaJuicios() { juicios_.clear(); }

    ReaccionHoja& reaccion() { return reaccion_; }
    ReglasHoja& reglas() { return reglas_; }

private:
    Salida cedula(Hoja& hoja, int caja);
    Salida certificado(Hoja& hoja);
    Salida afiliacion(Hoja& hoja, int caja);
    Salida causa(Hoja& hoja, int caja);
    Salida medicamento(Hoja& hoja);
    // A lookup that could not run: its error shown, the value refused.
    Salida fallo(Hoja& hoja, int caja, const QString& que, bool siHabilitada, Salida s);
    void juzga(const Hoja& hoja, int caja, bool acepta);

    ReglasHoja& reglas_;
    ReaccionHoja reaccion_;
    struct Juicio {
        QString valor;
        bool acepta;
    };
    QHash<int, Juicio> juicios_;
};

} // namespace vel::capture
