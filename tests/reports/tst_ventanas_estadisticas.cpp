// The procedures, national list, principal causes, notification and age/sex
// windows under the offscreen platform, run through to a captured preview.

#include "fixture.h"
#include "registro_avance.h"
#include "support_hojas.h"
#include "support_ventanas.h"

#include "db/database.h"
#include "report/reporte.h"
#include "reports/frm_estadisticas.h"
#include "reports/frm_rep_lista_det.h"
#include "reports/frm_rpt_validacion.h"
#include "reports/panel_filtros.h"
#include "ui/prompter.h"
#include "ui/trabajo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace vel;
using namespace vel::reports;

namespace {

using test::Captura;
using test::grabaPng;
using test::hijo;

int tablasTemporales(db::Database& db)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM temp.sqlite_master")).toInt();
}

// Sheets of llenaSeleccion with a procedure each and a death certificate.
void datos(db::Database& db)
{
    test::llenaSeleccion(db);
    // Gives every VELMORIAS row one procedure, numbered 1, using the lowest CVE_PROC among the
    // CATCIE9MC rows whose trimmed NIVEL is '1'.
    db.exec(QStringLiteral("INSERT INTO PROCEDIMIENTOS (NOVEK, FOLIO, FECHAALTA, NUMPROMED, PROMED) "
                           "SELECT NOVEK, FOLIO, FECHAALTA, 1, (SELECT CVE_PROC FROM CATCIE9MC WHERE TRIM(NIVEL) = '1' "
                           "ORDER BY CVE_PROC LIMIT 1) FROM VELMORIAS"));
    // Marks cause A000 with NOTDIARIA 'T'. The notification test expects the seven sheets coded
    // A000 once the daily kind is ticked.
    db.exec(QStringLiteral("UPDATE CATCIE10 SET NOTDIARIA = 'T' WHERE CAUSA = 'A000'"));
    // Rows whose trimmed ENVIADOA is '5' get a certificate built from their folio. The folios
    // report then counts two such rows, F02 and F04.
    db.exec(QStringLiteral("UPDATE VELMORIAS SET CERTIFICADO = '0000000' || FOLIO WHERE TRIM(ENVIADOA) = '5'"));
}

// A report window of the Reportes menu, ready to run over every sheet.
std::unique_ptr<FrmReporte> ventana(VentanaReporte v, bool folios, db::ProgramState& e, ui::Prompter& p)
{
    std::unique_ptr<FrmReporte> f;
    // Each enumerator builds its own window class. PantallaUno is the only one that takes the
    // folios flag, and it is set before carga.
    switch (v) {
    case VentanaReporte::ListaDet: f = std::make_unique<FrmRepListaDetVORIX>(e, p); break;
    case VentanaReporte::Validacion: f = std::make_unique<FrmRptValidacion>(e, p); break;
    case VentanaReporte::ProcMed: f = std::make_unique<FrmRepProcMedVorix>(e, p); break;
    case VentanaReporte::ListaQZ: f = std::make_unique<FrmRepListaQZVorix>(e, p); break;
    case VentanaReporte::PantallaDos: f = std::make_unique<FrmPantallaDosVorix>(e, p); break;
    case VentanaReporte::PrinCausas: f = std::make_unique<FrmRepPrinCausasVorix>(e, p); break;
    case VentanaReporte::PantallaUno: {
        auto u = std::make_unique<FrmPantallaUnoVorix>(e, p);
        u->setModoFolios(folios);
        f = std::move(u);
        break;
    }
    }
    f->carga();
    // PantallaDos refuses to print while no notification kind is ticked, as notificacion shows.
    // Diaria and chkin are ticked here so that this window can also reach its preview.
    if (v == VentanaReporte::PantallaDos) {
        hijo<QCheckBox>(f.get(), "chkDiaria")->setChecked(true);
        hijo<QCheckBox>(f.get(), "chkin")->setChecked(true);
    }
    return f;
}

} // namespace

