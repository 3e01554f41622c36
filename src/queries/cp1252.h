#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace vel::queries {

// Windows-1252 with our own table, so that no platform codec decides what a
// query file or a dBase table holds.
// The bytes of a text; nullopt when a character has no byte in the code page
// (*malo, when given, gets the first such character).
std::optional<QByteArray> aCp1252(const QString& texto, QChar* malo = nullptr);
QString deCp1252(const QByteArray& bytes);

} // namespace vel::queries
