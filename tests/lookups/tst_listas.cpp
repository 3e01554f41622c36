/*
 * Checks the catalogue lookup statements against a test database: every named list, the geographic
 * lists and the establishments list. Each test builds a fresh test::Fixture and fills the tables
 * it needs through the catalogue helpers. It then asks the lookups functions for a Sentencia and
 * runs its sql with its separate valores through db.rows. The checks cover column names and order,
 * the sort by the first column, which rows the restrictions drop, and that text passed as a value
 * is matched as data rather than read as part of the SQL.
 */
#include "fixture.h"
#include "support_catalogos.h"

#include "lookups/listas.h"

#include <QtTest>

using namespace vel;
using lookups::ListaCatalogo;
using lookups::Sentencia;

namespace {

// The first column of every row of a statement.
QStringList codigos(db::Database& db, const Sentencia& s)
{
    QStringList r;
    // Passes s.valores alongside s.sql rather than inside it; an empty result gives an empty list.
    const db::RowSet rs = db.rows(s.sql, s.valores);
    for (int i = 0; i < rs.size(); ++i)
        r << rs.text(i, 0);
    return r;
}

} // namespace

class TstListas : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this once before any test function, so the environment is ready before the
    // first Fixture is built.
    void initTestCase() { test::preparaEntorno(); }

    // Every named list runs against the year database's schema and gives
    // its catalogue's code first, then the description (and the unit for
    // the physicians), sorted by code.
    void everyListRuns_data()
    {
        QTest::addColumn<int>("lista");
        QTest::addColumn<QStringList>("columnas");
        // The enum is stored in an int column, because the data column is declared as int, and
        // everyListRuns casts it back.
        auto fila = [](ListaCatalogo l, const char* nombre, QStringList columnas) {
            QTest::newRow(nombre) << int(l) << columnas;
        };
        fila(ListaCatalogo::TiposEdad, "age units", {"IDTIPOEDAD", "DESCRIP"});
        fila(ListaCatalogo::Sexos, "sexes", {"IDSEXO", "DESCRIP"});
        fila(ListaCatalogo::Derechohabiencia, "entitlements", {"LLAVEDER", "DESCRIP"});
        fila(ListaCatalogo::MotivosAtencion, "reasons", {"IDMOTATE", "DESCRIP"});
        fila(ListaCatalogo::TiposCama, "beds", {"IDTIPOCAMA", "DESTIPOCAMA"});
        fila(ListaCatalogo::Enviados, "destinations", {"IDENVIADO", "DESCRIP"});
        fila(ListaCatalogo::Estados, "states", {"EDO", "DESCRIP"});
        fila(ListaCatalogo::Medicamentos, "medicines", {"IDMEDICAMENTO", "DESCRIP"});
        // The physicians' list is the only one here with three columns, with its unit key last; it
        // is also the one that takes the unit key as a value.
        fila(ListaCatalogo::MedicosUnidad, "physicians of a unit", {"CEDULA", "NOMBREMED", "NOVEK"});
        fila(ListaCatalogo::IRA, "respiratory", {"IDIRA", "DESCRIP"});
        fila(ListaCatalogo::PlanEda, "diarrhoea plan", {"IDPLAN", "DESCRIP"});
        fila(ListaCatalogo::SobresEda, "sachets", {"IDSOBRES", "DESCRIP"});
        fila(ListaCatalogo::TiposVelmoria, "attendance kinds", {"IDTIPOVELMORIA", "DESCRIP"});
        fila(ListaCatalogo::SiNoSinNueve, "yes/no", {"IDSINO", "DESCRIP"});
        fila(ListaCatalogo::Procedimientos, "procedures", {"CVE_PROC", "DESCRIP"});
        fila(ListaCatalogo::Instituciones, "institutions", {"CINSCVE", "DESCRIP"});
        fila(ListaCatalogo::TiposUnidad, "unit kinds", {"CTUNCVE", "DESCRIP"});
    }
    void everyListRuns()
    {
        QFETCH(int, lista);
        QFETCH(QStringList, columnas);
        test::Fixture fx;
        const auto l = ListaCatalogo(lista);
        db::Params valores;
        // valoresDeLista tells how many values the list takes, and each is filled with the same
        // unit key. Lists that take none get an empty Params, and the physicians' list gets the
        // unit DFSSA000123.
        for (int i = 0; i < lookups::valoresDeLista(l); ++i)
            valores << QStringLiteral("DFSSA000123");
        const Sentencia s = lookups::sentenciaLista(l, valores);
        // An empty sql is how sentenciaLista refuses a wrong number of values, so a non-empty one
        // shows the count matched.
        QVERIFY(!s.sql.isEmpty());
        const db::RowSet rs = fx.db().rows(s.sql, s.valores);
        QStringList vistas;
        // Column names are compared upper-cased, so the case the schema uses does not matter.
        for (const QString& c : rs.columns)
            vistas << c.toUpper();
        QCOMPARE(vistas, columnas);
        // Each first-column value must compare no greater than the next as a string. Starting at 1
        // lets an empty or one-row result pass unchecked.
        for (size_t r = 1; r < rs.rows.size(); ++r)
            QVERIFY(rs.rows[r - 1].value(0).toString() <= rs.rows[r].value(0).toString());
    }

    void wrongNumberOfValuesGivesNoStatement()
    {
        // The physicians' list takes one unit key and gets none, and the sexes' list takes none
        // and gets one; both give an empty statement.
        QVERIFY(lookups::sentenciaLista(ListaCatalogo::MedicosUnidad).sql.isEmpty());
        QVERIFY(lookups::sentenciaLista(ListaCatalogo::Sexos, {QStringLiteral("1")}).sql.isEmpty());
    }

    void restrictedLists()
    {
        test::Fixture fx;
        db::Database& db = fx.db();
        test::llenaCatalogo(db, QStringLiteral("CatSiNo"), {QStringLiteral("IDSINO"), QStringLiteral("DESCRIP")},
                            {{"9", "NO ESPECIFICADO"}, {"2", "NO"}, {"1", "SI"}});
        // Of codes 9, 2 and 1, SiNoSinNueve leaves out 9 and returns the rest sorted by code: 1,
        // 2.
        QCOMPARE(codigos(db, lookups::sentenciaLista(ListaCatalogo::SiNoSinNueve)), QStringList({"1", "2"}));

        test::llenaCatalogo(db, QStringLiteral("CATCIE9MC"), {QStringLiteral("CVE_PROC"), QStringLiteral("DESCRIP")},
                            {{"8904", "ENTREVISTA"}, {"89", "CAPÍTULO"}, {"890", "GRUPO"}, {"0001", "OTRO"}});
        // Of 8904, 89, 890 and 0001, only the two four-character codes come back, in code order:
        // 0001 before 8904.
        QCOMPARE(codigos(db, lookups::sentenciaLista(ListaCatalogo::Procedimientos)), QStringList({"0001", "8904"}));

        test::llenaCatalogo(db, QStringLiteral("Medicos"),
                            {QStringLiteral("NOVEK"), QStringLiteral("CEDULA"), QStringLiteral("NOMBREMED")},
                            {{"DFSSA000123", "2", "B"}, {"DFSSA000123", "1", "A"}, {"MCSSA001234", "3", "C"}});
        // The table stores NOVEK first, yet the list gives CEDULA as its first column. Unit
        // DFSSA000123 has cedulas 2 and 1, which come back sorted, and MCSSA001234's physician is
        // left out.
        QCOMPARE(codigos(db, lookups::sentenciaLista(ListaCatalogo::MedicosUnidad, {QStringLiteral("DFSSA000123")})),
                 QStringList({"1", "2"}));
        // The unit key is a value, never part of the statement.
        QCOMPARE(codigos(db, lookups::sentenciaLista(ListaCatalogo::MedicosUnidad,
                                                     {QStringLiteral("X' OR '1'='1")})),
                 QStringList());
    }

    void geographicLists_data()
    {
        QTest::addColumn<QString>("lista");
        QTest::addColumn<QString>("edo");
        QTest::addColumn<QString>("mpo");
        QTest::addColumn<QStringList>("filas");
        // Each expected entry is the row's key columns joined by spaces; for states it is the code
        // alone.
        QTest::addRow("states") << "Estados" << "" << "" << QStringList{"09", "15", "19", "31"};
        QTest::addRow("jurisdictions of every state") << "Jurisd" << "" << "" << QStringList{"09 01", "09 03", "15 01"};
        // A state made only of blanks gives the same rows as no state at all.
        QTest::addRow("jurisdictions, blank state") << "Jurisd" << "   " << "" << QStringList{"09 01", "09 03", "15 01"};
        QTest::addRow("jurisdictions of one state") << "Jurisd" << "09" << "" << QStringList{"09 01", "09 03"};
        QTest::addRow("municipalities of every state")
            << "Mpo" << "" << "" << QStringList{"09 01 010", "09 03 003", "09 03 905", "15 01 106"};
        QTest::addRow("municipalities of one state") << "Mpo" << "15" << "" << QStringList{"15 01 106"};
        QTest::addRow("localities of a municipality") << "Loc" << "09" << "003" << QStringList{"09 003 0001", "09 003 0002"};
        // With the municipality empty no locality matches, rather than every locality of the
        // state.
        QTest::addRow("localities, empty municipality") << "Loc" << "09" << "" << QStringList{};
    }
    void geographicLists()
    {
        QFETCH(QString, lista);
        QFETCH(QString, edo);
        QFETCH(QString, mpo);
        QFETCH(QStringList, filas);
        test::Fixture fx;
        test::llenaGeografia(fx.db());
        Sentencia s;
        // The lista column picks which statement builder runs; anything other than Estados, Jurisd
        // or Mpo is taken as the localities list.
        if (lista == QLatin1String("Estados"))
            s = lookups::sentenciaEstados();
        else if (lista == QLatin1String("Jurisd"))
            s = lookups::sentenciaJurisd(edo);
        else if (lista == QLatin1String("Mpo"))
            s = lookups::sentenciaMpo(edo);
        else
            s = lookups::sentenciaLocalidad(edo, mpo);
        const db::RowSet rs = fx.db().rows(s.sql, s.valores);
        QStringList claves;
        for (int i = 0; i < rs.size(); ++i) {
            QStringList partes;
            // Every column but the last, the description, makes up the key: a jurisdiction row of
            // 09, 01 and a description gives 09 01.
            for (int c = 0; c + 1 < rs.columns.size(); ++c)
                partes << rs.text(i, c);
            // States keep only their code, the first column.
            claves << (lista == QLatin1String("Estados") ? rs.text(i, 0) : partes.join(QLatin1Char(' ')));
        }
        QCOMPARE(claves, filas);
        // Every geographic list ends with the description column, whatever comes before it.
        QCOMPARE(rs.columns.last().toUpper(), QStringLiteral("DESCRIP"));
    }

    void establishments_data()
    {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QStringList>("unidades");
        // Unit type Z is not in SECTUN: only the whole catalogue (other codes) shows it.
        QTest::addRow("whole country without PRIVADO") << "99" << 2
                                                       << QStringList{"DFSSA000123", "DFSSA000456", "MCSSA001234"};
        // With a single state, here with code 8, PRIVADO stays in the list.
        QTest::addRow("one state keeps PRIVADO") << "09" << 8 << QStringList{"DFSSA000123", "DFSSA000456", "PRIVADO"};
        QTest::addRow("code 1 filters as well") << "15" << 1 << QStringList{"MCSSA001234"};
        // A state with no units gives an empty list, not the whole catalogue.
        QTest::addRow("state without units") << "31" << 2 << QStringList{};
        QTest::addRow("other code: whole catalogue")
            << "15" << 5 << QStringList{"DFIMS000777", "DFSSA000123", "DFSSA000456", "MCSSA001234", "PRIVADO"};
        // The state text is bound as a value, so this quoted text matches no state and yields
        // nothing.
        QTest::addRow("state is a value") << "09' OR '1'='1" << 2 << QStringList{};
    }
    void establishments()
    {
        QFETCH(QString, estado);
        QFETCH(int, codigo);
        QFETCH(QStringList, unidades);
        test::Fixture fx;
        test::llenaUnidades(fx.db());
        const Sentencia s = lookups::sentenciaNovek(codigo, estado);
        // Unit keys come from the first column, in the order the statement returns them.
        QCOMPARE(codigos(fx.db(), s), unidades);
        const db::RowSet rs = fx.db().rows(s.sql, s.valores);
        // The list has ten columns whatever the filter, with DESCUNIDAD second and CCOMCVE last.
        QCOMPARE(rs.columns.size(), 10);
        QCOMPARE(rs.columns.at(1).toUpper(), QStringLiteral("DESCUNIDAD"));
        QCOMPARE(rs.columns.at(9).toUpper(), QStringLiteral("CCOMCVE"));
    }
};

// Builds a main that runs the test object without a GUI application; the moc include is needed
// because the Q_OBJECT class lives in this .cpp file.
QTEST_GUILESS_MAIN(TstListas)
#include "tst_listas.moc"
