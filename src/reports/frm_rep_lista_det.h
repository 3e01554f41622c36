#pragma once

// "Reporte de Lista Detallada" (frmRepListaDetVORIX): the filter panel, the
// report kind (detailed list or List Five), the level (everything, chosen
// chapters or chosen codes / entries) with its two lists and transfer
// buttons.

#include "db/rowset.h"
#include "reports/frm_reporte.h"

class QListWidget;
class QRadioButton;

namespace vel::reports {

class FrmRepListaDetVORIX : public FrmReporte {
    Q_OBJECT
public:
    FrmRepListaDetVORIX(db::ProgramState& estado, ui::Prompter& prompter, QWidget* parent = nullptr);

    void optTodo_Click();
    void optCap_Click();
    void optCausa_Click();
    void cmdMasUno_Click();
    void cmdMasTodos_Click();
    void cmdMenosUno_Click();
    void cmdMenosTodos_Click();

    // The codes of lstSeleccion: each item's text before its first blank.
    QStringList codigosSeleccion() const;

protected:
    ExtrasSeleccion extras() const override;
    qint64 selecciona(GuardaTablas& guarda, const Elecciones& el) override;
    report::ReportJob generaReporte(GuardaTablas& guarda, const Elecciones& el) override;
    void sueltaSeleccion() override { filas_ = {}; }

private:
    void llenaOrigen(const QString& sql, const QString& vacio);
    void mueve(QListWidget* de, QListWidget* a, bool todos);

    QRadioButton* optMorbi_ = nullptr;
    QRadioButton* optDet_ = nullptr;
    QRadioButton* optCinco_ = nullptr;
    QRadioButton* optTodo_ = nullptr;
    QRadioButton* optCap_ = nullptr;
    QRadioButton* optCausa_ = nullptr;
    QListWidget* lstOrigen_ = nullptr;
    QListWidget* lstSeleccion_ = nullptr;
    db::RowSet filas_;
};

} // namespace vel::reports
