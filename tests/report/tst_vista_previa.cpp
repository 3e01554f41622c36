#include "fixture.h"
#include "registro_avance.h"
#include "support_reportes.h"

#include "db/program_state.h"
#include "files/protegidos.h"
#include "report/documento.h"
#include "report/reporte.h"
#include "report/salida_impresion.h"
#include "report/vista_previa.h"
#include "ui/prompter.h"
#include "ui/selector_archivos.h"
#include "ui/trabajo.h"

#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QPointer>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QDialogButtonBox>
#include <QTimer>
#include <QTreeView>
#include <QWindow>
#include <QtTest>
#include <unistd.h>
#include <QScopeGuard>
#include <functional>
#include <optional>

using namespace vel;
using report::VistaPrevia;

namespace {

// Finds the action by object name among the widget's descendants and triggers it synchronously, so
// any dialog it opens has already closed when this returns. QVERIFY2 returns only from this
// helper: the test is marked failed, but the caller goes on.
void dispara(QWidget* w, const char* accion)
{
    auto* a = w->findChild<QAction*>(QString::fromLatin1(accion));
    QVERIFY2(a, accion);
    a->trigger();
}

// For its life, the home and current folders are others.
class OtrasCarpetas {
public:
    // The members are initialised before the body runs, so they hold the original home and current
    // folder before either is replaced.
    OtrasCarpetas(const QString& casa, const QString& actual)
        : casa_(qgetenv("HOME")), actual_(QDir::currentPath())
    {
        qputenv("HOME", QFile::encodeName(casa));
        QDir::setCurrent(actual);
    }
    // Restores both on scope exit, including when a QVERIFY returns early, so later tests see the
    // real folders again.
    ~OtrasCarpetas()
    {
        qputenv("HOME", casa_);
        QDir::setCurrent(actual_);
    }

private:
    // Kept as the raw environment bytes and put back unchanged, with no text conversion either
    // way.
    QByteArray casa_;
    QString actual_;
};

// Qt's print dialog as the preview shows it, on its file printer: `obra` runs
// with the dialog and its output file box, then the dialog is closed unless
// `obra` let it close.
void enDialogoDeImpresion(VistaPrevia& v, const std::function<void(QPrintDialog*, QLineEdit*)>& obra)
{
    // Stays false when no print dialog was found or its file box was disabled; the QVERIFY at the
    // end then fails the test instead of letting it pass with nothing checked.
    bool visto = false;
    // Queued before the print action fires, so it runs once the dialog's modal loop starts
    // spinning. The lambda captures by reference because the action blocks until the dialog
    // closes.
    QTimer::singleShot(0, [&] {
        // Anything other than a print dialog on top, or no modal widget at all, gives null, and
        // the callback does nothing.
        auto* d = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        // The combo and the line edit are looked up by the object names the dialog gives them; if
        // either is absent, `obra` is never run.
        auto* impresoras = d ? d->findChild<QComboBox*>(QStringLiteral("printers")) : nullptr;
        auto* archivo = d ? d->findChild<QLineEdit*>(QStringLiteral("filename")) : nullptr;
        if (!impresoras || !archivo)
            return;
        // The last entry prints to a PDF file.
        impresoras->setCurrentIndex(impresoras->count() - 1);
        // A disabled file box means the chosen entry does not print to a file, so there would be
        // no output name to type or check.
        if (!archivo->isEnabled())
            return;
        visto = true;
        obra(d, archivo);
        // `obra` may have accepted the dialog, or left it open after a refusal; it is rejected
        // only if it is still the active modal, so the print action can return.
        if (QApplication::activeModalWidget() == d)
            d->reject();
    });
    dispara(&v, "accImprimir");
    QVERIFY(visto);
}

} // namespace

