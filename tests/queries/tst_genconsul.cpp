/*
 * Drives GeneradorConsulta::ejecuta against the seeded sheet data and checks the temporary
 * GENCONSUL table it builds: its columns, its rows in insertion order, its storage types, and the
 * state and message returned for refused or empty requests. The helper peticion builds a request
 * with one equality condition, U.SEXO = 2 by default. The helper filas reads the table back as
 * pipe-joined rows, so whole tables compare as string lists. One fixture is shared by every slot,
 * so slots that check for "no table" drop GENCONSUL first. The last pair compiles generated
 * criteria of growing depth and length and requires each one either to run or to be refused by
 * compilaCriterio, never by a database exception.
 */
#include "fixture.h"
#include "queries/criterio.h"
#include "queries/genconsul.h"
#include "support_hojas.h"

#include <QtTest>

using namespace vel;
using namespace vel::queries;

namespace {
// The operator is always "=", applied to campo and valor; an empty criterio leaves the free
// criteria blank. No sort field is set here, so callers that need an order set campoOrden and
// descendente afterwards.
PeticionConsulta peticion(const QStringList& campos, const QString& campo = QStringLiteral("U.SEXO"),
                          const QString& valor = QStringLiteral("2"), const QString& criterio = {})
{
    PeticionConsulta p;
    p.campos = campos;
    p.campoCondicion = campo;
    p.operador = QStringLiteral("=");
    p.valor = valor;
    p.criterio = criterio;
    return p;
}

// Each row as "col=value" pieces, nulls as "~".
QStringList filas(db::Database& db)
{
    // Ordering by rowid gives the rows in the order the generator inserted them, so each
    // expectation lists that order; reading through temp. also requires the table to be in the
    // temporary schema.
    const db::RowSet r = db.rows(QStringLiteral("SELECT * FROM temp.GENCONSUL ORDER BY rowid"));
    QStringList out;
    for (int i = 0; i < r.size(); ++i) {
        QStringList f;
        for (int c = 0; c < r.columns.size(); ++c)
            f << (r.value(i, c).isNull() ? QStringLiteral("~") : r.text(i, c));
        out << f.join(QLatin1Char('|'));
    }
    return out;
}
} // namespace

