// The list buttons of the sheet: conditions with the obstetric rule,
// procedures, medicines and consulting physicians; and the consultants'
// check when the sheet is stored.
#include "fixture.h"
#include "support_catalogos.h"

#include "capture/checa_datos.h"
#include "capture/listas_hoja.h"
#include "capture/reglas_hoja.h"
#include "db/database.h"
#include "ui/prompter.h"

#include <QtTest>

using namespace vel;
using capture::CambioLista;
using capture::Lista;

// Registers Lista as a Qt metatype so it can be a QTest data column, as
// refusedEntryAddsNothing_data uses it; addColumn<Lista> needs this registration.
Q_DECLARE_METATYPE(capture::Lista)

namespace {

// Exact texts the prompter must have recorded; the tests compare them whole, so a change of
// wording in the rules must be made here as well.
const QString kRepetidaCausa = QStringLiteral("No puede capturar dos veces la misma causa, verifique por favor....");
const QString kRepetidoMedicamento = QStringLiteral("No puede capturar dos veces el mismo medicamento, verifique por favor....");
const QString kRepetidoMedico = QStringLiteral("No puede capturar dos veces el mismo Médico, verifique por favor....");
const QString kResponsable =
    QStringLiteral("No puede capturar al Médico Responsable como de Interconsulta, verifique por favor....");

// Renders each condition as "number code", so one QCOMPARE checks both the number a row keeps and
// its code; {1, "J069"} gives "1 J069".
QStringList afecciones(const capture::Hoja& h)
{
    QStringList r;
    for (const auto& a : h.afecciones)
        r << QStringLiteral("%1 %2").arg(a.NUMAFEC).arg(a.AFECCION);
    return r;
}

// Renders each procedure as "number code", as afecciones does for conditions.
QStringList procedimientos(const capture::Hoja& h)
{
    QStringList r;
    for (const auto& p : h.procedimientos)
        r << QStringLiteral("%1 %2").arg(p.NUMPROMED).arg(p.PROCEDIMIENTO);
    return r;
}

// Renders each physician row as "unit cédula", which shows the unit the row was added under; e.g.
// "36HG0000011 000000000000111".
QStringList medicos(const capture::Hoja& h)
{
    QStringList r;
    for (const auto& m : h.medicos)
        r << m.NOVEK + QLatin1Char(' ') + m.CEDULA;
    return r;
}

// The rules of one sheet, as the window keeps them.
struct Banco {
    // Scripted prompter the rules speak through; the tests read back what was said with
    // mensajes(), textos(), beeps() and ultimoTexto(), and limpia() empties it between steps.
    ui::ScriptedPrompter p;
    capture::ReglasHoja reglas;
    capture::SalidasHoja salidas;
    capture::ListasHoja listas;
    // Members are built in declaration order: reglas from the state and p, salidas from reglas,
    // listas from salidas. Reordering the fields would hand a member an object not yet
    // constructed.
    explicit Banco(db::ProgramState& estado) : reglas(estado, p), salidas(reglas), listas(salidas)
    {
        // Fixes the rules' clock to test::kHoyHoja, so date-dependent checks give the same answer
        // on every run.
        reglas.setReloj([] { return test::kHoyHoja; });
    }
};

} // namespace

// Tests of the sheet's list buttons; most share one fixture built in initTestCase, while the tests
// that create tables or alter the schema build their own Fixture.
class TstListasHoja : public QObject {
    Q_OBJECT

