/*
 * Builds a browse-only catalogue window from a ConfigCatalogo: read-only data boxes for the
 * current row, a "Buscar por" frame of search boxes, an optional grid title, the grid and the
 * toolbar. carga hands the row set both to the Navegador, which owns the filtering and the current
 * row, and to the model behind the grid. Typing in a search box reaches enBusqueda, a grid row
 * change reaches enFilaGrid and toolbar buttons reach enBoton. Each asks the Navegador to act,
 * then redraws the search boxes, the grid and the data boxes from it. sincronizando_ is raised
 * while the code itself moves the grid's selection, so that move is not taken for the clerk's.
 */
#include "catalogs/frm_catalogo.h"

#include "catalogs/ventana_comun.h"
#include "db/database.h"
#include "db/program_state.h"
#include "ui/anchos.h"
#include "ui/barra.h"
#include "ui/campo.h"
#include "ui/prompter.h"
#include "ui/rowset_model.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace vel::catalogs {

namespace {

// Boxes at most this long hold codes.
constexpr int kLargoClave = 15;

// Copies the four navigator settings the configuration carries; any ReglasNavegador field not
// named here keeps its default.
ReglasNavegador reglasDe(const ConfigCatalogo& c)
{
    ReglasNavegador r;
    r.guardado = c.guardado;
    r.filaTrasVaciar = c.filaTrasVaciar;
    r.vaciarLimpiaFiltro = c.vaciarLimpiaFiltro;
    r.limpiaCajas = c.limpiaCajas;
    return r;
}

// Labels and boxes in rows; a box without a label stands beside the one before.
template <class Caja, class Crea>
void pon(QFormLayout* form, const std::vector<Caja>& cajas, const QString& prefijo, QWidget* padre, Crea crea)
{
    // fila is the row layout of the last labelled box, so an unlabelled box can join it; when the
    // very first box has no label, fila is still null and that box gets a row of its own under an
    // empty label.
    QHBoxLayout* fila = nullptr;
    for (const Caja& c : cajas) {
        QWidget* w = crea(c);
        if (c.etiqueta.isEmpty() && fila) {
            // Inserting at count() - 1 puts the box before the row's trailing stretch, so the
            // boxes of a row stay packed to the left: for "Clave :" then an unlabelled box, the
            // row becomes box, box, stretch.
            fila->insertWidget(fila->count() - 1, w);
            continue;
        }
        auto* l = new QLabel(c.etiqueta, padre);
        // Label names are the prefix and the box index, e.g. prefix "lbl" and index 3 give
        // "lbl_3".
        l->setObjectName(QStringLiteral("%1_%2").arg(prefijo).arg(c.indice));
        fila = new QHBoxLayout;
        fila->addWidget(w);
        fila->addStretch();
        form->addRow(l, fila);
    }
}

} // namespace

// nav_ starts with no search columns; carga sets them once the row set tells where each column is.
FrmCatalogo::FrmCatalogo(const ConfigCatalogo& config, db::ProgramState& estado, ui::Prompter& prompter,
                         QWidget* parent)
    : QWidget(parent), config_(config), estado_(estado), prompter_(prompter), nav_({}, reglasDe(config))
{
    setObjectName(config_.objeto);
    setWindowTitle(config_.titulo);
    construye();
}

FrmCatalogo::~FrmCatalogo() = default;

