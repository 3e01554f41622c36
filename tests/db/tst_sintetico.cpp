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
        test::Fixture a, b;
        sintetico::Generador ga(a.db()), gb(b.db());
        ga.llena(300);
        gb.llena(300);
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
        auto cero = [&](const char* sql) {
            QCOMPARE(db.scalar(QString::fromLatin1(sql)).toInt(), 0);
        };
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
        cero("SELECT COUNT(*) FROM VELMORIAS v JOIN CATCIE10 c ON c.CAUSA = v.AFECPRIN "
             "WHERE trim(c.LSEX) IN ('1','2') AND trim(c.LSEX) <> v.SEXO");
        cero("SELECT COUNT(*) FROM VELMORIAS WHERE MES_ESTADISTICO NOT BETWEEN 0 AND 12 "
             "OR length(FOLIO) <> 8 OR FECHAALTA NOT LIKE '2004-__-__'");
        // The principal condition is the first of the conditions list.
        cero("SELECT COUNT(*) FROM VELMORIAS v WHERE NOT EXISTS (SELECT 1 FROM AFECCIONES a WHERE a.NOVEK = v.NOVEK "
             "AND a.FOLIO = v.FOLIO AND a.FECHAALTA = v.FECHAALTA AND a.NUMAFEC = 1 AND a.AFEC = v.AFECPRIN)");
    }
};

QTEST_GUILESS_MAIN(TstSintetico)
#include "tst_sintetico.moc"
