#pragma once

// Attendances and deaths by age band and sex, and the death-certificate
// folios (frmPantallaUnoVorix), computed from temp.PASO and temp.PASODEFUNC
// without widgets.
//
// Eleven bands: " < 1" (units 0-2 with a recorded age), 1 - 4, 5 - 14, ...,
// 65 - 74, "75 Y MAS" (unit 3), and "NO ESPEC" for ages not recorded (99 with
// units 0-2, 999 with unit 3, unit 9 at any age); each sheet falls in one band
// at most. A share or lethality whose divisor is zero is 0.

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

// The eleven band labels, in order.
const QStringList& etiquetasBandas();

// One row per band: Edad, TotalE, PTotalE, TotalEH, PTotalEH, TotalEM, PTotalEM,
// TotalEI, PTotalEI, TotalENE, PTotalENE, TotalD, PTotalD, TotalDH, PTotalDH,
// TotalDM, PTotalDM, TotalDI, PTotalDI, TotalDNE, PTotalDNE, PTotalL, PTotalLH,
// PTotalLM, PTotalLI, PTotalLNE (the I columns empty). Throws db::DbError.
db::RowSet filasEdadSexo(db::Database& db);
// The same rows in one pass over the chosen sheets (no work table); the number
// of chosen sheets goes to `atenciones` (0: nothing to report).
db::RowSet filasEdadSexo(db::Database& db, const Elecciones& el, qint64* atenciones);

// One row per death, by date and certificate: folio, nombre, paterno, materno,
// cedad (HORAS, DIAS, MESES, AÑOS; unit 9 keeps its code), edad, csexo
// (Masculino, Femenino, N.E.), FECHAALTA (dd/mm/yyyy).
db::RowSet filasFolios(db::Database& db);
db::RowSet filasFolios(db::Database& db, const Elecciones& el);

QString tituloEdadSexo();   // "REPORTE DE VELMORIAS Y DEFUNCIONES POR EDAD Y SEXO"
QString tituloFolios();     // "REPORTE DE FOLIOS DE CERTIFICADOS DE DEFUNCION"

// Template rptEDES or rptFoliosD, values Periodo, Unidad, Derechohabiencia;
// rows "Filas".
report::ReportJob trabajoPantallaUno(db::ProgramState& estado, const Elecciones& el, bool folios,
                                     const db::RowSet& filas);

} // namespace vel::reports
