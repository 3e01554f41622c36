// The capture window offscreen, opened from the main window's menu: record
// display, navigation, the modes, storing, changing and deleting sheets with
// their lists, and the failures the clerk must be told of.
#include "base_ocupada.h"
#include "entrada.h"
#include "fixture.h"
#include "support_catalogos.h"
#include "support_velmorias.h"

#include "capture/frm_velmorias.h"
#include "capture/lista_hija.h"
#include "db/database.h"
#include "shell/enlaces.h"
#include "shell/mdi_principal.h"
#include "ui/barra.h"
#include "ui/general.h"
#include "ui/ganchos.h"
#include "ui/prompter.h"

#include "ui/campo.h"
#include "ui/etiqueta.h"

#include <QAction>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QMenu>
#include <QLabel>
#include <QTableView>
#include <QtTest>

using namespace vel;
using capture::Caja;
using capture::FrmVelmorias;
using capture::Lista;
using capture::Modo;
using Tipo = ui::ScriptedPrompter::Tipo;

namespace {

// The unit key of every sheet tresHojas stores. Altas keeps it in box 5 as the starting unit of a
// new sheet.
const QString kNovek = QStringLiteral("36HG0000011");

// The main window with the capture window opened from its menu.
struct Ventana {
    // Holds the test database. The catalogues are loaded before the window opens so that the
    // labels resolve.
    test::Fixture fx;
    // Answers the questions in the order given to responde and records every beep and message.
    // Tests call limpia before the step they check, so earlier entries do not count.
    ui::ScriptedPrompter p;
    // Built only after the data is seeded, because opening the capture window reads the sheets
    // straight away.
    std::unique_ptr<shell::MdiPrincipal> mdi;
    // Null when opening failed. abre sets it again each time the menu entry is chosen.
    FrmVelmorias* w = nullptr;

    // The order matters: catalogues first, then the caller's rows, then the main window and the
    // capture window, so the first sheet shown is one of the seeded ones.
    explicit Ventana(const std::function<void(db::Database&)>& datos = {})
    {
        test::ponCatalogosHoja(fx.db());
        if (datos)
            datos(fx.db());
        mdi = std::make_unique<shell::MdiPrincipal>(fx.estado(), p);
        shell::enlazaSubsistemas(*mdi);
        mdi->resize(1280, 800);
        mdi->show();
        QApplication::setActiveWindow(mdi.get());
        (void)QTest::qWaitForWindowActive(mdi.get());
        abre();
    }
    // Chooses the capture entry of the menu, then fixes the window's rule clock to test::kHoyHoja,
    // so date checks and stored creation dates see the same day on every run.
    void abre()
    {
        mdi->entrada(QStringLiteral("mnuCapt_3"))->trigger();
        w = qobject_cast<FrmVelmorias*>(mdi->ventanaUnica(QStringLiteral("frmVelmorias")));
        if (w)
            w->reglas().setReloj([] { return test::kHoyHoja; });
    }
    QString txt(int i) const { return w->txtDatos(i)->text(); }
    // Reads the masked text, which is "__/__/____" while the date box is empty.
    QString msk(int i) const { return w->mskDatos(i)->texto(); }
    // Presses a toolbar button by number. The tests use 1 to 4 to browse, 5 for Altas, 6 for
    // Cambios, 8 for Grabar, 9 for Cancelar, 11 to delete and 13 for Cerrar.
    void boton(int b) { w->barra()->pulsa(b); }
};

// Types a whole sheet into the boxes as the clerk leaves them.
void escribeHoja(FrmVelmorias* w, capture::Hoja h, const QString& folio)
{
    h.txt(5) = h.txt(5).trimmed();
    // The folio comes from the caller, so two sheets typed from the same template do not share a
    // key.
    h.txt(6) = folio;
    for (int i = 0; i < capture::Hoja::kCajas; ++i) {
        capture::CajaCaptura* c = w->txtDatos(i);
        // Skips the entry boxes of the lists (condition, procedure, consultant, medicine); their
        // rows are added with agregaEnLista instead.
        if (!c || i == 22 || i == 17 || i == 65 || i == 18)
            continue;
        // A box the sheet rules disable is disabled here as well, so the store sees what a clerk
        // could have typed.
        if (h.habilitada(i)) {
            ui::HabilitaCampo(c);
            c->setText(h.txt(i));
        } else {
            ui::DeshabilitaCampo(c);
        }
    }
    // The dates go through ponTexto on the masked boxes rather than setText.
    w->mskDatos(0)->ponTexto(h.msk(0));
    w->mskDatos(2)->ponTexto(h.msk(2));
}

// Joins each row's fields with colons, so a row of several columns compares as one string, as in
// "1:8904".
QStringList columna(db::Database& db, const QString& sql, const db::Params& p = {})
{
    QStringList r;
    const db::RowSet rs = db.rows(sql, p);
    for (int i = 0; i < rs.size(); ++i) {
        QStringList campos;
        for (const QVariant& v : rs.rows[static_cast<size_t>(i)])
            campos << v.toString();
        r << campos.join(QLatin1Char(':'));
    }
    return r;
}

// Folios 1, 2 and 3, discharged on 10, 9 and 11 March. In discharge-date order the window opens on
// folio 2. Only folio 1 carries a procedure, a medicine and a consultant.
void tresHojas(db::Database& db)
{
    test::guardaHojaCompleta(db, {kNovek, "00000001", "2004-03-10", {"J069", "R509"}, {"8904"}, {"01234"},
                                  {"000000001234567"}, "UNO"});
    test::guardaHojaCompleta(db, {kNovek, "00000002", "2004-03-09", {"J069", "A090", "R509"}, {}, {}, {}, "DOS"});
    test::guardaHojaCompleta(db, {kNovek, "00000003", "2004-03-11", {"J069"}, {}, {}, {}, "TRES"});
}

const QString kNovek2 = QStringLiteral("36HG0000022");
const QString kCedula = QStringLiteral("000000001234567");
const QString kConsultor = QStringLiteral("000000007654321");

// Two sheets whose boxes share codes under different parents: the same
// municipality number in two states, the same licence numbers in two units.
void mismosCodigosOtrosPadres(db::Database& db)
{
    // A second unit, so the same codes can sit under two parents.
    db.exec(QStringLiteral("INSERT OR REPLACE INTO CATNOVEK (NOVEK, DESCUNIDAD) VALUES (?, 'CENTRO DE SALUD DOS')"),
            {kNovek2});
    db.exec(QStringLiteral("INSERT OR REPLACE INTO CATESTADOS (EDO, DESCRIP) VALUES ('15', 'ESTADO QUINCE')"));
    // Municipality 015 under state 15 shares its number with the municipality the first unit's
    // sheet shows as CUAUHTEMOC.
    db.exec(QStringLiteral("INSERT OR REPLACE INTO CATMPO (EDO, MPO, DESCRIP) VALUES ('15', '015', 'Municipio Quince')"));
    // Each licence is stored in both units under different names, so a label must be looked up by
    // unit and licence together.
    const auto medico = [&](const QString& novek, const QString& cedula, const char* nombre) {
        db.exec(QStringLiteral("INSERT OR REPLACE INTO Medicos (NOVEK, CEDULA, NOMBREMED) VALUES (?, ?, ?)"),
                {novek, cedula, QString::fromLatin1(nombre)});
    };
    medico(kNovek, kCedula, "DR. RESPONSABLE UNO");
    medico(kNovek2, kCedula, "DRA. RESPONSABLE DOS");
    medico(kNovek, kConsultor, "DRA. CONSULTORA UNO");
    medico(kNovek2, kConsultor, "DR. CONSULTOR DOS");
    test::guardaHojaCompleta(db, {kNovek, "00000001", "2004-03-10", {"J069"}, {}, {}, {kConsultor}, "UNO"});
    test::guardaHojaCompleta(db, {kNovek2, "00000001", "2004-03-10", {"J069"}, {}, {}, {kConsultor}, "DOS"});
    // Only the second unit's sheet lives in state 15, so its municipality label must come from
    // that state.
    db.exec(QStringLiteral("UPDATE VELMORIAS SET ENTRESIDENCIA = '15' WHERE NOVEK = ?"), {kNovek2});
}

// Where every box, grid and button of the window sits, and its size.
QMap<QString, QRect> geometria(const FrmVelmorias* w)
{
    QMap<QString, QRect> g;
    // Only named, visible line edits, grids, buttons and lblDatos labels are recorded. Positions
    // are taken in the window's coordinates, so two sheets can be compared place by place.
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (c->objectName().isEmpty() || !c->isVisible())
            continue;
        if (qobject_cast<QLineEdit*>(c) || qobject_cast<QTableView*>(c) || qobject_cast<QPushButton*>(c) ||
            c->objectName().startsWith(QLatin1String("lblDatos")))
            g.insert(c->objectName(), QRect(c->mapTo(w, QPoint(0, 0)), c->size()));
    }
    return g;
}

} // namespace

