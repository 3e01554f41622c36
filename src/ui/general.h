#pragma once

#include <QString>

class QWidget;

namespace vel::db {
class Database;
}

namespace vel::ui {

class Prompter;

// The typed-date check: true for a dd/mm/yyyy date with a year from 1900 to
// next year. Refuses without a word when the text is short or a part is out
// of range; beeps and says "Fecha invalida..." when it is no calendar date.
bool ValidaFecha(const QString& fecha, Prompter& prompter);

// True when the file cannot be opened for writing now: it does not exist, it
// is read-only, or another process holds a lock on it.
bool ArchivoOcupado(const QString& ruta);

// Cuts a text at the first separator (see the table of cases in the tests).
QString QuitaCaracter(const QString& texto, const QString& separador);

// Drops a work table; a missing table or a closed connection is no error.
void BorraTabla(db::Database& db, const QString& tabla);

// Enables a box and gives it the normal background; keeps its text.
void HabilitaCampo(QWidget* campo);
// Disables a box, empties it and greys it: a disabled box is always empty.
void DeshabilitaCampo(QWidget* campo);

} // namespace vel::ui
