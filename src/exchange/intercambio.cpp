/*
 * Holds the helpers that every exchange operation shares. These are the package key from year and
 * state, the lists of sendable catalogues and record tables, and the log's folder form of a path.
 * They also convert engine, file, zip and exchange exceptions into a Falla for the message boxes.
 * A set of functions turns fixed and marked file names into anchored patterns so that
 * limpiaTemporales can remove what a killed run left. Two guards tie resources to scope:
 * ArchivoTrabajo removes a work database and its companions, and AdjuntoPaquete keeps a package
 * attached as schema "paquete" until it is released.
 */
#include "exchange/intercambio.h"

#include "db/database.h"
#include "db/parametros.h"
#include "db/program_state.h"
#include "files/protegidos.h"
#include "files/reemplazo.h"
#include "exchange/compacta.h"
#include "exchange/zip_archivo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <sqlite3.h>

namespace vel::exchange {

QString yyee(const db::ProgramState& estado)
{
    // mid(2, 2) takes the third and fourth characters, so AnoActual must be the four-digit year
    // text.
    return estado.AnoActual.mid(2, 2) + db::estadoDosDigitos(estado.EstadoActual);
}

const QStringList& catalogosEnviables()
{
    // The list is built once on first use and returned by reference, so callers share one copy.
    static const QStringList lista = {
        QStringLiteral("CAPITULO"),   QStringLiteral("CATNOVEK"), QStringLiteral("CATESTADOS"),
        QStringLiteral("CATGPOEDAD"), QStringLiteral("CATJURISD"), QStringLiteral("CATLOCAL"),
        QStringLiteral("CATMEDICAMENTO"), QStringLiteral("CATMPO"), QStringLiteral("CATCIE9MC"),
        QStringLiteral("GBDMORBI"),   QStringLiteral("GBDMORTA"), QStringLiteral("LISTACINCO"),
        QStringLiteral("CATCIE10"),   QStringLiteral("LISTAQZ"),  QStringLiteral("LISTAUNO"),
        QStringLiteral("PRINCAU"),    QStringLiteral("MEDICOS"),
    };
    return lista;
}

const QStringList& tablasRegistro()
{
    static const QStringList lista = {
        QStringLiteral("VELMORIAS"),    QStringLiteral("INTERCONSULTAS"), QStringLiteral("PROCEDIMIENTOS"),
        QStringLiteral("AFECCIONES"),   QStringLiteral("MEDICAMENTOS"),   QStringLiteral("MEDICOS"),
    };
    return lista;
}

bool esCatalogoEnviable(const QString& nombre)
{
    return catalogosEnviables().contains(nombre, Qt::CaseInsensitive);
}

QString rutaBitacora(const QString& archivo)
{
    // The path is made absolute, its folder is taken, and the result is changed to native
    // separators and upper case. The separator is added only when carpetaDe's result does not
    // already end with one.
    QString carpeta = QDir::toNativeSeparators(files::carpetaDe(files::absoluta(archivo))).toUpper();
    if (!carpeta.endsWith(QDir::separator()))
        carpeta += QDir::separator();
    return carpeta;
}

Falla fallaDe(const db::DbError& e)
{
    // The engine's code becomes the number, so texto() shows "code - cause".
    return {e.code(), causaMotor(e)};
}

Falla fallaDe(const files::ErrorArchivo& e)
{
    // A number of 0 makes texto() show the message alone.
    return {0, e.mensaje()};
}

Falla fallaDe(const ErrorZip& e)
{
    return {0, e.mensaje()};
}

// This must be called inside a catch block. It rethrows the exception in flight and sorts it by
// type. Any other type escapes from the rethrow to the caller, and a call with no exception in
// flight ends the program.
Falla fallaEnCurso()
{
    try {
        throw;
    } catch (const db::DbError& e) {
        return fallaDe(e);
    } catch (const files::ErrorArchivo& e) {
        return fallaDe(e);
    } catch (const ErrorZip& e) {
        return fallaDe(e);
    } catch (const ErrorIntercambio& e) {
        return {0, e.mensaje()};
    }
}

// The message is kept both as the std::runtime_error text and as the QString that mensaje()
// returns.
ErrorIntercambio::ErrorIntercambio(const QString& mensaje)
    : std::runtime_error(mensaje.toStdString()), mensaje_(mensaje)
{
}

// The whole name is escaped first, so its dots and braces match only themselves. The markers are
// then replaced in their escaped form, which is how they appear in the escaped text. For example,
// "ENV{yyee}.db" becomes ENV[0-9]{4} followed by an escaped ".db".
QString patronDeNombre(const QString& nombre)
{
    return QRegularExpression::escape(nombre)
        .replace(QRegularExpression::escape(kMarcaClave), QStringLiteral("[0-9]{4}"))
        .replace(QRegularExpression::escape(kMarcaFecha), QStringLiteral("[0-9]{6}"));
}

QStringList patronesTemporalesDe(std::initializer_list<QString> archivos)
{
    QStringList l;
    for (const QString& archivo : archivos)
        l << patronConCompaneros(files::patronTemporal(QRegularExpression::escape(archivo)));
    return l;
}

QString patronConCompaneros(const QString& patron)
{
    QStringList sufijos;
    // archivosBase(QString()) yields the three companion suffixes and an empty string. The empty
    // alternative lets the group match the bare database name too.
    for (const QString& s : archivosBase(QString()))
        sufijos << QRegularExpression::escape(s);
    return patron + QStringLiteral("(") + sufijos.join(QLatin1Char('|')) + QStringLiteral(")");
}

QStringList limpiaTemporales(const QString& carpeta, const QStringList& patrones)
{
    QList<QRegularExpression> res;
    for (const QString& p : patrones)
        res << QRegularExpression(QRegularExpression::anchoredPattern(p));
    QStringList borrados;
    const QDir dir(carpeta);
    // Only files are listed, hidden and system ones included, in name order. Links are skipped, so
    // nothing outside the folder is removed through them.
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        if (f.isSymLink())
            continue;
        for (const QRegularExpression& re : std::as_const(res)) {
            if (re.match(f.fileName()).hasMatch()) {
                // The folder as given: cleaned, a link's ".." would lead to another.
                if (files::borraArchivo(dir.filePath(f.fileName())))
                    borrados << f.fileName();
                // The first matching pattern decides, so a file is never tried twice.
                break;
            }
        }
    }
    return borrados;
}

