#pragma once

#include <QLineEdit>
#include <QString>
#include <functional>
#include <optional>

namespace vel::ui {

class Prompter;

// The characters a box takes, apart from the widget: the one rule every way
// of entering text into a box obeys (typing, pasting, dropping, the X
// selection, an input method).
struct ReglaTexto {
    enum class Conjunto {
        Todo,          // any printable character
        Digitos,       // 0-9
        Letras,        // A-Z, Ñ and blank
        Alfanumerico,  // A-Z, Ñ, 0-9 and blank
        Lista          // the characters in `caracteres`
    };
    Conjunto conjunto = Conjunto::Todo;
    QString caracteres;       // upper case; compared after upper-casing
    bool mayusculas = true;   // letters enter upper-cased

    // Whether a character may enter the box.
    bool admite(QChar c) const;
    // The text as it enters the box (upper-cased where typing upper-cases,
    // character by character), or nothing when one character is refused.
    std::optional<QString> filtra(const QString& texto) const;
};

// The text box every window shares: selects its text on focus, upper-cases
// typed letters, refuses keys outside its character set with a beep, and
// (where asked) moves the focus on when typing fills it or on Enter. Text
// that arrives whole (a paste by keyboard or menu, a drop, the middle-button
// paste of the X selection, an input method's commit) follows the same rule
// and is refused whole when a character is outside the set or the box would
// overflow.
class CampoTexto : public QLineEdit {
    Q_OBJECT
public:
    using Conjunto = ReglaTexto::Conjunto;
    // What Enter does in the box.
    enum class Enter {
        Avanza,     // moves the focus on (default)
        Propia,     // the line edit's own (returnPressed, then the dialog's default button)
        Rechazada   // refused like a character outside the set
    };

    explicit CampoTexto(QWidget* parent = nullptr);

    void setConjunto(Conjunto c) { regla_.conjunto = c; }
    Conjunto conjunto() const { return regla_.conjunto; }
    // Allowed characters for Conjunto::Lista (compared after upper-casing).
    void setCaracteres(const QString& caracteres);
    void setMayusculas(bool on) { regla_.mayusculas = on; }
    const ReglaTexto& regla() const { return regla_; }
    // Move the focus on when typing fills the box (maxLength, blanks at either
    // end not counted).
    void setAvanzaAlLlenar(bool on) { avanzaAlLlenar_ = on; }
    bool avanzaAlLlenar() const { return avanzaAlLlenar_; }
    void setEnter(Enter e) { enter_ = e; }
    // Move the focus on with Enter (default on); off leaves Enter to the line edit.
    void setEnterAvanza(bool on) { enter_ = on ? Enter::Avanza : Enter::Propia; }
    // Beeps go through this prompter when set.
    void setPrompter(Prompter* p) { prompter_ = p; }
    // Refusals beep (default on); off refuses silently.
    void setAvisaRechazo(bool on) { avisaRechazo_ = on; }

    // Whether a character may be typed in this box (after upper-casing).
    bool admite(QChar c) const { return regla_.admite(c); }
    // Pasted or dropped text follows the rules of typing: upper-cased where
    // typing upper-cases, refused whole with a beep when it holds a character
    // the box refuses or would make the text longer than the box takes.
    // Returns whether it was inserted.
    bool pega(const QString& texto);

    // Where the middle-button paste takes its text: the X primary selection
    // where the platform has one. Tests put their own source here, since the
    // offscreen platform has no selection.
    using FuenteSeleccion = std::function<std::optional<QString>()>;
    static void setFuenteSeleccion(FuenteSeleccion fuente);

Q_SIGNALS:
    // Enter pressed (emitted before the focus moves, when it moves).
    void enterPulsado();
    void dobleClic();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

    virtual void beep();
    // The text `texto` would leave in the box in place of the selection (or
    // of `reemplazo` characters at the cursor), filtered; nothing when refused.
    std::optional<QString> admitePegado(const QString& texto, int reemplazo = 0) const;

private:
    ReglaTexto regla_;
    bool avanzaAlLlenar_ = false;
    Enter enter_ = Enter::Avanza;
    bool avisaRechazo_ = true;
    Prompter* prompter_ = nullptr;
};

// Alt with a character key is a command (a window's underlined letter), never
// text: one that no window answers would otherwise type its letter into the
// box that has the focus, past the box's rule. True for such a key press.
bool esAltConTexto(const QKeyEvent* e);

// Installed on the application: a text box other than `CampoTexto` (which
// refuses the key itself) takes no text from an Alt key; it beeps instead.
class AltSinTexto : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};

} // namespace vel::ui
