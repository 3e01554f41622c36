// Reading a big year in slices side by side gives the figures of one read.

#include "emergency_stats/estadistica.h"
#include "fixture.h"
#include "sintetico.h"

#include <QtTest>

using namespace vel;
using namespace vel::emergency_stats;

// Registered so that OpcionesVelmorias can be a QTest data column.
Q_DECLARE_METATYPE(vel::emergency_stats::OpcionesVelmorias)

class TstLecturaParalela : public QObject {
    Q_OBJECT

    std::unique_ptr<test::Fixture> fx_;

private Q_SLOTS:
    void initTestCase()
    {
        test::preparaEntorno();
        fx_ = std::make_unique<test::Fixture>();
        sintetico::Generador g(fx_->db());
        // Five thousand synthetic sheets are generated once and shared by every slot, which is
        // enough to split into several slices.
        QCOMPARE(g.llena(5000), 5000);
    }

    // Each row is computed once by a single reader and then by several readers. The row names pair
    // threshold 0 with full-table reading and 1000000 with reading by index.
    void iguales_data()
    {
        QTest::addColumn<OpcionesVelmorias>("op");
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QString>("fin");
        QTest::addColumn<qint64>("umbral");
        OpcionesVelmorias todo;
        todo.unidades = {QStringLiteral("x")};
        QTest::addRow("todo el ano, tablas completas") << todo << "" << "" << qint64(0);
        QTest::addRow("todo el ano, por indice") << todo << "" << "" << qint64(1000000);
        OpcionesVelmorias trimestre = todo;
        trimestre.cama = TipoCama::Observacion;
        trimestre.seleccionaTodas = false;
        // Distinct unit keys in sorted order; skipping the first three leaves a strict subset of
        // the units.
        const db::RowSet u = fx_->db().rows(QStringLiteral("SELECT DISTINCT NOVEK FROM VELMORIAS ORDER BY 1"));
        trimestre.unidades.clear();
        for (int i = 3; i < u.size(); ++i)
            trimestre.unidades << u.text(i, 0);
        // The dates cross the year boundary, from late December 2003 into March 2004.
        QTest::addRow("trimestre") << trimestre << "26/12/2003" << "25/03/2004" << qint64(0);
        OpcionesVelmorias filtros = todo;
        // Filter mode, restricted to state 36.
        filtros.porUnidad = false;
        filtros.edo = QStringLiteral("36");
        QTest::addRow("filtros") << filtros << "" << "" << qint64(0);
    }
    void iguales()
    {
        QFETCH(OpcionesVelmorias, op);
        QFETCH(QString, ini);
        QFETCH(QString, fin);
        QFETCH(qint64, umbral);
        // A date left empty stays nullopt, as a blank form field would; a filled one is set both
        // as text in the options and as a QDate for seleccion.
        std::optional<QDate> a, b;
        if (!ini.isEmpty()) {
            op.fechaIni = ini;
            a = QDate::fromString(ini, QStringLiteral("dd/MM/yyyy"));
        }
        if (!fin.isEmpty()) {
            op.fechaFin = fin;
            b = QDate::fromString(fin, QStringLiteral("dd/MM/yyyy"));
        }
        const SeleccionVelmorias s = seleccion(op, a, b);
        EstadisticaVelmorias uno(fx_->db());
        uno.setUmbralLecturaCompleta(umbral);
        // A single reader gives the reference figures that every parallel run must match.
        uno.setLecturaParalela(1, 0);
        const ResultadoVelmorias esperado = uno.calcula(s);
        // Guards against a selection too small to be worth splitting.
        QVERIFY(esperado.hojas > 100);
        for (int hilos : {2, 3, 7}) {
            EstadisticaVelmorias varios(fx_->db());
            varios.setUmbralLecturaCompleta(umbral);
            varios.setLecturaParalela(hilos, 0);
            const ResultadoVelmorias r = varios.calcula(s);
            // Both the sheet count and every computed value must equal the single-reader result.
            QCOMPARE(r.hojas, esperado.hojas);
            QCOMPARE(r.valores, esperado.valores);
        }
    }

    // The side readers are the engine's own connections to the same file in
    // this process: the engine keeps the main connection's locks when they close.
    void losCandadosSiguen()
    {
        const QString base = fx_->estado().RutaBase();
        QVERIFY(fx_->db().scalar(QStringLiteral("SELECT COUNT(*) FROM VELMORIAS")).toInt() > 0);
        // Snapshot of the lock entries on the database file, compared after four readers have
        // opened and closed their connections.
        const QStringList antes = test::candadosBase(base);
        QVERIFY(!test::candados(base).isEmpty());
        EstadisticaVelmorias e(fx_->db());
        e.setLecturaParalela(4, 0);
        QVERIFY(e.calcula(seleccion(OpcionesVelmorias{}, std::nullopt, std::nullopt)).hojas > 100);
        QCOMPARE(test::candadosBase(base), antes);
    }

    // Rows not yet committed are seen only by this connection: it reads alone.
    void transaccionAbierta()
    {
        const SeleccionVelmorias s = seleccion(OpcionesVelmorias{}, std::nullopt, std::nullopt);
        EstadisticaVelmorias e(fx_->db());
        e.setLecturaParalela(4, 0);
        const qint64 antes = e.calcula(s).hojas;
        // An open transaction on the main connection deletes ten rows without committing. The
        // count must drop by exactly ten, for example 5000 to 4990, which only a read on this
        // connection can see.
        fx_->db().exec(QStringLiteral("BEGIN"));
        fx_->db().exec(QStringLiteral("DELETE FROM VELMORIAS WHERE rowid IN (SELECT rowid FROM VELMORIAS LIMIT 10)"));
        const qint64 despues = e.calcula(s).hojas;
        // The rollback restores the rows for the slots that share the fixture.
        fx_->db().exec(QStringLiteral("ROLLBACK"));
        QCOMPARE(despues, antes - 10);
    }
};

// No widgets are involved, so no GUI application is created.
QTEST_GUILESS_MAIN(TstLecturaParalela)
#include "tst_lectura_paralela.moc"
