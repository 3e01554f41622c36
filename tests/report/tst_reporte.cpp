/*
 * Tests report jobs from template to text, laid-out document and PDF. Each case writes a template
 * into a test::Carpeta, builds a ReportJob for it, sets parameters and row sets, and then calls
 * toText, render or toPdf. The failure cases check which ReportError kind is thrown and which
 * names it quotes. The layout cases compare the row-shape reader leeHtml with QTextDocument's
 * reading, and check column widths, group titles, page breaks, progress stages and file
 * replacement. The PDF cases read results back through poppler tools found on PATH, and skip when
 * pdftotext or pdfinfo is absent.
 */
#include "enlace_puntos.h"
#include "fixture.h"
#include "registro_avance.h"
#include "support_reportes.h"

#include "db/database.h"
#include "report/documento.h"
#include "report/lector_html.h"
#include "report/plantilla.h"
#include "report/reporte.h"
#include "ui/trabajo.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>
#include <algorithm>

using namespace vel;
using report::ReportError;
using report::ReportJob;

namespace {

// Gives the full path of a program found on PATH. The result is empty when the program isn't
// there, and the PDF tests use that empty result to decide to skip.
QString herramienta(const QString& nombre)
{
    return QStandardPaths::findExecutable(nombre);
}

// Starts the program, waits up to 60 seconds and returns only its standard output, decoded as
// UTF-8. The exit code and standard error are not read, so a tool that fails returns empty or
// partial text, and the caller's checks on that text are what fail.
QString salidaDe(const QString& programa, const QStringList& args)
{
    QProcess p;
    p.start(programa, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Every file of a folder, temporaries and hidden ones included.
QStringList archivosDe(const QString& carpeta)
{
    // QDir::Files leaves folders out. Sorting by name lets callers compare the result with a fixed
    // list.
    return QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Extracts a single page by giving pdftotext the same number for -f and -l. Pages count from 1.
// -layout keeps the cells of a table row on one line with blanks between them, and "-" sends the
// text to standard output.
QString textoPdf(const QString& pdf, int pagina)
{
    return salidaDe(herramienta(QStringLiteral("pdftotext")),
                    {QStringLiteral("-f"), QString::number(pagina), QStringLiteral("-l"), QString::number(pagina),
                     QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

} // namespace

// Runs as one Qt Test object. Each private slot is a test, and each slot ending in _data supplies
// the rows for the slot of the same name.
class TstReporte : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::preparaEntorno(); }
    // Runs after every test function and every data row. Passing an empty function drops the
    // opener set in errorNombraLoQueFalta, whose lambda holds a reference to a local bool that no
    // longer exists once that test returns.
    void cleanup() { report::setPreviewOpener({}); }

    // Each row pairs a template name and its text with the expected error kind and the names the
    // error must quote. A missing file is named with ".html" added, as in "rptNoExiste.html". A
    // name climbing out of the folder with ".." is reported as missing, but under the name exactly
    // as given. Missing values are listed in the order the template uses them, e.g. Sexo before
    // Tipo.
    void errorNombraLoQueFalta_data()
    {
        QTest::addColumn<QString>("plantilla"); // "" leaves the job without a template
        QTest::addColumn<QString>("texto");     // "" writes no file
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QStringList>("nombres");
        // left(10) keeps exactly "{{#Filas}}" (2 + 1 + 5 + 2 characters), which gives a section
        // that opens and never closes.
        const QString conFilas = QStringLiteral("{{#Filas}}{{CLAVE}}{{/Filas}}");
        QTest::addRow("no template named") << "" << "" << int(ReportError::Kind::NoTemplate) << QStringList();
        QTest::addRow("template missing") << "rptNoExiste" << "" << int(ReportError::Kind::MissingTemplate)
                                          << QStringList{"rptNoExiste.html"};
        QTest::addRow("template outside Reportes") << "../rptFuera" << "" << int(ReportError::Kind::MissingTemplate)
                                                   << QStringList{"../rptFuera"};
        // Unidad is set by the test method and Periodo is not, so only Periodo is reported.
        QTest::addRow("parameter missing") << "rptA" << test::pagina("<p>{{Periodo}} {{Unidad}}</p>")
                                           << int(ReportError::Kind::MissingValue) << QStringList{"Periodo"};
        QTest::addRow("two parameters missing") << "rptA" << test::pagina("<p>{{Sexo}} {{Tipo}}</p>")
                                                << int(ReportError::Kind::MissingValue) << QStringList{"Sexo", "Tipo"};
        // The job's Filas rows hold CLAVE but not DESCRIP, so the row field is named, not the set.
        QTest::addRow("row field missing") << "rptA" << test::pagina("{{#Filas}}<p>{{CLAVE}} {{DESCRIP}}</p>{{/Filas}}")
                                           << int(ReportError::Kind::MissingValue) << QStringList{"DESCRIP"};
        QTest::addRow("row set missing") << "rptA" << test::pagina("{{#Causas}}<p>{{CLAVE}}</p>{{/Causas}}")
                                         << int(ReportError::Kind::MissingValue) << QStringList{"Causas"};
        // An inverted section also needs its set to exist: a set that is absent is reported rather
        // than read as empty.
        QTest::addRow("inverted section of a missing set") << "rptA" << test::pagina("{{^Causas}}<p>nada</p>{{/Causas}}")
                                                           << int(ReportError::Kind::MissingValue) << QStringList{"Causas"};
        // Triple braces would write a value without escaping it. They are refused as a bad
        // template, and the template file is what gets named.
        QTest::addRow("unescaped value") << "rptA" << test::pagina("<p>{{{Unidad}}}</p>") << int(ReportError::Kind::BadTemplate)
                                         << QStringList{"rptA.html"};
        QTest::addRow("ampersand value") << "rptA" << test::pagina("<p>{{& Unidad}}</p>") << int(ReportError::Kind::BadTemplate)
                                         << QStringList{"rptA.html"};
        QTest::addRow("section left open") << "rptA" << test::pagina(conFilas.left(10)) << int(ReportError::Kind::BadTemplate)
                                           << QStringList{"rptA.html"};
        // A template that no longer shows the job's rows is no report.
        QTest::addRow("emptied template") << "rptA" << test::pagina("") << int(ReportError::Kind::BadTemplate)
                                          << QStringList{"rptA.html"};
        // A text of control and non-page characters must fail as a bad template, not render.
        QTest::addRow("template of garbage") << "rptA" << QStringLiteral("PK\u0003\u0004\u00ff\u00fe basura")
                                             << int(ReportError::Kind::BadTemplate) << QStringList{"rptA.html"};
        // Unidad renders, but the Filas set the job supplies is never shown, so the template is
        // refused in the same way as the emptied one.
        QTest::addRow("rows not shown") << "rptA" << test::pagina("<p>{{Unidad}}</p>")
                                        << int(ReportError::Kind::BadTemplate) << QStringList{"rptA.html"};
        // The second argument of test::pagina sets the orientation. "diagonal" is neither of the
        // values the other tests use ("vertical", "horizontal").
        QTest::addRow("unknown orientation") << "rptA" << test::pagina("<p>x</p>", QStringLiteral("diagonal"))
                                             << int(ReportError::Kind::BadTemplate) << QStringList{"rptA.html"};
    }
    // Every job gets Unidad and a two-row Filas, so the only defect left is the one the row
    // describes. toText must throw with the expected kind and names. Then run must throw as well,
    // without ever calling the preview opener.
    void errorNombraLoQueFalta()
    {
        QFETCH(QString, plantilla);
        QFETCH(QString, texto);
        QFETCH(int, tipo);
        QFETCH(QStringList, nombres);
        test::Carpeta c;
        // An empty text writes no file, so the job finds its template missing, or has no template
        // at all when the name is also empty.
        if (!texto.isEmpty())
            c.escribe(plantilla, texto);
        ReportJob job = c.trabajo(plantilla);
        job.setParam(QStringLiteral("Unidad"), QStringLiteral("TODAS"));
        job.setData(QStringLiteral("Filas"), test::filas(2));
        try {
            job.toText();
            QFAIL("the job rendered");
        } catch (const ReportError& e) {
            QCOMPARE(int(e.kind()), tipo);
            QCOMPARE(e.names(), nombres);
            // Each name must appear between double quotes, e.g. "Periodo" with its quotes. A
            // message that only mentions the word in passing doesn't pass.
            for (const QString& n : nombres)
                QVERIFY2(e.message().contains(QLatin1Char('"') + n + QLatin1Char('"')), qPrintable(e.message()));
        }
        // Nothing is shown when the job fails.
        bool abierto = false;
        // The lambda records any call. abierto is captured by reference, which is why cleanup
        // clears the opener after the test.
        report::setPreviewOpener([&](const ReportJob&, std::shared_ptr<const report::Documento>) { abierto = true; });
        QVERIFY_THROWS_EXCEPTION(ReportError, job.run());
        QVERIFY(!abierto);
    }

    // Without rows at all, a body with nothing to print is refused as well.
    void cuerpoVacioNoEsReporte()
    {
        test::Carpeta c;
        // The header holds the only value. The body has only a paragraph of a blank, which counts
        // as nothing to print. No Filas is set, so the refusal cannot come from unshown rows.
        c.escribe(QStringLiteral("rptA"), test::pagina("<header><p>{{Unidad}}</p></header>  <p> </p>"));
        ReportJob job = c.trabajo(QStringLiteral("rptA"));
        job.setParam(QStringLiteral("Unidad"), QStringLiteral("TODAS"));
        try {
            job.toText();
            QFAIL("the job rendered");
        } catch (const ReportError& e) {
            QCOMPARE(e.kind(), ReportError::Kind::BadTemplate);
            // The template's file name, with its extension and quotes, is what the message must
            // name.
            QVERIFY2(e.message().contains(QStringLiteral("\"rptA.html\"")), qPrintable(e.message()));
        }
    }

    // Code "36" gets a CATESTADOS row in the test body, so its heading carries the description.
    // Code "99" has no row, and its heading falls back to the year alone.
    void iniciaReporteEmpiezaDeCero_data()
    {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("encabezado");
        QTest::addRow("catalogued state") << "36" << "SAN MIGUEL DE LOS LLANOS - 2004";
        QTest::addRow("state not in the catalogue") << "99" << "2004";
    }
    // A first job from IniciaReporte is loaded with a template, parameters, a title and data. A
    // second IniciaReporte on the same estado must start with none of that. Only the data file,
    // the state-and-year heading and the Reportes folder come from the estado.
    void iniciaReporteEmpiezaDeCero()
    {
        QFETCH(QString, estado);
        QFETCH(QString, encabezado);
        test::Fixture fx(QStringLiteral("2004"), estado);
        // INSERT OR REPLACE makes the catalogue row exist whether or not the fixture already had
        // one for "36".
        fx.db().exec(QStringLiteral("INSERT OR REPLACE INTO CATESTADOS (EDO, DESCRIP) VALUES ('36', 'SAN MIGUEL DE LOS LLANOS')"));

        // previo is never rendered. It exists only to leave values behind, if IniciaReporte kept
        // any.
        ReportJob previo = report::IniciaReporte(fx.estado());
        previo.setTemplate(QStringLiteral("rptCatMedicos"));
        previo.setParam(QStringLiteral("DescEstado"), QStringLiteral("X "));
        previo.setParam(QStringLiteral("NumDoc"), QStringLiteral("3"));
        previo.setTitle(QStringLiteral("REPORTE DE LISTA UNO"));
        previo.setData(QStringLiteral("Filas"), test::filas(1));

        const ReportJob job = report::IniciaReporte(fx.estado());
        QVERIFY(job.templateName().isEmpty());
        QVERIFY(job.params().isEmpty());
        QVERIFY(job.title().isEmpty());
        QVERIFY(job.dataNames().isEmpty());
        QCOMPARE(job.dataFile(), fx.estado().RutaBase());
        // With "36" the heading is "SAN MIGUEL DE LOS LLANOS - 2004". With "99" it is just "2004".
        QCOMPARE(job.estadoAno(), encabezado);
        QCOMPARE(job.reportesDir(), fx.estado().rutaReportes());
    }

    void unTrabajoNoHeredaValores()
    {
        // A report that gives fewer values than the one before it finds the rest missing.
        test::Carpeta c;
        c.escribe(QStringLiteral("rptA"), test::pagina(QStringLiteral("<p>{{A}} {{B}} {{C}}</p>")));
        ReportJob primero = c.trabajo(QStringLiteral("rptA"));
        for (const char* n : {"A", "B", "C"})
            primero.setParam(QString::fromLatin1(n), QStringLiteral("valor"));
        // The first job shows all three parameters, which proves the template renders once every
        // value is given.
        QVERIFY(primero.toText().contains(QStringLiteral("valor valor valor")));

        // The second job comes from the same folder and template, and sets only A.
        ReportJob segundo = c.trabajo(QStringLiteral("rptA"));
        segundo.setParam(QStringLiteral("A"), QStringLiteral("1"));
        try {
            segundo.toText();
            QFAIL("the second job rendered with the first one's values");
        } catch (const ReportError& e) {
            // B and C are reported in the order the template uses them, and A is not among them.
            QCOMPARE(e.names(), (QStringList{"B", "C"}));
        }
    }

    // A value is printed as the text it holds. Markup, ampersands and quotes stay as typed,
    // accents pass through, mustache tags inside a value are not expanded a second time, and an
    // entity written as text is not decoded.
    void valoresSeMuestranComoTexto_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("visto");
        QTest::addRow("markup") << "<b>NEGRITA</b> & 'comillas'" << "<b>NEGRITA</b> & 'comillas'";
        QTest::addRow("accents") << "Ñandú, cólera, pingüino" << "Ñandú, cólera, pingüino";
        QTest::addRow("mustache tags") << "{{Otro}}" << "{{Otro}}";
        QTest::addRow("entity text") << "&amp;nbsp;" << "&amp;nbsp;";
    }
    void valoresSeMuestranComoTexto()
    {
        QFETCH(QString, valor);
        QFETCH(QString, visto);
        test::Carpeta c;
        c.escribe(QStringLiteral("rptA"), test::pagina(QStringLiteral("<p>Unidad: {{Unidad}}</p>")));
        ReportJob job = c.trabajo(QStringLiteral("rptA"));
        job.setParam(QStringLiteral("Unidad"), valor);
        // Looking for "Unidad: " followed by the value shows that "<b>" did not turn into bold
        // formatting, which toText would drop.
        QVERIFY2(job.toText().contains(QStringLiteral("Unidad: ") + visto), qPrintable(job.toText()));
    }

    // A section is false for an empty string or a null value. Zero counts as a value and prints
    // "0". A whole double prints without decimals, so 12.0 shows as "12". A date prints as
    // dd/MM/yyyy, so 7 March 2004 shows as "07/03/2004".
    void seccionesSobreValores_data()
    {
        QTest::addColumn<QVariant>("nota");
        QTest::addColumn<QString>("visto");
        QTest::addRow("empty value is false") << QVariant(QString()) << "Sin nota";
        QTest::addRow("NULL value is false") << QVariant() << "Sin nota";
        QTest::addRow("a value shows") << QVariant(QStringLiteral("urgente")) << "Nota: urgente";
        QTest::addRow("zero is a value") << QVariant(0) << "Nota: 0";
        QTest::addRow("whole double without decimals") << QVariant(12.0) << "Nota: 12";
        QTest::addRow("date as dd/mm/yyyy") << QVariant(QDate(2004, 3, 7)) << "Nota: 07/03/2004";
    }
    // The template spells the same field as "nota", "NOTA" and "Nota", and the set is given as
    // "filas" against "{{#Filas}}". The render therefore only succeeds if names match regardless
    // of case.
    void seccionesSobreValores()
    {
        QFETCH(QVariant, nota);
        QFETCH(QString, visto);
        test::Carpeta c;
        c.escribe(QStringLiteral("rptA"),
                  test::pagina(QStringLiteral("{{#Filas}}<p>{{#nota}}Nota: {{NOTA}}{{/nota}}{{^Nota}}Sin nota{{/Nota}}</p>{{/Filas}}")));
        db::RowSet rs;
        rs.columns = {QStringLiteral("Nota")};
        rs.rows.push_back({nota});
        ReportJob job = c.trabajo(QStringLiteral("rptA"));
        job.setData(QStringLiteral("filas"), rs);
        QVERIFY2(job.toText().contains(visto), qPrintable(job.toText()));
    }

    // agrupaFilas turns a row set into a list of maps. Each map holds the key columns and a list
    // of its rows under the name given, here "Filas". The template then nests that list inside
    // Grupos.
    void listadoAgrupado()
    {
        test::Carpeta c;
        c.escribe(QStringLiteral("rptA"),
                  test::pagina(QStringLiteral("<table><thead><tr><th>Clave</th><th>Nombre</th></tr></thead><tbody>"
                                        "{{#Grupos}}<tr class=\"grupo\"><td colspan=\"2\">Estado {{EDO}}</td></tr>"
                                        "{{#Filas}}<tr><td>{{CLAVE}}</td><td>{{NOMBRE}}</td></tr>{{/Filas}}{{/Grupos}}"
                                        "</tbody></table>")));
        db::RowSet rs;
        rs.columns = {QStringLiteral("EDO"), QStringLiteral("CLAVE"), QStringLiteral("NOMBRE")};
        // Keys in order are 09, 09, 15, 09, which gives three groups: 09 with rows 1 and 2, 15
        // with row 3, and 09 again with row 4.
        rs.rows = {{"09", "1", "UNO"}, {"09", "2", "DOS"}, {"15", "3", "TRES"}, {"09", "4", "CUATRO"}};
        ReportJob job = c.trabajo(QStringLiteral("rptA"));
        job.setData(QStringLiteral("Grupos"), report::agrupaFilas(rs, {QStringLiteral("EDO")}, QStringLiteral("Filas")));
        // Groups follow the rows' order: a key that comes back opens a new group.
        QCOMPARE(job.toText(), QStringLiteral("Reporte de Prueba\nSAN MIGUEL DE LOS LLANOS - 2004\n\n"
                                              "Clave | Nombre\nEstado 09\n1 | UNO\n2 | DOS\nEstado 15\n3 | TRES\n"
                                              "Estado 09\n4 | CUATRO\n"));
        // Grouping on a column the set doesn't have (JUR) is an error, not a single group.
        QVERIFY_THROWS_EXCEPTION(ReportError, report::agrupaFilas(rs, {QStringLiteral("JUR")}, QStringLiteral("Filas")));

        // A key stored in another case is the same key to the database, and one group here.
        db::RowSet medicos;
        medicos.columns = {QStringLiteral("NOVEK"), QStringLiteral("CEDULA")};
        // The first two keys differ only in case and must fall in one group with 2 rows. That
        // group keeps the spelling of its first row, "DVSSA000020". ZZSSA999999 makes the second
        // group.
        medicos.rows = {{"DVSSA000020", "1"}, {"dvssa000020", "2"}, {"ZZSSA999999", "3"}};
        const QVariantList grupos = report::agrupaFilas(medicos, {QStringLiteral("NOVEK")}, QStringLiteral("Filas"));
        QCOMPARE(grupos.size(), 2);
        QCOMPARE(grupos[0].toMap().value(QStringLiteral("NOVEK")).toString(), QStringLiteral("DVSSA000020"));
        QCOMPARE(grupos[0].toMap().value(QStringLiteral("Filas")).toList().size(), 2);
    }

    // A row's counts reach the template whatever list or map holds them.
    void listasDeCuentas_data()
    {
        QTest::addColumn<QVariant>("fila");
        const QStringList cuentas{QStringLiteral("4"), QStringLiteral("0"), QStringLiteral("12")};
        // The same counts appear once as numbers and once as texts. {{.}} prints the current
        // element of the list, and the 0 must still appear.
        const QVariantList variantes{4, 0, 12};
        QTest::addRow("map with a list of values") << QVariant(QVariantMap{{"Causa", "A09"}, {"Cuentas", variantes}});
        QTest::addRow("map with a list of texts") << QVariant(QVariantMap{{"Causa", "A09"}, {"Cuentas", cuentas}});
        QTest::addRow("hash with a list of texts") << QVariant(QVariantHash{{"Causa", "A09"}, {"Cuentas", cuentas}});
    }
    void listasDeCuentas()
    {
        QFETCH(QVariant, fila);
        test::Carpeta c;
        c.escribe(QStringLiteral("rptA"), test::pagina(QStringLiteral(
                                              "<table>{{#Filas}}<tr><td>{{Causa}}</td>{{#Cuentas}}<td>{{.}}</td>{{/Cuentas}}"
                                              "</tr>{{/Filas}}</table>")));
        ReportJob job = c.trabajo(QStringLiteral("rptA"));
        job.setData(QStringLiteral("Filas"), QVariantList{fila});
        // Cells end as "A09 | 4 | 0 | 12" in every form, which shows that a map, a hash, a number
        // list and a text list all reach the template alike.
        QVERIFY2(job.toText().endsWith(QStringLiteral("\nA09 | 4 | 0 | 12\n")), qPrintable(job.toText()));
    }

    void hojaDeCuentas()
    {
        // The emergency statistics sheet: 243 counts, each a named value placed on a form.
        QString celdas;
        // 243 cells, 9 to a row, make 27 rows. <tr> opens when i % 9 is 0 and closes when it is 8,
        // and since 243 = 27 × 9 the last row is closed.
        for (int i = 0; i < 243; ++i)
            celdas += (i % 9 == 0 ? QStringLiteral("<tr>") : QString()) + QStringLiteral("<td class=\"num\">{{ln%1}}</td>").arg(i) +
                      (i % 9 == 8 ? QStringLiteral("</tr>") : QString());
        test::Carpeta c;
        c.escribe(QStringLiteral("rptHoja"), test::pagina(QStringLiteral("<p>Cama: {{Cama}}</p><table>") + celdas +
                                                          QStringLiteral("</table>")));
        ReportJob job = c.trabajo(QStringLiteral("rptHoja"));
        job.setParam(QStringLiteral("Cama"), QStringLiteral("Todos los Tipos de Camas"));
        // Cell ln i holds i × 3, so each printed number tells which cell it came from.
        for (int i = 0; i < 243; ++i)
            job.setParam(QStringLiteral("ln%1").arg(i), QString::number(i * 3));
        const QStringList lineas = job.toText().split(QLatin1Char('\n'));
        QCOMPARE(lineas.value(3), QStringLiteral("Cama: Todos los Tipos de Camas"));
        QCOMPARE(lineas.value(4), QStringLiteral("0 | 3 | 6 | 9 | 12 | 15 | 18 | 21 | 24"));
        QCOMPARE(lineas.value(30), QStringLiteral("702 | 705 | 708 | 711 | 714 | 717 | 720 | 723 | 726"));
        // All 27 rows and the paragraph must fit on a single page.
        QCOMPARE(job.render()->paginas(), 1);
    }

    // textoNodo decodes entities and folds every run of spaces, tabs and newlines into one space,
    // keeping one space at each end. Decimal and hex references both decode, so "&#241;" and
    // "&#xF1;" both give ñ. &nbsp; becomes U+00A0 and is not folded. An ampersand that starts no
    // known entity, or starts an unknown one, stays as written.
    void textoNodo_data()
    {
        QTest::addColumn<QString>("crudo");
        QTest::addColumn<QString>("texto");
        QTest::addRow("escaped markup") << "&lt;b&gt; &amp; &quot;x&quot; &#39;y&#39;" << "<b> & \"x\" 'y'";
        QTest::addRow("blanks folded") << "  uno \n\t dos  " << " uno dos ";
        QTest::addRow("numeric references") << "&#241;&#xF1;" << "ññ";
        QTest::addRow("named accents") << "Cap&iacute;tulo &mdash; &Ntilde;" << "Capítulo — Ñ";
        QTest::addRow("non-breaking blank kept") << "a&nbsp; b" << "a\u00a0 b";
        QTest::addRow("lone ampersand") << "a & b &x" << "a & b &x";
        QTest::addRow("unknown entity") << "&nadaquever;" << "&nadaquever;";
    }
    void textoNodo()
    {
        QFETCH(QString, crudo);
        QFETCH(QString, texto);
        QCOMPARE(report::detalle::textoNodo(crudo), texto);
    }

    void atajoDeFilasIgualAlDocumento()
    {
        // Long tables are read row shape by row shape; the result must be what
        // QTextDocument reads from the whole table, texts and formats alike.
        QString html = QStringLiteral("<html><head><style>td.rojo { color: #aa0000; }</style></head><body>"
                                      "<div><table width=\"90%\" align=\"center\" cellpadding=\"3\"><thead>"
                                      "<tr><th width=\"20%\">A</th><th width=\"50%\">B</th><th>C</th></tr></thead><tbody>");
        // 80 rows cycle through six shapes, 13 full rounds plus shapes 0 and 1. The shapes are: a
        // group title spanning 3 columns with entities; bold text inside loose blanks with an
        // empty cell; a styled class with a <br>; a total row with colspan 2; escaped brackets
        // with &nbsp; and an HTML comment; and a blank cell beside an inline font size.
        for (int i = 0; i < 80; ++i) {
            switch (i % 6) {
            case 0:
                html += QStringLiteral("<tr class=\"grupo\"><td colspan=\"3\">Grupo &amp; %1 &mdash; fin</td></tr>").arg(i);
                break;
            case 1:
                html += QStringLiteral("<tr><td class=\"num\">%1</td><td>  uno   <b>negrita %1</b> dos </td><td></td></tr>").arg(i);
                break;
            case 2:
                html += QStringLiteral("<tr><td class=\"rojo\">%1</td><td>línea<br>otra %1</td><td class=\"centro\">x</td></tr>")
                            .arg(i);
                break;
            case 3:
                html += QStringLiteral("<tr class=\"total\"><td>Total</td><td colspan=\"2\" class=\"num\">%1</td></tr>").arg(i);
                break;
            case 4:
                html += QStringLiteral("<tr><td>&lt;%1&gt;</td><td>Ñandú&nbsp;ágil <!-- nota --></td><td>%1</td></tr>").arg(i);
                break;
            default:
                html += QStringLiteral("<tr><td> </td><td>%1</td><td><span style=\"font-size:10pt\">grande</span> y chica</td></tr>")
                            .arg(i);
            }
        }
        html += QStringLiteral("</tbody></table></div><p>Fin del reporte</p></body></html>");

        // Both readers get the same stylesheet from the source tree, so differences can only come
        // from how they read the HTML.
        QFile css(QDir(test::rutaFuentes()).filePath(QStringLiteral("Reportes/estilo.css")));
        QVERIFY(css.open(QIODevice::ReadOnly));
        const QString hoja = QString::fromUtf8(css.readAll());

        const report::detalle::Contenido rapido = report::detalle::leeHtml(html, hoja);
        QTextDocument doc;
        // The QTextDocument needs the same base font and stylesheet that the comparison expects
        // leeHtml to use. Both are set before setHtml, because a default stylesheet only applies
        // to HTML set after it.
        QFont base(QStringLiteral("DejaVu Sans"));
        base.setPointSizeF(8);
        doc.setDefaultFont(base);
        doc.setDefaultStyleSheet(hoja);
        doc.setHtml(html);
        const report::detalle::Contenido completo = report::detalle::extraeContenido(doc);

        QCOMPARE(report::detalle::textoContenido(rapido), report::detalle::textoContenido(completo));
        QCOMPARE(rapido.bloques.size(), completo.bloques.size());
        // The div around the table is not a block of its own: the first block must be the Tabla,
        // or std::get throws.
        const auto& a = std::get<report::detalle::Tabla>(rapido.bloques.front());
        const auto& b = std::get<report::detalle::Tabla>(completo.bloques.front());
        QCOMPARE(a.filas, b.filas);
        QCOMPARE(a.columnas, b.columnas);
        QCOMPARE(a.filasEncabezado, b.filasEncabezado);
        QCOMPARE(a.restricciones.size(), b.restricciones.size());
        QCOMPARE(a.alineacion, b.alineacion);
        // The body rows are kept as texts in their shapes; the cells made from
        // them are the document's, row by row.
        QCOMPARE(a.primeraCompacta(), a.filasEncabezado);
        std::vector<report::detalle::Celda> celdasA, celdasB;
        for (int r = 0; r < a.filas; ++r) {
            // Rows are expanded one by one, and each row's cells are appended to one flat list per
            // reader. A row whose cell counts differ fails with its index.
            const auto filaA = a.celdasDeFila(r, false);
            const auto filaB = b.celdasDeFila(r, false);
            QVERIFY2(filaA.size() == filaB.size(), qPrintable(QStringLiteral("row %1").arg(r)));
            celdasA.insert(celdasA.end(), filaA.begin(), filaA.end());
            celdasB.insert(celdasB.end(), filaB.begin(), filaB.end());
        }
        for (size_t i = 0; i < celdasA.size(); ++i) {
            const auto& x = celdasA[i];
            const auto& y = celdasB[i];
            // donde labels every failure with the cell's "row,column".
            const QByteArray donde = QByteArray::number(x.fila) + "," + QByteArray::number(x.columna);
            QVERIFY2(x.fila == y.fila && x.columna == y.columna && x.columnas == y.columnas, donde);
            QVERIFY2(x.fondo == y.fondo, donde);
            QVERIFY2(x.relleno[0] == y.relleno[0] && x.relleno[3] == y.relleno[3], donde);
            QVERIFY2(x.bordes[0].ancho == y.bordes[0].ancho && x.bordes[2].ancho == y.bordes[2].ancho, donde);
            QVERIFY2(x.parrafos.size() == y.parrafos.size(), donde);
            for (size_t k = 0; k < x.parrafos.size(); ++k) {
                const auto& p = x.parrafos[k];
                const auto& q = y.parrafos[k];
                QVERIFY2(p.texto == q.texto, donde + " " + p.texto.toUtf8() + " / " + q.texto.toUtf8());
                // fuente is a pointer in both readers, so the fonts it points to are compared, not
                // the pointers.
                QVERIFY2(p.fuente->font == q.fuente->font, donde);
                QVERIFY2(p.color == q.color && p.alineacion == q.alineacion, donde);
                QVERIFY2(p.formatos.size() == q.formatos.size(), donde);
                // Format ranges must match in position, length and font, so bold runs and inline
                // sizes land on the same characters.
                for (int f = 0; f < p.formatos.size(); ++f) {
                    QVERIFY2(p.formatos[f].start == q.formatos[f].start && p.formatos[f].length == q.formatos[f].length,
                             donde);
                    QVERIFY2(p.formatos[f].format.font() == q.formatos[f].format.font(), donde);
                }
            }
        }
    }

    // Table rows are indexed with the header as row 0: 1 Estado, 2 Municipio, 3 the row "1", 4 the
    // rowspan cell, 5 "z", 6 the row "3", 7 Último, 8 rows in all. finDeGrupo(r) gives the first
    // row after the rows that must stay on a page together starting at r.
    void tituloDeGrupoSeQuedaConSuRenglon()
    {
        const QString html = QStringLiteral(
            "<table><thead><tr><th>A</th><th>B</th></tr></thead><tbody>"
            "<tr><td colspan=\"2\">Estado</td></tr><tr><td colspan=\"2\">Municipio</td></tr><tr><td>1</td><td>x</td></tr>"
            "<tr><td rowspan=\"2\">2</td><td>y</td></tr><tr><td>z</td></tr>"
            "<tr><td>3</td><td>w</td></tr><tr><td colspan=\"2\">Último</td></tr></tbody></table>");
        const auto c = report::detalle::leeHtml(html, QString());
        const auto& t = std::get<report::detalle::Tabla>(c.bloques.front());
        QCOMPARE(t.finDeGrupo(1), 4); // both titles stay with their first row
        QCOMPARE(t.finDeGrupo(4), 6); // a cell spanning two rows keeps them together
        QCOMPARE(t.finDeGrupo(6), 7);
        QCOMPARE(t.finDeGrupo(7), 8); // a title at the end has nothing to keep
    }

    // The expected "Page size" text from pdfinfo. The landscape row swaps the two numbers of the
    // portrait row.
    void pdfDeListado_data()
    {
        QTest::addColumn<QString>("orientacion");
        QTest::addColumn<QString>("tamano");
        QTest::addRow("portrait") << "vertical" << "612 x 792";
        QTest::addRow("landscape") << "horizontal" << "792 x 612";
    }
    // A 180-row listing must fill at least 3 pages. The PDF must have the same page count as the
    // laid-out document, and the orientation's size. Every page repeats the title, heading,
    // period, column header and "Página p de n". The rows must run through the pages in order, and
    // the DejaVu Sans font must be embedded.
    void pdfDeListado()
    {
        QFETCH(QString, orientacion);
        QFETCH(QString, tamano);
        if (herramienta(QStringLiteral("pdftotext")).isEmpty() || herramienta(QStringLiteral("pdfinfo")).isEmpty())
            QSKIP("poppler-utils is not installed");
        test::Carpeta c;
        // Replacing the quoted "\"vertical\"" changes only that attribute value and no other text
        // of the template.
        c.escribe(QStringLiteral("rptA"), test::listado().replace(QStringLiteral("\"vertical\""), QLatin1Char('"') + orientacion + QLatin1Char('"')));
        ReportJob job = c.trabajo(QStringLiteral("rptA"));
        job.setParam(QStringLiteral("Periodo"), QStringLiteral("Del: 01/01/2004 Al 31/03/2004"));
        job.setData(QStringLiteral("Filas"), test::filas(180));
        const auto doc = job.render();
        QVERIFY(doc->paginas() >= 3);

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("listado.pdf"));
        job.toPdf(pdf);
        const QString info = salidaDe(herramienta(QStringLiteral("pdfinfo")), {pdf});
        // The "\n" after the count keeps 3 from matching a line that says 30.
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(doc->paginas()))), qPrintable(info));
        QVERIFY2(info.contains(QStringLiteral("Page size:       ") + tamano), qPrintable(info));

