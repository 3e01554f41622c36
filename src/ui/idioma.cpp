#include "ui/idioma.h"

namespace vel::ui {

QLocale localePrograma()
{
    return QLocale(QLocale::Spanish, QLocale::Mexico);
}

void fijaLocalePrograma()
{
    QLocale::setDefault(localePrograma());
}

} // namespace vel::ui
