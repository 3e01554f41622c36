/*
 * Counts attendances and deaths into eleven age bands by sex, and lists death certificates.
 * porBanda asks for one grouped row per band and death flag, and suma folds those rows into two
 * Tabla arrays. comoFilas then turns the pair into the 26 report columns, with shares and
 * lethality. The work-table overload reads temp.PASO and temp.PASODEFUNC separately, while the
 * selection overload reads VELMORIAS once and binds the values of condicionSeleccion.
 * trabajoPantallaUno wraps the ready rows in a report job.
 */
#include "reports/edad_sexo.h"

#include "db/database.h"
#include "db/program_state.h"
#include "report/reporte.h"
#include "reports/encabezados.h"
#include "reports/seleccion.h"

#include <array>

namespace vel::reports {

namespace {

// The band index 0..10 of a row, NULL for an age no band takes (unit 3 aged
// 0, or above 200).
QString expresionBanda()
{
    // Unit 3 aged 0 or above 200 matches no WHEN and gives NULL, and so does any unit other than
    // 0-3 and 9. Example: unit 3, age 37 gives 2 + 32 / 10 = 5 with integer division, which is the
    // label "35 - 44".
    return QStringLiteral(
        "CASE WHEN TRIM(e.cveedad) = '9' OR e.edad IS NULL THEN 10 "
        "WHEN TRIM(e.cveedad) IN ('0','1','2') THEN (CASE WHEN e.edad = 99 THEN 10 ELSE 0 END) "
        "WHEN TRIM(e.cveedad) = '3' THEN (CASE WHEN e.edad = 999 THEN 10 WHEN e.edad BETWEEN 1 AND 4 THEN 1 "
        "WHEN e.edad BETWEEN 5 AND 74 THEN 2 + (e.edad - 5) / 10 WHEN e.edad BETWEEN 75 AND 200 THEN 9 END) END");
}

struct Cuentas {
    // Index 0 counts every row, and 1 to 3 count the sex codes '1', '2' and '9'; a row with
    // another code adds to index 0 only.
    std::array<qint64, 4> n{};   // all, men, women, not specified
};

using Tabla = std::array<Cuentas, 11>;

// Rows of (band, dead, all, men, women, not specified) added into the two tables.
qint64 suma(const db::RowSet& r, Tabla& atenciones, Tabla& muertes)
{
    // The total counts every row, including those with a NULL or out-of-range band, so it can
    // exceed what the tables hold.
    qint64 total = 0;
    for (int i = 0; i < r.size(); ++i) {
        total += r.value(i, 2).toLongLong();
        if (r.value(i, 0).isNull())
            continue;
        const int b = r.value(i, 0).toInt();
        if (b < 0 || b > 10)
            continue;
        // A nonzero death flag routes the row to muertes; columns 2 to 5 line up with the four
        // counts of Cuentas.
        Tabla& t = r.value(i, 1).toInt() ? muertes : atenciones;
        for (int k = 0; k < 4; ++k)
            t[size_t(b)].n[size_t(k)] += r.value(i, k + 2).toLongLong();
    }
    return total;
}

QString porBanda(const QString& muerte, const QString& desde)
{
    return QStringLiteral("SELECT b, m, count(*), SUM(s = '1'), SUM(s = '2'), SUM(s = '9') FROM (SELECT %1 AS b, "
                          "%2 AS m, TRIM(e.sexo) AS s %3) GROUP BY b, m")
        .arg(expresionBanda(), muerte, desde);
}

db::RowSet comoFilas(const Tabla& e, const Tabla& d);

double pct(qint64 n, qint64 d)
{
    // Example: pct(3, 12) is 25.0, and a divisor of zero gives 0.
    return d > 0 ? double(n) * 100.0 / double(d) : 0.0;
}

QString fecha(const QString& c)
{
    // Text that strftime cannot read is shown as stored, and NULL is shown as an empty string.
    return QStringLiteral("IFNULL(strftime('%d/%m/%Y', %1), IFNULL(%1, ''))").arg(c);
}

} // namespace

const QStringList& etiquetasBandas()
{
    // Built once: two fixed labels, seven ten-year labels from 5 - 14 to 65 - 74, then the last
    // two, matching band indexes 0 to 10.
    static const QStringList l = [] {
        QStringList e{QStringLiteral(" < 1"), QStringLiteral("1 - 4")};
        for (int a = 5; a <= 65; a += 10)
            e << QStringLiteral("%1 - %2").arg(a).arg(a + 9);
        e << QStringLiteral("75 Y MAS") << QStringLiteral("NO ESPEC");
        return e;
    }();
    return l;
}

namespace {

db::RowSet comoFilas(const Tabla& e, const Tabla& d)
{
    db::RowSet r;
    r.columns = QStringList{"Edad",      "TotalE",   "PTotalE",   "TotalEH",  "PTotalEH", "TotalEM",  "PTotalEM",
                            "TotalEI",   "PTotalEI", "TotalENE",  "PTotalENE", "TotalD",  "PTotalD",  "TotalDH",
                            "PTotalDH",  "TotalDM",  "PTotalDM",  "TotalDI",  "PTotalDI", "TotalDNE", "PTotalDNE",
                            "PTotalL",   "PTotalLH", "PTotalLM",  "PTotalLI", "PTotalLNE"};
    for (int b = 0; b < 11; ++b) {
        const auto& x = e[size_t(b)].n;
        const auto& y = d[size_t(b)].n;
        r.rows.push_back({etiquetasBandas()[b], x[0], x[0] > 0 ? 100.0 : 0.0, x[1], pct(x[1], x[0]), x[2],
                          pct(x[2], x[0]), QVariant(), QVariant(), x[3], pct(x[3], x[0]), y[0],
                          y[0] > 0 ? 100.0 : 0.0, y[1], pct(y[1], y[0]), y[2], pct(y[2], y[0]), QVariant(), QVariant(),
                          y[3], pct(y[3], y[0]), pct(y[0], x[0]), pct(y[1], x[1]), pct(y[2], x[2]), QVariant(),
                          pct(y[3], x[3])});
    }
    return r;
}

} // namespace

db::RowSet filasEdadSexo(db::Database& db)
{
    Tabla e{}, d{}, nada{};
    // The death flag is the constant 0, so every row lands in the first table and nada is never
    // read.
    suma(db.rows(porBanda(QStringLiteral("0"), QStringLiteral("FROM temp.PASO e"))), e, nada);
    suma(db.rows(porBanda(QStringLiteral("0"), QStringLiteral("FROM temp.PASODEFUNC e"))), d, nada);
    return comoFilas(e, d);
}

db::RowSet filasEdadSexo(db::Database& db, const Elecciones& el, qint64* atenciones)
{
    // One pass: the deaths are the attendances sent to death.
    const Condicion c = condicionSeleccion(el);
    Tabla vivos{}, muertes{};
    const qint64 n = suma(
        db.rows(porBanda(QStringLiteral("(TRIM(e.ENVIADOA) = '5')"),
                         QStringLiteral("FROM VELMORIAS e LEFT JOIN CATNOVEK c ON c.NOVEK = e.NOVEK") + c.where()),
                c.valores),
        vivos, muertes);
    if (atenciones)
        *atenciones = n;
    // Attendances include the deaths, which suma kept apart, so both tables are added together
    // before the lethality shares are computed.
    Tabla todas = vivos;
    for (size_t b = 0; b < 11; ++b)
        for (size_t k = 0; k < 4; ++k)
            todas[b].n[k] += muertes[b].n[k];
    return comoFilas(todas, muertes);
}

namespace {

db::RowSet folios(db::Database& db, const QString& desde, const db::Params& valores)
{
    return db.rows(
        QStringLiteral("SELECT e.CERTIFICADO AS folio, e.NOMBRE AS nombre, e.PATERNO AS paterno, e.MATERNO AS materno, "
                       "CASE TRIM(e.CVEEDAD) WHEN '0' THEN 'HORAS' WHEN '1' THEN 'DIAS' WHEN '2' THEN 'MESES' "
                       "WHEN '3' THEN 'AÑOS' ELSE TRIM(e.CVEEDAD) END AS cedad, e.EDAD AS edad, "
                       "CASE TRIM(e.SEXO) WHEN '1' THEN 'Masculino' WHEN '2' THEN 'Femenino' WHEN '9' THEN 'N.E.' "
                       "ELSE TRIM(e.SEXO) END AS csexo, %1 AS FECHAALTA %2 ORDER BY e.FECHAALTA, e.CERTIFICADO, e.FOLIO")
            .arg(fecha(QStringLiteral("e.FECHAALTA")), desde),
        valores);
}

} // namespace

db::RowSet filasFolios(db::Database& db)
{
    return folios(db, QStringLiteral("FROM temp.PASODEFUNC e"), {});
}

db::RowSet filasFolios(db::Database& db, const Elecciones& el)
{
    ExtrasSeleccion x;
    x.soloDefunciones = true;
    // The selection also gets soloDefunciones; its where text follows the join, and its values are
    // bound when the query runs.
    const Condicion c = condicionSeleccion(el, x);
    return folios(db, QStringLiteral("FROM VELMORIAS e LEFT JOIN CATNOVEK c ON c.NOVEK = e.NOVEK") + c.where(), c.valores);
}

QString tituloEdadSexo()
{
    return QStringLiteral("REPORTE DE VELMORIAS Y DEFUNCIONES POR EDAD Y SEXO");
}

QString tituloFolios()
{
    return QStringLiteral("REPORTE DE FOLIOS DE CERTIFICADOS DE DEFUNCION");
}

report::ReportJob trabajoPantallaUno(db::ProgramState& estado, const Elecciones& el, bool folios,
                                     const db::RowSet& filas)
{
    report::ReportJob job = report::IniciaReporte(estado);
    job.setTemplate(folios ? QStringLiteral("rptFoliosD") : QStringLiteral("rptEDES"));
    ponEncabezados(job, el, estado.AnoActual);
    job.setTitle(folios ? tituloFolios() : tituloEdadSexo());
    job.setData(QStringLiteral("Filas"), filas);
    return job;
}

} // namespace vel::reports
