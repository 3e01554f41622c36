#include "reports/validacion.h"

#include "db/database.h"
#include "db/program_state.h"
#include "report/reporte.h"
#include "reports/encabezados.h"
#include "reports/seleccion.h"

namespace vel::reports {

namespace {

const QString kHoja = QStringLiteral("x.NOVEK = e.NOVEK AND x.FOLIO = e.FOLIO AND x.FECHAALTA = e.FECHAALTA");

QString porNumero(const QString& tabla, const QString& columna, const QString& numero, int n)
{
    return QStringLiteral("IFNULL((SELECT x.%2 FROM %1 x WHERE %3 AND x.%4 = %5 ORDER BY x.rowid LIMIT 1), '')")
        .arg(tabla, columna, kHoja, numero)
        .arg(n);
}

QString primero(const QString& tabla, const QString& columna)
{
    return QStringLiteral("(SELECT x.%2 FROM %1 x WHERE %3 AND TRIM(IFNULL(x.%2, '')) <> '' ORDER BY x.rowid LIMIT 1)")
        .arg(tabla, columna, kHoja);
}

QString segundo(const QString& tabla, const QString& columna, const QString& primera)
{
    return QStringLiteral("IFNULL((SELECT x.%2 FROM %1 x WHERE %3 AND TRIM(IFNULL(x.%2, '')) <> '' "
                          "AND TRIM(x.%2) <> TRIM(IFNULL(%4, '')) ORDER BY x.rowid LIMIT 1), '')")
        .arg(tabla, columna, kHoja, primera);
}

QString fecha(const QString& c)
{
    return QStringLiteral("IFNULL(strftime('%d/%m/%Y', %1), IFNULL(%1, ''))").arg(c);
}

} // namespace

db::RowSet filasValidacion(db::Database& db, const Elecciones& el)
{
    const Condicion c = condicionSeleccion(el);
    // The first medicine and consultant are read once, then the second one
    // that differs from them.
    const QString interior =
        QStringLiteral("SELECT e.*, %1 AS MED1, %2 AS CED1 FROM VELMORIAS e")
            .arg(primero(QStringLiteral("MEDICAMENTOS"), QStringLiteral("MEDICAPRE")),
                 primero(QStringLiteral("INTERCONSULTAS"), QStringLiteral("CEDULA")))
        + c.where();
    const QString horas = QStringLiteral(
        "CASE WHEN e.HORASESTANCIA IS NULL THEN '' WHEN typeof(e.HORASESTANCIA) = 'integer' "
        "THEN CAST(e.HORASESTANCIA AS TEXT) "
        "ELSE rtrim(rtrim(printf('%.3f', e.HORASESTANCIA), '0'), '.') END");
    const QString sql =
        QStringLiteral("SELECT e.NOVEK AS novek, e.FOLIO AS folio, %1 AS FECHAALTA, %2 AS FECHAINGRESO, "
                       "e.CEDULARESP AS cedularesp, e.PATERNO AS paterno, e.MATERNO AS materno, e.NOMBRE AS nombre, "
                       "e.CVEEDAD AS cveedad, e.EDAD AS edad, e.SEXO AS sexo, e.ENTRESIDENCIA AS entresidencia, "
                       "e.MUNRESIDENCIA AS munresidencia, e.DERHAB AS derhab, e.TIPOVELMORIA AS tipovelmoria, "
                       "e.MOTATE AS motate, e.TIPOCAMA AS tipocama, e.AFECPRIN AS afecprin, e.ENVIADOA AS enviadoa, "
                       "%3 AS horasestancia, e.MES_ESTADISTICO AS mes_estadistico, "
                       "%4 AS afec01, %5 AS afec02, %6 AS afec03, %7 AS promed01, %8 AS promed02, "
                       "IFNULL(e.CED1, '') AS cedula01, %9 AS cedula02, "
                       "IFNULL(e.MED1, '') AS medicapre01, %10 AS medicapre02 "
                       "FROM (%11) e ORDER BY e.NOVEK, e.FOLIO, e.FECHAALTA")
            .arg(fecha(QStringLiteral("e.FECHAALTA")), fecha(QStringLiteral("e.FECHAINGRESO")), horas,
                 porNumero(QStringLiteral("AFECCIONES"), QStringLiteral("AFEC"), QStringLiteral("NUMAFEC"), 1),
                 porNumero(QStringLiteral("AFECCIONES"), QStringLiteral("AFEC"), QStringLiteral("NUMAFEC"), 2),
                 porNumero(QStringLiteral("AFECCIONES"), QStringLiteral("AFEC"), QStringLiteral("NUMAFEC"), 3),
                 porNumero(QStringLiteral("PROCEDIMIENTOS"), QStringLiteral("PROMED"), QStringLiteral("NUMPROMED"), 1),
                 porNumero(QStringLiteral("PROCEDIMIENTOS"), QStringLiteral("PROMED"), QStringLiteral("NUMPROMED"), 2),
                 segundo(QStringLiteral("INTERCONSULTAS"), QStringLiteral("CEDULA"), QStringLiteral("e.CED1")))
            .arg(segundo(QStringLiteral("MEDICAMENTOS"), QStringLiteral("MEDICAPRE"), QStringLiteral("e.MED1")),
                 interior);
    return db.rows(sql, c.valores);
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
