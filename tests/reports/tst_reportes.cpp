// The detailed / List Five report and the validation listing, read without
// templates (their rows), then through their templates (golden text), and
// their failures. Golden files: tests/reports/golden; rewrite them with
//     VELMORIAS_REGENERA_GOLDEN=1 ctest -R '^reports\.tst_reportes'
// and review the difference before committing it.

#include "fixture.h"
#include "support_golden.h"
#include "support_hojas.h"

#include "db/database.h"
#include "report/reporte.h"
#include "reports/edades.h"
#include "reports/lista_detallada.h"
#include "reports/seleccion.h"
#include "reports/validacion.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace vel;
using namespace vel::reports;

namespace {

using test::comparaGolden;
using test::escribePdf;

// Rows by "state|key|sex|kind".
QHash<QString, QVariantList> porClave(const db::RowSet& r, bool cinco)
{
    // The key joins state, code (IdListaCinco in List Five mode, Causa otherwise), sex and kind
    // with '|'. Empty parts stay empty, as in "36||A|TOTAL". A later row with the same key
    // replaces the earlier one.
    QHash<QString, QVariantList> m;
    const int clave = r.column(cinco ? QStringLiteral("IdListaCinco") : QStringLiteral("Causa"));
    for (int i = 0; i < r.size(); ++i) {
        const QString k = r.text(i, QStringLiteral("IdEstado")) + QLatin1Char('|') + r.text(i, clave) + QLatin1Char('|')
            + r.text(i, QStringLiteral("IdSexo")) + QLatin1Char('|') + r.text(i, QStringLiteral("Tipo"));
        m.insert(k, r.rows[size_t(i)]);
    }
    return m;
}

// A key missing from porClave's map yields an empty row, and an unknown column yields an invalid
// QVariant; either way the cell reads as 0.
qint64 celda(const db::RowSet& r, const QVariantList& fila, const QString& col)
{
    return fila.value(r.column(col)).toLongLong();
}

// Runs the ListaDet selection with every option chosen, in detailed or List Five mode. It returns
// an empty RowSet when nothing is selected. Otherwise it reads the rows while guarda still holds
// the work tables, and the tables are dropped when guarda goes out of scope on return.
db::RowSet corre(test::Fixture& fx, bool cinco, const ExtrasSeleccion& x = {})
{
    GuardaTablas guarda(fx.db());
    ExtrasSeleccion extras = x;
    extras.listaCinco = cinco;
    if (GeneraTablasPaso(guarda, test::eleccionesTodo(VentanaReporte::ListaDet), extras) == 0)
        return {};
    return filasListaDetallada(guarda, cinco);
}

// Stores eleven sheets, B01 to B11, for unit kU3 with cause A000 and 10 hours each. Seven are men
// with unit 3 at the band edges 1, 4, 5, 9, 84, 85 and 130. Two are sex 2: unit 0 age 99, and unit
// 3 age 999. Two are sex 9: unit 9 age 5, and unit 2 age 6.
void bandas(db::Database& db)
{
    int n = 0;
    auto hoja = [&](const char* u, QVariant edad, const char* sexo, const char* causa = "A000") {
        test::HojaPrueba h;
        // Zero-pads the counter to two digits: 1 gives B01, 11 gives B11.
        h.folio = QStringLiteral("B%1").arg(++n, 2, 10, QLatin1Char('0'));
        h.novek = test::kU3;
        h.fecha = QStringLiteral("2004-05-01");
        h.cveedad = QString::fromLatin1(u);
        h.edad = edad;
        h.sexo = QString::fromLatin1(sexo);
        h.afecprin = QString::fromLatin1(causa);
        h.horas = 10;
        test::guardaHoja(db, h);
    };
    for (int e : {1, 4, 5, 9, 84, 85, 130})
        hoja("3", e, "1");
    hoja("0", 99, "2");
    hoja("3", 999, "2");
    hoja("9", 5, "9");
    hoja("2", 6, "9");
}

} // namespace

