/*
 * Provides the detailed-list report window. It adds the type, report-kind and level frames beside
 * the base's filter panel. Choosing chapter or cause level fills lstOrigen from a catalog query.
 * The transfer buttons and double-clicks move items between lstOrigen and lstSeleccion. extras
 * packs the level, the List Five flag and the chosen codes. selecciona fetches the rows into
 * filas_, and generaReporte moves them into the job.
 */
#include "reports/frm_rep_lista_det.h"

#include "db/database.h"
#include "db/program_state.h"
#include "report/reporte.h"
#include "reports/lista_detallada.h"
#include "reports/panel_filtros.h"
#include "ui/espera.h"
#include "ui/prompter.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

namespace vel::reports {

namespace {

QRadioButton* opcion(const QString& texto, const QString& nombre, QWidget* padre)
{
    auto* o = new QRadioButton(texto, padre);
    o->setObjectName(nombre);
    return o;
}

QPushButton* boton(const QString& texto, const QString& tip, const QString& nombre, QWidget* padre)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    b->setToolTip(tip);
    // Without this, a focused transfer button would take the dialog's default role, and Enter
    // would move items.
    b->setAutoDefault(false);
    b->setMaximumWidth(40);
    return b;
}

QListWidget* listaNivel(const QString& nombre, QWidget* padre)
{
    auto* l = new QListWidget(padre);
    l->setObjectName(nombre);
    // Extended selection lets the clerk pick several items with Shift or Ctrl; mueve moves every
    // selected item.
    l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // With sorting on, items added by mueve or llenaOrigen land in text order, not in the order
    // they were added.
    l->setSortingEnabled(true);
    l->setMinimumWidth(220);
    return l;
}

} // namespace

