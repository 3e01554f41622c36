/*
 * Shows the generated table in a read-only grid that selects one row at a time, with toolbar
 * buttons for first, previous, next and last, export and close. It exports the table in the format
 * chosen in the generator. The model is loaded once, in the constructor; column widths, the format
 * caption and the total come from it, and the current row drives the window title. Export asks for
 * a new file name, refuses protected databases, confirms any replacement, then runs
 * ExportadorConsulta under a long-work guard. Success accepts the dialog, while failure or
 * cancellation keeps it open; Enter or a double-click exports, and Escape rejects.
 */
#include "queries/frm_muestra_gen_cons.h"

#include "db/database.h"
#include "db/program_state.h"
#include "files/reemplazo.h"
#include "queries/modelo_genconsul.h"
#include "queries/panel_criterio.h"
#include "ui/anchos.h"
#include "ui/barra.h"
#include "ui/espera.h"
#include "ui/prompter.h"
#include "ui/selector_archivos.h"
#include "ui/trabajo.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace vel::queries {

FrmMuestraGenCons::FrmMuestraGenCons(db::ProgramState& estado, Formato formato, Protegidos protegidos,
                                     ui::Prompter& prompter, QWidget* parent)
    : QDialog(parent), estado_(estado), db_(estado.cnBase), formato_(formato), protegidos_(std::move(protegidos)),
      prompter_(prompter)
{
    setObjectName(QStringLiteral("frmMuestraGenCons"));
    setWindowTitle(QStringLiteral("Vista - Generador de Consultas"));
    setModal(true);

    tbrDatos = new ui::BarraDatos(ui::BarraDatos::Tipo::Dialogo, this);
    ui::ConfiguraBarra(this, 2);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    auto* pestana = new QWidget;
    SSTab1->addTab(pestana, QStringLiteral("Vista de la Consulta"));
    lblDatos = {new QLabel(QStringLiteral("Descripción :"), pestana), new QLabel(QStringLiteral("Formato:"), pestana)};
    for (int i = 0; i < lblDatos.size(); ++i)
        lblDatos[i]->setObjectName(QStringLiteral("lblDatos_%1").arg(i));
    QFont negrita = lblDatos[0]->font();
    negrita.setBold(true);
    lblDatos[0]->setFont(negrita);
    dbgSeleccion = new QTableView(pestana);
    dbgSeleccion->setObjectName(QStringLiteral("dbgSeleccion"));
    dbgSeleccion->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgSeleccion->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgSeleccion->setSelectionMode(QAbstractItemView::SingleSelection);
    // Each row is one text line plus 6 pixels high, and the Fixed mode keeps the user from
    // resizing single rows.
    dbgSeleccion->verticalHeader()->setDefaultSectionSize(dbgSeleccion->fontMetrics().height() + 6);
    dbgSeleccion->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The filter sees the grid's key presses before the view does, so Enter and Escape act on the
    // dialog.
    dbgSeleccion->installEventFilter(this);
    lblTotaliza = new QLabel(this);
    lblTotaliza->setObjectName(QStringLiteral("lblTotaliza"));

    auto* cab = new QHBoxLayout;
    cab->addWidget(lblDatos[1]);
    cab->addWidget(lblDatos[0]);
    cab->addStretch();
    auto* vp = new QVBoxLayout(pestana);
    vp->addLayout(cab);
    vp->addWidget(dbgSeleccion, 1);
    auto* v = new QVBoxLayout(this);
    v->setMenuBar(tbrDatos);
    v->addWidget(SSTab1, 1);
    v->addWidget(lblTotaliza);
    resize(760, 480);

    modelo_ = new ModeloGenConsul(db_, this);
    connect(tbrDatos, &ui::BarraDatos::botonPulsado, this, &FrmMuestraGenCons::tbrDatos_ButtonClick);
    connect(dbgSeleccion, &QTableView::doubleClicked, this, [this] { AsignaDatos(); });
    Carga_TablaConsulta();
    // The keys go to the rows: the arrows move, Enter exports.
    dbgSeleccion->setFocus();
}

void FrmMuestraGenCons::Carga_TablaConsulta()
{
    ui::CursorEspera espera;
    modelo_->carga();
    dbgSeleccion->setModel(modelo_);
    // The selection model exists only after setModel, so this connection has to follow it.
    connect(dbgSeleccion->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &FrmMuestraGenCons::actualizaPosicion);
    // Codes such as the 15-digit licence number show whole: each column as
    // wide as its caption or its widest value among the first rows.
    for (int col = 0; col < modelo_->columnCount(); ++col)
        dbgSeleccion->setColumnWidth(col, std::min(360, std::max(dbgSeleccion->horizontalHeader()->sectionSizeHint(col),
                                                                  ui::anchoContenidoColumna(dbgSeleccion, col, 200))));
    lblDatos[0]->setText(leyendaFormato(formato_));
    lblTotaliza->setText(QStringLiteral("Total de Taspels Seleccionados %1").arg(modelo_->total()));
    // Selecting the first row when there is one also sets the title through actualizaPosicion.
    if (modelo_->total() > 0)
        mueveA(0);
}

