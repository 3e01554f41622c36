/*
 * Tests db::ReemplazoSeguro, which gives out a temporary path next to a destination file and, once
 * confirma() is called, puts that temporary in the destination's place. It also tests
 * db::mismoArchivo on a symbolic link and on a dotted path. The helpers escribe, lee and modo
 * write a file, read it back and take its permission bits.
 */
#include "fixture.h"

#include "db/reemplazo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace vel;

namespace {

// QVERIFY returns only from this helper. A failed open is recorded as a failure, but the calling
// test still runs on.
void escribe(const QString& ruta, const QByteArray& datos)
{
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(datos);
}

QByteArray lee(const QString& ruta)
{
    QFile f(ruta);
    // A missing or unreadable file reads as an empty array, so a comparison with real contents
    // fails instead of throwing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

mode_t modo(const QString& ruta)
{
    struct stat st {};
    ::stat(QFile::encodeName(ruta).constData(), &st);
    // Only the nine permission bits are kept, so the file-type bits do not affect the comparison.
    // For example, a regular file's 0100644 becomes 0644.
    return st.st_mode & 0777;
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
        QTest::addColumn<bool>("existe");
        QTest::addColumn<int>("antes");
        QTest::addColumn<int>("despues");
        // With the umask set to 022 below, a newly created file gets 0666 & ~022 = 0644.
        QTest::addRow("new file, umask 022") << false << 0 << 0644;
        QTest::addRow("replaces a 0640 file") << true << 0640 << 0640;
        QTest::addRow("replaces a 0664 file") << true << 0664 << 0664;
    }
    void replacesWholeWithUsualPermissions()
    {
        QFETCH(bool, existe);
        QFETCH(int, antes);
        QFETCH(int, despues);
        // The umask is fixed so the expected mode of a new file does not depend on the environment
        // running the test. The previous mask is restored after the replacement.
        const mode_t mascara = ::umask(022);
        QTemporaryDir dir;
        const QString destino = dir.filePath(QStringLiteral("salida.xlsx"));
        if (existe) {
            escribe(destino, "viejo");
            ::chmod(QFile::encodeName(destino).constData(), mode_t(antes));
        }
        {
            db::ReemplazoSeguro r(destino);
            // The temporary is required to be in the same folder as the destination.
            QCOMPARE(QFileInfo(r.rutaTemporal()).absolutePath(), QFileInfo(destino).absolutePath());
            escribe(r.rutaTemporal(), "nuevo");
            // confirma() is called before r is destroyed at the closing brace.
            r.confirma();
        }
        ::umask(mascara);
        QCOMPARE(lee(destino), QByteArray("nuevo"));
        QCOMPARE(int(modo(destino)), despues);
        // After confirmation the folder holds only the destination, so no temporary file remains.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("salida.xlsx")});
    }

    // Without confirma() the old file stays as it was and no temporary remains.
    void unconfirmedLeavesTheOldFile()
    {
        QTemporaryDir dir;
        const QString destino = dir.filePath(QStringLiteral("respaldo.zip"));
        escribe(destino, "viejo");
        {
            db::ReemplazoSeguro r(destino);
            // r is destroyed at the brace without confirma(), so this partial write must not reach
            // the destination.
            escribe(r.rutaTemporal(), "a medias");
        }
        QCOMPARE(lee(destino), QByteArray("viejo"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("respaldo.zip")});
    }

    void missingFolderIsRefused()
    {
        QTemporaryDir dir;
        // The constructor throws db::ErrorArchivo when the destination's folder does not exist.
        QVERIFY_THROWS_EXCEPTION(db::ErrorArchivo, db::ReemplazoSeguro(dir.filePath(QStringLiteral("no/existe.db"))));
    }

    void sameFileThroughALink()
    {
        QTemporaryDir dir;
        const QString a = dir.filePath(QStringLiteral("VELMORIAS0436.db"));
        escribe(a, "x");
        const QString liga = dir.filePath(QStringLiteral("otra.db"));
        QVERIFY(QFile::link(a, liga));
        // The link and its target count as the same file.
        QVERIFY(db::mismoArchivo(a, liga));
        // A path with "/./" is another spelling of the same file.
        QVERIFY(db::mismoArchivo(a, dir.path() + QStringLiteral("/./VELMORIAS0436.db")));
        // A path that names no existing file never matches.
        QVERIFY(!db::mismoArchivo(a, dir.filePath(QStringLiteral("nada.db"))));
    }
};

QTEST_GUILESS_MAIN(TstReemplazo)
#include "tst_reemplazo.moc"
