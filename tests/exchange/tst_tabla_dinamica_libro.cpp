/*
 * Tests the pivot-table export end to end: a fixture year database is filled with synthetic
 * records, exchange::TablaDinamica runs with a scripted prompter, and the resulting workbook and
 * work database are inspected part by part. The success case checks the sheets, pivot tables,
 * caches and data sheets against row counts queried back from the work database. Each failure case
 * sets up one obstacle, then checks the single message shown, that the earlier files kept their
 * seeded bytes, and that no temporaries, descriptors, child processes or attached database remain.
 * The hooks set through files::ponGanchoEmpaque and ui::TrabajoLargo::ponGuion are global, so each
 * slot that sets one clears it again.
 */
#include "celdas_xlsx.h"
#include "db/database.h"
#include "db/program_state.h"
#include "files/empaque.h"
#include "descriptores.h"
#include "exchange/pivote.h"
#include "exchange/tabla_dinamica.h"
#include "sintetico.h"
#include "fixture.h"
#include "support_intercambio.h"
#include "ui/prompter.h"
#include "ui/trabajo.h"
#include "xlsx_lectura.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QtTest>

#include <optional>

using namespace vel;

namespace {

// Caption every message box is expected to carry, on success and on error alike.
const QString kTitulo = QStringLiteral("Herramientas Velmorias");

// Seeds a file with known bytes so that lee can later prove the export left it untouched. QVERIFY
// here returns only from this helper: a failed open is recorded, but the calling slot keeps
// running.
void escribe(const QString& ruta, const QByteArray& datos)
{
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(datos);
}

// A file that cannot be opened reads as an empty array, so a missing file and an empty file
// compare alike.
QByteArray lee(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every part parses, every relationship names an existing part and every
// part has its content type.
void revisaPaquete(const QString& xlsx)
{
    // The part list drives all three checks below. Requiring it to be non-empty keeps an
    // unreadable archive from passing with nothing checked.
    const QStringList partes = test::partesXlsx(xlsx);
    QVERIFY(!partes.isEmpty());
    for (const QString& p : partes) {
        // Reading to the end with no handlers proves only that the XML is well formed; the slots
        // check what it contains.
        QXmlStreamReader r(test::parteXlsx(xlsx, p));
        while (!r.atEnd())
            r.readNext();
        QVERIFY2(!r.hasError(), qPrintable(p + QStringLiteral(": ") + r.errorString()));
    }
    const QByteArray tipos = test::parteXlsx(xlsx, QStringLiteral("[Content_Types].xml"));
    // Override part names begin with '/' and archive entries do not, hence mid(1) when matching
    // them against the parts and the '/' prefix in the reverse check.
    const QStringList overrides = test::atributos(tipos, QStringLiteral("Override"), QStringLiteral("PartName"));
    const QStringList defaults = test::atributos(tipos, QStringLiteral("Default"), QStringLiteral("Extension"));
    for (const QString& o : overrides)
        QVERIFY2(partes.contains(o.mid(1)), qPrintable(o));
    for (const QString& p : partes) {
        // section(-1) keeps the text after the last dot, e.g. "xl/workbook.xml" gives "xml", which
        // can be covered by a Default extension instead of an Override.
        const QString ext = p.section(QLatin1Char('.'), -1);
        QVERIFY2(overrides.contains(QLatin1Char('/') + p) || defaults.contains(ext), qPrintable(p));
    }
    for (const QString& p : partes) {
        if (!p.endsWith(QLatin1String(".rels")))
            continue;
        // _rels/x.rels speaks for the folder above _rels.
        QString base = p.section(QLatin1Char('/'), 0, -3);
        for (const QString& destino : test::atributos(test::parteXlsx(xlsx, p), QStringLiteral("Relationship"),
                                                      QStringLiteral("Target"))) {
            // A leading '/' is taken from the archive root; anything else is resolved against the
            // base and cleaned. For example, from "xl/worksheets/_rels/sheet1.xml.rels" the base
            // is "xl/worksheets", so "../pivotTables/pivotTable1.xml" becomes
            // "xl/pivotTables/pivotTable1.xml". For the root "_rels/.rels" the base is empty and
            // the target is used as it stands.
            const QString ruta = destino.startsWith(QLatin1Char('/'))
                ? destino.mid(1)
                : QDir::cleanPath(base.isEmpty() ? destino : base + QLatin1Char('/') + destino);
            QVERIFY2(partes.contains(ruta), qPrintable(p + QStringLiteral(" -> ") + ruta));
        }
    }
}

} // namespace

// Each test slot builds its own Fixture, so databases and folders never carry over from one slot
// to the next.
class TstTablaDinamicaLibro : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before any slot; every slot shares the environment it prepares.
    void initTestCase() { test::preparaEntorno(); }

