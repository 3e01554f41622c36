/*
 * Exercises exchange::TablaCompleta, which flattens each sheet of the year, with its conditions,
 * procedures, medicines and consultations, into one wide row and writes it as an SQLite database
 * or an xlsx workbook, chosen by bTablaAccess on the program state. The column list is 40 fixed
 * columns plus one per group member counted by cuentaGrupos. Tests seed a small year with llena,
 * then check columns, values, cell types and widths. Failures, cancellation at each stage and a
 * failed or denied packing must keep the earlier file and leave no work file, open removed
 * descriptor, child process or attached database.
 */
#include "celdas_xlsx.h"
#include "db/database.h"
#include "db/program_state.h"
#include "files/empaque.h"
#include "descriptores.h"
#include "enlace_puntos.h"
#include "files/reemplazo.h"
#include "exchange/tabla_completa.h"
#include "exchange/xlsx_libro.h"
#include "fixture.h"
#include "support_intercambio.h"
#include "ui/prompter.h"
#include "ui/trabajo.h"
#include "xlsx_lectura.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QXmlStreamReader>
#include <QRegularExpression>
#include <QtTest>
#include <optional>

using namespace vel;
using exchange::TablaCompleta;

namespace {

// Unit key of sheets 1 and 2 and of every child row; sheet 3 uses another unit.
const QString kUnidad = QStringLiteral("MLSSA000013");

// Inserts one sheet with fixed dates, age 30 and start hour 08; only the folio, month, main
// condition and unit vary.
void hoja(db::Database& db, const QString& folio, int mes, const QString& afecprin = QStringLiteral("A000"),
          const QString& novek = kUnidad)
{
    db.exec(QStringLiteral("INSERT INTO VELMORIAS (NOVEK, FOLIO, FECHAALTA, EDAD, CVEEDAD, AFECPRIN, MES_ESTADISTICO, "
                           "FECHAINGRESO, HORASESTANCIA, HORAINIATE) VALUES (?, ?, '2004-03-10', 30, '3', ?, ?, "
                           "'2004-03-09', 12, '08')"),
            {novek, folio, afecprin, mes});
}

// Inserts a child row of kUnidad's sheet folio into tabla, with the given columns and one
// placeholder per value after the three fixed ones.
void hijo(db::Database& db, const char* tabla, const char* columnas, const QString& folio, const QVariantList& valores)
{
    QVariantList p{kUnidad, folio};
    p += valores;
    db.exec(QStringLiteral("INSERT INTO %1 (NOVEK, FOLIO, FECHAALTA, %2) VALUES (?, ?, '2004-03-10', %3)")
                .arg(QLatin1String(tabla), QLatin1String(columnas), db::placeholders(static_cast<int>(valores.size()))),
            p);
}

// Writes bytes to a file; a failed open records a test failure and returns from this helper.
void escribe(const QString& ruta, const QByteArray& datos)
{
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(datos);
}

// The whole contents, or an empty array when the file cannot be opened.
QByteArray lee(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A small year: sheet 1 with 12 conditions, 2 procedures (one covered), 11
// medicines and 2 consulting physicians; sheet 2 with nothing and month 0;
// sheet 3 from a unit missing from the catalogue.
void llena(db::Database& db)
{
    // Catalogue rows: A000 is not marked MORVEL; procedure 9991 is marked T and 9992 F.
    db.exec(QStringLiteral("INSERT OR REPLACE INTO CATCIE10 (CAUSA, NOMBRE, MORVEL) VALUES ('A000', 'X', 'F')"));
    db.exec(QStringLiteral("INSERT OR REPLACE INTO CATCIE9MC (CVE_PROC, DESCRIP, PROCED, MORVEL) VALUES "
                           "('9991', 'CUBIERTO', 'Q', 'T'), ('9992', 'OTRO', 'T', 'F')"));
    hoja(db, QStringLiteral("00000001"), 3);
    hoja(db, QStringLiteral("00000002"), 0);
    hoja(db, QStringLiteral("00000003"), 12, QStringLiteral("A000"), QStringLiteral("ZZSSA999999"));
    for (int i = 1; i <= 12; ++i)
        hijo(db, "AFECCIONES", "NUMAFEC, AFEC", QStringLiteral("00000001"), {i, QStringLiteral("B%1").arg(i, 3, 10, QLatin1Char('0'))});
    hijo(db, "PROCEDIMIENTOS", "NUMPROMED, PROMED", QStringLiteral("00000001"), {1, QStringLiteral("9992")});
    hijo(db, "PROCEDIMIENTOS", "NUMPROMED, PROMED", QStringLiteral("00000001"), {2, QStringLiteral("9991")});
    for (int i = 1; i <= 11; ++i)
        hijo(db, "MEDICAMENTOS", "MEDICAPRE", QStringLiteral("00000001"), {QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'))});
    hijo(db, "INTERCONSULTAS", "CEDULA", QStringLiteral("00000001"), {QStringLiteral("0111")});
    hijo(db, "INTERCONSULTAS", "CEDULA", QStringLiteral("00000001"), {QStringLiteral("0222")});
}

} // namespace

class TstTablaCompleta : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::preparaEntorno(); }

    // With no conditions the table has 40 columns; twelve conditions add twelve Afec columns from
    // index 31.
    void columnas_data()
    {
        QTest::addColumn<int>("afecciones");
        QTest::addColumn<int>("total");
        QTest::addColumn<QStringList>("grupo");
        QTest::addRow("none") << 0 << 40 << QStringList();
        // Names are Afec0 followed by the number, so the tenth is Afec010, not Afec10.
        QTest::addRow("twelve") << 12 << 52
                                << QStringList({"Afec01", "Afec02", "Afec03", "Afec04", "Afec05", "Afec06", "Afec07",
                                                "Afec08", "Afec09", "Afec010", "Afec011", "Afec012"});
    }

    void columnas()
    {
        QFETCH(int, afecciones);
        QFETCH(int, total);
        QFETCH(QStringList, grupo);
        TablaCompleta::Grupos g;
        g.afecciones = afecciones;
        const QStringList c = TablaCompleta::columnas(g);
        QCOMPARE(c.size(), total);
        // The first six fixed columns; SOBRESEDA at index 30 comes right before the group, and
        // nine fixed columns follow the group.
        QCOMPARE(c.mid(0, 6), QStringList({"CEDOCVE", "CJURCVE", "CMPOCVE", "CLOCCVE", "CTUNCVE", "NOVEK"}));
        QCOMPARE(c.at(30), QStringLiteral("SOBRESEDA"));
        QCOMPARE(c.mid(31, grupo.size()), grupo);
        QCOMPARE(c.mid(31 + grupo.size()),
                 QStringList({"FECHAINGRESO", "HORASESTANCIA", "MES_ESTADISTICO", "MES_NOMBRE", "HORAINIATE",
                              "MININIATE", "HORATERATE", "MINTERATE", "MORVEL"}));
    }

    void gruposConTope()
    {
        test::Fixture fx;
        llena(fx.db());
        // A thirteenth condition numbered 21: the count follows the highest number, capped at 20,
        // and not the row count of 13.
        hijo(fx.db(), "AFECCIONES", "NUMAFEC, AFEC", QStringLiteral("00000001"), {21, QStringLiteral("C021")});
        ui::ScriptedPrompter p;
        TablaCompleta t(fx.estado(), p);
        const TablaCompleta::Grupos g = t.cuentaGrupos();
        QCOMPARE(g.afecciones, 20);
        QCOMPARE(g.procedimientos, 2);
        // Eleven medicine rows count as ten.
        QCOMPARE(g.medicamentos, 10);
        QCOMPARE(g.interconsultas, 2);
        const QStringList c = TablaCompleta::columnas(g);
        // 74 columns: the 40 fixed plus 20, 2, 10 and 2.
        QCOMPARE(c.size(), 40 + 20 + 2 + 10 + 2);
        QVERIFY(c.contains(QStringLiteral("Afec020")));
        QVERIFY(!c.contains(QStringLiteral("Afec021")));
        QVERIFY(c.contains(QStringLiteral("medicapre010")));
    }

    void aBaseDeDatos()
    {
        test::Fixture fx;
        llena(fx.db());
        ui::ScriptedPrompter p;
        TablaCompleta t(fx.estado(), p);
        // An earlier workbook, which a database export must leave alone.
        escribe(t.rutaLibro(), "libro anterior");
        // True selects the database file as the output.
        fx.estado().bTablaAccess = true;
        QVERIFY2(t.GeneraTablaCompleta(), qPrintable(p.ultimoTexto()));
        // Success gives one box naming where the table was written, in native separators.
        QCOMPARE(p.textos(), QStringList{QStringLiteral("Puede revisar su tabla en: ")
                                         + QDir::toNativeSeparators(t.rutaBase())});
        QCOMPARE(p.mensajes()[0].titulo, QStringLiteral("VELMORIAS"));
        QCOMPARE(lee(t.rutaLibro()), QByteArray("libro anterior"));
        // The work table TABLACOMPLETA is gone from the connection's temporary schema afterwards.
        QVERIFY(!fx.db().scalar(QStringLiteral("SELECT count(*) FROM sqlite_temp_master WHERE name = 'TABLACOMPLETA'"))
                     .toInt());

        db::Database e(QStringLiteral("export"));
        QVERIFY(e.openPlain(t.rutaBase()));
        QCOMPARE(e.tables(), QStringList{QStringLiteral("TablaCompletaVELMORIAS")});
        const QStringList cols = e.columns(QStringLiteral("TablaCompletaVELMORIAS"));
        // 66 columns: 40 fixed, 12 conditions, 2 procedures, 10 medicines and 2 consultations.
        QCOMPARE(cols.size(), 40 + 12 + 2 + 10 + 2);
        const auto v = [&](const QString& folio, const QString& col) {
            return e.scalar(QStringLiteral("SELECT %1 FROM TablaCompletaVELMORIAS WHERE FOLIO = ?").arg(col), {folio});
        };
        const QString uno = QStringLiteral("00000001"), dos = QStringLiteral("00000002"), tres = QStringLiteral("00000003");
        QCOMPARE(e.scalar(QStringLiteral("SELECT count(*) FROM TablaCompletaVELMORIAS")).toInt(), 3);
        QCOMPARE(v(uno, QStringLiteral("Afec010")).toString(), QStringLiteral("B010"));
        // promed02 holds 9991, the procedure numbered 2.
        QCOMPARE(v(uno, QStringLiteral("promed02")).toString(), QStringLiteral("9991"));
        // A sheet with no conditions gets four spaces in Afec01, not null.
        QCOMPARE(v(dos, QStringLiteral("Afec01")).toString(), QStringLiteral("    "));
        // Medicines each once, in the order stored, cut at ten.
        QStringList meds;
        for (int i = 1; i <= 10; ++i)
            meds << v(uno, QStringLiteral("medicapre0%1").arg(i)).toString();
        QCOMPARE(meds, QStringList({"00001", "00002", "00003", "00004", "00005", "00006", "00007", "00008", "00009",
                                    "00010"}));
        // Sheet 2's first medicine column is null while its second holds four spaces; both are
        // checked as they come out.
        QVERIFY(v(dos, QStringLiteral("medicapre01")).isNull());
        QCOMPARE(v(dos, QStringLiteral("medicapre02")).toString(), QStringLiteral("    "));
        QVERIFY(v(dos, QStringLiteral("CEDULA01")).isNull());
        QCOMPARE(v(uno, QStringLiteral("CEDULA02")).toString(), QStringLiteral("0222"));
        // MES_NOMBRE comes from MES_ESTADISTICO: 3 gives MARZO, 12 gives DICIEMBRE, and month 0
        // gives eleven spaces.
        QCOMPARE(v(uno, QStringLiteral("MES_NOMBRE")).toString(), QStringLiteral("MARZO"));
        QCOMPARE(v(dos, QStringLiteral("MES_NOMBRE")).toString(), QStringLiteral("           "));
        QCOMPARE(v(tres, QStringLiteral("MES_NOMBRE")).toString(), QStringLiteral("DICIEMBRE"));
        // Both sheets share the main condition A000, which is not marked, so sheet 1's Si comes
        // from its procedure 9991, marked T in the catalogue.
        QCOMPARE(v(uno, QStringLiteral("MORVEL")).toString(), QStringLiteral("Si"));
        QCOMPARE(v(dos, QStringLiteral("MORVEL")).toString(), QStringLiteral("No"));
        // Sheet 3's unit is missing from the catalogue, so its CEDOCVE is null, while sheet 1's
        // unit gives 36.
        QCOMPARE(v(uno, QStringLiteral("CEDOCVE")).toString(), QStringLiteral("36"));
        QVERIFY(v(tres, QStringLiteral("CEDOCVE")).isNull());
        QCOMPARE(v(uno, QStringLiteral("HORAINIATE")).toString(), QStringLiteral("08"));
        // FECHAALTA is declared DATE in the exported table.
        QCOMPARE(e.scalar(QStringLiteral("SELECT type FROM pragma_table_info('TablaCompletaVELMORIAS') "
                                         "WHERE name = 'FECHAALTA'")).toString(), QStringLiteral("DATE"));
    }

    void aLibro()
    {
        test::Fixture fx;
        llena(fx.db());
        ui::ScriptedPrompter p;
        TablaCompleta t(fx.estado(), p);
        // An earlier database file, which a workbook export must leave alone.
        escribe(t.rutaBase(), "base anterior");
        fx.estado().bTablaAccess = false;
        QVERIFY2(t.GeneraTablaCompleta(), qPrintable(p.ultimoTexto()));
        QCOMPARE(p.textos(), QStringList{QStringLiteral("Puede revisar su tabla en: ")
                                         + QDir::toNativeSeparators(t.rutaLibro())});
        QCOMPARE(lee(t.rutaBase()), QByteArray("base anterior"));
        // With VELMORIAS_GUARDA_LIBROS set, a copy of the workbook is kept in that folder to be
        // opened by hand.
        if (qEnvironmentVariableIsSet("VELMORIAS_GUARDA_LIBROS"))
            QFile::copy(t.rutaLibro(),
                        qEnvironmentVariable("VELMORIAS_GUARDA_LIBROS") + QStringLiteral("/Tabla_CompletaVELMORIAS.xlsx"));
        const QByteArray libro = test::parteXlsx(t.rutaLibro(), QStringLiteral("xl/workbook.xml"));
        QCOMPARE(test::atributos(libro, QStringLiteral("sheet"), QStringLiteral("name")),
                 QStringList{QStringLiteral("TablaCompletaVELMORIAS")});
        const QByteArray h = test::parteXlsx(t.rutaLibro(), QStringLiteral("xl/worksheets/sheet1.xml"));
        // A header row plus the three sheets.
        QCOMPARE(test::cuenta(h, QStringLiteral("row")), 4);
        QCOMPARE(test::textoCelda(h, QStringLiteral("A1")), QStringLiteral("CEDOCVE"));
        // AF is column 32, index 31, where the condition group starts.
        QCOMPARE(test::textoCelda(h, QStringLiteral("AF1")), QStringLiteral("Afec01"));
        // Codes are text with their zeros, ages numbers, dates date cells.
        QCOMPARE(test::tipoCelda(h, QStringLiteral("G2")), QStringLiteral("inlineStr"));
        // G2, at index 6, holds the folio as inline text, so its leading zeros stay.
        QCOMPARE(test::textoCelda(h, QStringLiteral("G2")), QStringLiteral("00000001"));
        // N2 holds the age 30 as a number, with no type attribute.
        QCOMPARE(test::tipoCelda(h, QStringLiteral("N2")), QString());
        QCOMPARE(test::textoCelda(h, QStringLiteral("N2")), QStringLiteral("30"));
        QCOMPARE(test::tipoCelda(h, QStringLiteral("H2")), QString());
        // H2 holds 2004-03-10 as a spreadsheet serial counted in days from 1899-12-30: 37987 for
        // 2004-01-01, plus 31 for January and 29 for leap February, plus 9.
        QCOMPARE(test::textoCelda(h, QStringLiteral("H2")), QStringLiteral("38056"));
        // A spreadsheet reads both date columns as dates shown dd/mm/yyyy.
        QString error;
        const auto clases = test::clasesDeCeldas(t.rutaLibro(), {QStringLiteral("TablaCompletaVELMORIAS")}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QStringList mal = test::fechasFueraDeLugar(clases.value(QStringLiteral("TablaCompletaVELMORIAS")),
                                                         {QStringLiteral("FECHAALTA"), QStringLiteral("FECHAINGRESO")});
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join(QStringLiteral("; "))));
    }

