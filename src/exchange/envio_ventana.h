#pragma once

#include "exchange/envio.h"

#include <QDate>
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace vel::db {
class ProgramState;
}
namespace vel::ui {
class CajaFecha;
class Prompter;
}

namespace vel::exchange {

class SeleccionTodo;

// The send window: units, period and catalogues of a package, and where it goes.
class FrmEnvio : public QDialog {
    Q_OBJECT
public:
    FrmEnvio(db::ProgramState& estado, ui::Prompter& prompter, const QDate& hoy = QDate::currentDate(),
             QWidget* parent = nullptr);

    QString sNombreEnvio() const { return nombre_; }
    // What the window holds, as the checks take it.
    EntradaEnvio entrada() const;
    // "&Enviar": the checks, then the package. True when a package was written.
    bool cmdAceptar_Click();

private:
    void chkVelmorias_Click();
    void cmdRuta_Click();

    db::ProgramState& estado_;
    ui::Prompter& prompter_;
    QString nombre_;
    QCheckBox* chkVelmorias_ = nullptr;
    QGroupBox* fraDatosVelmorias_ = nullptr;
    QListWidget* lstUnidades_ = nullptr;
    QCheckBox* chkTodasUnidades_ = nullptr;
    QListWidget* lstTablas_ = nullptr;
    QCheckBox* chkSelectAll_ = nullptr;
    QGroupBox* fraPeriodo_ = nullptr;
    ui::CajaFecha* mskFechaIni_ = nullptr;
    ui::CajaFecha* mskFechaFin_ = nullptr;
    QLineEdit* txtRuta_ = nullptr;
    SeleccionTodo* unidades_ = nullptr;
    SeleccionTodo* tablas_ = nullptr;
};

} // namespace vel::exchange
