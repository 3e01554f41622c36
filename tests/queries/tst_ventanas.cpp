/*
 * Drives the filter window (FrmQuery), the export window (FrmGenConsultas) and its viewer
 * (FrmMuestraGenCons) the way a user would, through panel controls and click handlers, over a
 * freshly seeded fixture for each slot. A scripted prompter records every message box and supplies
 * answers, and a scripted file selector stands in for the file dialogs; both are installed in init
 * and removed in cleanup. The slots check the status texts and hourglass of long work and its
 * cancelling, saving and loading query files (including names that reach the year database), the
 * viewer's keyboard and export, and criteria of a thousand terms or thirty nesting levels.
 */
#include "base_ocupada.h"
#include "descriptores.h"
#include "enlace_puntos.h"
#include "fixture.h"
#include "foco_visible.h"
#include "queries/frm_gen_consultas.h"
#include "queries/frm_muestra_gen_cons.h"
#include "queries/frm_query.h"
#include "queries/modelo_genconsul.h"
#include "queries/panel_criterio.h"
#include "queries/servicios.h"
#include "support_hojas.h"
#include "ui/barra.h"
#include "ui/prompter.h"
#include "ui/selector_archivos.h"
#include "ui/trabajo.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace vel;
using namespace vel::queries;

namespace {
// A missing control aborts the whole run, so a renamed control stops the tests at once instead of
// crashing later on a null pointer.
template <class T> T* hijo(QWidget* w, const QString& nombre)
{
    T* h = w->findChild<T*>(nombre);
    if (!h)
        qFatal("missing control %s", qPrintable(nombre));
    return h;
}

// Setting the index alone would not run the window's handler for a user's choice, so activated is
// emitted by hand. A failed QVERIFY returns from this helper only, not from the calling slot.
void eligeCampo(PanelCriterio* p, const QString& campo)
{
    const int i = p->cboField->findText(campo);
    QVERIFY(i >= 0);
    p->cboField->setCurrentIndex(i);
    Q_EMIT p->cboField->activated(i);
}

void graba(QWidget* w, const QString& nombre)
{
    // Screenshots go to the system temp folder; nothing reads them back.
    w->grab().save(QDir::temp().filePath(nombre));
}
} // namespace

