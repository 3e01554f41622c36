// The filter panel and the two report windows under the offscreen platform.

#include "base_ocupada.h"
#include "entrada.h"
#include "fixture.h"
#include "support_hojas.h"
#include "support_ventanas.h"

#include "db/database.h"
#include "report/documento.h"
#include "report/modelo.h"
#include "report/reporte.h"
#include "report/vista_previa.h"
#include "reports/frm_rep_lista_det.h"
#include "reports/frm_rpt_validacion.h"
#include "reports/panel_filtros.h"
#include "reports/validacion.h"
#include "ui/campo.h"
#include "ui/prompter.h"
#include "ui/trabajo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QClipboard>
#include <QtTest>

using namespace vel;
using namespace vel::reports;

// Tests for the report filter panel and the two report windows, run under Qt Test. Each test
// builds a fresh `test::Fixture` database, usually filled by `llenaSeleccion`. It drives widgets
// found by object name through `hijo`, then checks what was recorded: the prompter's texts, beeps
// and titles, how many previews `Captura` saw and the job it kept, the program state's panel
// message, and that no temporary table or override cursor is left behind. `FrmContada` pads a
// validation selection with 2000 rows holding `Vivo` values, so `Vivo::vivos` shows whether a
// cancelled or failed run released its rows. `cleanup` clears the `TrabajoLargo` script after each
// test function, so a cancelling script never reaches the next test.
Q_DECLARE_METATYPE(vel::reports::VentanaReporte)

namespace {

using test::Captura;
using test::grabaPng;
using test::hijo;

// True when every item is ticked. An empty list also gives true, because the loop never runs.
bool todosMarcados(QListWidget* l)
{
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->checkState() != Qt::Checked)
            return false;
    return true;
}

// Counts ticked items by adding each comparison as 0 or 1. For example, five items with one
// unticked give 4.
int marcados(QListWidget* l)
{
    int n = 0;
    for (int i = 0; i < l->count(); ++i)
        n += l->item(i)->checkState() == Qt::Checked;
    return n;
}

// A row value that counts its copies alive: what a run keeps of its rows shows.
struct Vivo {
    // Number of `Vivo` objects alive right now. The constructor and the copy constructor raise it,
    // and the destructor lowers it, so 0 means every copy held in rows or variants has been
    // destroyed.
    static int vivos;
    Vivo() { ++vivos; }
    Vivo(const Vivo&) { ++vivos; }
    // Assignment creates no object, so it leaves the count unchanged.
    Vivo& operator=(const Vivo&) = default;
    ~Vivo() { --vivos; }
};
// Starts at zero; `cancelarSueltaLasFilas` expects it back at zero once a run ends.
int Vivo::vivos = 0;

} // namespace

// The metatype registration lets `QVariant::fromValue` hold a `Vivo` inside a row cell.
Q_DECLARE_METATYPE(Vivo)

namespace {

// The validation listing over many copies of the fixture's sheets, each
// carrying a counted value; its selection keeps the rows for the report,
// then runs `sentencia` (a long one the clerk may cancel, or a failing one).
class FrmContada : public FrmReporte {
public:
    // The window kind is fixed to the validation listing. `modelo` supplies the column layout and
    // the rows that are copied, and `sentencia` is the statement run at the end of the selection.
    FrmContada(db::ProgramState& estado, ui::Prompter& prompter, db::RowSet modelo, QString sentencia)
        : FrmReporte(VentanaReporte::Validacion, estado, prompter), modelo_(std::move(modelo)),
          sentencia_(std::move(sentencia))
    {
    }

protected:
    // Fills `filas_` with 2000 rows, cycling through the model's rows and putting a fresh `Vivo`
    // in column 0 of each. Only then does it run the statement, so a cancel or a failure there
    // strikes while about 2000 counted values are held. Returns the number of rows kept. The model
    // needs at least one row, because the index is taken modulo its size.
    qint64 selecciona(GuardaTablas& guarda, const Elecciones&) override
    {
        filas_.columns = modelo_.columns;
        for (int i = 0; i < 2000; ++i) {
            // With a model of 3 rows, i = 4 takes row 1 and i = 1999 takes row 1 as well.
            QVariantList fila = modelo_.rows[size_t(i) % modelo_.rows.size()];
            fila[0] = QVariant::fromValue(Vivo());
            filas_.rows.push_back(fila);
        }
        // The long or failing statement goes through the guard's own database handle, so its
        // cancellation or error belongs to this run.
        guarda.db().scalar(sentencia_);
        return filas_.size();
    }
    report::ReportJob generaReporte(GuardaTablas&, const Elecciones& el) override
    {
        // `std::exchange` hands the rows to the job and leaves `filas_` empty, so the form keeps
        // nothing once the report owns them.
        return trabajoValidacion(estado_, el, std::exchange(filas_, {}));
    }
    // Called when a run ends without a report; emptying `filas_` is what brings `Vivo::vivos` back
    // to zero.
    void sueltaSeleccion() override { filas_ = {}; }

private:
    // Rows copied by `selecciona`; they are never modified.
    db::RowSet modelo_;
    QString sentencia_;
    // Rows held between `selecciona` and either `generaReporte` or `sueltaSeleccion`.
    db::RowSet filas_;
};

} // namespace

