// The editable catalogues driven from the keyboard alone, as a clerk drives
// them in the main window: the toolbar's keys, Tab and Enter between the
// boxes, and the checks that run when a box is left.
#include "fixture.h"
#include "ventana_catalogo.h"

#include "catalogs/frm_cat_gpo_edad.h"
#include "catalogs/frm_medicos.h"
#include "db/database.h"
#include "db/program_state.h"
#include "ui/barra.h"
#include "ui/campo.h"
#include "ui/prompter.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QtTest>

using namespace vel;
using catalogs::FrmCatGpoEdad;
using catalogs::FrmMedicos;

namespace {

QWidget* foco() { return QApplication::focusWidget(); }

// A key as the keyboard sends it: to the widget that has the focus.
void tecla(int k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QVERIFY(foco());
    QTest::keyClick(foco(), Qt::Key(k), m);
    QCoreApplication::processEvents();
}

void escribe(const QString& texto)
{
    QVERIFY(foco());
    test::teclea(foco(), texto);
    QCoreApplication::processEvents();
}

QString nombreFoco() { return foco() ? foco()->objectName() : QString(); }

template <class Ventana>
Ventana* abre(test::Fixture& fx, ui::Prompter& p, const QString& entrada, const QString& nombre,
              QWidget* (*muestra)(db::ProgramState&, ui::Prompter&, const catalogs::Anfitrion&),
              std::unique_ptr<shell::MdiPrincipal>& mdi)
{
    auto* w = test::abreCatalogo<Ventana>(fx, p, true, entrada, nombre, muestra, mdi);
    if (w)
        QCoreApplication::processEvents();
    return w;
}

} // namespace

