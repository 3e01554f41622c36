#pragma once

#include "exchange/zip_archivo.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace vel::db {
class ProgramState;
}

namespace vel::exchange {

// What the chosen file's name says before anything is read.
struct NombrePaquete {
    enum class Veredicto { Valido, NoEsZip, NoReconocido };
    Veredicto veredicto = Veredicto::NoReconocido;
    QString yy;   // characters 6-7 of the file name
    QString ee;   // characters 8-9
    QString clave() const { return yy + ee; }
};
// A package is a .zip whose name has 20 or 23 characters, characters 6-9
// being the sender's year and state digits.
NombrePaquete revisaNombrePaquete(const QString& ruta);

// The question asked when the package is of another year or state.
QString preguntaOtraBase(const NombrePaquete& n, const db::ProgramState& estado);
bool esDeOtraBase(const NombrePaquete& n, const db::ProgramState& estado);

// The refusal every unusable package gets, with its reason.
QString textoRechazo(const QString& razon);

struct ResumenRecepcion {
    int velmorias = 0;
    int unidades = 0;
    int catalogos = 0;
};
QString textoResumenRecepcion(const ResumenRecepcion& r);

// What a killed receipt leaves in Datos: the unpacked ENV<yyee>.db with its
// companions, and the temporary it is unpacked into.
QStringList patronesRecepcion();

// A chosen package, unpacked into Datos as ENV<yy><ee>.db and checked: the
// file is sound, holds only sendable catalogues and the record tables, no
// view or trigger, and every table carries the local table's columns. The
// unpacked file is only ever read as an immutable file, and it is removed
// with any companion file when the object goes.
class PaqueteRecibido {
public:
    // Removes what an earlier receipt left in Datos (patronesRecepcion),
    // then unpacks and checks. Throws ErrorIntercambio with the reason
    // (without the refusal's opening); `avance` gets the bytes unpacked of
    // the declared size (then 0 of 0 while the file is checked) and may throw
    // to stop.
    PaqueteRecibido(db::ProgramState& estado, const QString& rutaZip, const LimitesZip& limites = {},
                    const std::function<void(qint64, qint64)>& avance = {});
    ~PaqueteRecibido();
    PaqueteRecibido(const PaqueteRecibido&) = delete;
    PaqueteRecibido& operator=(const PaqueteRecibido&) = delete;

    QString rutaZip() const { return rutaZip_; }
    QString rutaBase() const { return rutaBase_; }
    // The package's catalogues, upper-cased and sorted (MEDICOS among them).
    QStringList catalogos() const { return catalogos_; }
    // Whether the six record tables are all there.
    bool tieneRegistros() const { return registros_; }

    // Merges the chosen catalogues and, when asked, the records, in one
    // transaction with the log row: catalogues replaced row by row inside
    // the local tables, physicians merged, local sheets with the package's
    // keys replaced with their child rows. Any failure leaves the year
    // database as it was. `paso` gets each step's status text and its
    // number of the steps (it may throw to stop).
    ResumenRecepcion recibe(const QStringList& catalogos, bool registros,
                            const std::function<void(const QString&, int, int)>& paso = {},
                            const QDateTime& ahora = QDateTime::currentDateTime());

private:
    void revisa(const std::function<void(qint64, qint64)>& avance);
    void borraDesempacado();

    db::ProgramState& estado_;
    QString rutaZip_;
    QString rutaBase_;
    QStringList catalogos_;
    bool registros_ = false;
};

} // namespace vel::exchange
