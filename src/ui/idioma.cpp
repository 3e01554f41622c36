/*
 * Makes Spanish (Mexico) the program's default locale, installs Qt's translation and then the
 * program's own, and formats short dates with a four-digit year. fechaCorta and fechaHoraCorta
 * read the default locale, so they follow localePrograma only once fijaLocalePrograma has run.
 */
#include "ui/idioma.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTranslator>

namespace vel::ui {

QLocale localePrograma()
{
    return QLocale(QLocale::Spanish, QLocale::Mexico);
}

void fijaLocalePrograma()
{
    QLocale::setDefault(localePrograma());
}

bool instalaTraducciones(QCoreApplication& app)
{
    auto* qt = new QTranslator(&app);
    const bool hayQt = qt->load(localePrograma(), QStringLiteral("qtbase"), QStringLiteral("_"),
                                QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (hayQt)
        QCoreApplication::installTranslator(qt);
    // Installed last, asked first; it holds only what Qt's lacks.
    auto* propia = new QTranslator(&app);
    if (propia->load(QStringLiteral(":/traducciones/velmorias_es.qm")))
        QCoreApplication::installTranslator(propia);
    // Only Qt's translation decides the result; when the program's own file fails to load, nothing
    // reports it.
    return hayQt;
}

namespace {

QString anoCompleto(QString formato)
{
    // Matches a "yy" with no "y" on either side, so "dd/MM/yy" becomes "dd/MM/yyyy", while a
    // "yyyy" is left as it is.
    static const QRegularExpression dosCifras(QStringLiteral("(?<!y)yy(?!y)"));
    return formato.replace(dosCifras, QStringLiteral("yyyy"));
}

} // namespace

QString fechaCorta(const QDate& fecha)
{
    // A default-built QLocale is the one fijaLocalePrograma set.
    const QLocale l;
    return l.toString(fecha, anoCompleto(l.dateFormat(QLocale::ShortFormat)));
}

QString fechaHoraCorta(const QDateTime& momento)
{
    const QLocale l;
    return l.toString(momento, anoCompleto(l.dateTimeFormat(QLocale::ShortFormat)));
}

} // namespace vel::ui
