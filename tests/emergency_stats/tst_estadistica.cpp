/*
 * Checks EstadisticaVelmorias against the hand-made fixture classes of test::kClases, stored with
 * consecutive folios in one transaction. initTestCase computes the same selection three ways: by
 * default, with setUmbralLecturaCompleta(0), and on a second object with setPliegueEnMotor(false).
 * Every figure in test::kEsperados must match all three results. Other tests check formula names,
 * the three unfilled indices, selecting a single bed type, that a run writes nothing and leaves no
 * temp tables, and that a missing table raises the engine's error.
 */
#include "emergency_stats/estadistica.h"
#include "emergency_stats/formulas.h"
#include "fixture.h"
#include "support_fixture_conteos.h"

#include <QtTest>

using namespace vel;
using namespace vel::emergency_stats;

namespace {

// Default options with one unit listed, the same NOVEK used by the sheet in tablaFaltante.
OpcionesVelmorias todas()
{
    OpcionesVelmorias op;
    op.unidades = {QStringLiteral("MLSSA000013")};
    return op;
}

} // namespace

class TstEstadistica : public QObject {
    Q_OBJECT

    std::unique_ptr<test::Fixture> fx_;
    ResultadoVelmorias r_;
    ResultadoVelmorias completa_; // child tables read whole
    ResultadoVelmorias filaPorFila_; // sheets read row by row

private Q_SLOTS:
    void initTestCase()
    {
        test::preparaEntorno();
        fx_ = std::make_unique<test::Fixture>();
        db::Database& db = fx_->db();
        // The inserts are committed together at t.commit().
        db::Transaction t(db);
        test::catalogaProcedimientos(db);
        int folio = 1;
        for (const test::ClaseHoja& c : test::kClases)
            folio = test::guardaClase(db, c, folio);
        t.commit();
        EstadisticaVelmorias calculo(db);
        r_ = calculo.calcula(seleccion(todas(), std::nullopt, std::nullopt));
        // The same object is reused with only the threshold changed.
        calculo.setUmbralLecturaCompleta(0);
        completa_ = calculo.calcula(seleccion(todas(), std::nullopt, std::nullopt));
        // A fresh object, so the engine-folding setting is the only difference from r_.
        EstadisticaVelmorias otro(db);
        otro.setPliegueEnMotor(false);
        filaPorFila_ = otro.calcula(seleccion(todas(), std::nullopt, std::nullopt));
    }

    void nombres()
    {
        QCOMPARE(nombreFormula(0), QStringLiteral("lnMasUnAno"));
        QCOMPARE(nombreFormula(52), QStringLiteral("lnIMSSTer"));
        QCOMPARE(nombreFormula(89), QStringLiteral("lnOUnidUCA"));
        QCOMPARE(nombreFormula(218), QStringLiteral("lnNoAplicaMG"));
        QCOMPARE(nombreFormula(245), QStringLiteral("lnAntibiotico2_4"));
        QVERIFY(nombreFormula(185).isEmpty() && nombreFormula(196).isEmpty() && nombreFormula(207).isEmpty());
        QSet<QString> vistos;
        for (int i = 0; i < kNumFormulas; ++i)
            if (!esHueco(i)) {
                QVERIFY(!nombreFormula(i).isEmpty());
                vistos.insert(nombreFormula(i));
                // indiceFormula must map each name back to its own index.
                QCOMPARE(indiceFormula(nombreFormula(i)), i);
            }
        // 243 distinct names, so no two formulas share a name.
        QCOMPARE(vistos.size(), 243);
    }

    void hojas()
    {
        QCOMPARE(r_.hojas, qint64(test::kTotalHojas));
        QCOMPARE(completa_.hojas, qint64(test::kTotalHojas));
        QCOMPARE(filaPorFila_.hojas, qint64(test::kTotalHojas));
    }

