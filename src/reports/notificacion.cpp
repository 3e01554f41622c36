/*
 * Produces the notification listing in one query over the chosen sheets. The ticked kinds become
 * an OR of flag tests on the CATCIE10 entry of the principal condition, added to the selection's
 * condition. Each sheet's conditions come back as one '|'-joined string, which is split into three
 * columns afterwards. textoNotificacion gives the heading text, and trabajoNotificacion wraps the
 * rows in the rptNotOI job.
 */
#include "reports/notificacion.h"

#include "db/database.h"
#include "db/program_state.h"
#include "report/reporte.h"
#include "reports/encabezados.h"
#include "reports/seleccion.h"

namespace vel::reports {

namespace {

// Shows a date as dd/mm/yyyy when strftime can read it; otherwise it shows the raw value, or ''
// when null.
QString fecha(const QString& c)
{
    return QStringLiteral("IFNULL(strftime('%d/%m/%Y', %1), IFNULL(%1, ''))").arg(c);
}

} // namespace

// Words follow a fixed order whatever was ticked; with none ticked the result is empty.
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
    // With no kind ticked, the term '0' is always false, so the query returns no rows instead of
    // failing on an empty OR.
    if (terminos.isEmpty())
        terminos << QStringLiteral("0");
    Condicion c = condicionSeleccion(el);
    // The parentheses keep the flag ORs from binding with the selection's ANDs.
    c.agrega(QStringLiteral("(") + terminos.join(QStringLiteral(" OR ")) + QStringLiteral(")"));

    // The sheet's conditions in number order, in one look-up through their
    // index; the first three distinct codes are picked below.
    const QString sql = QStringLiteral(
        "SELECT e.NOVEK AS Unidad, e.FOLIO AS Folio, '' AS EXPEDIENTE, %1 AS FECHAALTA, %2 AS FECHAINGRESO, "
        "TRIM(e.ENVIADOA) AS ENVIADOA, e.AFECPRIN AS AFECPRIN, l.NOMBRE AS DESCRIPCION, "
        "(SELECT group_concat(x, '|') FROM (SELECT TRIM(a.AFEC) AS x FROM AFECCIONES a WHERE a.NOVEK = e.NOVEK "
        "AND a.FOLIO = e.FOLIO AND a.FECHAALTA = e.FECHAALTA ORDER BY a.NUMAFEC)) AS AFECS, "
        "IFNULL(CAST(e.EDAD AS TEXT), '') || '  ' || CASE TRIM(e.CVEEDAD) WHEN '0' THEN ' Horas' WHEN '1' THEN 'Dias' "
        "WHEN '2' THEN 'Meses' WHEN '3' THEN 'Años' ELSE IFNULL(TRIM(e.CVEEDAD), '') END AS EDAD, "
        "CASE TRIM(e.SEXO) WHEN '1' THEN 'M' WHEN '2' THEN 'F' WHEN '3' THEN 'I' WHEN '9' THEN 'NE' ELSE TRIM(e.SEXO) END "
        "AS SEXO FROM VELMORIAS e LEFT JOIN CATNOVEK c ON c.NOVEK = e.NOVEK JOIN CATCIE10 l ON l.CAUSA = e.AFECPRIN "
        "%3 ORDER BY e.NOVEK, e.FOLIO, e.FECHAALTA");
    db::RowSet r = db.rows(sql.arg(fecha(QStringLiteral("e.FECHAALTA")), fecha(QStringLiteral("e.FECHAINGRESO")), c.where()),
                           c.valores);
    // AFECS is renamed AFEC01 and two names follow it, so the header and every row grow by two at
    // the same index.
    const int col = r.column(QStringLiteral("AFECS"));
    r.columns.replace(col, QStringLiteral("AFEC01"));
    r.columns.insert(col + 1, QStringLiteral("AFEC02"));
    r.columns.insert(col + 2, QStringLiteral("AFEC03"));
    for (QVariantList& fila : r.rows) {
        QStringList tres;
        // Empty pieces are skipped and repeats are dropped ignoring case, e.g. 'A|a|B||C|D' gives
        // A, B, C.
        for (const QString& codigo : fila.at(col).toString().split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
            if (tres.contains(codigo, Qt::CaseInsensitive))
                continue;
            tres << codigo;
            if (tres.size() == 3)
                break;
        }
        // Pads to three so each row keeps the header's width.
        while (tres.size() < 3)
            tres << QString();
        fila[col] = tres[0];
        fila.insert(col + 1, tres[1]);
        fila.insert(col + 2, tres[2]);
    }
    return r;
}

report::ReportJob trabajoNotificacion(db::ProgramState& estado, const Elecciones& el, const TiposNotificacion& t,
                                      const db::RowSet& filas)
{
    report::ReportJob job = report::IniciaReporte(estado);
    job.setTemplate(QStringLiteral("rptNotOI"));
    job.setParam(QStringLiteral("Noti"), QStringLiteral("Notificación : ") + textoNotificacion(t).toUpper());
    ponEncabezados(job, el, estado.AnoActual);
    job.setTitle(QStringLiteral("REPORTE DE NOTIFICACION INMEDIATA OBLIGATORIA"));
    // The rows go in flat, without grouping by state.
    job.setData(QStringLiteral("Filas"), filas);
    return job;
}

} // namespace vel::reports
