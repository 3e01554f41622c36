#pragma once

#include "db/rowset.h"

#include <QDateTime>
#include <QString>

namespace vel::db {
class Database;
}

namespace vel::exchange {

// The exchange log BITACORA: one row per finished backup (TIPO 1), built
// send package (2) and merged receipt (3). NOMBRE is the file name actually
// written or read, RUTA its folder upper-cased with the trailing separator,
// FECHA the local date and time of the row in ISO form.
void registraRespaldo(db::Database& db, const QString& archivo, int velmorias,
                      const QDateTime& ahora = QDateTime::currentDateTime());
// fechaIni and fechaFin as typed (dd/mm/yyyy), empty when the box was blank.
void registraEnvio(db::Database& db, const QString& archivo, int unidades, int velmorias,
                   const QString& fechaIni, const QString& fechaFin, int catalogos,
                   const QDateTime& ahora = QDateTime::currentDateTime());
void registraRecepcion(db::Database& db, const QString& archivo, int unidades, int velmorias, int catalogos,
                       const QDateTime& ahora = QDateTime::currentDateTime());

// The rows of the three grids of the log viewer, in the order they were
// written, FECHA shown as dd/mm/yyyy HH:mm:ss.
struct ContenidoBitacora {
    db::RowSet respaldos;
    db::RowSet envios;
    db::RowSet recepciones;
};
ContenidoBitacora CargaBitacora(db::Database& db);

// Erases the whole log.
void BorraBitacora(db::Database& db);

// Grid column width for a caption, in pixels: the caption's length times
// 180 twips (12 pixels at 96 dpi).
int anchoColumnaBitacora(const QString& encabezado);

} // namespace vel::exchange
