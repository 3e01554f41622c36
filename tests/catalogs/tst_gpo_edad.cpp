/*
 * Tests the age-group catalogue at two levels: the check ValidaGpoEdad and the store GuardaGpoEdad
 * called directly, and the FrmCatGpoEdad window driven through its toolbar (pulsa) and its boxes
 * (caja). Each test builds its own test::Fixture database. Most tests take a dump of CATGPOEDAD
 * with volcadoGpoEdad before acting and compare it afterwards, which proves that a refusal stored
 * nothing. Window tests open the form through MuestraCatGpoEdad with a ScriptedPrompter, which
 * records every message and answers queued questions, and they close the form at the end, often
 * from a qScopeGuard so that a failed check still closes it.
 */
#include "fixture.h"
#include "ventana_catalogo.h"

#include "catalogs/abridores.h"
#include "catalogs/frm_cat_gpo_edad.h"
#include "catalogs/gpo_edad.h"
#include "db/database.h"
#include "shell/enlaces.h"
#include "shell/mdi_principal.h"
#include "ui/barra.h"
#include "ui/campo.h"
#include "ui/prompter.h"

#include <QApplication>
#include <QLabel>
#include <QTableView>
#include <QtTest>

using namespace vel;
using catalogs::FrmCatGpoEdad;
using catalogs::GrupoEdad;
using ui::ScriptedPrompter;

using test::volcadoGpoEdad;