        int ultimaFila = -1;
        for (int p = 1; p <= doc->paginas(); ++p) {
            const QString texto = textoPdf(pdf, p);
            const QByteArray pag = "page " + QByteArray::number(p);
            QVERIFY2(texto.contains(QStringLiteral("Reporte de Prueba")), pag);
            QVERIFY2(texto.contains(QStringLiteral("SAN MIGUEL DE LOS LLANOS - 2004")), pag);
            QVERIFY2(texto.contains(QStringLiteral("Periodo: Del: 01/01/2004 Al 31/03/2004")), pag);
            QVERIFY2(texto.contains(QRegularExpression(QStringLiteral("Clave\\s+Descripción"))), pag);
            QVERIFY2(texto.contains(QStringLiteral("Página %1 de %2").arg(p).arg(doc->paginas())), pag);
            // Rows run on from page to page, none lost or repeated.
            const QRegularExpression fila(QStringLiteral("K(\\d{4})\\s+Ñandú y cólera número (\\d+)"));
            for (auto it = fila.globalMatch(texto); it.hasNext();) {
                const auto m = it.next();
                // ultimaFila starts at -1 and carries across pages, so keys must run K0000, K0001
                // and on with no gap or repeat at any page break.
                QCOMPARE(m.captured(1).toInt(), ultimaFila + 1);
                ultimaFila = m.captured(1).toInt();
            }
        }
        // 180 rows numbered from 0 end at 179.
        QCOMPARE(ultimaFila, 179);
        const QString fuentes = salidaDe(herramienta(QStringLiteral("pdffonts")), {pdf});
        // The line pdffonts prints for the font must show CID TrueType with Identity-H encoding
        // and "yes" in the embedded column.
        QVERIFY2(fuentes.contains(QRegularExpression(QStringLiteral("DejaVuSans\\S*\\s+CID TrueType\\s+Identity-H\\s+yes"))),
                 qPrintable(fuentes));
    }

    // A group that runs on to the next page shows its title there again,
    // under the repeated header; a group that opens a page shows only its own.
    void grupoQueSigueRepiteSuTitulo()
    {
        if (herramienta(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("poppler-utils is not installed");
        QString filas;
        // Two groups of 90 rows each, with keys G1R000 to G2R089. The index is zero-padded to 3
        // digits, so the regex below reads them.
        for (int g = 1; g <= 2; ++g) {
            filas += QStringLiteral("<tr class=\"grupo\"><td colspan=\"2\">GRUPO NUMERO %1</td></tr>").arg(g);
            for (int i = 0; i < 90; ++i)
                filas += QStringLiteral("<tr><td>G%1R%2</td><td>renglón</td></tr>").arg(g).arg(i, 3, 10, QLatin1Char('0'));
        }
        test::Carpeta c;
        c.escribe(QStringLiteral("rptA"), test::pagina(QStringLiteral(
            "<table width=\"100%\"><thead><tr><th>Clave</th><th>Texto</th></tr></thead><tbody>%1</tbody></table>").arg(filas)));
        ReportJob job = c.trabajo(QStringLiteral("rptA"));
        const int paginas = job.render()->paginas();
        // 182 rows are expected to need at least 4 pages, so at least one group crosses a page
        // break.
        QVERIFY(paginas >= 4);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("grupos.pdf"));
        job.toPdf(pdf);
        // When VELMORIAS_CAPTURAS names a folder, the PDF is copied there to be looked at.
        // Otherwise nothing is copied.
        if (const QString capturas = qEnvironmentVariable("VELMORIAS_CAPTURAS"); !capturas.isEmpty())
            QFile::copy(pdf, QDir(capturas).filePath(QStringLiteral("grupos.pdf")));
        static const QRegularExpression fila(QStringLiteral("G(\\d)R\\d{3}"));
        static const QRegularExpression titulo(QStringLiteral("GRUPO NUMERO (\\d)"));
        for (int p = 1; p <= paginas; ++p) {
            const QString texto = textoPdf(pdf, p);
            // The first row key on the page tells which group the page starts in.
            const auto primera = fila.match(texto);
            QVERIFY(primera.hasMatch());
            // The first title on the page names the group of its first row,
            // and comes before it.
            const auto t = titulo.match(texto);
            QVERIFY2(t.hasMatch(), qPrintable(QStringLiteral("page %1").arg(p)));
            QCOMPARE(t.captured(1), primera.captured(1));
            QVERIFY(t.capturedStart() < primera.capturedStart());
            // A page may hold its continued group's title and the title of the next group, but no
            // more than those two.
            QVERIFY(texto.count(QStringLiteral("GRUPO NUMERO")) <= 2);
        }
    }

    // A cell marked no-wrap (white-space: nowrap, as the stylesheet's "clave"
    // and td "num" are) stands whole on one line: its column grows to its
    // longest value and the columns that wrap give the room, down to their
    // words when the page is that narrow. Short tables and long ones (read
    // by shape) alike.
    void valorSinCorte_data()
    {
        QTest::addColumn<QString>("cabeza");
        QTest::addColumn<QString>("fila");
        QTest::addColumn<QStringList>("enteros"); // words found whole in the PDF
        const QString desc = QStringLiteral("<td>Hospital general de zona número uno</td>");
        // A 3% column must still hold the whole key, taking room from the 97% description, whose
        // words must also stay whole.
        QTest::addRow("key in a narrow column")
            << "<th width=\"3%\">Clave</th><th width=\"97%\">Descripción</th>"
            << "<td class=\"clave\">DVMUN000046</td>" + desc
            << QStringList{"DVMUN000046", "Hospital", "general", "número"};
        QString cabeza = QStringLiteral("<th width=\"68%\">Descripción</th>");
        QString fila = desc;
        QStringList enteros{"Hospital", "general"};
        // 68% plus eight 4% columns adds up to 100%. The figures run from 9999999 down by 1111111
        // to 2222222, each expected whole.
        for (int i = 0; i < 8; ++i) {
            cabeza += QStringLiteral("<th width=\"4%\" class=\"num\">Cifra</th>");
            fila += QStringLiteral("<td class=\"num\">%1</td>").arg(9999999 - i * 1111111);
            enteros << QString::number(9999999 - i * 1111111);
        }
        QTest::addRow("figures in narrow columns") << cabeza << fila << enteros;
        cabeza = QStringLiteral("<th>Descripción</th>");
        fila = QStringLiteral("<td>Otorrinolaringología pediátrica</td>");
        enteros.clear();
        // Seven 1% key columns, MWMSA000000 to MWMSA000006, leave the description so little room
        // that only the keys are required whole.
        for (int i = 0; i < 7; ++i) {
            cabeza += QStringLiteral("<th width=\"1%\">Clave</th>");
            fila += QStringLiteral("<td class=\"clave\">MWMSA00000%1</td>").arg(i);
            enteros << QStringLiteral("MWMSA00000%1").arg(i);
        }
        QTest::addRow("keys before words on a narrow page") << cabeza << fila << enteros;
        // A date in a "clave" cell and a decimal figure in a "num" cell must stay whole, even
        // though the widths give them 2% each.
        QTest::addRow("date and hours as figures")
            << "<th width=\"2%\">Alta</th><th width=\"2%\" class=\"num\">Horas</th><th width=\"96%\">Nombre</th>"
            << "<td class=\"clave\">31/12/2004</td><td class=\"num\">1234567.85</td><td>María de los Ángeles</td>"
            << QStringList{"31/12/2004", "1234567.85", "María", "Ángeles"};
    }
    // Each case runs with 2 rows and with 40, so that both the short reading and the long reading
    // by shape are exercised. Only page 1 is searched, so each whole word must be found at least
    // min(rows, 20) times: 2 for the short table, 20 for the long one. test::encimadas must then
    // find no words printed over each other.
    void valorSinCorte()
    {
        QFETCH(QString, cabeza);
        QFETCH(QString, fila);
        QFETCH(QStringList, enteros);
        if (herramienta(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("poppler-utils is not installed");
        for (int filas : {2, 40}) {
            QString cuerpo;
            for (int i = 0; i < filas; ++i)
                cuerpo += QStringLiteral("<tr>") + fila + QStringLiteral("</tr>");
            test::Carpeta c;
            c.escribe(QStringLiteral("rptA"), test::pagina(QStringLiteral(
                "<table width=\"100%\"><thead><tr>%1</tr></thead><tbody>%2</tbody></table>").arg(cabeza, cuerpo)));
            QTemporaryDir dir;
            const QString pdf = dir.filePath(QStringLiteral("sincorte.pdf"));
            c.trabajo(QStringLiteral("rptA")).toPdf(pdf);
            const QVector<test::PalabraPdf> cajas = test::palabrasPdf(pdf);
            QStringList palabras;
            for (const test::PalabraPdf& w : cajas)
                if (w.pagina == 1)
                    palabras << w.texto;
            for (const QString& e : enteros)
                QVERIFY2(palabras.count(e) >= std::min(filas, 20),
                         qPrintable(QStringLiteral("%1 rows: %2 found %3 times in\n%4")
                                        .arg(filas).arg(e).arg(palabras.count(e)).arg(textoPdf(pdf, 1))));
            // Whole, and in its own cell: nothing printed over a neighbour.
            QCOMPARE(test::encimadas(cajas), QStringList());
        }
    }

    // The PDF's text layer holds plain letters, never ligatures, so that a
    // search for a word finds it.
    void pdfSinLigaduras()
    {
        if (herramienta(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("poppler-utils is not installed");
        test::Carpeta c;
        // The words hold the letter pairs fi and fl and the triple ffi, which fonts can join into
        // single glyphs.
        c.escribe(QStringLiteral("rptA"), test::pagina("<p>NO ESPECIFICADO: no especificado, fiel flujo, affine</p>"));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("lig.pdf"));
        c.trabajo(QStringLiteral("rptA")).toPdf(pdf);
        const QString texto = textoPdf(pdf, 1);
        // pdftotext must find each word as plain letters, which only works if the text layer
        // doesn't hold joined glyphs.
        for (const char* palabra : {"no especificado", "fiel", "flujo", "affine"})
            QVERIFY2(texto.contains(QLatin1String(palabra)), qPrintable(texto));
    }

    // A block taller than a page goes on over as many pages as it needs, cut
    // between lines of text: every word printed once, the rows after it too.
    void bloqueMasAltoQueUnaPagina_data()
    {
        // The column gives the template body. filas is the number of rows in the set, and largo is
        // the row given the 1500-word text.
        QTest::addColumn<QString>("cuerpo");
        QTest::addColumn<int>("filas");
        QTest::addColumn<int>("largo"); // index of the row holding the long text
        const QString tabla = QStringLiteral("<table width=\"100%\"><thead><tr><th width=\"15%\">Clave</th>"
                                             "<th width=\"85%\">Nombre</th></tr></thead><tbody>%1</tbody></table>");
        const QString filas = QStringLiteral("{{#Filas}}<tr><td>{{CLAVE}}</td><td>{{NOMBRE}}</td></tr>{{/Filas}}");
        QTest::addRow("row of a short table") << tabla.arg(filas) << 5 << 2;
        QTest::addRow("row of a long table") << tabla.arg(filas) << 80 << 40;
        // Each Filas item gives a title row and a data row, so the long text in item 1 sits beside
        // its group title.
        QTest::addRow("row kept with its group title")
            << tabla.arg(QStringLiteral("{{#Filas}}<tr class=\"grupo\"><td colspan=\"2\">Grupo {{CLAVE}}</td></tr>"
                                        "<tr><td>{{CLAVE}}</td><td>{{NOMBRE}}</td></tr>{{/Filas}}"))
            << 4 << 1;
        // A single paragraph holds the long text between two short ones.
        QTest::addRow("paragraph") << QStringLiteral("<p>Antes</p>{{#Filas}}<p>{{NOMBRE}}</p>{{/Filas}}<p>Fin</p>") << 1 << 0;
    }
    void bloqueMasAltoQueUnaPagina()
    {
        QFETCH(QString, cuerpo);
        QFETCH(int, filas);
        QFETCH(int, largo);
        if (herramienta(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("poppler-utils is not installed");
        test::Carpeta c;
        c.escribe(QStringLiteral("rptA"), test::pagina(cuerpo));
        db::RowSet rs = test::filas(filas);
        QString texto;
        // The long text holds the words palabra0 to palabra1499, so the order and count of words
        // can be checked after extraction.
        for (int i = 0; i < 1500; ++i)
            texto += QStringLiteral("palabra%1 ").arg(i);
        // The second column of row largo is replaced, and every other row keeps its own text.
        rs.rows[static_cast<size_t>(largo)][1] = texto;
        ReportJob job = c.trabajo(QStringLiteral("rptA"));
        job.setData(QStringLiteral("Filas"), rs);
        const int paginas = job.render()->paginas();
        // 1500 words must need at least 3 pages, which forces the block to be cut at least twice.
        QVERIFY(paginas >= 3);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("alto.pdf"));
        job.toPdf(pdf);
        QString todo;
        for (int p = 1; p <= paginas; ++p) {
            const QString pagina = textoPdf(pdf, p);
            QVERIFY2(pagina.contains(QStringLiteral("Página %1 de %2").arg(p).arg(paginas)), qPrintable(pagina));
            todo += pagina;
        }
        const QRegularExpression palabra(QStringLiteral("palabra(\\d+)"));
        int siguiente = 0;
        // Words are read across all pages in order, each number following the one before it, so
        // any word cut, lost or printed twice fails.
        for (auto it = palabra.globalMatch(todo); it.hasNext();)
            QCOMPARE(it.next().captured(1).toInt(), siguiente++);
        QCOMPARE(siguiente, 1500);
        // Every row after the long one must still be printed, found through its "número i" text.
        for (int i = largo + 1; i < filas; ++i)
            QVERIFY2(todo.contains(QStringLiteral("número %1").arg(i)), qPrintable(QString::number(i)));
    }

    // A break after the last block or table, or before the first, must not add an empty page. Only
    // a break between two blocks makes a second page.
    void saltosNoDejanPaginasEnBlanco_data()
    {
        QTest::addColumn<QString>("cuerpo");
        QTest::addColumn<int>("paginas");
        QTest::addRow("break after the last block") << "<p>Uno</p><p style=\"page-break-after: always\">Dos</p>" << 1;
        QTest::addRow("break after the last table")
            << "<p>Uno</p><table style=\"page-break-after: always\"><tr><td>Dos</td></tr></table>" << 1;
        QTest::addRow("break before the first block") << "<p style=\"page-break-before: always\">Uno</p>" << 1;
        QTest::addRow("break between blocks") << "<p style=\"page-break-after: always\">Uno</p><p>Dos</p>" << 2;
    }
    void saltosNoDejanPaginasEnBlanco()
    {
        QFETCH(QString, cuerpo);
        QFETCH(int, paginas);
        test::Carpeta c;
        c.escribe(QStringLiteral("rptA"), test::pagina(cuerpo));
        QCOMPARE(c.trabajo(QStringLiteral("rptA")).render()->paginas(), paginas);
    }

    // A key that must not wrap gets its column wide enough for the key and
    // the margins around it, in a short table and in a long one.
    void claveSinCorteConMargenCabe_data()
    {
        QTest::addColumn<int>("renglones");
        QTest::addRow("short table") << 5;
        QTest::addRow("long table") << 60;
    }
    void claveSinCorteConMargenCabe()
    {
        QFETCH(int, renglones);
        QString html = QStringLiteral("<table width=\"100%\"><thead><tr><th width=\"2%\">Clave</th><th width=\"98%\">"
                                      "Descripción</th></tr></thead><tbody>");
        // Each key such as CLAVE-00000 sits in a paragraph with 30px margins on both sides, inside
        // a nowrap cell of a 2% column.
        for (int i = 0; i < renglones; ++i)
            html += QStringLiteral("<tr><td style=\"white-space: nowrap\"><p style=\"margin-left: 30px; margin-right: "
                                   "30px\">CLAVE-%1</p></td><td>Cólera</td></tr>")
                        .arg(i, 5, 10, QLatin1Char('0'));
        html += QStringLiteral("</tbody></table>");
        auto contenido = report::detalle::leeHtml(html, QString());
        // compone lays the table out to a width of 5400, which fixes the cell and paragraph widths
        // checked below.
        contenido.compone(5400);
        const auto& t = std::get<report::detalle::Tabla>(contenido.bloques.front());
        for (int r = t.filasEncabezado; r < t.filas; ++r) {
            const auto celdas = t.celdasDeFila(r);
            QVERIFY(!celdas.empty());
            const auto& p = celdas.front().parrafos.front();
            QVERIFY(p.margenIzquierdo > 0);
            // The key's natural width must fit the cell less both margins. The 0.01 allows for
            // rounding in the subtraction.
            QVERIFY2(p.anchoNatural <= p.ancho - p.margenIzquierdo - p.margenDerecho + 0.01,
                     qPrintable(QStringLiteral("%1: %2 in %3").arg(p.texto).arg(p.anchoNatural).arg(p.ancho)));
        }
    }

    // Columns without widths: one long text must not squeeze the others until
    // their words and figures break letter by letter.
    void columnasLibresGuardanSusPalabras_data()
    {
        QTest::addColumn<QString>("largo");
        // 400 letters with no break, 200 repetitions of two words, and a short word give three
        // sizes of text for column 1.
        QTest::addRow("one long word") << QString(400, QLatin1Char('W'));
        QTest::addRow("a long text") << QStringLiteral("muchas palabras ").repeated(200);
        QTest::addRow("a short text") << QStringLiteral("Cólera");
    }
    void columnasLibresGuardanSusPalabras()
    {
        QFETCH(QString, largo);
        QString html = QStringLiteral("<table><thead><tr><th>Clave</th><th>Descripción</th><th>Defunciones</th></tr>"
                                      "</thead><tbody>");
        // 40 rows, with the case's text only in row 3 and escaped so its characters reach the
        // table as text.
        for (int i = 0; i < 40; ++i)
            html += QStringLiteral("<tr><td>A0%1</td><td>%2</td><td class=\"num\">123456</td></tr>")
                        .arg(i)
                        .arg(i == 3 ? largo.toHtmlEscaped() : QStringLiteral("Cólera"));
        html += QStringLiteral("</tbody></table>");
        auto contenido = report::detalle::leeHtml(html, QString());
        contenido.compone(5400);
        const auto& t = std::get<report::detalle::Tabla>(contenido.bloques.front());
        qreal total = 0;
        for (qreal w : t.anchoColumna)
            total += w;
        // The column widths must add up to no more than the 5400 given to compone, plus 0.5 for
        // rounding.
        QVERIFY(total <= 5400 + 0.5);
        for (int r = 0; r < t.filas; ++r) {
            for (const auto& celda : t.celdasDeFila(r)) {
                // Column 1 holds the long text and may wrap, so only the key and figure columns
                // are checked.
                if (celda.columna == 1)
                    continue;
                for (const auto& p : celda.parrafos)
                    QVERIFY2(!p.layout || p.layout->lineCount() == 1,
                             qPrintable(QStringLiteral("%1,%2 %3").arg(celda.fila).arg(celda.columna).arg(p.texto)));
            }
        }
    }

    // A long row set is written into the page without the template engine;
    // the page must read exactly as the engine writes it.
    void filasLargasComoElMotor_data()
    {
        QTest::addColumn<QString>("fila");
        // Rows are written plainly, with text and markup around the values, with a lowercase name
        // spaced inside braces, with a null VACIO, and with a parameter inside the rows. Each
        // shape must come out as the engine writes it.
        QTest::addRow("plain cells") << "<tr><td>{{CLAVE}}</td><td>{{NOMBRE}}</td><td class=\"num\">{{N}}</td></tr>";
        QTest::addRow("text around values")
            << "<tr><td>[{{ clave }}] - {{NOMBRE}}</td><td><b>{{N}}</b> casos</td><td>{{VACIO}}</td></tr>";
        QTest::addRow("another value in the row") << "<tr><td>{{CLAVE}}</td><td>{{Periodo}}</td><td>{{N}}</td></tr>";
    }
    void filasLargasComoElMotor()
    {
        QFETCH(QString, fila);
        const QString plantilla = test::pagina(
            QStringLiteral("<header><p>Periodo: {{Periodo}}</p></header><table width=\"100%\"><thead><tr><th>A</th>"
                           "<th>B</th><th>C</th></tr></thead><tbody>{{#Filas}}") +
            fila +
            QStringLiteral("{{/Filas}}{{^Filas}}<tr><td colspan=\"3\">Nada</td></tr>{{/Filas}}</tbody></table>"
                           "<p>Fin del listado</p>"));
        db::RowSet rs;
        rs.columns = {QStringLiteral("CLAVE"), QStringLiteral("NOMBRE"), QStringLiteral("N"), QStringLiteral("VACIO")};
        QVariantList mapas;
        const QStringList nombres = {QStringLiteral("A&B <x> \"comillas\" 'simples'"), QStringLiteral("Ñandú  ágil"),
                                     QStringLiteral("  con blancos  "), QString()};
        // 300 rows. Keys run K00000 up. Names cycle through markup characters, a double blank,
        // padding blanks and an empty string. N is i × 1000 when i is divisible by 3 and i / 7.0
        // otherwise. VACIO is always null. mapas holds the same values as maps keyed by column
        // name.
        for (int i = 0; i < 300; ++i) {
            const QVariantList valores = {QStringLiteral("K%1").arg(i, 5, 10, QLatin1Char('0')),
                                          nombres[i % nombres.size()],
                                          i % 3 == 0 ? QVariant(i * 1000) : QVariant(i / 7.0), QVariant()};
            rs.rows.push_back(valores);
            QVariantMap m;
            for (int k = 0; k < rs.columns.size(); ++k)
                m.insert(rs.columns[k], valores[k]);
            mapas << m;
        }
        const QMap<QString, QString> params{{QStringLiteral("Periodo"), QStringLiteral("2004")}};
        // The same template and parameters are filled once with the RowSet and once with the list
        // of maps. Body, header and title must be equal text.
        const auto directo = report::detalle::llenaPlantilla(QStringLiteral("rptL.html"), plantilla, params,
                                                             {{QStringLiteral("Filas"), rs}});
        const auto motor = report::detalle::llenaPlantilla(QStringLiteral("rptL.html"), plantilla, params,
                                                           {{QStringLiteral("Filas"), mapas}});
        QCOMPARE(directo.cuerpo, motor.cuerpo);
        QCOMPARE(directo.encabezado, motor.encabezado);
        QCOMPARE(directo.titulo, motor.titulo);

        test::Carpeta c;
        c.escribe(QStringLiteral("rptL"), plantilla);
        ReportJob a = c.trabajo(QStringLiteral("rptL"));
        a.setParam(QStringLiteral("Periodo"), QStringLiteral("2004"));
        // b is copied after the parameter is set and before any data, so the two jobs differ only
        // in the form of their Filas.
        ReportJob b = a;
        a.setData(QStringLiteral("Filas"), rs);
        b.setData(QStringLiteral("Filas"), mapas);
        QCOMPARE(a.toText(), b.toText());
        QCOMPARE(a.render()->paginas(), b.render()->paginas());
    }

    // The layout and the PDF tell how far they got, each stage once, on one
    // bar that only grows; what the callback throws stops them, and no file
    // is replaced or left behind.
    void avanceYCancelacion_data()
    {
        QTest::addColumn<QString>("cancelaEn");
        // Each name is the start of a stage's text, and the callback cancels when a step begins
        // with it. The empty name runs to the end.
        QTest::addRow("not cancelled") << QString();
        QTest::addRow("filling the template") << "Preparando los renglones";
        QTest::addRow("finding the rows") << "Buscando los renglones";
        QTest::addRow("reading the rows") << "Leyendo los renglones";
        QTest::addRow("measuring the rows") << "Midiendo los renglones";
        QTest::addRow("the rows' heights") << "Calculando el alto";
        QTest::addRow("cutting the pages") << "Acomodando las páginas";
        QTest::addRow("writing the PDF") << "Escribiendo la página";
    }
    void avanceYCancelacion()
    {
        QFETCH(QString, cancelaEn);
        test::Carpeta c;
        // 3000 rows is enough to go through every stage, including writing the PDF.
        const ReportJob job = test::trabajoListado(c, 3000);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("listado.pdf"));
        // A file is placed at the target beforehand, so the test can check it stays untouched
        // whenever the job is cancelled.
        test::archivoAnterior(pdf);
        test::RegistroAvance registro;
        // The callback runs on every step that is reported. Throwing TrabajoCancelado from it is
        // how a job is cancelled.
        registro.alPaso = [&](const test::RegistroAvance::Paso& p) {
            if (!cancelaEn.isEmpty() && p.texto.startsWith(cancelaEn))
                throw ui::TrabajoCancelado();
        };
        if (cancelaEn.isEmpty()) {
            job.toPdf(pdf, registro.avance());
            QVERIFY(QFile(pdf).size() > 1000);
            // An uncancelled run reports all seven stages, each once and in this order.
            QCOMPARE(registro.etapas(),
                     (QStringList{"Preparando los renglones del reporte", "Buscando los renglones del reporte",
                                  "Leyendo los renglones del reporte", "Midiendo los renglones del reporte",
                                  "Calculando el alto de los renglones", "Acomodando las páginas del reporte",
                                  "Escribiendo la página"}));
        } else {
            QVERIFY_THROWS_EXCEPTION(ui::TrabajoCancelado, job.toPdf(pdf, registro.avance()));
            // The stage that threw is the last one recorded, so no step is reported after
            // cancelling.
            QVERIFY(registro.etapas().last().startsWith(cancelaEn));
            // Cancelling at any stage, even while writing pages, leaves the earlier file with its
            // earlier content.
            QCOMPARE(test::contenidoDe(pdf), QByteArray("anterior"));
        }
        QCOMPARE(registro.problema(), QString());
        // Hidden files are listed too, so a temporary left beside the PDF would show up here.
        QCOMPARE(archivosDe(dir.path()), QStringList{QStringLiteral("listado.pdf")});
    }

    // Each stage of a layout counts its rows once from 0 to their total, over
    // every long table of the page, whatever the number of tables: the clerk
    // never sees a count fall back or a stage come again.
    void cadaEtapaUnaVez_data()
    {
        QTest::addColumn<int>("tablas");
        QTest::addColumn<int>("filas");
        QTest::addColumn<QStringList>("etapas");
        const QStringList todas{"Preparando los renglones del reporte", "Buscando los renglones del reporte",
                                "Leyendo los renglones del reporte",   "Midiendo los renglones del reporte",
                                "Calculando el alto de los renglones", "Acomodando las páginas del reporte"};
        // A short table reports only the search and the page cutting. The other stages are skipped
        // for it.
        QTest::addRow("one long table") << 1 << 3000 << todas;
        QTest::addRow("three long tables") << 3 << 700 << todas;
        // Too short to be written or read apart: the search and the pages tell.
        QTest::addRow("a short table") << 1 << 5
                                       << QStringList{"Buscando los renglones del reporte",
                                                      "Acomodando las páginas del reporte"};
    }
    void cadaEtapaUnaVez()
    {
        QFETCH(int, tablas);
        QFETCH(int, filas);
        QFETCH(QStringList, etapas);
        test::Carpeta c;
        QString cuerpo = QStringLiteral("<header><p>Periodo: {{Periodo}}</p></header>");
        // Every table repeats the same Filas, so a counted stage totals tablas × filas. For three
        // tables of 700 rows that is 2100.
        for (int i = 0; i < tablas; ++i)
            cuerpo += QStringLiteral("<h2>Parte %1</h2><table width=\"100%\"><thead><tr><th width=\"15%\">Clave</th>"
                                     "<th width=\"85%\">Descripción</th></tr></thead><tbody>"
                                     "{{#Filas}}<tr><td>{{CLAVE}}</td><td>{{NOMBRE}}</td></tr>{{/Filas}}"
                                     "</tbody></table>")
                          .arg(i + 1);
        c.escribe(QStringLiteral("rptPartes"), test::pagina(cuerpo));
        ReportJob job = c.trabajo(QStringLiteral("rptPartes"));
        job.setParam(QStringLiteral("Periodo"), QStringLiteral("2004"));
        job.setData(QStringLiteral("Filas"), test::filas(filas));
        test::RegistroAvance registro;
        const auto documento = job.render(registro.avance());
        QVERIFY(documento->paginas() >= 1);
        QCOMPARE(registro.problema(), QString());
        QCOMPARE(registro.etapas(), etapas);
        // Every counted stage ends at its total, the rows of all the tables.
        for (const test::RegistroAvance::Paso& p : registro.pasos())
            if (p.total >= 0)
                QCOMPARE(p.total, qint64(tablas) * filas);
        // The last stage is left out. For each of the other stages, its last step must have
        // reached the full count.
        for (const QString& e : etapas.mid(0, etapas.size() - 1)) {
            auto ultimo = std::find_if(registro.pasos().rbegin(), registro.pasos().rend(),
                                       [&](const auto& p) { return p.etapa == e; });
            QCOMPARE(ultimo->cuenta, qint64(tablas) * filas);
        }
        // The bar ends full: the last step's value equals its total.
        QCOMPARE(registro.pasos().back().barra, registro.pasos().back().barraTotal);
    }

    // A name through a link and back with "..": the PDF replaces the file
    // beside the link's target, where the system reaches, and nothing is
    // written in the link's own folder on the way, not even a temporary that
    // a rename then takes beside the target (as on the same disk it can).
    void pdfPorEnlaceYPuntos_data()
    {
        QTest::addColumn<bool>("otroDisco");
        QTest::addRow("target on another disk") << true;
        QTest::addRow("target on the same disk") << false;
    }
    void pdfPorEnlaceYPuntos()
    {
        QFETCH(bool, otroDisco);
        test::Carpeta c;
        const ReportJob job = test::trabajoListado(c, 5);
        // A reference PDF written to a plain folder gives the text the written-through-the-link
        // file must match.
        QTemporaryDir plano;
        job.toPdf(plano.filePath(QStringLiteral("listado.pdf")));
        const QString esperado = textoPdf(plano.filePath(QStringLiteral("listado.pdf")), 1);
        QVERIFY(esperado.contains(QStringLiteral("Reporte de Prueba")));

        QTemporaryDir dir;
        using Disco = test::EnlaceConPuntos::Disco;
        // EnlaceConPuntos builds a link inside dir, and a name that passes through it and back up
        // with "..". nombre gives that name, and alcanzado gives the path the system reaches
        // through it.
        test::EnlaceConPuntos enlace(dir.path(), otroDisco ? Disco::Otro : Disco::Mismo);
        QVERIFY(enlace.valido());
        // Without a second disk, the other-disk case cannot be set up, so it is skipped.
        if (otroDisco && !enlace.otroDisco())
            QSKIP("no other disk at hand");
        test::archivoAnterior(enlace.alcanzado(QStringLiteral("listado.pdf")));
        // The identities of dir's entries, taken with the old file already in place, must be the
        // same after writing.
        const QStringList antes = test::identidades(dir.path());
        const test::EscriturasEnCarpeta escrituras(dir.path());
        QVERIFY(escrituras.valido());
        try {
            job.toPdf(enlace.nombre(QStringLiteral("listado.pdf")));
        } catch (const ReportError& e) {
            QFAIL(qPrintable(e.message()));
        }
        // No file may be written in the link's own folder at any point while the PDF is being
        // produced.
        QCOMPARE(escrituras.nombres().join(QStringLiteral(", ")), QString());
        QCOMPARE(test::identidades(dir.path()), antes);
        const QString pdf = enlace.alcanzado(QStringLiteral("listado.pdf"));
        QVERIFY(test::contenidoDe(pdf).startsWith("%PDF"));
        QCOMPARE(textoPdf(pdf, 1), esperado);
        // The folder the name reaches holds the new PDF and nothing else, hidden files included.
        QCOMPARE(QDir(enlace.fuera()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("listado.pdf")});
    }

    void pdfNoPisaHastaTerminar()
    {
        test::Carpeta c;
        const ReportJob job = test::trabajoListado(c, 5);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("listado.pdf"));
        test::archivoAnterior(pdf);
        // A failed render leaves the old file as it was.
        ReportJob malo = c.trabajo(QStringLiteral("rptA"));
        QVERIFY_THROWS_EXCEPTION(ReportError, malo.toPdf(pdf));
        QCOMPARE(test::contenidoDe(pdf), QByteArray("anterior"));

        // A good job then replaces the old file with a full PDF.
        job.toPdf(pdf);
        QVERIFY(QFile(pdf).size() > 1000);
        try {
            // A path whose folders don't exist fails as an Output error, and the error names the
            // file.
            job.toPdf(dir.filePath(QStringLiteral("no/existe/listado.pdf")));
            QFAIL("wrote into a missing folder");
        } catch (const ReportError& e) {
            QCOMPARE(e.kind(), ReportError::Kind::Output);
            QVERIFY(e.message().contains(QStringLiteral("listado.pdf")));
        }
    }
};

// QTEST_MAIN creates the application and runs every test slot. The .moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TstReporte)
#include "tst_reporte.moc"