void FrmCatalogo::construye()
{
    // armaVentana must fill barra_ before the connect below, which would otherwise have no sender.
    QWidget* pagina = armaVentana(this, config_.pestana, barra_, &tab_);
    connect(barra_, &ui::BarraDatos::botonPulsado, this, &FrmCatalogo::enBoton);
    auto* v = new QVBoxLayout(pagina);

    auto* formDatos = new QFormLayout;
    formDatos->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* formDatos2 = new QFormLayout;
    formDatos2->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Many boxes stand in two columns; the last ones (the long names) in the second.
    const size_t enPrimera = config_.datos.size() > 8 ? 9 : config_.datos.size();
    // With more than eight data boxes the first nine stay in the first column and the rest move to
    // the second: 12 boxes give 9 and 3, while 6 boxes all stay in the first and segundos is
    // empty.
    std::vector<CajaDato> primeros(config_.datos.begin(), config_.datos.begin() + static_cast<long>(enPrimera));
    std::vector<CajaDato> segundos(config_.datos.begin() + static_cast<long>(enPrimera), config_.datos.end());
    auto creaDato = [&](const CajaDato& c) -> QWidget* {
        QWidget* w;
        if (c.multilinea) {
            auto* t = new QPlainTextEdit(pagina);
            t->setObjectName(QStringLiteral("txtDatos_%1").arg(c.indice));
            t->setReadOnly(true);
            // Three text lines tall plus 10 pixels, and about thirty 'W' characters wide.
            t->setFixedHeight(t->fontMetrics().lineSpacing() * 3 + 10);
            t->setMinimumWidth(t->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 30);
            w = t;
        } else {
            auto* t = creaCaja(pagina, c.indice, c.largo, QString(), prompter_);
            t->setReadOnly(true);
            t->setMaxLength(32767); // shows the stored value whole
            t->setEnterAvanza(config_.enterAvanza);
            // When Enter does not move on, it only beeps.
            if (!config_.enterAvanza)
                connect(t, &ui::CampoTexto::enterPulsado, this, [this] { prompter_.beep(); });
            w = t;
        }
        w->setToolTip(c.ayuda);
        // datos_ is keyed by box index; muestraActual fills it and controles reads it for the tab
        // order.
        datos_.insert(c.indice, w);
        return w;
    };
    pon(formDatos, primeros, config_.prefijoEtiquetas, pagina, creaDato);
    pon(formDatos2, segundos, config_.prefijoEtiquetas, pagina, creaDato);
    // Each bound label is a sunken panel about fourteen 'W' characters wide, filled by
    // muestraActual from its column.
    for (const EtiquetaDato& e : config_.etiquetas) {
        auto* l = new QLabel(pagina);
        l->setObjectName(QStringLiteral("%1_%2").arg(config_.prefijoEtiquetas).arg(e.indice));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 14);
        etiquetas_.insert(e.indice, l);
        if (e.rotulo.isEmpty()) {
            // Beside the data box it describes (the sex).
            if (auto* f = formDatos->rowCount() > 0 ? formDatos->itemAt(3, QFormLayout::FieldRole) : nullptr)
                if (auto* h = qobject_cast<QHBoxLayout*>(f->layout())) {
                    h->insertWidget(h->count() - 1, l);
                    continue;
                }
            // Without a fourth data row whose field is a box layout, the unlabelled label gets a
            // row of its own with an empty label.
            formDatos->addRow(QString(), l);
        } else {
            formDatos->addRow(e.rotulo, l);
        }
    }
    auto* hDatos = new QHBoxLayout;
    hDatos->addLayout(formDatos);
    // The second column is added only when boxes were left for it, and it takes the spare width.
    if (!segundos.empty())
        hDatos->addLayout(formDatos2, 1);
    v->addLayout(hDatos);

    auto* fra = new QGroupBox(QStringLiteral("Buscar por : "), pagina);
    fra->setObjectName(QStringLiteral("fraBuscar"));
    auto* hBusca = new QHBoxLayout(fra);
    std::vector<CajaBuscar> mitades[2];
    // More than four search boxes split into two halves with the extra one in the first: 5 boxes
    // give 3 and 2, 7 give 4 and 3, and 4 or fewer stay in one column.
    const size_t corte = config_.busqueda.size() > 4 ? (config_.busqueda.size() + 1) / 2 : config_.busqueda.size();
    for (size_t i = 0; i < config_.busqueda.size(); ++i)
        mitades[i < corte ? 0 : 1].push_back(config_.busqueda[i]);
    // Boxes without a label stay with the box before them.
    if (!mitades[1].empty() && mitades[1].front().etiqueta.isEmpty()) {
        // Only the front box of the second half is moved, so a label and its unlabelled companion
        // are not split across columns.
        mitades[0].push_back(mitades[1].front());
        mitades[1].erase(mitades[1].begin());
    }
    for (auto& mitad : mitades) {
        if (mitad.empty())
            continue;
        auto* form = new QFormLayout;
        form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
        pon(form, mitad, config_.prefijoEtiquetas, fra, [&](const CajaBuscar& c) -> QWidget* {
            ui::CampoTexto* t = creaCaja(fra, c.indice, c.largo, c.conjunto, prompter_);
            t->setToolTip(c.ayuda);
            t->setAvanzaAlLlenar(true);
            t->setEnterAvanza(config_.enterAvanza);
            if (!config_.enterAvanza)
                connect(t, &ui::CampoTexto::enterPulsado, this, [this] { prompter_.beep(); });
            const int indice = c.indice;
            // textEdited fires only on the clerk's typing, not on setText, so sincronizaCajas
            // rewriting a box does not filter again.
            connect(t, &QLineEdit::textEdited, this, [this, indice] { enBusqueda(indice); });
            busca_.insert(c.indice, t);
            return t;
        });
        hBusca->addLayout(form);
    }
    // The tab order follows controles(): data boxes by ascending index, then search boxes in
    // configuration order.
    const QList<QWidget*> orden = controles();
    for (qsizetype i = 1; i < orden.size(); ++i)
        setTabOrder(orden[i - 1], orden[i]);
    v->addWidget(fra);

    if (!config_.tituloGrid.isEmpty()) {
        auto* t = new QLabel(config_.tituloGrid, pagina);
        t->setObjectName(QStringLiteral("dbgDatos_titulo"));
        t->setAlignment(Qt::AlignCenter);
        t->setStyleSheet(QStringLiteral("font-weight: bold"));
        v->addWidget(t);
    }
    grid_ = creaGrid(pagina, modelo_);
    // creaGrid has set modelo_ and the grid's selection model by now; the slot is guarded by
    // sincronizando_ inside enFilaGrid.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& i) { enFilaGrid(i.row()); });
    // The filter lets Esc on the grid close the window when the configuration asks for it.
    grid_->installEventFilter(this);
    v->addWidget(grid_, 1);

    // Five rows at least: with the largest data frames the window still fits
    // the work area of a 1366x768 screen.
    grid_->setMinimumHeight(grid_->verticalHeader()->defaultSectionSize() * 5);
    // The preferred width is the sum of the configured column widths plus 40 pixels, capped at
    // 1100, with a height of 560.
    int ancho = 40;
    for (const ColumnaGrid& c : config_.grid)
        ancho += pixeles(c.twips);
    ajustaTamano(this, barra_, std::min(ancho, 1100), 560);
}

