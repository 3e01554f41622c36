/*
 * Exercises the statistics report form FrmRepVelmorias through its widgets. Each slot builds a
 * fresh Fixture database, usually fills it through llena, and creates the form with a
 * ScriptedPrompter that records messages and beeps instead of showing them. init installs a
 * preview opener that only records the ReportJob in captura_, so the tests can inspect the
 * report's parameters without a preview window. huella fingerprints the database before and after
 * generating a report, to show that producing the sheet writes nothing. The menu slot clears the
 * opener so that it sees the real preview window and its parenting.
 */
#include "emergency_stats/frm_rep_velmorias.h"
#include "emergency_stats/formulas.h"
#include "report/reporte.h"
#include "report/vista_previa.h"
#include "shell/enlaces.h"
#include "shell/mdi_principal.h"
#include "entrada.h"
#include "base_ocupada.h"
#include "fixture.h"
#include "support_velmorias.h"
#include "ui/campo.h"
#include "ui/prompter.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QWindow>
#include <QtTest>
#include <optional>

using namespace vel;
using namespace vel::emergency_stats;

namespace {

// Counts how many times the preview opener ran and keeps the last job it was given; init resets it
// to defaults before every test slot.
struct Captura {
    int veces = 0;
    report::ReportJob job;
};

// Writes three sheet classes for the units MLSSA000013, MLSSA000025 and PRIVADO, which the form
// lists as its three items, in one transaction after cataloguing the procedures.
void llena(db::Database& db)
{
    db::Transaction t(db);
    test::catalogaProcedimientos(db);
    int folio = 1;
    const test::ClaseHoja clases[] = {
        {3, "MLSSA000013", "1", "3", 30, "1", "1", "1", "1", "1", "J101", "", "", -1, "ZZ1T", ""},
        {2, "MLSSA000025", "2", "0", 5, "2", "2", "2", "3", "G", "J120", "2", "A", 2, "ZZ2Q ZZ2Q", "J101"},
        {1, "PRIVADO", "9", "3", 70, "3", "", "4", "", "7", "", "", "", -1, "", ""},
    };
    // guardaClase returns the next free folio, so threading it through the loop keeps folios
    // unique across the three classes.
    for (const auto& c : clases)
        folio = test::guardaClase(db, c, folio);
    // Nothing reaches the database until this commit, so the form built afterwards sees all three
    // classes at once.
    t.commit();
}

} // namespace

class TstFrmRepVelmorias : public QObject {
    Q_OBJECT

    Captura captura_;

    // Looks up a child by object name and stops the whole run with qFatal when it is missing, so a
    // renamed control fails at once instead of being dereferenced as null.
    template <class T> static T* hijo(QWidget* w, const char* nombre)
    {
        T* c = w->findChild<T*>(QLatin1String(nombre));
        if (!c)
            qFatal("no control %s", nombre);
        return c;
    }

    // Joins the VELMORIAS count, the AFECCIONES count, the number of sqlite_temp_master entries
    // and total_changes() as "a/b/c/d". Equal strings before and after mean no rows were added or
    // removed, no temporary table or view was left behind, and no write ran on this connection,
    // even one that leaves the counts unchanged.
    static QString huella(db::Database& db)
    {
        return db.scalar(QStringLiteral("SELECT (SELECT count(*) FROM VELMORIAS) || '/' || (SELECT count(*) FROM "
                                        "AFECCIONES) || '/' || (SELECT count(*) FROM sqlite_temp_master) || '/' || "
                                        "total_changes()"))
            .toString();
    }

private Q_SLOTS:
    // Prepares the environment once for the whole binary, before any Fixture is created.
    void initTestCase() { test::preparaEntorno(); }

    void init()
    {
        // Resets the capture so that veces and job describe only the slot about to run.
        captura_ = {};
        // Stands in for opening a preview: it counts the call and copies the job, and ignores the
        // rendered document.
        report::setPreviewOpener([this](const report::ReportJob& job, std::shared_ptr<const report::Documento>) {
            ++captura_.veces;
            captura_.job = job;
        });
    }
    // Clearing the opener keeps this lambda, which captures this, from running outside a test
    // slot.
    void cleanup() { report::setPreviewOpener({}); }

