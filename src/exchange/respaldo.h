#pragma once

#include "exchange/compacta.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>

namespace vel::db {
class ProgramState;
}
namespace vel::ui {
class Prompter;
}

namespace vel::exchange {

// The proposed archive name: VELMORIAS<yy><ee>_<ddmmyy>.ZIP.
QString nombreRespaldo(const db::ProgramState& estado, const QDate& hoy);
// The archive's one entry: BKUP<yy><ee>.db.
QString entradaRespaldo(const db::ProgramState& estado);

// What a killed backup leaves beside its archive (patronTemporalesZip), for
// the proposed name of any year, state and day, and for `nombreArchivo` when
// given.
QStringList patronesRespaldo(const QString& nombreArchivo);

// Writes the archive `destino` holding the year file as BKUP<yy><ee>.db.
// The connection is closed while the file is read, so the archive holds a
// consistent image, and opened again on every way out. The archive is made
// beside `destino` and renamed over it when complete. Returns the number of
// sheets. Throws db::DbError, files::ErrorArchivo, ErrorZip or ErrorIntercambio;
// `avance` gets the part zipped and may throw to stop.
int respaldaArchivo(db::ProgramState& estado, const QString& destino,
                    const std::function<void(double)>& avance = {});

// The backup as the clerk starts it: refuses a destination that is the year
// database or the template, removes what a killed backup left in Datos and
// in the destination's folder (patronesRespaldo), compacts (a failed
// compaction reports itself and the backup goes on; a cancelled one ends
// it), writes the archive with its progress and "Cancelar", logs it and says
// so. A cancelled backup leaves the old archive and no temporary.
bool respaldaBase(db::ProgramState& estado, ui::Prompter& prompter, const QString& destino,
                  const OpcionesCompacta& compacta = {}, const QDateTime& ahora = QDateTime::currentDateTime());

} // namespace vel::exchange
