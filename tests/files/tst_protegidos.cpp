#include "fixture.h"

#include "files/protegidos.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <unistd.h>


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
        // Past the system's own 40 links, and past Qt's safe writer's 127.
        QTest::addRow("a chain of 90 links") << "cadena 90 {fuera}/c {base}" << "{fuera}/c0" << true;
        QTest::addRow("a chain of 200 links") << "cadena 200 {fuera}/c {base}" << "{fuera}/c0" << true;
        QTest::addRow("a chain of 90 links to an ordinary file") << "cadena 90 {fuera}/c {fuera}/nuevo.pdf"
                                                                 << "{fuera}/c0" << false;
        // A relative target is read from the link's real folder, as the system reads it.
        QTest::addRow("a relative target behind a linked folder")
            << "carpeta {datos}/sub;simbolica {fuera}/b {datos}/sub;relativa {datos}/sub/l ../VELMORIAS0436.db-journal"
            << "{fuera}/b/l" << true;
        QTest::addRow("a relative target to a year not made yet")
            << "carpeta {datos}/sub;simbolica {fuera}/b {datos}/sub;relativa {datos}/sub/l ../VELMORIAS0936.db"
            << "{fuera}/b/l" << true;
        // Qt's writers follow the last links themselves, from the folder as spelled.
        QTest::addRow("a relative target as Qt's writers read it")
            << "carpeta {fuera}/d;simbolica {datos}/otra {fuera}/d;relativa {fuera}/d/l ../VELMORIAS0436.db"
            << "{datos}/otra/l" << true;
        QTest::addRow("a relative target to an ordinary file")
            << "carpeta {datos}/sub;simbolica {fuera}/b {datos}/sub;relativa {datos}/sub/l ../reporte.pdf"
            << "{fuera}/b/l" << false;
        // ".." after a link leaves the link's target, not the link's folder.
        QTest::addRow("through a link and back into the data folder")
            << "carpeta {datos}/sub;simbolica {fuera}/L {datos}/sub" << "{fuera}/L/../VELMORIAS0436.db" << true;
        QTest::addRow("through a link and back out of the data folder")
            << "carpeta {fuera}/sub;simbolica {datos}/USB {fuera}/sub" << "{datos}/USB/../VELMORIAS0436.db" << false;
        // A rename onto the name replaces the link itself, a year's name in the data folder.
        QTest::addRow("a year's name in the data folder, a link elsewhere")
            << "simbolica {datos}/VELMORIAS0936.db {fuera}/x.db" << "{datos}/VELMORIAS0936.db" << true;
        // Names are the system's bytes, whatever text they decode to.
        QTest::addRow("a link to a name in other bytes") << "bytes {fuera}/%FF {base};bytes {fuera}/l.pdf %FF"
                                                         << "{fuera}/l.pdf" << true;
        QTest::addRow("a link to a name in other bytes, to an ordinary file")
            << "bytes {fuera}/%FF {fuera}/x.pdf;bytes {fuera}/l.pdf %FF" << "{fuera}/l.pdf" << false;
        // Links under /proc report no length; they are read whole.
        QTest::addRow("the current folder through /proc") << "actual" << "/proc/self/cwd/Datos/VELMORIAS0436.db" << true;
        QTest::addRow("a new file through /proc") << "actual" << "/proc/self/cwd/informe.pdf" << false;
        QTest::addRow("the standard output") << "" << "/dev/stdout" << false;
    }
    void nombres()
    {
        QFETCH(QString, preparacion);
        QFETCH(QString, ruta);
        QFETCH(bool, rehusado);
        test::Fixture fx;
        fx.creaBase(QStringLiteral("2005"), QStringLiteral("36"));
        const QString base = fx.estado().RutaBase();
        const QStringList candados = fx.candadosTomados();
        QVERIFY(!candados.isEmpty());
        QTemporaryDir fuera;
        const auto pon = [&](QString t) {
            return t.replace(QStringLiteral("{datos}"), fx.estado().RutaDatos())
                .replace(QStringLiteral("{fuera}"), fuera.path())
                .replace(QStringLiteral("{base}"), base);
        };
        // The current folder comes back however the row ends.
        const std::unique_ptr<const QString, void (*)(const QString*)> anterior(
            new QString(QDir::currentPath()), [](const QString* d) {
                QDir::setCurrent(*d);
                delete d;
            });
        // Names Qt cannot spell are removed by their bytes, however the row ends.
        QList<QByteArray> crudos;
        const auto quitaCrudos = qScopeGuard([&crudos] {
            for (const QByteArray& c : std::as_const(crudos))
                ::unlink(c.constData());
        });
        for (const QString& paso : preparacion.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QStringList p = pon(paso).split(QLatin1Char(' '));
            if (p[0] == QLatin1String("actual"))
                QVERIFY(QDir::setCurrent(fx.raiz()));
            else if (p[0] == QLatin1String("simbolica"))
                QVERIFY(QFile::link(p[2], p[1]));
            else if (p[0] == QLatin1String("bytes")) { // link and target as percent-encoded bytes
                crudos << QByteArray::fromPercentEncoding(p[1].toUtf8());
                QCOMPARE(::symlink(QByteArray::fromPercentEncoding(p[2].toUtf8()).constData(), crudos.last().constData()), 0);
            }
            else if (p[0] == QLatin1String("relativa")) // the target kept as written
                QCOMPARE(::symlink(QFile::encodeName(p[2]).constData(), QFile::encodeName(p[1]).constData()), 0);
            else if (p[0] == QLatin1String("carpeta"))
                QVERIFY(QDir().mkpath(p[1]));
            else if (p[0] == QLatin1String("cadena")) // <name>0 -> <name>1 -> ... -> the target
                for (int i = p[1].toInt() - 1; i >= 0; --i)
                    QVERIFY(QFile::link(i == p[1].toInt() - 1 ? p[3] : p[2] + QString::number(i + 1),
                                        p[2] + QString::number(i)));
            else if (p[0] == QLatin1String("duro"))
                QVERIFY(test::ligaDura(p[2], p[1]));
            else if (p[0] == QLatin1String("copia")) // by another process: a copy made here would drop the locks
                QCOMPARE(QProcess::execute(QStringLiteral("cp"), {p[2], p[1]}), 0);
        }
        const files::Protegidos protegidos = db::protegidosDe(fx.estado());
        const QString escrito = files::motivoProtegido(protegidos, pon(ruta));
        const QString leido = files::motivoProtegido(protegidos, pon(ruta), files::Uso::Leer);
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

    // A descriptor's link under /proc names a file whose name is gone (a
    // removed hard link of the template, here): followed, it reaches nothing;
    // the name as given still reaches the template.
    void descriptorDeUnArchivoSinNombre()
    {
        test::Fixture fx;
        const QStringList candados = fx.candadosTomados();
        QTemporaryDir fuera;
        const QString liga = fuera.filePath(QStringLiteral("p.db"));
        QVERIFY(test::ligaDura(fx.estado().rutaPlantilla(), liga));
        QFile abierto(liga);
        QVERIFY(abierto.open(QIODevice::ReadOnly));
        QVERIFY(QFile::remove(liga));
        const QString ruta = QStringLiteral("/proc/self/fd/%1").arg(abierto.handle());
        QCOMPARE(files::motivoProtegido(db::protegidosDe(fx.estado()), ruta),
                 QStringLiteral("El archivo %1 es una base de datos del sistema y no se puede reemplazar; elija otro "
                                "nombre.")
                     .arg(ruta));
        QCOMPARE(test::candadosBase(fx.estado().RutaBase()), candados);
    }

    // A name no one can follow to its end may lead anywhere: refused.
    void nombresSinFin_data()
    {
        QTest::addColumn<int>("enlaces"); // a chain this long, or 0 for a loop
        QTest::addColumn<bool>("aLaBase");
        QTest::addRow("a loop") << 0 << false;
        QTest::addRow("300 links to a new file") << 300 << false;
        QTest::addRow("300 links to the database") << 300 << true;
    }
    void nombresSinFin()
    {
        QFETCH(int, enlaces);
        QFETCH(bool, aLaBase);
        test::Fixture fx;
        const QString base = fx.estado().RutaBase();
        const QStringList candados = fx.candadosTomados();
        QVERIFY(!candados.isEmpty());
        QTemporaryDir fuera;
        const QString primero = fuera.filePath(QStringLiteral("c0"));
        if (enlaces == 0) {
            QVERIFY(QFile::link(fuera.filePath(QStringLiteral("c1")), primero));
            QVERIFY(QFile::link(primero, fuera.filePath(QStringLiteral("c1"))));
        } else {
            for (int i = enlaces - 1; i >= 0; --i)
                QVERIFY(QFile::link(i == enlaces - 1 ? (aLaBase ? base : fuera.filePath(QStringLiteral("n.pdf")))
                                                      : fuera.filePath(QStringLiteral("c%1").arg(i + 1)),
                                    fuera.filePath(QStringLiteral("c%1").arg(i))));
        }
        const files::Protegidos protegidos = db::protegidosDe(fx.estado());
        const QString nombre = QDir::toNativeSeparators(primero);
        QCOMPARE(files::motivoProtegido(protegidos, primero),
                 QStringLiteral("El nombre %1 pasa por demasiados enlaces, o por un ciclo de enlaces, y no se sabe "
                                "a qué archivo llega; elija otro nombre.")
                     .arg(nombre));
        QCOMPARE(files::motivoProtegido(protegidos, primero, files::Uso::Leer),
                 QStringLiteral("El nombre %1 pasa por demasiados enlaces, o por un ciclo de enlaces, y no se sabe "
                                "a qué archivo llega; elija otro archivo.")
                     .arg(nombre));
        QCOMPARE(test::candadosBase(base), candados);
    }
};

QTEST_MAIN(TstProtegidos)
#include "tst_protegidos.moc"
