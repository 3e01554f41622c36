#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace vel::db {
class ProgramState;
}
namespace vel::ui {
class Prompter;
class TrabajoLargo;
}

namespace vel::exchange {

// Path of the compacted copy: Datos/RDO<yy><ee>.db.
QString rutaCompactada(const db::ProgramState& estado);
// What a killed compaction leaves in Datos: the copy of any year and state,
// with its companions.
QStringList patronesCompacta();

// Compacts the open year database in place: a compacted copy is written to
// the RDO file (a stale one and its companions removed first), checked and
// flushed; the connection is
// closed and the copy renamed over the year file in one step, then the year
// database is opened again. The year file is never deleted first: on any
// failure it stays as it was, the copy is removed and the connection is open
// again. Throws db::DbError, files::ErrorArchivo or ErrorIntercambio. With
// `trabajo` the copy and its check keep the screen painted and can be
// cancelled (ui::TrabajoCancelado) until the file is replaced.
void compactaArchivo(db::ProgramState& estado, ui::TrabajoLargo* trabajo = nullptr);

struct OpcionesCompacta {
    // Closes every window but the main one; false when one refused.
    std::function<bool()> cierraOtrasVentanas;
    // The main window, disabled while the file is replaced.
    QWidget* principal = nullptr;
};

// The Herramientas entry: closes the other windows (one refusing: nothing
// done), compacts with the hourglass and the status texts (progress and
// "Cancelar" when it runs long), and reports a failure in its own box; a
// cancelled compaction shows no box, sets `cancelada` and leaves the file as
// it was. True when the file was compacted.
bool CompactaBase(db::ProgramState& estado, ui::Prompter& prompter, const OpcionesCompacta& opciones = {},
                  bool* cancelada = nullptr);

// "ok" when the engine finds the file sound, otherwise why not, in Spanish
// (db::causaMotor's reason: damaged, not a database, cannot be read ...).
// rapida: quick_check instead of integrity_check.
// inmutable: see uriSoloLectura.
// interrumpe: called as the check runs; true stops it (the result is then
// not "ok").
QString revisaIntegridad(const QString& ruta, bool rapida = true, bool inmutable = false,
                         const std::function<bool()>& interrumpe = {});

// The URI that opens a database file read-only. inmutable: the file is ours
// alone and nothing changes it while it is read, so the engine takes no locks
// and writes nothing beside it (no -wal or -shm for a file flagged for the
// write-ahead log, which a read-only opening would otherwise leave behind).
QString uriSoloLectura(const QString& ruta, bool inmutable);

} // namespace vel::exchange
