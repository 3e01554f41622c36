/*
 * Checks the table model and search index behind catalogue pick lists: text folding, mapping
 * between shown and source rows, and filtering by conditions. Both work over one shared RowSet of
 * four states, whose second row has a null description.
 */
#include "ui/rowset_model.h"

#include <QtTest>

using namespace vel;
using ui::IndiceBusqueda;
using ui::RowSetModel;

namespace {

// The second row's description is a null QVariant, which lets the tests tell null apart from empty
// text.
std::shared_ptr<db::RowSet> filas()
{
    auto rs = std::make_shared<db::RowSet>();
    rs->columns = {QStringLiteral("EDO"), QStringLiteral("DESCRIP")};
    rs->rows = {{QStringLiteral("01"), QStringLiteral("Aguascalientes")},
                {QStringLiteral("09"), QVariant()},
                {QStringLiteral("15"), QStringLiteral("México")},
                {QStringLiteral("19"), QStringLiteral("Nuevo León")}};
    return rs;
}

} // namespace

class TstRowSetModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void folding_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("plegado");
        QTest::addRow("ascii upper-cased") << "abc 12.-" << "ABC 12.-";
        QTest::addRow("accents removed") << "áéíóú ÁÉÍÓÚ àü" << "AEIOU AEIOU AU";
        QTest::addRow("eñe kept") << "ñandú Ñ" << "ÑANDU Ñ";
        QTest::addRow("signs kept") << "5%_'\"" << "5%_'\"";
        // Letters outside Latin-1 are folded too: ŝ becomes S.
        QTest::addRow("beyond latin-1") << "ŝ" << "S";
        QTest::addRow("empty") << "" << "";
    }
    void folding()
    {
        QFETCH(QString, texto);
        QFETCH(QString, plegado);
        QCOMPARE(ui::pliegaTexto(texto), plegado);
    }

    void subsetMapsRows()
    {
        RowSetModel m;
        m.setRowSet(filas());
        QCOMPARE(m.rowCount(), 4);
        QCOMPARE(m.columnCount(), 2);
        QCOMPARE(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("DESCRIP"));
        // An empty header keeps the RowSet's own name for that column.
        m.setEncabezados({QStringLiteral("Estado"), QString()});
        QCOMPARE(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Estado"));
        QCOMPARE(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("DESCRIP"));

        QSignalSpy reset(&m, &QAbstractItemModel::modelReset);
        // setFilas shows only the given source rows, in the given order, and resets the model
        // once.
        m.setFilas({1, 3});
        QCOMPARE(reset.size(), 1);
        QCOMPARE(m.rowCount(), 2);
        QCOMPARE(m.index(1, 1).data().toString(), QStringLiteral("Nuevo León"));
        QVERIFY(!m.index(0, 1).data().isValid()); // a null shows as nothing
        // filaOrigen maps a shown row to its source row, and filaVista maps back. Both give -1 for
        // a row outside the subset: shown row 2 does not exist, and source row 2 is hidden.
        QCOMPARE(m.filaOrigen(1), 3);
        QCOMPARE(m.filaOrigen(2), -1);
        QCOMPARE(m.filaVista(3), 1);
        QCOMPARE(m.filaVista(2), -1);
        QVERIFY(!(m.flags(m.index(0, 0)) & Qt::ItemIsEditable));

        // muestraTodas shows every source row again, so shown and source rows match one to one.
        m.muestraTodas();
        QCOMPARE(m.rowCount(), 4);
        QCOMPARE(m.filaVista(2), 2);
    }

    void search()
    {
        IndiceBusqueda ix(filas());
        using C = IndiceBusqueda::Condicion;
        const auto pre = IndiceBusqueda::Modo::Prefijo;
        const auto con = IndiceBusqueda::Modo::Contiene;
        QCOMPARE(ix.filtra({}), (std::vector<int>{0, 1, 2, 3}));
        QCOMPARE(ix.filtra({C{0, pre, QStringLiteral("1")}}), (std::vector<int>{2, 3}));
        QCOMPARE(ix.filtra({C{1, con, QStringLiteral("e")}}), (std::vector<int>{0, 2, 3}));
        // A contains test with empty text still rejects row 1, whose description is null.
        QCOMPARE(ix.filtra({C{1, con, QString()}}), (std::vector<int>{0, 2, 3})); // null fails even ""
        // Conditions combine: codes starting with 1 are rows 2 and 3, and of those only México
        // folds to contain MEX.
        QCOMPARE(ix.filtra({C{0, pre, QStringLiteral("1")}, C{1, con, QStringLiteral("MEX")}}), (std::vector<int>{2}));
        // A column outside the RowSet matches no row.
        QCOMPARE(ix.filtra({C{5, pre, QString()}}), std::vector<int>{});
        // The result is a position within the given list, not a source row. Of rows 0, 2 and 3,
        // the first code starting with 1 is row 2's 15, at position 1.
        QCOMPARE(ix.primeraQueEmpieza({0, 2, 3}, 0, QStringLiteral("1")), 1);
        QCOMPARE(ix.primeraQueEmpieza({0, 2, 3}, 0, QStringLiteral("7")), -1);
    }
};

QTEST_GUILESS_MAIN(TstRowSetModel)
#include "tst_rowset_model.moc"
