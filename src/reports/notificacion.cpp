#include "reports/notificacion.h"

#include "db/database.h"
#include "db/program_state.h"
#include "report/reporte.h"
#include "reports/encabezados.h"

namespace vel::reports {

namespace {

QString fecha(const QString& c)
{
    return QStringLiteral("IFNULL(strftime('%d/%m/%Y', %1), IFNULL(%1, ''))").arg(c);
}

} // namespace

QString textoNotificacion(const TiposNotificacion& t)
{
    QStringList l;
    if (t.diaria)
        l << QStringLiteral("Diaria");
    if (t.semanal)
        l << QStringLiteral("Semanal");
    if (t.inmediata)
        l << QStringLiteral("Inmediata");
    if (t.especial)
        l << QStringLiteral("Sistema Especial");
    return l.join(QStringLiteral(" , "));
}

QString mensajeSinTipo()
{
    return QStringLiteral("Debe seleccionar al menos un Tipo de Notificación. Verifique por favor");
}

db::RowSet filasNotificacion(db::Database& db, const TiposNotificacion& t)
{
    // Flag columns come from this fixed list only.
    QStringList terminos;
    if (t.diaria)
        terminos << QStringLiteral("TRIM(c.NOTDIARIA) = 'T'");
    if (t.semanal)
        terminos << QStringLiteral("TRIM(c.NOTSEMANAL) = 'T'");
    if (t.inmediata)
        terminos << QStringLiteral("TRIM(c.NIN) = 'T'");
    if (t.especial)
        terminos << QStringLiteral("TRIM(c.NINMTOBS) = 'T'");
    if (terminos.isEmpty())
        terminos << QStringLiteral("0");

    // The first three distinct codes of each listed sheet, by condition number.
    const QString afec = QStringLiteral(
        "SELECT novek, folio, FECHAALTA, MAX(CASE WHEN n = 1 THEN afec END) AS A1, "
        "MAX(CASE WHEN n = 2 THEN afec END) AS A2, MAX(CASE WHEN n = 3 THEN afec END) AS A3 FROM ("
        "SELECT novek, folio, FECHAALTA, afec, row_number() OVER (PARTITION BY novek, folio, FECHAALTA "
        "ORDER BY primero) AS n FROM (SELECT a.novek, a.folio, a.FECHAALTA, TRIM(a.afec) AS afec, "
        "MIN(a.NUMAFEC) AS primero FROM temp.PASOAFEC a WHERE EXISTS (SELECT 1 FROM elegidas x WHERE "
        "x.novek = a.novek AND x.folio = a.folio AND x.FECHAALTA = a.FECHAALTA) "
        "GROUP BY a.novek, a.folio, a.FECHAALTA, TRIM(a.afec))) WHERE n <= 3 GROUP BY novek, folio, FECHAALTA");
    const QString sql = QStringLiteral(
        "WITH elegidas AS (SELECT e.*, c.NOMBRE AS nombre FROM temp.PASO e JOIN CATCIE10 c ON c.CAUSA = e.afecprin "
        "WHERE %1) "
        "SELECT e.novek AS Unidad, e.folio AS Folio, '' AS EXPEDIENTE, %2 AS FECHAALTA, %3 AS FECHAINGRESO, "
        "e.ENVIADOA, e.afecprin AS AFECPRIN, e.nombre AS DESCRIPCION, IFNULL(f.A1, '') AS AFEC01, "
        "IFNULL(f.A2, '') AS AFEC02, IFNULL(f.A3, '') AS AFEC03, "
        "IFNULL(CAST(e.edad AS TEXT), '') || '  ' || CASE TRIM(e.cveedad) WHEN '0' THEN ' Horas' WHEN '1' THEN 'Dias' "
        "WHEN '2' THEN 'Meses' WHEN '3' THEN 'Años' ELSE IFNULL(TRIM(e.cveedad), '') END AS EDAD, "
        "CASE TRIM(e.sexo) WHEN '1' THEN 'M' WHEN '2' THEN 'F' WHEN '3' THEN 'I' WHEN '9' THEN 'NE' ELSE e.sexo END AS SEXO "
        "FROM elegidas e LEFT JOIN (%4) f ON f.novek = e.novek AND f.folio = e.folio AND f.FECHAALTA = e.FECHAALTA "
        "ORDER BY e.novek, e.folio, e.FECHAALTA");
    return db.rows(sql.arg(QStringLiteral("(") + terminos.join(QStringLiteral(" OR ")) + QStringLiteral(")"),
                           fecha(QStringLiteral("e.FECHAALTA")), fecha(QStringLiteral("e.FECHAINGRESO")), afec));
}

report::ReportJob trabajoNotificacion(db::ProgramState& estado, const Elecciones& el, const TiposNotificacion& t,
                                      const db::RowSet& filas)
{
    report::ReportJob job = report::IniciaReporte(estado);
    job.setTemplate(QStringLiteral("rptNotOI"));
    job.setParam(QStringLiteral("Noti"), QStringLiteral("Notificación : ") + textoNotificacion(t).toUpper());
    ponEncabezados(job, el, estado.AnoActual);
    job.setTitle(QStringLiteral("REPORTE DE NOTIFICACION INMEDIATA OBLIGATORIA"));
    job.setData(QStringLiteral("Filas"), filas);
    return job;
}

} // namespace vel::reports