    // The workbook writer with a name through a link in the data folder and
    // back with "..": the workbook and its work files go beside the link's
    // target, where the system reaches, and no file of the data folder changes.
    void libroPorEnlaceYPuntos_data()
    {
        QTest::addColumn<QString>("archivo");
        // One row per name from nombresProtegidosDeEjemplo, plus the flat table's own name.
        for (const QString& a : test::nombresProtegidosDeEjemplo() + QStringList{QStringLiteral("Tabla_CompletaVELMORIAS.xlsx")})
            QTest::newRow(qPrintable(a)) << a;
    }
    void libroPorEnlaceYPuntos()
    {
        QFETCH(QString, archivo);
        test::Fixture fx;
        llena(fx.db());
        const test::DatosConEnlace datos(fx);
        QVERIFY(datos.valido());
        const test::EnlaceConPuntos& enlace = datos.enlace();
        {
            // The workbook is built at ReemplazoSeguro's temporary path, and confirma puts it in
            // place under the name reached through the link.
            files::ReemplazoSeguro destino(enlace.nombre(archivo));
            exchange::LibroXlsx libro(destino.rutaTemporal(), enlace.nombre(archivo));
            lxw_worksheet* hoja = libro.agregaHoja(QStringLiteral("TablaCompletaVELMORIAS"));
            // escribeTabla returns the three data rows it wrote; with the header, the sheet then
            // has four rows.
            QCOMPARE(libro.escribeTabla(hoja, fx.db(), QStringLiteral("SELECT NOVEK, FOLIO FROM VELMORIAS")), 3);
            libro.cierra();
            destino.confirma();
        }
        // No file of the data folder changed, and the folder beside the link's target holds only
        // the workbook, with no work file.
        QCOMPARE(datos.cambios(), QString());
        QCOMPARE(QDir(enlace.fuera()).entryList(QDir::Files | QDir::Hidden), QStringList{archivo});
        QCOMPARE(test::cuenta(test::parteXlsx(enlace.alcanzado(archivo), QStringLiteral("xl/worksheets/sheet1.xml")),
                              QStringLiteral("row")),
                 4);
    }

