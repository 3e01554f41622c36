/*
 * Tests the sheet and ICD-10 filters that compilaCriterio builds from criteria text. Each filter
 * result from test::llavesFiltradas is checked against a reference statement that joins every
 * child table, applies DISTINCT and sorts in capture order, and some cases are also checked
 * against the export run of GeneradorConsulta. The cases cover fixed criteria with expected
 * counts, thousand-term chains, 300 random criteria checked against fully parenthesised SQL, case
 * folding of Ñ and accented vowels, empty text, and ordering. Most slots share one seeded fixture
 * built in initTestCase, while slots that insert their own rows build a fresh test::Fixture.
 */
#include "fixture.h"
#include "queries/criterio.h"
#include "queries/filtro.h"
#include "queries/genconsul.h"
#include "support_hojas.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace vel;
using namespace vel::queries;

// The filter must give what the statement with every child list joined and
// DISTINCT over the sheet gives, in the capture window's order.
static QVector<ui::LlaveHoja> referencia(db::Database& db, const Condicion& c)
{
    // The WHERE text from dondeCondicion goes in at %1 and its bound values are passed with it.
    // Each LEFT JOIN repeats a sheet once per combination of child rows, so DISTINCT U.* folds
    // those copies back into one row per sheet.
    const QString sql = QStringLiteral(
        "SELECT DISTINCT U.* FROM (((VELMORIAS AS U LEFT JOIN INTERCONSULTAS AS I ON (U.FOLIO = I.FOLIO) AND "
        "(U.NOVEK = I.NOVEK) AND (U.FECHAALTA = I.FECHAALTA)) LEFT JOIN MEDICAMENTOS AS M ON (U.FOLIO = M.FOLIO) AND "
        "(U.NOVEK = M.NOVEK) AND (U.FECHAALTA = M.FECHAALTA)) LEFT JOIN AFECCIONES AS A ON (U.FOLIO = A.FOLIO) AND "
        "(U.NOVEK = A.NOVEK) AND (U.FECHAALTA = A.FECHAALTA)) LEFT JOIN PROCEDIMIENTOS AS P ON (U.FOLIO = P.FOLIO) "
        "AND (U.NOVEK = P.NOVEK) AND (U.FECHAALTA = P.FECHAALTA) %1 Order by u.NOVEK,U.CEDULARESP,u.FECHAALTA,u.Folio")
                            .arg(dondeCondicion(c));
    const db::RowSet r = db.rows(sql, c.valores);
    QVector<ui::LlaveHoja> v;
    // Keys are kept in statement order, so a QCOMPARE against this vector checks order as well as
    // membership.
    for (int i = 0; i < r.size(); ++i)
        v.push_back({r.text(i, QStringLiteral("NOVEK")), r.text(i, QStringLiteral("FOLIO")),
                     r.text(i, QStringLiteral("FECHAALTA"))});
    return v;
}

// Each key becomes the last character of NOVEK, a slash and the last character of FOLIO, and the
// list is sorted so order no longer counts; NOVEK000002 with folio 00000001 gives "2/1".
static QStringList folios(const QVector<ui::LlaveHoja>& llaves)
{
    QStringList r;
    for (const ui::LlaveHoja& l : llaves)
        r << l.novek.right(1) + QLatin1Char('/') + l.folio.right(1);
    r.sort();
    return r;
}

// The sheets the export window's run puts in its table, as folios() gives them.
static QStringList foliosExportados(db::Database& db, const QString& criterio)
{
    // Only the criteria text varies between calls; the other request fields are fixed so every
    // call runs the same export.
    PeticionConsulta p;
    p.campos = {QStringLiteral("EDAD")};
    p.campoCondicion = QStringLiteral("U.SEXO");
    p.operador = QStringLiteral("=");
    p.criterio = criterio;
    const ResultadoConsulta r = GeneradorConsulta(db).ejecuta(p);
    // On a criteria error the message alone is returned, so the comparison with the expected
    // folios fails and shows the message.
    if (r.estado == ResultadoConsulta::Estado::ErrorCriterio)
        return {r.mensaje};
    // The export leaves its rows in temp.GENCONSUL; they are reduced the same way folios() reduces
    // keys.
    const db::RowSet filas = db.rows(QStringLiteral("SELECT NOVEK, FOLIO FROM temp.GENCONSUL"));
    QStringList f;
    for (int i = 0; i < filas.size(); ++i)
        f << filas.text(i, 0).right(1) + QLatin1Char('/') + filas.text(i, 1).right(1);
    f.sort();
    return f;
}

