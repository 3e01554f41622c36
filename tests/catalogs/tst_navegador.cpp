/*
 * Checks the catalogue navigator against a six-row sample. Each test builds a Navegador through
 * nuevo, which sets up two search boxes and loads the rows with carga. The test then types into a
 * box with cambiaTexto and checks the result kind, the visible rows, the current row and the
 * boxes' texts. The rules given to nuevo decide which row comes back when a search is undone, and
 * whether a box keeps text that found nothing.
 */
#include "catalogs/navegador.h"

#include <QtTest>

using namespace vel;
using catalogs::FilaTrasVaciar;
using catalogs::FormaTexto;
using catalogs::Guardado;
using catalogs::Navegador;
using Modo = ui::IndiceBusqueda::Modo;
using R = Navegador::Resultado;

namespace {

// Builds a two-column row set, key then description, from the pairs. An empty list gives the
// columns with no rows, which movimientosYPitidos relies on.
std::shared_ptr<db::RowSet> filas(std::initializer_list<std::pair<QString, QString>> v)
{
    auto r = std::make_shared<db::RowSet>();
    r->columns = {QStringLiteral("CLAVE"), QStringLiteral("DESCRIP")};
    for (const auto& [a, b] : v)
        r->rows.push_back({a, b});
    return r;
}

std::shared_ptr<db::RowSet> muestra()
{
    // The rows sit at positions 0 to 5. The last description holds an apostrophe, a percent sign
    // and an underscore, so comodinesSonLiterales can check that each matches only itself.
    return filas({{"01", "UNO"}, {"02", "DOS"}, {"10", "DIEZ"}, {"12", "DOCE"}, {"21", "VEINTIUNO"},
                  {"5", "O'HARA 50% A_B"}});
}

Navegador nuevo(Guardado g, FilaTrasVaciar f, bool limpia = true, FormaTexto forma = FormaTexto::Recortado,
                Modo modoClave = Modo::Prefijo)
{
    catalogs::ReglasNavegador r;
    r.guardado = g;
    r.filaTrasVaciar = f;
    r.limpiaCajas = limpia;
    // The first column is the row's key; the mark and irALlave find rows by it rather than by
    // position.
    r.llave = {0};
    // Box 2 searches column 0 in the given mode and text form; box 3 searches column 1 for any
    // contained text.
    Navegador n({{2, 0, modoClave, forma}, {3, 1, Modo::Contiene}}, r);
    n.carga(muestra());
    return n;
}

// The current row's key, which is what the assertions compare.
QString claveActual(const Navegador& n) { return n.textoDe(0); }

} // namespace

