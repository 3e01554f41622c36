/*
 * Tests the login checks of Acceso and the settings store they keep. PBKDF2-HMAC-SHA256 is checked
 * against fixed vectors. The default PLOMA login is admitted only while no login is stored, and a
 * stored login replaces it with a salted hash kept in place of the password text.
 * estableceAccesoTerminal is driven through in-memory text streams to check its limits, messages
 * and exit codes. Further tests cover the store's file permissions, a store that cannot be written
 * and a stored login whose salt is gone.
 */
#include "fixture.h"

#include "db/parametros.h"
#include "shell/acceso.h"

#include <QDir>
#include <QDirIterator>
#include <QTextStream>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include <sys/stat.h>

using namespace vel;
using shell::Acceso;

class TstAcceso : public QObject {
    Q_OBJECT

private:
    // Opens the user-scope settings with organisation and application VELMORIAS. The tests read
    // and edit the same file through it, as the CAPTU check in that file shows.
    static QSettings almacen()
    {
        return QSettings(QSettings::UserScope, QStringLiteral("VELMORIAS"), QStringLiteral("VELMORIAS"));
    }

private Q_SLOTS:
    // init runs before every test function and every data row, unlike initTestCase. The checks
    // that hayAccesoGuardado is false rely on each run starting from preparaEntorno.
    void init() { test::preparaEntorno(); }