class TstTecladoCatalogos : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::preparaEntorno(); }

    // A physician added, changed and deleted with the keys alone; the window
    // opens with the keyboard in the first search box.
    void medicoSoloTeclado()
    {
        test::Fixture fx;
        ui::ScriptedPrompter p;
        const QString novek = fx.db().scalar(QStringLiteral("SELECT MIN(NOVEK) FROM CATNOVEK")).toString();
        std::unique_ptr<shell::MdiPrincipal> mdi;
        auto* frm = abre<FrmMedicos>(fx, p, QStringLiteral("mnuCat_21"), QStringLiteral("frmMedicos"),
                                     catalogs::MuestraCatMedicos, mdi);
        QVERIFY(frm);
        QCOMPARE(nombreFoco(), QStringLiteral("txtDatos_10"));

        tecla(Qt::Key_F2);
        QCOMPARE(frm->modo(), FrmMedicos::Modo::Alta);
        QCOMPARE(nombreFoco(), QStringLiteral("txtDatos_0"));
        escribe(novek.toLower()); // full: moves on by itself
        QCOMPARE(nombreFoco(), QStringLiteral("txtDatos_5"));
        escribe(QStringLiteral("ana perez"));
        tecla(Qt::Key_Return);
        QCOMPARE(nombreFoco(), QStringLiteral("txtDatos_6"));
        escribe(QStringLiteral("55"));
        tecla(Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(p.textos(), QStringList());
        QCOMPARE(frm->modo(), FrmMedicos::Modo::Consulta);
        QCOMPARE(test::volcadoMedicos(fx.db()), novek + QStringLiteral("|000000000000055|ANA PEREZ"));
        QCOMPARE(nombreFoco(), QStringLiteral("txtDatos_10"));

        tecla(Qt::Key_F3);
        QCOMPARE(frm->modo(), FrmMedicos::Modo::Cambio);
        QCOMPARE(nombreFoco(), QStringLiteral("txtDatos_5"));
        tecla(Qt::Key_End);
        escribe(QStringLiteral(" lopez"));
        tecla(Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(frm->modo(), FrmMedicos::Modo::Consulta);
        QCOMPARE(test::volcadoMedicos(fx.db()), novek + QStringLiteral("|000000000000055|ANA PEREZ LOPEZ"));

        p.responde(true);
        tecla(Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(p.textos(), QStringList{QStringLiteral("¿Desea borrar el registro Actual?")});
        QCOMPARE(test::volcadoMedicos(fx.db()), QString());
        // The keyboard stays in the window, on a control that takes it.
        QVERIFY(foco() && frm->isAncestorOf(foco()) && foco()->isEnabled());
        tecla(Qt::Key_W, Qt::ControlModifier);
        QTRY_VERIFY(!mdi->ventanaUnica(QStringLiteral("frmMedicos")));
    }

    // An age group added, changed and deleted with the keys alone.
    void grupoEdadSoloTeclado()
    {
        test::Fixture fx;
        ui::ScriptedPrompter p;
        std::unique_ptr<shell::MdiPrincipal> mdi;
        auto* frm = abre<FrmCatGpoEdad>(fx, p, QStringLiteral("mnuCat_11"), QStringLiteral("frmCatGpoEdad"),
                                        catalogs::MuestraCatGpoEdad, mdi);
        QVERIFY(frm);
        QCOMPARE(nombreFoco(), QStringLiteral("txtDatos_4"));
        const QString antes = test::volcadoGpoEdad(fx.db());

        tecla(Qt::Key_F2);
        QCOMPARE(frm->modo(), FrmCatGpoEdad::Modo::Alta);
        QCOMPARE(nombreFoco(), QStringLiteral("txtDatos_0"));
        escribe(QStringLiteral("3"));
        QCOMPARE(nombreFoco(), QStringLiteral("txtDatos_1"));
        escribe(QStringLiteral("70"));
        tecla(Qt::Key_Tab);
        escribe(QStringLiteral("3"));
        QCOMPARE(nombreFoco(), QStringLiteral("txtDatos_2"));
        escribe(QStringLiteral("79"));
        tecla(Qt::Key_Return);
        QCOMPARE(nombreFoco(), QStringLiteral("txtDatos_3"));
        escribe(QStringLiteral("setentas"));
        // Past the last box and the grid, Tab reaches the toolbar, on Grabar.
        tecla(Qt::Key_Tab);
        tecla(Qt::Key_Tab);
        QCOMPARE(foco()->parentWidget(), static_cast<QWidget*>(frm->barra()));
        QCOMPARE(frm->barra()->widgetForAction(frm->barra()->boton(8)), foco());
        tecla(Qt::Key_Return);
        QCOMPARE(p.textos(), QStringList());
        QCOMPARE(frm->modo(), FrmCatGpoEdad::Modo::Consulta);
        QVERIFY(test::volcadoGpoEdad(fx.db()).contains(QStringLiteral("3|70|3|79|SETENTAS")));

        // Back to the search boxes; the new group is found by its name, then changed.
        QCOMPARE(nombreFoco(), QStringLiteral("txtDatos_4"));
        for (int i = 0; i < 4; ++i)
            tecla(Qt::Key_Tab);
        QCOMPARE(nombreFoco(), QStringLiteral("txtDatos_7"));
        escribe(QStringLiteral("setentas"));
        QCOMPARE(frm->navegador().llaveActual(), QStringList{QStringLiteral("SETENTAS")});
        tecla(Qt::Key_F3);
        QCOMPARE(frm->modo(), FrmCatGpoEdad::Modo::Cambio);
        QCOMPARE(nombreFoco(), QStringLiteral("txtDatos_0"));
        for (int i = 0; i < 4; ++i)
            tecla(Qt::Key_Tab);
        QCOMPARE(nombreFoco(), QStringLiteral("txtDatos_3"));
        escribe(QStringLiteral("de 70 a 79"));
        tecla(Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(p.textos(), QStringList());
        QCOMPARE(frm->navegador().llaveActual(), QStringList{QStringLiteral("DE 70 A 79")});
        QVERIFY(test::volcadoGpoEdad(fx.db()).contains(QStringLiteral("3|70|3|79|DE 70 A 79")));

        p.responde(true);
        tecla(Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(p.textos(), QStringList{QStringLiteral("¿Desea borrar el registro Actual?")});
        QCOMPARE(test::volcadoGpoEdad(fx.db()), antes);
    }

    // Leaving a box for any other control of the window runs its check,
    // whichever control it is: Tab or Enter out of the last box, Shift+Tab
    // out of the first (to the toolbar or the tab header).
    void salirDeUnaCaja_data()
    {
        QTest::addColumn<QString>("ventana");
        QTest::addColumn<int>("caja");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("salida");
        QTest::addColumn<QString>("queda");   // the box's text afterwards
        QTest::addColumn<QString>("mensaje"); // what the check said
        const QString padded = QStringLiteral("000000000000055");
        QTest::addRow("licence, Tab") << "frmMedicos" << 6 << "55" << int(Qt::Key_Tab) << padded << "";
        QTest::addRow("licence, Enter") << "frmMedicos" << 6 << "55" << int(Qt::Key_Return) << padded << "";
        QTest::addRow("unit key, Shift+Tab") << "frmMedicos" << 0 << "abc" << int(Qt::Key_Backtab) << "ABC"
                                             << "La NOVEK no es correcta, verifique por favor.....";
        QTest::addRow("age unit, Shift+Tab") << "frmCatGpoEdad" << 0 << "7" << int(Qt::Key_Backtab) << "7"
                                             << "Cve. Inexistente";
    }
    void salirDeUnaCaja()
    {
        QFETCH(QString, ventana);
        QFETCH(int, caja);
        QFETCH(QString, texto);
        QFETCH(int, salida);
        QFETCH(QString, queda);
        QFETCH(QString, mensaje);
        test::Fixture fx;
        ui::ScriptedPrompter p;
        std::unique_ptr<shell::MdiPrincipal> mdi;
        QWidget* frm;
        ui::CampoTexto* c;
        if (ventana == QLatin1String("frmMedicos")) {
            auto* m = abre<FrmMedicos>(fx, p, QStringLiteral("mnuCat_21"), ventana, catalogs::MuestraCatMedicos, mdi);
            QVERIFY(m);
            frm = m;
            c = m->caja(caja);
        } else {
            auto* g = abre<FrmCatGpoEdad>(fx, p, QStringLiteral("mnuCat_11"), ventana, catalogs::MuestraCatGpoEdad, mdi);
            QVERIFY(g);
            frm = g;
            c = g->caja(caja);
        }
        tecla(Qt::Key_F2);
        c->setFocus();
        if (caja == 0 && ventana == QLatin1String("frmCatGpoEdad"))
            c->setText(texto); // typed, the full box would move on by itself
        else
            escribe(texto);
        QCOMPARE(foco(), c);

        // The unit's pick list is looked at and closed from its own loop.
        QString lista;
        QTimer vigia;
        vigia.setInterval(20);
        connect(&vigia, &QTimer::timeout, this, [&] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                lista = d->objectName();
                d->reject();
            }
        });
        vigia.start();
        const QString estado = [&] {
            QString visto;
            QObject::connect(&fx.estado(), &db::ProgramState::mensajeCambiado, this, [&](const QString& m) {
                if (!m.isEmpty())
                    visto = m;
            });
            tecla(salida, salida == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            return visto;
        }();
        vigia.stop();
        QCOMPARE(c->text(), queda);
        if (ventana == QLatin1String("frmCatGpoEdad")) {
            QCOMPARE(estado, mensaje);
            QVERIFY(!lista.isEmpty());
        } else {
            QCOMPARE(p.textos(), mensaje.isEmpty() ? QStringList() : QStringList{mensaje});
        }
        // A refused box takes the keyboard back (once its window is active
        // again); an accepted one lets it go on.
        if (mensaje.isEmpty())
            QVERIFY(foco() != c && frm->isAncestorOf(foco()));
        else
            QTRY_COMPARE(frm->focusWidget(), static_cast<QWidget*>(c));
    }
};

QTEST_MAIN(TstTecladoCatalogos)
#include "tst_teclado_catalogos.moc"
