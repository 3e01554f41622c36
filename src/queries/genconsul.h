#pragma once

#include "queries/criterio.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace vel::db {
class Database;
}

namespace vel::queries {

// What the export window hands to its run.
struct PeticionConsulta {
    QStringList campos;            // lstSeleccion, in order
    QString campoCondicion;        // cboField
    QString operador;              // cboOperator
    QString valor;                 // cboValue
    QString criterio;              // txtCriteria (replaces the single term when not empty)
    QString campoOrden = QStringLiteral("(ninguno)");
    bool descendente = false;
};

// Outcome of a run: the table was made (filas > 0), or a refusal to show.
struct ResultadoConsulta {
    enum class Estado { Hecho, Rechazo, ErrorCriterio, SinRegistros };
    Estado estado = Estado::Hecho;
    QString mensaje;               // the refusal's text
    ErrorCriterio error;           // where a criteria text failed
    qint64 filas = 0;
};

// The work table's column kinds, by name (FOLIO .. MEDICAPRE06).
Clase claseColumnaGenConsul(const QString& columna);

// Builds the TEMP table GENCONSUL: the key columns FOLIO, NOVEK, FECHAALTA,
// the chosen record columns, and six slots for each chosen child list, one
// row per matching sheet in the chosen order. Refusals change nothing; a
// failure of the engine (DbError) leaves no table behind.
class GeneradorConsulta {
public:
    explicit GeneradorConsulta(db::Database& db) : db_(db) {}

    ResultadoConsulta ejecuta(const PeticionConsulta& p);

    // The statement that fills the table (without the slots), for tests.
    QString sqlInsercion() const { return sqlInsercion_; }

private:
    db::Database& db_;
    QString sqlInsercion_;
};

} // namespace vel::queries
