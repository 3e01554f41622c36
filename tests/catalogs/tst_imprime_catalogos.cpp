// The catalogue listings are compared with golden plain-text renderings made
// from the seed catalogues (tests/catalogs/golden). After a change of the seed
// or of a template, rewrite them with
//     VELMORIAS_REGENERA_GOLDEN=1 ctest -R '^catalogs\.'
// and review the difference before committing it.

#include "fixture.h"

#include "catalogs/imprime_catalogos.h"
#include "db/database.h"
#include "report/documento.h"
#include "ui/prompter.h"
#include "ui/trabajo.h"

#include <QApplication>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace vel;
using catalogs::Listado;

// Lets Listado be used as a QTest data column.
Q_DECLARE_METATYPE(catalogs::Listado)

namespace {

using Imprime = bool (*)(db::ProgramState&, ui::Prompter&);

// Three physicians, two of them sharing a NOVEK, with accented names to exercise rendering. The
// nine values are bound to the placeholders in row order.
void agregaMedicos(db::Database& db)
{
    db.exec(QStringLiteral("INSERT INTO Medicos (NOVEK, CEDULA, NOMBREMED) VALUES (?, ?, ?), (?, ?, ?), (?, ?, ?)"),
            {"DVSSA000020", "12345678", "PÉREZ NÚÑEZ MARÍA JOSÉ", "DVSSA000020", "000000000000777", "ÁLVAREZ GÓMEZ JUAN",
             "ZZSSA999999", "1", "LÓPEZ PEÑA ÍÑIGO"});
}

// The path points into the source tree, so a regenerated golden replaces the committed file.
QString rutaGolden(const QString& plantilla)
{
    return QDir(test::rutaFuentes()).filePath(QStringLiteral("tests/catalogs/golden/") + plantilla + QStringLiteral(".txt"));
}

// The job the print procedure handed to the preview.
struct Captura {
    // How many times a preview was requested.
    int veces = 0;
    report::ReportJob job;
    std::shared_ptr<const report::Documento> documento;
    // Installs a preview opener that keeps the last job and document instead of showing a window.
    Captura()
    {
        report::setPreviewOpener([this](const report::ReportJob& j, std::shared_ptr<const report::Documento> d) {
            ++veces;
            job = j;
            documento = std::move(d);
        });
    }
    // Resets the opener, because the installed one captures this object and must not outlive it.
    ~Captura() { report::setPreviewOpener({}); }
};

} // namespace