    std::unique_ptr<test::Fixture> fx_;

private slots:
    // Runs once before all tests; the shared fixture's catalogs and physicians below are what
    // every Banco built on fx_->estado() looks codes up in.
    void initTestCase()
    {
        test::preparaEntorno();
        fx_ = std::make_unique<test::Fixture>();
        db::Database& db = fx_->db();
        test::ponCatalogosHoja(db);
        // Causes the condition and obstetric tests add, on top of the base catalogs.
        for (const char* c : {"K359", "O021", "O064", "O800", "O034", "O829", "O849", "O100", "O860", "O000"})
            test::ponCausa(db, {QString::fromLatin1(c)});
        // T001 is removed so the "condition missing" row finds it absent.
        test::quitaCausa(db, QStringLiteral("T001"));
        for (const char* c : {"8904", "9904"})
            test::ponProcedimiento(db, {QString::fromLatin1(c)});
        // Three physicians of unit 36HG0000011; consultants sets 000000001234567 as the
        // responsible physician in txt(0), so adding that cédula as consultant must be refused.
        db.exec(QStringLiteral("INSERT OR REPLACE INTO Medicos (NOVEK, CEDULA, NOMBREMED) VALUES "
                               "('36HG0000011', '000000000000111', 'UNO'), ('36HG0000011', '000000000000222', 'DOS'), "
                               "('36HG0000011', '000000001234567', 'RESPONSABLE')"));
    }

    // Condition numbers are not reused: J069 gets 1 and K359 gets 2; deleting row 0 removes number
    // 1, and R509 then gets 3, not 1.
    void conditionNumbersGoOnAfterDeletes()
    {
        Banco b(fx_->estado());
        capture::Hoja h;
        // Each add writes the code into box 22, the condition entry, and then presses Add.
        const auto agrega = [&](const char* c) {
            h.txt(22) = QString::fromLatin1(c);
            return b.listas.Agregar(h, Lista::Afecciones);
        };
        // The first add on an empty list reports an insert numbered 1 and asks for the entry box
        // with its text selected.
        capture::ResultadoLista r = agrega("J069");
        QCOMPARE(r.cambio.tipo, CambioLista::Tipo::Inserta);
        QCOMPARE(r.cambio.numero, 1);
        // The entry box takes the focus, its text selected.
        QCOMPARE(r.foco->caja, capture::Caja::txt(22));
        QVERIFY(r.seleccionaEntrada);
        agrega("K359");
        // Delete is given row 0 with the box holding that row's code J069.
        h.txt(22) = QStringLiteral("J069");
        r = b.listas.Borrar(h, Lista::Afecciones, 0);
        QCOMPARE(r.cambio.tipo, CambioLista::Tipo::Borra);
        QCOMPARE(r.cambio.numero, 1);
        // A delete gives no focus.
        QVERIFY(!r.foco);
        r = agrega("R509");
        // K359 keeps its number 2 after the delete, and the next number follows the highest kept
        // one.
        QCOMPARE(afecciones(h), (QStringList{"2 K359", "3 R509"}));
        QVERIFY(b.p.mensajes().isEmpty());
    }

    // Repeats are judged against the other rows: a listed code is refused on add, and on a change
    // only when another row holds it. A row may keep its own code, and an accepted change keeps
    // the row's number.
    void repeatedCondition_data()
    {
        QTest::addColumn<bool>("modifica");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<int>("fila");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QStringList>("lista");
        // fila is -1 for adds, since Agregar takes no row.
        QTest::addRow("add a listed code") << false << "J069" << -1 << kRepetidaCausa << QStringList{"1 J069", "2 R509"};
        QTest::addRow("change a row to another's code") << true << "J069" << 1 << kRepetidaCausa
                                                        << QStringList{"1 J069", "2 R509"};
        QTest::addRow("change a row to its own code") << true << "J069" << 0 << "" << QStringList{"1 J069", "2 R509"};
        QTest::addRow("change a row") << true << "K359" << 1 << "" << QStringList{"1 J069", "2 K359"};
    }
    // A refusal must show exactly one text and leave the list as it was; an acceptance shows none.
    void repeatedCondition()
    {
        QFETCH(bool, modifica);
        QFETCH(QString, codigo);
        QFETCH(int, fila);
        QFETCH(QString, mensaje);
        QFETCH(QStringList, lista);
        Banco b(fx_->estado());
        capture::Hoja h;
        h.afecciones = {{1, QStringLiteral("J069")}, {2, QStringLiteral("R509")}};
        h.txt(22) = codigo;
        const capture::ResultadoLista r =
            modifica ? b.listas.Modificar(h, Lista::Afecciones, fila) : b.listas.Agregar(h, Lista::Afecciones);
        QCOMPARE(b.p.textos(), mensaje.isEmpty() ? QStringList() : QStringList{mensaje});
        QCOMPARE(afecciones(h), lista);
        QCOMPARE(r.rechazada, !mensaje.isEmpty());
        // An accepted change reports Actualiza with the row's number, which here is fila + 1: row
        // index 1 holds number 2.
        if (modifica && mensaje.isEmpty()) {
            QCOMPARE(r.cambio.tipo, CambioLista::Tipo::Actualiza);
            QCOMPARE(r.cambio.numero, fila + 1);
            QVERIFY(!r.foco);
        }
    }

