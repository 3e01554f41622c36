/*
 * Runs "Preliminar" without the window: check the options, count the chosen sheets, fill the
 * template and open the preview. Each refusal, empty result or failure is told through the
 * prompter and returns a Desenlace with the control to focus. trabajoVelmorias turns the counts
 * and the three header texts into template parameters.
 */
#include "emergency_stats/reporte_velmorias.h"

#include "db/database.h"
#include "db/program_state.h"
#include "ui/prompter.h"
#include "ui/trabajo.h"

namespace vel::emergency_stats {

report::ReportJob trabajoVelmorias(db::ProgramState& estado, const ResultadoVelmorias& resultado,
                                   const QString& cama, const QString& periodo, const QString& unidad)
{
    report::ReportJob job = report::IniciaReporte(estado);
    job.setTemplate(kPlantillaVelmorias);
    // Every index except the three gaps gets a parameter named by nombreFormula, holding the
    // decimal count from resultado.valor.
    for (int i = 0; i < kNumFormulas; ++i)
        if (!esHueco(i))
            job.setParam(nombreFormula(i), QString::number(resultado.valor(i)));
    job.setParam(QStringLiteral("Cama"), cama);
    job.setParam(QStringLiteral("Periodo"), periodo);
    job.setParam(QStringLiteral("Unidad"), unidad);
    job.setTitle(kTituloReporte);
    return job;
}

SalidaVelmorias RepVelmorias(db::ProgramState& estado, ui::Prompter& prompter, const OpcionesVelmorias& opciones,
                             bool listaHabilitada)
{
    using Icono = ui::Prompter::Icono;
    const VeredictoOpciones v = ValidaOpciones(opciones, listaHabilitada);
    if (!v.aceptado) {
        // Messages are shown in the verdict's order, with a beep before each one marked for it.
        for (const MensajeOpciones& m : v.mensajes) {
            if (m.beep)
                prompter.beep();
            prompter.aviso(m.texto, m.titulo, Icono::Informacion);
        }
        return {Desenlace::Rechazado, v.foco};
    }

    ResultadoVelmorias r;
    // The working indicator lives in an optional so it can be ended before any message appears; on
    // success it is passed to ejecutaReporte.
    std::optional<ui::TrabajoLargo> trabajo(std::in_place, estado, QStringLiteral("Generando Reporte......"));
    try {
        EstadisticaVelmorias calculo(estado.cnBase);
        r = calculo.calcula(seleccion(opciones, v.inicio, v.fin));
    } catch (const db::DbError& e) {
        trabajo.reset();
        // A count that could not be read must never print as zero.
        prompter.aviso(QStringLiteral("%1 - %2").arg(e.code()).arg(db::causaMotor(e)), kTituloVelmorias, Icono::Informacion);
        return {Desenlace::Fallo, QString()};
    }
    // A selection with no sheets opens no sheet and sends the focus back to "cmdImprimir".
    if (r.hojas == 0) {
        trabajo.reset();
        prompter.aviso(QStringLiteral("No existe información para generar el Reporte con las opciones elegidas......"),
                       kTituloVelmorias, Icono::Informacion);
        return {Desenlace::SinDatos, QStringLiteral("cmdImprimir")};
    }
    report::ReportJob job =
        trabajoVelmorias(estado, r, textoCama(opciones.cama), textoPeriodo(opciones, v.inicio, v.fin, estado.AnoActual),
                         textoUnidad(opciones));
    // A failure in the report run is told by ejecutaReporte through the prompter it is given, and
    // here it only becomes Fallo.
    if (!report::ejecutaReporte(std::move(job), trabajo, prompter, kTituloVelmorias))
        return {Desenlace::Fallo, QString()};
    return {Desenlace::Mostrado, QString()};
}

} // namespace vel::emergency_stats
