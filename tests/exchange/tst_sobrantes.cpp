/*
 * Checks exchange::limpiaSobrantes, which removes the work files a killed run left, matching them
 * by exact name pattern and place, and returns the names it removed. Each data row puts one file
 * either in Datos or in the fixture's root and states whether it must go. The year database and
 * the template must survive every call, and a folder that carries a leftover's name is not
 * touched.
 */
#include "db/program_state.h"
#include "exchange/sobrantes.h"
#include "fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

using namespace vel;

class TstSobrantes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::preparaEntorno(); }

    // One file of each kind a killed run leaves, and files of the clerk's
    // (or the program's own results) whose names only look like them.
    void porNombreExacto_data()
    {
        QTest::addColumn<bool>("enDatos");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<bool>("borrado");
        // Adds one row: the case name, whether the file goes in Datos rather than the root, the
        // file name, and whether it must be removed.
        const auto fila = [](const char* caso, bool datos, const char* nombre, bool borrado) {
            QTest::addRow("%s", caso) << datos << QString::fromLatin1(nombre) << borrado;
        };
        // Receipt: the unpacked package, its companions, its unpacking.
        fila("unpacked package", true, "ENV0436.db", true);
        fila("unpacked package's log", true, "ENV1609.db-wal", true);
        fila("package being unpacked", true, "ENV0436.db.Xy12Ab.tmp", true);
        // Send: the package being built, its archive in Datos.
        fila("package being built, its journal", true, "ENV0436.db.Xy12Ab.tmp-journal", true);
        fila("send archive being written", true, "ENVIO0436_131226VEL.ZIP.Xy12Ab.tmp", true);
        fila("send archive, zip library's part", true, "ENVIO0436_131226VEL.ZIP.Xy12Ab.tmp.9kLm0P", true);
        // Backup archive and its companion.
        fila("backup being written", true, "VELMORIAS0436_131226.ZIP.Xy12Ab.tmp", true);
        fila("backup, zip library's part", true, "VELMORIAS1609_010125.ZIP.Xy12Ab.tmp.a1B2c3", true);
        // Compaction's copy and journal.
        fila("compacted copy", true, "RDO0436.db", true);
        fila("compacted copy's journal", true, "RDO0436.db-journal", true);
        // The year exports.
        fila("pivot work database", true, "DinamicaVelmorias.db.Xy12Ab.tmp", true);
        // The export work files below are looked for in the root; only the pivot work database
        // above is looked for in Datos.
        fila("flat table database", false, "TablaCompletaVELMORIAS.db.Xy12Ab.tmp", true);
        fila("flat table work database's journal", false, "Tabla_CompletaVELMORIAS.xlsx.Xy12Ab.tmp-journal", true);
        fila("flat table workbook", false, "Tabla_CompletaVELMORIAS.xlsx.Xy12Ab.tmp", true);
        fila("pivot workbook", false, "TablaDinamicaVelmorias.xlsx.Xy12Ab.tmp", true);

        // What stays.
        fila("year database", true, "VELMORIAS0436.db", false);
        fila("template", true, "VELMORIAS00.db", false);
        fila("a backup archive", true, "VELMORIAS0436_131226.ZIP", false);
        fila("a package", true, "ENVIO0436_131226VEL.ZIP", false);
        fila("pivot work database itself", true, "DinamicaVelmorias.db", false);
        // Each of these kept names differs from a removed one in a single way: a space and a word,
        // a fifth digit, an added extension, five letters where the random part has six, or text
        // after .tmp.
        fila("copy of a package", true, "ENV0436 copia.db", false);
        fila("five digits", true, "ENV04361.db", false);
        fila("clerk's copy of the compacted file", true, "RDO0436.db.bak", false);
        fila("another extension", true, "RDO0436.dbx", false);
        fila("five letters in place of six", true, "VELMORIAS0436_131226.ZIP.copia.tmp", false);
        fila("more after the temporary", true, "VELMORIAS0436_131226.ZIP.Xy12Ab.tmp.bak", false);
        // The backup pattern needs the program's own backup name; a clerk's name with the same
        // tail stays.
        fila("a backup under the clerk's own name", true, "MIRESPALDO.ZIP.Xy12Ab.tmp", false);
        fila("the flat table itself", false, "Tabla_CompletaVELMORIAS.xlsx", false);
        // A name that is removed in Datos stays when it is in the root, and the flat table's
        // temporary stays when it is in Datos: the place counts as much as the name.
        fila("the compacted copy's name in the root", false, "RDO0436.db", false);
        fila("the flat table's temporary in Datos", true, "Tabla_CompletaVELMORIAS.xlsx.Xy12Ab.tmp", false);
    }

    void porNombreExacto()
    {
        QFETCH(bool, enDatos);
        QFETCH(QString, nombre);
        QFETCH(bool, borrado);
        test::Fixture fx;
        const QString ruta = QDir(enDatos ? fx.estado().RutaDatos() : fx.raiz()).filePath(nombre);
        // A name the fixture already created, such as the year database, keeps its content; any
        // other name gets a one-byte file.
        if (!QFileInfo::exists(ruta)) {
            QFile f(ruta);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        // The returned list must hold just this name when the file was removed, and be empty when
        // it was not.
        const QStringList borrados = exchange::limpiaSobrantes(fx.estado());
        QCOMPARE(!QFileInfo::exists(ruta), borrado);
        QCOMPARE(borrados, borrado ? QStringList{nombre} : QStringList{});
        QVERIFY(QFileInfo::exists(fx.estado().RutaBase()));
        QVERIFY(QFileInfo::exists(fx.estado().rutaPlantilla()));
    }

    // A folder of a temporary's name is no file of ours.
    void carpetaNoSeToca()
    {
        test::Fixture fx;
        // A directory named like the compaction copy.
        const QString carpeta = QDir(fx.estado().RutaDatos()).filePath(QStringLiteral("RDO0436.db"));
        QVERIFY(QDir().mkpath(carpeta));
        // Nothing is reported and the directory is still there.
        QCOMPARE(exchange::limpiaSobrantes(fx.estado()), QStringList{});
        QVERIFY(QFileInfo(carpeta).isDir());
    }
};

QTEST_GUILESS_MAIN(TstSobrantes)
#include "tst_sobrantes.moc"
