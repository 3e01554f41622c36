/*
 * Checks the description lookups on outcome, failure and duplicate keys. busqueda maps a name to a
 * lambda that calls the matching lookup with keys taken by position from a QStringList. outcomes
 * compares the returned state and text with each data row. closedConnectionFails runs every lookup
 * after closing the connection. failures hands BuscaDescripcion bad table, column or key
 * arguments. Most test functions build a fresh test::Fixture and refill it with llena, so no case
 * depends on another.
 */
#include "fixture.h"
#include "support_catalogos.h"

#include "lookups/descripciones.h"

#include <QtTest>
#include <functional>

using namespace vel;
using lookups::Descripcion;

namespace {

using Busqueda = std::function<Descripcion(db::Database&, const QStringList&)>;

// Every lookup by name, so that one table can drive them all.
Busqueda busqueda(const QString& nombre)
{
    // a.value(i) yields an empty QString past the end of the list, so a lambda given fewer keys
    // sees "" for the rest.
    if (nombre == QLatin1String("Estado"))
        return [](db::Database& db, const QStringList& a) { return lookups::BuscaDescEstado(db, a.value(0)); };
    if (nombre == QLatin1String("Mpo"))
        return [](db::Database& db, const QStringList& a) { return lookups::BuscaDescMpo(db, a.value(0), a.value(1)); };
    if (nombre == QLatin1String("Jurisd"))
        return [](db::Database& db, const QStringList& a) {
            return lookups::BuscaDescJurisd(db, a.value(0), a.value(1));
        };
    if (nombre == QLatin1String("Localidad"))
        return [](db::Database& db, const QStringList& a) {
            return lookups::BuscaDescLocalidad(db, a.value(0), a.value(1), a.value(2));
        };
    if (nombre == QLatin1String("Novek"))
        return [](db::Database& db, const QStringList& a) { return lookups::BuscaDescNovek(db, a.value(0)); };
    if (nombre == QLatin1String("TipoEdad"))
        return [](db::Database& db, const QStringList& a) { return lookups::BuscaDescTipoEdad(db, a.value(0)); };
    // Physician and bed-type lookups go through the generic BuscaDescripcion with table, key
    // columns, description column and key values in matching order.
    if (nombre == QLatin1String("Medico"))
        return [](db::Database& db, const QStringList& a) {
            return lookups::BuscaDescripcion(db, QStringLiteral("Medicos"),
                                             {QStringLiteral("NOVEK"), QStringLiteral("CEDULA")},
                                             QStringLiteral("NOMBREMED"), {a.value(0), a.value(1)});
        };
    if (nombre == QLatin1String("TipoCama"))
        return [](db::Database& db, const QStringList& a) {
            return lookups::BuscaDescripcion(db, QStringLiteral("CATTIPOCAMA"), {QStringLiteral("IDTIPOCAMA")},
                                             QStringLiteral("DESTIPOCAMA"), {a.value(0)});
        };
    // An unknown name returns an empty std::function, and calling it throws
    // std::bad_function_call, so every data row must use one of the names above.
    return {};
}

// Holds the eight names busqueda handles, so closedConnectionFails covers each lookup.
const QStringList kTodas = {QStringLiteral("Estado"),   QStringLiteral("Mpo"),      QStringLiteral("Jurisd"),
                            QStringLiteral("Localidad"), QStringLiteral("Novek"),   QStringLiteral("TipoEdad"),
                            QStringLiteral("Medico"),   QStringLiteral("TipoCama")};

} // namespace

class TstDescripciones : public QObject {
    Q_OBJECT

private:
    static void llena(db::Database& db)
    {
        test::llenaGeografia(db);
        test::llenaUnidades(db);
        // Row "7" stores a NULL description to check that a null column still counts as found,
        // with empty text.
        test::llenaCatalogo(db, QStringLiteral("CatTipoEdad"), {QStringLiteral("IdTipoEdad"), QStringLiteral("DESCRIP")},
                            {{"0", "HORAS"}, {"3", "AÑOS"}, {"7", QVariant()}});
        // The single physician row belongs to DFSSA000123, so the same CEDULA under another NOVEK
        // must miss.
        test::llenaCatalogo(db, QStringLiteral("Medicos"),
                            {QStringLiteral("NOVEK"), QStringLiteral("CEDULA"), QStringLiteral("NOMBREMED")},
                            {{"DFSSA000123", "000000001234567", "PÉREZ LÓPEZ JUAN"}});
        test::llenaCatalogo(db, QStringLiteral("CATTIPOCAMA"),
                            {QStringLiteral("IDTIPOCAMA"), QStringLiteral("DESTIPOCAMA")}, {{"1", "CAMA CENSABLE"}});
    }

private Q_SLOTS:
    void initTestCase() { test::preparaEntorno(); }

