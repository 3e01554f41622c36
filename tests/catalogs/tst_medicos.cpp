/*
 * Exercises the physicians catalog at two levels. The data functions are checked directly:
 * validation returns a message and the index of the box to focus, saving trims fields and pads the
 * licence to 15 digits, and deleting is refused while the licence appears in VELMORIAS or
 * INTERCONSULTAS. Through the form, toolbar buttons pressed with pulsa(n) move it between
 * Consulta, Alta and Cambio, and the search boxes filter the navigator. Failure cases cover an
 * engine-refused insert, a database held by another program and a closed connection; in each, what
 * was typed must survive, nothing may be stored and the wait cursor must be restored.
 */
#include "base_ocupada.h"
#include "fixture.h"
#include "ventana_catalogo.h"

#include "catalogs/abridores.h"
#include "catalogs/frm_medicos.h"
#include "catalogs/medicos.h"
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
using catalogs::DatosMedico;
using catalogs::FrmMedicos;
using ui::ScriptedPrompter;
using test::volcadoMedicos;

namespace {

// Takes the smallest unit key in CATNOVEK. On an empty table MIN gives NULL, which converts to an
// empty string.
QString unaNovek(db::Database& db) { return db.scalar(QStringLiteral("SELECT MIN(NOVEK) FROM CATNOVEK")).toString(); }

// Inserts with bound parameters and no padding, so callers pass licences already 15 digits long or
// padded by rellenaCedula.
void agregaMedico(db::Database& db, const QString& novek, const QString& cedula, const QString& nombre)
{
    db.exec(QStringLiteral("INSERT INTO Medicos (NOVEK, CEDULA, NOMBREMED) VALUES (?, ?, ?)"), {novek, cedula, nombre});
}

} // namespace