// QtTest runs each private slot as a test; a slot ending in `_data` supplies the rows for the slot
// of the same name.
class TstVistaPrevia : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before the first test.
    void initTestCase()
    {
        test::preparaEntorno();
        // Every file list prepared, as the program sets it up.
        ui::preparaListasDeArchivos(*qApp);
    }
    // Runs after every test, and after each row of data-driven ones, so a scripted opener, parent
    // window, cancel script or window delay set by one test never reaches the next.
    void cleanup()
    {
        report::setPreviewOpener({});
        report::setPreviewParent(nullptr);
        ui::TrabajoLargo::ponGuion({});
        ui::TrabajoLargo::ponDemoraVentana(2000);
    }

    // Runs a 150-row listing and checks how the default opener presents the preview: a separate,
    // non-modal window owned by the main window.
    void runAbreUnaVentanaNoModal()
    {
        test::Carpeta c;
        report::ReportJob job = test::trabajoListado(c, 150);
        job.setTitle(QStringLiteral("REPORTE DE LISTA UNO"));
        QMainWindow principal;
        principal.show();
        report::setPreviewParent(&principal);
        // No opener is installed (cleanup cleared it), so the default one builds the preview under
        // the parent set just above.
        job.run();

        // A QPointer becomes null once the window is deleted, which the final QTRY_VERIFY relies
        // on.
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
        // Closing the window deletes it through the event loop rather than at once, hence the
        // QTRY_VERIFY that spins events until the pointer clears.
        QVERIFY(v->testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(v->windowTitle(), QStringLiteral("REPORTE DE LISTA UNO"));
        // No modal widget is active, so the preview leaves the rest of the program usable.
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        // Waits for the window to be on screen before the screenshot is taken.
        QVERIFY(QTest::qWaitForWindowExposed(v));
        test::guardaCaptura(v, QStringLiteral("vista_previa"));

        dispara(v, "accCerrar");
        QTRY_VERIFY(!v);
    }

    // The document is rendered from the job with no title set, so the window can only take the
    // template's name.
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
        // At least three pages are needed, so that next, last and first each land on a different
        // page.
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
        // The label is compared trimmed, so padding around it does not matter.
        QCOMPARE(total->text().trimmed(), QStringLiteral("de %1").arg(n));

        dispara(&v, "accSiguiente");
        // `paginaActual` counts from zero while the spin box counts from one: after one step
        // forward the page is 1 and the box shows 2.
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
        // Setting the box to 3 moves the preview to zero-based page 2, so the box drives the view
        // as well as following it.
        spn->setValue(3);
        QCOMPARE(v.paginaActual(), 2);

        // setCurrentIndex does not emit `activated`, which only user interaction does, so the
        // signal is emitted by hand to reach the window's handler.
        zoom->setCurrentIndex(zoom->findText(QStringLiteral("100 %")));
        Q_EMIT zoom->activated(zoom->currentIndex());
        QCOMPARE(v.hojas()->zoom(), 1.0);
        QCOMPARE(v.paginaActual(), 2); // zooming keeps the page
        // From 1.0, one step in gives 1.25; two steps out then pass back through 1.0 to 0.75, and
        // the combo shows that level's text.
        dispara(&v, "accAcercar");
        QCOMPARE(v.hojas()->zoom(), 1.25);
        dispara(&v, "accAlejar");
        dispara(&v, "accAlejar");
        QCOMPARE(v.hojas()->zoom(), 0.75);
        QCOMPARE(zoom->currentText(), QStringLiteral("75 %"));
        // Entry 0 is the fit-to-width choice; its zoom depends on the widget's width, so it is
        // compared with a tolerance rather than exactly.
        zoom->setCurrentIndex(0);
        Q_EMIT zoom->activated(0);
        QVERIFY(std::abs(v.hojas()->zoom() - v.hojas()->zoomAjusteAncho()) < 1e-6);
        test::guardaCaptura(&v, QStringLiteral("vista_previa_ancho"));
    }

    // "Exportar a PDF" asks the program's chooser for the file; a name typed
    // without its extension gets it, and the file it then names is replaced
    // only when the clerk says so.
    // The chooser asks nothing about replacing: the window asks, about the
    // PDF it will write, once ".pdf" is added to a name typed without it.
    void exportarAPdf_data()
    {
        // The name the scripted chooser returns, relative to the temporary folder; empty stands
        // for a cancelled chooser.
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<QString>("pdf");   // the file written
        QTest::addColumn<bool>("previo");   // that file exists before
        QTest::addColumn<int>("respuesta"); // to the replace question; -1: none asked
        QTest::addColumn<bool>("escrito");
        QTest::addColumn<bool>("error");
        const QString listado = QStringLiteral("listado.pdf");
        // Rows without an existing file ask nothing (-1); with one, 0 answers no and keeps it, 1
        // answers yes and replaces it.
        QTest::addRow("name with extension") << "listado.pdf" << listado << false << -1 << true << false;
        QTest::addRow("extension added") << "listado" << listado << false << -1 << true << false;
        QTest::addRow("file kept") << "listado.pdf" << listado << true << 0 << false << false;
        QTest::addRow("file replaced") << "listado.pdf" << listado << true << 1 << true << false;
        QTest::addRow("extension added, file kept") << "listado" << listado << true << 0 << false << false;
        QTest::addRow("extension added, file replaced") << "listado" << listado << true << 1 << true << false;
        // The typed name is a database's: only its PDF is ever asked about.
        const QString base = QStringLiteral("VELMORIAS0436.db.pdf");
        // The chosen name is the database copy made in the test, so the export targets that name
        // plus ".pdf" and never the database itself.
        QTest::addRow("a database's name") << "VELMORIAS0436.db" << base << false << -1 << true << false;
        QTest::addRow("a database's name, its PDF kept") << "VELMORIAS0436.db" << base << true << 0 << false << false;
        // The folder does not exist, so the write fails and an error naming the PDF is shown
        // instead of a question.
        QTest::addRow("missing folder") << "no/existe/listado.pdf" << listado << false << -1 << false << true;
        // An empty answer from the chooser writes nothing and shows no message.
        QTest::addRow("cancelled") << "" << listado << false << -1 << false << false;
    }
    void exportarAPdf()
    {
        QFETCH(QString, archivo);
        QFETCH(QString, pdf);
        QFETCH(bool, previo);
        QFETCH(int, respuesta);
        QFETCH(bool, escrito);
        QFETCH(bool, error);
        test::Carpeta c;
        ui::ScriptedPrompter prompter;
        // A question is scripted only when one is expected: 1 means yes, replace; 0 means no.
        if (respuesta >= 0)
            prompter.responde(respuesta == 1);
        // No program state is passed here, so protected database files play no part in these rows.
        VistaPrevia v(test::trabajoListado(c, 40).render(), nullptr, &prompter);
        QTemporaryDir dir;
        const QString ruta = dir.filePath(pdf);
        // The old file's contents are later compared to "anterior", which is how "kept" is proved.
        if (previo)
            test::archivoAnterior(ruta);
        // Every row gets a copy of the template under a database-like name; its bytes must come
        // through the export unchanged, whatever name was chosen.
        const QString base = dir.filePath(QStringLiteral("VELMORIAS0436.db"));
        QVERIFY(QFile::copy(test::rutaPlantilla(), base));
        const QByteArray datos = test::contenidoDe(base);
        ui::SelectorGuionado selector;
        // dir.filePath is applied only to a non-empty answer, so the cancelled row really returns
        // an empty string.
        selector.responde(archivo.isEmpty() ? QString() : dir.filePath(archivo));
        // The chooser is installed only around the trigger and cleared right after, so the global
        // hook never outlives the stack object.
        ui::setSelectorArchivos(&selector);
        dispara(&v, "accExportarPdf");
        ui::setSelectorArchivos(nullptr);

        // Exactly one chooser call, even when the answer is refused or missing its extension: the
        // window does not ask again.
        QCOMPARE(selector.llamadas().size(), 1);
        const ui::SelectorGuionado::Llamada llamada = selector.llamadas().first();
        QCOMPARE(llamada.tipo, ui::SelectorGuionado::Tipo::Nombre);
        QCOMPARE(llamada.titulo, QStringLiteral("Exportar a PDF"));
        // The suggested name is built from the document's title plus ".pdf".
        QVERIFY(llamada.inicial.endsWith(QStringLiteral("/Reporte de Prueba.pdf")));
        QCOMPARE(llamada.filtros, QStringLiteral("Documento PDF (*.pdf)"));
        if (escrito)
            QVERIFY(test::contenidoDe(ruta).startsWith("%PDF"));
        else if (previo)
            QCOMPARE(test::contenidoDe(ruta), QByteArray("anterior"));
        QCOMPARE(test::contenidoDe(base), datos);
        // Counts files in the folder: the database copy, plus the PDF when it was written or
        // existed before. For "file kept" that is 1 + 1 = 2; for "cancelled", 1.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1 + (escrito || previo ? 1 : 0));
        // One question when a replace was asked, plus one error message. For "missing folder": 0 +
        // 1 = 1.
        QCOMPARE(prompter.mensajes().size(), (respuesta >= 0 ? 1 : 0) + (error ? 1 : 0));
        if (respuesta >= 0) {
            QCOMPARE(prompter.mensajes().first().tipo, ui::ScriptedPrompter::Tipo::Pregunta);
            QCOMPARE(prompter.mensajes().first().texto,
                     QStringLiteral("El archivo %1 ya existe.\n¿Desea reemplazarlo?").arg(QDir::toNativeSeparators(ruta)));
        }
        if (error) {
            QCOMPARE(prompter.mensajes().first().tipo, ui::ScriptedPrompter::Tipo::Error);
            QCOMPARE(prompter.mensajes().first().titulo, QStringLiteral("Exportar a PDF"));
            QVERIFY(prompter.ultimoTexto().contains(QStringLiteral("listado.pdf")));
        }
    }

    // A name that reaches a database of the program, through any link, is
    // refused before anything is asked or written.
    void exportarAPdfRehusaLasBases_data()
    {
        QTest::addColumn<QString>("liga");    // "duro" or "simbolica" to the year database
        QTest::addColumn<QString>("archivo"); // as chosen, in another folder
        QTest::addRow("a symbolic link") << "simbolica" << "informe.pdf";
        QTest::addRow("a hard link") << "duro" << "duro.pdf";
        QTest::addRow("a symbolic link, extension added") << "simbolica" << "informe";
        // The link leads to a name in bytes no text spells, itself a link to the database.
        QTest::addRow("through a name in other bytes") << "bytes" << "informe.pdf";
    }
    void exportarAPdfRehusaLasBases()
    {
        QFETCH(QString, liga);
        QFETCH(QString, archivo);
        // The fixture's program state has an open database whose locks and contents must survive a
        // refused export.
        test::Fixture fx;
        const QString base = fx.estado().RutaBase();
        // Locks held before the export; they must be the same afterwards, so the refusal cannot
        // have opened and closed the database.
        const QStringList candados = fx.candadosTomados();
        QVERIFY(!candados.isEmpty());
        const QByteArray antes = test::huellaAparte(base);
        QTemporaryDir fuera;
        // The path the export would write: the chosen name's base plus ".pdf" in another folder,
        // so "informe" and "informe.pdf" both give informe.pdf.
        const QString pdf = fuera.filePath(QStringLiteral("%1.pdf").arg(QFileInfo(archivo).completeBaseName()));
        // A path in that folder whose last component is a raw byte rather than text; the scope
        // guard unlinks it on every exit path, failed checks included.
        const QByteArray crudo = QFile::encodeName(fuera.path()) + "/\xff";
        const auto quitaCrudo = qScopeGuard([crudo] { ::unlink(crudo.constData()); });
        if (liga == QLatin1String("duro")) {
            QVERIFY(test::ligaDura(base, pdf));
        } else if (liga == QLatin1String("bytes")) {
            // Two links in a chain: the raw-byte name points to the database, and the PDF name
            // points to the raw-byte name. Reaching the database therefore means following a name
            // no QString holds.
            QCOMPARE(::symlink(QFile::encodeName(base).constData(), crudo.constData()), 0);
            QCOMPARE(::symlink("\xff", QFile::encodeName(pdf).constData()), 0);
        } else {
            QVERIFY(QFile::link(base, pdf));
        }
        test::Carpeta c;
        ui::ScriptedPrompter prompter;
        // Passing the program state gives the window the set of database files to protect.
        VistaPrevia v(test::trabajoListado(c, 5).render(), nullptr, &prompter, &fx.estado());
        ui::SelectorGuionado selector;
        selector.responde(fuera.filePath(archivo));
        ui::setSelectorArchivos(&selector);
        dispara(&v, "accExportarPdf");
        ui::setSelectorArchivos(nullptr);
        // Exactly one message, the refusal: no replace question came before it, though the PDF
        // path already exists as a link.
        QCOMPARE(prompter.mensajes().size(), 1);
        QCOMPARE(prompter.mensajes().first().tipo, ui::ScriptedPrompter::Tipo::Error);
        QCOMPARE(prompter.ultimoTexto(), QStringLiteral("El archivo %1 es una base de datos del sistema y no se puede "
                                                        "reemplazar; elija otro nombre.")
                                             .arg(QDir::toNativeSeparators(pdf)));
        // The database's fingerprint, its locks and an unchanged row count together show it was
        // neither written nor reopened.
        QCOMPARE(test::huellaAparte(base), antes);
        QCOMPARE(test::candadosBase(base), candados);
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT COUNT(*) FROM VELMORIAS")).toInt(), 0);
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
        // At least four pages are needed, so that cancelling at the third page stops before the
        // end of the document.
        QVERIFY(v.documento().paginas() >= 4);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("listado.pdf"));
        test::archivoAnterior(pdf);
        QStringList panel;
        // Records every message sent to the program's status panel, in order, to check both what
        // it showed and that it was emptied afterwards.
        connect(&fx.estado(), &db::ProgramState::mensajeCambiado, this, [&](const QString& t) { panel << t; });
        QStringList barra;
        connect(v.statusBar(), &QStatusBar::messageChanged, this, [&](const QString& t) { barra << t; });
        if (cancela)
            ui::TrabajoLargo::ponGuion([](const QString&, qint64 hecho, qint64) { return hecho >= 2; });
        ui::SelectorGuionado selector;
        selector.responde(pdf);
        // The old file exists, so the single expected prompt is the replace question, answered
        // yes.
        prompter.responde(true);   // to replace the old file
        ui::setSelectorArchivos(&selector);
        dispara(&v, "accExportarPdf");
        ui::setSelectorArchivos(nullptr);

        // Only that one prompt: finishing or cancelling the export shows no message box.
        QCOMPARE(prompter.entradas().size(), 1);
        // The panel first shows the progress text and is then emptied, in both rows.
        QCOMPARE(panel.value(0), QStringLiteral("Exportando el reporte a PDF......"));
        QCOMPARE(panel.last(), QString());
        QVERIFY(barra.contains(QStringLiteral("Exportando el reporte a PDF......")));
        // The busy cursor was removed, whether the export finished or was cancelled.
        QVERIFY(!QApplication::overrideCursor());
        // Hidden and system files are listed too, so no temporary file may remain beside the PDF.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"listado.pdf"});
        if (cancela) {
            // After a cancel the old contents are intact and the window's bar reports that nothing
            // was written.
            QCOMPARE(test::contenidoDe(pdf), QByteArray("anterior"));
            QCOMPARE(v.statusBar()->currentMessage(), QStringLiteral("Exportación cancelada; no se escribió el archivo."));
        } else {
            QVERIFY(test::contenidoDe(pdf).startsWith("%PDF"));
            QVERIFY(v.statusBar()->currentMessage().startsWith(QStringLiteral("Reporte exportado a ")));
        }
    }

    // In the program's own dialog, a name typed with a wildcard and Enter
    // filter the list, and the dialog stays: nothing is exported under such a
    // name. A plain name is exported, with ".pdf" added.
    void exportarConComodin_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("lista"); // what the list shows after Enter; empty: exported
        // "*" replaces the dialog's PDF filter, so all three files show, the one with no extension
        // included.
        QTest::addRow("*") << "*" << QStringList{"informe", "informe.pdf", "notas.txt"};
        QTest::addRow("*.pdf") << "*.pdf" << QStringList{"informe.pdf"};
        // "?" matches one character, so "inf?rme" matches "informe" but not "informe.pdf".
        QTest::addRow("inf?rme") << "inf?rme" << QStringList{"informe"};
        // An empty list marks this row as a plain name that is exported, as listado.pdf.
        QTest::addRow("a plain name") << "listado" << QStringList();
    }
    void exportarConComodin()
    {
        QFETCH(QString, texto);
        QFETCH(QStringList, lista);
        test::Carpeta c;
        ui::ScriptedPrompter prompter;
        VistaPrevia v(test::trabajoListado(c, 5).render(), nullptr, &prompter);
        QTemporaryDir dir;
        // Three files already in the folder; each must keep its old contents whatever is typed.
        const QStringList previos = {"informe", "informe.pdf", "notas.txt"};
        for (const QString& f : previos)
            test::archivoAnterior(dir.filePath(f));
        // Reads the top-level rows of the dialog's tree view, sorted; it returns an empty list
        // when the view is not found, so the wait below simply runs out.
        const auto filas = [](QFileDialog* d) {
            auto* vista = d->findChild<QTreeView*>(QStringLiteral("treeView"));
            QStringList r;
            for (int i = 0; vista && i < vista->model()->rowCount(vista->rootIndex()); ++i)
                r << vista->model()->index(i, 0, vista->rootIndex()).data().toString();
            r.sort();
            return r;
        };
        bool abierto = false;
        QStringList visto;
        // Runs inside the file dialog's modal loop once the export action opens it.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!d)
                return;
            d->setDirectory(dir.path());
            // Listed under the dialog's own type, PDF documents.
            QDeadlineTimer limite(30000);
            while (filas(d) != QStringList{"informe.pdf"} && !limite.hasExpired())
                QTest::qWait(20);
            auto* linea = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            linea->clear();
            // Typed as key events, so the dialog's own handling of the name and of Enter runs.
            QTest::keyClicks(linea, texto);
            QTest::keyClick(linea, Qt::Key_Return);
            // If the dialog is still the active modal after Enter, it took the text as a filter
            // instead of accepting it as a file name.
            abierto = QApplication::activeModalWidget() == d;
            if (!abierto)
                return;
            // The deadline is renewed, because the list refills in the background after the
            // pattern is applied.
            limite.setRemainingTime(30000);
            while ((visto = filas(d)) != lista && !limite.hasExpired())
                QTest::qWait(20);
            // Rejecting ends the export with nothing written, which the folder listing below
            // confirms.
            d->reject();
        });
        dispara(&v, "accExportarPdf");

        QStringList ahora = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        ahora.sort();
        if (lista.isEmpty()) {
            QVERIFY(!abierto);
            QCOMPARE(ahora, (QStringList{"informe", "informe.pdf", "listado.pdf", "notas.txt"}));
            QVERIFY(test::contenidoDe(dir.filePath(QStringLiteral("listado.pdf"))).startsWith("%PDF"));
        } else {
            // Joined into one string, so a failure prints the whole listing.
            QCOMPARE(ahora.join(QStringLiteral(", ")), previos.join(QStringLiteral(", ")));
            QVERIFY2(abierto, "the dialog took the pattern as a name");
            QCOMPARE(visto, lista);
        }
        for (const QString& f : previos)
            QCOMPARE(test::contenidoDe(dir.filePath(f)), QByteArray("anterior"));
        // Neither a pattern nor a plain name raises a message.
        QVERIFY(prompter.mensajes().isEmpty());
    }

    // The program's state may go before a preview does; exporting then still works.
    // The year database keeps the engine's locks while the print dialog's
    // output box completes a path over the data folder, and after.
    void salidaQueCompletaLaCarpetaDeDatos()
    {
        test::Fixture fx;
        test::Carpeta c;
        ui::ScriptedPrompter prompter;
        VistaPrevia v(test::trabajoListado(c, 5).render(), nullptr, &prompter, &fx.estado());
        const QString base = fx.estado().RutaBase();
        const QStringList antes = fx.candadosTomados();
        QVERIFY(!antes.isEmpty());
        QStringList durante;
        bool listado = false;
        // The callback types into the print dialog's output box while the dialog is open.
        enDialogoDeImpresion(v, [&](QPrintDialog*, QLineEdit* archivo) {
            archivo->setFocus();
            archivo->clear();
            // Typing the data folder followed by a slash makes the box's completer list that
            // folder.
            QTest::keyClicks(archivo, fx.estado().RutaDatos() + QLatin1Char('/'));
            auto* completa = archivo->completer();
            // True only if the completer's file model actually lists the database file's name, so
            // the lock check below happens while the folder has been read.
            listado = completa && test::listadoEn(qobject_cast<QFileSystemModel*>(completa->model()), fx.estado().RutaDatos(),
                                             QFileInfo(base).fileName());
            // Locks read while the dialog is still open, not only after it closes.
            durante = test::candadosBase(base);
        });
        QVERIFY(listado);
        QCOMPARE(durante, antes);
        QCOMPARE(test::candadosBase(base), antes);
    }

    // A database of the program is refused as the file to print to, with the
    // exports' words, before anything is opened or written, whatever name
    // reaches it; the dialog stays for another name. Any other file is
    // printed to. A relative name is printed under the home folder, and is
    // judged there, not under the current one.
    void salidaRehusaLasBases_data()
    {
        // Placeholders are replaced just before typing; a name with neither is relative.
        QTest::addColumn<QString>("archivo"); // as typed; {datos} the data folder, {fuera} another one
        QTest::addColumn<QString>("liga");    // "duro" or "simbolica": archivo is first made a link to the year database
        QTest::addColumn<bool>("rehusado");
        QTest::addRow("the open year database") << "{datos}/VELMORIAS0436.db" << "" << true;
        QTest::addRow("its log") << "{datos}/VELMORIAS0436.db-wal" << "" << true;
        QTest::addRow("its shared memory") << "{datos}/VELMORIAS0436.db-shm" << "" << true;
        // The journal is absent yet still refused, so the check goes by name as well as by an
        // existing file.
        QTest::addRow("its journal, absent") << "{datos}/VELMORIAS0436.db-journal" << "" << true;
        QTest::addRow("the template") << "{datos}/VELMORIAS00.db" << "" << true;
        // Made real by the fixture's second database below.
        QTest::addRow("another year's database") << "{datos}/VELMORIAS0536.db" << "" << true;
        QTest::addRow("a hard link to it") << "{fuera}/duro.db" << "duro" << true;
        QTest::addRow("a symbolic link to it") << "{fuera}/enlace.pdf" << "simbolica" << true;
        // Home holds a link named Datos into the data folder, so this relative name reaches the
        // open database only when judged from home.
        QTest::addRow("a relative name reaching it from home") << "Datos/VELMORIAS0436.db" << "" << true;
        QTest::addRow("a report") << "{datos}/reporte.pdf" << "" << false;
        QTest::addRow("a relative report") << "reporte.pdf" << "" << false;
    }
    void salidaRehusaLasBases()
    {
        QFETCH(QString, archivo);
        QFETCH(QString, liga);
        QFETCH(bool, rehusado);
        test::Fixture fx;
        // Creates a second database, so the row naming another one has a real file behind it.
        fx.creaBase(QStringLiteral("2005"), QStringLiteral("36"));
        const QString base = fx.estado().RutaBase();
        const QStringList candados = fx.candadosTomados();
        QVERIFY(!candados.isEmpty());
        test::Carpeta c;
        ui::ScriptedPrompter prompter;
        VistaPrevia v(test::trabajoListado(c, 5).render(), nullptr, &prompter, &fx.estado());

        // Home holds a link to the data folder; the current folder a copy of
        // the tree, which Qt's own check would have taken a relative name to.
        QTemporaryDir fuera, actual;
        // Home's Datos is a symbolic link to the real data folder.
        QVERIFY(QFile::link(fx.estado().RutaDatos(), fuera.filePath(QStringLiteral("Datos"))));
        QVERIFY(QDir(actual.path()).mkdir(QStringLiteral("Datos")));
        // A decoy under the current folder at the same relative path; its fingerprint must not
        // change, proving relative names are never judged there.
        const QString senuelo = actual.filePath(QStringLiteral("Datos/VELMORIAS0436.db"));
        QVERIFY(QFile(senuelo).open(QIODevice::WriteOnly));
        const QByteArray antesSenuelo = test::huellaAparte(senuelo);
        // Declared after both temporary folders, so it is destroyed first and the old current
        // folder is restored before `actual` is removed.
        OtrasCarpetas carpetas(fuera.path(), actual.path());

        // QString(archivo) makes a copy, so the fetched value is not changed by replace.
        const QString typed = QString(archivo)
                                  .replace(QStringLiteral("{datos}"), fx.estado().RutaDatos())
                                  .replace(QStringLiteral("{fuera}"), fuera.path());
        // The link is made before the dialog opens, so the output check sees an existing link, not
        // a new name.
        if (liga == QLatin1String("duro"))
            QVERIFY(test::ligaDura(base, typed));
        else if (liga == QLatin1String("simbolica"))
            QVERIFY(QFile::link(base, typed));
        // Where the name really lands: a relative name under home, as the dialog prints it.
        const QString ruta = QDir::isRelativePath(typed) ? fuera.filePath(typed) : typed;
        const QByteArray antes = test::huellaAparte(ruta);
        const QByteArray antesBase = test::huellaAparte(base);

        // Overwritten by the callback; if the dialog never ran, enDialogoDeImpresion already fails
        // the test.
        bool abierto = true;
        enDialogoDeImpresion(v, [&](QPrintDialog* d, QLineEdit* linea) {
            linea->setText(typed);
            // Clicking OK as a user would runs the dialog's full accept path with its checks.
            d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            abierto = QApplication::activeModalWidget() == d;
        });
        // A refused name keeps the dialog open for another name; an allowed one closes it.
        QCOMPARE(abierto, rehusado);
        QCOMPARE(test::candadosBase(base), candados);
        QCOMPARE(test::huellaAparte(base), antesBase);
        QCOMPARE(test::huellaAparte(senuelo), antesSenuelo);
        if (rehusado) {
            // The refused target is unchanged, or still absent for the journal.
            QCOMPARE(test::huellaAparte(ruta), antes);
            QCOMPARE(prompter.textos(),
                     QStringList{QStringLiteral("El archivo %1 es una base de datos del sistema y no se puede "
                                                "reemplazar; elija otro nombre.")
                                     .arg(QDir::toNativeSeparators(ruta))});
            // Same words as the export's refusal, but under the print dialog's own title.
            QCOMPARE(prompter.mensajes().first().titulo, QStringLiteral("Imprimir"));
        } else {
            QVERIFY(prompter.textos().isEmpty());
            // An allowed name gets the PDF at the path resolved above, under home for the relative
            // row.
            QVERIFY(test::contenidoDe(ruta).startsWith("%PDF"));
        }
        // The database's table still counts zero rows after either outcome.
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT COUNT(*) FROM VELMORIAS")).toInt(), 0);
    }

    // The program's lock file is refused as the file to print to, by its
    // name and through links, before Qt's overwrite question: written over,
    // it would vanish at exit, and after a crash keep the program from
    // starting.
    void salidaRehusaElCandado_data()
    {
        // Both placeholders are replaced below; there are no plain rows here.
        QTest::addColumn<QString>("archivo"); // as typed; {raiz} the data root, {fuera} another folder
        QTest::addRow("by its name") << "{raiz}/VELMORIAS.lck";
        // Read purely as text, "L/../.." would cancel out and land beside the other folder. Only
        // by following L into the data folder does it reach the lock file.
        QTest::addRow("through a link into the data folder and back") << "{fuera}/L/../../VELMORIAS.lck";
        QTest::addRow("a link to it") << "{fuera}/candado.pdf";
    }
    void salidaRehusaElCandado()
    {
        QFETCH(QString, archivo);
        test::Fixture fx;
        // The lock file's path is derived from the fixture's root folder.
        const QString candado = db::rutaCandado(fx.raiz());
        {
            // Gives the lock file contents, so its fingerprint would show any truncation or
            // rewrite.
            QFile f(candado);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("4242\nvelmorias\nequipo\n");
        }
        const QByteArray antes = test::huellaAparte(candado);
        // Its modification time is kept too, so even opening it to write and writing nothing would
        // show.
        const QFileInfo inicial(candado);
        QTemporaryDir fuera;
        // L points to a sub folder of the data folder, so two ".." steps from it climb out of the
        // data folder.
        QVERIFY(QDir().mkpath(fx.estado().RutaDatos() + QStringLiteral("/sub")));
        QVERIFY(QFile::link(fx.estado().RutaDatos() + QStringLiteral("/sub"), fuera.filePath(QStringLiteral("L"))));
        QVERIFY(QFile::link(candado, fuera.filePath(QStringLiteral("candado.pdf"))));
        const QString typed =
            QString(archivo).replace(QStringLiteral("{raiz}"), fx.raiz()).replace(QStringLiteral("{fuera}"), fuera.path());
        test::Carpeta c;
        ui::ScriptedPrompter prompter;
        VistaPrevia v(test::trabajoListado(c, 5).render(), nullptr, &prompter, &fx.estado());
        bool abierto = false;
        enDialogoDeImpresion(v, [&](QPrintDialog* d, QLineEdit* linea) {
            linea->setText(typed);
            d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            abierto = QApplication::activeModalWidget() == d;
        });
        // Refused, with the dialog left open, before any overwrite question from Qt.
        QVERIFY(abierto);
        // The message quotes the name as typed, not the resolved lock path.
        QCOMPARE(prompter.textos(), QStringList{QStringLiteral("El archivo %1 lo usa el sistema mientras está abierto y "
                                                               "no se puede reemplazar; elija otro nombre.")
                                                    .arg(QDir::toNativeSeparators(typed))});
        QCOMPARE(test::huellaAparte(candado), antes);
        QCOMPARE(QFileInfo(candado).fileTime(QFileDevice::FileModificationTime),
                 inicial.fileTime(QFileDevice::FileModificationTime));
        // The link stays a link: printing did not replace it with a regular file.
        QCOMPARE(QDir(fuera.path()).entryList(QDir::Files), QStringList{QStringLiteral("candado.pdf")});
        QVERIFY(QFileInfo(fuera.filePath(QStringLiteral("candado.pdf"))).isSymLink());
    }

    // A wildcard in the output box names no file: refused, nothing written,
    // the dialog stays.
    void salidaConComodin()
    {
        test::Fixture fx;
        test::Carpeta c;
        ui::ScriptedPrompter prompter;
        VistaPrevia v(test::trabajoListado(c, 5).render(), nullptr, &prompter, &fx.estado());
        QTemporaryDir fuera;
        // The pattern is in the file part of an otherwise real folder.
        const QString ruta = fuera.filePath(QStringLiteral("*.pdf"));
        bool abierto = false;
        enDialogoDeImpresion(v, [&](QPrintDialog* d, QLineEdit* linea) {
            linea->setText(ruta);
            d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            abierto = QApplication::activeModalWidget() == d;
        });
        QVERIFY(abierto);
        QCOMPARE(prompter.textos(), QStringList{QStringLiteral("El nombre %1 lleva un comodín (* o ?) y no puede ser el "
                                                               "de un archivo; elija otro nombre.")
                                                    .arg(QDir::toNativeSeparators(ruta))});
        // Nothing was created under the pattern's name or any other.
        QCOMPARE(QDir(fuera.path()).entryList(QDir::Files), QStringList());
    }

    // However the dialog is accepted, its output file is judged again before
    // anything is written.
    void salidaRevisadaAlCerrar()
    {
        test::Fixture fx;
        const QString base = fx.estado().RutaBase();
        const QStringList candados = fx.candadosTomados();
        QVERIFY(!candados.isEmpty());
        const QByteArray antes = test::huellaAparte(base);
        test::Carpeta c;
        ui::ScriptedPrompter prompter;
        VistaPrevia v(test::trabajoListado(c, 5).render(), nullptr, &prompter, &fx.estado());
        QTemporaryDir fuera;
        const QString duro = fuera.filePath(QStringLiteral("duro.pdf"));
        QVERIFY(test::ligaDura(base, duro));
        enDialogoDeImpresion(v, [&](QPrintDialog* d, QLineEdit* linea) {
            linea->setText(duro);
            // Calling accept directly skips the OK button, yet the output is still checked and
            // refused.
            d->accept();
        });
        // Exactly one refusal, naming the hard link as chosen.
        QCOMPARE(prompter.textos(),
                 QStringList{QStringLiteral("El archivo %1 es una base de datos del sistema y no se puede "
                                            "reemplazar; elija otro nombre.")
                                 .arg(QDir::toNativeSeparators(duro))});
        QCOMPARE(test::huellaAparte(base), antes);
        QCOMPARE(test::candadosBase(base), candados);
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT COUNT(*) FROM VELMORIAS")).toInt(), 0);
    }

    // A print dialog whose file box cannot be watched prints to no file: the
    // dialog does not offer it, and a file set anyway is not written.
    void sinVigilanciaNoImprimeAArchivo()
    {
        test::Fixture fx;
        // The set of protected files derived from the program state, given to the guard as it
        // would be by the preview.
        const files::Protegidos protegidos = db::protegidosDe(fx.estado());
        // The dialog lists its printers as it shows.
        const auto entradasArchivo = [](QPrintDialog& d) {
            d.show();
            QCoreApplication::processEvents();
            int n = 0;
            if (auto* impresoras = d.findChild<QComboBox*>(QStringLiteral("printers")))
                for (int i = 0; i < impresoras->count(); ++i)
                    n += impresoras->itemText(i).contains(QLatin1String("PDF"));
            return n;
        };
        {
            QPrinter impresora;
            QPrintDialog d(&impresora);
            ui::ScriptedPrompter prompter;
            // With its file box found, the guard returns true, keeps print-to-file on and leaves
            // the PDF entry in the list.
            QVERIFY(report::guardaSalidaImpresion(d, protegidos, prompter));
            QVERIFY(d.testOption(QAbstractPrintDialog::PrintToFile));
            QCOMPARE(entradasArchivo(d), 1);
            QCOMPARE(prompter.textos(), QStringList());
        }
        QPrinter impresora;
        QPrintDialog d(&impresora);
        // Renaming the file box means it can no longer be found by its usual name, standing for a
        // dialog whose output cannot be watched.
        d.findChild<QLineEdit*>(QStringLiteral("filename"))->setObjectName(QStringLiteral("otro"));
        ui::ScriptedPrompter prompter;
        // The guard then returns false, turns print-to-file off and removes the PDF entry, telling
        // the user once why.
        QVERIFY(!report::guardaSalidaImpresion(d, protegidos, prompter));
        QVERIFY(!d.testOption(QAbstractPrintDialog::PrintToFile));
        QCOMPARE(entradasArchivo(d), 0);
        test::guardaCaptura(&d, QStringLiteral("impresion_sin_archivo"));
        QCOMPARE(prompter.textos(), QStringList{QStringLiteral("Este diálogo de impresión no permite revisar su archivo "
                                                               "de salida: esta vez solo se puede imprimir en una "
                                                               "impresora, no a un archivo.")});
    }

    // Once the dialog is accepted, a file is judged again, and none is
    // written from a dialog whose file box was not watched. (A printer's own
    // output cannot be tried where no printer is installed.)
    void salidaPermitida_data()
    {
        QTest::addColumn<bool>("vigilada");
        QTest::addColumn<bool>("laBase");
        QTest::addColumn<bool>("permitida");
        QTest::addRow("a file, watched") << true << false << true;
        QTest::addRow("a file, unwatched") << false << false << false;
        QTest::addRow("the database, watched") << true << true << false;
    }
    void salidaPermitida()
    {
        QFETCH(bool, vigilada);
        QFETCH(bool, laBase);
        QFETCH(bool, permitida);
        test::Fixture fx;
        QTemporaryDir fuera;
        // Either a new file in another folder, or the open database itself.
        const QString ruta = laBase ? fx.estado().RutaBase() : fuera.filePath(QStringLiteral("informe.pdf"));
        QPrinter impresora;
        // A PDF printer whose output file is the chosen path.
        impresora.setOutputFormat(QPrinter::PdfFormat);
        impresora.setOutputFileName(ruta);
        ui::ScriptedPrompter prompter;
        // `vigilada` says whether the dialog's file box was watched; unwatched, even a harmless
        // file is refused.
        QCOMPARE(report::salidaImpresionPermitida(impresora, vigilada, db::protegidosDe(fx.estado()), prompter,
                                                  QStringLiteral("Imprimir")),
                 permitida);
        // A refusal shows exactly one message; an allowed output shows none.
        QCOMPARE(prompter.textos().size(), permitida ? 0 : 1);
        if (!vigilada)
            QCOMPARE(prompter.textos().value(0),
                     QStringLiteral("No se imprimió: el diálogo de impresión no permite revisar su archivo de "
                                    "salida %1.")
                         .arg(QDir::toNativeSeparators(ruta)));
        // The check itself writes nothing, even when it allows the file.
        QCOMPARE(QDir(fuera.path()).entryList(QDir::Files), QStringList());
    }

    void exportarSinElEstadoDelPrograma()
    {
        test::Carpeta c;
        ui::ScriptedPrompter prompter;
        // The window is given a program state which is then destroyed before export, so exporting
        // has to work without it.
        auto estado = std::make_unique<db::ProgramState>();
        VistaPrevia v(test::trabajoListado(c, 20).render(), nullptr, &prompter, estado.get());
        estado.reset();
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("listado.pdf"));
        // Exports straight to the path, with no chooser and no question.
        QVERIFY(v.exportaPdf(pdf));
        QVERIFY(test::contenidoDe(pdf).startsWith("%PDF"));
        QVERIFY(prompter.entradas().isEmpty());
    }

    void ejecutaReporteCanceladoNoAbreNada()
    {
        test::Fixture fx;
        test::Carpeta c;
        // 3000 rows give enough steps for the script to cancel partway.
        report::ReportJob job = test::trabajoListado(c, 3000);
        int abiertos = 0;
        // Counts previews that would open, instead of showing windows.
        report::setPreviewOpener([&](const report::ReportJob&, std::shared_ptr<const report::Documento>) { ++abiertos; });
        QStringList pasos;
        // Records each step's text and cancels on the third call.
        ui::TrabajoLargo::ponGuion([&](const QString& t, qint64, qint64) {
            pasos << t;
            return pasos.size() >= 3;
        });
        ui::ScriptedPrompter prompter;
        // A cancelled report returns false and opens no preview.
        QVERIFY(!report::ejecutaReporte(job, fx.estado(), prompter, QStringLiteral("Reporte")));
        // Exactly three steps: none is reported after the cancel.
        QCOMPARE(pasos.size(), 3);
        QCOMPARE(abiertos, 0);
        // A cancel shows no message, and leaves the panel empty and no busy cursor behind.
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
        // With no delay the progress window shows at once, so the test can check that it is gone
        // by the time the preview opens.
        ui::TrabajoLargo::ponDemoraVentana(0);
        test::RegistroAvance registro;
        registro.escuchaTrabajos();
        int abiertos = 0;
        QStringList alAbrir;
        // Records anything still showing at the moment the preview would open: the progress
        // window, the busy cursor or a panel message.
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
        // In the "cedido" row the caller creates the progress guard and hands it over; the report
        // has to reset it before the preview opens.
        std::optional<ui::TrabajoLargo> trabajo;
        if (cedido)
            trabajo.emplace(fx.estado(), QStringLiteral("Generando reporte......"));
        // The overload taking the optional guard is used only in the "cedido" row; the other
        // builds its own guard from the program state.
        const bool abrio = cedido ? report::ejecutaReporte(std::move(job), trabajo, prompter, QStringLiteral("Reporte"))
                                  : report::ejecutaReporte(std::move(job), fx.estado(), prompter, QStringLiteral("Reporte"));
        QVERIFY(abrio);
        QCOMPARE(abiertos, 1);
        QVERIFY(registro.ventanaVista());
        QCOMPARE(alAbrir, QStringList());
        // The caller's guard was reset by the report, not left alive until the caller's scope
        // ends.
        QVERIFY(!trabajo);
        // More than ten progress steps were recorded, and the recorder reported no problem with
        // them.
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
        // Overrides the template, so the second row names one that is missing.
        job.setTemplate(plantilla);
        int abiertos = 0;
        report::setPreviewOpener([&](const report::ReportJob&, std::shared_ptr<const report::Documento>) { ++abiertos; });
        QStringList mensajes;
        connect(&fx.estado(), &db::ProgramState::mensajeCambiado, this, [&](const QString& t) { mensajes << t; });
        ui::ScriptedPrompter prompter;
        QCOMPARE(report::ejecutaReporte(job, fx.estado(), prompter, QStringLiteral("Reporte de Lista Detallada")), abre);
        QCOMPARE(abiertos, abre ? 1 : 0);
        // Two panel messages in both rows: the progress text, then the panel emptied.
        QCOMPARE(mensajes.size(), 2); // the progress text, then the panel emptied
        QCOMPARE(fx.estado().mensaje(), QString());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        if (abre) {
            QVERIFY(prompter.entradas().isEmpty());
        } else {
            QCOMPARE(prompter.mensajes().size(), 1);
            QCOMPARE(prompter.mensajes().first().titulo, QStringLiteral("Reporte de Lista Detallada"));
            // The error names the missing template with its ".html" file name, in quotes.
            QVERIFY(prompter.ultimoTexto().contains(QStringLiteral("\"rptNoExiste.html\"")));
        }
    }
};

// Builds the application object the widgets need and runs every test slot of the class.
QTEST_MAIN(TstVistaPrevia)
#include "tst_vista_previa.moc"