    void anoVacio()
    {
        test::Fixture fx;
        ui::ScriptedPrompter p;
        TablaCompleta t(fx.estado(), p);
        // An empty year still gets the 40 fixed columns and no rows.
        fx.estado().bTablaAccess = true;
        QVERIFY2(t.GeneraTablaCompleta(), qPrintable(p.ultimoTexto()));
        db::Database e(QStringLiteral("export"));
        QVERIFY(e.openPlain(t.rutaBase()));
        QCOMPARE(e.columns(QStringLiteral("TablaCompletaVELMORIAS")).size(), 40);
        QCOMPARE(e.scalar(QStringLiteral("SELECT count(*) FROM TablaCompletaVELMORIAS")).toInt(), 0);
    }

    // A failure stops the export with its error and keeps the earlier file.
    void fallas_data()
    {
        QTest::addColumn<bool>("base");
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("texto");
        QTest::addRow("database file in the way") << true << "ocupado" << "TablaCompletaVELMORIAS.db";
        QTest::addRow("workbook in the way") << false << "ocupado" << "Tabla_CompletaVELMORIAS.xlsx";
        QTest::addRow("too many rows") << false << "renglones"
                                       << "El año tiene más renglones de los que caben en una hoja de cálculo "
                                          "(1,048,575); no se generó el archivo";
        QTest::addRow("table missing") << true << "tabla" << "MEDICAMENTOS";
        // The engine's refusal in the clerk's words, whichever file it meets.
        QTest::addRow("catalogue missing, database file") << true << "catalogo"
                                                          << "no existe la tabla CATNOVEK en la base de datos";
        QTest::addRow("catalogue missing, workbook") << false << "catalogo"
                                                     << "no existe la tabla CATNOVEK en la base de datos";
        // Whichever file meets the full disk first, the clerk reads the cause in Spanish.
        QTest::addRow("disk full on the last bytes") << false << "corto" << "disco";
        QTest::addRow("disk full on the last bytes, database file") << true << "corto" << "disco";
    }

