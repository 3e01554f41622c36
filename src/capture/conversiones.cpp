/*
 * Number readers for box texts: a lenient leading-number reader, a strict whole-text reader, a
 * 16-bit range check on top of it, and zero-padding of numeric texts.
 */
#include "capture/conversiones.h"

#include <limits>

namespace vel::capture {

long long valor(const QString& texto)
{
    int i = 0;
    const int n = static_cast<int>(texto.size());
    // Leading blanks and one sign are skipped; scanning then stops at the first non-digit: "12AB"
    // gives 12.
    while (i < n && texto[i].isSpace())
        ++i;
    bool negativo = false;
    if (i < n && (texto[i] == QLatin1Char('-') || texto[i] == QLatin1Char('+'))) {
        negativo = texto[i] == QLatin1Char('-');
        ++i;
    }
    long long v = 0;
    for (; i < n; ++i) {
        const QChar c = texto[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        // Reading stops before the value could overflow, keeping the digits read so far.
        if (v > (std::numeric_limits<long long>::max() - 9) / 10)
            break;  // a text of that many digits is no code of the sheet
        v = v * 10 + (c.unicode() - '0');
    }
    return negativo ? -v : v;
}

std::optional<long long> entero(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    // toLongLong rejects any text that is not entirely a number, so " 42 " gives 42 after trimming
    // but "42a" gives nothing.
    const long long v = t.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

std::optional<int> enteroCorto(const QString& texto)
{
    const auto v = entero(texto);
    // Only -32768 to 32767 pass; 40000 gives nothing.
    if (!v || *v < std::numeric_limits<short>::min() || *v > std::numeric_limits<short>::max())
        return std::nullopt;
    return static_cast<int>(*v);
}

QString conCeros(const QString& texto, int ancho)
{
    const auto v = entero(texto);
    if (!v)
        return texto;
    // The sign stays ahead of the zeros: "-7" with a width of 3 gives "-007"; " 7 " with 2 gives
    // "07".
    const QString digitos = QString::number(*v < 0 ? -*v : *v).rightJustified(ancho, QLatin1Char('0'));
    return *v < 0 ? QLatin1Char('-') + digitos : digitos;
}

} // namespace vel::capture
