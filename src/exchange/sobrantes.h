#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace vel::db {
class ProgramState;
}

namespace vel::exchange {

// A folder of the data root and the names of the program's own temporaries
// a killed run may have left in it.
struct Sobrantes {
    QString carpeta;
    QStringList patrones;
};

// Every kind of temporary the program makes in Datos and in the data root,
// by the patterns its makers use: the receipt's unpacking, the send package,
// the backup and send archives of the proposed names, the compacted copy and
// the year exports. A file of the clerk's own, however similar its name, is
// not among them.
QVector<Sobrantes> sobrantesDelPrograma(const db::ProgramState& estado);

// Removes them; for the start of the program, once it holds its
// single-instance lock, so that no other run of it is making them. Returns
// the names removed.
QStringList limpiaSobrantes(const db::ProgramState& estado);

} // namespace vel::exchange
