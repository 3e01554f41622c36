/*
 * Gives the validation window its own selection: selecciona reads the listing rows once into
 * filas_ and returns their count, and generaReporte hands them to the job.
 */
#include "reports/frm_rpt_validacion.h"

#include "db/program_state.h"
#include "report/reporte.h"
#include "reports/validacion.h"

namespace vel::reports {

FrmRptValidacion::FrmRptValidacion(db::ProgramState& estado, ui::Prompter& prompter, QWidget* parent)
    : FrmReporte(VentanaReporte::Validacion, estado, prompter, parent)
{
    resize(620, 220);
}

qint64 FrmRptValidacion::selecciona(GuardaTablas& guarda, const Elecciones& el)
{
    // The listing reads its selection once: no work table.
    filas_ = filasValidacion(guarda.db(), el);
    return filas_.size();
}

report::ReportJob FrmRptValidacion::generaReporte(GuardaTablas&, const Elecciones& el)
{
    // std::exchange passes the rows on and leaves filas_ empty, so the window keeps no rows after
    // the run.
    return trabajoValidacion(estado_, el, std::exchange(filas_, {}));
}

} // namespace vel::reports
