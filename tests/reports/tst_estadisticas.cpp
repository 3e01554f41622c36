// Procedures, national list, principal causes, notification, age/sex and
// folios, read without templates (their rows) from small hand-made sheets,
// then through their templates (golden text). Golden files: tests/reports/golden;
// rewrite them with VELMORIAS_REGENERA_GOLDEN=1 ctest -R estadisticas and review
// the difference before committing it.

#include "fixture.h"
#include "support_golden.h"
#include "support_hojas.h"

#include "db/database.h"
#include "report/reporte.h"
#include "reports/edad_sexo.h"
#include "reports/lista_qz.h"
#include "reports/notificacion.h"
#include "reports/principales_causas.h"
#include "reports/procedimientos.h"
#include "reports/seleccion.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace vel;
using namespace vel::reports;

namespace {

using test::comparaGolden;
using test::escribePdf;

// Folio counter shared by every hoja() call across all tests. Only golden resets it, so in the
// other tests the folios and dates depend on which tests ran before.
int nHoja = 0;

// Builds a sheet with the next folio and a May 2004 discharge date; unidad goes into cveedad.
// derhab, enviadoa and horas keep the HojaPrueba defaults. Example: the first call gives H001 and
// 2004-05-02, the 27th gives day 28, and the 28th wraps to day 01.
test::HojaPrueba hoja(const QString& novek, const char* unidad, QVariant edad, const char* sexo,
                      const QString& causa = QStringLiteral("A000"))
{
    test::HojaPrueba h;
    // The increment happens here, before the date line reads nHoja, so the folio and the day come
    // from the same count.
    h.folio = QStringLiteral("H%1").arg(++nHoja, 3, 10, QLatin1Char('0'));
    h.novek = novek;
    h.fecha = QStringLiteral("2004-05-%1").arg(1 + nHoja % 28, 2, 10, QLatin1Char('0'));
    h.cveedad = QString::fromLatin1(unidad);
    h.edad = edad;
    h.sexo = QString::fromLatin1(sexo);
    h.afecprin = causa;
    return h;
}

// Adds procedure line n to a sheet, keyed by the sheet's unit, folio and discharge date so it
// joins back to that sheet.
void procedimiento(db::Database& db, const test::HojaPrueba& h, int n, const QString& codigo)
{
    db.exec(QStringLiteral("INSERT INTO PROCEDIMIENTOS (NOVEK, FOLIO, FECHAALTA, NUMPROMED, PROMED) VALUES (?, ?, ?, ?, ?)"),
            {h.novek, h.folio, h.fecha, n, codigo});
}

// Same keying as procedimiento, for condition line n.
void afeccion(db::Database& db, const test::HojaPrueba& h, int n, const QString& codigo)
{
    db.exec(QStringLiteral("INSERT INTO AFECCIONES (NOVEK, FOLIO, FECHAALTA, NUMAFEC, AFEC) VALUES (?, ?, ?, ?, ?)"),
            {h.novek, h.folio, h.fecha, n, codigo});
}

// Procedures catalogue of the fixture: chapter 01 with category 540 and its
// procedures (5403 without a description), chapter 02 with 7701 whose prefix
// is no catalogue code.
void catalogoProc(db::Database& db)
{
    // Empties the catalogue first so the counts see only the rows below. PROCED is the kind
    // letter: procSinQuirurgicos shows a 'T' row dropped by the surgical filter and kept by the
    // diagnostic/therapeutic one.
    db.exec(QStringLiteral("DELETE FROM CATCIE9MC"));
    db.exec(QStringLiteral(
        "INSERT INTO CATCIE9MC (CAPITULO, CVE_PROC, DESCRIP, PROCED, NIVEL) VALUES "
        "('01', '01', 'OPERACIONES UNO', NULL, '4'), ('01', '540', 'CATEGORIA 540', NULL, '2'), "
        "('01', '5401', 'PROC X', 'Q', '1'), ('01', '5402', 'PROC Y', 'T', '1'), ('01', '5403', '', 'T', '1'), "
        "('02', '02', 'OPERACIONES DOS', NULL, '4'), ('02', '7701', 'SIN CATEGORIA', 'D', '1')"));
}

// State 36: 5401 H(4y) H(5y) M(74y); 5403 M(74y); 5402 N(75y); 7701 H(99 hours) H(unit 9).
void hojasProc(db::Database& db)
{
    catalogoProc(db);
    const QString u = test::kU3;
    struct P {
        const char* unidad;
        int edad;
        const char* sexo;
        QStringList codigos;
    };
    // The first field is the age unit: 99 with unit 0 and 5 with unit 9 both end up in EDAD_NE,
    // which is why procDetallado expects 2 there.
    const P ps[] = {{"3", 4, "1", {"5401"}},          {"3", 5, "1", {"5401"}}, {"3", 74, "2", {"5401", "5403"}},
                    {"3", 75, "9", {"5402"}},         {"0", 99, "1", {"7701"}}, {"9", 5, "1", {"7701"}}};
    for (const P& p : ps) {
        const test::HojaPrueba h = hoja(u, p.unidad, p.edad, p.sexo);
        test::guardaHoja(db, h);
        for (int i = 0; i < p.codigos.size(); ++i)
            procedimiento(db, h, i + 1, p.codigos[i]);
    }
}

using Filas = QHash<QString, QVariantList>;

// Indexes rows by state, the first three letters of Tipo, the key column and sex. For example, the
// CAPITULO row of chapter 01 for all sexes in state 36 becomes "36|CAP|01|A". A later row with the
// same key replaces the earlier one.
Filas porClave(const db::RowSet& r, const QString& clave)
{
    Filas m;
    for (int i = 0; i < r.size(); ++i)
        m.insert(r.text(i, QStringLiteral("IdEstado")) + QLatin1Char('|') + r.text(i, QStringLiteral("Tipo")).left(3)
                     + QLatin1Char('|') + r.text(i, clave) + QLatin1Char('|') + r.text(i, QStringLiteral("IdSexo")),
                 r.rows[size_t(i)]);
    return m;
}

// A key missing from the hash gives an empty row, and its cell converts to 0 instead of failing.
// listaQZ guards against this with its -1 check.
qint64 celda(const db::RowSet& r, const QVariantList& fila, const QString& col)
{
    return fila.value(r.column(col)).toLongLong();
}

// Runs the whole path: the ProcMed selection with the given procedure kind, then the chosen
// layout's reader. Principales reads the database directly; the other layouts read through guarda,
// so that call stays within guarda's lifetime. When the selection counts zero sheets, an empty
// RowSet comes back and the caller sees size 0.
db::RowSet corrreProc(test::Fixture& fx, LayoutProc layout, TipoProced tipo = TipoProced::Todos)
{
    GuardaTablas guarda(fx.db());
    ExtrasSeleccion x;
    x.tipoProced = tipo;
    if (GeneraTablasPaso(guarda, test::eleccionesTodo(VentanaReporte::ProcMed), x) == 0)
        return {};
    return layout == LayoutProc::Principales ? filasProcPrincipales(fx.db()) : filasProcedimientos(guarda, layout);
}

// A principal-cause PASO made by hand: `n` sheets of each code.
void pasoCausas(db::Database& db, const QList<QPair<QString, int>>& codigos)
{
    // Builds the work table directly, with no selection step, and gives every row sex '1'. NOCASE
    // collation makes comparisons on causa case-insensitive in SQLite.
    db.createWorkTable(QStringLiteral("PASO"), QStringLiteral("sexo TEXT, causa TEXT COLLATE NOCASE"));
    for (const auto& [codigo, n] : codigos)
        for (int i = 0; i < n; ++i)
            db.exec(QStringLiteral("INSERT INTO temp.PASO VALUES ('1', ?)"), {codigo});
}

// Joins columns 0, 2, 3 and 4 with '|', the last to two decimals or empty when NULL. In
// procPrincipalesTresYUno "1|5401|3|75.00" is place 1, code 5401, 3 of 4 sheets = 75.00. A
// separator row reads "  |||", with two spaces in column 0.
QStringList resumen(const db::RowSet& r)
{
    QStringList l;
    for (int i = 0; i < r.size(); ++i)
        l << QStringLiteral("%1|%2|%3|%4")
                 .arg(r.text(i, 0), r.text(i, 2), r.text(i, 3),
                      r.value(i, 4).isNull() ? QString() : QString::number(r.value(i, 4).toDouble(), 'f', 2));
    return l;
}

// Notification sheets: A1..A6 with flagged principal conditions.
struct HojasNoti {
    // Returned so tests can compare row fields such as folio and discharge date against the sheets
    // that were written.
    test::HojaPrueba a[6];
};

HojasNoti hojasNoti(db::Database& db)
{
    // Each code sets one flag, except N005, which has daily and weekly, and N006, which has none.
    // So notificacionTipos can check that a two-flag sheet is listed once and an unflagged one
    // never.
    db.exec(QStringLiteral(
        "INSERT INTO CATCIE10 (CAUSA, NOMBRE, NOTDIARIA, NOTSEMANAL, NIN, NINMTOBS) VALUES "
        "('N001', 'DIARIA', 'T', '', '', ''), ('N002', 'SEMANAL', '', 'T', '', ''), ('N003', 'INMEDIATA', '', '', 'T', ''), "
        "('N004', 'ESPECIAL', '', '', '', 'T'), ('N005', 'DOS BANDERAS', 'T', 'T', '', ''), ('N006', 'NINGUNA', '', '', '', '')"));
    HojasNoti h;
    // The age units give the EDAD text checked in notificacionColumnas: 3 gives years, 0 hours, 2
    // months and 1 days. Sex 9 prints NE.
    h.a[0] = hoja(test::kU3, "3", 25, "1", QStringLiteral("N001"));
    h.a[1] = hoja(test::kU3, "0", 10, "9", QStringLiteral("N002"));
    h.a[2] = hoja(test::kU1, "2", 8, "2", QStringLiteral("N003"));
    h.a[3] = hoja(test::kU1, "1", 3, "1", QStringLiteral("N004"));
    h.a[4] = hoja(test::kU3, "3", 40, "2", QStringLiteral("N005"));
    h.a[5] = hoja(test::kU3, "3", 41, "2", QStringLiteral("N006"));
    for (const auto& x : h.a)
        test::guardaHoja(db, x);
    // Only a[0] and a[2] get condition lines, so the other rows have empty AFEC columns.
    afeccion(db, h.a[0], 1, QStringLiteral("N001"));
    afeccion(db, h.a[0], 2, QStringLiteral("B001"));
    // Five conditions, one repeated: the first three distinct by number.
    afeccion(db, h.a[2], 4, QStringLiteral("C003"));
    afeccion(db, h.a[2], 1, QStringLiteral("C001"));
    afeccion(db, h.a[2], 2, QStringLiteral("C002"));
    // This repeat of C001 is why AFEC03 comes out as C003, number 4, rather than a second C001.
    afeccion(db, h.a[2], 3, QStringLiteral("C001"));
    afeccion(db, h.a[2], 5, QStringLiteral("C004"));
    return h;
}

// Age/sex sheets of state 36; deaths marked.
void hojasEdad(db::Database& db)
{
    struct E {
        const char* unidad;
        int edad;
        const char* sexo;
        bool muerte;
        const char* certificado;
    };
    // Four deaths, each with a certificate; the living sheets keep an empty one. The last entry,
    // age 0 with unit 3, is the sheet that edadSexo's total of 7 out of 8 leaves out.
    const E es[] = {{"3", 4, "1", true, "000000002"},  {"3", 5, "1", false, ""},
                    {"3", 74, "2", true, "000000001"}, {"3", 75, "2", false, ""},
                    {"0", 99, "1", false, ""},         {"9", 5, "9", true, "000000003"},
                    {"2", 6, "2", true, "000000004"},  {"3", 0, "1", false, ""}};
    for (const E& e : es) {
        test::HojaPrueba h = hoja(test::kU3, e.unidad, e.edad, e.sexo);
        // enviadoa 5 marks the deaths here; every other sheet keeps 1.
        h.enviadoa = e.muerte ? QStringLiteral("5") : QStringLiteral("1");
        test::guardaHoja(db, h);
        // guardaHoja always writes an empty CERTIFICADO, so the certificate is set afterwards by
        // folio.
        db.exec(QStringLiteral("UPDATE VELMORIAS SET CERTIFICADO = ? WHERE FOLIO = ?"),
                {QString::fromLatin1(e.certificado), h.folio});
    }
}

} // namespace

