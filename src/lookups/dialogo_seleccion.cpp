/*
 * Builds a modal pick list from a DefinicionDialogo: search boxes over a read-only grid, with an
 * optional toolbar, tab page and Aceptar/Cancelar buttons. The constructor makes an empty
 * Seleccion that knows which column each box searches, then construye lays out the widgets. carga
 * or muestra later replaces the Seleccion with one over a row set shared with the grid's model,
 * keeping the box list. Typing goes to Seleccion::cambiaTexto, whose result decides what is
 * resynchronised; the sincronizando_ flag stops the widgets' own change signals from feeding back
 * while the code sets texts and selection. Accept writes the chosen value through Destinos before
 * closing.
 */
#include "lookups/dialogo_seleccion.h"

#include "db/database.h"
#include "ui/barra.h"
#include "ui/campo.h"
#include "ui/prompter.h"
#include "ui/rowset_model.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace vel::lookups {

namespace {

// The grid of a pick list. Typed letters do nothing here (the view's own
// search would move the row behind the clerk's back); digits are handled by
// the dialog where the list jumps on them.
class RejillaSeleccion : public QTableView {
public:
    using QTableView::QTableView;
    // The empty body means type-ahead never moves the current index; digits are consumed earlier
    // by the dialog's event filter, so they never reach this call.
    void keyboardSearch(const QString&) override {}
};

// Converts twips (1440 per inch) to pixels at a fixed 96 dpi, truncating: 1000 twips gives 66 px
// and 4880 gives 325 px, whatever the screen's real resolution.
int pixelesDeTwips(int twips)
{
    return twips * 96 / 1440;
}

} // namespace

// sel_ is never null, because an empty Seleccion exists before construye connects any signal that
// reaches alCambiarTexto or alCambiarFila.
DialogoSeleccion::DialogoSeleccion(DefinicionDialogo def, int codigo, ui::Prompter& prompter, QWidget* parent,
                                   Destinos& destinos)
    : QDialog(parent), def_(std::move(def)), codigo_(codigo), prompter_(prompter), destinos_(destinos)
{
    std::vector<CajaBusqueda> cajas;
    for (const DefinicionCaja& c : def_.cajas)
        cajas.push_back({c.indice, c.columna, c.modo});
    sel_ = std::make_unique<Seleccion>(std::make_shared<db::RowSet>(), std::move(cajas), def_.reglas);
    construye();
}

DialogoSeleccion::~DialogoSeleccion() = default;

// Returns nullptr both outside the vector and for unused slots: indices 0 and 13 to 20 leave slots
// 1 to 12 empty.
ui::CampoTexto* DialogoSeleccion::caja(int indice) const
{
    return indice >= 0 && indice < static_cast<int>(txtDatos_.size()) ? txtDatos_[static_cast<size_t>(indice)] : nullptr;
}

QLabel* DialogoSeleccion::etiqueta(int indice) const
{
    return indice >= 0 && indice < static_cast<int>(lblDatos_.size()) ? lblDatos_[static_cast<size_t>(indice)] : nullptr;
}

