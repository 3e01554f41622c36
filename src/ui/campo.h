#pragma once

#include <QLineEdit>

namespace vel::ui {

class Prompter;

// The text box every window shares: selects its text on focus, upper-cases
// typed letters, refuses keys outside its character set with a beep, and
// (where asked) moves the focus on when typing fills it or on Enter.
class CampoTexto : public QLineEdit {
    Q_OBJECT
public:
    enum class Conjunto {
        Todo,          // any printable character
        Digitos,       // 0-9
        Letras,        // A-Z, Ñ and blank
        Alfanumerico,  // A-Z, Ñ, 0-9 and blank
        Lista          // the characters given with setCaracteres
    };

    explicit CampoTexto(QWidget* parent = nullptr);

    void setConjunto(Conjunto c) { conjunto_ = c; }
    Conjunto conjunto() const { return conjunto_; }
    // Allowed characters for Conjunto::Lista (compared after upper-casing).
    void setCaracteres(const QString& caracteres);
    void setMayusculas(bool on) { mayusculas_ = on; }
    // Move the focus on when typing fills the box (maxLength, blanks at either
    // end not counted).
    void setAvanzaAlLlenar(bool on) { avanzaAlLlenar_ = on; }
    bool avanzaAlLlenar() const { return avanzaAlLlenar_; }
    // Move the focus on with Enter (default on).
    void setEnterAvanza(bool on) { enterAvanza_ = on; }
    // Beeps go through this prompter when set.
    void setPrompter(Prompter* p) { prompter_ = p; }

    // Whether a character may be typed in this box (after upper-casing).
    bool admite(QChar c) const;
    // Pasted or dropped text follows the rules of typing: upper-cased where
    // typing upper-cases, refused whole with a beep when it holds a character
    // the box refuses. Returns whether it was inserted.
    bool pega(const QString& texto);

Q_SIGNALS:
    // Enter pressed (emitted before the focus moves, when it moves).
    void enterPulsado();
    void dobleClic();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void beep();

    Conjunto conjunto_ = Conjunto::Todo;
    QString caracteres_;
    bool mayusculas_ = true;
    bool avanzaAlLlenar_ = false;
    bool enterAvanza_ = true;
    Prompter* prompter_ = nullptr;
};

} // namespace vel::ui