// Each slot builds its own fixture, so one test's tables, widgets and prompter never reach
// another.
class TstVentanas : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before all tests to prepare the shared environment.
    void initTestCase() { test::preparaEntorno(); }
    // An empty script removes any cancelling callback set by the test that just ran.
    void cleanup() { ui::TrabajoLargo::ponGuion({}); }

    // A run shows the hourglass and its text from the click on; "Cancelar"
    // opens nothing, says nothing and leaves no work table behind.
    void ejecucionConAvance_data()
    {
        // Whether the progress script asks to cancel.
        QTest::addColumn<bool>("cancela");
        QTest::addRow("shown") << false;
        QTest::addRow("cancelled") << true;
    }
    void ejecucionConAvance()
    {
        QFETCH(bool, cancela);
        test::Fixture fx;
        test::llenaSeleccion(fx.db());
        ui::ScriptedPrompter p;
        Captura cap;
        FrmRepListaDetVORIX frm(fx.estado(), p);
        frm.carga();
        QStringList panel;
        // Records every panel message in order, so the first and last can be checked after the
        // run.
        connect(&fx.estado(), &db::ProgramState::mensajeCambiado, this, [&](const QString& t) { panel << t; });
        // Returning true cancels at the first progress report.
        if (cancela)
            ui::TrabajoLargo::ponGuion([](const QString&, qint64, qint64) { return true; });
        // `cmdImprimir_Click` reports whether a preview was opened, so a cancelled run must give
        // false.
        QCOMPARE(frm.cmdImprimir_Click(), !cancela);
        QCOMPARE(panel.value(0), QStringLiteral("Generando Reporte......"));
        // The last message is empty: the panel text is cleared whether the run finished or was
        // cancelled.
        QCOMPARE(panel.last(), QString());
        QCOMPARE(cap.veces, cancela ? 0 : 1);
        QVERIFY(p.textos().isEmpty());
        // A count of zero in `temp.sqlite_master` means every temporary work table was dropped.
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT count(*) FROM temp.sqlite_master")).toInt(), 0);
        // The hourglass set during the run must be restored on both paths.
        QVERIFY(!QApplication::overrideCursor());
    }

    // A run cancelled at any point, or failing, keeps nothing of its rows:
    // neither the selection's nor the report's.
    void cancelarSueltaLasFilas_data()
    {
        using P = report::detalle::Progreso;
        QTest::addColumn<int>("etapa"); // -1: while the selection's statement runs
        // A failing row never cancels; the statement's error ends the run.
        QTest::addColumn<bool>("falla");
        QTest::addRow("during the selection") << -1 << false;
        QTest::addRow("filling the template") << int(P::Llenado) << false;
        QTest::addRow("finding the rows") << int(P::Busqueda) << false;
        QTest::addRow("reading the rows") << int(P::Lectura) << false;
        QTest::addRow("measuring the rows") << int(P::Medida) << false;
        QTest::addRow("the rows' heights") << int(P::Alto) << false;
        QTest::addRow("cutting the pages") << int(P::Corte) << false;
        // The table does not exist, so the statement fails instead of running long.
        QTest::addRow("a failing statement") << -1 << true;
    }
    void cancelarSueltaLasFilas()
    {
        QFETCH(int, etapa);
        QFETCH(bool, falla);
        test::Fixture fx;
        test::llenaSeleccion(fx.db());
        // Real validation rows over all choices. They must be non-empty, because `FrmContada`
        // indexes them modulo their size.
        const db::RowSet modelo = filasValidacion(fx.db(), test::eleccionesTodo(VentanaReporte::Validacion));
        QVERIFY(modelo.size() > 0);
        // The recursive count up to 300000 takes long enough to produce several progress calls
        // while it runs.
        const QString sentencia =
            falla ? QStringLiteral("SELECT count(*) FROM NoHayTal")
                  : QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300000) "
                                   "SELECT count(*) FROM n");
        ui::ScriptedPrompter p;
        Captura cap;
        FrmContada frm(fx.estado(), p, modelo, sentencia);
        frm.carga();
        int enSentencia = 0;
        // `hecho` is the work done and `total` its expected size; a true return cancels the run.
        ui::TrabajoLargo::ponGuion([&](const QString&, qint64 hecho, qint64 total) {
            if (falla)
                return false;
            // While the statement runs the total is unknown (0). The run cancels on the third such
            // call, so cancellation happens inside the statement, not before it.
            if (etapa < 0)
                return total == 0 && ++enSentencia >= 3;
            // Inside the stage's share of the bar, past its start.
            const qint64 n = report::detalle::Progreso::kEtapas;
            // For instance, with n = 6 and total = 600, stage 2 begins at hecho = 200: 200·6/600 =
            // 2 with remainder 0, which does not cancel yet. At hecho = 201 the remainder is 6, so
            // the run cancels.
            return total > 0 && hecho * n / total >= etapa && hecho * n % total > 0;
        });
        QVERIFY(!frm.cmdImprimir_Click());
        QCOMPARE(cap.veces, 0);
        // Only the failure is reported to the clerk; a cancel says nothing.
        QCOMPARE(p.textos().size(), falla ? 1 : 0);
        // Neither the 2000 padded rows nor any copy the report made may outlive the run.
        QCOMPARE(Vivo::vivos, 0);
        QVERIFY(!QApplication::overrideCursor());
    }

    void valoresIniciales_data()
    {
        QTest::addColumn<VentanaReporte>("ventana");
        // One row per window kind, from value 0 through `PantallaUno`, each named by its
        // configuration's `nombre`.
        for (int i = 0; i <= int(VentanaReporte::PantallaUno); ++i)
            QTest::addRow("%s", qPrintable(configVentana(VentanaReporte(i)).nombre)) << VentanaReporte(i);
    }
    void valoresIniciales()
    {
        QFETCH(VentanaReporte, ventana);
        test::Fixture fx;
        test::llenaSeleccion(fx.db());
        ui::ScriptedPrompter p;
        // Construction only builds the panel; `carga` fills its lists and returns false if that
        // fails, as `llenadoFallido` shows.
        PanelFiltros panel(ventana, fx.db(), p);
        QVERIFY(panel.carga());
        QCOMPARE(p.textos(), QStringList());
        const ConfigVentana& cfg = panel.config();
        // An empty date mask shows only its placeholder template.
        QCOMPARE(hijo<QLineEdit>(&panel, "mskFechaIni")->displayText(), QStringLiteral("__/__/____"));
        QCOMPARE(hijo<QLineEdit>(&panel, "mskFechaFin")->displayText(), QStringLiteral("__/__/____"));
        // Windows with location keys start in UNIDAD mode, so the six key boxes are disabled and
        // empty.
        if (cfg.claves) {
            QVERIFY(hijo<QRadioButton>(&panel, "optNovek")->isChecked());
            for (const char* k : {"txtEdo", "txtJur", "txtMpo", "txtLoc", "txtIns", "txtTun"}) {
                QLineEdit* c = hijo<QLineEdit>(&panel, k);
                QVERIFY(c && !c->isEnabled() && c->text().isEmpty());
            }
        } else {
            QVERIFY(!panel.findChild<QRadioButton*>(QStringLiteral("optNovek")));
        }
        if (cfg.unidades == FormaUnidades::Combo) {
            // The units with sheets (PRIVADO and the quoted one included), after the blank item.
            QCOMPARE(panel.cboNovek()->count(), 1 + 5);
            // The validation window starts on the empty blank item; the other combo windows start
            // on two spaces.
            QCOMPARE(panel.cboNovek()->currentText(),
                     ventana == VentanaReporte::Validacion ? QString() : QStringLiteral("  "));
        } else {
            // The list forms start with all five units ticked and their select-all box ticked.
            QCOMPARE(panel.lstUnidades()->count(), 5);
            QVERIFY(todosMarcados(panel.lstUnidades()));
            // The fixed-list form has its own select-all box name; the other list forms use
            // `chkTodasUnidades`.
            const char* caja = cfg.unidades == FormaUnidades::ListaFija ? "chkSelAllUnidades" : "chkTodasUnidades";
            QVERIFY(hijo<QCheckBox>(&panel, caja)->isChecked());
            // The first unit's code contains a quote, so its text also checks that quotes survive
            // loading.
            if (cfg.unidades == FormaUnidades::ListaRecarga)
                QCOMPARE(panel.lstUnidades()->item(0)->text().left(11), QStringLiteral("AB'CD000001"));
        }
        // A list exists exactly when the configuration asks for it.
        QCOMPARE(panel.lstDerechohabiencia() != nullptr, cfg.derechohabiencia);
        if (cfg.derechohabiencia) {
            QCOMPARE(panel.lstDerechohabiencia()->count(), 12);
            QCOMPARE(panel.lstDerechohabiencia()->item(0)->text(), QStringLiteral("0  NINGUNA"));
            QVERIFY(todosMarcados(panel.lstDerechohabiencia()));
            QVERIFY(hijo<QCheckBox>(&panel, "chkAllDerechohabiencia")->isChecked());
        }
        QCOMPARE(panel.lstGpoEdades() != nullptr, cfg.gruposEdad);
        if (cfg.gruposEdad) {
            QCOMPARE(panel.lstGpoEdades()->count(), 17);
            QVERIFY(todosMarcados(panel.lstGpoEdades()));
            QVERIFY(hijo<QCheckBox>(&panel, "chkSelectAll")->isChecked());
        }
        if (cfg.sexo)
            QVERIFY(hijo<QRadioButton>(&panel, "optSexT")->isChecked());
        // The choices read back as the defaults.
        ui::ScriptedPrompter q;
        // A separate prompter keeps any refusal from mixing with `p`'s record; `ok` means the
        // defaults pass validation.
        QVERIFY(ValidaOpciones(panel.opciones(), q).ok);

        // Every list keeps its select-all box in step.
        const QVector<QPair<QListWidget*, QCheckBox*>> listas = {
            {panel.lstUnidades(), panel.findChild<QCheckBox*>(QStringLiteral("chkTodasUnidades"))},
            {panel.lstUnidades(), panel.findChild<QCheckBox*>(QStringLiteral("chkSelAllUnidades"))},
            {panel.lstDerechohabiencia(), panel.findChild<QCheckBox*>(QStringLiteral("chkAllDerechohabiencia"))},
            {panel.lstGpoEdades(), panel.findChild<QCheckBox*>(QStringLiteral("chkSelectAll"))}};
        // Both unit box names are listed because a panel has only one of them. Pairs whose list or
        // box is missing come back null and are skipped.
        for (const auto& [lista, caja] : listas) {
            if (!lista || !caja)
                continue;
            const int ultimo = lista->count() - 1;
            // Unticking any single item must untick the box.
            lista->item(ultimo)->setCheckState(Qt::Unchecked);
            QVERIFY(!caja->isChecked());
            QCOMPARE(marcados(lista), ultimo);
            caja->click(); // not every item was ticked: the box ticks them all
            QCOMPARE(marcados(lista), lista->count());
            // Unticking and then reticking an item brings the box back, because every item is
            // ticked again.
            lista->item(0)->setCheckState(Qt::Unchecked);
            lista->item(0)->setCheckState(Qt::Checked);
            QVERIFY(caja->isChecked());
            // A click while all items are ticked unticks them all and the box itself; a further
            // click ticks them all.
            caja->click();
            QCOMPARE(marcados(lista), 0);
            QVERIFY(!caja->isChecked());
            caja->click();
            QVERIFY(todosMarcados(lista));
        }

        // FILTROS hands the choice to the key boxes; UNIDAD takes it back.
        if (cfg.claves) {
            // `eligeFiltros` enables the key boxes and switches the options away from the unit
            // choice; `eligeUnidad` reverses both.
            panel.eligeFiltros();
            QVERIFY(hijo<QLineEdit>(&panel, "txtTun")->isEnabled());
            QVERIFY(!panel.opciones().porUnidad);
            panel.eligeUnidad();
            QVERIFY(!hijo<QLineEdit>(&panel, "txtTun")->isEnabled());
            QVERIFY(panel.opciones().porUnidad);
        }
    }

    void seleccionarTodo()
    {
        test::Fixture fx;
        // An age group with an empty name, and an empty entitlement catalogue.
        fx.db().exec(QStringLiteral("INSERT INTO CATGPOEDAD (CVEDADI, EDADINI, CVEDADF, EDADFIN, AGRUPACION) "
                                    "VALUES ('3', 1, '3', 2, '')"));
        // Empties the entitlement catalogue, so its list loads with no items.
        fx.db().exec(QStringLiteral("DELETE FROM CATDEREC"));
        ui::ScriptedPrompter p;
        PanelFiltros panel(VentanaReporte::PrinCausas, fx.db(), p);
        QVERIFY(panel.carga());
        QListWidget* l = panel.lstGpoEdades();
        auto* todo = hijo<QCheckBox>(&panel, "chkSelectAll");
        QCOMPARE(l->item(0)->text(), QString());
        QVERIFY(todo->isChecked());

        // Unticking any item, here the fourth, unticks the box; reticking it restores the box.
        l->item(3)->setCheckState(Qt::Unchecked);
        QVERIFY(!todo->isChecked());
        QCOMPARE(marcados(l), l->count() - 1);
        l->item(3)->setCheckState(Qt::Checked);
        QVERIFY(todo->isChecked());

        todo->click(); // all were ticked: all unticked, the empty item as well
        QCOMPARE(marcados(l), 0);
        todo->click();
        QCOMPARE(marcados(l), l->count());
        QVERIFY(todo->isChecked());

        // An empty list: the box unticks and nothing else happens.
        auto* todoDer = hijo<QCheckBox>(&panel, "chkAllDerechohabiencia");
        QCOMPARE(panel.lstDerechohabiencia()->count(), 0);
        QVERIFY(todoDer->isChecked());
        // With nothing to tick, a click only changes the box itself.
        todoDer->click();
        QVERIFY(!todoDer->isChecked());
        QCOMPARE(panel.lstDerechohabiencia()->count(), 0);
    }

    void modos()
    {
        test::Fixture fx;
        test::llenaSeleccion(fx.db());
        ui::ScriptedPrompter p;
        {
            // List form with reload: switching to key filters empties the unit list, unticks its
            // box, disables the unit frame and enables the key boxes.
            PanelFiltros panel(VentanaReporte::ListaQZ, fx.db(), p);
            panel.carga();
            panel.lstUnidades()->item(1)->setCheckState(Qt::Unchecked);
            hijo<QRadioButton>(&panel, "optTorqa")->click();
            QCOMPARE(panel.lstUnidades()->count(), 0);
            QVERIFY(!hijo<QCheckBox>(&panel, "chkTodasUnidades")->isChecked());
            QVERIFY(!hijo<QWidget>(&panel, "fraDatosUnidades")->isEnabled());
            QVERIFY(hijo<QLineEdit>(&panel, "txtEdo")->isEnabled());
            hijo<QLineEdit>(&panel, "txtEdo")->setText(QStringLiteral("09"));
            // Back in UNIDAD mode the list is reloaded with all five units ticked, and the typed
            // key is cleared and disabled again.
            hijo<QRadioButton>(&panel, "optNovek")->click();
            QCOMPARE(panel.lstUnidades()->count(), 5);
            QVERIFY(todosMarcados(panel.lstUnidades()));
            QVERIFY(hijo<QLineEdit>(&panel, "txtEdo")->text().isEmpty());
            QVERIFY(!hijo<QLineEdit>(&panel, "txtEdo")->isEnabled());
        }
        {
            // Fixed-list form: key mode keeps the list and its ticks (4 of 5) but disables the
            // list, while its select-all box stays enabled.
            PanelFiltros panel(VentanaReporte::ProcMed, fx.db(), p);
            panel.carga();
            panel.lstUnidades()->item(0)->setCheckState(Qt::Unchecked);
            hijo<QRadioButton>(&panel, "optTorqa")->click();
            QCOMPARE(panel.lstUnidades()->count(), 5);
            QCOMPARE(marcados(panel.lstUnidades()), 4);
            QVERIFY(!panel.lstUnidades()->isEnabled());
            QVERIFY(hijo<QCheckBox>(&panel, "chkSelAllUnidades")->isEnabled());
        }
        {
            // Combo form: key mode resets the combo to two spaces and disables it; UNIDAD mode
            // enables it again.
            PanelFiltros panel(VentanaReporte::PantallaUno, fx.db(), p);
            panel.carga();
            panel.cboNovek()->setEditText(test::kU1);
            hijo<QRadioButton>(&panel, "optTorqa")->click();
            QCOMPARE(panel.cboNovek()->currentText(), QStringLiteral("  "));
            QVERIFY(!panel.cboNovek()->isEnabled());
            hijo<QRadioButton>(&panel, "optNovek")->click();
            QVERIFY(panel.cboNovek()->isEnabled());
        }
        {
            // No unit with sheets: the key boxes take over while UNIDAD stays chosen.
            test::Fixture vacio;
            // A database without sheets gives an empty unit list.
            PanelFiltros panel(VentanaReporte::ListaDet, vacio.db(), p);
            panel.carga();
            QVERIFY(hijo<QRadioButton>(&panel, "optNovek")->isChecked());
            QVERIFY(hijo<QLineEdit>(&panel, "txtEdo")->isEnabled());
            QCOMPARE(panel.lstUnidades()->count(), 0);
        }
        // Mode changes never prompt, beep-free messages included.
        QCOMPARE(p.textos(), QStringList());
    }

    void filtrosDeTeclas_data()
    {
        // Box name, text typed, text left in the box, and beeps expected from refusals.
        QTest::addColumn<QString>("caja");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("queda");
        QTest::addColumn<int>("beeps");
        // Letters and the dash are dropped silently; only the digit stays.
        QTest::addRow("txtEdo letters and dash") << "txtEdo" << "a-1" << "1" << 0;
        // The third digit does not fit and is dropped without a beep.
        QTest::addRow("txtEdo three digits") << "txtEdo" << "123" << "12" << 0;
        QTest::addRow("txtLoc quote and percent") << "txtLoc" << "'%_12" << "12" << 0;
        // A 3 is refused with a beep, while a 2 is taken.
        QTest::addRow("txtIns") << "txtIns" << "3" << "" << 1;
        QTest::addRow("txtIns 2") << "txtIns" << "2" << "2" << 0;
        // A lower-case m is kept, while A is refused with a beep.
        QTest::addRow("txtTun lower case kept") << "txtTun" << "m" << "m" << 0;
        QTest::addRow("txtTun A") << "txtTun" << "A" << "" << 1;
    }
    void filtrosDeTeclas()
    {
        QFETCH(QString, caja);
        QFETCH(QString, tecleado);
        QFETCH(QString, queda);
        QFETCH(int, beeps);
        test::Fixture fx;
        ui::ScriptedPrompter p;
        PanelFiltros panel(VentanaReporte::ListaDet, fx.db(), p);
        panel.carga();
        // The key boxes only accept input in FILTROS mode.
        panel.eligeFiltros();
        // Shown so the box can hold focus and receive the key clicks.
        panel.show();
        auto* c = panel.findChild<QLineEdit*>(caja);
        c->setFocus();
        QTest::keyClicks(c, tecleado);
        QCOMPARE(c->text(), queda);
        QCOMPARE(p.beeps(), beeps);
        // Enter means nothing and keeps the focus; it beeps only where refusals beep.
        QTest::keyClick(c, Qt::Key_Return);
        QCOMPARE(c->text(), queda);
        // Only `txtIns` and `txtTun`, whose refusals beep, beep on Enter as well.
        QCOMPARE(p.beeps(), beeps + (caja == QLatin1String("txtIns") || caja == QLatin1String("txtTun") ? 1 : 0));
        // Text arriving whole keeps to the same characters, by any way: the
        // typed text, pasted, dropped, from the X selection (supplied) or an
        // input method, is taken only when every character is the box's own
        // and it fits; otherwise nothing is.
        QVERIFY(qobject_cast<ui::CampoTexto*>(c));
        for (test::Via via : test::kVias) {
            c->clear();
            test::entraPor(via, c, tecleado);
            // All-or-nothing: the text stays whole only when typing kept every character,
            // otherwise the box stays empty.
            QVERIFY2(c->text() == (queda == tecleado ? tecleado : QString()), test::nombreVia(via));
        }
    }

    void llenadoFallido()
    {
        test::Fixture fx;
        // Removing the age-group catalogue makes `carga` fail while filling that list.
        fx.db().exec(QStringLiteral("DROP TABLE CATGPOEDAD"));
        ui::ScriptedPrompter p;
        PanelFiltros panel(VentanaReporte::PantallaDos, fx.db(), p);
        QVERIFY(!panel.carga());
        QCOMPARE(p.mensajes().size(), 1);
        // The error text follows the "n - text" form and names the missing table.
        QVERIFY2(p.mensajes()[0].texto.contains(QStringLiteral(" - ")), qPrintable(p.mensajes()[0].texto));
        QVERIFY(p.mensajes()[0].texto.contains(QStringLiteral("CATGPOEDAD")));
        QCOMPARE(p.mensajes()[0].titulo, QStringLiteral("Velmorias"));
        // Later steps did not run: the entitlements stay empty.
        QCOMPARE(panel.lstDerechohabiencia()->count(), 0);
    }

    // --- the detailed report window -------------------------------------------

    // A click anywhere in an empty date box selects it whole: the date is
    // typed from its first digit.
    void fechaPorClic_data() { valoresIniciales_data(); }
    // Runs over every window kind, reusing the rows of `valoresIniciales_data`.
    void fechaPorClic()
    {
        QFETCH(VentanaReporte, ventana);
        test::Fixture fx;
        test::llenaSeleccion(fx.db());
        ui::ScriptedPrompter p;
        PanelFiltros panel(ventana, fx.db(), p);
        QVERIFY(panel.carga());
        panel.show();
        // Under the offscreen platform the panel must be the active window before a click can give
        // a box focus.
        QApplication::setActiveWindow(&panel);
        QVERIFY(QTest::qWaitForWindowActive(&panel));
        for (const char* nombre : {"mskFechaIni", "mskFechaFin"}) {
            auto* f = hijo<QLineEdit>(&panel, nombre);
            // The click lands three quarters across the box, away from its start. The digits still
            // entering from the first position shows the whole box was selected.
            QTest::mouseClick(f, Qt::LeftButton, {}, QPoint(f->width() * 3 / 4, f->height() / 2));
            QVERIFY(f->hasFocus());
            QTest::keyClicks(f, QStringLiteral("01012004"));
            // Eight digits fill the mask, and the separators are supplied by the mask.
            QCOMPARE(f->displayText(), QStringLiteral("01/01/2004"));
        }
    }

    void listaDetallada()
    {
        test::Fixture fx;
        test::llenaSeleccion(fx.db());
        ui::ScriptedPrompter p;
        Captura cap;
        FrmRepListaDetVORIX frm(fx.estado(), p);
        frm.carga();
        // Saves an image of the window as loaded.
        grabaPng(&frm, QStringLiteral("frmRepListaDetVORIX"));
        QCOMPARE(frm.objectName(), QStringLiteral("frmRepListaDetVORIX"));
        QCOMPARE(frm.windowTitle(), QStringLiteral("Reporte de Lista Detallada"));
        QVERIFY(hijo<QRadioButton>(&frm, "optTodo")->isChecked());
        QVERIFY(hijo<QRadioButton>(&frm, "optDet")->isChecked());
        QVERIFY(hijo<QRadioButton>(&frm, "optMorbi")->isChecked());

        // Chapters offered, two moved, one back.
        auto* origen = hijo<QListWidget>(&frm, "lstOrigen");
        auto* sel = hijo<QListWidget>(&frm, "lstSeleccion");
        // Choosing chapters loads the catalogue; this is where the two beeps and the "Listo"
        // message recorded by the test come from.
        hijo<QRadioButton>(&frm, "optCap")->click();
        QCOMPARE(p.beeps(), 2);
        QCOMPARE(fx.estado().mensaje(), QStringLiteral("Listo........."));
        const int capitulos = origen->count();
        QVERIFY(capitulos > 5);
        QCOMPARE(origen->item(0)->text().left(4), QStringLiteral("01  "));
        // With no selection the move button leaves both lists as they were.
        hijo<QPushButton>(&frm, "cmdMasUno")->click(); // nothing selected: nothing moves
        QCOMPARE(sel->count(), 0);
        origen->item(0)->setSelected(true);
        origen->item(2)->setSelected(true);
        hijo<QPushButton>(&frm, "cmdMasUno")->click();
        QCOMPARE(sel->count(), 2);
        QCOMPARE(origen->count(), capitulos - 2);
        // `codigosSeleccion` returns the leading codes of the moved items in order.
        QCOMPARE(frm.codigosSeleccion(), (QStringList{"01", "03"}));
        sel->item(1)->setSelected(true);
        hijo<QPushButton>(&frm, "cmdMenosUno")->click();
        QCOMPARE(frm.codigosSeleccion(), QStringList{"01"});
        // Chapter 03 returns after 02, which is index 1 once 01 has left the source list.
        QCOMPARE(origen->item(1)->text().left(2), QStringLiteral("03")); // back in its sorted place
        hijo<QPushButton>(&frm, "cmdMasTodos")->click();
        QCOMPARE(sel->count(), capitulos);
        QCOMPARE(origen->count(), 0);
        // A second move-all with an empty source changes nothing.
        hijo<QPushButton>(&frm, "cmdMasTodos")->click();
        QCOMPARE(sel->count(), capitulos);
        hijo<QPushButton>(&frm, "cmdMenosTodos")->click();
        QCOMPARE(origen->count(), capitulos);

        // Causes follow the list kind; a 3-character List Five code gets its blank.
        hijo<QRadioButton>(&frm, "optCausa")->click();
        QCOMPARE(origen->item(0)->text().left(6), QStringLiteral("A000  "));
        hijo<QRadioButton>(&frm, "optCinco")->click();
        // The three-character code 001 is padded to the four-character width before its two
        // separators.
        QCOMPARE(origen->item(0)->text().left(6), QStringLiteral("001   "));
        origen->item(0)->setSelected(true);
        hijo<QPushButton>(&frm, "cmdMasUno")->click();
        QCOMPARE(frm.codigosSeleccion(), QStringList{"001"});

        // Run: List Five of entry 001 (A000: seven sheets).
        QVERIFY(frm.cmdImprimir_Click());
        QCOMPARE(cap.veces, 1);
        QCOMPARE(cap.job.templateName(), QStringLiteral("rptListaCinco"));
        // The unit parameter joins all five units with ", " in list order.
        QCOMPARE(cap.job.param(QStringLiteral("Unidad")), QStringLiteral("AB'CD000001, DVSSA000020, DVSSA000101, MLSSA000013, PRIVADO"));
        QCOMPARE(fx.estado().mensaje(), QString());
        // No work table survives a successful run either.
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT count(*) FROM temp.sqlite_master")).toInt(), 0);
        QVERIFY(cap.job.toText().contains(QStringLiteral("TOTALES")));

        // Nothing in the period: the message, the focus on Pre&liminar.
        hijo<QLineEdit>(&frm, "mskFechaIni")->setText(QStringLiteral("01012003"));
        hijo<QLineEdit>(&frm, "mskFechaFin")->setText(QStringLiteral("31012003"));
        p.limpia();
        QVERIFY(!frm.cmdImprimir_Click());
        QCOMPARE(p.textos(), QStringList{"No existe información para generar el Reporte con las opciones elegidas......"});
        QCOMPARE(p.mensajes()[0].titulo, QStringLiteral("VELMORIAS"));
        QCOMPARE(frm.focusWidget(), frm.cmdImprimir());
        // The refused run opened no preview, so the count stays at 1.
        QCOMPARE(cap.veces, 1);

        // A refusal: reversed dates.
        hijo<QLineEdit>(&frm, "mskFechaIni")->setText(QStringLiteral("01022004"));
        hijo<QLineEdit>(&frm, "mskFechaFin")->setText(QStringLiteral("31012004"));
        p.limpia();
        QVERIFY(!frm.cmdImprimir_Click());
        QCOMPARE(p.textos(), QStringList{"La Fecha Inicial no puede ser mayor a la Fecha Final...."});
        QCOMPARE(frm.focusWidget(), hijo<QWidget>(&frm, "mskFechaIni"));
        QVERIFY(!QApplication::overrideCursor());
    }

    // A List Five report whose sheets belong to no entry has no rows: the
    // clerk is told so instead of getting a blank report. By location keys,
    // the unit heading is empty.
    void sinFilasYFiltros()
    {
        test::Fixture fx;
        test::llenaSeleccion(fx.db());
        ui::ScriptedPrompter p;
        Captura cap;
        FrmRepListaDetVORIX frm(fx.estado(), p);
        frm.carga();
        // Clearing every List Five entry leaves no sheet mapped to an entry, so the List Five run
        // has no rows.
        fx.db().exec(QStringLiteral("UPDATE CATCIE10 SET LISTA5 = NULL"));
        hijo<QRadioButton>(&frm, "optCinco")->click();
        QVERIFY(!frm.cmdImprimir_Click());
        QCOMPARE(p.textos(), QStringList{"No existe información para generar el Reporte con las opciones elegidas......"});
        QCOMPARE(cap.veces, 0);

        hijo<QRadioButton>(&frm, "optDet")->click();
        hijo<QRadioButton>(&frm, "optTorqa")->click();
        // A one-digit state key; the job's state list shows it read as "09".
        hijo<QLineEdit>(&frm, "txtEdo")->setText(QStringLiteral("9"));
        QVERIFY(frm.cmdImprimir_Click());
        // A run by location keys leaves the unit heading empty.
        QCOMPARE(cap.job.param(QStringLiteral("Unidad")), QString());
        QCOMPARE(cap.job.templateName(), QStringLiteral("rptListaDet"));
        // State 09 only: F01, F02, F03, F04, F08, F10, F11.
        const auto* estados = std::get_if<QVariantList>(cap.job.data(QStringLiteral("Estados")));
        QVERIFY(estados);
        QCOMPARE(estados->size(), 1);
        QCOMPARE(estados->first().toMap().value(QStringLiteral("IdEstado")).toString(), QStringLiteral("09"));
    }

    void catalogoVacio()
    {
        test::Fixture fx;
        // With the chapter catalogue empty, choosing chapters prompts once with the title
        // "Reportes".
        fx.db().exec(QStringLiteral("DELETE FROM CAPITULO"));
        ui::ScriptedPrompter p;
        FrmRepListaDetVORIX frm(fx.estado(), p);
        frm.carga();
        hijo<QRadioButton>(&frm, "optCap")->click();
        QCOMPARE(p.textos(), QStringList{"El Catálogo de Capitulos esta vacio, verifique por favor....."});
        QCOMPARE(p.mensajes()[0].titulo, QStringLiteral("Reportes"));
    }

    void fallos()
    {
        test::Fixture fx;
        test::llenaSeleccion(fx.db());
        ui::ScriptedPrompter p;
        Captura cap;
        FrmRepListaDetVORIX frm(fx.estado(), p);
        frm.carga();
        // A catalogue table gone: "n - text", no preview, no work table left.
        fx.db().exec(QStringLiteral("DROP TABLE CAPITULO"));
        QVERIFY(!frm.cmdImprimir_Click());
        QCOMPARE(cap.veces, 0);
        QCOMPARE(p.mensajes().size(), 1);
        QVERIFY(p.mensajes()[0].texto.contains(QStringLiteral(" - ")));
        QCOMPARE(p.mensajes()[0].titulo, QStringLiteral("Velmorias"));
        // The failed run still drops its work tables and restores the cursor.
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT count(*) FROM temp.sqlite_master")).toInt(), 0);
        QVERIFY(!QApplication::overrideCursor());

        // A template gone: the message names its file.
        test::Fixture fx2;
        test::llenaSeleccion(fx2.db());
        ui::ScriptedPrompter p2;
        FrmRptValidacion val(fx2.estado(), p2);
        val.carga();
        // This data root gets its own Reportes folder without the template.
        const QString carpeta = fx2.estado().rutaReportes();
        const QString origen = QFileInfo(carpeta).symLinkTarget();
        QVERIFY(!origen.isEmpty());
        // `QFile::remove` deletes the link itself, not the folder it points to.
        QVERIFY(QFile::remove(carpeta));
        QVERIFY(QDir().mkpath(carpeta));
        for (const QString& f : QDir(origen).entryList(QDir::Files))
            if (f != QLatin1String("rptValidacionSDEF.html"))
                QFile::copy(origen + QLatin1Char('/') + f, carpeta + QLatin1Char('/') + f);
        const bool abrio = val.cmdImprimir_Click();
        QVERIFY(!abrio);
        QCOMPARE(cap.veces, 0);
        QCOMPARE(p2.mensajes().size(), 1);
        // The single message names the missing template's file.
        QVERIFY2(p2.mensajes()[0].texto.contains(QStringLiteral("rptValidacionSDEF")), qPrintable(p2.mensajes()[0].texto));
    }

    // A run while another program holds the year database, reads included:
    // "n - reason" in Spanish, no preview, no work table left.
    void ejecucionConBaseOcupada()
    {
        test::Fixture fx;
        test::llenaSeleccion(fx.db());
        ui::ScriptedPrompter p;
        Captura cap;
        FrmRepListaDetVORIX frm(fx.estado(), p);
        frm.carga();
        {
            // The lock is held only inside this scope, so the checks that follow run after it is
            // released.
            test::BaseOcupada ocupada(fx.db(), true);
            QVERIFY(ocupada.activa());
            QVERIFY(!frm.cmdImprimir_Click());
        }
        QCOMPARE(cap.veces, 0);
        // The reason comes in Spanish after the number, in the same "n - text" form as other
        // failures.
        QCOMPARE(p.textos(), QStringList{QStringLiteral("5 - la base de datos está en uso por otro programa")});
        QCOMPARE(p.mensajes()[0].titulo, QStringLiteral("Velmorias"));
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT count(*) FROM temp.sqlite_master")).toInt(), 0);
        QVERIFY(!QApplication::overrideCursor());
    }

    void validacion()
    {
        test::Fixture fx;
        test::llenaSeleccion(fx.db());
        ui::ScriptedPrompter p;
        Captura cap;
        FrmRptValidacion frm(fx.estado(), p);
        frm.carga();
        grabaPng(&frm, QStringLiteral("frmRptValidacion"));
        QCOMPARE(frm.windowTitle(), QStringLiteral("Reporte de Validación"));
        // The validation window has no location key boxes.
        QVERIFY(!frm.findChild<QWidget*>(QStringLiteral("txtEdo")));
        // A unit not in the list is refused even when typed with a quote, percent or underscore,
        // and focus returns to the combo.
        frm.panel()->cboNovek()->setEditText(QStringLiteral("XX'%_"));
        QVERIFY(!frm.cmdImprimir_Click());
        QCOMPARE(p.textos(), QStringList{"La Unidad Médica no se encuentra en la lista, verifique por favor....."});
        // Focus may land on the combo or on its editable line edit child.
        QVERIFY(frm.focusWidget() == frm.panel()->cboNovek() || frm.focusWidget()->parentWidget() == frm.panel()->cboNovek());
        // The unit is chosen through its item data, not its text.
        frm.panel()->cboNovek()->setCurrentIndex(frm.panel()->cboNovek()->findData(test::kU1));
        QVERIFY(frm.cmdImprimir_Click());
        QCOMPARE(cap.job.templateName(), QStringLiteral("rptValidacionSDEF"));
        QCOMPARE(cap.job.title(), QStringLiteral("REPORTE DE VALIDACION"));
        QVERIFY(cap.job.param(QStringLiteral("Unidad")).startsWith(test::kU1));
        const auto* filas = std::get_if<db::RowSet>(cap.job.data(QStringLiteral("Hojas")));
        QVERIFY(filas);
        // The unit has three sheets in the fixture, and all three reach the job's sheet data.
        QCOMPARE(filas->size(), 3);
    }

    // The preview of a modal report window takes input while the window is
    // open (it is the window's own top-level child) and outlives it.
    void vistaPreviaSobreventanaModal()
    {
        test::Fixture fx;
        test::llenaSeleccion(fx.db());
        ui::ScriptedPrompter p;
        QMainWindow principal;
        // Sets the global preview parent; it is reset at the end so later tests start without it.
        report::setPreviewParent(&principal);
        // `QPointer` turns null if the preview is destroyed, which lets the test tell whether it
        // survived its window.
        QPointer<QWidget> vista;
        {
            auto* frm = new FrmRptValidacion(fx.estado(), p, &principal);
            frm->carga();
            frm->setWindowModality(Qt::ApplicationModal);
            frm->show();
            QVERIFY(frm->cmdImprimir_Click());
            vista = frm->findChild<report::VistaPrevia*>();
            QVERIFY(vista);
            QVERIFY(vista->isWindow());
            // While the modal window is open, the preview is a top-level window parented to it.
            QCOMPARE(vista->parentWidget(), frm);
            QVERIFY(vista->isVisible());
            // A click reaches the preview through the window system while the
            // modal window is open; a window of the main one is blocked.
            QMainWindow otra(&principal);
            otra.setWindowFlag(Qt::Window);
            otra.resize(200, 100);
            otra.show();
            QVERIFY(QTest::qWaitForWindowExposed(&otra));
            QVERIFY(QTest::qWaitForWindowExposed(vista.data()));
            // The other child window of the main window is blocked by the modality and gets no
            // click, while the preview gets one.
            QCOMPARE(test::clicsQueLlegan(&otra), 0);
            QCOMPARE(test::clicsQueLlegan(vista.data()), 1);
            // Closing and deleting the window must reparent the preview to the main window instead
            // of destroying it.
            frm->reject();
            delete frm;
        }
        QVERIFY(vista);
        QCOMPARE(vista->parentWidget(), &principal);
        QVERIFY(vista->isVisible());
        QCOMPARE(report::previewParent(), &principal);
        QVERIFY(QTest::qWaitForWindowExposed(vista.data()));
        // The preview is deleted by hand because its parent is now the stack-allocated main
        // window.
        delete vista;
        report::setPreviewParent(nullptr);
    }
};

// Creates the application object and runs each private slot in order, calling `cleanup` after each
// one.
QTEST_MAIN(TstVentanas)
#include "tst_ventanas.moc"