FrmRepListaDetVORIX::FrmRepListaDetVORIX(db::ProgramState& estado, ui::Prompter& prompter, QWidget* parent)
    : FrmReporte(VentanaReporte::ListaDet, estado, prompter, parent)
{
    auto* fraTipo = new QGroupBox(QStringLiteral(" Tipo "), this);
    fraTipo->setObjectName(QStringLiteral("fraTipo"));
    auto* vt = new QVBoxLayout(fraTipo);
    optMorbi_ = opcion(QStringLiteral("Morb&ilidad"), QStringLiteral("optMorbi"), fraTipo);
    optMorbi_->setChecked(true);
    vt->addWidget(optMorbi_);

    auto* fraReporte = new QGroupBox(QStringLiteral(" Reporte "), this);
    fraReporte->setObjectName(QStringLiteral("fraReporte"));
    auto* vr = new QVBoxLayout(fraReporte);
    optDet_ = opcion(QStringLiteral("Lista Detallada"), QStringLiteral("optDet"), fraReporte);
    optCinco_ = opcion(QStringLiteral("Lista &Cinco"), QStringLiteral("optCinco"), fraReporte);
    optDet_->setChecked(true);
    vr->addWidget(optDet_);
    vr->addWidget(optCinco_);

    auto* fraNivel = new QGroupBox(QStringLiteral("Nivel "), this);
    fraNivel->setObjectName(QStringLiteral("fraNivel"));
    auto* gn = new QGridLayout(fraNivel);
    auto* hn = new QHBoxLayout;
    optTodo_ = opcion(QStringLiteral("&Todo"), QStringLiteral("optTodo"), fraNivel);
    optCap_ = opcion(QStringLiteral("Ca&pitulo(s)"), QStringLiteral("optCap"), fraNivel);
    optCausa_ = opcion(QStringLiteral("Ca&usa(s)"), QStringLiteral("optCausa"), fraNivel);
    optTodo_->setChecked(true);
    hn->addWidget(optTodo_);
    hn->addWidget(optCap_);
    hn->addWidget(optCausa_);
    hn->addStretch();
    // The row of level options spans all three columns above the source list, the buttons and the
    // selection list.
    gn->addLayout(hn, 0, 0, 1, 3);
    lstOrigen_ = listaNivel(QStringLiteral("lstOrigen"), fraNivel);
    lstSeleccion_ = listaNivel(QStringLiteral("lstSeleccion"), fraNivel);
    auto* vb = new QVBoxLayout;
    vb->addStretch();
    auto* cmdMasUno = boton(QStringLiteral(">"), QStringLiteral("Agregar"), QStringLiteral("cmdMasUno"), fraNivel);
    auto* cmdMasTodos =
        boton(QStringLiteral(">>"), QStringLiteral("Agregar todos"), QStringLiteral("cmdMasTodos"), fraNivel);
    auto* cmdMenosUno = boton(QStringLiteral("<"), QStringLiteral("Quitar"), QStringLiteral("cmdMenosUno"), fraNivel);
    auto* cmdMenosTodos =
        boton(QStringLiteral("<<"), QStringLiteral("Quitar todos"), QStringLiteral("cmdMenosTodos"), fraNivel);
    for (auto* b : {cmdMasUno, cmdMasTodos, cmdMenosUno, cmdMenosTodos})
        vb->addWidget(b);
    vb->addStretch();
    gn->addWidget(lstOrigen_, 1, 0);
    gn->addLayout(vb, 1, 1);
    gn->addWidget(lstSeleccion_, 1, 2);

    auto* arriba = new QHBoxLayout;
    arriba->addWidget(fraTipo);
    arriba->addWidget(fraReporte);
    zonaPropia()->addLayout(arriba);
    // A stretch factor of 1 gives the level frame the spare height.
    zonaPropia()->addWidget(fraNivel, 1);

    connect(optTodo_, &QRadioButton::clicked, this, [this] { optTodo_Click(); });
    connect(optCap_, &QRadioButton::clicked, this, [this] { optCap_Click(); });
    connect(optCausa_, &QRadioButton::clicked, this, [this] { optCausa_Click(); });
    // The offered codes follow the list kind.
    auto cambiaLista = [this] {
        // Only the cause level is reloaded, because its codes come from a different catalog for
        // each list kind. The chapter catalog is the same for both.
        if (optCausa_->isChecked())
            optCausa_Click();
    };
    connect(optDet_, &QRadioButton::clicked, this, cambiaLista);
    connect(optCinco_, &QRadioButton::clicked, this, cambiaLista);
    connect(cmdMasUno, &QPushButton::clicked, this, [this] { cmdMasUno_Click(); });
    connect(cmdMasTodos, &QPushButton::clicked, this, [this] { cmdMasTodos_Click(); });
    connect(cmdMenosUno, &QPushButton::clicked, this, [this] { cmdMenosUno_Click(); });
    connect(cmdMenosTodos, &QPushButton::clicked, this, [this] { cmdMenosTodos_Click(); });
    // A double-click selects the item under the pointer, so it moves together with anything else
    // already selected.
    connect(lstOrigen_, &QListWidget::itemDoubleClicked, this, [this] { cmdMasUno_Click(); });
    connect(lstSeleccion_, &QListWidget::itemDoubleClicked, this, [this] { cmdMenosUno_Click(); });
    resize(1000, 600);
}

void FrmRepListaDetVORIX::optTodo_Click()
{
    lstOrigen_->clear();
    lstSeleccion_->clear();
}

void FrmRepListaDetVORIX::llenaOrigen(const QString& sql, const QString& vacio)
{
    prompter_.beep();
    estado_.setMensaje(QStringLiteral("Un momento por favor........."));
    // The wait cursor is held in an optional so it can be dropped before a message box appears.
    std::optional<ui::CursorEspera> espera(std::in_place);
    try {
        const db::RowSet filas = estado_.cnBase.rows(sql);
        // An empty catalog leaves both lists as they were, and the run still ends with the beep
        // and "Listo".
        if (filas.empty()) {
            espera.reset();
            prompter_.aviso(vacio, QStringLiteral("Reportes"), ui::Prompter::Icono::Informacion);
        } else {
            // Both lists are cleared, so codes from the previous level or list kind never mix with
            // the new ones.
            lstOrigen_->clear();
            lstSeleccion_->clear();
            for (int i = 0; i < filas.size(); ++i) {
                QString clave = filas.text(i, 0);
                // A three-character key gets one trailing blank: "A00" becomes "A00 " followed by
                // two blanks, so its description lines up with four-character keys.
                // codigosSeleccion cuts at the first blank, so it still reads "A00".
                if (clave.trimmed().size() == 3)
                    clave = clave.trimmed() + QLatin1Char(' ');
                lstOrigen_->addItem(clave + QStringLiteral("  ") + filas.text(i, 1));
            }
        }
    } catch (const db::DbError& e) {
        // On a database error the cursor goes before the error box, and the method returns without
        // the closing beep and "Listo" message.
        espera.reset();
        muestraErrorBase(prompter_, e);
        return;
    }
    prompter_.beep();
    estado_.setMensaje(QStringLiteral("Listo........."));
}

