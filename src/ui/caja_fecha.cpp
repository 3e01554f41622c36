#include "ui/caja_fecha.h"

#include <QFocusEvent>
#include <QMouseEvent>

namespace vel::ui {

const QString CajaFecha::kVacia = QStringLiteral("__/__/____");

CajaFecha::CajaFecha(QWidget* parent) : QLineEdit(parent)
{
    setInputMask(QStringLiteral("99/99/9999;_"));
    setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 16);
}

void CajaFecha::ponTexto(const QString& texto)
{
    if (texto.trimmed().isEmpty() || texto == kVacia)
        clear();
    else
        setText(texto);
}

void CajaFecha::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    // Coming back from a menu is no new focus: the cursor stays where it was.
    if (e->reason() == Qt::PopupFocusReason)
        return;
    selectAll();
    // The click that gives the focus arrives next and would place the
    // cursor where it fell; it is selected again after it.
    clicDeFoco_ = e->reason() == Qt::MouseFocusReason;
}

void CajaFecha::focusOutEvent(QFocusEvent* e)
{
    clicDeFoco_ = false;
    QLineEdit::focusOutEvent(e);
}

void CajaFecha::mousePressEvent(QMouseEvent* e)
{
    QLineEdit::mousePressEvent(e);
    // An empty box has no digit to place the cursor at: it is filled from
    // the start even when it had the focus already.
    if (clicDeFoco_ || (e->button() == Qt::LeftButton && displayText() == kVacia))
        selectAll();
    clicDeFoco_ = false;
}

} // namespace vel::ui
