/*
 * Folds capital letters to small letters so names compare without regard to case. The same fold
 * runs over QString in the program and over UTF-8 bytes as an SQL function registered on a
 * connection. Both add 0x20 to A-Z and to U+00C0..U+00DE except U+00D7, so the two give the same
 * result.
 */
#include "db/pliegue.h"

#include <sqlite3.h>

#include <string>

namespace vel::db {

namespace {

bool esMayuscula(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
}

// Over UTF-8: A-Z are single bytes; U+00C0..U+00DE are C3 80..C3 9E, and
// their small letters C3 A0..C3 BE, 0x20 further on, as in ASCII.
void pliegaUtf8(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const auto* t = sqlite3_value_text(argv[0]);
    if (!t) {
        sqlite3_result_null(ctx);
        return;
    }
    const int n = sqlite3_value_bytes(argv[0]);
    std::string r(reinterpret_cast<const char*>(t), size_t(n));
    for (size_t i = 0; i < r.size(); ++i) {
        const auto c = static_cast<unsigned char>(r[i]);
        if (c >= 'A' && c <= 'Z') {
            r[i] = char(c + 0x20);
        } else if (c == 0xC3 && i + 1 < r.size()) {
            const auto d = static_cast<unsigned char>(r[i + 1]);
            // 0x97 is the second byte of U+00D7, left as it is, just as esMayuscula leaves it.
            if (d >= 0x80 && d <= 0x9E && d != 0x97)
                r[i + 1] = char(d + 0x20);
            // Skips the second byte so it is never examined as a character of its own.
            ++i;
        }
    }
    // SQLITE_TRANSIENT makes the engine copy r, which is freed when the function returns.
    sqlite3_result_text(ctx, r.data(), int(r.size()), SQLITE_TRANSIENT);
}

} // namespace

QString pliega(const QString& texto)
{
    QString r = texto;
    for (QChar& c : r)
        if (esMayuscula(c.unicode()))
            c = QChar(char16_t(c.unicode() + 0x20));
    return r;
}

bool registraPliegue(sqlite3* h)
{
    // The function takes one argument and is registered as deterministic and innocuous. The result
    // is false when the engine refuses the registration.
    return sqlite3_create_function_v2(h, kFuncionPliega, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                      nullptr, pliegaUtf8, nullptr, nullptr, nullptr)
        == SQLITE_OK;
}

} // namespace vel::db
