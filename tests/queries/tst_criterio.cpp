/*
 * Drives the criteria compiler through compilaCriterio and compilaTermino and checks the SQL text
 * and bound values it produces. It also feeds the compiler faulty text and checks the line, column
 * and Spanish message of each refusal. textoValores flattens the bound values into one string
 * tagged by type so they can be compared. The support helpers build the texts that probe nesting
 * depth, very long chains and the ceiling on bound values. One test runs injection attempts
 * against a seeded database, and the last data sets check that agregaTermino writes terms the
 * compiler then accepts or refuses as expected.
 */
#include "fixture.h"
#include "queries/criterio.h"
#include "queries/filtro.h"
#include "support_hojas.h"

#include <QtTest>

using namespace vel;
using namespace vel::queries;

// QTest::addColumn and QFETCH can only carry these enums in data rows once they are registered as
// metatypes.
Q_DECLARE_METATYPE(vel::queries::Modo)
Q_DECLARE_METATYPE(vel::queries::Conector)

namespace {
// Renders each bound value as "t:" for a QString or "n:" for anything else, followed by its text,
// and joins them with '|'. For example, the text "2" and the number 5 give "t:2|n:5", and no
// values give an empty string.
QString textoValores(const db::Params& p)
{
    QStringList r;
    for (const QVariant& v : p)
        r << QStringLiteral("%1:%2").arg(v.typeId() == QMetaType::QString ? QStringLiteral("t") : QStringLiteral("n"),
                                         v.toString());
    return r.join(QLatin1Char('|'));
}
} // namespace