    // numero is the 1-based row number that a change or delete acts on, and 0 for an add. Per the
    // expected messages, O021, O034 and O064 count as abortion causes and O800, O829 and O849 as
    // delivery causes. The O10 and O86 codes and non-O codes are never blocked.
    void causaObs_data()
    {
        QTest::addColumn<QStringList>("listadas");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<int>("operacion");  // 0 add, 1 change, 2 delete
        QTest::addColumn<int>("numero");
        QTest::addColumn<QString>("mensaje");
        const QString masAborto = QStringLiteral("No se puede capturar más de una causa de Aborto, verifique por favor.....");
        const QString masParto = QStringLiteral("No se puede capturar más de una causa de Parto, verifique por favor.....");
        const QString abortoConParto = QStringLiteral(
            "No puede capturar una causa de Aborto porque ya existe una causa de Parto, verifique por favor.....");
        const QString partoConAborto = QStringLiteral(
            "No puede capturar una causa de Parto porque ya existe una causa de Aborto, verifique por favor.....");
        QTest::addRow("second abortion") << QStringList{"O021"} << "O064" << 0 << 0 << masAborto;
        QTest::addRow("abortion after delivery") << QStringList{"O800"} << "O034" << 0 << 0 << abortoConParto;
        QTest::addRow("delivery after abortion") << QStringList{"O034"} << "O829" << 0 << 0 << partoConAborto;
        QTest::addRow("second delivery") << QStringList{"O800"} << "O849" << 0 << 0 << masParto;
        QTest::addRow("O10 is free") << QStringList{"O021", "O800"} << "O100" << 0 << 0 << "";
        QTest::addRow("O86 is free") << QStringList{"O021", "O800"} << "O860" << 0 << 0 << "";
        QTest::addRow("not an O code") << QStringList{"O021"} << "J069" << 0 << 0 << "";
        // Replacing the only abortion row with another abortion is allowed, because that row is
        // the one being changed.
        QTest::addRow("abortion into abortion, same row") << QStringList{"O021"} << "O034" << 1 << 1 << "";
        // Here the new abortion goes into row 2 while O021 stays in row 1, so the sheet would hold
        // two abortions.
        QTest::addRow("abortion into abortion, other row") << QStringList{"O021", "J069"} << "O034" << 1 << 2 << masAborto;
        // Changing the abortion row into a delivery leaves no abortion behind, so the rule does
        // not block it.
        QTest::addRow("delivery replaces the abortion") << QStringList{"O021"} << "O800" << 1 << 1 << "";
        QTest::addRow("deleting is always allowed") << QStringList{"O021", "O800"} << "O021" << 2 << 1 << "";
    }
    void causaObs()
    {
        QFETCH(QStringList, listadas);
        QFETCH(QString, codigo);
        QFETCH(int, operacion);
        QFETCH(int, numero);
        QFETCH(QString, mensaje);
        Banco b(fx_->estado());
        capture::Hoja h;
        for (const QString& c : listadas)
            h.afecciones.push_back({int(h.afecciones.size()) + 1, c});
        // CausaObs answers whether the sheet may go on; it is true exactly when nothing is said.
        const bool sigue = b.listas.CausaObs(h, codigo, static_cast<capture::ListasHoja::Operacion>(operacion), numero);
        QCOMPARE(sigue, mensaje.isEmpty());
        QCOMPARE(b.p.textos(), mensaje.isEmpty() ? QStringList() : QStringList{mensaje});
        // Every obstetric refusal carries the window title checked below.
        if (!mensaje.isEmpty())
            QCOMPARE(b.p.mensajes()[0].titulo, QStringLiteral("Hoja de Velmorias - 11"));
    }

