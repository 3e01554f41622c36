#pragma once

#include "report/reporte.h"

#include <QString>

namespace vel::db {
class ProgramState;
}

namespace vel::ui {
class Prompter;
}

namespace vel::catalogs {

// The catalogues that print, one listing each. A listing always reads its
// whole catalogue with a fixed query, whatever search its window shows.
enum class Listado {
    Estados,
    Medicamentos,
    Jurisdicciones,
    Municipios,
    Localidades,
    ListaDetallada,
    ListaUno,
    ListaQZ,
    PrincipalesCausas,
    ListaCinco,
    Procedimientos,
    Medicos,
};

struct DefinicionListado {
    Listado listado;
    QString plantilla; // in Reportes, without ".html"
    QString ventana;   // the title of the calling window's messages
};

const DefinicionListado& definicion(Listado listado);

// The listing's job with its catalogue read: the rows, and for the physicians
// "DescEstado" (the state's name as the status panel shows it, with the blank
// that stands before its " - "; empty when the state is not catalogued) and
// "NumDoc" (the number of physicians, every establishment's). Throws
// db::DbError when the catalogue cannot be read.
report::ReportJob trabajoListado(Listado listado, db::ProgramState& estado);

// Reads the catalogue and opens its preview. A failure (a catalogue that
// cannot be read, a template missing or faulty) is shown through `prompter`,
// titled as the calling window's messages, and nothing opens. True when the
// preview opened.
bool ImprimeListado(Listado listado, db::ProgramState& estado, ui::Prompter& prompter);

// The print procedures, one per catalogue window's "Imprimir" button.
bool ImprimeCatEstados(db::ProgramState& estado, ui::Prompter& prompter);
bool ImprimeCatMedicamentos(db::ProgramState& estado, ui::Prompter& prompter);
bool ImprimeCatJurisd(db::ProgramState& estado, ui::Prompter& prompter);
bool ImprimeCatMpos(db::ProgramState& estado, ui::Prompter& prompter);
bool ImprimeCatLocalidades(db::ProgramState& estado, ui::Prompter& prompter);
bool ImprimeCatListaDet(db::ProgramState& estado, ui::Prompter& prompter);
bool ImprimeLista1(db::ProgramState& estado, ui::Prompter& prompter);
bool ImprimeCatListaQZ(db::ProgramState& estado, ui::Prompter& prompter);
bool ImprimeCatPrinCausas(db::ProgramState& estado, ui::Prompter& prompter);
bool ImprimeLista5(db::ProgramState& estado, ui::Prompter& prompter);
bool ImprimeCatProdMed(db::ProgramState& estado, ui::Prompter& prompter);
bool ImprimeCatMedicos(db::ProgramState& estado, ui::Prompter& prompter);

} // namespace vel::catalogs