void DialogoSeleccion::construye()
{
    setObjectName(def_.nombre);
    setWindowTitle(def_.titulo);
    setModal(true);
    setSizeGripEnabled(true);

    tbrDatos_ = new ui::BarraDatos(ui::BarraDatos::Tipo::Dialogo, this);
    ui::ConfiguraBarra(this, 3);
    // Lists without toolbar moves do not show buttons that would do nothing.
    if (!def_.navegacion) {
        // Hides the four move buttons and, when the action right after button 4 is a separator,
        // that separator too, so no stray divider is left.
        for (int i = 1; i <= 4; ++i)
            tbrDatos_->boton(i)->setVisible(false);
        const QList<QAction*> acciones = tbrDatos_->actions();
        const qsizetype cuarto = acciones.indexOf(tbrDatos_->boton(4));
        if (cuarto >= 0 && cuarto + 1 < acciones.size() && acciones[cuarto + 1]->isSeparator())
            acciones[cuarto + 1]->setVisible(false);
    }
    connect(tbrDatos_, &ui::BarraDatos::botonPulsado, this, &DialogoSeleccion::alPulsarBoton);

    modelo_ = new ui::RowSetModel(this);
    auto* rejilla = new RejillaSeleccion(this);
    dbgSeleccion_ = rejilla;
    dbgSeleccion_->setObjectName(QStringLiteral("dbgSeleccion"));
    dbgSeleccion_->setModel(modelo_);
    dbgSeleccion_->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgSeleccion_->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgSeleccion_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgSeleccion_->setAlternatingRowColors(true);
    dbgSeleccion_->setTabKeyNavigation(false);
    dbgSeleccion_->setWordWrap(false);
    dbgSeleccion_->setCornerButtonEnabled(false);
    dbgSeleccion_->verticalHeader()->hide();
    // Fixed row heights keep a list of hundreds of thousands of rows fast.
    dbgSeleccion_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height is the font height plus 6 px and stays fixed.
    dbgSeleccion_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    dbgSeleccion_->horizontalHeader()->setStretchLastSection(true);
    dbgSeleccion_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    dbgSeleccion_->horizontalHeader()->setHighlightSections(false);
    // Grid key presses reach teclaRejilla through eventFilter before the view sees them.
    dbgSeleccion_->installEventFilter(this);
    connect(dbgSeleccion_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.isValid())
            AsignaDatos();
    });
    // This signal also fires when muestraActual sets the index; alCambiarFila ignores it then
    // through sincronizando_, and -1 means no current row.
    connect(dbgSeleccion_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& actual) { alCambiarFila(actual.isValid() ? actual.row() : -1); });

    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(8, 4, 8, 8);
    principal->setSpacing(6);
    principal->addWidget(tbrDatos_);

    // construyeBusqueda must run before the tab-order loop below, because it fills txtDatos_.
    QWidget* busqueda = construyeBusqueda();
    // With a tab caption, the search group and the grid share one tab page; otherwise the grid
    // sits in its own group box under the search group.
    if (!def_.pestana.isEmpty()) {
        SSTab1_ = new QTabWidget(this);
        SSTab1_->setObjectName(QStringLiteral("SSTab1"));
        auto* pagina = new QWidget(SSTab1_);
        auto* lay = new QVBoxLayout(pagina);
        lay->addWidget(busqueda);
        lay->addWidget(dbgSeleccion_, 1);
        SSTab1_->addTab(pagina, def_.pestana);
        principal->addWidget(SSTab1_, 1);
    } else {
        principal->addWidget(busqueda);
        fraSeleccion_ = new QGroupBox(def_.tituloMarco, this);
        fraSeleccion_->setObjectName(QStringLiteral("fraSeleccion"));
        auto* lay = new QVBoxLayout(fraSeleccion_);
        lay->setContentsMargins(6, 6, 6, 6);
        lay->addWidget(dbgSeleccion_);
        principal->addWidget(fraSeleccion_, 1);
    }

    if (def_.botones) {
        auto* fila = new QHBoxLayout;
        fila->addStretch(1);
        const QString textos[2] = {QStringLiteral("&Aceptar"), QStringLiteral("&Cancelar")};
        for (int i = 0; i < 2; ++i) {
            auto* b = new QPushButton(textos[i], this);
            b->setObjectName(QStringLiteral("cmdDatos_%1").arg(i));
            // autoDefault is off so neither button becomes the dialog default and takes Enter,
            // which stays with teclaCaja and teclaRejilla.
            b->setAutoDefault(false);
            b->setMinimumWidth(96);
            cmdDatos_.push_back(b);
            fila->addWidget(b);
        }
        connect(cmdDatos_[0], &QPushButton::clicked, this, &DialogoSeleccion::AsignaDatos);
        connect(cmdDatos_[1], &QPushButton::clicked, this, &DialogoSeleccion::Cancela);
        principal->addLayout(fila);
    }

    // Tab order: the boxes by index, then the grid and the buttons; the
    // toolbar, first in the chain, is reached by Tab after the last of them
    // and by Shift+Tab from the first box, or from the tab over the list,
    // which follows the toolbar as in the catalogue windows.
    QWidget* anterior = SSTab1_;
    for (ui::CampoTexto* c : txtDatos_) {
        // Unused box slots are skipped; with no tab widget the first box has nothing chained
        // before it.
        if (!c)
            continue;
        if (anterior)
            setTabOrder(anterior, c);
        anterior = c;
    }
    if (anterior)
        setTabOrder(anterior, dbgSeleccion_);
    anterior = dbgSeleccion_;
    for (QPushButton* b : cmdDatos_) {
        setTabOrder(anterior, b);
        anterior = b;
    }
    // Focus starts in the first box listed in def_.cajas, not the lowest index.
    if (!def_.cajas.empty())
        caja(def_.cajas.front().indice)->setFocus();

    resize(def_.tamano);
}