// A random criteria and, beside it, the same condition as the engine would
// read it with every term and every connective in parentheses of its own.
struct Azar {
    // Seeded by the caller so the same pieces come out on every run; parentesis counts the typed
    // parentheses open on the current path.
    QRandomGenerator g;
    int parentesis = 0;

    struct Pieza {
        // k tells the parent whether the child's text needs its own parentheses; texto is criteria
        // syntax, sql the condition it must select the same sheets as.
        enum { Termino, Y, O, No } k;
        QString texto, sql;
    };

    // bounded excludes its upper end, so the +1 makes both ends inclusive: entre(0, 9) yields 0
    // through 9.
    int entre(int a, int b) { return int(g.bounded(a, b + 1)); }

    Pieza termino()
    {
        // The second column of each pair selects the same rows as the first: lower-case literals
        // are paired with upper-case ones, Like's * with %, and CDATE('01/03/2004') with the ISO
        // date '2004-03-01'.
        static const char* const t[][2] = {
            {"U.EDAD = 25", "U.EDAD = 25"}, {"U.EDAD = 7", "U.EDAD = 7"}, {"U.EDAD = 80", "U.EDAD = 80"},
            {"U.EDAD > 30", "U.EDAD > 30"}, {"U.EDAD <> 41", "U.EDAD <> 41"}, {"U.EDAD <> 0", "U.EDAD <> 0"},
            {"U.SEXO = '1'", "U.SEXO = '1'"}, {"U.SEXO = '2'", "U.SEXO = '2'"}, {"U.SEXO <> '2'", "U.SEXO <> '2'"},
            {"A.AFEC = 'J18'", "A.AFEC = 'J18'"}, {"a.afec = 'a09'", "A.AFEC = 'A09'"}, {"A.AFEC = 'B03'", "A.AFEC = 'B03'"},
            {"A.AFEC <> 'J18'", "A.AFEC <> 'J18'"}, {"A.AFEC Like 'B*'", "A.AFEC LIKE 'B%'"},
            {"I.CEDULA = 'C3'", "I.CEDULA = 'C3'"}, {"I.CEDULA Is Null", "I.CEDULA IS NULL"},
            {"M.MEDICAPRE Is Not Null", "M.MEDICAPRE IS NOT NULL"}, {"P.PROMED <> '0100'", "P.PROMED <> '0100'"},
            {"U.PATERNO = 'pérez'", "U.PATERNO = 'PÉREZ'"}, {"U.PATERNO Like '*ñ*'", "U.PATERNO LIKE '%Ñ%'"},
            {"U.PATERNO <> 'núñez'", "U.PATERNO <> 'NÚÑEZ'"},
            {"CDATE(U.FECHAALTA) >= CDATE('01/03/2004')", "U.FECHAALTA >= '2004-03-01'"}};
        const auto& e = t[g.bounded(int(std::size(t)))];
        return {Pieza::Termino, QString::fromUtf8(e[0]), QString::fromUtf8(e[1])};
    }

