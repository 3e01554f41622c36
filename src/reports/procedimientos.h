#pragma once

// The procedures report (frmRepProcMedVorix), computed from temp.PASOPROC
// without widgets.
//
// Detailed layout, per state: each chapter row, then each three-character
// category row with its procedure rows; "Capítulo": one row per chapter. The
// state's TOTALES rows come last. Every key comes once per sex letter H, M, N
// that occurs and once for A. Chapter and total rows sum the procedure rows by
// their kind, so a procedure whose catalogue description is empty still counts.
// "Principales": the twenty most frequent procedures, a blank row and the rest.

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

enum class LayoutProc { Detallado, Capitulo, Principales };

// By-state layouts. Columns: IdEstado, DesEstado, Capitulo, ProMed, DesProMed,
// IdSexo, Totales, EDAD0 ... EDAD_NE, Tipo ("CAPITULO", "CATEGORIA",
// "PROCEDIMIENTO", "TOTAL"), Clase ("grupo", "total" or "").
db::RowSet filasProcedimientos(GuardaTablas& guarda, LayoutProc layout);
// The same rows straight from the procedure lines of the chosen sheets (one
// pass, no PASOPROC).
db::RowSet filasProcedimientos(GuardaTablas& guarda, const Elecciones& el, LayoutProc layout, TipoProced tipo);

// "Principales". Columns: NUMERO, DESCRIP, PRINCIPAL, VOLUMEN, PORCENTAJE
// (count x 100 / all procedure rows, unrounded). With no procedure rows it
// holds the blank row alone.
db::RowSet filasProcPrincipales(db::Database& db);
db::RowSet filasProcPrincipales(db::Database& db, const Elecciones& el, TipoProced tipo);
// The procedure lines of the chosen sheets, of any kind (0: nothing to report).
qint64 cuentaProcedimientos(db::Database& db, const Elecciones& el);

// Template rptPMDC or rptPMPrin, title "REPORTE DE PROCEDIMIENTOS EN
// MEDICINA", values Procedimientos, Periodo, Unidad, Sexo, Titulo,
// Derechohabiencia; rows "Estados" (by state, with "Filas") or "Filas".
report::ReportJob trabajoProcedimientos(db::ProgramState& estado, const Elecciones& el, LayoutProc layout,
                                        TipoProced tipo, const db::RowSet& filas);

} // namespace vel::reports
