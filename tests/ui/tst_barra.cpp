#include "fixture.h"

#include "ui/barra.h"

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace vel;

class TstBarra : public QObject {
    Q_OBJECT

private:
    // A window as the data windows are built: the bar (a record bar, or a
    // pick list's) over a tab header whose page holds two boxes.
    struct Ventana {
        QWidget frm;
        ui::BarraDatos* barra;
        QTabWidget* tabs;
        QLineEdit* caja;
        QLineEdit* ultima;
        explicit Ventana(ui::BarraDatos::Tipo tipo = ui::BarraDatos::Tipo::Registro)
        {
            auto* v = new QVBoxLayout(&frm);
            barra = new ui::BarraDatos(tipo, &frm);
            v->addWidget(barra);
            tabs = new QTabWidget(&frm);
            auto* pagina = new QWidget;
            auto* h = new QVBoxLayout(pagina);
            caja = new QLineEdit(QStringLiteral("PEREZ LOPEZ"), pagina);
            ultima = new QLineEdit(pagina);
            h->addWidget(caja);
            h->addWidget(ultima);
            tabs->addTab(pagina, QStringLiteral("MÉDICOS"));
            v->addWidget(tabs);
            frm.resize(1000, 300);
            frm.show();
            QApplication::setActiveWindow(&frm);
        }
        QWidget* boton(int i) const { return barra->widgetForAction(barra->boton(i)); }
    };

