#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace vel::db {
class ProgramState;
}
namespace vel::ui {
class Prompter;
}

namespace vel::exchange {

// Path of the compacted copy: Datos/RDO<yy><ee>.db.
QString rutaCompactada(const db::ProgramState& estado);

// Compacts the open year database in place: a compacted copy is written to
// the RDO file (a stale one replaced), checked and flushed; the connection is
// closed and the copy renamed over the year file in one step, then the year
// database is opened again. The year file is never deleted first: on any
// failure it stays as it was, the copy is removed and the connection is open
// again. Throws db::DbError, db::ErrorArchivo or ErrorIntercambio.
void compactaArchivo(db::ProgramState& estado);

struct OpcionesCompacta {
    // Closes every window but the main one; false when one refused.
    std::function<bool()> cierraOtrasVentanas;
    // The main window, disabled while the file is replaced.
    QWidget* principal = nullptr;
};

// The Herramientas entry: closes the other windows (one refusing: nothing
// done), compacts with the hourglass and the status texts, and reports a
// failure in its own box. True when the file was compacted.
bool CompactaBase(db::ProgramState& estado, ui::Prompter& prompter, const OpcionesCompacta& opciones = {});

// "ok" when the engine finds the file sound, otherwise its findings or why
// the file could not be read. rapida: quick_check instead of integrity_check.
QString revisaIntegridad(const QString& ruta, bool rapida = true);

} // namespace vel::exchange
