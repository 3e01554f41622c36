// The capture window's typing-time events: change reaction and advance,
// leave checks, pick lists and the list buttons. The rules live in the
// window-free classes; this file gathers the boxes, calls and applies.

#include "capture/frm_velmorias.h"

#include "capture/lista_hija.h"
#include "capture/listas_caja.h"
#include "capture/taspels.h"
#include "catalogs/frm_listadet.h"
#include "db/database.h"
#include "db/program_state.h"
#include "lookups/destinos.h"
#include "lookups/selecciona.h"
#include "ui/prompter.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

namespace vel::capture {

namespace {

// A focus change the clerk made: only these leave a box for its check.
bool salidaReal(Qt::FocusReason razon)
{
    switch (razon) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::MouseFocusReason:
    case Qt::ShortcutFocusReason:
        return true;
    default:
        return false;
    }
}

// The control Tab moves to from `desde`: the next one in the focus chain
// that takes the keyboard by Tab.
QWidget* siguienteParada(QWidget* desde)
{
    for (QWidget* w = desde->nextInFocusChain(); w && w != desde; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isEnabled() && w->isVisible()
            && w->window() == desde->window())
            return w;
    return nullptr;
}

} // namespace

void FrmVelmorias::conectaEventos()
{
    reglas_.setSelector(this);
    lookups::Destinos& destinos = lookups::Destinos::global();
    for (int i = 0; i < Hoja::kCajas; ++i) {
        CajaCaptura* c = txtDatos(i);
        if (!c)
            continue;
        c->installEventFilter(this);
        destinos.registra(lookups::kFrmVelmorias, i, c);
        connect(c, &QLineEdit::textEdited, this, [this, c, i] {
            // Only the clerk's own input moves on, and only after the
            // reaction; the move itself waits for the key event to end.
            const std::optional<Caja> activa = cajaDe(focusWidget());
            const std::optional<int> indiceActivo =
                activa && activa->tipo == Caja::Tipo::Texto ? std::optional<int>(activa->indice) : std::nullopt;
            if (!ReaccionHoja::avanza(hojaActual(false), i, bTecleo_, indiceActivo))
                return;
            QTimer::singleShot(0, this, [this, c] {
                if (focusWidget() == c && c->hasFocus())
                    focusNextChild();
            });
        });
    }
    for (int i : {0, 2})
        mskDatos(i)->installEventFilter(this);
    connect(this, &FrmVelmorias::cajaCambiada, this, &FrmVelmorias::txtDatos_Change);
    connect(qApp, &QApplication::focusChanged, this, &FrmVelmorias::alCambiarFoco);

    for (Lista l : {Lista::Afecciones, Lista::Procedimientos, Lista::Medicos, Lista::Medicamentos}) {
        ListaHija* w = lista(l);
        for (QPushButton* b : {w->agrega(), w->modifica(), w->borra()})
            b->installEventFilter(this);
        connect(w->agrega(), &QPushButton::clicked, this, [this, l] { cmdAgrega(l); });
        connect(w->modifica(), &QPushButton::clicked, this, [this, l] { cmdModifica(l); });
        connect(w->borra(), &QPushButton::clicked, this, [this, l] { cmdBorra(l); });
    }
}

std::optional<Caja> FrmVelmorias::cajaDe(const QObject* o) const
{
    if (const auto* c = qobject_cast<const CajaCaptura*>(o); c && txtDatos(c->indice()) == c)
        return Caja::txt(c->indice());
    if (const auto* f = qobject_cast<const FechaCaptura*>(o); f && mskDatos(f->indice()) == f)
        return Caja::msk(f->indice());
    return std::nullopt;
}

QWidget* FrmVelmorias::widgetDe(Caja caja) const
{
    if (caja.tipo == Caja::Tipo::Fecha)
        return caja.indice == 0 || caja.indice == 2 ? mskDatos(caja.indice) : nullptr;
    return caja.indice >= 0 && caja.indice < Hoja::kCajas ? txtDatos(caja.indice) : nullptr;
}