class TstNavegador : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void filaTrasDeshacer_data()
    {
        QTest::addColumn<int>("guardado");
        QTest::addColumn<int>("fila");
        QTest::addColumn<QString>("trasSinCoincidencia");
        QTest::addColumn<QString>("trasVaciar");
        // On the fourth row ("12"), "D" filters DOS/DIEZ/DOCE, the clerk moves to
        // the second match (DIEZ), then empties the box; or types "DX".
        QTest::addRow("first row") << int(Guardado::PorBusqueda) << int(FilaTrasVaciar::Primera) << "10" << "01";
        QTest::addRow("row when the search began")
            << int(Guardado::Persistente) << int(FilaTrasVaciar::Guardada) << "10" << "12";
        QTest::addRow("row when the box was emptied")
            << int(Guardado::AlCambiar) << int(FilaTrasVaciar::Guardada) << "10" << "10";
    }
    void filaTrasDeshacer()
    {
        QFETCH(int, guardado);
        QFETCH(int, fila);
        QFETCH(QString, trasSinCoincidencia);
        QFETCH(QString, trasVaciar);
        // Both endings start from the same filtered state: vaciar empties the box, otherwise a
        // text with no match is typed.
        for (bool vaciar : {false, true}) {
            Navegador n = nuevo(Guardado(guardado), FilaTrasVaciar(fila));
            n.setActual(3);
            // The lower-case "d" still matches the upper-case descriptions, and the filtered list
            // starts on its first match, DOS.
            QCOMPARE(n.cambiaTexto(3, QStringLiteral("d")), R::Filtrada);
            QCOMPARE(n.cuenta(), 3);
            QVERIFY(n.siguiente());
            QCOMPARE(claveActual(n), QStringLiteral("10"));
            if (vaciar) {
                QCOMPARE(n.cambiaTexto(3, QString()), R::Restaurada);
                QCOMPARE(claveActual(n), trasVaciar);
            } else {
                // With no match the current row stays on DIEZ under every rule, and the box's text
                // is dropped.
                QCOMPARE(n.cambiaTexto(3, QStringLiteral("DX")), R::SinCoincidencias);
                QCOMPARE(claveActual(n), trasSinCoincidencia);
                QCOMPARE(n.texto(3), QString());
            }
            // Either way the filter is lifted and all six rows are visible again.
            QCOMPARE(n.cuenta(), 6);
            QVERIFY(!n.filtrado());
        }
    }

    void refrescarYCajasQueSeQuedan()
    {
        // With limpia false, a box keeps its text even when its search finds nothing, as "ZZ"
        // shows.
        Navegador n = nuevo(Guardado::Persistente, FilaTrasVaciar::Guardada, false);
        n.cambiaTexto(2, QStringLiteral("1"));
        n.cambiaTexto(3, QStringLiteral("ZZ"));
        QCOMPARE(n.texto(2), QStringLiteral("1")); // the procedures keep their boxes
        QCOMPARE(n.texto(3), QStringLiteral("ZZ"));
        // refresca lifts the filter and goes back to the first row, but it leaves the box texts in
        // place.
        n.refresca();
        QCOMPARE(n.cuenta(), 6);
        QCOMPARE(n.actual(), 0);
        QCOMPARE(n.texto(2), QStringLiteral("1"));
    }

    void formasDelTexto_data()
    {
        QTest::addColumn<int>("forma");
        QTest::addColumn<int>("modo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("claves");
        // Numero compares "05" as the number 5 and so finds key "5". TalCual keeps the leading
        // zero, and in the last row the leading blank, so neither of those finds anything.
        QTest::addRow("05 como numero") << int(FormaTexto::Numero) << int(Modo::Prefijo) << "05" << QStringList{"5"};
        QTest::addRow("05 tal cual") << int(FormaTexto::TalCual) << int(Modo::Prefijo) << "05" << QStringList{};
        QTest::addRow("12 contenido") << int(FormaTexto::Recortado) << int(Modo::Contiene) << "1"
                                      << QStringList{"01", "10", "12", "21"};
        QTest::addRow("12 prefijo") << int(FormaTexto::Recortado) << int(Modo::Prefijo) << "12" << QStringList{"12"};
        QTest::addRow("blancos tal cual") << int(FormaTexto::TalCual) << int(Modo::Prefijo) << " 1" << QStringList{};
    }
    void formasDelTexto()
    {
        QFETCH(int, forma);
        QFETCH(int, modo);
        QFETCH(QString, texto);
        QFETCH(QStringList, claves);
        Navegador n = nuevo(Guardado::PorBusqueda, FilaTrasVaciar::Primera, true, FormaTexto(forma), Modo(modo));
        const R r = n.cambiaTexto(2, texto);
        QStringList vistas;
        // Only a Filtrada result fills the list, so an empty expected list stands for any other
        // result.
        if (r == R::Filtrada)
            for (int f : n.visibles())
                vistas << n.datos().text(f, 0);
        QCOMPARE(vistas, claves);
    }

    void comodinesSonLiterales_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("cuenta");
        QTest::addRow("apostrofo") << "O'H" << 1;
        QTest::addRow("porcentaje") << "50%" << 1;
        QTest::addRow("porcentaje solo") << "%" << 1;
        QTest::addRow("guion bajo") << "A_B" << 1;
        // The underscore is no single-character wildcard; if it were, "D_S" would match DOS.
        QTest::addRow("guion bajo no comodin") << "D_S" << 0;
    }
    void comodinesSonLiterales()
    {
        QFETCH(QString, texto);
        QFETCH(int, cuenta);
        Navegador n = nuevo(Guardado::AlCambiar, FilaTrasVaciar::Guardada);
        const R r = n.cambiaTexto(3, texto);
        QCOMPARE(r == R::Filtrada ? n.cuenta() : 0, cuenta);
    }

    void movimientosYPitidos()
    {
        Navegador n = nuevo(Guardado::PorBusqueda, FilaTrasVaciar::Primera);
        // Moving past either end returns false and leaves the row where it was; row 5 is the last
        // of the six.
        QVERIFY(!n.anterior());
        QCOMPARE(n.actual(), 0);
        QVERIFY(n.ultimo());
        QVERIFY(!n.siguiente());
        QCOMPARE(n.actual(), 5);
        n.carga(filas({}));
        QVERIFY(!n.primero());
        QVERIFY(!n.ultimo());
        // On an empty set, primero and ultimo fail while anterior and siguiente report true, and a
        // search answers SinFilas.
        QVERIFY(n.anterior());
        QVERIFY(n.siguiente());
        QCOMPARE(n.cambiaTexto(2, QStringLiteral("1")), R::SinFilas);
    }

    void marcaSobreviveARelectura()
    {
        Navegador n = nuevo(Guardado::Persistente, FilaTrasVaciar::Guardada);
        n.setActual(3);
        n.guardaMarca();
        // Read again with a row before it: the key, not the position, comes back.
        n.carga(filas({{"00", "CERO"}, {"01", "UNO"}, {"02", "DOS"}, {"10", "DIEZ"}, {"12", "DOCE"}}));
        // "12" is now at row 4, one past the marked position, so the row comes back by its key.
        QVERIFY(n.vuelveAMarca());
        QCOMPARE(claveActual(n), QStringLiteral("12"));
        n.carga(filas({{"00", "CERO"}, {"01", "UNO"}}));
        // When the marked key is gone, vuelveAMarca still succeeds and lands on the first row.
        QVERIFY(n.vuelveAMarca());
        QCOMPARE(n.actual(), 0);
        QVERIFY(n.irALlave({QStringLiteral("01")}));
        QCOMPARE(n.actual(), 1);
    }
};

QTEST_GUILESS_MAIN(TstNavegador)
#include "tst_navegador.moc"
