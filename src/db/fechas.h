#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <stdexcept>

// Dates are stored as ISO text and shown and typed as dd/mm/yyyy.
namespace vel::db {

// A typed date (dd/mm/yyyy) read strictly; nullopt when it is no calendar date.
std::optional<QDate> leeFecha(const QString& texto);
// An ISO date (yyyy-MM-dd, or the date part of yyyy-MM-dd HH:mm:ss).
std::optional<QDate> leeIso(const QString& iso);

QString aIso(const QDate& fecha);                 // yyyy-MM-dd
QString aIsoHora(const QDateTime& momento);       // yyyy-MM-dd HH:mm:ss
QString aTexto(const QDate& fecha);               // dd/MM/yyyy
// ISO text from the database shown as dd/mm/yyyy; "" for an empty or unreadable value.
QString isoATexto(const QString& iso);
// A typed dd/mm/yyyy date as ISO text; "" when it is not a date.
QString textoAIso(const QString& texto);

class FechaInvalida : public std::invalid_argument {
public:
    explicit FechaInvalida(const QString& texto);
};

// The date a report filter compares with: the typed date as a bound ISO value.
// A text that is not a date is an error, never some default date.
QString FechaSQL(const QString& texto);

// The verdict of the typed-date check: accepted, refused without a word (the
// caller tells the clerk), or refused as no calendar date (the check says so).
enum class VeredictoFecha { Valida, RechazoSilencioso, NoEsFecha };

// Years run from 1900 to the year after `hoy`.
VeredictoFecha evaluaFecha(const QString& texto, const QDate& hoy = QDate::currentDate());

// Statistical month of a date within statistical year `ano`: month m runs from
// the 26th of month m-1 to the 25th of month m, month 1 from 26 December of the
// year before. 0 when the date falls in none of the twelve.
int mesEstadistico(const QDate& fecha, int ano);

} // namespace vel::db
