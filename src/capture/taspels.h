#pragma once

#include "lookups/descripciones.h"

#include <QDate>
#include <QString>
#include <optional>

namespace vel::db {
class Database;
}
namespace vel::ui {
class Prompter;
}

// The shared cause, procedure and statistical-month checks of the sheet.
namespace vel::capture {

class Hoja;

inline const QString kTituloHoja = QStringLiteral("Hoja de Velmorias");

// Verdict of an ICD-10 code against CATCIE10 and the patient.
enum class VeredictoCIE10 : int {
    Fallo = -1,       // the catalogue could not be read: never taken as acceptable
    Aceptable = 0,
    Sexo = 1,         // restricted to the other sex
    Edad = 2,         // outside the code's age limits
    Erradicada = 3,
    NoPrincipal = 5,  // not acceptable as principal condition
    Inexistente = 8,
    Baja = 9,         // withdrawn category
};

// Verdict of an ICD-9-CM procedure against CATCIE9MC and the patient.
enum class VeredictoCIE9MC : int {
    Fallo = -1,
    Aceptable = 0,
    Sexo = 1,               // restricted to another sex
    UnidadBajoLimite = 2,   // age unit below the lower limit's unit
    EdadBajoLimite = 3,     // same unit, age below the lower limit
    UnidadSobreLimite = 4,  // age unit above the upper limit's unit
    EdadSobreLimite = 5,    // same unit, age above the upper limit
    Inexistente = 8,
};

// Sex (1, 2, 9), age unit (0 hours, 1 days, 2 months, 3 years, 9 not
// specified) and age of the sheet. A value the sheet does not hold yet is
// nothing: the rules that need it wait, the others still apply.
struct Paciente {
    std::optional<int> sexo;
    std::optional<int> unidad;
    std::optional<int> edad;

    // Boxes 62, 10 and 8 of the sheet, each read as a 16-bit whole number.
    static Paciente deHoja(const Hoja& hoja);
};

// Ages are compared unit first and never converted between units; the numbers
// only count when the units are equal.
VeredictoCIE10 ValidaCIE10(db::Database& db, const QString& causa, const Paciente& paciente);
VeredictoCIE10 ValidaCIE10(db::Database& db, const QString& causa, int sexo, int unidad, int edad);

VeredictoCIE9MC ValidaCIE9MC(db::Database& db, const QString& procedimiento, int sexo, int unidad, int edad);

// The condition-box rules for box 22 (conditions list entry), 31 (principal
// condition) or 28 (the principal condition at saving time). Shows its own
// message (or the eradicated-disease question) and returns false when the code
// may not stand. It does not decide the under-five questions: the caller runs
// ValidaIRAEDA after an accepted code, so that they are decided in one place.
bool ValidaCausa(db::Database& db, ui::Prompter& prompter, const Hoja& hoja, const QString& causa, int indice);

// Descriptions shown beside the sex, entitlement and condition boxes.
lookups::Descripcion DescSexo(db::Database& db, const QString& clave);
lookups::Descripcion DescDerHab(db::Database& db, const QString& clave);
// An empty code gives an empty text without a lookup; an unknown one beeps.
lookups::Descripcion DescCausa(db::Database& db, ui::Prompter& prompter, const QString& causa);

// "1 ENERO" .. "12 DICIEMBRE" for the statistical month of `fecha` within
// statistical year `ano`, "NO ESPECIFICADO" outside it.
QString textoMesEstadistico(const QDate& fecha, int ano);
// Writes the statistical month of `fecha` into box 35. False (box untouched)
// when the statistical year is no number.
bool AsignaMesEstadistico(Hoja& hoja, const QDate& fecha, const QString& anoActual);
// The number stored from box 35: its first two characters read as a number
// (0 for "NO ESPECIFICADO").
int numeroMesEstadistico(const QString& textoCaja35);

} // namespace vel::capture