    Pieza nodo(int nivel)
    {
        // From depth 4 on only terms come out, which bounds the recursion. Otherwise d of 0–3
        // gives a term, 4–5 an And chain, 6–7 an Or chain, 8 a Not and 9 typed parentheses. Once
        // ten parentheses are open, 9 falls through to an Or chain.
        const int d = nivel >= 4 ? 0 : entre(0, 9);
        if (d < 4)
            return termino();
        if (d == 8) {
            const Pieza h = nodo(nivel + 1);
            // A Not over a term or another Not is written bare, while over a chain the text is
            // wrapped so the Not covers the whole chain; the SQL is always wrapped.
            const bool suelto = h.k == Pieza::Termino || h.k == Pieza::No;
            return {Pieza::No, QStringLiteral("Not ") + (suelto ? h.texto : QLatin1Char('(') + h.texto + QLatin1Char(')')),
                    QStringLiteral("NOT (%1)").arg(h.sql)};
        }
        if (d == 9 && parentesis < 10) {
            ++parentesis;
            Pieza h = nodo(nivel + 1);
            --parentesis;
            // A parenthesised piece is reported as a term so that no parent wraps it a second
            // time; its SQL is left as is because parents parenthesise every child's SQL anyway.
            return {Pieza::Termino, QLatin1Char('(') + h.texto + QLatin1Char(')'), h.sql};
        }
        const bool y = d < 6;
        // Now and then a chain long enough to be cut into parts.
        const int n = entre(0, 9) == 0 ? entre(17, 40) : entre(2, 5);
        QStringList textos, sqls;
        for (int i = 0; i < n; ++i) {
            const Pieza h = nodo(nivel + 1);
            // An Or child inside an And chain is wrapped in the text to keep its grouping. Or
            // links are joined with a newline, so the criteria also spans lines.
            textos << (y && h.k == Pieza::O ? QLatin1Char('(') + h.texto + QLatin1Char(')') : h.texto);
            sqls << QLatin1Char('(') + h.sql + QLatin1Char(')');
        }
        return {y ? Pieza::Y : Pieza::O, textos.join(y ? QLatin1String(" And ") : QLatin1String("\n Or ")),
                sqls.join(y ? QLatin1String(" AND ") : QLatin1String(" OR "))};
    }
};

