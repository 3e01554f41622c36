#include "ui/campo.h"

#include "ui/prompter.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <memory>
#include <QKeyEvent>
#include <QTimer>

namespace vel::ui {

CampoTexto::CampoTexto(QWidget* parent) : QLineEdit(parent) {}

void CampoTexto::setCaracteres(const QString& caracteres)
{
    caracteres_ = caracteres.toUpper();
    conjunto_ = Conjunto::Lista;
}

namespace {

// The letters of the codes and names the clerk types: A to Z and Ñ, no accents.
bool letraDelAlfabeto(QChar c)
{
    const QChar u = c.toUpper();
    return (u >= QLatin1Char('A') && u <= QLatin1Char('Z')) || u == QChar(0x00D1);
}

} // namespace

bool CampoTexto::admite(QChar c) const
{
    const QChar u = mayusculas_ ? c.toUpper() : c;
    switch (conjunto_) {
    case Conjunto::Todo:
        return u.isPrint();
    case Conjunto::Digitos:
        return u >= QLatin1Char('0') && u <= QLatin1Char('9');
    case Conjunto::Letras:
        return letraDelAlfabeto(u) || u == QLatin1Char(' ');
    case Conjunto::Alfanumerico:
        return letraDelAlfabeto(u) || (u >= QLatin1Char('0') && u <= QLatin1Char('9')) || u == QLatin1Char(' ');
    case Conjunto::Lista:
        return caracteres_.contains(u);
    }
    return false;
}

void CampoTexto::beep()
{
    if (prompter_)
        prompter_->beep();
    else
        QApplication::beep();
}

bool CampoTexto::pega(const QString& texto)
{
    if (isReadOnly() || texto.isEmpty()) {
        beep();
        return false;
    }
    for (QChar c : texto) {
        if (!admite(c)) {
            beep();
            return false;
        }
    }
    insert(mayusculas_ ? texto.toUpper() : texto);
    return true;
}

void CampoTexto::keyPressEvent(QKeyEvent* e)
{
    if (e->matches(QKeySequence::Paste)) {
        pega(QGuiApplication::clipboard()->text());
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        Q_EMIT enterPulsado();
        if (enterAvanza_)
            focusNextChild();
        else
            QLineEdit::keyPressEvent(e);
        return;
    }
    const QString t = e->text();
    const bool ctrl = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!ctrl && t.size() == 1 && t[0].isPrint()) {
        if (!admite(t[0]) || isReadOnly()) {
            beep();
            return;
        }
        const QString antes = text();
        if (mayusculas_ && t[0].toUpper() != t[0]) {
            QKeyEvent upper(e->type(), e->key(), e->modifiers(), t.toUpper(), e->isAutoRepeat(), e->count());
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

void CampoTexto::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    // A mouse click would place the cursor after this; select once it has.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus())
            selectAll();
    });
}

void CampoTexto::mouseReleaseEvent(QMouseEvent* e)
{
    // The middle button pastes the selection on X11; it goes through the rules too.
    if (e->button() == Qt::MiddleButton) {
        const QClipboard* cb = QGuiApplication::clipboard();
        if (cb->supportsSelection()) {
            setCursorPosition(cursorPositionAt(e->position().toPoint()));
            pega(cb->text(QClipboard::Selection));
        }
        e->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
}

void CampoTexto::contextMenuEvent(QContextMenuEvent* e)
{
    std::unique_ptr<QMenu> menu(createStandardContextMenu());
    for (QAction* a : menu->actions()) {
        if (a->objectName() == QLatin1String("edit-paste")) {
            a->disconnect();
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

} // namespace vel::ui