// Each private slot is one QtTest case, and each *_data slot feeds rows to the slot of the same
// name without the suffix.
class TstGpoEdad : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before any case, so every later Fixture and window find the environment ready.
    void initTestCase() { test::preparaEntorno(); }

    // Each row holds the five GrupoEdad fields, the name the group had before (empty for an add),
    // the expected refusal text and the box it points at. The last two are empty and -1 when the
    // group is accepted. The box numbers follow the window: 0 start unit, 1 start age, 8 end unit,
    // 2 end age, 3 name.
    void valida_data()
    {
        QTest::addColumn<QStringList>("grupo"); // cvedadi, edadini, cvedadf, edadfin, agrupacion
        QTest::addColumn<QString>("original");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<int>("caja");
        const QString blanco = QStringLiteral("Este campo no puede ir en blanco");
        const QString existe = QStringLiteral("Este Grupo de Edad ya existe, por favor verifique por favor....");
        const QString nombre = QStringLiteral("Ya existe un Grupo de Edad con esa descripción, verifique por favor....");
        QTest::addRow("todo en blanco") << QStringList{"", "", "", "", ""} << "" << blanco << 0;
        // An age of only a space counts as blank and is refused at box 1.
        QTest::addRow("falta edad inicial") << QStringList{"3", " ", "", "", ""} << "" << blanco << 1;
        // The blank checks run in box order 0, 1, 2, 3 and only then 8. Here the end unit is also
        // blank, but the end age (box 2) is reported first.
        QTest::addRow("falta edad final") << QStringList{"3", "1", "", "", ""} << "" << blanco << 2;
        QTest::addRow("falta nombre") << QStringList{"3", "1", "", "4", ""} << "" << blanco << 3;
        QTest::addRow("falta unidad final") << QStringList{"3", "1", "", "4", "X"} << "" << blanco << 8;
        // The boxes' sets govern typing: a stored or received name saves as it is.
        QTest::addRow("nombre con apostrofo") << QStringList{"3", "70", "3", "79", "O'NEIL"} << "" << "" << -1;
        QTest::addRow("nombre guardado con barra") << QStringList{"3", "5", "3", "10", "5/10 AÑOS (ESCOLAR)"}
                                                   << "05 A 09 AÑOS" << "" << -1;
        // The unit's name is spelled with spaces between its letters, and the texts must match
        // exactly.
        QTest::addRow("edad de cuatro cifras") << QStringList{"3", "1000", "3", "4", "X"} << ""
                                               << "Valor incorrecto para clave de edad en A Ñ O S, verifique por favor....." << 1;
        // Unit 5 is not in the unit table, so the refusal points back at the unit box 0.
        QTest::addRow("unidad inexistente") << QStringList{"5", "1", "5", "4", "X"} << "" << "Cve. Inexistente" << 0;
        // Both bounds of 97 in unit 0 pass, while the next row, 0 to 24 in the same unit, is
        // refused at the end age (box 2).
        QTest::addRow("97 horas") << QStringList{"0", "97", "0", "97", "NOVENTA Y SIETE"} << "" << "" << -1;
        QTest::addRow("24 horas") << QStringList{"0", "0", "0", "24", "X"} << ""
                                  << "Valor incorrecto para clave de edad en H O R A S, verifique por favor....." << 2;
        // Zero is refused as a start age in unit 1.
        QTest::addRow("0 dias") << QStringList{"1", "0", "1", "5", "X"} << ""
                                << "Valor incorrecto para clave de edad en D I A S, verifique por favor....." << 1;
        // In unit 9 only 999 passes. 998 as the end age is refused, and the expected text keeps
        // its double space.
        QTest::addRow("unidad 9 con 998") << QStringList{"9", "999", "9", "998", "X"} << ""
                                          << "Valor incorrecto para clave de edad  NO ESPECIFICADA, verifique por favor....." << 2;
        // These bounds already exist in the fixture's seed, so the group is refused as a duplicate
        // at box 0.
        QTest::addRow("unidad 9 con 999") << QStringList{"9", "999", "9", "999", "NO ESPECIFICADA"} << "" << existe << 0;
        // "05" is compared as the number 5, so it matches the stored bounds 5 to 9.
        QTest::addRow("limites iguales en alta") << QStringList{"3", "05", "3", "9", "OTRO"} << "" << existe << 0;
        // In a change the bounds still clash, because they belong to another group than the one
        // being edited ("01 A 04 AÑOS").
        QTest::addRow("limites iguales en cambio") << QStringList{"3", "5", "3", "9", "OTRO"} << "01 A 04 AÑOS" << existe << 0;
        // A group that keeps its own bounds under its old name is not its own duplicate.
        QTest::addRow("el mismo grupo cambiado") << QStringList{"3", "5", "3", "9", "CINCO A NUEVE"} << "05 A 09 AÑOS" << "" << -1;
        // The bounds are new, but the name belongs to another group, so the refusal points at the
        // name box 3.
        QTest::addRow("nombre repetido") << QStringList{"3", "5", "3", "8", "10 A 14 AÑOS"} << "" << nombre << 3;
        // The window's add passes no name at all.
        QTest::addRow("nombre repetido, alta sin nombre original")
            << QStringList{"3", "5", "3", "8", "10 A 14 AÑOS"} << QString() << nombre << 3;
        QTest::addRow("limites iguales, alta sin nombre original")
            << QStringList{"3", "5", "3", "9", "OTRO"} << QString() << existe << 0;
        QTest::addRow("nombre repetido en cambio") << QStringList{"3", "5", "3", "9", "10 A 14 AÑOS"} << "05 A 09 AÑOS"
                                                   << nombre << 3;
        // The unit order is checked on the unit codes: 3 after 2 is refused at the end-unit box 8.
        QTest::addRow("unidades al reves") << QStringList{"3", "1", "2", "11", "X"} << ""
                                           << "La clave de la edad inicial no puede ser mayor que la clave de la edad final" << 8;
        QTest::addRow("edades al reves") << QStringList{"3", "5", "3", "2", "X"} << ""
                                         << "La edad inicial no puede ser mayor que la edad final" << 2;
        // The start age 2 is larger than the end age 1, yet the group is accepted because the end
        // unit is larger.
        QTest::addRow("meses a anios") << QStringList{"2", "2", "3", "1", "DOS MESES A UN AÑO"} << "" << "" << -1;
    }
    // Runs the check on a fresh fixture. A null result means accepted and is mapped to an empty
    // text and -1. The last compare proves that checking never writes.
    void valida()
    {
        QFETCH(QStringList, grupo);
        QFETCH(QString, original);
        QFETCH(QString, mensaje);
        QFETCH(int, caja);
        test::Fixture fx;
        const QString antes = volcadoGpoEdad(fx.db());
        const auto r = catalogs::ValidaGpoEdad(fx.db(), GrupoEdad{grupo[0], grupo[1], grupo[2], grupo[3], grupo[4]}, original);
        QCOMPARE(r ? r->mensaje : QString(), mensaje);
        QCOMPARE(r ? r->caja : -1, caja);
        QCOMPARE(volcadoGpoEdad(fx.db()), antes);
    }

    // A name another group holds is refused in Spanish before anything is
    // stored, in Altas as in Cambios; the edit stays as typed.
    void nombreRepetidoEnVentana_data()
    {
        QTest::addColumn<bool>("alta");
        QTest::addRow("Altas") << true;
        QTest::addRow("Cambios") << false;
    }
    // In Altas all five boxes are filled, using the same box map as valida_data. In Cambios an
    // existing group is loaded and only its name is changed. Grabar (8) must raise exactly one
    // prompt, keep the mode and leave the table as it was.
    void nombreRepetidoEnVentana()
    {
        QFETCH(bool, alta);
        test::Fixture fx;
        ScriptedPrompter p;
        auto* frm = qobject_cast<FrmCatGpoEdad*>(catalogs::MuestraCatGpoEdad(fx.estado(), p, catalogs::anfitrionSuelto()));
        QVERIFY(frm);
        // The guard closes the form even when a QVERIFY below returns early.
        const auto cierra = qScopeGuard([frm] { frm->close(); });
        const QString antes = volcadoGpoEdad(fx.db());
        if (alta) {
            frm->pulsa(5);
            const QString valores[] = {"3", "70", "3", "79", "01 A 04 AÑOS"};
            // The box for each value in valores, in GrupoEdad field order.
            const int cajas[] = {0, 1, 8, 2, 3};
            for (int i = 0; i < 5; ++i)
                frm->caja(cajas[i])->setText(valores[i]);
        } else {
            // The navigator's key is the name. Selecting the current grid row loads that group
            // into the boxes before edit mode (6) starts.
            QVERIFY(frm->navegador().irALlave({QStringLiteral("05 A 09 AÑOS")}));
            frm->grid()->selectRow(frm->navegador().actual());
            frm->pulsa(6);
            frm->caja(3)->setText(QStringLiteral("01 A 04 AÑOS"));
        }
        frm->pulsa(8);
        QCOMPARE(p.textos(), QStringList{catalogs::kNombreRepetidoGpoEdad});
        QCOMPARE(frm->modo(), alta ? FrmCatGpoEdad::Modo::Alta : FrmCatGpoEdad::Modo::Cambio);
        QCOMPARE(volcadoGpoEdad(fx.db()), antes);
    }

    // A name stored behind the checks' back is still refused in Spanish.
    void guardaNombreRepetido()
    {
        // The store is called with no check in front of it, so the refusal has to come from the
        // store itself as a db::DbError carrying the same Spanish text.
        test::Fixture fx;
        const QString antes = volcadoGpoEdad(fx.db());
        try {
            catalogs::GuardaGpoEdad(fx.db(), GrupoEdad{"3", "70", "3", "79", "01 A 04 AÑOS"}, QString());
            // Reached only if the store did not throw.
            QFAIL("stored a repeated name");
        } catch (const db::DbError& e) {
            QCOMPARE(e.message(), catalogs::kNombreRepetidoGpoEdad);
        }
        QCOMPARE(volcadoGpoEdad(fx.db()), antes);
    }

    // With CATGPOEDAD dropped, the check's query fails, and the check must refuse rather than
    // accept (a non-null result).
    void consultaFallidaNiega()
    {
        test::Fixture fx;
        fx.db().exec(QStringLiteral("DROP TABLE CATGPOEDAD"));
        const auto r = catalogs::ValidaGpoEdad(fx.db(), GrupoEdad{"3", "1", "3", "4", "X"}, QString());
        QVERIFY(r);
    }

    // A seeded group and an inserted twin share the same bounds. Deleting with button 11 must
    // remove only the selected row, so the delete cannot be addressing rows by their bounds.
    void bajaSoloLaFilaActual()
    {
        test::Fixture fx;
        ScriptedPrompter p;
        // Two groups with the same bounds (stored before the duplicate test existed).
        fx.db().exec(QStringLiteral("INSERT INTO CATGPOEDAD VALUES ('3', 1, '3', 4, 'GEMELO')"));
        auto* frm = qobject_cast<FrmCatGpoEdad*>(catalogs::MuestraCatGpoEdad(fx.estado(), p, catalogs::anfitrionSuelto()));
        QVERIFY(frm);
        QVERIFY(frm->navegador().irALlave({QStringLiteral("GEMELO")}));
        const int total = frm->navegador().total();
        // Queues the "yes" answer for the delete confirmation, which is expected under the title
        // "Atención".
        p.responde(true);
        frm->pulsa(11);
        QCOMPARE(p.mensajes().front().titulo, QStringLiteral("Atención"));
        QCOMPARE(frm->navegador().total(), total - 1);
        QVERIFY(fx.db().exists(QStringLiteral("SELECT 1 FROM CATGPOEDAD WHERE AGRUPACION = '01 A 04 AÑOS'")));
        QVERIFY(!fx.db().exists(QStringLiteral("SELECT 1 FROM CATGPOEDAD WHERE AGRUPACION = 'GEMELO'")));
        frm->close();
    }

    // Adds a group, first against a store that fails and then for real, and then renames it.
    void altaYCambioEnVentana()
    {
        test::Fixture fx;
        ScriptedPrompter p;
        auto* frm = qobject_cast<FrmCatGpoEdad*>(catalogs::MuestraCatGpoEdad(fx.estado(), p, catalogs::anfitrionSuelto()));
        QVERIFY(frm);
        frm->pulsa(5);
        QCOMPARE(frm->modo(), FrmCatGpoEdad::Modo::Alta);
        // The label beside box 0 shows the unit's description and changes as soon as the box text
        // changes.
        QCOMPARE(frm->findChild<QLabel*>(QStringLiteral("lblDatos_10"))->text(), QStringLiteral("CVE INEXISTENTE"));
        frm->caja(0)->setText(QStringLiteral("3"));
        QCOMPARE(frm->findChild<QLabel*>(QStringLiteral("lblDatos_10"))->text(), QStringLiteral("AÑOS"));
        frm->caja(1)->setText(QStringLiteral("70"));
        frm->caja(8)->setText(QStringLiteral("3"));
        frm->caja(2)->setText(QStringLiteral("79"));
        frm->caja(3)->setText(QStringLiteral("70 A 79"));

        // A store that fails in a trigger keeps the edit and the table.
        fx.db().exec(QStringLiteral("CREATE TRIGGER no_altas BEFORE INSERT ON CATGPOEDAD BEGIN SELECT RAISE(ABORT, 'sin grupos'); END"));
        const QString antes = volcadoGpoEdad(fx.db());
        frm->pulsa(8);
        // The store's failure reaches the user as this generic Spanish text.
        QCOMPARE(p.ultimoTexto(), QStringLiteral("Un dato repite una clave o no cumple una regla de la tabla"));
        QCOMPARE(frm->modo(), FrmCatGpoEdad::Modo::Alta);
        QCOMPARE(frm->caja(3)->text(), QStringLiteral("70 A 79"));
        QCOMPARE(volcadoGpoEdad(fx.db()), antes);
        // The hourglass shown during the store must be removed on the failure path too.
        QVERIFY(QApplication::overrideCursor() == nullptr);
        fx.db().exec(QStringLiteral("DROP TRIGGER no_altas"));
        // The same edit, still in Alta, stores once the trigger is gone.
        frm->pulsa(8);
        QCOMPARE(frm->modo(), FrmCatGpoEdad::Modo::Consulta);
        QVERIFY(fx.db().exists(QStringLiteral("SELECT 1 FROM CATGPOEDAD WHERE AGRUPACION = '70 A 79' AND EDADINI = 70")));

        // Change: renamed, addressed by its old name.
        QVERIFY(frm->navegador().irALlave({QStringLiteral("70 A 79")}));
        frm->grid()->selectRow(frm->navegador().actual());
        QCOMPARE(frm->caja(3)->text(), QStringLiteral("70 A 79"));
        frm->pulsa(6);
        frm->caja(3)->setText(QStringLiteral("SETENTAS"));
        frm->pulsa(8);
        QCOMPARE(frm->modo(), FrmCatGpoEdad::Modo::Consulta);
        // The key follows the new name, so the update had to find the row by its old name. The
        // next check confirms that no row kept the old one.
        QCOMPARE(frm->navegador().llaveActual(), QStringList{QStringLiteral("SETENTAS")});
        QVERIFY(!fx.db().exists(QStringLiteral("SELECT 1 FROM CATGPOEDAD WHERE AGRUPACION = '70 A 79'")));
        frm->close();
    }

    // A refused Grabar leaves the focus in the box that had it: the next key
    // goes there, not to the unit box (whose pick list it would open). Keys
    // go to the focused box as a keyboard sends them.
    void focoQuedaTrasGrabarRechazado_data()
    {
        // Each string is typed into whichever box has the focus, and a trailing tab moves on. The
        // unit boxes advance by themselves after one character. So "3", "1\t", "3", "4\t", "otro"
        // fills boxes 0, 1, 8 and 2 in turn and leaves "otro" in the name box 3.
        QTest::addColumn<QStringList>("teclas"); // typed box by box; "\t" moves on
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("caja");       // the box that has the focus
        QTest::addColumn<bool>("falla");         // the store itself fails
        QTest::addRow("bounds that exist") << QStringList{"3", "1\t", "3", "4\t", "otro"}
                                           << "Este Grupo de Edad ya existe, por favor verifique por favor...."
                                           << "txtDatos_3" << false;
        QTest::addRow("blank final age") << QStringList{"3", "1\t", "3"} << "Este campo no puede ir en blanco"
                                         << "txtDatos_2" << false;
        QTest::addRow("blank name") << QStringList{"3", "70\t", "3", "79\t"} << "Este campo no puede ir en blanco"
                                    << "txtDatos_3" << false;
        QTest::addRow("units reversed") << QStringList{"3", "1\t", "2", "11\t", "x"}
                                        << "La clave de la edad inicial no puede ser mayor que la clave de la edad final"
                                        << "txtDatos_3" << false;
        // Typed in lower case, the name is still found to be taken.
        QTest::addRow("name taken") << QStringList{"3", "70\t", "3", "79\t", "edad no especificada"}
                                    << "Ya existe un Grupo de Edad con esa descripción, verifique por favor...."
                                    << "txtDatos_3" << false;
        QTest::addRow("store refused") << QStringList{"3", "70\t", "3", "79\t", "setentas"} << "Un dato repite una clave o no cumple una regla de la tabla"
                                       << "txtDatos_3" << true;
    }
    // After a refused Grabar, the focus must stay where typing left it, and the next key must go
    // into that box without any check or prompt.
    void focoQuedaTrasGrabarRechazado()
    {
        QFETCH(QStringList, teclas);
        QFETCH(QString, mensaje);
        QFETCH(QString, caja);
        QFETCH(bool, falla);
        test::Fixture fx;
        ScriptedPrompter p;
        // A trigger makes the insert itself fail, so this row reaches the store.
        if (falla)
            fx.db().exec(QStringLiteral(
                "CREATE TRIGGER no_altas BEFORE INSERT ON CATGPOEDAD BEGIN SELECT RAISE(ABORT, 'sin grupos'); END"));
        auto* frm = qobject_cast<FrmCatGpoEdad*>(catalogs::MuestraCatGpoEdad(fx.estado(), p, catalogs::anfitrionSuelto()));
        QVERIFY(frm);
        const auto cierra = qScopeGuard([frm] { frm->close(); });
        // Real key events reach only the active window, so the test waits for it.
        QVERIFY(QTest::qWaitForWindowActive(frm));
        frm->pulsa(5);
        // Entering Alta moves the focus to box 0 asynchronously, hence QTRY.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(frm->caja(0)));
        for (const QString& t : teclas) {
            QString texto = t;
            const bool tab = texto.endsWith(QLatin1Char('\t'));
            if (tab)
                texto.chop(1);
            QTest::keyClicks(QApplication::focusWidget(), texto);
            if (tab)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QWidget* antes = QApplication::focusWidget();
        QVERIFY(antes);
        QCOMPARE(antes->objectName(), caja);
        const QString textoAntes = qobject_cast<QLineEdit*>(antes)->text();
        const QString bd = volcadoGpoEdad(fx.db());
        frm->pulsa(8);
        QVERIFY2(p.ultimoTexto().contains(mensaje), qPrintable(p.ultimoTexto()));
        QCOMPARE(p.mensajes().size(), 1);
        QCOMPARE(frm->modo(), FrmCatGpoEdad::Modo::Alta);
        // Lets any queued focus change run before the focus is compared.
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), antes);
        // The next key lands in that box.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        // End and then 5 must append to the old text, and the message count must stay at one.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_5);
        QCOMPARE(qobject_cast<QLineEdit*>(antes)->text(), textoAntes + QLatin1Char('5'));
        QCOMPARE(p.mensajes().size(), 1);
        QCOMPARE(volcadoGpoEdad(fx.db()), bd);
    }

    // Only a move to another control of the window leaves a box: the Esc
    // question's own window, or a click on the toolbar (which lends the focus
    // to the MDI frame for a moment), runs no check of the box, here an age
    // out of its unit's range.
    void salirSoloHaciaOtroControl_data()
    {
        QTest::addColumn<bool>("barra"); // Cancelar clicked in the work area; else Esc answered Yes
        QTest::addRow("Esc question") << false;
        QTest::addRow("toolbar Cancelar") << true;
    }
    // Box 1 holds an age out of range while the form leaves edit mode, once through the Esc
    // question and once through the toolbar. Neither path may raise the box's range message.
    void salirSoloHaciaOtroControl()
    {
        QFETCH(bool, barra);
        test::Fixture fx;
        test::PrompterConVentana p;
        std::unique_ptr<shell::MdiPrincipal> mdi;
        auto* frm = test::abreCatalogo<FrmCatGpoEdad>(fx, p, barra, QStringLiteral("mnuCat_11"), QStringLiteral("frmCatGpoEdad"),
                                                catalogs::MuestraCatGpoEdad, mdi);
        QVERIFY(frm);
        // Only the Esc case closes the form here. In the toolbar case the form was opened through
        // the mdi frame held above.
        const auto cierra = qScopeGuard([frm, barra] {
            if (!barra)
                frm->close();
        });
        QVERIFY(QTest::qWaitForWindowActive(frm));
        frm->pulsa(5);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(frm->caja(0)));
        // 3 fills the unit box and moves on; 0 years is out of range.
        for (char tecla : {'3', '0'})
            QTest::keyClick(QApplication::focusWidget(), tecla);
        // The focus sits in the age box with the out-of-range 0.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(frm->caja(1)));
        QCOMPARE(frm->caja(1)->text(), QStringLiteral("0"));
        if (barra) {
            // Button 9 is clicked with the mouse so the focus really moves. The result must be no
            // prompt at all.
            QTest::mouseClick(frm->barra()->widgetForAction(frm->barra()->boton(9)), Qt::LeftButton);
            QCOMPARE(p.textos(), QStringList());
        } else {
            p.responde(true);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            // The cancel question is the only prompt. The range message is absent.
            QCOMPARE(p.textos(), QStringList{QStringLiteral(
                                     "Esta usted en modo de Alta o Edición de un registro.\n\n¿Desea cancelar esta operación?")});
        }
        QCOMPARE(frm->modo(), FrmCatGpoEdad::Modo::Consulta);
    }

    // With an empty table, navigation buttons 1 to 4 are disabled, and edit (6) and delete (11)
    // each give one beep and leave the mode alone. A search reports nothing found and clears box
    // 4.
    void sinFilasPitaYBuscaSinRomper()
    {
        test::Fixture fx;
        ScriptedPrompter p;
        fx.db().exec(QStringLiteral("DELETE FROM CATGPOEDAD"));
        auto* frm = qobject_cast<FrmCatGpoEdad*>(catalogs::MuestraCatGpoEdad(fx.estado(), p, catalogs::anfitrionSuelto()));
        for (int i = 1; i <= 4; ++i)
            QVERIFY(!frm->barra()->habilitado(i));
        frm->pulsa(6);
        frm->pulsa(11);
        QCOMPARE(p.beeps(), 2);
        QCOMPARE(frm->modo(), FrmCatGpoEdad::Modo::Consulta);
        test::teclea(frm->caja(4), QStringLiteral("3"));
        QCOMPARE(p.ultimoTexto(), QStringLiteral("No se encontro ningun registro...."));
        QCOMPARE(frm->caja(4)->text(), QString());
        frm->close();
    }

    // Moving the focus out of the age box runs its range check: 24 in unit 0 is refused and the
    // focus returns to box 1. The refocus may come later, hence QTRY.
    void alSalirDeLaEdad()
    {
        test::Fixture fx;
        ScriptedPrompter p;
        auto* frm = qobject_cast<FrmCatGpoEdad*>(catalogs::MuestraCatGpoEdad(fx.estado(), p, catalogs::anfitrionSuelto()));
        QVERIFY(QTest::qWaitForWindowActive(frm));
        frm->pulsa(5);
        frm->caja(0)->setText(QStringLiteral("0"));
        frm->caja(1)->setFocus();
        test::teclea(frm->caja(1), QStringLiteral("24"));
        frm->caja(8)->setFocus();
        QCOMPARE(p.ultimoTexto(), QStringLiteral("Valor incorrecto para clave de edad en H O R A S, verifique por favor....."));
        QTRY_COMPARE(QApplication::focusWidget(), frm->caja(1));
        p.limpia();
        // 97 in the same unit leaves the box with no message.
        frm->caja(1)->setText(QStringLiteral("97"));
        frm->caja(8)->setFocus();
        QCOMPARE(p.mensajes().size(), 0);
        p.responde(true);
        QTest::keyClick(frm->caja(8), Qt::Key_Escape);
        QCOMPARE(p.mensajes().front().texto,
                 QStringLiteral("Esta usted en modo de Alta o Edición de un registro.\n\n¿Desea cancelar esta operación?"));
        QCOMPARE(frm->modo(), FrmCatGpoEdad::Modo::Consulta);
        frm->close();
    }

    // Text typed in box 7 filters the rows by name, in lower case and matching part of the name.
    // Button 7 clears the box and brings every row back.
    void busqueda()
    {
        test::Fixture fx;
        ScriptedPrompter p;
        auto* frm = qobject_cast<FrmCatGpoEdad*>(catalogs::MuestraCatGpoEdad(fx.estado(), p, catalogs::anfitrionSuelto()));
        test::teclea(frm->caja(7), QStringLiteral("adelante"));
        QCOMPARE(frm->navegador().cuenta(), 1);
        QCOMPARE(frm->caja(3)->text(), QStringLiteral("DE 65 AÑOS EN ADELANTE"));
        frm->pulsa(7);
        QCOMPARE(frm->caja(7)->text(), QString());
        QCOMPARE(frm->navegador().cuenta(), frm->navegador().total());
        frm->close();
    }
};

QTEST_MAIN(TstGpoEdad)
#include "tst_gpo_edad.moc"
