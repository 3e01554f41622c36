#include "db/indices.h"

#include "db/database.h"

namespace vel::db {

const std::vector<IndiceOrden>& indicesDeOrden()
{
    static const std::vector<IndiceOrden> indices = {
        {QStringLiteral("IX_VELMORIAS_ORDEN"),
         QStringLiteral("CREATE INDEX IX_VELMORIAS_ORDEN ON VELMORIAS (NOVEK, FECHAALTA, FOLIO)")},
        {QStringLiteral("IX_VELMORIAS_ORDEN_FECHA"),
         QStringLiteral("CREATE INDEX IX_VELMORIAS_ORDEN_FECHA ON VELMORIAS (FECHAALTA, FOLIO)")},
        {QStringLiteral("IX_VELMORIAS_ORDEN_MEDICO"),
         QStringLiteral("CREATE INDEX IX_VELMORIAS_ORDEN_MEDICO ON VELMORIAS (NOVEK, CEDULARESP, FECHAALTA, FOLIO)")},
    };
    return indices;
}

std::vector<IndiceOrden> indicesFaltantes(Database& db)
{
    std::vector<IndiceOrden> faltan;
    for (const IndiceOrden& i : indicesDeOrden())
        if (!db.exists(QStringLiteral("SELECT 1 FROM main.sqlite_master WHERE type = 'index' AND name = ? COLLATE NOCASE"),
                       {i.nombre}))
            faltan.push_back(i);
    return faltan;
}

void creaIndice(Database& db, const IndiceOrden& indice)
{
    // The connection keeps a large page cache and its temporary data in
    // memory for its work tables; a sort of a million keys runs faster and
    // keeps the screen painted with the engine's own small sort runs, spilled
    // to a temporary file and sorted by helper threads. Switching where
    // temporary data lives drops temporary tables, so only a connection
    // without any (a fresh opening) does it.
    const QVariant cache = db.scalar(QStringLiteral("PRAGMA cache_size"));
    const QVariant hilos = db.scalar(QStringLiteral("PRAGMA threads"));
    const QVariant temporal = db.scalar(QStringLiteral("PRAGMA temp_store"));
    const bool sinTemporales = db.scalar(QStringLiteral("SELECT count(*) FROM temp.sqlite_master")).toInt() == 0;
    const auto pon = [&](const QString& pragma, const QVariant& valor) {
        db.execScript(QStringLiteral("PRAGMA %1 = %2").arg(pragma).arg(valor.toLongLong()));
    };
    pon(QStringLiteral("cache_size"), -2000);
    pon(QStringLiteral("threads"), 4);
    if (sinTemporales)
        pon(QStringLiteral("temp_store"), 1);
    const auto restaura = [&] {
        try {
            pon(QStringLiteral("cache_size"), cache);
            pon(QStringLiteral("threads"), hilos);
            if (sinTemporales)
                pon(QStringLiteral("temp_store"), temporal);
        } catch (const DbError&) {
            // A pragma of this connection's own memory does not fail.
        }
    };
    try {
        db.execScript(indice.sql);
    } catch (...) {
        restaura();
        throw;
    }
    restaura();
}

} // namespace vel::db