    void fallas()
    {
        QFETCH(bool, base);
        QFETCH(QString, caso);
        QFETCH(QString, texto);
        test::Fixture fx;
        llena(fx.db());
        ui::ScriptedPrompter p;
        TablaCompleta t(fx.estado(), p);
        fx.estado().bTablaAccess = base;
        // The file this row works against: the database path or the workbook path.
        const QString destino = base ? t.rutaBase() : t.rutaLibro();
        qint64 completo = 0;
        // Row corto first measures a complete file of the same export, made with a separate
        // prompter so its box is not counted.
        if (caso == QLatin1String("corto")) {
            // A whole workbook first, to fail the next export by its last bytes.
            ui::ScriptedPrompter libre;
            TablaCompleta previa(fx.estado(), libre);
            QVERIFY(previa.GeneraTablaCompleta());
            completo = QFileInfo(destino).size();
        }
        // Row ocupado puts a folder of the destination's name in the root; the other rows place an
        // earlier file with known bytes.
        if (caso == QLatin1String("ocupado"))
            QVERIFY(QDir(fx.raiz()).mkpath(QFileInfo(destino).fileName() + QStringLiteral("/dentro")));
        else
            escribe(destino, "anterior");
        if (caso == QLatin1String("renglones"))
            t.setLimiteRenglones(2);
        if (caso == QLatin1String("tabla"))
            fx.db().exec(QStringLiteral("DROP TABLE MEDICAMENTOS"));
        if (caso == QLatin1String("catalogo"))
            fx.db().exec(QStringLiteral("DROP TABLE CATNOVEK"));
        // The count of open descriptors to removed files before the call, to compare with the
        // count after it.
        const int borrados = test::abiertosBorrados();
        {
            std::optional<test::TopeDeArchivos> tope;
            // The cap is set 40 bytes under the complete size, so the write fails on its last
            // bytes.
            if (completo > 0)
                tope.emplace(completo - 40);
            QVERIFY(!t.GeneraTablaCompleta());
        }
        QCOMPARE(p.mensajes().size(), 1);
        QCOMPARE(p.mensajes()[0].tipo, ui::ScriptedPrompter::Tipo::Error);
        QCOMPARE(p.mensajes()[0].titulo, QStringLiteral("VELMORIAS"));
        QVERIFY2(p.mensajes()[0].texto.contains(texto), qPrintable(p.mensajes()[0].texto));
        // The file the clerk is told of, never a temporary.
        if (caso != QLatin1String("renglones"))
            QVERIFY2(p.mensajes()[0].texto.contains(QDir::toNativeSeparators(destino)), qPrintable(p.mensajes()[0].texto));
        QVERIFY2(!p.mensajes()[0].texto.contains(QStringLiteral(".tmp")), qPrintable(p.mensajes()[0].texto));
        // A removed file's last descriptor is closed on a worker thread, soon.
        QTRY_COMPARE(test::abiertosBorrados(), borrados);
        // The earlier file stayed, and the clerk reads so, whatever failed.
        if (caso != QLatin1String("ocupado")) {
            QCOMPARE(lee(destino), QByteArray("anterior"));
            QVERIFY2(p.mensajes()[0].texto.contains(
                         QRegularExpression(QStringLiteral("; el archivo anterior quedó como estaba\\.?$"))),
                     qPrintable(p.mensajes()[0].texto));
        }
        // No work file of any .tmp form stays in the root, and no TABLACOMPLETA stays in the
        // temporary schema.
        QCOMPARE(QDir(fx.raiz()).entryList({QStringLiteral("*.tmp*")}, QDir::Files), QStringList());
        QVERIFY(!fx.db().scalar(QStringLiteral("SELECT count(*) FROM sqlite_temp_master WHERE name = 'TABLACOMPLETA'"))
                     .toInt());
    }

