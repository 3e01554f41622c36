#pragma once

#include "shell/param_inicio.h"

#include <QDialog>
#include <QVector>
#include <functional>

class QFrame;
class QLabel;
class QPushButton;

namespace vel::db {
class ProgramState;
}
namespace vel::ui {
class CampoTexto;
class Prompter;
}

namespace vel::shell {

// How the parameters window ended.
enum class ResultadoParametros {
    Guardados,  // saved: the connection is open on the chosen year and state
    Cerrada,    // cancelled; nothing changed
    Terminar    // cancelled while mandatory: the program must end
};

// The start-up parameters window: the state and year whose database the
// program works on. It opens in view mode; Editar unlocks the boxes.
class FrmParamInicio : public QDialog {
    Q_OBJECT
public:
    FrmParamInicio(db::ProgramState& estado, ui::Prompter& prompter, bool obligatorio, QWidget* parent = nullptr,
                   QDate hoy = QDate::currentDate());

    bool obligatorio() const { return bParamObligatorio_; }
    ResultadoParametros resultado() const { return resultado_; }
    bool enEdicion() const;

    // Controls, indexed as their names number them (unused slots are null).
    QVector<QLabel*> lblDatos;          // 0 year, 2 heading, 3 state
    QVector<ui::CampoTexto*> txtDatos;  // 0 state, 2 year
    QVector<QPushButton*> cmdAccion;    // 0 Aceptar, 1 Cancelar, 2 Editar
    QFrame* fraParamIni = nullptr;

public Q_SLOTS:
    void cmdAccion_Click(int index);
    // Esc and the close box act as Cancelar.
    void reject() override;

private:
    void modoVista();
    void modoEdicion();
    void alCambiarFoco(QWidget* antes, QWidget* ahora);

    db::ProgramState& estado_;
    ui::Prompter& prompter_;
    ParamInicioRules rules_;
    bool bParamObligatorio_;
    bool validando_ = false;
    ResultadoParametros resultado_ = ResultadoParametros::Cerrada;
};

// Opens the parameters window modally and returns how it ended. Every other
// window is closed first (`cierraOtras`); when one of them refuses to close,
// the parameters window is not opened and nothing changes.
ResultadoParametros ParametrosInicio(db::ProgramState& estado, ui::Prompter& prompter, bool obligatorio,
                                     QWidget* parent = nullptr, const std::function<bool()>& cierraOtras = {});

} // namespace vel::shell
