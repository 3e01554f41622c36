#include "ui/campo.h"

#include "ui/prompter.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <memory>

namespace vel::ui {

namespace {

// The letters of the codes and names the clerk types: A to Z and Ñ, no accents.
bool letraDelAlfabeto(QChar u)
{
    return (u >= QLatin1Char('A') && u <= QLatin1Char('Z')) || u == QChar(0x00D1);
}

bool digito(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

std::optional<QString> seleccionDelSistema()
{
    const QClipboard* cb = QGuiApplication::clipboard();
    if (!cb->supportsSelection())
        return std::nullopt;
    return cb->text(QClipboard::Selection);
}

CampoTexto::FuenteSeleccion& fuenteSeleccion()
{
    static CampoTexto::FuenteSeleccion fuente = seleccionDelSistema;
    return fuente;
}

} // namespace

bool ReglaTexto::admite(QChar c) const
{
    // Sets are compared in upper case; `mayusculas` only says what is written.
    const QChar u = c.toUpper();
    switch (conjunto) {
    case Conjunto::Todo:
        return c.isPrint();
    case Conjunto::Digitos:
        return digito(c);
    case Conjunto::Letras:
        return letraDelAlfabeto(u) || c == QLatin1Char(' ');
    case Conjunto::Alfanumerico:
        return letraDelAlfabeto(u) || digito(c) || c == QLatin1Char(' ');
    case Conjunto::Lista:
        return !u.isNull() && caracteres.contains(u);
    }
    return false;
}

std::optional<QString> ReglaTexto::filtra(const QString& texto) const
{
    QString salida;
    salida.reserve(texto.size());
    for (QChar c : texto) {
        if (!admite(c))
            return std::nullopt;
        salida += mayusculas ? c.toUpper() : c;
    }
    return salida;
}

CampoTexto::CampoTexto(QWidget* parent) : QLineEdit(parent) {}

void CampoTexto::setCaracteres(const QString& caracteres)
{
    regla_.caracteres = caracteres.toUpper();
    regla_.conjunto = Conjunto::Lista;
}

void CampoTexto::setFuenteSeleccion(FuenteSeleccion fuente)
{
    fuenteSeleccion() = fuente ? std::move(fuente) : FuenteSeleccion(seleccionDelSistema);
}

void CampoTexto::beep()
{
    if (!avisaRechazo_)
        return;
    if (prompter_)
        prompter_->beep();
    else
        QApplication::beep();
}

std::optional<QString> CampoTexto::admitePegado(const QString& texto, int reemplazo) const
{
    if (isReadOnly() || texto.isEmpty())
        return std::nullopt;
    std::optional<QString> filtrado = regla_.filtra(texto);
    if (!filtrado)
        return std::nullopt;
    // Text that would not fit is refused whole, never cut to the box.
    const qsizetype quitado = hasSelectedText() ? selectedText().size() : reemplazo;
    if (maxLength() > 0 && text().size() - quitado + filtrado->size() > maxLength())
        return std::nullopt;
    return filtrado;
}

bool CampoTexto::pega(const QString& texto)
{
    const std::optional<QString> filtrado = admitePegado(texto);
    if (!filtrado) {
        beep();
        return false;
    }
    insert(*filtrado);
    return true;
}

void CampoTexto::keyPressEvent(QKeyEvent* e)
{
    if (e->matches(QKeySequence::Paste)) {
        // Ctrl+Shift+Insert pastes the X selection where there is one.
        const bool seleccion = e->key() == Qt::Key_Insert &&
                               (e->modifiers() & Qt::ControlModifier) && (e->modifiers() & Qt::ShiftModifier) &&
                               QGuiApplication::clipboard()->supportsSelection();
        const QString texto = seleccion ? fuenteSeleccion()().value_or(QString())
                                        : QGuiApplication::clipboard()->text();
        pega(texto);
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        Q_EMIT enterPulsado();
        switch (enter_) {
        case Enter::Avanza:
            focusNextChild();
            break;
        case Enter::Propia:
            QLineEdit::keyPressEvent(e);
            break;
        case Enter::Rechazada:
            beep();
            e->accept();
            break;
        }
        return;
    }
    if (esAltConTexto(e)) {
        beep();
        return;
    }
    const QString t = e->text();
    const bool ctrl = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!ctrl && t.size() > 1) {
        // Several characters in one key event: all of them, or none.
        pega(t);
        return;
    }
    if (!ctrl && t.size() == 1 && t[0].isPrint()) {
        if (!admite(t[0]) || isReadOnly()) {
            beep();
            return;
        }
        const QString antes = text();
        if (regla_.mayusculas && t[0].toUpper() != t[0]) {
            QKeyEvent upper(e->type(), e->key(), e->modifiers(), QString(t[0].toUpper()), e->isAutoRepeat(),
                            e->count());
            QLineEdit::keyPressEvent(&upper);
        } else {
            QLineEdit::keyPressEvent(e);
        }
        // Blanks do not count towards a full box, and a key the full box
        // could not take changed nothing, so it does not move on either.
        if (avanzaAlLlenar_ && maxLength() > 0 && text() != antes && text().trimmed().size() >= maxLength())
            focusNextChild();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void CampoTexto::inputMethodEvent(QInputMethodEvent* e)
{
    // Text being composed is only shown; what the method commits enters the
    // box under the rule, or not at all.
    if (e->commitString().isEmpty()) {
        QLineEdit::inputMethodEvent(e);
        return;
    }
    QInputMethodEvent propio(e->preeditString(), e->attributes());
    if (const auto filtrado = admitePegado(e->commitString(), e->replacementLength()))
        propio.setCommitString(*filtrado, e->replacementStart(), e->replacementLength());
    else
        beep();
    QLineEdit::inputMethodEvent(&propio);
    e->accept();
}

void CampoTexto::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    // Coming back from a menu is no new focus: what was being typed stays.
    if (e->reason() == Qt::PopupFocusReason)
        return;
    // A mouse click would place the cursor after this; select once it has.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus())
            selectAll();
    });
}

