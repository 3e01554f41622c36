#include "fixture.h"

#include "files/protegidos.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>


using namespace vel;

// Which names reach a database of the program: by name and through links,
// relative names and hard links, whether the file exists yet or not, all
// decided without opening anything.
class TstProtegidos : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::preparaEntorno(); }

    void nombres_data()
    {
        QTest::addColumn<QString>("preparacion"); // what the case makes first, see below
        QTest::addColumn<QString>("ruta");        // {datos} the data folder, {fuera} another folder
        QTest::addColumn<bool>("rehusado");
        QTest::addRow("the open database") << "" << "{datos}/VELMORIAS0436.db" << true;
        QTest::addRow("through . and ..") << "" << "{datos}/./../Datos/VELMORIAS0436.db" << true;
        QTest::addRow("relative to the current folder") << "actual" << "Datos/VELMORIAS0436.db" << true;
        QTest::addRow("its log") << "" << "{datos}/VELMORIAS0436.db-wal" << true;
        QTest::addRow("its journal, absent") << "" << "{datos}/VELMORIAS0436.db-journal" << true;
        QTest::addRow("the template") << "" << "{datos}/VELMORIAS00.db" << true;
        QTest::addRow("another year's database") << "" << "{datos}/VELMORIAS0536.db" << true;
        QTest::addRow("another year's journal, absent") << "" << "{datos}/VELMORIAS0536.db-journal" << true;
        QTest::addRow("a year's name not made yet") << "" << "{datos}/VELMORIAS0936.db" << true;
        QTest::addRow("a year's name in lower case") << "" << "{datos}/velmorias0436.db" << true;
        QTest::addRow("a symbolic link") << "simbolica {fuera}/informe.pdf {base}" << "{fuera}/informe.pdf" << true;
        QTest::addRow("a chain of links") << "simbolica {fuera}/a.pdf {fuera}/b.pdf;simbolica {fuera}/b.pdf {base}"
                                          << "{fuera}/a.pdf" << true;
        QTest::addRow("a link to the absent journal") << "simbolica {fuera}/j.pdf {base}-journal" << "{fuera}/j.pdf"
                                                      << true;
        QTest::addRow("a linked data folder") << "simbolica {fuera}/D {datos}" << "{fuera}/D/VELMORIAS0436.db" << true;
        QTest::addRow("a hard link") << "duro {fuera}/duro.db {base}" << "{fuera}/duro.db" << true;
        QTest::addRow("a hard link to the template") << "duro {fuera}/p.pdf {datos}/VELMORIAS00.db" << "{fuera}/p.pdf"
                                                     << true;
        QTest::addRow("a hard link to another year") << "duro {fuera}/o.pdf {datos}/VELMORIAS0536.db" << "{fuera}/o.pdf"
                                                     << true;
        QTest::addRow("a new report") << "" << "{fuera}/reporte.pdf" << false;
        QTest::addRow("a report in the data folder") << "" << "{datos}/reporte.pdf" << false;
        QTest::addRow("a database's name with .pdf") << "" << "{datos}/VELMORIAS0436.db.pdf" << false;
        QTest::addRow("a copy of the database elsewhere") << "copia {fuera}/VELMORIAS0436.db {base}"
                                                          << "{fuera}/VELMORIAS0436.db" << false;
        QTest::addRow("a link to an ordinary file") << "copia {fuera}/x.pdf {base};simbolica {fuera}/y.pdf {fuera}/x.pdf"
                                                    << "{fuera}/y.pdf" << false;
        QTest::addRow("nothing") << "" << "" << false;
    }
    void nombres()
    {
        QFETCH(QString, preparacion);
        QFETCH(QString, ruta);
        QFETCH(bool, rehusado);
        test::Fixture fx;
        fx.creaBase(QStringLiteral("2005"), QStringLiteral("36"));
        const QString base = fx.estado().RutaBase();
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT COUNT(*) FROM VELMORIAS")).toInt(), 0);
        const QStringList candados = test::candadosBase(base);
        QVERIFY(!test::candados(base).isEmpty());
        QTemporaryDir fuera;
        const auto pon = [&](QString t) {
            return t.replace(QStringLiteral("{datos}"), fx.estado().RutaDatos())
                .replace(QStringLiteral("{fuera}"), fuera.path())
                .replace(QStringLiteral("{base}"), base);
        };
        const QString anterior = QDir::currentPath();
        for (const QString& paso : preparacion.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QStringList p = pon(paso).split(QLatin1Char(' '));
            if (p[0] == QLatin1String("actual"))
                QVERIFY(QDir::setCurrent(fx.raiz()));
            else if (p[0] == QLatin1String("simbolica"))
                QVERIFY(QFile::link(p[2], p[1]));
            else if (p[0] == QLatin1String("duro"))
                QVERIFY(test::ligaDura(p[2], p[1]));
            else if (p[0] == QLatin1String("copia")) // by another process: a copy made here would drop the locks
                QCOMPARE(QProcess::execute(QStringLiteral("cp"), {p[2], p[1]}), 0);
        }
        const files::Protegidos protegidos = db::protegidosDe(fx.estado());
        const QString escrito = files::motivoProtegido(protegidos, pon(ruta));
        const QString leido = files::motivoProtegido(protegidos, pon(ruta), files::Uso::Leer);
        QDir::setCurrent(anterior);
        if (rehusado) {
            const QString nombre = QDir::toNativeSeparators(pon(ruta));
            QCOMPARE(escrito, QStringLiteral("El archivo %1 es una base de datos del sistema y no se puede "
                                             "reemplazar; elija otro nombre.")
                                  .arg(nombre));
            QCOMPARE(leido, QStringLiteral("El archivo %1 es una base de datos del sistema y no se puede abrir "
                                           "aquí; elija otro archivo.")
                                .arg(nombre));
        } else {
            QCOMPARE(escrito, QString());
            QCOMPARE(leido, QString());
        }
        QCOMPARE(test::candadosBase(base), candados);
    }
};

QTEST_MAIN(TstProtegidos)
#include "tst_protegidos.moc"
