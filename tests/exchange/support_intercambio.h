#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace vel::db {
class Database;
class ProgramState;
}

// Helpers of the backup, send and receipt tests.
namespace vel::test::intercambio {

struct EntradaZip {
    QByteArray nombre;
    QByteArray datos;
    bool almacenada = false;   // stored, not deflated
    bool cifrada = false;
};

// Writes a zip archive with these entries, names taken byte for byte.
// False when libzip cannot write it (encryption not built in).
bool creaZip(const QString& ruta, const QList<EntradaZip>& entradas);
// Crafted archives: every occurrence of an entry name replaced by another of
// the same length (local headers and directory alike), and every entry's
// unpacked size declared as `tamano` whatever its data unpacks to.
void renombraEntradas(const QString& zip, const QByteArray& de, const QByteArray& a);
void declaraTamano(const QString& zip, quint32 tamano);
// A database file flagged for the write-ahead log, as such a file is sent.
void marcaWal(const QString& base);
QByteArray leeArchivo(const QString& ruta);
void escribeArchivo(const QString& ruta, const QByteArray& datos);

// The six record tables in key order, one text line per row, for comparing.
QStringList volcado(db::Database& db);
// BITACORA rows without their dates.
QStringList volcadoBitacora(db::Database& db);
// File names in a folder, sorted.
QStringList listado(const QString& carpeta);

// Fills the year database with n synthetic sheets.
void llenaHojas(db::Database& db, int n, quint32 semilla = 2004, const QString& ano = QStringLiteral("2004"));

// Runs `trabajo` in a child process with its own connection to the year
// 2004, state 36 under `raiz`, and returns its wait status (the work may kill
// the child). Close the caller's connection to that year first.
int enProcesoHijo(const QString& raiz, const std::function<void(db::ProgramState&)>& trabajo);

// Runs SQL on a database file directly (no checks).
void ejecuta(const QString& ruta, const QString& sql);

} // namespace vel::test::intercambio
