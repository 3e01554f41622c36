// The Reportes menu opens the detailed-list and validation windows: fresh,
// modal, at their defaults every time.

#include "fixture.h"

#include "shell/enlaces.h"
#include "shell/mdi_principal.h"
#include "ui/prompter.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

using namespace vel;

class TstMenuReportes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::preparaEntorno(); }

    void entradas_data()
    {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("ventana");
        QTest::addRow("MNUREP_0") << "MNUREP_0" << "frmRepListaDetVORIX";
        QTest::addRow("MNUREP_19") << "MNUREP_19" << "frmRptValidacion";
    }
    void entradas()
    {
        QFETCH(QString, entrada);
        QFETCH(QString, ventana);
        test::Fixture fx;
        ui::ScriptedPrompter p;
        shell::MdiPrincipal mdi(fx.estado(), p);
        shell::enlazaSubsistemas(mdi);
        QAction* a = mdi.entrada(entrada);
        QVERIFY(a);
        if (!mdi.registrada(entrada))
            QSKIP("the reports are not built into this program");
        QVERIFY(a->isEnabled());

        // First opening: change a date and leave; the second opening is at the defaults.
        QStringList vistos;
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
        cierra(true);
        a->trigger();
        cierra(false);
        a->trigger();
        QCOMPARE(vistos, (QStringList{ventana + QStringLiteral(":__/__/____:1"), ventana + QStringLiteral(":__/__/____:1")}));
    }
};

QTEST_MAIN(TstMenuReportes)
#include "tst_menu_reportes.moc"