ui::CampoTexto* FrmCatalogo::caja(int indice) const
{
    // A search box wins when both maps hold the index; a multiline data box is no CampoTexto, so
    // for it the cast gives nullptr.
    if (auto* b = busca_.value(indice))
        return b;
    return qobject_cast<ui::CampoTexto*>(datos_.value(indice));
}

QList<QWidget*> FrmCatalogo::controles() const
{
    // QMap::values returns the boxes in ascending index order.
    QList<QWidget*> orden = datos_.values();
    for (const CajaBuscar& c : config_.busqueda)
        orden << busca_.value(c.indice);
    return orden;
}

bool FrmCatalogo::esClave(const QString& columna) const
{
    return std::any_of(config_.datos.begin(), config_.datos.end(), [&](const CajaDato& d) {
        return d.largo <= kLargoClave && d.columna.compare(columna, Qt::CaseInsensitive) == 0;
    });
}

void FrmCatalogo::carga(std::shared_ptr<const db::RowSet> filas)
{
    // Column positions come from this row set, so setColumnas must run before nav_.carga reads the
    // rows.
    const db::RowSet& rs = *filas;
    std::vector<FiltroCaja> cajas;
    for (const CajaBuscar& c : config_.busqueda)
        cajas.push_back({c.indice, rs.column(c.columna), c.modo, c.forma, c.tomaConBlancos});
    std::vector<int> llave;
    for (const QString& k : config_.llave)
        llave.push_back(rs.column(k));
    nav_.setColumnas(std::move(cajas), std::move(llave));
    nav_.carga(filas);

    modelo_->setRowSet(filas);
    QHeaderView* h = grid_->horizontalHeader();
    if (!config_.grid.empty()) {
        // Every column is hidden first and only configured ones are shown again; moveSection puts
        // the k-th configured column found at visual position k, and a column absent from the row
        // set is skipped without taking a position.
        for (int i = 0; i < rs.columns.size(); ++i)
            grid_->setColumnHidden(i, true);
        int visual = 0;
        for (const ColumnaGrid& c : config_.grid) {
            const int col = rs.column(c.columna);
            if (col < 0)
                continue;
            grid_->setColumnHidden(col, false);
            modelo_->setEncabezado(col, c.titulo);
            h->moveSection(h->visualIndex(col), visual++);
            anchoColumna(grid_, col, c.twips, c.titulo);
            // A code is never cut: its column is as wide as its values.
            if (esClave(c.columna))
                grid_->setColumnWidth(col, std::max(grid_->columnWidth(col), ui::anchoContenidoColumna(grid_, col)));
        }
    }
    // Example: a header 60 px wide gives 76, a value of 100 px among the first 50 rows raises it
    // to 112, and anything past 320 is capped.
    if (config_.grid.empty()) {
        // Columns under their own names: as wide as the first rows need.
        for (int i = 0; i < rs.columns.size(); ++i) {
            int ancho = h->fontMetrics().horizontalAdvance(rs.columns[i]) + 16;
            for (int f = 0; f < std::min(rs.size(), 50); ++f)
                ancho = std::max(ancho, grid_->fontMetrics().horizontalAdvance(rs.text(f, i)) + 12);
            grid_->setColumnWidth(i, std::min(ancho, 320));
        }
    }
    // Buttons 1 to 4 are the first, previous, next and last moves of enBoton, pointless on an
    // empty set.
    for (int i = 1; i <= 4; ++i)
        if (QAction* a = barra_->boton(i))
            a->setEnabled(nav_.total() > 0);
    // Boxes, then grid, then the current row: muestraActual marks the row in a grid that already
    // holds the navigator's rows.
    sincronizaCajas();
    sincronizaGrid();
    muestraActual();
}

