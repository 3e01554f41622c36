/*
 * Checks Seleccion, the state behind a catalogue pick list: search boxes that filter a RowSet, the
 * current row, moves, digit jumps and the caption. A Seleccion is built over a shared RowSet and a
 * list of CajaBusqueda, each tying a box number to a column and a match mode. cambiaTexto
 * refilters and reports a Resultado, and the current row is counted among the visible rows.
 * Optional ReglasBusqueda change what emptying a box or finding nothing does.
 */
#include "lookups/seleccion.h"

#include <QtTest>

using namespace vel;
using lookups::CajaBusqueda;
using lookups::Seleccion;
using Modo = ui::IndiceBusqueda::Modo;

namespace {

// Twelve rows with codes in order. Row 13 has a null description, and some descriptions hold %, _,
// an apostrophe or Ñ for the literal-matching and folding cases.
std::shared_ptr<db::RowSet> lista()
{
    auto rs = std::make_shared<db::RowSet>();
    rs->columns = {QStringLiteral("CLAVE"), QStringLiteral("DESCRIP")};
    const std::pair<const char*, const char*> filas[] = {
        {"01", "Aguascalientes"}, {"02", "Baja California"}, {"09", "Ciudad de México"},
        {"10", "Durango"},        {"12", "Guerrero"},        {"13", nullptr},
        {"15", "México"},         {"19", "Nuevo León"},      {"30", "Tasa 5%_fija"},
        {"31", "Villa D'Oro"},    {"32", "Zacatecas"},       {"35", "Ñuu Savi"},
    };
    for (const auto& [c, d] : filas)
        rs->rows.push_back({QString::fromUtf8(c), d ? QVariant(QString::fromUtf8(d)) : QVariant()});
    return rs;
}

// Box 0 searches codes by prefix, and box 1 searches descriptions for text anywhere.
const std::vector<CajaBusqueda> kGenerica = {{0, 0, Modo::Prefijo}, {1, 1, Modo::Contiene}};

QStringList visibles(const Seleccion& s)
{
    QStringList r;
    // s.visibles gives source rows in view order, and each is shown by its code.
    for (int f : s.visibles())
        r << s.datos().text(f, 0);
    return r;
}

QString actual(const Seleccion& s)
{
    // actualOrigen turns the current visible row into a source row; no current row gives an empty
    // string.
    return s.actual() < 0 ? QString() : s.datos().text(s.actualOrigen(), 0);
}

// Every code in source order, which is what the list shows unfiltered.
const QStringList kTodas = {"01", "02", "09", "10", "12", "13", "15", "19", "30", "31", "32", "35"};

} // namespace