class TstMedicos : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::preparaEntorno(); }

    void checaDatos_data()
    {
        QTest::addColumn<QString>("novek");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("cedula");
        QTest::addColumn<QString>("mensaje");
        // caja is the index of the box the check points the user to; -1 together with an empty
        // message means the data was accepted.
        QTest::addColumn<int>("caja");
        // "@" stands for a valid unit key, which is only known once the fixture's database is
        // open; the test swaps it for the real one.
        const QString ok = QStringLiteral("@");
        // A key of only spaces counts as not captured.
        QTest::addRow("sin novek") << "  " << "" << "" << "No ha capturado la clave NOVEK de la Unidad, verifique por favor....." << 0;
        QTest::addRow("novek inexistente") << "ABC" << "" << "" << "La NOVEK no es correcta, verifique por favor....." << 0;
        // A key with an apostrophe is just not found; it does not break the lookup query.
        QTest::addRow("novek con apostrofo") << "A'B" << "X" << "1" << "La NOVEK no es correcta, verifique por favor....." << 0;
        QTest::addRow("sin nombre") << ok << " " << "" << "El nombre del Médico no puede ir sin datos, verifique por favor...." << 5;
        QTest::addRow("sin cedula") << ok << "PEREZ" << " " << "El Número de Cédula no puede ir sin datos, verifique por favor...." << 6;
        // The boxes' sets govern typing; a name stored or received saves as it is.
        QTest::addRow("punto en nombre") << ok << "DR. MIGUEL RAMIREZ" << "1" << "" << -1;
        QTest::addRow("acento en nombre") << ok << "JOSÉ" << "1" << "" << -1;
        // Sixteen digits, longer than the padded width, still passes the check.
        QTest::addRow("cedula larga") << ok << "PEREZ" << QString(16, QLatin1Char('1')) << "" << -1;
        // "1234" is refused because the seeded licence is rellenaCedula("1234"), so the check
        // compares the padded form.
        QTest::addRow("duplicada") << ok << "OTRO" << "1234" << "Ya existe un Médico con esa cédula en la Unidad, verifique por favor....." << 6;
        QTest::addRow("enie en nombre") << ok << "NUÑEZ PEÑA" << "999" << "" << -1;
    }
    void checaDatos()
    {
        QFETCH(QString, novek);
        QFETCH(QString, nombre);
        QFETCH(QString, cedula);
        QFETCH(QString, mensaje);
        QFETCH(int, caja);
        test::Fixture fx;
        const QString n = unaNovek(fx.db());
        if (novek == QStringLiteral("@"))
            novek = n;
        agregaMedico(fx.db(), n, catalogs::rellenaCedula(QStringLiteral("1234")), QStringLiteral("PRIMERO"));
        // Dumping the table before and after proves the check writes nothing, whatever its
        // verdict.
        const QString antes = volcadoMedicos(fx.db());
        const auto r = catalogs::ChecaDatosMedicos(fx.db(), DatosMedico{novek, nombre, cedula}, true);
        QCOMPARE(r ? r->mensaje : QString(), mensaje);
        QCOMPARE(r ? r->caja : -1, caja);
        QCOMPARE(volcadoMedicos(fx.db()), antes);
    }

    void guardaYBorra()
    {
        test::Fixture fx;
        const QString n = unaNovek(fx.db());
        // The trailing space on the key and the spaces around the name are trimmed, and "1234" is
        // left-padded with zeros to 000000000001234. The returned key is {unit, padded licence}.
        const QStringList llave = catalogs::GuardaMedico(fx.db(), DatosMedico{n + QLatin1Char(' '), QStringLiteral(" ANA "), QStringLiteral("1234")}, true);
        QCOMPARE(llave, (QStringList{n, QStringLiteral("000000000001234")}));
        QCOMPARE(volcadoMedicos(fx.db()), n + QStringLiteral("|000000000001234|ANA"));
        // An update (false) finds the row by the earlier key; the empty licence leaves the stored
        // one alone and only the name changes.
        catalogs::GuardaMedico(fx.db(), DatosMedico{n, QStringLiteral("ANA MARIA"), QString()}, false, llave);
        QCOMPARE(volcadoMedicos(fx.db()), n + QStringLiteral("|000000000001234|ANA MARIA"));

        // Named in a stored sheet, as responsible or consulting: kept.
        fx.db().exec(QStringLiteral("INSERT INTO VELMORIAS (NOVEK, FOLIO, FECHAALTA, CEDULARESP) VALUES (?, '1', '2004-01-02', ?)"), {n, llave[1]});
        QCOMPARE(catalogs::BorraMedico(fx.db(), n, llave[1]), catalogs::ResultadoBorrado::EnUso);
        fx.db().exec(QStringLiteral("UPDATE VELMORIAS SET CEDULARESP = 'OTRA'"));
        fx.db().exec(QStringLiteral("INSERT INTO INTERCONSULTAS (NOVEK, FOLIO, FECHAALTA, CEDULA) VALUES (?, '1', '2004-01-02', ?)"), {n, llave[1]});
        QCOMPARE(catalogs::BorraMedico(fx.db(), n, llave[1]), catalogs::ResultadoBorrado::EnUso);
        QVERIFY(!volcadoMedicos(fx.db()).isEmpty());
        fx.db().exec(QStringLiteral("DELETE FROM INTERCONSULTAS"));
        QCOMPARE(catalogs::BorraMedico(fx.db(), n, llave[1]), catalogs::ResultadoBorrado::Borrado);
        QCOMPARE(volcadoMedicos(fx.db()), QString());
    }

    void ventanaAltaRellenaYGuarda()
    {
        test::Fixture fx;
        ScriptedPrompter p;
        const QString n = unaNovek(fx.db());
        agregaMedico(fx.db(), n, QStringLiteral("000000000000005"), QStringLiteral("ZETA"));
        auto* frm = qobject_cast<FrmMedicos*>(catalogs::MuestraCatMedicos(fx.estado(), p, catalogs::anfitrionSuelto()));
        QVERIFY(frm);
        QVERIFY(QTest::qWaitForWindowActive(frm));
        // The title counts records, here the single seeded physician.
        QCOMPARE(frm->windowTitle(), QStringLiteral("Catálogo de Médicos.  Registro: 1 de 1"));
        frm->pulsa(5);
        QCOMPARE(frm->modo(), FrmMedicos::Modo::Alta);
        // Typing the key in lower case still fills the unit label lblDatos_0, so the box turns the
        // text into a known key.
        test::teclea(frm->caja(0), n.toLower());
        QCOMPARE(frm->findChild<QLabel*>(QStringLiteral("lblDatos_0"))->text().isEmpty(), false);
        frm->caja(5)->setFocus();
        // The name box upper-cases as it is typed, ñ included.
        test::teclea(frm->caja(5), QStringLiteral("ñu x"));
        QCOMPARE(frm->caja(5)->text(), QStringLiteral("ÑU X"));
        frm->caja(6)->setFocus();
        test::teclea(frm->caja(6), QStringLiteral("1234"));
        // Leaving the licence box pads "1234" to 15 digits.
        QTest::keyClick(frm->caja(6), Qt::Key_Tab);
        QCOMPARE(frm->caja(6)->text(), QStringLiteral("000000000001234"));
        QVERIFY(QApplication::focusWidget() != frm->caja(6));
        QVERIFY(QApplication::focusWidget() != frm->caja(0)); // one box on, not two
        // Reopening during the add leaves it alone.
        catalogs::MuestraCatMedicos(fx.estado(), p, catalogs::anfitrionSuelto());
        QCOMPARE(frm->modo(), FrmMedicos::Modo::Alta);
        QCOMPARE(frm->caja(5)->text(), QStringLiteral("ÑU X"));
        // A good save shows no message, returns to Consulta and makes the new row current by its
        // padded key.
        frm->pulsa(8);
        QCOMPARE(p.mensajes().size(), 0);
        QCOMPARE(frm->modo(), FrmMedicos::Modo::Consulta);
        QCOMPARE(frm->navegador().llaveActual(), (QStringList{n, QStringLiteral("000000000001234")}));
        QCOMPARE(frm->caja(5)->text(), QStringLiteral("ÑU X"));

        // A duplicate is refused and the add goes on with what was typed.
        frm->pulsa(5);
        frm->caja(0)->setText(n);
        frm->caja(5)->setText(QStringLiteral("OTRO"));
        frm->caja(6)->setText(QStringLiteral("000000000001234"));
        const QString antes = volcadoMedicos(fx.db());
        frm->pulsa(8);
        QCOMPARE(p.ultimoTexto(), QStringLiteral("Ya existe un Médico con esa cédula en la Unidad, verifique por favor....."));
        QCOMPARE(frm->modo(), FrmMedicos::Modo::Alta);
        QCOMPARE(frm->caja(5)->text(), QStringLiteral("OTRO"));
        // A store the engine refuses keeps the edit too.
        fx.db().exec(QStringLiteral("CREATE TRIGGER no_altas BEFORE INSERT ON Medicos BEGIN SELECT RAISE(ABORT, 'sin altas'); END"));
        // A different licence gets past the duplicate check, so the failure comes from the
        // trigger.
        frm->caja(6)->setText(QStringLiteral("77"));
        frm->pulsa(8);
        QCOMPARE(p.ultimoTexto(), QStringLiteral("Un dato repite una clave o no cumple una regla de la tabla"));
        QCOMPARE(frm->modo(), FrmMedicos::Modo::Alta);
        // After the refusal, Grabar is still enabled, the table is unchanged and no wait cursor is
        // left behind.
        QVERIFY(frm->barra()->habilitado(8));
        QCOMPARE(volcadoMedicos(fx.db()), antes);
        QVERIFY(QApplication::overrideCursor() == nullptr);
        // Answering yes to the Esc question lets the cancel go through to Consulta.
        p.responde(true);
        QTest::keyClick(frm->caja(5), Qt::Key_Escape);
        QCOMPARE(frm->modo(), FrmMedicos::Modo::Consulta);
        frm->close();
    }

    // A stored physician whose name holds characters the name box does not
    // take ("DR. X", as packages bring them) is saved by Cambios as it stands,
    // or with more typed after it; the keys go to the focused box as a
    // keyboard sends them.
    void cambioDeNombreGuardadoSeGraba_data()
    {
        QTest::addColumn<QString>("guardado");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("queda");
        QTest::addRow("unchanged") << "DR. X" << "" << "DR. X";
        QTest::addRow("typed after") << "DR. MIGUEL RAMIREZ" << " lopez" << "DR. MIGUEL RAMIREZ LOPEZ";
        QTest::addRow("accent and apostrophe") << "JOSÉ O'NEIL" << "" << "JOSÉ O'NEIL";
    }
    void cambioDeNombreGuardadoSeGraba()
    {
        QFETCH(QString, guardado);
        QFETCH(QString, tecleado);
        QFETCH(QString, queda);
        test::Fixture fx;
        ScriptedPrompter p;
        const QString n = unaNovek(fx.db());
        agregaMedico(fx.db(), n, QStringLiteral("000000000000005"), guardado);
        auto* frm = qobject_cast<FrmMedicos*>(catalogs::MuestraCatMedicos(fx.estado(), p, catalogs::anfitrionSuelto()));
        QVERIFY(frm);
        // Closes the form on every exit, including an early return from a failed QCOMPARE.
        const auto cierra = qScopeGuard([frm] { frm->close(); });
        QVERIFY(QTest::qWaitForWindowActive(frm));
        QCOMPARE(frm->caja(5)->text(), guardado);
        frm->pulsa(6);
        QCOMPARE(frm->modo(), FrmMedicos::Modo::Cambio);
        // Focus reaches the name box through the event loop, so the check retries until it
        // arrives.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(frm->caja(5)));
        // End puts the cursor after the stored name, so typed text is appended; " lopez" arrives
        // as " LOPEZ".
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QTest::keyClicks(QApplication::focusWidget(), tecleado);
        frm->pulsa(8);
        // No prompt at all: the stored characters the box would not accept when typed are not
        // questioned on save.
        QCOMPARE(p.textos(), QStringList());
        QCOMPARE(frm->modo(), FrmMedicos::Modo::Consulta);
        QCOMPARE(volcadoMedicos(fx.db()), n + QStringLiteral("|000000000000005|") + queda);
    }

    // Only a move to another control of the window leaves a box: the Esc
    // question's own window, or a click on the toolbar (which lends the focus
    // to the MDI frame for a moment), does not check the unit key typed.
    void salirSoloHaciaOtroControl_data()
    {
        QTest::addColumn<bool>("barra"); // Cancelar clicked in the work area; else Esc answered Yes
        QTest::addRow("Esc question") << false;
        QTest::addRow("toolbar Cancelar") << true;
    }
    void salirSoloHaciaOtroControl()
    {
        QFETCH(bool, barra);
        test::Fixture fx;
        test::PrompterConVentana p;
        // The pointer outlives the form, so whatever abreCatalogo places in it stays alive for the
        // whole test.
        std::unique_ptr<shell::MdiPrincipal> mdi;
        auto* frm = test::abreCatalogo<FrmMedicos>(fx, p, barra, QStringLiteral("mnuCat_21"), QStringLiteral("frmMedicos"),
                                                catalogs::MuestraCatMedicos, mdi);
        QVERIFY(frm);
        // The guard closes the form only in the Esc case, when barra is false.
        const auto cierra = qScopeGuard([frm, barra] {
            if (!barra)
                frm->close();
        });
        QVERIFY(QTest::qWaitForWindowActive(frm));
        frm->pulsa(5);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(frm->caja(0)));
        // Lower-case "abc" arrives as "ABC", so the text is a unit key that does not exist.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
        QCOMPARE(frm->caja(0)->text(), QStringLiteral("ABC"));
        if (barra) {
            // Clicks the toolbar's own widget for button 9 instead of calling pulsa, so the focus
            // changes a real mouse click causes happen too.
            QTest::mouseClick(frm->barra()->widgetForAction(frm->barra()->boton(9)), Qt::LeftButton);
            // Cancelling from the toolbar asks nothing.
            QCOMPARE(p.textos(), QStringList());
        } else {
            p.responde(true);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QCOMPARE(p.textos(), QStringList{QStringLiteral(
                                     "Se perderan los cambios hechos al registro actual.\n\n¿Desea terminar esta operación?")});
        }
        QCOMPARE(frm->modo(), FrmMedicos::Modo::Consulta);
        // Zero beeps shows that the invalid key "ABC" was never checked.
        QCOMPARE(p.beeps(), 0);
    }

    void cambiosYBajasSinFilasPitan()
    {
        test::Fixture fx;
        ScriptedPrompter p;
        auto* frm = qobject_cast<FrmMedicos*>(catalogs::MuestraCatMedicos(fx.estado(), p, catalogs::anfitrionSuelto()));
        QVERIFY(frm);
        // With no rows, Cambios and the delete each only beep: two beeps, no message, and the mode
        // stays Consulta.
        frm->pulsa(6);
        frm->pulsa(11);
        QCOMPARE(p.beeps(), 2);
        QCOMPARE(frm->modo(), FrmMedicos::Modo::Consulta);
        QCOMPARE(p.mensajes().size(), 0);
        frm->close();
    }

    void bajaEnUsoSeNiega()
    {
        test::Fixture fx;
        ScriptedPrompter p;
        const QString n = unaNovek(fx.db());
        agregaMedico(fx.db(), n, QStringLiteral("000000000000005"), QStringLiteral("ZETA"));
        // Only INTERCONSULTAS names the seeded licence, yet the refusal message speaks of
        // velmorias; the row count stays 1.
        fx.db().exec(QStringLiteral("INSERT INTO INTERCONSULTAS (NOVEK, FOLIO, FECHAALTA, CEDULA) VALUES (?, '1', '2004-01-02', '000000000000005')"), {n});
        auto* frm = qobject_cast<FrmMedicos*>(catalogs::MuestraCatMedicos(fx.estado(), p, catalogs::anfitrionSuelto()));
        p.responde(true);
        frm->pulsa(11);
        QCOMPARE(p.ultimoTexto(), QStringLiteral("El médico no se puede borrar, ya que tiene velmorias registradas, verifique por favor...."));
        QCOMPARE(frm->navegador().total(), 1);
        frm->close();
    }

    void busquedas()
    {
        test::Fixture fx;
        ScriptedPrompter p;
        const QString n = unaNovek(fx.db());
        agregaMedico(fx.db(), n, QStringLiteral("000000000001234"), QStringLiteral("ALBA PEÑA"));
        agregaMedico(fx.db(), n, QStringLiteral("120000000000000"), QStringLiteral("BETO"));
        agregaMedico(fx.db(), n, QStringLiteral("000000000000012"), QStringLiteral("CALO"));
        auto* frm = qobject_cast<FrmMedicos*>(catalogs::MuestraCatMedicos(fx.estado(), p, catalogs::anfitrionSuelto()));
        // Licence search matches from the start: "12" finds only 120000000000000 (BETO), not the
        // zero-padded licences that merely contain 12.
        test::teclea(frm->caja(20), QStringLiteral("12"));
        QCOMPARE(frm->navegador().cuenta(), 1);
        QCOMPARE(frm->caja(5)->text(), QStringLiteral("BETO"));
        // Refrescar brings back all rows before the name search.
        frm->pulsa(7);
        // "ña" is upper-cased to ÑA and finds ALBA PEÑA, whose name does not start with ÑA.
        test::teclea(frm->caja(19), QStringLiteral("ña"));
        QCOMPARE(frm->caja(19)->text(), QStringLiteral("ÑA"));
        QCOMPARE(frm->navegador().cuenta(), 1);
        QCOMPARE(frm->windowTitle(), QStringLiteral("Catálogo de Médicos.  Registro: 1 de 1"));
        // "ÑAX" matches nothing: a message is shown, the box is emptied and all three rows come
        // back.
        test::teclea(frm->caja(19), QStringLiteral("x"));
        QCOMPARE(p.ultimoTexto(), QStringLiteral("No se encontro ningun registro...."));
        QCOMPARE(frm->caja(19)->text(), QString());
        QCOMPARE(frm->navegador().cuenta(), 3);
        frm->close();
    }

    // Three physicians of one unit, listed CALO, ALBA, BETO (by licence).
    static FrmMedicos* abreTres(test::Fixture& fx, ScriptedPrompter& p)
    {
        const QString n = unaNovek(fx.db());
        agregaMedico(fx.db(), n, QStringLiteral("000000000001234"), QStringLiteral("ALBA"));
        agregaMedico(fx.db(), n, QStringLiteral("120000000000000"), QStringLiteral("BETO"));
        agregaMedico(fx.db(), n, QStringLiteral("000000000000012"), QStringLiteral("CALO"));
        // Returns null when the form does not open, so each caller verifies the pointer.
        return qobject_cast<FrmMedicos*>(catalogs::MuestraCatMedicos(fx.estado(), p, catalogs::anfitrionSuelto()));
    }

    // "Refrescar" shows every physician with the search boxes empty and makes
    // current the row the last search step kept; without a search, the first.
    void refrescarVuelveALaFilaDeLaBusqueda_data()
    {
        QTest::addColumn<QString>("busca");
        QTest::addColumn<QString>("actual");
        QTest::addRow("after a search") << "BE" << "ALBA";
        QTest::addRow("without a search") << "" << "CALO";
    }
    void refrescarVuelveALaFilaDeLaBusqueda()
    {
        QFETCH(QString, busca);
        QFETCH(QString, actual);
        test::Fixture fx;
        ScriptedPrompter p;
        FrmMedicos* frm = abreTres(fx, p);
        QVERIFY(frm);
        const auto cierra = qScopeGuard([frm] { frm->close(); });
        QVERIFY(QTest::qWaitForWindowActive(frm));
        frm->pulsa(3); // ALBA
        // "B" keeps ALBA and shows ALBA and BETO; "E" keeps ALBA and shows BETO.
        test::teclea(frm->caja(19), busca);
        frm->pulsa(4);
        frm->pulsa(7);
        QCOMPARE(frm->navegador().cuenta(), 3);
        // Refrescar empties all three search boxes: unit, name and licence.
        for (int i : {10, 19, 20})
            QCOMPARE(frm->caja(i)->text(), QString());
        QCOMPARE(frm->caja(5)->text(), actual);
        // The grid's current row follows the navigator's current row.
        QCOMPARE(frm->grid()->currentIndex().row(), frm->navegador().actual());
        if (!busca.isEmpty())
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(frm->caja(19)));
        QCOMPARE(p.mensajes().size(), 0);
    }

    // Grabar, Cancelar and the delete read the list again whole and leave the
    // search boxes' texts alone; the first row is current afterwards.
    void busquedaQuedaTrasGrabarCancelarYBorrar_data()
    {
        QTest::addColumn<int>("accion");
        QTest::addRow("saved change") << 6;
        QTest::addRow("cancelled add") << 5;
        QTest::addRow("delete") << 11;
    }
    void busquedaQuedaTrasGrabarCancelarYBorrar()
    {
        QFETCH(int, accion);
        test::Fixture fx;
        ScriptedPrompter p;
        FrmMedicos* frm = abreTres(fx, p);
        QVERIFY(frm);
        const auto cierra = qScopeGuard([frm] { frm->close(); });
        // Types the first two letters of the unit key in lower case into the unit search box.
        test::teclea(frm->caja(10), frm->caja(0)->text().left(2).toLower());
        // "bet" narrows the list to BETO alone.
        test::teclea(frm->caja(19), QStringLiteral("bet"));
        QCOMPARE(frm->navegador().cuenta(), 1);
        // Keeps the box text as the box stores it, upper-cased, for the check after the action.
        const QString novek = frm->caja(10)->text();
        if (accion == 6) {
            frm->pulsa(6);
            frm->caja(5)->setText(QStringLiteral("BETO ZETA"));
            frm->pulsa(8);
            QVERIFY(fx.db().exists(QStringLiteral("SELECT 1 FROM Medicos WHERE NOMBREMED = 'BETO ZETA'")));
        } else if (accion == 5) {
            frm->pulsa(5);
            frm->caja(5)->setText(QStringLiteral("NADIE"));
            frm->pulsa(9);
        } else {
            p.responde(true);
            frm->pulsa(11);
            QVERIFY(!fx.db().exists(QStringLiteral("SELECT 1 FROM Medicos WHERE NOMBREMED = 'BETO'")));
        }
        QCOMPARE(frm->modo(), FrmMedicos::Modo::Consulta);
        QCOMPARE(frm->caja(10)->text(), novek);
        QCOMPARE(frm->caja(19)->text(), QStringLiteral("BET"));
        // Each action reloads the whole list even though the search texts remain, and CALO, lowest
        // by licence, becomes current.
        QCOMPARE(frm->navegador().cuenta(), frm->navegador().total());
        QCOMPARE(frm->navegador().actual(), 0);
        QCOMPARE(frm->caja(5)->text(), QStringLiteral("CALO"));
        // The next keystroke searches with every box's text again.
        test::teclea(frm->caja(20), QStringLiteral("1"));
        if (accion == 11) {
            QCOMPARE(p.ultimoTexto(), QStringLiteral("No se encontro ningun registro...."));
            QCOMPARE(frm->navegador().cuenta(), 2);
        } else {
            QCOMPARE(frm->navegador().cuenta(), 1);
        }
    }

    // Another program holding the year database: the refused store is told
    // in Spanish, the add goes on with what was typed and nothing is stored.
    void grabaConBaseOcupada()
    {
        test::Fixture fx;
        ScriptedPrompter p;
        const QString n = unaNovek(fx.db());
        auto* frm = qobject_cast<FrmMedicos*>(catalogs::MuestraCatMedicos(fx.estado(), p, catalogs::anfitrionSuelto()));
        QVERIFY(frm);
        const auto cierra = qScopeGuard([frm] { frm->close(); });
        frm->pulsa(5);
        frm->caja(0)->setText(n);
        frm->caja(5)->setText(QStringLiteral("MEDICO NUEVO"));
        frm->caja(6)->setText(QStringLiteral("000000000004321"));
        {
            // The database is held only inside this block, so only the save meets the lock.
            test::BaseOcupada ocupada(fx.db());
            QVERIFY(ocupada.activa());
            frm->pulsa(8);
        }
        // Exactly one message, the Spanish busy-database text, shown under the catalog's title.
        QCOMPARE(p.textos(), QStringList{QStringLiteral("La base de datos está en uso por otro programa")});
        QCOMPARE(p.mensajes().last().titulo, QStringLiteral("Catálogo de Médicos"));
        QCOMPARE(frm->modo(), FrmMedicos::Modo::Alta);
        QCOMPARE(frm->caja(5)->text(), QStringLiteral("MEDICO NUEVO"));
        QCOMPARE(volcadoMedicos(fx.db()), QString());
        // The wait cursor set during the save is restored even though the store failed.
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void conexionCerradaRestauraPunteroYEstado()
    {
        test::Fixture fx;
        ScriptedPrompter p;
        // With the connection closed, reading the catalog fails, so no form is returned. One
        // message starting with the read-failure prefix is shown, the cursor is restored and the
        // state message stays empty.
        fx.db().close();
        QWidget* w = catalogs::MuestraCatMedicos(fx.estado(), p, catalogs::anfitrionSuelto());
        QVERIFY(!w);
        QCOMPARE(p.mensajes().size(), 1);
        QVERIFY(p.ultimoTexto().startsWith(QStringLiteral("No se pudo leer el catálogo: ")));
        QVERIFY(QApplication::overrideCursor() == nullptr);
        QCOMPARE(fx.estado().mensaje(), QString());
    }
};

QTEST_MAIN(TstMedicos)
#include "tst_medicos.moc"