// Registers the enum with Qt's meta-type system. QTest::addColumn and QFETCH need this to keep
// VentanaReporte values in the data table.
Q_DECLARE_METATYPE(vel::reports::VentanaReporte)

class TstVentanasEstadisticas : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test function, not before each one.
    void initTestCase() { test::preparaEntorno(); }

    void procedimientos_data()
    {
        QTest::addColumn<QString>("opcion");
        QTest::addColumn<QString>("plantilla");
        QTest::addColumn<QString>("titulo");
        // The optPrin row uses template rptPMPrin and expects an empty Titulo. The other two rows
        // share rptPMDC and differ only by their title.
        QTest::addRow("optDet") << "optDet" << "rptPMDC" << "DETALLADO";
        QTest::addRow("optCap") << "optCap" << "rptPMDC" << "POR CAPITULOS";
        QTest::addRow("optPrin") << "optPrin" << "rptPMPrin" << "";
    }
    void procedimientos()
    {
        QFETCH(QString, opcion);
        QFETCH(QString, plantilla);
        QFETCH(QString, titulo);
        test::Fixture fx;
        datos(fx.db());
        ui::ScriptedPrompter p;
        Captura cap;
        FrmRepProcMedVorix frm(fx.estado(), p);
        frm.carga();
        QCOMPARE(frm.objectName(), QStringLiteral("frmRepProcMedVorix"));
        QCOMPARE(frm.windowTitle(), QStringLiteral("Reporte de Procedimientos en Medicina"));
        // The window opens with the detailed and all-procedures options chosen. The test then
        // picks its row's option and the surgical one.
        QVERIFY(hijo<QRadioButton>(&frm, "optDet")->isChecked());
        QVERIFY(hijo<QRadioButton>(&frm, "optTodos")->isChecked());
        // Only the optDet row saves a screenshot, so the image shows the window once, in its
        // default state.
        if (opcion == QLatin1String("optDet"))
            grabaPng(&frm, QStringLiteral("frmRepProcMedVorix"));
        hijo<QRadioButton>(&frm, qPrintable(opcion))->setChecked(true);
        hijo<QRadioButton>(&frm, "optQui")->setChecked(true);
        QVERIFY(frm.cmdImprimir_Click());
        // veces counts the captured previews. Exactly one proves that the click opened a single
        // preview.
        QCOMPARE(cap.veces, 1);
        QCOMPARE(cap.job.templateName(), plantilla);
        QCOMPARE(cap.job.param(QStringLiteral("Titulo")), titulo);
        // optPrin gets the bare "QUIRURGICOS". The detailed and by-chapter reports carry the
        // "Procedimientos: " prefix.
        QCOMPARE(cap.job.param(QStringLiteral("Procedimientos")),
                 opcion == QLatin1String("optPrin") ? QStringLiteral("QUIRURGICOS")
                                                    : QStringLiteral("Procedimientos: QUIRURGICOS"));
        QCOMPARE(cap.job.title(), QStringLiteral("REPORTE DE PROCEDIMIENTOS EN MEDICINA"));
        QCOMPARE(tablasTemporales(fx.db()), 0);
        // Renders the captured job to text and discards the result, so the template is run over
        // this data.
        cap.job.toText();

        // No unit ticked: the fixed list's message.
        frm.panel()->findChild<QCheckBox*>(QStringLiteral("chkSelAllUnidades"))->click();
        // limpia drops the earlier prompts, so textos holds only the message of the next click.
        p.limpia();
        QVERIFY(!frm.cmdImprimir_Click());
        // The message is compared exactly, spelling included, so any change to its wording breaks
        // this check.
        QCOMPARE(p.textos(), QStringList{"Debe seleccionar al menos una Unidade Médica....."});
    }

    void listaQZ()
    {
        test::Fixture fx;
        datos(fx.db());
        ui::ScriptedPrompter p;
        Captura cap;
        FrmRepListaQZVorix frm(fx.estado(), p);
        frm.carga();
        grabaPng(&frm, QStringLiteral("frmRepListaQZVorix"));
        QCOMPARE(frm.windowTitle(), QStringLiteral("Reporte Lista Telvana"));
        QVERIFY(hijo<QRadioButton>(&frm, "optMorbi")->isChecked());
        QVERIFY(frm.cmdImprimir_Click());
        QCOMPARE(cap.job.templateName(), QStringLiteral("rptListaQZ"));
        QCOMPARE(cap.job.title(), QStringLiteral("REPORTE DE LISTA TELVANA"));
        QCOMPARE(cap.job.param(QStringLiteral("Tipo")), QStringLiteral("MORBILIDAD"));
        QCOMPARE(cap.job.param(QStringLiteral("Sexo")), QStringLiteral("Sexo: TODOS"));
        // The rendered text must include the TOTALES row.
        QVERIFY(cap.job.toText().contains(QStringLiteral("TOTALES")));
        QCOMPARE(tablasTemporales(fx.db()), 0);
    }

    void principalesCausas_data()
    {
        QTest::addColumn<bool>("gbd");
        QTest::addRow("default") << false;
        QTest::addRow("GBD") << true;
    }
    void principalesCausas()
    {
        QFETCH(bool, gbd);
        test::Fixture fx;
        datos(fx.db());
        ui::ScriptedPrompter p;
        Captura cap;
        FrmRepPrinCausasVorix frm(fx.estado(), p);
        frm.carga();
        if (!gbd)
            grabaPng(&frm, QStringLiteral("frmRepPrinCausasVorix"));
        QCOMPARE(hijo<QCheckBox>(&frm, "chkGBD")->text(), QStringLiteral("Con Lista GBD"));
        // chkGBD drives the GBD parameter: "LISTA GBD" when ticked, an empty string otherwise.
        hijo<QCheckBox>(&frm, "chkGBD")->setChecked(gbd);
        QVERIFY(frm.cmdImprimir_Click());
        QCOMPARE(cap.job.templateName(), QStringLiteral("rptPrinCau"));
        QCOMPARE(cap.job.title(), QStringLiteral("REPORTE DE PRINCIPALES CAUSAS"));
        QCOMPARE(cap.job.param(QStringLiteral("GBD")), gbd ? QStringLiteral("LISTA GBD") : QString());
        // lnTotal arrives as the text "12" in both rows, so ticking GBD leaves this total
        // unchanged for the data of datos.
        QCOMPARE(cap.job.param(QStringLiteral("lnTotal")), QStringLiteral("12"));
        // Each filter parameter must exist, whatever its value. QVERIFY2 reports the missing name.
        for (const char* v : {"Periodo", "Unidad", "Sexo", "Tipo", "GpoEdades", "Derechohabiencia"})
            QVERIFY2(cap.job.hasParam(QString::fromLatin1(v)), v);
        QCOMPARE(tablasTemporales(fx.db()), 0);
    }

    // A catalogue table gone: the error box, no preview, no work table left.
    void faltaCatalogo_data()
    {
        QTest::addColumn<int>("ventana");
        QTest::addColumn<QString>("tabla");
        // ventana 0 is the Telvana list window. Rows 1 and 2 use the principal-causes window, and
        // row 2 also ticks chkGBD so that the GBD catalogue is the one read.
        QTest::addRow("LISTAQZ") << 0 << "LISTAQZ";
        QTest::addRow("PRINCAU") << 1 << "PRINCAU";
        QTest::addRow("GBDMORBI") << 2 << "GBDMORBI";
    }
    void faltaCatalogo()
    {
        QFETCH(int, ventana);
        QFETCH(QString, tabla);
        test::Fixture fx;
        datos(fx.db());
        ui::ScriptedPrompter p;
        Captura cap;
        std::unique_ptr<FrmReporte> frm;
        if (ventana == 0)
            frm = std::make_unique<FrmRepListaQZVorix>(fx.estado(), p);
        else
            frm = std::make_unique<FrmRepPrinCausasVorix>(fx.estado(), p);
        frm->carga();
        if (ventana == 2)
            hijo<QCheckBox>(frm.get(), "chkGBD")->setChecked(true);
        // The table is dropped after carga, so the window loads normally and the failure appears
        // only on printing.
        fx.db().exec(QStringLiteral("DROP TABLE ") + tabla);
        QVERIFY(!frm->cmdImprimir_Click());
        QCOMPARE(cap.veces, 0);
        // Exactly one message box must appear, with " - " in its text and "Velmorias" as its
        // title.
        QCOMPARE(p.mensajes().size(), 1);
        QVERIFY(p.mensajes()[0].texto.contains(QStringLiteral(" - ")));
        QCOMPARE(p.mensajes()[0].titulo, QStringLiteral("Velmorias"));
        QCOMPARE(tablasTemporales(fx.db()), 0);
        // Besides leaving no temporary table, the failed run must restore the cursor and leave the
        // program state's message empty.
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(fx.estado().mensaje(), QString());
    }

    // Every report of the menu under its progress window: the bar only
    // grows, no stage comes back, and the preview opens once the progress
    // window and the hourglass are gone.
    void avanceDeCadaReporte_data()
    {
        QTest::addColumn<VentanaReporte>("v");
        QTest::addColumn<bool>("folios");
        // The loop covers every value from 0 up to PantallaUno, so it relies on the enumerators
        // being contiguous with PantallaUno last. Each row is named after configVentana's nombre.
        // PantallaUno gets a second row in folios mode.
        for (int i = 0; i <= int(VentanaReporte::PantallaUno); ++i)
            QTest::addRow("%s", qPrintable(configVentana(VentanaReporte(i)).nombre)) << VentanaReporte(i) << false;
        QTest::addRow("frmPantallaUnoVorix folios") << VentanaReporte::PantallaUno << true;
    }
    void avanceDeCadaReporte()
    {
        QFETCH(VentanaReporte, v);
        QFETCH(bool, folios);
        test::Fixture fx;
        datos(fx.db());
        ui::ScriptedPrompter p;
        Captura cap;
        const std::unique_ptr<FrmReporte> frm = ventana(v, folios, fx.estado(), p);
        // A zero delay lets the progress window show at once, so ventanaVista can hold even for a
        // quick report.
        ui::TrabajoLargo::ponDemoraVentana(0);
        test::RegistroAvance registro;
        // registro starts listening before the click, so the steps of the run are recorded from
        // its start.
        registro.escuchaTrabajos();
        const bool abrio = frm->cmdImprimir_Click();
        // The guion and the two-second delay are reset before any check. A failing QCOMPARE
        // returns at once and would otherwise leave the zero delay to the following rows.
        ui::TrabajoLargo::ponGuion({});
        ui::TrabajoLargo::ponDemoraVentana(2000);
        // No prompt of any kind may appear on the way to the preview.
        QCOMPARE(p.textos(), QStringList());
        QVERIFY(abrio);
        QCOMPARE(cap.veces, 1);
        QVERIFY(registro.ventanaVista());
        QCOMPARE(cap.alAbrir, QStringList());
        // At least one step must be recorded, and an empty problema means none of the recorded
        // steps broke the order the comment above describes.
        QVERIFY(!registro.pasos().empty());
        QCOMPARE(registro.problema(), QString());
    }

    void notificacion()
    {
        test::Fixture fx;
        datos(fx.db());
        ui::ScriptedPrompter p;
        Captura cap;
        FrmPantallaDosVorix frm(fx.estado(), p);
        frm.carga();
        grabaPng(&frm, QStringLiteral("frmPantallaDosVorix"));
        QCOMPARE(frm.windowTitle(), QStringLiteral("REPORTE DE NOTIFICACION"));
        // All four kinds start unticked, so the first click must stop with the missing-kind
        // message.
        for (const char* c : {"chkDiaria", "chkSemanal", "chkin", "chkSEspecial"})
            QVERIFY(!hijo<QCheckBox>(&frm, c)->isChecked());

        // No kind: after the selection, the message and the focus on Diaria.
        QVERIFY(!frm.cmdImprimir_Click());
        QCOMPARE(p.textos(), QStringList{"Debe seleccionar al menos un Tipo de Notificación. Verifique por favor"});
        QCOMPARE(p.mensajes()[0].titulo, QStringLiteral("Faltan Datos"));
        // After the refusal, the focus is moved to chkDiaria.
        QCOMPARE(frm.focusWidget(), hijo<QWidget>(&frm, "chkDiaria"));
        QCOMPARE(cap.veces, 0);
        // The refusal also leaves no temporary table behind.
        QCOMPARE(tablasTemporales(fx.db()), 0);

        // No sheet in the period: the no-data message comes first.
        hijo<QLineEdit>(&frm, "mskFechaIni")->setText(QStringLiteral("01012003"));
        // Dates are typed as bare ddMMyyyy digits. January 2003 holds no sheet of datos, so the
        // no-data message comes out even though no kind is ticked yet.
        hijo<QLineEdit>(&frm, "mskFechaFin")->setText(QStringLiteral("31012003"));
        p.limpia();
        QVERIFY(!frm.cmdImprimir_Click());
        QCOMPARE(p.textos(), QStringList{"No existe información para generar el Reporte con las opciones elegidas......"});

        // With both dates cleared and Diaria and chkin ticked, the run goes back over the sheets
        // of datos.
        hijo<QLineEdit>(&frm, "mskFechaIni")->clear();
        hijo<QLineEdit>(&frm, "mskFechaFin")->clear();
        hijo<QCheckBox>(&frm, "chkDiaria")->setChecked(true);
        hijo<QCheckBox>(&frm, "chkin")->setChecked(true);
        p.limpia();
        QVERIFY(frm.cmdImprimir_Click());
        QCOMPARE(p.textos(), QStringList());
        QCOMPARE(cap.job.templateName(), QStringLiteral("rptNotOI"));
        QCOMPARE(cap.job.title(), QStringLiteral("REPORTE DE NOTIFICACION INMEDIATA OBLIGATORIA"));
        // The parameter lists the kinds upper-cased after "Notificación : ". sNotificacion keeps
        // them in mixed case, joined by " , ".
        QCOMPARE(cap.job.param(QStringLiteral("Noti")), QStringLiteral("Notificación : DIARIA , INMEDIATA"));
        QCOMPARE(frm.sNotificacion(), QStringLiteral("Diaria , Inmediata"));
        // std::get_if yields null when the Filas entry is missing or is not a RowSet, so the
        // QVERIFY below fails cleanly instead of crashing.
        const auto* filas = std::get_if<db::RowSet>(cap.job.data(QStringLiteral("Filas")));
        QVERIFY(filas);
        QCOMPARE(filas->size(), 7); // the sheets coded A000
        QCOMPARE(tablasTemporales(fx.db()), 0);
    }

    void pantallaUno()
    {
        test::Fixture fx;
        datos(fx.db());
        ui::ScriptedPrompter p;
        Captura cap;
        FrmPantallaUnoVorix frm(fx.estado(), p);
        frm.carga();
        grabaPng(&frm, QStringLiteral("frmPantallaUnoVorix"));
        QCOMPARE(frm.windowTitle(), QStringLiteral("REPORTE DE VELMORIAS Y DEFUNCIONES POR EDAD Y SEXO"));
        QVERIFY(frm.cmdImprimir_Click());
        QCOMPARE(cap.job.templateName(), QStringLiteral("rptEDES"));
        QCOMPARE(cap.job.title(), QStringLiteral("REPORTE DE VELMORIAS Y DEFUNCIONES POR EDAD Y SEXO"));
        // The same panel, the other report.
        hijo<QLineEdit>(&frm, "mskFechaIni")->setText(QStringLiteral("01012004"));
        // The typed start date survives the switch to folios mode and is shown with slashes, while
        // the title changes to the certificates report.
        frm.setModoFolios(true);
        QCOMPARE(frm.windowTitle(), QStringLiteral("REPORTE DE FOLIOS DE CERTIFICADOS DE DEFUNCION"));
        QCOMPARE(hijo<QLineEdit>(&frm, "mskFechaIni")->text(), QStringLiteral("01/01/2004"));
        QVERIFY(frm.cmdImprimir_Click());
        // veces counts both runs: the age-and-sex preview and the folios one.
        QCOMPARE(cap.veces, 2);
        QCOMPARE(cap.job.templateName(), QStringLiteral("rptFoliosD"));
        const auto* filas = std::get_if<db::RowSet>(cap.job.data(QStringLiteral("Filas")));
        QVERIFY(filas);
        QCOMPARE(filas->size(), 2); // F02 and F04 died
        // The folios report still carries the period, unit and Derechohabiencia parameters.
        for (const char* v : {"Periodo", "Unidad", "Derechohabiencia"})
            QVERIFY2(cap.job.hasParam(QString::fromLatin1(v)), v);
        QCOMPARE(tablasTemporales(fx.db()), 0);
    }

    // A unit whose key is shorter than 11 characters, chosen from the combo's
    // list or typed, runs the report for that unit in every combo window.
    void comboConClaveCorta_data()
    {
        QTest::addColumn<int>("reporte"); // 0 validation, 1 age and sex, 2 folios
        QTest::addColumn<bool>("deLista");
        QTest::addColumn<QString>("texto"); // typed when not chosen from the list
        const char* nombres[] = {"validation", "age and sex", "folios"};
        // Each of the three windows gets two rows: the unit chosen from the list by its item data,
        // and the unit typed in lowercase as "privado".
        for (int r = 0; r < 3; ++r) {
            QTest::addRow("%s, chosen", nombres[r]) << r << true << "";
            QTest::addRow("%s, typed", nombres[r]) << r << false << "privado";
        }
    }
    void comboConClaveCorta()
    {
        QFETCH(int, reporte);
        QFETCH(bool, deLista);
        QFETCH(QString, texto);
        test::Fixture fx;
        datos(fx.db());
        // PRIVADO's only sheet is also a death, so that both age-and-sex tables have rows.
        fx.db().exec(QStringLiteral("UPDATE VELMORIAS SET ENVIADOA = '5', CERTIFICADO = '0000000F11' WHERE FOLIO = 'F11'"));
        ui::ScriptedPrompter p;
        Captura cap;
        std::unique_ptr<FrmReporte> frm;
        if (reporte == 0) {
            frm = std::make_unique<FrmRptValidacion>(fx.estado(), p);
        } else {
            // The age-and-sex and folios reports share FrmPantallaUnoVorix, and only setModoFolios
            // tells them apart.
            auto uno = std::make_unique<FrmPantallaUnoVorix>(fx.estado(), p);
            uno->setModoFolios(reporte == 2);
            frm = std::move(uno);
        }
        frm->carga();
        QComboBox* combo = frm->panel()->cboNovek();
        if (deLista) {
            // findData(test::kUP) selects the item that carries that key. Its shown text joins the
            // key and the name with two spaces.
            combo->setCurrentIndex(combo->findData(test::kUP));
            QCOMPARE(combo->currentText(), QStringLiteral("PRIVADO  CLINICA PRIVADA"));
        } else {
            combo->setEditText(texto);
        }
        // Even the lowercase typed text must lead to PRIVADO, as the Unidad check below requires.
        QVERIFY(frm->cmdImprimir_Click());
        QCOMPARE(p.textos(), QStringList());
        QVERIFY(cap.job.param(QStringLiteral("Unidad")).startsWith(QStringLiteral("PRIVADO")));
        // The age-and-sex report gets no row count. Validation puts its rows under Hojas and
        // folios under Filas, and each must hold only F11's row.
        if (reporte != 1) {
            const auto* filas = std::get_if<db::RowSet>(
                cap.job.data(reporte == 0 ? QStringLiteral("Hojas") : QStringLiteral("Filas")));
            QVERIFY(filas);
            QCOMPARE(filas->size(), 1);
        }
    }
};

// QTEST_MAIN builds a full QApplication, which the widgets under test need.
QTEST_MAIN(TstVentanasEstadisticas)
#include "tst_ventanas_estadisticas.moc"