class TstFiltro : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The seeded sheets serve every slot that doesn't build its own fixture.
    void initTestCase()
    {
        test::preparaEntorno();
        fx_ = std::make_unique<test::Fixture>();
        test::siembraHojas(fx_->db());
    }
    void cleanupTestCase() { fx_.reset(); }

    // cuantas is the expected sheet count: the criteria made only of a newline selects all five
    // seeded sheets, and "nothing" selects none.
    void igualQueLaReferencia_data()
    {
        QTest::addColumn<QString>("criterio");
        QTest::addColumn<int>("cuantas");
        QTest::addRow("sex") << "U.SEXO = '2'" << 3;
        QTest::addRow("sex and condition") << "U.SEXO = '2'\nAnd A.AFEC = 'J18'" << 2;
        // A sheet holding both conditions still counts once.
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

    // The filter must match the reference in content and order, and have the expected count.
    void igualQueLaReferencia()
    {
        QFETCH(QString, criterio);
        QFETCH(int, cuantas);
        const ResultadoCriterio r = compilaCriterio(criterio, Modo::Hojas);
        QVERIFY2(r.ok(), qPrintable(r.error.texto()));
        const auto llaves = test::llavesFiltradas(fx_->db(), *r.condicion);
        QCOMPARE(llaves, referencia(fx_->db(), *r.condicion));
        QCOMPARE(llaves.size(), cuantas);
    }

    // A thousand terms of the builder's kind: of one connective, of one
    // field, of many fields, mixed, and in typed parentheses.
    void cadenasLargas_data()
    {
        QTest::addColumn<QString>("criterio");
        QTest::addColumn<QStringList>("esperado");
        // Both lambdas build 1000-term chains with one connective, taking each term from the
        // generator by its index.
        const auto o = [](const std::function<QString(int)>& t) { return test::cadenaCriterio(1000, QStringLiteral("Or"), t); };
        const auto y = [](const std::function<QString(int)>& t) { return test::cadenaCriterio(1000, QStringLiteral("And"), t); };
        // The filler terms match no seeded sheet, so the two sheets found come from terms 500 and
        // 900 alone.
        QTest::addRow("or of many fields") << o([](int i) {
            if (i == 500)
                return QStringLiteral("U.EDAD = 80");
            if (i == 900)
                return QStringLiteral("A.AFEC Like 'B0*'");
            switch (i % 4) {
            case 0: return QStringLiteral("U.EDAD > %1").arg(1000 + i);
            case 1: return QStringLiteral("U.PATERNO Like '*q%1*'").arg(i);
            case 2: return QStringLiteral("A.AFEC = 'Z%1'").arg(i);
            default: return QStringLiteral("CDATE(U.FECHAINGRESO) > CDATE('01/01/2010')");
            }
        }) << QStringList{"2/1", "2/2"};
        // Only term 700, EDAD = 41, can hold; every other age is over 1000.
        QTest::addRow("or of one field") << o([](int i) { return QStringLiteral("U.EDAD = %1").arg(i == 700 ? 41 : 1000 + i); })
                                         << QStringList{"2/2"};
        // Every term holds for every sheet, so all five sheets must come through the whole chain.
        QTest::addRow("and, all true") << y([](int i) {
            switch (i % 4) {
            case 0: return QStringLiteral("U.EDAD < %1").arg(1000 + i);
            case 1: return QStringLiteral("U.PATERNO Not Like '*q%1*'").arg(i);
            case 2: return QStringLiteral("U.SEXO <> 'Z%1'").arg(i);
            default: return QStringLiteral("U.FOLIO <> 'F%1'").arg(i);
            }
        }) << QStringList{"1/1", "1/2", "2/1", "2/2", "3/9"};
        // Only the last term narrows the result, so it must still apply after a long chain is cut
        // into parts.
        QTest::addRow("and, the last false for some") << y([](int i) {
            return i == 999 ? QStringLiteral("U.SEXO = '2'") : QStringLiteral("U.EDAD <> %1").arg(1000 + i);
        }) << QStringList{"1/1", "2/1", "2/2"};
        // 500 pairs joined by Or, of which only pair 250 can hold.
        QTest::addRow("or of ands") << test::cadenaCriterio(500, QStringLiteral("Or"), [](int i) {
            return i == 250 ? QStringLiteral("U.EDAD = 7\nAnd U.SEXO = '1'")
                            : QStringLiteral("U.EDAD = %1\nAnd U.SEXO = '2'").arg(1000 + i);
        }) << QStringList{"1/2"};
        // The bounds start at 30 and grow, so the whole conjunction reduces to its first factor,
        // (U.EDAD < 30 Or A.AFEC = 'J18').
        QTest::addRow("and of typed ors") << test::cadenaCriterio(500, QStringLiteral("And"), [](int i) {
            return QStringLiteral("(U.EDAD < %1 Or A.AFEC = 'J18')").arg(i + 30);
        }) << QStringList{"1/1", "1/2", "2/2", "3/9"};
        QTest::addRow("costliest nesting") << test::criterioAnidado(10) << QStringList{"1/1", "1/2", "2/2"};
    }

    // Each chain is checked three ways: the expected folios, the reference statement with its
    // order, and the export window's run.
    void cadenasLargas()
    {
        QFETCH(QString, criterio);
        QFETCH(QStringList, esperado);
        const ResultadoCriterio r = compilaCriterio(criterio, Modo::Hojas);
        QVERIFY2(r.ok(), qPrintable(r.error.texto()));
        const auto llaves = test::llavesFiltradas(fx_->db(), *r.condicion);
        QCOMPARE(folios(llaves), esperado);
        QCOMPARE(llaves, referencia(fx_->db(), *r.condicion));
        QCOMPARE(foliosExportados(fx_->db(), criterio), esperado);
    }

    void igualQueTodoEntreParentesis()
    {
        // A fixed seed makes the 300 criteria the same on every run, so a failure repeats; the
        // failing text is printed with it.
        Azar azar{QRandomGenerator(20261214)};
        for (int vuelta = 0; vuelta < 300; ++vuelta) {
            const Azar::Pieza p = azar.nodo(0);
            const ResultadoCriterio r = compilaCriterio(p.texto, Modo::Hojas);
            QVERIFY2(r.ok(), qPrintable(r.error.texto() + QLatin1Char('\n') + p.texto));
            // The oracle carries SQL only, with no bound values, because every generated term has
            // its literals written inline.
            Condicion oraculo;
            oraculo.sql = p.sql;
            QVERIFY2(test::llavesFiltradas(fx_->db(), *r.condicion) == referencia(fx_->db(), oraculo), qPrintable(p.texto));
        }
    }

    // Names compare ignoring the case of Ñ and the accented vowels, in the
    // filter and in the export alike; accents themselves still count.
    void plegado_data()
    {
        QTest::addColumn<QString>("criterio");
        QTest::addColumn<QStringList>("esperado");
        QTest::addRow("ñ small") << "U.PATERNO = 'peña'" << QStringList{"1", "4"};
        QTest::addRow("Ñ capital") << "U.PATERNO = 'PEÑA'" << QStringList{"1", "4"};
        QTest::addRow("mixed") << "U.PATERNO = 'Peña'" << QStringList{"1", "4"};
        QTest::addRow("<>") << "U.PATERNO <> 'peña'" << QStringList{"2", "3", "5"};
        QTest::addRow("like ñ") << "U.MATERNO Like '*muñoz*'" << QStringList{"1"};
        QTest::addRow("like Ñ on small") << "U.MATERNO Like '*ÚÑEZ'" << QStringList{"4"};
        QTest::addRow("not like") << "U.PATERNO Not Like '*ñ*'" << QStringList{"2", "3", "5"};
        QTest::addRow("á") << "U.PATERNO = 'álvarez'" << QStringList{"2"};
        QTest::addRow("é") << "U.MATERNO = 'ébano'" << QStringList{"2"};
        QTest::addRow("í") << "U.NOMBRE Like 'íñigo'" << QStringList{"2"};
        QTest::addRow("ó") << "U.PATERNO = 'órtiz'" << QStringList{"3"};
        QTest::addRow("ú") << "U.MATERNO <> 'úrsula'" << QStringList{"1", "2", "4", "5"};
        QTest::addRow("ü") << "U.NOMBRE = 'güero'" << QStringList{"3"};
        QTest::addRow("Í on small") << "U.NOMBRE = 'MARÍA'" << QStringList{"4"};
        QTest::addRow("accents still count") << "U.PATERNO = 'pena' Or U.NOMBRE Like 'JOSÉ'" << QStringList{"1", "5"};
        QTest::addRow("list") << "U.PATERNO = 'peña' Or U.PATERNO = 'ÓRTIZ'" << QStringList{"1", "3", "4"};
        QTest::addRow("not-in list") << "U.PATERNO <> 'PEÑA' And U.PATERNO <> 'órtiz'" << QStringList{"2", "5"};
        QTest::addRow("code keeps its comparison") << "U.CURP = 'ñ0'" << QStringList{};
    }

    void plegado()
    {
        QFETCH(QString, criterio);
        QFETCH(QStringList, esperado);
        // A fresh fixture with five sheets, folios 1 to 5, so the folio itself identifies the name
        // row.
        test::Fixture f;
        // Per sheet: paternal surname, maternal surname and given name. Row 4 is in lower case,
        // and row 5 is row 1 without accents.
        const char* const nombres[][3] = {{"PEÑA", "MUÑOZ", "JOSÉ"},   {"ÁLVAREZ", "ÉBANO", "ÍÑIGO"},
                                          {"ÓRTIZ", "ÚRSULA", "GÜERO"}, {"peña", "núñez", "maría"},
                                          {"PENA", "MUNOZ", "JOSE"}};
        for (int i = 0; i < 5; ++i) {
            test::HojaPrueba h;
            h.folio = QString::number(i + 1);
            h.fechaAlta = QStringLiteral("2004-01-01");
            h.paterno = QString::fromUtf8(nombres[i][0]);
            test::insertaHoja(f.db(), h);
            // Every sheet gets CURP 'Ñ0', so the 'ñ0' case expects nothing because that field
            // isn't case-folded.
            f.db().exec(QStringLiteral("UPDATE VELMORIAS SET MATERNO = ?, NOMBRE = ?, CURP = 'Ñ0' WHERE FOLIO = ?"),
                        {QString::fromUtf8(nombres[i][1]), QString::fromUtf8(nombres[i][2]), h.folio});
        }
        const ResultadoCriterio r = compilaCriterio(criterio, Modo::Hojas);
        QVERIFY2(r.ok(), qPrintable(r.error.texto()));
        QStringList filtro;
        for (const ui::LlaveHoja& l : test::llavesFiltradas(f.db(), *r.condicion))
            filtro << l.folio;
        filtro.sort();
        QCOMPARE(filtro, esperado);
        QStringList exportados;
        // mid(2) drops the "n/" prefix, leaving the folio's last character, which is the whole
        // folio here.
        for (const QString& x : foliosExportados(f.db(), criterio))
            exportados << x.mid(2);
        QCOMPARE(exportados, esperado);
    }

    void plegadoCie10()
    {
        // Compiles in ICD-10 mode and returns the codes the catalogue filter keeps.
        const auto causas = [&](const QString& criterio) {
            const ResultadoCriterio r = compilaCriterio(criterio, Modo::Cie10);
            return causasFiltradas(fx_->db(), *r.condicion);
        };
        // A Like prefix on the name must find these four codes with either case of Ó.
        const QStringList colera = {"A00", "A000", "A001", "A009"};
        QCOMPARE(causas(QStringLiteral("NOMBRE Like 'cólera*'")), colera);
        QCOMPARE(causas(QStringLiteral("NOMBRE Like 'CÓLERA*'")), colera);
        QCOMPARE(causas(QStringLiteral("nombre = 'MIGRAÑA'")), QStringList{"G43"});
        QCOMPARE(causas(QStringLiteral("CAUSA = 'a00'")), QStringList{"A00"}); // codes as before
    }

    // An empty text is a value: '' and <> '' give the same sheets in both windows.
    void textoVacio()
    {
        test::Fixture f;
        test::siembraHojas(f.db());
        // Sheet 00000009 gets an empty CURP, so '' selects only it and <> '' the other four.
        f.db().exec(QStringLiteral("UPDATE VELMORIAS SET CURP = '' WHERE FOLIO = '00000009'"));
        for (const auto& [criterio, esperado] : {std::pair{QStringLiteral("U.CURP <> ''"), QStringList{"1/1", "1/2", "2/1", "2/2"}},
                                                 std::pair{QStringLiteral("U.CURP = ''"), QStringList{"3/9"}}}) {
            const ResultadoCriterio r = compilaCriterio(criterio, Modo::Hojas);
            QCOMPARE(folios(test::llavesFiltradas(f.db(), *r.condicion)), esperado);
            QCOMPARE(foliosExportados(f.db(), criterio), esperado);
        }
    }

    void ordenDeCaptura()
    {
        // Every seeded sheet has EDAD of at least 0, so all five come back in capture order.
        const ResultadoCriterio r = compilaCriterio(QStringLiteral("U.EDAD >= 0"), Modo::Hojas);
        const auto l = test::llavesFiltradas(fx_->db(), *r.condicion);
        QCOMPARE(l.size(), 5);
        // NOVEK, then CEDULARESP ('001' before '123'), then FECHAALTA.
        QCOMPARE(l[0].folio, QStringLiteral("00000002"));
        QCOMPARE(l[1].folio, QStringLiteral("00000001"));
        QCOMPARE(l[2].fechaAlta, QStringLiteral("2004-01-02"));
        // A condition on the sheet's own columns yields a WHERE without any join.
        QVERIFY(!dondeHojas(*compilaCriterio(QStringLiteral("U.SEXO = '1'"), Modo::Hojas).condicion)
                     .contains(QLatin1String("JOIN")));
    }

    // The order is the engine's NOCASE order, nulls first, whatever the case.
    void ordenComoElMotor()
    {
        // Eight sheets: NOVEK differs only in case, folios count down from 00000008 opposite to
        // insertion, admission dates alternate, and the null and mixed-case cedulas test NOCASE
        // and null ordering.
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
            // Cedulas given as null QStrings are set to SQL NULL explicitly, so both leading rows
            // hold a real NULL.
            if (ced.isNull())
                f.db().exec(QStringLiteral("UPDATE VELMORIAS SET CEDULARESP = NULL WHERE FOLIO = ?"), {h.folio});
            ++n;
        }
        // A default Condicion selects every sheet.
        const Condicion todas;
        QCOMPARE(test::llavesFiltradas(f.db(), todas), referencia(f.db(), todas));
        // The row ids come in the engine's order of the same columns, through its index.
        std::vector<qint64> motor;
        // The engine's own rowid order over the same columns is the reference for hojasFiltradas.
        const db::RowSet ids =
            f.db().rows(QStringLiteral("SELECT rowid FROM VELMORIAS ORDER BY NOVEK, CEDULARESP, FECHAALTA, FOLIO"));
        for (const auto& fila : ids.rows)
            motor.push_back(fila.front().toLongLong());
        QCOMPARE(hojasFiltradas(f.db(), todas), motor);

        // A condition on the order index's own columns is read in the
        // engine's order from the index; any other is sorted here. Both give
        // the sheets in the order the keys come.
        const std::pair<QString, bool> casos[] = {
            {QStringLiteral("U.CEDULARESP Is Null Or U.CEDULARESP >= 'ab'"), true},
            {QStringLiteral("CDATE(U.FECHAALTA) >= CDATE('02/01/2004') And U.NOVEK <> 'x'"), true},
            {QStringLiteral("U.FOLIO > '00000003'"), true},
            {QStringLiteral("U.FOLIO > '00000003' And U.SEXO = '1'"), false},
            {QStringLiteral("U.EDAD >= 0"), false},
            {QStringLiteral("A.AFEC = 'J18' Or U.CEDULARESP Is Null"), false},
        };
        for (const auto& [criterio, delIndice] : casos) {
            const ResultadoCriterio r = compilaCriterio(criterio, Modo::Hojas);
            QVERIFY2(r.ok(), qPrintable(r.error.texto()));
            QVERIFY2(enOrdenDelIndice(f.db(), *r.condicion) == delIndice, qPrintable(criterio));
            const auto llaves = test::llavesFiltradas(f.db(), *r.condicion);
            // Each case must find sheets, or the order comparison would prove nothing.
            QVERIFY2(!llaves.isEmpty(), qPrintable(criterio));
            QCOMPARE(llaves, referencia(f.db(), *r.condicion));
        }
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
        // The reference runs the condition's WHERE and values straight on CATCIE10; both lists are
        // sorted, so order is ignored.
        const db::RowSet ref = fx_->db().rows(
            QStringLiteral("SELECT CAUSA FROM CATCIE10 %1").arg(dondeCondicion(*r.condicion)), r.condicion->valores);
        QStringList esperado;
        for (int i = 0; i < ref.size(); ++i)
            esperado << ref.text(i, 0);
        esperado.sort();
        QCOMPARE(causas, esperado);
        // CAUSA prefix cases must find codes, so an empty result on both sides can't pass
        // unnoticed.
        if (criterio.startsWith(QLatin1String("CAUSA")))
            QVERIFY(!causas.isEmpty());
    }

private:
    // Shared fixture, created in initTestCase and released in cleanupTestCase.
    std::unique_ptr<test::Fixture> fx_;
};

QTEST_GUILESS_MAIN(TstFiltro)
#include "tst_filtro.moc"