    // Agregar and Modificar apply the obstetric rule: O064 after O021 is refused and leaves the
    // list alone. Changing the only row to O034 is accepted, and once that row is deleted a
    // delivery may go in.
    void obstetricRuleThroughTheButtons()
    {
        Banco b(fx_->estado());
        capture::Hoja h;
        h.afecciones = {{1, QStringLiteral("O021")}};
        h.txt(22) = QStringLiteral("O064");
        QVERIFY(b.listas.Agregar(h, Lista::Afecciones).rechazada);
        QCOMPARE(afecciones(h), QStringList{"1 O021"});
        h.txt(22) = QStringLiteral("O034");
        QCOMPARE(b.listas.Modificar(h, Lista::Afecciones, 0).cambio.tipo, CambioLista::Tipo::Actualiza);
        QCOMPARE(afecciones(h), QStringList{"1 O034"});
        h.txt(22) = QStringLiteral("O034");
        b.listas.Borrar(h, Lista::Afecciones, 0);
        h.txt(22) = QStringLiteral("O800");
        b.listas.Agregar(h, Lista::Afecciones);
        // The emptied list numbers from 1 again, consistent with numbering after the highest kept
        // row.
        QCOMPARE(afecciones(h), QStringList{"1 O800"});
    }

    // A code its leave check refused never reaches a list, and the check
    // does not speak twice for a click that follows it.
    void refusedEntryAddsNothing_data()
    {
        QTest::addColumn<Lista>("lista");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("mensaje");
        QTest::addRow("condition missing") << Lista::Afecciones << "T001"
                                           << " La Causa T001 no existe en la lista detallada, verifique por favor.....";
        QTest::addRow("procedure too short") << Lista::Procedimientos << "89"
                                             << "El Procedimiento debe ser de 4 dígitos, verifique por favor.....";
        QTest::addRow("procedure missing") << Lista::Procedimientos << "1234"
                                           << " El Procedimiento 1234 es inválido, verifique por favor.....";
        QTest::addRow("medicine missing") << Lista::Medicamentos << "99999"
                                          << "El Medicamento no es correcto, verifique por favor.....";
        QTest::addRow("physician of no unit") << Lista::Medicos << "999"
                                              << "El Medico no se encuentra en el catalogo de medicos, verifique por favor.....";
    }
    void refusedEntryAddsNothing()
    {
        QFETCH(Lista, lista);
        QFETCH(QString, valor);
        QFETCH(QString, mensaje);
        // cajaDeLista gives the entry box of each list; the tests elsewhere use 22, 17, 18 and 65.
        const int caja = capture::cajaDeLista(lista);
        // Runs twice. The first pass adds straight away and expects the message. The second pass
        // first runs the leave check, which refuses and speaks, and then clears the prompter;
        // Agregar must still refuse but say nothing more.
        for (const bool salioAntes : {false, true}) {
            Banco b(fx_->estado());
            capture::Hoja h;
            // The unit box is filled so the physician lookup is made against 36HG0000011, where
            // 999 is not registered.
            h.txt(5) = QStringLiteral("36HG0000011");
            h.txt(caja) = valor;
            if (salioAntes) {
                // The leave check ran when the click took the focus.
                QVERIFY(!b.salidas.saleCaja(h, caja).acepta);
                b.p.limpia();
            }
            const capture::ResultadoLista r = b.listas.Agregar(h, lista);
            QVERIFY(r.rechazada);
            QCOMPARE(r.cambio.tipo, CambioLista::Tipo::Ninguno);
            // Whichever list is pressed, all four lists stay empty.
            QVERIFY(h.afecciones.empty() && h.procedimientos.empty() && h.medicamentos.isEmpty() && h.medicos.empty());
            QCOMPARE(b.p.textos(), salioAntes ? QStringList() : QStringList{mensaje});
            // The refusal sends the focus back to the entry box.
            QCOMPARE(r.foco->caja, capture::Caja::txt(caja));
            // Only the condition refusal on the first pass returns a listaDet, and its value is
            // 110.
            if (lista == Lista::Afecciones && !salioAntes)
                QCOMPARE(r.listaDet, std::optional<int>(110));
            // Changing a row with it is refused alike.
            h.afecciones = {{1, QStringLiteral("J069")}};
            h.procedimientos = {{1, QStringLiteral("8904")}};
            h.medicamentos = {QStringLiteral("01001")};
            h.medicos = {{QStringLiteral("36HG0000011"), QStringLiteral("000000000000111")}};
            h.txt(caja) = valor;
            QVERIFY(b.listas.Modificar(h, lista, 0).rechazada);
            QCOMPARE(h.afecciones[0].AFECCION, QStringLiteral("J069"));
            QCOMPARE(h.procedimientos[0].PROCEDIMIENTO, QStringLiteral("8904"));
            QCOMPARE(h.medicamentos[0], QStringLiteral("01001"));
            QCOMPARE(h.medicos[0].CEDULA, QStringLiteral("000000000000111"));
        }
    }

