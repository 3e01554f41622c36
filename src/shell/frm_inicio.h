#pragma once

#include <QDialog>
#include <QVector>

class QLabel;
class QPushButton;

namespace vel::ui {
class CampoTexto;
class Prompter;
}

namespace vel::shell {

// The login window: admits the user before the main window is shown.
// Accepted after a valid login; rejected by Cancelar, Esc or the close box.
class FrmInicio : public QDialog {
    Q_OBJECT
public:
    explicit FrmInicio(ui::Prompter& prompter, QWidget* parent = nullptr);

    bool ValidaUsuario() const;

    QVector<QLabel*> lblLabels;        // 0 user, 1 password, 2 heading
    QLabel* Label1 = nullptr;
    QLabel* Image1 = nullptr;
    ui::CampoTexto* txtUserName = nullptr;
    ui::CampoTexto* txtPassword = nullptr;
    QVector<QPushButton*> cmdAccion;   // 0 Aceptar, 1 Cancelar

public Q_SLOTS:
    void cmdAccion_Click(int index);

private:
    ui::Prompter& prompter_;
};

} // namespace vel::shell
