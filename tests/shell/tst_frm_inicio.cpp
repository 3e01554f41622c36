/*
 * Tests the login dialog FrmInicio, which reports its messages through a ScriptedPrompter so that
 * each test can read back what the clerk would have been told. Each test builds a fresh prompter
 * and dialog. The typing tests first call muestra, because key clicks and focus checks only work
 * once the window is active and the user box holds the focus. The tests cover four things: the
 * controls' names and captions; typed letters turning upper case with the focus moving on; wrong
 * logins refused with one message each and open to retries; and Cancelar or Esc rejecting the
 * dialog without a message.
 */
#include "fixture.h"

#include "shell/frm_inicio.h"
#include "ui/campo.h"
#include "ui/prompter.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace vel;
using shell::FrmInicio;

class TstFrmInicio : public QObject {
    Q_OBJECT

private:
    // Waits until the window is really active before moving the focus, and retries the focus
    // check, so that later key clicks reach the user box instead of racing the window system.
    static void muestra(FrmInicio& frm)
    {
        frm.show();
        QVERIFY(QTest::qWaitForWindowActive(&frm));
        frm.txtUserName->setFocus();
        QTRY_VERIFY(frm.txtUserName->hasFocus());
    }

private Q_SLOTS:
    // Qt Test calls init before every test function, so each test starts from a freshly prepared
    // environment.
    void init() { test::preparaEntorno(); }

    void controlsAsNamed()
    {
        ui::ScriptedPrompter p;
        FrmInicio frm(p);
        QCOMPARE(frm.findChild<QLabel*>(QStringLiteral("lblLabels_2"))->text(),
                 QStringLiteral("Subsistema de Registro de Velmorias"));
        QCOMPARE(frm.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("2016"));
        QCOMPARE(frm.findChild<QLabel*>(QStringLiteral("lblLabels_0"))->text(), QStringLiteral("&Usuario :"));
        QCOMPARE(frm.findChild<QLabel*>(QStringLiteral("lblLabels_1"))->text(), QStringLiteral("&Clave :"));
        QVERIFY(!frm.findChild<QLabel*>(QStringLiteral("Image1"))->pixmap().isNull());
        // The limit of five is what moves the focus on in the typing test: the fifth character
        // fills the box.
        QCOMPARE(frm.txtUserName->maxLength(), 5);
        QCOMPARE(frm.txtPassword->maxLength(), 8);
        QCOMPARE(frm.txtPassword->echoMode(), QLineEdit::Password);
        QVERIFY(frm.findChild<QPushButton*>(QStringLiteral("cmdAccion_0"))->isDefault());
        QCOMPARE(frm.findChild<QPushButton*>(QStringLiteral("cmdAccion_1"))->text(), QStringLiteral("&Cancelar"));
    }

    // Typing, the advance at five characters and Enter on the password box.
    void lowerCaseTypedIsAccepted()
    {
        ui::ScriptedPrompter p;
        FrmInicio frm(p);
        muestra(frm);
        // Lower-case input is stored in upper case, and "ploma" has exactly five letters, which
        // fills the user box and sends the focus to the password box.
        QTest::keyClicks(frm.txtUserName, QStringLiteral("ploma"));
        QCOMPARE(frm.txtUserName->text(), QStringLiteral("PLOMA"));
        QTRY_VERIFY(frm.txtPassword->hasFocus());
        QTest::keyClicks(frm.txtPassword, QStringLiteral("ploma"));
        QCOMPARE(frm.txtPassword->text(), QStringLiteral("PLOMA"));
        // Five characters of eight: the password box keeps the focus.
        QVERIFY(frm.txtPassword->hasFocus());
        // Enter on the password box accepts the dialog when the login is right, and the prompter
        // records no message.
        QTest::keyClick(frm.txtPassword, Qt::Key_Return);
        QCOMPARE(frm.result(), int(QDialog::Accepted));
        QVERIFY(p.mensajes().isEmpty());
    }

    // Three refused cases, one per row; the last one covers empty input in both boxes.
    void wrongLoginIsRefusedAndRetried_data()
    {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("clave");
        QTest::addRow("wrong password") << "PLOMA" << "OTRA";
        QTest::addRow("wrong user") << "PLUMA" << "PLOMA";
        QTest::addRow("both empty") << "" << "";
    }
    void wrongLoginIsRefusedAndRetried()
    {
        QFETCH(QString, usuario);
        QFETCH(QString, clave);
        ui::ScriptedPrompter p;
        FrmInicio frm(p);
        muestra(frm);
        // setText does not type, so the five-character advance never runs here; the test sets the
        // focus on the password box itself before it clicks.
        frm.txtUserName->setText(usuario);
        frm.txtPassword->setText(clave);
        frm.txtPassword->setFocus();
        QTest::mouseClick(frm.findChild<QPushButton*>(QStringLiteral("cmdAccion_0")), Qt::LeftButton);
        QVERIFY(frm.isVisible());
        // Each refused attempt records exactly one message, with this text and title, and the
        // dialog stays open.
        QCOMPARE(p.mensajes().size(), 1);
        QCOMPARE(p.mensajes()[0].texto, QStringLiteral("Acceso Denegado, verifique Usuario y Contraseña por favor"));
        QCOMPARE(p.mensajes()[0].titulo, QStringLiteral("Acceso - VELMORIAS"));
        QTRY_VERIFY(frm.txtUserName->hasFocus());
        // After a refusal the user box gets the focus with its whole text selected, so typing
        // replaces it; in the empty row the selection is empty too.
        QCOMPARE(frm.txtUserName->selectedText(), usuario);

        // Any number of retries: the right login now goes through.
        for (int i = 0; i < 3; ++i)
            frm.cmdAccion_Click(0);
        // One message from the click plus three from the direct calls: 1 + 3 = 4. Repeated
        // failures neither close the dialog nor stop further tries.
        QCOMPARE(p.mensajes().size(), 4);
        frm.txtUserName->setText(QStringLiteral("PLOMA"));
        frm.txtPassword->setText(QStringLiteral("PLOMA"));
        frm.cmdAccion_Click(0);
        QCOMPARE(frm.result(), int(QDialog::Accepted));
        // An accepted login also hides the dialog.
        QVERIFY(!frm.isVisible());
    }

    void cancelarAndEscReject_data()
    {
        QTest::addColumn<bool>("conEsc");
        QTest::addRow("Cancelar") << false;
        QTest::addRow("Esc") << true;
    }
    void cancelarAndEscReject()
    {
        QFETCH(bool, conEsc);
        ui::ScriptedPrompter p;
        FrmInicio frm(p);
        muestra(frm);
        frm.txtUserName->setText(QStringLiteral("PLOMA"));
        frm.txtPassword->setText(QStringLiteral("PLOMA"));
        // Esc is sent to the user box while the right login is filled in, so rejection does not
        // depend on what was typed.
        if (conEsc)
            QTest::keyClick(frm.txtUserName, Qt::Key_Escape);
        else
            QTest::mouseClick(frm.findChild<QPushButton*>(QStringLiteral("cmdAccion_1")), Qt::LeftButton);
        // Both ways reject the dialog, hide it and show no message.
        QCOMPARE(frm.result(), int(QDialog::Rejected));
        QVERIFY(!frm.isVisible());
        QVERIFY(p.mensajes().isEmpty());
    }
};

QTEST_MAIN(TstFrmInicio)
#include "tst_frm_inicio.moc"