    // Procedures allow repeats, unlike conditions and medicines: adding 8904 twice gives two rows
    // numbered 1 and 2.
    void procedures()
    {
        Banco b(fx_->estado());
        capture::Hoja h;
        for (const char* c : {"8904", "8904", "9904"}) {
            h.txt(17) = QString::fromLatin1(c);
            b.listas.Agregar(h, Lista::Procedimientos);
        }
        // A repeated procedure is a second row.
        QCOMPARE(procedimientos(h), (QStringList{"1 8904", "2 8904", "3 9904"}));
        h.txt(17) = QStringLiteral("8904");
        // Deleting row index 1 removes number 2; the next add gets 4, after the highest kept
        // number 3.
        b.listas.Borrar(h, Lista::Procedimientos, 1);
        h.txt(17) = QStringLiteral("9904");
        QCOMPARE(b.listas.Agregar(h, Lista::Procedimientos).cambio.numero, 4);
        h.txt(17) = QStringLiteral("9904");
        // Row 0 may become 9904 although 9904 is listed twice already, and it keeps number 1.
        const capture::ResultadoLista r = b.listas.Modificar(h, Lista::Procedimientos, 0);
        QCOMPARE(r.cambio.numero, 1);
        QCOMPARE(procedimientos(h), (QStringList{"1 9904", "3 9904", "4 9904"}));
        QVERIFY(b.p.mensajes().isEmpty());
    }

    // Medicines are plain codes without numbers; a repeat is refused both on add and on change.
    void medicines()
    {
        Banco b(fx_->estado());
        capture::Hoja h;
        h.txt(18) = QStringLiteral("01001");
        b.listas.Agregar(h, Lista::Medicamentos);
        h.txt(18) = QStringLiteral("01001");
        QVERIFY(b.listas.Agregar(h, Lista::Medicamentos).rechazada);
        QCOMPARE(b.p.textos(), QStringList{kRepetidoMedicamento});
        h.txt(18) = QStringLiteral("01002");
        b.listas.Agregar(h, Lista::Medicamentos);
        // Clears the recorded add refusal, so the next check sees only the change refusal.
        b.p.limpia();
        // Changing the second row into the first's key is refused.
        h.txt(18) = QStringLiteral("01001");
        QVERIFY(b.listas.Modificar(h, Lista::Medicamentos, 1).rechazada);
        QCOMPARE(b.p.textos(), QStringList{kRepetidoMedicamento});
        QCOMPARE(h.medicamentos, (QStringList{"01001", "01002"}));
    }