bool FrmVelmorias::eventFilter(QObject* o, QEvent* e)
{
    switch (e->type()) {
    case QEvent::FocusOut:
        if (cajaDe(o)) {
            salida_ = static_cast<QWidget*>(o);
            razonSalida_ = static_cast<QFocusEvent*>(e)->reason();
        }
        break;
    case QEvent::MouseButtonDblClick:
        if (auto c = cajaDe(o); c && c->tipo == Caja::Tipo::Texto) {
            txtDatos_DblClick(c->indice);
            return true;
        }
        break;
    case QEvent::KeyPress:
        if (auto* b = qobject_cast<QPushButton*>(o)) {
            const int k = static_cast<QKeyEvent*>(e)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                if (b->isEnabled())
                    b->click();
                return true;
            }
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(o, e);
}

void FrmVelmorias::alCambiarFoco(QWidget* antes, QWidget* ahora)
{
    if (!antes || antes != salida_)
        return;
    salida_ = nullptr;
    // A focus lost to a message, a pick list, the picker or another window,
    // or one a running check moved, is no leave of the box.
    if (enSalida_ > 0 || !salidaReal(razonSalida_) || !editando())
        return;
    if (!ahora || !isAncestorOf(ahora))
        return;
    if (auto caja = cajaDe(antes))
        saleDeCaja(*caja);
}

void FrmVelmorias::olvidaJuicios()
{
    salidas_.olvidaJuicios();
}

// --- Change reaction -------------------------------------------------------------

void FrmVelmorias::txtDatos_Change(Caja caja)
{
    // Write-backs of a rule carry their own cascade; date boxes have none.
    if (escribiendo_ || caja.tipo != Caja::Tipo::Texto)
        return;
    const Hoja antes = hojaActual(false);
    Hoja h = antes;
    salidas_.reaccion().reacciona(h, caja.indice);
    aplicaHoja(antes, h);
}

// --- Leave checks ------------------------------------------------------------------

Salida FrmVelmorias::saleDeCaja(Caja caja)
{
    ++enSalida_;
    const auto fin = qScopeGuard([this] { --enSalida_; });
    Hoja antes;
    try {
        antes = hojaActual(true);
    } catch (const db::DbError&) {
        // The lists could not be read; the box's own check still runs.
        antes = hojaActual(false);
    }
    Hoja h = antes;
    Salida s;
    if (caja.tipo == Caja::Tipo::Fecha)
        s = salidas_.saleFecha(h, caja.indice);
    else if (caja.indice == 10)
        s = salidas_.validaUnidadEdad(h);
    else
        s = salidas_.saleCaja(h, caja.indice);
    aplicaSalida(antes, h, s);
    return s;
}

void FrmVelmorias::aplicaSalida(const Hoja& antes, const Hoja& despues, const Salida& s)
{
    aplicaHoja(antes, despues);
    if (s.finTecleo)
        bTecleo_ = false;
    if (s.listaDet)
        abreListaDet(*s.listaDet);
    aplicaFoco(s.foco);
}

void FrmVelmorias::aplicaFoco(const std::optional<Foco>& foco, bool selecciona)
{
    if (!foco)
        return;
    QWidget* w = widgetDe(foco->caja);
    if (!w || (foco->siHabilitada && !w->isEnabled()))
        return;
    ++enSalida_;
    foco_.enfoca(w);
    --enSalida_;
    if (selecciona)
        if (auto* l = qobject_cast<QLineEdit*>(w))
            l->selectAll();
}

void FrmVelmorias::abreListaDet(int modo)
{
    ++enSalida_;
    const auto fin = qScopeGuard([this] { --enSalida_; });
    catalogs::MuestraListadet(modo, estado_, prompter_, this);
}

// --- Pick lists ----------------------------------------------------------------------

void FrmVelmorias::txtDatos_DblClick(int indice)
{
    CajaCaptura* c = txtDatos(indice);
    if (!c || !c->isEnabled() || !editando() || enSalida_ > 0)
        return;
    ++enSalida_;
    const auto fin = qScopeGuard([this] { --enSalida_; });
    const Hoja antes = hojaActual(false);
    Hoja h = antes;
    Reaccion r;
    const PeticionLista p = listaDeCaja(h, indice, salidas_.reaccion(), estado_, prompter_, r);
    aplicaHoja(antes, h);

    const QString previo = c->text();
    bool escrito = false;
    switch (p.tipo) {
    case PeticionLista::Tipo::Ninguna:
        return;
    case PeticionLista::Tipo::Catalogo:
        escrito = lookups::SeleccionaCatalogo(p.lista, p.codigo, estado_, prompter_, this, p.valores);
        break;
    case PeticionLista::Tipo::Municipios:
        escrito = lookups::SeleccionaMpo(p.codigo, p.estado, estado_, prompter_, this);
        break;
    case PeticionLista::Tipo::Unidades:
        escrito = lookups::SeleccionaNovek(p.codigo, estado_, prompter_, this);
        break;
    case PeticionLista::Tipo::ListaDet:
        escrito = catalogs::MuestraListadet(p.codigo, estado_, prompter_, this);
        break;
    }
    // A code the clerk picked for the box moves on as typing would: the box
    // is left for the next stop, its leave check first. Done here rather than
    // by a Tab, which would wait for the window to come back to the front.
    if (escrito && c->text() != previo && ReaccionHoja::avanza(hojaActual(false), indice, bTecleo_, indice)) {
        if (!saleDeCaja(Caja::txt(indice)).foco)
            foco_.enfoca(siguienteParada(c));
    }
}

std::optional<QString> FrmVelmorias::SeleccionaCatalogo(int iCampoSel)
{
    if (iCampoSel != kCampoSelProcedimiento)
        return std::nullopt;
    CajaCaptura* c = txtDatos(17);
    const QString previo = c->text();
    ++enSalida_;
    const auto fin = qScopeGuard([this] { --enSalida_; });
    if (!lookups::SeleccionaCatalogo(lookups::ListaCatalogo::Procedimientos, iCampoSel, estado_, prompter_, this))
        return std::nullopt;
    if (c->text() == previo && previo.trimmed().isEmpty())
        return std::nullopt;
    return c->text();
}

// --- List buttons ----------------------------------------------------------------------

std::optional<int> FrmVelmorias::filaActual(Lista l) const
{
    const int f = lista(l)->filaActual();
    return f >= 0 ? std::optional<int>(f) : std::nullopt;
}

void FrmVelmorias::resultadoLista(Lista l, const Hoja& antes, Hoja& h, const ResultadoLista& r)
{
    aplicaHoja(antes, h);
    if (r.cambio.tipo != CambioLista::Tipo::Ninguno) {
        try {
            aplicaCambioLista(estado_.cnBase, l, r.cambio);
        } catch (const db::DbError& e) {
            muestraErrorBarra(e);
        }
    }
    if (r.cambio.tipo != CambioLista::Tipo::Ninguno || !r.entradaRechazada)
        refrescaGrid(l);
    if (r.listaDet)
        abreListaDet(*r.listaDet);
    aplicaFoco(r.foco, r.seleccionaEntrada);
}

void FrmVelmorias::cmdAgrega(Lista l)
{
    botonLista(l, [this, l](Hoja& h) { return listasHoja_.Agregar(h, l); });
}

void FrmVelmorias::cmdModifica(Lista l)
{
    botonLista(l, [this, l](Hoja& h) { return listasHoja_.Modificar(h, l, filaActual(l)); });
}

void FrmVelmorias::cmdBorra(Lista l)
{
    botonLista(l, [this, l](Hoja& h) { return listasHoja_.Borrar(h, l, filaActual(l)); });
}

// Every list button: the list is marked edited first, then the rule runs on
// the sheet as the boxes hold it, and its outcome is applied.
void FrmVelmorias::botonLista(Lista l, const std::function<ResultadoLista(Hoja&)>& regla)
{
    if (!editando() || enSalida_ > 0)
        return;
    ++enSalida_;
    const auto fin = qScopeGuard([this] { --enSalida_; });
    listas_.setEditada(l, true);
    Hoja antes;
    try {
        antes = hojaActual(true);
    } catch (const db::DbError& e) {
        muestraErrorBarra(e);
        return;
    }
    Hoja h = antes;
    const ResultadoLista r = regla(h);
    resultadoLista(l, antes, h, r);
}

} // namespace vel::capture