    // Full export of 300 records, then a check of the workbook's structure, of each pivot's fields
    // and of the data sheets behind them.
    void libroConPivotes()
    {
        test::Fixture fx;
        sintetico::Generador g(fx.db());
        // 300 is the row count later required of VELMORIAS_DAT in the work database.
        g.llena(300);
        ui::ScriptedPrompter p;
        exchange::TablaDinamica t(fx.estado(), p);
        // A fixed moment makes the creation line predictable, so it can be compared as literal
        // text below.
        const QDateTime momento(QDate(2005, 1, 20), QTime(9, 5, 7));
        t.setMomento(momento);
        // If the export fails, the prompter's last text becomes the test's failure message.
        QVERIFY2(t.GeneraTablaDinamica(), qPrintable(p.ultimoTexto()));
        // Success must show exactly one informational box naming the workbook, sound five beeps
        // and leave "Listo....." as the status.
        QCOMPARE(p.mensajes().size(), 1);
        QCOMPARE(p.mensajes()[0].texto,
                 QStringLiteral("La Tabla Dinámica de Velmorias, puede revisarla en la siguiente dirección: ")
                     + QDir::toNativeSeparators(fx.raiz() + QStringLiteral("/TablaDinamicaVelmorias.xlsx")));
        QCOMPARE(p.mensajes()[0].titulo, kTitulo);
        QCOMPARE(p.mensajes()[0].icono, ui::Prompter::Icono::Informacion);
        QCOMPARE(p.beeps(), 5);
        QCOMPARE(fx.estado().mensaje(), QStringLiteral("Listo....."));

        const QString x = t.rutaLibro();
        // A copy to look at, when asked for.
        if (qEnvironmentVariableIsSet("VELMORIAS_GUARDA_LIBROS"))
            QFile::copy(x, qEnvironmentVariable("VELMORIAS_GUARDA_LIBROS") + QStringLiteral("/TablaDinamicaVelmorias.xlsx"));
        revisaPaquete(x);
        const QByteArray libro = test::parteXlsx(x, QStringLiteral("xl/workbook.xml"));
        // Three pivot sheets come first and their data sheets follow in the same order. The loop
        // relies on this: pivot i+1 is sheet i+1, and its data is sheet i+4.
        QCOMPARE(test::atributos(libro, QStringLiteral("sheet"), QStringLiteral("name")),
                 QStringList({"VELMORIAS", "PROCEDIMIENTOS", "INTERCONSULTAS", "DATOS_VELMORIAS",
                              "DATOS_PROCEDIMIENTOS", "DATOS_INTERCONSULTAS"}));
        QCOMPARE(test::atributos(libro, QStringLiteral("pivotCache"), QStringLiteral("cacheId")),
                 QStringList({"1", "2", "3"}));

        // Row counts are read from the work database the export left behind, not assumed, so the
        // checks follow whatever the generator produced.
        db::Database w(QStringLiteral("w"));
        QVERIFY(w.openPlain(t.rutaTrabajo()));
        // Procedures and consultations are counted only where they join a record on NOVEK, FOLIO
        // and FECHAALTA, matching the rows the data sheets are expected to hold.
        const QString union_ = QStringLiteral("JOIN VELMORIAS_DAT AS V ON H.NOVEK = V.NOVEK AND H.FOLIO = V.FOLIO "
                                              "AND H.FECHAALTA = V.FECHAALTA");
        const qint64 renglones[] = {
            w.scalar(QStringLiteral("SELECT count(*) FROM VELMORIAS_DAT")).toLongLong(),
            w.scalar(QStringLiteral("SELECT count(*) FROM PROCEDIMIENTOS_DAT AS H ") + union_).toLongLong(),
            w.scalar(QStringLiteral("SELECT count(*) FROM INTERCONSULTAS_DAT AS H ") + union_).toLongLong()};
        QCOMPARE(renglones[0], 300);
        QVERIFY(renglones[1] > 0);
        QVERIFY(renglones[2] > 0);

        // One row per pivot sheet. An empty columna means that pivot has no column field.
        struct Esperado {
            const char* hoja;
            const char* titulo;
            const char* nombre;
            const char* fila;
            const char* columna;
            const char* datos;
        };
        const Esperado esperados[] = {
            {"VELMORIAS", "Velmorias Hospitalarias, Tabla Dinámica", "VELM", "UNIDAD", "MES", "DATOS_VELMORIAS"},
            {"PROCEDIMIENTOS", "Procedimientos Médicos, Tabla Dinámica VELMORIAS", "PROMED", "UNIDAD", "TIPO",
             "DATOS_PROCEDIMIENTOS"},
            {"INTERCONSULTAS", "MEDICOS DE INTERCONSULTA, Tabla Dinámica VELMORIAS", "INTERCONSULTAS",
             "NOMBRE_MEDICO", "", "DATOS_INTERCONSULTAS"},
        };
        for (int i = 0; i < 3; ++i) {
            const Esperado& e = esperados[i];
            // n is 1-based so that the sheet, its relationships, its pivot table and its cache all
            // carry the same number for the same pivot.
            const QString n = QString::number(i + 1);
            const QByteArray hoja = test::parteXlsx(x, QStringLiteral("xl/worksheets/sheet%1.xml").arg(n));
            // Title and creation line each span columns B to F.
            QCOMPARE(test::atributos(hoja, QStringLiteral("mergeCell"), QStringLiteral("ref")),
                     QStringList({"B1:F1", "B2:F2"}));
            QCOMPARE(test::textoCelda(hoja, QStringLiteral("B1")), QString::fromUtf8(e.titulo));
            QCOMPARE(test::textoCelda(hoja, QStringLiteral("B2")), t.lineaCreacion(momento));
            // The office's regional format (Spanish, Mexico): short date, long time.
            QCOMPARE(t.lineaCreacion(momento), QStringLiteral("*KESTROVA 2004 Creado el : 20/01/2005 09:05:07"));

            // The sheet's relationship leads to its own pivot table.
            const QByteArray rel = test::parteXlsx(x, QStringLiteral("xl/worksheets/_rels/sheet%1.xml.rels").arg(n));
            QCOMPARE(test::atributos(rel, QStringLiteral("Relationship"), QStringLiteral("Target")),
                     QStringList{QStringLiteral("../pivotTables/pivotTable%1.xml").arg(n)});

            const QByteArray tabla = test::parteXlsx(x, QStringLiteral("xl/pivotTables/pivotTable%1.xml").arg(n));
            const QByteArray cache =
                test::parteXlsx(x, QStringLiteral("xl/pivotCache/pivotCacheDefinition%1.xml").arg(n));
            QCOMPARE(test::atributos(tabla, QStringLiteral("pivotTableDefinition"), QStringLiteral("name")),
                     QStringList{QString::fromLatin1(e.nombre)});
            // Every pivot is anchored at B6, below the two merged header rows.
            QVERIFY(test::atributos(tabla, QStringLiteral("location"), QStringLiteral("ref")).value(0)
                        .startsWith(QStringLiteral("B6:")));
            const QStringList campos = test::atributos(cache, QStringLiteral("cacheField"), QStringLiteral("name"));
            // One pivotField per cache field keeps the two index spaces aligned, so the x and fld
            // indexes read below can be looked up in campos.
            QCOMPARE(test::cuenta(tabla, QStringLiteral("pivotField")), campos.size());
            const QStringList filas = test::atributos(
                tabla.mid(tabla.indexOf("<rowFields")), QStringLiteral("field"), QStringLiteral("x"));
            QCOMPARE(filas.size(), 1);
            // The single row field's index, looked up in the cache field names, must give the
            // expected field name.
            QCOMPARE(campos.value(filas[0].toInt()), QString::fromLatin1(e.fila));
            // An empty string's first character is zero, so only the consultations pivot takes the
            // else branch and must have no colFields at all.
            if (*e.columna) {
                const QByteArray col = tabla.mid(tabla.indexOf("<colFields"));
                QCOMPARE(campos.value(test::atributos(col, QStringLiteral("field"), QStringLiteral("x")).value(0).toInt()),
                         QString::fromLatin1(e.columna));
            } else {
                QVERIFY(!tabla.contains("<colFields"));
            }
            // Each pivot has exactly one data field, a sum whose fld points at the CONTADOR cache
            // field.
            QCOMPARE(test::atributos(tabla, QStringLiteral("dataField"), QStringLiteral("name")),
                     QStringList{QStringLiteral("Sum of CONTADOR")});
            QCOMPARE(test::atributos(tabla, QStringLiteral("dataField"), QStringLiteral("subtotal")),
                     QStringList{QStringLiteral("sum")});
            QCOMPARE(campos.value(test::atributos(tabla, QStringLiteral("dataField"), QStringLiteral("fld")).value(0).toInt()),
                     QStringLiteral("CONTADOR"));
            QCOMPARE(test::atributos(cache, QStringLiteral("cacheSource"), QStringLiteral("type")),
                     QStringList{QStringLiteral("worksheet")});
            // refreshOnLoad="1" is expected on each cache definition.
            QCOMPARE(test::atributos(cache, QStringLiteral("pivotCacheDefinition"), QStringLiteral("refreshOnLoad")),
                     QStringList{QStringLiteral("1")});
            QCOMPARE(test::atributos(cache, QStringLiteral("worksheetSource"), QStringLiteral("sheet")),
                     QStringList{QString::fromLatin1(e.datos)});
            // The cache range covers the header and every data row.
            QCOMPARE(test::atributos(cache, QStringLiteral("worksheetSource"), QStringLiteral("ref")),
                     QStringList{QStringLiteral("A1:%1%2")
                                     .arg(exchange::letrasColumna(static_cast<int>(campos.size()) - 1))
                                     .arg(renglones[i] + 1)});

            // Data sheets are sheets 4 to 6, three after their pivots.
            const QByteArray datos = test::parteXlsx(x, QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 4));
            // One row element for the header plus one per record.
            QCOMPARE(test::cuenta(datos, QStringLiteral("row")), renglones[i] + 1);
            QCOMPARE(test::textoCelda(datos, QStringLiteral("A1")), QStringLiteral("NOVEK"));
            // Folios stay text with their zeros; dates are date cells.
            QCOMPARE(test::tipoCelda(datos, QStringLiteral("B2")), QStringLiteral("inlineStr"));
            // Folios are 8 characters long as stored text, so their leading zeros survive.
            QCOMPARE(test::textoCelda(datos, QStringLiteral("B2")).size(), 8);
            // An empty type is expected in H2, the form a numeric or date cell takes in this
            // layout.
            QCOMPARE(test::tipoCelda(datos, QStringLiteral("H2")), QString());
        }
        // The records cache alone is pinned to 30 fields, the width of DATOS_VELMORIAS.
        QCOMPARE(test::atributos(test::parteXlsx(x, QStringLiteral("xl/pivotCache/pivotCacheDefinition1.xml")),
                                 QStringLiteral("cacheField"), QStringLiteral("name"))
                     .size(),
                 30);

