#pragma once

#include "exchange/xlsx_libro.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace vel::db {
class Database;
}

namespace vel::exchange {

// One pivot table of the workbook as our own OOXML parts describe it: a
// cache over a data sheet's range (refreshed when the workbook opens) and a
// table at B6 of its sheet with a row field, maybe a column field, and the
// sum of one field as its data.
struct DefinicionPivote {
    QString nombre;              // pivot table name (VELM)
    int hojaPivote = 1;          // 1-based number of the sheet that holds it
    QString hojaDatos;           // sheet holding its source rows
    QStringList campos;          // the data sheet's columns, in order
    QVector<TipoCelda> tipos;    // their cell kinds
    QVector<ResumenColumna> resumen;  // what each column holds
    qint64 renglones = 0;        // data rows under the header
    int campoFila = -1;          // index into campos
    int campoColumna = -1;       // -1: no column field
    int campoDatos = -1;
    QString tituloDatos = QStringLiteral("Sum of CONTADOR");
    QVariantList itemsFila;      // distinct values in display order (null = blank)
    QVariantList itemsColumna;

    // The area the table covers from B6, as the spreadsheet lays it out.
    QString rangoTabla() const;
    QString rangoDatos() const;  // the data sheet's range, header included
};

// Column letters of a 0-based column index (0 -> A, 27 -> AB).
QString letrasColumna(int col);

QByteArray xmlDefinicionCache(const DefinicionPivote& p);
QByteArray xmlTablaPivote(const DefinicionPivote& p, int cacheId);

// Adds the pivot parts to a workbook written by LibroXlsx: per pivot a cache
// definition and a table definition, their content types, the workbook's
// pivotCaches and relationships, and the sheets' relationships. Throws
// ErrorXlsx with the cause, for the workbook's message (LibroXlsx::cierra).
void agregaPivotes(const QString& rutaXlsx, const QVector<DefinicionPivote>& pivotes);

// The pivot workbook from the work database: sheets VELMORIAS, PROCEDIMIENTOS
// and INTERCONSULTAS with their titles and pivot tables, then the three data
// sheets their caches read.
// `nombre` as LibroXlsx's; `vigia` as LibroXlsx::setVigia, `etapaEmpaque`
// and `esperaEmpaque` as LibroXlsx::setEmpaque: the pivot parts are added
// where the file is packed.
void escribeLibroPivotes(db::Database& trabajo, const QString& ruta, const QString& nombre,
                         const QString& lineaCreacion, const std::function<void(qint64)>& vigia = {},
                         const std::function<void()>& etapaEmpaque = {},
                         const std::function<void()>& esperaEmpaque = {});

} // namespace vel::exchange
