#include "ui/modal.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

namespace vel::ui {

void devuelveTeclado(QWidget* ventana)
{
    if (!ventana)
        return;
    ventana = ventana->window();
    if (!ventana->isVisible() || ventana->isMinimized())
        return;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != ventana)
        return;
    ventana->raise();
    // Once the window manager has activated it, Qt puts the keyboard back on
    // the window's own control (or the first one that can take it, when that
    // one closed meanwhile), with the reason a window's return gives it.
    ventana->activateWindow();
}

int ejecutaModal(QDialog& dialogo)
{
    const QPointer<QWidget> ventana = dialogo.parentWidget() ? dialogo.parentWidget()->window() : nullptr;
    const int r = dialogo.exec();
    devuelveTeclado(ventana);
    return r;
}

} // namespace vel::ui
