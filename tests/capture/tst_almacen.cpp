// The capture window's data side without widgets: the record set of sheets,
// storing and deleting a sheet, the child-list work tables, the record
// display texts and the key filter.
#include "fixture.h"
#include "support_velmorias.h"

#include "capture/almacen.h"
#include "capture/cajas.h"
#include "capture/listas_trabajo.h"
#include "capture/rs_velmorias.h"
#include "db/database.h"

#include <QProcess>
#include <QtTest>

#include <sqlite3.h>
#include <unistd.h>

using namespace vel;
using capture::Lista;
using capture::RsVelmorias;
using test::HojaGuardada;

namespace {

// The unit key of every sheet built by hojaParaGuardar; it equals llenaListasTrabajo's default
// unit.
const QString kNovek = QStringLiteral("36HG0000011");

// The parts are given in key order: unit, folio, then the discharge date in ISO form.
ui::LlaveHoja llave(const QString& novek, const QString& folio, const QString& fecha)
{
    return {novek, folio, fecha};
}

// A sheet as the boxes hold it when it is stored.
capture::Hoja hojaParaGuardar(const QString& folio = QStringLiteral("00000012"))
{
    // Several boxes carry outer blanks, so the store paths can be told apart:
    // altaEscribeColumnasYListas expects the insert to keep " 000000001234567" and " PEREZ ",
    // while modificaYBorra expects the update to trim them.
    capture::Hoja h;
    h.txt(5) = kNovek;
    h.txt(6) = folio;
    h.txt(0) = QStringLiteral(" 000000001234567");
    // Box msk(2) becomes FECHAALTA 2004-03-10 and msk(0) becomes FECHAINGRESO 2004-03-09, as
    // altaEscribeColumnasYListas reads them back.
    h.msk(2) = QStringLiteral("10/03/2004");
    h.msk(0) = QStringLiteral("09/03/2004");
    h.txt(59) = QStringLiteral(" PEREZ ");
    h.txt(60) = QStringLiteral("LOPEZ ");
    h.txt(61) = QStringLiteral(" JUAN");
    h.txt(8) = QStringLiteral("30");
    h.txt(10) = QStringLiteral("3");
    h.txt(62) = QStringLiteral("1");
    // Read back as HORASESTANCIA 26.
    h.txt(19) = QStringLiteral("26");
    // mesDeCaja turns "3 MARZO" into MES_ESTADISTICO 3, and the empty box 30 gives SOBRESEDA 0;
    // both are stored as integers.
    h.txt(35) = QStringLiteral("3 MARZO");
    h.txt(30) = QString();
    h.txt(24) = QStringLiteral("07");
    return h;
}

// The three key parts are bound as the query's parameters. Each row's fields are joined with ':',
// e.g. "1:J18", so the expected lists are plain strings whose order is the query's ORDER BY.
QStringList lista(db::Database& db, const QString& sql, const ui::LlaveHoja& k)
{
    QStringList r;
    const db::RowSet rs = db.rows(sql, {k.novek, k.folio, k.fechaAlta});
    for (const auto& fila : rs.rows) {
        QStringList campos;
        for (const QVariant& v : fila)
            campos << v.toString();
        r << campos.join(QLatin1Char(':'));
    }
    return r;
}

QStringList afecciones(db::Database& db, const ui::LlaveHoja& k)
{
    return lista(db,
                 QStringLiteral("SELECT NUMAFEC, AFEC FROM AFECCIONES WHERE NOVEK = ? AND FOLIO = ? AND "
                                "FECHAALTA = ? ORDER BY NUMAFEC"),
                 k);
}

QStringList procedimientos(db::Database& db, const ui::LlaveHoja& k)
{
    return lista(db,
                 QStringLiteral("SELECT NUMPROMED, PROMED FROM PROCEDIMIENTOS WHERE NOVEK = ? AND FOLIO = ? AND "
                                "FECHAALTA = ? ORDER BY NUMPROMED"),
                 k);
}

// The child process of the interrupted-store test: stores a sheet and dies
// part-way, after `pasos` engine steps.
int hijoInterrumpido()
{
    // Runs only in the child process that procesoInterrumpido starts; the base path and the step
    // budget come from the environment.
    db::Database db;
    // Exit code 2 tells a failed open apart from 9 (killed at the budget), 0 (store finished) and
    // 3 (exception, see main).
    if (!db.open(qEnvironmentVariable("VEL_BASE_HIJO")))
        return 2;
    // Three conditions, two procedures, one medication and one physician make seven child rows:
    // the count procesoInterrumpido expects for a whole sheet.
    test::llenaListasTrabajo(db, {QStringLiteral("J069"), QStringLiteral("R509"), QStringLiteral("A090")},
                             {QStringLiteral("8904"), QStringLiteral("8703")}, {QStringLiteral("01234")},
                             {QStringLiteral("000000001234567")});
    // Static, so the lambda below needs no capture and converts to the plain function pointer
    // sqlite3_progress_handler takes; it is read from the environment only once.
    static int pasos = qEnvironmentVariableIntValue("VEL_PASOS_HIJO");
    // With N = 1, SQLite calls the handler about every virtual-machine instruction. When the
    // budget runs out, _exit ends the process at once, skipping destructors and any rollback, much
    // as a crash would.
    sqlite3_progress_handler(
        db.handle(), 1,
        [](void*) -> int {
            if (--pasos <= 0)
                _exit(9);
            return 0;
        },
        nullptr);
    // The date passed is 2004-12-31; altaEscribeColumnasYListas shows it becoming FEC_CREA.
    capture::Alta_Velmoria(db, hojaParaGuardar(), QDate(2004, 12, 31));
    return 0;
}

} // namespace

