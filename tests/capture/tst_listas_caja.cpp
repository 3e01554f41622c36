// Which pick list each box of the sheet opens, and the unit check before the
// physicians' lists.
#include "fixture.h"
#include "support_catalogos.h"

#include "capture/listas_caja.h"
#include "db/database.h"
#include "lookups/destinos.h"
#include "ui/prompter.h"

#include <QtTest>

using namespace vel;
using capture::PeticionLista;
using L = lookups::ListaCatalogo;

// Registers both enums with Qt's meta-type system so the data tables below can carry them as
// columns and QFETCH can read them back.
Q_DECLARE_METATYPE(capture::PeticionLista::Tipo)
Q_DECLARE_METATYPE(lookups::ListaCatalogo)

class TstListasCaja : public QObject {
    Q_OBJECT

    std::unique_ptr<test::Fixture> fx_;

private slots:
    // One fixture and one catalog load serve every row of both tests; each row builds its own
    // sheet, prompter and reaction, so only the database and the shared state carry over between
    // rows.
    void initTestCase()
    {
        test::preparaEntorno();
        fx_ = std::make_unique<test::Fixture>();
        test::ponCatalogosHoja(fx_->db());
    }

    // Each row names a box, the kind of request it must produce, that request's code and, for
    // catalog requests only, the list; the other rows carry TiposEdad just to fill the column,
    // since porCaja ignores it for them.
    void porCaja_data()
    {
        QTest::addColumn<int>("caja");
        QTest::addColumn<PeticionLista::Tipo>("tipo");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<L>("lista");
        using T = PeticionLista::Tipo;
        QTest::addRow("age unit") << 10 << T::Catalogo << 700 << L::TiposEdad;
        QTest::addRow("sex") << 62 << T::Catalogo << 701 << L::Sexos;
        QTest::addRow("entitlement") << 11 << T::Catalogo << 702 << L::Derechohabiencia;
        QTest::addRow("reason") << 14 << T::Catalogo << 703 << L::MotivosAtencion;
        QTest::addRow("bed") << 29 << T::Catalogo << 704 << L::TiposCama;
        QTest::addRow("destination") << 23 << T::Catalogo << 705 << L::Enviados;
        QTest::addRow("state") << 2 << T::Catalogo << 707 << L::Estados;
        QTest::addRow("medicine") << 18 << T::Catalogo << 708 << L::Medicamentos;
        QTest::addRow("IRA") << 20 << T::Catalogo << 710 << L::IRA;
        QTest::addRow("plan") << 21 << T::Catalogo << 711 << L::PlanEda;
        QTest::addRow("sachets") << 30 << T::Catalogo << 712 << L::SobresEda;
        QTest::addRow("kind") << 3 << T::Catalogo << 715 << L::TiposVelmoria;
        QTest::addRow("MP without 9") << 1 << T::Catalogo << 716 << L::SiNoSinNueve;
        QTest::addRow("procedure") << 17 << T::Catalogo << 2221 << L::Procedimientos;
        QTest::addRow("municipality") << 4 << T::Municipios << 5 << L::TiposEdad;
        QTest::addRow("unit") << 5 << T::Unidades << 2 << L::TiposEdad;
        QTest::addRow("condition entry") << 22 << T::ListaDet << 110 << L::TiposEdad;
        QTest::addRow("principal condition") << 31 << T::ListaDet << 120 << L::TiposEdad;
        // Boxes that open nothing must yield the Ninguna kind with code 0.
        for (int i : {6, 8, 15, 59, 60, 61, 12, 13, 28, 24, 25, 26, 27})
            QTest::addRow("box %d has none", i) << i << T::Ninguna << 0 << L::TiposEdad;
    }
    // Runs the box's request on an otherwise empty sheet and checks that the list chosen also
    // routes its pick back to the right box of this window.
    void porCaja()
    {
        QFETCH(int, caja);
        QFETCH(PeticionLista::Tipo, tipo);
        QFETCH(int, codigo);
        QFETCH(L, lista);
        ui::ScriptedPrompter p;
        capture::ReaccionHoja reaccion(fx_->estado(), p);
        capture::Hoja h;
        // Box 2 gets a state key padded with blanks, so the municipality row can show that the
        // request carries it trimmed ("15").
        h.txt(2) = QStringLiteral(" 15 ");
        capture::Reaccion r;
        const PeticionLista pl = capture::listaDeCaja(h, caja, reaccion, fx_->estado(), p, r);
        QCOMPARE(pl.tipo, tipo);
        QCOMPARE(pl.codigo, codigo);
        // For every generic catalog, the destination registered under the request's code must be
        // this same box number, e.g. code 701 writes back into box 62.
        if (tipo == PeticionLista::Tipo::Catalogo) {
            QCOMPARE(pl.lista, lista);
            // The generic list writes back into this very box.
            QCOMPARE(lookups::destinoDe(lookups::Dialogo::Catalogo, codigo),
                     std::optional<lookups::Destino>(lookups::Destino{lookups::kFrmVelmorias, caja}));
        }
        if (tipo == PeticionLista::Tipo::Municipios) {
            QCOMPARE(pl.estado, QStringLiteral("15"));
            QCOMPARE(lookups::destinoDe(lookups::Dialogo::Mpos, codigo),
                     std::optional<lookups::Destino>(lookups::Destino{lookups::kFrmVelmorias, 4}));
        }
        if (tipo == PeticionLista::Tipo::Unidades)
            QCOMPARE(lookups::destinoDe(lookups::Dialogo::Novek, codigo),
                     std::optional<lookups::Destino>(lookups::Destino{lookups::kFrmVelmorias, 5}));
        // No row may ask the clerk anything to choose its list.
        QVERIFY(p.entradas().isEmpty());
    }

