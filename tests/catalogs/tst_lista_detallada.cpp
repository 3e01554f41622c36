/*
 * Checks the ICD-10 detailed-list catalog form and its query reader against four rows seeded by
 * soloEstas. It covers how stored sex, age-limit and trivial codes become boxes, labels and a
 * checkbox. It also checks that the six flag checkboxes are read-only, and that search criteria
 * treat values as literal text and refuse unknown column names. Further tests cover which
 * navigation buttons are enabled after an empty load, a hooked search and a reload, and show that
 * Aceptar hands the form to the table opener instead of writing to a registered destination.
 */
#include "fixture.h"

#include "catalogs/abridores.h"
#include "catalogs/frm_cat_lista_detallada.h"
#include "catalogs/lista_detallada.h"
#include "db/database.h"
#include "lookups/destinos.h"
#include "shell/enlaces.h"
#include "shell/mdi_principal.h"
#include "ui/barra.h"
#include "ui/ganchos.h"
#include "ui/prompter.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace vel;
using catalogs::CriterioCie10;
using catalogs::FrmCatListaDetallada;
using catalogs::TerminoCie10;
using ui::ScriptedPrompter;

namespace {

// Replaces the whole catalog with four rows, each picked for one case. A001 is male with day and
// year limits and a space-padded trivial flag. B002 has an apostrophe in its name (doubled inside
// the SQL literal) and a leading space in LINF. C003 has an unknown sex code, an unknown unit
// letter and a null upper limit. D004 is null in every coded column.
void soloEstas(db::Database& db)
{
    db.exec(QStringLiteral("DELETE FROM CATCIE10"));
    db.exec(QStringLiteral(
        "INSERT INTO CATCIE10 (CAUSA, NOMBRE, LSEX, LINF, LSUP, TRIV, NIN) VALUES "
        "('A001', 'UNO', '1', '028D', '120A', ' T ', NULL), "
        "('B002', 'O''BRIEN', '2', ' 001H', '011M', 'F', 'T'), "
        "('C003', 'TRES', '9', '005X', NULL, NULL, NULL), "
        "('D004', 'CUATRO', NULL, NULL, NULL, NULL, NULL)"));
}

// Looks the name up as a line edit first and then as a label. When neither exists it returns "?",
// so a missing widget fails the comparison instead of dereferencing null.
QString texto(QWidget* frm, const QString& nombre)
{
    if (auto* l = frm->findChild<QLineEdit*>(nombre))
        return l->text();
    if (auto* l = frm->findChild<QLabel*>(nombre))
        return l->text();
    return QStringLiteral("?");
}

} // namespace

