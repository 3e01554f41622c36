/*
 * Tests receiving an exchange package into a year database, straight through
 * exchange::PaqueteRecibido and through the FrmRecive window. initTestCase fills installation A
 * with 300 sheets, generates its package with CATCIE10 and MEDICOS, and unpacks the package's
 * database into envioCrudo_. paqueteModificado copies that database, runs SQL on the copy and zips
 * it again to make each variant package. Each test builds a receiver (creaB or a bare Fixture),
 * dumps its tables, log, Datos folder and locks, receives, and compares against those dumps. The
 * scripted file chooser selector_ stays installed for the whole run, and cleanup clears any
 * TrabajoLargo cancel script after every test.
 */
#include "base_ocupada.h"
#include "db/database.h"
#include "db/fechas.h"
#include "db/program_state.h"
#include "exchange/compacta.h"
#include "exchange/envio.h"
#include "exchange/intercambio.h"
#include "exchange/recepcion.h"
#include "exchange/recepcion_ventana.h"
#include "exchange/zip_archivo.h"
#include "descriptores.h"
#include "enlace_puntos.h"
#include "fixture.h"
#include "support_intercambio.h"
#include "ui/prompter.h"
#include "ui/selector_archivos.h"
#include "ui/trabajo.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace vel;
using namespace vel::test::intercambio;

namespace {

// The fixed day used for generation and receipt timestamps, so the log's FECHA can be compared as
// exact text.
const QDate kHoy(2026, 12, 14);
// The digits after ENVIO carry year and entity: the year question in hostiles reads "año 05 y la
// entidad 36" for ENVIO0536 against a database of año 04, entidad 36. The entry inside the package
// is always ENV0436.db.
const QString kPaquete = QStringLiteral("ENVIO0436_141226VEL.ZIP");

// Dump lines start with the table name and '|'. Physicians are compared on their own, because a
// receipt merges them and keeps B's physicians instead of replacing them.
QStringList sinMedicos(const QStringList& volcado)
{
    QStringList r;
    for (const QString& l : volcado)
        if (!l.startsWith(QLatin1String("Medicos|")))
            r << l;
    return r;
}

// Lines of a dump whose sheet key (second to fourth cells) is in `claves`.
QStringList conClaves(const QStringList& volcado, const QSet<QString>& claves, bool dentro)
{
    QStringList r;
    for (const QString& l : volcado) {
        if (l.startsWith(QLatin1String("Medicos|")))
            continue;
        // Cell 0 is the table name. The key built below has the same NOVEK|FOLIO|FECHAALTA form
        // that clavesDe produces, so both sets of keys compare as text.
        const QStringList c = l.split(QLatin1Char('|'));
        // For a VELMORIAS line the date is taken from the fifth cell and for child tables from the
        // fourth. So "VELMORIAS|u|f|x|d" gives the key "u|f|d".
        const QString clave = c[1] + QLatin1Char('|') + c[2] + QLatin1Char('|') +
                              (c[0] == QLatin1String("VELMORIAS") ? c[4] : c[3]);
        // With dentro true the lines whose key is in claves are kept; with false the other lines
        // are kept.
        if (claves.contains(clave) == dentro)
            r << l;
    }
    return r;
}

// Every sheet key in a database, in the form conClaves builds.
QSet<QString> clavesDe(db::Database& db)
{
    QSet<QString> s;
    const db::RowSet rs = db.rows(QStringLiteral("SELECT NOVEK, FOLIO, FECHAALTA FROM VELMORIAS"));
    for (int i = 0; i < rs.size(); ++i)
        s.insert(rs.text(i, 0) + QLatin1Char('|') + rs.text(i, 1) + QLatin1Char('|') + rs.text(i, 2));
    return s;
}

} // namespace

class TstRecepcion : public QObject {
    Q_OBJECT

    std::unique_ptr<test::Fixture> a_;
    QString paqueteA_;          // A's package: all units, CATCIE10 and MEDICOS
    QString envioCrudo_;        // its database, unpacked
    // Each responde queues the path that the next cmdRuta_Click picks. A click with nothing queued
    // acts as a cancelled dialog, which ventana relies on.
    ui::SelectorGuionado selector_;

    // A second installation with its own sheets, a few of A's keys with
    // other content and children, and one of A's physicians under another name.
    std::unique_ptr<test::Fixture> creaB()
    {
        // Installation B, holding its own sheets besides copies of some of A's keys.
        auto b = std::make_unique<test::Fixture>();
        llenaHojas(b->db(), 60, 77);
        // Their folios start with 9, so they never meet A's.
        for (const char* t : {"VELMORIAS", "AFECCIONES", "PROCEDIMIENTOS", "MEDICAMENTOS", "INTERCONSULTAS"})
            b->db().exec(QStringLiteral("UPDATE %1 SET FOLIO = '9' || substr(FOLIO, 2)").arg(t));
        // A's year database is attached as "a" so its rows can be copied straight into B.
        b->db().exec(QStringLiteral("ATTACH DATABASE ? AS a"), {a_->estado().RutaBase()});
        // Copies A's first five sheets by key, so those keys exist in both installations.
        b->db().exec(QStringLiteral("INSERT INTO VELMORIAS SELECT * FROM a.VELMORIAS ORDER BY NOVEK, FOLIO LIMIT 5"));
        // B's own folios now start with 9, so this touches only the five copies. The changed
        // surname shows in idaYVuelta if B's version of a sheet survived the receipt.
        b->db().exec(QStringLiteral("UPDATE VELMORIAS SET PATERNO = 'OTRO' WHERE FOLIO NOT LIKE '9%'"));
        // Gives each copied sheet a child with NUMAFEC 7 that A does not have. The receipt must
        // drop it, because replaced keys keep only A's children.
        b->db().exec(QStringLiteral("INSERT INTO AFECCIONES (NOVEK, FOLIO, FECHAALTA, NUMAFEC, AFEC) "
                                    "SELECT NOVEK, FOLIO, FECHAALTA, 7, 'Z999' FROM VELMORIAS WHERE FOLIO NOT LIKE '9%'"));
        // One of A's physicians is renamed to 'NOMBRE VIEJO'. The tests expect no physician with
        // that name after a receipt.
        b->db().exec(QStringLiteral("INSERT OR REPLACE INTO Medicos SELECT NOVEK, CEDULA, 'NOMBRE VIEJO' FROM a.Medicos "
                                    "ORDER BY NOVEK, CEDULA LIMIT 1"));
        // A physician that exists only in B, which every merge must leave in place.
        b->db().exec(QStringLiteral("INSERT OR REPLACE INTO Medicos VALUES ('99999999999', 'SOLOB', 'SOLO EN B')"));
        // Detached so that later tests can attach A again under the same alias.
        b->db().exec(QStringLiteral("DETACH DATABASE a"));
        return b;
    }

