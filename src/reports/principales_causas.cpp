/*
 * Builds the rows of the principal-cause ranking from the work table temp.PASO. filasPrinCausas
 * counts all of its sheets once and hands that total to modoNormal or modoGbd. Each mode returns a
 * vector of Fila: ranked rows first, then blank, special and remainder rows. comoFilas turns that
 * vector into a RowSet with fixed column names, and trabajoPrinCausas wraps an already computed
 * RowSet into a report job with its template, headings and parameters. The total must come from
 * the same temp.PASO the modes read, because every remainder row is total minus the listed counts
 * and every percentage divides by it.
 */
#include "reports/principales_causas.h"

#include "db/database.h"
#include "db/program_state.h"
#include "report/reporte.h"
#include "reports/encabezados.h"

#include <QHash>

namespace vel::reports {

namespace {

// One report row. volumen and porcentaje are QVariant so separator rows can leave them null, and
// clase is "grupo" only on ranked rows.
struct Fila {
    QString numero, descrip, principal;
    QVariant volumen, porcentaje;
    QString clase;
};

// Unrounded percentage of n over total, so 7 of 40 gives 17.5. A zero or negative total yields 0,
// so a mode never divides by zero when temp.PASO is empty.
double porciento(qint64 n, qint64 total)
{
    return total > 0 ? double(n) * 100.0 / double(total) : 0.0;
}

// Separator row: two spaces in Numero and Descrip, and every other field empty or null. Its empty
// Principal also keeps it out of the name lookup at the end of modoNormal.
Fila blanca()
{
    return {QStringLiteral("  "), QStringLiteral("  "), QString(), QVariant(), QVariant(), QString()};
}

// The column names must stay in the same order as the Fila fields pushed in the loop below.
db::RowSet comoFilas(const QVector<Fila>& filas)
{
    db::RowSet r;
    r.columns = {QStringLiteral("Numero"), QStringLiteral("Descrip"), QStringLiteral("Principal"),
                 QStringLiteral("Volumen"), QStringLiteral("Porcentaje"), QStringLiteral("Clase")};
    for (const Fila& f : filas)
        r.rows.push_back({f.numero, f.descrip, f.principal, f.volumen, f.porcentaje, f.clase});
    return r;
}

QVector<Fila> modoNormal(db::Database& db, qint64 total)
{
    // The sheets counted once per principal-cause code: a code the catalogue
    // lacks keeps its own value; one whose PRINMORBI is empty counts nowhere
    // but in the remainder.
    const db::RowSet cuentas = db.rows(QStringLiteral(
        "SELECT causa, count(*) AS n FROM (SELECT CASE WHEN l.CAUSA IS NULL THEN p.causa ELSE TRIM(l.PRINMORBI) END "
        "AS causa FROM temp.PASO p LEFT JOIN CATCIE10 l ON l.CAUSA = p.causa) GROUP BY causa"));
    // grupos maps each trimmed, upper-cased three-character prefix to its sheet count, so codes
    // differing only in case or padding share a group: 'a09 ' and 'A091' both add to A09.
    QHash<QString, qint64> grupos;
    qint64 cuenta998 = 0;
    for (int i = 0; i < cuentas.size(); ++i) {
        const QVariant v = cuentas.value(i, 0);
        // A null cause joins no group and no code row; its sheets show up only in the remainder
        // row.
        if (v.isNull())
            continue;
        const QString c = v.toString();
        const qint64 n = cuentas.value(i, 1).toLongLong();
        // 998 is summed for its own fixed row and, like 999, kept out of the groups. 999 sheets
        // are therefore counted only by the remainder row.
        if (c == QLatin1String("998"))
            cuenta998 += n;
        if (c == QLatin1String("998") || c == QLatin1String("999"))
            continue;
        grupos[c.trimmed().left(3).toUpper()] += n;
    }
    QVector<QPair<QString, qint64>> orden;
    for (auto it = grupos.cbegin(); it != grupos.cend(); ++it)
        orden.append({it.key(), it.value()});
    // Ordered by count descending, with ties going to the lower group key, so the ranking does not
    // depend on QHash iteration order.
    std::sort(orden.begin(), orden.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    // Only the top twenty groups are listed; the sheets of the rest fall into the remainder.
    if (orden.size() > 20)
        orden.resize(20);

    QVector<Fila> filas;
    qint64 suma = 0;
    for (int i = 0; i < orden.size(); ++i) {
        const auto& [grupo, n] = orden[i];
        suma += n;
        // Ranked row numbered from 1, with the group key as Principal. Descrip stays empty here
        // and is filled from PRINCAU at the end.
        filas.append({QString::number(i + 1), QString(), grupo, n, porciento(n, total), QStringLiteral("grupo")});
        // Only the first ten groups (i from 0 to 9) may get code rows beneath them.
        if (i >= 10)
            continue;
        // The group's four-character codes, most frequent first.
        QVector<QPair<QString, qint64>> codigos;
        // Rescans the raw counts, because grupos has already merged the codes. Only causes that
        // are exactly four characters after trimming and whose prefix matches the group
        // case-insensitively are taken.
        for (int k = 0; k < cuentas.size(); ++k) {
            const QString c = cuentas.text(k, 0).trimmed();
            if (c.size() == 4 && c.left(3).compare(grupo, Qt::CaseInsensitive) == 0)
                codigos.append({cuentas.text(k, 0), cuentas.value(k, 1).toLongLong()});
        }
        if (codigos.isEmpty())
            continue;
        std::sort(codigos.begin(), codigos.end(), [](const auto& a, const auto& b) {
            return a.second != b.second ? a.second > b.second : a.first < b.first;
        });
        // The fewest leading codes (at most three) that cover 30% of the group.
        qint64 acumulado = 0;
        for (int k = 0; k < std::min<int>(3, codigos.size()); ++k) {
            acumulado += codigos[k].second;
            // Integer form of acumulado / n >= 30%. With n = 50, codes of 9 and then 7 give 90 <
            // 150 and then 160 >= 150, so two code rows are written. If the first three codes
            // never reach the threshold, the group gets no code rows. Code rows are not added to
            // suma, since they split their group's count.
            if (acumulado * 10 >= n * 3) {
                for (int j = 0; j <= k; ++j)
                    filas.append({QString(), QString(), codigos[j].first, codigos[j].second,
                                  porciento(codigos[j].second, total), QString()});
                break;
            }
        }
    }
    // Fixed tail: a blank row, the 998 row (written even when its count is 0), another blank row,
    // then the remainder.
    filas.append(blanca());
    filas.append({QString(), QString(), QStringLiteral("998"), cuenta998, porciento(cuenta998, total), QString()});
    suma += cuenta998;
    filas.append(blanca());
    // Remainder example: total 500, twenty groups summing 430 and 998 at 20 gives 50. That figure
    // holds the groups past twenty, 999 and null causes.
    const qint64 resto = total - suma;
    filas.append({QString(), QString(), QStringLiteral("999"), resto, porciento(resto, total), QString()});

    // Names from the principal-cause list, for every keyed row.
    const db::RowSet nombres = db.rows(QStringLiteral("SELECT PRINCIPAL, DESCRIP FROM PRINCAU"));
    QHash<QString, QString> porClave;
    for (int i = 0; i < nombres.size(); ++i)
        porClave.insert(nombres.text(i, 0).toUpper(), nombres.text(i, 1));
    // Every keyed row (groups, codes, 998, 999) is looked up without regard to case. A key missing
    // from PRINCAU leaves Descrip empty, and blank rows keep their two spaces.
    for (Fila& f : filas)
        if (!f.principal.isEmpty())
            f.descrip = porClave.value(f.principal.toUpper());
    return filas;
}

// Each sheet's cause is mapped through CATCIE10.LGBD190, and only GBDMORBI entries with PRIN = 'S'
// are ranked. The SQL does the counting, the ordering (count descending, then numeric key, then
// text key) and the cut at twenty. Sheets whose cause maps to no GBDMORBI row join nothing.
QVector<Fila> modoGbd(db::Database& db, qint64 total)
{
    const QString mapeadas = QStringLiteral(
        "(SELECT TRIM(l.LGBD190) AS causa FROM temp.PASO p LEFT JOIN CATCIE10 l ON l.CAUSA = p.causa)");
    const db::RowSet r = db.rows(
        QStringLiteral("SELECT g.LGBD190, g.DESCGBD, count(*) AS n FROM %1 p JOIN GBDMORBI g ON g.LGBD190 = p.causa "
                       "WHERE TRIM(p.causa) <> '164' AND TRIM(g.PRIN) = 'S' GROUP BY g.LGBD190, g.DESCGBD "
                       "ORDER BY n DESC, CAST(g.LGBD190 AS INTEGER), g.LGBD190 LIMIT 20")
            .arg(mapeadas));
    QVector<Fila> filas;
    qint64 suma = 0;
    for (int i = 0; i < r.size(); ++i) {
        const qint64 n = r.value(i, 2).toLongLong();
        suma += n;
        filas.append({QString::number(i + 1), r.text(i, 1), r.text(i, 0), n, porciento(n, total), QStringLiteral("grupo")});
    }
    filas.append(blanca());
    // Entry 164 is counted apart, its key and name fetched by subqueries. count(*) with no GROUP
    // BY always yields one row, so value(0, 2) is present even with no matching sheet; the row
    // itself is written only when the count is positive.
    const db::RowSet r164 = db.rows(
        QStringLiteral("SELECT (SELECT g.LGBD190 FROM GBDMORBI g WHERE g.LGBD190 = '164'), "
                       "(SELECT g.DESCGBD FROM GBDMORBI g WHERE g.LGBD190 = '164'), count(*) FROM %1 p "
                       "WHERE TRIM(p.causa) = '164'")
            .arg(mapeadas));
    const qint64 n164 = r164.value(0, 2).toLongLong();
    if (n164 > 0) {
        suma += n164;
        filas.append({QString(), r164.text(0, 1), r164.text(0, 0), n164, porciento(n164, total), QString()});
    }
    filas.append(blanca());
    // This covers sheets mapped to unranked entries, to entries past the twentieth, or to nothing
    // at all.
    const qint64 resto = total - suma;
    filas.append({QString(), QStringLiteral("Las demás causas"), QString(), resto, porciento(resto, total), QString()});
    return filas;
}

} // namespace

// The total is read once and passed down, so the percentages and the remainder of either mode
// share the same base.
db::RowSet filasPrinCausas(db::Database& db, bool gbd)
{
    const qint64 total = db.scalar(QStringLiteral("SELECT count(*) FROM temp.PASO")).toLongLong();
    return comoFilas(gbd ? modoGbd(db, total) : modoNormal(db, total));
}

// The rows and total are taken as given, not recomputed. total is printed as lnTotal, and the
// RowSet is attached unchanged as Filas.
report::ReportJob trabajoPrinCausas(db::ProgramState& estado, const Elecciones& el, bool gbd, qint64 total,
                                    const db::RowSet& filas)
{
    report::ReportJob job = report::IniciaReporte(estado);
    job.setTemplate(QStringLiteral("rptPrinCau"));
    ponEncabezados(job, el, estado.AnoActual);
    job.setParam(QStringLiteral("Tipo"), QStringLiteral("VELMORIAS MÉDICAS"));
    job.setParam(QStringLiteral("GBD"), gbd ? QStringLiteral("LISTA GBD") : QString());
    job.setParam(QStringLiteral("lnTotal"), QString::number(total));
    job.setTitle(QStringLiteral("REPORTE DE PRINCIPALES CAUSAS"));
    job.setData(QStringLiteral("Filas"), filas);
    return job;
}

} // namespace vel::reports
