// Hours of stay in the detailed list, List Five and the national list: whole
// hours. A base row (a code, a List Five entry under its chapter, a group of
// the national list, each per state and sex) rounds the sum of its sheets'
// hours to the nearest hour, halves away from zero; the both-sexes, category,
// chapter and total rows add those whole hours. The sheets below sum to x.5
// and x.49, and to a half that a floating-point sum misses (1.4 + 2.8 + 3.3
// comes out as 7.4999...), so rounding a float sum, or rounding the totals
// instead of the base rows, gives other figures.

#include "fixture.h"
#include "support_hojas.h"

#include "db/database.h"
#include "reports/lista_detallada.h"
#include "reports/lista_qz.h"
#include "reports/seleccion.h"

#include <QtTest>

using namespace vel;
using namespace vel::reports;

namespace {

// Chapter 97: U901 is a group of the national list and a List Five entry of
// its own; U902 and U903 share group 9702 and entry X02.
void catalogo(db::Database& db)
{
    db.exec(QStringLiteral("INSERT OR REPLACE INTO CAPITULO (IDCAPITULO, DESCRIP) VALUES ('97', 'CAPITULO HORAS')"));
    db.exec(QStringLiteral("INSERT OR REPLACE INTO CATCIE10 (CAUSA, NOMBRE, KQ_MORBI, CAPITULO, LISTA5) VALUES "
                           "('U90', 'CATEGORIA U90', '', '97', ''), ('U901', 'SOLA', '9701', '97', 'X01'), "
                           "('U902', 'PAR UNO', '9702', '97', 'X02'), ('U903', 'PAR DOS', '9702', '97', 'X02')"));
    db.exec(QStringLiteral("INSERT OR REPLACE INTO LISTAQZ (CAPITULO, GRUPO, DESCRIP_GRUPO) VALUES "
                           "('97', '97', 'CAPITULO HORAS'), ('97', '9701', 'GRUPO SOLO'), ('97', '9702', 'GRUPO PAR')"));
    db.exec(QStringLiteral("INSERT OR REPLACE INTO LISTACINCO (LISTA5, DESCRIP) VALUES ('X01', 'SOLA'), ('X02', 'PAR')"));
}

void hojas(db::Database& db)
{
    catalogo(db);
    struct H {
        const char* causa;
        const char* sexo;
        double horas;
    };
    const H hs[] = {
        {"U901", "1", 1.25},  {"U901", "1", 1.25},                       // 2.5   -> 3
        {"U901", "2", 1.245}, {"U901", "2", 1.245},                      // 2.49  -> 2
        {"U901", "9", 1.4},   {"U901", "9", 2.8},   {"U901", "9", 3.3},  // 7.5   -> 8
        {"U902", "1", 0.4},   {"U903", "1", 0.4},                        // 0 and 0; as one group 0.8 -> 1
        {"U902", "2", 1.49},                                             // 1.49  -> 1
    };
    int n = 0;
    for (const H& h : hs) {
        test::HojaPrueba p;
        p.folio = QStringLiteral("R%1").arg(++n, 3, 10, QLatin1Char('0'));
        p.novek = test::kU3;
        p.fecha = QStringLiteral("2004-06-%1").arg(n, 2, 10, QLatin1Char('0'));
        p.cveedad = QStringLiteral("3");
        p.edad = 30;
        p.sexo = QString::fromLatin1(h.sexo);
        p.afecprin = QString::fromLatin1(h.causa);
        p.horas = h.horas;
        test::guardaHoja(db, p);
    }
}

enum class Reporte { Detallada, DetalladaDirecta, Cinco, CincoDirecta, Telvana };

db::RowSet corre(test::Fixture& fx, Reporte r)
{
    GuardaTablas guarda(fx.db());
    if (r == Reporte::Telvana) {
        if (GeneraTablasPaso(guarda, test::eleccionesTodo(VentanaReporte::ListaQZ)) == 0)
            return {};
        return filasListaQZ(guarda);
    }
    ExtrasSeleccion extras;
    extras.listaCinco = r == Reporte::Cinco || r == Reporte::CincoDirecta;
    const Elecciones el = test::eleccionesTodo(VentanaReporte::ListaDet);
    if (r == Reporte::DetalladaDirecta || r == Reporte::CincoDirecta)
        return filasListaDetallada(guarda, el, extras);
    if (GeneraTablasPaso(guarda, el, extras) == 0)
        return {};
    return filasListaDetallada(guarda, extras.listaCinco);
}

// "kind|key|sex" -> hours, for state 36.
QHash<QString, QVariant> horas(const db::RowSet& r, Reporte rep)
{
    const QString clave = rep == Reporte::Telvana ? QStringLiteral("Grupo")
        : rep == Reporte::Cinco || rep == Reporte::CincoDirecta ? QStringLiteral("IdListaCinco")
                                                                : QStringLiteral("Causa");
    QHash<QString, QVariant> m;
    for (int i = 0; i < r.size(); ++i)
        if (r.text(i, QStringLiteral("IdEstado")) == QLatin1String("36"))
            m.insert(r.text(i, QStringLiteral("Tipo")) + QLatin1Char('|') + r.text(i, clave) + QLatin1Char('|')
                         + r.text(i, QStringLiteral("IdSexo")),
                     r.value(i, QStringLiteral("HORASESTANCIA")));
    return m;
}

} // namespace

