#include "reports/validacion.h"

#include "db/database.h"
#include "db/program_state.h"
#include "report/reporte.h"
#include "reports/encabezados.h"
#include "reports/seleccion.h"

namespace vel::reports {

namespace {

// The listing's condition names only the unit and the discharge date, which
// the child tables carry as well: each child table is filtered by it directly
// (under the alias e), with no join back to the sheets.

// The entries numbered 1 to n of a child table, one row per chosen sheet.
QString porNumero(const QString& tabla, const QString& columna, const QString& numero, int n, const QString& where)
{
    QStringList cols;
    for (int i = 1; i <= n; ++i)
        cols << QStringLiteral("MAX(CASE WHEN e.%1 = %2 THEN e.%3 END) AS V%2").arg(numero).arg(i).arg(columna);
    return QStringLiteral("SELECT e.NOVEK, e.FOLIO, e.FECHAALTA, %1 FROM %2 e %3 GROUP BY 1, 2, 3")
        .arg(cols.join(QStringLiteral(", ")), tabla, where);
}

// The first two distinct entries of a child table without a number, in the
// order they were stored: the first is the one with the lowest rowid (SQLite
// takes a bare column from the row MIN picks), the second the next one that
// differs from it.
QString primerosDos(const QString& tabla, const QString& columna, const QString& where)
{
    const QString primero =
        QStringLiteral("SELECT e.NOVEK, e.FOLIO, e.FECHAALTA, TRIM(e.%1) AS V1, MIN(e.rowid) AS R FROM %2 e "
                       "%3 %4 TRIM(IFNULL(e.%1, '')) <> '' GROUP BY 1, 2, 3")
            .arg(columna, tabla, where, where.isEmpty() ? QStringLiteral("WHERE") : QStringLiteral("AND"));
    return QStringLiteral("SELECT p.NOVEK, p.FOLIO, p.FECHAALTA, p.V1, (SELECT TRIM(x.%1) FROM %2 x "
                          "WHERE x.NOVEK = p.NOVEK AND x.FOLIO = p.FOLIO AND x.FECHAALTA = p.FECHAALTA "
                          "AND TRIM(IFNULL(x.%1, '')) NOT IN ('', p.V1) ORDER BY x.rowid LIMIT 1) AS V2 FROM (%3) p")
        .arg(columna, tabla, primero);
}

QString fecha(const QString& c)
{
    return QStringLiteral("IFNULL(strftime('%d/%m/%Y', %1), IFNULL(%1, ''))").arg(c);
}

QString une(const QString& alias)
{
    return QStringLiteral("LEFT JOIN %1 ON %1.NOVEK = e.NOVEK AND %1.FOLIO = e.FOLIO AND %1.FECHAALTA = e.FECHAALTA")
        .arg(alias);
}

} // namespace

db::RowSet filasValidacion(db::Database& db, const Elecciones& el)
{
    const Condicion c = condicionSeleccion(el);
    const QString w = c.where();
    // Each child table is read once for the chosen sheets, not once per sheet.
    const QString horas = QStringLiteral(
        "CASE WHEN e.HORASESTANCIA IS NULL THEN '' WHEN typeof(e.HORASESTANCIA) = 'integer' "
        "THEN CAST(e.HORASESTANCIA AS TEXT) "
        "ELSE rtrim(rtrim(printf('%.3f', e.HORASESTANCIA), '0'), '.') END");
    const QString sql =
        QStringLiteral("WITH af AS (%1), pr AS (%2), md AS (%3), ic AS (%4) "
                       "SELECT e.NOVEK AS novek, e.FOLIO AS folio, %5 AS FECHAALTA, %6 AS FECHAINGRESO, "
                       "e.CEDULARESP AS cedularesp, e.PATERNO AS paterno, e.MATERNO AS materno, e.NOMBRE AS nombre, "
                       "e.CVEEDAD AS cveedad, e.EDAD AS edad, e.SEXO AS sexo, e.ENTRESIDENCIA AS entresidencia, "
                       "e.MUNRESIDENCIA AS munresidencia, e.DERHAB AS derhab, e.TIPOVELMORIA AS tipovelmoria, "
                       "e.MOTATE AS motate, e.TIPOCAMA AS tipocama, e.AFECPRIN AS afecprin, e.ENVIADOA AS enviadoa, "
                       "%7 AS horasestancia, e.MES_ESTADISTICO AS mes_estadistico, "
                       "IFNULL(af.V1, '') AS afec01, IFNULL(af.V2, '') AS afec02, IFNULL(af.V3, '') AS afec03, "
                       "IFNULL(pr.V1, '') AS promed01, IFNULL(pr.V2, '') AS promed02, "
                       "IFNULL(ic.V1, '') AS cedula01, IFNULL(ic.V2, '') AS cedula02, "
                       "IFNULL(md.V1, '') AS medicapre01, IFNULL(md.V2, '') AS medicapre02 "
                       "FROM VELMORIAS e %8 %9 ")
            .arg(porNumero(QStringLiteral("AFECCIONES"), QStringLiteral("AFEC"), QStringLiteral("NUMAFEC"), 3, w),
                 porNumero(QStringLiteral("PROCEDIMIENTOS"), QStringLiteral("PROMED"), QStringLiteral("NUMPROMED"), 2, w),
                 primerosDos(QStringLiteral("MEDICAMENTOS"), QStringLiteral("MEDICAPRE"), w),
                 primerosDos(QStringLiteral("INTERCONSULTAS"), QStringLiteral("CEDULA"), w),
                 fecha(QStringLiteral("e.FECHAALTA")), fecha(QStringLiteral("e.FECHAINGRESO")), horas,
                 une(QStringLiteral("af")) + QLatin1Char(' ') + une(QStringLiteral("pr")) + QLatin1Char(' ')
                     + une(QStringLiteral("md")) + QLatin1Char(' ') + une(QStringLiteral("ic")),
                 w)
        + QStringLiteral("ORDER BY e.NOVEK, e.FOLIO, e.FECHAALTA");
    db::Params valores;
    for (int i = 0; i < 5; ++i)
        valores += c.valores;
    return db.rows(sql, valores);
}

report::ReportJob trabajoValidacion(db::ProgramState& estado, const Elecciones& el, db::RowSet filas)
{
    report::ReportJob job = report::IniciaReporte(estado);
    job.setTemplate(QStringLiteral("rptValidacionSDEF"));
    ponEncabezados(job, el, estado.AnoActual);
    job.setTitle(QStringLiteral("REPORTE DE VALIDACION"));
    job.setData(QStringLiteral("Hojas"), std::move(filas));
    return job;
}

} // namespace vel::reports