    // A package made from A's with `sql` run on its database; `wal`: its
    // database flagged for the write-ahead log.
    QString paqueteModificado(const QString& carpeta, const QString& sql, const QString& nombre = kPaquete,
                              bool wal = false)
    {
        const QString db = QDir(carpeta).filePath(QStringLiteral("trabajo.db"));
        // QFile::copy does not overwrite an existing file, so any earlier work copy is removed
        // first.
        QFile::remove(db);
        QFile::copy(envioCrudo_, db);
        // The owner's write bit is forced on so the SQL can change the copy, whatever permissions
        // it came with.
        QFile::setPermissions(db, QFile::permissions(db) | QFileDevice::WriteOwner);
        // An empty sql leaves the database unchanged; otroano uses this to get a renamed package
        // only.
        if (!sql.isEmpty())
            ejecuta(db, sql);
        if (wal)
            marcaWal(db);
        // Only the zip's name follows nombre. The entry inside stays ENV0436.db.
        const QString zip = QDir(carpeta).filePath(nombre);
        creaZip(zip, {{"ENV0436.db", leeArchivo(db)}});
        // The work copy is removed, so only the zip is left in carpeta.
        QFile::remove(db);
        // With the default name the zip lands on carpeta/kPaquete. Callers in hostiles ignore the
        // result because their chosen path is already that file.
        return zip;
    }

private Q_SLOTS:
    void initTestCase()
    {
        test::preparaEntorno();
        // Stays installed until cleanupTestCase, so every FrmRecive in these tests asks selector_
        // for its file.
        ui::setSelectorArchivos(&selector_);
        a_ = std::make_unique<test::Fixture>();
        // A's 300 sheets. Later tests check that count after generation and after receipt.
        llenaHojas(a_->db(), 300, 2004);
        // The package is written under salida, which must exist first.
        QDir(a_->raiz()).mkpath(QStringLiteral("salida"));
        exchange::DatosEnvio d;
        // The two catalogues sent with the sheets. PaqueteRecibido::catalogos later lists exactly
        // these.
        d.tablas = {QStringLiteral("CATCIE10"), QStringLiteral("MEDICOS")};
        paqueteA_ = QDir(a_->raiz()).filePath(QStringLiteral("salida/") + kPaquete);
        const auto r = exchange::GeneraEnvio(a_->estado(), d, paqueteA_, {}, QDateTime(kHoy, QTime(10, 0)));
        QCOMPARE(r.velmorias, 300);
        envioCrudo_ = QDir(a_->raiz()).filePath(QStringLiteral("salida/crudo.db"));
        // The raw database that paqueteModificado copies and that hostiles reads as bytes.
        exchange::extraeZip(paqueteA_, QStringLiteral("ENV0436.db"), envioCrudo_);
    }

    // Runs after every test function and data row, so a cancel script set by sinRastroEnDatos
    // never reaches the next receipt.
    void cleanup() { ui::TrabajoLargo::ponGuion({}); }

    void cleanupTestCase()
    {
        // The chooser is unregistered before selector_ is destroyed along with the test object.
        ui::setSelectorArchivos(nullptr);
        a_.reset();
    }

    void idaYVuelta()
    {
        auto b = creaB();
        const QStringList antesB = volcado(b->db());
        const QSet<QString> clavesA = clavesDe(a_->db());
        const QStringList volcadoA = volcado(a_->db());

        // Constructing the receipt unpacks the package's database into B's Datos folder as
        // ENV0436.db, as the next checks show.
        exchange::PaqueteRecibido p(b->estado(), paqueteA_);
        QCOMPARE(p.catalogos(), (QStringList{QStringLiteral("CATCIE10"), QStringLiteral("MEDICOS")}));
        QVERIFY(p.tieneRegistros());
        QVERIFY(QFileInfo::exists(QDir(b->estado().RutaDatos()).filePath(QStringLiteral("ENV0436.db"))));
        const auto r = p.recibe(p.catalogos(), true, {}, QDateTime(kHoy, QTime(11, 0)));
        QCOMPARE(r.velmorias, 300);
        QCOMPARE(r.catalogos, 2);
        QVERIFY(r.unidades > 1);
        // Receiving removes the unpacked database.
        QVERIFY(!QFileInfo::exists(QDir(b->estado().RutaDatos()).filePath(QStringLiteral("ENV0436.db"))));

        // The key sets hold both A's and B's sheets. Lines with A's keys must equal A's dump
        // exactly, which also proves the extra NUMAFEC 7 children are gone.
        const QStringList despuesB = volcado(b->db());
        // A's sheets and children arrive whole; replaced keys keep only A's children.
        QCOMPARE(conClaves(despuesB, clavesA, true), sinMedicos(volcadoA));
        // B's own sheets are untouched.
        QCOMPARE(conClaves(despuesB, clavesA, false), conClaves(antesB, clavesA, false));

        // Physicians: A's names win for the same unit and licence, none deleted.
        const int medA = a_->db().scalar(QStringLiteral("SELECT COUNT(*) FROM Medicos")).toInt();
        // B had all of A's physicians' keys but one, plus SOLOB. So after the merge B holds at
        // least A's count plus one.
        const int medB = b->db().scalar(QStringLiteral("SELECT COUNT(*) FROM Medicos")).toInt();
        QVERIFY(medB >= medA + 1);
        QCOMPARE(b->db().scalar(QStringLiteral("SELECT COUNT(*) FROM Medicos WHERE NOMBREMED = 'NOMBRE VIEJO'")).toInt(), 0);
        QCOMPARE(b->db().scalar(QStringLiteral("SELECT NOMBREMED FROM Medicos WHERE CEDULA = 'SOLOB'")).toString(),
                 QStringLiteral("SOLO EN B"));
        // Checks from B's side that every physician of A arrived with A's name, and that every
        // CATCIE10 row arrived.
        b->db().exec(QStringLiteral("ATTACH DATABASE ? AS a"), {a_->estado().RutaBase()});
        QCOMPARE(b->db().scalar(QStringLiteral("SELECT COUNT(*) FROM a.Medicos m WHERE NOT EXISTS (SELECT 1 FROM "
                                               "main.Medicos o WHERE o.NOVEK = m.NOVEK AND o.CEDULA = m.CEDULA "
                                               "AND o.NOMBREMED = m.NOMBREMED)")).toInt(),
                 0);
        QCOMPARE(b->db().scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT * FROM a.CATCIE10 EXCEPT SELECT * FROM main.CATCIE10)")).toInt(), 0);
        b->db().exec(QStringLiteral("DETACH DATABASE a"));

        // The two log rows.
        const QString rutaSalida = exchange::rutaBitacora(paqueteA_);
        // The log path is taken from the package's folder, salida, as uppercase.
        QVERIFY(rutaSalida.endsWith(QStringLiteral("SALIDA/")));
        const QString unidades = QString::number(r.unidades);
        // The single log row in B holds type 3, the package name, its path and the unit count. It
        // also holds the 300 sheets of r.velmorias and, last, the 2 catalogues.
        QCOMPARE(volcadoBitacora(b->db()),
                 QStringList{QStringLiteral("3|%1|%2|%3|0|300|0|||2").arg(kPaquete, rutaSalida, unidades)});
        // A's only log row is the type 2 row written when it generated the package.
        const QStringList logA = volcadoBitacora(a_->db());
        QCOMPARE(logA.size(), 1);
        QVERIFY(logA[0].startsWith(QStringLiteral("2|%1|%2|").arg(kPaquete, rutaSalida)));
        QVERIFY(logA[0].endsWith(QStringLiteral("|0|300|0|||2")));
        // The log date is the receipt time passed to recibe, not the generation time.
        QCOMPARE(b->db().scalar(QStringLiteral("SELECT FECHA FROM BITACORA")).toString(), QStringLiteral("2026-12-14 11:00:00"));
        QCOMPARE(exchange::revisaIntegridad(b->estado().RutaBase(), false), QStringLiteral("ok"));
    }

