#pragma once

#include "capture/hoja.h"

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

// A text box txtDatos(i) of the capture window. While the sheet is edited it
// filters every key by the box's set, turns Enter into a move to the next
// control and asks before Esc abandons the edit; pasted and dropped text
// follows the same set, refused whole when one character is outside it.
class CajaCaptura : public QLineEdit {
    Q_OBJECT
public:
    CajaCaptura(int indice, AnfitrionCajas& anfitrion, QWidget* parent = nullptr);
    int indice() const { return indice_; }

    // Inserts text as a paste does: filtered by the box's set.
    void pega(const QString& texto);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    int indice_;
    AnfitrionCajas& anfitrion_;
};

// A masked date box mskDatos(i): "__/__/____" when empty.
class FechaCaptura : public QLineEdit {
    Q_OBJECT
public:
    FechaCaptura(int indice, AnfitrionCajas& anfitrion, QWidget* parent = nullptr);
    int indice() const { return indice_; }

    // The box as the sheet reads it: the mask's blanks included.
    QString texto() const;
    // Writes a dd/mm/yyyy text, or empties the box for "" and the bare mask.
    void ponTexto(const QString& texto);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    int indice_;
    AnfitrionCajas& anfitrion_;
};

} // namespace vel::capture
