#pragma once

// The national tabulation list report (frmRepListaQZVorix), computed from
// temp.PASO without widgets.
//
// Per state: group rows (the list group of each sheet's principal condition,
// by KQ_MORBI), chapter rows summing the groups of each chapter, and the
// TOTALES rows; each by sex letter H, M, N that occurs and A. Groups with an
// empty code stay out of the chapter and total rows.

#include "db/rowset.h"
#include "reports/opciones.h"
#include "reports/seleccion.h"

namespace vel::db {
class ProgramState;
}

namespace vel::report {
class ReportJob;
}

namespace vel::reports {

// Columns: IdEstado, DesEstado, Capitulo, DesCapitulo (always empty), Grupo,
// DesGrupo, IdSexo, Totales, EDAD0 ... EDAD_NE, HORASESTANCIA, Tipo ("GRUPO",
// "CAPITULO", "TOTAL"), Clase. HORASESTANCIA is whole hours: a group row of one
// sex rounds the sum of its sheets; the rows above add those.
db::RowSet filasListaQZ(GuardaTablas& guarda);

// Template rptListaQZ, title "REPORTE DE LISTA TELVANA", values Tipo
// (MORBILIDAD), Periodo, Unidad, Sexo, Derechohabiencia; rows "Estados".
report::ReportJob trabajoListaQZ(db::ProgramState& estado, const Elecciones& el, const db::RowSet& filas);

} // namespace vel::reports