    // Known answers of PBKDF2-HMAC-SHA256 (RFC 7914 section 11 and the
    // commonly published vectors for "password"/"salt").
    void pbkdf2KnownAnswers_data()
    {
        // Each row gives the password, the salt, the iteration count, the output length in bytes
        // and the expected result in hex.
        QTest::addColumn<QByteArray>("clave");
        QTest::addColumn<QByteArray>("sal");
        QTest::addColumn<int>("iteraciones");
        QTest::addColumn<int>("largo");
        QTest::addColumn<QByteArray>("hex");
        QTest::addRow("c=1") << QByteArray("password") << QByteArray("salt") << 1 << 32
                             << QByteArray("120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
        QTest::addRow("c=2") << QByteArray("password") << QByteArray("salt") << 2 << 32
                             << QByteArray("ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43");
        QTest::addRow("c=4096") << QByteArray("password") << QByteArray("salt") << 4096 << 32
                                << QByteArray("c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a");
        // A 64-byte result spans two 32-byte SHA-256 blocks, so this row checks the derivation
        // past the first block.
        QTest::addRow("two blocks") << QByteArray("passwd") << QByteArray("salt") << 1 << 64
                                    << QByteArray("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
                                                  "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
    }
    void pbkdf2KnownAnswers()
    {
        QFETCH(QByteArray, clave);
        QFETCH(QByteArray, sal);
        QFETCH(int, iteraciones);
        QFETCH(int, largo);
        QFETCH(QByteArray, hex);
        // toHex gives lowercase hex, the same form as the expected strings.
        QCOMPARE(shell::pbkdf2Sha256(clave, sal, iteraciones, largo).toHex(), hex);
    }

    void defaultLogin_data()
    {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<bool>("admitido");
        QTest::addRow("right") << "PLOMA" << "PLOMA" << true;
        // Blanks around both fields are ignored, but case is kept, so "ploma" fails. An empty pair
        // is refused.
        QTest::addRow("blanks around") << " PLOMA " << "PLOMA  " << true;
        QTest::addRow("lower case is not upper-cased here") << "ploma" << "ploma" << false;
        QTest::addRow("wrong password") << "PLOMA" << "PLOMB" << false;
        QTest::addRow("wrong user") << "PLOMO" << "PLOMA" << false;
        QTest::addRow("empty") << "" << "" << false;
    }
    void defaultLogin()
    {
        QFETCH(QString, usuario);
        QFETCH(QString, clave);
        QFETCH(bool, admitido);
        // Guards the premise of every row: with nothing stored, only the default login can apply.
        QVERIFY(!Acceso::hayAccesoGuardado());
        QCOMPARE(Acceso::ValidaUsuario(usuario, clave), admitido);
    }

    void storedLoginReplacesDefaultAndKeepsNoClearText()
    {
        Acceso::guardaAcceso(QStringLiteral("CAPTU"), QStringLiteral("SECRETO1"));
        QVERIFY(Acceso::hayAccesoGuardado());
        QVERIFY(Acceso::ValidaUsuario(QStringLiteral("CAPTU"), QStringLiteral("SECRETO1")));
        // Once a login is stored, the default PLOMA pair no longer works.
        QVERIFY(!Acceso::ValidaUsuario(QStringLiteral("PLOMA"), QStringLiteral("PLOMA")));
        QVERIFY(!Acceso::ValidaUsuario(QStringLiteral("CAPTU"), QStringLiteral("SECRETO2")));
        QVERIFY(!Acceso::ValidaUsuario(QStringLiteral("OTRO"), QStringLiteral("SECRETO1")));

        // The settings hold no trace of the password's text.
        QSettings s = almacen();
        // sync flushes pending changes so that the raw file read below is current.
        s.sync();
        QFile f(s.fileName());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray contenido = f.readAll();
        QVERIFY(contenido.contains("CAPTU"));
        QVERIFY(!contenido.contains("SECRETO1"));

        // Two stores of the same password differ by their salt.
        const QString hash1 = s.value(QStringLiteral("Acceso/ClaveHash")).toString();
        Acceso::guardaAcceso(QStringLiteral("CAPTU"), QStringLiteral("SECRETO1"));
        QSettings s2 = almacen();
        QVERIFY(s2.value(QStringLiteral("Acceso/ClaveHash")).toString() != hash1);
        QVERIFY(Acceso::ValidaUsuario(QStringLiteral("CAPTU"), QStringLiteral("SECRETO1")));
    }

    // velmorias --acceso: what the terminal reads, what is stored.
    void loginSetFromTheTerminal_data()
    {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<int>("salida");
        QTest::addColumn<QString>("mensaje");
        // Input is upper-cased before storing and before the two entries are compared, so
        // "secreto1" and "SECRETO1" match. Users may have at most 5 characters and passwords at
        // most 8. An empty user or input that ends early exits with 1.
        QTest::addRow("stored upper-cased") << "captu\nsecreto1\nSECRETO1\n" << 0 << "Acceso guardado.";
        QTest::addRow("passwords differ") << "CAPTU\nSECRETO1\nSECRETO2\n" << 1 << "Las dos contraseñas no coinciden.";
        QTest::addRow("user too long") << "CAPTUR\nSECRETO1\nSECRETO1\n" << 1 << "El usuario tiene más de 5 caracteres.";
        QTest::addRow("password too long") << "CAPTU\nSECRETO12\nSECRETO12\n" << 1
                                           << "La contraseña tiene más de 8 caracteres.";
        QTest::addRow("no user") << "\nSECRETO1\nSECRETO1\n" << 1 << "Falta el usuario.";
        QTest::addRow("input ends") << "CAPTU\n" << 1 << "Falta la contraseña.";
    }
    void loginSetFromTheTerminal()
    {
        QFETCH(QString, entrada);
        QFETCH(int, salida);
        QFETCH(QString, mensaje);
        QString texto = entrada, dicho;
        QTextStream in(&texto), out(&dicho);
        QCOMPARE(shell::estableceAccesoTerminal(in, out, false), salida);
        QVERIFY2(dicho.contains(mensaje), qPrintable(dicho));
        // The output must never echo the password.
        QVERIFY(!dicho.contains(QStringLiteral("SECRETO")));
        // A login is stored only when the exit code is 0.
        QCOMPARE(Acceso::hayAccesoGuardado(), salida == 0);
        if (salida == 0) {
            QVERIFY(Acceso::ValidaUsuario(QStringLiteral("CAPTU"), QStringLiteral("SECRETO1")));
            QVERIFY(!Acceso::ValidaUsuario(QStringLiteral("PLOMA"), QStringLiteral("PLOMA")));
        }
    }

    // The store that keeps the login's hash is readable by its owner alone,
    // whether it is new or was written before with the usual permissions,
    // and it stays so when the year's parameters are written into it again.
    void storeReadableByOwnerAlone_data()
    {
        QTest::addColumn<bool>("parametrosAntes");
        QTest::addRow("new store") << false;
        QTest::addRow("store written before") << true;
    }
    void storeReadableByOwnerAlone()
    {
        QFETCH(bool, parametrosAntes);
        // umask 022 makes new files default to 0644. The scope guard restores the old mask when
        // the function returns, even after a failed QCOMPARE.
        const mode_t mascara = ::umask(022);
        auto restaura = qScopeGuard([mascara] { ::umask(mascara); });
        const QString archivo = almacen().fileName();
        QFile::remove(archivo);
        // modo returns the permission bits of the settings file, or -1 when stat fails.
        const auto modo = [&archivo] {
            struct stat st {};
            return ::stat(QFile::encodeName(archivo).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
        };
        if (parametrosAntes) {
            QCOMPARE(db::guardaParamInicio(QStringLiteral("2004"), QStringLiteral("36")), QString());
            // Written only by guardaParamInicio, the file keeps the usual 0644. An empty returned
            // QString means the write succeeded.
            QCOMPARE(modo(), 0644);
        }
        QCOMPARE(Acceso::guardaAcceso(QStringLiteral("CAPTU"), QStringLiteral("SECRETO1")), QString());
        QCOMPARE(modo(), 0600);
        // Writing the parameters again must not widen the mode, and the login and the new year
        // must both stay readable.
        QCOMPARE(db::guardaParamInicio(QStringLiteral("2005"), QStringLiteral("09")), QString());
        QCOMPARE(modo(), 0600);
        QVERIFY(Acceso::ValidaUsuario(QStringLiteral("CAPTU"), QStringLiteral("SECRETO1")));
        QCOMPARE(db::leeParamInicio().ano, QStringLiteral("2005"));
    }

    // A settings store that cannot be written says so and stores nothing.
    void unwritableStoreIsReported()
    {
        const QString archivo = almacen().fileName();
        QFile::remove(archivo);
        // A directory created at the settings file's path stops QSettings from writing the file.
        QVERIFY(QDir().mkpath(archivo));
        QString texto = QStringLiteral("CAPTU\nSECRETO1\nSECRETO1\n"), dicho;
        QTextStream in(&texto), out(&dicho);
        const int r = shell::estableceAccesoTerminal(in, out, false);
        // The directory is removed before the checks, so a failed QCOMPARE does not leave it in
        // place.
        QDir(archivo).removeRecursively();
        QCOMPARE(r, 1);
        QVERIFY2(dicho.contains(QStringLiteral("No se pudo guardar la configuración")), qPrintable(dicho));
        QVERIFY(!Acceso::hayAccesoGuardado());
        // Nothing was stored, so the default login still works.
        QVERIFY(Acceso::ValidaUsuario(QStringLiteral("PLOMA"), QStringLiteral("PLOMA")));
    }

    void damagedStoredLoginAdmitsNobody()
    {
        Acceso::guardaAcceso(QStringLiteral("CAPTU"), QStringLiteral("SECRETO1"));
        {
            // The block ends this QSettings's life, and its destructor writes the removal of the
            // salt before ValidaUsuario reads the store.
            QSettings s = almacen();
            s.remove(QStringLiteral("Acceso/Sal"));
        }
        QVERIFY(!Acceso::ValidaUsuario(QStringLiteral("CAPTU"), QStringLiteral("SECRETO1")));
        // A stored login without its salt admits neither the stored user nor the default one.
        QVERIFY(!Acceso::ValidaUsuario(QStringLiteral("PLOMA"), QStringLiteral("PLOMA")));
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no widgets.
QTEST_GUILESS_MAIN(TstAcceso)
#include "tst_acceso.moc"
