/*
 * Drives the pick-list dialogs end to end against a fixture database. Each test fills catalogue
 * tables, registers a CajaDestino with the global Destinos registry, and opens a dialog through a
 * Prepara* or Selecciona* opener. A ScriptedPrompter records every beep and message. The test then
 * works the dialog by keyboard, mouse or toolbar button number, and checks what reached the target
 * box, whether the dialog is still visible, its result, and the recorded prompts. Widgets are
 * found by object name (txtDatos_N, dbgSeleccion, cmdDatos_N, SSTab1), so renaming them in the
 * dialogs breaks these lookups.
 */
#include "fixture.h"
#include "foco_visible.h"
#include "support_catalogos.h"

#include "lookups/selecciona.h"
#include "ui/barra.h"
#include "ui/campo.h"
#include "ui/prompter.h"
#include "ui/rowset_model.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTabWidget>
#include <QHeaderView>
#include <QtTest>

using namespace vel;
using lookups::DialogoSeleccion;
using lookups::ListaCatalogo;

namespace {

// Both message texts are compared verbatim with what the prompter recorded.
const QString kNoHayDatos = QStringLiteral("No hay datos en el Catálogo, verifique por favor.....");
const QString kSinCoincidencias = QStringLiteral("No se encontro ningun registro....");

// A stand-in for a caller's box: registered as the target of a window's box,
// it notes whether the pick list was still open when its text changed.
struct CajaDestino {
    // The registered target. It starts as "ANTES", so a test can prove nothing was written into
    // it.
    QLineEdit caja;
    QString ventana;
    int indice;
    // Every text the box received, in order. It is empty when the dialog wrote nothing.
    QStringList escrito;
    // Visibility of dialogo at the last change. It stays false if dialogo was never set or has
    // already been deleted.
    bool dialogoAbierto = false;
    // A QPointer, so a destroyed dialog reads as null instead of leaving a dangling pointer.
    QPointer<QDialog> dialogo;

    CajaDestino(const QString& v, int i) : ventana(v), indice(i)
    {
        // The initial text is set before the textChanged connection below, so "ANTES" never
        // appears in escrito.
        caja.setText(QStringLiteral("ANTES"));
        lookups::Destinos::global().registra(ventana, indice, &caja);
        QObject::connect(&caja, &QLineEdit::textChanged, [this](const QString& t) {
            escrito << t;
            dialogoAbierto = dialogo && dialogo->isVisible();
        });
    }
    // Removes the target from the process-wide registry. Otherwise a later test in this run could
    // find this window and box still registered.
    ~CajaDestino() { lookups::Destinos::global().quita(ventana, indice); }
};

// Five age types with codes 0, 1, 2, 3 and 9. Searching "ES" in the description leaves MESES and
// NO ESPECIFICADO, and the code "3" leaves only AÑOS.
void llenaTiposEdad(db::Database& db)
{
    test::llenaCatalogo(db, QStringLiteral("CatTipoEdad"), {QStringLiteral("IdTipoEdad"), QStringLiteral("DESCRIP")},
                        {{"0", "HORAS"}, {"1", "DÍAS"}, {"2", "MESES"}, {"3", "AÑOS"}, {"9", "NO ESPECIFICADO"}});
}

// Returns nullptr when the widget has no box with that index.
ui::CampoTexto* caja(QWidget* w, int i)
{
    return w->findChild<ui::CampoTexto*>(QStringLiteral("txtDatos_%1").arg(i));
}

QTableView* rejilla(QWidget* w)
{
    return w->findChild<QTableView*>(QStringLiteral("dbgSeleccion"));
}

// Reads the given column of the grid's current row. It returns an empty string when there is no
// current row, which tests use to detect "nothing selected".
QString filaActual(DialogoSeleccion* d, int columna = 0)
{
    const QModelIndex i = rejilla(d)->currentIndex();
    return i.isValid() ? rejilla(d)->model()->index(i.row(), columna).data().toString() : QString();
}

// Presses a toolbar button by its number, as a click would. 6 is Aceptar and 7 is Cancelar, as the
// tooltips in toolbarByKeyboard show.
void pulsa(QWidget* w, int boton)
{
    ui::barraDe(w)->pulsa(boton);
}

} // namespace