void CampoTexto::mouseReleaseEvent(QMouseEvent* e)
{
    // The line edit would paste the X selection on the middle button straight
    // into the text; it goes through the rule here instead.
    if (e->button() == Qt::MiddleButton) {
        if (!isReadOnly()) {
            if (const std::optional<QString> texto = fuenteSeleccion()()) {
                setCursorPosition(cursorPositionAt(e->position().toPoint()));
                pega(*texto);
            }
        }
        e->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
}

void CampoTexto::contextMenuEvent(QContextMenuEvent* e)
{
    std::unique_ptr<QMenu> menu(createStandardContextMenu());
    // The standard menu's actions carry no names; its paste is known by the
    // line edit's own caption for it, in whatever language that is.
    const QString pegar = QLineEdit::tr("&Paste");
    for (QAction* a : menu->actions()) {
        if (a->objectName() == QLatin1String("edit-paste") || (!pegar.isEmpty() && a->text().startsWith(pegar))) {
            QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
            connect(a, &QAction::triggered, this, [this] { pega(QGuiApplication::clipboard()->text()); });
        }
    }
    menu->exec(e->globalPos());
}

void CampoTexto::dragEnterEvent(QDragEnterEvent* e)
{
    if (!isReadOnly() && e->mimeData()->hasText())
        e->acceptProposedAction();
    else
        e->ignore();
}

void CampoTexto::dropEvent(QDropEvent* e)
{
    if (!e->mimeData()->hasText()) {
        e->ignore();
        return;
    }
    setCursorPosition(cursorPositionAt(e->position().toPoint()));
    pega(e->mimeData()->text());
    e->setDropAction(Qt::CopyAction);
    e->accept();
}

void CampoTexto::mouseDoubleClickEvent(QMouseEvent* e)
{
    QLineEdit::mouseDoubleClickEvent(e);
    Q_EMIT dobleClic();
}

bool esAltConTexto(const QKeyEvent* e)
{
#ifdef Q_OS_MACOS
    // Option is how a Mac types accents and Ñ.
    Q_UNUSED(e);
    return false;
#else
    const Qt::KeyboardModifiers m = e->modifiers();
    // Ctrl+Alt is AltGr on Windows, which types @, # and the like.
    if (!(m & Qt::AltModifier) || (m & (Qt::ControlModifier | Qt::MetaModifier)))
        return false;
    const QString t = e->text();
    return !t.isEmpty() && t[0].isPrint();
#endif
}

bool AltSinTexto::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() != QEvent::KeyPress)
        return false;
    auto* w = qobject_cast<QWidget*>(objeto);
    if (!w || !w->testAttribute(Qt::WA_InputMethodEnabled) || qobject_cast<CampoTexto*>(w))
        return false;
    if (!esAltConTexto(static_cast<QKeyEvent*>(evento)))
        return false;
    QApplication::beep();
    return true;
}

} // namespace vel::ui