    void dosUnidadesYPeriodo()
    {
        // The first two units in key order. Sending two of several units must leave some sheets
        // out, which the check after the count confirms.
        const db::RowSet u = a_->db().rows(QStringLiteral("SELECT DISTINCT NOVEK FROM VELMORIAS ORDER BY NOVEK LIMIT 2"));
        QCOMPARE(u.size(), 2);
        exchange::DatosEnvio d;
        d.todasUnidades = false;
        d.unidades = {u.text(0, 0), u.text(1, 0)};
        // The bounds are typed as the clerk types them, day/month/year. The query below applies
        // them as ISO text on FECHAALTA, inclusive at both ends.
        d.fechaIni = QStringLiteral("01/03/2004");
        d.fechaFin = QStringLiteral("30/06/2004");
        const QString zip = QDir(a_->raiz()).filePath(QStringLiteral("salida/dos/") + kPaquete);
        // The folder must exist before GeneraEnvio writes the zip into it.
        QDir(a_->raiz()).mkpath(QStringLiteral("salida/dos"));
        const auto r = exchange::GeneraEnvio(a_->estado(), d, zip);
        const QString sql = QStringLiteral("FROM %1 WHERE NOVEK IN (?, ?) AND FECHAALTA >= '2004-03-01' AND FECHAALTA <= '2004-06-30'");
        const int esperadas = a_->db().scalar(QStringLiteral("SELECT COUNT(*) ") + sql.arg(QStringLiteral("VELMORIAS")),
                                              {d.unidades[0], d.unidades[1]}).toInt();
        // Guards the test itself: the filter must both select sheets and exclude some.
        QVERIFY(esperadas > 0 && esperadas < 300);
        QCOMPARE(r.velmorias, esperadas);

        const QString crudo = QDir(a_->raiz()).filePath(QStringLiteral("salida/dos/p.db"));
        exchange::extraeZip(zip, QStringLiteral("ENV0436.db"), crudo);
        db::Database p(QStringLiteral("paquete"));
        QVERIFY(p.openPlain(crudo).ok());
        // With no catalogues requested, the package holds only the sheet tables and Medicos,
        // listed in the order tables() returns.
        QCOMPARE(p.tables(), (QStringList{"AFECCIONES", "INTERCONSULTAS", "MEDICAMENTOS", "Medicos", "PROCEDIMIENTOS", "VELMORIAS"}));
        for (const char* t : {"VELMORIAS", "AFECCIONES", "PROCEDIMIENTOS", "MEDICAMENTOS", "INTERCONSULTAS"}) {
            // Children are filtered by the same units and period, so each child table in the
            // package must match A's rows in key order.
            const db::RowSet local = a_->db().rows(QStringLiteral("SELECT * ") + sql.arg(t) + QStringLiteral(" ORDER BY 1,2,3,4"),
                                                   {d.unidades[0], d.unidades[1]});
            const db::RowSet enviado = p.rows(QStringLiteral("SELECT * FROM %1 ORDER BY 1,2,3,4").arg(t));
            QCOMPARE(enviado.rows, local.rows);
        }
        // Physicians go only for the chosen units, but some must go.
        QCOMPARE(p.scalar(QStringLiteral("SELECT COUNT(*) FROM Medicos WHERE NOVEK NOT IN (?, ?)"), {d.unidades[0], d.unidades[1]}).toInt(), 0);
        QVERIFY(p.scalar(QStringLiteral("SELECT COUNT(*) FROM Medicos")).toInt() > 0);
    }

