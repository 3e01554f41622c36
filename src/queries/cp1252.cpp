/*
 * Converts between QString and Windows-1252 bytes using a local table. Code points below 0x80 and
 * from 0xA0 to 0xFF map straight to the same byte, and the 0x80–0x9F range goes through kAlto.
 * Encoding stops and returns nullopt at the first character without a byte. Decoding never fails:
 * an undefined byte becomes U+FFFD.
 */
#include "queries/cp1252.h"

namespace vel::queries {

namespace {
// 0x80-0x9F; 0 marks the five bytes the code page leaves undefined.
const char16_t kAlto[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
} // namespace

std::optional<QByteArray> aCp1252(const QString& texto, QChar* malo)
{
    QByteArray r;
    r.reserve(texto.size());
    for (QChar c : texto) {
        const char16_t u = c.unicode();
        // In these ranges the byte value equals the code point, so no lookup is needed.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            r.append(char(u));
            continue;
        }
        int b = -1;
        // Zero entries are skipped, so the undefined slots never match a character.
        for (int i = 0; i < 32; ++i)
            if (kAlto[i] && kAlto[i] == u)
                b = 0x80 + i;
        if (b < 0) {
            // *malo is written only on failure.
            if (malo)
                *malo = c;
            return std::nullopt;
        }
        r.append(char(b));
    }
    return r;
}

QString deCp1252(const QByteArray& bytes)
{
    QString r;
    r.reserve(bytes.size());
    for (char ch : bytes) {
        // The byte is cast to unsigned because char may be signed, which would make 0x80 negative
        // and skip the range test.
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && b < 0xA0)
            r += kAlto[b - 0x80] ? QChar(kAlto[b - 0x80]) : QChar(0xFFFD);
        else
            r += QChar(b);
    }
    return r;
}

} // namespace vel::queries
