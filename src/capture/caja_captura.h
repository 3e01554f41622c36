#pragma once

#include "capture/hoja.h"
#include "ui/caja_fecha.h"
#include "ui/campo.h"

#include <QLineEdit>
#include <functional>

namespace vel::capture {

// What the boxes ask of their window.
struct AnfitrionCajas {
    std::function<bool()> editando;        // adding or modifying
    std::function<void()> tecleo;          // a key reached a box while editing
    std::function<bool()> preguntaEsc;     // the Esc question; true when the edit was abandoned
    std::function<void()> beep;
};

// A text box txtDatos(i) of the capture window: the shared box with the
// box's set. While the sheet is edited it also turns Enter into a move to the
// next control, refuses Backspace and control keys, and asks before Esc
// abandons the edit. Text arriving whole (pastes, drops, the X selection, an
// input method) obeys the shared box's rule.
class CajaCaptura : public ui::CampoTexto {
    Q_OBJECT
public:
    CajaCaptura(int indice, AnfitrionCajas& anfitrion, QWidget* parent = nullptr);
    int indice() const { return indice_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void beep() override;

private:
    int indice_;
    AnfitrionCajas& anfitrion_;
};

// A masked date box mskDatos(i): the shared date box, which moves on with
// Enter while the sheet is edited.
class FechaCaptura : public ui::CajaFecha {
    Q_OBJECT
public:
    FechaCaptura(int indice, AnfitrionCajas& anfitrion, QWidget* parent = nullptr);
    int indice() const { return indice_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    int indice_;
    AnfitrionCajas& anfitrion_;
};

} // namespace vel::capture