    void folioNumerico()
    {
        test::Fixture b;
        const db::RowSet hoja = a_->db().rows(QStringLiteral("SELECT NOVEK, FOLIO, FECHAALTA FROM VELMORIAS LIMIT 1"));
        const QString novek = hoja.text(0, 0);
        const QString fecha = hoja.text(0, 2);
        // B holds the sheet under folio text '00001234' with one child.
        b.db().exec(QStringLiteral("INSERT INTO VELMORIAS (NOVEK, FOLIO, FECHAALTA, PATERNO) VALUES (?, '00001234', ?, 'LOCAL')"),
                    {novek, fecha});
        b.db().exec(QStringLiteral("INSERT INTO AFECCIONES (NOVEK, FOLIO, FECHAALTA, NUMAFEC, AFEC) VALUES (?, '00001234', ?, 1, 'Z999')"),
                    {novek, fecha});
        QTemporaryDir dir;
        // The package keeps one sheet and drops every child. It then rewrites the sheet onto B's
        // unit and date with the folio 1234 as a number and gives it a single child.
        const QString zip = paqueteModificado(
            dir.path(), QStringLiteral("DELETE FROM VELMORIAS WHERE rowid > 1; DELETE FROM AFECCIONES; DELETE FROM PROCEDIMIENTOS; "
                                       "DELETE FROM MEDICAMENTOS; DELETE FROM INTERCONSULTAS; "
                                       "UPDATE VELMORIAS SET FOLIO = 1234, PATERNO = 'PAQUETE', NOVEK = '%1', FECHAALTA = '%2';"
                                       "INSERT INTO AFECCIONES (NOVEK, FOLIO, FECHAALTA, NUMAFEC, AFEC) "
                                       "SELECT NOVEK, 1234, FECHAALTA, 1, 'A09X' FROM VELMORIAS;").arg(novek, fecha));
        exchange::PaqueteRecibido p(b.estado(), zip);
        p.recibe({}, true);
        const db::RowSet rs = b.db().rows(QStringLiteral("SELECT FOLIO, PATERNO FROM VELMORIAS"));
        // One row only: the numeric folio 1234 matched B's '00001234' as the same key instead of
        // adding a second sheet.
        QCOMPARE(rs.size(), 1);
        QCOMPARE(rs.text(0, 0), QStringLiteral("00001234"));
        QCOMPARE(rs.text(0, 1), QStringLiteral("PAQUETE"));
        // The package's child replaced B's Z999 child and took the padded folio too.
        QCOMPARE(b.db().rows(QStringLiteral("SELECT FOLIO, AFEC FROM AFECCIONES")).rows,
                 (std::vector<QVariantList>{{QStringLiteral("00001234"), QStringLiteral("A09X")}}));
    }

    void catalogoFaltanteSeCrea()
    {
        test::Fixture b;
        // The catalogue table is missing in B before the receipt.
        b.db().exec(QStringLiteral("DROP TABLE CATCIE10"));
        exchange::PaqueteRecibido p(b.estado(), paqueteA_);
        // Receives only CATCIE10 and no sheets.
        p.recibe({QStringLiteral("CATCIE10")}, false);
        QCOMPARE(b.db().scalar(QStringLiteral("SELECT COUNT(*) FROM CATCIE10")),
                 a_->db().scalar(QStringLiteral("SELECT COUNT(*) FROM CATCIE10")));
        // Made from the template: the key is back.
        QVERIFY_THROWS_EXCEPTION(db::DbError, b.db().exec(QStringLiteral("INSERT INTO CATCIE10 (CAUSA) SELECT CAUSA FROM CATCIE10 LIMIT 1")));
        QCOMPARE(volcado(b.db()), QStringList{});
        // From the fourth field on, the log row shows no sheets and one catalogue.
        QCOMPARE(volcadoBitacora(b.db()).value(0).section(QLatin1Char('|'), 3), QStringLiteral("0|0|0|0|||1"));
    }

    void medicosSinHojas()
    {
        auto b = creaB();
        const QStringList hojas = sinMedicos(volcado(b->db()));
        const int antes = b->db().scalar(QStringLiteral("SELECT COUNT(*) FROM Medicos")).toInt();
        exchange::PaqueteRecibido p(b->estado(), paqueteA_);
        // Only MEDICOS is received, with sheets off, so no sheet may move.
        const auto r = p.recibe({QStringLiteral("MEDICOS")}, false);
        QCOMPARE(r.velmorias, 0);
        QCOMPARE(sinMedicos(volcado(b->db())), hojas);
        // A's physicians were added, 'NOMBRE VIEJO' took A's name, and the B-only SOLOB physician
        // is still there.
        QVERIFY(b->db().scalar(QStringLiteral("SELECT COUNT(*) FROM Medicos")).toInt() > antes);
        QCOMPARE(b->db().scalar(QStringLiteral("SELECT COUNT(*) FROM Medicos WHERE NOMBREMED = 'NOMBRE VIEJO'")).toInt(), 0);
        QCOMPARE(b->db().scalar(QStringLiteral("SELECT COUNT(*) FROM Medicos WHERE CEDULA = 'SOLOB'")).toInt(), 1);
        QCOMPARE(volcadoBitacora(b->db()).value(0).section(QLatin1Char('|'), 3), QStringLiteral("0|0|0|0|||1"));
    }

    void hostiles_data()
    {
        // The label of the package to build in hostiles.
        QTest::addColumn<QString>("caso");
        // Text the refusal must contain. An empty reason means no refusal is expected, only the
        // year question.
        QTest::addColumn<QString>("razon");
        QTest::newRow("traversal") << "traversal" << "incluye una ruta";
        QTest::newRow("absolute") << "absoluta" << "incluye una ruta";
        QTest::newRow("nested") << "anidada" << "incluye una ruta";
        QTest::newRow("zip bomb") << "bomba" << "excede el tamaño";
        QTest::newRow("truncated") << "truncado" << "no es un archivo comprimido";
        QTest::newRow("no entry") << "sinentrada" << "no contiene la entrada \"ENV0436.db\"";
        QTest::newRow("entry twice") << "dosveces" << "contiene dos veces la entrada \"ENV0436.db\"";
        QTest::newRow("not a database") << "nobase" << "el archivo ENV0436.db del paquete no es una base de datos";
        QTest::newRow("corrupt database") << "corrupta" << "la base de datos ENV0436.db del paquete está dañada";
        QTest::newRow("log table") << "bitacora" << "contiene la tabla BITACORA";
        QTest::newRow("SECINS") << "secins" << "contiene la tabla SECINS";
        QTest::newRow("foreign table") << "ajena" << "contiene la tabla AJENA";
        QTest::newRow("view") << "vista" << "contiene la vista V_HOJAS";
        QTest::newRow("trigger") << "disparador" << "contiene el disparador T_HOJAS";
        QTest::newRow("missing column") << "columna" << "a la tabla VELMORIAS del paquete le falta la columna PATERNO";
        // hostiles appends the repeated sheet's key to this text.
        QTest::newRow("repeated keys") << "repetidas" << "el paquete repite la hoja ";
        QTest::newRow("view, log flag") << "vistawal" << "contiene la vista V_HOJAS";
        QTest::newRow("other year, No") << "otroano" << "";
        // A package's name that reaches the year database is not even opened.
        QTest::newRow("symbolic link to the year database") << "simbolica" << "es una base de datos del sistema";
        QTest::newRow("hard link to the year database") << "duro" << "es una base de datos del sistema";
        // Refused before anything is asked about its year.
        QTest::newRow("link to the year database, named for another year") << "simbolicaotroano"
                                                                             << "es una base de datos del sistema";
    }