void FrmCatalogo::sincronizaCajas()
{
    // The navigator may hold a different text after a search was undone or restored, so each box
    // is brought back to it.
    for (auto it = busca_.begin(); it != busca_.end(); ++it)
        if (it.value()->text() != nav_.texto(it.key()))
            it.value()->setText(nav_.texto(it.key()));
}

void FrmCatalogo::sincronizaGrid()
{
    // muestraFilasDe can move the grid's current row; the flag keeps enFilaGrid from feeding that
    // back into the navigator.
    sincronizando_ = true;
    muestraFilasDe(modelo_, nav_);
    sincronizando_ = false;
}

void FrmCatalogo::muestraActual()
{
    const db::RowSet& rs = nav_.datos();
    for (const CajaDato& c : config_.datos) {
        const QString t = nav_.textoDe(rs.column(c.columna));
        QWidget* w = datos_.value(c.indice);
        // A data box is either a single-line box or the read-only multiline one built in
        // construye.
        if (auto* l = qobject_cast<QLineEdit*>(w))
            l->setText(t);
        else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
            p->setPlainText(t);
    }
    for (const EtiquetaDato& e : config_.etiquetas)
        etiquetas_.value(e.indice)->setText(nav_.textoDe(rs.column(e.columna)));
    sincronizando_ = true;
    const int fila = nav_.actual();
    marcaFila(grid_, modelo_, fila);
    sincronizando_ = false;
    if (config_.posicionEnTitulo) {
        // With the third of 40 rows current the title reads "<title>.  Registro: 3 de 40"; with no
        // current row it is the plain title.
        setWindowTitle(fila >= 0 ? QStringLiteral("%1.  Registro: %2 de %3").arg(config_.titulo).arg(fila + 1).arg(nav_.cuenta())
                                 : config_.titulo);
    }
}

