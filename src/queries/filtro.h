#pragma once

#include "queries/criterio.h"

#include <QStringList>
#include <vector>

namespace vel::db {
class Database;
}

namespace vel::queries {

// The filter builder's run, without the window. Each sheet that satisfies
// the condition comes once, in the capture window's order; a condition on a
// child list matches a sheet when one of its rows does (a sheet without rows
// in that list has only nulls there), as a LEFT JOIN over the lists would.
// The sheets come as row ids of VELMORIAS (what the capture window keeps).
std::vector<qint64> hojasFiltradas(db::Database& db, const Condicion& c);
// Whether the engine reads them in order from the order's index alone, never
// visiting their rows (a condition on the index's own columns): hojasFiltradas
// then leaves the order to it, the cheapest reading there is.
bool enOrdenDelIndice(db::Database& db, const Condicion& c);

// ICD-10 mode: the matching CAUSA codes in code order.
QString sqlCausasFiltradas(const Condicion& c);
QStringList causasFiltradas(db::Database& db, const Condicion& c);

// The rows of VELMORIAS AS U that satisfy the condition, as a WHERE clause
// ("" for an empty condition); child lists are joined only when named.
QString dondeHojas(const Condicion& c);

} // namespace vel::queries