    void apertura()
    {
        test::Fixture fx;
        llena(fx.db());
        ui::ScriptedPrompter p;
        FrmRepVelmorias frm(fx.estado(), p);
        QCOMPARE(frm.windowTitle(), QStringLiteral("Reporte de Estadísticas"));
        QCOMPARE(frm.windowModality(), Qt::WindowModal);
        // One item per unit written by llena, each shown as key, two spaces and the catalogue
        // description.
        auto* lista = hijo<QListWidget>(&frm, "lstUnidades");
        QCOMPARE(lista->count(), 3);
        QCOMPARE(lista->item(0)->text(), QStringLiteral("MLSSA000013  HOSPITAL GENERAL DE SAN MIGUEL DE LOS LLANOS"));
        QCOMPARE(lista->item(2)->text(), QStringLiteral("PRIVADO  UNIDADES MÉDICAS PRIVADAS"));
        // Every unit starts checked, which agrees with the select-all box checked below.
        for (int i = 0; i < lista->count(); ++i)
            QCOMPARE(lista->item(i)->checkState(), Qt::Checked);
        QVERIFY(lista->isEnabled());
        QVERIFY(hijo<QCheckBox>(&frm, "chkSelAllUnidades")->isChecked());
        QVERIFY(hijo<QRadioButton>(&frm, "optNovek")->isChecked());
        QVERIFY(hijo<QRadioButton>(&frm, "optTodos")->isChecked());
        // The mask shows underscores while no date has been typed, so both dates start out empty.
        QCOMPARE(hijo<QLineEdit>(&frm, "mskFechaIni")->displayText(), QStringLiteral("__/__/____"));
        QCOMPARE(hijo<QLineEdit>(&frm, "mskFechaFin")->displayText(), QStringLiteral("__/__/____"));
        // The six filter boxes stay disabled and empty while per-unit mode (optNovek) is chosen.
        for (const char* n : {"txtEdo", "txtJur", "txtMpo", "txtLoc", "txtIns", "txtTun"}) {
            QVERIFY(!hijo<QLineEdit>(&frm, n)->isEnabled());
            QVERIFY(hijo<QLineEdit>(&frm, n)->text().isEmpty());
        }
        QCOMPARE(hijo<QPushButton>(&frm, "cmdImprimir")->text(), QStringLiteral("Pre&liminar"));
        QCOMPARE(hijo<QLabel>(&frm, "lblDatos_9")->text(), QStringLiteral("INS"));
        QCOMPARE(hijo<QGroupBox>(&frm, "fraReportes_3")->title(), QStringLiteral(" Tipo de Cama"));
        QVERIFY(p.mensajes().isEmpty());
        // Tab order as the clerk walks it.
        QCOMPARE(hijo<QWidget>(&frm, "optChoque")->nextInFocusChain(), hijo<QWidget>(&frm, "cmdImprimir"));
        // The focus chain wraps from the exit button back to optCamaNE, closing the cycle.
        QCOMPARE(hijo<QWidget>(&frm, "cmdsalir")->nextInFocusChain(), hijo<QWidget>(&frm, "optCamaNE"));
        // Sizing to sizeHint before the screenshot makes the saved capture show the form's natural
        // layout.
        frm.resize(frm.sizeHint());
        test::guardaCaptura(&frm, QStringLiteral("frmRepVelmorias"));
    }

    // Every unit shows its whole name: the list is as wide as its longest
    // entry, and each entry carries its whole text as tooltip.
    void unidadesEnteras()
    {
        test::Fixture fx;
        llena(fx.db());
        ui::ScriptedPrompter p;
        FrmRepVelmorias frm(fx.estado(), p);
        frm.show();
        // The geometry read below (visualItemRect, viewport width) is only meaningful once the
        // window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&frm));
        auto* lista = hijo<QListWidget>(&frm, "lstUnidades");
        for (int i = 0; i < lista->count(); ++i) {
            const QString t = lista->item(i)->text();
            QCOMPARE(lista->item(i)->toolTip(), t);
            const QRect r = lista->visualItemRect(lista->item(i));
            // The text's right edge, the item's left plus its advance in the list's font, must
            // fall inside the viewport; the message names the unit that overflows.
            QVERIFY2(r.left() + lista->fontMetrics().horizontalAdvance(t) < lista->viewport()->width(), qPrintable(t));
        }
        // A maximum of zero means the list never needs horizontal scrolling.
        QCOMPARE(lista->horizontalScrollBar()->maximum(), 0);
    }