ArchivoTrabajo::ArchivoTrabajo(const QString& ruta)
{
    // files::reservaTemporal reserves the name and the empty file. Its exception leaves the guard
    // unbuilt, so the destructor never runs for a failed reservation.
    ruta_ = files::reservaTemporal(ruta);
}

ArchivoTrabajo::~ArchivoTrabajo()
{
    // The companions are removed first and the file last, in archivosBase order. Failures to
    // remove are ignored.
    for (const QString& archivo : archivosBase(ruta_))
        files::borraArchivo(archivo);
}

QStringList archivosBase(const QString& ruta)
{
    // The order here is the removal order that ArchivoTrabajo and the cleanup rely on.
    return {ruta + QStringLiteral("-journal"), ruta + QStringLiteral("-wal"), ruta + QStringLiteral("-shm"), ruta};
}

AdjuntoPaquete::AdjuntoPaquete(db::Database& db, const QString& ruta, bool soloLectura) : db_(db)
{
    // Read-only means a received package: unpacked by us, read as it is.
    const QString uri = soloLectura ? uriSoloLectura(ruta, true)
                                    : QStringLiteral("file:") + QString::fromUtf8(QUrl::toPercentEncoding(
                                                                    files::absoluta(ruta), "/"));
    // The URI is bound as a parameter rather than spliced into the SQL text.
    db_.exec(QStringLiteral("ATTACH DATABASE ? AS paquete"), {uri});
    // activo_ is set only after ATTACH succeeded. If ATTACH throws, the constructor fails and no
    // detach is tried.
    activo_ = true;
}

AdjuntoPaquete::~AdjuntoPaquete()
{
    // After suelta() has succeeded, the destructor does nothing.
    if (!activo_)
        return;
    // A destructor must not throw, so a failed DETACH is dropped here. suelta() is the way to see
    // that failure.
    try {
        db_.exec(QStringLiteral("DETACH DATABASE paquete"));
    } catch (...) {
        // The connection was closed or the engine already let it go.
    }
}

// activo_ is cleared only when DETACH succeeds. If it throws, the destructor tries DETACH once
// more.
void AdjuntoPaquete::suelta()
{
    db_.exec(QStringLiteral("DETACH DATABASE paquete"));
    activo_ = false;
}

} // namespace vel::exchange
