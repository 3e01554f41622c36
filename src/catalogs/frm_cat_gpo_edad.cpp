/*
 * The age-group catalogue window: a data frame with the five editable fields of the current row, a
 * search frame whose boxes filter the rows through a Navegador, and a grid over the same rows.
 * Rows come in through carga, which hands them both to the navigator, with its search columns and
 * the AGRUPACION key, and to the grid model. muestraActual then copies the navigator's current row
 * into the data boxes and marks it in the grid. The toolbar drives everything through enBoton:
 * Alta and Cambio swap which frame is enabled, and graba validates, saves, re-reads the catalogue
 * and returns to the edited row. The sincronizando_ flag keeps grid selection changes made by the
 * code from moving the navigator.
 */
#include "catalogs/frm_cat_gpo_edad.h"

#include "catalogs/configuracion.h"
#include "catalogs/gpo_edad.h"
#include "catalogs/ventana_comun.h"
#include "db/database.h"
#include "db/program_state.h"
#include "lookups/descripciones.h"
#include "lookups/destinos.h"
#include "lookups/selecciona.h"
#include "ui/barra.h"
#include "ui/campo.h"
#include "ui/espera.h"
#include "ui/prompter.h"
#include "ui/rowset_model.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace vel::catalogs {

namespace {

using Busca = ui::IndiceBusqueda::Modo;
// Only digits pass into the key and age boxes of this window.
const QString kDig = QStringLiteral("0123456789");

// Every message of the window goes out as an information box under the age-group title.
void informa(ui::Prompter& p, const QString& texto) { p.aviso(texto, kTituloGpoEdad, ui::Prompter::Icono::Informacion); }

// Navigator rules for this window: saving is set to AlCambiar and the row after emptying a search
// to Guardada; every other rule keeps its default.
ReglasNavegador reglas()
{
    ReglasNavegador r;
    r.guardado = Guardado::AlCambiar;
    r.filaTrasVaciar = FilaTrasVaciar::Guardada;
    return r;
}

} // namespace

// The navigator starts with no columns and no key; carga sets them once the result columns of the
// read are known.
FrmCatGpoEdad::FrmCatGpoEdad(db::ProgramState& estado, ui::Prompter& prompter, QWidget* parent)
    : QWidget(parent), estado_(estado), prompter_(prompter), nav_({}, reglas())
{
    setObjectName(QStringLiteral("frmCatGpoEdad"));
    setWindowTitle(kTituloGpoEdad);
    construye();
}

FrmCatGpoEdad::~FrmCatGpoEdad() = default;