class TstGenConsul : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The seeded rows are made once and shared by all slots, so any slot that changes data must
    // undo it.
    void initTestCase()
    {
        test::preparaEntorno();
        fx_ = std::make_unique<test::Fixture>();
        test::siembraHojas(fx_->db());
    }
    void cleanupTestCase() { fx_.reset(); }

    // Each row gives the chosen fields, a criterion, a sort field, and the expected columns and
    // rows. Columns always begin with FOLIO, NOVEK and FECHAALTA. Then comes each chosen field, as
    // one column or, for list fields such as AFEC, as six numbered slots; choosing FOLIO adds no
    // column of its own.
    void tabla_data()
    {
        QTest::addColumn<QStringList>("campos");
        QTest::addColumn<QString>("criterio");
        QTest::addColumn<QString>("orden");
        QTest::addColumn<QStringList>("columnas");
        QTest::addColumn<QStringList>("esperado");
        // b fills a slot the record has no entry for.
        const QString b = QStringLiteral("    ");
        QTest::addRow("EDAD AFEC FOLIO")
            << QStringList{"EDAD", "AFEC", "FOLIO"} << "" << "(ninguno)"
            << QStringList{"FOLIO", "NOVEK", "FECHAALTA", "EDAD", "AFEC01", "AFEC02", "AFEC03", "AFEC04", "AFEC05", "AFEC06"}
            << QStringList{"00000001|NOVEK000001|2004-03-05|25|J18|A09|R10|" + b + "|" + b + "|" + b,
                           "00000002|NOVEK000002|2004-01-02|41|J18|B01|B02|B03|B04|B05",
                           "00000001|NOVEK000002|2004-06-30|80|" + QStringList(6, b).join('|')};
        // The second record has no MEDICAPRE at all, so its first slot is null and the other five
        // are blank.
        QTest::addRow("only MEDICAPRE")
            << QStringList{"MEDICAPRE"} << "" << "(ninguno)"
            << QStringList{"FOLIO", "NOVEK", "FECHAALTA", "MEDICAPRE01", "MEDICAPRE02", "MEDICAPRE03", "MEDICAPRE04",
                           "MEDICAPRE05", "MEDICAPRE06"}
            << QStringList{"00000001|NOVEK000001|2004-03-05|01010|" + QStringList(5, b).join('|'),
                           "00000002|NOVEK000002|2004-01-02|~|" + QStringList(5, b).join('|'),
                           "00000001|NOVEK000002|2004-06-30|02020|03030|" + QStringList(4, b).join('|')};
        // With U.EDAD < 10, only two rows remain, and FOLIO adds nothing beyond the three key
        // columns.
        QTest::addRow("only FOLIO") << QStringList{"FOLIO"} << "U.EDAD < 10" << "(ninguno)"
                                    << QStringList{"FOLIO", "NOVEK", "FECHAALTA"}
                                    << QStringList{"00000002|NOVEK000001|2004-02-10", "00000009|NOVEK000003|2004-12-01"};
        // The second record fills all six CEDULA slots exactly.
        QTest::addRow("distinct physicians, six at most")
            << QStringList{"CEDULA"} << "I.CEDULA Is Not Null" << "(ninguno)"
            << QStringList{"FOLIO", "NOVEK", "FECHAALTA", "CEDULA01", "CEDULA02", "CEDULA03", "CEDULA04", "CEDULA05", "CEDULA06"}
            << QStringList{"00000001|NOVEK000001|2004-03-05|0001234|555|" + QStringList(4, b).join('|'),
                           "00000002|NOVEK000002|2004-01-02|C1|C2|C3|C4|C5|C6"};
        // The criterion names I.CEDULA, although CEDULA is not chosen: rows are still filtered by
        // it, and no CEDULA columns appear.
        QTest::addRow("criterion on an unchosen list")
            << QStringList{"PATERNO", "CURP"} << "I.CEDULA = '555'" << "(ninguno)"
            << QStringList{"FOLIO", "NOVEK", "FECHAALTA", "PATERNO", "CURP"}
            << QStringList{"00000001|NOVEK000001|2004-03-05|PÉREZ|0012"};
        // Sorting on U.EDAD descending gives ages 80, 41, 25.
        QTest::addRow("order desc") << QStringList{"EDAD", "PROMED"} << "U.EDAD > 20" << "U.EDAD"
                                    << QStringList{"FOLIO", "NOVEK", "FECHAALTA", "EDAD", "PROMED01", "PROMED02",
                                                   "PROMED03", "PROMED04", "PROMED05", "PROMED06"}
                                    << QStringList{"00000001|NOVEK000002|2004-06-30|80|" + QStringList(6, b).join('|'),
                                                   "00000002|NOVEK000002|2004-01-02|41|0100|0200|" + QStringList(4, b).join('|'),
                                                   "00000001|NOVEK000001|2004-03-05|25|8901|" + QStringList(5, b).join('|')};
    }

    void tabla()
    {
        QFETCH(QStringList, campos);
        QFETCH(QString, criterio);
        QFETCH(QString, orden);
        QFETCH(QStringList, columnas);
        QFETCH(QStringList, esperado);
        PeticionConsulta p = peticion(campos, QStringLiteral("U.SEXO"), QStringLiteral("2"), criterio);
        p.campoOrden = orden;
        // "(ninguno)" stands for no order; any real sort field here is sorted descending.
        p.descendente = orden != QLatin1String("(ninguno)");
        GeneradorConsulta g(fx_->db());
        const ResultadoConsulta r = g.ejecuta(p);
        // The enum values are compared as ints so that QCOMPARE can print them on failure.
        QCOMPARE(int(r.estado), int(ResultadoConsulta::Estado::Hecho));
        QCOMPARE(fx_->db().columns(QStringLiteral("GENCONSUL")), columnas);
        QCOMPARE(filas(fx_->db()), esperado);
        // r.filas must agree with the number of rows actually written.
        QCOMPARE(r.filas, esperado.size());
    }

    void tiposDeColumna()
    {
        // The result is not checked; this slot only looks at the storage classes that SQLite
        // recorded.
        GeneradorConsulta(fx_->db()).ejecuta(peticion({QStringLiteral("EDAD"), QStringLiteral("FECHAINGRESO")}));
        // typeof reports the stored class: EDAD is kept as integer, while FOLIO stays text, so
        // values like 00000001 keep their leading zeros.
        QCOMPARE(fx_->db().scalar(QStringLiteral("SELECT typeof(EDAD) FROM temp.GENCONSUL LIMIT 1")).toString(),
                 QStringLiteral("integer"));
        QCOMPARE(fx_->db().scalar(QStringLiteral("SELECT typeof(FOLIO) FROM temp.GENCONSUL LIMIT 1")).toString(),
                 QStringLiteral("text"));
        QVERIFY(!fx_->db().tables().contains(QStringLiteral("GENCONSUL"), Qt::CaseInsensitive)); // temp only
    }

    // R marks a request refused before any statement is built; E marks criteria rejected by the
    // compiler, whose message carries a 1-based line and column.
    void rechazos_data()
    {
        QTest::addColumn<QStringList>("campos");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("criterio");
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("mensaje");
        const int R = int(ResultadoConsulta::Estado::Rechazo), E = int(ResultadoConsulta::Estado::ErrorCriterio);
        // An empty condition field is refused even though a criterion is given.
        QTest::addRow("no condition field with criteria") << QStringList{"EDAD"} << "" << "U.SEXO = '1'" << R
                                                          << "Debe primero seleccionar al menos un campo de condición...";
        QTest::addRow("no fields") << QStringList{} << "U.SEXO" << "" << R
                                   << "Debe primero seleccionar al menos un campo para la tabla...";
        // A name outside the exportable list is refused by name, so text shaped like SQL never
        // reaches a statement.
        QTest::addRow("foreign field name") << QStringList{"EDAD) FROM x; --"} << "U.SEXO" << "" << R
                                            << "El campo «EDAD) FROM x; --» no se puede exportar";
        // Names are matched without regard to case: "edad" repeats "EDAD", and the message quotes
        // the later spelling.
        QTest::addRow("field twice") << QStringList{"EDAD", "edad"} << "U.SEXO" << "" << R
                                     << "El campo «edad» está repetido";
        // Column 14 is where the trailing "Or" starts in "U.SEXO = '1' Or", counting from 1.
        QTest::addRow("bad criteria") << QStringList{"EDAD"} << "U.SEXO" << "U.SEXO = '1' Or" << E
                                      << "Línea 1, columna 14: falta una condición después de «Or»";
    }

    void rechazos()
    {
        QFETCH(QStringList, campos);
        QFETCH(QString, campo);
        QFETCH(QString, criterio);
        QFETCH(int, estado);
        QFETCH(QString, mensaje);
        // The table is dropped first, so the final check shows that the refusal built nothing,
        // rather than showing a table left by an earlier slot.
        fx_->db().dropWorkTable(QStringLiteral("GENCONSUL"));
        const ResultadoConsulta r = GeneradorConsulta(fx_->db()).ejecuta(peticion(campos, campo, QStringLiteral("2"), criterio));
        QCOMPARE(int(r.estado), estado);
        QCOMPARE(r.mensaje, mensaje);
        // An empty column list stands for no GENCONSUL table at all.
        QVERIFY(fx_->db().columns(QStringLiteral("GENCONSUL")).isEmpty());
    }

    void sinRegistros()
    {
        // No seeded record has SEXO 9, so the query runs but matches nothing.
        const ResultadoConsulta r = GeneradorConsulta(fx_->db()).ejecuta(peticion({QStringLiteral("EDAD")}, QStringLiteral("U.SEXO"), QStringLiteral("9")));
        QCOMPARE(int(r.estado), int(ResultadoConsulta::Estado::SinRegistros));
        QCOMPARE(r.mensaje, QStringLiteral("La consulta creada no encontro registros\nque cumplan las condiciones señaladas"));
        // Unlike a refusal, an empty result still leaves the table in place, created with no rows.
        QCOMPARE(fx_->db().scalar(QStringLiteral("SELECT COUNT(*) FROM temp.GENCONSUL")).toInt(), 0);
    }

    // A failure while the slots are filled leaves no half-built table.
    void fallaSinTablaAMedias()
    {
        db::Database& db = fx_->db();
        // A temporary table of the same name hides the conditions from the fill.
        db.exec(QStringLiteral("CREATE TEMP TABLE AFECCIONES (X TEXT)"));
        QVERIFY_THROWS_EXCEPTION(db::DbError,
                                 GeneradorConsulta(db).ejecuta(peticion({QStringLiteral("EDAD"), QStringLiteral("AFEC")})));
        db.exec(QStringLiteral("DROP TABLE temp.AFECCIONES"));
        // After the throw, no GENCONSUL remains and no transaction is left open: building and
        // filling must be undone together on error.
        QVERIFY(db.columns(QStringLiteral("GENCONSUL")).isEmpty());
        QCOMPARE(db.transactionDepth(), 0);
    }

    void valorDeLaCajaNoEsSintaxis()
    {
        // The apostrophe in O'BRIEN has to be taken as part of the value; exactly one seeded
        // record matches it.
        const ResultadoConsulta r = GeneradorConsulta(fx_->db()).ejecuta(
            peticion({QStringLiteral("PATERNO")}, QStringLiteral("U.PATERNO"), QStringLiteral("O'BRIEN")));
        QCOMPARE(int(r.estado), int(ResultadoConsulta::Estado::Hecho));
        QCOMPARE(r.filas, 1);
    }

    // Whatever the nesting and the length of the chains at each level, the
    // export's statement is either taken by the engine or refused by the
    // compiler at a parenthesis, in Spanish: never the engine's own error.
    void nuncaElErrorDelMotor_data()
    {
        QTest::addColumn<int>("niveles");
        QTest::addColumn<int>("largo");
        // 31 is one level past test::kNivelesAdmitidos; chains of 300 terms are the lengths
        // expected to reach the engine's size limit.
        for (int niveles : {1, 5, 10, 20, 30, 31})
            for (int largo : {1, 17, 40, 300})
                QTest::addRow("%d levels, chains of %d", niveles, largo) << niveles << largo;
    }

    void nuncaElErrorDelMotor()
    {
        QFETCH(int, niveles);
        QFETCH(int, largo);
        // Each term cycles through a numeric comparison, a Like and a Not Like; ages are offset by
        // 1000 per level so that levels differ.
        const auto cadena = [largo](const QString& conector, int nivel) {
            return test::cadenaCriterio(largo, conector, [nivel](int i) {
                switch (i % 3) {
                case 0: return QStringLiteral("U.EDAD > %1").arg(1000 * nivel + i);
                case 1: return QStringLiteral("A.AFEC Like 'Z%1*'").arg(i);
                default: return QStringLiteral("U.PATERNO Not Like '%1*'").arg(i);
                }
            });
        };
        QString texto = QStringLiteral("U.NOMBRE <> 'ñ'");
        // Each pass wraps the text built so far in Not (...) behind an Or chain and an And chain,
        // so niveles passes give niveles nested parentheses.
        for (int n = niveles; n > 0; --n)
            texto = QStringLiteral("%1 Or U.EDAD > 1 And %2 And Not (%3)")
                        .arg(cadena(QStringLiteral("Or"), n), cadena(QStringLiteral("And"), n), texto);
        const ResultadoCriterio c = compilaCriterio(texto, Modo::Hojas);
        if (niveles > test::kNivelesAdmitidos) {
            QVERIFY(!c.ok());
            QCOMPARE(c.error.mensaje, QStringLiteral("demasiados paréntesis anidados: se admiten 30 niveles"));
            // Past the limit, the position must be the first parenthesis too many, as found by
            // test::parentesisDeMas.
            QCOMPARE(c.error.posicion, test::parentesisDeMas(texto));
            return;
        }
        if (!c.ok()) {
            // Only hundreds of terms at every level go past what the engine takes.
            QVERIFY2(largo > 40, qPrintable(c.error.texto()));
            // Within the depth limit, a refusal is allowed only for size, and its position must
            // land on a "(".
            QVERIFY2(c.error.mensaje.startsWith(QLatin1String("el criterio es demasiado complejo")), qPrintable(c.error.mensaje));
            QCOMPARE(texto.at(c.error.posicion), QLatin1Char('('));
            return;
        }
        // Dropping the table means that a table from another data row cannot hide a failure to
        // build.
        fx_->db().dropWorkTable(QStringLiteral("GENCONSUL"));
        ResultadoConsulta r;
        try {
            r = GeneradorConsulta(fx_->db()).ejecuta(peticion({QStringLiteral("EDAD")}, QStringLiteral("U.SEXO"),
                                                              QStringLiteral("2"), texto));
        } catch (const db::DbError& e) {
            QFAIL(qPrintable(e.message()));
        }
        // Either state is accepted; what matters is that no exception was thrown.
        QVERIFY(r.estado == ResultadoConsulta::Estado::Hecho || r.estado == ResultadoConsulta::Estado::SinRegistros);
    }

private:
    std::unique_ptr<test::Fixture> fx_;
};

// No widgets are created, so no GUI application object is needed.
QTEST_GUILESS_MAIN(TstGenConsul)
#include "tst_genconsul.moc"
