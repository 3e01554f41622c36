#pragma once

#include "exchange/recepcion.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vel::db {
class ProgramState;
}
namespace vel::ui {
class Prompter;
}

namespace vel::exchange {

class SeleccionTodo;

// The receipt window: the clerk picks a package, sees what it holds and
// takes the chosen part into the open year database.
class FrmRecive : public QDialog {
    Q_OBJECT
public:
    FrmRecive(db::ProgramState& estado, ui::Prompter& prompter, QWidget* parent = nullptr);
    ~FrmRecive() override;

    // How far a package may unpack (tests lower it).
    void setLimites(const LimitesZip& limites) { limites_ = limites; }
    // Status texts of each merge step go here too (tests fault there).
    void setPaso(std::function<void(const QString&)> paso) { paso_ = std::move(paso); }

    void cmdRuta_Click();
    // "&Recibir"; true when the package was merged (the window then closes).
    bool cmdAceptar_Click();
    const PaqueteRecibido* paquete() const { return paquete_.get(); }

private:
    void reinicia();
    void rechaza(const QString& texto, const QString& titulo);

    db::ProgramState& estado_;
    ui::Prompter& prompter_;
    std::unique_ptr<PaqueteRecibido> paquete_;
    LimitesZip limites_;
    std::function<void(const QString&)> paso_;
    QLineEdit* txtRuta_ = nullptr;
    QCheckBox* chkVelmorias_ = nullptr;
    QGroupBox* frame1_ = nullptr;
    QListWidget* lstTablas_ = nullptr;
    QCheckBox* chkSelectAll_ = nullptr;
    QPushButton* cmdAceptar_ = nullptr;
    SeleccionTodo* tablas_ = nullptr;
};

} // namespace vel::exchange