    void hostiles()
    {
        QFETCH(QString, caso);
        QFETCH(QString, razon);
        // Snapshots of everything a refused receipt must leave as it was: dump, log, catalogue
        // count and the Datos listing.
        auto b = creaB();
        const QStringList antes = volcado(b->db());
        const QStringList bitacora = volcadoBitacora(b->db());
        const QVariant cie = b->db().scalar(QStringLiteral("SELECT COUNT(*) FROM CATCIE10"));
        const QStringList datos = listado(b->estado().RutaDatos());
        QTemporaryDir dir;
        const QByteArray crudo = leeArchivo(envioCrudo_);
        const QString zip = QDir(dir.path()).filePath(kPaquete);
        // What the chooser returns. It is zip except where a case names another file.
        QString elegido = zip;
        // Default limits for every case but the zip bomb.
        exchange::LimitesZip limites;
        if (caso == QLatin1String("traversal"))
            creaZip(zip, {{"../ENV0436.db", crudo}});
        else if (caso == QLatin1String("absoluta"))
            creaZip(zip, {{"/ENV0436.db", crudo}});
        else if (caso == QLatin1String("anidada"))
            creaZip(zip, {{"Datos/ENV0436.db", crudo}});
        else if (caso == QLatin1String("bomba")) {
            creaZip(zip, {{"ENV0436.db", crudo}});
            // The zip's declared size is altered, and the ceiling is set to half the real
            // database's size, so unpacking goes past the limit.
            declaraTamano(zip, 4096);
            limites.piso = 0;
            limites.techo = crudo.size() / 2;
        } else if (caso == QLatin1String("truncado")) {
            creaZip(zip, {{"ENV0436.db", crudo}});
            // The last 100 bytes are cut off, which takes the end of the zip with it.
            escribeArchivo(zip, leeArchivo(zip).left(leeArchivo(zip).size() - 100));
        } else if (caso == QLatin1String("sinentrada"))
            creaZip(zip, {{"ENV0437.db", crudo}});
        else if (caso == QLatin1String("dosveces")) {
            creaZip(zip, {{"ENV0436.db", crudo}, {"ENV0437.db", crudo}});
            // Two entries are written under distinct names and the second is renamed afterwards,
            // leaving two entries named ENV0436.db.
            renombraEntradas(zip, "ENV0437.db", "ENV0436.db");
        }
        else if (caso == QLatin1String("nobase"))
            creaZip(zip, {{"ENV0436.db", QByteArray(70000, 'q')}});
        else if (caso == QLatin1String("corrupta")) {
            QByteArray roto = crudo;
            // Every third byte past offset 4096 is overwritten, leaving the first 4096 bytes and
            // the file header intact. It still opens as a database but is damaged inside.
            for (qsizetype i = 4096; i < roto.size(); i += 3)
                roto[i] = char(0xA5);
            creaZip(zip, {{"ENV0436.db", roto}});
        } else if (caso == QLatin1String("bitacora"))
            paqueteModificado(dir.path(), QStringLiteral("CREATE TABLE BITACORA (TIPO INTEGER, NOMBRE TEXT);"));
        else if (caso == QLatin1String("secins"))
            paqueteModificado(dir.path(), QStringLiteral("CREATE TABLE SECINS (CINSCVE TEXT, CINSDES TEXT);"));
        else if (caso == QLatin1String("ajena"))
            paqueteModificado(dir.path(), QStringLiteral("CREATE TABLE AJENA (X);"));
        else if (caso == QLatin1String("vista"))
            paqueteModificado(dir.path(), QStringLiteral("CREATE VIEW V_HOJAS AS SELECT * FROM VELMORIAS;"));
        else if (caso == QLatin1String("disparador"))
            paqueteModificado(dir.path(), QStringLiteral("CREATE TRIGGER T_HOJAS AFTER INSERT ON CATCIE10 BEGIN DELETE FROM VELMORIAS; END;"));
        else if (caso == QLatin1String("columna"))
            paqueteModificado(dir.path(), QStringLiteral("ALTER TABLE VELMORIAS DROP COLUMN PATERNO;"));
        else if (caso == QLatin1String("repetidas")) {
            // A second copy of the sheet with rowid 7, so the package repeats that key.
            paqueteModificado(dir.path(), QStringLiteral("INSERT INTO VELMORIAS SELECT * FROM VELMORIAS WHERE rowid = 7;"));
            // The repeated sheet is named by its key, its date as the clerk types it.
            db::Database p(QStringLiteral("crudo"));
            QVERIFY(p.openPlain(envioCrudo_));
            const db::RowSet k = p.rows(QStringLiteral("SELECT NOVEK, FOLIO, FECHAALTA FROM VELMORIAS WHERE rowid = 7"));
            // The expected text ends with the key as NOVEK/FOLIO/date, with the date turned from
            // ISO into the typed form.
            razon += QStringLiteral("%1/%2/%3").arg(k.text(0, 0), k.text(0, 1), db::isoATexto(k.text(0, 2)));
        } else if (caso == QLatin1String("vistawal"))
            paqueteModificado(dir.path(), QStringLiteral("CREATE VIEW V_HOJAS AS SELECT * FROM VELMORIAS;"), kPaquete, true);
        else if (caso == QLatin1String("otroano"))
            elegido = paqueteModificado(dir.path(), QString(), QStringLiteral("ENVIO0536_141226VEL.ZIP"));
        else if (caso == QLatin1String("simbolica"))
            QVERIFY(QFile::link(b->estado().RutaBase(), zip));
        else if (caso == QLatin1String("duro"))
            QVERIFY(test::ligaDura(b->estado().RutaBase(), zip));
        else if (caso == QLatin1String("simbolicaotroano")) {
            // A link to the year database named for another year. It must be refused as a system
            // database before any year question, so the one message is the refusal.
            elegido = QDir(dir.path()).filePath(QStringLiteral("ENVIO0536_141226VEL.ZIP"));
            QVERIFY(QFile::link(b->estado().RutaBase(), elegido));
        }
        // Locks on the year database before the window opens. The end of the test requires the
        // same set afterwards.
        const QStringList candados = test::candadosBase(b->estado().RutaBase());

        ui::ScriptedPrompter prompter;
        {
            // Scoped so the window is destroyed before the state is compared.
            exchange::FrmRecive w(b->estado(), prompter);
            w.setLimites(limites);
            selector_.responde(elegido);
            // The year question is answered No, so nothing is received.
            if (caso == QLatin1String("otroano"))
                prompter.responde(false);
            w.cmdRuta_Click();
            // Receive is pressed only when choosing actually loaded a package. Most hostile cases
            // stop at the choice.
            if (w.paquete())
                w.cmdAceptar_Click();
            // The dialog was not accepted: it is either still open or its result is zero.
            QVERIFY(w.isVisible() || !w.result());
        }
        if (razon.isEmpty()) {
            // For otroano the year question is the only text shown.
            QCOMPARE(prompter.textos(),
                     QStringList{QStringLiteral("El paquete es del año 05 y la entidad 36; la Base de Datos abierta es del "
                                                "año 04 y la entidad 36.\n¿Desea recibirlo de todas formas?")});
        } else {
            // Exactly one refusal box, with the fixed prefix and the row's reason.
            QCOMPARE(prompter.mensajes().size(), 1);
            const auto m = prompter.mensajes().constLast();
            QVERIFY2(m.texto.startsWith(QStringLiteral("El paquete no se puede recibir: ")), qPrintable(m.texto));
            QVERIFY2(m.texto.contains(razon), qPrintable(m.texto));
            QCOMPARE(m.titulo, QStringLiteral("Recepción de Velmorias"));
            // Neither the engine's nor the library's English, nor a work table's name.
            for (const char* ingles : {"UNIQUE", "constraint", "in database", "already exists", "CLAVESRECEPCION",
                                       "file is not"})
                QVERIFY2(!m.texto.contains(QLatin1String(ingles)), qPrintable(m.texto));
            // No word of the database engine leaks into the message.
            QCOMPARE(test::palabrasDelMotor(m.texto), QStringList());
        }
        // A refused package changes nothing in the tables, log, catalogue, Datos or locks.
        QCOMPARE(volcado(b->db()), antes);
        QCOMPARE(volcadoBitacora(b->db()), bitacora);
        QCOMPARE(b->db().scalar(QStringLiteral("SELECT COUNT(*) FROM CATCIE10")), cie);
        QCOMPARE(listado(b->estado().RutaDatos()), datos);
        QCOMPARE(test::candadosBase(b->estado().RutaBase()), candados);
    }