class TstImprimeCatalogos : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::preparaEntorno(); }
    // Clears the progress script, so a cancel from one case cannot leak into the next.
    void cleanup() { ui::TrabajoLargo::ponGuion({}); }

    // Reading the catalogue and laying it out show the hourglass and their
    // text; "Cancelar" at either opens nothing and says nothing.
    void cancelarNoAbreNada_data()
    {
        QTest::addColumn<QString>("cancelaEn");
        QTest::addRow("reading the catalogue") << "Leyendo el catálogo";
        QTest::addRow("laying out the pages") << "Generando reporte";
    }
    // The script returns true when a stage's text starts with cancelaEn, which cancels at that
    // stage. The status texts are collected in panel.
    void cancelarNoAbreNada()
    {
        QFETCH(QString, cancelaEn);
        test::Fixture fx;
        ui::ScriptedPrompter prompter;
        Captura captura;
        QStringList panel;
        connect(&fx.estado(), &db::ProgramState::mensajeCambiado, this, [&](const QString& t) { panel << t; });
        ui::TrabajoLargo::ponGuion([&](const QString& t, qint64, qint64) { return t.startsWith(cancelaEn); });
        QVERIFY(!catalogs::ImprimeCatListaDet(fx.estado(), prompter));
        QCOMPARE(captura.veces, 0);
        QVERIFY(prompter.entradas().isEmpty());
        // The read stage always starts first. The layout stage is reached only when the cancel is
        // at layout.
        QCOMPARE(panel.value(0), QStringLiteral("Leyendo el catálogo, espere por favor......"));
        QCOMPARE(panel.contains(QStringLiteral("Generando reporte, espere por favor......")),
                 cancelaEn.startsWith(QLatin1String("Generando")));
        // The status panel is emptied at the end, whichever stage was cancelled.
        QCOMPARE(panel.last(), QString());
        QVERIFY(!QApplication::overrideCursor());
    }

    void listadosIgualAlGolden_data()
    {
        QTest::addColumn<Listado>("listado");
        // One row for each Listado value from 0 through Medicos, named after its template.
        for (int i = 0; i <= int(Listado::Medicos); ++i) {
            const auto l = Listado(i);
            QTest::addRow("%s", qPrintable(catalogs::definicion(l).plantilla)) << l;
        }
    }
    void listadosIgualAlGolden()
    {
        QFETCH(Listado, listado);
        test::Fixture fx;
        // Physicians are added so that their listing has rows. The other listings use the seed as
        // it is.
        if (listado == Listado::Medicos)
            agregaMedicos(fx.db());
        const QString texto = catalogs::trabajoListado(listado, fx.estado()).toText();
        test::comparaConGolden(rutaGolden(catalogs::definicion(listado).plantilla), texto);
    }

    // estado is the fixture's state code. nombre is the name written for state 36, and it must
    // reach DescEstado, the header and NumDoc (the physician count).
    void valoresDelListadoDeMedicos_data()
    {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<bool>("conMedicos");
        QTest::addColumn<QString>("descEstado");
        QTest::addColumn<QString>("numDoc");
        QTest::addColumn<QString>("visto");
        QTest::addColumn<QString>("nombre"); // of state 36 in the catalogue
        const QString sanMiguel = QStringLiteral("SAN MIGUEL DE LOS LLANOS");
        QTest::addRow("catalogued state, three physicians")
            << "36" << true << "SAN MIGUEL DE LOS LLANOS" << "3" << "Estado: SAN MIGUEL DE LOS LLANOS\n" << sanMiguel;
        // State 77 is deleted below, so its description comes out empty and the line reads a bare
        // "Estado:".
        QTest::addRow("state missing from the catalogue") << "77" << true << "" << "3" << "Estado:\n" << sanMiguel;
        QTest::addRow("no physicians") << "36" << false << "SAN MIGUEL DE LOS LLANOS" << "0"
                                       << "Médicos registrados: 0\nNOVEK | Médico | Cédula\nNo hay médicos registrados.\n"
                                       << sanMiguel;
        // A dash in the name is part of it.
        QTest::addRow("name with a dash") << "36" << true << "BAJA-SUR" << "3" << "Estado: BAJA-SUR\n" << "BAJA-SUR";
    }
    void valoresDelListadoDeMedicos()
    {
        QFETCH(QString, estado);
        QFETCH(bool, conMedicos);
        QFETCH(QString, descEstado);
        QFETCH(QString, numDoc);
        QFETCH(QString, visto);
        QFETCH(QString, nombre);
        test::Fixture fx(QStringLiteral("2004"), estado);
        // INSERT OR REPLACE works whether or not the seed already has state 36.
        fx.db().exec(QStringLiteral("INSERT OR REPLACE INTO CATESTADOS (EDO, DESCRIP) VALUES ('36', ?)"), {nombre});
        fx.db().exec(QStringLiteral("DELETE FROM CATESTADOS WHERE EDO = '77'"));
        if (conMedicos)
            agregaMedicos(fx.db());
        const report::ReportJob job = catalogs::trabajoListado(Listado::Medicos, fx.estado());
        QCOMPARE(job.param(QStringLiteral("DescEstado")), descEstado);
        QCOMPARE(job.param(QStringLiteral("NumDoc")), numDoc);
        QVERIFY2(job.toText().contains(visto), qPrintable(job.toText()));
    }

    void imprimeAbreLaVistaPrevia_data()
    {
        // The print procedures are kept as void* because that type can serve as a column, and they
        // are cast back to Imprime for the call.
        QTest::addColumn<void*>("procedimiento");
        QTest::addColumn<QString>("plantilla");
        const std::pair<Imprime, const char*> todos[] = {
            {catalogs::ImprimeCatEstados, "rptCatEstados"},   {catalogs::ImprimeCatMedicamentos, "rptCatMedicamentos"},
            {catalogs::ImprimeCatJurisd, "rptCatJurisd"},     {catalogs::ImprimeCatMpos, "rptCatMpos"},
            {catalogs::ImprimeCatLocalidades, "rptCatLocalidades"}, {catalogs::ImprimeCatListaDet, "rptCatListaDet"},
            {catalogs::ImprimeLista1, "rptLista1"},           {catalogs::ImprimeCatListaQZ, "rptCatListaQZ"},
            {catalogs::ImprimeCatPrinCausas, "rptCatPrinCausas"}, {catalogs::ImprimeLista5, "rptLista5"},
            {catalogs::ImprimeCatProdMed, "rptCatProdMed"},   {catalogs::ImprimeCatMedicos, "rptCatMedicos"},
        };
        for (const auto& [f, plantilla] : todos)
            QTest::addRow("%s", plantilla) << reinterpret_cast<void*>(f) << QString::fromLatin1(plantilla);
    }
    void imprimeAbreLaVistaPrevia()
    {
        QFETCH(void*, procedimiento);
        QFETCH(QString, plantilla);
        test::Fixture fx;
        ui::ScriptedPrompter prompter;
        Captura captura;
        // The call must succeed with no prompt (on failure the join shows what was said), open one
        // preview of the matching template over the fixture's database, produce at least one page,
        // and clear the status text.
        QVERIFY(reinterpret_cast<Imprime>(procedimiento)(fx.estado(), prompter));
        QVERIFY2(prompter.entradas().isEmpty(), qPrintable(prompter.textos().join(QLatin1Char('\n'))));
        QCOMPARE(captura.veces, 1);
        QCOMPARE(captura.job.templateName(), plantilla);
        QCOMPARE(captura.job.dataFile(), fx.estado().RutaBase());
        QVERIFY(captura.documento && captura.documento->paginas() >= 1);
        // Only the physicians listing passes values.
        QCOMPARE(captura.job.params().isEmpty(), plantilla != QLatin1String("rptCatMedicos"));
        QCOMPARE(fx.estado().mensaje(), QString());
    }

    void unaFallaSeMuestra_data()
    {
        QTest::addColumn<QString>("falla");
        QTest::addColumn<void*>("procedimiento");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("texto");
        // The missing template is named in the error, quoted, with its .html suffix.
        QTest::addRow("template missing") << "plantilla" << reinterpret_cast<void*>(&catalogs::ImprimeCatEstados)
                                          << "Catálogo de Estados" << "\"rptCatEstados.html\"";
        QTest::addRow("catalogue unreadable") << "CATESTADOS" << reinterpret_cast<void*>(&catalogs::ImprimeCatEstados)
                                              << "Catálogo de Estados" << "No se pudo leer el catálogo para imprimirlo";
        QTest::addRow("physicians table missing") << "Medicos" << reinterpret_cast<void*>(&catalogs::ImprimeCatMedicos)
                                                  << "Catálogo de Médicos" << "No se pudo leer el catálogo para imprimirlo";
    }
    void unaFallaSeMuestra()
    {
        QFETCH(QString, falla);
        QFETCH(void*, procedimiento);
        QFETCH(QString, titulo);
        QFETCH(QString, texto);
        test::Fixture fx;
        if (falla == QLatin1String("plantilla")) {
            const QString reportes = fx.estado().rutaReportes();
            // Replacing the reports link with a real folder that holds only the stylesheet leaves
            // every template missing.
            QFile::remove(reportes); // the fixture's link to the build's templates
            QVERIFY(QDir().mkpath(reportes));
            QVERIFY(QFile::copy(QDir(test::rutaFuentes()).filePath(QStringLiteral("Reportes/estilo.css")),
                                QDir(reportes).filePath(QStringLiteral("estilo.css"))));
        } else {
            // Otherwise the named table is dropped, so reading the catalogue fails.
            fx.db().exec(QStringLiteral("DROP TABLE ") + falla);
        }
        ui::ScriptedPrompter prompter;
        Captura captura;
        QVERIFY(!reinterpret_cast<Imprime>(procedimiento)(fx.estado(), prompter));
        QCOMPARE(captura.veces, 0);
        // A failure gives exactly one Error prompt, titled after the catalogue, and opens no
        // preview.
        QCOMPARE(prompter.mensajes().size(), 1);
        QCOMPARE(prompter.mensajes().first().tipo, ui::ScriptedPrompter::Tipo::Error);
        QCOMPARE(prompter.mensajes().first().titulo, titulo);
        QVERIFY2(prompter.ultimoTexto().contains(texto), qPrintable(prompter.ultimoTexto()));
        QCOMPARE(fx.estado().mensaje(), QString());
    }

    void pdfDelListadoDeMedicos()
    {
        // The PDF is read back through pdftotext, and the case is skipped where that tool is
        // absent.
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty())
            QSKIP("poppler-utils is not installed");
        test::Fixture fx;
        fx.db().exec(QStringLiteral("INSERT OR REPLACE INTO CATESTADOS (EDO, DESCRIP) VALUES ('36', 'SAN MIGUEL DE LOS LLANOS')"));
        agregaMedicos(fx.db());
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("medicos.pdf"));
        catalogs::trabajoListado(Listado::Medicos, fx.estado()).toPdf(pdf);
        QProcess p;
        // "-layout" keeps each printed line together, and "-" sends the text to standard output.
        p.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // Waits up to 60 seconds for the conversion.
        QVERIFY(p.waitForFinished(60000));
        const QString texto = QString::fromUtf8(p.readAllStandardOutput());
        // Checks the title, the header with the state and year, the count, accented names and the
        // page footer.
        for (const QString& visto :
             {QStringLiteral("Catálogo de Médicos"), QStringLiteral("SAN MIGUEL DE LOS LLANOS - 2004"),
              QStringLiteral("Estado: SAN MIGUEL DE LOS LLANOS"), QStringLiteral("Médicos registrados: 3"),
              QStringLiteral("PÉREZ NÚÑEZ MARÍA JOSÉ"), QStringLiteral("LÓPEZ PEÑA ÍÑIGO"), QStringLiteral("Página 1 de 1")})
            QVERIFY2(texto.contains(visto), qPrintable(visto + QStringLiteral(" in\n") + texto));
    }
};

QTEST_MAIN(TstImprimeCatalogos)
#include "tst_imprime_catalogos.moc"