class TstFrmVelmorias : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::preparaEntorno(); }

    // The window opens browsing on folio 2, the sheet of 9 March. Both frames and Grabar are
    // disabled, and Altas is enabled with F2 named in its tooltip.
    void abreDesdeElMenu()
    {
        Ventana v(tresHojas);
        QVERIFY(v.w);
        QCOMPARE(v.w->windowTitle(), QStringLiteral("Registro de Velmorias"));
        QCOMPARE(v.w->modo(), Modo::Consulta);
        // Unit, discharge date, folio: the sheet of 9 March first.
        QCOMPARE(v.txt(6), QStringLiteral("00000002"));
        QCOMPARE(v.txt(59), QStringLiteral("DOS"));
        QCOMPARE(v.msk(2), QStringLiteral("09/03/2004"));
        QCOMPARE(v.txt(28), QStringLiteral("1234567890"));  // shown after DERHAB
        QCOMPARE(v.txt(12), QStringLiteral("040000002"));
        QCOMPARE(v.txt(35), QStringLiteral("3 MARZO"));
        QCOMPARE(v.w->lista(Lista::Afecciones)->filas(), 3);
        QCOMPARE(v.txt(22), QStringLiteral("J069"));
        QCOMPARE(v.txt(65), QString());
        QVERIFY(v.w->lista(Lista::Afecciones)->grid()->isColumnHidden(0));
        // The condition grid's visible code column is at least as wide as its caption.
        QVERIFY(v.w->lista(Lista::Afecciones)->grid()->columnWidth(1) >=
                v.w->lista(Lista::Afecciones)->grid()->horizontalHeader()->fontMetrics().horizontalAdvance(
                    QStringLiteral("AFECCION")));
        QVERIFY(!v.w->findChild<QGroupBox*>(QStringLiteral("fraDatos_0"))->isEnabled());
        QVERIFY(!v.w->findChild<QGroupBox*>(QStringLiteral("fraDatos_1"))->isEnabled());
        QVERIFY(!v.w->barra()->habilitado(8));
        QVERIFY(v.w->barra()->habilitado(5));
        QVERIFY(v.w->barra()->boton(5)->toolTip().contains(QStringLiteral("F2")));
        // "Filtrar" and "Exportar" follow the query windows' hooks.
        QCOMPARE(v.w->barra()->itemMenu(10, 1)->isEnabled(), bool(ui::ganchosConsulta().filtrarHojas));
        QVERIFY(v.w->barra()->itemMenu(10, 2)->isEnabled());
        QCOMPARE(v.w->barra()->itemMenu(10, 3)->isEnabled(), bool(ui::ganchosConsulta().exportar));
        // Other tests find these widgets by name, so their names must stay.
        for (const char* nombre : {"cmdAgregaAfec", "cmdModificaPromed", "cmdBorraMedico", "cmdAgregaMedic",
                                   "grdMedicos", "Frame1", "lblDatos_52", "mskDatos_0"})
            QVERIFY2(v.w->findChild<QWidget*>(QLatin1String(nombre)), nombre);

        // Chosen again: the same window, opened anew on its first sheet.
        v.boton(4);
        QCOMPARE(v.txt(6), QStringLiteral("00000003"));
        FrmVelmorias* antes = v.w;
        // Choosing the menu entry again returns the same window and moves it back to its first
        // sheet.
        v.abre();
        QCOMPARE(v.w, antes);
        QCOMPARE(v.txt(6), QStringLiteral("00000002"));
    }

    void transiciones_data()
    {
        QTest::addColumn<bool>("conHojas");
        // pasos lists the toolbar buttons pressed in order. cabecera and datos say whether the two
        // frames are enabled at the end.
        QTest::addColumn<QString>("pasos");   // toolbar buttons; "esc" = Esc answered Yes in a box
        QTest::addColumn<int>("modo");
        QTest::addColumn<bool>("cabecera");
        QTest::addColumn<bool>("datos");
        QTest::addRow("Altas") << true << "5" << int(Modo::Alta) << true << true;
        QTest::addRow("Cambios") << true << "6" << int(Modo::Cambio) << false << true;
        // Cambios with no sheets does nothing and stays in browsing.
        QTest::addRow("Cambios without sheets") << false << "6" << int(Modo::Consulta) << false << false;
        QTest::addRow("Altas on an empty table") << false << "5" << int(Modo::Alta) << true << true;
        QTest::addRow("Altas, Cancelar") << true << "5,9" << int(Modo::Consulta) << false << false;
        QTest::addRow("Cambios, Cancelar") << true << "6,9" << int(Modo::Consulta) << false << false;
        // An empty new sheet fails its checks, so Grabar leaves the window in Altas.
        QTest::addRow("Altas, Grabar refused") << true << "5,8" << int(Modo::Alta) << true << true;
        // An unchanged sheet stores and returns to browsing.
        QTest::addRow("Cambios, Grabar") << true << "6,8" << int(Modo::Consulta) << false << false;
        QTest::addRow("Altas, Esc") << true << "5,esc" << int(Modo::Consulta) << false << false;
        QTest::addRow("Cambios, Esc") << true << "6,esc" << int(Modo::Consulta) << false << false;
    }
    void transiciones()
    {
        QFETCH(bool, conHojas);
        QFETCH(QString, pasos);
        QFETCH(int, modo);
        QFETCH(bool, cabecera);
        QFETCH(bool, datos);
        Ventana v(conHojas ? tresHojas : std::function<void(db::Database&)>());
        for (const QString& paso : pasos.split(',')) {
            // Esc is pressed in the surname box, and the scripted Yes confirms dropping the edit.
            if (paso == QLatin1String("esc")) {
                v.p.responde(true);
                QTest::keyClick(v.w->txtDatos(59), Qt::Key_Escape);
            } else {
                v.boton(paso.toInt());
            }
        }
        QCOMPARE(int(v.w->modo()), modo);
        QCOMPARE(v.w->findChild<QGroupBox*>(QStringLiteral("fraDatos_0"))->isEnabled(), cabecera);
        QCOMPARE(v.w->findChild<QGroupBox*>(QStringLiteral("fraDatos_1"))->isEnabled(), datos);
        // While editing only Grabar and Cancelar (8 and 9) are enabled. While browsing every
        // button but those two is enabled.
        const bool editando = modo != int(Modo::Consulta);
        for (int b = 1; b <= 13; ++b)
            QCOMPARE(v.w->barra()->habilitado(b), editando ? (b == 8 || b == 9) : (b != 8 && b != 9));
        // After an edit the admission date and times follow the mode.
        if (editando || pasos.contains(QLatin1Char(',')))
            QCOMPARE(v.w->txtDatos(24)->isEnabledTo(v.w->findChild<QGroupBox*>(QStringLiteral("fraDatos_0"))),
                     editando);
    }

    // On the bare template: nothing to show, then a first sheet stored.
    void plantillaVacia()
    {
        // Starts on the bare template with no sheets, no status message and an empty unit box.
        Ventana v;
        QVERIFY(v.w);
        QCOMPARE(v.w->rsVelmorias().RecordCount(), 0);
        QCOMPARE(v.txt(5), QString());
        QCOMPARE(v.fx.estado().mensaje(), QString());
        v.boton(5);
        QCOMPARE(v.txt(5), QString());
        QCOMPARE(v.msk(2), QStringLiteral("__/__/____"));
        // Folio "7" is stored padded to eight digits, "00000007".
        escribeHoja(v.w, test::hojaCompleta(), QStringLiteral("7"));
        // The sheet gets one condition before Grabar.
        v.w->agregaEnLista(Lista::Afecciones, {QStringLiteral("J069")});
        // No to "continue capture" returns to browsing on the sheet just stored.
        v.p.responde(false);
        v.boton(8);
        QCOMPARE(v.w->modo(), Modo::Consulta);
        QCOMPARE(v.txt(6), QStringLiteral("00000007"));
        QCOMPARE(v.w->windowTitle(),
                 QStringLiteral("Hoja de Velmorias.  Registro: 1 de 1     Velmorias Capturadas en el d\u00eda: 1"));
        QCOMPARE(v.w->lista(Lista::Afecciones)->filas(), 1);

        // Closed with "Cerrar" and opened again: the stored sheet and its list.
        v.boton(13);
        // Closing is waited for because the window may go away only on a later turn of the event
        // loop.
        QTRY_VERIFY(!v.mdi->ventanaUnica(QStringLiteral("frmVelmorias")));
        v.abre();
        QVERIFY(v.w);
        QCOMPARE(v.txt(6), QStringLiteral("00000007"));
        QCOMPARE(v.txt(59), QStringLiteral("PEREZ"));
        QCOMPARE(v.txt(22), QStringLiteral("J069"));
        QCOMPARE(v.w->modo(), Modo::Consulta);
    }

    // A set that cannot be opened: no window at first; later the open
    // window keeps its sheets and says why.
    void aperturaFallida()
    {
        // A bare fixture with no catalogues and no sheets.
        test::Fixture fx;
        ui::ScriptedPrompter p;
        shell::MdiPrincipal mdi(fx.estado(), p);
        shell::enlazaSubsistemas(mdi);
        // The table is renamed, so opening fails. No window is made, and a single message titled
        // Velmorias is shown without touching the status line.
        fx.db().exec(QStringLiteral("ALTER TABLE VELMORIAS RENAME TO VELMORIAS_X"));
        mdi.entrada(QStringLiteral("mnuCapt_3"))->trigger();
        QVERIFY(!mdi.ventanaUnica(QStringLiteral("frmVelmorias")));
        QCOMPARE(p.mensajes().size(), 1);
        QCOMPARE(p.mensajes().last().titulo, QStringLiteral("Velmorias"));
        QVERIFY(p.ultimoTexto().contains(QStringLiteral(" - \n")));
        QCOMPARE(fx.estado().mensaje(), QString());

        // With the table back, the window opens; button 3 moves it to the second record.
        fx.db().exec(QStringLiteral("ALTER TABLE VELMORIAS_X RENAME TO VELMORIAS"));
        tresHojas(fx.db());
        mdi.entrada(QStringLiteral("mnuCapt_3"))->trigger();
        auto* w = qobject_cast<FrmVelmorias*>(mdi.ventanaUnica(QStringLiteral("frmVelmorias")));
        QVERIFY(w);
        w->barra()->pulsa(3);
        fx.db().exec(QStringLiteral("ALTER TABLE VELMORIAS RENAME TO VELMORIAS_X"));
        p.limpia();
        // Opening fails again while the window exists. That gives one message, and the window
        // keeps its three records, its position and the sheet it shows.
        mdi.entrada(QStringLiteral("mnuCapt_3"))->trigger();
        QCOMPARE(p.mensajes().size(), 1);
        QCOMPARE(w->rsVelmorias().RecordCount(), 3);
        QCOMPARE(w->rsVelmorias().AbsolutePosition(), 2);
        QCOMPARE(w->txtDatos(6)->text(), QStringLiteral("00000001"));
        fx.db().exec(QStringLiteral("ALTER TABLE VELMORIAS_X RENAME TO VELMORIAS"));
    }

    // A change that fails keeps the mode, the typed sheet and the stored one.
    void cambioFallido()
    {
        Ventana v(tresHojas);
        v.boton(6);
        v.w->txtDatos(59)->setText(QStringLiteral("NUEVO"));
        // A temporary trigger aborts every insert into AFECCIONES, so Grabar fails partway through
        // storing the change.
        v.fx.db().exec(QStringLiteral("CREATE TEMP TRIGGER falla AFTER INSERT ON AFECCIONES "
                                      "BEGIN SELECT RAISE(ABORT, 'sin espacio'); END"));
        v.p.limpia();
        v.boton(8);
        QCOMPARE(v.p.mensajes().size(), 1);
        // The expected message is compared exactly, so its separator and the title are fixed here.
        QCOMPARE(v.p.ultimoTexto(), QStringLiteral("1811 -- un dato repite una clave o no cumple una regla de la tabla"));
        QCOMPARE(v.p.mensajes().last().titulo, QStringLiteral("Hoja de Velmorias"));
        QCOMPARE(v.w->modo(), Modo::Cambio);
        QCOMPARE(v.txt(59), QStringLiteral("NUEVO"));
        // Nothing of the change reaches the tables: the surname, the procedure count and the three
        // conditions are as before.
        QCOMPARE(columna(v.fx.db(), "SELECT PATERNO FROM VELMORIAS WHERE FOLIO = '00000002'"), QStringList{"DOS"});
        QCOMPARE(columna(v.fx.db(), "SELECT count(*) FROM PROCEDIMIENTOS"), QStringList{"1"});
        QCOMPARE(columna(v.fx.db(), "SELECT count(*) FROM AFECCIONES WHERE FOLIO = '00000002'"), QStringList{"3"});
    }

    // Choosing a grid row puts its value into the entry box; nothing else changes.
    void filaDeLaLista()
    {
        Ventana v([](db::Database& db) {
            // One sheet with three procedures, so the grid has rows to choose among.
            test::guardaHojaCompleta(db, {kNovek, "00000001", "2004-03-10", {"J069"}, {"8904", "8703", "9904"}});
        });
        capture::ListaHija* l = v.w->lista(Lista::Procedimientos);
        QCOMPARE(v.txt(17), QStringLiteral("8904"));
        // Row 2, column 1 holds the third procedure, 9904, which the entry box then shows.
        l->grid()->setCurrentIndex(l->grid()->model()->index(2, 1));
        QCOMPARE(v.txt(17), QStringLiteral("9904"));
        // Choosing a row does not mark the list as edited and leaves its three rows in place.
        QVERIFY(!v.w->listas().editada(Lista::Procedimientos));
        QCOMPARE(l->filas(), 3);
    }

    // The toolbar works from the keyboard.
    void atajos()
    {
        Ventana v(tresHojas);
        // The keys go to the window itself: PageDown moves to the next sheet (folio 1), and F2
        // starts Altas.
        v.w->setFocus();
        QTest::keyClick(v.w, Qt::Key_PageDown);
        QCOMPARE(v.txt(6), QStringLiteral("00000001"));
        QTest::keyClick(v.w, Qt::Key_F2);
        QCOMPARE(v.w->modo(), Modo::Alta);
    }

    void navegacion_data()
    {
        QTest::addColumn<int>("hojas");
        QTest::addColumn<QString>("botones");
        QTest::addColumn<int>("posicion");
        QTest::addColumn<int>("beeps");
        // hojas is the number of sheets stored, botones the buttons pressed, posicion the record
        // reached and beeps the beeps heard. With no sheets, first and last beep, while previous
        // and next stay silent.
        QTest::addRow("empty: first beeps") << 0 << "1" << 0 << 1;
        QTest::addRow("empty: last beeps") << 0 << "4" << 0 << 1;
        QTest::addRow("empty: previous and next silent") << 0 << "2,3" << 0 << 0;
        QTest::addRow("one: next beeps, stays") << 1 << "3" << 1 << 1;
        QTest::addRow("one: previous beeps, stays") << 1 << "2" << 1 << 1;
        QTest::addRow("three: next, next") << 3 << "3,3" << 3 << 0;
        // Starting on record 1, three Nexts reach record 3 with one beep. Two Nexts reach it
        // silently.
        QTest::addRow("three: past the end") << 3 << "3,3,3" << 3 << 1;
        QTest::addRow("three: last, previous") << 3 << "4,2" << 2 << 0;
        QTest::addRow("three: first, previous") << 3 << "1,2" << 1 << 1;
    }
    void navegacion()
    {
        QFETCH(int, hojas);
        QFETCH(QString, botones);
        QFETCH(int, posicion);
        QFETCH(int, beeps);
        // All sheets share one date, so folio order is record order.
        Ventana v([hojas](db::Database& db) {
            for (int i = 1; i <= hojas; ++i)
                test::guardaHojaCompleta(db, {kNovek, QStringLiteral("0000000%1").arg(i), "2004-03-10"});
        });
        // Entries left from opening the window are cleared, so only the buttons' beeps are
        // counted.
        v.p.limpia();
        for (const QString& b : botones.split(','))
            v.boton(b.toInt());
        QCOMPARE(v.p.beeps(), beeps);
        // A beep alone leaves the caption as it was.
        const bool soloBeep = hojas == 0 && beeps > 0;
        QCOMPARE(v.w->windowTitle(), soloBeep ? QStringLiteral("Registro de Velmorias")
                                              : QStringLiteral("Hoja de Velmorias.  Registro: %1 de %2     "
                                                               "Velmorias Capturadas en el d\u00eda: 0")
                                                    .arg(posicion)
                                                    .arg(hojas));
        if (hojas > 0)
            QCOMPARE(v.txt(6), QStringLiteral("0000000%1").arg(posicion));
    }

    // A new sheet with its lists, stored twice: once going on, once not.
    void altaConListas()
    {
        Ventana v(tresHojas);
        // Cambios on folio 2, then Cancelar. That sheet is where a later No to "continue capture"
        // lands.
        v.boton(6);   // "Cambios" on the first sheet, then cancelled
        v.boton(9);
        v.boton(5);   // "Altas"
        QCOMPARE(v.w->modo(), Modo::Alta);
        QVERIFY(v.w->barra()->habilitado(8));
        // While adding, navigation is off.
        QVERIFY(!v.w->barra()->habilitado(1));
        // Unit, physician and discharge date stay; the rest is cleared.
        QCOMPARE(v.txt(5), kNovek);
        QCOMPARE(v.txt(0), QStringLiteral("000000001234567"));
        QCOMPARE(v.msk(2), QStringLiteral("09/03/2004"));
        QCOMPARE(v.msk(0), QStringLiteral("__/__/____"));
        QCOMPARE(v.txt(6), QString());
        QCOMPARE(v.w->lista(Lista::Afecciones)->filas(), 0);
        // These boxes start disabled and empty on a new sheet, and the unit box gets the keyboard.
        for (int i : {28, 13, 14, 29, 1, 12, 20, 21, 30})
            QVERIFY(!v.w->txtDatos(i)->isEnabled() && v.txt(i).isEmpty());
        QCOMPARE(QApplication::focusWidget(), v.w->txtDatos(5));

        escribeHoja(v.w, test::hojaCompleta(), QStringLiteral("12"));
        // Box 30 is emptied after typing the template.
        v.w->txtDatos(30)->setText(QString());
        for (const char* a : {"J069", "R509"})
            v.w->agregaEnLista(Lista::Afecciones, {QString::fromLatin1(a)});
        // The same procedure twice is allowed: it is stored as NUMPROMED 1 and 2.
        for (const char* p : {"8904", "8904"})
            v.w->agregaEnLista(Lista::Procedimientos, {QString::fromLatin1(p)});
        v.w->agregaEnLista(Lista::Medicamentos, {QStringLiteral("01234")});
        // A consultant other than the responsible physician, of the sheet's unit.
        v.fx.db().exec(QStringLiteral("INSERT OR REPLACE INTO Medicos (NOVEK, CEDULA, NOMBREMED) VALUES (?, ?, ?)"),
                       {kNovek, QStringLiteral("000000007654321"), QStringLiteral("DRA. INTERCONSULTA")});
        v.w->agregaEnLista(Lista::Medicos, {kNovek, QStringLiteral("000000007654321")});
        QCOMPARE(v.w->lista(Lista::Procedimientos)->filas(), 2);

        v.p.limpia();
        // Yes to "continue capture" keeps the window in Altas for the next sheet.
        v.p.responde(true);
        v.boton(8);
        QCOMPARE(v.p.textos().last(), QStringLiteral("Velmoria Guardada, \u00bfContinuar Captura?"));
        QCOMPARE(v.p.mensajes().last().titulo, QStringLiteral("Atenci\u00f3n"));
        // Stored, tidied, numbered; the next sheet is clean.
        db::Database& db = v.fx.db();
        const db::Params k = {kNovek, QStringLiteral("00000012"), QStringLiteral("2004-03-10")};
        // The creation date, two fields set on storing and the hour are read back as one joined
        // string.
        QCOMPARE(columna(db, "SELECT FEC_CREA, SOBRESEDA, MES_ESTADISTICO, HORAINIATE FROM VELMORIAS "
                             "WHERE NOVEK = ? AND FOLIO = ? AND FECHAALTA = ?", k),
                 QStringList{"2004-12-31:0:3:07"});
        QCOMPARE(columna(db, "SELECT NUMPROMED, PROMED FROM PROCEDIMIENTOS WHERE NOVEK = ? AND FOLIO = ? AND "
                             "FECHAALTA = ? ORDER BY NUMPROMED", k),
                 (QStringList{"1:8904", "2:8904"}));
        QCOMPARE(columna(db, "SELECT count(*) FROM MEDICAMENTOS WHERE NOVEK = ? AND FOLIO = ? AND FECHAALTA = ?", k),
                 QStringList{"1"});
        // After Yes, the next sheet is in Altas with an empty folio and the unit kept. The
        // discharge date is now that of the sheet just stored, the lists are empty and the folio
        // box has the keyboard.
        QCOMPARE(v.w->modo(), Modo::Alta);
        QCOMPARE(v.txt(6), QString());
        QCOMPARE(v.txt(5), kNovek);
        QCOMPARE(v.msk(2), QStringLiteral("10/03/2004"));
        QCOMPARE(v.msk(0), QStringLiteral("__/__/____"));
        QCOMPARE(v.w->lista(Lista::Afecciones)->filas(), 0);
        QCOMPARE(v.w->lista(Lista::Procedimientos)->filas(), 0);
        QCOMPARE(QApplication::focusWidget(), v.w->txtDatos(6));
        // The caption counts four sheets, one of them captured today.
        QVERIFY(v.w->windowTitle().endsWith(QStringLiteral("de 4     Velmorias Capturadas en el d\u00eda: 1")));

        // A second one, answered No: browsing on the sheet of the last
        // "Cambios" (the first sheet).
        escribeHoja(v.w, test::hojaCompleta(), QStringLiteral("13"));
        v.w->agregaEnLista(Lista::Afecciones, {QStringLiteral("J069")});
        // A No stores the sheet and returns to browsing on folio 2, now record 1 of 5.
        v.p.responde(false);
        v.boton(8);
        QCOMPARE(v.w->modo(), Modo::Consulta);
        QCOMPARE(test::cuenta(db, "VELMORIAS"), 5);
        QCOMPARE(v.txt(6), QStringLiteral("00000002"));
        QVERIFY(v.w->windowTitle().startsWith(QStringLiteral("Hoja de Velmorias.  Registro: 1 de 5")));
        // The data frame is disabled again while browsing, but the boxes Altas disabled are
        // enabled inside it.
        QVERIFY(!v.w->findChild<QGroupBox*>(QStringLiteral("fraDatos_1"))->isEnabled());
        for (int i : {28, 13, 14, 29, 1, 12, 20, 21, 30})
            QVERIFY(v.w->txtDatos(i)->isEnabledTo(v.w->findChild<QGroupBox*>(QStringLiteral("fraDatos_1"))));
    }

    void cambioYBajas()
    {
        Ventana v(tresHojas);
        // Next reaches folio 1 (10 March), and First returns to folio 2.
        v.boton(3);  // the sheet of 10 March
        QCOMPARE(v.txt(6), QStringLiteral("00000001"));
        v.boton(1);
        QCOMPARE(v.txt(6), QStringLiteral("00000002"));
        v.boton(6);
        QCOMPARE(v.w->modo(), Modo::Cambio);
        QVERIFY(!v.w->findChild<QGroupBox*>(QStringLiteral("fraDatos_0"))->isEnabled());
        // Cambios leaves the header frame disabled and puts the keyboard on the surname.
        QCOMPARE(QApplication::focusWidget(), v.w->txtDatos(59));
        // DERHAB 8 keeps the affiliation open; ENVIADOA 5 and MP 2 keep theirs.
        QVERIFY(v.w->txtDatos(28)->isEnabledTo(v.w));
        QVERIFY(v.w->txtDatos(12)->isEnabledTo(v.w));
        // The padded surname is stored trimmed as "CAMBIADO".
        v.w->txtDatos(59)->setText(QStringLiteral(" CAMBIADO "));
        v.w->txtDatos(31)->setText(QStringLiteral("J069"));
        // The middle condition removed.
        QVERIFY(v.w->quitaDeLista(Lista::Afecciones, 1));
        v.p.limpia();
        v.boton(8);
        // Storing a change asks nothing.
        QCOMPARE(v.p.textos(), QStringList());
        QCOMPARE(v.w->modo(), Modo::Consulta);
        QCOMPARE(v.txt(6), QStringLiteral("00000002"));
        QCOMPARE(v.txt(59), QStringLiteral("CAMBIADO"));
        db::Database& db = v.fx.db();
        QCOMPARE(columna(db, "SELECT NUMAFEC, AFEC FROM AFECCIONES WHERE FOLIO = '00000002' ORDER BY NUMAFEC"),
                 (QStringList{"1:J069", "2:R509"}));
        // After the change the creation date reads as an empty string.
        QCOMPARE(columna(db, "SELECT FEC_CREA FROM VELMORIAS WHERE FOLIO = '00000002'"), QStringList{""});

        // Deleting the middle sheet of discharge order: answered No first.
        v.boton(3);
        QCOMPARE(v.txt(6), QStringLiteral("00000001"));
        // A No to the delete question leaves all three sheets in place.
        v.p.responde(false);
        v.boton(11);
        QCOMPARE(test::cuenta(db, "VELMORIAS"), 3);
        v.p.responde(true);
        // Yes deletes folio 1 together with its conditions and its only consultant row.
        v.boton(11);
        QCOMPARE(test::cuenta(db, "VELMORIAS"), 2);
        QCOMPARE(columna(db, "SELECT count(*) FROM AFECCIONES WHERE FOLIO = '00000001'"), QStringList{"0"});
        QCOMPARE(columna(db, "SELECT count(*) FROM INTERCONSULTAS"), QStringList{"0"});
        QCOMPARE(v.txt(6), QStringLiteral("00000002"));  // discharge-date order, first sheet
        // After a deletion the browse order is back to date and folio.
        QCOMPARE(v.w->rsVelmorias().orden(), capture::RsVelmorias::Orden::FechaFolio);

        // Down to none: every box empty but the physician.
        v.p.responde(true);
        // Deleting the last two sheets leaves every box empty except the physician, both dates
        // showing their masks, and the caption at 0 of 0.
        v.boton(11);
        v.p.responde(true);
        v.boton(11);
        QCOMPARE(test::cuenta(db, "VELMORIAS"), 0);
        QCOMPARE(v.txt(5), QString());
        QCOMPARE(v.txt(6), QString());
        QCOMPARE(v.txt(59), QString());
        QCOMPARE(v.txt(0), QStringLiteral("000000001234567"));
        QCOMPARE(v.msk(0), QStringLiteral("__/__/____"));
        QCOMPARE(v.msk(2), QStringLiteral("__/__/____"));
        QVERIFY(v.w->windowTitle().startsWith(QStringLiteral("Hoja de Velmorias.  Registro: 0 de 0")));
        QCOMPARE(v.w->modo(), Modo::Consulta);
        // "Cambios" with no sheets changes nothing.
        v.boton(6);
        // Cambios with nothing to change keeps browsing.
        QCOMPARE(v.w->modo(), Modo::Consulta);
    }

    void quitarFiltroYFiltro()
    {
        Ventana v(tresHojas);
        db::Database* db = &v.fx.db();
        // The filter hook returns a source of row ids holding only folio 3.
        ui::ganchosConsulta().filtrarHojas = [db](QWidget*) -> std::optional<ui::FuenteHojas> {
            return ui::FuenteHojas([db] {
                return std::vector<qint64>{
                    db->scalar(QStringLiteral("SELECT rowid FROM VELMORIAS WHERE FOLIO = '00000003'")).toLongLong()};
            });
        };
        int exportadas = 0;
        ui::ganchosConsulta().exportar = [&exportadas](QWidget*) { ++exportadas; };
        // The menu reads the hooks as it is about to show, so the signal is emitted before its
        // items are checked.
        Q_EMIT v.w->barra()->menu(10)->aboutToShow();
        QVERIFY(v.w->barra()->itemMenu(10, 1)->isEnabled());
        QVERIFY(v.w->barra()->itemMenu(10, 3)->isEnabled());
        // Export (item 3) calls its hook once. The filter (item 1) then leaves only folio 3.
        v.w->barra()->pulsaMenu(10, 3);
        QCOMPARE(exportadas, 1);
        v.w->barra()->pulsaMenu(10, 1);
        // ganchosConsulta is shared by every test, and abreDesdeElMenu checks menu items against
        // it. The hooks are reset before any comparison can fail and leave them set.
        ui::ganchosConsulta().filtrarHojas = nullptr;
        ui::ganchosConsulta().exportar = nullptr;
        QCOMPARE(v.txt(6), QStringLiteral("00000003"));
        QVERIFY(v.w->windowTitle().contains(QStringLiteral("Registro: 1 de 1")));
        // Removing the filter (item 2) brings back all three sheets in unit, licence, date and
        // folio order.
        v.w->barra()->pulsaMenu(10, 2);
        QVERIFY(v.w->windowTitle().contains(QStringLiteral("Registro: 1 de 3")));
        QCOMPARE(v.w->rsVelmorias().orden(), capture::RsVelmorias::Orden::NovekCedulaFechaFolio);
    }

    // A stored row with nothing but its key, and odd values, still shows.
    void registroEscaso()
    {
        Ventana v([](db::Database& db) {
            // The row holds only its key, plus a non-numeric age and NULL month and destination.
            test::guardaHoja(db, kNovek, QStringLiteral("00000001"), QStringLiteral("2004-03-10"));
            db.exec(QStringLiteral("UPDATE VELMORIAS SET EDAD = 'x', MES_ESTADISTICO = NULL, ENVIADOA = NULL"));
        });
        // Such a row opens without any message. The age shows as stored, the NULL month as "NO
        // ESPECIFICADO", and the missing admission date as its mask.
        QCOMPARE(v.p.mensajes().size(), 0);
        QCOMPARE(v.txt(6), QStringLiteral("00000001"));
        QCOMPARE(v.txt(8), QStringLiteral("x"));
        QCOMPARE(v.txt(35), QStringLiteral("NO ESPECIFICADO"));
        QCOMPARE(v.msk(0), QStringLiteral("__/__/____"));
        QCOMPARE(v.w->lista(Lista::Afecciones)->filas(), 0);
    }

    // Keys while adding: the sets, Enter, Backspace, Esc.
    void teclas()
    {
        Ventana v(tresHojas);
        v.boton(5);
        capture::CajaCaptura* paterno = v.w->txtDatos(59);
        paterno->setFocus();
        v.p.limpia();
        // Letters are uppercased. The digit is refused with one beep and the rest is kept, giving
        // "A B".
        QTest::keyClicks(paterno, QStringLiteral("a1 b"));
        QCOMPARE(paterno->text(), QStringLiteral("A B"));
        QCOMPARE(v.p.beeps(), 1);
        // Backspace beeps and deletes nothing, and the window notes that typing happened.
        QTest::keyClick(paterno, Qt::Key_Backspace);
        QCOMPARE(paterno->text(), QStringLiteral("A B"));
        QCOMPARE(v.p.beeps(), 2);
        QVERIFY(v.w->bTecleo());
        // A paste with a refused character is dropped whole with a beep, while ñ is accepted and
        // uppercased.
        paterno->pega(QStringLiteral("O'X"));
        QCOMPARE(paterno->text(), QStringLiteral("A B"));
        QCOMPARE(v.p.beeps(), 3);
        paterno->pega(QString::fromUtf8("ñu"));
        QCOMPARE(paterno->text(), QString::fromUtf8("A BÑU"));

        // Enter in the last time box goes on to the surname.
        v.w->txtDatos(27)->setFocus();
        // Enter in the last time box moves to the surname.
        QTest::keyClick(v.w->txtDatos(27), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), paterno);

        // Esc answered No keeps the edit; Yes cancels it, with a beep.
        v.p.limpia();
        v.p.responde(false);
        // No keeps the edit. The question uses the sheet title.
        QTest::keyClick(paterno, Qt::Key_Escape);
        QCOMPARE(v.w->modo(), Modo::Alta);
        QCOMPARE(v.p.mensajes().last().texto,
                 QStringLiteral("Se perderan los cambios hechos al registro actual.\n\n\u00bfDesea terminar esta "
                                "operaci\u00f3n?"));
        QCOMPARE(v.p.mensajes().last().titulo, QStringLiteral("Hoja de Velmorias"));
        v.p.responde(true);
        // Yes cancels with one beep and shows folio 2's surname again.
        QTest::keyClick(paterno, Qt::Key_Escape);
        QCOMPARE(v.w->modo(), Modo::Consulta);
        QCOMPARE(v.p.beeps(), 1);
        QCOMPARE(v.txt(59), QStringLiteral("DOS"));
    }

    // A label looked up within another box follows both: browsing sheets
    // that share a code under different parents, either way, shows each
    // sheet's own descriptions.
    void etiquetasDeLlaveCompuesta()
    {
        Ventana v(mismosCodigosOtrosPadres);
        struct Esperado {
            QString novek, municipio, responsable, consultor;
        };
        const Esperado uno{kNovek, QStringLiteral("CUAUHTEMOC"), QStringLiteral("DR. RESPONSABLE UNO"),
                           QStringLiteral("DRA. CONSULTORA UNO")};
        const Esperado dos{kNovek2, QStringLiteral("Municipio Quince"), QStringLiteral("DRA. RESPONSABLE DOS"),
                           QStringLiteral("DR. CONSULTOR DOS")};
        // Each step is a toolbar button (0 means none) and the sheet it must reach. The two sheets
        // alternate whichever way they are browsed.
        const std::pair<int, Esperado> pasos[] = {{0, uno}, {3, dos}, {2, uno}, {4, dos}, {1, uno}};
        // Both sheets hold the same texts in boxes 4, 0 and 65, so only a lookup by parent can
        // tell their labels apart.
        for (const auto& [boton, e] : pasos) {
            if (boton > 0)
                v.boton(boton);
            QCOMPARE(v.txt(5), e.novek);
            // The boxes kept their texts from the other sheet...
            QCOMPARE(v.txt(4), QStringLiteral("015"));
            QCOMPARE(v.txt(0), kCedula);
            QCOMPARE(v.txt(65), kConsultor);
            // ...and the labels still name this sheet's own.
            QCOMPARE(v.w->lblDatos(26)->text(), e.municipio);
            QCOMPARE(v.w->lblDatos(18)->text(), e.responsable);
            QCOMPARE(v.w->lblDatos(3)->text(), e.consultor);
        }
        // Typing a parent looks the child's label up again as well.
        v.boton(5);
        // In Altas, setting the state after the municipality relabels the municipality, and a new
        // unit relabels the responsible physician.
        v.w->txtDatos(4)->setText(QStringLiteral("015"));
        v.w->txtDatos(2)->setText(QStringLiteral("15"));
        QCOMPARE(v.w->lblDatos(26)->text(), QStringLiteral("Municipio Quince"));
        v.w->txtDatos(2)->setText(QStringLiteral("09"));
        QCOMPARE(v.w->lblDatos(26)->text(), QStringLiteral("CUAUHTEMOC"));
        v.w->txtDatos(5)->setText(kNovek2);
        QCOMPARE(v.w->lblDatos(18)->text(), QStringLiteral("DRA. RESPONSABLE DOS"));
    }

    // The window holds still: with the shortest and the longest
    // descriptions every box, label, button and grid sits at the same place,
    // a description too long for its label is cut with the whole text as its
    // tooltip, and every grid shows all its columns with whole captions.
    void geometriaFija_data()
    {
        // The two screen sizes the window must fit.
        QTest::addColumn<QSize>("pantalla");
        QTest::addRow("1280x800") << QSize(1280, 800);
        QTest::addRow("1366x768") << QSize(1366, 768);
    }
    void geometriaFija()
    {
        QFETCH(QSize, pantalla);
        // 8 repetitions less the last space, 175 characters, longer than any label.
        const QString largo = QStringLiteral("DESCRIPCION MUY LARGA ").repeated(8).trimmed();
        Ventana v([&](db::Database& db) {
            mismosCodigosOtrosPadres(db);
            // The second unit's codes all carry the longest descriptions.
            db.exec(QStringLiteral("UPDATE CATNOVEK SET DESCUNIDAD = ? WHERE NOVEK = ?"), {largo, kNovek2});
            db.exec(QStringLiteral("UPDATE CATESTADOS SET DESCRIP = ? WHERE EDO = '15'"), {largo});
            db.exec(QStringLiteral("UPDATE CATMPO SET DESCRIP = ? WHERE EDO = '15'"), {largo});
            db.exec(QStringLiteral("UPDATE Medicos SET NOMBREMED = ? WHERE NOVEK = ?"), {largo, kNovek2});
            test::ponCausa(db, {QStringLiteral("X599"), {}, {}, {}, {}, {}, {}, largo});
            test::ponProcedimiento(db, {QStringLiteral("8904")});
            // The second sheet gets a long-described condition, a procedure and a medicine, so
            // every grid has rows to lay out.
            db.exec(QStringLiteral("UPDATE VELMORIAS SET AFECPRIN = 'X599' WHERE NOVEK = ?"), {kNovek2});
            db.exec(QStringLiteral("UPDATE AFECCIONES SET AFEC = 'X599' WHERE NOVEK = ?"), {kNovek2});
            db.exec(QStringLiteral("INSERT INTO PROCEDIMIENTOS VALUES (?, '00000001', '2004-03-10', 1, '8904')"),
                    {kNovek2});
            db.exec(QStringLiteral("INSERT INTO MEDICAMENTOS VALUES (?, '00000001', '2004-03-10', '01234')"), {kNovek2});
            // The first unit's are the shortest.
            db.exec(QStringLiteral("UPDATE CATNOVEK SET DESCUNIDAD = 'H' WHERE NOVEK = ?"), {kNovek});
            db.exec(QStringLiteral("UPDATE CATMPO SET DESCRIP = 'C' WHERE EDO = '09'"));
            db.exec(QStringLiteral("UPDATE Medicos SET NOMBREMED = 'D' WHERE NOVEK = ?"), {kNovek});
        });
        // Opened on a main window of the screen's size.
        v.boton(13);
        QTRY_VERIFY(!v.mdi->ventanaUnica(QStringLiteral("frmVelmorias")));
        // The main window is resized and its events processed before reopening, so the window
        // opens at that size.
        v.mdi->resize(pantalla);
        QCoreApplication::processEvents();
        v.abre();
        QVERIFY(v.w);
        // The short wait lets the layout settle before positions are read.
        QTest::qWait(20);
        const QMap<QString, QRect> corta = geometria(v.w);
        QVERIFY(corta.contains(QStringLiteral("txtDatos_31")));
        QVERIFY(corta.contains(QStringLiteral("grdProcedimientos")));
        // Next shows the second unit's sheet. Every recorded widget must keep its rectangle, and a
        // failure names the widget.
        v.boton(3);
        QCOMPARE(v.txt(5), kNovek2);
        QCoreApplication::processEvents();
        QTest::qWait(20);
        const QMap<QString, QRect> larga = geometria(v.w);
        QCOMPARE(larga.keys(), corta.keys());
        for (auto it = corta.cbegin(); it != corta.cend(); ++it)
            QVERIFY2(larga.value(it.key()) == it.value(), qPrintable(it.key()));

        // Cut descriptions show whole as tooltips.
        for (int l : {52, 18, 23, 26, 14, 119, 3}) {
            // Each label must hold the whole text, report itself cut, carry the whole text as its
            // tooltip and show it ending in an ellipsis.
            auto* e = qobject_cast<ui::EtiquetaRecortada*>(v.w->lblDatos(l));
            QVERIFY(e);
            QVERIFY2(e->text().size() >= largo.size(), qPrintable(QString::number(l)));
            QVERIFY2(e->recortada(), qPrintable(QString::number(l)));
            QCOMPARE(e->ayuda(), e->text());
            QVERIFY(e->textoVisible().endsWith(QChar(0x2026)));
        }
        // A short description is not cut.
        QVERIFY(!qobject_cast<ui::EtiquetaRecortada*>(v.w->lblDatos(5))->recortada());

        // The whole window fits the screen's work area, grids with every
        // column and whole captions, no horizontal scroll bar.
        QVERIFY(v.w->width() <= pantalla.width());
        // Each grid shows no horizontal scroll bar, every visible column is as wide as its
        // caption, and together they fit the viewport.
        for (Lista l : {Lista::Afecciones, Lista::Procedimientos, Lista::Medicos, Lista::Medicamentos}) {
            QTableView* g = v.w->lista(l)->grid();
            QVERIFY(!g->horizontalScrollBar()->isVisible());
            int suma = 0;
            for (int c = 0; c < g->model()->columnCount(); ++c) {
                if (g->isColumnHidden(c))
                    continue;
                const QString titulo = g->model()->headerData(c, Qt::Horizontal).toString();
                QVERIFY2(g->columnWidth(c) >= g->horizontalHeader()->fontMetrics().horizontalAdvance(titulo),
                         qPrintable(titulo));
                suma += g->columnWidth(c);
            }
            QVERIFY2(suma <= g->viewport()->width(), qPrintable(g->objectName()));
        }
    }

    // Text arriving whole obeys the box's set whatever way it comes: the
    // pastes, a drop, the middle button (the X selection, supplied here since
    // offscreen has none), an input method's commit.
    void pegadoPorCualquierVia_data()
    {
        QTest::addColumn<int>("via");
        QTest::addColumn<int>("caja");
        QTest::addColumn<QString>("entra");
        QTest::addColumn<QString>("queda");
        // Each way of entering text gets five rows on the age box (8) and the surname box (60).
        // Only ñ survives, uppercased; the other texts are refused whole.
        for (test::Via via : test::kVias) {
            const char* v = test::nombreVia(via);
            QTest::addRow("%s: letter O in the age", v) << int(via) << 8 << "4O" << "";
            QTest::addRow("%s: SQL in the surname", v) << int(via) << 60 << "';DROP TABLE VELMORIAS;--" << "";
            QTest::addRow("%s: accent refused", v) << int(via) << 60 << "l\u00f3pez" << "";
            QTest::addRow("%s: name taken", v) << int(via) << 60 << "mu\u00f1oz" << "MU\u00d1OZ";
            QTest::addRow("%s: too long for the age", v) << int(via) << 8 << "1234" << "";
        }
    }
    void pegadoPorCualquierVia()
    {
        QFETCH(int, via);
        QFETCH(int, caja);
        QFETCH(QString, entra);
        QFETCH(QString, queda);
        Ventana v(tresHojas);
        v.boton(5);
        capture::CajaCaptura* c = v.w->txtDatos(caja);
        // The box is enabled first, since a new sheet may start with it disabled.
        ui::HabilitaCampo(c);
        c->setFocus();
        // Pending events are processed so the focus takes before the text arrives.
        QCoreApplication::processEvents();
        c->clear();
        v.p.limpia();
        test::entraPor(test::Via(via), c, entra);
        QCOMPARE(c->text(), queda);
        // A refused text leaves the box empty with one beep. An accepted one enters with no beep.
        QCOMPARE(v.p.beeps(), queda.isEmpty() ? 1 : 0);
    }

    // Closing or choosing Captura again while editing asks first.
    void cierreDuranteEdicion()
    {
        Ventana v(tresHojas);
        v.boton(6);
        v.w->txtDatos(59)->setText(QStringLiteral("X"));
        // With an edit open, choosing the menu entry again asks first. A No keeps Cambios and the
        // typed surname.
        v.p.responde(false);
        v.abre();
        QCOMPARE(v.w->modo(), Modo::Cambio);
        QCOMPARE(v.txt(59), QStringLiteral("X"));
        v.p.responde(false);
        // close returns false on No and keeps the edit. Yes closes, and the window goes away on a
        // later turn of the event loop.
        QVERIFY(!v.w->close());
        QCOMPARE(v.w->modo(), Modo::Cambio);
        v.p.responde(true);
        QVERIFY(v.w->close());
        QTRY_VERIFY(!v.mdi->ventanaUnica(QStringLiteral("frmVelmorias")));
    }

    // A failed store keeps the mode and the typed sheet; nothing is stored.
    void altaFallida()
    {
        Ventana v(tresHojas);
        v.boton(5);
        escribeHoja(v.w, test::hojaCompleta(), QStringLiteral("12"));
        v.w->agregaEnLista(Lista::Afecciones, {QStringLiteral("J069")});
        v.w->agregaEnLista(Lista::Medicamentos, {QStringLiteral("01234")});
        // Every insert into MEDICAMENTOS aborts, so the store fails after the sheet's other rows
        // were written.
        v.fx.db().exec(QStringLiteral("CREATE TEMP TRIGGER falla AFTER INSERT ON MEDICAMENTOS "
                                      "BEGIN SELECT RAISE(ABORT, 'sin espacio'); END"));
        v.p.limpia();
        v.boton(8);
        QCOMPARE(v.p.mensajes().size(), 1);
        // One message titled Velmorias. The mode, the typed surname and the condition row stay,
        // and the table still holds three sheets.
        QCOMPARE(v.p.mensajes().last().texto, QStringLiteral("1811 - un dato repite una clave o no cumple una regla de la tabla"));
        QCOMPARE(v.p.mensajes().last().titulo, QStringLiteral("Velmorias"));
        QCOMPARE(v.w->modo(), Modo::Alta);
        QCOMPARE(v.txt(59), QStringLiteral("PEREZ"));
        QCOMPARE(v.w->lista(Lista::Afecciones)->filas(), 1);
        QCOMPARE(test::cuenta(v.fx.db(), "VELMORIAS"), 3);
    }

    // A store while another program holds the year database: the engine's
    // number and its reason in Spanish; the sheet stays typed, nothing stored.
    void altaConBaseOcupada()
    {
        Ventana v(tresHojas);
        v.boton(5);
        escribeHoja(v.w, test::hojaCompleta(), QStringLiteral("12"));
        v.w->agregaEnLista(Lista::Afecciones, {QStringLiteral("J069")});
        v.p.limpia();
        {
            // The database is held busy only while Grabar runs and is released at the closing
            // brace.
            test::BaseOcupada ocupada(v.fx.db());
            QVERIFY(ocupada.activa());
            v.boton(8);
        }
        // The message gives the engine's number and its Spanish reason. The typed sheet stays,
        // nothing is stored, and no wait cursor is left set.
        QCOMPARE(v.p.textos(), QStringList{QStringLiteral("5 - la base de datos está en uso por otro programa")});
        QCOMPARE(v.p.mensajes().last().titulo, QStringLiteral("Velmorias"));
        QCOMPARE(v.w->modo(), Modo::Alta);
        QCOMPARE(v.txt(59), QStringLiteral("PEREZ"));
        QCOMPARE(test::cuenta(v.fx.db(), "VELMORIAS"), 3);
        QVERIFY(!QApplication::overrideCursor());
    }

    // A list that cannot be read is empty, reported, and blocks "Grabar".
    void refrescoFallido()
    {
        Ventana v(tresHojas);
        // With the procedure catalogue renamed, reading the procedure list fails.
        v.fx.db().exec(QStringLiteral("ALTER TABLE CATCIE9MC RENAME TO CATCIE9MC_X"));
        v.p.limpia();
        // Moving to the next sheet reports the failure once and shows the list empty.
        v.boton(3);
        QCOMPARE(v.p.mensajes().size(), 1);
        QCOMPARE(v.w->lista(Lista::Procedimientos)->filas(), 0);
        v.boton(6);
        v.p.limpia();
        // Grabar is refused while a list has failed, and the window stays in Cambios.
        v.boton(8);
        QCOMPARE(v.p.mensajes().size(), 1);
        QVERIFY(v.p.ultimoTexto().contains(QStringLiteral("no se puede grabar")));
        QCOMPARE(v.w->modo(), Modo::Cambio);
        v.fx.db().exec(QStringLiteral("ALTER TABLE CATCIE9MC_X RENAME TO CATCIE9MC"));
        // Cancelar after the table is restored clears the failed state.
        v.boton(9);
        QVERIFY(!v.w->listas().algunaFallida());
    }
};

// Runs with a full GUI application, since the tests create real windows and widgets.
QTEST_MAIN(TstFrmVelmorias)
#include "tst_frm_velmorias.moc"
