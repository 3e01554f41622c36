/*
 * Draws the label's text itself, cut to the room inside its frame, margin and indent, and sizes it
 * by a count of characters rather than by its text. areaTexto is the one measure of that room:
 * textoVisible elides to its width, paintEvent draws into it, and the tooltip shows the full text
 * only when the drawn text differs from it.
 */
#include "ui/etiqueta.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

#include <algorithm>

namespace vel::ui {

EtiquetaRecortada::EtiquetaRecortada(QWidget* parent) : QLabel(parent)
{
    setWordWrap(false);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void EtiquetaRecortada::setLetras(int letras)
{
    letras_ = letras;
    updateGeometry();
}

QRect EtiquetaRecortada::areaTexto() const
{
    // A negative indent is QLabel's default: half an 'x' inside a frame, none without one. With an
    // 8 px 'x' in a framed label that is 4 px on each side.
    const int sangria = indent() >= 0 ? indent() : (frameWidth() > 0 ? fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0);
    return contentsRect().adjusted(margin() + sangria, margin(), -margin() - sangria, -margin());
}

QString EtiquetaRecortada::textoVisible() const
{
    // Clamped at zero for a label narrower than its margins.
    return fontMetrics().elidedText(text(), Qt::ElideRight, std::max(0, areaTexto().width()));
}

QString EtiquetaRecortada::ayuda() const
{
    return recortada() ? text() : toolTip();
}

QSize EtiquetaRecortada::sizeHint() const
{
    const QMargins m = contentsMargins();
    // With 30 letters of 7 px average, an 8 px 'x' and no margins, the asked width is 30×7+8 = 218
    // px.
    const int ancho = fontMetrics().averageCharWidth() * letras_ + m.left() + m.right() + 2 * margin() +
                      fontMetrics().horizontalAdvance(QLatin1Char('x'));
    const int alto = fontMetrics().height() + m.top() + m.bottom() + 2 * margin() + 4;
    return {ancho, alto};
}

QSize EtiquetaRecortada::minimumSizeHint() const
{
    const QSize s = sizeHint();
    // The minimum width is at most four average characters, so a layout may squeeze it well below
    // its hint.
    return {std::min(s.width(), fontMetrics().averageCharWidth() * 4), s.height()};
}

void EtiquetaRecortada::paintEvent(QPaintEvent* e)
{
    // Only the frame is drawn from the base; QLabel's own painting would put the uncut text under
    // the cut one.
    QFrame::paintEvent(e);
    QPainter p(this);
    style()->drawItemText(&p, areaTexto(), static_cast<int>(alignment()), palette(), isEnabled(), textoVisible(),
                          foregroundRole());
}

bool EtiquetaRecortada::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        const QString t = ayuda();
        // The event is always taken, so an empty help hides a tooltip already showing.
        if (t.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), t, this);
        return true;
    }
    return QLabel::event(e);
}

} // namespace vel::ui
