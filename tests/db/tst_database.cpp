/*
 * Exercises the SQLite connection wrapper and the program state that opens it. Each test builds a
 * fresh Fixture whose estado() opens a year-and-state file, and fx.db() then serves that file. The
 * tests cover refusing bad files without touching them, switching to another file, and turning
 * engine result codes into Spanish reasons. They also cover parameter binding and the reading of
 * each value kind, keys that ignore case, and the name folding shared with SQL. Finally they check
 * that Transaction guards roll back when their scope ends uncommitted, even when nested, and how
 * temporary work tables behave.
 */
#include "base_ocupada.h"
#include "fixture.h"

#include "db/database.h"
#include "db/pliegue.h"
#include "db/program_state.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#include <optional>
#include <sqlite3.h>

using namespace vel;
using db::Database;
using db::OpenFailure;

class TstDatabase : public QObject {
    Q_OBJECT

private:
    // Counts plain files only, so a refused open that left any new file beside the database would
    // change the count.
    static int filesIn(const QString& dir) { return QDir(dir).entryList(QDir::Files).size(); }

private Q_SLOTS:
    // Runs once before all the test functions.
    void initTestCase() { test::preparaEntorno(); }

    void openRefusesWithoutCreating_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("failure");
        // Each kind prepares what sits at the expected path before the open; a folder at that path
        // is reported as a missing file.
        QTest::addRow("missing file") << "missing" << int(OpenFailure::Missing);
        QTest::addRow("not a database") << "text" << int(OpenFailure::NotADatabase);
        QTest::addRow("database without record tables") << "empty" << int(OpenFailure::MissingTables);
        QTest::addRow("read-only file") << "readonly" << int(OpenFailure::ReadOnly);
        QTest::addRow("a folder") << "folder" << int(OpenFailure::Missing);
    }
    void openRefusesWithoutCreating()
    {
        QFETCH(QString, kind);
        QFETCH(int, failure);
        // The missing case adds nothing, so this fixture must leave the expected file absent.
        test::Fixture fx(QStringLiteral("2004"), QStringLiteral("36"), false);
        // The name joins the year's last two digits and the state: 2004 and "36" give
        // VELMORIAS0436.db.
        const QString path = QDir(fx.estado().RutaDatos()).filePath(QStringLiteral("VELMORIAS0436.db"));
        if (kind == QLatin1String("text")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("esto no es una base de datos, solo texto de prueba\n");
        } else if (kind == QLatin1String("empty")) {
            // A valid SQLite file that lacks the record tables must be told apart from a file that
            // is not a database at all.
            Database other;
            // An empty SQLite file with an unrelated table.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.close();
            QVERIFY(other.openPlain(path).ok());
            other.exec(QStringLiteral("CREATE TABLE OTRA (X TEXT)"));
            other.close();
        } else if (kind == QLatin1String("readonly")) {
            fx.creaBase(QStringLiteral("2004"), QStringLiteral("36"));
            // With only read permission the open must refuse, rather than open the file read-only.
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadUser);
        } else if (kind == QLatin1String("folder")) {
            QDir().mkpath(path);
        }
        // Keeps the file's bytes from before the open, to prove the refused open changed nothing;
        // it stays empty when no regular file exists.
        const QByteArray before = QFileInfo(path).isFile() ? [&] {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }() : QByteArray();
        const int filesBefore = filesIn(fx.estado().RutaDatos());

        // A refused open must leave the connection closed and add no file beside the database.
        const db::OpenResult r = fx.estado().abreBase();
        QCOMPARE(int(r.failure), failure);
        QVERIFY(!fx.db().isOpen());
        QCOMPARE(filesIn(fx.estado().RutaDatos()), filesBefore);
        if (QFileInfo(path).isFile()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), before);
        }
    }

    void openCloseAndReopenOnAnotherFile()
    {
        test::Fixture fx;
        QVERIFY(fx.db().isOpen());
        // The connection reports the absolute path of the file the state points at.
        QCOMPARE(fx.db().path(), QFileInfo(fx.estado().RutaBase()).absoluteFilePath());
        fx.db().exec(QStringLiteral("INSERT INTO Medicos (NOVEK, CEDULA, NOMBREMED) VALUES (?, ?, ?)"),
                     {QStringLiteral("DFSSA000001"), QStringLiteral("000000000012345"), QStringLiteral("A")});

        // The state is padded to two digits: year 2016 and state 9 make VELMORIAS1609.db.
        const QString other = fx.creaBase(QStringLiteral("2016"), QStringLiteral("9"));
        QVERIFY(other.endsWith(QLatin1String("VELMORIAS1609.db")));
        fx.estado().AnoActual = QStringLiteral("2016");
        fx.estado().EstadoActual = QStringLiteral("09");
        // After the year and state change, abreBase switches the connection to the new file, which
        // starts with no physicians.
        QVERIFY(fx.estado().abreBase().ok());
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT COUNT(*) FROM Medicos")).toInt(), 0);
        // A statement kept from the first file runs on the second one.
        fx.db().exec(QStringLiteral("INSERT INTO Medicos (NOVEK, CEDULA, NOMBREMED) VALUES (?, ?, ?)"),
                     {QStringLiteral("DFSSA000001"), QStringLiteral("000000000012345"), QStringLiteral("B")});
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT NOMBREMED FROM Medicos")).toString(), QStringLiteral("B"));

        fx.db().close();
        QVERIFY(!fx.db().isOpen());
        // Closing folds the write-ahead log back into the one file.
        QVERIFY(!QFile::exists(other + QStringLiteral("-wal")));
        // Any statement on a closed connection throws DbError.
        QVERIFY_THROWS_EXCEPTION(db::DbError, fx.db().exec(QStringLiteral("SELECT 1")));
    }

    // Every engine result reads in Spanish, an extended code as its primary
    // one, and none carries a word of the engine's own English.
    void engineReasonsInSpanish_data()
    {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("mensaje"); // the engine's own text; empty: its text for the code
        QTest::addColumn<QString>("razon");
        const QString ocupada = QStringLiteral("la base de datos está en uso por otro programa");
        const QString bloqueada = QStringLiteral("la base de datos está bloqueada por otra operación en curso");
        const QString llena = QStringLiteral("no hay espacio en el disco");
        const QString disco = QStringLiteral("error de lectura o escritura en el disco");
        const QString danada = QStringLiteral("la base de datos está dañada");
        const QString soloLectura = QStringLiteral("la base de datos es de solo lectura");
        const QString noAbre = QStringLiteral("no se puede abrir el archivo de la base de datos");
        const QString regla = QStringLiteral("un dato repite una clave o no cumple una regla de la tabla");
        QTest::addRow("busy") << SQLITE_BUSY << "" << ocupada;
        QTest::addRow("busy, snapshot") << SQLITE_BUSY_SNAPSHOT << "" << ocupada;
        QTest::addRow("busy, recovery") << SQLITE_BUSY_RECOVERY << "" << ocupada;
        QTest::addRow("locked") << SQLITE_LOCKED << "" << bloqueada;
        QTest::addRow("locked, shared cache") << SQLITE_LOCKED_SHAREDCACHE << "" << bloqueada;
        QTest::addRow("full") << SQLITE_FULL << "" << llena;
        QTest::addRow("I/O") << SQLITE_IOERR << "" << disco;
        QTest::addRow("I/O, write") << SQLITE_IOERR_WRITE << "" << disco;
        QTest::addRow("I/O, fsync") << SQLITE_IOERR_FSYNC << "" << disco;
        QTest::addRow("corrupt") << SQLITE_CORRUPT << "" << danada;
        QTest::addRow("corrupt, index") << SQLITE_CORRUPT_INDEX << "" << danada;
        QTest::addRow("read-only") << SQLITE_READONLY << "" << soloLectura;
        QTest::addRow("read-only, moved") << SQLITE_READONLY_DBMOVED << "" << soloLectura;
        QTest::addRow("permission") << SQLITE_PERM << "" << "no hay permiso para usar la base de datos";
        QTest::addRow("not a database") << SQLITE_NOTADB << "" << "el archivo no es una base de datos";
        QTest::addRow("cannot open") << SQLITE_CANTOPEN << "" << noAbre;
        QTest::addRow("cannot open, folder") << SQLITE_CANTOPEN_ISDIR << "" << noAbre;
        QTest::addRow("constraint") << SQLITE_CONSTRAINT << "" << regla;
        // The engine text varies here, including a trigger's own message, yet both rows give the
        // one constraint reason.
        QTest::addRow("constraint, primary key") << SQLITE_CONSTRAINT_PRIMARYKEY << "UNIQUE constraint failed: X.Y" << regla;
        QTest::addRow("constraint, trigger") << SQLITE_CONSTRAINT_TRIGGER << "sin altas" << regla;
        QTest::addRow("out of memory") << SQLITE_NOMEM << "" << "no hay memoria suficiente";
        QTest::addRow("interrupted") << SQLITE_INTERRUPT << "" << "la operación se interrumpió";
        // A code without a reason of its own is shown by number. The extended row keeps its full
        // code 257 rather than its primary 1.
        QTest::addRow("any other: error") << SQLITE_ERROR << "near \"X\": syntax error"
                                          << "la base de datos rechazó la operación (código 1)";
        QTest::addRow("any other: schema") << SQLITE_SCHEMA << "" << "la base de datos rechazó la operación (código 17)";
        QTest::addRow("any other: extended") << SQLITE_ERROR_MISSING_COLLSEQ << ""
                                             << "la base de datos rechazó la operación (código 257)";
        // A missing table or column is recognised from the engine's text and named in the reason,
        // and a schema prefix such as main. is dropped.
        QTest::addRow("table missing") << SQLITE_ERROR << "no such table: CATNOVEK"
                                       << "no existe la tabla CATNOVEK en la base de datos";
        QTest::addRow("table missing, schema named") << SQLITE_ERROR << "no such table: main.CATNOVEK"
                                                     << "no existe la tabla CATNOVEK en la base de datos";
        QTest::addRow("column missing") << SQLITE_ERROR << "no such column: PATERNO"
                                        << "no existe la columna PATERNO en la base de datos";
        // Code 0 marks the program's own message, which passes through unchanged.
        QTest::addRow("the program's own") << 0 << "No hay registro actual." << "No hay registro actual.";
    }
    void engineReasonsInSpanish()
    {
        QFETCH(int, codigo);
        QFETCH(QString, mensaje);
        QFETCH(QString, razon);
        // Rows without an engine text take SQLite's standard text for their code.
        if (mensaje.isEmpty())
            mensaje = QString::fromUtf8(sqlite3_errstr(codigo));
        // what() must give the Spanish reason while message() keeps the engine's original text.
        const db::DbError e(db::DbError::Kind::Other, codigo, mensaje);
        QCOMPARE(db::causaMotor(e), razon);
        QCOMPARE(QString::fromUtf8(e.what()), razon);
        QCOMPARE(e.message(), mensaje);
        // Apart from code 0 and the "no such" rows, whose reason depends on the message, the code
        // alone must give the same reason.
        if (codigo != 0 && !mensaje.startsWith(QLatin1String("no such")))
            QCOMPARE(db::causaMotor(codigo), razon);
        // No English word from the engine may remain in the reason.
        QCOMPARE(test::palabrasDelMotor(razon), QStringList());
    }

    // Failures met through the connection, on each of its ways to the engine,
    // keep the engine's code: a store while another program holds the file,
    // a store with no room left.
    void engineFailuresKeepTheirCode_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("via");
        QTest::addColumn<int>("codigo");
        for (const char* via : {"exec", "query", "rows"}) {
            // The way is part of the row name, so each failure case appears once per way.
            QTest::addRow("held by another program, %s", via) << "ocupada" << via << SQLITE_BUSY;
            QTest::addRow("no room left, %s", via) << "llena" << via << SQLITE_FULL;
        }
    }
    void engineFailuresKeepTheirCode()
    {
        QFETCH(QString, caso);
        QFETCH(QString, via);
        QFETCH(int, codigo);
        test::Fixture fx;
        Database& db = fx.db();
        std::optional<test::BaseOcupada> ocupada;
        if (caso == QLatin1String("ocupada")) {
            // BaseOcupada holds the file through another connection for as long as it lives;
            // activa confirms that the hold took.
            ocupada.emplace(db);
            QVERIFY(ocupada->activa());
        } else {
            // The file may not grow by a page: as a disk with no room left.
            const int paginas = db.scalar(QStringLiteral("PRAGMA page_count")).toInt();
            // Capping the page count at the current size makes any store that needs a new page
            // fail with SQLITE_FULL.
            db.scalar(QStringLiteral("PRAGMA max_page_count = %1").arg(paginas));
        }
        // The recursive query inserts 5000 rows, with the licence padded to 15 digits and the name
        // to 60, a bulk that must grow the file.
        const QString sql = QStringLiteral("INSERT INTO Medicos (NOVEK, CEDULA, NOMBREMED) "
                                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                                           "SELECT 'DFSSA000001', printf('%015d', i), printf('%060d', i) FROM n");
        try {
            if (via == QLatin1String("exec"))
                db.exec(sql);
            else if (via == QLatin1String("query"))
                db.query(sql);
            else
                db.rows(sql);
            QFAIL("the store went through");
        } catch (const db::DbError& e) {
            // The low byte is the primary code, so an extended code from the engine still compares
            // equal to the expected primary one.
            QCOMPARE(e.code() & 0xff, codigo);
            QCOMPARE(db::causaMotor(e), db::causaMotor(codigo));
            QCOMPARE(test::palabrasDelMotor(QString::fromUtf8(e.what())), QStringList());
        }
        // The hold is released first so that the count can read the file, and the failed store
        // must have left no row behind.
        ocupada.reset();
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Medicos")).toInt(), 0);
    }

    void valuesAreBoundAndFoundAsTyped_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addRow("apostrophe") << "O'HIGGINS";
        QTest::addRow("percent") << "100% LOPEZ";
        QTest::addRow("underscore") << "A_B";
        QTest::addRow("semicolon and statement") << "X'); DROP TABLE Medicos; --";
        QTest::addRow("accents") << "MUÑOZ ÁLVAREZ";
    }
    // Each name carries SQL or LIKE special characters. Bound as a parameter it is stored and
    // matched exactly, and the statement-like text leaves Medicos in place with its one row.
    void valuesAreBoundAndFoundAsTyped()
    {
        QFETCH(QString, nombre);
        test::Fixture fx;
        Database& db = fx.db();
        db.exec(QStringLiteral("INSERT INTO Medicos (NOVEK, CEDULA, NOMBREMED) VALUES (?, ?, ?)"),
                {QStringLiteral("DFSSA000001"), QStringLiteral("000000000000001"), nombre});
        QCOMPARE(db.scalar(QStringLiteral("SELECT NOMBREMED FROM Medicos WHERE NOMBREMED = ?"), {nombre}).toString(),
                 nombre);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Medicos")).toInt(), 1);
        QVERIFY(db.hasTable(QStringLiteral("Medicos")));
    }

    void textComparesWithoutCase()
    {
        test::Fixture fx;
        // Stored in lower case and found by the upper-case value, which shows that NOVEK equality
        // ignores case.
        fx.db().exec(QStringLiteral("INSERT INTO Medicos (NOVEK, CEDULA) VALUES ('dfssa000001', '1')"));
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT COUNT(*) FROM Medicos WHERE NOVEK = ?"),
                                {QStringLiteral("DFSSA000001")}).toInt(), 1);
    }

    // The folding of names is one: the engine's function gives what the
    // program binds, for every Latin-1 capital and nothing else.
    void pliegueIgualEnElMotor_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("plegado");
        QTest::addRow("spanish") << "PEÑA MUÑOZ ÁÉÍÓÚÜ Ñ" << "peña muñoz áéíóúü ñ";
        QTest::addRow("small stay") << "peña áéíóúüñ az09" << "peña áéíóúüñ az09";
        // À and Þ end the folded capital range. × inside that range and the characters next to the
        // ASCII letters stay as they are.
        QTest::addRow("latin-1 ends") << "ÀÞ×ßÿ@[`{" << "àþ×ßÿ@[`{";
        // Characters beyond Latin-1 are left alone, even those such as Ÿ and Ā that have
        // lower-case forms.
        QTest::addRow("beyond latin-1") << "ŸĀ€Ω😀" << "ŸĀ€Ω😀";
        QTest::addRow("empty") << "" << "";
    }

    void pliegueIgualEnElMotor()
    {
        QFETCH(QString, texto);
        QFETCH(QString, plegado);
        test::Fixture fx;
        QCOMPARE(db::pliega(texto), plegado);
        // The SQL function must fold exactly as db::pliega does, and it must return NULL for NULL.
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT velmorias_pliega(?)"), {texto}).toString(), plegado);
        QVERIFY(fx.db().scalar(QStringLiteral("SELECT velmorias_pliega(NULL) IS NULL")).toBool());
    }

    void duplicateKeyIsRefusedAndFirstKept()
    {
        test::Fixture fx;
        Database& db = fx.db();
        const QString sql = QStringLiteral(
            "INSERT INTO VELMORIAS (NOVEK, FOLIO, FECHAALTA, NOMBRE) VALUES (?, ?, ?, ?)");
        db.exec(sql, {QStringLiteral("DFSSA000001"), QStringLiteral("00000001"), QStringLiteral("2004-03-01"),
                      QStringLiteral("PRIMERO")});
        try {
            // The same folio with the unit in lower case still collides, so the key comparison
            // ignores case.
            db.exec(sql, {QStringLiteral("dfssa000001"), QStringLiteral("00000001"), QStringLiteral("2004-03-01"),
                          QStringLiteral("SEGUNDO")});
            QFAIL("the duplicate was stored");
        } catch (const db::DbError& e) {
            QVERIFY2(e.isDuplicateKey(), qPrintable(e.message()));
        }
        QCOMPARE(db.scalar(QStringLiteral("SELECT NOMBRE FROM VELMORIAS")).toString(), QStringLiteral("PRIMERO"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM VELMORIAS")).toInt(), 1);

        // Any other failure is not a duplicate.
        try {
            db.exec(QStringLiteral("INSERT INTO NOEXISTE VALUES (1)"));
            QFAIL("statement on a missing table ran");
        } catch (const db::DbError& e) {
            // A missing table gives Kind::Other, not a duplicate.
            QCOMPARE(e.kind(), db::DbError::Kind::Other);
        }
    }

    void failureInsideTransactionRollsBackEverything()
    {
        test::Fixture fx;
        Database& db = fx.db();
        // Row A is stored before the transaction, so inserting A again inside it collides.
        db.exec(QStringLiteral("INSERT INTO VELMORIAS (NOVEK, FOLIO, FECHAALTA) VALUES ('A', '1', '2004-01-01')"));
        try {
            db::Transaction t(db);
            db.exec(QStringLiteral("INSERT INTO VELMORIAS (NOVEK, FOLIO, FECHAALTA) VALUES ('B', '2', '2004-01-01')"));
            db.exec(QStringLiteral("INSERT INTO AFECCIONES (NOVEK, FOLIO, FECHAALTA, NUMAFEC, AFEC) "
                                   "VALUES ('B', '2', '2004-01-01', 1, 'A09X')"));
            // The duplicate throws before commit, so leaving the scope rolls back B and the
            // AFECCIONES row together.
            db.exec(QStringLiteral("INSERT INTO VELMORIAS (NOVEK, FOLIO, FECHAALTA) VALUES ('A', '1', '2004-01-01')"));
            t.commit();
            QFAIL("the duplicate was stored");
        } catch (const db::DbError& e) {
            QVERIFY(e.isDuplicateKey());
        }
        // No transaction is left open, and only the row written outside it remains.
        QCOMPARE(db.transactionDepth(), 0);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM VELMORIAS")).toInt(), 1);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM AFECCIONES")).toInt(), 0);

        // A committed transaction stays, and so does the data after reopening.
        {
            db::Transaction t(db);
            db.exec(QStringLiteral("INSERT INTO VELMORIAS (NOVEK, FOLIO, FECHAALTA) VALUES ('C', '3', '2004-01-01')"));
            t.commit();
        }
        // Reopening the same file shows that the committed row persisted.
        QVERIFY(fx.estado().abreBase().ok());
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM VELMORIAS")).toInt(), 2);
    }

    void failedCommitLeavesNoTransactionOpen()
    {
        test::Fixture fx;
        Database& db = fx.db();
        // A deferred rule makes the COMMIT itself fail.
        db.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        db.exec(QStringLiteral("CREATE TEMP TABLE P (ID INTEGER PRIMARY KEY)"));
        db.exec(QStringLiteral("CREATE TEMP TABLE H (PID INTEGER REFERENCES P(ID) DEFERRABLE INITIALLY DEFERRED)"));
        try {
            db::Transaction t(db);
            db.exec(QStringLiteral("INSERT INTO H VALUES (5)"));
            t.commit();
            QFAIL("the commit went through");
        } catch (const db::DbError& e) {
            QCOMPARE(e.kind(), db::DbError::Kind::Constraint);
        }
        // A failed commit still ends the transaction and drops its row.
        QCOMPARE(db.transactionDepth(), 0);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM H")).toInt(), 0);
        // The next transaction starts afresh and keeps what it commits.
        {
            db::Transaction t(db);
            // With the parent row present, the same child insert commits.
            db.exec(QStringLiteral("INSERT INTO P VALUES (5)"));
            db.exec(QStringLiteral("INSERT INTO H VALUES (5)"));
            t.commit();
        }
        QCOMPARE(db.transactionDepth(), 0);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM H")).toInt(), 1);
    }

    void nestedGuardRollsBackOnlyItsOwnPart()
    {
        test::Fixture fx;
        Database& db = fx.db();
        {
            db::Transaction outer(db);
            db.exec(QStringLiteral("INSERT INTO Medicos (NOVEK, CEDULA) VALUES ('A', '1')"));
            try {
                db::Transaction inner(db);
                db.exec(QStringLiteral("INSERT INTO Medicos (NOVEK, CEDULA) VALUES ('A', '2')"));
                // This duplicates the outer row, so the inner guard throws and undoes only its own
                // inserts, CEDULA 2 among them.
                db.exec(QStringLiteral("INSERT INTO Medicos (NOVEK, CEDULA) VALUES ('A', '1')"));
                inner.commit();
            } catch (const db::DbError&) {
            }
            // The outer transaction stays open after the inner failure, and its row survives the
            // outer commit.
            QCOMPARE(db.transactionDepth(), 1);
            outer.commit();
        }
        QCOMPARE(db.scalar(QStringLiteral("SELECT group_concat(CEDULA) FROM Medicos")).toString(), QStringLiteral("1"));

        // An outer rollback undoes a committed inner part too.
        {
            db::Transaction outer(db);
            // The inner part commits but the outer never does, so the outer guard undoes both and
            // the count stays at 1.
            db::Transaction inner(db);
            db.exec(QStringLiteral("INSERT INTO Medicos (NOVEK, CEDULA) VALUES ('B', '9')"));
            inner.commit();
        }
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Medicos")).toInt(), 1);
    }

    void workTables()
    {
        test::Fixture fx;
        Database& db = fx.db();
        // Dropping a table that does not exist is no error.
        db.dropWorkTable(QStringLiteral("PASO"));
        db.exec(QStringLiteral("INSERT INTO VELMORIAS (NOVEK, FOLIO, FECHAALTA) VALUES ('X', '00000007', '2004-02-01')"));
        for (int pass = 0; pass < 2; ++pass) {
            // Run twice under the same name: the second pass must succeed over the table the first
            // pass made.
            db.selectIntoWorkTable(QStringLiteral("PASO"), QStringLiteral("NOVEK TEXT, FOLIO TEXT"),
                                   QStringLiteral("SELECT NOVEK, FOLIO FROM VELMORIAS WHERE FECHAALTA >= ?"),
                                   {QStringLiteral("2004-01-01")});
            // Codes keep their leading zeros.
            QCOMPARE(db.scalar(QStringLiteral("SELECT FOLIO FROM PASO")).toString(), QStringLiteral("00000007"));
        }
        // hasTable sees the work table, while tables() does not list it.
        QVERIFY(db.hasTable(QStringLiteral("PASO")));
        // Work tables never reach the file's own table list.
        QVERIFY(!db.tables().contains(QStringLiteral("PASO")));
        db.dropWorkTable(QStringLiteral("PASO"));
        QVERIFY(!db.hasTable(QStringLiteral("PASO")));

        db.close();
        db.dropWorkTable(QStringLiteral("PASO")); // closed connection: still no error
    }

    void rowsReadEveryKindOfValue()
    {
        test::Fixture fx;
        db::Database& db = fx.db();
        // A temporary table mixes text, integer, real and NULL values; ordered by I, the rows run
        // -3, 7, 12.
        db.exec(QStringLiteral("CREATE TEMP TABLE MEZCLA (T TEXT, I INTEGER, R REAL, N TEXT)"));
        db.exec(QStringLiteral("INSERT INTO MEZCLA VALUES ('09', 7, 1.5, NULL), ('09', -3, 0.25, 'Ñandú'), "
                               "('10', 12, 2.0, 'ÁLAMOS')"));
        const QString sql = QStringLiteral("SELECT T, I, R, N AS Descrip FROM MEZCLA WHERE T <> ? ORDER BY I");
        const db::RowSet rs = db.rows(sql, {QStringLiteral("x")});
        // Column names come from the statement, alias Descrip included.
        QCOMPARE(rs.columns, QStringList({"T", "I", "R", "Descrip"}));
        QCOMPARE(rs.size(), 3);
        QCOMPARE(rs.value(0, 1).toLongLong(), -3LL);
        QCOMPARE(rs.text(0, 0), QStringLiteral("09"));
        QCOMPARE(rs.value(0, 2).toDouble(), 0.25);
        QCOMPARE(rs.text(0, 3), QStringLiteral("Ñandú"));
        QVERIFY(rs.value(1, 3).isNull());
        QCOMPARE(rs.text(1, 0), QStringLiteral("09")); // a repeated text reads the same
        QCOMPARE(rs.text(2, 3), QStringLiteral("ÁLAMOS"));
        // An integer bound against an integer column finds its row.
        QCOMPARE(db.rows(QStringLiteral("SELECT T FROM MEZCLA WHERE I = ?"), {12}).text(0, 0), QStringLiteral("10"));

        QVERIFY_THROWS_EXCEPTION(db::DbError, db.rows(QStringLiteral("SELECT * FROM NOEXISTE")));
        // The same statement with its ? left without a value makes rows throw.
        QVERIFY_THROWS_EXCEPTION(db::DbError, db.rows(sql)); // a value missing
        // A double-quoted name that is no column is an error, not a text.
        QVERIFY_THROWS_EXCEPTION(db::DbError, db.rows(QStringLiteral("SELECT \"NOCOLUMNA\" FROM MEZCLA")));
        db.close();
        QVERIFY_THROWS_EXCEPTION(db::DbError, db.rows(QStringLiteral("SELECT 1")));
    }

    // exec, scalar and rows bind a value the same way, dates as the tables keep them.
    void valuesBindAlikeEverywhere_data()
    {
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("guardado");
        // Dates bind as text in the tables' yyyy-MM-dd form, with a space before the time.
        QTest::addRow("date") << QVariant(QDate(2004, 3, 7)) << "text:'2004-03-07'";
        QTest::addRow("date and time") << QVariant(QDateTime(QDate(2004, 3, 7), QTime(8, 9, 10)))
                                       << "text:'2004-03-07 08:09:10'";
        // An invalid date, a null string and an empty QVariant all bind NULL, while an empty
        // string binds empty text.
        QTest::addRow("invalid date") << QVariant(QDate()) << "null:NULL";
        QTest::addRow("null text") << QVariant(QString()) << "null:NULL";
        QTest::addRow("empty text") << QVariant(QStringLiteral("")) << "text:''";
        QTest::addRow("text") << QVariant(QStringLiteral("Ñandú")) << "text:'Ñandú'";
        QTest::addRow("no value") << QVariant() << "null:NULL";
        QTest::addRow("boolean") << QVariant(true) << "integer:1";
        // 2^40 shows that integers bind with 64 bits rather than being cut to 32.
        QTest::addRow("large integer") << QVariant(qlonglong(1) << 40) << "integer:1099511627776";
        QTest::addRow("double") << QVariant(1.5) << "real:1.5";
        // A float binds as a real, just as a double does.
        QTest::addRow("float") << QVariant(1.5f) << "real:1.5";
        QTest::addRow("bytes") << QVariant(QByteArray("ab")) << "blob:X'6162'";
    }
    void valuesBindAlikeEverywhere()
    {
        QFETCH(QVariant, valor);
        QFETCH(QString, guardado);
        test::Fixture fx;
        Database& db = fx.db();
        // A column with no declared type keeps each value's bound storage class, so typeof reports
        // how the value was bound.
        db.exec(QStringLiteral("CREATE TEMP TABLE VALOR (V)"));
        db.exec(QStringLiteral("INSERT INTO VALOR VALUES (?)"), {valor});
        const QString leido = QStringLiteral("SELECT typeof(V) || ':' || quote(V) FROM VALOR");
        QCOMPARE(db.scalar(leido).toString(), guardado);
        const QString directo = QStringLiteral("SELECT typeof(?) || ':' || quote(?)");
        // The same value bound straight into a SELECT, through both scalar and rows, must read the
        // same as after exec.
        QCOMPARE(db.scalar(directo, {valor, valor}).toString(), guardado);
        QCOMPARE(db.rows(directo, {valor, valor}).text(0, 0), guardado);
        // The stored value is found again by the same value, through both readers.
        const QString busca = QStringLiteral("SELECT COUNT(*) FROM VALOR WHERE V IS ?");
        // IS rather than = lets a NULL find itself, so the NULL rows count 1 as well.
        QCOMPARE(db.scalar(busca, {valor}).toInt(), 1);
        QCOMPARE(db.rows(busca, {valor}).value(0, 0).toInt(), 1);
    }

    void rowsAndScalars()
    {
        test::Fixture fx;
        const db::RowSet rs = fx.db().rows(QStringLiteral("SELECT IdSexo, DESCRIP FROM CatSexo ORDER BY IdSexo"));
        QCOMPARE(rs.columns, QStringList({QStringLiteral("IdSexo"), QStringLiteral("DESCRIP")}));
        QCOMPARE(rs.size(), 3);
        // Columns can be read by a name in any case.
        QCOMPARE(rs.text(0, QStringLiteral("idsexo")), QStringLiteral("1"));
        // A query that returns no row yields an invalid QVariant.
        QVERIFY(!fx.db().scalar(QStringLiteral("SELECT 1 FROM CatSexo WHERE IdSexo = ?"), {QStringLiteral("7")}).isValid());
        // placeholders(n) writes n comma-separated question marks for an IN list; here the two
        // bound values both match rows.
        QCOMPARE(db::placeholders(3), QStringLiteral("?,?,?"));
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT COUNT(*) FROM CatSexo WHERE IdSexo IN (%1)").arg(db::placeholders(2)),
                                {QStringLiteral("1"), QStringLiteral("9")}).toInt(), 2);
    }
};

QTEST_GUILESS_MAIN(TstDatabase)
#include "tst_database.moc"