        // The pivots as a spreadsheet library reads them (and a spreadsheet
        // program, where one is installed).
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
        // QSKIP ends the slot here, so without the interpreter the date check further down does
        // not run either.
        if (python.isEmpty())
            QSKIP("python3 is not installed");
        QProcess proc;
        // The script comes from the source tree and gets the workbook path as its only argument.
        proc.start(python, {test::rutaFuentes() + QStringLiteral("/tests/exchange/pivote_openpyxl.py"), x});
        // waitForFinished returns false after 240 s, which fails the slot instead of hanging it.
        QVERIFY(proc.waitForFinished(240000));
        // Both streams are joined so the log and any failure message show everything the script
        // printed.
        const QString salida = QString::fromUtf8(proc.readAllStandardOutput() + proc.readAllStandardError());
        qInfo().noquote() << salida;
        QVERIFY2(proc.exitStatus() == QProcess::NormalExit && proc.exitCode() == 0, qPrintable(salida));

        // The data sheets' discharge dates read as dates shown dd/mm/yyyy.
        const QStringList hojasDatos{QStringLiteral("DATOS_VELMORIAS"), QStringLiteral("DATOS_PROCEDIMIENTOS"),
                                     QStringLiteral("DATOS_INTERCONSULTAS")};
        QString error;
        // error is filled when the sheets can't be read; it must stay empty before the classes are
        // trusted.
        const auto clases = test::clasesDeCeldas(x, hojasDatos, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        for (const QString& h : hojasDatos) {
            // Only the FECHAALTA columns are checked for date cells in each data sheet.
            const QStringList mal = test::fechasFueraDeLugar(clases.value(h), {QStringLiteral("FECHAALTA")});
            QVERIFY2(mal.isEmpty(), qPrintable(h + QStringLiteral(": ") + mal.join(QStringLiteral("; "))));
        }
    }

