#pragma once

// The attendance selection every report window runs after its checks: the
// choices become one condition with '?' placeholders and its values, and the
// chosen attendances go into TEMP work tables with typed columns.
//
//     GuardaTablas guarda(db);                    // drops its tables on every way out
//     const qint64 n = GeneraTablasPaso(guarda, elecciones, extras);
//     if (n == 0) { /* "No existe información ..." (mensajeSinDatos) */ }
//     ... the generator reads temp.PASO / temp.PASOLISDET ...
//
// Work tables (TEMP, on the one connection; codes stay text, ages and hours
// integers; unit and sex are kept trimmed so every report compares them alike):
//   PASOLISDET  FECHAALTA, cedocve, cveedad, edad, sexo, HORASESTANCIA, afecprin, IdListaCinco
//   PASO        one layout per window (see columnasPaso)
//   PASOPROC    cedocve, cveedad, edad, sexo, promed (procedures of the chosen kind)
//   PASOAFEC    novek, folio, FECHAALTA, NUMAFEC, afec
//   PASODEFUNC  the chosen attendances that ended in death (frmPantallaUnoVorix)

#include "db/database.h"
#include "reports/opciones.h"

#include <QString>
#include <QStringList>

namespace vel::reports {

// A condition text with '?' placeholders and the values it binds, in order.
struct Condicion {
    QString sql;       // terms joined by " AND "; "" when nothing narrows
    db::Params valores;

    void agrega(const QString& termino, const db::Params& v = {});
    // "WHERE <sql>" or "" when empty.
    QString where() const;
};

// The level of the detailed report (frmRepListaDetVORIX).
enum class NivelLista { Todo, Capitulos, Causas };
// The procedure kinds of frmRepProcMedVorix.
enum class TipoProced { Todos, Quirurgicos, DiagnosticosTerapeuticos };

// Report-specific choices that narrow the selection.
struct ExtrasSeleccion {
    NivelLista nivel = NivelLista::Todo;
    bool listaCinco = false;     // "Lista Cinco" rather than "Lista Detallada"
    QStringList codigos;         // the codes of lstSeleccion
    TipoProced tipoProced = TipoProced::Todos;
    bool modoFolios = false;     // frmPantallaUnoVorix: certificate folios, else age and sex
    bool soloDefunciones = false; // adds "sent to death" (PASODEFUNC); set by the selection itself
};

// The whole condition of a window's selection over VELMORIAS e LEFT JOIN
// CATNOVEK c: sex (windows that have it), the detailed report's level, the
// period (ISO dates, both ends inclusive), the units or location keys (keys
// padded to their width), the entitlements and the age groups.
Condicion condicionSeleccion(const Elecciones& el, const ExtrasSeleccion& extras = {});

// The age-group term alone: an attendance whose age was not recorded counts as
// unit 9 age 999; a group spanning units runs from its initial unit and age to
// its final unit and age; an inverted group selects nothing. "" when no group.
Condicion terminoGruposEdad(const QVector<ItemGrupoEdad>& grupos, const QString& unidad = QStringLiteral("e.cveedad"),
                            const QString& edad = QStringLiteral("e.edad"));

// Drops the work tables it was told of when it goes out of scope (every way
// out of a run), so no report leaves a table behind.
class GuardaTablas {
public:
    explicit GuardaTablas(db::Database& db) : db_(db) {}
    ~GuardaTablas();
    GuardaTablas(const GuardaTablas&) = delete;
    GuardaTablas& operator=(const GuardaTablas&) = delete;

    void agrega(const QString& tabla);
    // Drops every table now.
    void suelta();
    db::Database& db() { return db_; }

private:
    db::Database& db_;
    QStringList tablas_;
};

// Makes a TEMP work table (dropping an earlier one) from a SELECT and records
// it with the guard. Returns its row count.
qint64 creaTablaPaso(GuardaTablas& guarda, const QString& tabla, const QString& columnas, const QString& select,
                     const db::Params& valores = {});

// The work tables of the window's selection; returns the number of rows of
// the table the window counts (PASOLISDET; PASO; in frmPantallaUnoVorix PASO
// for the age-and-sex mode and PASODEFUNC for the folios mode, so a period
// without deaths reports zero deaths). 0 means nothing to report: the caller
// shows mensajeSinDatos(). Throws db::DbError.
//   ListaDet: PASOLISDET            Validacion: PASO (30 listing columns)
//   ProcMed: PASOPROC               ListaQZ: PASO
//   PantallaDos: PASO and PASOAFEC  PrinCausas: PASO (sexo, causa)
//   PantallaUno: PASODEFUNC and PASO
qint64 GeneraTablasPaso(GuardaTablas& guarda, const Elecciones& el, const ExtrasSeleccion& extras = {});

// "No existe información para generar el Reporte con las opciones elegidas......"
QString mensajeSinDatos();

} // namespace vel::reports
