/*
 * Tests the main window MdiPrincipal, built on a test Fixture's program state and a
 * ScriptedPrompter. The tests cover its menu tree, which entries are enabled, the callbacks
 * attached with registra, child windows that exist once per key through muestraUnica and
 * ventanaUnica, closing, the status bar and its timer, the window emblem, and unloading. describe
 * flattens the menu bar into text lines so that the whole tree is checked in one comparison. Terca
 * and Contada are child widgets whose closeEvent accepts or ignores the close, which stands for a
 * window whose clerk agrees or refuses to leave.
 */
#include "fixture.h"

#include "db/program_state.h"
#include "shell/mdi_principal.h"
#include "ui/prompter.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

using namespace vel;
using shell::MdiPrincipal;

namespace {

// The menu tree as the window shows it: one line per entry, indented by
// level, object name and caption; hidden entries marked.
void describe(const QList<QAction*>& acciones, int nivel, QStringList& out)
{
    // Each entry becomes one line indented two spaces per level; for example mnuParaIni_0 sits
    // under mnuHerra_10 under a bar menu, so it is at level 2 with four spaces.
    for (QAction* a : acciones) {
        QString linea = QString(nivel * 2, QLatin1Char(' ')) + a->objectName() + QLatin1Char(' ')
                        + (a->isSeparator() ? QStringLiteral("-") : a->text());
        // Only entries with a shortcut get the bracket, for example " [Ctrl+U]" on mnuCapt_3.
        if (!a->shortcut().isEmpty())
            linea += QStringLiteral(" [") + a->shortcut().toString() + QLatin1Char(']');
        if (!a->isVisible())
            linea += QStringLiteral(" (oculta)");
        out << linea;
        // Submenus are walked depth first, one level deeper, so children follow their parent line.
        if (a->menu())
            describe(a->menu()->actions(), nivel + 1, out);
    }
}

// Refuses to close, as a window with unsaved edits whose clerk said No.
class Terca : public QWidget {
public:
    // Starts false, so the window refuses every close until a test sets it to true.
    bool deja = false;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        if (deja)
            e->accept();
        else
            e->ignore();
    }
};

// Counts the questions it would ask on closing; refuses while told to.
class Contada : public QWidget {
public:
    // Must point at a counter before any close, because closeEvent dereferences it without a
    // check; deja starts true, so the window accepts by default.
    int* preguntas = nullptr;
    bool deja = true;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        // Counts every closeEvent, so a test can tell whether a close was asked once or more than
        // once.
        ++*preguntas;
        if (deja)
            e->accept();
        else
            e->ignore();
    }
};

} // namespace

