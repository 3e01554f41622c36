// The ICD-10 picker: its rows and columns, the searches, the keys and where
// an accepted code goes.
#include "fixture.h"
#include "foco_visible.h"

#include "catalogs/frm_listadet.h"
#include "db/database.h"
#include "ui/barra.h"
#include "ui/campo.h"
#include "ui/prompter.h"
#include "ui/rowset_model.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTextStream>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

using namespace vel;
using catalogs::FrmListadet;

namespace {

// The exact text the picker must show when a search step leaves no rows; noMatchRestoresTheList
// compares the prompter's recorded texts against it.
const QString kSinCoincidencias = QStringLiteral("No se encontro ningún registro....");

// A capture box the picker writes into, registered under the capture window.
struct Caja {
    // Parent of the box, so the box is deleted with this window when the struct goes away.
    QWidget ventana;
    QLineEdit* caja;
    // Key under which the box is registered, and the suffix of its object name.
    int indice;
    // Registers the box under kFrmVelmorias with index i, so a picker whose mode targets that
    // index has a box to write into and to focus.
    Caja(int i) : caja(new QLineEdit(&ventana)), indice(i)
    {
        caja->setObjectName(QStringLiteral("txtDatos_%1").arg(i));
        lookups::Destinos::global().registra(lookups::kFrmVelmorias, indice, caja);
    }
    // Runs before the members are destroyed, so the registration is removed while the box still
    // exists and the registry keeps no pointer into a deleted window.
    ~Caja() { lookups::Destinos::global().quita(lookups::kFrmVelmorias, indice); }
};

// Replaces the catalogue with six rows: A00 has three characters and must not be listed, and A000
// carries padded, lower-case and empty flag values that the grid has to normalise.
void llena(db::Database& db)
{
    db.exec(QStringLiteral("DELETE FROM CATCIE10"));
    db.exec(QStringLiteral(
        "INSERT INTO CATCIE10 (CAUSA, NOMBRE, LSEX, LINF, LSUP, TRIV, ERRAD, NOTSEMANAL, NIN, NO_CBD, A, KQ_MORTA, PRINMORTA) "
        "VALUES ('A00', 'CÓLERA', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL), "
        "('A000', 'Cólera debido a Vibrio cholerae', '1', ' 001D ', '120A', 't', 'T', 'T', '', 'T', 'F', '01', '02'), "
        "('A001', 'Cólera debido a Vibrio el Tor', '2', '028D', '099A', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL), "
        "('A09X', 'Diarrea y gastroenteritis', '', '', '', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL), "
        "('J069', 'Infección aguda de las vías respiratorias superiores', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
        "NULL, NULL, NULL), "
        "('R509', 'Fiebre, no especificada', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)"));
}

// Finds the picker's own box by object name; it searches only w's children, so a Caja box with the
// same name in another window is never returned, and the result is null if absent.
ui::CampoTexto* caja(QWidget* w, int i)
{
    return w->findChild<ui::CampoTexto*>(QStringLiteral("txtDatos_%1").arg(i));
}

// Column 0 of every model row in model order, i.e. the codes the grid shows.
QStringList codigos(FrmListadet* f)
{
    QStringList r;
    for (int i = 0; i < f->modelo()->rowCount(); ++i)
        r << f->modelo()->index(i, 0).data().toString();
    return r;
}

// Code of the grid's current row, read from column 0 whatever column is current; an empty string
// when nothing is current.
QString actual(FrmListadet* f)
{
    const QModelIndex i = f->rejilla()->currentIndex();
    return i.isValid() ? f->modelo()->index(i.row(), 0).data().toString() : QString();
}

// Returns null when PreparaListadet fails, so callers must check it; a window that is not exposed
// only warns, and later focus checks then fail instead.
std::unique_ptr<FrmListadet> abre(test::Fixture& fx, ui::Prompter& p, int modo)
{
    auto f = catalogs::PreparaListadet(modo, fx.db(), p);
    if (f) {
        f->show();
        f->activateWindow();
        if (!QTest::qWaitForWindowExposed(f.get()))
            qWarning("window not exposed");
    }
    return f;
}

} // namespace