    // Rows of a stored sheet may repeat a value: only the current row changes.
    void changesAndDeletesTouchTheCurrentRowOnly()
    {
        Banco b(fx_->estado());
        capture::Hoja h;
        // Two identical rows, which the repeat check would never let the buttons create.
        h.medicamentos = {QStringLiteral("01001"), QStringLiteral("01001")};
        h.txt(18) = QStringLiteral("01001");
        // Only row 1 goes, and the change names that row by index in cambio.fila.
        capture::ResultadoLista r = b.listas.Borrar(h, Lista::Medicamentos, 1);
        QCOMPARE(r.cambio.fila, 1);
        QCOMPARE(h.medicamentos, QStringList{"01001"});
        h.medicos = {{QStringLiteral("36HG0000011"), QStringLiteral("000000000000111")},
                     {QStringLiteral("36HG0000011"), QStringLiteral("000000000000111")}};
        // The box holds the short "111" while both rows hold the full cédula; the delete acts on
        // row 0 only.
        h.txt(65) = QStringLiteral("111");
        r = b.listas.Borrar(h, Lista::Medicos, 0);
        QCOMPARE(r.cambio.tipo, CambioLista::Tipo::Borra);
        QCOMPARE(h.medicos.size(), size_t(1));
        // No current row: nothing changes.
        h.txt(18) = QStringLiteral("01002");
        // With no current row, or a row past the end (5 with one row left), nothing changes.
        QCOMPARE(b.listas.Modificar(h, Lista::Medicamentos, std::nullopt).cambio.tipo, CambioLista::Tipo::Ninguno);
        QCOMPARE(b.listas.Borrar(h, Lista::Medicamentos, 5).cambio.tipo, CambioLista::Tipo::Ninguno);
        // A blank entry box: nothing changes, nothing is said.
        h.txt(18) = QStringLiteral("  ");
        QCOMPARE(b.listas.Borrar(h, Lista::Medicamentos, 0).cambio.tipo, CambioLista::Tipo::Ninguno);
        // A blank add is neither refused nor a change, but it still selects the entry box.
        r = b.listas.Agregar(h, Lista::Medicamentos);
        QCOMPARE(r.cambio.tipo, CambioLista::Tipo::Ninguno);
        QVERIFY(!r.rechazada);
        QVERIFY(r.seleccionaEntrada);
        QCOMPARE(h.medicamentos, QStringList{"01001"});
        QVERIFY(b.p.mensajes().isEmpty());
    }

    void consultants_data()
    {
        QTest::addColumn<bool>("modifica");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QStringList>("lista");
        // The second listed consultant is of another unit than the sheet's unit in txt(5).
        const QStringList antes{"36HG0000011 000000000000111", "36HX0000001 000000000000222"};
        // Short entries are matched as the full 15-digit cédula: "1234567" meets the responsible
        // physician 000000001234567. "222" meets the listed 000000000000222 even though that row
        // is of another unit.
        QTest::addRow("add the responsible") << false << "1234567" << kResponsable << antes;
        QTest::addRow("add a listed one") << false << "222" << kRepetidoMedico << antes;
        QTest::addRow("change into the responsible") << true << "1234567" << kResponsable << antes;
        QTest::addRow("change into another listed") << true << "222" << kRepetidoMedico << antes;
        // Changing a row to its own cédula is not a repeat.
        QTest::addRow("change into itself") << true << "111" << "" << antes;
        // A new consultant is stored under the unit in txt(5).
        QTest::addRow("add") << false << "000000000000333" << ""
                             << (antes + QStringList{"36HG0000011 000000000000333"});
    }
    void consultants()
    {
        QFETCH(bool, modifica);
        QFETCH(QString, valor);
        QFETCH(QString, mensaje);
        QFETCH(QStringList, lista);
        // Registers cédula 333 before the Banco is built, so the "add" row names a physician of
        // the unit.
        fx_->db().exec(QStringLiteral("INSERT OR REPLACE INTO Medicos (NOVEK, CEDULA, NOMBREMED) "
                                      "VALUES ('36HG0000011', '000000000000333', 'TRES')"));
        Banco b(fx_->estado());
        capture::Hoja h;
        h.txt(5) = QStringLiteral("36HG0000011");
        // Box 0 holds the responsible physician, whom the consultant list must not repeat.
        h.txt(0) = QStringLiteral("000000001234567");
        // A row keeps the unit it was added under.
        h.medicos = {{QStringLiteral("36HG0000011"), QStringLiteral("000000000000111")},
                     {QStringLiteral("36HX0000001"), QStringLiteral("000000000000222")}};
        h.txt(65) = valor;
        const capture::ResultadoLista r =
            modifica ? b.listas.Modificar(h, Lista::Medicos, 0) : b.listas.Agregar(h, Lista::Medicos);
        QCOMPARE(b.p.textos(), mensaje.isEmpty() ? QStringList() : QStringList{mensaje});
        QCOMPARE(medicos(h), lista);
        QCOMPARE(r.rechazada, !mensaje.isEmpty());
    }