    void interrumpidaEnCadaPaso()
    {
        auto b = creaB();
        const QStringList antes = volcado(b->db());
        // Concatenated names catch any change in catalogue contents, not only in its row count.
        const QVariant cie = b->db().scalar(QStringLiteral("SELECT group_concat(NOMBRE, '') FROM CATCIE10"));
        exchange::PaqueteRecibido p(b->estado(), paqueteA_);
        // Step paso throws from the paso-th progress call. If recibe reports six times, steps 0 to
        // 5 are interrupted and step 6 completes, ending the loop.
        for (int paso = 0;; ++paso) {
            int llamadas = 0;
            bool fallo = false;
            try {
                // The same PaqueteRecibido is received again after each interrupted attempt.
                p.recibe(p.catalogos(), true, [&](const QString&, int, int) {
                    if (llamadas++ == paso)
                        throw exchange::ErrorIntercambio(QStringLiteral("interrumpida"));
                });
            } catch (const exchange::ErrorIntercambio&) {
                fallo = true;
            }
            if (!fallo) {
                // A completed run must have passed at least four interruption points.
                QVERIFY(paso >= 4);
                break;
            }
            QCOMPARE(volcado(b->db()), antes);
            QCOMPARE(volcadoBitacora(b->db()), QStringList{});
            QCOMPARE(b->db().scalar(QStringLiteral("SELECT group_concat(NOMBRE, '') FROM CATCIE10")), cie);
            // The CLAVESRECEPCION work table must not outlive an interrupted receipt.
            QVERIFY(!b->db().hasTable(QStringLiteral("CLAVESRECEPCION")));
        }
        // Only the completed run writes a log row.
        QCOMPARE(volcadoBitacora(b->db()).size(), 1);
    }

