/*
 * Keeps the program's one login in the per-user settings store as a user name plus a hex-encoded
 * salt, iteration count and PBKDF2-HMAC-SHA-256 hash of the trimmed password, and checks typed
 * logins against it. guardaAcceso draws a 16-byte salt, derives a 32-byte hash, writes the four
 * keys and tightens the file's permissions before and after writing. ValidaUsuario derives the
 * hash again with the stored salt and count and compares the two. When neither the user nor the
 * hash key is stored, only the built-in default login matches. estableceAccesoTerminal reads the
 * user and the password twice, checks them with validaNuevoAcceso, upper-cases them and saves
 * them.
 */
#include "shell/acceso.h"

#include "db/parametros.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QSettings>
#include <QtEndian>

namespace vel::shell {

namespace {

const QString kSeccion = QStringLiteral("Acceso");
const QString kUsuario = QStringLiteral("Usuario");
const QString kSal = QStringLiteral("Sal");
const QString kIteraciones = QStringLiteral("Iteraciones");
const QString kClave = QStringLiteral("ClaveHash");

// The original login: the same five capital letters for user and password.
const QString kAccesoOmision = QStringLiteral("PLOMA");

// Only logins saved from now on use this count; ValidaUsuario uses whatever count is stored, so
// older logins keep working if it changes.
constexpr int kIteracionesNuevas = 60000;

QSettings almacen()
{
    // guardaAcceso, ValidaUsuario and hayAccesoGuardado all open the store through this, so they
    // read and write the same file.
    return QSettings(QSettings::UserScope, QStringLiteral("VELMORIAS"), QStringLiteral("VELMORIAS"));
}

// The store that holds the login's hash is readable by its owner alone:
// made so before the hash goes into it (a missing file is created empty),
// and kept so after each write, however the settings' writer replaced it.
void soloDelDueno(const QString& archivo)
{
    QDir().mkpath(QFileInfo(archivo).absolutePath());
    const QByteArray nombre = QFile::encodeName(archivo);
    // O_NOFOLLOW refuses a symlink at the path, and O_CREAT with mode 0600 makes a missing file
    // owner-only from the start. fchmod narrows an existing file. An open failure is ignored and
    // leaves the permissions unchanged.
    const int fd = ::open(nombre.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return;
    ::fchmod(fd, 0600);
    ::close(fd);
}

// Equal length inputs compared without an early exit.
bool igualesSinAtajo(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char dif = 0;
    // Every byte's XOR is ORed in with no early exit, so the loop runs the full length wherever
    // the inputs first differ.
    for (qsizetype i = 0; i < a.size(); ++i)
        dif |= static_cast<unsigned char>(a[i] ^ b[i]);
    return dif == 0;
}

} // namespace

QByteArray pbkdf2Sha256(const QByteArray& clave, const QByteArray& sal, int iteraciones, int largo)
{
    QByteArray salida;
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, clave);
    // Each 32-byte block is HMAC(password, salt || big-endian block index), followed by
    // iterations−1 chained HMACs whose outputs are XORed into t. With largo 32 only block 1 runs;
    // largo 40 takes two blocks and keeps 40 bytes.
    for (quint32 bloque = 1; salida.size() < largo; ++bloque) {
        QByteArray indice(4, Qt::Uninitialized);
        qToBigEndian(bloque, indice.data());
        // reset keeps the key given at construction, so every round is a fresh HMAC under the
        // password.
        mac.reset();
        mac.addData(sal);
        mac.addData(indice);
        QByteArray u = mac.result();
        QByteArray t = u;
        for (int i = 1; i < iteraciones; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (qsizetype k = 0; k < t.size(); ++k)
                t[k] = static_cast<char>(t[k] ^ u[k]);
        }
        salida += t;
    }
    return salida.left(largo);
}

bool Acceso::hayAccesoGuardado()
{
    QSettings s = almacen();
    s.beginGroup(kSeccion);
    return s.contains(kUsuario) || s.contains(kClave);
}

bool Acceso::ValidaUsuario(const QString& usuario, const QString& clave)
{
    const QString u = usuario.trimmed();
    const QString c = clave.trimmed();
    QSettings s = almacen();
    s.beginGroup(kSeccion);
    // A store holding only one of the user and hash keys skips this default and fails the checks
    // below.
    if (!s.contains(kUsuario) && !s.contains(kClave))
        return u == kAccesoOmision && c == kAccesoOmision;

    // A partly stored login admits nobody rather than falling back.
    const QString guardado = s.value(kUsuario).toString();
    const QByteArray sal = QByteArray::fromHex(s.value(kSal).toByteArray());
    const QByteArray hash = QByteArray::fromHex(s.value(kClave).toByteArray());
    bool ok = false;
    const int iteraciones = s.value(kIteraciones).toInt(&ok);
    // 32 bytes is the length pbkdf2Sha256 derives by default, so a stored hash of any other length
    // could never match.
    if (guardado.isEmpty() || sal.isEmpty() || hash.size() != 32 || !ok || iteraciones < 1)
        return false;
    const QByteArray calculado = pbkdf2Sha256(c.toUtf8(), sal, iteraciones);
    // The derivation runs whatever user name was typed; the name is compared only once the hash
    // matches.
    return igualesSinAtajo(calculado, hash) && u == guardado;
}

QString Acceso::guardaAcceso(const QString& usuario, const QString& clave)
{
    QByteArray sal(16, Qt::Uninitialized);
    // sal.size() / 4 gives 4 words of 32 bits, which fill all 16 salt bytes.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(sal.data()), sal.size() / 4);
    const QByteArray hash = pbkdf2Sha256(clave.trimmed().toUtf8(), sal, kIteracionesNuevas);
    QSettings s = almacen();
    soloDelDueno(s.fileName());
    s.beginGroup(kSeccion);
    s.setValue(kUsuario, usuario.trimmed());
    s.setValue(kSal, QString::fromLatin1(sal.toHex()));
    s.setValue(kIteraciones, kIteracionesNuevas);
    s.setValue(kClave, QString::fromLatin1(hash.toHex()));
    s.endGroup();
    const QString fallo = db::compruebaEscritura(s);
    // The permissions are set again because the settings writer may have replaced the file while
    // writing.
    soloDelDueno(s.fileName());
    return fallo;
}

} // namespace vel::shell

