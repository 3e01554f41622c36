#include "report/salida_impresion.h"

#include "files/protegidos.h"
#include "ui/prompter.h"
#include "ui/selector_archivos.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>

namespace vel::report {

namespace {

// A name in the print dialog's file box as Qt prints it: a relative one under
// the home folder (its own check would open it under the current folder).
QString salidaComoSeImprime(const QString& texto)
{
    return QDir::isRelativePath(texto) ? QDir::homePath() + QLatin1Char('/') + texto : texto;
}

// The button box says which button was pressed before it says "accepted",
// so the check runs first and, on a refusal, the acceptance that follows is
// held back. A relative name is written out in full first, so that Qt's
// check and its printing reach the same file.
bool vigilaArchivo(QPrintDialog& dialogo, const files::Protegidos& protegidos, ui::Prompter& prompter)
{
    auto* botones = dialogo.findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
    auto* archivo = dialogo.findChild<QLineEdit*>(QStringLiteral("filename"));
    if (!botones || !archivo)
        return false;
    QObject::connect(botones, &QDialogButtonBox::clicked, &dialogo,
                     [&dialogo, botones, archivo, protegidos, &prompter](QAbstractButton* boton) {
                         if (botones->buttonRole(boton) != QDialogButtonBox::AcceptRole || !archivo->isEnabled())
                             return;
                         const QString ruta = salidaComoSeImprime(archivo->text());
                         if (ruta != archivo->text())
                             archivo->setText(ruta);
                         QString motivo;
                         if (ui::llevaComodin(QFileInfo(ruta).fileName()))
                             motivo = QStringLiteral("El nombre %1 lleva un comodín (* o ?) y no puede ser el de un "
                                                     "archivo; elija otro nombre.")
                                          .arg(QDir::toNativeSeparators(ruta));
                         if (motivo.isEmpty())
                             motivo = files::motivoProtegido(protegidos, ruta);
                         if (motivo.isEmpty() && ruta.trimmed() != ruta)
                             motivo = files::motivoProtegido(protegidos, ruta.trimmed());
                         if (motivo.isEmpty())
                             return;
                         prompter.aviso(motivo, dialogo.windowTitle(), ui::Prompter::Icono::Critico);
                         botones->blockSignals(true);
                         QTimer::singleShot(0, botones, [botones] { botones->blockSignals(false); });
                         archivo->setFocus(Qt::OtherFocusReason);
                         archivo->selectAll();
                     });
    return true;
}

} // namespace

bool guardaSalidaImpresion(QPrintDialog& dialogo, const files::Protegidos& protegidos, ui::Prompter& prompter)
{
    if (vigilaArchivo(dialogo, protegidos, prompter))
        return true;
    // Unwatched, Qt's own check would open whatever name is typed there.
    dialogo.setOption(QAbstractPrintDialog::PrintToFile, false);
    prompter.aviso(QStringLiteral("Este diálogo de impresión no permite revisar su archivo de salida: esta vez solo "
                                  "se puede imprimir en una impresora, no a un archivo."),
                   dialogo.windowTitle(), ui::Prompter::Icono::Informacion);
    return false;
}

bool salidaImpresionPermitida(const QPrinter& impresora, bool vigilada, const files::Protegidos& protegidos,
                              ui::Prompter& prompter, const QString& titulo)
{
    if (impresora.outputFormat() != QPrinter::PdfFormat)
        return true;
    QString motivo;
    if (!vigilada)
        motivo = QStringLiteral("No se imprimió: el diálogo de impresión no permite revisar su archivo de salida %1.")
                     .arg(QDir::toNativeSeparators(impresora.outputFileName()));
    else
        motivo = files::motivoProtegido(protegidos, impresora.outputFileName());
    if (motivo.isEmpty())
        return true;
    prompter.aviso(motivo, titulo, ui::Prompter::Icono::Critico);
    return false;
}

} // namespace vel::report
