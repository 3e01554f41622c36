#pragma once

// The frame every report window of the Reportes menu shares: the filter
// panel, a place for the window's own frames, the buttons "Pre&liminar"
// (cmdImprimir) and "&Salir" (cmdsalir), and the run chain behind
// "Pre&liminar": hourglass and "Generando Reporte......", ValidaOpciones, the
// selection into work tables, the window's report, the preview. Pointer,
// status text and work tables are restored on every way out; a database or
// report failure shows the error box and opens nothing.
//
// A window derives from it, adds its frames to zonaPropia(), and gives its
// report:
//
//     class FrmRepX : public FrmReporte {
//         ExtrasSeleccion extras() const override;                      // optional
//         report::ReportJob generaReporte(GuardaTablas&, const Elecciones&) override;
//     };
//
// generaReporte reads the work tables the selection made (they are dropped
// right after it returns) and returns the job with its rows and headings. A
// report that reads its selection only once may override selecciona instead
// and aggregate straight over the sheets (condicionSeleccion), returning its
// row count (0 = "nothing to report").
//
// Modal report windows and their preview: while the window is open its
// previews are its own top-level children (so a modal window does not block
// them); when it closes they pass to the main window and stay open.

#include "reports/opciones.h"
#include "reports/seleccion.h"

#include <QDialog>
#include <QPointer>

class QPushButton;
class QVBoxLayout;

namespace vel::db {
class ProgramState;
}

namespace vel::report {
class ReportJob;
}

namespace vel::ui {
class Prompter;
}

namespace vel::reports {

class PanelFiltros;

class FrmReporte : public QDialog {
    Q_OBJECT
public:
    FrmReporte(VentanaReporte ventana, db::ProgramState& estado, ui::Prompter& prompter, QWidget* parent = nullptr);
    ~FrmReporte() override;

    PanelFiltros* panel() const { return panel_; }
    QPushButton* cmdImprimir() const { return cmdImprimir_; }
    QPushButton* cmdsalir() const { return cmdsalir_; }

    // Fills the panel; a failure is shown and the window still opens.
    void carga();

    // "Pre&liminar". True when a preview opened.
    bool cmdImprimir_Click();

    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    // Where a window puts its own frames (right of the panel).
    QVBoxLayout* zonaPropia() const { return zona_; }
    // Report-specific choices for the selection.
    virtual ExtrasSeleccion extras() const { return {}; }
    // The selection; by default the window's work tables (GeneraTablasPaso).
    // Returns the number of rows chosen; 0 is "nothing to report".
    virtual qint64 selecciona(GuardaTablas& guarda, const Elecciones& el) { return GeneraTablasPaso(guarda, el, extras()); }
    // A window's own check after the panel's; a non-empty refusal stops the run.
    virtual Rechazo validaPropias() const { return {}; }
    // A window's own check once the selection holds rows (the no-data check
    // comes first); a non-empty refusal stops the run without a preview.
    virtual Rechazo validaTrasSeleccion() const { return {}; }
    // Builds the job from the work tables. Throws db::DbError or report::ReportError.
    virtual report::ReportJob generaReporte(GuardaTablas& guarda, const Elecciones& el) = 0;
    // Lets go of what selecciona kept for generaReporte. Called on every way
    // out of a run, before its guard ends, so that a cancelled or failed run
    // keeps no rows and gives their memory back.
    virtual void sueltaSeleccion() {}

    db::ProgramState& estado_;
    ui::Prompter& prompter_;

private:
    void entregaVistasPrevias();

    PanelFiltros* panel_ = nullptr;
    QVBoxLayout* zona_ = nullptr;
    QPushButton* cmdImprimir_ = nullptr;
    QPushButton* cmdsalir_ = nullptr;
    QPointer<QWidget> principal_;
    bool ordenada_ = false;
};

} // namespace vel::reports