class TstCriterio : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { test::preparaEntorno(); }

    void compila_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<Modo>("modo");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("valores");
        const Modo H = Modo::Hojas, C = Modo::Cie10;
        // Fields come out upper-cased and double-quoted after their alias. In every row below,
        // each literal becomes a ? and its value is bound rather than written into the SQL.
        QTest::addRow("text field") << "U.SEXO = '2'" << H << "U.\"SEXO\" = ?" << "t:2";
        QTest::addRow("any case") << "u.sexo = '2'" << H << "U.\"SEXO\" = ?" << "t:2";
        // The field's kind decides the bound type, so a bare 001 against a text field stays the
        // text "001" with its zeros.
        QTest::addRow("number on text keeps zeros") << "U.CEDULARESP = 001" << H << "U.\"CEDULARESP\" = ?" << "t:001";
        QTest::addRow("two lines") << "U.SEXO = '2'\nAnd A.AFEC = 'J18'" << H
                                   << "U.\"SEXO\" = ? AND A.\"AFEC\" = ?" << "t:2|t:J18";
        // And binds before Or as in SQL, and here the output adds no parentheses of its own.
        QTest::addRow("And before Or") << "U.SEXO = '1' Or U.SEXO = '2' And U.EDAD > 5" << H
                                       << "U.\"SEXO\" = ? OR U.\"SEXO\" = ? AND U.\"EDAD\" > ?" << "t:1|t:2|n:5";
        QTest::addRow("chains flat") << "U.EDAD > 1 Or U.EDAD < 0 Or U.SEXO = '2' And U.EDAD > 5 And U.SEXO <> '1'" << H
                                     << "U.\"EDAD\" > ? OR U.\"EDAD\" < ? OR U.\"SEXO\" = ? AND U.\"EDAD\" > ? AND U.\"SEXO\" <> ?"
                                     << "n:1|n:0|t:2|n:5|t:1";
        QTest::addRow("parentheses as typed") << "(U.SEXO = '1' Or U.EDAD = 2) And ((U.EDAD >= 18))" << H
                                              << "(U.\"SEXO\" = ? OR U.\"EDAD\" = ?) AND ((U.\"EDAD\" >= ?))"
                                              << "t:1|n:2|n:18";
        // Or terms that use = on one field fold into one IN list placed where the field's first
        // term stood. u.sexo matches U.SEXO, and the bound values follow the new order, so 2 moves
        // ahead of 3.
        QTest::addRow("or of one field is a list") << "U.SEXO = '1' Or U.EDAD > 3 Or u.sexo = '2' Or A.AFEC = 'x'" << H
                                                   << "U.\"SEXO\" IN (?,?) OR U.\"EDAD\" > ? OR A.\"AFEC\" = ?"
                                                   << "t:1|t:2|n:3|t:x";
        // The And counterpart: <> terms on one field fold into one NOT IN list.
        QTest::addRow("and of <> is a not-in list") << "U.EDAD <> 1 And U.SEXO = '1' And U.EDAD <> 2" << H
                                                    << "U.\"EDAD\" NOT IN (?,?) AND U.\"SEXO\" = ?" << "n:1|n:2|t:1";
        // A term inside its own typed parentheses is not merged with a bare term. Two bare terms
        // inside the same pair of parentheses are merged, as the next row shows.
        QTest::addRow("typed term stays out of the list") << "U.SEXO = '1' Or (U.SEXO = '2')" << H
                                                          << "U.\"SEXO\" = ? OR (U.\"SEXO\" = ?)" << "t:1|t:2";
        QTest::addRow("parentheses") << "(U.SEXO = '1' Or U.SEXO = '2') And U.EDAD >= 18" << H
                                     << "(U.\"SEXO\" IN (?,?)) AND U.\"EDAD\" >= ?" << "t:1|t:2|n:18";
        QTest::addRow("not") << "Not U.SEXO = '1'" << H << "NOT U.\"SEXO\" = ?" << "t:1";
        // Nots cancel in pairs: two vanish and three leave one. The run of 100000 in the next row
        // is even, so it leaves none.
        QTest::addRow("not not") << "Not Not U.SEXO = '1' And Not Not Not (U.EDAD = 1)" << H
                                 << "U.\"SEXO\" = ? AND NOT (U.\"EDAD\" = ?)" << "t:1|n:1";
        QTest::addRow("a long run of not") << QString("Not ").repeated(100000) + "U.SEXO = '1'" << H
                                           << "U.\"SEXO\" = ?" << "t:1";
        // PATERNO, NOMBRE and MATERNO are wrapped in velmorias_pliega, and their values are bound
        // lower-cased with accents kept, so 'Peña' is bound as peña.
        QTest::addRow("name folded") << "U.PATERNO = 'Peña' Or U.NOMBRE <> 'ÁÉÍÓÚÜ' Or U.MATERNO >= 'Ñ'" << H
                                     << "velmorias_pliega(U.\"PATERNO\") = ? OR velmorias_pliega(U.\"NOMBRE\") <> ? OR "
                                        "velmorias_pliega(U.\"MATERNO\") >= ?"
                                     << "t:peña|t:áéíóúü|t:ñ";
        QTest::addRow("names of one field in a list") << "U.PATERNO = 'PEÑA' Or U.PATERNO = 'Muñoz'" << H
                                                      << "velmorias_pliega(U.\"PATERNO\") IN (?,?)" << "t:peña|t:muñoz";
        // Comparing a name field with another field wraps both sides, even the code field CURP.
        QTest::addRow("name against a code folds both") << "U.PATERNO = U.CURP" << H
                                                        << "velmorias_pliega(U.\"PATERNO\") = velmorias_pliega(U.\"CURP\")"
                                                        << "";
        // CURP, AFEC and NOVEK bind their values exactly as typed and get no wrapping, even inside
        // a Like.
        QTest::addRow("codes keep their comparison") << "U.CURP = 'Ñ' And A.AFEC Like 'Ñ*' And U.NOVEK = 'É'" << H
                                                     << "U.\"CURP\" = ? AND A.\"AFEC\" LIKE ? ESCAPE '\\' AND U.\"NOVEK\" = ?"
                                                     << "t:Ñ|t:Ñ%|t:É";
        QTest::addRow("icd10 name folded") << "NOMBRE Like '*CÓLERA*'" << C
                                           << "velmorias_pliega(\"NOMBRE\") LIKE ? ESCAPE '\\'" << "t:%cólera%";
        // CDATE on both sides, or a #y/m/d# literal, puts a unary + before the column and binds
        // the date as ISO text. '01/03/2004' is read day first and becomes 2004-03-01.
        QTest::addRow("cdate both sides") << "CDATE(U.FECHAALTA) >= CDATE('01/03/2004')" << H
                                          << "+U.\"FECHAALTA\" >= ?" << "t:2004-03-01";
        QTest::addRow("hash date") << "U.FECHAINGRESO < #2004/3/1#" << H << "+U.\"FECHAINGRESO\" < ?" << "t:2004-03-01";
        // A quoted day-first date against a date field is also turned into ISO, but without the +.
        QTest::addRow("quoted date on date field") << "U.FECHAALTA = '05/03/2004'" << H << "U.\"FECHAALTA\" = ?"
                                                   << "t:2004-03-05";
        // With the literal on the left, the comparison is mirrored so the column comes first: 18 <
        // U.EDAD becomes U.EDAD > ?.
        QTest::addRow("literal first mirrors") << "18 < U.EDAD" << H << "U.\"EDAD\" > ?" << "n:18";
        QTest::addRow("decimal") << "U.HORASESTANCIA <= 2.5" << H << "U.\"HORASESTANCIA\" <= ?" << "n:2.5";
        QTest::addRow("negative") << "U.EDAD > -1" << H << "U.\"EDAD\" > ?" << "n:-1";
        // In a Like pattern, * becomes % and ? becomes _, the name is folded, and every Like row
        // here carries ESCAPE '\'. A % typed into the pattern stays %.
        QTest::addRow("like") << "U.PATERNO Like 'P*r?z'" << H << "velmorias_pliega(U.\"PATERNO\") LIKE ? ESCAPE '\\'"
                              << "t:p%r_z";
        QTest::addRow("not like") << "U.PATERNO Not Like '%Z'" << H
                                  << "velmorias_pliega(U.\"PATERNO\") NOT LIKE ? ESCAPE '\\'" << "t:%z";
        // Is Null and Is Not Null bind nothing, and a lower-case alias such as m comes out as M.
        QTest::addRow("is null") << "U.FECHAINGRESO Is Null" << H << "U.\"FECHAINGRESO\" IS NULL" << "";
        QTest::addRow("is not null") << "m.medicapre is not null" << H << "M.\"MEDICAPRE\" IS NOT NULL" << "";
        // A doubled quote character inside a literal stands for one, for both apostrophes and
        // double quotes.
        QTest::addRow("doubled apostrophe") << "U.CURP = 'O''BRIEN'" << H << "U.\"CURP\" = ?" << "t:O'BRIEN";
        QTest::addRow("double quotes") << "U.CURP = \"a \"\"b\"\"\"" << H << "U.\"CURP\" = ?" << "t:a \"b\"";
        // The injection attempt stays one bound literal, keeping its quotes and its Or.
        QTest::addRow("injection stays one literal") << "U.SEXO = '2'' Or ''1''=''1'" << H << "U.\"SEXO\" = ?"
                                                     << "t:2' Or '1'='1";
        QTest::addRow("drop inside a literal") << "U.CURP = 'x; DROP TABLE VELMORIAS --'" << H << "U.\"CURP\" = ?"
                                               << "t:x; DROP TABLE VELMORIAS --";
        QTest::addRow("field to field") << "U.FECHAINGRESO < U.FECHAALTA" << H
                                        << "U.\"FECHAINGRESO\" < U.\"FECHAALTA\"" << "";
        // Text made only of blanks and line breaks compiles to an empty condition with no values.
        QTest::addRow("blank and breaks") << " \n\r\n " << H << "" << "";
        // In ICD-10 mode the columns have no alias, and a lower-case a becomes "A".
        QTest::addRow("icd10") << "LSEX = '2' And a = 'T'" << C << "\"LSEX\" = ? AND \"A\" = ?" << "t:2|t:T";
        QTest::addRow("icd10 like") << "CAUSA Like 'J1*'" << C << "\"CAUSA\" LIKE ? ESCAPE '\\'" << "t:J1%";
    }

    void compila()
    {
        QFETCH(QString, texto);
        QFETCH(Modo, modo);
        QFETCH(QString, sql);
        QFETCH(QString, valores);
        const ResultadoCriterio r = compilaCriterio(texto, modo);
        QVERIFY2(r.ok(), qPrintable(r.error.texto()));
        QCOMPARE(r.condicion->sql, sql);
        QCOMPARE(textoValores(r.condicion->valores), valores);
    }

    void rechaza_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<Modo>("modo");
        QTest::addColumn<int>("linea");
        QTest::addColumn<int>("columna");
        QTest::addColumn<QString>("palabra"); // part of the message
        const Modo H = Modo::Hojas, C = Modo::Cie10;
        // Columns count from 1 at the offending character; the semicolon is the 13th character of
        // the line.
        QTest::addRow("semicolon") << "U.SEXO = '2'; DROP TABLE VELMORIAS" << H << 1 << 13 << ";";
        QTest::addRow("line comment") << "U.SEXO = '2' -- x" << H << 1 << 14 << "comentarios";
        QTest::addRow("block comment") << "U.SEXO = '2' /* x */" << H << 1 << 14 << "comentarios";
        // IN is refused at the word itself, column 8, before the subquery it would open.
        QTest::addRow("in select") << "U.SEXO IN (SELECT SEXO FROM VELMORIAS)" << H << 1 << 8 << "IN";
        QTest::addRow("subquery") << "U.SEXO = (SELECT 1)" << H << 1 << 10 << "(";
        QTest::addRow("sqlite_master") << "sqlite_master.name = 'x'" << H << 1 << 1 << "desconocido";
        QTest::addRow("select word") << "SELECT = 1" << H << 1 << 1 << "SELECT";
        QTest::addRow("unknown field") << "U.NOEXISTE = '1'" << H << 1 << 1 << "U.NOEXISTE";
        QTest::addRow("bare column in sheets") << "SEXO = '1'" << H << 1 << 1 << "SEXO";
        QTest::addRow("icd field in sheets") << "CAUSA = 'A00'" << H << 1 << 1 << "VELMORIAS";
        QTest::addRow("sheet field in icd") << "U.SEXO = '2'" << C << 1 << 1 << "CATCIE10";
        // An unclosed quote is reported where it opens, column 10. An unclosed parenthesis is
        // reported at its opener, column 1.
        QTest::addRow("unclosed quote") << "U.SEXO = '2" << H << 1 << 10 << "comilla";
        QTest::addRow("unclosed paren") << "(U.SEXO = '2'" << H << 1 << 1 << "paréntesis";
        QTest::addRow("stray paren") << "U.SEXO = '2')" << H << 1 << 13 << "paréntesis";
        QTest::addRow("dangling and") << "U.SEXO = '2' And" << H << 1 << 14 << "And";
        QTest::addRow("dangling or line 2") << "U.SEXO = '2'\n Or" << H << 2 << 2 << "Or";
        // Number fields refuse any quoted value, even '5', and the error points at the opening
        // quote.
        QTest::addRow("number field text") << "U.EDAD = 'abc'" << H << 1 << 10 << "número";
        QTest::addRow("number field quoted number") << "U.EDAD = '5'" << H << 1 << 10 << "número";
        // '31/02/2004' is not a calendar date, and the error sits at its quote inside CDATE(,
        // column 28.
        QTest::addRow("no calendar date") << "CDATE(U.FECHAALTA) > CDATE('31/02/2004')" << H << 1 << 28 << "fecha";
        QTest::addRow("empty cdate") << "CDATE(U.FECHAALTA) = CDATE('')" << H << 1 << 28 << "fecha";
        QTest::addRow("text on date field") << "U.FECHAALTA = 'hola'" << H << 1 << 15 << "fecha";
        QTest::addRow("number on date field") << "U.FECHAALTA = 5" << H << 1 << 15 << "fecha";
        QTest::addRow("bad hash date") << "U.FECHAALTA = #2004/13/01#" << H << 1 << 15 << "fecha";
        QTest::addRow("function") << "UPPER(U.SEXO) = 'A'" << H << 1 << 1 << "funciones";
        QTest::addRow("cdate of text field") << "CDATE(U.SEXO) = '1'" << H << 1 << 7 << "CDATE";
        QTest::addRow("between") << "U.EDAD Between 1 And 5" << H << 1 << 8 << "Between";
        QTest::addRow("bracket pattern") << "U.PATERNO Like '[A-C]*'" << H << 1 << 16 << "corchetes";
        QTest::addRow("brackets") << "[U].SEXO = '1'" << H << 1 << 1 << "corchetes";
        // With ==, the second = is blamed, at column 9.
        QTest::addRow("double equals") << "U.SEXO == '2'" << H << 1 << 9 << "=";
        QTest::addRow("equals null") << "U.SEXO = Null" << H << 1 << 10 << "Is Null";
        QTest::addRow("no field") << "1 = 1" << H << 1 << 1 << "campo";
        QTest::addRow("missing connective") << "U.SEXO = '2' U.EDAD = 3" << H << 1 << 14 << "And u Or";
        // A missing operator is reported one past the end of the text: column 7, after the six
        // characters of U.SEXO.
        QTest::addRow("missing operator") << "U.SEXO" << H << 1 << 7 << "operador";
        QTest::addRow("like on number") << "U.EDAD Like '1*'" << H << 1 << 1 << "texto";
        // When the kinds are mixed, the right-hand field is blamed, at column 10.
        QTest::addRow("mixed kinds") << "U.EDAD = U.SEXO" << H << 1 << 10 << "comparar";
        QTest::addRow("other character") << "U.SEXO = '2' & 1" << H << 1 << 14 << "&";
        QTest::addRow("leading connective") << "\nAnd U.SEXO = '1'" << H << 2 << 1 << "And";
        // The first token that cannot stand where it stands, named, before
        // anything later in the text is read.
        QTest::addRow("in list") << "U.SEXO In ('1','2')" << H << 1 << 8 << "«In»";
        QTest::addRow("in list on line 2") << "U.SEXO = '1'\nAnd U.EDAD in (1, 2)" << H << 2 << 12 << "«in»";
        QTest::addRow("select star") << "Select * From VELMORIAS" << H << 1 << 1 << "«Select»";
        QTest::addRow("union") << "U.SEXO = '1' Union Select * From VELMORIAS" << H << 1 << 14 << "«Union»";
        QTest::addRow("union inside parentheses") << "(U.SEXO = '1' UNION Select 1)" << H << 1 << 15 << "«UNION»";
        QTest::addRow("exists") << "Exists (Select 1)" << H << 1 << 1 << "«Exists»";
        QTest::addRow("order by") << "U.SEXO = '1' Order By U.EDAD" << H << 1 << 14 << "«Order»";
        QTest::addRow("escape") << "U.PATERNO Like 'a!%' Escape '!'" << H << 1 << 22 << "«Escape»";
        QTest::addRow("glob") << "U.PATERNO Glob 'A*'" << H << 1 << 11 << "«Glob»";
        QTest::addRow("collate") << "U.SEXO = '1' Collate Binary" << H << 1 << 14 << "«Collate»";
        QTest::addRow("select as a value") << "U.SEXO = Select" << H << 1 << 10 << "«Select»";
        QTest::addRow("comma after a term") << "U.SEXO = '1', U.EDAD = 2" << H << 1 << 13 << "«,»";
        QTest::addRow("star after a field") << "U.EDAD * 2 = 4" << H << 1 << 8 << "«*»";
        // Drop at column 17 is named even though the ; after it would also be refused, because it
        // comes first.
        QTest::addRow("word before a bad character") << "U.SEXO = '1' Or Drop;" << H << 1 << 17 << "«Drop»";
        // The quote left open later in the text does not matter; In at column 8 is reported first.
        QTest::addRow("quote left open after a keyword") << "U.SEXO In ('1" << H << 1 << 8 << "«In»";
        QTest::addRow("unknown word before bad character") << "U.SEXO = '1' Xyz @" << H << 1 << 14 << "«Xyz»";
        // Nesting past thirty typed levels is refused at the thirty-first parenthesis.
        QTest::addRow("thirty-one parentheses") << QString("(").repeated(31) + "U.SEXO = '1'" + QString(")").repeated(31)
                                                << H << 1 << 31 << "se admiten 30";
        // 200000 unclosed opening parentheses are refused at the 31st, column 31, just as 31
        // balanced ones are.
        QTest::addRow("a pile of parentheses") << QString("(").repeated(200000) << H << 1 << 31 << "anidados";
        QTest::addRow("thirty-first on line 3") << "U.SEXO = '1' And " + QString("(").repeated(20) + "\n"
                                                       + QString("(").repeated(6) + "\n ((((((U.EDAD = 1"
                                                       + QString(")").repeated(31)
                                                << H << 3 << 6 << "anidados";
    }

    void rechaza()
    {
        QFETCH(QString, texto);
        QFETCH(Modo, modo);
        QFETCH(int, linea);
        QFETCH(int, columna);
        QFETCH(QString, palabra);
        const ResultadoCriterio r = compilaCriterio(texto, modo);
        QVERIFY(!r.ok());
        QCOMPARE(r.error.linea, linea);
        QCOMPARE(r.error.columna, columna);
        // The message only has to contain palabra, in any case, while texto() must begin with the
        // line and column in Spanish.
        QVERIFY2(r.error.mensaje.contains(palabra, Qt::CaseInsensitive), qPrintable(r.error.mensaje));
        QVERIFY(r.error.texto().startsWith(QStringLiteral("Línea %1, columna %2: ").arg(linea).arg(columna)));
    }

    // The deepest nesting taken is the one that costs the engine's parser
    // most at every level; one level more is refused where it opens.
    void profundidad_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("acepta");
        // treinta is 30 plain levels, exactly the limit.
        const QString treinta = QString("(").repeated(30) + "U.SEXO = '1'" + QString(")").repeated(30);
        QTest::addRow("twelve plain") << QString("(").repeated(12) + "U.SEXO = '2'" + QString(")").repeated(12) << true;
        QTest::addRow("thirty plain") << treinta << true;
        QTest::addRow("thirty costly") << test::criterioAnidado(30) << true;
        QTest::addRow("thirty-one costly") << test::criterioAnidado(31) << false;
        // Depth is counted along one nesting, not summed across neighbours. Two 30-level groups
        // and a 30-level criterioAnidado side by side pass, and the And Not before the last one
        // adds no level.
        QTest::addRow("thirty beside thirty") << treinta + " Or " + treinta + " And Not " + test::criterioAnidado(30) << true;
    }

    void profundidad()
    {
        QFETCH(QString, texto);
        QFETCH(bool, acepta);
        const ResultadoCriterio r = compilaCriterio(texto, Modo::Hojas);
        QCOMPARE(r.ok(), acepta);
        if (!acepta) {
            // error.posicion must equal the offset that parentesisDeMas finds for the first
            // parenthesis one level past 30.
            QCOMPARE(r.error.posicion, test::parentesisDeMas(texto));
            QCOMPARE(r.error.mensaje, QStringLiteral("demasiados paréntesis anidados: se admiten 30 niveles"));
        }
    }

    // A criteria of any length is written for the engine: a thousand terms
    // of one connective cost no nesting, and a long chain is cut into parts.
    void cadenaLarga()
    {
        // Odd i gives an EDAD number and even i an AFEC code. The 1000 Or terms therefore split
        // between two fields and fold into exactly two IN lists, while still binding 1000 values.
        const QString o = test::cadenaCriterio(1000, QStringLiteral("Or"), [](int i) {
            return i % 2 ? QStringLiteral("U.EDAD = %1").arg(i) : QStringLiteral("A.AFEC = 'X%1'").arg(i);
        });
        const ResultadoCriterio r = compilaCriterio(o, Modo::Hojas);
        QVERIFY2(r.ok(), qPrintable(r.error.texto()));
        QCOMPARE(r.condicion->valores.size(), 1000);
        QCOMPARE(r.condicion->sql.count(QLatin1String(" IN (")), 2); // one list for each field
        // Each line is an Or of two terms, and the lines are joined by And. Because And binds
        // first, one line's SEXO term and the next line's EDAD term form an And pair, which gives
        // about a thousand Or members and 2000 values.
        const QString mezcla = test::cadenaCriterio(1000, QStringLiteral("And"), [](int i) {
            return QStringLiteral("U.EDAD < %1 Or U.SEXO <> '%1'").arg(i);
        });
        const ResultadoCriterio m = compilaCriterio(mezcla, Modo::Hojas);
        QVERIFY2(m.ok(), qPrintable(m.error.texto()));
        QCOMPARE(m.condicion->valores.size(), 2000);
        // Cut into parts, the terms that nest deepest first.
        QVERIFY(m.condicion->sql.startsWith(QLatin1String("((U.\"SEXO\" <> ? AND U.\"EDAD\" < ? OR ")));
    }

    // Past the engine's number of bound values the text is refused in
    // Spanish, never by the engine.
    void demasiadosValores()
    {
        const QString t = test::cadenaCriterio(32767, QStringLiteral("Or"),
                                               [](int i) { return QStringLiteral("U.EDAD = %1").arg(i); });
        const ResultadoCriterio r = compilaCriterio(t, Modo::Hojas);
        QVERIFY(!r.ok());
        QCOMPARE(r.error.mensaje, QStringLiteral("el criterio pasa de 32766 valores"));
        QCOMPARE(r.error.linea, 1);
        // Dropping the last line leaves 32766 terms, which compile and bind exactly 32766 values.
        QCOMPARE(compilaCriterio(t.left(t.lastIndexOf(QLatin1Char('\n'))), Modo::Hojas).condicion->valores.size(), 32766);
    }

    // '' is an empty text, bound as one: a null would match nothing.
    void textoVacioNoEsNulo()
    {
        // Both '' literals must be bound as empty but non-null strings.
        const ResultadoCriterio r = compilaCriterio(QStringLiteral("U.SEXO <> '' And U.PATERNO Like ''"), Modo::Hojas);
        QVERIFY(r.ok());
        QCOMPARE(r.condicion->valores.size(), 2);
        for (const QVariant& v : r.condicion->valores)
            QVERIFY(!v.toString().isNull());
        // compilaTermino given a null QString must still bind a non-null empty text.
        const ResultadoCriterio t = compilaTermino(Modo::Hojas, QStringLiteral("U.SEXO"), QStringLiteral("="), QString());
        QVERIFY(!t.condicion->valores.front().toString().isNull());
    }

    void patron_data()
    {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("salida");
        // * becomes %, ? becomes _, and a typed % or _ passes through as an SQL wildcard.
        QTest::addRow("wildcards") << "*a?b%c_" << "%a_b%c_";
        // The escape character itself is doubled so that it matches literally.
        QTest::addRow("escape char literal") << "a\\b" << "a\\\\b";
        QTest::addRow("hash literal") << "#1" << "#1";
    }
    void patron()
    {
        QFETCH(QString, entrada);
        QFETCH(QString, salida);
        QCOMPARE(patronLike(entrada), salida);
    }

    // Injection attempts never reach the engine as SQL: the database keeps
    // its tables and rows, and the accepted ones match as plain values.
    void inyeccionNoCambiaNada()
    {
        test::Fixture f;
        test::siembraHojas(f.db());
        // One number covers both schema and data: the count of sqlite_master rows times 1000, plus
        // the VELMORIAS row count. A dropped table or a lost row changes it as long as the row
        // count stays under 1000.
        const auto foto = [&] {
            return f.db().rows(QStringLiteral("SELECT type, name FROM sqlite_master ORDER BY name")).size() * 1000
                + f.db().scalar(QStringLiteral("SELECT COUNT(*) FROM VELMORIAS")).toInt();
        };
        const int antes = foto();
        for (const QString& t : {QStringLiteral("U.SEXO = '2'; DROP TABLE VELMORIAS"),
                                 QStringLiteral("U.SEXO = '2' -- "), QStringLiteral("U.SEXO = '2' /* */"),
                                 QStringLiteral("U.SEXO IN (SELECT name FROM sqlite_master)"),
                                 QStringLiteral("U.SEXO = '2'' Or ''1''=''1'"),
                                 QStringLiteral("U.PATERNO = 'x''); DROP TABLE VELMORIAS; --'")}) {
            const ResultadoCriterio r = compilaCriterio(t, Modo::Hojas);
            // Texts that compile are run as real filters and must match no sheet.
            if (r.ok())
                QCOMPARE(test::llavesFiltradas(f.db(), *r.condicion).size(), 0);
        }
        QCOMPARE(foto(), antes);
        // The doubled apostrophe is a plain value, and the test expects exactly one seeded sheet
        // to match O'BRIEN.
        const ResultadoCriterio ok = compilaCriterio(QStringLiteral("U.PATERNO = 'O''BRIEN'"), Modo::Hojas);
        QCOMPARE(test::llavesFiltradas(f.db(), *ok.condicion).size(), 1);
    }

    void constructor_data()
    {
        QTest::addColumn<QString>("criterio");
        QTest::addColumn<Modo>("modo");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("operador");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<Conector>("conector");
        QTest::addColumn<QString>("esperado");
        QTest::addColumn<bool>("compila");
        const Modo H = Modo::Hojas;
        const Conector Y = Conector::And, O = Conector::Or;
        // An empty or blank criterion yields just the new term.
        QTest::addRow("first term") << "" << H << "U.SEXO" << "=" << "2" << Y << "U.SEXO = '2'" << true;
        // Trailing blanks are trimmed before the new line. And is written as "\nAnd " and Or as
        // "\n Or ", so the two connectives take the same width.
        QTest::addRow("and") << "U.SEXO = '2'  " << H << "A.AFEC" << "=" << "J18" << Y
                             << "U.SEXO = '2'\nAnd A.AFEC = 'J18'" << true;
        QTest::addRow("or") << "U.SEXO = '2'" << H << "A.AFEC" << "=" << "J18" << O
                            << "U.SEXO = '2'\n Or A.AFEC = 'J18'" << true;
        QTest::addRow("blanks only") << "   " << H << "U.SEXO" << "=" << "1" << Y << "U.SEXO = '1'" << true;
        // With no field, the criterion comes back unchanged.
        QTest::addRow("no field") << "U.SEXO = '1'" << H << "" << "=" << "1" << Y << "U.SEXO = '1'" << true;
        // An empty value is written as ''. That compiles for a text field, but not for a number
        // field, and a date field's CDATE('') fails too.
        QTest::addRow("empty text value") << "" << H << "U.SEXO" << "=" << "" << Y << "U.SEXO = ''" << true;
        QTest::addRow("empty number value") << "" << H << "U.EDAD" << "=" << "" << Y << "U.EDAD = ''" << false;
        QTest::addRow("empty date value") << "" << H << "U.FECHAALTA" << "=" << "" << Y
                                          << "CDATE(U.FECHAALTA) = CDATE('')" << false;
        // Apostrophes are doubled, so an injection attempt stays inside one literal.
        QTest::addRow("apostrophe") << "" << H << "U.PATERNO" << "=" << "O'BRIEN" << Y << "U.PATERNO = 'O''BRIEN'" << true;
        QTest::addRow("injection") << "" << H << "U.SEXO" << "=" << "2' Or '1'='1" << Y
                                   << "U.SEXO = '2'' Or ''1''=''1'" << true;
        // Date fields are wrapped in CDATE on both sides.
        QTest::addRow("date") << "" << H << "U.FECHAINGRESO" << "<" << "01/03/2004" << Y
                              << "CDATE(U.FECHAINGRESO) < CDATE('01/03/2004')" << true;
        QTest::addRow("number bare") << "" << H << "U.EDAD" << ">" << "18" << Y << "U.EDAD > 18" << true;
        // Numbers are written bare only when numeric. Anything else is quoted and then fails to
        // compile against a number field.
        QTest::addRow("number not numeric") << "" << H << "U.EDAD" << ">" << "1 Or 1=1" << Y << "U.EDAD > '1 Or 1=1'" << false;
        QTest::addRow("like") << "" << H << "U.PATERNO" << "Like" << "P*" << Y << "U.PATERNO Like 'P*'" << true;
        QTest::addRow("icd10") << "" << Modo::Cie10 << "CAUSA" << "Like" << "J1*" << Y << "CAUSA Like 'J1*'" << true;
    }

    void constructor()
    {
        QFETCH(QString, criterio);
        QFETCH(Modo, modo);
        QFETCH(QString, campo);
        QFETCH(QString, operador);
        QFETCH(QString, valor);
        QFETCH(Conector, conector);
        QFETCH(QString, esperado);
        QFETCH(bool, compila);
        // Each built string is compiled as well, so the builder and the compiler must agree on
        // what is valid.
        const QString r = agregaTermino(criterio, modo, campo, operador, valor, conector);
        QCOMPARE(r, esperado);
        const ResultadoCriterio c = compilaCriterio(r, modo);
        QCOMPARE(c.ok(), compila);
        if (!compila)
            QVERIFY(!c.error.mensaje.isEmpty());
    }

    void terminoUnico_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("operador");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("valores");
        // compilaTermino binds the value as typed without parsing it, so quotes and Or inside it
        // stay one text value.
        QTest::addRow("text as typed") << "U.CURP" << "=" << "O'BRIEN' Or '1'='1" << "U.\"CURP\" = ?"
                                       << "t:O'BRIEN' Or '1'='1";
        QTest::addRow("name folded") << "U.PATERNO" << "<>" << "Peña" << "velmorias_pliega(U.\"PATERNO\") <> ?"
                                     << "t:peña";
        QTest::addRow("name like folded") << "U.MATERNO" << "Like" << "*ÚÑEZ" << "velmorias_pliega(U.\"MATERNO\") LIKE ? ESCAPE '\\'"
                                          << "t:%úñez";
        QTest::addRow("number") << "U.EDAD" << ">=" << "18" << "U.\"EDAD\" >= ?" << "n:18";
        // Dates take the same path as in a criterion: day first to ISO, with the + before the
        // column.
        QTest::addRow("date") << "U.FECHAALTA" << "<" << "01/03/2004" << "+U.\"FECHAALTA\" < ?" << "t:2004-03-01";
        QTest::addRow("like") << "A.AFEC" << "Like" << "J1*" << "A.\"AFEC\" LIKE ? ESCAPE '\\'" << "t:J1%";
        // An empty sql column means the term must be refused with a message.
        QTest::addRow("bad number") << "U.EDAD" << "=" << "x" << "" << "";
        QTest::addRow("bad date") << "U.FECHAALTA" << "=" << "31/02/2004" << "" << "";
        QTest::addRow("bad field") << "U.NADA" << "=" << "1" << "" << "";
    }

    void terminoUnico()
    {
        QFETCH(QString, campo);
        QFETCH(QString, operador);
        QFETCH(QString, valor);
        QFETCH(QString, sql);
        QFETCH(QString, valores);
        const ResultadoCriterio r = compilaTermino(Modo::Hojas, campo, operador, valor);
        QCOMPARE(r.ok(), !sql.isEmpty());
        if (r.ok()) {
            QCOMPARE(r.condicion->sql, sql);
            QCOMPARE(textoValores(r.condicion->valores), valores);
        } else {
            QVERIFY(!r.error.mensaje.isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(TstCriterio)
#include "tst_criterio.moc"