void FrmRepListaDetVORIX::optCap_Click()
{
    llenaOrigen(QStringLiteral("SELECT IDCAPITULO, DESCRIP FROM CAPITULO ORDER BY IDCAPITULO"),
                QStringLiteral("El Catálogo de Capitulos esta vacio, verifique por favor....."));
}

void FrmRepListaDetVORIX::optCausa_Click()
{
    if (optCinco_->isChecked())
        llenaOrigen(QStringLiteral("SELECT LISTA5 AS CAUSA, DESCRIP FROM LISTACINCO ORDER BY LISTA5"),
                    QStringLiteral("El Catálogo de Causas esta vacio, verifique por favor....."));
    else
        llenaOrigen(QStringLiteral("SELECT CAUSA, NOMBRE AS DESCRIP FROM CATCIE10 WHERE length(CAUSA) = 4 ORDER BY CAUSA"),
                    QStringLiteral("El Catálogo de Causas esta vacio, verifique por favor....."));
}

void FrmRepListaDetVORIX::mueve(QListWidget* de, QListWidget* a, bool todos)
{
    QVector<int> filas;
    for (int i = 0; i < de->count(); ++i)
        if (todos || de->item(i)->isSelected())
            filas << i;
    // From the highest index down, so the lower ones stay valid.
    std::sort(filas.begin(), filas.end(), std::greater<int>());
    QStringList textos;
    // Walking the indices from highest to lowest while prepending restores ascending order: rows 1
    // and 3 give filas [3, 1] and textos [row 1, row 3].
    for (int i : filas)
        textos.prepend(de->item(i)->text());
    for (int i : filas)
        delete de->takeItem(i);
    a->addItems(textos);
}

void FrmRepListaDetVORIX::cmdMasUno_Click() { mueve(lstOrigen_, lstSeleccion_, false); }
void FrmRepListaDetVORIX::cmdMasTodos_Click() { mueve(lstOrigen_, lstSeleccion_, true); }
void FrmRepListaDetVORIX::cmdMenosUno_Click() { mueve(lstSeleccion_, lstOrigen_, false); }
void FrmRepListaDetVORIX::cmdMenosTodos_Click() { mueve(lstSeleccion_, lstOrigen_, true); }

QStringList FrmRepListaDetVORIX::codigosSeleccion() const
{
    QStringList c;
    for (int i = 0; i < lstSeleccion_->count(); ++i)
        c << lstSeleccion_->item(i)->text().section(QLatin1Char(' '), 0, 0).trimmed().toUpper();
    return c;
}

ExtrasSeleccion FrmRepListaDetVORIX::extras() const
{
    ExtrasSeleccion x;
    x.nivel = optCap_->isChecked() ? NivelLista::Capitulos
        : optCausa_->isChecked()   ? NivelLista::Causas
                                   : NivelLista::Todo;
    x.listaCinco = optCinco_->isChecked();
    x.codigos = codigosSeleccion();
    return x;
}

// The report reads its selection once, so it aggregates straight over the
// sheets instead of copying them into PASOLISDET first. A List Five report
// whose sheets have no entry has no rows either: the clerk is told there is
// nothing to report rather than shown a blank report.
qint64 FrmRepListaDetVORIX::selecciona(GuardaTablas& guarda, const Elecciones& el)
{
    // The options are read when the selection is made, and the count of rows is what the base
    // tests for no data.
    filas_ = filasListaDetallada(guarda, el, extras());
    return filas_.size();
}

report::ReportJob FrmRepListaDetVORIX::generaReporte(GuardaTablas&, const Elecciones& el)
{
    // The List Five option is read again here, so the job matches the option as it stands at
    // generation.
    return trabajoListaDetallada(estado_, el, optCinco_->isChecked(), std::exchange(filas_, {}));
}

} // namespace vel::reports
