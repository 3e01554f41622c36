/*
 * Drives the CampoTexto box through every way text can reach it, and checks what stays in it and
 * how often its prompter beeps. Each data-driven test sets the box's Conjunto and maximum length,
 * plants starting text and places the cursor with end(false) or setCursorPosition. It then types,
 * pastes, drops or commits through an input method. A ScriptedPrompter attached with setPrompter
 * counts the beeps, and most rows check both the final text and that count. Other tests cover
 * focus selection, the Alt filter for other widgets, the character list, and moving to the next
 * widget when a box fills or takes Enter.
 */
#include "entrada.h"
#include "fixture.h"

#include "ui/campo.h"
#include "ui/prompter.h"

#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QtTest>

using namespace vel;
using ui::CampoTexto;

class TstCampo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row gives a set, the keys typed one by one, the text left and the beeps expected.
    // Typing upper-cases letters and drops each refused key on its own, with one beep.
    void typing_data()
    {
        QTest::addColumn<int>("conjunto");
        QTest::addColumn<QString>("tecleo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("beeps");
        QTest::addRow("letters upper-cased") << int(CampoTexto::Conjunto::Todo) << "abc ñ" << "ABC Ñ" << 0;
        QTest::addRow("digits refuse letters") << int(CampoTexto::Conjunto::Digitos) << "1a2" << "12" << 1;
        QTest::addRow("letters refuse digits") << int(CampoTexto::Conjunto::Letras) << "a1b" << "AB" << 1;
        // Both the hyphen and the quote beep, leaving "A1".
        QTest::addRow("alphanumeric refuses signs") << int(CampoTexto::Conjunto::Alfanumerico) << "a-1'" << "A1" << 2;
        // Letras takes ñ and the blank but not é or ü, so "ñé ü" leaves "Ñ " after two beeps.
        QTest::addRow("letters take ñ, refuse accents") << int(CampoTexto::Conjunto::Letras) << "ñé ü" << "Ñ " << 2;
        // The superscript two, the omega and the Arabic-Indic three are each refused, so there are
        // three beeps and only "Z9" remains.
        QTest::addRow("alphanumeric refuses other scripts")
            << int(CampoTexto::Conjunto::Alfanumerico) << "z²ω٣9" << "Z9" << 3;
    }
    void typing()
    {
        QFETCH(int, conjunto);
        QFETCH(QString, tecleo);
        QFETCH(QString, texto);
        QFETCH(int, beeps);
        ui::ScriptedPrompter p;
        CampoTexto c;
        c.setPrompter(&p);
        c.setConjunto(CampoTexto::Conjunto(conjunto));
        test::teclea(&c, tecleo);
        QCOMPARE(c.text(), texto);
        QCOMPARE(p.beeps(), beeps);
    }

    // Pasted text obeys the rules of typing, whole: Ctrl+V, the context
    // menu and a drop all end in pega().
    void pasteFollowsTheBoxRules_data()
    {
        QTest::addColumn<int>("conjunto");
        QTest::addColumn<QString>("antes");
        QTest::addColumn<QString>("pegado");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("beeps");
        // One refused character rejects the whole paste: none of "pérez" enters, and it costs a
        // single beep rather than one per character.
        QTest::addRow("accent refused whole") << int(CampoTexto::Conjunto::Letras) << "" << "pérez"
                                     << "" << 1;
        QTest::addRow("letters upper-cased") << int(CampoTexto::Conjunto::Letras) << "AB" << "cdñ" << "ABCDÑ" << 0;
        // Starting from "1", the paste "23a4" is refused entirely because of the a, so "1" stays.
        QTest::addRow("digit refused whole") << int(CampoTexto::Conjunto::Digitos) << "1" << "23a4" << "1" << 1;
        QTest::addRow("quote refused whole") << int(CampoTexto::Conjunto::Alfanumerico) << "" << "A'B" << "" << 1;
        QTest::addRow("line break refused") << int(CampoTexto::Conjunto::Todo) << "" << "A\nB" << "" << 1;
        QTest::addRow("any printable") << int(CampoTexto::Conjunto::Todo) << "" << "a-1'%" << "A-1'%" << 0;
    }
    void pasteFollowsTheBoxRules()
    {
        QFETCH(int, conjunto);
        QFETCH(QString, antes);
        QFETCH(QString, pegado);
        QFETCH(QString, texto);
        QFETCH(int, beeps);
        ui::ScriptedPrompter p;
        CampoTexto c;
        c.setPrompter(&p);
        c.setConjunto(CampoTexto::Conjunto(conjunto));
        c.setText(antes);
        c.show();
        // The box must be on screen and focused for the Ctrl+V key press to reach it.
        QVERIFY(QTest::qWaitForWindowExposed(&c));
        c.setFocus();
        // The cursor goes to the end with nothing selected, so the paste appends to antes instead
        // of replacing it.
        c.end(false);
        QGuiApplication::clipboard()->setText(pegado);
        QTest::keyClick(&c, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(c.text(), texto);
        QCOMPARE(p.beeps(), beeps);

        // A drop takes the same path.
        c.setText(antes);
        // The text is reset because an accepted paste changed it, and the cursor again goes to the
        // end.
        c.end(false);
        // pega() returns whether the text was taken, which is true exactly for the rows that
        // expect no beep.
        QCOMPARE(c.pega(pegado), beeps == 0);
        QCOMPARE(c.text(), texto);
    }

    // Every way text enters a box, one rule: upper-cased where typing
    // upper-cases, refused whole with a beep when a character is outside the
    // box's set or the box would overflow. The middle-button paste takes the
    // X selection through the box's own source; offscreen there is no
    // selection, so the test supplies one to the same handler.
    void everyEntryPathObeysTheBox_data()
    {
        // -2 is typing with Alt held; values from zero are a test::Via handed to test::entraPor.
        QTest::addColumn<int>("via");   // -1 typing
        QTest::addColumn<int>("conjunto");
        QTest::addColumn<int>("largo");
        QTest::addColumn<QString>("entra");
        QTest::addColumn<QString>("queda");
        QTest::addColumn<int>("beeps");
        struct Caso {
            const char* nombre;
            CampoTexto::Conjunto conjunto;
            int largo;
            const char* entra;
            const char* queda;   // after "AB"
            int beeps;
        };
        // Each case runs through every Via in test::kVias, landing on "AB". With largo 5, "AB"
        // plus "c1e" is exactly five characters and is taken, while "cdef" would make six and is
        // refused whole.
        const Caso casos[] = {
            {"upper-cased", CampoTexto::Conjunto::Letras, 10, "cd\u00f1", "ABCD\u00d1", 0},
            {"quote refused whole", CampoTexto::Conjunto::Letras, 30, "';DROP TABLE VELMORIAS;--", "AB", 1},
            {"letter O in digits refused whole", CampoTexto::Conjunto::Digitos, 3, "4O", "AB", 1},
            {"accent refused whole", CampoTexto::Conjunto::Alfanumerico, 10, "p\u00e9", "AB", 1},
            {"fills the box exactly", CampoTexto::Conjunto::Alfanumerico, 5, "c1e", "ABC1E", 0},
            {"too long refused whole", CampoTexto::Conjunto::Alfanumerico, 5, "cdef", "AB", 1},
        };
        for (test::Via via : test::kVias) {
            for (const Caso& c : casos)
                QTest::addRow("%s: %s", test::nombreVia(via), c.nombre)
                    << int(via) << int(c.conjunto) << c.largo << QString::fromUtf8(c.entra)
                    << QString::fromUtf8(c.queda) << c.beeps;
        }
        // Typing takes key by key: a refused key is dropped alone.
        QTest::addRow("typing: quote dropped alone") << -1 << int(CampoTexto::Conjunto::Letras) << 30 << "o'x"
                                                     << "ABOX" << 1;
        // Digitos, length 4: "4" makes "AB4", "O" beeps, "1" fills the box to "AB41", and "2" is
        // dropped by the full box without a further beep, so one beep in all.
        QTest::addRow("typing: letter dropped, full box takes no more")
            << -1 << int(CampoTexto::Conjunto::Digitos) << 4 << "4O12" << "AB41" << 1;
        // An Alt key no window answers is a command, not text.
        QTest::addRow("typing with Alt: letter in digits") << -2 << int(CampoTexto::Conjunto::Digitos) << 10 << "l"
                                                         << "AB" << 1;
        // Alt+x is refused even though x belongs to Letras: one beep, and "AB" is unchanged.
        QTest::addRow("typing with Alt: letter in letters") << -2 << int(CampoTexto::Conjunto::Letras) << 10 << "x"
                                                          << "AB" << 1;
    }
    void everyEntryPathObeysTheBox()
    {
        QFETCH(int, via);
        QFETCH(int, conjunto);
        QFETCH(int, largo);
        QFETCH(QString, entra);
        QFETCH(QString, queda);
        QFETCH(int, beeps);
        ui::ScriptedPrompter p;
        QWidget w;
        auto* lay = new QVBoxLayout(&w);
        auto* c = new CampoTexto;
        lay->addWidget(c);
        lay->addWidget(new CampoTexto);
        c->setPrompter(&p);
        c->setMaxLength(largo);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        c->setFocus();
        QTRY_VERIFY(c->hasFocus());
        QTest::qWait(10); // the select-all on focus has run
        // "AB" is there already, whatever the box's set.
        c->setText(QStringLiteral("AB"));
        // The set is applied after "AB" is written, so the Digitos rows still start from "AB".
        c->setConjunto(CampoTexto::Conjunto(conjunto));
        // The cursor goes to the end without selection, so what enters appends instead of
        // replacing the selection the focus made.
        c->end(false);
        if (via == -2)
            QTest::keyClicks(c, entra, Qt::AltModifier);
        else if (via < 0)
            QTest::keyClicks(c, entra);
        else
            test::entraPor(test::Via(via), c, entra);
        QCOMPARE(c->text(), queda);
        QCOMPARE(p.beeps(), beeps);
    }

    // Other text widgets learn it from the application's filter; AltGr
    // (Ctrl+Alt on Windows) and plain keys still type.
    void altKeyTypesNothingInOtherTextWidgets()
    {
        // Installed on the whole application, the filter sees the keys meant for the QLineEdit and
        // the QPlainTextEdit below.
        ui::AltSinTexto filtro;
        qApp->installEventFilter(&filtro);
        QWidget w;
        auto* lay = new QVBoxLayout(&w);
        auto* linea = new QLineEdit;
        auto* criterio = new QPlainTextEdit;
        lay->addWidget(linea);
        lay->addWidget(criterio);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        for (QWidget* caja : {static_cast<QWidget*>(linea), static_cast<QWidget*>(criterio)}) {
            caja->setFocus();
            QTest::keyClicks(caja, QStringLiteral("ab"));
            // Alt+L is a command and adds nothing. Ctrl+Alt stands for AltGr and still types '@'.
            QTest::keyClick(caja, Qt::Key_L, Qt::AltModifier);
            QTest::keyClick(caja, '@', Qt::AltModifier | Qt::ControlModifier);
            QTest::keyClick(caja, Qt::Key_C);
        }
        // Both widgets end with "ab@c", so the Alt key alone typed nothing in either.
        QCOMPARE(linea->text(), QStringLiteral("ab@c"));
        QCOMPARE(criterio->toPlainText(), QStringLiteral("ab@c"));
        qApp->removeEventFilter(&filtro);
    }

    // Text being composed is shown, not taken; a refused commit leaves the
    // box as it was and the composition cleared.
    void inputMethodComposition()
    {
        ui::ScriptedPrompter p;
        CampoTexto c;
        c.setPrompter(&p);
        c.setConjunto(CampoTexto::Conjunto::Digitos);
        c.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c));
        // A preedit string with no commit is shown but does not become part of text().
        QInputMethodEvent compone(QStringLiteral("x"), {});
        QApplication::sendEvent(&c, &compone);
        QCOMPARE(c.text(), QString());
        QInputMethodEvent confirma;
        // The commit "7x" holds an x that Digitos refuses, so the whole commit is refused, the 7
        // included.
        confirma.setCommitString(QStringLiteral("7x"));
        QApplication::sendEvent(&c, &confirma);
        QCOMPARE(c.text(), QString());
        // displayText() is empty too, which shows the preedit "x" was cleared as well.
        QCOMPARE(c.displayText(), QString());
        QCOMPARE(p.beeps(), 1);
    }

    // Delete brings no character: it deletes in every set, whatever text the
    // platform sends with the key (an X keyboard sends 0x7F).
    void deleteDeletes_data()
    {
        QTest::addColumn<int>("conjunto");
        QTest::addColumn<QString>("conTecla");
        QTest::addColumn<bool>("seleccion");
        QTest::addColumn<QString>("queda");
        // Each row runs twice: once with the 0x7F text an X keyboard sends and once with no text
        // at all.
        for (const auto& [nombre, texto] : {std::pair{"X", QStringLiteral("\x7f")}, std::pair{"bare", QString()}}) {
            // With the cursor at 2 in "1234", Delete removes the "3" and leaves "124".
            QTest::addRow("%s digits at cursor", nombre) << int(CampoTexto::Conjunto::Digitos) << texto << false << "124";
            QTest::addRow("%s list on selection", nombre) << int(CampoTexto::Conjunto::Lista) << texto << true << "";
            QTest::addRow("%s any on selection", nombre) << int(CampoTexto::Conjunto::Todo) << texto << true << "";
        }
    }
    void deleteDeletes()
    {
        QFETCH(int, conjunto);
        QFETCH(QString, conTecla);
        QFETCH(bool, seleccion);
        QFETCH(QString, queda);
        ui::ScriptedPrompter p;
        CampoTexto c;
        c.setPrompter(&p);
        c.setConjunto(CampoTexto::Conjunto(conjunto));
        // Lista needs its list of characters, here the ten digits, before any text is set.
        if (c.conjunto() == CampoTexto::Conjunto::Lista)
            c.setCaracteres(QStringLiteral("0123456789"));
        c.setText(QStringLiteral("1234"));
        if (seleccion)
            c.selectAll();
        else
            c.setCursorPosition(2);
        // sendKeyEvent lets the row choose the text the Delete key carries. No row expects a beep.
        QTest::sendKeyEvent(QTest::Click, &c, Qt::Key_Delete, conTecla, Qt::NoModifier);
        QCOMPARE(c.text(), queda);
        QCOMPARE(p.beeps(), 0);
    }

    // A new focus selects the whole text; coming back from a menu keeps
    // the cursor where the clerk left it.
    void focusSelects()
    {
        QWidget w;
        auto* lay = new QVBoxLayout(&w);
        auto* a = new CampoTexto;
        auto* b = new CampoTexto;
        lay->addWidget(a);
        lay->addWidget(b);
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        b->setText(QStringLiteral("PELJ"));
        a->setFocus();
        QTest::keyClick(a, Qt::Key_Tab);
        // Tab gives b a new focus, which selects all of "PELJ"; QTRY keeps retrying until that
        // happens.
        QTRY_COMPARE(b->selectedText(), QStringLiteral("PELJ"));
        QTest::qWait(10);   // the select-all on focus has run
        b->setCursorPosition(2);
        // Focus leaving and returning with PopupFocusReason stands for a menu opening and closing.
        // The cursor placed at 2 must survive it, with nothing selected.
        QFocusEvent sale(QEvent::FocusOut, Qt::PopupFocusReason);
        QCoreApplication::sendEvent(b, &sale);
        QFocusEvent vuelve(QEvent::FocusIn, Qt::PopupFocusReason);
        QCoreApplication::sendEvent(b, &vuelve);
        // Gives any deferred select-all the time to run before checking that none did.
        QTest::qWait(10);
        QVERIFY(!b->hasSelectedText());
        QCOMPARE(b->cursorPosition(), 2);
    }

    void listOfCharacters()
    {
        CampoTexto c;
        // The list holds lower-case g and p, and admite('P') is still true, so the check ignores
        // case; 7 is not listed and is refused.
        c.setCaracteres(QStringLiteral("0123459gp"));
        QVERIFY(c.admite(QLatin1Char('g')));
        QVERIFY(c.admite(QLatin1Char('P')));
        QVERIFY(!c.admite(QLatin1Char('7')));
    }

    void advancesWhenFullAndOnEnter()
    {
        QWidget w;
        auto* lay = new QVBoxLayout(&w);
        auto* a = new CampoTexto;
        auto* b = new CampoTexto;
        auto* c = new CampoTexto;
        lay->addWidget(a);
        lay->addWidget(b);
        lay->addWidget(c);
        a->setMaxLength(2);
        a->setAvanzaAlLlenar(true);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        a->setFocus();
        // The second key fills a, whose maximum is 2, and the focus moves on to b without a Tab.
        QTest::keyClicks(a, QStringLiteral("12"));
        QTRY_VERIFY(b->hasFocus());
        // b never had setAvanzaAlLlenar, yet Return still moves the focus on to c.
        QTest::keyClick(b, Qt::Key_Return);
        QTRY_VERIFY(c->hasFocus());
    }

    // The box moves on when the typed key leaves its trimmed text full.
    void advanceCountsTrimmedText_data()
    {
        QTest::addColumn<QString>("inicial");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("tecleo");
        QTest::addColumn<bool>("avanza");
        // With a maximum of 3: "PLO" fills the box, while "PL " and " PL" trim to two characters
        // and stay. "PO" with L typed at position 1 becomes "PLO" and moves on. M typed into a
        // full "PLO" is not taken, so the focus stays.
        QTest::addRow("filled at the end") << "" << 0 << "PLO" << true;
        QTest::addRow("trailing blank does not fill") << "" << 0 << "PL " << false;
        QTest::addRow("leading blank does not fill") << "" << 0 << " PL" << false;
        QTest::addRow("filled by a key in the middle") << "PO" << 1 << "L" << true;
        QTest::addRow("key the full box cannot take") << "PLO" << 3 << "M" << false;
    }
    void advanceCountsTrimmedText()
    {
        QFETCH(QString, inicial);
        QFETCH(int, cursor);
        QFETCH(QString, tecleo);
        QFETCH(bool, avanza);
        QWidget w;
        auto* lay = new QVBoxLayout(&w);
        auto* a = new CampoTexto;
        auto* b = new CampoTexto;
        lay->addWidget(a);
        lay->addWidget(b);
        a->setMaxLength(3);
        a->setAvanzaAlLlenar(true);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        a->setText(inicial);
        a->setFocus();
        QTRY_VERIFY(a->hasFocus());
        QTest::qWait(10); // the select-all on focus has run
        // The cursor is placed after the focus select-all has run; otherwise that selection would
        // let the first key replace the initial text.
        a->setCursorPosition(cursor);
        QTest::keyClicks(a, tecleo);
        // Lets any focus move settle before both boxes are checked, one against avanza and the
        // other against its opposite.
        QTest::qWait(10);
        QCOMPARE(b->hasFocus(), avanza);
        QCOMPARE(a->hasFocus(), !avanza);
    }
};

QTEST_MAIN(TstCampo)
#include "tst_campo.moc"
