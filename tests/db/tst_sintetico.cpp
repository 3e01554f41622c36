/*
 * Fills test databases with sintetico::Generador and checks what it produces using SQL counts. Two
 * generators with the same options produce identical sheets. Every code in VELMORIAS and its child
 * tables is found in its catalogue, and the sheets obey the date, time, sex and age rules. A
 * second fill continues the folio numbering. Each test builds its own test::Fixture, so no rows
 * are shared between tests; initTestCase prepares the environment once before any of them.
 */
#include "fixture.h"

#include "sintetico.h"

#include <QtTest>

using namespace vel;

class TstSintetico : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::preparaEntorno(); }

    void sameSeedSameSheets()
    {
        // Two separate fixtures, so the comparison is between independent databases.
        test::Fixture a, b;
        sintetico::Generador ga(a.db()), gb(b.db());
        ga.llena(300);
        gb.llena(300);
        // A fingerprint of the table: the key columns of every row, concatenated in key order. A
        // difference in any row, or in the number of rows, changes the string.
        const QString firma = QStringLiteral(
            "SELECT group_concat(NOVEK || FOLIO || FECHAALTA || EDAD || AFECPRIN, '|') FROM "
            "(SELECT * FROM VELMORIAS ORDER BY NOVEK, FOLIO)");
        QCOMPARE(a.db().scalar(firma).toString(), b.db().scalar(firma).toString());
        QCOMPARE(a.db().scalar(QStringLiteral("SELECT COUNT(*) FROM VELMORIAS")).toInt(), 300);
    }

    void sheetsAgreeWithTheCatalogues()
    {
        test::Fixture fx;
        sintetico::Generador g(fx.db());
        g.llena(500);
        db::Database& db = fx.db();
        // QCOMPARE inside the lambda returns only from the lambda. A failing count is recorded and
        // the checks after it still run.
        auto cero = [&](const char* sql) {
            QCOMPARE(db.scalar(QString::fromLatin1(sql)).toInt(), 0);
        };
        // Each statement counts sheets with no match, so zero means every reference resolves.
        cero("SELECT COUNT(*) FROM VELMORIAS v WHERE NOT EXISTS (SELECT 1 FROM CATNOVEK n WHERE n.NOVEK = v.NOVEK)");
        cero("SELECT COUNT(*) FROM VELMORIAS v WHERE NOT EXISTS (SELECT 1 FROM CATMPO m "
             "WHERE m.EDO = v.ENTRESIDENCIA AND m.MPO = v.MUNRESIDENCIA)");
        cero("SELECT COUNT(*) FROM VELMORIAS v WHERE NOT EXISTS (SELECT 1 FROM Medicos m "
             "WHERE m.NOVEK = v.NOVEK AND m.CEDULA = v.CEDULARESP)");
        cero("SELECT COUNT(*) FROM VELMORIAS v WHERE NOT EXISTS (SELECT 1 FROM CATCIE10 c WHERE c.CAUSA = v.AFECPRIN)");
        cero("SELECT COUNT(*) FROM AFECCIONES a WHERE NOT EXISTS (SELECT 1 FROM CATCIE10 c WHERE c.CAUSA = a.AFEC)");
        cero("SELECT COUNT(*) FROM PROCEDIMIENTOS p WHERE NOT EXISTS (SELECT 1 FROM CATCIE9MC c WHERE c.CVE_PROC = p.PROMED)");
        cero("SELECT COUNT(*) FROM MEDICAMENTOS m WHERE NOT EXISTS "
             "(SELECT 1 FROM CatMedicamento c WHERE c.IdMedicamento = m.MEDICAPRE)");
        // Only conditions whose trimmed LSEX is '1' or '2' are compared with the sheet's SEXO; any
        // other LSEX value is not checked.
        cero("SELECT COUNT(*) FROM VELMORIAS v JOIN CATCIE10 c ON c.CAUSA = v.AFECPRIN "
             "WHERE trim(c.LSEX) IN ('1','2') AND trim(c.LSEX) <> v.SEXO");
        // LIKE '200_-__-__' accepts any ISO date from 2000 to 2009, because each _ matches exactly
        // one character.
        cero("SELECT COUNT(*) FROM VELMORIAS WHERE MES_ESTADISTICO NOT BETWEEN 0 AND 12 "
             "OR length(FOLIO) <> 8 OR FECHAALTA NOT LIKE '200_-__-__'");
        // The principal condition is the first of the conditions list.
        cero("SELECT COUNT(*) FROM VELMORIAS v WHERE NOT EXISTS (SELECT 1 FROM AFECCIONES a WHERE a.NOVEK = v.NOVEK "
             "AND a.FOLIO = v.FOLIO AND a.FECHAALTA = v.FECHAALTA AND a.NUMAFEC = 1 AND a.AFEC = v.AFECPRIN)");
    }

    // What the whole-record check of a sheet would refuse, and values that
    // disagree with the sheet's own dates and times.
    void sheetsPassTheSheetRules()
    {
        test::Fixture fx;
        sintetico::Generador g(fx.db());
        // More sheets than in the other tests, so rarer combinations of values are likely to
        // appear.
        g.llena(2000);
        db::Database& db = fx.db();
        auto cero = [&](const char* que, const char* sql) {
            QVERIFY2(db.scalar(QString::fromLatin1(sql)).toInt() == 0, que);
        };
        // This range is stricter than the 0 to 12 month range accepted in
        // sheetsAgreeWithTheCatalogues.
        cero("discharge outside the statistical year",
             "SELECT COUNT(*) FROM VELMORIAS WHERE FECHAALTA NOT BETWEEN '2003-12-26' AND '2004-12-25' "
             "OR MES_ESTADISTICO NOT BETWEEN 1 AND 12");
        cero("admission after discharge", "SELECT COUNT(*) FROM VELMORIAS WHERE FECHAINGRESO > FECHAALTA");
        // The times are compared as text, hour and minute concatenated. For example, '09'||'30'
        // gives '0930', which is compared with '0815'.
        cero("same-day discharge not after admission",
             "SELECT COUNT(*) FROM VELMORIAS WHERE FECHAINGRESO = FECHAALTA "
             "AND HORATERATE || MINTERATE <= HORAINIATE || MININIATE");
        // The expected stay is the day difference times 1440 plus the difference in minutes of
        // day, divided by 60 and rounded to three decimals. For example, admission on 2004-03-01
        // at 22:30 and discharge on 2004-03-02 at 01:15 give 1440 + 75 - 1350 = 165 minutes, which
        // is 2.75 hours.
        cero("hours of stay not those of the times",
             "SELECT COUNT(*) FROM VELMORIAS WHERE abs(HORASESTANCIA - round(((julianday(FECHAALTA) - "
             "julianday(FECHAINGRESO)) * 1440 + (HORATERATE * 60 + MINTERATE) - (HORAINIATE * 60 + MININIATE)) "
             "/ 60.0, 3)) > 0.0005");
        cero("reason 3 for a man", "SELECT COUNT(*) FROM VELMORIAS WHERE trim(MOTATE) = '3' AND trim(SEXO) <> '2'");
        cero("reason 4 over 18 years",
             "SELECT COUNT(*) FROM VELMORIAS WHERE trim(MOTATE) = '4' AND trim(CVEEDAD) = '3' AND EDAD > 18");
        cero("reason missing", "SELECT COUNT(*) FROM VELMORIAS WHERE trim(TIPOVELMORIA) <> '3' AND coalesce(MOTATE, '') = ''");
        // At least one same-day sheet must exist, so the same-day rule above is actually
        // exercised.
        QVERIFY(db.scalar(QStringLiteral("SELECT COUNT(*) FROM VELMORIAS WHERE FECHAINGRESO = FECHAALTA")).toInt() > 0);
    }

    void fillingAgainGoesOnWithTheFolios()
    {
        test::Fixture fx;
        // The first fill uses default options and the second uses seed 7; llena returns how many
        // sheets it stored.
        sintetico::Generador(fx.db()).llena(400);
        QCOMPARE(sintetico::Generador(fx.db(), {.semilla = 7}).llena(400), 400);
        db::Database& db = fx.db();
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM VELMORIAS")).toInt(), 800);
        // The number of distinct (NOVEK, FOLIO) pairs must equal the row count, so the second fill
        // reused no folio of the first.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT NOVEK, FOLIO FROM VELMORIAS)")).toInt(), 800);
    }
};

QTEST_GUILESS_MAIN(TstSintetico)
#include "tst_sintetico.moc"
