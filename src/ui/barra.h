#pragma once

#include <QIcon>
#include <QKeySequence>
#include <QMap>
#include <QToolBar>
#include <QVector>
#include <functional>

class QAction;
class QMenu;

namespace vel::ui {

// The toolbar "tbrDatos" of every data window, buttons addressed by their
// 1-based index. Record windows carry 13 buttons (Primero .. Cerrar); the pick
// lists carry 18, of which 1-4 move, 6 accepts and 7 cancels.
//
// A toolbar works from the keyboard in the window it is built in: each
// button that has a key answers it (named in its tooltip) wherever the focus
// is in that window, as long as the button is enabled and shown, and a key of
// a button with a drop-down opens the drop-down. The pick lists' bar moves
// with the record bar's keys and cancels with its F4; it accepts with the
// Enter its window gives the boxes and the grid. The toolbar is one stop of
// the window's Tab chain (on its last used enabled button); the arrows, Home
// and End move along it, Enter and Space press the button.
class BarraDatos : public QToolBar {
    Q_OBJECT
public:
    enum class Tipo { Registro, Dialogo };

    explicit BarraDatos(Tipo tipo, QWidget* parent = nullptr);

    Tipo tipo() const { return tipo_; }
    int cuenta() const { return static_cast<int>(botones_.size()); }
    // The button of a 1-based index; nullptr outside the bar.
    QAction* boton(int indice) const;
    bool habilitado(int indice) const;
    // Presses a button as a click would, when it is enabled.
    void pulsa(int indice);

    // Gives a button a drop-down of items, addressed 1-based like the buttons
    // (object names "tbrDatos_<boton>_<item>"); a chosen item emits menuPulsado.
    QMenu* agregaMenu(int indice, const QStringList& items);
    QMenu* menu(int indice) const;
    // The item of a button's drop-down; nullptr when there is none.
    QAction* itemMenu(int indice, int item) const;
    // Chooses an item as a click would, when it and its button are enabled.
    void pulsaMenu(int indice, int item);

    // The key of a button of a bar of that kind; empty for one without.
    static QKeySequence tecla(Tipo tipo, int indice);
    static QKeySequence tecla(int indice) { return tecla(Tipo::Registro, indice); }
    // Gives a button's key a job of the window's own, run whatever the
    // button's state (the capture window closes on Ctrl+W, asking first,
    // while a sheet is edited).
    void setAccionTecla(int indice, std::function<void()> accion);

    // Gives the keyboard to the bar's Tab stop, where it shows.
    void enfoca(Qt::FocusReason razon = Qt::OtherFocusReason);
    // Whether the keyboard is on one of the bar's buttons.
    bool tieneFoco() const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

Q_SIGNALS:
    void botonPulsado(int indice);
    void menuPulsado(int indice, int item);

private:
    void preparaTeclas(QWidget* ventana);
    // A button's key works while the button is enabled and shown, or always
    // when the window gave it a job of its own.
    void actualizaTecla(int indice);
    // A key: the window's own job, the drop-down, or the button.
    void pulsaTecla(int indice);
    // The button that stands in the Tab chain: the last one used while it
    // is enabled, else the first enabled one.
    void actualizaParada();
    void mueveParada(int paso, bool extremo);
    // Enabled and shown (not sent to the bar's overflow).
    bool usable(int indice) const;

    Tipo tipo_;
    QVector<QAction*> botones_;
    QVector<QAction*> teclas_;
    QMap<int, std::function<void()>> propias_;
    QWidget* ventana_ = nullptr;
    int parada_ = 1;
};

// The window's toolbar "tbrDatos", or nullptr.
BarraDatos* barraDe(QWidget* frm);

// Enables the buttons by mode: 1 editing (only 8 and 9), 2 browsing (all but
// 8 and 9); any other mode changes nothing. A window that needs another set
// enables it itself.
void HabilitaBotones(int modo, QWidget* frm);

// Gives the buttons their pictures; style 2 or 3 puts the accept and cancel
// pictures on buttons 6 and 7.
void ConfiguraBarra(QWidget* frm, int estilo);

// The shared picture list, 1-based: 1 first, 2 previous, 3 next, 4 last,
// 7 save, 11 search, 13 close, 14 print, 16 refresh, 17 cancel, 18 delete,
// 19 edit, 20 new, 22 accept (the others as their keys say).
QIcon iconoBarra(int indice);

} // namespace vel::ui