    // A year with no records must still export: the package stays consistent, and the first pivot
    // occupies B6:C8.
    void anoVacio()
    {
        test::Fixture fx;
        ui::ScriptedPrompter p;
        exchange::TablaDinamica t(fx.estado(), p);
        QVERIFY2(t.GeneraTablaDinamica(), qPrintable(p.ultimoTexto()));
        revisaPaquete(t.rutaLibro());
        QCOMPARE(test::atributos(test::parteXlsx(t.rutaLibro(), QStringLiteral("xl/pivotTables/pivotTable1.xml")),
                                 QStringLiteral("location"), QStringLiteral("ref")),
                 QStringList{QStringLiteral("B6:C8")});
    }

    // Every failure shows its error and leaves the earlier files as they were,
    // no temporary beside them and no descriptor of one open. A destination
    // that cannot take the workbook is refused before any work starts.
    void fallas_data()
    {
        // caso picks the obstacle to set up; texto is a fragment the single error message must
        // contain.
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("texto");
        // Dropping this catalogue must make the message name the missing table.
        QTest::addRow("missing catalogue") << "catalogo" << "CatLugarAcc";
        QTest::addRow("too many rows") << "renglones"
                                       << "El año tiene más renglones de los que caben en una hoja de cálculo "
                                          "(1,048,575); no se generó el archivo";
        // The workbook's path is a folder, so it can't be replaced.
        QTest::addRow("workbook in the way") << "ocupado" << "TablaDinamicaVelmorias.xlsx es una carpeta";
        QTest::addRow("data root takes no file") << "inmutable" << "permiso denegado";
        // The engine's reason names no file: the message names the one it was making.
        QTest::addRow("disk full") << "lleno" << "No se pudo generar el archivo ";
    }