void FrmMuestraGenCons::actualizaPosicion()
{
    const int fila = dbgSeleccion->currentIndex().row();
    // The title counts from 1: row 0 of 250 shows "Registro: 1 de 250". With no current row the
    // title is left as it is.
    if (fila >= 0)
        setWindowTitle(QStringLiteral("Muestra Consulta. Registro: %1 de %2").arg(fila + 1).arg(modelo_->total()));
}

void FrmMuestraGenCons::mueveA(int fila)
{
    // Moving between rows keeps the current column; with no current index the column is -1, so
    // column 0 is used.
    const QModelIndex i = modelo_->index(fila, std::max(0, dbgSeleccion->currentIndex().column()));
    dbgSeleccion->setCurrentIndex(i);
    dbgSeleccion->scrollTo(i);
}

void FrmMuestraGenCons::tbrDatos_ButtonClick(int indice)
{
    const int n = modelo_->rowCount();
    const int actual = dbgSeleccion->currentIndex().row();
    // The buttons are 1 first, 2 previous, 3 next, 4 last, 6 export and 7 close; any other index
    // is ignored. At an edge the move beeps and settles on the end row: previous with the current
    // row at 0 or -1 beeps and goes to row 0.
    switch (indice) {
    case 1:
        n > 0 ? mueveA(0) : prompter_.beep();
        break;
    case 2:
        if (n == 0 || actual <= 0) {
            prompter_.beep();
            if (n > 0)
                mueveA(0);
        } else {
            mueveA(actual - 1);
        }
        break;
    case 3:
        if (n == 0 || actual >= n - 1) {
            prompter_.beep();
            if (n > 0)
                mueveA(n - 1);
        } else {
            mueveA(actual + 1);
        }
        break;
    case 4:
        n > 0 ? mueveA(n - 1) : prompter_.beep();
        break;
    case 6:
        AsignaDatos();
        break;
    case 7:
        reject();
        break;
    default:
        break;
    }
}

bool FrmMuestraGenCons::eventFilter(QObject* o, QEvent* e)
{
    if (o == dbgSeleccion && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            AsignaDatos();
            return true;
        }
        if (k == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

bool FrmMuestraGenCons::AsignaDatos()
{
    // The name offered is DB1 with the format's extension in the Datos folder under the data root,
    // for example DB1.xlsx for a spreadsheet.
    const QString carpeta = QDir(db::raizDatos()).filePath(QStringLiteral("Datos"));
    const QString ext = extensionFormato(formato_);
    QString ruta = ui::selectorArchivos().nombreNuevo(this, QStringLiteral("Exportar Datos"),
                                                      QDir(carpeta).filePath(QStringLiteral("DB1.") + ext),
                                                      filtroFormato(formato_));
    if (ruta.isEmpty())
        return false;
    // A name without a suffix gets the format's extension, so "resumen" becomes "resumen.dbf" for
    // dBase. This happens before the protection check and the replacement question, so both see
    // the final path.
    if (QFileInfo(ruta).suffix().isEmpty())
        ruta += QLatin1Char('.') + ext;
    // A database of the program is refused before anything is asked.
    if (const QString motivo = motivoProtegido(protegidos_, ruta); !motivo.isEmpty()) {
        prompter_.aviso(motivo, QStringLiteral("Exportar Datos"), ui::Prompter::Icono::Critico);
        return false;
    }
    // Declining the replacement returns false with nothing written.
    if (!ui::confirmaReemplazo(prompter_, ruta, QStringLiteral("Exportar Datos")))
        return false;
    try {
        // Started after the file dialog and the question have closed, so that
        // neither stays painted over the window while the file is written.
        ui::TrabajoLargo trabajo(estado_, QStringLiteral("Exportando los datos, espere por favor......"));
        ExportadorConsulta(db_, protegidos_).exporta(formato_, ruta, trabajo.avance());
    } catch (const ui::TrabajoCancelado&) {
        // The old file stays; the viewer stays open for another try.
        return false;
    } catch (const files::ErrorArchivo& e) {
        // The viewer stays open, so another name can be tried.
        prompter_.aviso(e.mensaje(), QStringLiteral("Exportar Datos"), ui::Prompter::Icono::Critico);
        return false;
    }
    // On success the dialog closes with accept, which ends the generator's exec.
    accept();
    return true;
}

} // namespace vel::queries