    // The table is built on disk: other windows' work tables and the
    // connection's temporary store stay as they were.
    void tablasTemporalesIntactas()
    {
        test::Fixture fx;
        llena(fx.db());
        // A work table of another window, filled with the keys of the 3 sheets.
        fx.db().exec(QStringLiteral("CREATE TEMP TABLE GENCONSUL (NOVEK TEXT, FOLIO TEXT)"));
        fx.db().exec(QStringLiteral("INSERT INTO temp.GENCONSUL SELECT NOVEK, FOLIO FROM VELMORIAS"));
        // The temp_store setting is saved so it can be compared after each export.
        const QVariant almacen = fx.db().scalar(QStringLiteral("PRAGMA temp_store"));
        ui::ScriptedPrompter p;
        TablaCompleta t(fx.estado(), p);
        // Both outputs in turn, with the same TablaCompleta object.
        for (const bool base : {true, false}) {
            fx.estado().bTablaAccess = base;
            QVERIFY2(t.GeneraTablaCompleta(), qPrintable(p.ultimoTexto()));
            QCOMPARE(fx.db().scalar(QStringLiteral("SELECT group_concat(name) FROM sqlite_temp_master")).toString(),
                     QStringLiteral("GENCONSUL"));
            QCOMPARE(fx.db().scalar(QStringLiteral("SELECT count(*) FROM temp.GENCONSUL")).toInt(), 3);
            QCOMPARE(fx.db().scalar(QStringLiteral("PRAGMA temp_store")), almacen);
            // Two databases, main and temp, so nothing is left attached.
            QCOMPARE(fx.db().scalar(QStringLiteral("SELECT count(*) FROM pragma_database_list")).toInt(), 2);
        }
    }

    // "Cancelar" at any step: the earlier file as it was, no work file, no
    // box. Work files a killed export left go; a user's file stays.
    void cancelada_data()
    {
        QTest::addColumn<bool>("base");
        QTest::addColumn<int>("paso");
        QTest::addRow("database, gathering groups") << true << 0;
        QTest::addRow("database, writing sheets") << true << 1;
        QTest::addRow("workbook, gathering groups") << false << 0;
        QTest::addRow("workbook, writing rows") << false << 2;
    }