    // The changes applied to the work tables give back the sheet's lists.
    void workTablesFollowTheButtons()
    {
        // Builds its own fixture, because it creates work tables and inserts physicians that the
        // shared one must not get.
        test::Fixture fx;
        test::ponCatalogosHoja(fx.db());
        db::Database& db = fx.db();
        test::ponProcedimiento(db, {QStringLiteral("8904")});
        // The four work tables that aplicaCambioLista writes and leeListasTrabajo reads back, one
        // per list.
        db.createWorkTable(QStringLiteral("TMPGRIDAFEC"), QStringLiteral("NUMAFEC INTEGER, AFECCION TEXT"));
        db.createWorkTable(QStringLiteral("TMPGRIDPROCED"), QStringLiteral("NUMPROMED INTEGER, PROCEDIMIENTO TEXT"));
        db.createWorkTable(QStringLiteral("TMPGRIDMEDIC"), QStringLiteral("MEDICAMENTO TEXT"));
        db.createWorkTable(QStringLiteral("TMPGRIDMEDICO"), QStringLiteral("NOVEK TEXT, CEDULA TEXT"));
        db.exec(QStringLiteral("INSERT INTO Medicos (NOVEK, CEDULA, NOMBREMED) VALUES "
                               "('36HG0000011', '000000000000111', 'UNO'), ('36HG0000011', '000000000000222', 'DOS')"));
        Banco b(fx.estado());
        capture::Hoja h;
        h.txt(5) = QStringLiteral("36HG0000011");
        // Applies each button's reported change to the table of its list, as the window would
        // after a click.
        const auto pulsa = [&](capture::ResultadoLista r, Lista l) { capture::aplicaCambioLista(db, l, r.cambio); };
        const std::pair<Lista, const char*> altas[] = {
            {Lista::Afecciones, "J069"}, {Lista::Afecciones, "R509"}, {Lista::Afecciones, "A090"},
            {Lista::Procedimientos, "8904"}, {Lista::Procedimientos, "8904"},
            {Lista::Medicamentos, "01001"}, {Lista::Medicamentos, "01002"}, {Lista::Medicamentos, "01003"},
            {Lista::Medicos, "111"}, {Lista::Medicos, "222"}};
        for (const auto& [l, v] : altas) {
            h.txt(capture::cajaDeLista(l)) = QString::fromLatin1(v);
            pulsa(b.listas.Agregar(h, l), l);
        }
        // Changes condition row 1 (R509, number 2) to Z301 and deletes row 0 (J069). This leaves
        // "2 Z301" and "3 A090".
        h.txt(22) = QStringLiteral("Z301");
        pulsa(b.listas.Modificar(h, Lista::Afecciones, 1), Lista::Afecciones);
        pulsa(b.listas.Borrar(h, Lista::Afecciones, 0), Lista::Afecciones);
        h.txt(17) = QStringLiteral("8904");
        // Deletes the second 8904, leaving "1 8904".
        pulsa(b.listas.Borrar(h, Lista::Procedimientos, 1), Lista::Procedimientos);
        h.txt(18) = QStringLiteral("01002");
        // 01001, 01002 and 01003 lose row 1, and then row 1 (01003) becomes 01002.
        pulsa(b.listas.Borrar(h, Lista::Medicamentos, 1), Lista::Medicamentos);
        h.txt(18) = QStringLiteral("01002");
        pulsa(b.listas.Modificar(h, Lista::Medicamentos, 1), Lista::Medicamentos);
        h.txt(65) = QStringLiteral("222");
        // Deleting physician row 0 leaves only cédula 222.
        pulsa(b.listas.Borrar(h, Lista::Medicos, 0), Lista::Medicos);
        // On failure the recorded texts are printed joined by '|'.
        QVERIFY2(b.p.mensajes().isEmpty(), qPrintable(b.p.textos().join('|')));

        // Reads the tables into a fresh sheet; it must match the lists the buttons built in h.
        capture::Hoja leida;
        capture::leeListasTrabajo(db, leida);
        QCOMPARE(afecciones(leida), afecciones(h));
        QCOMPARE(afecciones(leida), (QStringList{"2 Z301", "3 A090"}));
        QCOMPARE(procedimientos(leida), (QStringList{"1 8904"}));
        QCOMPARE(leida.medicamentos, h.medicamentos);
        QCOMPARE(leida.medicamentos, (QStringList{"01001", "01002"}));
        QCOMPARE(medicos(leida), (QStringList{"36HG0000011 000000000000222"}));
    }

