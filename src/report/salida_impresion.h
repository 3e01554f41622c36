#pragma once

#include <QString>

class QPrintDialog;
class QPrinter;

namespace vel::files {
struct Protegidos;
}

namespace vel::ui {
class Prompter;
}

namespace vel::report {

// Qt's print dialog, once "Imprimir" is pressed, opens its output file to see
// that it can write there and offers to replace it: a database of the
// program, or a name with a wildcard, is refused before either, and the
// dialog stays on its file box. True when the dialog's file box is watched.
// When its parts cannot be found (another Qt), printing to a file is taken
// off the dialog and the clerk is told why, before it shows.
bool guardaSalidaImpresion(QPrintDialog& dialogo, const files::Protegidos& protegidos, ui::Prompter& prompter);

// Once the dialog is accepted, however it was: whether the printer may write
// where it was set. A file is judged again, and none is written from a
// dialog whose file box was not watched; a refusal is told under `titulo`.
bool salidaImpresionPermitida(const QPrinter& impresora, bool vigilada, const files::Protegidos& protegidos,
                              ui::Prompter& prompter, const QString& titulo);

} // namespace vel::report
