#pragma once

#include <QString>

struct sqlite3;

namespace vel::db {

// Names are compared without regard to letter case. The engine's NOCASE
// folds A-Z only, so "PEÑA" and "peña" differ there: this folds A-Z and the
// Latin-1 capitals (Ñ, Á É Í Ó Ú, Ü and the rest of À-Þ but ×) to small
// letters and leaves every other character as it is.
QString pliega(const QString& texto);

// The same folding inside the engine, as the SQL function of this name
// (one argument; null gives null), which every connection of ours has.
inline constexpr const char* kFuncionPliega = "velmorias_pliega";
bool registraPliegue(sqlite3* h);

} // namespace vel::db
