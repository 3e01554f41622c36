/*
 * Drives Qt's print dialog from inside its own modal loop. A zero-delay timer queued before exec
 * runs once the dialog's loop turns. It finds the printer list, the file name box and the browse
 * button by object name, fills them in and presses the button.
 */
#include "impresion_archivo.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QToolButton>

namespace vel::test {

bool examinaDesdeLaImpresion(const QString& carpeta, const std::function<void()>& mientras)
{
    QPrinter impresora;
    QPrintDialog impresion(&impresora);
    bool examinado = false;
    // The lambda captures by reference, which holds because exec keeps this frame alive until the
    // dialog closes.
    QTimer::singleShot(0, [&] {
        auto* impresoras = impresion.findChild<QComboBox*>(QStringLiteral("printers"));
        auto* archivo = impresion.findChild<QLineEdit*>(QStringLiteral("filename"));
        auto* examinar = impresion.findChild<QToolButton*>(QStringLiteral("fileBrowser"));
        if (impresoras && archivo && examinar) {
            // Picks the last entry of the printer list.
            impresoras->setCurrentIndex(impresoras->count() - 1);
            archivo->setText(QDir(carpeta).filePath(QStringLiteral("prueba.pdf")));
            examinado = examinar->isEnabled();
            // Queued before the click, so `mientras` runs inside the loop that the click's file
            // dialog opens.
            QTimer::singleShot(0, mientras);
            examinar->click();
        }
        // Closes the print dialog once the click returns, or at once when a child was not found,
        // so exec returns.
        impresion.reject();
    });
    impresion.exec();
    return examinado;
}

} // namespace vel::test
