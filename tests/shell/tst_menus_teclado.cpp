// F10 reaches the menus from whatever has the focus: the bare work area, a
// capture box while a sheet is typed, the query generator or the
// notification report, whose letters take the menu titles' own.

#include "fixture.h"

#include "capture/frm_velmorias.h"
#include "shell/enlaces.h"
#include "shell/mdi_principal.h"
#include "ui/ganchos.h"
#include "ui/prompter.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

using namespace vel;

namespace {

const QStringList kMenus = {QStringLiteral("mnuArchivo"), QStringLiteral("mnuCatalogos"),
                            QStringLiteral("mnuActual"), QStringLiteral("mnuReportes"),
                            QStringLiteral("mnuHerramientas")};

QWidget* popup()
{
    return QApplication::activePopupWidget();
}

// A key as the keyboard delivers it: to the open menu, else to the focus.
void tecla(Qt::Key k)
{
    QWidget* destino = popup() ? popup() : QApplication::focusWidget();
    if (!destino)
        destino = QApplication::activeWindow();
    QVERIFY(destino);
    QTest::keyClick(destino, k);
    QCoreApplication::processEvents();
}

} // namespace

class TstMenusTeclado : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::preparaEntorno(); }

    void f10_data()
    {
        QTest::addColumn<QString>("ventana");
        QTest::addRow("no window") << "";
        QTest::addRow("capture, browsing") << "frmVelmorias";
        QTest::addRow("capture, typing a sheet") << "frmVelmorias-alta";
        QTest::addRow("query generator") << "frmGenConsultas";
        QTest::addRow("notification report") << "frmPantallaDosVorix";
    }
    void f10()
    {
        QFETCH(QString, ventana);
        test::Fixture fx;
        ui::ScriptedPrompter p;
        shell::MdiPrincipal mdi(fx.estado(), p);
        shell::enlazaSubsistemas(mdi);
        mdi.resize(1280, 800);
        mdi.show();
        QApplication::setActiveWindow(&mdi);
        QVERIFY(QTest::qWaitForWindowActive(&mdi));

        if (ventana.startsWith(QLatin1String("frmVelmorias"))) {
            mdi.entrada(QStringLiteral("mnuCapt_3"))->trigger();
            auto* w = qobject_cast<capture::FrmVelmorias*>(mdi.ventanaUnica(QStringLiteral("frmVelmorias")));
            QVERIFY(w);
            w->setFocus();
            if (ventana.endsWith(QLatin1String("alta"))) {
                QTest::keyClick(w, Qt::Key_F2);
                QCOMPARE(w->modo(), capture::Modo::Alta);
                w->txtDatos(15)->setFocus();
                QTest::qWait(10);   // the select-all on focus has run
                QTest::keyClicks(w->txtDatos(15), QStringLiteral("PELJ"));
            }
        } else if (ventana == QLatin1String("frmGenConsultas")) {
            ui::ganchosConsulta().exportar(nullptr);
        } else if (ventana == QLatin1String("frmPantallaDosVorix")) {
            mdi.entrada(QStringLiteral("MNUREP_13"))->trigger();
        }
        if (!ventana.isEmpty()) {
            QVERIFY(mdi.ventanaUnica(ventana.section(QLatin1Char('-'), 0, 0)));
            QCOMPARE(mdi.area()->activeSubWindow()->widget(), mdi.ventanaUnica(ventana.section('-', 0, 0)));
        }
        QCoreApplication::processEvents();
        QWidget* foco = QApplication::focusWidget();

        // F10 opens the first menu; the arrows walk every menu in turn.
        tecla(Qt::Key_F10);
        QTRY_COMPARE(popup(), mdi.menu(kMenus[0]));
        QCOMPARE(mdi.menu(kMenus[0])->activeAction(), nullptr);
        tecla(Qt::Key_Return);   // only marks Salir
        QCOMPARE(popup(), mdi.menu(kMenus[0]));
        QCOMPARE(mdi.menu(kMenus[0])->activeAction(), mdi.entrada(QStringLiteral("mnuArch_10")));
        QVERIFY(mdi.isVisible());
        for (int i = 1; i <= kMenus.size(); ++i) {
            tecla(Qt::Key_Right);
            QTRY_COMPARE(popup(), mdi.menu(kMenus[i % kMenus.size()]));
        }
        // Esc leaves the bar at once, the focus where it was, and what was
        // being typed goes on from the cursor.
        tecla(Qt::Key_Escape);
        QTRY_VERIFY(!popup());
        QCOMPARE(mdi.menuBar()->activeAction(), nullptr);
        QCOMPARE(QApplication::focusWidget(), foco);
        if (ventana.endsWith(QLatin1String("alta"))) {
            auto* caja = qobject_cast<QLineEdit*>(foco);
            QVERIFY(caja);
            QTest::qWait(10);
            QVERIFY(!caja->hasSelectedText());
            QTest::keyClicks(caja, QStringLiteral("8001"));
            QCOMPARE(caja->text(), QStringLiteral("PELJ8001"));
        }

        // F10 again closes it as well; and an entry is chosen by the keyboard.
        tecla(Qt::Key_F10);
        QTRY_COMPARE(popup(), mdi.menu(kMenus[0]));
        tecla(Qt::Key_F10);
        QTRY_VERIFY(!popup());
        QCOMPARE(QApplication::focusWidget(), foco);

        tecla(Qt::Key_F10);
        tecla(Qt::Key_Right);
        QTRY_COMPARE(popup(), mdi.menu(QStringLiteral("mnuCatalogos")));
        QCOMPARE(mdi.menu(QStringLiteral("mnuCatalogos"))->activeAction(), mdi.entrada(QStringLiteral("mnuCat_0")));
        tecla(Qt::Key_Return);
        QTRY_VERIFY(!popup());
        QVERIFY(mdi.ventanaUnica(QStringLiteral("frmCatEstados")));
        QCOMPARE(mdi.area()->activeSubWindow()->widget(), mdi.ventanaUnica(QStringLiteral("frmCatEstados")));
        QVERIFY2(p.textos().isEmpty(), qPrintable(p.textos().join('|')));
    }

    // In a submenu Esc goes back one level; in the first-level menu it
    // leaves the bar.
    void escEnSubmenu()
    {
        test::Fixture fx;
        ui::ScriptedPrompter p;
        shell::MdiPrincipal mdi(fx.estado(), p);
        mdi.show();
        QApplication::setActiveWindow(&mdi);
        QVERIFY(QTest::qWaitForWindowActive(&mdi));
        tecla(Qt::Key_F10);
        tecla(Qt::Key_Left);
        QMenu* herramientas = mdi.menu(QStringLiteral("mnuHerramientas"));
        QTRY_COMPARE(popup(), herramientas);
        for (int i = 0; i < 12 && herramientas->activeAction() != mdi.entrada(QStringLiteral("mnuHerra_10")); ++i)
            tecla(Qt::Key_Down);
        tecla(Qt::Key_Right);
        QTRY_COMPARE(popup(), mdi.menu(QStringLiteral("mnuHerra_10")));
        tecla(Qt::Key_Escape);
        QTRY_COMPARE(popup(), herramientas);
        tecla(Qt::Key_Escape);
        QTRY_VERIFY(!popup());
        QCOMPARE(mdi.menuBar()->activeAction(), nullptr);
        QTRY_VERIFY(!mdi.menuBar()->hasFocus());
    }
};

QTEST_MAIN(TstMenusTeclado)
#include "tst_menus_teclado.moc"
