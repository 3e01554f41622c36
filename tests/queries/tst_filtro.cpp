#include "fixture.h"
#include "queries/criterio.h"
#include "queries/filtro.h"
#include "support_hojas.h"

#include <QtTest>

using namespace vel;
using namespace vel::queries;

// The filter must give what the statement with every child list joined and
// DISTINCT over the sheet gives, in the capture window's order.
static QVector<ui::LlaveHoja> referencia(db::Database& db, const Condicion& c)
{
    const QString sql = QStringLiteral(
        "SELECT DISTINCT U.* FROM (((VELMORIAS AS U LEFT JOIN INTERCONSULTAS AS I ON (U.FOLIO = I.FOLIO) AND "
        "(U.NOVEK = I.NOVEK) AND (U.FECHAALTA = I.FECHAALTA)) LEFT JOIN MEDICAMENTOS AS M ON (U.FOLIO = M.FOLIO) AND "
        "(U.NOVEK = M.NOVEK) AND (U.FECHAALTA = M.FECHAALTA)) LEFT JOIN AFECCIONES AS A ON (U.FOLIO = A.FOLIO) AND "
        "(U.NOVEK = A.NOVEK) AND (U.FECHAALTA = A.FECHAALTA)) LEFT JOIN PROCEDIMIENTOS AS P ON (U.FOLIO = P.FOLIO) "
        "AND (U.NOVEK = P.NOVEK) AND (U.FECHAALTA = P.FECHAALTA) %1 Order by u.NOVEK,U.CEDULARESP,u.FECHAALTA,u.Folio")
                            .arg(dondeCondicion(c));
    const db::RowSet r = db.rows(sql, c.valores);
    QVector<ui::LlaveHoja> v;
    for (int i = 0; i < r.size(); ++i)
        v.push_back({r.text(i, QStringLiteral("NOVEK")), r.text(i, QStringLiteral("FOLIO")),
                     r.text(i, QStringLiteral("FECHAALTA"))});
    return v;
}

class TstFiltro : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        test::preparaEntorno();
        fx_ = std::make_unique<test::Fixture>();
        test::siembraHojas(fx_->db());
    }
    void cleanupTestCase() { fx_.reset(); }

    void igualQueLaReferencia_data()
    {
        QTest::addColumn<QString>("criterio");
        QTest::addColumn<int>("cuantas");
        QTest::addRow("sex") << "U.SEXO = '2'" << 3;
        QTest::addRow("sex and condition") << "U.SEXO = '2'\nAnd A.AFEC = 'J18'" << 2;
        QTest::addRow("condition once per sheet") << "A.AFEC = 'J18' Or A.AFEC = 'A09'" << 3;
        QTest::addRow("medicine absent never matches") << "M.MEDICAPRE = '02020'" << 1;
        QTest::addRow("no medicines") << "M.MEDICAPRE Is Null" << 3;
        QTest::addRow("not a condition") << "Not A.AFEC = 'J18'" << 3;
        QTest::addRow("two child lists") << "A.AFEC = 'A09' And P.PROMED = '8901'" << 1;
        QTest::addRow("pair of rows") << "I.CEDULA = 'C7' And A.AFEC = 'B07'" << 1;
        QTest::addRow("mixed or") << "U.EDAD < 10 Or M.MEDICAPRE Like '03*'" << 3;
        QTest::addRow("date") << "CDATE(U.FECHAALTA) >= CDATE('01/03/2004')" << 3;
        QTest::addRow("case insensitive text") << "U.PATERNO = 'o''brien'" << 1;
        QTest::addRow("like literal underscore run") << "U.PATERNO Like 'O''B*'" << 1;
        QTest::addRow("everything") << "\n" << 5;
        QTest::addRow("nothing") << "U.SEXO = '9'" << 0;
    }

    void igualQueLaReferencia()
    {
        QFETCH(QString, criterio);
        QFETCH(int, cuantas);
        const ResultadoCriterio r = compilaCriterio(criterio, Modo::Hojas);
        QVERIFY2(r.ok(), qPrintable(r.error.texto()));
        const auto llaves = llavesFiltradas(fx_->db(), *r.condicion);
        QCOMPARE(llaves, referencia(fx_->db(), *r.condicion));
        QCOMPARE(llaves.size(), cuantas);
    }

    void ordenDeCaptura()
    {
        const ResultadoCriterio r = compilaCriterio(QStringLiteral("U.EDAD >= 0"), Modo::Hojas);
        const auto l = llavesFiltradas(fx_->db(), *r.condicion);
        QCOMPARE(l.size(), 5);
        // NOVEK, then CEDULARESP ('001' before '123'), then FECHAALTA.
        QCOMPARE(l[0].folio, QStringLiteral("00000002"));
        QCOMPARE(l[1].folio, QStringLiteral("00000001"));
        QCOMPARE(l[2].fechaAlta, QStringLiteral("2004-01-02"));
        QVERIFY(!sqlLlavesFiltradas(*compilaCriterio(QStringLiteral("U.SEXO = '1'"), Modo::Hojas).condicion)
                     .contains(QLatin1String("JOIN")));
    }

    // The order is the engine's NOCASE order, nulls first, whatever the case.
    void ordenComoElMotor()
    {
        test::Fixture f;
        const QStringList cedulas = {QString(), QStringLiteral("abc"), QStringLiteral("ABD"), QStringLiteral("Ab"),
                                     QStringLiteral("ñ"), QStringLiteral("Z"), QString(), QStringLiteral("a_c")};
        int n = 0;
        for (const QString& ced : cedulas) {
            test::HojaPrueba h;
            h.novek = n % 3 ? QStringLiteral("novekA") : QStringLiteral("NOVEKa");
            h.folio = QStringLiteral("%1").arg(8 - n, 8, 10, QLatin1Char('0'));
            h.fechaAlta = QStringLiteral("2004-01-0%1").arg(1 + n % 2);
            h.cedulaResp = ced;
            test::insertaHoja(f.db(), h);
            if (ced.isNull())
                f.db().exec(QStringLiteral("UPDATE VELMORIAS SET CEDULARESP = NULL WHERE FOLIO = ?"), {h.folio});
            ++n;
        }
        const Condicion todas;
        QCOMPARE(llavesFiltradas(f.db(), todas), referencia(f.db(), todas));
    }

    void modoCie10_data()
    {
        QTest::addColumn<QString>("criterio");
        QTest::addRow("prefix") << "CAUSA Like 'J1*'";
        QTest::addRow("sex and flag") << "LSEX = '2' Or TRIV = 'T'";
        QTest::addRow("name any case") << "nombre Like '*cólera*'";
    }

    void modoCie10()
    {
        QFETCH(QString, criterio);
        const ResultadoCriterio r = compilaCriterio(criterio, Modo::Cie10);
        QVERIFY2(r.ok(), qPrintable(r.error.texto()));
        const QStringList causas = causasFiltradas(fx_->db(), *r.condicion);
        const db::RowSet ref = fx_->db().rows(
            QStringLiteral("SELECT CAUSA FROM CATCIE10 %1").arg(dondeCondicion(*r.condicion)), r.condicion->valores);
        QStringList esperado;
        for (int i = 0; i < ref.size(); ++i)
            esperado << ref.text(i, 0);
        esperado.sort();
        QCOMPARE(causas, esperado);
        if (criterio.startsWith(QLatin1String("CAUSA")))
            QVERIFY(!causas.isEmpty());
    }

private:
    std::unique_ptr<test::Fixture> fx_;
};

QTEST_GUILESS_MAIN(TstFiltro)
#include "tst_filtro.moc"
