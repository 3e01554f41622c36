#include "exchange/zip_archivo.h"
#include "fixture.h"
#include "support_intercambio.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace vel;
using namespace vel::test::intercambio;

class TstZipArchivo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { test::preparaEntorno(); }

    void idaYVuelta()
    {
        QTemporaryDir dir;
        const QString origen = dir.filePath(QStringLiteral("origen.bin"));
        QByteArray datos;
        for (int i = 0; i < 300000; ++i)
            datos.append(char(i % 251));
        escribeArchivo(origen, datos);
        const QString zip = dir.filePath(QStringLiteral("A.ZIP"));
        exchange::escribeZip(zip, origen, QStringLiteral("ENV0436.db"));
        // A package is handed to others: readable like any file the user makes.
        QVERIFY(QFile::permissions(zip) & QFileDevice::ReadOwner);
        QCOMPARE(bool(QFile::permissions(zip) & QFileDevice::ReadOther),
                 bool(QFile::permissions(origen) & QFileDevice::ReadOther));
        // Case of the expected name does not matter.
        const QString destino = dir.filePath(QStringLiteral("sal/ida.db"));
        QDir(dir.path()).mkpath(QStringLiteral("sal"));
        exchange::extraeZip(zip, QStringLiteral("env0436.DB"), destino);
        QCOMPARE(leeArchivo(destino), datos);
        QCOMPARE(listado(dir.filePath(QStringLiteral("sal"))), QStringList{QStringLiteral("ida.db")});
        QCOMPARE(listado(dir.path()), (QStringList{QStringLiteral("A.ZIP"), QStringLiteral("origen.bin"), QStringLiteral("sal")}));
    }

    void escrituraFallidaConservaElAnterior()
    {
        QTemporaryDir dir;
        const QString zip = dir.filePath(QStringLiteral("A.ZIP"));
        escribeArchivo(zip, "viejo");
        // The source is missing: the old archive stays, nothing is left beside it.
        QVERIFY_THROWS_EXCEPTION(exchange::ErrorZip,
                                 exchange::escribeZip(zip, dir.filePath(QStringLiteral("no.db")), QStringLiteral("X.db")));
        QCOMPARE(leeArchivo(zip), QByteArray("viejo"));
        QCOMPARE(listado(dir.path()), QStringList{QStringLiteral("A.ZIP")});
        // A folder that does not exist.
        QVERIFY_THROWS_EXCEPTION(exchange::ErrorZip,
                                 exchange::escribeZip(dir.filePath(QStringLiteral("falta/A.ZIP")), zip, QStringLiteral("X.db")));
    }

    void hostiles_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("razon");
        QTest::newRow("traversal") << "traversal" << "incluye una ruta";
        QTest::newRow("absolute") << "absoluta" << "incluye una ruta";
        QTest::newRow("nested") << "anidada" << "incluye una ruta";
        QTest::newRow("backslash") << "invertida" << "incluye una ruta";
        QTest::newRow("drive letter") << "unidad" << "incluye una ruta";
        QTest::newRow("bomb") << "bomba" << "excede el tamaño";
        QTest::newRow("truncated") << "truncado" << "no es un archivo comprimido";
        QTest::newRow("no entry") << "sinentrada" << "no contiene la entrada";
        QTest::newRow("crc") << "crc" << "dañada";
        QTest::newRow("encrypted") << "cifrada" << "cifrada";
        QTest::newRow("not a zip") << "nozip" << "no es un archivo comprimido";
    }

    void hostiles()
    {
        QFETCH(QString, caso);
        QFETCH(QString, razon);
        QTemporaryDir dir;
        const QString zip = dir.filePath(QStringLiteral("P.ZIP"));
        const QByteArray bueno(5000, 'x');
        const QByteArray esperado = "ENV0436.db";
        bool escrito = true;
        if (caso == QLatin1String("traversal"))
            escrito = creaZip(zip, {{esperado, bueno}, {"../ENV0436.db", bueno}});
        else if (caso == QLatin1String("absoluta"))
            escrito = creaZip(zip, {{"/tmp/ENV0436.db", bueno}});
        else if (caso == QLatin1String("anidada"))
            escrito = creaZip(zip, {{"sub/ENV0436.db", bueno}});
        else if (caso == QLatin1String("invertida"))
            escrito = creaZip(zip, {{"sub\\ENV0436.db", bueno}});
        else if (caso == QLatin1String("unidad"))
            escrito = creaZip(zip, {{"C:ENV0436.db", bueno}});
        else if (caso == QLatin1String("bomba"))
            escrito = creaZip(zip, {{esperado, QByteArray(3 << 20, '\0')}});
        else if (caso == QLatin1String("truncado")) {
            escrito = creaZip(zip, {{esperado, QByteArray(200000, 'a')}});
            const QByteArray b = leeArchivo(zip);
            escribeArchivo(zip, b.left(b.size() / 2));
        } else if (caso == QLatin1String("sinentrada"))
            escrito = creaZip(zip, {{"OTRO.db", bueno}});
        else if (caso == QLatin1String("crc")) {
            escrito = creaZip(zip, {{esperado, bueno, true}});
            QByteArray b = leeArchivo(zip);
            const qsizetype i = b.indexOf(QByteArray(100, 'x'));
            QVERIFY(i > 0);
            b[i + 50] = 'y';
            escribeArchivo(zip, b);
        } else if (caso == QLatin1String("cifrada")) {
            escrito = creaZip(zip, {{esperado, bueno, false, true}});
            if (!escrito)
                QSKIP("libzip sin cifrado");
        } else if (caso == QLatin1String("nozip"))
            escribeArchivo(zip, QByteArray(4000, 'z'));
        QVERIFY(escrito);

        const QString salida = dir.filePath(QStringLiteral("out"));
        QDir(dir.path()).mkpath(QStringLiteral("out"));
        try {
            exchange::extraeZip(zip, QString::fromLatin1(esperado), salida + QStringLiteral("/ENV0436.db"), 1 << 20);
            QFAIL("aceptado");
        } catch (const exchange::ErrorZip& e) {
            QVERIFY2(e.mensaje().contains(razon), qPrintable(e.mensaje()));
        }
        QVERIFY(listado(salida).isEmpty());
        QCOMPARE(listado(dir.path()), (QStringList{QStringLiteral("P.ZIP"), QStringLiteral("out")}));
    }

    void nombresConRuta_data()
    {
        QTest::addColumn<QByteArray>("nombre");
        QTest::addColumn<bool>("conRuta");
        QTest::newRow("plain") << QByteArray("ENV0436.db") << false;
        QTest::newRow("dots inside") << QByteArray("ENV.0436.db") << false;
        QTest::newRow("parent") << QByteArray("..") << true;
        QTest::newRow("slash") << QByteArray("a/b") << true;
        QTest::newRow("leading slash") << QByteArray("/b") << true;
        QTest::newRow("backslash") << QByteArray("\\b") << true;
        QTest::newRow("drive") << QByteArray("c:b") << true;
        QTest::newRow("empty") << QByteArray("") << true;
    }

    void nombresConRuta()
    {
        QFETCH(QByteArray, nombre);
        QFETCH(bool, conRuta);
        QCOMPARE(exchange::nombreConRuta(nombre), conRuta);
    }
};

QTEST_GUILESS_MAIN(TstZipArchivo)
#include "tst_zip_archivo.moc"
