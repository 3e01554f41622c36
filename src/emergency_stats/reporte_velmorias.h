#pragma once

#include "emergency_stats/estadistica.h"
#include "emergency_stats/opciones.h"
#include "report/reporte.h"

namespace vel::db {
class ProgramState;
}

namespace vel::ui {
class Prompter;
}

namespace vel::emergency_stats {

inline const QString kPlantillaVelmorias = QStringLiteral("rptVelmorias");
inline const QString kTituloReporte = QStringLiteral("ESTADISTICAS DE VELMORIAS");

// The sheet's job: one value per figure name (the count in decimal) plus
// Cama, Periodo and Unidad.
report::ReportJob trabajoVelmorias(db::ProgramState& estado, const ResultadoVelmorias& resultado,
                                   const QString& cama, const QString& periodo, const QString& unidad);

enum class Desenlace { Rechazado, SinDatos, Fallo, Mostrado };

struct SalidaVelmorias {
    Desenlace desenlace = Desenlace::Rechazado;
    QString foco; // objectName of the control that takes the focus, "" when none
};

// "Preliminar" without the window: the check, the counts and the preview.
// Every refusal, empty selection and failure is told through `prompter` and
// no sheet opens. Nothing is written to the database.
SalidaVelmorias RepVelmorias(db::ProgramState& estado, ui::Prompter& prompter, const OpcionesVelmorias& opciones,
                             bool listaHabilitada = true);

} // namespace vel::emergency_stats
