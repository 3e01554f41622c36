// Linked into every test: the tests run under the program's own locale, so
// that anything that follows the locale by accident where it writes reports,
// files or databases shows in their results.
#include "ui/idioma.h"

#include <QtGlobal>

namespace {
void fijaLocale()
{
    vel::ui::fijaLocalePrograma();
}
} // namespace

Q_CONSTRUCTOR_FUNCTION(fijaLocale)
