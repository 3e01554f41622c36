// How the capture window reads its sheets: each fixed order from its own
// index, and a long reading the clerk cancels, which must leave the window
// on a set of sheets that all exist, in an order it can name.
#include "fixture.h"
#include "support_catalogos.h"

#include "capture/frm_velmorias.h"
#include "db/database.h"
#include "ui/barra.h"
#include "ui/prompter.h"
#include "ui/trabajo.h"

#include <QtTest>

using namespace vel;
using capture::FrmVelmorias;
using Orden = capture::RsVelmorias::Orden;

namespace {

const QString kNovek = QStringLiteral("36HG0000011");
const QString kLeyendo = QStringLiteral("Leyendo las hojas, espere por favor......");

// Enough sheets for the engine to report its progress several times while
// they are read (it does so every twenty thousand steps). Their folios run
// against their dates, so every order puts them differently.
constexpr int kHojas = 20000;

void muchasHojas(db::Database& db)
{
    db.exec(QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                "INSERT INTO VELMORIAS (NOVEK, FOLIO, CEDULARESP, FECHAALTA) "
                "SELECT ?, printf('%08d', i), printf('%015d', i % 7), date('2004-01-01', '+' || ((? - i) % 300) || ' days') "
                "FROM n"),
            {kHojas, kNovek, kHojas});
}

bool existe(db::Database& db, const ui::LlaveHoja& l)
{
    return db.exists(QStringLiteral("SELECT 1 FROM VELMORIAS WHERE NOVEK = ? AND FOLIO = ? AND FECHAALTA = ?"),
                     {l.novek, l.folio, l.fechaAlta});
}

enum class Paso { Bajas, QuitarFiltro, Reabrir };

// What the window told the clerk besides the deletion's question.
QStringList avisos(const ui::ScriptedPrompter& p)
{
    QStringList r = p.textos();
    r.removeAll(QStringLiteral("\u00bfDesea borrar el registro Actual?"));
    return r;
}

} // namespace

Q_DECLARE_METATYPE(Orden)
Q_DECLARE_METATYPE(Paso)