void FrmCatalogo::enFilaGrid(int fila)
{
    // Ignored while the code itself moves the selection, or when the grid reports no row.
    if (sincronizando_ || fila < 0)
        return;
    nav_.setActual(fila);
    muestraActual();
}

// Going through the toolbar gives the same path, enBoton, as a click.
void FrmCatalogo::pulsa(int boton) { barra_->pulsa(boton); }

void FrmCatalogo::enBoton(int boton)
{
    try {
        bool ok = true;
        // Buttons 1 to 4 move through the rows, 7 rereads the navigator and redraws, 12 prints the
        // configured listing if there is one, 13 closes; any other number does nothing. Cases that
        // return skip the redraw below.
        switch (boton) {
        case 1: ok = nav_.primero(); break;
        case 2: ok = nav_.anterior(); break;
        case 3: ok = nav_.siguiente(); break;
        case 4: ok = nav_.ultimo(); break;
        case 7:
            nav_.refresca();
            sincronizaCajas();
            sincronizaGrid();
            break;
        case 12:
            if (config_.listado)
                ImprimeListado(*config_.listado, estado_, prompter_);
            return;
        case 13:
            cierraVentana(this);
            return;
        default:
            return;
        }
        // A move that cannot go further, e.g. "next" on the last row, beeps but still redraws.
        if (!ok)
            prompter_.beep();
        muestraActual();
    } catch (const db::DbError& e) {
        // With errorConNumero the text is "<code> --- <cause>", otherwise the cause alone; both
        // use the configured title.
        const QString texto = config_.errorConNumero ? QStringLiteral("%1 --- %2").arg(e.code()).arg(db::causaMotor(e))
                                                     : db::causaMotorSola(e);
        prompter_.aviso(texto, config_.tituloErrores, ui::Prompter::Icono::Informacion);
    } catch (const std::exception& e) {
        prompter_.aviso(QString::fromUtf8(e.what()), config_.tituloErrores, ui::Prompter::Icono::Informacion);
    }
}

void FrmCatalogo::enBusqueda(int indice)
{
    ui::CampoTexto* b = busca_.value(indice);
    if (!b)
        return;
    // The navigator decides from the box's new text whether the rows changed.
    const Navegador::Resultado r = nav_.cambiaTexto(indice, b->text());
    bool reinicio = false;
    switch (r) {
    case Navegador::Resultado::SinCambio:
        return;
    case Navegador::Resultado::SinFilas:
        // With no rows at all, this configuration only beeps and writes the status line, leaving
        // boxes and grid untouched.
        if (config_.sinFilasAvisaEnEstado) {
            prompter_.beep();
            estado_.setMensaje(QStringLiteral("No hay registros para buscar......."));
            return;
        }
        prompter_.aviso(config_.sinCoincidencias, config_.tituloMensajes, ui::Prompter::Icono::Informacion);
        // Otherwise the warning is followed by a reread, and the search counts as restarted for
        // the focus below.
        nav_.refresca();
        reinicio = true;
        break;
    case Navegador::Resultado::SinCoincidencias:
        prompter_.aviso(config_.sinCoincidencias, config_.tituloMensajes, ui::Prompter::Icono::Informacion);
        reinicio = true;
        break;
    case Navegador::Resultado::Restaurada:
        reinicio = true;
        break;
    case Navegador::Resultado::Filtrada:
        break;
    }
    sincronizaCajas();
    sincronizaGrid();
    muestraActual();
    // After a restart the configured box takes the focus when focoTrasReinicio is 0 or more;
    // otherwise the edited box keeps it. An index naming no search box gives nullptr and the focus
    // stays where it is.
    ui::CampoTexto* foco = reinicio && config_.focoTrasReinicio >= 0 ? busca_.value(config_.focoTrasReinicio) : b;
    if (foco)
        foco->setFocus();
}

bool FrmCatalogo::eventFilter(QObject* o, QEvent* e)
{
    // Esc on the grid closes the window only when escEnGridCierra is set, and the key goes no
    // further.
    if (o == grid_ && config_.escEnGridCierra && e->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        cierraVentana(this);
        return true;
    }
    return QWidget::eventFilter(o, e);
}

} // namespace vel::catalogs
