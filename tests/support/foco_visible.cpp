/*
 * Checks that a widget draws something for its keyboard focus by grabbing its picture with the
 * focus, clearing the focus, grabbing again and comparing the two images. The focus is set back
 * before the comparison.
 */
#include "foco_visible.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

namespace vel::test {

bool focoVisible(QWidget* w, QString* porque)
{
    const auto falla = [porque](const QString& texto) {
        if (porque)
            *porque = texto;
        return false;
    };
    if (!w)
        return falla(QStringLiteral("no control has the keyboard"));
    if (!w->isVisible())
        return falla(QStringLiteral("hidden"));
    if (!w->isEnabled())
        return falla(QStringLiteral("disabled"));
    if (QApplication::focusWidget() != w)
        return falla(QStringLiteral("not the focus widget"));
    // Pending events are handled before each grab, so the picture shows the focus state that was
    // just set.
    QCoreApplication::processEvents();
    const QImage con = w->grab().toImage();
    w->clearFocus();
    QCoreApplication::processEvents();
    const QImage sin = w->grab().toImage();
    w->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    // Identical pictures mean the focus changes nothing on screen.
    if (con == sin)
        return falla(QStringLiteral("draws nothing for the focus"));
    return true;
}

} // namespace vel::test
