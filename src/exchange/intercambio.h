#pragma once

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <stdexcept>

namespace vel::db {
class Database;
class ProgramState;
class DbError;
QString causaMotor(const DbError& e);
}

namespace vel::files {
class ErrorArchivo;
}

namespace vel::exchange {

class ErrorZip;

// Year's last two digits and the two-digit state: "1609" for 2016, state 9.
QString yyee(const db::ProgramState& estado);

// The sendable catalogues, exactly as a package may carry them.
const QStringList& catalogosEnviables();
// The six record tables of a package (MEDICOS holds the sheets' physicians).
const QStringList& tablasRegistro();
// True when `nombre` is one of the sendable catalogues, case ignored.
bool esCatalogoEnviable(const QString& nombre);

// The log's folder of a file: its folder, upper case, with the trailing separator.
QString rutaBitacora(const QString& archivo);

// A failure of an exchange operation as its boxes show it: the number,
// " - " and the description; the description alone when it has no number.
struct Falla {
    int numero = 0;
    QString descripcion;
    QString texto() const
    {
        return numero == 0 ? descripcion : QString::number(numero) + QStringLiteral(" - ") + descripcion;
    }
};
using db::causaMotor;
Falla fallaDe(const db::DbError& e);
Falla fallaDe(const files::ErrorArchivo& e);
Falla fallaDe(const ErrorZip& e);
// Inside a catch block: the failure the exception in flight stands for, when
// it is an engine, file, package or exchange error; any other is thrown on.
Falla fallaEnCurso();

// A failure of an exchange step that is not the engine's or a file's own.
class ErrorIntercambio : public std::runtime_error {
public:
    explicit ErrorIntercambio(const QString& mensaje);
    QString mensaje() const { return mensaje_; }

private:
    QString mensaje_;
};

// What a killed run of the program leaves behind is found by exact name:
// each maker of a temporary gives the patterns of its names beside the code
// that names them (patronesRecepcion, patronesEnvio, patronesRespaldo,
// patronesCompacta, TablaCompleta::patrones, TablaDinamica::patrones), and
// sobrantesDelPrograma gathers them for the start of the program.
//
// Stand-ins for the variable parts of a name: a name built with them becomes,
// through patronDeNombre, the pattern of that name for every year and state
// (four digits) and every day (six digits).
inline const QString kMarcaClave = QStringLiteral("{yyee}");
inline const QString kMarcaFecha = QStringLiteral("{ddmmyy}");
QString patronDeNombre(const QString& nombre);
// A database file's name pattern, with its -journal, -wal and -shm companions
// (archivosBase).
QString patronConCompaneros(const QString& patron);
// The work files written beside each of `archivos` (fixed names) before they
// are renamed into place, companions included: what a killed export leaves.
QStringList patronesTemporalesDe(std::initializer_list<QString> archivos);
// Removes the files of `carpeta` whose names match a pattern; never a
// folder, never any other file. Returns the names removed.
QStringList limpiaTemporales(const QString& carpeta, const QStringList& patrones);

// An empty work file reserved beside `ruta` as <ruta>.XXXXXX.tmp, for a
// database that is thrown away: removed with its companions when the guard
// goes. Throws files::ErrorArchivo naming the folder.
class ArchivoTrabajo {
public:
    explicit ArchivoTrabajo(const QString& ruta);
    ~ArchivoTrabajo();
    ArchivoTrabajo(const ArchivoTrabajo&) = delete;
    ArchivoTrabajo& operator=(const ArchivoTrabajo&) = delete;
    QString ruta() const { return ruta_; }

private:
    QString ruta_;
};

// A database file's -journal, -wal and -shm companions, then the file itself:
// removed in this order, no journal outlives its file to be taken for that of
// a new one under the same name.
QStringList archivosBase(const QString& ruta);

// Attaches a package file to the connection as schema "paquete" by a bound
// path, and detaches it on every way out. soloLectura: a received package,
// read as an immutable file (nothing is written beside it). ATTACH and DETACH cannot run inside
// a transaction, so the guard is made before the transaction and ends after it.
class AdjuntoPaquete {
public:
    AdjuntoPaquete(db::Database& db, const QString& ruta, bool soloLectura);
    ~AdjuntoPaquete();
    AdjuntoPaquete(const AdjuntoPaquete&) = delete;
    AdjuntoPaquete& operator=(const AdjuntoPaquete&) = delete;
    void suelta();

private:
    db::Database& db_;
    bool activo_ = false;
};

} // namespace vel::exchange