    void cifra_data()
    {
        QTest::addColumn<int>("indice");
        QTest::addColumn<qint64>("esperado");
        for (const auto& [i, v] : test::kEsperados)
            QTest::addRow("%d %s", i, qPrintable(nombreFormula(i))) << i << v;
    }
    void cifra()
    {
        QFETCH(int, indice);
        QFETCH(qint64, esperado);
        QCOMPARE(r_.valor(indice), esperado);
        QCOMPARE(completa_.valor(indice), esperado);
        QCOMPARE(filaPorFila_.valor(indice), esperado);
    }

    void huecosEnCero()
    {
        // One expected value for each of the 243 named formulas.
        QCOMPARE(std::size(test::kEsperados), size_t(243));
        for (int i : {185, 196, 207})
            QCOMPARE(r_.valor(i), qint64(0));
    }

    // A single bed type leaves out every kind-3 sheet and the other beds.
    void unaCama()
    {
        OpcionesVelmorias op = todas();
        op.cama = TipoCama::Choque;
        EstadisticaVelmorias calculo(fx_->db());
        const ResultadoVelmorias r = calculo.calcula(seleccion(op, std::nullopt, std::nullopt));
        QVERIFY(r.hojas > 0);
        // A bed type excludes kind-3 sheets, so their count is zero.
        QCOMPARE(r.valor(kIdxNoAplicaMG), qint64(0));
        // Beds other than index 1 must all be zero, while bed 1 keeps the figures of the full run.
        for (int c : {0, 2, 3})
            for (int t = 0; t < 2; ++t)
                for (int m = 0; m < 5; ++m)
                    QCOMPARE(r.valor(idxCama(c, t, m)), qint64(0));
        for (int t = 0; t < 2; ++t)
            for (int m = 0; m < 5; ++m)
                QCOMPARE(r.valor(idxCama(1, t, m)), r_.valor(idxCama(1, t, m)));
    }

    // Nothing is left behind and nothing changes.
    void sinRastro()
    {
        db::Database& db = fx_->db();
        // total_changes() counts every row written on the connection, temp tables included, so an
        // unchanged value means the run wrote nothing.
        const QVariant antes = db.scalar(QStringLiteral("SELECT total_changes()"));
        EstadisticaVelmorias calculo(db);
        calculo.calcula(seleccion(todas(), std::nullopt, std::nullopt));
        QCOMPARE(db.scalar(QStringLiteral("SELECT total_changes()")), antes);
        // No temp table or index remains after the run.
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_temp_master")).toInt(), 0);
    }

    // A table that cannot be read stops the run with the engine's error.
    void tablaFaltante_data()
    {
        QTest::addColumn<QString>("tabla");
        QTest::addRow("procedimientos") << QStringLiteral("PROCEDIMIENTOS");
        QTest::addRow("afecciones") << QStringLiteral("AFECCIONES");
        QTest::addRow("catalogo") << QStringLiteral("CATCIE9MC");
    }
    void tablaFaltante()
    {
        QFETCH(QString, tabla);
        test::Fixture fx;
        // One sheet with procedure ZZ1T and a NULL SOBRESEDA; the fields follow the order of
        // ClaseHoja.
        test::ClaseHoja c{1, "MLSSA000013", "1", "3", 2, "1", "1", "1", "1", "1", "J101", "", "", -1, "ZZ1T", ""};
        test::guardaClase(fx.db(), c, 1);
        // The table is dropped after the sheet is stored, so only the calculation meets the
        // missing table.
        fx.db().exec(QStringLiteral("DROP TABLE ") + tabla);
        EstadisticaVelmorias calculo(fx.db());
        try {
            calculo.calcula(seleccion(todas(), std::nullopt, std::nullopt));
            QFAIL("no error");
        } catch (const db::DbError& e) {
            // The error message must name the dropped table and carry a non-zero code.
            QVERIFY2(e.message().contains(tabla), qPrintable(e.message()));
            QVERIFY(e.code() != 0);
        }
    }
};

QTEST_GUILESS_MAIN(TstEstadistica)
#include "tst_estadistica.moc"