// Every test builds a fresh test::Fixture and fills it itself; the only state shared between tests
// is nHoja.
class TstEstadisticas : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::preparaEntorno(); }

    // ---- Procedures

    void procPrincipalesTresYUno()
    {
        // Four sheets, three coded 5401 and one 5402. The ranking gives 3/4 = 75% and 1/4 = 25%,
        // then a separator, then a rest row with 0 because no code is left outside the two places.
        test::Fixture fx;
        catalogoProc(fx.db());
        for (const char* c : {"5401", "5401", "5401", "5402"}) {
            const test::HojaPrueba h = hoja(test::kU3, "3", 30, "1");
            test::guardaHoja(fx.db(), h);
            procedimiento(fx.db(), h, 1, QString::fromLatin1(c));
        }
        const db::RowSet r = corrreProc(fx, LayoutProc::Principales);
        QCOMPARE(resumen(r), (QStringList{"1|5401|3|75.00", "2|5402|1|25.00", "  |||", "||0|0.00"}));
        QCOMPARE(r.text(0, QStringLiteral("DESCRIP")), QStringLiteral("PROC X"));
        QCOMPARE(r.text(3, QStringLiteral("DESCRIP")), QStringLiteral("Los demás procedimientos"));
    }

    void procEmpateEnElVigesimo()
    {
        test::Fixture fx;
        catalogoProc(fx.db());
        const test::HojaPrueba h = hoja(test::kU3, "3", 30, "1");
        test::guardaHoja(fx.db(), h);
        // Catalogue entries and lines go in from P021 down to P001, so the ranking, not insertion
        // order, has to put the lower codes first.
        for (int i = 21; i >= 1; --i) {
            const QString c = QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0'));
            fx.db().exec(QStringLiteral("INSERT INTO CATCIE9MC (CAPITULO, CVE_PROC, DESCRIP, PROCED, NIVEL) "
                                        "VALUES ('03', ?, 'X', 'T', '1')"),
                         {c});
            procedimiento(fx.db(), h, i, c);
        }
        // A second P021 line makes it the only code with 2 of the 22 lines, so it ranks first.
        procedimiento(fx.db(), h, 22, QStringLiteral("P021"));
        const db::RowSet r = corrreProc(fx, LayoutProc::Principales);
        // 22 rows = 20 ranked codes, one separator and one rest row.
        QCOMPARE(r.size(), 22);
        QCOMPARE(r.text(0, QStringLiteral("PRINCIPAL")), QStringLiteral("P021"));
        QCOMPARE(r.text(1, QStringLiteral("PRINCIPAL")), QStringLiteral("P001"));
        // P001..P020 tie at 1: the lower codes take places 2..20, P020 goes to the rest.
        QCOMPARE(r.text(19, QStringLiteral("PRINCIPAL")), QStringLiteral("P019"));
        QCOMPARE(r.text(19, QStringLiteral("NUMERO")), QStringLiteral("20"));
        // The rest row holds only P020: 1 line of 22, so the percentage is 100/22 ≈ 4.55.
        QCOMPARE(r.value(21, QStringLiteral("VOLUMEN")).toLongLong(), 1);
        QCOMPARE(r.value(21, QStringLiteral("PORCENTAJE")).toDouble(), 100.0 / 22.0);
    }

    void procSinQuirurgicos()
    {
        test::Fixture fx;
        catalogoProc(fx.db());
        const test::HojaPrueba h = hoja(test::kU3, "3", 30, "1");
        test::guardaHoja(fx.db(), h);
        procedimiento(fx.db(), h, 1, QStringLiteral("5402"));
        // 5402 has PROCED 'T', so the surgical filter leaves nothing to rank and only the
        // separator row remains.
        const db::RowSet p = corrreProc(fx, LayoutProc::Principales, TipoProced::Quirurgicos);
        QCOMPARE(resumen(p), QStringList{"  |||"});
        // With the same filter, the detailed layout returns no rows at all.
        QCOMPARE(corrreProc(fx, LayoutProc::Detallado, TipoProced::Quirurgicos).size(), 0);
        // Diagnostic and therapeutic keeps it.
        QCOMPARE(corrreProc(fx, LayoutProc::Principales, TipoProced::DiagnosticosTerapeuticos).size(), 3);
    }

    void procDetallado()
    {
        test::Fixture fx;
        hojasProc(fx.db());
        const db::RowSet r = corrreProc(fx, LayoutProc::Detallado);
        // Sheet sexes 1, 2 and 9 appear as H, M and N; A is the all-sexes row.
        const Filas m = porClave(r, QStringLiteral("ProMed"));
        auto n = [&](const char* k, const char* col = "Totales") {
            return celda(r, m.value(QString::fromLatin1(k)), QString::fromLatin1(col));
        };
        QCOMPARE(n("36|PRO|5401|H"), 2);
        QCOMPARE(n("36|PRO|5401|H", "EDAD4"), 1);
        QCOMPARE(n("36|PRO|5401|H", "EDAD5_9"), 1);
        QCOMPARE(n("36|PRO|5401|M", "EDAD70_74"), 1);
        QCOMPARE(n("36|PRO|5402|N", "EDAD75_79"), 1);
        // Both 7701 sheets fall in EDAD_NE: one has age unit 0 (99 hours), the other age unit 9.
        QCOMPARE(n("36|PRO|7701|H", "EDAD_NE"), 2);
        QCOMPARE(n("36|PRO|5401|A"), 3);
        // Category 540 gathers its codes; 770 is no catalogue code.
        QCOMPARE(n("36|CAT|540|A"), 5);
        // The category total of 5 is three 5401 lines plus one 5402 plus one 5403. The N row holds
        // only the 5402 of the sex-9 sheet.
        QCOMPARE(n("36|CAT|540|N"), 1);
        QVERIFY(!m.contains(QStringLiteral("36|CAT|770|A")));
        // The procedure without a description counts in its chapter and the totals.
        QVERIFY(m.contains(QStringLiteral("36|PRO|5403|M")));
        // Both of the woman's lines, 5401 and 5403, belong to chapter 01.
        QCOMPARE(n("36|CAP|01|M"), 2);
        QCOMPARE(n("36|CAP|01|A"), 5);
        QCOMPARE(n("36|CAP|02|A"), 2);
        // H is 4 = two 5401 plus two 7701, M is 2 and N is 1, making A 7 lines. Two of those, the
        // 7701 lines, have no specified age.
        QCOMPARE(n("36|TOT||H"), 4);
        QCOMPARE(n("36|TOT||M"), 2);
        QCOMPARE(n("36|TOT||N"), 1);
        QCOMPARE(n("36|TOT||A"), 7);
        QCOMPARE(n("36|TOT||A", "EDAD_NE"), 2);
        QCOMPARE(m.value(QStringLiteral("36|CAP|01|A")).value(r.column(QStringLiteral("DesProMed"))).toString(),
                 QStringLiteral("OPERACIONES UNO"));
        QCOMPARE(m.value(QStringLiteral("36|CAT|540|A")).value(r.column(QStringLiteral("DesProMed"))).toString(),
                 QStringLiteral("CATEGORIA 540"));
        // Rows open with a chapter row and close with the all-sexes total.
        QCOMPARE(r.text(0, QStringLiteral("Tipo")), QStringLiteral("CAPITULO"));
        QCOMPARE(r.text(r.size() - 1, QStringLiteral("Tipo")), QStringLiteral("TOTAL"));
        QCOMPARE(r.text(r.size() - 1, QStringLiteral("IdSexo")), QStringLiteral("A"));
    }

    void procCapitulo()
    {
        test::Fixture fx;
        hojasProc(fx.db());
        const db::RowSet r = corrreProc(fx, LayoutProc::Capitulo);
        const Filas m = porClave(r, QStringLiteral("ProMed"));
        QStringList tipos;
        for (int i = 0; i < r.size(); ++i)
            tipos << r.text(i, QStringLiteral("Tipo")).left(3) + QLatin1Char(':') + r.text(i, QStringLiteral("ProMed"))
                    + QLatin1Char(':') + r.text(i, QStringLiteral("IdSexo"));
        // This layout keeps only chapter and total rows, each ordered H, M, N, A. Chapter 02 has
        // no M or N rows because both 7701 lines came from men.
        QCOMPARE(tipos, (QStringList{"CAP:01:H", "CAP:01:M", "CAP:01:N", "CAP:01:A", "CAP:02:H", "CAP:02:A", "TOT::H",
                                     "TOT::M", "TOT::N", "TOT::A"}));
        QCOMPARE(celda(r, m.value(QStringLiteral("36|CAP|01|A")), QStringLiteral("Totales")), 5);
        // 2 because both of the 74-year-old woman's lines are in chapter 01.
        QCOMPARE(celda(r, m.value(QStringLiteral("36|CAP|01|A")), QStringLiteral("EDAD70_74")), 2);
        QCOMPARE(celda(r, m.value(QStringLiteral("36|TOT||A")), QStringLiteral("Totales")), 7);
        QCOMPARE(m.value(QStringLiteral("36|CAP|02|H")).value(r.column(QStringLiteral("DesProMed"))).toString(),
                 QStringLiteral("OPERACIONES DOS"));
    }

    // The window reads the procedure lines straight: the same rows as through PASOPROC.
    void procSinTablaDePaso_data()
    {
        // Crosses layouts 0 to 2 with kinds 0 to 2, nine rows in all, cast back to the enums in
        // the test.
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("tipo");
        for (int l = 0; l < 3; ++l)
            for (int t = 0; t < 3; ++t)
                QTest::addRow("layout %d kind %d", l, t) << l << t;
    }
    void procSinTablaDePaso()
    {
        QFETCH(int, layout);
        QFETCH(int, tipo);
        test::Fixture fx;
        hojasProc(fx.db());
        const auto l = LayoutProc(layout);
        const auto t = TipoProced(tipo);
        const db::RowSet porTabla = corrreProc(fx, l, t);
        const Elecciones el = test::eleccionesTodo(VentanaReporte::ProcMed);
        GuardaTablas guarda(fx.db());
        // The direct readers take the Elecciones and kind themselves rather than reading the
        // tables GeneraTablasPaso filled. Their rows must match column for column and in the same
        // order.
        const db::RowSet directas =
            l == LayoutProc::Principales ? filasProcPrincipales(fx.db(), el, t) : filasProcedimientos(guarda, el, l, t);
        QCOMPARE(directas.columns, porTabla.columns);
        QCOMPARE(directas.size(), porTabla.size());
        for (int i = 0; i < directas.size(); ++i)
            QCOMPARE(directas.rows[size_t(i)], porTabla.rows[size_t(i)]);
        // 7 is the number of procedure lines hojasProc writes.
        QCOMPARE(cuentaProcedimientos(fx.db(), el), qint64(7));
    }

    // ---- National list

    void listaQZ()
    {
        test::Fixture fx;
        db::Database& db = fx.db();
        db.exec(QStringLiteral("INSERT INTO LISTAQZ (CAPITULO, GRUPO, DESCRIP_GRUPO) VALUES ('98', '98', 'CAPITULO PRUEBA'), "
                               "('98', '9801', 'GRUPO PRUEBA')"));
        db.exec(QStringLiteral("INSERT INTO CATCIE10 (CAUSA, NOMBRE, KQ_MORBI) VALUES ('T001', 'UNO', '9801'), "
                               "('T002', 'SIN GRUPO', ''), ('T003', 'GRUPO FALTANTE', '9899')"));
        // Writes one sheet with a whole number of stay hours.
        auto pon = [&](const QString& u, const char* unidad, int edad, const char* sexo, const char* causa, int horas) {
            test::HojaPrueba h = hoja(u, unidad, edad, sexo, QString::fromLatin1(causa));
            h.horas = horas;
            test::guardaHoja(db, h);
        };
        // State 36 gets two T001 sheets; the other four go to kU1, state 09.
        pon(test::kU3, "3", 30, "1", "T001", 10);
        pon(test::kU3, "2", 8, "2", "T001", 5);
        pon(test::kU1, "3", 40, "1", "T001", 1);
        pon(test::kU1, "3", 40, "1", "T002", 1);
        pon(test::kU1, "3", 40, "2", "T003", 1);
        pon(test::kU1, "3", 40, "2", "ZZZZ", 1);   // not catalogued: left out
        GuardaTablas guarda(db);
        QVERIFY(GeneraTablasPaso(guarda, test::eleccionesTodo(VentanaReporte::ListaQZ)) > 0);
        const db::RowSet r = filasListaQZ(guarda);
        const Filas m = porClave(r, QStringLiteral("Grupo"));
        // Returns -1 for a missing key, so an absent row cannot pass as a zero count the way celda
        // alone would let it.
        auto n = [&](const char* k, const char* col = "Totales") -> qint64 {
            if (!m.contains(QString::fromLatin1(k)))
                return -1;
            return celda(r, m.value(QString::fromLatin1(k)), QString::fromLatin1(col));
        };
        // The man aged 30 with 10 hours and the woman of 8 months with 5 hours.
        for (const char* tipo : {"36|GRU|9801|", "36|TOT||", "36|CAP|98|"}) {
            const QString t = QString::fromLatin1(tipo);
            QCOMPARE(n(qPrintable(t + "H")), 1);
            QCOMPARE(n(qPrintable(t + "H"), "EDAD30_34"), 1);
            QCOMPARE(n(qPrintable(t + "H"), "HORASESTANCIA"), 10);
            // Age 8 with age unit 2 counts in EDAD0; M is that woman.
            QCOMPARE(n(qPrintable(t + "M"), "EDAD0"), 1);
            QCOMPARE(n(qPrintable(t + "M"), "HORASESTANCIA"), 5);
            QCOMPARE(n(qPrintable(t + "A")), 2);
            QCOMPARE(n(qPrintable(t + "A"), "EDAD0"), 1);
            QCOMPARE(n(qPrintable(t + "A"), "EDAD30_34"), 1);
            // Hours add up per sex: 10 + 5 = 15 for A.
            QCOMPARE(n(qPrintable(t + "A"), "HORASESTANCIA"), 15);
        }
        QCOMPARE(m.value(QStringLiteral("36|GRU|9801|A")).value(r.column(QStringLiteral("DesGrupo"))).toString(),
                 QStringLiteral("GRUPO PRUEBA"));
        QCOMPARE(m.value(QStringLiteral("36|CAP|98|A")).value(r.column(QStringLiteral("DesGrupo"))).toString(),
                 QStringLiteral("CAPITULO PRUEBA"));
        // State 09: the empty group has rows but counts in no total or chapter;
        // the group missing from the list gathers under an empty chapter.
        QCOMPARE(n("09|GRU||H"), 1);
        // TOT H is 1, not 2: the T001 man counts, while the T002 man, whose group is empty, stays
        // out.
        QCOMPARE(n("09|TOT||H"), 1);
        QCOMPARE(n("09|TOT||M"), 1);
        QCOMPARE(n("09|TOT||A"), 2);
        // Chapter 98 holds only that T001 man. The T003 woman's group 9899 has no list entry, so
        // her row falls under the empty chapter key.
        QCOMPARE(n("09|CAP|98|A"), 1);
        QCOMPARE(n("09|CAP||M"), 1);
        // The 9899 group row exists, but its description is empty.
        QCOMPARE(m.value(QStringLiteral("09|GRU|9899|M")).value(r.column(QStringLiteral("DesGrupo"))).toString(), QString());
        // DesCapitulo stays empty on every row; chapter rows carry their name in DesGrupo instead,
        // as the 98 check above shows.
        for (int i = 0; i < r.size(); ++i)
            QCOMPARE(r.text(i, QStringLiteral("DesCapitulo")), QString());
        // The state-09 rows come before those of state 36.
        QCOMPARE(r.text(0, QStringLiteral("IdEstado")), QStringLiteral("09"));
    }

    // ---- Principal causes

    void prinCausasGrupos()
    {
        test::Fixture fx;
        db::Database& db = fx.db();
        // The mapping value has a trailing space, yet T001 still counts as Z9A1: 3 + 1 = 4 sheets.
        db.exec(QStringLiteral("INSERT INTO CATCIE10 (CAUSA, NOMBRE, PRINMORBI) VALUES ('T001', 'MAPEADA', 'Z9A1 ')"));
        db.exec(QStringLiteral("DELETE FROM PRINCAU"));
        db.exec(QStringLiteral("INSERT INTO PRINCAU (PRINCIPAL, DESCRIP) VALUES ('Z9A', 'GRUPO A'), ('Z9A1', 'CODIGO A1'), "
                               "('998', 'MAL DEFINIDAS'), ('999', 'LAS DEMAS')"));
        // Z9A: Z9A1 4 of 12 (33%); Z9B: 20% + 10%; Z9C: 12.5% + 12.5% stays out.
        pasoCausas(db, {{"Z9A1", 3}, {"T001", 1}, {"Z9A", 8}, {"Z9B1", 2}, {"Z9B2", 1}, {"Z9B", 7},
                        {"Z9C1", 1}, {"Z9C2", 1}, {"Z9C", 6}});
        const db::RowSet r = filasPrinCausas(db, false);
        // Of 30 sheets, Z9A has 4 + 8 = 12 (40%), Z9B has 2 + 1 + 7 = 10 (33.33%) and Z9C has 1 +
        // 1 + 6 = 8 (26.67%). Code rows carry no place number. 998 and 999 still get rows at 0,
        // each after a separator.
        QCOMPARE(resumen(r), (QStringList{"1|Z9A|12|40.00", "|Z9A1|4|13.33", "2|Z9B|10|33.33", "|Z9B1|2|6.67",
                                          "|Z9B2|1|3.33", "3|Z9C|8|26.67", "  |||", "|998|0|0.00", "  |||",
                                          "|999|0|0.00"}));
        QCOMPARE(r.text(0, QStringLiteral("Descrip")), QStringLiteral("GRUPO A"));
        QCOMPARE(r.text(1, QStringLiteral("Descrip")), QStringLiteral("CODIGO A1"));
        QCOMPARE(r.text(7, QStringLiteral("Descrip")), QStringLiteral("MAL DEFINIDAS"));
        QCOMPARE(r.text(9, QStringLiteral("Descrip")), QStringLiteral("LAS DEMAS"));
    }

    void prinCausasVeintidosGrupos()
    {
        test::Fixture fx;
        db::Database& db = fx.db();
        QList<QPair<QString, int>> c;
        // Group i gets 23 - i sheets, from Z8A1 with 23 down to Z8V1 with 2. Every count differs,
        // so the places are fixed.
        for (int i = 0; i < 22; ++i)
            c.append({QStringLiteral("Z8") + QChar(u'A' + i) + QStringLiteral("1"), 23 - i});
        c.append({QStringLiteral("998"), 2});
        pasoCausas(db, c);
        const db::RowSet r = filasPrinCausas(db, false);
        // Twenty groups, code rows under the first ten only, then 998 and the rest
        // (groups 21 and 22: 3 + 2 sheets) although no sheet is coded 999.
        QCOMPARE(r.size(), 20 + 10 + 4);
        QCOMPARE(r.text(0, QStringLiteral("Principal")), QStringLiteral("Z8A"));
        QCOMPARE(r.text(1, QStringLiteral("Principal")), QStringLiteral("Z8A1"));
        // The first ten groups each take two rows (indices 0 to 19), so groups 11 to 20 fill
        // indices 20 to 29, and row 29 is place 20.
        QCOMPARE(r.text(29, QStringLiteral("Numero")), QStringLiteral("20"));
        // 2 sheets of 998 plus 2 + 3 + … + 23 = 2 + 275 = 277.
        const qint64 total = 2 + (23 + 2) * 22 / 2;
        // 998 gives 200/277 ≈ 0.72 and the rest gives 500/277 ≈ 1.81.
        QCOMPARE(resumen(r).mid(30), (QStringList{"  |||", QStringLiteral("|998|2|%1").arg(200.0 / total, 0, 'f', 2),
                                                  "  |||", QStringLiteral("|999|5|%1").arg(500.0 / total, 0, 'f', 2)}));
    }

    void prinCausasGbd()
    {
        test::Fixture fx;
        db::Database& db = fx.db();
        db.exec(QStringLiteral("DELETE FROM GBDMORBI"));
        db.exec(QStringLiteral("INSERT INTO GBDMORBI (LGBD190, DESCGBD, PRIN) VALUES ('7', 'ENTRADA SIETE', 'S'), "
                               "('8', 'NO SE ORDENA', 'N'), ('164', 'CIENTO SESENTA Y CUATRO', 'S'), ('12', 'DOCE', 'S')"));
        db.exec(QStringLiteral("INSERT INTO CATCIE10 (CAUSA, NOMBRE, LGBD190) VALUES ('T101', 'A', '7'), ('T102', 'B', '8'), "
                               "('T103', 'C', '164'), ('T104', 'D', '12')"));
        // Ten sheets. Entry 8 is marked 'N' and ZZZZ is not catalogued, so together they put 2 + 1
        // = 3 into the rest row. Entry 164 comes out in its own row after a separator.
        pasoCausas(db, {{"T101", 3}, {"T102", 2}, {"T103", 1}, {"ZZZZ", 1}, {"T104", 3}});
        const db::RowSet r = filasPrinCausas(db, true);
        // 7 and 12 tie at 3: the lower entry number first.
        QCOMPARE(resumen(r), (QStringList{"1|7|3|30.00", "2|12|3|30.00", "  |||", "|164|1|10.00", "  |||", "||3|30.00"}));
        QCOMPARE(r.text(0, QStringLiteral("Descrip")), QStringLiteral("ENTRADA SIETE"));
        QCOMPARE(r.text(5, QStringLiteral("Descrip")), QStringLiteral("Las demás causas"));
    }

    void prinCausasSinCatalogo_data()
    {
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<bool>("gbd");
        QTest::addRow("PRINCAU") << "PRINCAU" << false;
        QTest::addRow("GBDMORBI") << "GBDMORBI" << true;
    }
    void prinCausasSinCatalogo()
    {
        QFETCH(QString, tabla);
        QFETCH(bool, gbd);
        test::Fixture fx;
        // Dropping the catalogue must make the reader throw db::DbError rather than return rows.
        fx.db().exec(QStringLiteral("DROP TABLE ") + tabla);
        pasoCausas(fx.db(), {{"A000", 1}});
        QVERIFY_THROWS_EXCEPTION(db::DbError, filasPrinCausas(fx.db(), gbd));
    }

    // ---- Notification

    void notificacionTipos_data()
    {
        QTest::addColumn<bool>("d");
        QTest::addColumn<bool>("s");
        QTest::addColumn<bool>("i");
        QTest::addColumn<bool>("e");
        QTest::addColumn<QStringList>("causas");
        QTest::addColumn<QString>("texto");
        // causas lists AFECPRIN in the order the rows come back. Daily picks N001 and the two-flag
        // N005.
        QTest::addRow("daily") << true << false << false << false << QStringList{"N001", "N005"} << "Diaria";
        QTest::addRow("weekly") << false << true << false << false << QStringList{"N002", "N005"} << "Semanal";
        QTest::addRow("immediate") << false << false << true << false << QStringList{"N003"} << "Inmediata";
        QTest::addRow("special") << false << false << false << true << QStringList{"N004"} << "Sistema Especial";
        // N005 still appears only once. The kU1 sheets, N003 and N004, come first although they
        // were written after N001 and N002.
        QTest::addRow("all four") << true << true << true << true
                                  << QStringList{"N003", "N004", "N001", "N002", "N005"}
                                  << "Diaria , Semanal , Inmediata , Sistema Especial";
    }
    void notificacionTipos()
    {
        QFETCH(bool, d);
        QFETCH(bool, s);
        QFETCH(bool, i);
        QFETCH(bool, e);
        QFETCH(QStringList, causas);
        QFETCH(QString, texto);
        test::Fixture fx;
        hojasNoti(fx.db());
        // The flag order is daily, weekly, immediate, special, the same as the data columns d, s,
        // i, e.
        const TiposNotificacion t{d, s, i, e};
        QCOMPARE(textoNotificacion(t), texto);
        const db::RowSet r = filasNotificacion(fx.db(), test::eleccionesTodo(VentanaReporte::PantallaDos), t);
        QStringList vistas;
        for (int k = 0; k < r.size(); ++k)
            vistas << r.text(k, QStringLiteral("AFECPRIN"));
        QCOMPARE(vistas, causas);
        QCOMPARE(trabajoNotificacion(fx.estado(), test::eleccionesTodo(VentanaReporte::PantallaDos), t, r)
                     .param(QStringLiteral("Noti")),
                 QStringLiteral("Notificación : ") + texto.toUpper());
    }

    void notificacionColumnas()
    {
        test::Fixture fx;
        const HojasNoti h = hojasNoti(fx.db());
        const db::RowSet r =
            filasNotificacion(fx.db(), test::eleccionesTodo(VentanaReporte::PantallaDos), {true, true, true, true});
        // Maps each principal condition to its row; with all four kinds each AFECPRIN appears
        // once, so no entry is overwritten.
        QHash<QString, int> fila;
        for (int k = 0; k < r.size(); ++k)
            fila.insert(r.text(k, QStringLiteral("AFECPRIN")), k);
        auto v = [&](const char* causa, const char* col) { return r.text(fila.value(QString::fromLatin1(causa)), QString::fromLatin1(col)); };
        // The spacing is part of the expected text: two spaces before Años, Meses and Dias, three
        // before Horas.
        QCOMPARE(v("N001", "EDAD"), QStringLiteral("25  Años"));
        QCOMPARE(v("N001", "SEXO"), QStringLiteral("M"));
        QCOMPARE(v("N001", "AFEC01"), QStringLiteral("N001"));
        QCOMPARE(v("N001", "AFEC02"), QStringLiteral("B001"));
        QCOMPARE(v("N001", "AFEC03"), QString());
        QCOMPARE(v("N001", "DESCRIPCION"), QStringLiteral("DIARIA"));
        // The sex-9 sheet prints NE, and a sheet without condition lines leaves AFEC01 empty.
        QCOMPARE(v("N002", "EDAD"), QStringLiteral("10   Horas"));
        QCOMPARE(v("N002", "SEXO"), QStringLiteral("NE"));
        QCOMPARE(v("N002", "AFEC01"), QString());
        QCOMPARE(v("N003", "EDAD"), QStringLiteral("8  Meses"));
        QCOMPARE(v("N003", "SEXO"), QStringLiteral("F"));
        QCOMPARE(v("N003", "AFEC01"), QStringLiteral("C001"));
        QCOMPARE(v("N003", "AFEC02"), QStringLiteral("C002"));
        QCOMPARE(v("N003", "AFEC03"), QStringLiteral("C003"));
        QCOMPARE(v("N004", "EDAD"), QStringLiteral("3  Dias"));
        QCOMPARE(v("N003", "Unidad"), test::kU1);
        QCOMPARE(v("N001", "Folio"), h.a[0].folio);
        // The sheet's ISO date comes back as dd/MM/yyyy.
        QCOMPARE(v("N001", "FECHAALTA"),
                 QDate::fromString(h.a[0].fecha, Qt::ISODate).toString(QStringLiteral("dd/MM/yyyy")));
    }

    // ---- Age and sex; folios

    void edadSexo()
    {
        test::Fixture fx;
        hojasEdad(fx.db());
        GuardaTablas guarda(fx.db());
        // All eight hojasEdad sheets are selected.
        QCOMPARE(GeneraTablasPaso(guarda, test::eleccionesTodo(VentanaReporte::PantallaUno)), qint64(8));
        const db::RowSet r = filasEdadSexo(fx.db());
        QCOMPARE(r.size(), 11);
        QHash<QString, int> b;
        for (int i = 0; i < r.size(); ++i)
            b.insert(r.text(i, 0), i);
        auto n = [&](const char* banda, const char* col) {
            return r.value(b.value(QString::fromLatin1(banda), -100), QString::fromLatin1(col)).toDouble();
        };
        // " < 1": one girl of 6 months who died.
        QCOMPARE(n(" < 1", "TotalE"), 1.0);
        QCOMPARE(n(" < 1", "TotalEH"), 0.0);
        QCOMPARE(n(" < 1", "PTotalEH"), 0.0);
        QCOMPARE(n(" < 1", "PTotalEM"), 100.0);
        QCOMPARE(n(" < 1", "PTotalL"), 100.0);
        QCOMPARE(n(" < 1", "PTotalLM"), 100.0);
        QCOMPARE(n(" < 1", "PTotalLH"), 0.0);
        QCOMPARE(n("1 - 4", "TotalDH"), 1.0);
        QCOMPARE(n("1 - 4", "PTotalL"), 100.0);
        // 5 years alive: attendances without deaths.
        QCOMPARE(n("5 - 14", "TotalE"), 1.0);
        QCOMPARE(n("5 - 14", "TotalD"), 0.0);
        QCOMPARE(n("5 - 14", "PTotalD"), 0.0);
        QCOMPARE(n("5 - 14", "PTotalL"), 0.0);
        // The 74-year-old woman's death lands in this band.
        QCOMPARE(n("65 - 74", "TotalD"), 1.0);
        QCOMPARE(n("75 Y MAS", "TotalE"), 1.0);
        QCOMPARE(n("75 Y MAS", "TotalD"), 0.0);
        // An empty band: everything 0, the I columns empty.
        QCOMPARE(n("15 - 24", "TotalE"), 0.0);
        QCOMPARE(n("15 - 24", "PTotalE"), 0.0);
        QVERIFY(r.value(b.value(QStringLiteral("15 - 24")), QStringLiteral("PTotalEI")).isNull());
        // 99 hours and unit 9 only in NO ESPEC; unit 3 aged 0 in no band.
        QCOMPARE(n("NO ESPEC", "TotalE"), 2.0);
        // 2 sheets, 1 of them a man, gives 50. The one death among the two gives PTotalL 50, and
        // that death is the sex-9 sheet, so PTotalLNE is 100.
        QCOMPARE(n("NO ESPEC", "PTotalEH"), 50.0);
        QCOMPARE(n("NO ESPEC", "TotalDNE"), 1.0);
        QCOMPARE(n("NO ESPEC", "PTotalL"), 50.0);
        QCOMPARE(n("NO ESPEC", "PTotalLNE"), 100.0);
        double suma = 0;
        for (int i = 0; i < r.size(); ++i)
            suma += r.value(i, QStringLiteral("TotalE")).toDouble();
        // 8 sheets selected, 7 spread over the bands.
        QCOMPARE(suma, 7.0);
    }

    // The window reads the sheets once: the same rows as through PASO and PASODEFUNC.
    void edadSexoSinTablaDePaso()
    {
        test::Fixture fx;
        hojasEdad(fx.db());
        // The twelve extra sheets, in other units, give both paths a larger mixed set to agree on.
        test::llenaSeleccion(fx.db());
        const Elecciones el = test::eleccionesTodo(VentanaReporte::PantallaUno);
        GuardaTablas guarda(fx.db());
        const qint64 n = GeneraTablasPaso(guarda, el);
        const db::RowSet porTabla = filasEdadSexo(fx.db());
        const db::RowSet foliosPorTabla = filasFolios(fx.db());
        qint64 atenciones = 0;
        // The attendance count comes back through the pointer and must equal what GeneraTablasPaso
        // selected.
        const db::RowSet directas = filasEdadSexo(fx.db(), el, &atenciones);
        QCOMPARE(atenciones, n);
        QCOMPARE(directas.columns, porTabla.columns);
        QVERIFY(porTabla.size() > 0);
        QCOMPARE(directas.size(), porTabla.size());
        for (int i = 0; i < directas.size(); ++i)
            QCOMPARE(directas.rows[size_t(i)], porTabla.rows[size_t(i)]);
        const db::RowSet folios = filasFolios(fx.db(), el);
        // 6 = the four enviadoa-5 sheets of hojasEdad plus F02 and F04 of llenaSeleccion, which
        // also have enviadoa 5.
        QCOMPARE(folios.size(), 6);
        QCOMPARE(foliosPorTabla.size(), folios.size());
        for (int i = 0; i < folios.size(); ++i)
            QCOMPARE(folios.rows[size_t(i)], foliosPorTabla.rows[size_t(i)]);
    }

    void edadSexoSinMuertes()
    {
        test::Fixture fx;
        test::guardaHoja(fx.db(), hoja(test::kU3, "3", 30, "2"));
        GuardaTablas guarda(fx.db());
        QCOMPARE(GeneraTablasPaso(guarda, test::eleccionesTodo(VentanaReporte::PantallaUno)), qint64(1));
        const db::RowSet r = filasEdadSexo(fx.db());
        // Row 4 is the band that holds age 30.
        QCOMPARE(r.value(4, QStringLiteral("TotalEM")).toLongLong(), 1);
        // With no deaths, the percentage reads 0.
        QCOMPARE(r.value(4, QStringLiteral("PTotalLM")).toDouble(), 0.0);
        ExtrasSeleccion x;
        x.modoFolios = true;
        // Folio mode picked the four deaths in folios(); with no death here it selects nothing.
        QCOMPARE(GeneraTablasPaso(guarda, test::eleccionesTodo(VentanaReporte::PantallaUno), x), qint64(0));
    }

    void folios()
    {
        test::Fixture fx;
        hojasEdad(fx.db());
        GuardaTablas guarda(fx.db());
        ExtrasSeleccion x;
        x.modoFolios = true;
        // 4 = the sheets hojasEdad marked as deaths.
        QCOMPARE(GeneraTablasPaso(guarda, test::eleccionesTodo(VentanaReporte::PantallaUno), x), qint64(4));
        const db::RowSet r = filasFolios(fx.db());
        QCOMPARE(r.size(), 4);
        QStringList l;
        for (int i = 0; i < r.size(); ++i)
            l << r.text(i, QStringLiteral("folio")) + QLatin1Char('|') + r.text(i, QStringLiteral("cedad")) + QLatin1Char('|')
                    + r.text(i, QStringLiteral("csexo"));
        // By date of discharge (the fixture's folio order).
        QCOMPARE(l, (QStringList{"000000002|AÑOS|Masculino", "000000001|AÑOS|Femenino", "000000003|9|N.E.",
                                 "000000004|MESES|Femenino"}));
    }

    // ---- Templates

    void golden_data()
    {
        QTest::addColumn<QString>("plantilla");
        for (const char* p : {"rptPMDC", "rptPMPrin", "rptListaQZ", "rptPrinCau", "rptNotOI", "rptEDES", "rptFoliosD"})
            QTest::addRow("%s", p) << QString::fromLatin1(p);
    }
    void golden()
    {
        QFETCH(QString, plantilla);
        // Resets the folio counter so every run writes the same folios and dates into the golden
        // text, whatever tests came before.
        nHoja = 0;
        test::Fixture fx;
        db::Database& db = fx.db();
        // All three data sets share one database; each branch below selects for its own window.
        hojasProc(db);
        hojasEdad(db);
        hojasNoti(db);
        // ON CONFLICT DO NOTHING stops the insert from failing when PRINCAU already has this key.
        db.exec(QStringLiteral("INSERT INTO PRINCAU (PRINCIPAL, DESCRIP) VALUES ('Z9Z', 'PRUEBA') ON CONFLICT DO NOTHING"));
        Elecciones el = test::eleccionesTodo(VentanaReporte::ListaDet);
        // The window covers every sheet written above, all dated 2004.
        el.fechaIni = QStringLiteral("01/01/2004");
        el.fechaFin = QStringLiteral("31/12/2004");
        GuardaTablas guarda(db);
        // Exactly one branch fills it, so the lines after the chain can dereference it.
        std::optional<report::ReportJob> job;
        if (plantilla.startsWith(QLatin1String("rptPM"))) {
            el.ventana = VentanaReporte::ProcMed;
            QVERIFY(GeneraTablasPaso(guarda, el) > 0);
            // rptPMDC is the detailed layout; rptPMPrin uses principales.
            const LayoutProc l = plantilla == QLatin1String("rptPMDC") ? LayoutProc::Detallado : LayoutProc::Principales;
            job = trabajoProcedimientos(fx.estado(), el, l, TipoProced::Todos,
                                        l == LayoutProc::Principales ? filasProcPrincipales(db) : filasProcedimientos(guarda, l));
        } else if (plantilla == QLatin1String("rptListaQZ")) {
            el.ventana = VentanaReporte::ListaQZ;
            QVERIFY(GeneraTablasPaso(guarda, el) > 0);
            job = trabajoListaQZ(fx.estado(), el, filasListaQZ(guarda));
        } else if (plantilla == QLatin1String("rptPrinCau")) {
            el.ventana = VentanaReporte::PrinCausas;
            const qint64 n = GeneraTablasPaso(guarda, el);
            job = trabajoPrinCausas(fx.estado(), el, false, n, filasPrinCausas(db, false));
            // lnTotal must equal the selection count passed in.
            QCOMPARE(job->param(QStringLiteral("lnTotal")), QString::number(n));
            QCOMPARE(job->param(QStringLiteral("Tipo")), QStringLiteral("VELMORIAS MÉDICAS"));
        } else if (plantilla == QLatin1String("rptNotOI")) {
            el.ventana = VentanaReporte::PantallaDos;
            // Daily and immediate only.
            const TiposNotificacion t{true, false, true, false};
            job = trabajoNotificacion(fx.estado(), el, t, filasNotificacion(db, el, t));
        } else {
            el.ventana = VentanaReporte::PantallaUno;
            // rptEDES and rptFoliosD share this branch; only the folio flag and the reader differ.
            const bool folios = plantilla == QLatin1String("rptFoliosD");
            ExtrasSeleccion x;
            x.modoFolios = folios;
            QVERIFY(GeneraTablasPaso(guarda, el, x) > 0);
            job = trabajoPantallaUno(fx.estado(), el, folios, folios ? filasFolios(db) : filasEdadSexo(db));
        }
        // A fixed print date keeps the golden text independent of the day the test runs.
        job->setFechaImpresion(QDate(2005, 1, 15));
        QCOMPARE(job->templateName(), plantilla);
        comparaGolden(plantilla, job->toText());
        escribePdf(*job);
        guarda.suelta();
        // After suelta the temp schema must be empty, so a work table left behind fails the test.
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM temp.sqlite_master")).toInt(), 0);
    }
};

QTEST_MAIN(TstEstadisticas)
#include "tst_estadisticas.moc"