void FrmCatGpoEdad::construye()
{
    QWidget* pagina = armaVentana(this, QStringLiteral("GRUPOS DE EDAD"), barra_);
    connect(barra_, &ui::BarraDatos::botonPulsado, this, &FrmCatGpoEdad::enBoton);
    auto* v = new QVBoxLayout(pagina);
    auto* h = new QHBoxLayout;
    v->addLayout(h);

    // Builds one box into a form row, keeps it in cajas_ under its index and filters its events
    // through this window; when lbl is given, a sunken label at least ten 'W' wide follows it and
    // is kept in etiquetas_ under lbl, otherwise a stretch fills the rest of the row.
    auto agrega = [&](QFormLayout* f, QWidget* padre, int indice, const QString& etiqueta, int largo,
                      const QString& conjunto, int lbl = -1) {
        ui::CampoTexto* c = creaCaja(padre, indice, largo, conjunto, prompter_);
        c->installEventFilter(this);
        cajas_.insert(indice, c);
        auto* fila = new QHBoxLayout;
        fila->addWidget(c);
        if (lbl >= 0) {
            auto* l = new QLabel(padre);
            l->setObjectName(QStringLiteral("lblDatos_%1").arg(lbl));
            l->setFrameShape(QFrame::Panel);
            l->setFrameShadow(QFrame::Sunken);
            l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 10);
            etiquetas_.insert(lbl, l);
            fila->addWidget(l, 1);
        } else {
            fila->addStretch();
        }
        f->addRow(etiqueta, fila);
        return c;
    };
    fraDatos_ = new QGroupBox(pagina);
    fraDatos_->setObjectName(QStringLiteral("fraDatos"));
    auto* fd = new QFormLayout(fraDatos_);
    fd->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Data boxes: 0 and 8 are the initial and final age keys, 1 and 2 the ages, 3 the description;
    // the keys show their description in labels 10 and 8, which live in etiquetas_, a map apart
    // from cajas_.
    agrega(fd, fraDatos_, 0, QStringLiteral("Cve Edad Inicial :"), 1, kDig, 10);
    agrega(fd, fraDatos_, 1, QStringLiteral("Edad Inicial :"), 3, kDig);
    agrega(fd, fraDatos_, 8, QStringLiteral("Cve Edad Final   :"), 1, kDig, 8);
    agrega(fd, fraDatos_, 2, QStringLiteral("Edad Final :"), 3, kDig);
    agrega(fd, fraDatos_, 3, QStringLiteral("Descripción        :"), 25, kCaracteresAgrupacion);
    h->addWidget(fraDatos_);
    // Each data box moves on by itself once it is full.
    for (int i : {0, 1, 8, 2, 3})
        cajas_[i]->setAvanzaAlLlenar(true);
    // Each key box refreshes its description label on every text change, whether typed or set by
    // the code, so the label always matches the key shown; the box is also registered with
    // Destinos under this window's key and its box index.
    for (const auto& [caja, lbl] : {std::pair{0, 10}, std::pair{8, 8}}) {
        QLabel* l = etiquetas_[lbl];
        connect(cajas_[caja], &QLineEdit::textChanged, this, [this, l](const QString& t) {
            l->setText(lookups::BuscaDescTipoEdad(estado_.cnBase, t.trimmed()).texto);
        });
        lookups::Destinos::global().registra(lookups::kFrmCatGpoEdad, caja, cajas_[caja]);
    }

    // The search boxes 4, 5, 9, 6 and 7 mirror the data boxes 0, 1, 8, 2 and 3.
    fraBuscar_ = new QGroupBox(QStringLiteral("Buscar por : "), pagina);
    fraBuscar_->setObjectName(QStringLiteral("fraBuscar"));
    auto* fb = new QFormLayout(fraBuscar_);
    fb->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    agrega(fb, fraBuscar_, 4, QStringLiteral("Clave Edad:"), 1, kDig);
    agrega(fb, fraBuscar_, 5, QStringLiteral("Edad Inicial :"), 3, kDig);
    agrega(fb, fraBuscar_, 9, QStringLiteral("Cve Edad Final   :"), 1, kDig);
    agrega(fb, fraBuscar_, 6, QStringLiteral("Edad Final :"), 3, kDig);
    agrega(fb, fraBuscar_, 7, QStringLiteral("Descripción :"), 25, kCaracteresAgrupacion);
    // In a search box Enter only beeps. Searches run on textEdited, which fires for user edits
    // only, so enBusqueda and carga can rewrite these boxes without starting another search.
    for (int i : {4, 5, 9, 6, 7}) {
        cajas_[i]->setEnterAvanza(false);
        connect(cajas_[i], &ui::CampoTexto::enterPulsado, this, [this] { prompter_.beep(); });
        connect(cajas_[i], &QLineEdit::textEdited, this, [this, i] { enBusqueda(i); });
    }
    h->addWidget(fraBuscar_);
    // Tab order follows the screen order, not the box indices.
    setTabOrder(cajas_[0], cajas_[1]);
    setTabOrder(cajas_[1], cajas_[8]);
    setTabOrder(cajas_[8], cajas_[2]);
    setTabOrder(cajas_[2], cajas_[3]);
    setTabOrder(cajas_[4], cajas_[5]);
    setTabOrder(cajas_[5], cajas_[9]);
    setTabOrder(cajas_[9], cajas_[6]);
    setTabOrder(cajas_[6], cajas_[7]);

    grid_ = creaGrid(pagina, modelo_);
    // A row picked in the grid becomes the navigator's current row only in Consulta mode and only
    // when the selection change did not come from the code itself.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        if (sincronizando_ || i.row() < 0 || modo_ != Modo::Consulta)
            return;
        nav_.setActual(i.row());
        muestraActual();
    });
    v->addWidget(grid_, 1);
    // The window opens in query mode, so the data frame starts disabled.
    fraDatos_->setEnabled(false);
    // Runs the leave check only for the data box the focus just left, and only while the window is
    // visible and the data frame enabled.
    alDejarControl(this, [this](QWidget* dejado) {
        for (int i : {0, 1, 8, 2, 3}) {
            ui::CampoTexto* c = cajas_[i];
            // The box the focus briefly reached on its way back is not checked;
            // a box disabled by the program is no leaving; an empty age waits
            // for Grabar.
            if (c != dejado || (regreso_ && regreso_ != c))
                continue;
            if (isVisible() && fraDatos_->isEnabled() && !((i == 1 || i == 2) && c->text().isEmpty()))
                saleDeCaja(i);
        }
    });
    ajustaTamano(this, barra_, 760, 560);
}