    void marcas()
    {
        test::Fixture fx;
        llena(fx.db());
        ui::ScriptedPrompter p;
        FrmRepVelmorias frm(fx.estado(), p);
        auto* lista = hijo<QListWidget>(&frm, "lstUnidades");
        auto* todas = hijo<QCheckBox>(&frm, "chkSelAllUnidades");
        // Unchecking a single item must untick select-all without touching the other items.
        lista->item(1)->setCheckState(Qt::Unchecked);
        QVERIFY(!todas->isChecked());
        QCOMPARE(lista->item(0)->checkState(), Qt::Checked);
        QCOMPARE(lista->item(2)->checkState(), Qt::Checked);
        // Unticking the box with one item out leaves the others alone.
        todas->setChecked(false);
        QCOMPARE(lista->item(0)->checkState(), Qt::Checked);
        // Rechecking the only unchecked item ticks select-all again by itself.
        lista->item(1)->setCheckState(Qt::Checked);
        QVERIFY(todas->isChecked());
        // A user click toggles every item, unlike the setChecked(false) above, which left the
        // other items alone.
        todas->click();
        for (int i = 0; i < 3; ++i)
            QCOMPARE(lista->item(i)->checkState(), Qt::Unchecked);
        todas->click();
        for (int i = 0; i < 3; ++i)
            QCOMPARE(lista->item(i)->checkState(), Qt::Checked);
        // The options list the keys of the checked items in list order, after the two clicks have
        // rechecked them all.
        QCOMPARE(frm.opciones().unidades,
                 (QStringList{"MLSSA000013", "MLSSA000025", "PRIVADO"}));
    }

    void modos()
    {
        test::Fixture fx;
        llena(fx.db());
        ui::ScriptedPrompter p;
        FrmRepVelmorias frm(fx.estado(), p);
        auto* lista = hijo<QListWidget>(&frm, "lstUnidades");
        // Item 0 is unchecked first, to show that the select-all click below still reaches the
        // list while it is greyed.
        lista->item(0)->setCheckState(Qt::Unchecked);
        // Filter mode disables the unit list and enables the filter boxes.
        hijo<QRadioButton>(&frm, "optTorqa")->click();
        QVERIFY(!lista->isEnabled());
        auto* edo = hijo<QLineEdit>(&frm, "txtEdo");
        QVERIFY(edo->isEnabled());
        edo->setText(QStringLiteral("36"));
        QVERIFY(!frm.opciones().porUnidad);
        // The select-all box still works on the greyed list.
        hijo<QCheckBox>(&frm, "chkSelAllUnidades")->click();
        QCOMPARE(lista->item(0)->checkState(), Qt::Checked);
        // Returning to per-unit mode disables the filter boxes and clears what was typed in them.
        hijo<QRadioButton>(&frm, "optNovek")->click();
        QVERIFY(lista->isEnabled());
        QVERIFY(!edo->isEnabled());
        QVERIFY(edo->text().isEmpty());
        // Switching back to filter mode does not bring the cleared text back, and the item checked
        // through select-all stays checked.
        hijo<QRadioButton>(&frm, "optTorqa")->click();
        QVERIFY(edo->text().isEmpty());
        QCOMPARE(lista->item(0)->checkState(), Qt::Checked);
    }

