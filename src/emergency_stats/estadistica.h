#pragma once

#include "emergency_stats/formulas.h"
#include "emergency_stats/opciones.h"

#include <QtGlobal>
#include <array>

namespace vel::db {
class Database;
}

namespace vel::emergency_stats {

struct ResultadoVelmorias {
    qint64 hojas = 0; // sheets selected
    std::array<qint64, kNumFormulas> valores{};
    qint64 valor(int indice) const { return valores[static_cast<size_t>(indice)]; }
};

// Milliseconds spent on each table read of the last calculation.
struct TiemposVelmorias {
    qint64 hojas = 0;
    qint64 procedimientos = 0;
    qint64 afecciones = 0;
};

// The 243 figures of the statistics sheet in three reads: the chosen sheets,
// their procedures with their kind, and the condition rows of the chosen
// under-five sheets. Each read is folded row by row here, so that a stored
// value outside the codes lands in no figure and two spellings of one code
// ("G" and " G") add up. Nothing is written to the database.
//
// Comparisons follow two rules. A condition that selects rows compares as the
// engine does, without regard to case (a plan "b" is plan B, a kind "t" is
// therapeutic). A code read out to pick the figure is compared exactly: sex,
// reason and destination as stored, entitlement with its blanks trimmed (a
// "g" is no entitlement).
//
// Ages not recorded (99 in hours, days or months; 999 in years) count only as
// age not specified, never in a band; unit 9 is not specified at any age.
class EstadisticaVelmorias {
public:
    explicit EstadisticaVelmorias(db::Database& db) : db_(db) {}

    // Throws db::DbError when a table cannot be read.
    ResultadoVelmorias calcula(const SeleccionVelmorias& seleccion);
    const TiemposVelmorias& tiempos() const { return tiempos_; }

    // From this many sheets on (chosen sheets with a valid entitlement for
    // the procedures, chosen under-five sheets for the conditions) a child
    // table is read whole and matched in memory instead of looked up sheet by
    // sheet through its index.
    void setUmbralLecturaCompleta(qint64 hojas) { umbral_ = hojas; }
    // The sheets are folded inside the engine unless this is off (then, or
    // when the engine refuses our function, they are read row by row).
    void setPliegueEnMotor(bool si) { motor_ = si; }
    // A year of at least this many sheets is read in slices side by side,
    // by `hilos` read-only connections of its own (1: all on this one). Only
    // for a file with nothing uncommitted on this connection.
    void setLecturaParalela(int hilos, qint64 desdeHojas)
    {
        hilos_ = hilos;
        umbralParalelo_ = desdeHojas;
    }

private:
    db::Database& db_;
    TiemposVelmorias tiempos_;
    qint64 umbral_ = 100000;
    bool motor_ = true;
    int hilos_ = hilosPorOmision();
    qint64 umbralParalelo_ = 200000;
    static int hilosPorOmision();
};

} // namespace vel::emergency_stats