    // Each case seeds both earlier files, sets up its obstacle, runs the export, then checks the
    // message, the files and that nothing was left behind.
    void fallas()
    {
        QFETCH(QString, caso);
        QFETCH(QString, texto);
        test::Fixture fx;
        sintetico::Generador g(fx.db());
        g.llena(5);
        ui::ScriptedPrompter p;
        exchange::TablaDinamica t(fx.estado(), p);
        // Marker bytes for the earlier work database; they must still be there at the end,
        // whatever failed.
        escribe(t.rutaTrabajo(), "base anterior");
        if (caso == QLatin1String("ocupado")) {
            // A folder holding an entry makes the workbook path unusable as a file. That is why
            // this case seeds no earlier workbook.
            QVERIFY(QDir(fx.raiz()).mkpath(QStringLiteral("TablaDinamicaVelmorias.xlsx/dentro")));
        } else {
            escribe(t.rutaLibro(), "libro anterior");
        }
        if (caso == QLatin1String("catalogo"))
            fx.db().exec(QStringLiteral("DROP TABLE CatLugarAcc"));
        // With 5 records and a limit of 4 rows, the records sheet overflows before any file is
        // written.
        if (caso == QLatin1String("renglones"))
            t.setLimiteRenglones(4);
        std::optional<test::CarpetaInmutable> inmutable;
        if (caso == QLatin1String("inmutable")) {
            // When the flag can't be set the case is skipped. Otherwise the expected text gains
            // the folder prefix built below.
            if (!inmutable.emplace(fx.raiz()).activa())
                QSKIP("the immutable flag cannot be set here");
            texto = QStringLiteral("No se puede escribir en la carpeta %1: %2").arg(QDir::toNativeSeparators(fx.raiz()), texto);
        }
        if (caso == QLatin1String("lleno"))
            texto += QDir::toNativeSeparators(t.rutaTrabajo()) + QStringLiteral(": ");
        // A known status lets the check further down prove the failure clears it to empty.
        fx.estado().setMensaje(QStringLiteral("antes"));
        // Records every status text, so the refused cases can show no catalogue stage was
        // announced.
        QSignalSpy textos(&fx.estado(), &db::ProgramState::mensajeCambiado);
        // Baseline of open descriptors on removed files, compared again once the export is over.
        const int borrados = test::abiertosBorrados();

        {
            // The size cap lives only inside this block, so it is lifted before any check reads or
            // lists files.
            std::optional<test::TopeDeArchivos> tope;
            if (caso == QLatin1String("lleno"))
                QVERIFY(tope.emplace(64 * 1024).activo());
            QVERIFY(!t.GeneraTablaDinamica());
        }
        // The flag is cleared before the checks, so the fixture root can be read and later
        // removed.
        inmutable.reset();
        QCOMPARE(p.mensajes().size(), 1);
        QCOMPARE(p.mensajes()[0].tipo, ui::ScriptedPrompter::Tipo::Error);
        QCOMPARE(p.mensajes()[0].titulo, kTitulo);
        QVERIFY2(p.mensajes()[0].texto.contains(texto), qPrintable(p.mensajes()[0].texto));
        // The message never shows a temporary file's name.
        QVERIFY2(!p.mensajes()[0].texto.contains(QStringLiteral(".tmp")), qPrintable(p.mensajes()[0].texto));
        // In these two cases the destination is refused before the first stage, so no status text
        // may mention CATALOGOS.
        if (caso == QLatin1String("ocupado") || caso == QLatin1String("inmutable")) {
            // Refused before the first stage.
            for (const QList<QVariant>& senal : std::as_const(textos))
                QVERIFY2(!senal.value(0).toString().contains(QStringLiteral("CATALOGOS")), qPrintable(senal.value(0).toString()));
        }
        // A removed file's last descriptor is closed on a worker thread, soon.
        QTRY_COMPARE(test::abiertosBorrados(), borrados);
        QCOMPARE(fx.estado().mensaje(), QString());
        QCOMPARE(lee(t.rutaTrabajo()), QByteArray("base anterior"));
        // In the folder case there is no earlier workbook to read back or to mention in the
        // message.
        if (caso != QLatin1String("ocupado")) {
            QCOMPARE(lee(t.rutaLibro()), QByteArray("libro anterior"));
            // The clerk reads that the earlier file stayed, whatever failed.
            QVERIFY2(p.mensajes()[0].texto.contains(
                         QRegularExpression(QStringLiteral("; el archivo anterior quedó como estaba\\.?$"))),
                     qPrintable(p.mensajes()[0].texto));
        }
        // Neither the root nor the data folder may keep any temporary, including suffixed ones
        // like *.tmp.xyz.
        QCOMPARE(QDir(fx.raiz()).entryList({QStringLiteral("*.tmp*")}, QDir::Files), QStringList());
        QCOMPARE(QDir(fx.estado().RutaDatos()).entryList({QStringLiteral("*.tmp*")}, QDir::Files), QStringList());
        // The work file is no longer attached to the year connection.
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT count(*) FROM pragma_database_list WHERE name = 'din'")).toInt(), 0);
    }

