/*
 * Drives text into a QLineEdit along each path other than typing. entraPor puts the cursor at the
 * end, loads both the clipboard and CampoTexto's selection source with the text, then sends the
 * input of the chosen path; a scope guard resets the selection source when it returns. For the
 * menu path, a zero-delay timer finds the popup once it is open, triggers its paste entry and
 * closes it.
 */
#include "entrada.h"

#include "ui/campo.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>

namespace vel::test {

const char* nombreVia(Via via)
{
    switch (via) {
    case Via::CtrlV: return "Ctrl+V";
    case Via::ShiftIns: return "Shift+Ins";
    case Via::Menu: return "menu";
    case Via::Suelta: return "drop";
    case Via::BotonMedio: return "middle button";
    case Via::MetodoEntrada: return "input method";
    }
    // Reached only for a value outside the enumeration.
    return "";
}

void entraPor(Via via, QLineEdit* caja, const QString& texto)
{
    // Moves to the end without selecting, so the new text is appended rather than replacing a
    // selection.
    caja->end(false);
    // A point near the right edge at mid height; for a box 100×24 this is (96, 12). max(1, …)
    // keeps x positive in a box narrower than 5 pixels.
    const QPoint alFinal(std::max(1, caja->width() - 4), caja->height() / 2);
    QGuiApplication::clipboard()->setText(texto);
    ui::CampoTexto::setFuenteSeleccion([texto] { return std::optional<QString>(texto); });
    // Clears the source on return, so later tests do not receive this text from a middle click.
    const auto restaura = qScopeGuard([] { ui::CampoTexto::setFuenteSeleccion({}); });
    switch (via) {
    case Via::CtrlV:
        QTest::keyClick(caja, Qt::Key_V, Qt::ControlModifier);
        break;
    case Via::ShiftIns:
        QTest::keyClick(caja, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case Via::Menu: {
        // The clerk chooses the menu's paste (found by its caption).
        QTimer::singleShot(0, [] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            // The caption is compared with QLineEdit's own translation of "&Paste", so the match
            // holds under the program's locale.
            for (QAction* a : menu->actions())
                if (a->text().startsWith(QLineEdit::tr("&Paste")))
                    a->trigger();
            // Closed even when no entry matched, so no popup is left open.
            menu->close();
        });
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, alFinal, caja->mapToGlobal(alFinal));
        QApplication::sendEvent(caja, &menu);
        break;
    }
    case Via::Suelta: {
        QMimeData datos;
        datos.setText(texto);
        // The drag enters before the drop, as in a real drag.
        QDragEnterEvent entra(alFinal, Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(caja, &entra);
        QDropEvent suelta(alFinal, Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(caja, &suelta);
        break;
    }
    case Via::BotonMedio:
        QTest::mouseClick(caja, Qt::MiddleButton, Qt::NoModifier, alFinal);
        break;
    case Via::MetodoEntrada: {
        // A commit string with no preedit inserts the text at once.
        QInputMethodEvent compuesto;
        compuesto.setCommitString(texto);
        QApplication::sendEvent(caja, &compuesto);
        break;
    }
    }
}

} // namespace vel::test
