#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace vel::ui {

// Keeps a window's keyboard where the window put it.
//
// When a window comes back to the front (a message box or a pick list has
// closed, the clerk returns from another program) Qt gives the keyboard back
// to the control the window had. A frame of the work area, though, moves it
// on by one control when the window last took the keyboard by Tab, or puts it
// back where it stood when the window lost it, over the focus the window's
// code set while it stood behind. The keeper follows the window's own focus
// and the focus its code asks for, and when the window comes back it puts the
// keyboard there as the last step of Qt's own restoring, before any key typed
// afterwards is read.
class GuardaFoco : public QObject {
public:
    // `ventana`: the window whose controls are kept (it owns the keeper).
    // Make it before the window connects its own reactions to focus changes:
    // a move's new control is then taken as the window's before a check that
    // runs on that move (and may show a message) says otherwise.
    explicit GuardaFoco(QWidget* ventana);

    // Gives a control of the window the keyboard: at once while the window
    // holds it, else as soon as the window comes back. A control that cannot
    // take it (disabled, hidden, outside the window) changes nothing.
    void enfoca(QWidget* w, Qt::FocusReason razon = Qt::OtherFocusReason);
    // Takes the control that the window's focus chain names now as the
    // window's own: for focus moves done by code while the window stood
    // behind another (a move to the next control, a toolbar's own stop).
    void recuerda();
    // The control that holds, or gets back, the window's keyboard.
    QWidget* destino() const { return destino_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void alCambiarFoco(QWidget* antes, QWidget* ahora);
    bool esDeLaVentana(const QWidget* w) const;
    // The window itself, one of its controls, or the frame that holds it.
    bool llegaALaVentana(const QWidget* w) const;
    bool puedeTomarla(const QWidget* w) const;
    // The kept control, or the first one after it that can take the keyboard.
    QWidget* destinoVigente() const;

    QPointer<QWidget> ventana_;
    QPointer<QWidget> destino_;
    // The control the last focus-in event went to, and why.
    QPointer<QObject> entrada_;
    Qt::FocusReason razonEntrada_ = Qt::OtherFocusReason;
};

} // namespace vel::ui