class TstHorasEstancia : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::preparaEntorno(); }

    void horasEnteras_data()
    {
        QTest::addColumn<int>("reporte");
        QTest::addColumn<QStringList>("esperadas"); // "kind|key|sex=hours"
        // Rounding each total's float sum would give TOTAL A 15 (14.78) and
        // TOTAL M 4 (3.98); rounding the both-sexes sum, U901 A 12 (12.49).
        const QStringList det{
            "CAUSA|U901|H=3", "CAUSA|U901|M=2", "CAUSA|U901|N=8", "CAUSA|U901|A=13",
            "CAUSA|U902|H=0", "CAUSA|U902|M=1", "CAUSA|U902|A=1", "CAUSA|U903|H=0", "CAUSA|U903|A=0",
            "CATEGORIA|U90|H=3", "CATEGORIA|U90|M=3", "CATEGORIA|U90|N=8", "CATEGORIA|U90|A=14",
            "CAPITULO||H=3", "CAPITULO||M=3", "CAPITULO||N=8", "CAPITULO||A=14",
            "TOTAL||H=3", "TOTAL||M=3", "TOTAL||N=8", "TOTAL||A=14"};
        // U902 and U903 are one base row here: 0.8 hours of men -> 1. U901,
        // a group and an entry of its own, reads as in the detailed list.
        const QStringList cinco{
            "LISTA|X01|H=3", "LISTA|X01|M=2", "LISTA|X01|N=8", "LISTA|X01|A=13",
            "LISTA|X02|H=1", "LISTA|X02|M=1", "LISTA|X02|A=2",
            "CAPITULO|0097|H=4", "CAPITULO|0097|M=3", "CAPITULO|0097|N=8", "CAPITULO|0097|A=15",
            "TOTAL||H=4", "TOTAL||M=3", "TOTAL||N=8", "TOTAL||A=15"};
        const QStringList telvana{
            "GRUPO|9701|H=3", "GRUPO|9701|M=2", "GRUPO|9701|N=8", "GRUPO|9701|A=13",
            "GRUPO|9702|H=1", "GRUPO|9702|M=1", "GRUPO|9702|A=2",
            "CAPITULO|97|H=4", "CAPITULO|97|M=3", "CAPITULO|97|N=8", "CAPITULO|97|A=15",
            "TOTAL||H=4", "TOTAL||M=3", "TOTAL||N=8", "TOTAL||A=15"};
        QTest::addRow("detailed") << int(Reporte::Detallada) << det;
        QTest::addRow("detailed, straight from the sheets") << int(Reporte::DetalladaDirecta) << det;
        QTest::addRow("List Five") << int(Reporte::Cinco) << cinco;
        QTest::addRow("List Five, straight from the sheets") << int(Reporte::CincoDirecta) << cinco;
        QTest::addRow("national list") << int(Reporte::Telvana) << telvana;
    }
    void horasEnteras()
    {
        QFETCH(int, reporte);
        QFETCH(QStringList, esperadas);
        test::Fixture fx;
        hojas(fx.db());
        const Reporte rep = static_cast<Reporte>(reporte);
        const db::RowSet r = corre(fx, rep);
        QVERIFY(r.size() > 0);
        const QHash<QString, QVariant> m = horas(r, rep);
        QStringList malas;
        for (const QString& e : esperadas) {
            const QString clave = e.section(QLatin1Char('='), 0, 0);
            const QString esperada = e.section(QLatin1Char('='), 1);
            const QVariant v = m.value(clave);
            // A whole number, as a long column holds it, not a float that happens to be whole.
            const QString leida = v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int
                ? v.toString()
                : QStringLiteral("%1 (%2)").arg(v.toString(), QString::fromLatin1(v.typeName()));
            if (leida != esperada)
                malas << QStringLiteral("%1: %2, expected %3").arg(clave, leida, esperada);
        }
        QVERIFY2(malas.isEmpty(), qPrintable(malas.join(QStringLiteral("; "))));
        // Every row of the report, not only the ones named: whole hours.
        for (int i = 0; i < r.size(); ++i) {
            const QVariant v = r.value(i, QStringLiteral("HORASESTANCIA"));
            QVERIFY2(v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int,
                     qPrintable(QStringLiteral("row %1: %2").arg(i).arg(v.toString())));
        }
    }

    // Negative hours (a sheet typed with its dates the wrong way round) round
    // away from zero as well.
    void horasNegativas()
    {
        test::Fixture fx;
        catalogo(fx.db());
        int n = 0;
        for (double h : {-1.25, -1.25, -0.2}) {
            test::HojaPrueba p;
            p.folio = QStringLiteral("N%1").arg(++n, 3, 10, QLatin1Char('0'));
            p.novek = test::kU3;
            p.fecha = QStringLiteral("2004-07-01");
            p.cveedad = QStringLiteral("3");
            p.edad = 30;
            p.sexo = n == 3 ? QStringLiteral("2") : QStringLiteral("1");
            p.afecprin = QStringLiteral("U901");
            p.horas = h;
            test::guardaHoja(fx.db(), p);
        }
        const QHash<QString, QVariant> m = horas(corre(fx, Reporte::Telvana), Reporte::Telvana);
        QCOMPARE(m.value(QStringLiteral("GRUPO|9701|H")).toLongLong(), qint64(-3));
        QCOMPARE(m.value(QStringLiteral("GRUPO|9701|M")).toLongLong(), qint64(0));
        QCOMPARE(m.value(QStringLiteral("GRUPO|9701|A")).toLongLong(), qint64(-3));
    }
};

QTEST_MAIN(TstHorasEstancia)
#include "tst_horas_estancia.moc"