    void cancelada()
    {
        QFETCH(bool, base);
        QFETCH(int, paso);
        test::Fixture fx;
        llena(fx.db());
        ui::ScriptedPrompter p;
        TablaCompleta t(fx.estado(), p);
        fx.estado().bTablaAccess = base;
        const QString destino = base ? t.rutaBase() : t.rutaLibro();
        escribe(destino, "anterior");
        // Leftovers of a killed export: the destination's name with a six-letter part and .tmp,
        // and its journal.
        for (const QString& n : {QFileInfo(destino).fileName() + QStringLiteral(".AbCdEf.tmp"),
                                 QFileInfo(destino).fileName() + QStringLiteral(".AbCdEf.tmp-journal")})
            escribe(QDir(fx.raiz()).filePath(n), "viejo");
        // A user's file with a five-letter part in place of six, which must stay.
        escribe(QDir(fx.raiz()).filePath(QFileInfo(destino).fileName() + QStringLiteral(".copia.tmp")), "mio");
        // Steps: the groups gathered, the sheets written into the file, the workbook's rows.
        int llamadas = 0;
        QString textoAlCancelar;
        ui::TrabajoLargo::ponGuion([&](const QString& texto, qint64, qint64 total) {
            // Step 0 is any call with a total of 0, step 2 is a text starting with Escribiendo,
            // and step 1 is the rest; returning true cancels at the row's step.
            const int cual = total == 0 ? 0 : texto.startsWith(QLatin1String("Escribiendo")) ? 2 : 1;
            ++llamadas;
            if (cual != paso)
                return false;
            textoAlCancelar = texto;
            return true;
        });
        QVERIFY(!t.GeneraTablaCompleta());
        ui::TrabajoLargo::ponGuion({});
        // A non-empty text shows that the chosen step was reached.
        QVERIFY(!textoAlCancelar.isEmpty());
        QCOMPARE(p.textos(), QStringList{});
        QCOMPARE(fx.estado().mensaje(),
                 QStringLiteral("Tabla Completa cancelada; el archivo anterior quedó como estaba....."));
        QCOMPARE(lee(destino), QByteArray("anterior"));
        // Only the user's .copia.tmp is left; the old leftovers and the run's own work files are
        // gone.
        QCOMPARE(QDir(fx.raiz()).entryList({QStringLiteral("*.tmp*")}, QDir::Files),
                 QStringList{QFileInfo(destino).fileName() + QStringLiteral(".copia.tmp")});
        // No database other than main and temp remains attached.
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT count(*) FROM pragma_database_list WHERE name NOT IN "
                                               "('main', 'temp')")).toInt(),
                 0);
    }

    // The workbook's packing is a stage of its own, and "Cancelar" there
    // answers at once, however long the packing would still take: the
    // earlier workbook as it was, no temporary, nothing left running. A new
    // export right after finds nothing of the first in its way.
    void canceladaAlComprimir()
    {
        test::Fixture fx;
        llena(fx.db());
        ui::ScriptedPrompter p;
        TablaCompleta t(fx.estado(), p);
        fx.estado().bTablaAccess = false;
        escribe(t.rutaLibro(), "anterior");
        // The hold keeps the packing waiting inside the hook for as long as it lasts.
        test::Retencion retencion;
        // The packing hook waits on the hold; it is cleared, and the hold released, after the
        // call.
        files::ponGanchoEmpaque([&retencion] { retencion.espera(); });
        QStringList etapas;
        QString textoAlCancelar;
        QElapsedTimer reloj;
        ui::TrabajoLargo::ponGuion([&](const QString& texto, qint64, qint64) {
            // Records each stage text once per run of equal texts, in order.
            if (etapas.isEmpty() || etapas.last() != texto)
                etapas << texto;
            if (!texto.startsWith(QLatin1String("Comprimiendo")))
                return false;
            textoAlCancelar = texto;
            // The clock starts at the cancel, so tardanza measures only how long the cancel took.
            reloj.start();
            return true;
        });
        QVERIFY(!t.GeneraTablaCompleta());
        const qint64 tardanza = reloj.elapsed();
        ui::TrabajoLargo::ponGuion({});
        files::ponGanchoEmpaque({});
        // Released only after the hook is cleared, so the held packing can end.
        retencion.suelta();
        QCOMPARE(textoAlCancelar, QStringLiteral("Comprimiendo Tabla Completa............"));
        QVERIFY2(etapas.indexOf(QStringLiteral("Escribiendo Tabla Completa............"))
                     < etapas.indexOf(textoAlCancelar),
                 qPrintable(etapas.join(QStringLiteral(" | "))));
        // The cancel must return in under half of Retencion's longest hold.
        QVERIFY2(tardanza < test::Retencion::kMaximoMs / 2, qPrintable(QString::number(tardanza)));
        QCOMPARE(p.textos(), QStringList{});
        QCOMPARE(fx.estado().mensaje(),
                 QStringLiteral("Tabla Completa cancelada; el archivo anterior quedó como estaba....."));
        QCOMPARE(lee(t.rutaLibro()), QByteArray("anterior"));
        QCOMPARE(QDir(fx.raiz()).entryList({QStringLiteral("*.tmp*")}, QDir::Files), QStringList{});
        // The packing's child process must be gone within ten seconds.
        QTRY_VERIFY_WITH_TIMEOUT(test::sinProcesosHijos(), 10000);

        // A second export with a fresh object succeeds and writes the full sheet: the header plus
        // three rows.
        ui::ScriptedPrompter otra;
        TablaCompleta segunda(fx.estado(), otra);
        QVERIFY2(segunda.GeneraTablaCompleta(), qPrintable(otra.ultimoTexto()));
        const QByteArray h = test::parteXlsx(t.rutaLibro(), QStringLiteral("xl/worksheets/sheet1.xml"));
        QCOMPARE(test::cuenta(h, QStringLiteral("row")), 4);
        QCOMPARE(QDir(fx.raiz()).entryList({QStringLiteral("*.tmp*")}, QDir::Files), QStringList{});
    }

    // A failure of the packing is the export's failure, in its own words.
    void fallaAlComprimir()
    {
        test::Fixture fx;
        llena(fx.db());
        ui::ScriptedPrompter p;
        TablaCompleta t(fx.estado(), p);
        fx.estado().bTablaAccess = false;
        escribe(t.rutaLibro(), "anterior");
        // The hook throws ErrorXlsx during packing, and its text must reach the one error box.
        files::ponGanchoEmpaque([] { throw exchange::ErrorXlsx(QStringLiteral("falla de prueba al comprimir")); });
        QVERIFY(!t.GeneraTablaCompleta());
        files::ponGanchoEmpaque({});
        QCOMPARE(p.mensajes().size(), 1);
        QCOMPARE(p.mensajes()[0].tipo, ui::ScriptedPrompter::Tipo::Error);
        QVERIFY2(p.mensajes()[0].texto.contains(QStringLiteral("falla de prueba al comprimir")),
                 qPrintable(p.mensajes()[0].texto));
        QCOMPARE(lee(t.rutaLibro()), QByteArray("anterior"));
        QCOMPARE(QDir(fx.raiz()).entryList({QStringLiteral("*.tmp*")}, QDir::Files), QStringList{});
    }

    // A packing that fails before it reaches the sheet (no file can be made
    // for its first part) says why, in the system's words, and that the
    // earlier workbook was kept. It leaves nothing of itself in this process:
    // files opened next keep exactly the bytes written to them once every
    // stream is flushed, the year database keeps its locks, no removed file
    // stays open and the earlier workbook stays as it was.
    void empaqueQueFallaAntesDeLaHoja()
    {
        test::Fixture fx;
        llena(fx.db());
        ui::ScriptedPrompter p;
        TablaCompleta t(fx.estado(), p);
        fx.estado().bTablaAccess = false;
        escribe(t.rutaLibro(), "anterior");
        const QString base = fx.estado().RutaBase();
        const QStringList candados = test::candadosBase(base);
        const int borrados = test::abiertosBorrados();
        // dejaUnArchivoMas runs as the packing hook; the expected message reports that no
        // temporary file could be made because too many files are open.
        files::ponGanchoEmpaque(test::dejaUnArchivoMas);
        // The scope guard clears the hook even when a check below returns early.
        const auto quitaGancho = qScopeGuard([] { files::ponGanchoEmpaque({}); });
        QVERIFY(!t.GeneraTablaCompleta());
        QCOMPARE(p.mensajes().size(), 1);
        QCOMPARE(p.mensajes()[0].texto,
                 QStringLiteral("No se pudo escribir %1: no se pudo crear un archivo temporal "
                                "(hay demasiados archivos abiertos); el archivo anterior quedó como estaba")
                     .arg(QDir::toNativeSeparators(t.rutaLibro())));
        const QString nuevos = QDir(fx.raiz()).filePath(QStringLiteral("nuevos"));
        QVERIFY(QDir().mkpath(nuevos));
        // Writes and flushes files in a fresh folder and lists any whose bytes came back
        // different.
        const QStringList alterados = test::escribeYVaciaTodo(nuevos);
        QVERIFY2(alterados.isEmpty(), qPrintable(alterados.join(QStringLiteral("; "))));
        // The year database has the same locks as before.
        QCOMPARE(test::candadosBase(base), candados);
        QTRY_COMPARE(test::abiertosBorrados(), borrados);
        QTRY_VERIFY_WITH_TIMEOUT(test::sinProcesosHijos(), 10000);
        QCOMPARE(lee(t.rutaLibro()), QByteArray("anterior"));
        QCOMPARE(QDir(fx.raiz()).entryList({QStringLiteral("*.tmp*")}, QDir::Files), QStringList{});
    }

    // Where no process of its own can pack the workbook (no descriptor left
    // for its pipe, or the system refuses a new process) the export fails at
    // once, naming the file: nothing is packed here instead, no removed work
    // file stays open, the year database keeps its locks, the earlier
    // workbook stays as it was and nothing is added to the folder.
    void sinProcesoDeEmpaque_data()
    {
        // The rows come from a shared helper, with the columns sinDescriptores and razon read
        // below.
        test::filasSinProcesoDeEmpaque();
    }
    void sinProcesoDeEmpaque()
    {
        QFETCH(bool, sinDescriptores);
        QFETCH(QString, razon);
        test::Fixture fx;
        llena(fx.db());
        ui::ScriptedPrompter p;
        TablaCompleta t(fx.estado(), p);
        fx.estado().bTablaAccess = false;
        escribe(t.rutaLibro(), "anterior");
        // Records the state of the year database and of the root; cambios reports any difference.
        const test::SinRastro rastro(fx.estado().RutaBase(), {fx.raiz()});
        // Per row, denies the packing its process, either by leaving no descriptor or by refusing
        // a new process; termina ends that before the checks.
        test::SinProcesoDeEmpaque sinProceso(sinDescriptores);
        const bool hecha = t.GeneraTablaCompleta();
        sinProceso.termina();
        QCOMPARE(rastro.cambios(), QString());
        QVERIFY(!hecha);
        QCOMPARE(p.mensajes().size(), 1);
        // The message names the workbook and the reason, and says that the earlier file was kept.
        QCOMPARE(p.mensajes()[0].texto,
                 QStringLiteral("No se pudo escribir %1: no se pudo iniciar su empaque (%2); "
                                "el archivo anterior quedó como estaba")
                     .arg(QDir::toNativeSeparators(t.rutaLibro()), razon));
        QCOMPARE(lee(t.rutaLibro()), QByteArray("anterior"));
    }

    // Where no descriptor is left for the sheet's work file, the export fails
    // naming the workbook, the system's reason and, when there is one, that
    // the earlier workbook was kept: nothing of it stays open or in the
    // folder, no process is left and the year database keeps its locks.
    void sinDescriptoresParaLaHoja_data()
    {
        QTest::addColumn<bool>("anterior");
        QTest::addRow("earlier workbook") << true;
        QTest::addRow("first workbook") << false;
    }
    void sinDescriptoresParaLaHoja()
    {
        QFETCH(bool, anterior);
        test::Fixture fx;
        llena(fx.db());
        ui::ScriptedPrompter p;
        TablaCompleta t(fx.estado(), p);
        fx.estado().bTablaAccess = false;
        if (anterior)
            escribe(t.rutaLibro(), "anterior");
        const test::SinRastro rastro(fx.estado().RutaBase(), {fx.raiz()});
        // No descriptor is left for the sheet's work file until termina.
        test::SinDescriptoresParaHoja sinDescriptores;
        const bool hecha = t.GeneraTablaCompleta();
        sinDescriptores.termina();
        QCOMPARE(rastro.cambios(), QString());
        QVERIFY(!hecha);
        // The kept-file clause appears only when there was an earlier workbook.
        QCOMPARE(p.textos(),
                 QStringList{QStringLiteral("No se pudo escribir %1: no se pudo agregar la hoja TablaCompletaVELMORIAS "
                                            "(hay demasiados archivos abiertos)%2")
                                 .arg(QDir::toNativeSeparators(t.rutaLibro()),
                                      anterior ? QStringLiteral("; el archivo anterior quedó como estaba") : QString())});
        if (anterior)
            QCOMPARE(lee(t.rutaLibro()), QByteArray("anterior"));
    }

    // Each column as wide as its field's length and its name allow, before
    // a value is read: a licence number whole, a date as dd/mm/yyyy.
    void anchos_data()
    {
        QTest::addColumn<QString>("columna");
        QTest::addColumn<double>("ancho");   // as the spreadsheet shows it
        QTest::addRow("licence") << "CEDULARESP" << 16.71;
        QTest::addRow("consulting licence") << "CEDULA01" << 16.71;
        QTest::addRow("date") << "FECHAALTA" << 11.71;
        QTest::addRow("unit key") << "NOVEK" << 12.71;
        QTest::addRow("one-letter code") << "SEXO" << 10.71;
        QTest::addRow("condition code") << "Afec012" << 10.71;
        QTest::addRow("given names") << "NOMBRE" << 26.71;
        QTest::addRow("long caption") << "MES_ESTADISTICO" << 17.71;
        QTest::addRow("month name") << "MES_NOMBRE" << 12.71;
    }

    void anchos()
    {
        QFETCH(QString, columna);
        QFETCH(double, ancho);
        test::Fixture fx;
        llena(fx.db());
        ui::ScriptedPrompter p;
        TablaCompleta t(fx.estado(), p);
        fx.estado().bTablaAccess = false;
        QVERIFY2(t.GeneraTablaCompleta(), qPrintable(p.ultimoTexto()));
        const QByteArray h = test::parteXlsx(t.rutaLibro(), QStringLiteral("xl/worksheets/sheet1.xml"));
        const QStringList nombres = TablaCompleta::columnas(t.cuentaGrupos());
        // The index into columnas for the same groups the export counted; the matching spreadsheet
        // column is indice + 1, since those are 1-based.
        const int indice = static_cast<int>(nombres.indexOf(columna));
        QVERIFY(indice >= 0);
        QMap<int, double> anchos;   // 1-based column -> width
        QXmlStreamReader xml(h);
        // Each col element gives one width to every column from min to max.
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("col")) {
                const auto a = xml.attributes();
                for (int c = a.value(QLatin1String("min")).toInt(); c <= a.value(QLatin1String("max")).toInt(); ++c)
                    anchos[c] = a.value(QLatin1String("width")).toDouble();
            }
        }
        QVERIFY2(anchos.contains(indice + 1), qPrintable(columna));
        // The width must be within 0.01 of the expected one.
        QVERIFY2(qAbs(anchos.value(indice + 1) - ancho) < 0.01, qPrintable(QString::number(anchos.value(indice + 1))));
    }

    // The database file has no worksheet's row limit.
    void baseSinLimite()
    {
        test::Fixture fx;
        llena(fx.db());
        ui::ScriptedPrompter p;
        TablaCompleta t(fx.estado(), p);
        // A limit of 2 rows, below the 3 sheets, does not stop a database export.
        t.setLimiteRenglones(2);
        fx.estado().bTablaAccess = true;
        QVERIFY2(t.GeneraTablaCompleta(), qPrintable(p.ultimoTexto()));
    }
};

QTEST_GUILESS_MAIN(TstTablaCompleta)
#include "tst_tabla_completa.moc"
