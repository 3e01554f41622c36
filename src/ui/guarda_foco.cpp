#include "ui/guarda_foco.h"

#include <QApplication>
#include <QFocusEvent>
#include <QWidget>

namespace vel::ui {

GuardaFoco::GuardaFoco(QWidget* ventana) : QObject(ventana), ventana_(ventana)
{
    connect(qApp, &QApplication::focusChanged, this, &GuardaFoco::alCambiarFoco);
    qApp->installEventFilter(this);
}

bool GuardaFoco::esDeLaVentana(const QWidget* w) const
{
    return w && ventana_ && (w == ventana_ || ventana_->isAncestorOf(w));
}

bool GuardaFoco::llegaALaVentana(const QWidget* w) const
{
    return esDeLaVentana(w) || (w && ventana_ && !w->isWindow() && w->isAncestorOf(ventana_));
}

bool GuardaFoco::puedeTomarla(const QWidget* w) const
{
    return esDeLaVentana(w) && w->isEnabled() && w->isVisible() && w->focusPolicy() != Qt::NoFocus;
}

QWidget* GuardaFoco::destinoVigente() const
{
    QWidget* w = destino_;
    if (!esDeLaVentana(w))
        return nullptr;
    // A control that the window closed meanwhile hands on to the next one,
    // as Tab would.
    for (int i = 0; w && i < 1000; ++i, w = w->nextInFocusChain()) {
        if (puedeTomarla(w))
            return w;
        if (i > 0 && w == destino_)
            break;
    }
    return nullptr;
}

void GuardaFoco::enfoca(QWidget* w, Qt::FocusReason razon)
{
    if (!puedeTomarla(w))
        return;
    destino_ = w;
    // While another window is in front this only names the control in the
    // window's focus chain; the window's return finishes the move.
    w->setFocus(razon);
}

void GuardaFoco::recuerda()
{
    if (!ventana_)
        return;
    if (QWidget* f = ventana_->window()->focusWidget(); esDeLaVentana(f))
        destino_ = f;
}

bool GuardaFoco::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusIn && o->isWidgetType()) {
        entrada_ = o;
        razonEntrada_ = static_cast<QFocusEvent*>(e)->reason();
    }
    return false;
}

void GuardaFoco::alCambiarFoco(QWidget*, QWidget* ahora)
{
    // Another window's keyboard, or a change already overtaken by a nested
    // one, leaves the kept control as it is.
    if (!ventana_ || !llegaALaVentana(ahora) || QApplication::focusWidget() != ahora)
        return;
    // Qt gives the keyboard back to a window that comes to the front with
    // this reason, as the last step of its restoring.
    const bool vuelve = entrada_ == ahora && razonEntrada_ == Qt::ActiveWindowFocusReason;
    if (vuelve) {
        QWidget* destino = destinoVigente();
        if (destino && destino != ahora) {
            // The nested change makes `destino` the window's control again.
            destino->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    if (esDeLaVentana(ahora))
        destino_ = ahora;
}

} // namespace vel::ui
