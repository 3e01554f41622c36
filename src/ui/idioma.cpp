#include "ui/idioma.h"

#include <QDateTime>
#include <QRegularExpression>

namespace vel::ui {

QLocale localePrograma()
{
    return QLocale(QLocale::Spanish, QLocale::Mexico);
}

void fijaLocalePrograma()
{
    QLocale::setDefault(localePrograma());
}

namespace {

QString anoCompleto(QString formato)
{
    static const QRegularExpression dosCifras(QStringLiteral("(?<!y)yy(?!y)"));
    return formato.replace(dosCifras, QStringLiteral("yyyy"));
}

} // namespace

QString fechaCorta(const QDate& fecha)
{
    const QLocale l;
    return l.toString(fecha, anoCompleto(l.dateFormat(QLocale::ShortFormat)));
}

QString fechaHoraCorta(const QDateTime& momento)
{
    const QLocale l;
    return l.toString(momento, anoCompleto(l.dateTimeFormat(QLocale::ShortFormat)));
}

} // namespace vel::ui