void FrmCatGpoEdad::carga(std::shared_ptr<const db::RowSet> filas)
{
    const db::RowSet& rs = *filas;
    // Keys and ages match as prefixes and the description anywhere in its text; AGRUPACION alone
    // is the row key later used by irALlave and llaveActual.
    nav_.setColumnas({{4, rs.column(QStringLiteral("CVEDADI")), Busca::Prefijo},
                      {5, rs.column(QStringLiteral("EDADINI")), Busca::Prefijo},
                      {9, rs.column(QStringLiteral("CVEDADF")), Busca::Prefijo},
                      {6, rs.column(QStringLiteral("EDADFIN")), Busca::Prefijo},
                      {7, rs.column(QStringLiteral("AGRUPACION")), Busca::Contiene}},
                     {rs.column(QStringLiteral("AGRUPACION"))});
    nav_.carga(filas);
    modelo_->setRowSet(filas);
    modelo_->setEncabezados({QStringLiteral("C.E.I."), QStringLiteral("EDAD I"), QStringLiteral("C.E.F."),
                             QStringLiteral("EDAD F"), QStringLiteral("Descripción")});
    // Widths in twips, one per grid column in header order.
    const double anchos[] = {705.26, 750.05, 705.26, 750.05, 3105.07};
    for (int i = 0; i < 5; ++i)
        anchoColumna(grid_, i, anchos[i], modelo_->headerData(i, Qt::Horizontal).toString());
    // A fresh load leaves no search text behind from the old rows.
    for (int i : {4, 5, 9, 6, 7})
        cajas_[i]->clear();
    ponModo(Modo::Consulta);
    muestraActual();
}

// Refills the model with the rows the navigator keeps; the flag stops the resulting selection
// changes from being taken for the user's picks.
void FrmCatGpoEdad::sincronizaGrid()
{
    sincronizando_ = true;
    muestraFilasDe(modelo_, nav_);
    sincronizando_ = false;
}

// Fills each data box from its column in the current row, then marks that row in the grid under
// the same flag.
void FrmCatGpoEdad::muestraActual()
{
    const db::RowSet& rs = nav_.datos();
    const std::pair<int, const char*> campos[] = {
        {0, "CVEDADI"}, {1, "EDADINI"}, {8, "CVEDADF"}, {2, "EDADFIN"}, {3, "AGRUPACION"}};
    for (const auto& [caja, col] : campos)
        cajas_[caja]->setText(nav_.textoDe(rs.column(QString::fromLatin1(col))));
    sincronizando_ = true;
    const int fila = nav_.actual();
    marcaFila(grid_, modelo_, fila);
    sincronizando_ = false;
}

// Edit modes enable the data frame and disable searching; Consulta does the reverse and enables
// the four move buttons only when there are rows.
void FrmCatGpoEdad::ponModo(Modo m)
{
    modo_ = m;
    const bool edita = m != Modo::Consulta;
    // A box or button that closes takes the keyboard with it: it goes to the
    // first control that stays open.
    QWidget* foco = QApplication::focusWidget();
    // Read before the frames change, since disabling them moves the focus away.
    const bool enDatos = fraDatos_->isAncestorOf(foco) || barra_->isAncestorOf(foco);
    ui::HabilitaBotones(edita ? 1 : 2, this);
    if (!edita)
        for (int i = 1; i <= 4; ++i)
            barra_->boton(i)->setEnabled(nav_.total() > 0);
    fraDatos_->setEnabled(edita);
    fraBuscar_->setEnabled(!edita);
    if (!edita && enDatos)
        enfocaPrimera({cajas_[4], cajas_[5], cajas_[9], cajas_[6], cajas_[7], grid_});
}

// Re-reads the whole catalogue and loads it; false when the read gave nothing, leaving the window
// as it was.
bool FrmCatGpoEdad::recarga()
{
    auto filas = leeCatalogo(estado_.cnBase, kSentenciaGpoEdad, kTituloGpoEdad, prompter_);
    if (!filas)
        return false;
    carga(filas);
    return true;
}

void FrmCatGpoEdad::pulsa(int boton) { barra_->pulsa(boton); }

