#pragma once

#include <QString>
#include <optional>

// How the sheet's rules read numbers out of box texts.
namespace vel::capture {

// The leading number of a text (blanks skipped, an optional sign, then
// digits); 0 when there is none. "12AB" is 12, "" and "AB" are 0.
long long valor(const QString& texto);

// The whole text as a 16-bit whole number, or nothing when it is empty, is
// not a number or does not fit: a box that does not convert leaves a rule
// without that value.
std::optional<int> enteroCorto(const QString& texto);

// The whole text as a whole number of any size; nothing when it is not one.
std::optional<long long> entero(const QString& texto);

// A numeric text written with leading zeros up to `ancho` digits ("7" with 2
// gives "07", "123" with 2 stays "123"). A text that is not a number is left
// as it stands.
QString conCeros(const QString& texto, int ancho);

} // namespace vel::capture
