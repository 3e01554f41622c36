#pragma once

#include "db/rowset.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace vel::db {
class Database;
class ProgramState;
}
namespace vel::ui {
class Prompter;
}

namespace vel::exchange {

// The package name: ENVIO<yy><ee>_<ddmmyy>VEL.ZIP (23 characters).
QString nombreEnvio(const db::ProgramState& estado, const QDate& hoy);
// The package's one entry: ENV<yy><ee>.db.
QString entradaEnvio(const QString& yyee);

// What a killed send leaves: in Datos, the package being built
// (ENV<yyee>.db's temporary and its -journal); in the destination's folder,
// the archive's temporaries (patronTemporalesZip) for a package of any day,
// and for `nombreArchivo` when given.
QStringList patronesEnvioDatos();
QStringList patronesEnvio(const QString& nombreArchivo);

// The sendable catalogues the year database holds, upper-cased and sorted;
// names are compared whole, letter case ignored.
QStringList catalogosDeBase(db::Database& db);
// Unit-list items, sorted: NOVEK, two blanks, DESCUNIDAD, for the catalogued
// units that have at least one sheet.
QStringList unidadesEnvio(db::Database& db);

// What the send window holds when "&Enviar" is pressed.
struct EntradaEnvio {
    bool velmorias = true;
    bool todasUnidades = true;
    QStringList unidadesMarcadas;   // item texts, in list order
    QStringList tablasMarcadas;     // catalogue names, in list order
    QString fechaIni;               // the boxes' shown text ("__/__/____" when blank)
    QString fechaFin;
};

// What the package builder takes, once the checks have passed.
struct DatosEnvio {
    bool velmorias = true;
    bool todasUnidades = true;
    QStringList unidades;   // unit keys (each item's text before its two blanks)
    QStringList tablas;     // chosen catalogues
    QString fechaIni;       // dd/mm/yyyy, empty for no bound
    QString fechaFin;
};

// The first failing check: its message, the box's title and the control
// that takes the focus.
struct FallaEnvio {
    QString mensaje;
    QString titulo;
    QString foco;
};

// True for a date box left blank.
bool fechaVacia(const QString& texto);

// The checks before a send, in order; fills `datos` as they pass. The date
// check may itself tell the clerk that a text is no calendar date.
std::optional<FallaEnvio> ChecaDatosEnvio(const EntradaEnvio& entrada, ui::Prompter& prompter, DatosEnvio& datos);

struct ResumenEnvio {
    int velmorias = 0;
    int catalogos = 0;
    int unidades = 0;
};

// Builds the package in Datos under a temporary name, zips it as
// ENV<yy><ee>.db into `destino` (made beside it and renamed when complete),
// then writes the log row. What a killed send left in Datos and in the
// destination's folder goes first (patronesEnvioDatos, patronesEnvio). On
// failure nothing is left: no temporary file, no log row, the destination as
// it was. `paso` gets the status texts; `avance` the part zipped. Either may
// throw to stop, with the same outcome as a failure.
// Throws db::DbError, files::ErrorArchivo, ErrorZip or ErrorIntercambio.
ResumenEnvio GeneraEnvio(db::ProgramState& estado, const DatosEnvio& datos, const QString& destino,
                         const std::function<void(const QString&)>& paso = {},
                         const QDateTime& ahora = QDateTime::currentDateTime(),
                         const std::function<void(double)>& avance = {});

// The summary box's text.
QString textoResumenEnvio(const ResumenEnvio& r);

// Definitions of a table's columns as a package table takes them: each
// column's quoted name and declared type, no keys.
QString definicionColumnas(db::Database& db, const QString& esquema, const QString& tabla);

} // namespace vel::exchange