// Buttons 1 to 4 move the navigator and beep when it cannot move; 5 starts Alta with empty boxes;
// 6 starts Cambio on the current row; 7 drops the search; 8, 9, 11 and 13 save, cancel, delete and
// close. A database error from any of them is shown as a message.
void FrmCatGpoEdad::enBoton(int boton)
{
    try {
        bool ok = true;
        switch (boton) {
        case 1: ok = nav_.primero(); break;
        case 2: ok = nav_.anterior(); break;
        case 3: ok = nav_.siguiente(); break;
        case 4: ok = nav_.ultimo(); break;
        case 5:
            // An empty original name tells validation and saving that the record is new.
            nombreOriginal_.clear();
            ponModo(Modo::Alta);
            for (int i : {0, 1, 8, 2, 3})
                cajas_[i]->clear();
            cajas_[0]->setFocus();
            return;
        case 6:
            // Cambio needs a current source row; a negative actualOrigen means there is none.
            if (nav_.actualOrigen() < 0) {
                prompter_.beep();
                return;
            }
            nav_.guardaMarca();
            // The current key is kept so validation and saving can find the record even after its
            // description is changed.
            nombreOriginal_ = nav_.llaveActual().value(0);
            ponModo(Modo::Cambio);
            cajas_[0]->setFocus();
            return;
        case 7:
            nav_.refresca();
            for (int i : {4, 5, 9, 6, 7})
                cajas_[i]->clear();
            sincronizaGrid();
            break;
        case 8: graba(); return;
        case 9: cancela(); return;
        case 11: baja(); return;
        case 13: cierraVentana(this); return;
        default: return;
        }
        if (!ok)
            prompter_.beep();
        muestraActual();
    } catch (const db::DbError& e) {
        informa(prompter_, db::causaMotorSola(e));
    }
}

// Validation runs first under the wait cursor; a rejection shows its message and leaves the mode
// and the boxes as they are. Only after saving succeeds is the catalogue re-read.
void FrmCatGpoEdad::graba()
{
    const GrupoEdad g{cajas_[0]->text(), cajas_[1]->text(), cajas_[8]->text(), cajas_[2]->text(), cajas_[3]->text()};
    {
        std::optional<RechazoGpoEdad> r;
        {
            const ui::CursorEspera espera;
            r = ValidaGpoEdad(estado_.cnBase, g, nombreOriginal_);
        }
        if (r) {
            // The focus stays where it was: the clerk goes to the box named.
            informa(prompter_, r->mensaje);
            return;
        }
    }
    try {
        const ui::CursorEspera espera;
        GuardaGpoEdad(estado_.cnBase, g, nombreOriginal_);
    } catch (const db::DbError& e) {
        // The edit stays as typed.
        informa(prompter_, db::causaMotorSola(e));
        return;
    }
    // Read before recarga, because carga switches back to Consulta.
    const bool alta = modo_ == Modo::Alta;
    if (!recarga())
        return;
    // A changed record is found again by its saved description, trimmed; an added one keeps
    // whatever row the reload made current.
    if (!alta)
        nav_.irALlave({g.agrupacion.trimmed()});
    sincronizaGrid();
    muestraActual();
}

// Leaves edit mode without saving, drops any search and shows the navigator's current row again.
void FrmCatGpoEdad::cancela()
{
    ponModo(Modo::Consulta);
    nav_.refresca();
    for (int i : {4, 5, 9, 6, 7})
        cajas_[i]->clear();
    sincronizaGrid();
    muestraActual();
}

// Deletes by the current row's AGRUPACION key after confirmation, then reloads; a database error
// from BorraGpoEdad reaches enBoton's handler.
void FrmCatGpoEdad::baja()
{
    if (nav_.actualOrigen() < 0) {
        prompter_.beep();
        return;
    }
    if (!prompter_.consulta(QStringLiteral("¿Desea borrar el registro Actual?"), QStringLiteral("Atención"),
                            ui::Prompter::Icono::Pregunta))
        return;
    BorraGpoEdad(estado_.cnBase, nav_.llaveActual().value(0));
    recarga();
}

