// The Reportes menu opens the detailed-list and validation windows: fresh,
// modal, at their defaults every time.

#include "fixture.h"

#include "shell/enlaces.h"
#include "shell/mdi_principal.h"
#include "ui/prompter.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

using namespace vel;

class TstMenuReportes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // initTestCase runs once before all tests, unlike init, so every test here shares one prepared
    // environment.
    void initTestCase() { test::preparaEntorno(); }

    void entradas_data()
    {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("ventana");
        // Each row pairs a Reportes entry with the object name its dialog must carry.
        QTest::addRow("MNUREP_0") << "MNUREP_0" << "frmRepListaDetVORIX";
        QTest::addRow("MNUREP_19") << "MNUREP_19" << "frmRptValidacion";
        QTest::addRow("MNUREP_2") << "MNUREP_2" << "frmRepPrinCausasVorix";
        QTest::addRow("MNUREP_4") << "MNUREP_4" << "frmRepListaQZVorix";
        QTest::addRow("MNUREP_9") << "MNUREP_9" << "frmRepProcMedVorix";
    }
    void entradas()
    {
        QFETCH(QString, entrada);
        QFETCH(QString, ventana);
        test::Fixture fx;
        ui::ScriptedPrompter p;
        shell::MdiPrincipal mdi(fx.estado(), p);
        // Links the subsystems' callbacks to the menu entries; when an entry stays unregistered,
        // the test is skipped instead of failing.
        shell::enlazaSubsistemas(mdi);
        QAction* a = mdi.entrada(entrada);
        QVERIFY(a);
        if (!mdi.registrada(entrada))
            QSKIP("the reports are not built into this program");
        QVERIFY(a->isEnabled());

        // First opening: change a date and leave; the second opening is at the defaults.
        QStringList vistos;
        // The zero-delay timer is armed before trigger, so it fires inside the modal dialog's own
        // event loop and finds the dialog as the active modal widget. It records "name:date
        // text:modal flag" and rejects the dialog; if no modal dialog is up, nothing is recorded
        // and the final comparison fails.
        auto cierra = [&](bool cambia) {
            QTimer::singleShot(0, [&, cambia] {
                auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (!d)
                    return;
                vistos << d->objectName() + QLatin1Char(':') + d->findChild<QLineEdit*>(QStringLiteral("mskFechaIni"))->displayText()
                        + QLatin1Char(':') + QString::number(d->isModal());
                if (cambia)
                    d->findChild<QLineEdit*>(QStringLiteral("mskFechaIni"))->setText(QStringLiteral("01012004"));
                d->reject();
            });
        };
        // The first opening changes the start date before leaving, and the second must still show
        // the empty mask "__/__/____". This proves that each opening builds a fresh dialog at its
        // defaults; ":1" means it was modal.
        cierra(true);
        a->trigger();
        cierra(false);
        a->trigger();
        QCOMPARE(vistos, (QStringList{ventana + QStringLiteral(":__/__/____:1"), ventana + QStringLiteral(":__/__/____:1")}));
    }

    // The notification window is modeless and single: chosen again, it comes
    // forward with the state the clerk left.
    void notificacionUnica()
    {
        test::Fixture fx;
        ui::ScriptedPrompter p;
        shell::MdiPrincipal mdi(fx.estado(), p);
        shell::enlazaSubsistemas(mdi);
        if (!mdi.registrada(QStringLiteral("MNUREP_13")))
            QSKIP("the reports are not built into this program");
        mdi.entrada(QStringLiteral("MNUREP_13"))->trigger();
        QWidget* w = mdi.ventanaUnica(QStringLiteral("frmPantallaDosVorix"));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("REPORTE DE NOTIFICACION"));
        // Unlike the five above, this report window is modeless.
        QVERIFY(!qobject_cast<QDialog*>(w)->isModal());
        w->findChild<QCheckBox*>(QStringLiteral("chkSemanal"))->setChecked(true);
        // The digits are typed without slashes; the read-back "01/01/2004" shows the field's input
        // mask adds them.
        w->findChild<QLineEdit*>(QStringLiteral("mskFechaIni"))->setText(QStringLiteral("01012004"));
        mdi.entrada(QStringLiteral("MNUREP_13"))->trigger();
        // A second trigger returns the same window, with its checkbox and date left as they were.
        QCOMPARE(mdi.ventanaUnica(QStringLiteral("frmPantallaDosVorix")), w);
        QVERIFY(w->findChild<QCheckBox*>(QStringLiteral("chkSemanal"))->isChecked());
        QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("mskFechaIni"))->text(), QStringLiteral("01/01/2004"));
    }

    // Entries 15 and 17 stay hidden; triggered, they switch the report of the
    // one window and keep its panel.
    void edadSexoYFolios()
    {
        test::Fixture fx;
        ui::ScriptedPrompter p;
        shell::MdiPrincipal mdi(fx.estado(), p);
        shell::enlazaSubsistemas(mdi);
        if (!mdi.registrada(QStringLiteral("MNUREP_15")))
            QSKIP("the reports are not built into this program");
        // These entries are hidden from the menu, yet they can still be triggered.
        QVERIFY(!mdi.entrada(QStringLiteral("MNUREP_15"))->isVisible());
        QVERIFY(!mdi.entrada(QStringLiteral("MNUREP_17"))->isVisible());
        mdi.entrada(QStringLiteral("MNUREP_15"))->trigger();
        QWidget* w = mdi.ventanaUnica(QStringLiteral("frmPantallaUnoVorix"));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("REPORTE DE VELMORIAS Y DEFUNCIONES POR EDAD Y SEXO"));
        w->findChild<QLineEdit*>(QStringLiteral("mskFechaIni"))->setText(QStringLiteral("01012004"));
        // MNUREP_17 reuses the same frmPantallaUnoVorix window: only its title changes, and the
        // date typed under MNUREP_15 stays.
        mdi.entrada(QStringLiteral("MNUREP_17"))->trigger();
        QCOMPARE(mdi.ventanaUnica(QStringLiteral("frmPantallaUnoVorix")), w);
        QCOMPARE(w->windowTitle(), QStringLiteral("REPORTE DE FOLIOS DE CERTIFICADOS DE DEFUNCION"));
        QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("mskFechaIni"))->text(), QStringLiteral("01/01/2004"));
        // Switching back restores the first title on that same window.
        mdi.entrada(QStringLiteral("MNUREP_15"))->trigger();
        QCOMPARE(w->windowTitle(), QStringLiteral("REPORTE DE VELMORIAS Y DEFUNCIONES POR EDAD Y SEXO"));
    }
};

QTEST_MAIN(TstMenuReportes)
#include "tst_menu_reportes.moc"
