#include "capture/caja_captura.h"

#include "capture/cajas.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTimer>

namespace vel::capture {

CajaCaptura::CajaCaptura(int indice, AnfitrionCajas& anfitrion, QWidget* parent)
    : QLineEdit(parent), indice_(indice), anfitrion_(anfitrion)
{
    setObjectName(QStringLiteral("txtDatos_%1").arg(indice));
    // Composed text would arrive past the key filter.
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

void CajaCaptura::pega(const QString& texto)
{
    const auto filtrado = filtraPegado(indice_, texto);
    if (!filtrado || isReadOnly()) {
        anfitrion_.beep();
        return;
    }
    insert(*filtrado);
}

void CajaCaptura::keyPressEvent(QKeyEvent* e)
{
    if (!anfitrion_.editando || !anfitrion_.editando()) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    anfitrion_.tecleo();
    const int k = e->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    if (k == Qt::Key_Escape) {
        if (anfitrion_.preguntaEsc())
            anfitrion_.beep();   // the Esc itself is in no box's set
        return;
    }
    if (e->matches(QKeySequence::Paste)) {
        pega(QGuiApplication::clipboard()->text());
        return;
    }
    if (k == Qt::Key_Backspace) {
        anfitrion_.beep();
        return;
    }
    const QString t = e->text();
    const bool control = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (t.size() == 1 && (control || !t[0].isPrint())) {
        // Control characters are in no set.
        anfitrion_.beep();
        return;
    }
    if (t.size() > 1) {
        pega(t);  // several characters at once: all in the set, or none
        return;
    }
    if (t.size() == 1) {
        const Tecla tecla = filtraTecla(indice_, t[0]);
        if (tecla.accion == Tecla::Accion::Rechaza) {
            anfitrion_.beep();
            return;
        }
        if (tecla.accion == Tecla::Accion::Cambia) {
            QKeyEvent cambiada(e->type(), e->key(), e->modifiers(), QString(tecla.caracter), e->isAutoRepeat(),
                               e->count());
            QLineEdit::keyPressEvent(&cambiada);
            return;
        }
    }
    // Keys without a character (arrows, Delete, Home) work as in any box.
    QLineEdit::keyPressEvent(e);
}

void CajaCaptura::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu* menu = createStandardContextMenu();
    if (QAction* pegar = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
        disconnect(pegar, &QAction::triggered, nullptr, nullptr);
        connect(pegar, &QAction::triggered, this, [this] { pega(QGuiApplication::clipboard()->text()); });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

void CajaCaptura::dropEvent(QDropEvent* e)
{
    if (!e->mimeData()->hasText()) {
        e->ignore();
        return;
    }
    const auto filtrado = filtraPegado(indice_, e->mimeData()->text());
    if (!filtrado || isReadOnly()) {
        anfitrion_.beep();
        e->ignore();
        return;
    }
    setCursorPosition(cursorPositionAt(e->position().toPoint()));
    insert(*filtrado);
    e->acceptProposedAction();
}

void CajaCaptura::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    QTimer::singleShot(0, this, [this] {
        if (hasFocus())
            selectAll();
    });
}

FechaCaptura::FechaCaptura(int indice, AnfitrionCajas& anfitrion, QWidget* parent)
    : QLineEdit(parent), indice_(indice), anfitrion_(anfitrion)
{
    setObjectName(QStringLiteral("mskDatos_%1").arg(indice));
    setInputMask(QStringLiteral("99/99/9999;_"));
}

QString FechaCaptura::texto() const
{
    return displayText();
}

void FechaCaptura::ponTexto(const QString& texto)
{
    if (texto.trimmed().isEmpty() || texto == Hoja::kFechaVacia)
        clear();
    else
        setText(texto);
}

void FechaCaptura::keyPressEvent(QKeyEvent* e)
{
    if (anfitrion_.editando && anfitrion_.editando()) {
        anfitrion_.tecleo();
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            focusNextChild();
            return;
        }
    }
    QLineEdit::keyPressEvent(e);
}

void FechaCaptura::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    // The mask places the cursor on focus; select once it has.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus())
            selectAll();
    });
}

} // namespace vel::capture
