#pragma once

#include "db/database.h"

#include <QString>

namespace vel::lookups {

// A list statement with its bound values.
struct Sentencia {
    QString sql;
    db::Params valores;
};

// The lists the generic pick list offers. Each returns the catalogue's code as
// its first column and its description as its second; the callers choose one
// by name instead of handing over SQL text.
enum class ListaCatalogo {
    TiposEdad,       // CatTipoEdad
    Sexos,           // CatSexo
    Derechohabiencia,// CATDEREC
    MotivosAtencion, // CatMotAtencionVel
    TiposCama,       // CATTIPOCAMA
    Enviados,        // CatEnviado
    Estados,         // CATESTADOS
    Medicamentos,    // CatMedicamento
    MedicosUnidad,   // Medicos of one unit: one value, the NOVEK
    IRA,             // CatIRA
    PlanEda,         // CatPlanEda
    SobresEda,       // CatSobresEda
    TiposVelmoria,   // CatTipoVelmoria
    SiNoSinNueve,    // CatSiNo without the code 9
    Procedimientos,  // CATCIE9MC, codes of exactly four characters
    Instituciones,   // SECINS
    TiposUnidad,     // SECTUN
};

// The statement of a generic list; `valores` are bound to its placeholders.
// A count of values that does not fit the list gives an empty statement.
Sentencia sentenciaLista(ListaCatalogo lista, const db::Params& valores = {});
// How many values the list's statement binds.
int valoresDeLista(ListaCatalogo lista);

// The geographic lists. A blank state (after trimming) lists every state;
// values are bound as passed, untrimmed.
Sentencia sentenciaEstados();
Sentencia sentenciaJurisd(const QString& edo);
Sentencia sentenciaMpo(const QString& edo);
Sentencia sentenciaLocalidad(const QString& edo, const QString& mpo);

// The establishments list. For origin codes 1, 2 and 8: the units of a unit
// type in SECTUN of the current state, or of every state but PRIVADO when the
// state is "99"; for any other code the whole catalogue.
Sentencia sentenciaNovek(int iFormaNovek, const QString& estadoActual);

} // namespace vel::lookups
