#pragma once

// The validation listing (frmRptValidacion): one line per chosen sheet, in
// unit, folio and discharge-date order, so the office can compare the
// database with the paper sheets. One query, no work table.

#include "db/rowset.h"
#include "reports/opciones.h"

namespace vel::db {
class Database;
class ProgramState;
}

namespace vel::report {
class ReportJob;
}

namespace vel::reports {

// The 30 columns: novek, folio, FECHAALTA, FECHAINGRESO (dd/mm/yyyy),
// cedularesp, paterno, materno, nombre, cveedad, edad, sexo, entresidencia,
// munresidencia, derhab, tipovelmoria, motate, tipocama, afecprin, enviadoa,
// horasestancia (text, up to three decimals), mes_estadistico, afec01..afec03
// (conditions by number), promed01, promed02 (procedures by number),
// cedula01, cedula02 and medicapre01, medicapre02 (the first two distinct
// consultants and medicines, in stored order); "" where a sheet has none.
// The selection: the period and the combo's unit. Throws db::DbError.
db::RowSet filasValidacion(db::Database& db, const Elecciones& el);

// The job: template rptValidacionSDEF, title "REPORTE DE VALIDACION", values
// Periodo and Unidad, rows "Hojas".
report::ReportJob trabajoValidacion(db::ProgramState& estado, const Elecciones& el, db::RowSet filas);

} // namespace vel::reports
