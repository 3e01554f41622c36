// Linked into every test: windows are tried under the program's own
// keyboard and focus rules, applied as the program applies them at start.
#include "ui/teclado.h"

#include <QApplication>

namespace {
void aplicaReglas()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        vel::ui::aplicaReglasTeclado(*app);
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(aplicaReglas)