class TstLecturaHojas : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::preparaEntorno(); }
    void cleanup() { ui::TrabajoLargo::ponGuion({}); }

    // A million sheets come in order from the index, never through a sort.
    void cadaOrdenTieneSuIndice_data()
    {
        QTest::addColumn<Orden>("orden");
        QTest::addColumn<QString>("indice");
        QTest::addRow("menu") << Orden::NovekFechaFolio << "IX_VELMORIAS_ORDEN";
        QTest::addRow("after Bajas") << Orden::FechaFolio << "IX_VELMORIAS_ORDEN_FECHA";
        QTest::addRow("Quitar Filtro") << Orden::NovekCedulaFechaFolio << "IX_VELMORIAS_ORDEN_MEDICO";
    }
    void cadaOrdenTieneSuIndice()
    {
        QFETCH(Orden, orden);
        QFETCH(QString, indice);
        test::Fixture fx;
        const db::RowSet plan =
            fx.db().rows(QStringLiteral("EXPLAIN QUERY PLAN ") + capture::RsVelmorias::sqlOrden(orden));
        QStringList pasos;
        for (const auto& fila : plan.rows)
            pasos << fila.back().toString();
        const QString texto = pasos.join(QLatin1Char('|'));
        QVERIFY2(texto.contains(QStringLiteral("USING COVERING INDEX ") + indice + QLatin1Char(' ')) ||
                     texto.endsWith(QStringLiteral("USING COVERING INDEX ") + indice),
                 qPrintable(texto));
        QVERIFY2(!texto.contains(QLatin1String("TEMP B-TREE")), qPrintable(texto));
    }

    // "Cancelar" while the sheets are read again: the deletion stays done,
    // and the window stays on the sheets it had (without the deleted one),
    // in the order it had, every one of them still stored.
    void lecturaCancelada_data()
    {
        QTest::addColumn<Paso>("paso");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<Orden>("ordenLeida");
        QTest::addRow("Bajas") << Paso::Bajas << kLeyendo << Orden::FechaFolio;
        QTest::addRow("Quitar Filtro") << Paso::QuitarFiltro << kLeyendo << Orden::NovekCedulaFechaFolio;
        QTest::addRow("opened again from the menu") << Paso::Reabrir << "Un momento por favor....."
                                                    << Orden::NovekFechaFolio;
    }
    void lecturaCancelada()
    {
        QFETCH(Paso, paso);
        QFETCH(QString, texto);
        QFETCH(Orden, ordenLeida);
        test::Fixture fx;
        test::ponCatalogosHoja(fx.db());
        muchasHojas(fx.db());
        ui::ScriptedPrompter p;
        FrmVelmorias w(fx.estado(), p);
        w.reglas().setReloj([] { return test::kHoyHoja; });
        QVERIFY(w.AbreCaptura());
        // From a set in an order the step does not read: Quitar Filtro and
        // the menu's opening are read from after a deletion.
        if (paso != Paso::Bajas) {
            p.responde(true);
            w.tbrDatos_ButtonClick(11);
        }
        capture::RsVelmorias& rs = w.rsVelmorias();
        const Orden antes = rs.orden();
        const int n = rs.RecordCount();
        w.tbrDatos_ButtonClick(3);
        w.tbrDatos_ButtonClick(3);
        const ui::LlaveHoja tercera = *rs.llaveActual();
        w.tbrDatos_ButtonClick(3);
        const ui::LlaveHoja cuarta = *rs.llaveActual();
        w.tbrDatos_ButtonClick(2);

        // The step; true when the window read its sheets (AbreCaptura tells).
        const auto da = [&] {
            switch (paso) {
            case Paso::Bajas:
                p.responde(true);
                w.tbrDatos_ButtonClick(11);
                break;
            case Paso::QuitarFiltro:
                w.tbrDatos_ButtonMenuClick(2);
                break;
            case Paso::Reabrir:
                return w.AbreCaptura();
            }
            return true;
        };
        QStringList textos;
        ui::TrabajoLargo::ponGuion([&](const QString& t, qint64, qint64) {
            textos << t;
            return true;  // the clerk's "Cancelar" at the first report
        });
        const bool leyo = da();
        ui::TrabajoLargo::ponGuion({});
        QVERIFY(paso != Paso::Reabrir || !leyo);
        QVERIFY2(!textos.isEmpty() && textos.front() == texto, qPrintable(textos.join(QLatin1Char('|'))));
        QVERIFY2(avisos(p).isEmpty(), qPrintable(avisos(p).join(QLatin1Char('|'))));

        const bool borrada = paso == Paso::Bajas;
        QCOMPARE(existe(fx.db(), tercera), !borrada);
        QCOMPARE(rs.orden(), antes);
        QCOMPARE(rs.RecordCount(), borrada ? n - 1 : n);
        const ui::LlaveHoja actual = *rs.llaveActual();
        QCOMPARE(actual, borrada ? cuarta : tercera);
        QCOMPARE(w.txtDatos(6)->text(), actual.folio);
        QVERIFY2(w.windowTitle().contains(QStringLiteral("Registro: 3 de %1").arg(rs.RecordCount())),
                 qPrintable(w.windowTitle()));
        // Every sheet the window holds is stored: its ends and its neighbours read.
        for (int boton : {2, 3, 3, 1, 4}) {
            w.tbrDatos_ButtonClick(boton);
            QVERIFY(existe(fx.db(), *rs.llaveActual()));
            QVERIFY(avisos(p).isEmpty());
        }

        // Not cancelled, the same step reads every sheet in its own order.
        w.tbrDatos_ButtonClick(1);
        w.tbrDatos_ButtonClick(3);
        const int quedan = rs.RecordCount() - (borrada ? 1 : 0);
        QVERIFY(da());
        QCOMPARE(rs.orden(), ordenLeida);
        QCOMPARE(rs.RecordCount(), quedan);
        QCOMPARE(rs.AbsolutePosition(), 1);
        const db::RowSet primera = fx.db().rows(capture::RsVelmorias::sqlOrden(ordenLeida) + QStringLiteral(" LIMIT 1"));
        const db::RowSet llave = fx.db().rows(
            QStringLiteral("SELECT NOVEK, FOLIO, FECHAALTA FROM VELMORIAS WHERE rowid = ?"), {primera.value(0, 0)});
        QCOMPARE(*rs.llaveActual(), (ui::LlaveHoja{llave.text(0, 0), llave.text(0, 1), llave.text(0, 2)}));
        QVERIFY(avisos(p).isEmpty());
    }
};

QTEST_MAIN(TstLecturaHojas)
#include "tst_lectura_hojas.moc"
