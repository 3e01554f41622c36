#include "fixture.h"

#include "ui/caja_fecha.h"

#include <QVBoxLayout>
#include <QtTest>

using namespace vel;
using ui::CajaFecha;

namespace {

// A window with a box before the date box, shown and active.
struct Ventana {
    QWidget w;
    QLineEdit* antes = new QLineEdit;
    CajaFecha* fecha = new CajaFecha;

    Ventana()
    {
        auto* lay = new QVBoxLayout(&w);
        lay->addWidget(antes);
        lay->addWidget(fecha);
        w.show();
        QApplication::setActiveWindow(&w);
        (void)QTest::qWaitForWindowActive(&w);
        antes->setFocus();
    }
    void clic(double fraccion)
    {
        const QPoint punto(int(fecha->width() * fraccion), fecha->height() / 2);
        QTest::mouseClick(fecha, Qt::LeftButton, {}, punto);
        QCoreApplication::processEvents();
    }
};

} // namespace

class TstCajaFecha : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::preparaEntorno(); }

    // Wherever the click that gives the focus falls, typing fills the date
    // from its first digit, over an empty box or an earlier date.
    void clicYTecleo_data()
    {
        QTest::addColumn<double>("donde");
        QTest::addColumn<QString>("antes");
        QTest::addColumn<bool>("conFoco");
        QTest::addRow("right half, empty") << 0.75 << "" << false;
        QTest::addRow("last character, empty") << 0.97 << "" << false;
        QTest::addRow("in the year, empty") << 0.4 << "" << false;
        QTest::addRow("middle, empty") << 0.5 << "" << false;
        QTest::addRow("left edge, empty") << 0.02 << "" << false;
        QTest::addRow("right half, over a date") << 0.75 << "15/03/2003" << false;
        QTest::addRow("right half, empty, focused already") << 0.75 << "" << true;
        QTest::addRow("in the year, empty, focused already") << 0.4 << "" << true;
    }
    void clicYTecleo()
    {
        QFETCH(double, donde);
        QFETCH(QString, antes);
        QFETCH(bool, conFoco);
        Ventana v;
        v.fecha->ponTexto(antes);
        if (conFoco) {
            v.fecha->setFocus();
            v.fecha->setCursorPosition(8);
        }
        v.clic(donde);
        QVERIFY(v.fecha->hasFocus());
        QCOMPARE(v.fecha->selectedText(), v.fecha->displayText());
        QTest::keyClicks(v.fecha, QStringLiteral("01012004"));
        QCOMPARE(v.fecha->texto(), QStringLiteral("01/01/2004"));
    }

    // Tab and code select the whole text too; a click in the box that has the
    // focus already only places the cursor, and coming back from a menu
    // leaves the cursor where it was.
    void seleccionAlEnfocar()
    {
        Ventana v;
        v.fecha->ponTexto(QStringLiteral("15/03/2003"));
        QTest::keyClick(v.antes, Qt::Key_Tab);
        QVERIFY(v.fecha->hasFocus());
        QCOMPARE(v.fecha->selectedText(), QStringLiteral("15/03/2003"));

        v.antes->setFocus();
        v.fecha->setFocus();
        QCOMPARE(v.fecha->selectedText(), QStringLiteral("15/03/2003"));

        v.clic(0.9);
        QVERIFY(!v.fecha->hasSelectedText());
        v.fecha->setCursorPosition(3);
        QFocusEvent sale(QEvent::FocusOut, Qt::PopupFocusReason);
        QCoreApplication::sendEvent(v.fecha, &sale);
        QFocusEvent vuelve(QEvent::FocusIn, Qt::PopupFocusReason);
        QCoreApplication::sendEvent(v.fecha, &vuelve);
        QVERIFY(!v.fecha->hasSelectedText());
        QCOMPARE(v.fecha->cursorPosition(), 3);
    }

    // Delete empties the selected date or one digit, with the character an
    // X keyboard sends with it or with none.
    void suprimir_data()
    {
        QTest::addColumn<QString>("conTecla");
        QTest::addRow("X") << QStringLiteral("\x7f");
        QTest::addRow("bare") << QString();
    }
    void suprimir()
    {
        QFETCH(QString, conTecla);
        Ventana v;
        v.fecha->ponTexto(QStringLiteral("15/03/2003"));
        v.fecha->setFocus();
        v.fecha->setCursorPosition(1);
        QTest::sendKeyEvent(QTest::Click, v.fecha, Qt::Key_Delete, conTecla, Qt::NoModifier);
        QCOMPARE(v.fecha->texto(), QStringLiteral("1_/03/2003"));
        v.fecha->selectAll();
        QTest::sendKeyEvent(QTest::Click, v.fecha, Qt::Key_Delete, conTecla, Qt::NoModifier);
        QCOMPARE(v.fecha->texto(), CajaFecha::kVacia);
    }

    void ponTexto()
    {
        CajaFecha f;
        QCOMPARE(f.texto(), CajaFecha::kVacia);
        f.ponTexto(QStringLiteral("01/02/2004"));
        QCOMPARE(f.texto(), QStringLiteral("01/02/2004"));
        f.ponTexto(CajaFecha::kVacia);
        QCOMPARE(f.texto(), CajaFecha::kVacia);
        f.ponTexto(QStringLiteral("01/02/2004"));
        f.ponTexto(QString());
        QCOMPARE(f.texto(), CajaFecha::kVacia);
    }
};

QTEST_MAIN(TstCajaFecha)
#include "tst_caja_fecha.moc"
