#include "queries/filtro.h"

#include "db/database.h"

#include <algorithm>

namespace vel::queries {

QString dondeHojas(const Condicion& c)
{
    if (c.vacia())
        return {};
    if (!c.nombraHijos())
        return QStringLiteral(" WHERE ") + c.sql;
    // Joined rows of one sheet are many; a rowid set gives each sheet once.
    return QStringLiteral(" WHERE U.rowid IN (SELECT U.rowid FROM %1 WHERE %2)").arg(desdeHojas(c), c.sql);
}

QString sqlLlavesFiltradas(const Condicion& c)
{
    return QStringLiteral("SELECT U.NOVEK, U.FOLIO, U.FECHAALTA FROM VELMORIAS AS U%1"
                          " ORDER BY U.NOVEK, U.CEDULARESP, U.FECHAALTA, U.FOLIO")
        .arg(dondeHojas(c));
}

namespace {

// SQLite's NOCASE: ASCII letters folded, everything else by code.
int comparaNocase(const QString& x, const QString& y)
{
    const qsizetype n = std::min(x.size(), y.size());
    const QChar* p = x.constData();
    const QChar* q = y.constData();
    for (qsizetype i = 0; i < n; ++i) {
        char16_t a = p[i].unicode(), b = q[i].unicode();
        if (a >= 'A' && a <= 'Z')
            a += 32;
        if (b >= 'A' && b <= 'Z')
            b += 32;
        if (a != b)
            return a < b ? -1 : 1;
    }
    return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

struct Fila {
    QString novek, cedula, fecha, folio;
    bool cedulaNula;
};

} // namespace

QVector<ui::LlaveHoja> llavesFiltradas(db::Database& db, const Condicion& c)
{
    // The engine's sorter is slow on four NOCASE columns over hundreds of
    // thousands of rows; the rows are read unsorted and ordered here alike
    // (a null CEDULARESP first, as the engine puts nulls).
    std::vector<Fila> filas;
    {
        const db::RowSet r = db.rows(
            QStringLiteral("SELECT U.NOVEK, U.CEDULARESP, U.FECHAALTA, U.FOLIO FROM VELMORIAS AS U%1").arg(dondeHojas(c)),
            c.valores);
        filas.reserve(r.rows.size());
        for (const auto& f : r.rows)
            filas.push_back({f[0].toString(), f[1].toString(), f[2].toString(), f[3].toString(), f[1].isNull()});
    }
    std::sort(filas.begin(), filas.end(), [](const Fila& x, const Fila& y) {
        if (int d = comparaNocase(x.novek, y.novek))
            return d < 0;
        if (x.cedulaNula != y.cedulaNula)
            return x.cedulaNula;
        if (int d = comparaNocase(x.cedula, y.cedula))
            return d < 0;
        if (int d = comparaNocase(x.fecha, y.fecha))
            return d < 0;
        return comparaNocase(x.folio, y.folio) < 0;
    });
    QVector<ui::LlaveHoja> r;
    r.reserve(qsizetype(filas.size()));
    for (Fila& f : filas)
        r.push_back({std::move(f.novek), std::move(f.folio), std::move(f.fecha)});
    return r;
}

QString sqlCausasFiltradas(const Condicion& c)
{
    return QStringLiteral("SELECT CAUSA FROM CATCIE10%1 ORDER BY CAUSA").arg(dondeCondicion(c));
}

QStringList causasFiltradas(db::Database& db, const Condicion& c)
{
    const db::RowSet filas = db.rows(sqlCausasFiltradas(c), c.valores);
    QStringList r;
    r.reserve(filas.size());
    for (const auto& f : filas.rows)
        r << f[0].toString();
    return r;
}

} // namespace vel::queries
