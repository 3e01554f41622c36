#pragma once

// The statistical report windows built on FrmReporte: procedures
// (frmRepProcMedVorix), national tabulation list (frmRepListaQZVorix),
// principal causes (frmRepPrinCausasVorix), the notification listing
// (frmPantallaDosVorix, modeless) and attendances and deaths by age and sex /
// certificate folios (frmPantallaUnoVorix, modeless; the window holds which
// of its two reports it makes).

#include "reports/frm_reporte.h"
#include "reports/notificacion.h"
#include "reports/procedimientos.h"

class QCheckBox;
class QRadioButton;

namespace vel::reports {

class FrmRepProcMedVorix : public FrmReporte {
    Q_OBJECT
public:
    FrmRepProcMedVorix(db::ProgramState& estado, ui::Prompter& prompter, QWidget* parent = nullptr);
    LayoutProc layout() const;
    TipoProced tipo() const;

protected:
    ExtrasSeleccion extras() const override;
    qint64 selecciona(GuardaTablas& guarda, const Elecciones& el) override;
    report::ReportJob generaReporte(GuardaTablas& guarda, const Elecciones& el) override;
    void sueltaSeleccion() override { filas_ = {}; }

private:
    db::RowSet filas_;
    QRadioButton* optDet_ = nullptr;
    QRadioButton* optCap_ = nullptr;
    QRadioButton* optPrin_ = nullptr;
    QRadioButton* optTodos_ = nullptr;
    QRadioButton* optQui_ = nullptr;
    QRadioButton* optTer_ = nullptr;
};

class FrmRepListaQZVorix : public FrmReporte {
    Q_OBJECT
public:
    FrmRepListaQZVorix(db::ProgramState& estado, ui::Prompter& prompter, QWidget* parent = nullptr);

protected:
    report::ReportJob generaReporte(GuardaTablas& guarda, const Elecciones& el) override;
};

class FrmRepPrinCausasVorix : public FrmReporte {
    Q_OBJECT
public:
    FrmRepPrinCausasVorix(db::ProgramState& estado, ui::Prompter& prompter, QWidget* parent = nullptr);

protected:
    qint64 selecciona(GuardaTablas& guarda, const Elecciones& el) override;
    report::ReportJob generaReporte(GuardaTablas& guarda, const Elecciones& el) override;

private:
    QCheckBox* chkGBD_ = nullptr;
    qint64 total_ = 0;
};

class FrmPantallaDosVorix : public FrmReporte {
    Q_OBJECT
public:
    FrmPantallaDosVorix(db::ProgramState& estado, ui::Prompter& prompter, QWidget* parent = nullptr);
    // The kinds of the last run ("Diaria , Inmediata").
    QString sNotificacion() const { return sNotificacion_; }

    TiposNotificacion tipos() const;

protected:
    qint64 selecciona(GuardaTablas& guarda, const Elecciones& el) override;
    Rechazo validaTrasSeleccion() const override;
    report::ReportJob generaReporte(GuardaTablas& guarda, const Elecciones& el) override;
    void sueltaSeleccion() override { filas_ = {}; }

private:
    db::RowSet filas_;
    QCheckBox* chkDiaria_ = nullptr;
    QCheckBox* chkSemanal_ = nullptr;
    QCheckBox* chkin_ = nullptr;
    QCheckBox* chkSEspecial_ = nullptr;
    QString sNotificacion_;
};

class FrmPantallaUnoVorix : public FrmReporte {
    Q_OBJECT
public:
    FrmPantallaUnoVorix(db::ProgramState& estado, ui::Prompter& prompter, QWidget* parent = nullptr);
    // Which report the next run makes; sets the caption. The panel stays.
    void setModoFolios(bool folios);
    bool modoFolios() const { return folios_; }

protected:
    ExtrasSeleccion extras() const override;
    qint64 selecciona(GuardaTablas& guarda, const Elecciones& el) override;
    report::ReportJob generaReporte(GuardaTablas& guarda, const Elecciones& el) override;
    void sueltaSeleccion() override { filas_ = {}; }

private:
    bool folios_ = false;
    db::RowSet filas_;
};

} // namespace vel::reports
