#pragma once

#include "db/database.h"
#include "reports/opciones.h"
#include "reports/seleccion.h"

#include <QString>
#include <QStringList>

namespace vel::test {

struct HojaPrueba {
    QString folio;
    QString novek;
    QString fecha;   // ISO
    QString cveedad;
    QVariant edad;
    QString sexo;
    QString derhab = QStringLiteral("1");
    QString afecprin = QStringLiteral("A000");
    QString enviadoa = QStringLiteral("1");
    double horas = 1; // up to three decimals, as the sheet computes them
};

void guardaHoja(db::Database& db, const HojaPrueba& h);

// Units of the selection fixture besides the seed's: PRIVADO (state 09, mpo
// 004, loc 0012, a 7-character key) and AB'CD000001 (state 36, a quote in the key).
extern const QString kU1;   // DVSSA000020, state 09
extern const QString kU2;   // DVSSA000101, state 09
extern const QString kU3;   // MLSSA000013, state 36
extern const QString kUX;   // not in CATNOVEK
extern const QString kUP;   // PRIVADO
extern const QString kUQ;   // AB'CD000001

// The twelve sheets F01..F12 with child rows (see the test for their values).
void llenaSeleccion(db::Database& db);

// Elecciones with every list at "all" for a window.
reports::Elecciones eleccionesTodo(reports::VentanaReporte v);

// Folios the window's condition chooses, sorted.
QStringList foliosElegidos(db::Database& db, const reports::Elecciones& el,
                           const reports::ExtrasSeleccion& extras = {});

} // namespace vel::test
