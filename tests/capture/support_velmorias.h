#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace vel::db {
class Database;
}

// Stored sheets with their child lists for the record-set, store and window
// tests.
namespace vel::test {

struct HojaGuardada {
    QString novek;
    QString folio;
    QString fechaAlta;   // ISO
    QStringList afecciones{};
    QStringList procedimientos{};
    QStringList medicamentos{};
    QStringList interconsultas{};
    QString paterno = QStringLiteral("PEREZ");
    QVariant mes = 3;
    QString fecCrea{};
};

// Stores a sheet with every column the window shows and its child rows.
void guardaHojaCompleta(db::Database& db, const HojaGuardada& h);

// The work tables filled as the list buttons leave them.
void llenaListasTrabajo(db::Database& db, const QStringList& afecciones, const QStringList& procedimientos,
                        const QStringList& medicamentos, const QStringList& interconsultas,
                        const QString& novek = QStringLiteral("36HG0000011"));

int cuenta(db::Database& db, const QString& tabla);

} // namespace vel::test