class TstMdiPrincipal : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void menuTree()
    {
        test::Fixture fx;
        ui::ScriptedPrompter p;
        // Each test builds the window on the fixture's state, so state changes made through fx
        // show up in the window.
        MdiPrincipal mdi(fx.estado(), p);
        QCOMPARE(mdi.objectName(), QStringLiteral("mdiPrincipal"));
        QCOMPARE(mdi.windowTitle(), QStringLiteral("Sistema de Registro de Velmorias"));
        // The expected tree as one raw string split on newlines; " -" marks separators and
        // "(oculta)" marks hidden entries.
        const QStringList esperado = QString::fromUtf8(R"(mnuArchivo &Archivo
  mnuArch_10 &Salir
mnuCatalogos &Catalogos
  mnuCat_0 &Estados
  mnuCat_1 &Jurisdicciones
  mnuCat_2 &Municipios
  mnuCat_3 &Localidades
  mnuCat_4 -
  mnuCat_5 &Instituciones
  mnuCat_6 &Tipos de Unidades
  mnuCat_9 -
  mnuCat_11 &Grupos de Edad
  mnuCat_12 -
  mnuCat_13 Lista &Detallada
  mnuCat_14 Lista &1 (oculta)
  mnuCat_15 Lista &5
  mnuCat_16 Lista Telv&ana
  mnuCat_17 Lista &Principales Causas
  mnuCat_18 -
  mnuCat_19 Pr&ocedimientos en Medicina
  mnuCat_20 -
  mnuCat_21 Médi&cos
  mnuCat_22 NOVEK
  mnuCat_23 Medicamentos
mnuActual Ca&ptura
  mnuCapt_3 Velmorias [Ctrl+U]
mnuReportes &Reportes
  MNUREP_0 Lista &Detallada y Lista Cinco
  MNUREP_1 -
  MNUREP_2 &Principales Causas
  MNUREP_3 -
  MNUREP_4 Lista Telv&ana
  MNUREP_8 -
  MNUREP_9 Procedimientos en &Medicina
  MNUREP_10 -
  MNUREP_11 Estadísticas
  MNUREP_12 -
  MNUREP_13 &Tipo de Notificación
  MNUREP_14 - (oculta)
  MNUREP_15 V&elmorias y Defunciones por Edad y Sexo (oculta)
  MNUREP_16 - (oculta)
  MNUREP_17 &Folios de Certificados de Defunción (oculta)
  MNUREP_18 -
  MNUREP_19 &Validación
mnuHerramientas &Herramientas
  mnuHerra_0 &Respaldar Base de Datos
  mnuHerra_1 Compactar y Restaurar &Base de Datos
  mnuHerra_2 -
  mnuHerra_3 &Envío
  mnuHerra_4 Re&cepción
  mnuHerra_5 &Bitácora
  mnuHerra_10 &Parámetros de Inicio
    mnuParaIni_0 &Estado y Año
  mnuHerra_12 -
  mnuHerra_14 Genera &Tabla Dinámica Velmorias
  mnuHerra_15 Generar Tabla &Completa
    mnuTablaExcel_16 &Hoja de cálculo (*.xlsx)
    mnuTabla_17 -
    mnuTablaAcces_18 &Base de datos SQLite (*.db))").split(QLatin1Char('\n'));
        QStringList arbol;
        // Starts at the bar's own actions at level 0, so the first-level menu titles carry no
        // indent.
        describe(mdi.menuBar()->actions(), 0, arbol);
        QCOMPARE(arbol, esperado);
    }

    // Entries work once registered; the shell's own work from the start.
    void entriesEnabledByRegistration()
    {
        test::Fixture fx;
        ui::ScriptedPrompter p;
        MdiPrincipal mdi(fx.estado(), p);
        // The shell's own entries work before anything is registered.
        QVERIFY(mdi.entrada(QStringLiteral("mnuArch_10"))->isEnabled());
        QVERIFY(mdi.entrada(QStringLiteral("mnuParaIni_0"))->isEnabled());
        QVERIFY(mdi.entrada(QStringLiteral("mnuHerra_10"))->isEnabled());
        // Every other entry stays disabled until a callback is registered; QVERIFY2 names the
        // failing entry.
        for (const char* n : {"mnuCat_0", "mnuCapt_3", "MNUREP_11", "mnuHerra_3", "mnuTablaExcel_16", "mnuHerra_15"})
            QVERIFY2(!mdi.entrada(QString::fromLatin1(n))->isEnabled(), n);

        // registra refuses, and returns false, for an unknown name, a separator and an entry that
        // opens a submenu.
        QVERIFY(!mdi.registra(QStringLiteral("mnuCat_7"), [] {}));   // no such entry
        QVERIFY(!mdi.registra(QStringLiteral("mnuCat_4"), [] {}));   // a separator
        QVERIFY(!mdi.registra(QStringLiteral("mnuHerra_15"), [] {})); // a submenu

        QStringList llamadas;
        // Both callbacks are the same and read bTablaAccess only when triggered. The expected
        // order "access", "excel" shows that choosing mnuTablaAcces_18 leaves it true and choosing
        // mnuTablaExcel_16 leaves it false before the callback runs.
        QVERIFY(mdi.registra(QStringLiteral("mnuTablaExcel_16"),
                             [&] { llamadas << (fx.estado().bTablaAccess ? "access" : "excel"); }));
        QVERIFY(mdi.registra(QStringLiteral("mnuTablaAcces_18"),
                             [&] { llamadas << (fx.estado().bTablaAccess ? "access" : "excel"); }));
        // Registering a child entry is enough to enable its parent submenu mnuHerra_15.
        QVERIFY(mdi.entrada(QStringLiteral("mnuHerra_15"))->isEnabled());
        mdi.entrada(QStringLiteral("mnuTablaAcces_18"))->trigger();
        mdi.entrada(QStringLiteral("mnuTablaExcel_16"))->trigger();
        QCOMPARE(llamadas, QStringList({"access", "excel"}));
    }

    void ctrlUOpensCapture()
    {
        test::Fixture fx;
        ui::ScriptedPrompter p;
        MdiPrincipal mdi(fx.estado(), p);
        int veces = 0;
        // The callback counts its runs and opens frmVelmorias through muestraUnica, so a second
        // run reuses the open window.
        mdi.registra(QStringLiteral("mnuCapt_3"), [&] {
            ++veces;
            mdi.muestraUnica<QLabel>(QStringLiteral("frmVelmorias"), [] { return new QLabel(QStringLiteral("hoja")); });
        });
        mdi.show();
        QVERIFY(QTest::qWaitForWindowActive(&mdi));
        // Ctrl+U on the main window reaches mnuCapt_3's callback.
        QTest::keyClick(&mdi, Qt::Key_U, Qt::ControlModifier);
        QCOMPARE(veces, 1);
        QVERIFY(mdi.ventanaUnica(QStringLiteral("frmVelmorias")));
        // Also while a child window has the focus.
        QTest::keyClick(mdi.ventanaUnica(QStringLiteral("frmVelmorias")), Qt::Key_U, Qt::ControlModifier);
        QCOMPARE(veces, 2);
        // The second run found the open window, so there is still only one subwindow.
        QCOMPARE(mdi.area()->subWindowList().size(), 1);
    }

    // A child window's own Alt+letter wins over the menu bar's, and the bar
    // gets it back once no child window uses it.
    void childMnemonicsWinOverMenuBar()
    {
        test::Fixture fx;
        ui::ScriptedPrompter p;
        MdiPrincipal mdi(fx.estado(), p);
        mdi.show();
        QVERIFY(QTest::qWaitForWindowActive(&mdi));
        // value(0) returns null instead of failing if the bar had no actions, which the next check
        // catches.
        QAction* archivo = mdi.menuBar()->actions().value(0);
        QVERIFY(archivo);
        QCOMPARE(archivo->text(), QStringLiteral("&Archivo"));

        QPushButton* and_ = nullptr;
        // The factory builds a child whose button takes Alt+A, the same letter as Archivo's
        // mnemonic.
        QPointer<QWidget> hija = mdi.muestraUnica<QWidget>(QStringLiteral("frmGenConsultas"), [&] {
            auto* w = new QWidget;
            auto* caja = new QLineEdit(w);
            and_ = new QPushButton(QStringLiteral("&And dentro del criterio"), w);
            auto* lay = new QVBoxLayout(w);
            lay->addWidget(caja);
            lay->addWidget(and_);
            return w;
        });
        QVERIFY(hija);
        QSignalSpy pulsado(and_, &QPushButton::clicked);
        QLineEdit* caja = hija->findChild<QLineEdit*>();
        caja->setFocus();
        QTRY_VERIFY(caja->hasFocus());

        // While such a child is shown, Archivo loses its ampersand so that Alt+A goes to the
        // child; Catalogos keeps its own because nothing in the child uses C.
        QCOMPARE(archivo->text(), QStringLiteral("Archivo"));
        QCOMPARE(mdi.menuBar()->actions().value(1)->text(), QStringLiteral("&Catalogos")); // untouched
        QTest::keyClick(caja, Qt::Key_A, Qt::AltModifier);
        QTRY_COMPARE(pulsado.count(), 1);
        // Alt+A pressed the child's button and opened no menu.
        QVERIFY(!QApplication::activePopupWidget());

        hija->close();
        QTRY_VERIFY(mdi.area()->subWindowList().isEmpty());
        // Once the child and its frame are gone, Archivo's ampersand comes back and Alt+A opens a
        // menu again; the popup is closed afterwards so it does not outlive the test.
        QCOMPARE(archivo->text(), QStringLiteral("&Archivo"));
        QTest::keyClick(&mdi, Qt::Key_A, Qt::AltModifier);
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
        QApplication::activePopupWidget()->close();
    }

    // Choosing an open window's entry again brings that one window forward.
    void singleInstanceWindows()
    {
        test::Fixture fx;
        ui::ScriptedPrompter p;
        MdiPrincipal mdi(fx.estado(), p);
        mdi.show();
        int fabricadas = 0;
        // fabricadas counts how often the factory runs; it runs only when no window is open under
        // that key.
        auto abre = [&](const QString& clave) {
            return mdi.muestraUnica<QLabel>(clave, [&] {
                ++fabricadas;
                return new QLabel(clave);
            });
        };
        QLabel* a = abre(QStringLiteral("frmCatEstados"));
        QLabel* b = abre(QStringLiteral("frmCatMpos"));
        QCOMPARE(mdi.area()->activeSubWindow()->widget(), b);
        // Minimizes frmCatMpos. Asking for each key again returns the existing widget, makes it
        // active and restores the minimized one, with no new factory call: fabricadas stays 2.
        mdi.area()->activeSubWindow()->showMinimized();
        QCOMPARE(abre(QStringLiteral("frmCatEstados")), a);
        QCOMPARE(mdi.area()->activeSubWindow()->widget(), a);
        QCOMPARE(abre(QStringLiteral("frmCatMpos")), b);
        QVERIFY(!mdi.area()->activeSubWindow()->isMinimized());
        QCOMPARE(fabricadas, 2);

        // A closed window is made anew the next time.
        mdi.area()->activeSubWindow()->close();
        QVERIFY(!mdi.ventanaUnica(QStringLiteral("frmCatMpos")));
        QLabel* c = abre(QStringLiteral("frmCatMpos"));
        QVERIFY(c);
        QCOMPARE(fabricadas, 3);
        // A factory that returns null makes muestraUnica return null.
        QCOMPARE(mdi.muestraUnica<QLabel>(QStringLiteral("nada"), [] { return static_cast<QLabel*>(nullptr); }),
                 static_cast<QLabel*>(nullptr));
    }

    // A window that closes itself (its Cerrar button) takes its frame away,
    // is asked once, and its entry opens it anew.
    void windowClosingItselfTakesItsFrame_data()
    {
        QTest::addColumn<bool>("borraAlCerrar");
        QTest::addColumn<bool>("rehusa");
        // The rows cover a widget kept after closing, a widget deleted on close, and a widget that
        // refuses to close.
        QTest::addRow("closes") << false << false;
        QTest::addRow("closes and deletes itself") << true << false;
        QTest::addRow("refuses to close") << false << true;
    }
    void windowClosingItselfTakesItsFrame()
    {
        QFETCH(bool, borraAlCerrar);
        QFETCH(bool, rehusa);
        test::Fixture fx;
        ui::ScriptedPrompter p;
        MdiPrincipal mdi(fx.estado(), p);
        mdi.show();
        int fabricadas = 0;
        int preguntas = 0;
        auto abre = [&] {
            return mdi.muestraUnica<Contada>(QStringLiteral("frmCatEstados"), [&] {
                ++fabricadas;
                auto* w = new Contada;
                // Deletion on close depends on the row, so the shell's handling is tested both
                // when the widget deletes itself and when it does not.
                w->setAttribute(Qt::WA_DeleteOnClose, borraAlCerrar);
                w->deja = !rehusa;
                w->preguntas = &preguntas;
                return w;
            });
        };
        // A QPointer becomes null when the widget is deleted, which the later checks rely on.
        QPointer<Contada> w = abre();
        QVERIFY(w);
        w->close();
        // Runs pending events and deferred deletions so that the close has settled; closeEvent
        // must then have run exactly once, not once for the widget and again for its frame.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(preguntas, 1);
        // A refusal keeps the frame and the visible widget, and a new request returns that same
        // widget without calling the factory.
        if (rehusa) {
            QCOMPARE(mdi.area()->subWindowList().size(), 1);
            QVERIFY(w->isVisible());
            QCOMPARE(abre(), w.data());
            QCOMPARE(fabricadas, 1);
            return;
        }
        // Even when the widget does not delete itself on close, its frame goes away and the widget
        // is deleted, so w becomes null in both non-refusing rows.
        QTRY_COMPARE(mdi.area()->subWindowList().size(), 0);
        QTRY_VERIFY(w.isNull());
        QVERIFY(!mdi.ventanaUnica(QStringLiteral("frmCatEstados")));
        // Tearing down the frame asks no second question.
        QCOMPARE(preguntas, 1);

        // The key was freed, so the factory runs again and shows a new window in a single frame.
        Contada* otra = abre();
        QVERIFY(otra);
        QCOMPARE(fabricadas, 2);
        QVERIFY(otra->isVisible());
        QCOMPARE(mdi.area()->subWindowList().size(), 1);
    }

    // Every window and message carries the program's emblem, also one with
    // no parent or with a parent outside the main window's tree (the boxes
    // that end a receipt or an export once their window is gone).
    void everyWindowCarriesTheEmblem()
    {
        test::Fixture fx;
        ui::ScriptedPrompter p;
        MdiPrincipal mdi(fx.estado(), p);
        // The window's icon at 32 pixels is the reference image for the others.
        const QImage emblema = mdi.windowIcon().pixmap(32).toImage();
        QVERIFY(!emblema.isNull());
        // A dialog without a parent, a box without a parent, and a box whose parent is that
        // dialog: none is in the main window's tree, yet each must show the same emblem.
        QDialog suelto;
        QMessageBox sinPadre(QMessageBox::Information, QStringLiteral("Recepción"), QStringLiteral("Listo"));
        QMessageBox deOtro(QMessageBox::NoIcon, QStringLiteral("VELMORIAS"), QStringLiteral("Puede revisar su tabla"),
                           QMessageBox::Ok, &suelto);
        for (QWidget* w : std::initializer_list<QWidget*>{&suelto, &sinPadre, &deOtro})
            QCOMPARE(w->windowIcon().pixmap(32).toImage(), emblema);
    }

    void statusBarPanels()
    {
        test::Fixture fx;
        ui::ScriptedPrompter p;
        MdiPrincipal mdi(fx.estado(), p);
        // The panels are named stbMDI_1 to stbMDI_4, and each tooltip is checked in that order.
        const QStringList ayudas = {"Mensajes del TIRV", "Entidad", "Fecha del Sistema", "Hora del Sistema"};
        for (int i = 1; i <= 4; ++i) {
            auto* l = mdi.findChild<QLabel*>(QStringLiteral("stbMDI_%1").arg(i));
            QVERIFY(l);
            QCOMPARE(l->toolTip(), ayudas[i - 1]);
        }
        // Setting the state's message updates panel 1 at once; the entity likewise updates panel
        // 2.
        fx.estado().setMensaje(QStringLiteral("Un momento por favor....."));
        QCOMPARE(mdi.textoPanel(1), QStringLiteral("Un momento por favor....."));
        fx.estado().setEntidad(QStringLiteral("MICHOACAN - 2004"));
        QCOMPARE(mdi.textoPanel(2), QStringLiteral("MICHOACAN - 2004"));
        // Panel 3 shows today's date as dd/MM/yyyy. Panel 4 is only parsed as HH:mm, because its
        // minute may change while the test runs.
        QCOMPARE(mdi.textoPanel(3), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        QVERIFY(QTime::fromString(mdi.textoPanel(4), QStringLiteral("HH:mm")).isValid());
    }

    void timerClearsPanelOne()
    {
        test::Fixture fx;
        ui::ScriptedPrompter p;
        MdiPrincipal mdi(fx.estado(), p);
        // carga does not start the timer; muestra starts it with a 20000 ms (20 s) interval.
        mdi.carga();
        QVERIFY(!mdi.tmrMDI()->isActive());
        fx.estado().setMensaje(QStringLiteral("Bienvenidos a VELMORIAS"));
        mdi.muestra();
        QVERIFY(mdi.tmrMDI()->isActive());
        QCOMPARE(mdi.tmrMDI()->interval(), 20000);
        QCOMPARE(mdi.textoPanel(1), QStringLiteral("Bienvenidos a VELMORIAS"));
        // The interval is shortened to 30 ms so the test need not wait 20 s. The tick clears both
        // panel 1 and the state's message.
        mdi.tmrMDI()->setInterval(30);
        QTRY_COMPARE(mdi.textoPanel(1), QString());
        QCOMPARE(fx.estado().mensaje(), QString());
        // It keeps running: a later text goes at the next tick too.
        fx.estado().setMensaje(QStringLiteral("Listo....."));
        // The timer is not one-shot: a later message is also cleared at a later tick.
        QTRY_COMPARE(mdi.textoPanel(1), QString());
    }

    void unloadClosesConnectionAndWindows_data()
    {
        QTest::addColumn<bool>("porMenu");
        QTest::addRow("Archivo > Salir") << true;
        QTest::addRow("close box") << false;
    }
    void unloadClosesConnectionAndWindows()
    {
        QFETCH(bool, porMenu);
        test::Fixture fx;
        ui::ScriptedPrompter p;
        MdiPrincipal mdi(fx.estado(), p);
        // The spy counts the unload signal, which must fire exactly once in both ways of leaving.
        QSignalSpy descargada(&mdi, &MdiPrincipal::descargada);
        mdi.show();
        QPointer<QWidget> hija = mdi.muestraUnica<QWidget>(QStringLiteral("frmCatEstados"), [] { return new QWidget; });
        QVERIFY(fx.db().isOpen());
        // Archivo > Salir and the close box lead to the same unload.
        if (porMenu)
            mdi.entrada(QStringLiteral("mnuArch_10"))->trigger();
        else
            QVERIFY(mdi.close());
        // The unload closes the database, hides the window and, in the end, deletes the child
        // windows.
        QCOMPARE(descargada.count(), 1);
        QVERIFY(!fx.db().isOpen());
        QVERIFY(!mdi.isVisible());
        QTRY_VERIFY(hija.isNull());
    }

    // A window that will not close (its clerk chose to stay) keeps the
    // program running with its database.
    void refusingWindowStopsUnload()
    {
        test::Fixture fx;
        ui::ScriptedPrompter p;
        MdiPrincipal mdi(fx.estado(), p);
        QSignalSpy descargada(&mdi, &MdiPrincipal::descargada);
        mdi.show();
        // The refusing window is opened first and an ordinary one after it.
        Terca* terca = mdi.muestraUnica<Terca>(QStringLiteral("frmVelmorias"), [] { return new Terca; });
        mdi.muestraUnica<QWidget>(QStringLiteral("frmCatEstados"), [] { return new QWidget; });
        // close returns false, and the window and its database stay open without the unload
        // signal.
        QVERIFY(!mdi.close());
        QVERIFY(mdi.isVisible());
        QVERIFY(fx.db().isOpen());
        QCOMPARE(descargada.count(), 0);
        // The newer window was closed before the refusal; the refusing one stays.
        QVERIFY(!mdi.ventanaUnica(QStringLiteral("frmCatEstados")));
        QCOMPARE(mdi.ventanaUnica(QStringLiteral("frmVelmorias")), terca);
        // Once Terca accepts, the same close completes and the unload signal fires once.
        terca->deja = true;
        QVERIFY(mdi.close());
        QCOMPARE(descargada.count(), 1);
    }
};

QTEST_MAIN(TstMdiPrincipal)
#include "tst_mdi_principal.moc"