class TstVentanas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        fx_ = std::make_unique<test::Fixture>();
        test::siembraHojas(fx_->db());
        // The remembered criteria is global, so it is cleared to keep one slot's text out of the
        // next slot's windows.
        sCriterioConsulta().clear();
        selector_ = std::make_unique<ui::SelectorGuionado>();
        ui::setSelectorArchivos(selector_.get());
    }
    void cleanup()
    {
        // The global selector is unset before selector_ is replaced in the next init, and the
        // long-work script is emptied so that later work is not cancelled.
        ui::setSelectorArchivos(nullptr);
        ui::TrabajoLargo::ponGuion({});
        fx_.reset();
    }

    // Applying a filter shows the hourglass and its text; "Cancelar" stops it
    // with nothing said and no rows taken.
    void filtroMuestraSuTrabajo_data()
    {
        QTest::addColumn<bool>("cancela");
        QTest::addRow("applied") << false;
        QTest::addRow("cancelled") << true;
    }
    void filtroMuestraSuTrabajo()
    {
        QFETCH(bool, cancela);
        ui::ScriptedPrompter pr;
        FrmQuery f(fx_->estado(), Modo::Hojas, pr);
        f.panel()->txtCriteria->setPlainText(QStringLiteral("U.SEXO = '2'"));
        QStringList panel;
        connect(&fx_->estado(), &db::ProgramState::mensajeCambiado, this, [&](const QString& t) { panel << t; });
        if (cancela)
            ui::TrabajoLargo::ponGuion([](const QString&, qint64, qint64) { return true; });
        f.cmdRunQuery_Click();
        // The status text is set while working and cleared afterwards, on both paths.
        QCOMPARE(panel, (QStringList{QStringLiteral("Aplicando la consulta, espere por favor......"), QString()}));
        QCOMPARE(f.result(), int(cancela ? QDialog::Rejected : QDialog::Accepted));
        // fuente holds a value only when the filter was applied.
        QCOMPARE(f.fuente().has_value(), !cancela);
        QVERIFY(pr.textos().isEmpty());
        // No override cursor may be left behind: the hourglass is undone on both paths.
        QVERIFY(!QApplication::overrideCursor());
    }

    // Building the query and writing the viewer's file show the hourglass and
    // their text; cancelled, the query opens no viewer and the export leaves
    // the old file as it was, with no temporary file beside it.
    void consultaYExportacionConAvance_data()
    {
        QTest::addColumn<int>("formato");
        QTest::addColumn<bool>("cancela");
        // Formats 0 to 2, each with and without cancelling, named by their extension.
        for (int f = 0; f < 3; ++f)
            for (bool c : {false, true})
                QTest::addRow("%s %s", qPrintable(extensionFormato(Formato(f))), c ? "cancelled" : "written") << f << c;
    }
    void consultaYExportacionConAvance()
    {
        QFETCH(int, formato);
        QFETCH(bool, cancela);
        ui::ScriptedPrompter pr;
        FrmGenConsultas g(fx_->estado(), protegidosDe(fx_->estado()), pr);
        QPointer<QDialog> visor;
        // The viewer is kept instead of shown; the QPointer turns null if the viewer is deleted.
        g.muestraVisor = [&](QDialog* d) { visor = d; };
        g.cmdSeleccion_Click(1);
        eligeCampo(g.panel(), QStringLiteral("U.EDAD"));
        g.panel()->cboValue->setEditText(QStringLiteral("0"));
        hijo<QComboBox>(&g, QStringLiteral("cboOperator"))->setCurrentText(QStringLiteral(">="));
        hijo<QRadioButton>(&g, QStringLiteral("optFormato_%1").arg(formato))->setChecked(true);
        QStringList panel;
        connect(&fx_->estado(), &db::ProgramState::mensajeCambiado, this, [&](const QString& t) { panel << t; });
        const QStringList textosConsulta{QStringLiteral("Generando la consulta, espere por favor......"), QString()};
        // The cancelled run comes first. The script is then cleared, and the same window runs
        // again to the end, so a cancel must leave the window usable.
        if (cancela) {
            ui::TrabajoLargo::ponGuion([](const QString&, qint64, qint64) { return true; });
            g.cmdRunQuery_Click();
            ui::TrabajoLargo::ponGuion({});
            QVERIFY(!visor);
            QVERIFY(pr.textos().isEmpty());
            QCOMPARE(panel, textosConsulta);
            panel.clear();
        }
        g.cmdRunQuery_Click();
        QVERIFY(visor);
        QCOMPARE(panel, textosConsulta);
        panel.clear();

        QDir carpeta(fx_->raiz());
        QVERIFY(carpeta.mkpath(QStringLiteral("salidas")));
        QVERIFY(carpeta.cd(QStringLiteral("salidas")));
        const QString archivo = QStringLiteral("salida.") + extensionFormato(Formato(formato));
        const QString destino = carpeta.filePath(archivo);
        {
            QFile viejo(destino);
            QVERIFY(viejo.open(QIODevice::WriteOnly));
            viejo.write("anterior");
        }
        selector_->responde(destino);
        // The prompter's next answer is yes, to the replace question.
        pr.responde(true);   // the window asks before the old file is replaced
        if (cancela)
            ui::TrabajoLargo::ponGuion([](const QString&, qint64, qint64) { return true; });
        auto* v = qobject_cast<FrmMuestraGenCons*>(visor.data());
        // AsignaDatos reports whether the file was written.
        QCOMPARE(v->AsignaDatos(), !cancela);
        QCOMPARE(panel.value(0), QStringLiteral("Exportando los datos, espere por favor......"));
        QCOMPARE(panel.last(), QString());
        QCOMPARE(pr.textos(), QStringList{QStringLiteral("El archivo %1 ya existe.\n¿Desea reemplazarlo?")
                                              .arg(QDir::toNativeSeparators(destino))});
        QVERIFY(!QApplication::overrideCursor());
        // Only the target remains in the folder, hidden and system files included, whether the
        // export finished or was cancelled.
        QCOMPARE(carpeta.entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{archivo});
        QFile escrito(destino);
        QVERIFY(escrito.open(QIODevice::ReadOnly));
        // The old content survives exactly when the export was cancelled.
        QCOMPARE(escrito.readAll() == "anterior", cancela);
        // The export database is let go either way: another export can attach it.
        QCOMPARE(fx_->db().rows(QStringLiteral("PRAGMA database_list")).size(), 2);
    }

    void filtroDeHojas()
    {
        ui::ScriptedPrompter pr;
        {
            FrmQuery f(fx_->estado(), Modo::Hojas, pr);
            eligeCampo(f.panel(), QStringLiteral("U.SEXO"));
            f.panel()->cboValue->setEditText(QStringLiteral("2"));
            f.panel()->cmdAnd->click();
            eligeCampo(f.panel(), QStringLiteral("A.AFEC"));
            f.panel()->cboValue->setEditText(QStringLiteral("J18"));
            f.panel()->cmdOr->click();
            // Each button adds the current term behind its own connector, and the first term gets
            // none: And added "U.SEXO = '2'" alone, then Or added "\n Or A.AFEC = 'J18'".
            QCOMPARE(f.panel()->txtCriteria->toPlainText(), QStringLiteral("U.SEXO = '2'\n Or A.AFEC = 'J18'"));
            f.show();
            graba(&f, QStringLiteral("frmQuery.png"));
            hijo<QPushButton>(&f, QStringLiteral("cmdRunQuery"))->click();
            QCOMPARE(f.result(), int(QDialog::Accepted));
            QVERIFY(pr.textos().isEmpty());
            const auto fuente = f.fuente();
            QVERIFY(fuente.has_value());
            // fuente yields a callable that runs the filter; three records match at this point.
            const auto primera = (*fuente)();
            QCOMPARE(int(primera.size()), 3);
            // The changed record had matched, and the second call shows it no longer does.
            fx_->db().exec(QStringLiteral("UPDATE VELMORIAS SET SEXO = '1' WHERE FOLIO = '00000001' AND NOVEK = 'NOVEK000002'"));
            QCOMPARE(int((*fuente)().size()), 2); // a requery reads again
        }
        // The criteria comes back at the next opening, in either mode.
        FrmQuery otra(fx_->estado(), Modo::Cie10, pr);
        QCOMPARE(otra.panel()->txtCriteria->toPlainText(), QStringLiteral("U.SEXO = '2'\n Or A.AFEC = 'J18'"));
        // In Cie10 mode the field list starts with CAUSA, so the fields follow the mode while the
        // text carries over.
        QCOMPARE(otra.panel()->cboField->itemText(0), QStringLiteral("CAUSA"));
    }

    void filtroRechazos_data()
    {
        QTest::addColumn<QString>("criterio");
        QTest::addColumn<QStringList>("textos");
        QTest::addColumn<int>("cursor");
        // Blank text is refused before compiling; a cursor of -1 means no cursor check.
        QTest::addRow("blank") << "   " << QStringList{"No ha creado ninguna Consulta!"} << -1;
        QTest::addRow("refused shows only its box")
            << "U.SEXO = '2' Or" << QStringList{"Línea 1, columna 14: falta una condición después de «Or»"} << 13;
        // An empty result gives two boxes: the generator's message, then the window's own.
        QTest::addRow("no rows") << "U.SEXO = '9'"
                                 << QStringList{"La consulta creada no encontro registros\nque cumplan las condiciones señaladas",
                                                "No hay registros que cumplan la condición establecida, verifique por favor....."}
                                 << -1;
    }

    void filtroRechazos()
    {
        QFETCH(QString, criterio);
        QFETCH(QStringList, textos);
        QFETCH(int, cursor);
        ui::ScriptedPrompter pr;
        FrmQuery f(fx_->estado(), Modo::Hojas, pr);
        f.panel()->txtCriteria->setPlainText(criterio);
        f.cmdRunQuery_Click();
        QCOMPARE(f.result(), int(QDialog::Rejected));
        QVERIFY(!f.fuente());
        QCOMPARE(pr.textos(), textos);
        if (cursor >= 0)
            QCOMPARE(f.panel()->txtCriteria->textCursor().position(), cursor);
    }

    // A filter applied while another program holds the year database, reads
    // included: the windows' own box with the reason in Spanish and its number.
    void filtroConBaseOcupada()
    {
        ui::ScriptedPrompter pr;
        FrmQuery f(fx_->estado(), Modo::Hojas, pr);
        f.panel()->txtCriteria->setPlainText(QStringLiteral("U.SEXO = '2'"));
        {
            // The database is held from outside only inside this block, which is released after
            // the click.
            test::BaseOcupada ocupada(fx_->db(), true);
            QVERIFY(ocupada.activa());
            f.cmdRunQuery_Click();
        }
        QCOMPARE(f.result(), int(QDialog::Rejected));
        QVERIFY(!f.fuente());
        // The box wraps the engine's reason and number in the windows' generic error text.
        QCOMPARE(pr.textos(), QStringList{QStringLiteral("The following Error occurred:\n\nla base de datos está en uso por otro programa\nNumber: 5")});
    }

    void filtroCie10()
    {
        ui::ScriptedPrompter pr;
        FrmQuery f(fx_->estado(), Modo::Cie10, pr);
        f.panel()->txtCriteria->setPlainText(QStringLiteral("CAUSA Like 'A0*'"));
        f.cmdRunQuery_Click();
        QCOMPARE(f.result(), int(QDialog::Accepted));
        // Once accepted, causas holds a sorted list of codes, all matching A0*, where * acts as
        // Like's wildcard.
        const QStringList c = *f.causas();
        QVERIFY(!c.isEmpty());
        QStringList orden = c;
        orden.sort();
        QCOMPARE(c, orden);
        QVERIFY(c.first().startsWith(QLatin1String("A0")));
    }

    void archivoDeFiltro()
    {
        ui::ScriptedPrompter pr;
        // The name has no extension; the saved file is found with .sql added.
        const QString ruta = QDir(fx_->estado().RutaDatos()).filePath(QStringLiteral("mi consulta"));
        FrmQuery f(fx_->estado(), Modo::Hojas, pr);
        eligeCampo(f.panel(), QStringLiteral("U.PATERNO"));
        f.panel()->cboValue->setEditText(QStringLiteral("NÚÑEZ"));
        f.panel()->txtCriteria->setPlainText(QStringLiteral("U.PATERNO = 'NÚÑEZ'"));
        selector_->responde(ruta);
        f.cmdEdicion_Click(0);
        QVERIFY(pr.textos().isEmpty());
        // The size is pinned, so any change in the saved layout shows here.
        QCOMPARE(QFileInfo(ruta + QStringLiteral(".sql")).size(), 1138);

        // A cancelled chooser gives nothing: the file stays.
        f.panel()->txtCriteria->setPlainText(QStringLiteral("U.SEXO = '1'"));
        // An empty answer stands for a cancelled chooser.
        selector_->responde(QString());
        f.cmdEdicion_Click(0);
        QFile leido(ruta + QStringLiteral(".sql"));
        QVERIFY(leido.open(QIODevice::ReadOnly));
        // The file still holds the PATERNO criterion, not the later U.SEXO text.
        QVERIFY(leido.readAll().contains("U.PATERNO = 'N\xDA\xD1" "EZ'"));

        // A refused load changes nothing in the window.
        QFile ajeno(QDir(fx_->estado().RutaDatos()).filePath(QStringLiteral("corto.sql")));
        QVERIFY(ajeno.open(QIODevice::WriteOnly));
        // The content is too short to be a query file.
        ajeno.write("54U.SEXO");
        ajeno.close();
        f.panel()->cboValue->setEditText(QStringLiteral("sin tocar"));
        selector_->responde(ajeno.fileName());
        f.cmdEdicion_Click(1);
        QCOMPARE(pr.ultimoTexto(), QStringLiteral("El archivo de consulta está incompleto o dañado, verifique por favor......"));
        QCOMPARE(f.panel()->txtCriteria->toPlainText(), QStringLiteral("U.SEXO = '1'"));
        // A refused load leaves the field and value boxes untouched, as well as the criteria.
        QCOMPARE(f.panel()->cboValue->currentText(), QStringLiteral("sin tocar"));

        // An accepted load puts the query back.
        selector_->responde(ruta + QStringLiteral(".sql"));
        // Loading restores the criteria, the chosen field and the value together.
        f.cmdEdicion_Click(1);
        QCOMPARE(f.panel()->txtCriteria->toPlainText(), QStringLiteral("U.PATERNO = 'NÚÑEZ'"));
        QCOMPARE(f.panel()->cboField->currentText(), QStringLiteral("U.PATERNO"));
        QCOMPARE(f.panel()->cboValue->currentText(), QStringLiteral("NÚÑEZ"));

        // A name typed without extension that names an existing file: asked, No keeps it.
        selector_->responde(ruta);
        f.cmdEdicion_Click(0);
        // The save prompted before overwriting, and the prompter's answer kept the file holding
        // the PATERNO text.
        QCOMPARE(pr.entradas().last().tipo, ui::ScriptedPrompter::Tipo::Pregunta);
        QVERIFY(pr.ultimoTexto().contains(QLatin1String("ya existe")));
        QFile otraVez(ruta + QStringLiteral(".sql"));
        QVERIFY(otraVez.open(QIODevice::ReadOnly));
        QVERIFY(otraVez.readAll().contains("U.PATERNO = 'N\xDA\xD1" "EZ'"));

        // Wrong extension.
        selector_->responde(QDir(fx_->estado().RutaDatos()).filePath(QStringLiteral("x.txt")));
        f.cmdEdicion_Click(0);
        QCOMPARE(pr.ultimoTexto(), QStringLiteral("Proporciono una extensión diferente a SQL, rectifique......"));
    }

    void generadorYVisor()
    {
        // Every record gets a 15-digit CEDULARESP so that the width check below covers a long
        // value.
        fx_->db().exec(QStringLiteral("UPDATE VELMORIAS SET CEDULARESP = '000000001607263'"));
        ui::ScriptedPrompter pr;
        FrmGenConsultas g(fx_->estado(), protegidosDe(fx_->estado()), pr);
        QPointer<QDialog> visor;
        g.muestraVisor = [&](QDialog* d) { visor = d; };
        auto* origen = hijo<QListWidget>(&g, QStringLiteral("lstOrigen"));
        auto* sel = hijo<QListWidget>(&g, QStringLiteral("lstSeleccion"));

        // With nothing chosen, the missing condition field is reported first.
        g.cmdRunQuery_Click();
        QCOMPARE(pr.ultimoTexto(), QStringLiteral("Debe primero seleccionar al menos un campo de condición..."));
        // Button 2 with no selection warns instead of acting.
        g.cmdSeleccion_Click(2);
        QCOMPARE(pr.ultimoTexto(), QStringLiteral("No ha seleccionado nungún campo"));
        g.cmdSeleccion_Click(0);
        g.cmdSeleccion_Click(0);
        QCOMPARE(sel->count(), 2);
        origen->setCurrentRow(0);
        // Row 0 is NOVEK, already in the selection, so it is refused by name.
        g.cmdSeleccion_Click(0);
        QCOMPARE(pr.ultimoTexto(), QStringLiteral("Ya agrego este campo: NOVEK"));
        // The last source row, MEDICAPRE, becomes the third selected field.
        origen->setCurrentRow(origen->count() - 1);
        g.cmdSeleccion_Click(0);
        QCOMPARE(sel->item(2)->text(), QStringLiteral("MEDICAPRE"));
        origen->setCurrentRow(8);
        g.cmdSeleccion_Click(0);
        // Row 3 is added last and becomes the fifth item, CEDULARESP.
        origen->setCurrentRow(3);
        g.cmdSeleccion_Click(0);
        QCOMPARE(sel->item(4)->text(), QStringLiteral("CEDULARESP"));

        // The value list is filled once however often the button is pressed.
        eligeCampo(g.panel(), QStringLiteral("U.SEXO"));
        g.panel()->cmdGetValues->click();
        g.panel()->cmdGetValues->click();
        // U.SEXO has two seeded values; a second press must not add them again.
        QCOMPARE(g.panel()->cboValue->count(), 2);
        g.panel()->cboValue->setEditText(QStringLiteral("2"));
        // Format 1 is a spreadsheet: the viewer's first label names it, and the export later
        // writes .xlsx.
        hijo<QRadioButton>(&g, QStringLiteral("optFormato_1"))->setChecked(true);
        g.show();
        graba(&g, QStringLiteral("frmGenConsultas.png"));

        g.cmdRunQuery_Click();
        QVERIFY(visor);
        auto* v = qobject_cast<FrmMuestraGenCons*>(visor.data());
        // Three records match U.SEXO = 2.
        QCOMPARE(hijo<QLabel>(v, QStringLiteral("lblTotaliza"))->text(), QStringLiteral("Total de Taspels Seleccionados 3"));
        QCOMPARE(hijo<QLabel>(v, QStringLiteral("lblDatos_0"))->text(), QStringLiteral("H o j a   d e   c á l c u l o"));
        QCOMPARE(v->windowTitle(), QStringLiteral("Muestra Consulta. Registro: 1 de 3"));
        v->show();
        graba(v, QStringLiteral("frmMuestraGenCons.png"));
        auto* grid = hijo<QTableView>(v, QStringLiteral("dbgSeleccion"));
        // Every value shows whole: the 15-digit licence number too.
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            for (int r = 0; r < grid->model()->rowCount(); ++r) {
                const QString t = grid->model()->index(r, c).data().toString();
                // Each column must be wider than its widest text by more than four pixels.
                QVERIFY2(grid->columnWidth(c) > grid->fontMetrics().horizontalAdvance(t) + 4, qPrintable(t));
            }
        // The viewer opens with the keys in its rows, not on its tab header.
        QApplication::setActiveWindow(v);
        QVERIFY(QTest::qWaitForWindowActive(v));
        QCOMPARE(QApplication::focusWidget(), grid);
        // Down moves to record 2, and the title follows.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(v->windowTitle(), QStringLiteral("Muestra Consulta. Registro: 2 de 3"));
        // Tab from the rows reaches the toolbar, which shows it; Space presses.
        QTest::keyClick(grid, Qt::Key_Tab);
        auto* barra = ui::barraDe(v);
        QVERIFY(barra->tieneFoco());
        QVERIFY(test::focoVisible(QApplication::focusWidget()));
        // Tab lands on toolbar button 1, which Space then presses, moving back to record 1.
        QCOMPARE(QApplication::focusWidget(), barra->widgetForAction(barra->boton(1)));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(v->windowTitle(), QStringLiteral("Muestra Consulta. Registro: 1 de 3"));
        grid->setFocus();
        // Buttons 4 and then 3 leave the viewer on record 3, with exactly one beep.
        v->tbrDatos_ButtonClick(4);
        v->tbrDatos_ButtonClick(3);
        QCOMPARE(pr.beeps(), 1);
        QCOMPARE(v->windowTitle(), QStringLiteral("Muestra Consulta. Registro: 3 de 3"));

        // The open year database is refused before anything is asked; the viewer stays.
        const int antes = int(pr.entradas().size());
        selector_->responde(fx_->estado().RutaBase());
        // Return in the grid starts the export; the chooser was asked for a name, and one box
        // refused it.
        QTest::keyClick(grid, Qt::Key_Return);
        QVERIFY(visor);
        QCOMPARE(pr.entradas().size(), antes + 1);
        QVERIFY(pr.ultimoTexto().contains(QLatin1String("no se puede reemplazar")));
        QCOMPARE(selector_->llamadas().last().tipo, ui::SelectorGuionado::Tipo::Nombre);
        // A cancelled dialog keeps it too; then an export closes it.
        selector_->responde(QString());
        // AsignaDatos returns false for a cancelled chooser.
        QVERIFY(!v->AsignaDatos());
        // The name has an apostrophe and an accent but no extension; format 1 adds .xlsx.
        const QString destino = QDir(fx_->raiz()).filePath(QStringLiteral("Año d'ejemplo"));
        selector_->responde(destino);
        QTest::keyClick(grid, Qt::Key_Return);
        QVERIFY(QFileInfo::exists(destino + QStringLiteral(".xlsx")));
        QCOMPARE(selector_->llamadas().last().filtros, QStringLiteral("Hoja de cálculo (*.xlsx)"));
        // After the export, the viewer may be deleted (null QPointer) or only hidden.
        QVERIFY(!visor || !visor->isVisible());
    }

    void visorEscCierra()
    {
        ui::ScriptedPrompter pr;
        FrmGenConsultas g(fx_->estado(), protegidosDe(fx_->estado()), pr);
        QPointer<QDialog> visor;
        // The viewer is shown here so that Esc can reach it.
        g.muestraVisor = [&](QDialog* d) { visor = d; d->show(); };
        g.cmdSeleccion_Click(1);
        eligeCampo(g.panel(), QStringLiteral("U.EDAD"));
        g.panel()->cboValue->setEditText(QStringLiteral("0"));
        hijo<QComboBox>(&g, QStringLiteral("cboOperator"))->setCurrentText(QStringLiteral(">="));
        g.cmdRunQuery_Click();
        QVERIFY(visor);
        QTest::keyClick(hijo<QTableView>(visor, QStringLiteral("dbgSeleccion")), Qt::Key_Escape);
        // QTRY waits for the deferred deletion that nulls the QPointer.
        QTRY_VERIFY(!visor);
        // Closing the viewer keeps GENCONSUL; five records pass U.EDAD >= 0.
        QCOMPARE(fx_->db().scalar(QStringLiteral("SELECT COUNT(*) FROM temp.GENCONSUL")).toInt(), 5);
    }

    void archivoDeExportacionConservaSuModo()
    {
        ui::ScriptedPrompter pr;
        FrmGenConsultas g(fx_->estado(), protegidosDe(fx_->estado()), pr);
        g.cmdEdicion_Click(0);
        // Saving with no field chosen warns.
        QCOMPARE(pr.ultimoTexto(), QStringLiteral("No ha seleccionado ningún campo para exportar"));
        g.cmdSeleccion_Click(0);
        eligeCampo(g.panel(), QStringLiteral("U.EDAD"));
        g.panel()->cboValue->setEditText(QStringLiteral("5"));
        hijo<QRadioButton>(&g, QStringLiteral("optFormato_2"))->setChecked(true);
        // A filter opened over the ICD-10 list meanwhile changes nothing here.
        FrmQuery cie(fx_->estado(), Modo::Cie10, pr);
        const QString ruta = QDir(fx_->estado().RutaDatos()).filePath(QStringLiteral("exporta.sql"));
        selector_->responde(ruta);
        g.cmdEdicion_Click(0);
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray b = f.readAll();
        // The file's first two bytes and its ending are pinned byte for byte.
        QCOMPARE(b.left(2), QByteArray("52"));
        QVERIFY(b.endsWith("1  NOVEK,\r\n"));

        // Format and selection are changed before loading, so the load can be seen to bring back
        // format 2, one field and the value 5.
        hijo<QRadioButton>(&g, QStringLiteral("optFormato_0"))->setChecked(true);
        g.cmdSeleccion_Click(3);
        selector_->responde(ruta);
        g.cmdEdicion_Click(1);
        QVERIFY(hijo<QRadioButton>(&g, QStringLiteral("optFormato_2"))->isChecked());
        QCOMPARE(hijo<QListWidget>(&g, QStringLiteral("lstSeleccion"))->count(), 1);
        QCOMPARE(g.panel()->cboValue->currentText(), QStringLiteral("5"));
        // The same file is refused by the filter builder.
        selector_->responde(ruta);
        FrmQuery filtro(fx_->estado(), Modo::Hojas, pr);
        // The filter window refuses the export window's file.
        filtro.cmdEdicion_Click(1);
        QCOMPARE(pr.ultimoTexto(), QStringLiteral("La consulta seleccionada no corresponde a FILTROS, verifique por favor......"));
    }

    // A query file's name that reaches the year database, through a symbolic
    // or a hard link, is refused before the file is opened, to be read or
    // written: closing it here would drop the engine's locks, writing over it
    // would lose the year.
    void archivoDeConsultaQueLlegaALaBase_data()
    {
        QTest::addColumn<bool>("grabar");
        QTest::addColumn<bool>("duro");
        QTest::addRow("Cargar, symbolic link") << false << false;
        QTest::addRow("Cargar, hard link") << false << true;
        QTest::addRow("Grabar, symbolic link") << true << false;
        QTest::addRow("Grabar, hard link") << true << true;
    }
    void archivoDeConsultaQueLlegaALaBase()
    {
        QFETCH(bool, grabar);
        QFETCH(bool, duro);
        const QString base = fx_->estado().RutaBase();
        // The row count, the locks and a fingerprint of the base are taken first, to be compared
        // after the click.
        QVERIFY(fx_->db().scalar(QStringLiteral("SELECT COUNT(*) FROM VELMORIAS")).toInt() > 0);
        const QStringList candados = test::candadosBase(base);
        QVERIFY(!test::candados(base).isEmpty());
        const QByteArray antes = test::huellaAparte(base);
        QTemporaryDir fuera;
        const QString ruta = fuera.filePath(QStringLiteral("consulta.sql"));
        if (duro)
            QVERIFY(test::ligaDura(base, ruta));
        else
            QVERIFY(QFile::link(base, ruta));

        ui::ScriptedPrompter pr;
        FrmGenConsultas g(fx_->estado(), protegidosDe(fx_->estado()), pr);
        g.cmdSeleccion_Click(0);
        eligeCampo(g.panel(), QStringLiteral("U.EDAD"));
        g.panel()->cboValue->setEditText(QStringLiteral("5"));
        selector_->responde(ruta);
        // 0 saves and 1 loads, as the row names Grabar and Cargar show.
        g.cmdEdicion_Click(grabar ? 0 : 1);
        // The refusal is the only box, with wording that depends on the action.
        QCOMPARE(pr.textos(), QStringList{QStringLiteral("El archivo %1 es una base de datos del sistema y no se "
                                                         "puede %2.")
                                              .arg(QDir::toNativeSeparators(ruta),
                                                   grabar ? QStringLiteral("reemplazar; elija otro nombre")
                                                          : QStringLiteral("abrir aquí; elija otro archivo"))});
        // The unchanged fingerprint, the same locks and a still readable table show that the base
        // was never opened.
        QCOMPARE(test::huellaAparte(base), antes);
        QCOMPARE(test::candadosBase(base), candados);
        QVERIFY(fx_->db().scalar(QStringLiteral("SELECT COUNT(*) FROM VELMORIAS")).toInt() > 0);
    }

    // A query file named through a link in the data folder and back with
    // "..": saved beside the link's target, where the system reaches, as it
    // is saved under a plain name, and read back from there; nothing is
    // written in the data folder on the way, not even a temporary that a
    // rename then takes beside the target (as on the same disk it can).
    void archivoDeConsultaPorEnlaceYPuntos_data()
    {
        QTest::addColumn<bool>("otroDisco");
        QTest::addRow("target on another disk") << true;
        QTest::addRow("target on the same disk") << false;
    }
    void archivoDeConsultaPorEnlaceYPuntos()
    {
        QFETCH(bool, otroDisco);
        const QString datos = fx_->estado().RutaDatos();
        using Disco = test::EnlaceConPuntos::Disco;
        test::EnlaceConPuntos enlace(datos, otroDisco ? Disco::Otro : Disco::Mismo);
        QVERIFY(enlace.valido());
        // Skipped when no second disk can hold the link's target.
        if (otroDisco && !enlace.otroDisco())
            QSKIP("no other disk at hand");
        fx_->candadosTomados();
        ui::ScriptedPrompter pr;
        FrmQuery f(fx_->estado(), Modo::Hojas, pr);
        eligeCampo(f.panel(), QStringLiteral("U.PATERNO"));
        f.panel()->cboValue->setEditText(QStringLiteral("LÓPEZ"));
        f.panel()->txtCriteria->setPlainText(QStringLiteral("U.PATERNO = 'LÓPEZ'"));
        // A save under a plain folder first gives the reference bytes.
        QTemporaryDir plano;
        selector_->responde(plano.filePath(QStringLiteral("consulta.sql")));
        f.cmdEdicion_Click(0);
        QVERIFY2(pr.textos().isEmpty(), qPrintable(pr.textos().join(QLatin1Char('|'))));
        const auto contenido = [](const QString& ruta) {
            QFile archivo(ruta);
            return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
        };
        const QByteArray esperado = contenido(plano.filePath(QStringLiteral("consulta.sql")));
        QCOMPARE(esperado.size(), 1138);

        // The watchers start after the reference save, so only the save and load through the link
        // are counted.
        const test::EscriturasEnCarpeta escrituras(datos);
        QVERIFY(escrituras.valido());
        const test::SinRastro rastro(fx_->estado().RutaBase(), {datos});
        selector_->responde(enlace.nombre(QStringLiteral("consulta.sql")));
        f.cmdEdicion_Click(0);
        QVERIFY2(pr.textos().isEmpty(), qPrintable(pr.textos().join(QLatin1Char('|'))));
        // The bytes reached through the link match the plain save.
        QCOMPARE(contenido(enlace.alcanzado(QStringLiteral("consulta.sql"))), esperado);

        f.panel()->txtCriteria->clear();
        selector_->responde(enlace.nombre(QStringLiteral("consulta.sql")));
        f.cmdEdicion_Click(1);
        QVERIFY2(pr.textos().isEmpty(), qPrintable(pr.textos().join(QLatin1Char('|'))));
        QCOMPARE(f.panel()->txtCriteria->toPlainText(), QStringLiteral("U.PATERNO = 'LÓPEZ'"));
        // Nothing was written in the data folder, the base shows no trace, and the target folder
        // holds only the query file.
        QCOMPARE(escrituras.nombres().join(QStringLiteral(", ")), QString());
        QCOMPARE(rastro.cambios(), QString());
        QCOMPARE(QDir(enlace.fuera()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("consulta.sql")});
    }

    // A thousand terms made by pressing Or run in the filter over the sheets.
    void filtroDeMilTerminos()
    {
        ui::ScriptedPrompter pr;
        FrmQuery f(fx_->estado(), Modo::Hojas, pr);
        const QStringList campos = {QStringLiteral("U.EDAD"), QStringLiteral("A.AFEC"), QStringLiteral("U.PATERNO")};
        // Terms cycle EDAD =, AFEC = and PATERNO Like, with values 1000+i. Term 600 (600 % 3 is 0,
        // so an EDAD term) asks EDAD = 80, the one meant to match.
        for (int i = 0; i < 1000; ++i) {
            eligeCampo(f.panel(), campos[i % 3]);
            f.panel()->cboOperator->setCurrentText(i % 3 == 2 ? QStringLiteral("Like") : QStringLiteral("="));
            f.panel()->cboValue->setEditText(i == 600 ? QStringLiteral("80") : QStringLiteral("%1").arg(1000 + i));
            f.panel()->cmdOr->click();
        }
        // Of the 1000 terms, the first has no connector, which leaves 999.
        QCOMPARE(f.panel()->txtCriteria->toPlainText().count(QStringLiteral("\n Or ")), 999);
        f.cmdRunQuery_Click();
        QVERIFY2(pr.textos().isEmpty(), qPrintable(pr.textos().join(QLatin1Char('|'))));
        QCOMPARE(f.result(), int(QDialog::Accepted));
        const auto hojas = test::llavesDe(fx_->db(), (*f.fuente())());
        QCOMPARE(hojas.size(), 1);
        QCOMPARE(hojas.front().novek, QStringLiteral("NOVEK000002"));
    }

    // Over the ICD-10 list: a thousand terms, a name typed in capitals.
    void filtroCie10DeMilTerminos()
    {
        ui::ScriptedPrompter pr;
        FrmQuery f(fx_->estado(), Modo::Cie10, pr);
        f.panel()->txtCriteria->setPlainText(test::cadenaCriterio(1000, QStringLiteral("Or"), [](int i) {
            // The last two terms are the ones meant to match; the others are padding with CAUSA or
            // NOMBRE patterns.
            if (i == 998)
                return QStringLiteral("NOMBRE Like 'CÓLERA DEBIDO A VIBRIO CHOLERAE 01, BIOTIPO CHOLERAE'");
            if (i == 999)
                return QStringLiteral("NOMBRE = 'MIGRAÑA'");
            return i % 2 ? QStringLiteral("CAUSA = 'W%1W'").arg(i) : QStringLiteral("NOMBRE Like 'CÓLERA%1*'").arg(i);
        }));
        f.cmdRunQuery_Click();
        QVERIFY2(pr.textos().isEmpty(), qPrintable(pr.textos().join(QLatin1Char('|'))));
        // The expected codes come back sorted.
        const QStringList esperado = {QStringLiteral("A000"), QStringLiteral("G43")};
        QCOMPARE(*f.causas(), esperado);
    }

    // The export window takes a thousand And terms and names in any case.
    void exportacionDeMilTerminos()
    {
        ui::ScriptedPrompter pr;
        FrmGenConsultas g(fx_->estado(), protegidosDe(fx_->estado()), pr);
        QPointer<QDialog> visor;
        g.muestraVisor = [&](QDialog* d) { visor = d; };
        g.cmdSeleccion_Click(0);
        eligeCampo(g.panel(), QStringLiteral("U.EDAD"));
        g.panel()->txtCriteria->setPlainText(test::cadenaCriterio(1000, QStringLiteral("And"), [](int i) {
            // Odd terms exclude ages 1000+i, even terms exclude AFEC codes Z<i> or allow a null
            // one, and term 500 requires ñ in PATERNO, which leaves one record.
            if (i == 500)
                return QStringLiteral("U.PATERNO Like '*ñ*'");
            return i % 2 ? QStringLiteral("U.EDAD <> %1").arg(1000 + i) : QStringLiteral("(A.AFEC <> 'Z%1' Or A.AFEC Is Null)").arg(i);
        }));
        g.cmdRunQuery_Click();
        QVERIFY2(pr.textos().isEmpty(), qPrintable(pr.textos().join(QLatin1Char('|'))));
        QVERIFY(visor);
        QCOMPARE(fx_->db().scalar(QStringLiteral("SELECT group_concat(NOVEK || '/' || FOLIO) FROM temp.GENCONSUL")).toString(),
                 QStringLiteral("NOVEK000002/00000001"));
        // The viewer was never shown, so it is deleted directly.
        delete visor.data();
    }

    // Thirty levels of the costliest nesting run in both windows and from a
    // query file, and mean what was typed: each level is the Not of the one
    // inside, so thirty read as the innermost term and twenty-nine as its Not.
    void treintaNiveles()
    {
        // With And binding tighter than Or, each wrap reads as EDAD = -5 Or (EDAD > -1 And Not
        // inner), which is Not inner for any age of 0 or more; so 30 wraps mean EDAD = 80, and 29
        // mean EDAD <> 80.
        const auto anidado = [](int niveles) {
            QString r = QStringLiteral("U.EDAD = 80");
            for (int i = 0; i < niveles; ++i)
                r = QStringLiteral("U.EDAD = -5 Or U.EDAD > -1 And Not (%1)").arg(r);
            return r;
        };
        ui::ScriptedPrompter pr;
        // A query file keeps thirty plain parentheses.
        const int n = test::kNivelesAdmitidos;
        // Thirty plain parentheses around a single term, saved and loaded back unchanged.
        const QString plano = QString(n, QLatin1Char('(')) + QStringLiteral("U.EDAD = 80") + QString(n, QLatin1Char(')'));
        const QString ruta = QDir(fx_->estado().RutaDatos()).filePath(QStringLiteral("hondo.sql"));
        {
            FrmQuery f(fx_->estado(), Modo::Hojas, pr);
            f.panel()->txtCriteria->setPlainText(plano);
            selector_->responde(ruta);
            f.cmdEdicion_Click(0);
            QVERIFY2(pr.textos().isEmpty(), qPrintable(pr.textos().join(QLatin1Char('|'))));
        }
        // Both the loaded plain file and the thirty-level Not form must keep only NOVEK000002, the
        // age-80 record.
        for (const QString& criterio : {plano, anidado(n)}) {
            FrmQuery f(fx_->estado(), Modo::Hojas, pr);
            if (criterio == plano) {
                selector_->responde(ruta);
                f.cmdEdicion_Click(1);
                QCOMPARE(f.panel()->txtCriteria->toPlainText(), plano);
            } else {
                f.panel()->txtCriteria->setPlainText(criterio);
            }
            f.cmdRunQuery_Click();
            QVERIFY2(pr.textos().isEmpty(), qPrintable(pr.textos().join(QLatin1Char('|'))));
            const auto hojas = test::llavesDe(fx_->db(), (*f.fuente())());
            QCOMPARE(hojas.size(), 1);
            QCOMPARE(hojas.front().novek, QStringLiteral("NOVEK000002"));
        }

        FrmGenConsultas g(fx_->estado(), protegidosDe(fx_->estado()), pr);
        QPointer<QDialog> visor;
        g.muestraVisor = [&](QDialog* d) { visor = d; };
        g.cmdSeleccion_Click(0);
        eligeCampo(g.panel(), QStringLiteral("U.EDAD"));
        // Twenty-nine levels read as EDAD <> 80, so GENCONSUL must hold every such record.
        g.panel()->txtCriteria->setPlainText(anidado(test::kNivelesAdmitidos - 1));
        g.cmdRunQuery_Click();
        QVERIFY2(pr.textos().isEmpty(), qPrintable(pr.textos().join(QLatin1Char('|'))));
        QVERIFY(visor);
        const int fuera = fx_->db().scalar(QStringLiteral("SELECT COUNT(*) FROM VELMORIAS WHERE EDAD <> 80")).toInt();
        QVERIFY(fuera > 0);
        QCOMPARE(fx_->db().scalar(QStringLiteral("SELECT COUNT(*) FROM temp.GENCONSUL")).toInt(), fuera);
        delete visor.data();
    }

    // Refusals point at the first thing that cannot stand there, in both windows.
    void rechazoEnSuSitio()
    {
        ui::ScriptedPrompter pr;
        FrmQuery f(fx_->estado(), Modo::Hojas, pr);
        f.panel()->txtCriteria->setPlainText(QStringLiteral("U.SEXO In ('1','2')"));
        f.cmdRunQuery_Click();
        // Column 8 is the "I" of In, counted from 1; the cursor sits at offset 7, counted from 0.
        QCOMPARE(pr.ultimoTexto(), QStringLiteral("Línea 1, columna 8: «In» no está permitido; una los términos con And u Or"));
        QCOMPARE(f.panel()->txtCriteria->textCursor().position(), 7);
        FrmGenConsultas g(fx_->estado(), protegidosDe(fx_->estado()), pr);
        g.cmdSeleccion_Click(0);
        eligeCampo(g.panel(), QStringLiteral("U.EDAD"));
        // The 31st "(" is the first one past the limit, at column 31, which puts the cursor at
        // offset 30.
        g.panel()->txtCriteria->setPlainText(QString("(").repeated(31) + QStringLiteral("U.EDAD = 1") + QString(")").repeated(31));
        g.cmdRunQuery_Click();
        QCOMPARE(pr.ultimoTexto(), QStringLiteral("Línea 1, columna 31: demasiados paréntesis anidados: se admiten 30 niveles"));
        QCOMPARE(g.panel()->txtCriteria->textCursor().position(), 30);
    }

private:
    std::unique_ptr<test::Fixture> fx_;
    // Owned here, installed globally in init and taken out in cleanup.
    std::unique_ptr<ui::SelectorGuionado> selector_;
};

// These slots create widgets, so a full application object is needed.
QTEST_MAIN(TstVentanas)
#include "tst_ventanas.moc"
