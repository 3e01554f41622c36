/*
 * Runs start-up end to end with the real windows: Arranque drives VentanasPrograma over a real
 * MdiPrincipal while a Robot answers each modal dialog. Robot polls for the active modal widget
 * and recognizes the parameters and login forms. It records their object names and calls the
 * test's handler, which clicks and types as a clerk would. Each test then checks the Fin value,
 * the windows seen, the prompter texts and the state of the main window.
 */
#include "fixture.h"

#include "db/program_state.h"
#include "shell/arranque.h"
#include "shell/fondo.h"
#include "shell/frm_inicio.h"
#include "shell/frm_param_inicio.h"
#include "shell/instancia.h"
#include "shell/mdi_principal.h"
#include "ui/campo.h"
#include "ui/prompter.h"

#include <QDir>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace vel;

namespace {

// Answers each modal window as it comes up, as a clerk at the keyboard would.
class Robot : public QObject {
public:
    // Handlers the test sets for each form it expects; a form that appears with no handler set
    // makes std::function throw bad_function_call.
    std::function<void(shell::FrmParamInicio&)> enParametros;
    std::function<void(shell::FrmInicio&)> enAcceso;
    // Object names of the forms handled, in order.
    QStringList vistas;

    Robot()
    {
        // Polls every 20 ms, since ejecuta() blocks inside each modal dialog's own event loop and
        // only timers can act meanwhile.
        timer_.setInterval(20);
        connect(&timer_, &QTimer::timeout, this, &Robot::mira);
        timer_.start();
    }

private:
    void mira()
    {
        QWidget* w = QApplication::activeModalWidget();
        // ultima_ makes each window handled once; being a QPointer, it turns null when that widget
        // is destroyed.
        if (!w || w == ultima_ || !w->isVisible())
            return;
        ultima_ = w;
        if (auto* f = qobject_cast<shell::FrmParamInicio*>(w)) {
            vistas << w->objectName();
            enParametros(*f);
        } else if (auto* f = qobject_cast<shell::FrmInicio*>(w)) {
            vistas << w->objectName();
            enAcceso(*f);
        }
    }

    QTimer timer_;
    QPointer<QWidget> ultima_;
};

} // namespace

class TstArranqueVentanas : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A new user on a fresh machine: told the 2004/36 database is missing,
    // creates it from the template, logs in, sees the main window.
    void freshMachineToMainWindow()
    {
        test::Fixture fx(QStringLiteral("2004"), QStringLiteral("36"), false);
        ui::ScriptedPrompter p;
        p.responde(true);
        shell::MdiPrincipal mdi(fx.estado(), p);
        shell::VentanasPrograma ventanas(mdi, fx.estado(), p);
        shell::InstanciaUnica inst(fx.raiz());
        shell::Arranque arranque(fx.estado(), p, ventanas, inst, QSize(1280, 1024));

        Robot robot;
        robot.enParametros = [](shell::FrmParamInicio& f) {
            // Clicks the third button, replaces the first field with 36, types 2004 in the third
            // field, then clicks the first button.
            QTest::mouseClick(f.cmdAccion[2], Qt::LeftButton);
            f.txtDatos[0]->selectAll();
            QTest::keyClicks(f.txtDatos[0], QStringLiteral("36"));
            QTest::keyClicks(f.txtDatos[2], QStringLiteral("2004"));
            QTest::mouseClick(f.cmdAccion[0], Qt::LeftButton);
        };
        robot.enAcceso = [](shell::FrmInicio& f) {
            // Types a user name and password and presses Return in the password field.
            QTest::keyClicks(f.txtUserName, QStringLiteral("ploma"));
            QTest::keyClicks(f.txtPassword, QStringLiteral("ploma"));
            QTest::keyClick(f.txtPassword, Qt::Key_Return);
        };

        QCOMPARE(arranque.ejecuta(), shell::Arranque::Fin::Principal);
        QCOMPARE(robot.vistas, QStringList({"frmParamInicio", "frmInicio"}));
        // The name message is followed by the question about creating the empty database, which
        // the prompter answers yes.
        QCOMPARE(p.textos(),
                 QStringList({QStringLiteral("El nombre de la Base de Datos es incorrecto\npor favor ingrese el nombre correcto "),
                              QStringLiteral("No se pudo abrir la Base de Datos, por favor verifique sus datos.\n\n"
                                             "¿Desea crear la Base de Datos vacia?")}));
        QVERIFY(mdi.isVisible());
        QCOMPARE(QFileInfo(fx.db().path()).fileName(), QStringLiteral("VELMORIAS0436.db"));
        QCOMPARE(mdi.textoPanel(1), QStringLiteral("Bienvenidos a VELMORIAS"));
        QVERIFY(mdi.textoPanel(2).endsWith(QStringLiteral("2004")));
        // The main window's timer is running once it is shown.
        QVERIFY(mdi.tmrMDI()->isActive());
        // The large picture of our RECURSOS, for a 1280 by 1024 screen.
        auto* area = qobject_cast<shell::AreaMdi*>(mdi.area());
        QVERIFY(area && area->tieneFondo());
    }

    void loginCancelledShowsNoMainWindow()
    {
        test::Fixture fx(QStringLiteral("2004"), QStringLiteral("36"), false);
        fx.creaBase(QStringLiteral("2004"), QStringLiteral("36"));
        ui::ScriptedPrompter p;
        shell::MdiPrincipal mdi(fx.estado(), p);
        shell::VentanasPrograma ventanas(mdi, fx.estado(), p);
        shell::InstanciaUnica inst(fx.raiz());
        shell::Arranque arranque(fx.estado(), p, ventanas, inst, QSize(800, 600));
        Robot robot;
        // Clicking the second login button ends the start with Terminado and leaves the main
        // window hidden.
        robot.enAcceso = [](shell::FrmInicio& f) { QTest::mouseClick(f.cmdAccion[1], Qt::LeftButton); };

        QCOMPARE(arranque.ejecuta(), shell::Arranque::Fin::Terminado);
        QCOMPARE(robot.vistas, QStringList{"frmInicio"});
        QVERIFY(!mdi.isVisible());
        QVERIFY(!fx.db().isOpen());
        QVERIFY(p.mensajes().isEmpty());
    }
};

QTEST_MAIN(TstArranqueVentanas)
#include "tst_arranque_ventanas.moc"