    void outcomes_data()
    {
        QTest::addColumn<QString>("busqueda");
        QTest::addColumn<QStringList>("claves");
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("texto");
        // The state enum is stored as int so the data column is a plain int; outcomes compares it
        // with int(d.estado).
        const int si = int(Descripcion::Estado::Encontrada);
        const int no = int(Descripcion::Estado::Inexistente);
        // Each missing-key row expects this text rather than an empty string, which sets "not
        // found" apart from a failed lookup.
        const QString cve = QStringLiteral("CVE INEXISTENTE");

        QTest::addRow("state found") << "Estado" << QStringList{"09"} << si << "CIUDAD DE MÉXICO";
        QTest::addRow("state missing") << "Estado" << QStringList{"88"} << no << cve;
        // Keys are not trimmed: " 09 " does not equal "09".
        QTest::addRow("state with blanks is another key") << "Estado" << QStringList{" 09 "} << no << cve;
        QTest::addRow("state empty") << "Estado" << QStringList{""} << no << cve;
        // The key is a bound value: an apostrophe is just a character that no key holds.
        QTest::addRow("apostrophe is not found, not a failure") << "Estado" << QStringList{"0'9"} << no << cve;
        // If this text were spliced into the SQL it would match rows; getting Inexistente shows it
        // is bound as a value.
        QTest::addRow("injection text is only a key") << "Estado" << QStringList{"09' OR '1'='1"} << no << cve;
        QTest::addRow("municipality found") << "Mpo" << QStringList{"09", "003"} << si << "Coyoacán";
        QTest::addRow("municipality of another state") << "Mpo" << QStringList{"15", "905"} << no << cve;
        QTest::addRow("jurisdiction found") << "Jurisd" << QStringList{"09", "03"} << si << "COYOACÁN";
        QTest::addRow("jurisdiction missing") << "Jurisd" << QStringList{"15", "03"} << no << cve;
        QTest::addRow("locality found") << "Localidad" << QStringList{"09", "003", "0002"} << si << "Santa Úrsula";
        QTest::addRow("locality under another municipality") << "Localidad" << QStringList{"09", "106", "0001"} << no
                                                             << cve;
        QTest::addRow("establishment reads DESCUNIDAD") << "Novek" << QStringList{"DFSSA000123"} << si
                                                        << "HOSPITAL GENERAL NORTE";
        QTest::addRow("establishment missing") << "Novek" << QStringList{"DFSSA999999"} << no << cve;
        QTest::addRow("age unit found") << "TipoEdad" << QStringList{"3"} << si << "AÑOS";
        // Found with empty text: the state, not the text, tells a null description from a missing
        // key.
        QTest::addRow("age unit with null description") << "TipoEdad" << QStringList{"7"} << si << "";
        QTest::addRow("age unit empty key") << "TipoEdad" << QStringList{""} << no << cve;
        QTest::addRow("physician of the unit") << "Medico" << QStringList{"DFSSA000123", "000000001234567"} << si
                                               << "PÉREZ LÓPEZ JUAN";
        QTest::addRow("physician of another unit") << "Medico" << QStringList{"MCSSA001234", "000000001234567"} << no
                                                   << cve;
        // Bed types read DESTIPOCAMA, showing the description column is a parameter.
        QTest::addRow("other description column") << "TipoCama" << QStringList{"1"} << si << "CAMA CENSABLE";
    }
    void outcomes()
    {
        QFETCH(QString, busqueda);
        QFETCH(QStringList, claves);
        QFETCH(int, estado);
        QFETCH(QString, texto);
        test::Fixture fx;
        llena(fx.db());
        // The global-scope qualifier is needed because the local QString busqueda hides the
        // function.
        const Descripcion d = ::busqueda(busqueda)(fx.db(), claves);
        QCOMPARE(int(d.estado), estado);
        QCOMPARE(d.texto, texto);
    }