class TstDialogos : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::preparaEntorno(); }

    // Four ways to accept, all expected to behave the same.
    void genericAcceptWritesWhileOpen_data()
    {
        QTest::addColumn<QString>("como");
        QTest::addRow("Enter in the code box") << "enter";
        QTest::addRow("toolbar 6") << "boton";
        QTest::addRow("Enter in the grid") << "rejilla";
        QTest::addRow("double-click") << "doble";
    }
    // Typing "3" narrows the list to one row. Each way of accepting must then write "3" exactly
    // once while the dialog is still visible, close it as Accepted, and beep zero times.
    void genericAcceptWritesWhileOpen()
    {
        QFETCH(QString, como);
        test::Fixture fx;
        llenaTiposEdad(fx.db());
        ui::ScriptedPrompter p;
        CajaDestino destino(lookups::kFrmVelmorias, 10);
        auto frm = lookups::PreparaCatalogo(ListaCatalogo::TiposEdad, 700, fx.estado(), p);
        QVERIFY(frm);
        // Set before show so the box's handler can see the dialog's visibility at the moment of
        // writing.
        destino.dialogo = frm.get();
        frm->show();
        QVERIFY(QTest::qWaitForWindowExposed(frm.get()));

        test::teclea(caja(frm.get(), 0), QStringLiteral("3"));
        QCOMPARE(frm->modelo()->rowCount(), 1);
        if (como == QLatin1String("enter")) {
            QTest::keyClick(caja(frm.get(), 0), Qt::Key_Return);
        } else if (como == QLatin1String("boton")) {
            pulsa(frm.get(), 6);
        } else if (como == QLatin1String("rejilla")) {
            rejilla(frm.get())->setFocus();
            QTest::keyClick(rejilla(frm.get()), Qt::Key_Return);
        } else {
            // A single click makes the description cell current before the double-click, so the
            // double-click acts on that row.
            QTableView* v = rejilla(frm.get());
            const QRect r = v->visualRect(v->model()->index(0, 1));
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, r.center());
        }
        QCOMPARE(destino.escrito, QStringList{QStringLiteral("3")});
        // True only if the write happened before the dialog was hidden.
        QVERIFY(destino.dialogoAbierto);
        QVERIFY(!frm->isVisible());
        QCOMPARE(frm->result(), int(QDialog::Accepted));
        QCOMPARE(p.beeps(), 0);
    }

    void cancelWritesNothing_data()
    {
        QTest::addColumn<QString>("como");
        QTest::addRow("Esc in a search box") << "esc";
        QTest::addRow("Esc in the grid") << "rejilla";
        QTest::addRow("toolbar 7") << "boton";
    }
    // Esc in the description box, Esc in the grid and toolbar button 7 must each close the dialog
    // as Rejected and leave the box at "ANTES".
    void cancelWritesNothing()
    {
        QFETCH(QString, como);
        test::Fixture fx;
        llenaTiposEdad(fx.db());
        ui::ScriptedPrompter p;
        CajaDestino destino(lookups::kFrmVelmorias, 10);
        auto frm = lookups::PreparaCatalogo(ListaCatalogo::TiposEdad, 700, fx.estado(), p);
        frm->show();
        QVERIFY(QTest::qWaitForWindowExposed(frm.get()));
        if (como == QLatin1String("esc")) {
            QTest::keyClick(caja(frm.get(), 1), Qt::Key_Escape);
        } else if (como == QLatin1String("rejilla")) {
            rejilla(frm.get())->setFocus();
            QTest::keyClick(rejilla(frm.get()), Qt::Key_Escape);
        } else {
            pulsa(frm.get(), 7);
        }
        QVERIFY(!frm->isVisible());
        QCOMPARE(frm->result(), int(QDialog::Rejected));
        QVERIFY(destino.escrito.isEmpty());
        QCOMPARE(destino.caja.text(), QStringLiteral("ANTES"));
    }

    // Every pick list's toolbar is one stop of its Tab chain, after the grid
    // and its buttons, every stop showing the focus; on it the arrows walk
    // the shown buttons, Space presses one, and Esc does what it does in the
    // grid. F4 cancels from a box.
    void toolbarByKeyboard_data()
    {
        QTest::addColumn<QString>("lista");
        QTest::addColumn<QString>("paradas");
        QTest::addColumn<QString>("ventana"); // where Aceptar on the toolbar writes
        QTest::addColumn<int>("indice");
        QTest::addColumn<QString>("escrito");
        // Tab stops per list. The establishments list ends on its tab widget instead of the
        // toolbar, and the municipalities list adds its two push buttons after the grid.
        QTest::addRow("catalogue") << "Catalogo" << "txtDatos_0 txtDatos_1 dbgSeleccion tbrDatos"
                                   << lookups::kFrmVelmorias << 10 << "0";
        QTest::addRow("states") << "Estado" << "txtDatos_0 txtDatos_1 dbgSeleccion tbrDatos"
                                << lookups::kFrmCatNOVEK << 4 << "09";
        QTest::addRow("jurisdictions") << "Jurisd" << "txtDatos_0 txtDatos_1 txtDatos_2 dbgSeleccion tbrDatos"
                                       << lookups::kFrmCatNOVEK << 5 << "01";
        QTest::addRow("municipalities")
            << "Mpo" << "txtDatos_0 txtDatos_1 txtDatos_2 txtDatos_3 dbgSeleccion cmdDatos_0 cmdDatos_1 tbrDatos"
            << lookups::kFrmVelmorias << 4 << "010";
        QTest::addRow("localities")
            << "Localidad" << "txtDatos_0 txtDatos_1 txtDatos_2 txtDatos_3 dbgSeleccion tbrDatos"
            << lookups::kFrmCatNOVEK << 7 << "0001";
        QTest::addRow("establishments")
            << "Novek"
            << "txtDatos_0 txtDatos_13 txtDatos_14 txtDatos_15 txtDatos_16 txtDatos_17 txtDatos_18 txtDatos_19 "
               "txtDatos_20 dbgSeleccion tbrDatos SSTab1"
            << lookups::kFrmVelmorias << 5 << "DFSSA000123";
    }
    // Walks the Tab chain from the first focused widget until focus comes back to it, checking at
    // each stop that focus is visible. It then checks Shift+Tab wrap-around, keyboard use of the
    // toolbar, and that Esc on the toolbar and F4 in a box reject without writing.
    void toolbarByKeyboard()
    {
        QFETCH(QString, lista);
        QFETCH(QString, paradas);
        QFETCH(QString, ventana);
        QFETCH(int, indice);
        QFETCH(QString, escrito);
        // Only the establishments list is opened with "99" as the second fixture argument. The
        // other lists use "36".
        test::Fixture fx(QStringLiteral("2004"), lista == QLatin1String("Novek") ? QStringLiteral("99")
                                                                                  : QStringLiteral("36"));
        llenaTiposEdad(fx.db());
        test::llenaGeografia(fx.db());
        test::llenaUnidades(fx.db());
        ui::ScriptedPrompter p;
        CajaDestino d(ventana, indice);
        // Reopens the same list on demand, because the Esc and F4 checks at the end each need a
        // fresh dialog.
        const auto abre = [&]() -> std::unique_ptr<DialogoSeleccion> {
            if (lista == QLatin1String("Catalogo"))
                return lookups::PreparaCatalogo(ListaCatalogo::TiposEdad, 700, fx.estado(), p);
            if (lista == QLatin1String("Estado"))
                return lookups::PreparaEstado(17, fx.estado(), p);
            if (lista == QLatin1String("Jurisd"))
                return lookups::PreparaJurisd(17, QStringLiteral("09"), fx.estado(), p);
            if (lista == QLatin1String("Mpo"))
                return lookups::PreparaMpo(5, QStringLiteral("09"), fx.estado(), p);
            if (lista == QLatin1String("Localidad"))
                return lookups::PreparaLocalidad(17, QStringLiteral("09"), QStringLiteral("003"), fx.estado(), p);
            return lookups::PreparaNovek(2, fx.estado(), p);
        };
        // Climbs from the focused widget to the first ancestor with its own object name, skipping
        // Qt's internal "qt_" names. A focused button inside the toolbar is thus reported as
        // tbrDatos. It returns "?" when no such name exists.
        const auto nombre = [](QWidget* w) {
            for (; w; w = w->parentWidget())
                if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
                    return w->objectName();
            return QStringLiteral("?");
        };
        const auto foco = [] { return QApplication::focusWidget(); };

        auto frm = abre();
        QVERIFY(frm);
        frm->show();
        QVERIFY(QTest::qWaitForWindowActive(frm.get()));
        QWidget* inicio = foco();
        QVERIFY(inicio);
        QStringList vistas;
        // The cap of 20 presses ends a chain that never returns to its start, and the comparison
        // below then fails.
        for (int i = 0; i < 20; ++i) {
            vistas << nombre(foco());
            QString porque;
            QVERIFY2(test::focoVisible(foco(), &porque), qPrintable(nombre(foco()) + ": " + porque));
            QTest::keyClick(foco(), Qt::Key_Tab);
            if (foco() == inicio)
                break;
        }
        QCOMPARE(vistas.join(QLatin1Char(' ')), paradas);
        // Shift+Tab from the first box: the toolbar, or the tab over the list.
        QTest::keyClick(foco(), Qt::Key_Backtab, Qt::ShiftModifier);
        // section(' ', -1) is the last name in the expected stops, so Backtab from the first box
        // must wrap to the last stop.
        QCOMPARE(nombre(foco()), paradas.section(QLatin1Char(' '), -1));
        ui::BarraDatos* barra = frm->barra();
        barra->enfoca();
        QVERIFY(barra->tieneFoco());
        QCOMPARE(barra->boton(6)->toolTip(), QStringLiteral("Aceptar (Enter)"));
        QCOMPARE(barra->boton(7)->toolTip(), QStringLiteral("Cancelar (F4)"));
        // End moves to the last shown button (Cancelar), Left back to Aceptar, and Space presses
        // it.
        QTest::keyClick(foco(), Qt::Key_End);
        QCOMPARE(foco(), barra->widgetForAction(barra->boton(7)));
        QTest::keyClick(foco(), Qt::Key_Left);
        QCOMPARE(foco(), barra->widgetForAction(barra->boton(6)));
        QTest::keyClick(foco(), Qt::Key_Space);
        QVERIFY(!frm->isVisible());
        QCOMPARE(frm->result(), int(QDialog::Accepted));
        QCOMPARE(d.escrito, QStringList{escrito});

        // Esc on the toolbar closes as it does in the grid; so does F4 in a box.
        for (const Qt::Key tecla : {Qt::Key_Escape, Qt::Key_F4}) {
            d.escrito.clear();
            // Assigning a new dialog destroys the previous one. Esc is tried with the toolbar
            // focused, while F4 goes to whatever widget the dialog focuses on opening.
            frm = abre();
            frm->show();
            QVERIFY(QTest::qWaitForWindowActive(frm.get()));
            if (tecla == Qt::Key_Escape)
                frm->barra()->enfoca();
            QTest::keyClick(foco(), tecla);
            QVERIFY(!frm->isVisible());
            QCOMPARE(frm->result(), int(QDialog::Rejected));
            QVERIFY(d.escrito.isEmpty());
        }
    }

    // A caller code with no box in the table closes the list on Accept and
    // writes nothing; a known code with no current row writes nothing and
    // keeps the list open, with a beep, instead of closing as if a code had
    // been taken.
    void acceptWithoutTarget_data()
    {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<bool>("sinFila");
        QTest::addColumn<bool>("abierta");
        QTest::addRow("code 0") << 0 << false << false;
        QTest::addRow("code of another dialog's table") << 5 << false << false;
        QTest::addRow("code 0, no current row") << 0 << true << false;
        QTest::addRow("known code, no current row") << 700 << true << true;
    }
    // Accepts by button 6 with a caller code of 0, a code from another dialog's table, or the
    // known code 700. With sinFila the grid first gets a digit that clears the current row.
    void acceptWithoutTarget()
    {
        QFETCH(int, codigo);
        QFETCH(bool, sinFila);
        QFETCH(bool, abierta);
        test::Fixture fx;
        llenaTiposEdad(fx.db());
        ui::ScriptedPrompter p;
        CajaDestino destino(lookups::kFrmVelmorias, 10);
        auto frm = lookups::PreparaCatalogo(ListaCatalogo::TiposEdad, codigo, fx.estado(), p);
        frm->show();
        QVERIFY(QTest::qWaitForWindowExposed(frm.get()));
        if (sinFila) {
            rejilla(frm.get())->setFocus();
            QTest::keyClick(rejilla(frm.get()), Qt::Key_7); // no code begins with 7
            QCOMPARE(filaActual(frm.get()), QString());
        }
        pulsa(frm.get(), 6);
        QCOMPARE(frm->isVisible(), abierta);
        if (!abierta)
            QCOMPARE(frm->result(), int(QDialog::Accepted));
        QVERIFY(destino.escrito.isEmpty());
        QCOMPARE(destino.caja.text(), QStringLiteral("ANTES"));
        // The only beep comes in the case where the list stays open.
        QCOMPARE(p.beeps(), abierta ? 1 : 0);
    }

    // The target for code 998 is registered and then destroyed before Accept. The registry then
    // refuses the write, so the list stays open and beeps once instead of closing.
    void targetClosedStaysOpen()
    {
        test::Fixture fx;
        llenaTiposEdad(fx.db());
        ui::ScriptedPrompter p;
        auto destino = std::make_unique<CajaDestino>(lookups::kFrmCatGpoEdad, 0);
        auto frm = lookups::PreparaCatalogo(ListaCatalogo::TiposEdad, 998, fx.estado(), p);
        frm->show();
        destino.reset(); // the age-group window closed meanwhile
        pulsa(frm.get(), 6);
        QVERIFY(frm->isVisible());
        QCOMPARE(p.beeps(), 1);
    }

    void searchInTheDialog()
    {
        test::Fixture fx;
        llenaTiposEdad(fx.db());
        ui::ScriptedPrompter p;
        auto frm = lookups::PreparaCatalogo(ListaCatalogo::TiposEdad, 700, fx.estado(), p);
        frm->show();
        QVERIFY(QTest::qWaitForWindowExposed(frm.get()));
        // The title shows the current row, counting from 1, over the number of rows shown.
        QCOMPARE(frm->windowTitle(), QStringLiteral("Catálogos. Registro : 1 de 5"));
        QCOMPARE(frm->focusWidget(), caja(frm.get(), 0)); // the code box first
        QCOMPARE(frm->findChild<QGroupBox*>(QStringLiteral("fraSeleccion"))->title(), QStringLiteral(" CLAVES "));

        // Making the third row current updates the title to 3 of 5.
        rejilla(frm.get())->setCurrentIndex(frm->modelo()->index(2, 0));
        QCOMPARE(frm->windowTitle(), QStringLiteral("Catálogos. Registro : 3 de 5"));

        // Lower case is upper-cased as typed; the description box matches anywhere.
        test::teclea(caja(frm.get(), 1), QStringLiteral("es"));
        QCOMPARE(caja(frm.get(), 1)->text(), QStringLiteral("ES"));
        QCOMPARE(frm->modelo()->rowCount(), 2); // MESES, NO ESPECIFICADO
        QCOMPARE(filaActual(frm.get()), QStringLiteral("2"));

        // The apostrophe is refused with a beep.
        test::teclea(caja(frm.get(), 1), QStringLiteral("'"));
        QCOMPARE(caja(frm.get(), 1)->text(), QStringLiteral("ES"));
        QCOMPARE(p.beeps(), 1);

        // Nothing matches: one message, both boxes empty, the whole list at
        // the row current before the keystroke.
        rejilla(frm.get())->setCurrentIndex(frm->modelo()->index(1, 0));
        QCOMPARE(filaActual(frm.get()), QStringLiteral("9"));
        // No code starts with "5", so the search fails.
        test::teclea(caja(frm.get(), 0), QStringLiteral("5"));
        QCOMPARE(p.textos(), QStringList{kSinCoincidencias});
        QCOMPARE(p.mensajes().last().titulo, QStringLiteral("Catálogos"));
        QCOMPARE(caja(frm.get(), 0)->text(), QString());
        QCOMPARE(caja(frm.get(), 1)->text(), QString());
        QCOMPARE(frm->modelo()->rowCount(), 5);
        QCOMPARE(filaActual(frm.get()), QStringLiteral("9"));
        QCOMPARE(frm->focusWidget(), caja(frm.get(), 0));

        // The digit jump in the grid.
        rejilla(frm.get())->setFocus();
        // A digit typed in the grid jumps to the first row whose code begins with it.
        QTest::keyClick(rejilla(frm.get()), Qt::Key_2);
        QCOMPARE(filaActual(frm.get()), QStringLiteral("2"));
    }

    // The extra argument restricts the physicians to one unit, so two of the three rows remain.
    // The row current on opening holds cedula ...001 although ...002 was inserted first, and
    // Accept writes that cedula into box 65.
    void physiciansOfOneUnit()
    {
        test::Fixture fx;
        test::llenaCatalogo(fx.db(), QStringLiteral("Medicos"),
                            {QStringLiteral("NOVEK"), QStringLiteral("CEDULA"), QStringLiteral("NOMBREMED")},
                            {{"DFSSA000123", "000000000000002", "LÓPEZ ANA"},
                             {"DFSSA000123", "000000000000001", "PÉREZ JUAN"},
                             {"MCSSA001234", "000000000000003", "RUIZ EVA"}});
        ui::ScriptedPrompter p;
        CajaDestino destino(lookups::kFrmVelmorias, 65);
        auto frm = lookups::PreparaCatalogo(ListaCatalogo::MedicosUnidad, 709, fx.estado(), p, nullptr,
                                            {QStringLiteral("DFSSA000123")});
        QVERIFY(frm);
        QCOMPARE(frm->modelo()->rowCount(), 2);
        QCOMPARE(frm->modelo()->columnCount(), 3);
        frm->show();
        pulsa(frm.get(), 6);
        QCOMPARE(destino.caja.text(), QStringLiteral("000000000000001"));
    }

    void emptyCatalogueMessages_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("titulo");
        QTest::addRow("generic") << "Catalogo" << kNoHayDatos << "Catálogos";
        QTest::addRow("states") << "Estado"
                                << "El Catálogo de Estados esta vacio, por favor verifique por favor....."
                                << "Selección de Estados";
        QTest::addRow("jurisdictions") << "Jurisd"
                                       << "El Catálogo de Jurisdicciones esta vacio, por favor verifique por favor....."
                                       << "Selección de Jurisdicciones";
        QTest::addRow("municipalities") << "Mpo"
                                        << "El Catálogo de Municipios esta vacio, por favor verifique por favor....."
                                        << "Selección de Municipios";
        QTest::addRow("localities") << "Localidad"
                                    << "El Catálogo de Localidades esta vacio, por favor verifique por favor....."
                                    << "Selección de Localidades";
    }
    void emptyCatalogueMessages()
    {
        QFETCH(QString, opener);
        QFETCH(QString, texto);
        QFETCH(QString, titulo);
        test::Fixture fx;
        // Empties every table the five openers read, so each one finds an empty list.
        for (const char* t : {"CatTipoEdad", "CATESTADOS", "CATJURISD", "CATMPO", "CATLOCAL"})
            fx.db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        ui::ScriptedPrompter p;
        CajaDestino destino(lookups::kFrmCatNOVEK, 4);
        // A status text is set beforehand so the last check can tell which openers clear it.
        fx.estado().setMensaje(QStringLiteral("Cve. Inexistente"));
        bool elegido = true;
        // The openers return at once: no dialog is shown for an empty list.
        if (opener == QLatin1String("Catalogo"))
            elegido = lookups::SeleccionaCatalogo(ListaCatalogo::TiposEdad, 998, fx.estado(), p);
        else if (opener == QLatin1String("Estado"))
            elegido = lookups::SeleccionaEstado(17, fx.estado(), p);
        else if (opener == QLatin1String("Jurisd"))
            elegido = lookups::SeleccionaJurisd(17, QStringLiteral("09"), fx.estado(), p);
        else if (opener == QLatin1String("Mpo"))
            elegido = lookups::SeleccionaMpo(17, QString(), fx.estado(), p);
        else
            elegido = lookups::SeleccionaLocalidad(17, QStringLiteral("09"), QString(), fx.estado(), p);
        // The openers return false when nothing was chosen. Here no dialog is even shown.
        QVERIFY(!elegido);
        QCOMPARE(p.textos(), QStringList{texto});
        QCOMPARE(p.mensajes().first().tipo, ui::ScriptedPrompter::Tipo::Informa);
        QCOMPARE(p.mensajes().first().titulo, titulo);
        QCOMPARE(destino.caja.text(), QStringLiteral("ANTES"));
        // Only the generic opener clears the first status panel.
        QCOMPARE(fx.estado().mensaje().isEmpty(), opener == QLatin1String("Catalogo"));
    }

    // A list that cannot be read is reported as such, not as an empty catalogue.
    void unreadableListIsAnError()
    {
        // Dropping CATESTADOS makes the state list unreadable. The opener must return null after a
        // single Error message rather than the Informa used for an empty list.
        test::Fixture fx;
        fx.db().exec(QStringLiteral("DROP TABLE CATESTADOS"));
        ui::ScriptedPrompter p;
        QVERIFY(!lookups::PreparaEstado(17, fx.estado(), p));
        QCOMPARE(p.mensajes().size(), 1);
        QCOMPARE(p.mensajes().first().tipo, ui::ScriptedPrompter::Tipo::Error);
        QVERIFY(p.mensajes().first().texto.startsWith(QStringLiteral("No se pudo leer el Catálogo")));
        // The prompter keeps the earlier message, so the establishments failure is checked with
        // last().
        fx.db().exec(QStringLiteral("DROP TABLE SECTUN"));
        QVERIFY(!lookups::PreparaNovek(2, fx.estado(), p));
        QCOMPARE(p.mensajes().last().tipo, ui::ScriptedPrompter::Tipo::Error);
    }

    void geographicToolbarAndKeys()
    {
        test::Fixture fx;
        test::llenaGeografia(fx.db());
        ui::ScriptedPrompter p;
        CajaDestino destino(lookups::kFrmCatNOVEK, 4);
        auto frm = lookups::PreparaEstado(17, fx.estado(), p);
        QVERIFY(frm);
        frm->show();
        QVERIFY(QTest::qWaitForWindowExposed(frm.get()));
        // The doubled space in the title is part of the expected text.
        QCOMPARE(frm->windowTitle(), QStringLiteral("Selección del Catalogo de  Estados"));

        // Button 2 on the first row beeps and stays on 09. Button 4 then 3 beeps on the last row,
        // 31. Button 1 then 3 lands on 15.
        pulsa(frm.get(), 2);
        QCOMPARE(p.beeps(), 1);
        QCOMPARE(filaActual(frm.get()), QStringLiteral("09"));
        pulsa(frm.get(), 4);
        pulsa(frm.get(), 3);
        QCOMPARE(p.beeps(), 2);
        QCOMPARE(filaActual(frm.get()), QStringLiteral("31"));
        pulsa(frm.get(), 1);
        pulsa(frm.get(), 3);
        QCOMPARE(filaActual(frm.get()), QStringLiteral("15"));

        // Key boxes take digits only; the description box letters, digits, '.' and blanks.
        test::teclea(caja(frm.get(), 0), QStringLiteral("a1"));
        QCOMPARE(caja(frm.get(), 0)->text(), QStringLiteral("1"));
        QCOMPARE(p.beeps(), 3);
        QCOMPARE(frm->modelo()->rowCount(), 2);
        test::teclea(caja(frm.get(), 0), QStringLiteral("9"));
        QCOMPARE(frm->modelo()->rowCount(), 1);
        // Emptying the box leaves the filter in force.
        QTest::keyClick(caja(frm.get(), 0), Qt::Key_Backspace);
        QTest::keyClick(caja(frm.get(), 0), Qt::Key_Backspace);
        QCOMPARE(caja(frm.get(), 0)->text(), QString());
        QCOMPARE(frm->modelo()->rowCount(), 2);

        // Enter accepts the grid's current row even while several match.
        QTest::keyClick(caja(frm.get(), 1), Qt::Key_Return);
        QCOMPARE(destino.escrito, QStringList{QStringLiteral("15")});
        QVERIFY(!frm->isVisible());
    }

    // In the jurisdictions list, Esc in box 2 closes the dialog with one beep and writes nothing.
    void geographicEscBeepsAndCloses()
    {
        test::Fixture fx;
        test::llenaGeografia(fx.db());
        ui::ScriptedPrompter p;
        CajaDestino destino(lookups::kFrmCatNOVEK, 5);
        auto frm = lookups::PreparaJurisd(17, QStringLiteral("09"), fx.estado(), p);
        frm->show();
        QTest::keyClick(caja(frm.get(), 2), Qt::Key_Escape);
        QVERIFY(!frm->isVisible());
        QCOMPARE(p.beeps(), 1);
        QVERIFY(destino.escrito.isEmpty());
    }

    // Each dialog writes its own column: the jurisdiction, the municipality, the locality.
    void geographicColumns_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("ventana");
        QTest::addColumn<int>("indice");
        QTest::addColumn<QString>("escrito");
        QTest::addRow("states 17") << "Estado" << 17 << lookups::kFrmCatNOVEK << 4 << "09";
        QTest::addRow("jurisdictions 17") << "Jurisd" << 17 << lookups::kFrmCatNOVEK << 5 << "01";
        QTest::addRow("municipalities 5 into the capture box 4") << "Mpo" << 5 << lookups::kFrmVelmorias << 4 << "010";
        QTest::addRow("localities 17") << "Localidad" << 17 << lookups::kFrmCatNOVEK << 7 << "0001";
    }
    // Each row opens a geographic list with a caller code that has a target. Accept by button 6
    // must write that dialog's own column once while it is still open.
    void geographicColumns()
    {
        QFETCH(QString, opener);
        QFETCH(int, codigo);
        QFETCH(QString, ventana);
        QFETCH(int, indice);
        QFETCH(QString, escrito);
        test::Fixture fx;
        test::llenaGeografia(fx.db());
        ui::ScriptedPrompter p;
        CajaDestino destino(ventana, indice);
        std::unique_ptr<DialogoSeleccion> frm;
        if (opener == QLatin1String("Estado"))
            frm = lookups::PreparaEstado(codigo, fx.estado(), p);
        else if (opener == QLatin1String("Jurisd"))
            frm = lookups::PreparaJurisd(codigo, QStringLiteral("09"), fx.estado(), p);
        else if (opener == QLatin1String("Mpo"))
            frm = lookups::PreparaMpo(codigo, QStringLiteral("09"), fx.estado(), p);
        else
            frm = lookups::PreparaLocalidad(codigo, QStringLiteral("09"), QStringLiteral("003"), fx.estado(), p);
        QVERIFY(frm);
        destino.dialogo = frm.get();
        frm->show();
        pulsa(frm.get(), 6);
        QCOMPARE(destino.escrito, QStringList{escrito});
        QVERIFY(destino.dialogoAbierto);
    }

    // With an empty state key the municipalities list has four rows. cmdDatos_1 closes without
    // writing, and cmdDatos_0 on a fresh dialog writes the fourth row's municipality, 106.
    void municipalityButtons()
    {
        test::Fixture fx;
        test::llenaGeografia(fx.db());
        ui::ScriptedPrompter p;
        CajaDestino destino(lookups::kFrmVelmorias, 4);
        auto frm = lookups::PreparaMpo(5, QString(), fx.estado(), p);
        QCOMPARE(frm->modelo()->rowCount(), 4);
        QCOMPARE(frm->modelo()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Municipio"));
        frm->show();
        frm->findChild<QPushButton*>(QStringLiteral("cmdDatos_1"))->click();
        QVERIFY(!frm->isVisible());
        QVERIFY(destino.escrito.isEmpty());

        auto otro = lookups::PreparaMpo(5, QString(), fx.estado(), p);
        otro->show();
        rejilla(otro.get())->setCurrentIndex(otro->modelo()->index(3, 0));
        otro->findChild<QPushButton*>(QStringLiteral("cmdDatos_0"))->click();
        QCOMPARE(destino.escrito, QStringList{QStringLiteral("106")});
    }

    void establishments()
    {
        test::Fixture fx(QStringLiteral("2004"), QStringLiteral("99"));
        test::llenaUnidades(fx.db());
        ui::ScriptedPrompter p;
        CajaDestino destino(lookups::kFrmVelmorias, 5);
        auto frm = lookups::PreparaNovek(2, fx.estado(), p);
        QVERIFY(frm);
        destino.dialogo = frm.get();
        frm->show();
        QVERIFY(QTest::qWaitForWindowExposed(frm.get()));
        // The fixture's "99" leaves three units in the list.
        QCOMPARE(frm->modelo()->rowCount(), 3);
        QCOMPARE(frm->findChild<QTabWidget*>(QStringLiteral("SSTab1"))->tabText(0),
                 QStringLiteral("Selecciona Unidad Médica - NOVEK"));
        // The name takes the spare width; the short codes keep theirs.
        {
            const QHeaderView* h = rejilla(frm.get())->horizontalHeader();
            const int ultima = frm->modelo()->columnCount() - 1;
            QVERIFY(h->sectionSize(1) >= 5200 / 15);
            QVERIFY(h->sectionSize(ultima) < 2 * 700 / 15);
            QVERIFY(h->sectionSize(1) > 4 * h->sectionSize(ultima));
        }

        // Enter moves on and Esc is refused: the search boxes never close the list.
        caja(frm.get(), 0)->setFocus();
        // The text is upper-cased as typed, and "DF" keeps two units. Enter then only moves focus
        // to box 13, and Esc in a box beeps once instead of closing.
        test::teclea(caja(frm.get(), 0), QStringLiteral("df"));
        QCOMPARE(frm->modelo()->rowCount(), 2);
        QTest::keyClick(caja(frm.get(), 0), Qt::Key_Return);
        QCOMPARE(frm->focusWidget(), caja(frm.get(), 13));
        QTest::keyClick(caja(frm.get(), 13), Qt::Key_Escape);
        QVERIFY(frm->isVisible());
        QCOMPARE(p.beeps(), 1);
        QVERIFY(destino.escrito.isEmpty());

        // Boxes 13 and 17 together narrow the list to DFSSA000456.
        test::teclea(caja(frm.get(), 13), QStringLiteral("09"));
        test::teclea(caja(frm.get(), 17), QStringLiteral("3"));
        QCOMPARE(frm->modelo()->rowCount(), 1);
        QCOMPARE(filaActual(frm.get()), QStringLiteral("DFSSA000456"));

        // Emptying a box: boxes 13 to 20 cleared, box 0 kept, the whole list again.
        QTest::keyClick(caja(frm.get(), 17), Qt::Key_Backspace);
        QCOMPARE(caja(frm.get(), 13)->text(), QString());
        QCOMPARE(caja(frm.get(), 0)->text(), QStringLiteral("DF"));
        QCOMPARE(frm->modelo()->rowCount(), 3);

        // No match: the message with its title; box 0 keeps its text.
        test::teclea(caja(frm.get(), 19), QStringLiteral("Z"));
        QCOMPARE(p.textos(), QStringList{kSinCoincidencias});
        QCOMPARE(p.mensajes().last().titulo, QStringLiteral("Catálogo de Unidad Médicas"));
        QCOMPARE(caja(frm.get(), 19)->text(), QString());
        QCOMPARE(caja(frm.get(), 0)->text(), QStringLiteral("DF"));

        // Keys begin with letters: a digit in the grid finds nothing, and
        // accepting then writes nothing.
        rejilla(frm.get())->setFocus();
        // No unit key begins with 1, so the digit jump clears the current row. Enter then neither
        // writes nor closes.
        QTest::keyClick(rejilla(frm.get()), Qt::Key_1);
        QCOMPARE(filaActual(frm.get()), QString());
        QTest::keyClick(rejilla(frm.get()), Qt::Key_Return);
        QVERIFY(frm->isVisible());
        QVERIFY(destino.escrito.isEmpty());

        // With the third row current, Enter writes MCSSA001234 while the dialog is open and then
        // closes it.
        rejilla(frm.get())->setCurrentIndex(frm->modelo()->index(2, 0));
        QTest::keyClick(rejilla(frm.get()), Qt::Key_Return);
        QCOMPARE(destino.escrito, QStringList{QStringLiteral("MCSSA001234")});
        QVERIFY(destino.dialogoAbierto);
        QVERIFY(!frm->isVisible());
    }

    // With "31" in the fixture, caller code 8 yields no units. Unlike the geographic openers, the
    // dialog is still returned without any prompt, and Accept on the empty grid keeps it open and
    // writes nothing.
    void establishmentsShownWhenEmpty()
    {
        test::Fixture fx(QStringLiteral("2004"), QStringLiteral("31"));
        test::llenaUnidades(fx.db());
        ui::ScriptedPrompter p;
        CajaDestino destino(lookups::kFrmMedicos, 0);
        auto frm = lookups::PreparaNovek(8, fx.estado(), p);
        QVERIFY(frm);
        QCOMPARE(frm->modelo()->rowCount(), 0);
        QVERIFY(p.entradas().isEmpty());
        frm->show();
        pulsa(frm.get(), 6);
        QVERIFY(frm->isVisible());
        QVERIFY(destino.escrito.isEmpty());
    }
};

QTEST_MAIN(TstDialogos)
#include "tst_dialogos.moc"
