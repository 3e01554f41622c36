#pragma once

#include <QByteArray>
#include <QString>

namespace vel::shell {

// The one login of the program. The user name and a salted, stretched hash
// of the password live in the settings store (section "Acceso"); the
// password itself is never stored, logged or shown. With nothing stored the
// program's original login text holds for both.
class Acceso {
public:
    // True when the trimmed user name and password match, compared exactly
    // (the login boxes upper-case what is typed). Any failure gives false.
    static bool ValidaUsuario(const QString& usuario, const QString& clave);
    // Stores a new login, with a fresh random salt.
    static void guardaAcceso(const QString& usuario, const QString& clave);
    // Whether a login has been stored (otherwise the default holds).
    static bool hayAccesoGuardado();
};

// PBKDF2 with HMAC-SHA-256 (RFC 8018), `largo` bytes of derived key.
QByteArray pbkdf2Sha256(const QByteArray& clave, const QByteArray& sal, int iteraciones, int largo = 32);

} // namespace vel::shell