    // Columns: the box, the keys typed, the text that must remain, and the beeps expected. For
    // example, "0a7x" in txtMpo keeps only "07" without a beep, while "3" in txtIns is refused
    // with one beep.
    void filtros_data()
    {
        QTest::addColumn<QString>("caja");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("queda");
        QTest::addColumn<int>("beeps");
        QTest::addRow("letra en estado") << "txtEdo" << "a" << "" << 0;
        QTest::addRow("digitos en municipio") << "txtMpo" << "0a7x" << "07" << 0;
        QTest::addRow("largo de localidad") << "txtLoc" << "123456" << "1234" << 0;
        QTest::addRow("3 en institucion") << "txtIns" << "3" << "" << 1;
        QTest::addRow("2 en institucion") << "txtIns" << "2" << "2" << 0;
        QTest::addRow("m en tipo") << "txtTun" << "m" << "m" << 0;
        QTest::addRow("x en tipo") << "txtTun" << "x" << "" << 1;
    }
    void filtros()
    {
        QFETCH(QString, caja);
        QFETCH(QString, tecleado);
        QFETCH(QString, queda);
        QFETCH(int, beeps);
        test::Fixture fx;
        ui::ScriptedPrompter p;
        FrmRepVelmorias frm(fx.estado(), p);
        // The filter boxes accept keys only in filter mode.
        hijo<QRadioButton>(&frm, "optTorqa")->click();
        // Looked up directly rather than through hijo, because caja is a QString.
        auto* t = frm.findChild<QLineEdit*>(caja);
        QTest::keyClicks(t, tecleado);
        QCOMPARE(t->text(), queda);
        QCOMPARE(p.beeps(), beeps);
        // For an empty queda, left(-1) returns the whole (empty) string, so a backspace in an
        // empty box must leave it empty.
        QTest::keyClick(t, Qt::Key_Backspace);
        QCOMPARE(t->text(), queda.left(queda.size() - 1));
        // The same text arriving whole by any way (the X selection supplied):
        // taken when it is all the box's own and fits, else not at all.
        QVERIFY(qobject_cast<ui::CampoTexto*>(t));
        // The expectation follows from the typed case. "2" in txtIns is kept whole, so it must
        // also arrive whole by every via. "0a7x" is only partly kept, so the same text arriving at
        // once must be refused entirely.
        for (test::Via via : test::kVias) {
            t->clear();
            test::entraPor(via, t, tecleado);
            QVERIFY2(t->text() == (queda == tecleado ? tecleado : QString()), test::nombreVia(via));
        }
    }