    // Checks the consultants of a complete sheet when it is stored. A refusal names the offending
    // cédula after a blank line. Only a physician who is not registered makes the beep.
    void consultantsCheckedWhenStored_data()
    {
        QTest::addColumn<QStringList>("cedulas");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<bool>("beep");
        QTest::addRow("registered") << QStringList{"000000000000111", "000000000000222"} << "" << false;
        QTest::addRow("the responsible") << QStringList{"000000000000111", "000000001234567"}
                                         << kResponsable + "\n\nCédula: 000000001234567" << false;
        QTest::addRow("not of the unit")
            << QStringList{"000000000000999"}
            << "El Medico no se encuentra en el catalogo de medicos, verifique por favor.....\n\nCédula: 000000000000999"
            << true;
    }
    void consultantsCheckedWhenStored()
    {
        QFETCH(QStringList, cedulas);
        QFETCH(QString, mensaje);
        QFETCH(bool, beep);
        test::Fixture fx;
        test::ponCatalogosHoja(fx.db());
        fx.db().exec(QStringLiteral("INSERT INTO Medicos (NOVEK, CEDULA, NOMBREMED) VALUES "
                                    "('36HG0000011', '000000000000111', 'UNO'), ('36HG0000011', '000000000000222', 'DOS')"));
        capture::Hoja h = test::hojaCompleta();
        for (const QString& c : cedulas)
            h.medicos.push_back({QStringLiteral("36HG0000011"), c});
        ui::ScriptedPrompter p;
        // Runs the full stored-sheet check on the test date; the rest of hojaCompleta passes, so
        // any refusal comes from the consultants.
        const capture::Verificacion v = capture::ChecaDatos_Velmorias(h, fx.estado(), p, test::kHoyHoja);
        QCOMPARE(v.rechazada, !mensaje.isEmpty());
        if (mensaje.isEmpty())
            return;
        // The consultant check is step 50, and it sends the focus to box 65, the consultant entry.
        QCOMPARE(v.paso, 50);
        QCOMPARE(p.ultimoTexto(), mensaje);
        QCOMPARE(v.beep, beep);
        QCOMPARE(v.foco, std::optional<capture::Caja>(capture::Caja::txt(65)));
    }

    void consultantsCheckFailureRefuses()
    {
        test::Fixture fx;
        test::ponCatalogosHoja(fx.db());
        capture::Hoja h = test::hojaCompleta();
        h.medicos.push_back({QStringLiteral("36HG0000011"), QStringLiteral("000000000000111")});
        // Renaming Medicos makes the physician lookup fail.
        fx.db().exec(QStringLiteral("ALTER TABLE Medicos RENAME TO OTRA"));
        ui::ScriptedPrompter p;
        // A failed lookup refuses the sheet and shows an error-type message rather than letting it
        // through.
        const capture::Verificacion v = capture::VerificaInterconsultas(h, fx.estado(), p);
        QVERIFY(v.rechazada);
        QCOMPARE(p.mensajes().last().tipo, ui::ScriptedPrompter::Tipo::Error);
    }
};

// Runs the tests without a GUI application; the .moc include is needed because the Q_OBJECT class
// is declared in this .cpp.
QTEST_GUILESS_MAIN(TstListasHoja)
#include "tst_listas_hoja.moc"