class TstListaDetallada : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::preparaEntorno(); }

    void decodifica_data()
    {
        QTest::addColumn<QString>("causa");
        QTest::addColumn<QStringList>("esperado"); // box 2, label 8, boxes 3 4, label 5, boxes 5 6, label 7
        QTest::addColumn<bool>("trivial");
        // Each limit splits into three digits and a unit letter, and the letter is spelled out in
        // the next label: '028D' gives "028", "D", "DIAS" and '120A' gives "120", "A", "AÑOS". '
        // 001H' in the next row shows the leading space is dropped before splitting.
        QTest::addRow("masculino dias anios") << "A001" << QStringList{"M", "MASCULINO", "028", "D", "DIAS", "120", "A", "AÑOS"} << true;
        QTest::addRow("femenino horas meses") << "B002" << QStringList{"F", "FEMENINO", "001", "H", "HORAS", "011", "M", "MESES"} << false;
        // Sex code '9' reads as "A"/"AMBOS", the same as the all-null D004 row. The unknown letter
        // X leaves its label empty, and the null LSUP leaves all three upper-limit fields empty.
        QTest::addRow("ambos letra extra") << "C003" << QStringList{"A", "AMBOS", "005", "X", "", "", "", ""} << false;
        QTest::addRow("sin datos") << "D004" << QStringList{"A", "AMBOS", "", "", "", "", "", ""} << false;
    }
    void decodifica()
    {
        QFETCH(QString, causa);
        QFETCH(QStringList, esperado);
        QFETCH(bool, trivial);
        test::Fixture fx;
        ScriptedPrompter p;
        soloEstas(fx.db());
        auto* frm = qobject_cast<FrmCatListaDetallada*>(
            catalogs::MuestraCatListaDetallada(fx.estado(), p, catalogs::anfitrionSuelto()));
        QVERIFY(frm);
        // Advances with button 3 until the wanted code shows, at most four times, which is enough
        // to reach any of the four seeded rows without assuming their display order.
        for (int i = 0; i < 4 && texto(frm, QStringLiteral("txtDatos_0")) != causa; ++i)
            frm->pulsa(3);
        QCOMPARE(texto(frm, QStringLiteral("txtDatos_0")), causa);
        const QStringList vistos{texto(frm, "txtDatos_2"), texto(frm, "lblDatos_8"), texto(frm, "txtDatos_3"),
                                 texto(frm, "txtDatos_4"), texto(frm, "lblDatos_5"), texto(frm, "txtDatos_5"),
                                 texto(frm, "txtDatos_6"), texto(frm, "lblDatos_7")};
        QCOMPARE(vistos, esperado);
        // chkTipo_0 follows TRIV: ' T ' with surrounding spaces counts as checked, while 'F' and
        // NULL leave it unchecked.
        QCOMPARE(frm->findChild<QCheckBox*>(QStringLiteral("chkTipo_0"))->isChecked(), trivial);
        frm->close();
    }

    // The six flags read plainly, each whole, and the clerk cannot change
    // them with the mouse or the keyboard.
    void banderasLegiblesYFijas()
    {
        test::Fixture fx;
        ScriptedPrompter p;
        soloEstas(fx.db());
        // A real main window with its subsystems linked, sized and exposed is needed so the
        // checkboxes get laid-out geometry to measure against their size hints.
        shell::MdiPrincipal mdi(fx.estado(), p);
        shell::enlazaSubsistemas(mdi);
        mdi.resize(1366, 768);
        mdi.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mdi));
        mdi.entrada(QStringLiteral("mnuCat_13"))->trigger();
        auto* frm = qobject_cast<FrmCatListaDetallada*>(mdi.ventanaUnica(QStringLiteral("frmCatListaDetallada")));
        QVERIFY(frm);
        // Lets pending layout events run before sizes are read.
        QCoreApplication::processEvents();
        for (int i = 0; i < 6; ++i) {
            auto* c = frm->findChild<QCheckBox*>(QStringLiteral("chkTipo_%1").arg(i));
            QVERIFY(c->isEnabled());
            // Each flag must be at least its size hint so its text is shown whole; the checkbox
            // text names the failing flag.
            QVERIFY2(c->height() >= c->sizeHint().height() && c->width() >= c->sizeHint().width(), qPrintable(c->text()));
            // The flags stay enabled, so they are not greyed out, yet take no focus and ignore
            // both a click and Space: the checked state before and after must match.
            QCOMPARE(c->focusPolicy(), Qt::NoFocus);
            const bool antes = c->isChecked();
            QTest::mouseClick(c, Qt::LeftButton);
            QTest::keyClick(c, Qt::Key_Space);
            QCOMPARE(c->isChecked(), antes);
        }
    }

    void criterios_data()
    {
        QTest::addColumn<QString>("columna");
        QTest::addColumn<int>("operador");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QStringList>("causas");
        // The apostrophe value matches B002 exactly, so the value reaches the query as data and
        // not as SQL text.
        QTest::addRow("apostrofo") << "NOMBRE" << int(TerminoCie10::Operador::Igual) << "O'BRIEN" << QStringList{"B002"};
        // Como is a LIKE match: '%R%' hits O'BRIEN, TRES and CUATRO but not UNO.
        QTest::addRow("como") << "NOMBRE" << int(TerminoCie10::Operador::Como) << "%R%" << QStringList{"B002", "C003", "D004"};
        // The classic quote-and-OR text matches nothing, because it is compared as a literal name.
        QTest::addRow("inyeccion") << "NOMBRE" << int(TerminoCie10::Operador::Igual) << "x' OR '1'='1" << QStringList{};
        // Mayor compares text, so 'B002' > 'B' (same prefix, longer) is included and 'A001' is
        // not.
        QTest::addRow("mayor") << "CAUSA" << int(TerminoCie10::Operador::Mayor) << "B" << QStringList{"B002", "C003", "D004"};
    }
    void criterios()
    {
        QFETCH(QString, columna);
        QFETCH(int, operador);
        QFETCH(QString, valor);
        QFETCH(QStringList, causas);
        test::Fixture fx;
        soloEstas(fx.db());
        CriterioCie10 c;
        // The operator travels through the data table as an int and is cast back to the enum here.
        c.terminos.push_back({TerminoCie10::Union::Y, columna, TerminoCie10::Operador(operador), valor});
        QStringList vistas;
        const auto filas = catalogs::leeListaDetallada(fx.db(), c);
        for (const QVariantList& f : filas->rows)
            vistas << f[0].toString();
        QCOMPARE(vistas, causas);
    }

    void columnaFueraDeLista()
    {
        test::Fixture fx;
        CriterioCie10 c;
        // A column name outside the allowed set must throw before any SQL runs; the next check
        // confirms the table survived.
        c.terminos.push_back({TerminoCie10::Union::Y, QStringLiteral("1=1; DROP TABLE CATCIE10; --"), TerminoCie10::Operador::Igual, {}});
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, catalogs::leeListaDetallada(fx.db(), c));
        QVERIFY(fx.db().hasTable(QStringLiteral("CATCIE10")));
    }

    void botonesTrasRecargas()
    {
        test::Fixture fx;
        ScriptedPrompter p;
        soloEstas(fx.db());
        // The search hook returns two codes without opening a dialog. It is cleared again near the
        // end so later tests see no hook.
        ui::ganchosConsulta().buscarCausas = [](QWidget*) { return std::optional<QStringList>(QStringList{"C003", "A001"}); };
        auto* frm = qobject_cast<FrmCatListaDetallada*>(
            catalogs::MuestraCatListaDetallada(fx.estado(), p, catalogs::anfitrionSuelto()));
        QVERIFY(frm->cmdBuscar()->isEnabled());
        // Loading from an empty cause list yields no rows, which must disable navigation buttons 1
        // to 4.
        QVERIFY(frm->CargaListaDetallada(CriterioCie10::deCausas({})));
        for (int i = 1; i <= 4; ++i)
            QVERIFY(!frm->barra()->habilitado(i));
        frm->cmdBuscar()->click();
        QCOMPARE(frm->navegador().total(), 2);
        // A001 shows first even though the hook listed C003 first, so the loaded rows come out in
        // code order.
        QCOMPARE(texto(frm, "txtDatos_0"), QStringLiteral("A001"));
        for (int i = 1; i <= 4; ++i)
            QVERIFY(frm->barra()->habilitado(i));
        // Button 7 reloads the full catalog (all four rows) and leaves no status message.
        frm->pulsa(7);
        QCOMPARE(frm->navegador().total(), 4);
        QCOMPARE(fx.estado().mensaje(), QString());
        ui::ganchosConsulta().buscarCausas = {};
        frm->close();
    }

    void tablaNoEscribeNada()
    {
        test::Fixture fx;
        ScriptedPrompter p;
        QLineEdit captura;
        // Registers a line edit with text "J18" as a destination, so any write by the form would
        // show up in its text.
        lookups::Destinos::global().registra(lookups::kFrmVelmorias, 110, &captura);
        captura.setText(QStringLiteral("J18"));
        {
            // With no table opener set, Aceptar must be disabled.
            FrmCatListaDetallada::setAbreTabla({});
            auto* frm = qobject_cast<FrmCatListaDetallada*>(
                catalogs::MuestraCatListaDetallada(fx.estado(), p, catalogs::anfitrionSuelto()));
            QVERIFY(!frm->cmdAceptar()->isEnabled());
            frm->close();
        }
        QWidget* padre = nullptr;
        // The opener records the widget it is called with, so the check can see that Aceptar
        // passed the form itself.
        FrmCatListaDetallada::setAbreTabla([&padre](QWidget* w) { padre = w; });
        auto* frm = qobject_cast<FrmCatListaDetallada*>(
            catalogs::MuestraCatListaDetallada(fx.estado(), p, catalogs::anfitrionSuelto()));
        QVERIFY(frm->cmdAceptar()->isEnabled());
        frm->cmdAceptar()->click();
        QCOMPARE(padre, frm);
        QCOMPARE(captura.text(), QStringLiteral("J18"));
        FrmCatListaDetallada::setAbreTabla({});
        frm->close();
    }
};

QTEST_MAIN(TstListaDetallada)
#include "tst_lista_detallada.moc"
