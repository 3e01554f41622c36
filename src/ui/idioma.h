#pragma once

#include <QLocale>

namespace vel::ui {

// The program's own locale, whatever the system's: the office works in
// Spanish (Mexico). Only what the clerk reads follows it (dates, sizes and
// Qt's own texts on screen); what the program writes into reports, files and
// databases keeps its fixed form.
QLocale localePrograma();

// Makes it the default locale; called before any window exists.
void fijaLocalePrograma();

} // namespace vel::ui
