/*
 * Writes and reads the exchange log table BITACORA. Each of the three writers inserts one row
 * whose TIPO marks a backup (1), a send (2) or a receipt (3), stamping the local time in ISO form
 * through db::aIsoHora. CargaBitacora reads the rows back, one result set per TIPO in insertion
 * order, reshaping FECHA for display. BorraBitacora empties the table, and anchoColumnaBitacora
 * gives the viewer a width to start each column from.
 */
#include "exchange/bitacora.h"

#include "db/database.h"
#include "db/fechas.h"
#include "exchange/intercambio.h"

#include <QFileInfo>

namespace vel::exchange {

namespace {

// Nine placeholders, bound in order: TIPO, NOMBRE, RUTA, FECHA, UNIDADES, VELMORIAS, FECHAINI,
// FECHAFIN, CATALOGOS. DEFUNCIONES and MEDICOS are always written as 0.
const QString kInsert = QStringLiteral(
    "INSERT INTO BITACORA(TIPO,NOMBRE,RUTA,FECHA,UNIDADES,DEFUNCIONES,VELMORIAS,MEDICOS,FECHAINI,FECHAFIN,CATALOGOS) "
    "VALUES(?,?,?,?,?,0,?,0,?,?,?)");

// The stored ISO date-time as the grids show it.
const QString kFecha = QStringLiteral(
    "CASE WHEN length(FECHA) >= 10 THEN substr(FECHA,9,2)||'/'||substr(FECHA,6,2)||'/'||substr(FECHA,1,4)||substr(FECHA,11) "
    "ELSE FECHA END AS FECHA");

} // namespace

void registraRespaldo(db::Database& db, const QString& archivo, int velmorias, const QDateTime& ahora)
{
    // A backup names only these columns; the others stay without a value.
    db.exec(QStringLiteral("INSERT INTO BITACORA(TIPO,NOMBRE,RUTA,FECHA,VELMORIAS) VALUES(1,?,?,?,?)"),
            {QFileInfo(archivo).fileName(), rutaBitacora(archivo), db::aIsoHora(ahora), velmorias});
}

void registraEnvio(db::Database& db, const QString& archivo, int unidades, int velmorias, const QString& fechaIni,
                   const QString& fechaFin, int catalogos, const QDateTime& ahora)
{
    // A null date is stored as an empty string, so FECHAINI and FECHAFIN never hold NULL for a
    // send.
    db.exec(kInsert, {2, QFileInfo(archivo).fileName(), rutaBitacora(archivo), db::aIsoHora(ahora), unidades,
                      velmorias, fechaIni.isNull() ? QStringLiteral("") : fechaIni,
                      fechaFin.isNull() ? QStringLiteral("") : fechaFin, catalogos});
}

void registraRecepcion(db::Database& db, const QString& archivo, int unidades, int velmorias, int catalogos,
                       const QDateTime& ahora)
{
    // A receipt carries no date range: both date columns are always empty strings.
    db.exec(kInsert, {3, QFileInfo(archivo).fileName(), rutaBitacora(archivo), db::aIsoHora(ahora), unidades,
                      velmorias, QStringLiteral(""), QStringLiteral(""), catalogos});
}

ContenidoBitacora CargaBitacora(db::Database& db)
{
    ContenidoBitacora c;
    // Ordering by rowid returns the rows in the order they were inserted. Column 0 is NOMBRE,
    // column 1 is RUTA and column 2 is FECHA in every set, and the viewer's widths depend on that
    // order.
    c.respaldos = db.rows(QStringLiteral("SELECT NOMBRE,RUTA,") + kFecha +
                          QStringLiteral(" FROM BITACORA WHERE TIPO=1 ORDER BY rowid"));
    // kFecha swaps the first ten characters from yyyy-mm-dd to dd/mm/yyyy. Everything from the
    // eleventh character on is appended unchanged, and a value shorter than ten characters passes
    // through as it is.
    c.envios = db.rows(QStringLiteral("SELECT NOMBRE,RUTA,") + kFecha +
                       QStringLiteral(",CATALOGOS,UNIDADES,FECHAINI,FECHAFIN,DEFUNCIONES,VELMORIAS,MEDICOS "
                                      "FROM BITACORA WHERE TIPO=2 ORDER BY rowid"));
    c.recepciones = db.rows(QStringLiteral("SELECT NOMBRE,RUTA,") + kFecha +
                            QStringLiteral(",CATALOGOS,UNIDADES,DEFUNCIONES,VELMORIAS,MEDICOS "
                                           "FROM BITACORA WHERE TIPO=3 ORDER BY rowid"));
    return c;
}

void BorraBitacora(db::Database& db)
{
    // Removes the rows of all three types at once; the table itself stays.
    db.exec(QStringLiteral("DELETE FROM BITACORA"));
}

int anchoColumnaBitacora(const QString& encabezado)
{
    // For example, "UNIDADES" has 8 characters and gives 96 pixels.
    return int(encabezado.size()) * 12;
}

} // namespace vel::exchange
