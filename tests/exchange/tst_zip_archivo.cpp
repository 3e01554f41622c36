/*
 * Exercises the zip layer in exchange: escribeZip packs one file under a given entry name,
 * extraeZip pulls one named entry into a destination, and LimitesZip decides how many bytes an
 * extraction may write. Archives are built or damaged with helpers from support_intercambio and
 * read back through libzip directly, so entry attributes can be checked apart from the code under
 * test. After each failure the tests list the folder, requiring that the destination is untouched
 * and that no temporary file remains. The remaining cases check nombreConRuta and textoError,
 * which judge entry names and turn libzip errors into the clerk's Spanish.
 */
#include "exchange/zip_archivo.h"
#include "fixture.h"
#include "support_intercambio.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <zip.h>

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
        // Bytes cycle through 0..250, so the 300000-byte payload is not a run of one value, and a
        // wrong offset or a dropped block changes the comparison.
        for (int i = 0; i < 300000; ++i)
            datos.append(char(i % 251));
        escribeArchivo(origen, datos);
        const QString zip = dir.filePath(QStringLiteral("A.ZIP"));
        exchange::escribeZip(zip, origen, QStringLiteral("ENV0436.db"));
        // A package is handed to others: readable like any file the user makes.
        QVERIFY(QFile::permissions(zip) & QFileDevice::ReadOwner);
        // Read permission for others must follow the source: the packed file is made neither more
        // private nor more public than origen.
        QCOMPARE(bool(QFile::permissions(zip) & QFileDevice::ReadOther),
                 bool(QFile::permissions(origen) & QFileDevice::ReadOther));
        // Case of the expected name does not matter.
        const QString destino = dir.filePath(QStringLiteral("sal/ida.db"));
        QDir(dir.path()).mkpath(QStringLiteral("sal"));
        // The entry was written as ENV0436.db; asking for env0436.DB must still find it.
        exchange::extraeZip(zip, QStringLiteral("env0436.DB"), destino);
        QCOMPARE(leeArchivo(destino), datos);
        QCOMPARE(listado(dir.filePath(QStringLiteral("sal"))), QStringList{QStringLiteral("ida.db")});
        // Only the archive, the source and the output folder may be here: any temporary left by
        // packing or unpacking would show up in this listing.
        QCOMPARE(listado(dir.path()), (QStringList{QStringLiteral("A.ZIP"), QStringLiteral("origen.bin"), QStringLiteral("sal")}));
    }

    // The database inside a backup or a package unpacks, with any unzip
    // program, as a file of the user's: read and write for its owner, for
    // others no more than the source and the umask allow, never writable by
    // everyone. Packed with and without progress (two ways of reading it).
    void modoDeLaEntrada_data()
    {
        QTest::addColumn<int>("origen");
        QTest::addColumn<bool>("conAvance");
        QTest::addColumn<int>("modo");
        for (const bool avance : {false, true}) {
            const char* como = avance ? "with progress" : "without progress";
            // Each row runs twice, with and without a progress callback. The expected mode is the
            // source's permissions under the umask of 022 set in the test: 0666 masked gives 0644,
            // so world-writable never survives.
            QTest::addRow("usual source, %s", como) << 0644 << avance << 0644;
            QTest::addRow("private source, %s", como) << 0600 << avance << 0600;
            QTest::addRow("world-writable source, %s", como) << 0666 << avance << 0644;
        }
    }
    void modoDeLaEntrada()
    {
        QFETCH(int, origen);
        QFETCH(bool, conAvance);
        QFETCH(int, modo);
        // Fixing the umask makes the expected modes independent of the environment; the guard
        // restores the caller's umask even when a check fails.
        const mode_t mascara = ::umask(022);
        auto restaura = qScopeGuard([mascara] { ::umask(mascara); });
        QTemporaryDir dir;
        const QString fuente = dir.filePath(QStringLiteral("VELMORIAS0436.db"));
        escribeArchivo(fuente, QByteArray(5000, 'v'));
        // chmod runs after writing because the umask would otherwise strip bits such as group and
        // other write from the 0666 row.
        QVERIFY(::chmod(QFile::encodeName(fuente).constData(), mode_t(origen)) == 0);
        const QString zip = dir.filePath(QStringLiteral("VELMORIAS0436_141226.ZIP"));
        exchange::escribeZip(zip, fuente, QStringLiteral("BKUP0436.db"),
                             conAvance ? std::function<void(double)>([](double) {}) : std::function<void(double)>());
        int error = 0;
        // The archive is opened with libzip itself, not through extraeZip, to see the attributes
        // as any unzip program would.
        zip_t* z = zip_open(QFile::encodeName(zip).constData(), ZIP_RDONLY, &error);
        QVERIFY(z);
        auto cierra = qScopeGuard([z] { zip_discard(z); });
        QCOMPARE(zip_get_num_entries(z, 0), zip_int64_t(1));
        zip_uint8_t sistema = 0;
        zip_uint32_t atributos = 0;
        QCOMPARE(zip_file_get_external_attributes(z, 0, 0, &sistema, &atributos), 0);
        QCOMPARE(int(sistema), int(ZIP_OPSYS_UNIX));
        QCOMPARE(int((atributos >> 16) & 0170000), int(S_IFREG));
        // External attributes carry the Unix st_mode in their high 16 bits: 0170000 masks the file
        // type, which must be a regular file, and 07777 the permission bits compared with the
        // expected mode.
        QCOMPARE(int((atributos >> 16) & 07777), modo);
    }

    void escrituraFallidaConservaElAnterior()
    {
        QTemporaryDir dir;
        const QString zip = dir.filePath(QStringLiteral("A.ZIP"));
        // An existing A.ZIP with known content, to check that a failed write leaves it byte for
        // byte.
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
        // Each row names the case built in hostiles and a fragment that the Spanish error text
        // must contain; all five name cases fail as an entry with a path.
        QTest::newRow("traversal") << "traversal" << "incluye una ruta";
        QTest::newRow("absolute") << "absoluta" << "incluye una ruta";
        QTest::newRow("nested") << "anidada" << "incluye una ruta";
        QTest::newRow("backslash") << "invertida" << "incluye una ruta";
        QTest::newRow("drive letter") << "unidad" << "incluye una ruta";
        QTest::newRow("bomb") << "bomba" << "excede el tamaño";
        QTest::newRow("truncated") << "truncado" << "no es un archivo comprimido";
        QTest::newRow("no entry") << "sinentrada" << "no contiene la entrada";
        QTest::newRow("crc") << "crc" << "está dañada (la suma de verificación (CRC) no coincide)";
        QTest::newRow("entry twice") << "dosveces" << "contiene dos veces la entrada \"ENV0436.db\"";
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
        // Stays true for cases that write the file by hand, such as nozip.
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
            // Keeping only the first half drops the end of the file, where a zip keeps its central
            // directory, so the archive is no longer recognised.
            escribeArchivo(zip, b.left(b.size() / 2));
        } else if (caso == QLatin1String("dosveces")) {
            escrito = creaZip(zip, {{esperado, bueno}, {"ENV0437.db", bueno}});
            // The entries are created under different names and renamed afterwards, giving an
            // archive that holds ENV0436.db twice.
            renombraEntradas(zip, "ENV0437.db", esperado);
        } else if (caso == QLatin1String("sinentrada"))
            escrito = creaZip(zip, {{"OTRO.db", bueno}});
        else if (caso == QLatin1String("crc")) {
            escrito = creaZip(zip, {{esperado, bueno, true}});
            QByteArray b = leeArchivo(zip);
            // The entry's 'x' bytes must appear as a plain run in the file (checked by i > 0), so
            // changing one of them damages the data while the stored CRC stays the same.
            const qsizetype i = b.indexOf(QByteArray(100, 'x'));
            QVERIFY(i > 0);
            b[i + 50] = 'y';
            escribeArchivo(zip, b);
        } else if (caso == QLatin1String("cifrada")) {
            escrito = creaZip(zip, {{esperado, bueno, false, true}});
            // creaZip reports false when the libzip in use cannot encrypt; the case is then
            // skipped, not failed.
            if (!escrito)
                QSKIP("libzip sin cifrado");
        } else if (caso == QLatin1String("nozip"))
            escribeArchivo(zip, QByteArray(4000, 'z'));
        QVERIFY(escrito);

        const QString salida = dir.filePath(QStringLiteral("out"));
        QDir(dir.path()).mkpath(QStringLiteral("out"));
        exchange::LimitesZip limites;
        // 1 MiB ceiling: the 3 MiB bomb exceeds it, while the 5000-byte entries fit.
        limites.techo = 1 << 20;
        try {
            exchange::extraeZip(zip, QString::fromLatin1(esperado), salida + QStringLiteral("/ENV0436.db"), limites);
            // Every row is hostile: reaching this line means extraeZip accepted it.
            QFAIL("aceptado");
        } catch (const exchange::ErrorZip& e) {
            QVERIFY2(e.mensaje().contains(razon), qPrintable(e.mensaje()));
            // The library's own English never reaches the clerk.
            for (const char* ingles : {"File", "exists", "Not a zip", "CRC error", "Premature", "Zlib", "Inconsistent"})
                QVERIFY2(!e.mensaje().contains(QLatin1String(ingles)), qPrintable(e.mensaje()));
        }
        // A refused archive leaves no partial output and no temporary file beside the archive.
        QVERIFY(listado(salida).isEmpty());
        QCOMPARE(listado(dir.path()), (QStringList{QStringLiteral("P.ZIP"), QStringLiteral("out")}));
    }

    void permitidos_data()
    {
        QTest::addColumn<qint64>("empacados");
        QTest::addColumn<qint64>("permitidos");
        const qint64 mb = 1024 * 1024;
        // The rows trace the rule: at least the 64 MB floor, otherwise 200 times the packed size,
        // never above kLimiteDescompresion. 100 KB times 200 is under the floor; 5 MB times 200 is
        // 1000 MB; 30 MB times 200 passes the ceiling.
        QTest::addRow("small package: the floor") << qint64(100 * 1024) << 64 * mb;
        QTest::addRow("nothing packed: the floor") << qint64(0) << 64 * mb;
        QTest::addRow("5 MB packed: 200 times") << 5 * mb << 1000 * mb;
        QTest::addRow("30 MB packed: the ceiling") << 30 * mb << qint64(exchange::kLimiteDescompresion);
        // 2^60 times 200 would overflow a 64-bit product; the result must still be the ceiling.
        QTest::addRow("huge: no overflow") << (qint64(1) << 60) << qint64(exchange::kLimiteDescompresion);
    }

    void permitidos()
    {
        QFETCH(qint64, empacados);
        QFETCH(qint64, permitidos);
        // A default LimitesZip carries the floor and ceiling these rows assume.
        QCOMPARE(exchange::LimitesZip{}.permitidos(empacados), permitidos);
    }

    // A crafted archive is refused before it writes more than its packed
    // size allows, whatever its header declares, or before a byte when the
    // header itself is beyond the limit or beyond the free disk.
    void bombas_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("razon");
        QTest::addColumn<bool>("escribe");
        // Columns: the case, the expected message fragment, and whether any byte may be written
        // before the refusal.
        QTest::addRow("true header") << "verdadera" << "excede el tamaño permitido" << false;
        QTest::addRow("lying header") << "mentirosa" << "excede el tamaño permitido" << true;
        QTest::addRow("disk too small") << "disco" << "no hay espacio en el disco" << false;
        // Sizes as the clerk reads them: in the unit that suits each, in the
        // program's Spanish number style.
        QTest::addRow("disk too small, sizes in their units")
            << "discoGrande"
            << "no hay espacio en el disco para la entrada \"ENV0436.db\": necesita 1.5 GB y la carpeta " << false;
    }

    void bombas()
    {
        QFETCH(QString, caso);
        QFETCH(QString, razon);
        QFETCH(bool, escribe);
        QTemporaryDir dir;
        const QString zip = dir.filePath(QStringLiteral("P.ZIP"));
        // 16 MiB of zeros pack into a few kilobytes.
        QVERIFY(creaZip(zip, {{"ENV0436.db", QByteArray(16 << 20, '\0')}}));
        // After declaraTamano the header claims only 4096 bytes, so the size check passes and the
        // refusal must come while writing; escribe is true for this row only.
        if (caso == QLatin1String("mentirosa"))
            declaraTamano(zip, 4096);
        exchange::LimitesZip limites;
        // A 1 MiB floor keeps the allowance far below the 16 MiB that the entry really holds.
        limites.piso = 1 << 20;
        if (caso == QLatin1String("disco")) {
            // Raising the floor to 32 MiB lifts the limit above 16 MiB, so only the 8 MiB of
            // reported free space can cause the refusal.
            limites.piso = 32 << 20;
            limites.espacioLibre = [](const QString&) { return std::int64_t(8) << 20; };
        } else if (caso == QLatin1String("discoGrande")) {
            // The header now declares 1536 MiB, shown as 1.5 GB; floor and ceiling at 2 GiB allow
            // it, but 512 MiB free, shown as 512.0 MB, is too little.
            declaraTamano(zip, 1536u << 20);
            limites.piso = std::int64_t(2) << 30;
            limites.techo = std::int64_t(2) << 30;
            limites.espacioLibre = [](const QString&) { return std::int64_t(512) << 20; };
        }
        // The allowance is computed from the archive's real size with the same limits, to bound
        // what was written.
        const std::int64_t permitidos = limites.permitidos(QFileInfo(zip).size());
        // Starts at -1, so a row that expects nothing written also passes when no count is stored.
        std::int64_t escritos = -1;
        const QString salida = dir.filePath(QStringLiteral("out"));
        QDir(dir.path()).mkpath(QStringLiteral("out"));
        try {
            exchange::extraeZip(zip, QStringLiteral("ENV0436.db"), salida + QStringLiteral("/ENV0436.db"), limites,
                                &escritos);
            QFAIL("aceptada");
        } catch (const exchange::ErrorZip& e) {
            QVERIFY2(e.mensaje().contains(razon), qPrintable(e.mensaje()));
            if (caso == QLatin1String("discoGrande"))
                QVERIFY2(e.mensaje().endsWith(QStringLiteral(" tiene 512.0 MB libres")), qPrintable(e.mensaje()));
        }
        QCOMPARE(escritos > 0, escribe);
        // Even the lying header never gets more than its allowance onto the disk.
        QVERIFY(escritos <= permitidos);
        if (!caso.startsWith(QLatin1String("disco")))
            QVERIFY(permitidos < (16 << 20));
        QVERIFY(listado(salida).isEmpty());
    }

    // Progress may stop the unpacking: nothing is left.
    void avanceDetiene()
    {
        QTemporaryDir dir;
        const QString zip = dir.filePath(QStringLiteral("P.ZIP"));
        // Pseudo-random bytes from a fixed linear congruential sequence, the top byte of each
        // step, so the 3 MiB does not pack down the way zeros would.
        QByteArray datos(3 << 20, Qt::Uninitialized);
        quint32 x = 2004;
        for (char& c : datos)
            c = char((x = x * 1103515245u + 12345u) >> 24);
        QVERIFY(creaZip(zip, {{"ENV0436.db", datos}}));
        QVERIFY_THROWS_EXCEPTION(std::logic_error,
                                 exchange::extraeZip(zip, QStringLiteral("ENV0436.db"), dir.filePath(QStringLiteral("x.db")),
                                                     {}, nullptr, [](std::int64_t hechos, std::int64_t total) {
                                                         // The total passed to progress is the entry's full
                                                         // unpacked size, known before the first byte.
                                                         QCOMPARE(total, std::int64_t(3 << 20));
                                                         // Throwing once a third is done; the
                                                         // std::logic_error must pass through extraeZip
                                                         // unchanged and leave no x.db.
                                                         if (hechos >= (1 << 20))
                                                             throw std::logic_error("alto");
                                                     }));
        QCOMPARE(listado(dir.path()), QStringList{QStringLiteral("P.ZIP")});
        // Likewise while an archive is written: the old one stays, no temporary.
        const QString origen = dir.filePath(QStringLiteral("origen.bin"));
        escribeArchivo(origen, datos);
        const QString destino = dir.filePath(QStringLiteral("B.ZIP"));
        // An older B.ZIP that an interrupted write must keep.
        escribeArchivo(destino, "anterior");
        int llamadas = 0;
        QVERIFY_THROWS_EXCEPTION(std::logic_error,
                                 exchange::escribeZip(destino, origen, QStringLiteral("X.db"), [&](double hecho) {
                                     ++llamadas;
                                     // Stops past 30 percent; the check llamadas > 1 below shows
                                     // that progress was also reported before that point.
                                     if (hecho > 0.3)
                                         throw std::logic_error("alto");
                                 }));
        QVERIFY(llamadas > 1);
        QCOMPARE(leeArchivo(destino), QByteArray("anterior"));
        QCOMPARE(listado(dir.path()), (QStringList{QStringLiteral("B.ZIP"), QStringLiteral("P.ZIP"), QStringLiteral("origen.bin")}));
    }

    void nombresConRuta_data()
    {
        QTest::addColumn<QByteArray>("nombre");
        QTest::addColumn<bool>("conRuta");
        // Rows: dots inside a name are allowed, while "..", a slash anywhere, a backslash, a
        // drive-style colon and the empty name all count as a path.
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

    // The library's reasons in Spanish: one without words of its own says
    // so, with its number, never in the library's English; the system's
    // cause follows in Spanish.
    void textos_data()
    {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<int>("sistema");
        QTest::addColumn<QString>("texto");
        // Expected texts: a known code maps to Spanish, ZIP_ER_INTERNAL has no words of its own
        // and is named by its number 20, and a write error carries ENOSPC translated after a
        // colon.
        QTest::addRow("known") << int(ZIP_ER_NOZIP) << 0 << "no es un archivo comprimido";
        QTest::addRow("without words") << int(ZIP_ER_INTERNAL) << 0 << "el archivo comprimido rechazó la operación (código 20)";
        QTest::addRow("with the system's cause") << int(ZIP_ER_WRITE) << ENOSPC
                                                 << "no se pudo escribir el archivo: no hay espacio en el disco";
    }
    void textos()
    {
        QFETCH(int, codigo);
        QFETCH(int, sistema);
        QFETCH(QString, texto);
        // A zip_error_t on the stack is initialised before use and finished afterwards, as libzip
        // requires.
        zip_error_t e;
        zip_error_init(&e);
        zip_error_set(&e, codigo, sistema);
        QCOMPARE(exchange::textoError(&e), texto);
        zip_error_fini(&e);
    }
};

// No GUI is needed: the tests touch only files and libzip.
QTEST_GUILESS_MAIN(TstZipArchivo)
#include "tst_zip_archivo.moc"
