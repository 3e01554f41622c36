#pragma once

// The detailed list and List Five report (frmRepListaDetVORIX), computed from
// the selection in temp.PASOLISDET without widgets.
//
// Detailed layout, per state: each chapter row, then each three-character
// category row with its code rows; List Five layout, per state: each chapter
// row ('00' + chapter) with its List Five entry rows. Every key comes once per
// sex letter H, M, N that occurs and once for A (both sexes), in that order;
// the TOTALES rows of the state come last. Entry counts of List Five are kept
// per chapter, so an entry that gathers codes of two chapters is counted once
// in each chapter, never twice.

#include "db/rowset.h"
#include "reports/opciones.h"
#include "reports/seleccion.h"

#include <QString>

namespace vel::db {
class Database;
class ProgramState;
}

namespace vel::report {
class ReportJob;
}

namespace vel::reports {

class GuardaTablas;

// The row kinds, in the column Tipo.
//   "CAPITULO"  a chapter row          "CATEGORIA"  a three-character category
//   "CAUSA"     a code row             "LISTA"      a List Five entry
//   "TOTAL"     the state's TOTALES
// Columns: IdEstado, DesEstado, Capitulo, DesCapitulo, Causa, DesCausa (in the
// List Five layout IdListaCinco, DesListaCinco), IdSexo, Totales, EDAD0 ...
// EDAD_NE, HORASESTANCIA, Tipo, Clase (the row's style: "grupo", "total" or "").
// HORASESTANCIA is whole hours: a code row (List Five: an entry row under its
// chapter) of one sex rounds the sum of its sheets; the rows above add those.
db::RowSet filasListaDetallada(GuardaTablas& guarda, bool listaCinco);
// The same rows straight from the sheets under the selection's condition (one
// pass over them, no PASOLISDET).
db::RowSet filasListaDetallada(GuardaTablas& guarda, const Elecciones& el, const ExtrasSeleccion& extras);
// The number of sheets the selection chooses (0: nothing to report).
qint64 cuentaSeleccion(db::Database& db, const Elecciones& el, const ExtrasSeleccion& extras);

// The job: template rptListaDet or rptListaCinco, title "REPORTE DE LISTA
// DETALLADA" or "REPORTE DE LISTA CINCO", values Tipo (MORBILIDAD), Periodo,
// Unidad and Derechohabiencia, and the rows grouped by state ("Estados", each
// with its "Filas").
report::ReportJob trabajoListaDetallada(GuardaTablas& guarda, db::ProgramState& estado, const Elecciones& el,
                                        bool listaCinco);
report::ReportJob trabajoListaDetallada(db::ProgramState& estado, const Elecciones& el, bool listaCinco,
                                        const db::RowSet& filas);

} // namespace vel::reports