    void procesoMuerto()
    {
        auto b = creaB();
        const QStringList antes = volcado(b->db());
        // The receipt runs in a child process, which kills itself at the first "Reemplazando"
        // progress, in the middle of the merge, with no chance to unwind.
        const int status = enProcesoHijo(b->raiz(), [&](db::ProgramState& e) {
            exchange::PaqueteRecibido p(e, paqueteA_);
            p.recibe(p.catalogos(), true, [](const QString& t, int, int) {
                if (t.startsWith(QLatin1String("Reemplazando")))
                    ::kill(::getpid(), SIGKILL);
            });
        });
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), SIGKILL);
        // The parent's open database must read as intact and unchanged, with no log row.
        QCOMPARE(b->db().scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        QCOMPARE(volcado(b->db()), antes);
        QCOMPARE(volcadoBitacora(b->db()), QStringList{});
        // Closed, checked as a file, and reopened, so the unchanged state is confirmed from disk
        // and not from the parent's connection.
        b->db().close();
        QCOMPARE(exchange::revisaIntegridad(b->estado().RutaBase(), false), QStringLiteral("ok"));
        QVERIFY(b->estado().abreBase().ok());
        QCOMPARE(volcado(b->db()), antes);
    }

    void ventana()
    {
        auto b = creaB();
        ui::ScriptedPrompter prompter;
        exchange::FrmRecive w(b->estado(), prompter);
        auto* recibir = w.findChild<QPushButton*>(QStringLiteral("cmdAceptar"));
        auto* velmorias = w.findChild<QCheckBox*>(QStringLiteral("chkVelmorias"));
        auto* lista = w.findChild<QListWidget*>(QStringLiteral("lstTablas"));
        auto* todo = w.findChild<QCheckBox*>(QStringLiteral("chkSelectAll"));
        // Nothing can be received before a package is chosen.
        QVERIFY(!recibir->isEnabled() && !velmorias->isEnabled() && !lista->isEnabled());

        // A cancelled dialog changes nothing.
        w.cmdRuta_Click();
        QVERIFY(prompter.textos().isEmpty());

        // Any extension but ZIP is refused before the name's shape is looked at.
        const QString otro = QDir(b->raiz()).filePath(QStringLiteral("ENVIO0436_141226VEL.RAR"));
        escribeArchivo(otro, "x");
        selector_.responde(otro);
        w.cmdRuta_Click();
        QCOMPARE(prompter.ultimoTexto(), QStringLiteral("No selecciono un archivo con extensión ZIP (comprimido), verifique por favor....."));
        // Names that differ from kPaquete only in a shorter middle part or letters in place of
        // digits are refused as unrecognised, under another title.
        for (const QString& nombre : {QStringLiteral("ENVIO0436_1412VEL.ZIP"), QStringLiteral("ENVIOAB36_141226VEL.ZIP")}) {
            selector_.responde(QDir(b->raiz()).filePath(nombre));
            w.cmdRuta_Click();
            QCOMPARE(prompter.ultimoTexto(), QStringLiteral("Archivo no reconocido por esta versión,  verifique por favor....."));
            QCOMPARE(prompter.mensajes().constLast().titulo, QStringLiteral("Herramientas VELMORIAS"));
        }

        // The real package enables Receive and ticks sheets and every catalogue.
        selector_.responde(paqueteA_);
        w.cmdRuta_Click();
        QVERIFY(recibir->isEnabled() && velmorias->isChecked() && todo->isChecked());
        QCOMPARE(lista->count(), 2);
        QCOMPARE(w.findChild<QLineEdit*>(QStringLiteral("txtRuta"))->text(), QDir::toNativeSeparators(paqueteA_));
        // Unticking one item unticks the box and leaves the other.
        lista->item(0)->setCheckState(Qt::Unchecked);
        // Unticking one catalogue unticks "select all" without touching the other item; ticking it
        // again ticks the box back.
        QVERIFY(!todo->isChecked());
        QCOMPARE(lista->item(1)->checkState(), Qt::Checked);
        lista->item(0)->setCheckState(Qt::Checked);
        QVERIFY(todo->isChecked());
        // Unticking "select all" unticks every item.
        todo->setChecked(false);
        QCOMPARE(lista->item(1)->checkState(), Qt::Unchecked);
        velmorias->setChecked(false);
        const int n = prompter.textos().size();
        // With sheets and catalogues all unticked, Receive refuses and adds exactly one message.
        QVERIFY(!w.cmdAceptar_Click());
        QCOMPARE(prompter.textos().size(), n + 1);
        QCOMPARE(prompter.ultimoTexto(), QStringLiteral("No ha seleccionado información, verifique por favor....."));

        velmorias->setChecked(true);
        // The screenshot is taken only when one was asked for.
        if (test::capturasPedidas()) {
            w.show();
            test::guardaCaptura(&w, QStringLiteral("frmRecive"));
        }
        // Sheets ticked and catalogues unticked: the summary shows 300 sheets and 0 catalogues.
        QVERIFY(w.cmdAceptar_Click());
        QVERIFY(prompter.ultimoTexto().startsWith(QStringLiteral("Se recibió correctamente la siguiente información....\n***     ***\n\nVelmorias     = 300\nCatálogos     = 0")));
        QCOMPARE(prompter.mensajes().constLast().titulo, QStringLiteral("Recepción VELMORIAS"));
        QCOMPARE(b->estado().mensaje(), QStringLiteral("Listo....."));
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(!QFileInfo::exists(QDir(b->estado().RutaDatos()).filePath(QStringLiteral("ENV0436.db"))));
    }

    // A package whose database is flagged for the write-ahead log leaves
    // nothing in Datos, merged, refused or cancelled; refused and cancelled
    // receipts leave the year database as it was.
    void sinRastroEnDatos_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addRow("merged") << "recibe";
        QTest::addRow("refused by its check") << "vista";
        QTest::addRow("refused by the merge") << "repetida";
        QTest::addRow("cancelled while unpacking") << "cancelaLectura";
        QTest::addRow("cancelled while checking") << "cancelaRevision";
        QTest::addRow("cancelled while merging") << "cancelaMezcla";
    }

    void sinRastroEnDatos()
    {
        QFETCH(QString, caso);
        auto b = creaB();
        const QStringList antes = volcado(b->db());
        const QStringList datos = listado(b->estado().RutaDatos());
        QTemporaryDir dir;
        QString sql;
        if (caso == QLatin1String("vista"))
            sql = QStringLiteral("CREATE VIEW V_HOJAS AS SELECT * FROM VELMORIAS;");
        else if (caso == QLatin1String("repetida"))
            sql = QStringLiteral("INSERT INTO VELMORIAS SELECT * FROM VELMORIAS WHERE rowid = 7;");
        // Every case uses a database flagged for the write-ahead log.
        const QString zip = paqueteModificado(dir.path(), sql, kPaquete, true);
        if (caso == QLatin1String("cancelaLectura"))
            ui::TrabajoLargo::ponGuion([](const QString& t, qint64, qint64) { return t.startsWith(QLatin1String("Leyendo")); });
        else if (caso == QLatin1String("cancelaRevision"))
            ui::TrabajoLargo::ponGuion([](const QString& t, qint64, qint64 total) {
                // The same "Leyendo" text, but only when its total is zero, which the data row
                // names as the checking step.
                return t.startsWith(QLatin1String("Leyendo")) && total == 0;
            });
        else if (caso == QLatin1String("cancelaMezcla"))
            ui::TrabajoLargo::ponGuion([](const QString& t, qint64, qint64) { return t.startsWith(QLatin1String("Reemplazando")); });

        ui::ScriptedPrompter prompter;
        {
            exchange::FrmRecive w(b->estado(), prompter);
            selector_.responde(zip);
            w.cmdRuta_Click();
            if (w.paquete()) {
                // Read, never written: nothing beside the unpacked file.
                QStringList conPaquete = datos + QStringList{QStringLiteral("ENV0436.db")};
                conPaquete.sort();
                QCOMPARE(listado(b->estado().RutaDatos()), conPaquete);
                w.cmdAceptar_Click();
            }
        }
        // Cleared before the checks so nothing later can be cancelled by it.
        ui::TrabajoLargo::ponGuion({});
        // In every case, Datos ends as it began.
        QCOMPARE(listado(b->estado().RutaDatos()), datos);
        if (caso == QLatin1String("recibe")) {
            QVERIFY(prompter.ultimoTexto().startsWith(QStringLiteral("Se recibió correctamente")));
            QVERIFY(volcado(b->db()) != antes);
            return;
        }
        QCOMPARE(volcado(b->db()), antes);
        QCOMPARE(volcadoBitacora(b->db()), QStringList{});
        // Cancelled receipts show no box, only a status message. Refused ones show exactly one
        // box.
        if (caso.startsWith(QLatin1String("cancela"))) {
            // The clerk's own cancel needs no box.
            QCOMPARE(prompter.textos(), QStringList{});
            QCOMPARE(b->estado().mensaje(), QStringLiteral("Recepción cancelada; la Base de Datos no cambió....."));
        } else {
            QCOMPARE(prompter.mensajes().size(), 1);
        }
    }

    // A package on a drive linked into the data folder, named through the
    // link and back with "..": the one read is the one beside the link's
    // target, which the system reaches, never what the name cleaned as text
    // would reach (here a link to the year database).
    void paquetePorEnlaceYPuntos()
    {
        auto b = creaB();
        const QString datos = b->estado().RutaDatos();
        test::EnlaceConPuntos enlace(datos);
        QVERIFY(enlace.valido());
        // The real package is placed where the name through the link actually leads.
        QVERIFY(QFile::copy(paqueteA_, enlace.alcanzado(kPaquete)));
        // A decoy with the package's name in Datos pointing at the year database. It is what the
        // name cleaned as text would reach.
        QVERIFY(QFile::link(b->estado().RutaBase(), QDir(datos).filePath(kPaquete)));
        const QString nombre = enlace.nombre(kPaquete);
        b->candadosTomados();
        // Locks and fingerprint of the year database before choosing. Choosing must change
        // neither.
        const QStringList candados = test::candadosBase(b->estado().RutaBase());
        const QByteArray huella = test::huellaAparte(b->estado().RutaBase());

        ui::ScriptedPrompter prompter;
        {
            exchange::FrmRecive w(b->estado(), prompter);
            selector_.responde(nombre);
            w.cmdRuta_Click();
            // On failure, the last message shown explains why.
            QVERIFY2(w.paquete(), qPrintable(prompter.ultimoTexto()));
            QCOMPARE(test::candadosBase(b->estado().RutaBase()), candados);
            QCOMPARE(test::huellaAparte(b->estado().RutaBase()), huella);
            w.cmdAceptar_Click();
        }
        QVERIFY2(prompter.ultimoTexto().startsWith(QStringLiteral("Se recibió correctamente")),
                 qPrintable(prompter.ultimoTexto()));
        // B's own folios start with 9, so the non-9 count is A's 300 sheets, including the five
        // keys B shared.
        QCOMPARE(b->db().scalar(QStringLiteral("SELECT COUNT(*) FROM VELMORIAS WHERE FOLIO NOT LIKE '9%'")).toInt(), 300);
        QCOMPARE(test::candadosBase(b->estado().RutaBase()), candados);
        // The package is the file the clerk named, as the system reads the name.
        QCOMPARE(exchange::PaqueteRecibido(b->estado(), nombre).tieneRegistros(), true);
    }

    // A receipt killed while unpacking leaves its temporary in Datos; the
    // next receipt removes it.
    void recepcionMuerta()
    {
        auto b = creaB();
        const QStringList datos = listado(b->estado().RutaDatos());
        // The parent closes its connection before the child runs.
        b->db().close();
        const int status = enProcesoHijo(b->raiz(), [&](db::ProgramState& e) {
            // The progress callback kills the child at its first unpacking report, before the
            // temporary can be renamed or removed.
            exchange::PaqueteRecibido p(e, paqueteA_, {}, [](qint64, qint64) { ::kill(::getpid(), SIGKILL); });
        });
        QVERIFY(WIFSIGNALED(status));
        QVERIFY(b->estado().abreBase().ok());
        // Exactly one new file is left behind: ENV0436.db, a middle part, then .tmp.
        QStringList nuevos = listado(b->estado().RutaDatos());
        for (const QString& n : datos)
            nuevos.removeAll(n);
        QCOMPARE(nuevos.size(), 1);
        QVERIFY2(nuevos[0].startsWith(QStringLiteral("ENV0436.db.")) && nuevos[0].endsWith(QStringLiteral(".tmp")),
                 qPrintable(nuevos[0]));
        {
            // Merely constructing the next receipt and letting it go removes the leftover, and its
            // own unpacked file as well.
            exchange::PaqueteRecibido p(b->estado(), paqueteA_);
        }
        QCOMPARE(listado(b->estado().RutaDatos()), datos);
    }

    // What a killed receipt left in Datos goes with the next one; a user's
    // file of a similar name stays.
    void temporalesViejos()
    {
        auto b = creaB();
        const QString datos = b->estado().RutaDatos();
        // Files that a receipt clears up: a temporary with a six-character middle, bare ENVdddd.db
        // files of other numbers, and their -wal, -shm or -journal files.
        const QStringList nuestros = {
            QStringLiteral("ENV0436.db.AbCdEf.tmp"), QStringLiteral("ENV0536.db"), QStringLiteral("ENV0536.db-wal"),
            QStringLiteral("ENV0536.db-shm"), QStringLiteral("ENV0436.db-journal"), QStringLiteral("ENV1209.db.x1Y2z3.tmp")};
        // Files that must stay. For example, ENV0436.db.abc.tmp with three characters and
        // ENV0436.db.abcdefg.tmp with seven both stay, while the six-character one above goes.
        // Lowercase, prefixed, five-digit, hyphenated and extra-suffix names stay too.
        const QStringList ajenos = {
            QStringLiteral("ENV0436.db.copia"),     QStringLiteral("MIENV0436.db"),       QStringLiteral("env0436.db"),
            QStringLiteral("ENV0436.db.abc.tmp"),   QStringLiteral("ENV0436.db.abcdefg.tmp"),
            QStringLiteral("ENV04361.db"),          QStringLiteral("ENV0436.db.ab-cde.tmp"),
            QStringLiteral("ENV0436.db.AbCdEf.tmp.bak")};
        const QStringList antes = listado(datos);
        for (const QString& n : nuestros + ajenos)
            escribeArchivo(QDir(datos).filePath(n), "x");
        {
            exchange::PaqueteRecibido p(b->estado(), paqueteA_);
            p.recibe({}, true);
        }
        // Afterwards Datos holds what it held before plus only the files to keep.
        QStringList esperado = antes + ajenos;
        esperado.sort();
        QCOMPARE(listado(datos), esperado);
    }

    void resumenAgrupado()
    {
        // Grouped as the program's (Spanish) locale groups, the tests' default.
        QCOMPARE(QLocale().name(), QStringLiteral("es_MX"));
        exchange::ResumenRecepcion r;
        r.velmorias = 1234567;
        r.catalogos = 3;
        // 1234567 is grouped as 1,234,567 by the locale checked above.
        QCOMPARE(exchange::textoResumenRecepcion(r),
                 QStringLiteral("Se recibió correctamente la siguiente información....\n***     ***\n\nVelmorias     = 1,234,567\nCatálogos     = 3"));
    }
};

QTEST_MAIN(TstRecepcion)
#include "tst_recepcion.moc"
