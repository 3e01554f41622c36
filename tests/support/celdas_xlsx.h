#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace vel::test {

// How an independent spreadsheet library (openpyxl) reads a workbook's
// cells: for each sheet asked for, for each column headed in row 1, the
// distinct kinds of its filled cells as "type|number format", e.g.
// "datetime|dd/mm/yyyy". Empty, with *error set, when the reader fails.
using ClasesDeHoja = QMap<QString, QStringList>;
QMap<QString, ClasesDeHoja> clasesDeCeldas(const QString& xlsx, const QStringList& hojas, QString* error);

// The kind every filled cell of a date column must have.
inline const QString kCeldaFecha = QStringLiteral("datetime|dd/mm/yyyy");

// What is wrong with a sheet whose date columns are `fechas`: one line per
// column that is not all date cells, or that is not a date column and yet
// holds a date cell. Empty when every date column reads as dates only.
QStringList fechasFueraDeLugar(const ClasesDeHoja& hoja, const QStringList& fechas);

} // namespace vel::test