QWidget* DialogoSeleccion::construyeBusqueda()
{
    fraBuscar_ = new QGroupBox(QStringLiteral("Buscar por : "), this);
    fraBuscar_->setObjectName(QStringLiteral("fraBuscar"));
    auto* grid = new QGridLayout(fraBuscar_);
    grid->setContentsMargins(8, 6, 8, 8);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);

    int mayor = 0;
    for (const DefinicionCaja& c : def_.cajas)
        mayor = std::max(mayor, c.indice);
    // Sized to the highest index plus one so each box sits at its own index; indices up to 20 give
    // 21 slots.
    txtDatos_.assign(static_cast<size_t>(mayor + 1), nullptr);
    lblDatos_.assign(static_cast<size_t>(mayor + 1), nullptr);

    // The width of 'W' serves as the per-character estimate for fixed-width code boxes.
    const int anchoLetra = fontMetrics().horizontalAdvance(QLatin1Char('W'));
    int n = 0;
    for (const DefinicionCaja& d : def_.cajas) {
        auto* txt = new ui::CampoTexto(fraBuscar_);
        txt->setObjectName(QStringLiteral("txtDatos_%1").arg(d.indice));
        txt->setPrompter(&prompter_);
        if (!d.caracteres.isEmpty())
            txt->setCaracteres(d.caracteres);
        if (d.maximo > 0)
            txt->setMaxLength(d.maximo);
        // The establishments list moves on with Enter; the others accept with it.
        txt->setEnterAvanza(!def_.enterAcepta);
        const bool descripcion = d.modo == ui::IndiceBusqueda::Modo::Contiene;
        if (!descripcion) {
            // Code boxes get a fixed width of maximo letters (at least 3), or 10 when unlimited:
            // maximo 2 gives 3 * W + 16 px. Contiene boxes are left to stretch.
            const int letras = d.maximo > 0 ? std::max(d.maximo, 3) : 10;
            txt->setFixedWidth(anchoLetra * letras + 16);
        }
        txt->installEventFilter(this);
        connect(txt, &QLineEdit::textChanged, this, [this, i = d.indice] { alCambiarTexto(i); });

        auto* lbl = new QLabel(d.etiqueta, fraBuscar_);
        lbl->setObjectName(QStringLiteral("lblDatos_%1").arg(d.indice));
        lbl->setBuddy(txt);

        if (def_.etiquetasArriba) {
            grid->addWidget(lbl, 0, n);
            grid->addWidget(txt, 1, n);
            if (descripcion)
                grid->setColumnStretch(n, 1);
        } else {
            // Three label/box pairs per row: the fifth box (n = 4) goes to row 1, label in column
            // 2 and box in column 3.
            const int fila = n / 3;
            const int col = (n % 3) * 2;
            lbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->addWidget(lbl, fila, col);
            grid->addWidget(txt, fila, col + 1, Qt::AlignLeft);
        }
        txtDatos_[static_cast<size_t>(d.indice)] = txt;
        lblDatos_[static_cast<size_t>(d.indice)] = lbl;
        ++n;
    }
    // Without a description box, the empty column after the last box takes the spare width so the
    // boxes stay left; beside-labels use column 6, just past the three pairs in columns 0 to 5.
    if (def_.etiquetasArriba) {
        bool hayDescripcion = false;
        for (const DefinicionCaja& d : def_.cajas)
            hayDescripcion = hayDescripcion || d.modo == ui::IndiceBusqueda::Modo::Contiene;
        if (!hayDescripcion)
            grid->setColumnStretch(n, 1);
    } else {
        grid->setColumnStretch(6, 1);
    }
    return fraBuscar_;
}

// A missing statement or a db::DbError both clear the grid by showing an empty row set and return
// Fallo; otherwise Filas or Vacia depends on whether any rows were read. Only DbError is caught.
Carga DialogoSeleccion::carga(db::Database& db, const Sentencia& sentencia, QString* error)
{
    if (sentencia.sql.isEmpty()) {
        if (error)
            *error = QStringLiteral("Lista sin sentencia");
        muestra({});
        return Carga::Fallo;
    }
    try {
        muestra(db.rows(sentencia.sql, sentencia.valores));
    } catch (const db::DbError& e) {
        if (error)
            *error = db::causaMotor(e);
        muestra({});
        return Carga::Fallo;
    }
    return sel_->total() > 0 ? Carga::Filas : Carga::Vacia;
}