    // "Cancelar" while the work database or the workbook is made, or while
    // the workbook is packed (held here until the test lets it go): at once,
    // both earlier files as they were, no work file, no box, nothing left
    // running.
    void cancelada_data()
    {
        // texto is the progress text at whose first appearance the script presses Cancelar.
        QTest::addColumn<QString>("texto");
        QTest::addRow("work database") << "GENERANDO TABLA DINAMICA DE VELMORIAS";
        // The first two stages differ only by their trailing dots, so the comparison must be
        // exact.
        QTest::addRow("workbook") << "GENERANDO TABLA DINAMICA DE VELMORIAS.............";
        QTest::addRow("packing") << "COMPRIMIENDO TABLA DINAMICA DE VELMORIAS.............";
    }

    void cancelada()
    {
        QFETCH(QString, texto);
        test::Fixture fx;
        sintetico::Generador g(fx.db());
        g.llena(20);
        ui::ScriptedPrompter p;
        exchange::TablaDinamica t(fx.estado(), p);
        escribe(t.rutaTrabajo(), "base anterior");
        escribe(t.rutaLibro(), "libro anterior");
        // Leftover from a dead run beside the work file. The temporary-file checks at the end
        // require it to be gone.
        escribe(t.rutaTrabajo() + QStringLiteral(".AbCdEf.tmp"), "de una corrida muerta");
        test::Retencion retencion;
        const QString raiz = fx.raiz();
        // Inside the packing step, each workbook temporary gets a further-suffixed companion, then
        // the hook waits on the retention until released. If a companion can't be created it
        // returns without waiting.
        files::ponGanchoEmpaque([&retencion, raiz] {
            // As if stopped while the zip library rewrote the workbook.
            const QDir d(raiz);
            for (const QString& n : d.entryList({QStringLiteral("TablaDinamicaVelmorias.xlsx.*.tmp")}, QDir::Files)) {
                QFile f(d.filePath(n + QStringLiteral(".Zx9Yw8")));
                if (!f.open(QIODevice::WriteOnly))
                    return;
            }
            retencion.espera();
        });
        bool visto = false;
        QElapsedTimer reloj;
        // Answers true from the first call carrying the stage text onward, which the export takes
        // as Cancelar. The timer starts at that first match.
        ui::TrabajoLargo::ponGuion([&](const QString& t, qint64, qint64) {
            if (!visto && t == texto)
                reloj.start();
            return visto = visto || t == texto;
        });
        QVERIFY(!t.GeneraTablaDinamica());
        // Time from the cancel answer to the export's return.
        const qint64 tardanza = reloj.elapsed();
        // Both hooks are cleared before the retention is released, so nothing later in this slot
        // runs them again.
        ui::TrabajoLargo::ponGuion({});
        files::ponGanchoEmpaque({});
        retencion.suelta();
        QVERIFY(visto);
        // Returning well within half the retention limit shows the export did not wait for the
        // held packing to end.
        QVERIFY2(tardanza < test::Retencion::kMaximoMs / 2, qPrintable(QString::number(tardanza)));
        // Every child process must be gone within 10 s of the return.
        QTRY_VERIFY_WITH_TIMEOUT(test::sinProcesosHijos(), 10000);
        // Cancelling shows no box at all; only the status text reports it.
        QCOMPARE(p.textos(), QStringList{});
        QCOMPARE(fx.estado().mensaje(), QStringLiteral("Tabla dinámica cancelada....."));
        QCOMPARE(lee(t.rutaTrabajo()), QByteArray("base anterior"));
        QCOMPARE(lee(t.rutaLibro()), QByteArray("libro anterior"));
        QCOMPARE(QDir(fx.raiz()).entryList({QStringLiteral("*.tmp*")}, QDir::Files), QStringList());
        QCOMPARE(QDir(fx.estado().RutaDatos()).entryList({QStringLiteral("*.tmp*")}, QDir::Files), QStringList());
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT count(*) FROM pragma_database_list WHERE name = 'din'")).toInt(), 0);
    }