    void fechaSeleccionaTodo()
    {
        test::Fixture fx;
        ui::ScriptedPrompter p;
        FrmRepVelmorias frm(fx.estado(), p);
        auto* f = hijo<QLineEdit>(&frm, "mskFechaIni");
        // A tab focus-in is sent by hand, without showing the form; processEvents lets any work
        // the handler posted run before the selection is read.
        QFocusEvent entra(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(f, &entra);
        QCoreApplication::processEvents();
        QCOMPARE(f->selectedText(), QStringLiteral("__/__/____"));

        // By a click in its right half too: typing fills it from the start.
        frm.show();
        // A real mouse click only moves focus in an active window, so the form is shown and
        // activated first.
        QApplication::setActiveWindow(&frm);
        QVERIFY(QTest::qWaitForWindowActive(&frm));
        auto* fin = hijo<QLineEdit>(&frm, "mskFechaFin");
        // The click lands at three quarters of the width, past the first position of the mask.
        QTest::mouseClick(fin, Qt::LeftButton, {}, QPoint(fin->width() * 3 / 4, fin->height() / 2));
        QVERIFY(fin->hasFocus());
        // Eight digits fill day, month and year from the start of the mask, whatever point was
        // clicked.
        QTest::keyClicks(fin, QStringLiteral("01012004"));
        QCOMPARE(fin->displayText(), QStringLiteral("01/01/2004"));
    }

    void enterEnCajas()
    {
        test::Fixture fx;
        ui::ScriptedPrompter p;
        FrmRepVelmorias frm(fx.estado(), p);
        hijo<QRadioButton>(&frm, "optTorqa")->click();
        // Return in the empty state box passes without a beep.
        QTest::keyClick(hijo<QLineEdit>(&frm, "txtEdo"), Qt::Key_Return);
        QCOMPARE(p.beeps(), 0);
        // Return in the empty tipo box beeps once, and the form records Rechazado without opening
        // any preview.
        QTest::keyClick(hijo<QLineEdit>(&frm, "txtTun"), Qt::Key_Return);
        QCOMPARE(p.beeps(), 1);
        QCOMPARE(frm.ultimoDesenlace(), Desenlace::Rechazado);
        QCOMPARE(captura_.veces, 0);
    }

    void preliminar()
    {
        test::Fixture fx;
        llena(fx.db());
        // Taken after llena has committed, so the comparison at the end covers only the report
        // run.
        const QString antes = huella(fx.db());
        ui::ScriptedPrompter p;
        FrmRepVelmorias frm(fx.estado(), p);
        // Records every status-panel message while the report is generated.
        QSignalSpy panel(&fx.estado(), &db::ProgramState::mensajeCambiado);
        hijo<QPushButton>(&frm, "cmdImprimir")->click();
        QCOMPARE(frm.ultimoDesenlace(), Desenlace::Mostrado);
        QVERIFY2(p.mensajes().isEmpty(), qPrintable(p.textos().join(QLatin1Char('|'))));
        QCOMPARE(captura_.veces, 1);
        const report::ReportJob& job = captura_.job;
        QCOMPARE(job.title(), QStringLiteral("ESTADISTICAS DE VELMORIAS"));
        QCOMPARE(job.templateName(), QStringLiteral("rptVelmorias"));
        // The job carries a fixed number of parameters; the figures checked below come from the
        // three classes written by llena.
        QCOMPARE(job.params().size(), 246);
        QCOMPARE(job.param(QStringLiteral("lnMas15_64")), QStringLiteral("3"));
        QCOMPARE(job.param(QStringLiteral("lnFemUnAno")), QStringLiteral("2"));
        QCOMPARE(job.param(QStringLiteral("lnSNE65")), QStringLiteral("1"));
        QCOMPARE(job.param(QStringLiteral("lnIMSSTer")), QStringLiteral("3"));
        QCOMPARE(job.param(QStringLiteral("lnGratuidadQui")), QStringLiteral("4"));
        QCOMPARE(job.param(QStringLiteral("lnInfluenza_1")), QStringLiteral("2"));
        QCOMPARE(job.param(QStringLiteral("lnNeumonia_1")), QStringLiteral("2"));
        QCOMPARE(job.param(QStringLiteral("lnPlanA_1")), QStringLiteral("4"));
        QCOMPARE(job.param(QStringLiteral("lnNoAplicaMG")), QStringLiteral("1"));
        // With no bed type, no dates and all three units chosen, Cama is the text for all bed
        // types, Periodo falls back to the current year and Unidad lists the three keys joined by
        // ", ".
        QCOMPARE(job.param(QStringLiteral("Cama")), QStringLiteral("Todos los Tipos de Camas"));
        QCOMPARE(job.param(QStringLiteral("Periodo")), fx.estado().AnoActual);
        QCOMPARE(job.param(QStringLiteral("Unidad")), QStringLiteral("MLSSA000013, MLSSA000025, PRIVADO"));
        QCOMPARE(job.param(QStringLiteral("lnMasUnAno")), QStringLiteral("0"));
        // The sheet renders from the template with every value it names.
        QVERIFY(job.toText().contains(QStringLiteral("ESTADISTICAS DE VELMORIAS")));
        // The panel is cleared when generation ends: at least a set and a clear were seen, and the
        // set came first.
        QCOMPARE(fx.estado().mensaje(), QString());
        QVERIFY(panel.count() >= 2);
        QCOMPARE(panel.first().first().toString(), QStringLiteral("Generando Reporte......"));
        // No busy cursor may remain once the report has been handed to the preview.
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(huella(fx.db()), antes);
    }

    // caso selects the setup done in desenlaces, mensaje is a substring of the last prompter
    // message, and foco names the widget expected to hold focus, where empty means focus is not
    // checked.
    void desenlaces_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<int>("desenlace");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("foco");
        QTest::addRow("sin unidad") << "sinUnidad" << int(Desenlace::Rechazado)
                                    << "Debe seleccionar al menos una Unidade Médica....." << "lstUnidades";
        QTest::addRow("fecha") << "fecha" << int(Desenlace::Rechazado)
                               << "Fecha de Inicio invalida, verifique por favor....." << "mskFechaIni";
        QTest::addRow("sin datos") << "sinDatos" << int(Desenlace::SinDatos)
                                   << "No existe información para generar el Reporte con las opciones elegidas......"
                                   << "cmdImprimir";
        QTest::addRow("tabla faltante") << "tabla" << int(Desenlace::Fallo) << "no existe la tabla PROCEDIMIENTOS en la base de datos" << "";
        QTest::addRow("plantilla faltante") << "plantilla" << int(Desenlace::Fallo) << "rptVelmorias.html" << "";
        QTest::addRow("base ocupada") << "ocupada" << int(Desenlace::Fallo) << "5 - la base de datos está en uso por otro programa" << "";
    }
    void desenlaces()
    {
        QFETCH(QString, caso);
        QFETCH(int, desenlace);
        QFETCH(QString, mensaje);
        QFETCH(QString, foco);
        test::Fixture fx;
        llena(fx.db());
        ui::ScriptedPrompter p;
        FrmRepVelmorias frm(fx.estado(), p);
        // The form is shown because the focus checks need a visible window.
        frm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frm));
        if (caso == QLatin1String("sinUnidad")) {
            // With every unit checked, clicking select-all unchecks them all, so no unit is
            // chosen.
            hijo<QCheckBox>(&frm, "chkSelAllUnidades")->click();
        } else if (caso == QLatin1String("fecha")) {
            auto* f = hijo<QLineEdit>(&frm, "mskFechaIni");
            // April has thirty days, so the mask holds a complete but invalid start date.
            f->setText(QStringLiteral("31/04/2004"));
        } else if (caso == QLatin1String("sinDatos")) {
            // Choosing this bed type leaves the filled data with no matching rows, which gives
            // SinDatos.
            hijo<QRadioButton>(&frm, "optChoque")->click();
        } else if (caso == QLatin1String("tabla")) {
            // The table is dropped after the form was built, so the failure shows up during
            // generation and not while the form opens.
            fx.db().exec(QStringLiteral("DROP TABLE PROCEDIMIENTOS"));
        } else if (caso == QLatin1String("plantilla")) {
            // The fixture's Reportes is a link to the build's folder: replace
            // the link, never delete through it.
            const QString enlace = fx.raiz() + QStringLiteral("/Reportes");
            // Removing the link and creating an empty real directory in its place makes the
            // template lookup fail, without deleting files in the build folder.
            QVERIFY(QFileInfo(enlace).isSymLink());
            QVERIFY(QFile::remove(enlace));
            QVERIFY(QDir(fx.raiz()).mkdir(QStringLiteral("Reportes")));
        }
        // Taken after the setup changes, so only the click itself must leave the database
        // untouched.
        const QString antes = huella(fx.db());
        {
            // Held inside this block so the occupying object ends right after the click; activa
            // confirms it took hold before the click.
            std::optional<test::BaseOcupada> ocupada;
            if (caso == QLatin1String("ocupada")) {
                ocupada.emplace(fx.db(), true);
                QVERIFY(ocupada->activa());
            }
            hijo<QPushButton>(&frm, "cmdImprimir")->click();
        }
        QCOMPARE(int(frm.ultimoDesenlace()), desenlace);
        QCOMPARE(captura_.veces, 0);
        // On failure, all prompter texts are printed, joined by "|".
        QVERIFY2(!p.mensajes().isEmpty() && p.mensajes().last().texto.contains(mensaje), qPrintable(p.textos().join('|')));
        if (caso == QLatin1String("tabla") || caso == QLatin1String("ocupada"))
            QVERIFY(p.mensajes().last().texto.contains(QRegularExpression(QStringLiteral("^\\d+ - "))));
        // test::palabrasDelMotor must find nothing in any of the messages shown.
        QCOMPARE(test::palabrasDelMotor(p.textos().join(QLatin1Char(' '))), QStringList());
        // Every outcome except Rechazado, and the sinUnidad rejection, is titled Velmorias; the
        // date rejection carries its own title.
        if (desenlace != int(Desenlace::Rechazado) || caso == QLatin1String("sinUnidad"))
            QCOMPARE(p.mensajes().last().titulo, QStringLiteral("Velmorias"));
        if (!foco.isEmpty())
            QCOMPARE(frm.focusWidget() ? frm.focusWidget()->objectName() : QString(), foco);
        // The panel, the cursor and the database must be restored on every failure path, as they
        // are on success.
        QCOMPARE(fx.estado().mensaje(), QString());
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(huella(fx.db()), antes);
    }

    void catalogoFaltante()
    {
        test::Fixture fx;
        // The catalogue is dropped before the form exists, so the error comes from the
        // constructor: one message naming the table and an empty list.
        fx.db().exec(QStringLiteral("DROP TABLE CATNOVEK"));
        ui::ScriptedPrompter p;
        FrmRepVelmorias frm(fx.estado(), p);
        QCOMPARE(p.mensajes().size(), 1);
        QVERIFY(p.mensajes().first().texto.contains(QStringLiteral("CATNOVEK")));
        QCOMPARE(p.mensajes().first().titulo, QStringLiteral("Velmorias"));
        QCOMPARE(hijo<QListWidget>(&frm, "lstUnidades")->count(), 0);
    }

    // From the menu: a modal window over the main window whose preview is its
    // own while it is open (and takes input, where the main window takes
    // none), and passes to the main window, above which it stays, when it
    // closes.
    void menu()
    {
        // Without an opener a real VistaPrevia is created, which this slot inspects.
        report::setPreviewOpener({});
        test::Fixture fx;
        llena(fx.db());
        ui::ScriptedPrompter p;
        shell::MdiPrincipal mdi(fx.estado(), p);
        // Links the subsystems so that the menu entry MNUREP_11 opens this form.
        shell::enlazaSubsistemas(mdi);
        mdi.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mdi));
        QAction* entrada = mdi.entrada(QStringLiteral("MNUREP_11"));
        QVERIFY(entrada && entrada->isEnabled());
        QPointer<report::VistaPrevia> vista;
        bool modal = false, propia = false;
        // Start at values that fail the checks below, so a lambda that stops early (a QVERIFY
        // inside it returns only from the lambda) cannot pass unnoticed.
        int clicsVista = -1, clicsPrincipal = -1;
        // Runs inside the modal loop that trigger starts, where the form is the active modal
        // widget.
        QTimer::singleShot(0, [&] {
            auto* frm = qobject_cast<FrmRepVelmorias*>(QApplication::activeModalWidget());
            QVERIFY(frm);
            modal = frm->isModal() && frm->parentWidget() == &mdi;
            hijo<QPushButton>(frm, "cmdImprimir")->click();
            vista = frm->findChild<report::VistaPrevia*>();
            // The preview must be its own visible top-level window, transient for the form's
            // window while the form is open.
            propia = vista && vista->isWindow() && vista->isVisible() &&
                     vista->windowHandle()->transientParent() == frm->windowHandle();
            if (vista && QTest::qWaitForWindowExposed(vista.data())) {
                clicsVista = test::clicsQueLlegan(vista.data());
                clicsPrincipal = test::clicsQueLlegan(&mdi);
            }
            // Closing the form ends its modal loop, so trigger returns and the checks below run.
            hijo<QPushButton>(frm, "cmdsalir")->click();
        });
        entrada->trigger();
        QVERIFY(modal);
        QVERIFY(propia);
        QCOMPARE(clicsVista, 1);
        QCOMPARE(clicsPrincipal, 0);
        // After the form closes, the preview stays visible, reparented to the main window and
        // transient for it.
        QVERIFY(vista);
        QVERIFY(vista->isVisible());
        QCOMPARE(vista->parentWidget(), static_cast<QWidget*>(&mdi));
        QCOMPARE(vista->windowHandle()->transientParent(), mdi.windowHandle());
        QCOMPARE(vista->windowTitle().contains(QStringLiteral("ESTADISTICAS DE VELMORIAS")), true);
        QCOMPARE(report::previewParent(), static_cast<QWidget*>(&mdi));
        delete vista.data();
    }
};

// QTEST_MAIN creates the QApplication the widgets need.
QTEST_MAIN(TstFrmRepVelmorias)
#include "tst_frm_rep_velmorias.moc"
