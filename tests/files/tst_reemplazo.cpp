/*
 * Tests the replace-through-a-temporary scheme and its error texts. ReemplazoSeguro reserves a
 * work file beside the destination, which the caller writes through rutaTemporal(); confirma()
 * then renames it over the destination. The tests expect that, without confirma or after a failed
 * one, the temporary and its companions are gone and the earlier file is unchanged.
 * escribeEnLugarDe wraps that sequence around a writer callback, revisaDestino checks a
 * destination before long work starts, and textoSistema and textoFallaArchivo turn errno values
 * and failed QFiles into the Spanish reasons carried by ErrorArchivo. The local helpers write,
 * read and stat files and build small zip archives for libroCompleto.
 */
#include "enlace_puntos.h"
#include "fixture.h"

#include "files/protegidos.h"
#include "files/reemplazo.h"

#include <QDir>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <optional>
#include <sys/stat.h>
#include <zip.h>

using namespace vel;

namespace {

// Writes the whole file, truncating it so that a shorter text fully replaces a longer one.
void escribe(const QString& ruta, const QByteArray& datos)
{
    QFile f(ruta);
    // If the open fails, QVERIFY records the failure and returns from this helper without writing.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(datos);
}

// Gives an empty array for a file that cannot be opened, so a missing destination compares equal
// to an expected empty content.
QByteArray lee(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives only the permission bits; if stat fails, st stays zeroed and 0 is returned.
mode_t modo(const QString& ruta)
{
    struct stat st {};
    ::stat(QFile::encodeName(ruta).constData(), &st);
    // Example: a regular file created 0644 has st_mode 0100644, and masking with 0777 leaves 0644.
    return st.st_mode & 0777;
}

// A workbook-like zip holding the given parts.
void escribeZip(const QString& ruta, const QList<std::pair<QString, QByteArray>>& partes)
{
    int error = 0;
    // ZIP_TRUNCATE starts the archive empty even when the file already exists, for example after
    // libroQueNoEsZip has written plain text to it.
    zip_t* z = zip_open(QFile::encodeName(ruta).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    QVERIFY(z);
    QList<QByteArray> datos; // kept alive until the archive is written
    for (const auto& [nombre, contenido] : partes) {
        datos << contenido;
        // A freep of 0 tells libzip not to free the buffer, which belongs to the QByteArray kept
        // in datos.
        zip_source_t* fuente = zip_source_buffer(z, datos.last().constData(), zip_uint64_t(datos.last().size()), 0);
        // ZIP_FL_OVERWRITE replaces any earlier entry with the same name instead of failing.
        QVERIFY(zip_file_add(z, nombre.toUtf8().constData(), fuente, ZIP_FL_OVERWRITE) >= 0);
    }
    // Entries are read from their buffers and written out only now; 0 means the archive was
    // written.
    QCOMPARE(zip_close(z), 0);
}

} // namespace

class TstReemplazo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The new file takes the destination's place whole, with the permissions
    // of the file it replaces or those of any new file, never the private
    // ones of a temporary file (exports are handed to other users).
    void replacesWholeWithUsualPermissions_data()
    {
        // existe says whether a destination is made first, antes gives its mode, and despues is
        // the mode expected after the replacement.
        QTest::addColumn<bool>("existe");
        QTest::addColumn<int>("antes");
        QTest::addColumn<int>("despues");
        // With umask 022 a new file gets 0666 & ~022 = 0644.
        QTest::addRow("new file, umask 022") << false << 0 << 0644;
        QTest::addRow("replaces a 0640 file") << true << 0640 << 0640;
        QTest::addRow("replaces a 0664 file") << true << 0664 << 0664;
    }
    void replacesWholeWithUsualPermissions()
    {
        QFETCH(bool, existe);
        QFETCH(int, antes);
        QFETCH(int, despues);
        // A known umask makes the new-file row's result fixed; the previous mask is restored after
        // the replacement.
        const mode_t mascara = ::umask(022);
        QTemporaryDir dir;
        const QString destino = dir.filePath(QStringLiteral("salida.xlsx"));
        if (existe) {
            escribe(destino, "viejo");
            ::chmod(QFile::encodeName(destino).constData(), mode_t(antes));
        }
        {
            files::ReemplazoSeguro r(destino);
            // The temporary lies in the destination's folder, so the final rename stays within one
            // file system.
            QCOMPARE(QFileInfo(r.rutaTemporal()).absolutePath(), QFileInfo(destino).absolutePath());
            escribe(r.rutaTemporal(), "nuevo");
            r.confirma();
        }
        ::umask(mascara);
        QCOMPARE(lee(destino), QByteArray("nuevo"));
        QCOMPARE(int(modo(destino)), despues);
        // Only the destination remains, so no temporary was left in the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("salida.xlsx")});
    }

    // A name through a link and back with "..", absolute or relative: the
    // temporary is made in the folder the system reaches with it, beside the
    // link's target (on another disk, as a drive is), and the rename puts the
    // file there, over the earlier one; the link's own folder gets nothing.
    void nombreComoLoLeeElSistema_data()
    {
        QTest::addColumn<bool>("relativo");
        QTest::addColumn<bool>("anterior");
        QTest::addRow("absolute") << false << false;
        QTest::addRow("absolute, over an earlier file") << false << true;
        QTest::addRow("relative to the current folder") << true << true;
    }
    void nombreComoLoLeeElSistema()
    {
        QFETCH(bool, relativo);
        QFETCH(bool, anterior);
        QTemporaryDir dir;
        // nombre() gives a path through the link and back with "..", alcanzado() gives the file
        // that path reaches, and fuera() gives the folder outside.
        test::EnlaceConPuntos enlace(dir.path());
        QVERIFY(enlace.valido());
        const QString actual = QDir::currentPath();
        // The current folder is restored however the row ends, since the relative row changes it.
        const auto vuelve = qScopeGuard([actual] { QDir::setCurrent(actual); });
        QString nombre = enlace.nombre(QStringLiteral("respaldo.zip"));
        if (relativo) {
            QVERIFY(QDir::setCurrent(dir.path()));
            // The same name relative to dir, which holds the link USB (dir is expected to contain
            // only USB at the end).
            nombre = QStringLiteral("USB/../respaldo.zip");
        }
        if (anterior)
            escribe(enlace.alcanzado(QStringLiteral("respaldo.zip")), "viejo");
        {
            files::ReemplazoSeguro r(nombre);
            // Even for the relative row, destino() gives the absolute name through the link,
            // resolved against the current folder.
            QCOMPARE(r.destino(), enlace.nombre(QStringLiteral("respaldo.zip")));
            // Canonical paths are compared so the links on either side do not matter.
            QCOMPARE(QFileInfo(QFileInfo(r.rutaTemporal()).path()).canonicalFilePath(),
                     QFileInfo(enlace.fuera()).canonicalFilePath());
            escribe(r.rutaTemporal(), "nuevo");
            // Before confirma the reached name still holds the earlier content, or nothing when
            // there was none.
            QCOMPARE(lee(enlace.alcanzado(QStringLiteral("respaldo.zip"))), anterior ? QByteArray("viejo") : QByteArray());
            r.confirma();
        }
        QCOMPARE(lee(enlace.alcanzado(QStringLiteral("respaldo.zip"))), QByteArray("nuevo"));
        // Hidden is included so a leftover dot-named temporary would show up.
        QCOMPARE(QDir(enlace.fuera()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("respaldo.zip")});
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("USB")});
    }

    // A replacement that fails at its end says the earlier file stayed as
    // it was, which it did; with no earlier file it says nothing of one.
    void confirmaQueFalla_data()
    {
        // {destino} in texto is replaced by the file's native path in the check.
        QTest::addColumn<QString>("caso");
        QTest::addColumn<bool>("anterior");
        QTest::addColumn<QString>("texto"); // {destino} the file
        QTest::addRow("temporary gone, earlier file")
            << "sinTemporal" << true << "No se pudo abrir el archivo {destino}: no existe el archivo o la carpeta";
        QTest::addRow("temporary gone, no earlier file")
            << "sinTemporal" << false << "No se pudo abrir el archivo {destino}: no existe el archivo o la carpeta";
        QTest::addRow("folder takes no rename, earlier file")
            << "inmutable" << true << "No se pudo reemplazar el archivo {destino}: permiso denegado";
    }
    void confirmaQueFalla()
    {
        QFETCH(QString, caso);
        QFETCH(bool, anterior);
        QFETCH(QString, texto);
        QTemporaryDir dir;
        const QString destino = dir.filePath(QStringLiteral("consulta.sql"));
        if (anterior)
            escribe(destino, "viejo");
        // The folder takes files again before the temporary is thrown away.
        std::optional<files::ReemplazoSeguro> r(destino);
        std::optional<test::CarpetaInmutable> inmutable;
        escribe(r->rutaTemporal(), "nuevo");
        // Removing the temporary makes the final rename fail with ENOENT, which is reported as in
        // the row's text.
        if (caso == QLatin1String("sinTemporal"))
            QVERIFY(QFile::remove(r->rutaTemporal()));
        else if (!inmutable.emplace(dir.path()).activa())
            QSKIP("the immutable flag cannot be set here");
        try {
            r->confirma();
            QFAIL("confirmed a replacement that could not be made");
        } catch (const files::ErrorArchivo& e) {
            // replace() changes texto in place, and the note about the earlier file is added only
            // when one existed.
            QCOMPARE(e.mensaje(), texto.replace(QStringLiteral("{destino}"), QDir::toNativeSeparators(destino))
                                      + (anterior ? QStringLiteral("; el archivo anterior quedó como estaba") : QString()));
        }
        // Destroying the ReemplazoSeguro here is expected to remove whatever temporary is left;
        // the checks below confirm that.
        inmutable.reset();
        r.reset();
        QCOMPARE(lee(destino), anterior ? QByteArray("viejo") : QByteArray());
        // With no earlier file, the folder must be empty: no destination and no temporary.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), anterior ? QStringList{QStringLiteral("consulta.sql")} : QStringList{});
    }

    // A writer that makes its file by name only late (a workbook at its
    // close) reaches another folder when a link along the name is re-pointed
    // meanwhile: nothing is renamed there or in the folder reserved, the file
    // there stays, and neither folder keeps a temporary.
    void carpetaQueCambia()
    {
        QTemporaryDir dir;
        const QString a = dir.filePath(QStringLiteral("a"));
        const QString b = dir.filePath(QStringLiteral("b"));
        const QString enlace = dir.filePath(QStringLiteral("L"));
        QVERIFY(QDir().mkpath(a) && QDir().mkpath(b));
        // L first points to a, so the reservation is made against folder a.
        QVERIFY(QFile::link(a, enlace));
        escribe(a + QStringLiteral("/libro.xlsx"), "de a");
        escribe(b + QStringLiteral("/libro.xlsx"), "de b");
        const QString destino = enlace + QStringLiteral("/libro.xlsx");
        QString mensaje;
        {
            files::ReemplazoSeguro r(destino);
            // The link is re-pointed to b after the reservation and before the write and confirma.
            QVERIFY(QFile::remove(enlace) && QFile::link(b, enlace));
            escribe(r.rutaTemporal(), "nuevo");
            try {
                r.confirma();
            } catch (const files::ErrorArchivo& e) {
                mensaje = e.mensaje();
            }
        }
        // The failure names the destination as given and says the earlier file stayed.
        QCOMPARE(mensaje, QStringLiteral("No se pudo reemplazar el archivo %1: la carpeta a la que lleva el nombre "
                                         "cambió mientras se escribía; el archivo anterior quedó como estaba")
                              .arg(QDir::toNativeSeparators(destino)));
        QCOMPARE(lee(a + QStringLiteral("/libro.xlsx")), QByteArray("de a"));
        QCOMPARE(lee(b + QStringLiteral("/libro.xlsx")), QByteArray("de b"));
        // Both folders hold only their own libro.xlsx; Hidden would reveal a leftover temporary in
        // either.
        QCOMPARE(QDir(a).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("libro.xlsx")});
        QCOMPARE(QDir(b).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("libro.xlsx")});
    }

    // A file written whole or not at all: a writer that fails, a disk that
    // refuses the bytes (here a file size limit, which binds the superuser
    // too) or a writer that throws leave the earlier file as it was and no
    // temporary; the failure's text says the earlier file stayed.
    void escribeEnLugarDe_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addRow("written") << "bien";
        QTest::addRow("the writer fails") << "falso";
        QTest::addRow("the disk refuses the bytes") << "lleno";
        QTest::addRow("the writer throws") << "lanza";
        QTest::addRow("the folder takes no file") << "inmutable";
    }
    void escribeEnLugarDe()
    {
        QFETCH(QString, caso);
        QTemporaryDir dir;
        const QString destino = dir.filePath(QStringLiteral("informe.pdf"));
        escribe(destino, "viejo");
        // 64 KiB, well past the 4096-byte limit in the lleno row, so the bytes cannot all reach
        // the disk.
        const QByteArray nuevo(64 * 1024, 'n');
        QString mensaje;
        std::optional<test::CarpetaInmutable> inmutable;
        if (caso == QLatin1String("inmutable") && !inmutable.emplace(dir.path()).activa())
            QSKIP("the immutable flag cannot be set here");
        try {
            // Declared inside the try so the size limit is lifted when the block ends, even when
            // the writer throws.
            std::optional<test::TopeDeArchivos> tope;
            if (caso == QLatin1String("lleno"))
                QVERIFY(tope.emplace(4096).activo());
            files::escribeEnLugarDe(
                destino,
                [&](QFile& f) {
                    if (caso == QLatin1String("lanza"))
                        throw std::runtime_error("detenido");
                    // In pieces, as a document is written.
                    for (qsizetype i = 0; i < nuevo.size(); i += 512)
                        if (f.write(nuevo.mid(i, 512)) != 512)
                            return false;
                    // In the falso row the writer writes every piece but still reports failure.
                    return caso != QLatin1String("falso");
                },
                [](const QFileDevice&, const QString& razon) { return QStringLiteral("falló: %1").arg(razon); });
        } catch (const files::ErrorArchivo& e) {
            mensaje = e.mensaje();
        } catch (const std::runtime_error&) {
            mensaje = QStringLiteral("lanzado");
        }
        // The flag is lifted before the checks and before QTemporaryDir removes the folder.
        inmutable.reset();
        // In every row only the destination is left, so no temporary survives success, failure or
        // a throw.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("informe.pdf")});
        if (caso == QLatin1String("bien")) {
            QCOMPARE(mensaje, QString());
            QCOMPARE(lee(destino), nuevo);
            return;
        }
        // Every row but bien keeps the earlier content intact.
        QCOMPARE(lee(destino), QByteArray("viejo"));
        if (caso == QLatin1String("lanza"))
            QCOMPARE(mensaje, QStringLiteral("lanzado"));
        else if (caso == QLatin1String("falso"))
            QCOMPARE(mensaje, QStringLiteral("falló: error desconocido; el archivo anterior quedó como estaba"));
        else if (caso == QLatin1String("inmutable"))
            QCOMPARE(mensaje, QStringLiteral("No se puede escribir en la carpeta %1: permiso denegado; el archivo "
                                             "anterior quedó como estaba")
                                  .arg(QDir::toNativeSeparators(dir.path())));
        else
            QCOMPARE(mensaje, QStringLiteral("falló: el archivo excede el tamaño que se le permite; el archivo "
                                             "anterior quedó como estaba"));
    }

    // Without confirma() the old file stays as it was and no temporary remains.
    void unconfirmedLeavesTheOldFile()
    {
        QTemporaryDir dir;
        const QString destino = dir.filePath(QStringLiteral("respaldo.zip"));
        escribe(destino, "viejo");
        {
            files::ReemplazoSeguro r(destino);
            // The half-written temporary is dropped when r goes out of scope without confirma.
            escribe(r.rutaTemporal(), "a medias");
        }
        QCOMPARE(lee(destino), QByteArray("viejo"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("respaldo.zip")});
    }

    // Whatever an engine left beside the temporary (a journal a full disk
    // kept it from removing) goes with it; the old file stays as it was, or
    // the new one takes its place, and nothing else remains.
    void companionsOfTheTemporaryGo_data()
    {
        QTest::addColumn<bool>("confirma");
        QTest::addRow("failed") << false;
        QTest::addRow("confirmed") << true;
    }
    void companionsOfTheTemporaryGo()
    {
        QFETCH(bool, confirma);
        QTemporaryDir dir;
        const QString destino = dir.filePath(QStringLiteral("DB1.db"));
        escribe(destino, "viejo");
        {
            files::ReemplazoSeguro r(destino);
            escribe(r.rutaTemporal(), "nuevo");
            // Companions are named like SQLite's journal, WAL and shared-memory files beside the
            // temporary.
            for (const char* companero : {"-journal", "-wal", "-shm"})
                escribe(r.rutaTemporal() + QLatin1String(companero), "del motor");
            if (confirma)
                r.confirma();
        }
        QCOMPARE(lee(destino), confirma ? QByteArray("nuevo") : QByteArray("viejo"));
        // Hidden is included so a dot-named leftover would also fail the check.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("DB1.db")});
    }

    // A destination that could not be replaced at the end of a long work is
    // refused before it starts, naming the place and the system's reason;
    // the check leaves nothing behind.
    void revisaDestino_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("razon");
        // An empty razon means the destination must be accepted; otherwise razon only has to
        // appear within the message.
        QTest::addRow("writable folder") << "libre" << "";
        QTest::addRow("missing folder") << "falta" << "No existe la carpeta ";
        QTest::addRow("destination is a folder") << "carpeta" << "salida.zip es una carpeta";
        // /proc takes no new files, so a work file cannot be created there.
        QTest::addRow("process file system") << "proc"
                                             << "No se puede escribir en la carpeta /proc: no existe el archivo o la carpeta";
        QTest::addRow("immutable folder") << "inmutable" << "permiso denegado";
    }
    void revisaDestino()
    {
        QFETCH(QString, caso);
        QFETCH(QString, razon);
        QTemporaryDir dir;
        QString destino = dir.filePath(QStringLiteral("salida.zip"));
        std::optional<test::CarpetaInmutable> inmutable;
        if (caso == QLatin1String("falta"))
            destino = dir.filePath(QStringLiteral("no/salida.zip"));
        else if (caso == QLatin1String("carpeta"))
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("salida.zip")));
        else if (caso == QLatin1String("proc"))
            destino = QStringLiteral("/proc/salida.zip");
        else if (caso == QLatin1String("inmutable") && !inmutable.emplace(dir.path()).activa())
            QSKIP("the immutable flag cannot be set here");
        try {
            files::revisaDestino(destino);
            // Reached only when nothing is thrown, which is right only for the libre row.
            QVERIFY2(razon.isEmpty(), "a destination that cannot be written was taken");
        } catch (const files::ErrorArchivo& e) {
            QVERIFY2(!razon.isEmpty() && e.mensaje().contains(razon), qPrintable(e.mensaje()));
        }
        inmutable.reset();
        const QStringList quedan = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        // The check creates nothing: only the folder made by the carpeta row is left.
        QCOMPARE(quedan, caso == QLatin1String("carpeta") ? QStringList{QStringLiteral("salida.zip")} : QStringList{});
    }

    // Files handed to the user: the owner reads and writes them, others get
    // no more than the source file and the umask allow, nobody executes them.
    void modoArchivoUsuario_data()
    {
        QTest::addColumn<int>("mascara");
        QTest::addColumn<int>("origen");
        QTest::addColumn<int>("modo");
        // Worked cases: 0666 with umask 022 gives 0644; a 0600 source stays 0600; umask 077 on
        // 0644 gives 0600.
        QTest::addRow("umask 022, any new file") << 022 << 0666 << 0644;
        QTest::addRow("umask 022, private source") << 022 << 0600 << 0600;
        QTest::addRow("umask 022, world-writable source") << 022 << 0666 << 0644;
        QTest::addRow("umask 077") << 077 << 0644 << 0600;
        // 0755 with umask 0 keeps 0755, then the execute bits are dropped and group and others
        // lose write: 0644.
        QTest::addRow("umask 0, executable source") << 0 << 0755 << 0644;
        // The owner's read and write are always given: 0444 with umask 022 becomes 0644.
        QTest::addRow("source the owner cannot write") << 022 << 0444 << 0644;
    }
    void modoArchivoUsuario()
    {
        QFETCH(int, mascara);
        QFETCH(int, origen);
        QFETCH(int, modo);
        // umask returns the previous mask, which is restored right after the call.
        const mode_t antes = ::umask(mode_t(mascara));
        const unsigned obtenido = files::modoArchivoUsuario(unsigned(origen));
        ::umask(antes);
        QCOMPARE(int(obtenido), modo);
    }

    void missingFolderIsRefused()
    {
        QTemporaryDir dir;
        // A missing folder is refused already in the constructor, before anything is written.
        QVERIFY_THROWS_EXCEPTION(files::ErrorArchivo, files::ReemplazoSeguro(dir.filePath(QStringLiteral("no/existe.db"))));
    }

    // The system's reasons in Spanish; one the table has no words for says
    // so in Spanish, with its number.
    void textoSistema_data()
    {
        QTest::addColumn<int>("numero");
        QTest::addColumn<QString>("texto");
        QTest::addRow("EACCES") << EACCES << "permiso denegado";
        QTest::addRow("EPERM (immutable folder)") << EPERM << "permiso denegado";
        QTest::addRow("ENOTDIR") << ENOTDIR << "una parte de la ruta no es una carpeta";
        QTest::addRow("ENOENT") << ENOENT << "no existe el archivo o la carpeta";
        QTest::addRow("EROFS") << EROFS << "el disco es de solo lectura";
        QTest::addRow("ENOSPC") << ENOSPC << "no hay espacio en el disco";
        QTest::addRow("EMFILE") << EMFILE << "hay demasiados archivos abiertos";
        QTest::addRow("EEXIST") << EEXIST << "el archivo ya existe";
        QTest::addRow("ESTALE") << ESTALE << "la carpeta de red no responde";
        // A number without Spanish words is shown with its value; on Linux EDOM is 33.
        QTest::addRow("EDOM") << EDOM << "el sistema rechazó la operación (código 33)";
    }

    void textoSistema()
    {
        QFETCH(int, numero);
        QFETCH(QString, texto);
        QCOMPARE(files::textoSistema(numero), texto);
    }

    // A failed QFile names its reason through the same table, found by the
    // text Qt kept, in folders that refuse the superuser too.
    void textoFallaArchivo_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("texto");
        QTest::addRow("missing folder") << "falta" << "no existe el archivo o la carpeta";
        QTest::addRow("folder under a regular file") << "bajoArchivo" << "una parte de la ruta no es una carpeta";
        QTest::addRow("a folder opened as a file") << "carpeta" << "es una carpeta";
        QTest::addRow("process file system") << "proc" << "no existe el archivo o la carpeta";
        QTest::addRow("immutable folder") << "inmutable" << "permiso denegado";
    }

    void textoFallaArchivo()
    {
        QFETCH(QString, caso);
        QFETCH(QString, texto);
        QTemporaryDir dir;
        escribe(dir.filePath(QStringLiteral("archivo")), "x");
        QDir(dir.path()).mkdir(QStringLiteral("sub"));
        std::optional<test::CarpetaInmutable> inmutable;
        QString ruta;
        if (caso == QLatin1String("falta"))
            ruta = dir.filePath(QStringLiteral("no/existe.db"));
        else if (caso == QLatin1String("bajoArchivo"))
            ruta = dir.filePath(QStringLiteral("archivo/nuevo.db"));
        else if (caso == QLatin1String("carpeta"))
            ruta = dir.filePath(QStringLiteral("sub"));
        else if (caso == QLatin1String("proc"))
            ruta = QStringLiteral("/proc/nuevo.db");

        else if (!inmutable.emplace(dir.filePath(QStringLiteral("sub"))).activa())
            QSKIP("the immutable flag cannot be set here");
        else
            ruta = dir.filePath(QStringLiteral("sub/nuevo.db"));
        QFile f(ruta);
        // The open has to fail so that the QFile holds an error for textoFallaArchivo to read.
        QVERIFY(!f.open(QIODevice::WriteOnly));
        QCOMPARE(files::textoFallaArchivo(f), texto);
    }

    // A reason of Qt's own, which names no errno (a rename onto a taken
    // name), says what failed in Spanish, with its number.
    void textoFallaArchivoSinErrno()
    {
        QTemporaryDir dir;
        escribe(dir.filePath(QStringLiteral("archivo")), "x");
        escribe(dir.filePath(QStringLiteral("otro")), "y");
        QFile f(dir.filePath(QStringLiteral("archivo")));
        // QFile refuses to rename onto an existing name by itself, with no errno; 10 is the value
        // of QFileDevice::RenameError.
        QVERIFY(!f.rename(dir.filePath(QStringLiteral("otro"))));
        QCOMPARE(files::textoFallaArchivo(f), QStringLiteral("no se pudo cambiar el nombre del archivo (código 10)"));
    }

    // The reserved work file: private, named <base>.XXXXXX.tmp; a folder that
    // takes no file is named with the system's reason in Spanish.
    void reservaTemporal()
    {
        QTemporaryDir dir;
        // The base name is kept, and a six-character random part and .tmp are added after it.
        const QString ruta = files::reservaTemporal(dir.filePath(QStringLiteral("ENV0436.db")));
        QVERIFY2(QRegularExpression(QStringLiteral("^ENV0436\\.db\\.[A-Za-z0-9]{6}\\.tmp$"))
                     .match(QFileInfo(ruta).fileName()).hasMatch(), qPrintable(ruta));
        // The reserved file exists, empty, and only its owner can read and write it.
        QCOMPARE(QFileInfo(ruta).size(), 0);
        QCOMPARE(modo(ruta), mode_t(0600));
        // A second reservation gets another name, since the first file still exists.
        QVERIFY(files::reservaTemporal(dir.filePath(QStringLiteral("ENV0436.db"))) != ruta);
    }

    void carpetaQueNoAdmiteArchivos_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("razon");
        QTest::addRow("process file system") << "proc" << "no existe el archivo o la carpeta";
        QTest::addRow("immutable folder") << "inmutable" << "permiso denegado";
    }

    void carpetaQueNoAdmiteArchivos()
    {
        QFETCH(QString, caso);
        QFETCH(QString, razon);
        QTemporaryDir dir;
        std::optional<test::CarpetaInmutable> inmutable;
        // /proc is used by default; the inmutable row switches to the flagged temporary folder.
        QString carpeta = QStringLiteral("/proc");
        if (caso == QLatin1String("inmutable")) {
            if (!inmutable.emplace(dir.path()).activa())
                QSKIP("the immutable flag cannot be set here");
            carpeta = dir.path();
        }
        const QString esperado = QStringLiteral("No se puede escribir en la carpeta %1: %2").arg(QDir::toNativeSeparators(carpeta), razon);
        try {
            files::reservaTemporal(QDir(carpeta).filePath(QStringLiteral("ENV0436.db")));
            QFAIL("a work file in a folder that takes none");
        } catch (const files::ErrorArchivo& e) {
            QCOMPARE(e.mensaje(), esperado);
        }
        try {
            // The constructor reports the same folder failure as reservaTemporal.
            files::ReemplazoSeguro r(QDir(carpeta).filePath(QStringLiteral("respaldo.zip")));
            QFAIL("a replacement in a folder that takes none");
        } catch (const files::ErrorArchivo& e) {
            QCOMPARE(e.mensaje(), esperado);
        }
    }

    void sameFileThroughALink()
    {
        QTemporaryDir dir;
        const QString a = dir.filePath(QStringLiteral("VELMORIAS0436.db"));
        escribe(a, "x");
        const QString liga = dir.filePath(QStringLiteral("otra.db"));
        QVERIFY(QFile::link(a, liga));
        // A symbolic link and a path containing "." both reach the same file.
        QVERIFY(files::mismoArchivo(a, liga));
        QVERIFY(files::mismoArchivo(a, dir.path() + QStringLiteral("/./VELMORIAS0436.db")));
        // A name that reaches no file does not count as the same file.
        QVERIFY(!files::mismoArchivo(a, dir.filePath(QStringLiteral("nada.db"))));
    }

    // A workbook is whole when every XML part closes what it opens.
    void libroCompleto_data()
    {
        QTest::addColumn<QString>("parte");
        QTest::addColumn<QByteArray>("contenido");
        QTest::addColumn<bool>("completo");
        // Each part begins with this XML declaration, so completeness is judged on the elements
        // after it.
        const QByteArray decl("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");
        QTest::addRow("whole sheet") << "xl/worksheets/sheet1.xml"
                                     << decl + "<worksheet xmlns=\"x\"><sheetData><row r=\"1\"/></sheetData></worksheet>\n"
                                     << true;
        QTest::addRow("sheet cut in a row") << "xl/worksheets/sheet1.xml"
                                            << decl + "<worksheet xmlns=\"x\"><sheetData><row r=\"1\"><c r=\"A1\"" << false;
        QTest::addRow("sheet cut after an inner element")
            << "xl/worksheets/sheet1.xml" << decl + "<worksheet><sheetData></sheetData>" << false;
        QTest::addRow("theme cut short") << "xl/theme/theme1.xml" << decl + "<a:theme xmlns:a=\"x\"><a:themeElements>"
                                         << false;
        QTest::addRow("whole theme") << "xl/theme/theme1.xml" << decl + "<a:theme xmlns:a=\"x\"></a:theme>" << true;
        // A root element closed on itself counts as whole.
        QTest::addRow("relationships closed on themselves") << "_rels/.rels" << decl + "<Relationships xmlns=\"x\"/>"
                                                            << true;
        QTest::addRow("relationships cut short") << "_rels/.rels" << decl + "<Relationships xmlns=\"x\"><Rel" << false;
    }
    void libroCompleto()
    {
        QFETCH(QString, parte);
        QFETCH(QByteArray, contenido);
        QFETCH(bool, completo);
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("libro.xlsx"));
        // Each archive holds a content-types part plus the part under test.
        escribeZip(ruta, {{QStringLiteral("[Content_Types].xml"), QByteArray("<Types xmlns=\"x\"></Types>")},
                          {parte, contenido}});
        QCOMPARE(files::libroCompleto(ruta), completo);
    }

    // A file that is no zip, or a zip cut short, is not a whole workbook.
    void libroQueNoEsZip()
    {
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("libro.xlsx"));
        escribe(ruta, "no es un libro");
        QVERIFY(!files::libroCompleto(ruta));
        QVERIFY(!files::libroCompleto(dir.filePath(QStringLiteral("no-existe.xlsx"))));
        escribeZip(ruta, {{QStringLiteral("xl/workbook.xml"), QByteArray("<workbook></workbook>")}});
        // A single whole part is enough for a whole workbook.
        QVERIFY(files::libroCompleto(ruta));
        const QByteArray entero = lee(ruta);
        // Dropping the last 10 bytes cuts the end of the archive, so it is no longer a readable
        // zip.
        escribe(ruta, entero.left(entero.size() - 10));
        QVERIFY(!files::libroCompleto(ruta));
    }
};

// Builds main with a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TstReemplazo)
#include "tst_reemplazo.moc"
