#pragma once

class QDialog;
class QWidget;

namespace vel::ui {

// Runs `dialogo` modal and then gives the keyboard back to the window it was
// opened over (its parent's window). For dialogs that close themselves right
// after a message box: the dialog hides while the window manager is still
// choosing where the keyboard goes after the box, and openbox then passes
// over both the dialog and the window under it and leaves the keyboard with
// no window at all, until a click. Returns exec()'s result.
int ejecutaModal(QDialog& dialogo);

// Raises and activates `ventana`'s window, which gives the keyboard back to
// the control it had. Nothing when the window is hidden or minimised, or
// another modal window stands over it.
void devuelveTeclado(QWidget* ventana);

} // namespace vel::ui