    // Where no process of its own can pack the workbook (no descriptor left
    // for its pipe, or the system refuses a new process) the export fails at
    // once, naming the workbook: nothing is packed here instead, nothing is
    // left open, the year database keeps its locks and both earlier files
    // stay as they were.
    void sinProcesoDeEmpaque_data()
    {
        // Rows come from a shared helper that supplies the sinDescriptores and razon columns.
        test::filasSinProcesoDeEmpaque();
    }
    void sinProcesoDeEmpaque()
    {
        QFETCH(bool, sinDescriptores);
        QFETCH(QString, razon);
        test::Fixture fx;
        sintetico::Generador g(fx.db());
        g.llena(20);
        ui::ScriptedPrompter p;
        exchange::TablaDinamica t(fx.estado(), p);
        escribe(t.rutaTrabajo(), "base anterior");
        escribe(t.rutaLibro(), "libro anterior");
        // Snapshot of the year database path and both folders; cambios() returns an empty string
        // when nothing differs.
        const test::SinRastro rastro(fx.estado().RutaBase(), {fx.raiz(), fx.estado().RutaDatos()});
        test::SinProcesoDeEmpaque sinProceso(sinDescriptores);
        const bool hecha = t.GeneraTablaDinamica();
        // The restriction is lifted before any check, since a failing QCOMPARE returns from the
        // slot at once.
        sinProceso.termina();
        QCOMPARE(rastro.cambios(), QString());
        QVERIFY(!hecha);
        // The message names the workbook, not a temporary, and ends with the system's reason and
        // the kept-file clause.
        QCOMPARE(p.textos(), QStringList{QStringLiteral("No se pudo escribir %1: no se pudo iniciar su empaque (%2); "
                                                        "el archivo anterior quedó como estaba")
                                             .arg(QDir::toNativeSeparators(t.rutaLibro()), razon)});
        QCOMPARE(lee(t.rutaTrabajo()), QByteArray("base anterior"));
        QCOMPARE(lee(t.rutaLibro()), QByteArray("libro anterior"));
    }

