#pragma once

#include <QDate>
#include <QString>

namespace vel::db {
class ProgramState;
}
namespace vel::ui {
class Prompter;
}

namespace vel::shell {

// Writes the open database's state name and year into status panel 2
// ("NAME - 2016"), or the year alone when the state is not in the catalogue
// or the lookup fails.
void MuestraEstadoAno(db::ProgramState& estado);

// Makes the order indexes the open year database lacks (one made before
// them). Over a million sheets that takes seconds, under the progress window;
// Cancelar or a failure leaves the missing ones for the next opening, and
// the program goes on (the windows then sort: slower, the same rows). No
// stored row changes.
void completaIndices(db::ProgramState& estado);

// What the parameters window shows when it opens: the stored values as
// stored; the state "36" when none is stored, the year empty.
struct ParamMostrados {
    QString estado;
    QString ano;
};
ParamMostrados leeParamMostrados();

// The checks and the save of the start-up parameters, without widgets.
class ParamInicioRules {
public:
    enum class Resultado {
        Guardado,        // settings written, connection open on the new database
        EstadoInvalido,  // refused by the state check; nothing done
        AnoInvalido,     // refused by the year check; nothing done
        SinBase          // the year database could not be opened; no database is open
    };

    ParamInicioRules(db::ProgramState& estado, ui::Prompter& prompter, QDate hoy = QDate::currentDate());

    // The checks, each with its message when it refuses.
    bool validaEstado(const QString& texto);
    bool validaAno(const QString& texto);
    // The same without a word.
    static bool estadoValido(const QString& texto);
    static bool anoValido(const QString& texto, const QDate& hoy);

    // Checks both boxes, switches the program to that year and state, reopens
    // the connection (offering to create the database from the template when
    // the file is missing), writes the settings and refreshes panel 2.
    Resultado guarda(const QString& estadoTexto, const QString& anoTexto);

    // The state as the box shows it after a save: two digits.
    static QString estadoFormateado(const QString& texto);

    // Copies the template under `destino`, which must not exist; the copy is
    // made under a temporary name and renamed into place when complete.
    // "" on success, otherwise why it failed.
    static QString copiaPlantilla(const QString& plantilla, const QString& destino);

private:
    bool abre();

    db::ProgramState& estado_;
    ui::Prompter& prompter_;
    QDate hoy_;
};

} // namespace vel::shell
