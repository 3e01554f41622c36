#pragma once

#include <QLocale>

class QCoreApplication;

namespace vel::ui {

// The program's own locale, whatever the system's: the office works in
// Spanish (Mexico). Only what the clerk reads follows it (dates, sizes and
// Qt's own texts on screen); what the program writes into reports, files and
// databases keeps its fixed form.
QLocale localePrograma();

// Makes it the default locale; called before any window exists.
void fijaLocalePrograma();

// Qt's own texts (buttons, context menus, file and print dialogs) in the
// program's Spanish: Qt's translation, then the program's own of what Qt's
// lacks. False when Qt's translation is not installed.
bool instalaTraducciones(QCoreApplication& app);

// The default locale's short date, and date and time, with the year whole:
// the office's machines write "15/12/2026", where Qt's Mexican form cuts the
// year to two digits.
QString fechaCorta(const QDate& fecha);
QString fechaHoraCorta(const QDateTime& momento);

} // namespace vel::ui
