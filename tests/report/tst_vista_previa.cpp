#include "fixture.h"
#include "registro_avance.h"
#include "support_reportes.h"

#include "db/program_state.h"
#include "report/documento.h"
#include "report/reporte.h"
#include "report/vista_previa.h"
#include "ui/prompter.h"
#include "ui/selector_archivos.h"
#include "ui/trabajo.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>
#include <optional>

using namespace vel;
using report::VistaPrevia;

namespace {

void dispara(QWidget* w, const char* accion)
{
    auto* a = w->findChild<QAction*>(QString::fromLatin1(accion));
    QVERIFY2(a, accion);
    a->trigger();
}

// Keeps a picture of the window for a person to look at, when asked to.
void guardaCaptura(QWidget* w, const QString& nombre)
{
    const QString dir = qEnvironmentVariable("VELMORIAS_CAPTURAS");
    if (!dir.isEmpty())
        w->grab().save(QDir(dir).filePath(nombre + QStringLiteral(".png")));
}

} // namespace

class TstVistaPrevia : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::preparaEntorno(); }
    void cleanup()
    {
        report::setPreviewOpener({});
        report::setPreviewParent(nullptr);
        ui::TrabajoLargo::ponGuion({});
        ui::TrabajoLargo::ponDemoraVentana(2000);
    }

    void runAbreUnaVentanaNoModal()
    {
        test::Carpeta c;
        report::ReportJob job = test::trabajoListado(c, 150);
        job.setTitle(QStringLiteral("REPORTE DE LISTA UNO"));
        QMainWindow principal;
        principal.show();
        report::setPreviewParent(&principal);
        job.run();

        QPointer<VistaPrevia> v = principal.findChild<VistaPrevia*>();
        QVERIFY(v);
        QVERIFY(v->isWindow());
        QVERIFY(v->isVisible());
        QVERIFY(!v->isModal());
        // Owned by the main window as a dialog is, which the window system
        // keeps above it, and still a window one can maximise and minimise.
        QCOMPARE(v->windowType(), Qt::Dialog);
        QCOMPARE(v->windowHandle()->transientParent(), principal.windowHandle());
        QVERIFY(v->windowFlags().testFlags(Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint));
        QVERIFY(v->testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(v->windowTitle(), QStringLiteral("REPORTE DE LISTA UNO"));
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(v));
        guardaCaptura(v, QStringLiteral("vista_previa"));

        dispara(v, "accCerrar");
        QTRY_VERIFY(!v);
    }

    void sinTituloLaVentanaTomaElDeLaPlantilla()
    {
        test::Carpeta c;
        VistaPrevia v(test::trabajoListado(c, 3).render());
        QCOMPARE(v.windowTitle(), QStringLiteral("Reporte de Prueba"));
    }

    void navegacionYZoom()
    {
        test::Carpeta c;
        const auto doc = test::trabajoListado(c, 150).render();
        const int n = doc->paginas();
        QVERIFY(n >= 3);
        VistaPrevia v(doc);
        v.resize(900, 700);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        auto* spn = v.findChild<QSpinBox*>(QStringLiteral("spnPagina"));
        auto* total = v.findChild<QLabel*>(QStringLiteral("lblPaginas"));
        auto* zoom = v.findChild<QComboBox*>(QStringLiteral("cboZoom"));
        QVERIFY(spn && total && zoom);
        QCOMPARE(total->text().trimmed(), QStringLiteral("de %1").arg(n));

        dispara(&v, "accSiguiente");
        QCOMPARE(v.paginaActual(), 1);
        QCOMPARE(spn->value(), 2);
        dispara(&v, "accUltima");
        QCOMPARE(v.paginaActual(), n - 1);
        dispara(&v, "accSiguiente"); // past the last page stays there
        QCOMPARE(v.paginaActual(), n - 1);
        dispara(&v, "accPrimera");
        QCOMPARE(v.paginaActual(), 0);
        dispara(&v, "accAnterior");
        QCOMPARE(v.paginaActual(), 0);
        spn->setValue(3);
        QCOMPARE(v.paginaActual(), 2);

        zoom->setCurrentIndex(zoom->findText(QStringLiteral("100 %")));
        Q_EMIT zoom->activated(zoom->currentIndex());
        QCOMPARE(v.hojas()->zoom(), 1.0);
        QCOMPARE(v.paginaActual(), 2); // zooming keeps the page
        dispara(&v, "accAcercar");
        QCOMPARE(v.hojas()->zoom(), 1.25);
        dispara(&v, "accAlejar");
        dispara(&v, "accAlejar");
        QCOMPARE(v.hojas()->zoom(), 0.75);
        QCOMPARE(zoom->currentText(), QStringLiteral("75 %"));
        zoom->setCurrentIndex(0);
        Q_EMIT zoom->activated(0);
        QVERIFY(std::abs(v.hojas()->zoom() - v.hojas()->zoomAjusteAncho()) < 1e-6);
        guardaCaptura(&v, QStringLiteral("vista_previa_ancho"));
    }

    // "Exportar a PDF" asks the program's chooser for the file; a name typed
    // without its extension gets it, and the file it then names is replaced
    // only when the clerk says so.
    void exportarAPdf_data()
    {
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<bool>("previo");
        QTest::addColumn<int>("respuesta"); // to the replace question; -1: none asked
        QTest::addColumn<bool>("escrito");
        QTest::addColumn<bool>("error");
        QTest::addRow("name with extension") << "listado.pdf" << false << -1 << true << false;
        QTest::addRow("extension added") << "listado" << false << -1 << true << false;
        QTest::addRow("chosen file replaced") << "listado.pdf" << true << -1 << true << false;
        QTest::addRow("extension added, file kept") << "listado" << true << 0 << false << false;
        QTest::addRow("extension added, file replaced") << "listado" << true << 1 << true << false;
        QTest::addRow("missing folder") << "no/existe/listado.pdf" << false << -1 << false << true;
        QTest::addRow("cancelled") << "" << false << -1 << false << false;
    }
    void exportarAPdf()
    {
        QFETCH(QString, archivo);
        QFETCH(bool, previo);
        QFETCH(int, respuesta);
        QFETCH(bool, escrito);
        QFETCH(bool, error);
        test::Carpeta c;
        ui::ScriptedPrompter prompter;
        if (respuesta >= 0)
            prompter.responde(respuesta == 1);
        VistaPrevia v(test::trabajoListado(c, 40).render(), nullptr, &prompter);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("listado.pdf"));
        if (previo)
            test::archivoAnterior(pdf);
        ui::SelectorGuionado selector;
        selector.responde(archivo.isEmpty() ? QString() : dir.filePath(archivo));
        ui::setSelectorArchivos(&selector);
        dispara(&v, "accExportarPdf");
        ui::setSelectorArchivos(nullptr);

        QCOMPARE(selector.llamadas().size(), 1);
        const ui::SelectorGuionado::Llamada llamada = selector.llamadas().first();
        QCOMPARE(llamada.tipo, ui::SelectorGuionado::Tipo::Guardar);
        QCOMPARE(llamada.titulo, QStringLiteral("Exportar a PDF"));
        QVERIFY(llamada.inicial.endsWith(QStringLiteral("/Reporte de Prueba.pdf")));
        QCOMPARE(llamada.filtros, QStringLiteral("Documento PDF (*.pdf)"));
        if (escrito)
            QVERIFY(test::contenidoDe(pdf).startsWith("%PDF"));
        else if (previo)
            QCOMPARE(test::contenidoDe(pdf), QByteArray("anterior"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), escrito || previo ? 1 : 0);
        QCOMPARE(prompter.mensajes().size(), (respuesta >= 0 ? 1 : 0) + (error ? 1 : 0));
        if (respuesta >= 0) {
            QCOMPARE(prompter.mensajes().first().tipo, ui::ScriptedPrompter::Tipo::Pregunta);
            QCOMPARE(prompter.mensajes().first().texto,
                     QStringLiteral("El archivo %1 ya existe.\n¿Desea reemplazarlo?").arg(QDir::toNativeSeparators(pdf)));
        }
        if (error) {
            QCOMPARE(prompter.mensajes().first().tipo, ui::ScriptedPrompter::Tipo::Error);
            QCOMPARE(prompter.mensajes().first().titulo, QStringLiteral("Exportar a PDF"));
            QVERIFY(prompter.ultimoTexto().contains(QStringLiteral("listado.pdf")));
        }
    }

    // Writing the PDF shows its progress in the program's status panel and
    // the window's own bar; cancelling leaves the old file as it was.
    void exportarMuestraSuAvance_data()
    {
        QTest::addColumn<bool>("cancela");
        QTest::addRow("written") << false;
        QTest::addRow("cancelled at the third page") << true;
    }
    void exportarMuestraSuAvance()
    {
        QFETCH(bool, cancela);
        test::Fixture fx;
        test::Carpeta c;
        ui::ScriptedPrompter prompter;
        VistaPrevia v(test::trabajoListado(c, 200).render(), nullptr, &prompter, &fx.estado());
        QVERIFY(v.documento().paginas() >= 4);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("listado.pdf"));
        test::archivoAnterior(pdf);
        QStringList panel;
        connect(&fx.estado(), &db::ProgramState::mensajeCambiado, this, [&](const QString& t) { panel << t; });
        QStringList barra;
        connect(v.statusBar(), &QStatusBar::messageChanged, this, [&](const QString& t) { barra << t; });
        if (cancela)
            ui::TrabajoLargo::ponGuion([](const QString&, qint64 hecho, qint64) { return hecho >= 2; });
        ui::SelectorGuionado selector;
        selector.responde(pdf);
        ui::setSelectorArchivos(&selector);
        dispara(&v, "accExportarPdf");
        ui::setSelectorArchivos(nullptr);

        QVERIFY(prompter.entradas().isEmpty());
        QCOMPARE(panel.value(0), QStringLiteral("Exportando el reporte a PDF......"));
        QCOMPARE(panel.last(), QString());
        QVERIFY(barra.contains(QStringLiteral("Exportando el reporte a PDF......")));
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"listado.pdf"});
        if (cancela) {
            QCOMPARE(test::contenidoDe(pdf), QByteArray("anterior"));
            QCOMPARE(v.statusBar()->currentMessage(), QStringLiteral("Exportación cancelada; no se escribió el archivo."));
        } else {
            QVERIFY(test::contenidoDe(pdf).startsWith("%PDF"));
            QVERIFY(v.statusBar()->currentMessage().startsWith(QStringLiteral("Reporte exportado a ")));
        }
    }

    // The program's state may go before a preview does; exporting then still works.
    void exportarSinElEstadoDelPrograma()
    {
        test::Carpeta c;
        ui::ScriptedPrompter prompter;
        auto estado = std::make_unique<db::ProgramState>();
        VistaPrevia v(test::trabajoListado(c, 20).render(), nullptr, &prompter, estado.get());
        estado.reset();
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("listado.pdf"));
        QVERIFY(v.exportaPdf(pdf));
        QVERIFY(test::contenidoDe(pdf).startsWith("%PDF"));
        QVERIFY(prompter.entradas().isEmpty());
    }

    void ejecutaReporteCanceladoNoAbreNada()
    {
        test::Fixture fx;
        test::Carpeta c;
        report::ReportJob job = test::trabajoListado(c, 3000);
        int abiertos = 0;
        report::setPreviewOpener([&](const report::ReportJob&, std::shared_ptr<const report::Documento>) { ++abiertos; });
        QStringList pasos;
        ui::TrabajoLargo::ponGuion([&](const QString& t, qint64, qint64) {
            pasos << t;
            return pasos.size() >= 3;
        });
        ui::ScriptedPrompter prompter;
        QVERIFY(!report::ejecutaReporte(job, fx.estado(), prompter, QStringLiteral("Reporte")));
        QCOMPARE(pasos.size(), 3);
        QCOMPARE(abiertos, 0);
        QVERIFY(prompter.entradas().isEmpty());
        QCOMPARE(fx.estado().mensaje(), QString());
        QVERIFY(!QApplication::overrideCursor());
    }

    // The progress window and the hourglass are gone when the preview shows,
    // and the bar they showed only grew.
    void laVistaPreviaSaleTrasElAvance_data()
    {
        QTest::addColumn<bool>("cedido");
        QTest::addRow("guard of its own") << false;
        QTest::addRow("under the caller's guard") << true;
    }
    void laVistaPreviaSaleTrasElAvance()
    {
        QFETCH(bool, cedido);
        test::Fixture fx;
        test::Carpeta c;
        report::ReportJob job = test::trabajoListado(c, 3000);
        ui::TrabajoLargo::ponDemoraVentana(0);
        test::RegistroAvance registro;
        registro.escuchaTrabajos();
        int abiertos = 0;
        QStringList alAbrir;
        report::setPreviewOpener([&](const report::ReportJob&, std::shared_ptr<const report::Documento>) {
            ++abiertos;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("dlgTrabajoLargo") && w->isVisible())
                    alAbrir << QStringLiteral("la ventana de avance");
            if (QApplication::overrideCursor())
                alAbrir << QStringLiteral("el reloj");
            if (!fx.estado().mensaje().isEmpty())
                alAbrir << fx.estado().mensaje();
        });
        ui::ScriptedPrompter prompter;
        std::optional<ui::TrabajoLargo> trabajo;
        if (cedido)
            trabajo.emplace(fx.estado(), QStringLiteral("Generando reporte......"));
        const bool abrio = cedido ? report::ejecutaReporte(std::move(job), trabajo, prompter, QStringLiteral("Reporte"))
                                  : report::ejecutaReporte(std::move(job), fx.estado(), prompter, QStringLiteral("Reporte"));
        QVERIFY(abrio);
        QCOMPARE(abiertos, 1);
        QVERIFY(registro.ventanaVista());
        QCOMPARE(alAbrir, QStringList());
        QVERIFY(!trabajo);
        QVERIFY(registro.pasos().size() > 10);
        QCOMPARE(registro.problema(), QString());
    }

    void ejecutaReporteMuestraLaFalla_data()
    {
        QTest::addColumn<QString>("plantilla");
        QTest::addColumn<bool>("abre");
        QTest::addRow("good job opens") << "rptA" << true;
        QTest::addRow("missing template is told") << "rptNoExiste" << false;
    }
    void ejecutaReporteMuestraLaFalla()
    {
        QFETCH(QString, plantilla);
        QFETCH(bool, abre);
        test::Fixture fx;
        test::Carpeta c;
        report::ReportJob job = test::trabajoListado(c, 5);
        job.setTemplate(plantilla);
        int abiertos = 0;
        report::setPreviewOpener([&](const report::ReportJob&, std::shared_ptr<const report::Documento>) { ++abiertos; });
        QStringList mensajes;
        connect(&fx.estado(), &db::ProgramState::mensajeCambiado, this, [&](const QString& t) { mensajes << t; });
        ui::ScriptedPrompter prompter;
        QCOMPARE(report::ejecutaReporte(job, fx.estado(), prompter, QStringLiteral("Reporte de Lista Detallada")), abre);
        QCOMPARE(abiertos, abre ? 1 : 0);
        QCOMPARE(mensajes.size(), 2); // the progress text, then the panel emptied
        QCOMPARE(fx.estado().mensaje(), QString());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        if (abre) {
            QVERIFY(prompter.entradas().isEmpty());
        } else {
            QCOMPARE(prompter.mensajes().size(), 1);
            QCOMPARE(prompter.mensajes().first().titulo, QStringLiteral("Reporte de Lista Detallada"));
            QVERIFY(prompter.ultimoTexto().contains(QStringLiteral("\"rptNoExiste.html\"")));
        }
    }
};

QTEST_MAIN(TstVistaPrevia)
#include "tst_vista_previa.moc"
