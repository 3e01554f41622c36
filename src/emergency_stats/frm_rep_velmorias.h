#pragma once

#include "emergency_stats/opciones.h"
#include "emergency_stats/reporte_velmorias.h"

#include <QDialog>
#include <QPointer>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;

namespace vel::db {
class ProgramState;
}
namespace vel::ui {
class CajaFecha;
class Prompter;
}

namespace vel::emergency_stats {

// The filter window of the statistics sheet: period, units (ticked in a list,
// or by location keys) and bed type. Modal over the main window only; the
// sheet's preview is its own while it is open (and takes input), and passes
// to the main window when it closes.
class FrmRepVelmorias : public QDialog {
    Q_OBJECT
public:
    FrmRepVelmorias(db::ProgramState& estado, ui::Prompter& prompter, QWidget* parent = nullptr);
    ~FrmRepVelmorias() override;
    void done(int r) override;

    // What the panel holds now, as the check and the selection take it.
    OpcionesVelmorias opciones() const;
    // The outcome of the last "Preliminar".
    Desenlace ultimoDesenlace() const { return ultimo_; }

    void cmdImprimir_Click();

private:
    void construye();
    void cargaUnidades();
    void chkSelAllUnidades_Click(bool marcada);
    void lstUnidades_ItemCheck(QListWidgetItem* item);
    void modoUnidad(bool porUnidad);
    void marcaTodas(bool marca);
    int marcadas() const;

    db::ProgramState& estado_;
    ui::Prompter& prompter_;
    Desenlace ultimo_ = Desenlace::Rechazado;
    bool sincronizando_ = false;
    QPointer<QWidget> principal_;

public:
    QRadioButton* optNovek = nullptr;
    QRadioButton* optTorqa = nullptr;
    QCheckBox* chkSelAllUnidades = nullptr;
    QListWidget* lstUnidades = nullptr;
    QLineEdit* txtEdo = nullptr;
    QLineEdit* txtJur = nullptr;
    QLineEdit* txtMpo = nullptr;
    QLineEdit* txtLoc = nullptr;
    QLineEdit* txtIns = nullptr;
    QLineEdit* txtTun = nullptr;
    ui::CajaFecha* mskFechaIni = nullptr;
    ui::CajaFecha* mskFechaFin = nullptr;
    QRadioButton* optTodos = nullptr;
    QRadioButton* optObservacion = nullptr;
    QRadioButton* optChoque = nullptr;
    QRadioButton* optCamaNE = nullptr;
    QRadioButton* optCamaNoEsp = nullptr;
    QPushButton* cmdImprimir = nullptr;
    QPushButton* cmdsalir = nullptr;
    std::vector<QLabel*> lblDatos;         // indexes 0-4, 7-10
    std::vector<QGroupBox*> fraReportes;   // indexes 3, 4, 6
    QGroupBox* fraDatos = nullptr;
};

} // namespace vel::emergency_stats