namespace vel::shell {

QString Acceso::validaNuevoAcceso(const QString& usuario, const QString& clave, const QString& repetida)
{
    // Only these checks upper-case; guardaAcceso stores its input as given, so callers pass the
    // upper-cased values, as estableceAccesoTerminal does.
    const QString u = usuario.trimmed().toUpper();
    const QString c = clave.trimmed().toUpper();
    if (u.isEmpty())
        return QStringLiteral("Falta el usuario.");
    if (u.size() > 5)
        return QStringLiteral("El usuario tiene más de 5 caracteres.");
    if (c.isEmpty())
        return QStringLiteral("Falta la contraseña.");
    if (c.size() > 8)
        return QStringLiteral("La contraseña tiene más de 8 caracteres.");
    for (const QString& t : {u, c})
        for (QChar ch : t)
            if (!ch.isPrint())
                return QStringLiteral("El usuario y la contraseña sólo admiten caracteres imprimibles.");
    // The repeat goes through the same trim and upper-casing, so "abc" and "ABC " agree.
    if (repetida.trimmed().toUpper() != c)
        return QStringLiteral("Las dos contraseñas no coinciden.");
    return {};
}

namespace {

// Turns the terminal's echo off while the password is typed.
class SinEco {
public:
    explicit SinEco(bool activo)
    {
        // Echo is turned off only when stdin is a terminal whose settings could be read, and the
        // destructor restores only what was changed.
        if (activo && ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &antes_) == 0) {
            termios t = antes_;
            t.c_lflag &= ~tcflag_t(ECHO);
            activo_ = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &t) == 0;
        }
    }
    ~SinEco()
    {
        if (activo_)
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &antes_);
    }

private:
    termios antes_{};
    bool activo_ = false;
};

QString pide(QTextStream& entrada, QTextStream& salida, const QString& texto, bool oculto, bool sinEco)
{
    salida << texto << Qt::flush;
    QString linea;
    {
        // The inner scope restores echo as soon as the line is read, before the newline below is
        // printed.
        SinEco eco(oculto && sinEco);
        linea = entrada.readLine();
    }
    // The newline stands in for the user's Enter, which was not echoed.
    if (oculto && sinEco)
        salida << "\n" << Qt::flush;
    return linea;
}

} // namespace

int estableceAccesoTerminal(QTextStream& entrada, QTextStream& salida, bool sinEco)
{
    const QString usuario = pide(entrada, salida, QStringLiteral("Usuario: "), false, sinEco);
    const QString clave = pide(entrada, salida, QStringLiteral("Contraseña: "), true, sinEco);
    const QString repetida = pide(entrada, salida, QStringLiteral("Repita la contraseña: "), true, sinEco);
    const QString motivo = Acceso::validaNuevoAcceso(usuario, clave, repetida);
    if (!motivo.isEmpty()) {
        salida << motivo << " No se guardó el acceso.\n" << Qt::flush;
        return 1;
    }
    const QString fallo = Acceso::guardaAcceso(usuario.trimmed().toUpper(), clave.trimmed().toUpper());
    if (!fallo.isEmpty()) {
        salida << fallo << "\n" << Qt::flush;
        return 1;
    }
    salida << "Acceso guardado.\n" << Qt::flush;
    return 0;
}

} // namespace vel::shell
