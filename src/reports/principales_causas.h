#pragma once

// The principal-cause ranking (frmRepPrinCausasVorix), computed from
// temp.PASO (sexo, causa) without widgets.
//
// Default mode: the twenty most frequent principal-cause groups (the first
// three characters of each sheet's PRINMORBI code), numbered; under each of
// the first ten, its one to three leading four-character codes when together
// they cover at least 30% of the group; a blank row, the 998 row (always), a
// blank row and the remainder '999' (always: every sheet not in a group row or
// the 998 row). Names come from PRINCAU.
// GBD mode: the twenty most frequent rankable entries of GBDMORBI, a blank
// row, the entry 164 apart, a blank row and "Las demás causas".
// Percentages are real quotients of the count by all chosen sheets.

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

// Columns: Numero, Descrip, Principal, Volumen, Porcentaje, Clase
// ("grupo" on ranked rows, "" otherwise). Throws db::DbError.
db::RowSet filasPrinCausas(db::Database& db, bool gbd);

// Template rptPrinCau, title "REPORTE DE PRINCIPALES CAUSAS", values Periodo,
// Unidad, Sexo, Tipo, GBD, GpoEdades, lnTotal, Derechohabiencia; rows "Filas".
report::ReportJob trabajoPrinCausas(db::ProgramState& estado, const Elecciones& el, bool gbd, qint64 total,
                                    const db::RowSet& filas);

} // namespace vel::reports
