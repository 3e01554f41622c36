#include "reports/notificacion.h"

#include "db/database.h"
#include "db/program_state.h"
#include "report/reporte.h"
#include "reports/encabezados.h"
#include "reports/seleccion.h"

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

db::RowSet filasNotificacion(db::Database& db, const Elecciones& el, const TiposNotificacion& t)
{
    // Flag columns come from this fixed list only.
    QStringList terminos;
    if (t.diaria)
        terminos << QStringLiteral("TRIM(l.NOTDIARIA) = 'T'");
    if (t.semanal)
        terminos << QStringLiteral("TRIM(l.NOTSEMANAL) = 'T'");
    if (t.inmediata)
        terminos << QStringLiteral("TRIM(l.NIN) = 'T'");
    if (t.especial)
        terminos << QStringLiteral("TRIM(l.NINMTOBS) = 'T'");
    if (terminos.isEmpty())
        terminos << QStringLiteral("0");
    Condicion c = condicionSeleccion(el);
    c.agrega(QStringLiteral("(") + terminos.join(QStringLiteral(" OR ")) + QStringLiteral(")"));

    // The n-th distinct condition of the sheet, by its first number; read
    // through the conditions' index for the listed sheets only.
    auto afec = [](int n) {
        return QStringLiteral("IFNULL((SELECT TRIM(a.AFEC) FROM AFECCIONES a WHERE a.NOVEK = e.NOVEK AND a.FOLIO = e.FOLIO "
                              "AND a.FECHAALTA = e.FECHAALTA GROUP BY TRIM(a.AFEC) ORDER BY MIN(a.NUMAFEC), TRIM(a.AFEC) "
                              "LIMIT 1 OFFSET %1), '') AS AFEC0%2")
            .arg(n - 1)
            .arg(n);
    };
    const QString sql = QStringLiteral(
        "SELECT e.NOVEK AS Unidad, e.FOLIO AS Folio, '' AS EXPEDIENTE, %1 AS FECHAALTA, %2 AS FECHAINGRESO, "
        "TRIM(e.ENVIADOA) AS ENVIADOA, e.AFECPRIN AS AFECPRIN, l.NOMBRE AS DESCRIPCION, %3, %4, %5, "
        "IFNULL(CAST(e.EDAD AS TEXT), '') || '  ' || CASE TRIM(e.CVEEDAD) WHEN '0' THEN ' Horas' WHEN '1' THEN 'Dias' "
        "WHEN '2' THEN 'Meses' WHEN '3' THEN 'Años' ELSE IFNULL(TRIM(e.CVEEDAD), '') END AS EDAD, "
        "CASE TRIM(e.SEXO) WHEN '1' THEN 'M' WHEN '2' THEN 'F' WHEN '3' THEN 'I' WHEN '9' THEN 'NE' ELSE TRIM(e.SEXO) END "
        "AS SEXO FROM VELMORIAS e LEFT JOIN CATNOVEK c ON c.NOVEK = e.NOVEK JOIN CATCIE10 l ON l.CAUSA = e.AFECPRIN "
        "%6 ORDER BY e.NOVEK, e.FOLIO, e.FECHAALTA");
    return db.rows(sql.arg(fecha(QStringLiteral("e.FECHAALTA")), fecha(QStringLiteral("e.FECHAINGRESO")), afec(1),
                           afec(2), afec(3), c.where()),
                   c.valores);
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
