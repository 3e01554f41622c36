/*
 * Checks how pick-list results are routed to the boxes that receive them. destinoDe maps a dialog
 * kind and a caller code to a window name and box index. columnaElegida gives the column each kind
 * writes. A Destinos registry binds such a target either to a live QLineEdit or to a callback
 * owned by a context object. The data-driven test marks "no target expected" with a box of -1. The
 * registry tests need a target to be registered before escribe can succeed, and check that escribe
 * returns false once the box, the context or the whole window is gone.
 */
#include "lookups/destinos.h"

#include <QLineEdit>
#include <QtTest>

using namespace vel;
using lookups::Destino;
using lookups::Destinos;
using lookups::Dialogo;

// The slots are independent: each builds its own Destinos, so no registry state carries over
// between them.
class TstDestinos : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void codes_data()
    {
        // Dialogo travels as int in the data table and is cast back to the enum in codes(), so the
        // table needs no enum type registered with QTest.
        QTest::addColumn<int>("dialogo");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("ventana");
        // Box index in the target window; -1 means destinoDe must return no value, and ventana is
        // then left empty.
        QTest::addColumn<int>("caja");
        // Most rows use the generic catalogue kind; the code alone then decides both the window
        // and the box.
        const int cat = int(Dialogo::Catalogo);
        QTest::addRow("700 age unit") << cat << 700 << lookups::kFrmVelmorias << 10;
        QTest::addRow("707 state of residence") << cat << 707 << lookups::kFrmVelmorias << 2;
        QTest::addRow("709 consulting physician") << cat << 709 << lookups::kFrmVelmorias << 65;
        QTest::addRow("713 responsible physician") << cat << 713 << lookups::kFrmVelmorias << 0;
        QTest::addRow("716 MP") << cat << 716 << lookups::kFrmVelmorias << 1;
        QTest::addRow("2221 procedure") << cat << 2221 << lookups::kFrmVelmorias << 17;
        QTest::addRow("998 age group start") << cat << 998 << lookups::kFrmCatGpoEdad << 0;
        QTest::addRow("999 age group end") << cat << 999 << lookups::kFrmCatGpoEdad << 8;
        QTest::addRow("1403 institution") << cat << 1403 << lookups::kFrmCatNOVEK << 9;
        QTest::addRow("1404 unit type") << cat << 1404 << lookups::kFrmCatNOVEK << 10;
        // Codes with no entry for this kind, 0 and 706 here, yield no target rather than a default
        // box.
        QTest::addRow("generic 0 unknown") << cat << 0 << QString() << -1;
        QTest::addRow("generic 706 unknown") << cat << 706 << QString() << -1;
        // Targets depend on the pair, not the code alone. For example, 17 goes to kFrmCatNOVEK box
        // 4 under Estados, box 6 under Mpos and box 7 under Locs.
        QTest::addRow("states 1") << int(Dialogo::Estados) << 1 << lookups::kFrmCatJurisd << 0;
        QTest::addRow("states 17") << int(Dialogo::Estados) << 17 << lookups::kFrmCatNOVEK << 4;
        QTest::addRow("states 5 unknown") << int(Dialogo::Estados) << 5 << QString() << -1;
        QTest::addRow("jurisdictions 1") << int(Dialogo::Jurisd) << 1 << lookups::kFrmCatMpos << 1;
        QTest::addRow("municipalities 5") << int(Dialogo::Mpos) << 5 << lookups::kFrmVelmorias << 4;
        QTest::addRow("municipalities 17") << int(Dialogo::Mpos) << 17 << lookups::kFrmCatNOVEK << 6;
        QTest::addRow("localities 17") << int(Dialogo::Locs) << 17 << lookups::kFrmCatNOVEK << 7;
        QTest::addRow("localities 1 unknown") << int(Dialogo::Locs) << 1 << QString() << -1;
        // Establishments: 2 writes into kFrmVelmorias box 5 and 8 into kFrmMedicos box 0, while 1
        // has no target.
        QTest::addRow("establishments 2") << int(Dialogo::Novek) << 2 << lookups::kFrmVelmorias << 5;
        QTest::addRow("establishments 8") << int(Dialogo::Novek) << 8 << lookups::kFrmMedicos << 0;
        QTest::addRow("establishments 1 unknown") << int(Dialogo::Novek) << 1 << QString() << -1;
    }
    void codes()
    {
        QFETCH(int, dialogo);
        QFETCH(int, codigo);
        QFETCH(QString, ventana);
        QFETCH(int, caja);
        const std::optional<Destino> d = lookups::destinoDe(Dialogo(dialogo), codigo);
        // has_value must agree with the sign of caja. Only when a target exists is the whole
        // Destino compared, which needs Destino's equality operator.
        QCOMPARE(d.has_value(), caja >= 0);
        if (d)
            QCOMPARE(*d, (Destino{ventana, caja}));
    }

    // columnaElegida is the column of the current row whose value a dialog of that kind writes
    // out: 1 for jurisdictions, 2 for municipalities and localities, 0 for the others.
    void chosenColumn()
    {
        QCOMPARE(lookups::columnaElegida(Dialogo::Catalogo), 0);
        QCOMPARE(lookups::columnaElegida(Dialogo::Estados), 0);
        QCOMPARE(lookups::columnaElegida(Dialogo::Jurisd), 1);
        QCOMPARE(lookups::columnaElegida(Dialogo::Mpos), 2);
        QCOMPARE(lookups::columnaElegida(Dialogo::Locs), 2);
        QCOMPARE(lookups::columnaElegida(Dialogo::Novek), 0);
    }

    void writesRunTheBoxChangeHandling()
    {
        Destinos r;
        QLineEdit caja;
        QStringList cambios;
        // Records every textChanged emission. The single-entry list checked below shows that
        // escribe sets the text once, so the box's own change handling runs exactly one time.
        connect(&caja, &QLineEdit::textChanged, this, [&](const QString& t) { cambios << t; });
        const Destino d{lookups::kFrmVelmorias, 4};
        r.registra(d.ventana, d.caja, &caja);
        // registrado takes a Destino, while registra takes its window and box as separate
        // arguments.
        QVERIFY(r.registrado(d));
        QVERIFY(r.escribe(d, QStringLiteral("010")));
        QCOMPARE(caja.text(), QStringLiteral("010"));
        QCOMPARE(cambios, QStringList{QStringLiteral("010")});
        // Another box of the same window was never registered, so escribe reports failure instead
        // of writing anywhere.
        QVERIFY(!r.escribe({lookups::kFrmVelmorias, 5}, QStringLiteral("X")));
    }

    void destroyedBoxIsNotWritten()
    {
        Destinos r;
        auto caja = std::make_unique<QLineEdit>();
        r.registra(lookups::kFrmMedicos, 0, caja.get());
        // The box is destroyed without any call to remove it. The registry must notice the
        // destruction by itself and stop reporting the target.
        caja.reset();
        QVERIFY(!r.registrado({lookups::kFrmMedicos, 0}));
        QVERIFY(!r.escribe({lookups::kFrmMedicos, 0}, QStringLiteral("DFSSA000123")));
    }

    void writerWithContext()
    {
        Destinos r;
        QString recibido;
        auto contexto = std::make_unique<QObject>();
        // This overload takes a context object and a callable. The callable receives the value,
        // and its life is bound to the context.
        r.registra(lookups::kFrmCatNOVEK, 9, contexto.get(), [&](const QString& v) { recibido = v; });
        QVERIFY(r.escribe({lookups::kFrmCatNOVEK, 9}, QStringLiteral("1")));
        QCOMPARE(recibido, QStringLiteral("1"));
        // quitaVentana drops every target of that window, so the next write to box 9 fails.
        r.quitaVentana(lookups::kFrmCatNOVEK);
        QVERIFY(!r.escribe({lookups::kFrmCatNOVEK, 9}, QStringLiteral("2")));
        r.registra(lookups::kFrmCatNOVEK, 9, contexto.get(), [&](const QString& v) { recibido = v; });
        // Deleting the context disables the re-registered writer. Since recibido is still "1"
        // below, neither the "2" nor the "3" write reached a callback.
        contexto.reset();
        QVERIFY(!r.escribe({lookups::kFrmCatNOVEK, 9}, QStringLiteral("3")));
        QCOMPARE(recibido, QStringLiteral("1"));
    }
};

QTEST_MAIN(TstDestinos)
#include "tst_destinos.moc"
