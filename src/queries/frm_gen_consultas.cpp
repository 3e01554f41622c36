/*
 * Builds the export query generator: fields move from the available list to the selected list
 * through four arrow buttons, and the window also holds a format choice, the shared criteria
 * panel's condition grid and connector row, an order choice, and save, load, run and close
 * buttons. A run gathers all of these into a PeticionConsulta and hands it to GeneradorConsulta
 * under a long-work guard with progress. On success it opens the viewer FrmMuestraGenCons with the
 * format checked at that moment. Save and load go through the panel, which carries the format
 * index as tipo alongside the selected field list.
 */
#include "queries/frm_gen_consultas.h"

#include "db/database.h"
#include "db/program_state.h"
#include "queries/frm_muestra_gen_cons.h"
#include "queries/genconsul.h"
#include "queries/panel_criterio.h"
#include "ui/trabajo.h"
#include "ui/prompter.h"
#include "ui/teclado.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vel::queries {

namespace {
// Caption of the information notices raised by the arrow buttons and by a rejected run.
const QString kGenera = QStringLiteral("Genera Consultas");
}

FrmGenConsultas::FrmGenConsultas(db::ProgramState& estado, Protegidos protegidos, ui::Prompter& prompter, QWidget* parent)
    : QWidget(parent), estado_(estado), db_(estado.cnBase), protegidos_(std::move(protegidos)), prompter_(prompter)
{
    setObjectName(QStringLiteral("frmGenConsultas"));
    setWindowTitle(QStringLiteral("Generador de Consultas"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The panel must exist before the layout below, which places its condition grid, connector
    // row, Clear button and criteria text inside this window.
    panel_ = new PanelCriterio(this, Modo::Hojas, db_, protegidos_, prompter);

    // The etiqueta lambda fills these slots by index and names each label lblLabels_i.
    lblLabels.resize(9);
    const auto etiqueta = [&](int i, const QString& t) {
        lblLabels[i] = new QLabel(t, this);
        lblLabels[i]->setObjectName(QStringLiteral("lblLabels_%1").arg(i));
        return lblLabels[i];
    };
    lstOrigen = new QListWidget(this);
    lstOrigen->setObjectName(QStringLiteral("lstOrigen"));
    lstOrigen->addItems(camposOrigen());
    // The first field starts current, so > works without a click.
    lstOrigen->setCurrentRow(0);
    lstSeleccion = new QListWidget(this);
    lstSeleccion->setObjectName(QStringLiteral("lstSeleccion"));
    // The index of each button is passed to cmdSeleccion_Click: 0 adds the current field, 1 adds
    // all fields, 2 removes the current field and 3 removes all.
    const QStringList flechas = {QStringLiteral(">"), QStringLiteral(">>"), QStringLiteral("<"), QStringLiteral("<<")};
    auto* colFlechas = new QVBoxLayout;
    colFlechas->addStretch();
    for (int i = 0; i < flechas.size(); ++i) {
        auto* b = new QPushButton(flechas[i], this);
        b->setObjectName(QStringLiteral("cmdSeleccion_%1").arg(i));
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
        b->setFixedWidth(40);
        connect(b, &QPushButton::clicked, this, [this, i] { cmdSeleccion_Click(i); });
        cmdSeleccion << b;
        colFlechas->addWidget(b);
    }
    colFlechas->addStretch();

    Frame1 = new QGroupBox(QStringLiteral(" Formato "), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* hf = new QHBoxLayout(Frame1);
    // formato() turns button i into Formato(i), so this order must match the enum: 0 SQLite, 1
    // spreadsheet, 2 dBase.
    for (int i = 0; i < 3; ++i) {
        const QString t = i == 0 ? QStringLiteral("SQLite") : i == 1 ? QStringLiteral("Hoja de cálculo") : QStringLiteral("Dbase");
        auto* o = new QRadioButton(t, Frame1);
        o->setObjectName(QStringLiteral("optFormato_%1").arg(i));
        optFormato << o;
        hf->addWidget(o);
    }
    // Starts on SQLite, which is also formato()'s fallback.
    optFormato[0]->setChecked(true);

    auto* marcoOrden = new QWidget(this);
    auto* ho = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        auto* o = new QRadioButton(i == 0 ? QStringLiteral("Asc") : QStringLiteral("Desc"), marcoOrden);
        o->setObjectName(QStringLiteral("optOrder_%1").arg(i));
        optOrder << o;
        ho->addWidget(o);
    }
    optOrder[0]->setChecked(true);
    cboOrderByField = new QComboBox(this);
    cboOrderByField->setObjectName(QStringLiteral("cboOrderByField"));
    // Index 0 is a plain entry: its text goes into campoOrden like any field name.
    cboOrderByField->addItem(QStringLiteral("(ninguno)"));
    for (const Campo& c : camposModo(Modo::Hojas))
        cboOrderByField->addItem(c.nombre);
    cboOrderByField->setCurrentIndex(0);

    // In cmdEdicion_Click, index 0 saves and index 1 loads.
    cmdEdicion = {new QPushButton(QStringLiteral("&Grabar"), this), new QPushButton(QStringLiteral("Ca&rgar"), this)};
    for (int i = 0; i < cmdEdicion.size(); ++i) {
        cmdEdicion[i]->setObjectName(QStringLiteral("cmdEdicion_%1").arg(i));
        connect(cmdEdicion[i], &QPushButton::clicked, this, [this, i] { cmdEdicion_Click(i); });
    }
    cmdRunQuery = new QPushButton(QStringLiteral("&Ejecutar"), this);
    cmdRunQuery->setObjectName(QStringLiteral("cmdRunQuery"));
    cmdClose = new QPushButton(QStringLiteral("&Cerrar"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));

    auto* g = new QGridLayout;
    g->addWidget(etiqueta(4, QStringLiteral("Campos Disponibles")), 0, 0);
    g->addWidget(etiqueta(5, QStringLiteral("Campos Seleccionados")), 0, 2);
    g->addWidget(lstOrigen, 1, 0);
    g->addLayout(colFlechas, 1, 1);
    g->addWidget(lstSeleccion, 1, 2);
    QLabel* lblCampo = etiqueta(0, QStringLiteral("Nombre de Campo:"));
    QLabel* lblOperador = etiqueta(1, QStringLiteral("Operador:"));
    QLabel* lblValor = etiqueta(2, QStringLiteral("Valor:"));
    QGridLayout* condicion = panel_->rejillaCondicion(lblCampo, lblOperador, lblValor);
    QHBoxLayout* botones = panel_->filaConectores();
    auto* orden = new QHBoxLayout;
    orden->addStretch();
    orden->addWidget(etiqueta(6, QStringLiteral("Ordenar por: ")));
    marcoOrden->setLayout(ho);
    orden->addWidget(marcoOrden);
    orden->addWidget(cboOrderByField);
    auto* pie = new QHBoxLayout;
    pie->addWidget(cmdEdicion[0]);
    pie->addWidget(cmdEdicion[1]);
    pie->addStretch();
    pie->addWidget(cmdRunQuery);
    pie->addWidget(panel_->cmdClear);
    pie->addWidget(cmdClose);
    auto* v = new QVBoxLayout(this);
    v->addLayout(g, 2);
    v->addWidget(Frame1);
    v->addLayout(condicion);
    v->addLayout(botones);
    v->addLayout(orden);
    v->addWidget(etiqueta(8, QStringLiteral("Criteria:")));
    v->addWidget(panel_->txtCriteria, 1);
    v->addLayout(pie);
    resize(505, 560);
    // The criteria's controls are made first, for both windows: Tab follows
    // this window's layout instead.
    ui::ordenaTabulacionPorDisposicion(this);

    connect(cmdRunQuery, &QPushButton::clicked, this, &FrmGenConsultas::cmdRunQuery_Click);
    connect(cmdClose, &QPushButton::clicked, this, [this] {
        // Inside an MDI area the frame is the QMdiSubWindow parent, so that frame is closed rather
        // than only this widget.
        if (parentWidget() && parentWidget()->inherits("QMdiSubWindow"))
            parentWidget()->close();
        else
            close();
    });
    // exec blocks until the viewer closes, and the viewer deletes itself on close because of the
    // attribute set before it is shown.
    muestraVisor = [](QDialog* d) { d->exec(); };
}

Formato FrmGenConsultas::formato() const
{
    // Returns the first checked button's index as a Formato, or SQLite when none is checked.
    for (int i = 0; i < optFormato.size(); ++i)
        if (optFormato[i]->isChecked())
            return Formato(i);
    return Formato::SQLite;
}

void FrmGenConsultas::cmdSeleccion_Click(int index)
{
    switch (index) {
    case 0: {
        QListWidgetItem* it = lstOrigen->currentItem();
        if (!it)
            return;
        const QString nombre = it->text();
        // MatchFixedString compares without regard to case, so a field already chosen in any
        // letter case is refused with a notice.
        if (!lstSeleccion->findItems(nombre, Qt::MatchFixedString).isEmpty()) {
            prompter_.aviso(QStringLiteral("Ya agrego este campo: ") + nombre, kGenera, ui::Prompter::Icono::Informacion);
            return;
        }
        lstSeleccion->addItem(nombre);
        // After an add the source cursor moves one row down, so repeated > presses add consecutive
        // fields; at the last row it stays put.
        if (lstOrigen->currentRow() < lstOrigen->count() - 1)
            lstOrigen->setCurrentRow(lstOrigen->currentRow() + 1);
        break;
    }
    case 1:
        // >> replaces the whole selection with every source field in source order, dropping any
        // order built by hand.
        lstSeleccion->clear();
        lstSeleccion->addItems(camposOrigen());
        break;
    case 2:
        // There must be a current row that is also selected; a current row without a selection
        // counts as nothing chosen.
        if (lstSeleccion->currentRow() < 0 || !lstSeleccion->currentItem()->isSelected()) {
            prompter_.aviso(QStringLiteral("No ha seleccionado nungún campo"), kGenera, ui::Prompter::Icono::Informacion);
            return;
        }
        // takeItem removes the row and gives up ownership of it, so the item is deleted here.
        delete lstSeleccion->takeItem(lstSeleccion->currentRow());
        break;
    case 3:
        lstSeleccion->clear();
        break;
    default:
        break;
    }
}

void FrmGenConsultas::cmdRunQuery_Click()
{
    // The request carries the selected fields in list order, the panel's field, operator and value
    // as the text shown, the criteria text, and the order field, which is descending when the
    // second order button is checked.
    PeticionConsulta p;
    for (int i = 0; i < lstSeleccion->count(); ++i)
        p.campos << lstSeleccion->item(i)->text();
    p.campoCondicion = panel_->cboField->currentText();
    p.operador = panel_->cboOperator->currentText();
    p.valor = panel_->cboValue->currentText();
    p.criterio = panel_->txtCriteria->toPlainText();
    p.campoOrden = cboOrderByField->currentText();
    p.descendente = optOrder[1]->isChecked();

    ResultadoConsulta r;
    const QString generando = QStringLiteral("Generando la consulta, espere por favor......");
    try {
        // The guard lives only inside the try block, so it ends before any catch handler or notice
        // below runs.
        ui::TrabajoLargo trabajo(estado_, generando);
        ui::conAvance(db_, trabajo.avance(), generando,
                      [&] { r = GeneradorConsulta(db_).ejecuta(p); });
    } catch (const ui::TrabajoCancelado&) {
        // A cancelled run returns without a notice and leaves the window as it was.
        return;
    } catch (const db::DbError& e) {
        prompter_.beep();
        // The notice text comes from the engine's cause and error code.
        prompter_.aviso(textoMuestraError(db::causaMotor(e), e.code()), QString(), ui::Prompter::Icono::Ninguno);
        return;
    }
    // Only Hecho goes on to the viewer. ErrorCriterio also points the panel at r.error, but only
    // when criteria text was typed.
    switch (r.estado) {
    case ResultadoConsulta::Estado::Rechazo:
        prompter_.aviso(r.mensaje, kGenera, ui::Prompter::Icono::Informacion);
        return;
    case ResultadoConsulta::Estado::ErrorCriterio:
        prompter_.beep();
        prompter_.aviso(r.mensaje, QStringLiteral("Consultas"), ui::Prompter::Icono::Exclamacion);
        if (!p.criterio.isEmpty())
            panel_->senala(r.error);
        return;
    case ResultadoConsulta::Estado::SinRegistros:
        prompter_.beep();
        prompter_.aviso(r.mensaje, QStringLiteral("Consultas"), ui::Prompter::Icono::Informacion);
        return;
    case ResultadoConsulta::Estado::Hecho:
        break;
    }
    // The viewer is parented to the top-level window and uses the format that is checked at this
    // moment.
    auto* visor = new FrmMuestraGenCons(estado_, formato(), protegidos_, prompter_, window());
    visor->setAttribute(Qt::WA_DeleteOnClose);
    muestraVisor(visor);
}

void FrmGenConsultas::cmdEdicion_Click(int index)
{
    if (index == 0) {
        // Saving needs at least one selected field. The panel's record gets the format index as
        // tipo, and the selected fields are appended to it.
        if (lstSeleccion->count() == 0) {
            prompter_.aviso(QStringLiteral("No ha seleccionado ningún campo para exportar"), QStringLiteral("Exportar"),
                            ui::Prompter::Icono::Informacion);
            return;
        }
        ArchivoConsulta a = panel_->consulta(int(formato()));
        for (int i = 0; i < lstSeleccion->count(); ++i)
            a.campos << lstSeleccion->item(i)->text();
        panel_->graba(a);
    } else if (index == 1) {
        // An empty result from the panel leaves the window untouched.
        const auto a = panel_->carga(false);
        if (!a)
            return;
        lstSeleccion->clear();
        // SQLite is checked first, so a tipo outside 0..2 still leaves a defined format. For
        // example, tipo 2 checks dBase, and the group's exclusive buttons uncheck SQLite.
        optFormato[0]->setChecked(true);
        if (a->tipo >= 0 && a->tipo <= 2)
            optFormato[a->tipo]->setChecked(true);
        panel_->aplica(*a);
        // The saved fields are added after aplica, as stored, with no duplicate check.
        lstSeleccion->addItems(a->campos);
    }
}

} // namespace vel::queries
