#pragma once

// The notification listing (frmPantallaDosVorix), computed without widgets:
// one line per chosen sheet whose principal condition carries one of the
// ticked notification flags of CATCIE10, in unit, folio and date order, with
// its first three distinct conditions. It reads the sheets once, under the
// selection's condition, with no work table.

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

struct TiposNotificacion {
    bool diaria = false;      // chkDiaria, NOTDIARIA
    bool semanal = false;     // chkSemanal, NOTSEMANAL
    bool inmediata = false;   // chkin, NIN
    bool especial = false;    // chkSEspecial, NINMTOBS
    bool alguno() const { return diaria || semanal || inmediata || especial; }
};

// The ticked kinds' words joined by " , " ("Diaria , Inmediata").
QString textoNotificacion(const TiposNotificacion& t);
// "Debe seleccionar al menos un Tipo de Notificación. Verifique por favor"
QString mensajeSinTipo();

// Columns: Unidad, Folio, EXPEDIENTE (empty), FECHAALTA, FECHAINGRESO (dd/mm/yyyy),
// ENVIADOA, AFECPRIN, DESCRIPCION, AFEC01, AFEC02, AFEC03, EDAD ("25  Años",
// "10   Horas", "999  9"), SEXO (M, F, I, NE). Throws db::DbError.
db::RowSet filasNotificacion(db::Database& db, const Elecciones& el, const TiposNotificacion& t);

// Template rptNotOI, title "REPORTE DE NOTIFICACION INMEDIATA OBLIGATORIA",
// values Noti ("Notificación : DIARIA , ..."), Periodo, Unidad, Sexo,
// GpoEdades, Derechohabiencia; rows "Filas".
report::ReportJob trabajoNotificacion(db::ProgramState& estado, const Elecciones& el, const TiposNotificacion& t,
                                      const db::RowSet& filas);

} // namespace vel::reports
