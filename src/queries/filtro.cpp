#include "queries/filtro.h"

#include "db/database.h"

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

QVector<ui::LlaveHoja> llavesFiltradas(db::Database& db, const Condicion& c)
{
    const db::RowSet filas = db.rows(sqlLlavesFiltradas(c), c.valores);
    QVector<ui::LlaveHoja> r;
    r.reserve(filas.size());
    for (const auto& f : filas.rows)
        r.push_back({f[0].toString(), f[1].toString(), f[2].toString()});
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
