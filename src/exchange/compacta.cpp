/*
 * Compacts the open year database without ever deleting the year file first. compactaArchivo
 * writes a vacuumed copy under Datos with SQLite's VACUUM INTO, checks it with revisaIntegridad
 * and flushes it. It then closes the connection, renames the copy over the year file and reopens
 * it; on any failure it removes the copy and its companions and reopens the connection.
 * CompactaBase wraps this for the menu entry: it runs it inside a ui::TrabajoLargo, turns the
 * exceptions into one message box, and reports cancellation separately. uriSoloLectura and
 * revisaIntegridad open a file read-only through a raw sqlite3 handle, apart from the program's
 * own connection.
 */
#include "exchange/compacta.h"

#include "db/database.h"
#include "db/program_state.h"
#include "files/protegidos.h"
#include "files/reemplazo.h"
#include "exchange/intercambio.h"
#include "ui/prompter.h"
#include "ui/trabajo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QWidget>

#include <sqlite3.h>

#include <cerrno>
#include <optional>
#include <cstdio>

namespace vel::exchange {

namespace {

QString nombreCompactada(const QString& clave)
{
    // The name is RDO, then the key, then .db.
    return QStringLiteral("RDO") + clave + QStringLiteral(".db");
}

} // namespace

QString rutaCompactada(const db::ProgramState& estado)
{
    return QDir(estado.RutaDatos()).filePath(nombreCompactada(yyee(estado)));
}

QStringList patronesCompacta()
{
    // The key marker stands in the name pattern so that the pattern matches a copy for any year
    // and state, companions included.
    return {patronConCompaneros(patronDeNombre(nombreCompactada(kMarcaClave)))};
}

QString uriSoloLectura(const QString& ruta, bool inmutable)
{
    // The query string follows a fully encoded file URL; immutable=1 is added only on request.
    return QUrl::fromLocalFile(files::absoluta(ruta)).toString(QUrl::FullyEncoded) +
           (inmutable ? QStringLiteral("?mode=ro&immutable=1") : QStringLiteral("?mode=ro"));
}

namespace {

int interrumpeRevision(void* funcion)
{
    // Called by SQLite's progress handler. A nonzero return makes the engine abort the running
    // statement, so stepping ends with an error code instead of SQLITE_DONE.
    return (*static_cast<const std::function<bool()>*>(funcion))() ? 1 : 0;
}

} // namespace

QString revisaIntegridad(const QString& ruta, bool rapida, bool inmutable, const std::function<bool()>& interrumpe)
{
    sqlite3* h = nullptr;
    const QByteArray uri = uriSoloLectura(ruta, inmutable).toUtf8();
    // SQLITE_OPEN_URI is required for the mode and immutable parameters to be honoured.
    const int abierta = sqlite3_open_v2(uri.constData(), &h, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (abierta != SQLITE_OK) {
        // sqlite3_open_v2 may return a handle even when it fails, so it is closed before returning
        // the reason.
        sqlite3_close(h);
        return db::causaMotor(abierta);
    }
    sqlite3_exec(h, "PRAGMA trusted_schema = OFF", nullptr, nullptr, nullptr);
    // The callback fires every 20000 virtual-machine steps. The handler receives a pointer to the
    // caller's std::function, which outlives the handle because the handle is closed before
    // returning.
    if (interrumpe)
        sqlite3_progress_handler(h, 20000, &interrumpeRevision, const_cast<std::function<bool()>*>(&interrumpe));
    sqlite3_stmt* st = nullptr;
    QString resultado;
    if (sqlite3_prepare_v2(h, rapida ? "PRAGMA quick_check" : "PRAGMA integrity_check", -1, &st, nullptr) != SQLITE_OK) {
        resultado = db::causaMotor(sqlite3_extended_errcode(h));
    } else {
        QStringList lineas;
        int rc;
        // Each result row is one finding line.
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            lineas << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        // The engine's findings are in its own English: the clerk reads what they mean.
        if (rc != SQLITE_DONE)
            resultado = db::causaMotor(sqlite3_extended_errcode(h));
        else
            resultado = lineas == QStringList{QStringLiteral("ok")} ? lineas.front() : db::causaMotor(SQLITE_CORRUPT);
    }
    // A failed prepare leaves st null, and finalizing a null statement is a no-op in SQLite.
    sqlite3_finalize(st);
    sqlite3_close(h);
    return resultado;
}

void compactaArchivo(db::ProgramState& estado, ui::TrabajoLargo* trabajo)
{
    const QString base = estado.RutaBase();
    const QString rdo = rutaCompactada(estado);
    // A stale copy from an earlier run, with its companions, is deleted first. If any of them
    // cannot be removed, nothing else is attempted.
    for (const QString& archivo : archivosBase(rdo))
        if (QFileInfo::exists(archivo) && !QFile::remove(archivo))
            throw files::ErrorArchivo(QStringLiteral("No se pudo borrar el archivo %1").arg(QDir::toNativeSeparators(archivo)));

    try {
        if (!estado.cnBase.isOpen()) {
            const db::OpenResult r = estado.abreBase();
            if (!r)
                throw ErrorIntercambio(r.detail);
        }
        std::optional<db::VigilaSentencias> vigia;
        if (trabajo)
            vigia.emplace(estado.cnBase, [trabajo] { return !trabajo->avanza(0); });
        estado.cnBase.exec(QStringLiteral("VACUUM INTO ?"), {rdo});
        // The watcher is dropped right after the copy, so it never sees the statements that
        // follow.
        vigia.reset();
        const QString revision =
            revisaIntegridad(rdo, true, false, trabajo ? std::function<bool()>([trabajo] { return !trabajo->avanza(0); })
                                                       : std::function<bool()>());
        // The last moment to stop: from here on the year file is replaced.
        if (trabajo)
            trabajo->revisa(0);
        if (revision != QLatin1String("ok"))
            throw ErrorIntercambio(QStringLiteral("La copia compactada no pasó la revisión: %1").arg(revision));
        // The copy is flushed to disk before the rename, so the renamed year file is never backed
        // by unwritten data.
        files::sincronizaArchivo(rdo);

        // The connection must be closed before its file is renamed over.
        estado.cnBase.close();
        // Another program still holds the file: its log would not match the copy.
        if (QFileInfo::exists(base + QStringLiteral("-wal")))
            throw ErrorIntercambio(QStringLiteral("La Base de Datos %1 está en uso por otro programa")
                                       .arg(QDir::toNativeSeparators(base)));
        // std::rename replaces the year file in a single call. Once it succeeds, rdo no longer
        // exists, so the cleanup in the catch block finds nothing to delete.
        if (std::rename(QFile::encodeName(rdo).constData(), QFile::encodeName(base).constData()) != 0)
            throw files::ErrorArchivo(QStringLiteral("No se pudo reemplazar el archivo %1: %2")
                                       .arg(QDir::toNativeSeparators(base), files::textoSistema(errno)));
        files::sincronizaArchivo(base);
        const db::OpenResult r = estado.abreBase();
        if (!r)
            throw ErrorIntercambio(r.detail);
    } catch (...) {
        // The copy goes with the journal the engine left beside it (a write
        // that failed on a full disk leaves one).
        for (const QString& archivo : archivosBase(rdo))
            if (QFileInfo::exists(archivo))
                files::borraArchivo(archivo);
        // The reopen's result is not checked here; the original exception is what propagates.
        if (!estado.cnBase.isOpen())
            estado.abreBase();
        throw;
    }
}

bool CompactaBase(db::ProgramState& estado, ui::Prompter& prompter, const OpcionesCompacta& opciones,
                  bool* cancelada)
{
    // The flag starts false so that every early return leaves it defined.
    if (cancelada)
        *cancelada = false;
    // If any other window refuses to close, the function returns before anything is touched and
    // without a message.
    if (opciones.cierraOtrasVentanas && !opciones.cierraOtrasVentanas())
        return false;

    Falla falla;
    bool ok = false;
    bool cancelado = false;
    {
        prompter.beep();
        // This scope bounds trabajo's lifetime, so its status and hourglass end before the final
        // message or box appears.
        ui::TrabajoLargo trabajo(estado, QStringLiteral("Compactanto Base de Datos"));
        if (opciones.principal)
            opciones.principal->setEnabled(false);
        try {
            compactaArchivo(estado, &trabajo);
            ok = true;
        } catch (const ui::TrabajoCancelado&) {
        } catch (const db::DbError& e) {
            falla = fallaDe(e);
        } catch (const files::ErrorArchivo& e) {
            falla = fallaDe(e);
        } catch (const ErrorIntercambio& e) {
            falla = {0, e.mensaje()};
        }
        // Read while trabajo still exists. A success never counts as cancelled.
        cancelado = !ok && trabajo.cancelado();
        if (opciones.principal)
            opciones.principal->setEnabled(true);
    }
    if (ok) {
        estado.setMensaje(QStringLiteral("Listo....."));
        return true;
    }
    if (cancelado) {
        if (cancelada)
            *cancelada = true;
        estado.setMensaje(QStringLiteral("Compactación cancelada; la Base de Datos quedó como estaba....."));
        return false;
    }
    // The status line is cleared before the failure box is shown.
    estado.setMensaje(QString());
    prompter.aviso(falla.texto(), QStringLiteral("Herramientas VELMORIAS - Compactar BD"), ui::Prompter::Icono::Informacion);
    return false;
}

} // namespace vel::exchange
