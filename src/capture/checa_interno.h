#pragma once

#include "capture/checa_datos.h"
#include "lookups/descripciones.h"

#include <stdexcept>

namespace vel::db {
class Database;
}

// The whole-record validation, split by frame: the header steps (1 to 20)
// and the sheet steps (21 to 49) share this walker.
namespace vel::capture::detalle {

// Something inside the validation that should not fail did; the sheet is
// refused with the error's text.
class ErrorValidacion : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Validador {
public:
    Validador(Hoja& hoja, db::ProgramState& estado, ui::Prompter& prompter, const QDate& hoy);

    // Each returns true when it refused the sheet (and `resultado` says how).
    bool cabecera();
    bool hojaClinica();

    Verificacion resultado;
    int paso = 0;

private:
    // A refusal in the header: the box takes the focus only while the header
    // frame is enabled (it is not while a stored sheet is modified).
    bool rechazaCabecera(const QString& mensaje, bool beep, Caja caja);
    // A refusal in the sheet frame: the frame is enabled and the box focused.
    bool rechazaHoja(const QString& mensaje, bool beep, Caja caja);
    // Refuses with the focus on a sheet box after a question already asked.
    bool rechazaTrasPregunta(const QString& pregunta, bool beep, Caja caja);
    void informa(const QString& mensaje);
    // A lookup that failed is an error, never a pass.
    lookups::Descripcion exige(const lookups::Descripcion& d, const QString& catalogo);
    QDate fecha(int caja);

    Hoja& h;
    db::ProgramState& estado;
    db::Database& db;
    ui::Prompter& prompter;
    QDate hoy;
};

} // namespace vel::capture::detalle
