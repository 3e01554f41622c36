// The keyboard and focus rules every window follows (applied at start, and
// to these tests as to every other): Enter, Tab and the focus's mark.
#include "ui/teclado.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

QWidget* foco() { return QApplication::focusWidget(); }

bool activa(QWidget* w)
{
    w->show();
    QApplication::setActiveWindow(w);
    return QTest::qWaitForWindowActive(w);
}

} // namespace

class TstTeclado : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Enter presses the button that has the focus, or the one the window
    // names its default, and no other: not the first button of a dialog.
    void enter_data()
    {
        QTest::addColumn<bool>("porDefecto"); // the window names Aceptar its default
        QTest::addColumn<bool>("enBoton");    // Enter on the focused Borrar instead of in the box
        QTest::addColumn<QString>("pulsado");
        QTest::addRow("box, no default") << false << false << "";
        QTest::addRow("box, default named") << true << false << "Aceptar";
        QTest::addRow("focused button") << false << true << "Borrar";
        QTest::addRow("focused button, default named") << true << true << "Borrar";
    }
    void enter()
    {
        QFETCH(bool, porDefecto);
        QFETCH(bool, enBoton);
        QFETCH(QString, pulsado);
        QDialog d;
        auto* v = new QVBoxLayout(&d);
        auto* borrar = new QPushButton(QStringLiteral("Borrar"), &d);
        auto* caja = new QLineEdit(&d);
        auto* aceptar = new QPushButton(QStringLiteral("Aceptar"), &d);
        v->addWidget(borrar);
        v->addWidget(caja);
        v->addWidget(aceptar);
        aceptar->setDefault(porDefecto);
        QStringList pulsados;
        for (QPushButton* b : {borrar, aceptar})
            connect(b, &QPushButton::clicked, this, [&pulsados, b] { pulsados << b->text(); });
        QVERIFY(activa(&d));
        QWidget* destino = enBoton ? static_cast<QWidget*>(borrar) : caja;
        destino->setFocus();
        QTest::keyClick(destino, Qt::Key_Return);
        QCOMPARE(pulsados.join(QLatin1Char(',')), pulsado);
        QVERIFY(d.isVisible());
        QVERIFY(!borrar->isDefault());
    }

    // Qt's own dialogs keep their button boxes' default.
    void cajaDeBotones()
    {
        QDialog d;
        auto* v = new QVBoxLayout(&d);
        auto* caja = new QLineEdit(&d);
        auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
        v->addWidget(caja);
        v->addWidget(botones);
        connect(botones, &QDialogButtonBox::accepted, &d, &QDialog::accept);
        QVERIFY(activa(&d));
        caja->setFocus();
        QTest::keyClick(caja, Qt::Key_Return);
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }

    // Tab and Shift+Tab go through a grid and a text area as through any
    // control; inside, the arrows move and the text takes no tab.
    void tabSale()
    {
        QWidget w;
        auto* v = new QVBoxLayout(&w);
        auto* antes = new QLineEdit(&w);
        auto* grid = new QTableWidget(3, 3, &w);
        auto* texto = new QPlainTextEdit(&w);
        auto* despues = new QLineEdit(&w);
        for (QWidget* c : {static_cast<QWidget*>(antes), static_cast<QWidget*>(grid), static_cast<QWidget*>(texto),
                           static_cast<QWidget*>(despues)})
            v->addWidget(c);
        QVERIFY(activa(&w));
        grid->setCurrentCell(0, 0);
        antes->setFocus();
        const QList<QWidget*> orden = {grid, texto, despues};
        for (QWidget* siguiente : orden) {
            QTest::keyClick(foco(), Qt::Key_Tab);
            QCOMPARE(foco(), siguiente);
        }
        QTest::keyClick(foco(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(foco(), static_cast<QWidget*>(texto));
        QTest::keyClick(foco(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(foco(), static_cast<QWidget*>(despues));
        QCOMPARE(texto->toPlainText(), QString());
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Right);
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(grid->currentRow(), 1);
        QCOMPARE(grid->currentColumn(), 1);
        QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(foco(), static_cast<QWidget*>(antes));
    }

    // The control that has the keys shows it, however the focus came (here
    // set by the program): it looks otherwise than without the focus, and a
    // focused button otherwise than the default one.
    void focoVisible_data()
    {
        QTest::addColumn<QString>("control");
        for (const char* c : {"button", "radio", "check", "tool button", "grid", "read-only box", "text area"})
            QTest::addRow("%s", c) << QString::fromLatin1(c);
    }
    void focoVisible()
    {
        QFETCH(QString, control);
        QWidget w;
        auto* v = new QVBoxLayout(&w);
        auto* otro = new QLineEdit(&w);
        v->addWidget(otro);
        QWidget* c = nullptr;
        QPushButton* porDefecto = nullptr;
        if (control == QLatin1String("button")) {
            auto* h = new QHBoxLayout;
            porDefecto = new QPushButton(QStringLiteral("Aceptar"), &w);
            porDefecto->setDefault(true);
            c = new QPushButton(QStringLiteral("Aceptar"), &w);
            h->addWidget(porDefecto);
            h->addWidget(c);
            v->addLayout(h);
        } else {
            if (control == QLatin1String("radio"))
                c = new QRadioButton(QStringLiteral("UNIDAD"), &w);
            else if (control == QLatin1String("check"))
                c = new QCheckBox(QStringLiteral("Seleccionar todo"), &w);
            else if (control == QLatin1String("tool button")) {
                auto* t = new QToolButton(&w);
                t->setText(QStringLiteral("Altas"));
                t->setAutoRaise(true);
                t->setFocusPolicy(Qt::TabFocus);
                c = t;
            } else if (control == QLatin1String("grid")) {
                c = new QTableWidget(2, 2, &w);
            } else if (control == QLatin1String("read-only box")) {
                auto* l = new QLineEdit(QStringLiteral("SOLO LECTURA"), &w);
                l->setReadOnly(true);
                c = l;
            } else {
                c = new QPlainTextEdit(QStringLiteral("U.SEXO = '2'"), &w);
            }
            v->addWidget(c);
        }
        w.resize(320, 200);
        QVERIFY(activa(&w));
        // The area around the control, where a ring or frame would show.
        auto imagen = [&] {
            QCoreApplication::processEvents();
            return w.grab(c->geometry().adjusted(-4, -4, 4, 4)).toImage();
        };
        otro->setFocus(Qt::OtherFocusReason);
        const QImage sin = imagen();
        c->setFocus(Qt::OtherFocusReason);
        QCOMPARE(foco(), c);
        const QImage con = imagen();
        QVERIFY(con != sin);
        if (porDefecto) {
            // Both captioned alike; only the focus's mark tells them apart.
            const QImage defecto = w.grab(porDefecto->geometry().adjusted(-4, -4, 4, 4)).toImage();
            QVERIFY(defecto != con);
        }
    }

    // Tab follows the layout, row by row in a grid and where each frame
    // stands, whatever order the controls were made in.
    void ordenPorDisposicion()
    {
        QWidget w;
        auto* g = new QGridLayout(&w);
        QMap<QString, QLineEdit*> cajas;
        for (const char* n : {"c", "a", "d", "b", "e"}) {
            auto* l = new QLineEdit(&w);
            l->setObjectName(QString::fromLatin1(n));
            cajas.insert(l->objectName(), l);
        }
        g->addWidget(cajas[QStringLiteral("c")], 1, 0);
        g->addWidget(cajas[QStringLiteral("d")], 1, 1);
        g->addWidget(cajas[QStringLiteral("a")], 0, 0);
        auto* h = new QHBoxLayout;
        h->addWidget(cajas[QStringLiteral("b")]);
        g->addLayout(h, 0, 1);
        g->addWidget(cajas[QStringLiteral("e")], 2, 0, 1, 2);
        vel::ui::ordenaTabulacionPorDisposicion(&w);
        QVERIFY(activa(&w));
        cajas[QStringLiteral("a")]->setFocus();
        QStringList visto{QStringLiteral("a")};
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(foco(), Qt::Key_Tab);
            visto << foco()->objectName();
        }
        QCOMPARE(visto, (QStringList{"a", "b", "c", "d", "e"}));
    }
};

QTEST_MAIN(TstTeclado)
#include "tst_teclado.moc"