// Hands the edited text to the navigator. With no match or no rows it says so and goes back to the
// saved mark; with no rows it also drops the search.
void FrmCatGpoEdad::enBusqueda(int indice)
{
    const Navegador::Resultado r = nav_.cambiaTexto(indice, cajas_[indice]->text());
    if (r == Navegador::Resultado::SinCambio)
        return;
    if (r == Navegador::Resultado::SinCoincidencias || r == Navegador::Resultado::SinFilas) {
        informa(prompter_, QStringLiteral("No se encontro ningun registro...."));
        nav_.vuelveAMarca();
    }
    if (r == Navegador::Resultado::SinFilas)
        nav_.refresca();
    // Each search box is rewritten to the text the navigator kept, only where it differs, so the
    // box being typed in is not reset needlessly.
    for (int i : {4, 5, 9, 6, 7})
        if (cajas_[i]->text() != nav_.texto(i))
            cajas_[i]->setText(nav_.texto(i));
    sincronizaGrid();
    muestraActual();
    cajas_[indice]->setFocus();
}

// Only in an edit mode and never re-entrantly: the selection dialog can move the focus and fire
// this again.
void FrmCatGpoEdad::saleDeCaja(int indice)
{
    if (modo_ == Modo::Consulta || validando_)
        return;
    ui::CampoTexto* c = cajas_[indice];
    bool refoca = false;
    validando_ = true;
    if (indice == 0 || indice == 8) {
        const QString l = etiquetas_[indice == 0 ? 10 : 8]->text();
        // A key fails when empty or when its label shows no description or kCveInexistente; the
        // age-type list then opens with 998 for the initial key and 999 for the final one.
        if (c->text().trimmed().isEmpty() || l.isEmpty() || l == lookups::kCveInexistente) {
            refoca = true;
            estado_.setMensaje(QStringLiteral("Cve. Inexistente"));
            lookups::SeleccionaCatalogo(lookups::ListaCatalogo::TiposEdad, indice == 0 ? 998 : 999, estado_, prompter_,
                                        this);
            estado_.setMensaje(QString());
        }
    } else if (indice == 1 || indice == 2) {
        // An age fails when rangoEdad returns a message for its key and age, e.g. box 2 is checked
        // against key box 8.
        if (auto m = rangoEdad(cajas_[indice == 1 ? 0 : 8]->text(), c->text())) {
            informa(prompter_, *m);
            refoca = true;
        }
    }
    validando_ = false;
    // The focus is sent back on the next event-loop turn, after the current focus change ends;
    // regreso_ marks the target until then so the box passed through is not checked.
    if (refoca) {
        regreso_ = c;
        QTimer::singleShot(0, c, [this, c] {
            c->setFocus();
            regreso_ = nullptr;
        });
    }
}

// Escape in any box while adding or changing asks before cancelling; the key is consumed either
// way. Every other event goes on to the default handling.
bool FrmCatGpoEdad::eventFilter(QObject* o, QEvent* e)
{
    for (auto it = cajas_.begin(); it != cajas_.end(); ++it) {
        if (it.value() != o)
            continue;
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape
            && modo_ != Modo::Consulta) {
            if (prompter_.consulta(
                    QStringLiteral("Esta usted en modo de Alta o Edición de un registro.\n\n¿Desea cancelar esta operación?"),
                    kTituloGpoEdad, ui::Prompter::Icono::Pregunta))
                cancela();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// An open window in the middle of an edit is only brought forward, so the edit is not lost to a
// reload. Otherwise the catalogue is read first and a failed read opens nothing; the window is
// then loaded, sized and placed, and the focus goes to the first box that takes it, data boxes
// before search boxes.
QWidget* MuestraCatGpoEdad(db::ProgramState& estado, ui::Prompter& prompter, const Anfitrion& anfitrion)
{
    const QString clave = QStringLiteral("frmCatGpoEdad");
    if (auto* abierta = qobject_cast<FrmCatGpoEdad*>(anfitrion.abierta(clave));
        abierta && abierta->modo() != FrmCatGpoEdad::Modo::Consulta)
        return anfitrion.muestra(clave, {});
    auto filas = leeCatalogo(estado.cnBase, kSentenciaGpoEdad, kTituloGpoEdad, prompter);
    if (!filas)
        return nullptr;
    auto* frm = qobject_cast<FrmCatGpoEdad*>(
        anfitrion.muestra(clave, [&]() -> QWidget* { return new FrmCatGpoEdad(estado, prompter); }));
    if (!frm)
        return nullptr;
    ui::ConfiguraBarra(frm, 0);
    frm->carga(filas);
    cabeEnArea(frm);
    coloca(frm, 3, 3);
    QList<QWidget*> orden;
    for (int i : {0, 1, 8, 2, 3, 4, 5, 9, 6, 7})
        orden << frm->caja(i);
    enfocaPrimera(orden);
    return frm;
}

} // namespace vel::catalogs