class TstSeleccion : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Steps are "box=text" typed in order; the last step's outcome is checked.
    void filter_data()
    {
        QTest::addColumn<QStringList>("pasos");
        QTest::addColumn<QStringList>("filas");
        QTest::addColumn<int>("resultado");
        const int filtrada = int(Seleccion::Resultado::Filtrada);
        const int sinCambio = int(Seleccion::Resultado::SinCambio);
        const int nada = int(Seleccion::Resultado::SinCoincidencias);

        QTest::addRow("code prefix") << QStringList{"0=0"} << QStringList{"01", "02", "09"} << filtrada;
        QTest::addRow("two digits") << QStringList{"0=0", "0=09"} << QStringList{"09"} << filtrada;
        // The filter is rebuilt from the box text rather than narrowed from the last result, so
        // removing a digit brings rows back.
        QTest::addRow("deleting a digit widens") << QStringList{"0=0", "0=09", "0=0"} << QStringList{"01", "02", "09"}
                                                 << filtrada;
        // Emptying a box reports SinCambio and leaves the last filter in place.
        QTest::addRow("box emptied keeps the filter") << QStringList{"0=0", "0=09", "0=0", "0="}
                                                      << QStringList{"01", "02", "09"} << sinCambio;
        // No code starts with 2, though 12 and 32 contain it, so nothing matches and every row is
        // shown again.
        QTest::addRow("prefix is not contains") << QStringList{"0=2"} << kTodas << nada;
        QTest::addRow("description contains anywhere") << QStringList{"1=R", "1=RO"} << QStringList{"12", "31"}
                                                       << filtrada;
        QTest::addRow("accents and case are ignored") << QStringList{"1=leon"} << QStringList{"19"} << filtrada;
        QTest::addRow("typed accent finds plain text") << QStringList{"1=ÁGUAS"} << QStringList{"01"} << filtrada;
        QTest::addRow("Ñ is its own letter") << QStringList{"1=ÑU"} << QStringList{"35"} << filtrada;
        // Folding keeps Ñ apart from N, so NUU does not find Ñuu Savi.
        QTest::addRow("N does not find Ñ") << QStringList{"1=NUU"} << kTodas << nada;
        QTest::addRow("both boxes") << QStringList{"0=1", "1=MEX"} << QStringList{"15"} << filtrada;
        // Spaces around the text are dropped before matching, so MEX finds Ciudad de México and
        // México.
        QTest::addRow("text is trimmed") << QStringList{"1= MEX "} << QStringList{"09", "15"} << filtrada;
        QTest::addRow("blank box changes nothing") << QStringList{"1=  "} << kTodas << sinCambio;
        // A box of blanks still holds a condition, with an empty text: a null
        // description fails it.
        QTest::addRow("blank box still counts") << QStringList{"1=  ", "0=1"} << QStringList{"10", "12", "15", "19"}
                                                << filtrada;
        // %, _ and the apostrophe match only themselves and act as no wildcard; only Tasa 5%_fija
        // holds them.
        QTest::addRow("percent is literal") << QStringList{"1=%"} << QStringList{"30"} << filtrada;
        QTest::addRow("underscore is literal") << QStringList{"1=5%_"} << QStringList{"30"} << filtrada;
        QTest::addRow("apostrophe is literal") << QStringList{"1=D'O"} << QStringList{"31"} << filtrada;
        // After 0 narrowed the list, 05 matches nothing, so the whole list comes back rather than
        // the last narrowed one.
        QTest::addRow("no match shows everything") << QStringList{"0=0", "0=05"} << kTodas << nada;
    }
    void filter()
    {
        QFETCH(QStringList, pasos);
        QFETCH(QStringList, filas);
        QFETCH(int, resultado);
        Seleccion s(lista(), kGenerica);
        Seleccion::Resultado r = Seleccion::Resultado::SinCambio;
        for (const QString& p : pasos) {
            // Each step is split at its first '=': the part before it is the box number, and the
            // rest is the typed text, which may be empty.
            const int igual = p.indexOf(QLatin1Char('='));
            r = s.cambiaTexto(p.left(igual).toInt(), p.mid(igual + 1));
        }
        QCOMPARE(int(r), resultado);
        QCOMPARE(visibles(s), filas);
        if (r == Seleccion::Resultado::Filtrada)
            QCOMPARE(s.actual(), 0); // the first match is current, so Enter accepts it
    }

    void noMatchRestoresPreviousRow()
    {
        Seleccion s(lista(), kGenerica);
        // Keeps the rows whose description contains A; current row 3 is then set within this
        // filtered view.
        QCOMPARE(s.cambiaTexto(1, QStringLiteral("A")), Seleccion::Resultado::Filtrada);
        s.setActual(3);
        const QString antes = actual(s);
        // No code starts with 7, so the whole list is shown, the same record stays current at its
        // new position, and both boxes are cleared.
        QCOMPARE(s.cambiaTexto(0, QStringLiteral("7")), Seleccion::Resultado::SinCoincidencias);
        QCOMPARE(visibles(s), kTodas);
        QCOMPARE(actual(s), antes);
        QCOMPARE(s.texto(0), QString());
        QCOMPARE(s.texto(1), QString());
    }

    void noMatchWithoutCurrentRowGoesToFirst()
    {
        Seleccion s(lista(), kGenerica);
        // No code starts with 7, so the jump fails and there is still no current row.
        QVERIFY(!s.saltaA(QLatin1Char('7')));
        QCOMPARE(s.actual(), -1);
        QCOMPARE(s.cambiaTexto(1, QStringLiteral("XYZ")), Seleccion::Resultado::SinCoincidencias);
        // Finding nothing when no row is current leaves the first row current.
        QCOMPARE(s.actual(), 0);
    }

    // The establishments list: box 0 keeps its text; emptying any box shows
    // everything again at the row saved by the last search.
    void establishmentRules()
    {
        // Box 13 searches the descriptions by prefix, and it is the only box cleared after a
        // failed search.
        const std::vector<CajaBusqueda> cajas = {{0, 0, Modo::Prefijo}, {13, 1, Modo::Prefijo}};
        lookups::ReglasBusqueda reglas;
        reglas.vaciarMuestraTodo = true;
        reglas.cajasQueSeLimpian = {13};
        Seleccion s(lista(), cajas, reglas);
        // Row 4 is code 12, current before any search.
        s.setActual(4);
        QCOMPARE(s.cambiaTexto(0, QStringLiteral("1")), Seleccion::Resultado::Filtrada);
        // Both boxes apply together: codes starting with 1 whose description starts with M leave
        // only México.
        QCOMPARE(s.cambiaTexto(13, QStringLiteral("M")), Seleccion::Resultado::Filtrada);
        QCOMPARE(visibles(s), QStringList({"15"}));

        // Emptying box 13 reports Restaurada and shows every row, while box 0 keeps its 1.
        QCOMPARE(s.cambiaTexto(13, QString()), Seleccion::Resultado::Restaurada);
        QCOMPARE(visibles(s), kTodas);
        QCOMPARE(s.texto(0), QStringLiteral("1"));
        QCOMPARE(actual(s), QStringLiteral("10")); // saved when "M" was typed: the first row of "1"

        // A failed search clears only box 13 and shows every row; box 0 keeps its text.
        QCOMPARE(s.cambiaTexto(13, QStringLiteral("Q")), Seleccion::Resultado::SinCoincidencias);
        QCOMPARE(s.texto(0), QStringLiteral("1"));
        QCOMPARE(s.texto(13), QString());
        QCOMPARE(visibles(s), kTodas);
    }

    void digitJump_data()
    {
        QTest::addColumn<QString>("filtro");
        QTest::addColumn<QString>("digito");
        QTest::addColumn<QString>("fila");
        QTest::addRow("first code with the digit") << "" << "3" << "30";
        QTest::addRow("within the filter") << "MEX" << "1" << "15";
        QTest::addRow("none: no current row") << "" << "7" << "";
    }
    void digitJump()
    {
        QFETCH(QString, filtro);
        QFETCH(QString, digito);
        QFETCH(QString, fila);
        Seleccion s(lista(), kGenerica);
        if (!filtro.isEmpty())
            s.cambiaTexto(1, filtro);
        // The last visible row is made current first, so a successful jump has to move back.
        s.setActual(s.cuenta() - 1);
        // saltaA reports whether some visible code starts with the digit. Within the MEX filter,
        // which shows rows 09 and 15, the digit 1 lands on 15.
        QCOMPARE(s.saltaA(digito.at(0)), !fila.isEmpty());
        QCOMPARE(actual(s), fila);
        // When the jump fails there is no current row, so valor has nothing to give.
        QCOMPARE(s.valor(0).has_value(), !fila.isEmpty());
    }

    void moves_data()
    {
        QTest::addColumn<int>("desde");
        QTest::addColumn<int>("boton");
        QTest::addColumn<int>("hasta");
        QTest::addColumn<bool>("sinPitido");
        // Index of the last of the twelve rows.
        const int ultima = 11;
        QTest::addRow("first") << 5 << 1 << 0 << true;
        QTest::addRow("previous") << 5 << 2 << 4 << true;
        QTest::addRow("previous on the first beeps") << 0 << 2 << 0 << false;
        QTest::addRow("next") << 5 << 3 << 6 << true;
        QTest::addRow("next on the last beeps") << ultima << 3 << ultima << false;
        QTest::addRow("last") << 5 << 4 << ultima << true;
        // With no current row, previous goes to the last row and succeeds, and next also lands on
        // the last row but reports failure.
        QTest::addRow("previous with no current row") << -1 << 2 << ultima << true;
        QTest::addRow("next with no current row beeps") << -1 << 3 << ultima << false;
    }
    void moves()
    {
        QFETCH(int, desde);
        QFETCH(int, boton);
        QFETCH(int, hasta);
        QFETCH(bool, sinPitido);
        Seleccion s(lista(), kGenerica);
        s.setActual(desde);
        bool ok = false;
        // Buttons 1 to 4 are first, previous, next and last; false means the move beeps.
        switch (boton) {
        case 1: ok = s.primero(); break;
        case 2: ok = s.anterior(); break;
        case 3: ok = s.siguiente(); break;
        case 4: ok = s.ultimo(); break;
        }
        QCOMPARE(ok, sinPitido);
        QCOMPARE(s.actual(), hasta);
    }

    void emptyList()
    {
        // With an empty RowSet nothing is current, and no move, value or search succeeds.
        Seleccion s(std::make_shared<db::RowSet>(), kGenerica);
        QCOMPARE(s.actual(), -1);
        QVERIFY(!s.primero());
        QVERIFY(!s.ultimo());
        QVERIFY(!s.valor(0));
        QCOMPARE(s.cambiaTexto(0, QStringLiteral("1")), Seleccion::Resultado::SinCoincidencias);
        QCOMPARE(s.actual(), -1);
    }

    void valueOfCurrentRow()
    {
        Seleccion s(lista(), kGenerica);
        s.setActual(2);
        QCOMPARE(s.valor(0), std::optional<QString>(QStringLiteral("09")));
        QCOMPARE(s.valor(1), std::optional<QString>(QStringLiteral("Ciudad de México")));
        s.setActual(5);
        // Row 5 has a null description, which counts as no value; so does column 7, which lies
        // beyond the two columns.
        QVERIFY(!s.valor(1)); // a null value is no value
        QVERIFY(!s.valor(7));
    }

    void caption()
    {
        Seleccion s(lista(), kGenerica);
        s.setActual(2);
        // The caption counts from 1 within the visible rows: current row 2 of 12 reads 3 de 12.
        QCOMPARE(s.leyenda(), QStringLiteral("Catálogos. Registro : 3 de 12"));
        s.cambiaTexto(0, QStringLiteral("1"));
        // Filtering by codes starting with 1 leaves five rows with the first one current, so it
        // reads 1 de 5.
        QCOMPARE(s.leyenda(), QStringLiteral("Catálogos. Registro : 1 de 5"));
        s.setActual(-1);
        // With no current row the caption is empty.
        QCOMPARE(s.leyenda(), QString());
    }
};

QTEST_GUILESS_MAIN(TstSeleccion)
#include "tst_seleccion.moc"