class TstAlmacen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before any test slot, ahead of every Fixture.
    void initTestCase() { test::preparaEntorno(); }

    // --- Record set -----------------------------------------------------

    void ordenes_data()
    {
        // The sheets are A/1 of 2004-02-01, B/3 of 2004-01-01 and A/2 of 2004-01-05. By unit then
        // date this gives A/2, A/1, B/3; by date alone B/3, A/2, A/1. With A/2's physician set to
        // 'Z', which sorts after the shared '000000001234567', A/1 comes before A/2 despite its
        // later date.
        QTest::addColumn<int>("orden");
        QTest::addColumn<QStringList>("esperado");
        QTest::addRow("unit, discharge, folio") << int(RsVelmorias::Orden::NovekFechaFolio)
                                                << QStringList{"A:2:2004-01-05", "A:1:2004-02-01", "B:3:2004-01-01"};
        QTest::addRow("discharge, folio") << int(RsVelmorias::Orden::FechaFolio)
                                          << QStringList{"B:3:2004-01-01", "A:2:2004-01-05", "A:1:2004-02-01"};
        QTest::addRow("unit, physician, discharge, folio")
            << int(RsVelmorias::Orden::NovekCedulaFechaFolio)
            << QStringList{"A:1:2004-02-01", "A:2:2004-01-05", "B:3:2004-01-01"};
    }
    void ordenes()
    {
        QFETCH(int, orden);
        QFETCH(QStringList, esperado);
        test::Fixture fx;
        test::guardaHojaCompleta(fx.db(), {"A", "1", "2004-02-01"});
        test::guardaHojaCompleta(fx.db(), {"B", "3", "2004-01-01"});
        test::guardaHojaCompleta(fx.db(), {"A", "2", "2004-01-05"});
        // The physician orders A/1 before A/2.
        fx.db().exec(QStringLiteral("UPDATE VELMORIAS SET CEDULARESP = 'Z' WHERE FOLIO = '2'"));
        RsVelmorias rs(fx.db());
        // The order travels through the data table as an int and is cast back to the enum here.
        rs.abre(static_cast<RsVelmorias::Orden>(orden));
        QCOMPARE(rs.RecordCount(), 3);
        // Positions are 1-based; a freshly opened set stands on its first row.
        QCOMPARE(rs.AbsolutePosition(), 1);
        QStringList visto;
        for (; !rs.eof(); rs.MoveNext()) {
            const auto k = rs.llaveActual();
            visto << k->novek + ':' + k->folio + ':' + k->fechaAlta;
        }
        QCOMPARE(visto, esperado);
        // Past the end: no position, no key.
        QCOMPARE(rs.AbsolutePosition(), 0);
        QVERIFY(!rs.llaveActual());
        QVERIFY_THROWS_EXCEPTION(db::DbError, rs.actual());
    }

    // A sheet stored by the window is placed by its key; the set equals a
    // fresh reading, and the requery stands on the first row.
    void requeryPorLlave()
    {
        test::Fixture fx;
        for (const char* f : {"10", "20", "30", "40"})
            test::guardaHojaCompleta(fx.db(), {"B", f, "2004-01-01"});
        RsVelmorias rs(fx.db());
        rs.abre(RsVelmorias::Orden::NovekFechaFolio);
        // The set is left on its last row before each store, so the requery cannot keep its old
        // position by chance.
        rs.MoveLast();
        // The new keys fall between existing folios, under an earlier unit, under the lower-case
        // unit "b" beside "B", and on an earlier date, so placement by key is checked at several
        // points of the order.
        const QList<HojaGuardada> nuevas = {{"B", "25", "2004-01-01"}, {"A", "1", "2004-05-05"},
                                            {"b", "50", "2004-01-01"}, {"C", "1", "2003-12-31"}};
        for (const HojaGuardada& h : nuevas) {
            test::guardaHojaCompleta(fx.db(), h);
            rs.Requery(llave(h.novek, h.folio, h.fechaAlta));
            QCOMPARE(rs.AbsolutePosition(), 1);
            RsVelmorias fresco(fx.db());
            fresco.abre(RsVelmorias::Orden::NovekFechaFolio);
            QCOMPARE(rs.RecordCount(), fresco.RecordCount());
            // After each store the requeried set must match a fresh reading row by row.
            for (; !fresco.eof(); fresco.MoveNext(), rs.MoveNext())
                QCOMPARE(rs.llaveActual(), fresco.llaveActual());
        }
    }

    void localizaYFiltro()
    {
        test::Fixture fx;
        for (const char* f : {"1", "2", "3"})
            test::guardaHojaCompleta(fx.db(), {"A", f, "2004-01-01"});
        RsVelmorias rs(fx.db());
        rs.abre(RsVelmorias::Orden::NovekFechaFolio);
        // A key that is found moves the set to it; a missing key returns false and leaves the
        // position at 3.
        QVERIFY(rs.localiza(llave("A", "3", "2004-01-01")));
        QCOMPARE(rs.AbsolutePosition(), 3);
        QVERIFY(!rs.localiza(llave("A", "9", "2004-01-01")));
        QCOMPARE(rs.AbsolutePosition(), 3);

        // A filter's sheets in its own order, asked again on every requery;
        // a sheet deleted since is no longer among them.
        int llamadas = 0;
        db::Database* db = &fx.db();
        // A filter is a function returning rowids. Folio 7 does not exist, so scalar gives an
        // invalid QVariant and it is skipped: two rows, in the list's order, with folio 3 first.
        rs.abre([&llamadas, db] {
            ++llamadas;
            std::vector<qint64> ids;
            for (const char* f : {"3", "1", "7"}) {
                const QVariant id = db->scalar(QStringLiteral("SELECT rowid FROM VELMORIAS WHERE FOLIO = ?"),
                                               {QString::fromLatin1(f)});
                if (id.isValid())
                    ids.push_back(id.toLongLong());
            }
            return ids;
        });
        QCOMPARE(rs.RecordCount(), 2);
        QCOMPARE(rs.llaveActual()->folio, QStringLiteral("3"));
        QVERIFY(rs.filtrado());
        // After folio 1 is deleted, the requery calls the filter again (llamadas becomes 2) and
        // only folio 3 remains; the key given to Requery is not among the filter's rows.
        fx.db().exec(QStringLiteral("DELETE FROM VELMORIAS WHERE FOLIO = '1'"));
        rs.Requery(llave("A", "2", "2004-01-01"));
        QCOMPARE(llamadas, 2);
        QCOMPARE(rs.RecordCount(), 1);
    }

    // A deleted sheet leaves the set; the window then shows the one after it.
    void quitaActual_data()
    {
        QTest::addColumn<int>("hojas");
        QTest::addColumn<int>("posicion");
        QTest::addColumn<QString>("queda");  // folio shown afterwards, "" for none
        // After a deletion the next sheet is shown, or the previous one when the last was deleted;
        // deleting the only sheet leaves no current row.
        QTest::addRow("first") << 3 << 1 << "2";
        QTest::addRow("middle") << 3 << 2 << "3";
        QTest::addRow("last") << 3 << 3 << "2";
        QTest::addRow("the only one") << 1 << 1 << "";
    }
    void quitaActual()
    {
        QFETCH(int, hojas);
        QFETCH(int, posicion);
        QFETCH(QString, queda);
        test::Fixture fx;
        for (int f = 1; f <= hojas; ++f)
            test::guardaHojaCompleta(fx.db(), {"A", QString::number(f), "2004-01-01"});
        RsVelmorias rs(fx.db());
        rs.abre(RsVelmorias::Orden::NovekFechaFolio);
        for (int i = 1; i < posicion; ++i)
            rs.MoveNext();
        rs.quitaActual();
        QCOMPARE(rs.RecordCount(), hojas - 1);
        QCOMPARE(rs.llaveActual() ? rs.llaveActual()->folio : QString(), queda);
        // The expected position is min(posicion, hojas - 1): deleting the last of three gives
        // min(3, 2) = 2, where folio 2 stands; deleting the first gives 1, now folio 2; an empty
        // set gives 0.
        QCOMPARE(rs.AbsolutePosition(), queda.isEmpty() ? 0 : std::min(posicion, hojas - 1));
    }

    // A set that cannot be read leaves the previous one as it was.
    void aperturaFallidaConservaElConjunto()
    {
        test::Fixture fx;
        for (const char* f : {"1", "2"})
            test::guardaHojaCompleta(fx.db(), {"A", f, "2004-01-01"});
        RsVelmorias rs(fx.db());
        rs.abre(RsVelmorias::Orden::FechaFolio);
        rs.MoveNext();
        // Renaming the table makes the next abre throw. It is renamed back before the checks,
        // which show the earlier order, its two rows and position 2 from the MoveNext are all
        // kept.
        fx.db().exec(QStringLiteral("ALTER TABLE VELMORIAS RENAME TO VELMORIAS_X"));
        QVERIFY_THROWS_EXCEPTION(db::DbError, rs.abre(RsVelmorias::Orden::NovekFechaFolio));
        fx.db().exec(QStringLiteral("ALTER TABLE VELMORIAS_X RENAME TO VELMORIAS"));
        QCOMPARE(rs.orden(), RsVelmorias::Orden::FechaFolio);
        QCOMPARE(rs.RecordCount(), 2);
        QCOMPARE(rs.AbsolutePosition(), 2);
    }

    // --- Store ----------------------------------------------------------

    void altaEscribeColumnasYListas()
    {
        test::Fixture fx;
        db::Database& db = fx.db();
        // Procedure 8904 appears twice and both are stored, numbered 1, 2 and 3 in list order.
        test::llenaListasTrabajo(db, {"J18", "A09"}, {"8904", "8703", "8904"}, {"01234"}, {"000000001234567"});
        // Whatever numbers the lists held are replaced by 1..n.
        db.exec(QStringLiteral("UPDATE temp.TMPGRIDAFEC SET NUMAFEC = 7"));
        capture::Alta_Velmoria(db, hojaParaGuardar(), QDate(2004, 12, 31));

        const db::RowSet r = db.rows(QStringLiteral(
            "SELECT CEDULARESP, PATERNO, FECHAALTA, FECHAINGRESO, SOBRESEDA, MES_ESTADISTICO, FEC_CREA, EDAD, "
            "HORASESTANCIA, typeof(SOBRESEDA), typeof(MES_ESTADISTICO) FROM VELMORIAS"));
        QCOMPARE(r.size(), 1);
        QCOMPARE(r.text(0, 0), QStringLiteral(" 000000001234567"));  // insert keeps the text as typed
        QCOMPARE(r.text(0, 1), QStringLiteral(" PEREZ "));
        QCOMPARE(r.text(0, 2), QStringLiteral("2004-03-10"));
        QCOMPARE(r.text(0, 3), QStringLiteral("2004-03-09"));
        QCOMPARE(r.value(0, 4).toInt(), 0);
        QCOMPARE(r.value(0, 5).toInt(), 3);
        // FEC_CREA is the date passed to Alta_Velmoria, not a date from the boxes.
        QCOMPARE(r.text(0, 6), QStringLiteral("2004-12-31"));
        QCOMPARE(r.value(0, 7).toInt(), 30);
        QCOMPARE(r.value(0, 8).toInt(), 26);
        // typeof shows the numeric columns are stored as SQLite integers, not text.
        QCOMPARE(r.text(0, 9), QStringLiteral("integer"));
        QCOMPARE(r.text(0, 10), QStringLiteral("integer"));

        // The key comes from boxes 5 and 6 and from msk(2) turned into ISO form.
        const auto k = llave(kNovek, "00000012", "2004-03-10");
        QCOMPARE(afecciones(db, k), (QStringList{"1:J18", "2:A09"}));
        QCOMPARE(procedimientos(db, k), (QStringList{"1:8904", "2:8703", "3:8904"}));
        QCOMPARE(test::cuenta(db, "MEDICAMENTOS"), 1);
        QCOMPARE(db.scalar(QStringLiteral("SELECT CEDULA FROM INTERCONSULTAS")).toString(),
                 QStringLiteral("000000001234567"));
    }

    void mesYSobres_data()
    {
        QTest::addColumn<QString>("caja35");
        QTest::addColumn<QString>("caja30");
        QTest::addColumn<int>("mes");
        QTest::addColumn<int>("sobres");
        // mesDeCaja reads the leading number of box 35 and gives 0 for "NO ESPECIFICADO" or an
        // empty box; valorNumerico gives 0 for non-numeric text and accepts a leading blank, as "
        // 2" gives 2.
        QTest::addRow("not specified") << "NO ESPECIFICADO" << "" << 0 << 0;
        QTest::addRow("December") << "12 DICIEMBRE" << "3" << 12 << 3;
        QTest::addRow("empty month") << "" << "x" << 0 << 0;
        QTest::addRow("leading blank") << " 7 JULIO" << " 2" << 7 << 2;
    }
    void mesYSobres()
    {
        QFETCH(QString, caja35);
        QFETCH(QString, caja30);
        QFETCH(int, mes);
        QFETCH(int, sobres);
        QCOMPARE(capture::mesDeCaja(caja35), mes);
        QCOMPARE(capture::valorNumerico(caja30), sobres);
    }

    // A key already stored changes nothing; neither does a failure at the
    // last child insert.
    void altaFallidaNoDejaNada()
    {
        test::Fixture fx;
        db::Database& db = fx.db();
        // A sheet with one condition is stored under the very key hojaParaGuardar produces, so the
        // store below collides with it.
        test::guardaHojaCompleta(db, {kNovek, "00000012", "2004-03-10", {"J069"}});
        test::llenaListasTrabajo(db, {"R509"}, {"8904"}, {}, {});
        try {
            capture::Alta_Velmoria(db, hojaParaGuardar(), QDate(2004, 12, 31));
            QFAIL("a duplicate key was stored");
        } catch (const db::DbError& e) {
            // The failure must be reported as a duplicate key; the counts that follow are still
            // the first sheet's: one condition, no procedures.
            QVERIFY(e.isDuplicateKey());
        }
        QCOMPARE(test::cuenta(db, "AFECCIONES"), 1);
        QCOMPARE(test::cuenta(db, "PROCEDIMIENTOS"), 0);

        test::llenaListasTrabajo(db, {"R509"}, {"8904"}, {"01234"}, {"000000001234567"});
        // The temporary trigger aborts the first medication insert, so the store for folio
        // 00000013 fails after some of its rows were written.
        db.exec(QStringLiteral("CREATE TEMP TRIGGER falla AFTER INSERT ON MEDICAMENTOS "
                               "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"));
        QVERIFY_THROWS_EXCEPTION(db::DbError,
                                 capture::Alta_Velmoria(db, hojaParaGuardar("00000013"), QDate(2004, 12, 31)));
        QCOMPARE(test::cuenta(db, "VELMORIAS"), 1);
        QCOMPARE(test::cuenta(db, "AFECCIONES"), 1);
        QCOMPARE(test::cuenta(db, "PROCEDIMIENTOS"), 0);
        QCOMPARE(test::cuenta(db, "INTERCONSULTAS"), 0);
        // Nothing of the failed store remains and no transaction is left open.
        QCOMPARE(db.transactionDepth(), 0);
    }

    // A process killed part-way through a store leaves the sheet whole or
    // absent, never half stored.
    void procesoInterrumpido()
    {
        test::Fixture fx(QStringLiteral("2004"), QStringLiteral("36"), false);
        const QString base = fx.estado().RutaBase();
        int completas = 0;
        int interrumpidas = 0;
        // Budgets run from small to large; at least one must kill the child and at least one must
        // let it finish, so they have to straddle the store's length.
        for (int pasos : {20, 120, 400, 900, 1600, 100000}) {
            // The base and its -wal and -shm files are removed, so each round starts from a fresh
            // copy of the template with no leftover log.
            QFile::remove(base);
            QFile::remove(base + QStringLiteral("-wal"));
            QFile::remove(base + QStringLiteral("-shm"));
            QVERIFY(QFile::copy(test::rutaPlantilla(), base));
            // The copy is made writable by its owner before the child opens it.
            QFile(base).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            QProcess hijo;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("VEL_BASE_HIJO"), base);
            env.insert(QStringLiteral("VEL_PASOS_HIJO"), QString::number(pasos));
            hijo.setProcessEnvironment(env);
            // The test binary restarts itself; main sees VEL_BASE_HIJO and runs hijoInterrumpido
            // instead of the tests.
            hijo.start(QCoreApplication::applicationFilePath(), {});
            QVERIFY(hijo.waitForFinished(60000));
            (hijo.exitCode() == 9 ? interrumpidas : completas)++;

            db::Database db(QStringLiteral("revision"));
            QVERIFY(db.open(base));
            const int hojas = test::cuenta(db, "VELMORIAS");
            const int hijos = test::cuenta(db, "AFECCIONES") + test::cuenta(db, "PROCEDIMIENTOS") +
                              test::cuenta(db, "MEDICAMENTOS") + test::cuenta(db, "INTERCONSULTAS");
            // A whole sheet means one VELMORIAS row and 3 + 2 + 1 + 1 = 7 child rows; any other
            // mix would be a half-stored sheet.
            QVERIFY2((hojas == 0 && hijos == 0) || (hojas == 1 && hijos == 7),
                     qPrintable(QStringLiteral("%1 pasos: %2 hojas, %3 renglones").arg(pasos).arg(hojas).arg(hijos)));
            db.close();
        }
        QVERIFY(interrumpidas > 0);
        QVERIFY(completas > 0);
    }

    void modificaYBorra()
    {
        test::Fixture fx;
        db::Database& db = fx.db();
        // Three conditions, one procedure, one medication, no consultations, and FEC_CREA
        // 2004-03-11, which the update must keep.
        test::guardaHojaCompleta(db, {kNovek, "00000012", "2004-03-10", {"J069", "R509", "A090"}, {"8904"}, {"01234"},
                                      {}, "PEREZ", 3, "2004-03-11"});
        test::guardaHojaCompleta(db, {kNovek, "00000013", "2004-03-10", {"J069"}});
        const auto k = llave(kNovek, "00000012", "2004-03-10");
        // The middle condition removed: numbered 1..n again.
        capture::ListasTrabajo listas(db);
        // The work tables are loaded from the stored sheet before it is edited, as the window does
        // on "Cambios".
        listas.refresca(Lista::Afecciones, k);
        listas.refresca(Lista::Procedimientos, k);
        listas.refresca(Lista::Medicos, k);
        listas.refresca(Lista::Medicamentos, k);
        // Indices are 0-based: 1 is the middle condition R509, and 0 the only medication.
        QVERIFY(listas.quita(Lista::Afecciones, 1));
        QVERIFY(listas.quita(Lista::Medicamentos, 0));

        capture::Hoja h = hojaParaGuardar();
        h.txt(35) = QStringLiteral("NO ESPECIFICADO");
        h.txt(5) = QStringLiteral("OTRA");  // the key comes from "Cambios", not the boxes
        // The update stores the trimmed box texts, month 0 for "NO ESPECIFICADO" and the
        // renumbered lists, and leaves FEC_CREA as stored.
        capture::ModificaVelmoria(db, h, k);
        const db::RowSet r = db.rows(
            QStringLiteral("SELECT CEDULARESP, PATERNO, MATERNO, NOMBRE, MES_ESTADISTICO, FEC_CREA, SOBRESEDA "
                           "FROM VELMORIAS WHERE FOLIO = '00000012'"));
        QCOMPARE(r.text(0, 0), QStringLiteral("000000001234567"));
        QCOMPARE(r.text(0, 1), QStringLiteral("PEREZ"));
        QCOMPARE(r.text(0, 2), QStringLiteral("LOPEZ"));
        QCOMPARE(r.text(0, 3), QStringLiteral("JUAN"));
        QCOMPARE(r.value(0, 4).toInt(), 0);
        QCOMPARE(r.text(0, 5), QStringLiteral("2004-03-11"));
        QCOMPARE(r.value(0, 6).toInt(), 0);
        QCOMPARE(afecciones(db, k), (QStringList{"1:J069", "2:A090"}));
        QCOMPARE(procedimientos(db, k), QStringList{"1:8904"});
        QCOMPARE(test::cuenta(db, "MEDICAMENTOS"), 0);
        // The other sheet's rows are untouched.
        QCOMPARE(test::cuenta(db, "AFECCIONES"), 3);

        // An update that matches no sheet is an error and changes nothing.
        QVERIFY_THROWS_EXCEPTION(db::DbError, capture::ModificaVelmoria(db, h, llave(kNovek, "99", "2004-03-10")));
        QCOMPARE(test::cuenta(db, "AFECCIONES"), 3);

        // The delete removes the sheet with all its children, leaving folio 00000013 and its one
        // condition; deleting the same key again throws, and no transaction is left open.
        capture::BorraVelmoria(db, k);
        QCOMPARE(test::cuenta(db, "VELMORIAS"), 1);
        QCOMPARE(test::cuenta(db, "AFECCIONES"), 1);
        QCOMPARE(test::cuenta(db, "PROCEDIMIENTOS"), 0);
        QVERIFY_THROWS_EXCEPTION(db::DbError, capture::BorraVelmoria(db, k));
        QCOMPARE(db.transactionDepth(), 0);
    }

    // --- Work tables ------------------------------------------------------

    void refrescoDeListas()
    {
        test::Fixture fx;
        db::Database& db = fx.db();
        // Procedure types come from PROCED: 'Q' gives QUIRURGICO, 'T ' with its trailing blank
        // gives TERAPEUTICO, and 9999, with no catalogue row, gives DIAGNOSTICO.
        db.exec(QStringLiteral("INSERT OR REPLACE INTO CATCIE9MC (CVE_PROC, DESCRIP, PROCED) VALUES "
                               "('8904', 'A', 'Q'), ('8703', 'B', 'T ')"));
        db.exec(QStringLiteral("DELETE FROM CATCIE9MC WHERE CVE_PROC = '9999'"));
        // Only the first physician has a Medicos row; the second's NOMBREMED comes back null.
        db.exec(QStringLiteral("INSERT OR REPLACE INTO Medicos VALUES (?, '000000001234567', 'DRA. ANA')"), {kNovek});
        test::guardaHojaCompleta(db, {kNovek, "00000012", "2004-03-10", {"J069", "R509"}, {"8904", "8703", "9999"},
                                      {"01234"}, {"000000001234567", "000000000000009"}});
        // Another sheet sharing unit and folio, on another day.
        test::guardaHojaCompleta(db, {kNovek, "00000012", "2004-04-10", {"Z301"}});
        capture::ListasTrabajo listas(db);
        const auto k = llave(kNovek, "00000012", "2004-03-10");

        auto vista = listas.refresca(Lista::Afecciones, k);
        QVERIFY(!vista.fallo);
        QCOMPARE(vista.filas.columns, (QStringList{"NUMAFEC", "AFECCION"}));
        QCOMPARE(vista.filas.size(), 2);
        QCOMPARE(vista.filas.text(0, 1), QStringLiteral("J069"));
        QCOMPARE(vista.filas.value(1, 0).toInt(), 2);

        vista = listas.refresca(Lista::Procedimientos, k);
        QCOMPARE(vista.filas.columns, (QStringList{"NUMPROMED", "PROCEDIMIENTO", "TIPO"}));
        QCOMPARE(vista.filas.text(0, 2), QStringLiteral("QUIRURGICO"));
        QCOMPARE(vista.filas.text(1, 2), QStringLiteral("TERAPEUTICO"));
        QCOMPARE(vista.filas.text(2, 2), QStringLiteral("DIAGNOSTICO"));

        vista = listas.refresca(Lista::Medicos, k);
        QCOMPARE(vista.filas.columns, (QStringList{"CEDULA", "NOMBREMED"}));
        QCOMPARE(vista.filas.text(0, 1), QStringLiteral("DRA. ANA"));
        QVERIFY(vista.filas.value(1, 1).isNull());

        // An edited list keeps its table; an empty part of the key gives
        // empty lists, never another sheet's rows.
        listas.setEditada(Lista::Afecciones, true);
        listas.agrega(Lista::Afecciones, {QStringLiteral("A090")});
        // An edited list is not reloaded from the stored rows, so the added condition stays: three
        // rows.
        QCOMPARE(listas.refresca(Lista::Afecciones, k).filas.size(), 3);
        listas.setEditada(Lista::Afecciones, false);
        // Each partial key leaves exactly one part empty.
        for (const auto& parcial : {llave(kNovek, "00000012", ""), llave(kNovek, "", "2004-03-10"),
                                    llave("", "00000012", "2004-03-10")}) {
            for (int i = 0; i < 4; ++i)
                QCOMPARE(listas.refresca(static_cast<Lista>(i), parcial).filas.size(), 0);
        }

        // A list that cannot be read is empty and marked until it reads again.
        db.exec(QStringLiteral("ALTER TABLE CATCIE9MC RENAME TO CATCIE9MC_X"));
        vista = listas.refresca(Lista::Procedimientos, k);
        // After a failed read the view has error text and no rows, and algunaFallida stays true
        // until the list reads again.
        QVERIFY(vista.fallo);
        QVERIFY(!vista.error.isEmpty());
        QCOMPARE(vista.filas.size(), 0);
        QVERIFY(listas.algunaFallida());
        db.exec(QStringLiteral("ALTER TABLE CATCIE9MC_X RENAME TO CATCIE9MC"));
        QVERIFY(!listas.refresca(Lista::Procedimientos, k).fallo);
        QVERIFY(!listas.algunaFallida());
    }

    // --- Record display and key filter -------------------------------------

    void textosDelRegistro_data()
    {
        QTest::addColumn<QVariant>("mes");
        QTest::addColumn<QString>("caja35");
        // Months 1 to 12 show the number and the CatMeses name; 0, 13, a null int and non-numeric
        // text all show "NO ESPECIFICADO".
        QTest::addRow("month 3") << QVariant(3) << "3 MARZO";
        QTest::addRow("month 12") << QVariant(12) << "12 DICIEMBRE";
        QTest::addRow("month 0") << QVariant(0) << "NO ESPECIFICADO";
        QTest::addRow("month 13") << QVariant(13) << "NO ESPECIFICADO";
        QTest::addRow("null month") << QVariant(QMetaType(QMetaType::Int)) << "NO ESPECIFICADO";
        QTest::addRow("odd month") << QVariant("x'") << "NO ESPECIFICADO";
    }
    void textosDelRegistro()
    {
        QFETCH(QVariant, mes);
        QFETCH(QString, caja35);
        test::Fixture fx;
        db::Database& db = fx.db();
        // The "3 MARZO" expectation rests on the seed having month 3, so its absence is reported
        // plainly.
        const QString nombre = db.scalar(QStringLiteral("SELECT MES FROM CatMeses WHERE IDMES = 3")).toString();
        QVERIFY2(!nombre.isEmpty(), "CatMeses has no month 3");
        test::guardaHojaCompleta(db, {kNovek, "00000012", "2004-03-10", {}, {}, {}, {}, "PEREZ", mes});
        // A null CURP must come out as an empty text, and a non-numeric age as stored.
        db.exec(QStringLiteral("UPDATE VELMORIAS SET CURP = NULL, EDAD = 'x'"));
        RsVelmorias rs(db);
        rs.abre(RsVelmorias::Orden::NovekFechaFolio);
        const auto textos = capture::textosRegistro(db, rs.actual());
        QCOMPARE(int(textos.size()), 33);
        QHash<QString, QString> porCaja;
        QStringList orden;
        for (const auto& [caja, texto] : textos) {
            // Keys follow the Hoja accessors: "msk" and the index for date boxes, "txt" and the
            // index for the rest.
            const QString n = (caja.tipo == capture::Caja::Tipo::Fecha ? "msk" : "txt") + QString::number(caja.indice);
            porCaja.insert(n, texto);
            orden << n;
        }
        // Governing boxes before their dependants.
        QVERIFY(orden.indexOf("txt10") < orden.indexOf("txt8"));
        QVERIFY(orden.indexOf("txt11") < orden.indexOf("txt28"));
        QVERIFY(orden.indexOf("txt23") < orden.indexOf("txt1"));
        QVERIFY(orden.indexOf("txt1") < orden.indexOf("txt12"));
        QVERIFY(orden.indexOf("txt5") < orden.indexOf("txt0"));
        QCOMPARE(porCaja["msk2"], QStringLiteral("10/03/2004"));
        // FECHAINGRESO shows the discharge date because guardaHojaCompleta stores the same date in
        // both columns.
        QCOMPARE(porCaja["msk0"], QStringLiteral("10/03/2004"));
        QCOMPARE(porCaja["txt15"], QString());
        QCOMPARE(porCaja["txt8"], QStringLiteral("x"));
        // SOBRESEDA 0 is shown as "0", not as an empty box.
        QCOMPARE(porCaja["txt30"], QStringLiteral("0"));
        QCOMPARE(porCaja["txt35"], caja35);
    }

    // Each box's rule, for a typed key and for text arriving whole.
    void reglaDeCaja_data()
    {
        QTest::addColumn<int>("caja");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("resultado");  // "-" refused whole
        // Single characters stand for typed keys, longer texts for text arriving whole, where one
        // refused character refuses all of it.
        QTest::addRow("a in 59 upper-cased") << 59 << "a" << "A";
        QTest::addRow("1 in 59 refused") << 59 << "1" << "-";
        QTest::addRow("blank in 59") << 59 << " " << " ";
        QTest::addRow("blank in 12") << 12 << " " << " ";
        QTest::addRow("blank in 6 refused") << 6 << " " << "-";
        QTest::addRow("ñ in 15") << 15 << QString::fromUtf8("ñ") << QString::fromUtf8("Ñ");
        QTest::addRow("ñ in 22 refused") << 22 << QString::fromUtf8("ñ") << "-";
        QTest::addRow("é in 61 refused") << 61 << QString::fromUtf8("é") << "-";
        QTest::addRow("digit in 19 refused") << 19 << "1" << "-";
        QTest::addRow("letter in 35 refused") << 35 << "A" << "-";
        QTest::addRow("g in 11") << 11 << "g" << "G";
        QTest::addRow("9 in 10") << 10 << "9" << "9";
        QTest::addRow("4 in 10 refused") << 10 << "4" << "-";
        QTest::addRow("8 in 23 refused") << 23 << "8" << "-";
        QTest::addRow("c in 21") << 21 << "c" << "C";
        QTest::addRow("apostrophe in 61 refused") << 61 << "'" << "-";
        QTest::addRow("backspace refused") << 59 << "\b" << "-";
        // Despite its name, this row expects refusal because é is refused in box 61.
        QTest::addRow("name upper-cased") << 61 << QString::fromUtf8("josé") << "-";
        QTest::addRow("name with ñ") << 61 << QString::fromUtf8("muñoz d.") << QString::fromUtf8("MUÑOZ D.");
        QTest::addRow("apostrophe refused") << 59 << "O'HARA" << "-";
        QTest::addRow("folio digits") << 6 << "00012" << "00012";
        QTest::addRow("folio with letter") << 6 << "0001A" << "-";
        QTest::addRow("code lower") << 22 << "j069" << "J069";
    }
    void reglaDeCaja()
    {
        QFETCH(int, caja);
        QFETCH(QString, texto);
        QFETCH(QString, resultado);
        // filtra returns an optional; the sentinel makes an unexpected refusal show in the failure
        // message.
        const auto r = capture::reglaCaja(caja).filtra(texto);
        if (resultado == QLatin1String("-"))
            QVERIFY(!r);
        else
            QCOMPARE(r.value_or(QStringLiteral("<rechazado>")), resultado);
    }
};

int main(int argc, char** argv)
{
    // Child mode for procesoInterrumpido: no widgets and no test run, and any exception becomes
    // exit code 3.
    if (qEnvironmentVariableIsSet("VEL_BASE_HIJO")) {
        QCoreApplication app(argc, argv);
        try {
            return hijoInterrumpido();
        } catch (...) {
            return 3;
        }
    }
    // The tests run under a QApplication.
    QApplication app(argc, argv);
    TstAlmacen t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_almacen.moc"