    // A lookup that cannot run answers "" and says it failed, so that no
    // check takes it for a found code.
    void closedConnectionFails_data()
    {
        QTest::addColumn<QString>("busqueda");
        for (const QString& b : kTodas)
            QTest::addRow("%s", qPrintable(b)) << b;
    }
    void closedConnectionFails()
    {
        QFETCH(QString, busqueda);
        test::Fixture fx;
        llena(fx.db());
        // The connection is closed only after filling, so the data exists but no lookup can run.
        fx.db().close();
        // Three keys are enough for every lookup; those taking fewer ignore the extra ones.
        const Descripcion d = ::busqueda(busqueda)(fx.db(), {"09", "003", "0002"});
        QVERIFY(d.fallo());
        // Exactly one of the three states must hold.
        QVERIFY(!d.encontrada());
        QVERIFY(!d.inexistente());
        QCOMPARE(d.texto, QString());
    }

    void failures_data()
    {
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<QStringList>("columnas");
        QTest::addColumn<QString>("descripcion");
        QTest::addColumn<QVariantList>("valores");
        // Empty key columns and values, then counts that differ, both hand BuscaDescripcion
        // arguments that cannot form a lookup.
        QTest::addRow("nothing to look up") << "CATESTADOS" << QStringList{} << "DESCRIP" << QVariantList{};
        QTest::addRow("keys and values differ") << "CATESTADOS" << QStringList{"EDO"} << "DESCRIP"
                                                << QVariantList{"09", "10"};
        QTest::addRow("missing table") << "CATNOEXISTE" << QStringList{"EDO"} << "DESCRIP" << QVariantList{"09"};
        QTest::addRow("missing column") << "CATESTADOS" << QStringList{"EDO"} << "NOMBRE" << QVariantList{"09"};
        QTest::addRow("missing key column") << "CATESTADOS" << QStringList{"CLAVE"} << "DESCRIP" << QVariantList{"09"};
        // A table name holding a statement separator must fail as a name.
        QTest::addRow("name that is not an identifier") << "CATESTADOS; DROP TABLE CATESTADOS" << QStringList{"EDO"}
                                                        << "DESCRIP" << QVariantList{"09"};
    }
    void failures()
    {
        QFETCH(QString, tabla);
        QFETCH(QStringList, columnas);
        QFETCH(QString, descripcion);
        QFETCH(QVariantList, valores);
        test::Fixture fx;
        llena(fx.db());
        const Descripcion d = lookups::BuscaDescripcion(fx.db(), tabla, columnas, descripcion, valores);
        QVERIFY(d.fallo());
        QCOMPARE(d.texto, QString());
        // CATESTADOS must survive every bad call, including the one whose name carries a DROP
        // TABLE.
        QVERIFY(fx.db().hasTable(QStringLiteral("CATESTADOS")));
    }

    void firstOfTwoRowsWithTheSameKey()
    {
        test::Fixture fx;
        // A TEMP table with no key constraint accepts two rows with the same key; the test expects
        // the description of the row inserted first.
        fx.db().exec(QStringLiteral("CREATE TEMP TABLE DOBLE (CLAVE TEXT, DESCRIP TEXT)"));
        fx.db().exec(QStringLiteral("INSERT INTO DOBLE VALUES ('1', 'PRIMERA'), ('1', 'SEGUNDA')"));
        const Descripcion d = lookups::BuscaDescripcion(fx.db(), QStringLiteral("DOBLE"), {QStringLiteral("CLAVE")},
                                                        QStringLiteral("DESCRIP"), {QStringLiteral("1")});
        QVERIFY(d.encontrada());
        QCOMPARE(d.texto, QStringLiteral("PRIMERA"));
    }
};

// QTEST_GUILESS_MAIN supplies main without a GUI application, and the .moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TstDescripciones)
#include "tst_descripciones.moc"
