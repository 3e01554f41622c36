/*
 * Helpers for the exchange tests that build and tamper with zip archives, flag a database file for
 * the write-ahead log, run work in a forked child with its own program state, read and write whole
 * files, and turn database tables into sorted text lines for comparing. The zip helpers work on
 * raw bytes: creaZip writes the archive through libzip, and renombraEntradas and declaraTamano
 * then patch the written file in place, so they only make sense after creaZip has closed it.
 */
#include "support_intercambio.h"

#include "db/database.h"
#include "db/program_state.h"
#include "sintetico.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>
#include <zip.h>

#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>

namespace vel::test::intercambio {

bool creaZip(const QString& ruta, const QList<EntradaZip>& entradas)
{
    // Any earlier file at the path goes first, so the archive holds only these entries.
    QFile::remove(ruta);
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(ruta).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z)
        return false;
    for (const EntradaZip& e : entradas) {
        // Each entry's bytes are copied into a malloc block that libzip frees itself, since the
        // last argument of zip_source_buffer is 1. At least one byte is allocated, so an empty
        // entry never asks malloc for zero bytes.
        auto* copia = static_cast<char*>(malloc(size_t(std::max<qsizetype>(e.datos.size(), 1))));
        memcpy(copia, e.datos.constData(), size_t(e.datos.size()));
        zip_source_t* src = zip_source_buffer(z, copia, zip_uint64_t(e.datos.size()), 1);
        // ZIP_FL_ENC_RAW keeps the name bytes exactly as given, so any byte sequence can be
        // planted in a name. A failed add leaves the source with the caller, hence zip_source_free
        // before the archive is discarded.
        const zip_int64_t i = zip_file_add(z, e.nombre.constData(), src, ZIP_FL_ENC_RAW);
        if (i < 0) {
            zip_source_free(src);
            zip_discard(z);
            return false;
        }
        zip_set_file_compression(z, zip_uint64_t(i), e.almacenada ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
        // AES-256 is requested per entry; a libzip built without it fails here, and the whole
        // archive is discarded so no half-written file stays.
        if (e.cifrada && zip_file_set_encryption(z, zip_uint64_t(i), ZIP_EM_AES_256, "clave") != 0) {
            zip_discard(z);
            return false;
        }
    }
    // libzip writes the entries only when zip_close runs; if that fails the handle is still open
    // and zip_discard releases it.
    if (zip_close(z) != 0) {
        zip_discard(z);
        return false;
    }
    return true;
}

void renombraEntradas(const QString& zip, const QByteArray& de, const QByteArray& a)
{
    // Equal lengths keep every offset in the archive valid. The replacement works on raw bytes, so
    // it also changes any matching bytes in a stored entry's data.
    Q_ASSERT(de.size() == a.size());
    QByteArray b = leeArchivo(zip);
    b.replace(de, a);
    escribeArchivo(zip, b);
}

void declaraTamano(const QString& zip, quint32 tamano)
{
    QByteArray b = leeArchivo(zip);
    // Reads a little-endian number of 2 or 4 bytes at offset `en`, as the zip format stores them:
    // bytes 0x10 0x27 give 0x2710, that is 10000.
    const auto lee = [&](qsizetype en, int bytes) {
        quint32 v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= quint32(quint8(b[en + i])) << (8 * i);
        return v;
    };
    // Overwrites the four bytes at offset `en` with `tamano` in little-endian order.
    const auto pon = [&](qsizetype en) {
        for (int i = 0; i < 4; ++i)
            b[en + i] = char((tamano >> (8 * i)) & 0xff);
    };
    // The directory's end record, then each directory entry and its local header.
    const qsizetype fin = b.lastIndexOf("PK\x05\x06");
    Q_ASSERT(fin >= 0);
    // Offset 16 of the end record is where the central directory starts; offset 10 is its total
    // number of entries.
    qsizetype e = lee(fin + 16, 4);
    for (quint32 n = lee(fin + 10, 2); n > 0; --n) {
        // Offset 24 of a central directory entry is the entry's uncompressed size.
        pon(e + 24);
        // Offset 42 gives the start of the entry's local header, whose uncompressed size sits at
        // offset 22; both copies are patched, so a reader trusting either one sees `tamano`.
        pon(lee(e + 42, 4) + 22);
        // A central entry is 46 fixed bytes plus its name, extra field and comment: a 7-byte name
        // with no extra field or comment puts the next entry 53 bytes further on.
        e += 46 + lee(e + 28, 2) + lee(e + 30, 2) + lee(e + 32, 2);
    }
    escribeArchivo(zip, b);
}

void marcaWal(const QString& base)
{
    QFile f(base);
    if (!f.open(QIODevice::ReadWrite))
        return;
    // Bytes 18 and 19 of the header: file format versions, 2 for the log.
    f.seek(18);
    f.write("\x02\x02", 2);
}

int enProcesoHijo(const QString& raiz, const std::function<void(db::ProgramState&)>& trabajo)
{
    // The child opens its own ProgramState and connection and never returns into the test runner;
    // it always leaves through _exit.
    const pid_t hijo = fork();
    if (hijo == 0) {
        db::ProgramState e;
        e.setRaiz(raiz);
        e.AnoActual = QStringLiteral("2004");
        e.EstadoActual = QStringLiteral("36");
        // Exit code 3 means the year database would not open; 4 means `trabajo` returned normally.
        // Work that kills the child shows up as a signal in the wait status instead.
        if (!e.abreBase())
            _exit(3);
        trabajo(e);
        _exit(4);
    }
    int status = 0;
    // Blocks until the child ends and hands back the raw status, for the caller to read with
    // WIFEXITED, WEXITSTATUS or WIFSIGNALED.
    waitpid(hijo, &status, 0);
    return status;
}

QByteArray leeArchivo(const QString& ruta)
{
    QFile f(ruta);
    // A missing or unreadable file gives an empty array, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void escribeArchivo(const QString& ruta, const QByteArray& datos)
{
    QFile f(ruta);
    // If the file cannot be opened, nothing is written and nothing is reported.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(datos);
}

QStringList volcado(db::Database& db)
{
    QStringList lineas;
    const QStringList tablas = {QStringLiteral("VELMORIAS"), QStringLiteral("AFECCIONES"), QStringLiteral("PROCEDIMIENTOS"),
                                QStringLiteral("MEDICAMENTOS"), QStringLiteral("INTERCONSULTAS"), QStringLiteral("Medicos")};
    for (const QString& t : tablas) {
        // The main. prefix limits the query to the main schema, so an attached database with the
        // same table names is not read.
        const db::RowSet rs = db.rows(QStringLiteral("SELECT * FROM main.%1").arg(t));
        QStringList tabla;
        for (const QVariantList& fila : rs.rows) {
            QStringList celdas;
            for (const QVariant& v : fila)
                celdas << (v.isNull() ? QStringLiteral("<nulo>") : v.toString());
            tabla << t + QLatin1Char('|') + celdas.join(QLatin1Char('|'));
        }
        // Rows are sorted within each table, so the dump does not depend on the order the engine
        // returns them; the tables keep the listed order.
        tabla.sort();
        lineas << tabla;
    }
    return lineas;
}

QStringList volcadoBitacora(db::Database& db)
{
    QStringList lineas;
    // FECHA is left out, so the lines do not depend on when the rows were written. Rows come back
    // in rowid order.
    const db::RowSet rs = db.rows(QStringLiteral(
        "SELECT TIPO, NOMBRE, RUTA, UNIDADES, DEFUNCIONES, VELMORIAS, MEDICOS, FECHAINI, FECHAFIN, CATALOGOS "
        "FROM BITACORA ORDER BY rowid"));
    for (const QVariantList& fila : rs.rows) {
        QStringList celdas;
        for (const QVariant& v : fila)
            celdas << (v.isNull() ? QStringLiteral("<nulo>") : v.toString());
        lineas << celdas.join(QLatin1Char('|'));
    }
    return lineas;
}

QStringList listado(const QString& carpeta)
{
    // Hidden files and subfolders count too, so a leftover dot-file or work folder shows up in a
    // comparison. The sort makes the list independent of directory order.
    QStringList l = QDir(carpeta).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    l.sort();
    return l;
}

void llenaHojas(db::Database& db, int n, quint32 semilla, const QString& ano)
{
    sintetico::Opciones op;
    op.semilla = semilla;
    op.ano = ano;
    sintetico::Generador g(db, op);
    g.llena(n);
}

void ejecuta(const QString& ruta, const QString& sql)
{
    sqlite3* h = nullptr;
    sqlite3_open(QFile::encodeName(ruta).constData(), &h);
    char* error = nullptr;
    // A failed statement stops the whole run through qFatal, with SQLite's message or the word
    // error when it gives none.
    if (sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString t = QString::fromUtf8(error ? error : "error");
        sqlite3_free(error);
        sqlite3_close(h);
        qFatal("SQL de prueba fallido: %s", qPrintable(t));
    }
    sqlite3_close(h);
}

} // namespace vel::test::intercambio
