#pragma once

#include "db/database.h"

#include <QString>

namespace vel::test {

// One kind of sheet of a hand-made fixture, stored `n` times with folios of
// its own. nullptr is NULL; -1 is a NULL number. Procedures and conditions are
// codes separated by blanks.
struct ClaseHoja {
    int n;
    const char* novek;
    const char* sexo;
    const char* cveedad;
    int edad;
    const char* tipo;
    const char* motate;
    const char* enviadoa;
    const char* tipocama;
    const char* derhab;
    const char* afecprin;
    const char* ira;
    const char* planeda;
    int sobreseda;
    const char* procedimientos;
    const char* afecciones;
};

// Procedure codes of the fixtures with their kinds: ZZ1T therapeutic, ZZ2Q
// surgical, ZZ3D diagnostic, ZZ4t lower-case therapeutic, ZZ5E empty kind,
// ZZ6N no kind; ZZ9X is not catalogued.
void catalogaProcedimientos(db::Database& db);

// Stores `clase.n` sheets discharged on `fechaIso`; returns the next folio.
int guardaClase(db::Database& db, const ClaseHoja& clase, int folio, const QString& fechaIso = QStringLiteral("2004-03-15"));

} // namespace vel::test
