#pragma once

#include "db/database.h"

#include <QString>
#include <QVariantList>
#include <initializer_list>

namespace vel::test {

// Empties a catalogue of the test's database and fills it with the given rows,
// so that a case does not depend on the seed.
void llenaCatalogo(db::Database& db, const QString& tabla, const QStringList& columnas,
                   std::initializer_list<QVariantList> filas);

// The few geographic rows and establishments the lookup tests share.
void llenaGeografia(db::Database& db);
void llenaUnidades(db::Database& db);

} // namespace vel::test
