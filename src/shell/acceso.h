#pragma once

#include <QByteArray>
#include <QString>

class QTextStream;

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
    // Stores a new login, with a fresh random salt. Returns "" or, when the
    // settings store could not be written, a message naming its file.
    static QString guardaAcceso(const QString& usuario, const QString& clave);
    // Checks a new login as the login window would take it (user up to 5
    // and password up to 8 printable characters, upper-cased, the password
    // typed twice alike). Returns "" or the reason it is refused.
    static QString validaNuevoAcceso(const QString& usuario, const QString& clave, const QString& repetida);
    // Whether a login has been stored (otherwise the default holds).
    static bool hayAccesoGuardado();
};

// The administrator's way to set the login: asks on the terminal for the user
// and the password twice (without echo), checks and stores them. Returns the
// process exit code; messages go to the given streams.
int estableceAccesoTerminal(QTextStream& entrada, QTextStream& salida, bool sinEco);

// PBKDF2 with HMAC-SHA-256 (RFC 8018), `largo` bytes of derived key.
QByteArray pbkdf2Sha256(const QByteArray& clave, const QByteArray& sal, int iteraciones, int largo = 32);

} // namespace vel::shell
