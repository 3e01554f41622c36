/*
 * Converts between dates typed as dd/mm/yyyy, the ISO text the database stores and QDate values.
 * It also judges typed dates and places dates in statistical months. leeFecha and leeIso do all
 * parsing and give nullopt on failure. The text conversions built on them give an empty string
 * instead, while FechaSQL throws FechaInvalida. evaluaFecha checks the year, month and day by
 * their positions before a full calendar parse, so only a date that is impossible but in range
 * gives NoEsFecha.
 */
#include "db/fechas.h"

namespace vel::db {

namespace {

// Leading digits of a text read as a number; no digits give 0.
int leadingNumber(const QString& s)
{
    int n = 0;
    for (const QChar c : s) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        n = n * 10 + (c.unicode() - '0');
    }
    return n;
}

int diasMaximos(int mes)
{
    switch (mes) {
    case 4: case 6: case 9: case 11:
        return 30;
    case 2:
        // February allows 29 in any year here, and the leap-year check is left to the full parse
        // in evaluaFecha. So 29/02/2023 passes this step and ends as NoEsFecha.
        return 29;
    default:
        return 31;
    }
}

} // namespace

std::optional<QDate> leeFecha(const QString& texto)
{
    const QString t = texto.trimmed();
    // The two-digit pattern is tried first; the one-digit pattern then also takes texts such as
    // "5/3/2020", read as 5 March 2020.
    QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("d/M/yyyy"));
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::optional<QDate> leeIso(const QString& iso)
{
    // left(10) keeps only the date part, so "2020-03-05 14:00:00" reads as 5 March 2020.
    const QDate d = QDate::fromString(iso.left(10), Qt::ISODate);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

QString aIso(const QDate& fecha)
{
    return fecha.toString(Qt::ISODate);
}

QString aIsoHora(const QDateTime& momento)
{
    return momento.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString aTexto(const QDate& fecha)
{
    return fecha.toString(QStringLiteral("dd/MM/yyyy"));
}

QString isoATexto(const QString& iso)
{
    const auto d = leeIso(iso);
    return d ? aTexto(*d) : QString();
}

QString textoAIso(const QString& texto)
{
    const auto d = leeFecha(texto);
    return d ? aIso(*d) : QString();
}

FechaInvalida::FechaInvalida(const QString& texto)
    : std::invalid_argument(QStringLiteral("La fecha \"%1\" no es válida").arg(texto).toStdString())
{
}

QString FechaSQL(const QString& texto)
{
    const auto d = leeFecha(texto);
    if (!d)
        throw FechaInvalida(texto);
    return aIso(*d);
}

VeredictoFecha evaluaFecha(const QString& texto, const QDate& hoy)
{
    // The fields are taken by position: day 0-1, month 3-4, year 6-9. A shorter text cannot hold
    // them.
    if (texto.size() < 10)
        return VeredictoFecha::RechazoSilencioso;
    // leadingNumber stops at the first non-digit, so "20x0" gives 20, which is below 1900 and is
    // refused silently.
    const int ano = leadingNumber(texto.mid(6, 4));
    if (ano > hoy.year() + 1 || ano < 1900)
        return VeredictoFecha::RechazoSilencioso;
    const int mes = leadingNumber(texto.mid(3, 2));
    if (mes > 12)
        return VeredictoFecha::RechazoSilencioso;
    const int dia = leadingNumber(texto.mid(0, 2));
    // A month of 0 reaches the default of diasMaximos and allows 31 days here.
    if (dia > diasMaximos(mes))
        return VeredictoFecha::RechazoSilencioso;
    // The whole text must be a calendar date: 00 days or months, 29/02 of a
    // common year and stray characters fail here.
    if (!QDate::fromString(texto, QStringLiteral("dd/MM/yyyy")).isValid())
        return VeredictoFecha::NoEsFecha;
    return VeredictoFecha::Valida;
}

int mesEstadistico(const QDate& fecha, int ano)
{
    if (!fecha.isValid())
        return 0;
    for (int m = 1; m <= 12; ++m) {
        // Take 27 December 2020. With ano 2021 it falls in month 1. With ano 2020, month 12 ends
        // on 25 December 2020, so no month matches and the result is 0.
        const QDate inicio = m == 1 ? QDate(ano - 1, 12, 26) : QDate(ano, m - 1, 26);
        const QDate fin(ano, m, 25);
        if (fecha >= inicio && fecha <= fin)
            return m;
    }
    return 0;
}

} // namespace vel::db
