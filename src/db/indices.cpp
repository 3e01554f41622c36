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

} // namespace vel::db