void DialogoSeleccion::muestra(db::RowSet filas)
{
    // The Seleccion and the model share this one immutable row set; the box list is carried over
    // from the previous Seleccion.
    auto compartidas = std::make_shared<const db::RowSet>(std::move(filas));
    std::vector<CajaBusqueda> cajas = sel_->cajas();
    sel_ = std::make_unique<Seleccion>(compartidas, std::move(cajas), def_.reglas);
    modelo_->setRowSet(compartidas);
    modelo_->setEncabezados(def_.encabezados);
    // Order matters: widths need the new headings, and the boxes are synchronised before the grid,
    // which ends by showing the current row.
    aplicaAnchos();
    sincronizaCajas();
    sincronizaRejilla();
}

// Each column gets the larger of its heading width plus 24 px and its width from def_.anchos;
// columns beyond that list get at least 80 px.
void DialogoSeleccion::aplicaAnchos()
{
    QHeaderView* h = dbgSeleccion_->horizontalHeader();
    const QFontMetrics fm = h->fontMetrics();
    for (int i = 0; i < modelo_->columnCount(); ++i) {
        const QString titulo = modelo_->headerData(i, Qt::Horizontal).toString();
        int ancho = fm.horizontalAdvance(titulo) + 24;
        if (i < static_cast<int>(def_.anchos.size()))
            ancho = std::max(ancho, pixelesDeTwips(def_.anchos[static_cast<size_t>(i)]));
        else
            ancho = std::max(ancho, 80);
        h->resizeSection(i, ancho);
    }
    // A name column, rather than a short code at the end, takes the spare width.
    if (def_.columnaElastica >= 0 && def_.columnaElastica < modelo_->columnCount()) {
        // Otherwise the last column keeps the stretch set in construye.
        h->setStretchLastSection(false);
        h->setSectionResizeMode(def_.columnaElastica, QHeaderView::Stretch);
    }
}

void DialogoSeleccion::sincronizaCajas()
{
    // Only boxes whose text differs are rewritten, and the flag makes the resulting textChanged
    // calls return early in alCambiarTexto.
    sincronizando_ = true;
    for (size_t i = 0; i < txtDatos_.size(); ++i) {
        ui::CampoTexto* c = txtDatos_[i];
        const QString t = sel_->texto(static_cast<int>(i));
        if (c && c->text() != t)
            c->setText(t);
    }
    sincronizando_ = false;
}

void DialogoSeleccion::sincronizaRejilla()
{
    sincronizando_ = true;
    // When every row passes (cuenta equals total), the model shows all rows without a row list;
    // otherwise it shows only the visible rows.
    if (sel_->cuenta() == sel_->total())
        modelo_->muestraTodas();
    else
        modelo_->setFilas(sel_->visibles());
    sincronizando_ = false;
    muestraActual();
}

