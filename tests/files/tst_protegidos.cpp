#include "fixture.h"

#include "files/protegidos.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <memory>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>


using namespace vel;

namespace {

// The rule's refusal of `ruta` for a protected file of kind `protegido`
// ("base", "candado"), or empty.
QString rechazo(const QString& protegido, const QString& ruta, files::Uso uso)
{
    const QString nombre = QDir::toNativeSeparators(ruta);
    const bool escribe = uso == files::Uso::Escribir;
    const QString fin = escribe ? QStringLiteral("reemplazar; elija otro nombre.")
                                : QStringLiteral("abrir aquí; elija otro archivo.");
    if (protegido == QLatin1String("base"))
        return QStringLiteral("El archivo %1 es una base de datos del sistema y no se puede %2").arg(nombre, fin);
    if (protegido == QLatin1String("candado"))
        return QStringLiteral("El archivo %1 lo usa el sistema mientras está abierto y no se puede %2").arg(nombre, fin);
    return {};
}

} // namespace

// Which names reach a database of the program or its lock file: by name and through links,
// relative names and hard links, whether the file exists yet or not, all
// decided without opening anything.
class TstProtegidos : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::preparaEntorno(); }

    void nombres_data()
    {
        QTest::addColumn<QString>("preparacion"); // what the case makes first, see below
        QTest::addColumn<QString>("ruta");        // {datos} the data folder, {raiz} its root, {fuera} another folder
        QTest::addColumn<QString>("protegido"); // "base", "candado" or "" for a name that may be used
        QTest::addRow("the open database") << "" << "{datos}/VELMORIAS0436.db" << "base";
        QTest::addRow("through . and ..") << "" << "{datos}/./../Datos/VELMORIAS0436.db" << "base";
        QTest::addRow("relative to the current folder") << "actual" << "Datos/VELMORIAS0436.db" << "base";
        QTest::addRow("its log") << "" << "{datos}/VELMORIAS0436.db-wal" << "base";
        QTest::addRow("its journal, absent") << "" << "{datos}/VELMORIAS0436.db-journal" << "base";
        QTest::addRow("the template") << "" << "{datos}/VELMORIAS00.db" << "base";
        QTest::addRow("another year's database") << "" << "{datos}/VELMORIAS0536.db" << "base";
        QTest::addRow("another year's journal, absent") << "" << "{datos}/VELMORIAS0536.db-journal" << "base";
        QTest::addRow("a year's name not made yet") << "" << "{datos}/VELMORIAS0936.db" << "base";
        QTest::addRow("a year's name in lower case") << "" << "{datos}/velmorias0436.db" << "base";
        QTest::addRow("a symbolic link") << "simbolica {fuera}/informe.pdf {base}" << "{fuera}/informe.pdf" << "base";
        QTest::addRow("a chain of links") << "simbolica {fuera}/a.pdf {fuera}/b.pdf;simbolica {fuera}/b.pdf {base}"
                                          << "{fuera}/a.pdf" << "base";
        QTest::addRow("a link to the absent journal") << "simbolica {fuera}/j.pdf {base}-journal" << "{fuera}/j.pdf"
                                                      << "base";
        QTest::addRow("a linked data folder") << "simbolica {fuera}/D {datos}" << "{fuera}/D/VELMORIAS0436.db" << "base";
        QTest::addRow("a hard link") << "duro {fuera}/duro.db {base}" << "{fuera}/duro.db" << "base";
        QTest::addRow("a hard link to the template") << "duro {fuera}/p.pdf {datos}/VELMORIAS00.db" << "{fuera}/p.pdf"
                                                     << "base";
        QTest::addRow("a hard link to another year") << "duro {fuera}/o.pdf {datos}/VELMORIAS0536.db" << "{fuera}/o.pdf"
                                                     << "base";
        QTest::addRow("a new report") << "" << "{fuera}/reporte.pdf" << "";
        QTest::addRow("a report in the data folder") << "" << "{datos}/reporte.pdf" << "";
        QTest::addRow("a database's name with .pdf") << "" << "{datos}/VELMORIAS0436.db.pdf" << "";
        QTest::addRow("a copy of the database elsewhere") << "copia {fuera}/VELMORIAS0436.db {base}"
                                                          << "{fuera}/VELMORIAS0436.db" << "";
        QTest::addRow("a link to an ordinary file") << "copia {fuera}/x.pdf {base};simbolica {fuera}/y.pdf {fuera}/x.pdf"
                                                    << "{fuera}/y.pdf" << "";
        QTest::addRow("nothing") << "" << "" << "";
        // Past the system's own 40 links.
        QTest::addRow("a chain of 90 links") << "cadena 90 {fuera}/c {base}" << "{fuera}/c0" << "base";
        QTest::addRow("a chain of 200 links") << "cadena 200 {fuera}/c {base}" << "{fuera}/c0" << "base";
        QTest::addRow("a chain of 90 links to an ordinary file") << "cadena 90 {fuera}/c {fuera}/nuevo.pdf"
                                                                 << "{fuera}/c0" << "";
        // A relative target is read from the link's real folder, as the system reads it.
        QTest::addRow("a relative target behind a linked folder")
            << "carpeta {datos}/sub;simbolica {fuera}/b {datos}/sub;relativa {datos}/sub/l ../VELMORIAS0436.db-journal"
            << "{fuera}/b/l" << "base";
        QTest::addRow("a relative target to a year not made yet")
            << "carpeta {datos}/sub;simbolica {fuera}/b {datos}/sub;relativa {datos}/sub/l ../VELMORIAS0936.db"
            << "{fuera}/b/l" << "base";
        QTest::addRow("a relative target to an ordinary file")
            << "carpeta {datos}/sub;simbolica {fuera}/b {datos}/sub;relativa {datos}/sub/l ../reporte.pdf"
            << "{fuera}/b/l" << "";
        // ".." after a link leaves the link's target, not the link's folder.
        QTest::addRow("through a link and back into the data folder")
            << "carpeta {datos}/sub;simbolica {fuera}/L {datos}/sub" << "{fuera}/L/../VELMORIAS0436.db" << "base";
        QTest::addRow("through a link and back out of the data folder")
            << "carpeta {fuera}/sub;simbolica {datos}/USB {fuera}/sub" << "{datos}/USB/../VELMORIAS0436.db" << "";
        // A rename onto the name replaces the link itself, a year's name in the data folder.
        QTest::addRow("a year's name in the data folder, a link elsewhere")
            << "simbolica {datos}/VELMORIAS0936.db {fuera}/x.db" << "{datos}/VELMORIAS0936.db" << "base";
        // Names are the system's bytes, whatever text they decode to.
        QTest::addRow("a link to a name in other bytes") << "bytes {fuera}/%FF {base};bytes {fuera}/l.pdf %FF"
                                                         << "{fuera}/l.pdf" << "base";
        QTest::addRow("a link to a name in other bytes, to the absent journal")
            << "bytes {fuera}/%FF {base}-journal;bytes {fuera}/l.pdf %FF" << "{fuera}/l.pdf" << "base";
        QTest::addRow("a link to a name in other bytes, to an ordinary file")
            << "bytes {fuera}/%FF {fuera}/x.pdf;bytes {fuera}/l.pdf %FF" << "{fuera}/l.pdf" << "";
        // Links under /proc report no length; they are read whole.
        QTest::addRow("the current folder through /proc") << "actual" << "/proc/self/cwd/Datos/VELMORIAS0436.db" << "base";
        QTest::addRow("a new file through /proc") << "actual" << "/proc/self/cwd/informe.pdf" << "";
        QTest::addRow("the standard output") << "" << "/dev/stdout" << "";
        // The lock file that keeps a second program off the data root.
        QTest::addRow("the lock file") << "archivo {raiz}/VELMORIAS.lck" << "{raiz}/VELMORIAS.lck" << "candado";
        QTest::addRow("the lock file, absent") << "" << "{raiz}/VELMORIAS.lck" << "candado";
        QTest::addRow("the lock file past the data folder") << "" << "{datos}/../VELMORIAS.lck" << "candado";
        QTest::addRow("the lock file through a linked root")
            << "simbolica {fuera}/R {raiz}" << "{fuera}/R/VELMORIAS.lck" << "candado";
        QTest::addRow("the lock file through a link and ..")
            << "carpeta {datos}/sub;simbolica {fuera}/L {datos}/sub" << "{fuera}/L/../../VELMORIAS.lck" << "candado";
        QTest::addRow("a link to the lock file")
            << "archivo {raiz}/VELMORIAS.lck;simbolica {fuera}/l.pdf {raiz}/VELMORIAS.lck" << "{fuera}/l.pdf"
            << "candado";
        QTest::addRow("a hard link to the lock file")
            << "archivo {raiz}/VELMORIAS.lck;duro {fuera}/d.pdf {raiz}/VELMORIAS.lck" << "{fuera}/d.pdf" << "candado";
        QTest::addRow("the lock file's name elsewhere") << "" << "{fuera}/VELMORIAS.lck" << "";
        QTest::addRow("the lock file's name in the data folder") << "" << "{datos}/VELMORIAS.lck" << "";
    }

    void nombres()
    {
        QFETCH(QString, preparacion);
        QFETCH(QString, ruta);
        QFETCH(QString, protegido);
        test::Fixture fx;
        fx.creaBase(QStringLiteral("2005"), QStringLiteral("36"));
        const QString base = fx.estado().RutaBase();
        const QStringList candados = fx.candadosTomados();
        QVERIFY(!candados.isEmpty());
        QTemporaryDir fuera;
        const auto pon = [&](QString t) {
            return t.replace(QStringLiteral("{datos}"), fx.estado().RutaDatos())
                .replace(QStringLiteral("{fuera}"), fuera.path())
                .replace(QStringLiteral("{raiz}"), fx.raiz())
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
            else if (p[0] == QLatin1String("archivo")) {
                QFile f(p[1]);
                QVERIFY(f.open(QIODevice::WriteOnly));
                QVERIFY(f.write("12345\nvelmorias\n") > 0);
            } else if (p[0] == QLatin1String("copia")) // by another process: a copy made here would drop the locks
                QCOMPARE(QProcess::execute(QStringLiteral("cp"), {p[2], p[1]}), 0);
        }
        const files::Protegidos protegidos = db::protegidosDe(fx.estado());
        const QString escrito = files::motivoProtegido(protegidos, pon(ruta));
        const QString leido = files::motivoProtegido(protegidos, pon(ruta), files::Uso::Leer);
        QCOMPARE(escrito, rechazo(protegido, pon(ruta), files::Uso::Escribir));
        QCOMPARE(leido, rechazo(protegido, pon(ruta), files::Uso::Leer));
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

    // The data root reached by another path (a bind mount): the names it
    // would protect there are refused there too, made yet or not.
    void otraRutaALaRaiz_data()
    {
        QTest::addColumn<QString>("nombre"); // under the other path to the root
        QTest::addColumn<QString>("protegido");
        QTest::addRow("a year not made yet") << "Datos/VELMORIAS0437.db" << "base";
        QTest::addRow("the open database's absent journal") << "Datos/VELMORIAS0436.db-journal" << "base";
        QTest::addRow("the template's absent log") << "Datos/VELMORIAS00.db-wal" << "base";
        QTest::addRow("the open database") << "Datos/VELMORIAS0436.db" << "base";
        QTest::addRow("the absent lock file") << "VELMORIAS.lck" << "candado";
        QTest::addRow("a report") << "Datos/informe.pdf" << "";
    }
    void otraRutaALaRaiz()
    {
        QFETCH(QString, nombre);
        QFETCH(QString, protegido);
        // A mount of this thread's own, gone with the process.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            QSKIP("no mounts may be made here");
        test::Fixture fx;
        const QStringList candados = fx.candadosTomados();
        QTemporaryDir fuera;
        const QString otra = fuera.filePath(QStringLiteral("m"));
        QVERIFY(QDir().mkpath(otra));
        QCOMPARE(::mount(QFile::encodeName(fx.raiz()).constData(), QFile::encodeName(otra).constData(), nullptr,
                         MS_BIND, nullptr),
                 0);
        const auto desmonta = qScopeGuard([&otra] { ::umount2(QFile::encodeName(otra).constData(), MNT_DETACH); });
        const QString ruta = otra + QLatin1Char('/') + nombre;
        const files::Protegidos protegidos = db::protegidosDe(fx.estado());
        QCOMPARE(files::motivoProtegido(protegidos, ruta), rechazo(protegido, ruta, files::Uso::Escribir));
        QCOMPARE(files::motivoProtegido(protegidos, ruta, files::Uso::Leer), rechazo(protegido, ruta, files::Uso::Leer));
        QCOMPARE(test::candadosBase(fx.estado().RutaBase()), candados);
    }

    // A part of the name the system will not let be looked at hides what lies
    // past it: here a real path longer than the system takes, reached through
    // short relative links, and a link from there back into the data folder.
    void parteQueNoSeVe()
    {
        test::Fixture fx;
        QTemporaryDir fuera;
        QVERIFY(QDir().mkpath(fx.estado().RutaDatos() + QStringLiteral("/sub")));
        const QByteArray largo(250, 'a');
        QByteArray doce;
        for (int i = 0; i < 12; ++i)
            doce += (i ? "/" : "") + largo;
        // fuera/s1 -> 12 long folders, holding s2 -> 12 more: past PATH_MAX from the root.
        // The tree is too deep for Qt to remove; rm reads no file.
        const auto quita = qScopeGuard([&fuera, &largo] {
            QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), fuera.filePath(QString::fromLatin1(largo))});
        });
        const int raiz = ::open(QFile::encodeName(fuera.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(raiz >= 0);
        const auto cierra = qScopeGuard([raiz] { ::close(raiz); });
        int carpeta = raiz;
        for (int nivel = 0; nivel < 24; ++nivel) {
            QVERIFY(::mkdirat(carpeta, largo.constData(), 0700) == 0);
            const int dentro = ::openat(carpeta, largo.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            QVERIFY(dentro >= 0);
            if (carpeta != raiz)
                ::close(carpeta);
            carpeta = dentro;
            if (nivel == 11)
                QCOMPARE(::symlinkat(doce.constData(), carpeta, "s2"), 0);
        }
        QCOMPARE(::symlinkat(QFile::encodeName(fx.estado().RutaDatos() + QStringLiteral("/sub")).constData(), carpeta,
                             "L"),
                 0);
        ::close(carpeta);
        QCOMPARE(::symlinkat(doce.constData(), raiz, "s1"), 0);
        const QString ruta = fuera.filePath(QStringLiteral("s1/s2/L/../VELMORIAS0436.db-journal"));
        // The system reaches the data folder with it.
        QVERIFY(QFileInfo(fuera.filePath(QStringLiteral("s1/s2/L/../VELMORIAS00.db"))).isFile());
        const QString esperado = QStringLiteral("No se sabe a qué archivo llega el nombre %1 (el nombre es demasiado "
                                                "largo); elija otro nombre.")
                                     .arg(ruta);
        QCOMPARE(files::motivoProtegido(db::protegidosDe(fx.estado()), ruta), esperado);
    }

    // A relative name while the current folder is gone could be anywhere.
    void sinCarpetaActual()
    {
        test::Fixture fx;
        const QString antes = QDir::currentPath();
        const auto vuelve = qScopeGuard([&antes] { QDir::setCurrent(antes); });
        QTemporaryDir fuera;
        const QString ida = fuera.filePath(QStringLiteral("ida"));
        QVERIFY(QDir().mkpath(ida));
        QVERIFY(QDir::setCurrent(ida));
        QVERIFY(QDir().rmdir(ida));
        QCOMPARE(files::motivoProtegido(db::protegidosDe(fx.estado()), QStringLiteral("informe.pdf")),
                 QStringLiteral("No se sabe a qué archivo llega el nombre informe.pdf (no existe el archivo o la "
                                "carpeta); elija otro nombre."));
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