class TstReportes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::preparaEntorno(); }

    // The seven men fall 1, 1, 2, 1, 2 across EDAD1, EDAD4, EDAD5_9, EDAD80_84 and EDAD85: 5 and 9
    // share a band, as do 85 and 130. That makes 7 in total, with 7 × 10 = 70 hours. kU3's sheets
    // count under state 36.
    void bordesDeBandas()
    {
        test::Fixture fx;
        bandas(fx.db());
        const db::RowSet r = corre(fx, false);
        const auto m = porClave(r, false);
        const QVariantList h = m.value(QStringLiteral("36|A000|H|CAUSA"));
        QVERIFY(!h.isEmpty());
        QCOMPARE(celda(r, h, QStringLiteral("Totales")), 7);
        QCOMPARE(celda(r, h, QStringLiteral("EDAD1")), 1);
        QCOMPARE(celda(r, h, QStringLiteral("EDAD4")), 1);
        QCOMPARE(celda(r, h, QStringLiteral("EDAD5_9")), 2);
        QCOMPARE(celda(r, h, QStringLiteral("EDAD80_84")), 1);
        QCOMPARE(celda(r, h, QStringLiteral("EDAD85")), 2);
        QCOMPARE(celda(r, h, QStringLiteral("HORASESTANCIA")), 70);
        // The two sex-2 sheets both land in EDAD_NE: age 99 with unit 0, and age 999.
        const QVariantList mu = m.value(QStringLiteral("36|A000|M|CAUSA"));
        QCOMPARE(celda(r, mu, QStringLiteral("EDAD0")), 0);
        QCOMPARE(celda(r, mu, QStringLiteral("EDAD85")), 0);
        QCOMPARE(celda(r, mu, QStringLiteral("EDAD_NE")), 2);
        // Under N, unit 2 age 6 goes to EDAD0 and unit 9 to EDAD_NE. A therefore totals 7 + 2 + 2
        // = 11.
        const QVariantList n = m.value(QStringLiteral("36|A000|N|CAUSA"));
        QCOMPARE(celda(r, n, QStringLiteral("EDAD0")), 1);
        QCOMPARE(celda(r, n, QStringLiteral("EDAD_NE")), 1);
        const QVariantList a = m.value(QStringLiteral("36|A000|A|CAUSA"));
        QCOMPARE(celda(r, a, QStringLiteral("Totales")), 11);
        // Category, chapter and total rows of a state with one code repeat it.
        for (const char* k : {"36|A00|A|CATEGORIA", "36||A|CAPITULO", "36||A|TOTAL"})
            QCOMPARE(celda(r, m.value(QString::fromLatin1(k)), QStringLiteral("Totales")), 11);
        // The N split of the cause row reaches its category row too.
        QCOMPARE(celda(r, m.value(QStringLiteral("36|A00|N|CATEGORIA")), QStringLiteral("EDAD0")), 1);
    }

    // Every row: the age columns add up to Totales, and A = H + M + N.
    void sumasDeFilas_data()
    {
        QTest::addColumn<bool>("cinco");
        QTest::addRow("detailed") << false;
        QTest::addRow("List Five") << true;
    }
    // Runs on the twelve selection sheets plus the bands. Every row must sum its age columns to
    // Totales. For each A row, Totales, EDAD0, EDAD_NE and hours must equal the H, M and N rows
    // that share its state, code and kind.
    void sumasDeFilas()
    {
        QFETCH(bool, cinco);
        test::Fixture fx;
        test::llenaSeleccion(fx.db());
        bandas(fx.db());
        const db::RowSet r = corre(fx, cinco);
        QVERIFY(r.size() > 10);
        const auto m = porClave(r, cinco);
        for (int i = 0; i < r.size(); ++i) {
            qint64 suma = 0;
            for (const QString& c : columnasEdad())
                suma += r.value(i, c).toLongLong();
            QCOMPARE(suma, r.value(i, QStringLiteral("Totales")).toLongLong());
            if (r.text(i, QStringLiteral("IdSexo")) != QLatin1String("A"))
                continue;
            // Recovers this row's key from the map by its contents, then only the sex part is
            // swapped to find its H, M and N siblings.
            QString base = m.key(r.rows[size_t(i)]);
            const QStringList partes = base.split(QLatin1Char('|'));
            for (const QString& c : QStringList{QStringLiteral("Totales"), QStringLiteral("EDAD0"),
                                                QStringLiteral("EDAD_NE"), QStringLiteral("HORASESTANCIA")}) {
                qint64 hmn = 0;
                for (const char* s : {"H", "M", "N"})
                    hmn += celda(r, m.value(partes[0] + QLatin1Char('|') + partes[1] + QLatin1Char('|') + QLatin1String(s)
                                            + QLatin1Char('|') + partes[3]),
                                 c);
                QCOMPARE(hmn, r.value(i, c).toLongLong());
            }
        }
        // The sheet of a unit missing from the catalogue counts under no state, ages included.
        const QVariantList sinEstado = m.value(cinco ? QStringLiteral("|001|M|LISTA") : QStringLiteral("|A000|M|CAUSA"));
        QCOMPARE(celda(r, sinEstado, QStringLiteral("Totales")), 1);
        QCOMPARE(celda(r, sinEstado, QStringLiteral("EDAD_NE")), 1);
    }

    // The window aggregates straight over the sheets: the same rows as through PASOLISDET.
    void mismasFilasSinTablaDePaso_data() { sumasDeFilas_data(); }
    // cuentaSeleccion must count 23 sheets, the twelve from llenaSeleccion plus the eleven from
    // bandas, without building tables. filasListaDetallada's overload taking the choices must then
    // give the same columns and rows, in the same order, as the work-table path.
    void mismasFilasSinTablaDePaso()
    {
        QFETCH(bool, cinco);
        test::Fixture fx;
        test::llenaSeleccion(fx.db());
        bandas(fx.db());
        const db::RowSet porTabla = corre(fx, cinco);
        GuardaTablas guarda(fx.db());
        ExtrasSeleccion x;
        x.listaCinco = cinco;
        const Elecciones el = test::eleccionesTodo(VentanaReporte::ListaDet);
        QCOMPARE(cuentaSeleccion(fx.db(), el, x), qint64(23));
        const db::RowSet directas = filasListaDetallada(guarda, el, x);
        QCOMPARE(directas.columns, porTabla.columns);
        QCOMPARE(directas.size(), porTabla.size());
        for (int i = 0; i < directas.size(); ++i)
            QCOMPARE(directas.rows[size_t(i)], porTabla.rows[size_t(i)]);
    }

    // In state 09 the chapter rows come first, then each category followed by its causes, then the
    // totals. A sex appears only where it has sheets (A00 has only H), and A always closes each
    // group. Tipo is cut to three letters.
    void ordenDeFilas()
    {
        test::Fixture fx;
        test::llenaSeleccion(fx.db());
        const db::RowSet r = corre(fx, false);
        QStringList vistos;
        for (int i = 0; i < r.size(); ++i)
            if (r.text(i, QStringLiteral("IdEstado")) == QLatin1String("09"))
                vistos << r.text(i, QStringLiteral("Tipo")).left(3) + QLatin1Char(':') + r.text(i, QStringLiteral("Causa"))
                        + QLatin1Char(':') + r.text(i, QStringLiteral("IdSexo"));
        const QStringList esperado{
            "CAP::H",      "CAP::M",      "CAP::N",      "CAP::A",      "CAT:A00:H",   "CAT:A00:A",   "CAU:A000:H",
            "CAU:A000:A",  "CAT:A01:H",   "CAT:A01:M",   "CAT:A01:A",   "CAU:A010:H",  "CAU:A010:M",  "CAU:A010:A",
            "CAT:A02:H",   "CAT:A02:N",   "CAT:A02:A",   "CAU:A020:H",  "CAU:A020:N",  "CAU:A020:A",  "TOT::H",
            "TOT::M",      "TOT::N",      "TOT::A"};
        QCOMPARE(vistos, esperado);
    }

    // U999's category U99 is not in the catalogue, so its cause row appears without a category
    // row. A00X has an empty name but still counts under category A00. That makes A00's single man
    // G02, while F06 (A010) counts under A01.
    void casosDelCatalogo()
    {
        test::Fixture fx;
        test::llenaSeleccion(fx.db());
        // A code whose category is not catalogued, and a code without a name.
        fx.db().exec(QStringLiteral("INSERT INTO CATCIE10 (CAUSA, NOMBRE, CAPITULO, LISTA5) VALUES "
                                    "('U999', 'SIN CATEGORIA', '01', ''), ('A00X', '', '01', '001')"));
        test::HojaPrueba h{QStringLiteral("G01"), test::kU3, QStringLiteral("2004-05-01"), QStringLiteral("3"), 40,
                           QStringLiteral("1")};
        h.afecprin = QStringLiteral("U999");
        test::guardaHoja(fx.db(), h);
        h.folio = QStringLiteral("G02");
        h.afecprin = QStringLiteral("A00X");
        test::guardaHoja(fx.db(), h);
        const db::RowSet r = corre(fx, false);
        const auto m = porClave(r, false);
        QVERIFY(m.contains(QStringLiteral("36|U999|H|CAUSA")));
        QVERIFY(!m.contains(QStringLiteral("36|U99|H|CATEGORIA")));
        // State 36 men: F06 (A010), G01 and G02, all counted in the chapter and total rows.
        QCOMPARE(celda(r, m.value(QStringLiteral("36||H|CAPITULO")), QStringLiteral("Totales")), 3);
        QCOMPARE(celda(r, m.value(QStringLiteral("36||H|TOTAL")), QStringLiteral("Totales")), 3);
        QCOMPARE(celda(r, m.value(QStringLiteral("36|A00|H|CATEGORIA")), QStringLiteral("Totales")), 1);
    }

    // Entry 001 now spans two chapters, so state 36 has two A rows for it: 1 under chapter 02
    // (C169) and 3 under the other. Taking A010 out of every entry drops F02, F06 and F10, which
    // leaves state 09 with 5.
    void listaCinco()
    {
        test::Fixture fx;
        test::llenaSeleccion(fx.db());
        // Entry 001 gathers a code of chapter 02 too; A010 belongs to no entry.
        fx.db().exec(QStringLiteral("UPDATE CATCIE10 SET LISTA5 = '001' WHERE CAUSA = 'C169'"));
        fx.db().exec(QStringLiteral("UPDATE CATCIE10 SET LISTA5 = '' WHERE CAUSA = 'A010'"));
        test::HojaPrueba h{QStringLiteral("G01"), test::kU3, QStringLiteral("2004-05-01"), QStringLiteral("3"), 40,
                           QStringLiteral("1")};
        h.afecprin = QStringLiteral("C169");
        test::guardaHoja(fx.db(), h);
        const db::RowSet r = corre(fx, true);
        const auto m = porClave(r, true);
        // State 36, men: A000 under chapter 01 has none (F05, F09 are women); C169 one, under chapter 02.
        const int cap = r.column(QStringLiteral("Capitulo"));
        int filas001 = 0;
        for (int i = 0; i < r.size(); ++i)
            if (r.text(i, QStringLiteral("IdEstado")) == QLatin1String("36")
                && r.text(i, QStringLiteral("IdListaCinco")) == QLatin1String("001")
                && r.text(i, QStringLiteral("IdSexo")) == QLatin1String("A")) {
                ++filas001;
                QCOMPARE(r.value(i, QStringLiteral("Totales")).toLongLong(), r.text(i, cap) == QLatin1String("02") ? 1 : 3);
            }
        QCOMPARE(filas001, 2);
        QVERIFY(m.contains(QStringLiteral("36|0002|A|CAPITULO")));
        // A010 (F02, F06, F10) is counted nowhere: state 09 holds F01, F03, F04, F08, F11 only.
        QCOMPARE(celda(r, m.value(QStringLiteral("09||A|TOTAL")), QStringLiteral("Totales")), 5);
    }

    void validacion()
    {
        test::Fixture fx;
        test::llenaSeleccion(fx.db());
        db::Database& db = fx.db();
        const QString u1 = test::kU1;
        // Inserts conditions numbered 4 down to 1 with codes A004 down to A001. The listing must
        // place them by number, so afec01 is A001 whatever the insert order.
        for (int i = 1; i <= 4; ++i)
            db.exec(QStringLiteral("INSERT INTO AFECCIONES VALUES (?, 'F01', '2004-01-10', ?, ?)"),
                    {u1, 5 - i, QStringLiteral("A00%1").arg(5 - i)});
        db.exec(QStringLiteral("INSERT INTO AFECCIONES VALUES (?, 'F02', '2004-03-31', 1, 'A010')"), {u1});
        // The procedures are inserted number 2 first; promed01 must still be 0001.
        db.exec(QStringLiteral("INSERT INTO PROCEDIMIENTOS VALUES (?, 'F01', '2004-01-10', 2, '0002'), "
                               "(?, 'F01', '2004-01-10', 1, '0001')"),
                {u1, u1});
        // 00101 is inserted twice for F01 but appears once. The next distinct medicine, 00202,
        // fills medicapre02.
        db.exec(QStringLiteral("INSERT INTO MEDICAMENTOS VALUES (?, 'F01', '2004-01-10', '00101'), "
                               "(?, 'F01', '2004-01-10', '00101'), (?, 'F01', '2004-01-10', '00202'), "
                               "(?, 'F02', '2004-03-31', '00303')"),
                {u1, u1, u1, u1});
        db.exec(QStringLiteral("INSERT INTO INTERCONSULTAS VALUES (?, 'F02', '2004-03-31', '000000000000123')"), {u1});
        Elecciones el = test::eleccionesTodo(VentanaReporte::Validacion);
        el.unidadCombo = u1;
        el.textoCombo = u1 + QStringLiteral("  HOSPITAL GENERAL SAN ISIDRO");
        // Lists the sheets of the combo unit: 30 columns and one row per folio (F01, F02, F08, in
        // folio order). Dates are formatted dd/MM/yyyy, and unused child slots are empty.
        const db::RowSet r = filasValidacion(db, el);
        QCOMPARE(r.columns.size(), 30);
        QCOMPARE(r.size(), 3);
        QCOMPARE(r.text(0, QStringLiteral("folio")), QStringLiteral("F01"));
        QCOMPARE(r.text(1, QStringLiteral("folio")), QStringLiteral("F02"));
        QCOMPARE(r.text(2, QStringLiteral("folio")), QStringLiteral("F08"));
        QCOMPARE(r.text(0, QStringLiteral("FECHAALTA")), QStringLiteral("10/01/2004"));
        QCOMPARE(r.text(0, QStringLiteral("afec01")), QStringLiteral("A001"));
        QCOMPARE(r.text(0, QStringLiteral("afec03")), QStringLiteral("A003"));
        QCOMPARE(r.text(1, QStringLiteral("afec02")), QString());
        QCOMPARE(r.text(0, QStringLiteral("promed01")), QStringLiteral("0001"));
        QCOMPARE(r.text(0, QStringLiteral("promed02")), QStringLiteral("0002"));
        QCOMPARE(r.text(0, QStringLiteral("medicapre01")), QStringLiteral("00101"));
        QCOMPARE(r.text(0, QStringLiteral("medicapre02")), QStringLiteral("00202"));
        QCOMPARE(r.text(1, QStringLiteral("medicapre01")), QStringLiteral("00303"));
        QCOMPARE(r.text(1, QStringLiteral("medicapre02")), QString());
        QCOMPARE(r.text(2, QStringLiteral("medicapre01")), QString());
        QCOMPARE(r.text(1, QStringLiteral("cedula01")), QStringLiteral("000000000000123"));
        QCOMPARE(r.text(1, QStringLiteral("horasestancia")), QStringLiteral("7"));

        // The job takes the combo text upper-cased as Unidad and the year as Periodo, since no
        // dates are set. Its text is compared with the golden file, and a PDF is also written.
        report::ReportJob job = trabajoValidacion(fx.estado(), el, r);
        QCOMPARE(job.param(QStringLiteral("Unidad")), QStringLiteral("DVSSA000020  HOSPITAL GENERAL SAN ISIDRO"));
        QCOMPARE(job.param(QStringLiteral("Periodo")), QStringLiteral("2004"));
        comparaGolden(QStringLiteral("rptValidacionSDEF"), job.toText());
        escribePdf(job);
    }

    // Child entries are matched to their sheet as the key columns compare
    // (ASCII case ignored); medicines and consultants are trimmed, skip empty
    // ones and count as distinct when they differ in case.
    void validacionHijas_data()
    {
        QTest::addColumn<QString>("folio");
        QTest::addColumn<QString>("columna");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("condicion con clave en minusculas") << "F08" << "afec01" << "B001";
        QTest::newRow("numero repetido toma el mayor") << "F08" << "afec02" << "B003";
        QTest::newRow("numero cuatro no se lista") << "F08" << "afec03" << "";
        QTest::newRow("procedimiento de otra hoja") << "F01" << "promed01" << "";
        QTest::newRow("procedimiento por numero") << "F08" << "promed02" << "0009";
        QTest::newRow("medicamento recortado") << "F08" << "medicapre01" << "00101";
        QTest::newRow("igual tras recortar no es distinto") << "F08" << "medicapre02" << "abc";
        QTest::newRow("mayusculas son distintas") << "F02" << "medicapre02" << "ABC";
        QTest::newRow("vacios y nulos se saltan") << "F02" << "medicapre01" << "abc";
        QTest::newRow("interconsulta en minusculas") << "F02" << "cedula01" << "x1";
        QTest::newRow("segunda interconsulta") << "F02" << "cedula02" << "X1";
        QTest::newRow("otra fecha de alta") << "F01" << "cedula01" << "";
    }

    void validacionHijas()
    {
        QFETCH(QString, folio);
        QFETCH(QString, columna);
        QFETCH(QString, esperado);
        test::Fixture fx;
        test::llenaSeleccion(fx.db());
        db::Database& db = fx.db();
        const QString u1 = test::kU1;
        const QString u1min = u1.toLower();
        // The first condition uses a lower-case folio and unit key, and both must still match F08.
        // Two conditions share number 2, and the listing keeps B003.
        db.exec(QStringLiteral("INSERT INTO AFECCIONES VALUES (?, 'f08', '2004-02-02', 1, 'B001'), "
                               "(?, 'F08', '2004-02-02', 2, 'B002'), (?, 'F08', '2004-02-02', 2, 'B003'), "
                               "(?, 'F08', '2004-02-02', 4, 'B004')"),
                {u1min, u1, u1, u1});
        db.exec(QStringLiteral("INSERT INTO PROCEDIMIENTOS VALUES (?, 'F08', '2004-02-02', 2, '0009'), "
                               "(?, 'F09', '2004-01-10', 1, '0001')"),
                {u1, u1});
        // Medicines test trimming and case. "  00101 " equals "00101" after trimming and is listed
        // once. NULL and blank entries are skipped. "abc" and "ABC" count as two medicines.
        db.exec(QStringLiteral("INSERT INTO MEDICAMENTOS VALUES (?, 'F08', '2004-02-02', '  00101 '), "
                               "(?, 'F08', '2004-02-02', '00101'), (?, 'F08', '2004-02-02', 'abc'), "
                               "(?, 'F02', '2004-03-31', NULL), (?, 'F02', '2004-03-31', '   '), "
                               "(?, 'F02', '2004-03-31', 'abc'), (?, 'F02', '2004-03-31', 'ABC')"),
                {u1, u1, u1, u1, u1, u1, u1});
        // Consultants: the lower-case key row matches F02 and comes first. A repeated x1
        // collapses, while X1 is distinct. F01's entry carries another discharge date, so it
        // matches nothing.
        db.exec(QStringLiteral("INSERT INTO INTERCONSULTAS VALUES (?, 'f02', '2004-03-31', 'x1'), "
                               "(?, 'F02', '2004-03-31', 'x1'), (?, 'F02', '2004-03-31', 'X1'), "
                               "(?, 'F01', '2004-01-11', '777')"),
                {u1min, u1, u1, u1});
        Elecciones el = test::eleccionesTodo(VentanaReporte::Validacion);
        el.unidadCombo = u1;
        el.textoCombo = u1;
        const db::RowSet r = filasValidacion(db, el);
        QCOMPARE(r.columns.size(), 30);
        // Takes the row whose folio matches, failing the test if none does.
        int fila = -1;
        for (int i = 0; i < r.size(); ++i)
            if (r.text(i, QStringLiteral("folio")) == folio)
                fila = i;
        QVERIFY(fila >= 0);
        QCOMPARE(r.text(fila, columna), esperado);
    }

    // Inside a transaction the listing shows the entries not yet committed.
    void validacionEnTransaccion()
    {
        test::Fixture fx;
        test::llenaSeleccion(fx.db());
        db::Database& db = fx.db();
        // The transaction stays open for the rest of the function, so the listing must read the
        // uncommitted inserts. F02 received no condition, so its afec01 stays empty.
        db::Transaction t(db);
        db.exec(QStringLiteral("INSERT INTO MEDICAMENTOS VALUES (?, 'F08', '2004-02-02', '00777')"), {test::kU1});
        db.exec(QStringLiteral("INSERT INTO AFECCIONES VALUES (?, 'F08', '2004-02-02', 1, 'C001')"), {test::kU1});
        Elecciones el = test::eleccionesTodo(VentanaReporte::Validacion);
        el.unidadCombo = test::kU1;
        el.textoCombo = test::kU1;
        const db::RowSet r = filasValidacion(db, el);
        QCOMPARE(r.size(), 3);
        QCOMPARE(r.text(2, QStringLiteral("folio")), QStringLiteral("F08"));
        QCOMPARE(r.text(2, QStringLiteral("medicapre01")), QStringLiteral("00777"));
        QCOMPARE(r.text(2, QStringLiteral("afec01")), QStringLiteral("C001"));
        QCOMPARE(r.text(1, QStringLiteral("afec01")), QString());
    }

    void golden_data()
    {
        QTest::addColumn<bool>("cinco");
        QTest::addRow("rptListaDet") << false;
        QTest::addRow("rptListaCinco") << true;
    }
    void golden()
    {
        QFETCH(bool, cinco);
        test::Fixture fx;
        test::llenaSeleccion(fx.db());
        Elecciones el = test::eleccionesTodo(VentanaReporte::ListaDet);
        // Restricted to entitlement 1 and the year 2004, so the heading shows that single
        // entitlement by name.
        el.fechaIni = QStringLiteral("01/01/2004");
        el.fechaFin = QStringLiteral("31/12/2004");
        el.derechos = {{QStringLiteral("1"), QStringLiteral("IMSS"), true}};
        el.todosDerechos = false;
        GuardaTablas guarda(fx.db());
        ExtrasSeleccion x;
        x.listaCinco = cinco;
        QVERIFY(GeneraTablasPaso(guarda, el, x) > 0);
        // guarda must still hold the work tables while the job is built from them.
        const report::ReportJob job = trabajoListaDetallada(guarda, fx.estado(), el, cinco);
        QCOMPARE(job.templateName(), cinco ? QStringLiteral("rptListaCinco") : QStringLiteral("rptListaDet"));
        QCOMPARE(job.param(QStringLiteral("Tipo")), QStringLiteral("MORBILIDAD"));
        QCOMPARE(job.param(QStringLiteral("Derechohabiencia")), QStringLiteral("Derechohabiencia : IMSS"));
        QCOMPARE(job.title(), cinco ? QStringLiteral("REPORTE DE LISTA CINCO") : QStringLiteral("REPORTE DE LISTA DETALLADA"));
        comparaGolden(job.templateName(), job.toText());
        escribePdf(job);
        // After suelta the temp schema must be empty, checked before guarda itself is destroyed.
        guarda.suelta();
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT count(*) FROM temp.sqlite_master")).toInt(), 0);
    }

    void faltaUnaTabla()
    {
        test::Fixture fx;
        test::llenaSeleccion(fx.db());
        // With LISTACINCO dropped, the work tables still build, but reading List Five rows throws
        // db::DbError. The tables must be gone afterwards all the same.
        fx.db().exec(QStringLiteral("DROP TABLE LISTACINCO"));
        GuardaTablas guarda(fx.db());
        QVERIFY(GeneraTablasPaso(guarda, test::eleccionesTodo(VentanaReporte::ListaDet)) > 0);
        QVERIFY_THROWS_EXCEPTION(db::DbError, filasListaDetallada(guarda, true));
        guarda.suelta();
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT count(*) FROM temp.sqlite_master")).toInt(), 0);
    }
};

QTEST_MAIN(TstReportes)
#include "tst_reportes.moc"
