#pragma once

// "Reporte de Validación" (frmRptValidacion): the period and one unit from
// the combo (blank = every unit); one line per sheet.

#include "db/rowset.h"
#include "reports/frm_reporte.h"

namespace vel::reports {

class FrmRptValidacion : public FrmReporte {
    Q_OBJECT
public:
    FrmRptValidacion(db::ProgramState& estado, ui::Prompter& prompter, QWidget* parent = nullptr);

protected:
    qint64 selecciona(GuardaTablas& guarda, const Elecciones& el) override;
    report::ReportJob generaReporte(GuardaTablas& guarda, const Elecciones& el) override;
    void sueltaSeleccion() override { filas_ = {}; }

private:
    db::RowSet filas_;
};

} // namespace vel::reports