    static QString habilitados(ui::BarraDatos& b)
    {
        QStringList on;
        for (int i = 1; i <= b.cuenta(); ++i)
            if (b.habilitado(i))
                on << QString::number(i);
        return on.join(QLatin1Char(','));
    }

private Q_SLOTS:
    void habilitaBotones_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<QString>("activos");
        const QString todos = QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12,13");
        QTest::addRow("1 editing") << 1 << "8,9";
        QTest::addRow("2 browsing") << 2 << "1,2,3,4,5,6,7,10,11,12,13";
        QTest::addRow("3 leaves them") << 3 << todos;
        QTest::addRow("0 leaves them") << 0 << todos;
    }
    void habilitaBotones()
    {
        QFETCH(int, modo);
        QFETCH(QString, activos);
        QWidget frm;
        auto* barra = new ui::BarraDatos(ui::BarraDatos::Tipo::Registro, &frm);
        ui::HabilitaBotones(modo, &frm);
        QCOMPARE(habilitados(*barra), activos);

        // Any other mode leaves every button as it was.
        for (int otro : {0, 3, 7}) {
            ui::HabilitaBotones(otro, &frm);
            QCOMPARE(habilitados(*barra), activos);
        }
    }

    void disabledButtonsDoNotRespond()
    {
        QWidget frm;
        auto* barra = new ui::BarraDatos(ui::BarraDatos::Tipo::Registro, &frm);
        QSignalSpy spy(barra, &ui::BarraDatos::botonPulsado);
        ui::HabilitaBotones(1, &frm);
        barra->pulsa(5);
        barra->pulsa(8);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), 8);
    }

    // Each key answers wherever the focus is in the window: in a box (which
    // would keep Ctrl+Home, Ctrl+End and Ctrl+Delete for itself) and on the
    // tab header; a disabled or hidden button's key does nothing. The pick
    // lists' bar moves with the record bar's keys and cancels with its F4.
    void teclas_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("boton");
        QTest::addColumn<QKeySequence>("tecla");
        QTest::addColumn<QString>("ayuda");
        const int registro = int(ui::BarraDatos::Tipo::Registro);
        const int dialogo = int(ui::BarraDatos::Tipo::Dialogo);
        const struct {
            int tipo;
            int boton;
            QKeySequence tecla;
            const char* ayuda;
        } filas[] = {
            {dialogo, 1, QKeySequence(Qt::CTRL | Qt::Key_Home), "Primero (Ctrl+Home)"},
            {dialogo, 2, QKeySequence(Qt::Key_PageUp), "Anterior (PgUp)"},
            {dialogo, 3, QKeySequence(Qt::Key_PageDown), "Siguiente (PgDown)"},
            {dialogo, 4, QKeySequence(Qt::CTRL | Qt::Key_End), "Último (Ctrl+End)"},
            {dialogo, 7, QKeySequence(Qt::Key_F4), "Cancelar (F4)"},
            {registro, 1, QKeySequence(Qt::CTRL | Qt::Key_Home), "Primero (Ctrl+Home)"},
            {registro, 2, QKeySequence(Qt::Key_PageUp), "Anterior (PgUp)"},
            {registro, 3, QKeySequence(Qt::Key_PageDown), "Siguiente (PgDown)"},
            {registro, 4, QKeySequence(Qt::CTRL | Qt::Key_End), "Último (Ctrl+End)"},
            {registro, 5, QKeySequence(Qt::Key_F2), "Altas de registros (F2)"},
            {registro, 6, QKeySequence(Qt::Key_F3), "Cambios de Registros (F3)"},
            {registro, 7, QKeySequence(Qt::Key_F5), "Refrescar (F5)"},
            {registro, 8, QKeySequence(Qt::CTRL | Qt::Key_G), "Grabar Movimiento (Ctrl+G)"},
            {registro, 9, QKeySequence(Qt::Key_F4), "Cancelar Movimiento (F4)"},
            {registro, 10, QKeySequence(Qt::CTRL | Qt::Key_B), "Buscar (Ctrl+B)"},
            {registro, 11, QKeySequence(Qt::CTRL | Qt::Key_Delete), "Bajas de registros (Ctrl+Del)"},
            {registro, 12, QKeySequence(Qt::CTRL | Qt::Key_P), "Imprimir (Ctrl+P)"},
            {registro, 13, QKeySequence(Qt::CTRL | Qt::Key_W), "Cerrar (Ctrl+W)"},
        };
        for (const auto& f : filas)
            QTest::addRow("%s %d %s", f.tipo == dialogo ? "pick list" : "record", f.boton, f.ayuda)
                << f.tipo << f.boton << f.tecla << QString::fromUtf8(f.ayuda);
    }
    void teclas()
    {
        QFETCH(int, tipo);
        QFETCH(int, boton);
        QFETCH(QKeySequence, tecla);
        QFETCH(QString, ayuda);
        Ventana v{ui::BarraDatos::Tipo(tipo)};
        QVERIFY(QTest::qWaitForWindowActive(&v.frm));
        QCOMPARE(v.barra->boton(boton)->toolTip(), ayuda);
        QCOMPARE(ui::BarraDatos::tecla(ui::BarraDatos::Tipo(tipo), boton), tecla);
        QSignalSpy spy(v.barra, &ui::BarraDatos::botonPulsado);
        for (QWidget* foco : {static_cast<QWidget*>(v.caja), static_cast<QWidget*>(v.tabs->tabBar())}) {
            foco->setFocus();
            QCOMPARE(QApplication::focusWidget(), foco);
            v.caja->setCursorPosition(0);
            QTest::keySequence(foco, tecla);
            QCOMPARE(spy.count(), 1);
            QCOMPARE(spy.takeFirst().at(0).toInt(), boton);
            QCOMPARE(v.caja->text(), QStringLiteral("PEREZ LOPEZ"));
            QCOMPARE(QApplication::focusWidget(), foco);

            v.barra->boton(boton)->setEnabled(false);
            QTest::keySequence(foco, tecla);
            QCOMPARE(spy.count(), 0);
            v.barra->boton(boton)->setEnabled(true);
            v.barra->boton(boton)->setVisible(false);
            QTest::keySequence(foco, tecla);
            QCOMPARE(spy.count(), 0);
            v.barra->boton(boton)->setVisible(true);
            v.caja->setText(QStringLiteral("PEREZ LOPEZ"));
        }
    }

    // The bar is one stop of the window's Tab chain, on an enabled button;
    // the arrows move along the enabled ones and Enter presses.
    void paradaDeTabulacion()
    {
        Ventana v;
        QVERIFY(QTest::qWaitForWindowActive(&v.frm));
        QSignalSpy spy(v.barra, &ui::BarraDatos::botonPulsado);
        v.ultima->setFocus();
        QTest::keyClick(v.ultima, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), v.boton(1));
        QTest::keyClick(v.boton(1), Qt::Key_Right);
        QTest::keyClick(v.boton(2), Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), v.boton(3));
        QTest::keyClick(v.boton(3), Qt::Key_End);
        QCOMPARE(QApplication::focusWidget(), v.boton(13));
        QTest::keyClick(v.boton(13), Qt::Key_Left);
        QTest::keyClick(v.boton(12), Qt::Key_Left);
        QCOMPARE(QApplication::focusWidget(), v.boton(11));
        QTest::keyClick(v.boton(11), Qt::Key_Left); // past the disabled Cancelar and Grabar
        QCOMPARE(QApplication::focusWidget(), v.boton(10));
        QTest::keyClick(v.boton(10), Qt::Key_Return);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.takeFirst().at(0).toInt(), 10);
        QTest::keyClick(v.boton(10), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), v.tabs->tabBar());
        // The bar keeps the button last used.
        QTest::keyClick(v.tabs->tabBar(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), v.boton(10));

        // Editing: only Grabar and Cancelar take the stop.
        ui::HabilitaBotones(1, &v.frm);
        v.ultima->setFocus();
        QTest::keyClick(v.ultima, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), v.boton(8));
        QTest::keyClick(v.boton(8), Qt::Key_Right);
        QTest::keyClick(v.boton(9), Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), v.boton(9));
        QTest::keyClick(v.boton(9), Qt::Key_Space);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.takeFirst().at(0).toInt(), 9);
    }

    // A pick list's bar is a stop as well, on its shown buttons only: the
    // moves, Aceptar and Cancelar.
    void paradaDeTabulacionDialogo()
    {
        Ventana v{ui::BarraDatos::Tipo::Dialogo};
        QVERIFY(QTest::qWaitForWindowActive(&v.frm));
        QSignalSpy spy(v.barra, &ui::BarraDatos::botonPulsado);
        v.ultima->setFocus();
        QTest::keyClick(v.ultima, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), v.boton(1));
        QVERIFY(v.barra->tieneFoco());
        QTest::keyClick(v.boton(1), Qt::Key_End);
        QCOMPARE(QApplication::focusWidget(), v.boton(7)); // not the hidden 8 to 18
        QTest::keyClick(v.boton(7), Qt::Key_Left);
        QCOMPARE(QApplication::focusWidget(), v.boton(6));
        QTest::keyClick(v.boton(6), Qt::Key_Return);
        QTest::keyClick(v.boton(6), Qt::Key_Left); // past the hidden 5
        QCOMPARE(QApplication::focusWidget(), v.boton(4));
        QTest::keyClick(v.boton(4), Qt::Key_Space);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0).at(0).toInt(), 6);
        QCOMPARE(spy.at(1).at(0).toInt(), 4);
        // Enter in a box is the window's: the bar takes no Enter there.
        spy.clear();
        v.caja->setFocus();
        QTest::keyClick(v.caja, Qt::Key_Return);
        QCOMPARE(spy.count(), 0);
        // The window can give the bar the keyboard: on its stop.
        v.barra->enfoca();
        QCOMPARE(QApplication::focusWidget(), v.boton(4));
    }

    void layouts()
    {
        QWidget frm;
        ui::BarraDatos registro(ui::BarraDatos::Tipo::Registro, &frm);
        QCOMPARE(registro.cuenta(), 13);
        QCOMPARE(registro.boton(1)->text(), QStringLiteral("Primero"));
        // The record bar's tooltips name each button's key.
        QCOMPARE(registro.boton(4)->toolTip(), QStringLiteral("Último (Ctrl+End)"));
        QCOMPARE(registro.boton(8)->toolTip(), QStringLiteral("Grabar Movimiento (Ctrl+G)"));
        QCOMPARE(registro.boton(13)->text(), QStringLiteral("Cerrar"));
        QVERIFY(registro.boton(14) == nullptr);
        QVERIFY(registro.findChild<QAction*>(QStringLiteral("tbrDatos_11")));

        ui::BarraDatos dialogo(ui::BarraDatos::Tipo::Dialogo);
        QCOMPARE(dialogo.cuenta(), 18);
        QCOMPARE(dialogo.boton(6)->text(), QStringLiteral("Aceptar"));
        QCOMPARE(dialogo.boton(7)->text(), QStringLiteral("Cancelar"));
        QCOMPARE(dialogo.boton(18)->toolTip(), QStringLiteral("Salir"));
        // The pick lists accept with the Enter of their boxes and grid.
        QCOMPARE(dialogo.boton(6)->toolTip(), QStringLiteral("Aceptar (Enter)"));
    }

    // Each button carries the picture of its action: first, previous, next,
    // last, new, edit, refresh, save, cancel, search, delete, print, close;
    // styles 2 and 3 put accept and cancel on buttons 6 and 7.
    void configuraBarraPictures_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("estilo");
        QTest::addColumn<QList<int>>("imagenes");
        const QList<int> registro = {1, 2, 3, 4, 20, 19, 16, 7, 17, 11, 18, 14, 13};
        QList<int> aceptar = registro;
        aceptar[5] = 22;
        aceptar[6] = 17;
        QTest::addRow("record bar, style 0") << int(ui::BarraDatos::Tipo::Registro) << 0 << registro;
        QTest::addRow("dialog bar, style 3") << int(ui::BarraDatos::Tipo::Dialogo) << 3 << aceptar;
        QTest::addRow("record bar, style 2") << int(ui::BarraDatos::Tipo::Registro) << 2 << aceptar;
    }
    void configuraBarraPictures()
    {
        QFETCH(int, tipo);
        QFETCH(int, estilo);
        QFETCH(QList<int>, imagenes);
        auto imagen = [](const QIcon& i) { return i.pixmap(QSize(22, 22)).toImage(); };
        // The pictures the bars use are told apart: no two drawn alike.
        const QList<int> usadas = {1, 2, 3, 4, 7, 11, 13, 14, 16, 17, 18, 19, 20, 22};
        for (int a : usadas)
            for (int b : usadas)
                if (a < b)
                    QVERIFY2(imagen(ui::iconoBarra(a)) != imagen(ui::iconoBarra(b)), qPrintable(QStringLiteral("%1 = %2").arg(a).arg(b)));

        QWidget frm;
        auto* barra = new ui::BarraDatos(ui::BarraDatos::Tipo(tipo), &frm);
        ui::ConfiguraBarra(&frm, estilo);
        for (int i = 1; i <= 13; ++i)
            QVERIFY2(imagen(barra->boton(i)->icon()) == imagen(ui::iconoBarra(imagenes[i - 1])),
                     qPrintable(QStringLiteral("button %1").arg(i)));
        // Pictures never change what is enabled.
        QVERIFY(barra->habilitado(1) && barra->habilitado(6));
    }
};

QTEST_MAIN(TstBarra)
#include "tst_barra.moc"