// Each test builds its own fixture and catalogue rows, so no state passes from one test to the
// next.
class TstFrmListadet : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first test.
    void initTestCase() { test::preparaEntorno(); }

    // Worked example for row A000: LINF ' 001D ' shows as "001" and "D", LSUP '120A' as "120" and
    // "A", LSEX '1' as "M", and the flags 't','T','T','','T','F' show as 1,1,1,0,1,0.
    void rowsColumnsAndCaption()
    {
        test::Fixture fx;
        llena(fx.db());
        ui::ScriptedPrompter p;
        auto f = abre(fx, p, catalogs::kListaDetAfeccion);
        QVERIFY(f);
        QCOMPARE(f->objectName(), QStringLiteral("frmListadet"));
        // Only the four-character codes, in code order.
        QCOMPARE(codigos(f.get()), (QStringList{"A000", "A001", "A09X", "J069", "R509"}));
        // The caption counts the current row against the rows listed: first of five.
        QCOMPARE(f->windowTitle(), QStringLiteral("Catálogo de la Lista Detallada.  Registro: 1 de 5"));
        QCOMPARE(f->modelo()->columnCount(), 16);
        QStringList titulos;
        for (int c = 0; c < 16; ++c)
            titulos << f->modelo()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titulos, (QStringList{"Causa", "Descripción", "Sexo", "Edad Ini", "Cve EDI", "Edad Fin", "Cve EDF", "Trivial",
                                       "Erradicada", "Notif Sem", "Notif Inm", "Notif Def", "Asterisco", " ", "KQ Morta",
                                       "Princ Morta"}));
        // Column 13 has a blank title and stays hidden from the user.
        QVERIFY(f->rejilla()->isColumnHidden(13));
        QStringList fila;
        for (int c = 0; c < 16; ++c)
            fila << f->modelo()->index(0, c).data().toString();
        QCOMPARE(fila, (QStringList{"A000", "Cólera debido a Vibrio cholerae", "M", "001", "D", "120", "A", "1", "1", "1",
                                    "0", "1", "0", "", "01", "02"}));
        // LSEX '2' shows as "F", and the empty LSEX of A09X shows as "A".
        QCOMPARE(f->modelo()->index(1, 2).data().toString(), QStringLiteral("F"));
        QCOMPARE(f->modelo()->index(2, 2).data().toString(), QStringLiteral("A"));
        // The description column is wide enough to read.
        QVERIFY(f->rejilla()->horizontalHeader()->sectionSize(1) >= 250);
    }

    // clave is typed into box 0 and descripcion into box 1; an empty value leaves that box
    // untouched.
    void searches_data()
    {
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("descripcion");
        QTest::addColumn<QStringList>("filas");
        QTest::addRow("code prefix") << "A0" << "" << QStringList{"A000", "A001", "A09X"};
        // Typed without the accent, it still finds both four-character Cólera rows.
        QTest::addRow("description, typed lower-case") << "" << "colera" << QStringList{"A000", "A001"};
        // "el tor" matches inside the name of A001 only, blank included.
        QTest::addRow("description inside, with a blank") << "" << "el tor" << QStringList{"A001"};
        QTest::addRow("both") << "A" << "DIARREA" << QStringList{"A09X"};
    }
    // Every search makes its first row current, resets the caption to 1 of N and shows no message.
    void searches()
    {
        QFETCH(QString, clave);
        QFETCH(QString, descripcion);
        QFETCH(QStringList, filas);
        test::Fixture fx;
        llena(fx.db());
        ui::ScriptedPrompter p;
        auto f = abre(fx, p, catalogs::kListaDetSinDestino);
        if (!clave.isEmpty())
            test::teclea(caja(f.get(), 0), clave);
        if (!descripcion.isEmpty())
            test::teclea(caja(f.get(), 1), descripcion);
        QCOMPARE(codigos(f.get()), filas);
        QCOMPARE(actual(f.get()), filas.first());
        // The description box keeps its text in upper case; an empty search leaves it empty.
        QCOMPARE(caja(f.get(), 1)->text(), descripcion.toUpper());
        QCOMPARE(f->windowTitle(), QStringLiteral("Catálogo de la Lista Detallada.  Registro: 1 de %1").arg(filas.size()));
        QVERIFY(p.mensajes().isEmpty());
    }

    // Three characters leave focus in the code box; the fourth completes a code, filters to it and
    // moves focus to the description box.
    void fourthCharacterMovesOn()
    {
        test::Fixture fx;
        llena(fx.db());
        ui::ScriptedPrompter p;
        auto f = abre(fx, p, catalogs::kListaDetSinDestino);
        caja(f.get(), 0)->setFocus();
        test::teclea(caja(f.get(), 0), QStringLiteral("J06"));
        QVERIFY(caja(f.get(), 0)->hasFocus());
        test::teclea(caja(f.get(), 0), QStringLiteral("9"));
        QCOMPARE(codigos(f.get()), QStringList{"J069"});
        QVERIFY(caja(f.get(), 1)->hasFocus());
    }

    // Button 3 twice moves A000 to A001 to A09X; FIEBRE then leaves R509 current, and adding J to
    // the code finds nothing.
    void noMatchRestoresTheList()
    {
        test::Fixture fx;
        llena(fx.db());
        ui::ScriptedPrompter p;
        auto f = abre(fx, p, catalogs::kListaDetSinDestino);
        // The row current before the last search step comes back.
        f->barra()->pulsa(3);
        f->barra()->pulsa(3);
        QCOMPARE(actual(f.get()), QStringLiteral("A09X"));
        test::teclea(caja(f.get(), 1), QStringLiteral("FIEBRE"));
        QCOMPARE(codigos(f.get()), QStringList{"R509"});
        test::teclea(caja(f.get(), 0), QStringLiteral("J"));
        QCOMPARE(p.textos(), QStringList{kSinCoincidencias});
        QCOMPARE(p.mensajes()[0].titulo, QStringLiteral("Catálogo de Lista Detallada"));
        QCOMPARE(caja(f.get(), 0)->text(), QString());
        QCOMPARE(caja(f.get(), 1)->text(), QString());
        // Both boxes are cleared and all five rows return, with R509, current before the failing
        // step, current again rather than A09X.
        QCOMPARE(f->modelo()->rowCount(), 5);
        QCOMPARE(actual(f.get()), QStringLiteral("R509"));
        QVERIFY(caja(f.get(), 0)->hasFocus());
    }

    // Backspace empties the code box, which also empties the description box and restores the full
    // list, all without a message.
    void emptiedBoxEmptiesBoth()
    {
        test::Fixture fx;
        llena(fx.db());
        ui::ScriptedPrompter p;
        auto f = abre(fx, p, catalogs::kListaDetSinDestino);
        test::teclea(caja(f.get(), 0), QStringLiteral("A"));
        test::teclea(caja(f.get(), 1), QStringLiteral("COLERA"));
        QCOMPARE(f->modelo()->rowCount(), 2);
        caja(f.get(), 0)->setFocus();
        QTest::keyClick(caja(f.get(), 0), Qt::Key_Backspace);
        QCOMPARE(caja(f.get(), 1)->text(), QString());
        QCOMPARE(f->modelo()->rowCount(), 5);
        QVERIFY(p.mensajes().isEmpty());
    }

    // Each refused key leaves its box empty, beeps once and leaves the list of five rows as it
    // was.
    void refusedKeysBeep_data()
    {
        QTest::addColumn<int>("indice");
        QTest::addColumn<QString>("tecla");
        QTest::addRow("quote in the code") << 0 << "'";
        QTest::addRow("percent in the code") << 0 << "%";
        QTest::addRow("asterisk in the description") << 1 << "*";
        QTest::addRow("quote in the description") << 1 << "'";
        QTest::addRow("blank in the code") << 0 << " ";
        QTest::addRow("dot in the code") << 0 << ".";
    }
    void refusedKeysBeep()
    {
        QFETCH(int, indice);
        QFETCH(QString, tecla);
        test::Fixture fx;
        llena(fx.db());
        ui::ScriptedPrompter p;
        auto f = abre(fx, p, catalogs::kListaDetSinDestino);
        test::teclea(caja(f.get(), indice), tecla);
        QCOMPARE(caja(f.get(), indice)->text(), QString());
        QCOMPARE(p.beeps(), 1);
        QCOMPARE(f->modelo()->rowCount(), 5);
    }

    // Esc is no key of the picker: in either box or in the grid it beeps,
    // and the picker stays open with its search and writes nothing.
    void escBeepsAndStays_data()
    {
        QTest::addColumn<int>("donde"); // box index; -1 the grid
        QTest::addRow("code box") << 0;
        QTest::addRow("description box") << 1;
        QTest::addRow("grid") << -1;
        // -2 puts focus on the toolbar through barra()->enfoca().
        QTest::addRow("toolbar") << -2;
    }
    // Target box 22 is registered, so any write by Esc would show in afeccion; result 0 means the
    // dialog was neither accepted nor rejected.
    void escBeepsAndStays()
    {
        QFETCH(int, donde);
        test::Fixture fx;
        llena(fx.db());
        ui::ScriptedPrompter p;
        Caja afeccion(22);
        auto f = abre(fx, p, catalogs::kListaDetAfeccion);
        test::teclea(caja(f.get(), 0), QStringLiteral("A0"));
        if (donde == -2)
            f->barra()->enfoca();
        else
            (donde < 0 ? static_cast<QWidget*>(f->rejilla()) : caja(f.get(), donde))->setFocus();
        // Esc goes to the widget that actually holds focus, so in the toolbar case it reaches
        // whatever button enfoca focused.
        QWidget* w = QApplication::focusWidget();
        QVERIFY(w);
        QTest::keyClick(w, Qt::Key_Escape);
        QCOMPARE(p.beeps(), 1);
        QVERIFY(f->isVisible());
        QCOMPARE(f->result(), 0);
        QCOMPARE(caja(f.get(), 0)->text(), QStringLiteral("A0"));
        QCOMPARE(codigos(f.get()), (QStringList{"A000", "A001", "A09X"}));
        QCOMPARE(afeccion.caja->text(), QString());
        QVERIFY(p.mensajes().isEmpty());
    }

    // Button 2 on the first row beeps and keeps A000; button 4 jumps to R509; button 3 there
    // beeps; button 1 returns to A000.
    void navigationBeepsAtTheEnds()
    {
        test::Fixture fx;
        llena(fx.db());
        ui::ScriptedPrompter p;
        auto f = abre(fx, p, catalogs::kListaDetSinDestino);
        f->barra()->pulsa(2);
        QCOMPARE(p.beeps(), 1);
        QCOMPARE(actual(f.get()), QStringLiteral("A000"));
        f->barra()->pulsa(4);
        QCOMPARE(actual(f.get()), QStringLiteral("R509"));
        QCOMPARE(f->windowTitle(), QStringLiteral("Catálogo de la Lista Detallada.  Registro: 5 de 5"));
        f->barra()->pulsa(3);
        QCOMPARE(p.beeps(), 2);
        f->barra()->pulsa(1);
        QCOMPARE(actual(f.get()), QStringLiteral("A000"));
    }

    // Modes 0 and 700 still accept and close, but write to no box and report escrito() false.
    void acceptGoesToItsTarget_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<QString>("como");
        QTest::addColumn<int>("escrita");  // box written; -1 none
        QTest::addRow("110, Enter in a box") << 110 << "enter" << 22;
        QTest::addRow("120, toolbar 6") << 120 << "boton" << 31;
        QTest::addRow("110, double-click") << 110 << "doble" << 22;
        QTest::addRow("120, Enter in the grid") << 120 << "rejilla" << 31;
        QTest::addRow("no target") << 0 << "boton" << -1;
        QTest::addRow("another code") << 700 << "enter" << -1;
    }
    // Typing J filters to J069 alone, so every route of accepting must deliver that code.
    void acceptGoesToItsTarget()
    {
        QFETCH(int, modo);
        QFETCH(QString, como);
        QFETCH(int, escrita);
        test::Fixture fx;
        llena(fx.db());
        ui::ScriptedPrompter p;
        Caja afeccion(22);
        Caja principal(31);
        afeccion.ventana.show();
        principal.ventana.show();
        auto f = abre(fx, p, modo);
        test::teclea(caja(f.get(), 0), QStringLiteral("J"));
        if (como == QLatin1String("enter")) {
            QTest::keyClick(caja(f.get(), 0), Qt::Key_Return);
        } else if (como == QLatin1String("boton")) {
            f->barra()->pulsa(6);
        } else if (como == QLatin1String("rejilla")) {
            f->rejilla()->setFocus();
            QTest::keyClick(f->rejilla(), Qt::Key_Return);
        } else {
            // The click on row 0's description cell makes it current before the double-click
            // accepts it.
            const QRect r = f->rejilla()->visualRect(f->modelo()->index(0, 1));
            QTest::mouseClick(f->rejilla()->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseDClick(f->rejilla()->viewport(), Qt::LeftButton, {}, r.center());
        }
        // Every route hides the dialog with Accepted, with or without a target.
        QVERIFY(!f->isVisible());
        QCOMPARE(f->result(), int(QDialog::Accepted));
        QCOMPARE(afeccion.caja->text(), escrita == 22 ? QStringLiteral("J069") : QString());
        QCOMPARE(principal.caja->text(), escrita == 31 ? QStringLiteral("J069") : QString());
        QCOMPARE(f->escrito(), escrita >= 0);
        // Inside the target's window, focus moves onto the box that received the code.
        if (escrita >= 0)
            QCOMPARE((escrita == 22 ? afeccion : principal).ventana.focusWidget(),
                     static_cast<QWidget*>((escrita == 22 ? afeccion : principal).caja));
        QCOMPARE(p.beeps(), 0);
    }

    // The toolbar by the keyboard alone: one stop of the Tab chain, after
    // the grid and before the first box; the arrows walk it and Space or
    // Enter presses a button. Its keys work from the boxes and the grid too.
    void toolbarByKeyboard_data()
    {
        QTest::addColumn<QString>("teclas"); // from the code box, with "J" typed... or not
        QTest::addColumn<bool>("acepta");    // false: cancelled
        QTest::addColumn<QString>("codigo"); // written into the target box
        // Shift+Tab from the code box lands on the toolbar, End reaches Cancelar and Space presses
        // it.
        QTest::addRow("Shift+Tab, End, Space on Cancelar") << "Backtab End Space" << false << "";
        // Three Tabs pass the description box and the grid to the toolbar; Space on Siguiente
        // moves A000 to A001, which Enter on Aceptar then writes.
        QTest::addRow("Tab past the grid, Siguiente by Space, Enter on Aceptar")
            << "Tab Tab Tab Right Right Space Right Right Return" << true << "A001";
        QTest::addRow("Enter on Cancelar") << "Backtab Right Right Right Right Right Return" << false << "";
        QTest::addRow("F4 in a box") << "F4" << false << "";
        // No search is typed, so PgDown twice steps A000 to A001 to A09X, and Enter in the box
        // accepts it.
        QTest::addRow("PgDown twice in a box, Enter") << "PgDown PgDown Return" << true << "A09X";
        QTest::addRow("PgDown in the grid, Enter") << "Tab Tab PgDown Return" << true << "A001";
        QTest::addRow("Ctrl+End, Ctrl+Home in a box, Enter") << "Ctrl+End Ctrl+Home Return" << true << "A000";
        // Ctrl+End on the toolbar moves to the last row, R509; End then Left moves from Cancelar
        // to Aceptar.
        QTest::addRow("Ctrl+End on the toolbar, Space on Aceptar")
            << "Backtab Ctrl+End End Left Space" << true << "R509";
    }
    void toolbarByKeyboard()
    {
        QFETCH(QString, teclas);
        QFETCH(bool, acepta);
        QFETCH(QString, codigo);
        test::Fixture fx;
        llena(fx.db());
        ui::ScriptedPrompter p;
        Caja afeccion(22);
        auto f = abre(fx, p, catalogs::kListaDetAfeccion);
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        QCOMPARE(QApplication::focusWidget(), caja(f.get(), 0));
        QCOMPARE(f->barra()->boton(6)->toolTip(), QStringLiteral("Aceptar (Enter)"));
        QCOMPARE(f->barra()->boton(7)->toolTip(), QStringLiteral("Cancelar (F4)"));
        QCOMPARE(f->barra()->boton(3)->toolTip(), QStringLiteral("Siguiente (PgDown)"));
        // Backtab carries Shift, as a real Shift+Tab does.
        const QHash<QString, QKeyCombination> nombres = {
            {"Tab", Qt::Key_Tab},           {"Backtab", Qt::SHIFT | Qt::Key_Backtab},
            {"Right", Qt::Key_Right},       {"Left", Qt::Key_Left},
            {"End", Qt::Key_End},           {"Space", Qt::Key_Space},
            {"Return", Qt::Key_Return},     {"F4", Qt::Key_F4},
            {"PgDown", Qt::Key_PageDown},   {"Ctrl+End", Qt::CTRL | Qt::Key_End},
            {"Ctrl+Home", Qt::CTRL | Qt::Key_Home},
        };
        // Each key goes to whatever holds focus at that moment, following focus as a user would;
        // the check at the top fails, naming the key, if an earlier key closed the dialog.
        for (const QString& t : teclas.split(QLatin1Char(' '))) {
            QVERIFY2(f->isVisible(), qPrintable(t));
            QWidget* foco = QApplication::focusWidget();
            QVERIFY(foco);
            const QKeyCombination k = nombres.value(t);
            QTest::keyClick(foco, k.key(), k.keyboardModifiers());
            // A stop on the toolbar is a shown button, marked as focused.
            if (f->isVisible() && f->barra()->tieneFoco()) {
                QString porque;
                // Whenever focus sits on the toolbar, the focused button must be visibly marked,
                // and porque tells why it is not.
                QVERIFY2(test::focoVisible(QApplication::focusWidget(), &porque), qPrintable(t + ": " + porque));
            }
        }
        QVERIFY(!f->isVisible());
        QCOMPARE(f->result(), int(acepta ? QDialog::Accepted : QDialog::Rejected));
        QCOMPARE(afeccion.caja->text(), codigo);
        QCOMPARE(p.beeps(), 0);
    }

    // Without a search A000 is current; the disabled target still receives it, but focus stays on
    // the other box since a disabled widget cannot take it.
    void disabledTargetKeepsItsFocus()
    {
        test::Fixture fx;
        llena(fx.db());
        ui::ScriptedPrompter p;
        Caja afeccion(22);
        QLineEdit otra(&afeccion.ventana);
        afeccion.ventana.show();
        otra.setFocus();
        afeccion.caja->setEnabled(false);
        auto f = abre(fx, p, catalogs::kListaDetAfeccion);
        f->barra()->pulsa(6);
        QCOMPARE(afeccion.caja->text(), QStringLiteral("A000"));
        QCOMPARE(afeccion.ventana.focusWidget(), static_cast<QWidget*>(&otra));
    }

    // With an empty catalogue Aceptar beeps, stays open and writes nothing, while Cancelar still
    // closes with Rejected.
    void acceptWithoutRowBeepsAndStays()
    {
        test::Fixture fx;
        fx.db().exec(QStringLiteral("DELETE FROM CATCIE10"));
        ui::ScriptedPrompter p;
        Caja afeccion(22);
        auto f = abre(fx, p, catalogs::kListaDetAfeccion);
        QVERIFY(f);
        f->barra()->pulsa(6);
        QCOMPARE(p.beeps(), 1);
        QVERIFY(f->isVisible());
        QCOMPARE(afeccion.caja->text(), QString());
        f->barra()->pulsa(7);
        QVERIFY(!f->isVisible());
        QCOMPARE(f->result(), int(QDialog::Rejected));
    }

    void cancelWritesNothing()
    {
        test::Fixture fx;
        llena(fx.db());
        ui::ScriptedPrompter p;
        Caja afeccion(22);
        auto f = abre(fx, p, catalogs::kListaDetAfeccion);
        f->barra()->pulsa(7);
        QCOMPARE(f->result(), int(QDialog::Rejected));
        QCOMPARE(afeccion.caja->text(), QString());
    }

    // Renaming the table makes loading fail; PreparaListadet and MuestraListadet each return false
    // and each show one message, two in all.
    void loadFailureIsShown()
    {
        test::Fixture fx;
        fx.db().exec(QStringLiteral("ALTER TABLE CATCIE10 RENAME TO OTRA"));
        ui::ScriptedPrompter p;
        QVERIFY(!catalogs::PreparaListadet(catalogs::kListaDetAfeccion, fx.db(), p));
        QVERIFY(!catalogs::MuestraListadet(catalogs::kListaDetAfeccion, fx.estado(), p));
        QCOMPARE(p.mensajes().size(), 2);
        QCOMPARE(p.mensajes()[0].tipo, ui::ScriptedPrompter::Tipo::Error);
        QCOMPARE(p.mensajes()[0].titulo, QStringLiteral("Catálogo de Lista Detallada"));
    }

    // The picker filtered by an obstetric code and a word: those rows alone,
    // the first current, painted. When pictures are asked for it is kept for a
    // person to look at, over the full list when the shared data is at hand.
    void look()
    {
        test::Fixture fx;
        // The file's folder comes from the environment variable when set, else from the shared
        // data path.
        QFile tsv(QDir(qEnvironmentVariable("VELMORIAS_SHARED_DATA", test::rutaDatosCompartidos()))
                      .filePath(QStringLiteral("icd10-es.tsv")));
        // The file replaces the catalogue only when captures are asked for and it opens; otherwise
        // the fixed rows plus obstetric ones are used.
        if (test::capturasPedidas() && tsv.open(QIODevice::ReadOnly | QIODevice::Text)) {
            fx.db().exec(QStringLiteral("DELETE FROM CATCIE10"));
            QTextStream in(&tsv);
            // Skips the header line.
            in.readLine();
            while (!in.atEnd()) {
                const QStringList c = in.readLine().split(QLatin1Char('\t'));
                // Lines with fewer than two tab fields are skipped; INSERT OR IGNORE keeps the
                // first row of a repeated code, and every row gets the same sex and age values.
                if (c.size() >= 2)
                    fx.db().exec(QStringLiteral("INSERT OR IGNORE INTO CATCIE10 (CAUSA, NOMBRE, LSEX, LINF, LSUP) "
                                                "VALUES (?, ?, '2', '015A', '049A')"),
                                 {c[0], c[1]});
            }
        } else {
            llena(fx.db());
            fx.db().exec(QStringLiteral(
                "INSERT INTO CATCIE10 (CAUSA, NOMBRE, LSEX, LINF, LSUP) VALUES "
                "('O80', 'Parto único espontáneo', '2', '015A', '049A'), "
                "('O800', 'Parto único espontáneo, presentación cefálica de vértice', '2', '015A', '049A'), "
                "('O200', 'Amenaza de aborto', '2', '015A', '049A'), "
                "('O471', 'Falso trabajo de parto a las 37 y más semanas', '2', '015A', '049A'), "
                "('O829', 'Parto por cesárea, sin otra especificación', '2', '015A', '049A'), "
                "('Z370', 'Nacido vivo, producto de parto único', NULL, NULL, NULL)"));
        }
        QStringList esperados;
        // The expected rows come from the data itself: four-character codes starting with O whose
        // name contains "parto". SQLite's LIKE ignores ASCII case, so with the fixed rows this
        // gives O471, O800 and O829; O80 is too short and O200 lacks the word.
        const db::RowSet r = fx.db().rows(QStringLiteral("SELECT CAUSA FROM CATCIE10 WHERE length(CAUSA) = 4 "
                                                         "AND CAUSA LIKE 'O%' AND NOMBRE LIKE '%parto%' ORDER BY CAUSA"));
        for (int i = 0; i < r.size(); ++i)
            esperados << r.text(i, 0);
        QVERIFY(esperados.size() >= 2);
        ui::ScriptedPrompter p;
        auto f = abre(fx, p, catalogs::kListaDetAfeccion);
        test::teclea(caja(f.get(), 0), QStringLiteral("O"));
        test::teclea(caja(f.get(), 1), QStringLiteral("parto"));
        // Lets queued events run before the model is read.
        QTest::qWait(50);
        QCOMPARE(codigos(f.get()), esperados);
        QCOMPARE(actual(f.get()), esperados.first());
        QCOMPARE(f->windowTitle(),
                 QStringLiteral("Catálogo de la Lista Detallada.  Registro: 1 de %1").arg(esperados.size()));
        QVERIFY(p.mensajes().isEmpty());
        // The first rows stand in the grid's view, where the picture shows them.
        QVERIFY(f->rejilla()->viewport()->rect().contains(
            f->rejilla()->visualRect(f->modelo()->index(std::min<int>(int(esperados.size()), 3) - 1, 0))));
        const QPixmap foto = f->grab();
        // The grab covers the whole dialog at its own size, so a saved picture is neither cropped
        // nor empty.
        QCOMPARE(foto.deviceIndependentSize().toSize(), f->size());
        test::guardaCaptura(f.get(), QStringLiteral("frmListaDet"));
    }
};

// Builds the application and runs each private slot in turn; the moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TstFrmListadet)
#include "tst_frm_listadet.moc"