void DialogoSeleccion::muestraActual()
{
    sincronizando_ = true;
    // actual() is used directly as the model's row number, that is, a position among the rows
    // shown.
    const int fila = sel_->actual();
    if (fila >= 0) {
        const QModelIndex i = modelo_->index(fila, 0);
        dbgSeleccion_->selectionModel()->setCurrentIndex(
            i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        dbgSeleccion_->scrollTo(i);
    } else {
        dbgSeleccion_->selectionModel()->clear();
    }
    sincronizando_ = false;
    if (def_.leyendaRegistro && fila >= 0)
        setWindowTitle(leyenda());
}

QString DialogoSeleccion::leyenda() const
{
    if (def_.formatoLeyenda.isEmpty() || sel_->actual() < 0)
        return sel_->leyenda();
    // %1 is the 1-based current row and %2 the rows shown: the first of 25 gives 1 and 25.
    return def_.formatoLeyenda.arg(sel_->actual() + 1).arg(sel_->cuenta());
}

void DialogoSeleccion::alCambiarFila(int fila)
{
    if (sincronizando_)
        return;
    // Reached only for user moves, by click or arrow keys, since programmatic ones are filtered
    // out above.
    sel_->setActual(fila);
    if (def_.leyendaRegistro && fila >= 0)
        setWindowTitle(leyenda());
}

void DialogoSeleccion::alCambiarTexto(int indice)
{
    if (sincronizando_)
        return;
    ui::CampoTexto* txt = caja(indice);
    // Filtrada redraws only the grid; SinCoincidencias informs the clerk, then rewrites the boxes
    // from Seleccion's own texts and redraws; Restaurada does the same without the message.
    switch (sel_->cambiaTexto(indice, txt->text())) {
    case Seleccion::Resultado::SinCambio:
        break;
    case Seleccion::Resultado::Filtrada:
        sincronizaRejilla();
        break;
    case Seleccion::Resultado::SinCoincidencias:
        prompter_.informa(def_.textoSinCoincidencias, def_.tituloSinCoincidencias);
        sincronizaCajas();
        sincronizaRejilla();
        break;
    case Seleccion::Resultado::Restaurada:
        sincronizaCajas();
        sincronizaRejilla();
        break;
    }
    // Focus goes back to the box that was typed in.
    txt->setFocus();
}

void DialogoSeleccion::alPulsarBoton(int indice)
{
    bool ok = true;
    switch (indice) {
    // Buttons 1 to 4 move only with navegacion; 6 accepts, 7 cancels, anything else is ignored. A
    // failed move beeps, but the current row is still redrawn.
    case 1: if (!def_.navegacion) return; ok = sel_->primero(); break;
    case 2: if (!def_.navegacion) return; ok = sel_->anterior(); break;
    case 3: if (!def_.navegacion) return; ok = sel_->siguiente(); break;
    case 4: if (!def_.navegacion) return; ok = sel_->ultimo(); break;
    case 6: AsignaDatos(); return;
    case 7: Cancela(); return;
    default: return;
    }
    if (!ok)
        prompter_.beep();
    muestraActual();
}

void DialogoSeleccion::AsignaDatos()
{
    // A caller code with no target closes with accept and writes nothing.
    const std::optional<Destino> destino = destinoDe(def_.tipo, codigo_);
    if (!destino) {
        accept();
        return;
    }
    // The column to copy is chosen by the list type, not by the clicked cell.
    const std::optional<QString> valor = sel_->valor(columnaElegida(def_.tipo));
    // The caller's box takes the code while the list is still open, so that
    // its own change handling runs now, as for typed text.
    if (!valor || !destinos_.escribe(*destino, *valor)) {
        prompter_.beep();
        return;
    }
    accept();
}

void DialogoSeleccion::Cancela()
{
    reject();
}

// Returns true when the key is consumed. For Esc, escCancela with escPita off cancels silently;
// both on beep and cancel; escCancela off only beeps.
bool DialogoSeleccion::teclaCaja(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!def_.enterAcepta)
            return false; // the box moves the focus on
        AsignaDatos();
        return true;
    case Qt::Key_Escape:
        if (!def_.escCancela || def_.escPita)
            prompter_.beep();
        if (def_.escCancela)
            Cancela();
        return true;
    default:
        break;
    }
    if (def_.rechazaApostrofo && e->text() == QLatin1String("'")) {
        prompter_.beep();
        return true;
    }
    return false;
}

// Enter accepts from any row; unhandled keys go on to the view, where letters do nothing.
bool DialogoSeleccion::teclaRejilla(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        AsignaDatos();
        return true;
    case Qt::Key_Escape:
        if (def_.escRejillaCancela)
            Cancela();
        else
            prompter_.beep();
        return true;
    default:
        break;
    }
    const QString t = e->text();
    // A single digit without Ctrl jumps through Seleccion::saltaA when saltoDigito is set.
    if (def_.saltoDigito && t.size() == 1 && t[0].isDigit() && !(e->modifiers() & Qt::ControlModifier)) {
        sel_->saltaA(t[0]);
        muestraActual();
        dbgSeleccion_->setFocus();
        return true;
    }
    return false;
}

// Handles Esc that reaches the dialog itself, from the toolbar or buttons; otherwise QDialog's
// default handling applies.
void DialogoSeleccion::keyPressEvent(QKeyEvent* e)
{
    // Esc on the toolbar or a button does what it does in the grid.
    if (e->key() == Qt::Key_Escape && !def_.escRejillaCancela) {
        prompter_.beep();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool DialogoSeleccion::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(evento);
        if (objeto == dbgSeleccion_)
            return teclaRejilla(e);
        // Null slots in txtDatos_ never equal a real sender, so only live search boxes match.
        if (std::find(txtDatos_.begin(), txtDatos_.end(), objeto) != txtDatos_.end())
            return teclaCaja(e);
    }
    return QDialog::eventFilter(objeto, evento);
}

} // namespace vel::lookups
