#pragma once

#include <QString>
#include <vector>

namespace vel::db {

class Database;

// An index a window reads an order of sheets from.
struct IndiceOrden {
    QString nombre;
    QString sql;  // its CREATE INDEX, word for word as data/schema.sql has it
};

// The capture window's three orders, each with an index of its own so that a
// million sheets are read in order without being sorted. The columns are
// NOCASE, so the index's keys are too, as the ORDER BY compares them.
const std::vector<IndiceOrden>& indicesDeOrden();

// The ones the open year database lacks (a database made before them).
// Throws DbError when its schema cannot be read.
std::vector<IndiceOrden> indicesFaltantes(Database& db);

// Makes one of them on `db`, sorting as the engine does best for a large
// index; the connection's settings are as before afterwards. Throws DbError
// (interrupted, or the file cannot take it), and then nothing was made.
void creaIndice(Database& db, const IndiceOrden& indice);

} // namespace vel::db