    // Where the pivot tables cannot be added to the packed workbook (here the
    // size the system allows a file runs out as they are), the message names
    // the workbook once, never its temporary, gives the system's reason and
    // says the earlier workbook was kept: both earlier files stay as they
    // were and no temporary is left.
    void fallaAlAgregarLasTablas()
    {
        test::Fixture fx;
        sintetico::Generador g(fx.db());
        g.llena(2);
        const QDateTime momento(QDate(2016, 5, 4), QTime(10, 30));
        ui::ScriptedPrompter p;
        exchange::TablaDinamica t(fx.estado(), p);
        t.setMomento(momento);
        // A first, complete export gives the size the second one is capped just below.
        QVERIFY2(t.GeneraTablaDinamica(), qPrintable(p.ultimoTexto()));
        const qint64 completo = QFileInfo(t.rutaLibro()).size();
        const QByteArray base = lee(t.rutaTrabajo());
        const QByteArray libro = lee(t.rutaLibro());
        // In the packing's process alone (the work database, written before,
        // is larger than the workbook), a little short of the whole workbook:
        // what the spreadsheet library packs fits, the tables added after do not.
        files::ponGanchoEmpaque([completo] {
            // Static, so the cap object persists after the hook returns. emplace replaces any
            // earlier one, e.g. a 10000-byte workbook gives a cap of 9960.
            static std::optional<test::TopeDeArchivos> tope;
            tope.emplace(completo - 40);
        });
        // Clears the hook even if a check below returns early.
        const auto quitaGancho = qScopeGuard([] { files::ponGanchoEmpaque({}); });
        // A second exporter with its own prompter, so only the second run's messages are compared.
        ui::ScriptedPrompter otra;
        exchange::TablaDinamica segunda(fx.estado(), otra);
        segunda.setMomento(momento);
        QVERIFY(!segunda.GeneraTablaDinamica());
        QCOMPARE(otra.textos(),
                 QStringList{QStringLiteral("No se pudo escribir %1: no se pudieron agregar las tablas dinámicas "
                                            "(no se pudo escribir el archivo: el archivo excede el tamaño que se le "
                                            "permite); el archivo anterior quedó como estaba")
                                 .arg(QDir::toNativeSeparators(t.rutaLibro()))});
        // No packing process may outlive the failure.
        QTRY_VERIFY_WITH_TIMEOUT(test::sinProcesosHijos(), 10000);
        QCOMPARE(lee(t.rutaTrabajo()), base);
        QCOMPARE(lee(t.rutaLibro()), libro);
        QCOMPARE(QDir(fx.raiz()).entryList({QStringLiteral("*.tmp*")}, QDir::Files), QStringList());
        QCOMPARE(QDir(fx.estado().RutaDatos()).entryList({QStringLiteral("*.tmp*")}, QDir::Files), QStringList());
    }

    // Where no descriptor is left for a sheet's work file, the first one or
    // one made while others are open, the export fails naming the workbook,
    // the sheet, the system's reason and, when there is one, that the earlier
    // workbook was kept: nothing of it stays open, no process is left, the
    // year database keeps its locks and both earlier files stay as they were.
    void sinDescriptoresParaUnaHoja_data()
    {
        // hoja is the 1-based sheet whose work file gets no descriptor; anterior says whether an
        // earlier workbook exists.
        QTest::addColumn<int>("hoja");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<bool>("anterior");
        QTest::addRow("first sheet") << 1 << "VELMORIAS" << true;
        // Without an earlier workbook, the message must end without the kept-file clause.
        QTest::addRow("first sheet, first workbook") << 1 << "VELMORIAS" << false;
        // Sheet 4 is DATOS_VELMORIAS, reached while the three pivot sheets' work files are still
        // open.
        QTest::addRow("first data sheet, three work files open") << 4 << "DATOS_VELMORIAS" << true;
    }
    void sinDescriptoresParaUnaHoja()
    {
        QFETCH(int, hoja);
        QFETCH(QString, nombre);
        QFETCH(bool, anterior);
        test::Fixture fx;
        sintetico::Generador g(fx.db());
        g.llena(20);
        ui::ScriptedPrompter p;
        exchange::TablaDinamica t(fx.estado(), p);
        escribe(t.rutaTrabajo(), "base anterior");
        if (anterior)
            escribe(t.rutaLibro(), "libro anterior");
        const test::SinRastro rastro(fx.estado().RutaBase(), {fx.raiz(), fx.estado().RutaDatos()});
        test::SinDescriptoresParaHoja sinDescriptores(hoja);
        const bool hecha = t.GeneraTablaDinamica();
        // The restriction is lifted before the checks, which may return early.
        sinDescriptores.termina();
        QCOMPARE(rastro.cambios(), QString());
        QVERIFY(!hecha);
        QCOMPARE(p.textos(),
                 QStringList{QStringLiteral("No se pudo escribir %1: no se pudo agregar la hoja %2 "
                                            "(hay demasiados archivos abiertos)%3")
                                 .arg(QDir::toNativeSeparators(t.rutaLibro()), nombre,
                                      anterior ? QStringLiteral("; el archivo anterior quedó como estaba") : QString())});
        QCOMPARE(lee(t.rutaTrabajo()), QByteArray("base anterior"));
        // Without an earlier workbook there is nothing to read back.
        if (anterior)
            QCOMPARE(lee(t.rutaLibro()), QByteArray("libro anterior"));
    }
};

// Runs the slots in a core application with no GUI, so the prompter is the only source of message
// boxes.
QTEST_GUILESS_MAIN(TstTablaDinamicaLibro)
#include "tst_tabla_dinamica_libro.moc"
