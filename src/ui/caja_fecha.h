#pragma once

#include <QLineEdit>
#include <QString>

namespace vel::ui {

// The date box every window shares: dd/mm/yyyy under the mask "__/__/____".
// Getting the focus, by Tab, by code or by a click anywhere in it, selects
// the whole text, so typing always fills the date from its first digit; so
// does a click in an empty box. A click in a box that already has the focus
// and holds a date only places the cursor, to mend one digit.
class CajaFecha : public QLineEdit {
    Q_OBJECT
public:
    static const QString kVacia;   // "__/__/____"

    explicit CajaFecha(QWidget* parent = nullptr);

    // The box as it is read: the mask's blanks included.
    QString texto() const { return displayText(); }
    // Writes a dd/mm/yyyy text, or empties the box for "" and the bare mask.
    void ponTexto(const QString& texto);

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    bool clicDeFoco_ = false;   // the press that is giving the focus is on its way
};

} // namespace vel::ui