    // Both box 0 and box 65 draw physicians from the unit typed in box 5; a code of 0 means the
    // list is refused.
    void physicians_data()
    {
        QTest::addColumn<int>("caja");
        QTest::addColumn<QString>("unidad");
        QTest::addColumn<int>("codigo");  // 0: refused
        QTest::addRow("responsible, unit with blanks") << 0 << " 36HG0000011 " << 713;
        QTest::addRow("consultant") << 65 << "36HG0000011" << 709;
        QTest::addRow("unit empty") << 0 << "  " << 0;
        QTest::addRow("unit unknown") << 65 << "36XX9999999" << 0;
    }
    void physicians()
    {
        QFETCH(int, caja);
        QFETCH(QString, unidad);
        QFETCH(int, codigo);
        ui::ScriptedPrompter p;
        capture::ReaccionHoja reaccion(fx_->estado(), p);
        capture::Hoja h;
        // The unit key goes into box 5, blanks and all, as the clerk would leave it.
        h.txt(5) = unidad;
        capture::Reaccion r;
        const PeticionLista pl = capture::listaDeCaja(h, caja, reaccion, fx_->estado(), p, r);
        // The sheet's box 5 is trimmed in place whatever the outcome, so a refused blank unit is
        // left empty.
        QCOMPARE(h.txt(5), unidad.trimmed());
        if (codigo) {
            QCOMPARE(pl.tipo, PeticionLista::Tipo::Catalogo);
            QCOMPARE(pl.codigo, codigo);
            QCOMPARE(pl.lista, L::MedicosUnidad);
            // The physicians' query receives the trimmed unit key as its only parameter.
            QCOMPARE(pl.valores, (db::Params{QStringLiteral("36HG0000011")}));
            QVERIFY(p.entradas().isEmpty());
            // The unit's name follows the trimmed key.
            QCOMPARE(h.lblDatos.value(52), unidad == unidad.trimmed() ? QString() : QStringLiteral("HOSPITAL GENERAL"));
        } else {
            // A unit that is blank or not found yields no list, one beep and exactly one message
            // with the sheet's title.
            QCOMPARE(pl.tipo, PeticionLista::Tipo::Ninguna);
            QCOMPARE(p.beeps(), 1);
            QCOMPARE(p.textos(), QStringList{"No se pueden mostrar los Médicos porque la NOVEK de la Unidad no es valida, "
                                             "verifique por favor........"});
            QCOMPARE(p.mensajes()[0].titulo, QStringLiteral("Hoja de Velmorias"));
        }
    }
};

// Runs under a plain core application, so nothing exercised here may create widgets.
QTEST_GUILESS_MAIN(TstListasCaja)
#include "tst_listas_caja.moc"
