#pragma once

#include "shell/frm_param_inicio.h"

#include <QSize>
#include <QString>

namespace vel::db {
class ProgramState;
}
namespace vel::ui {
class Prompter;
}

namespace vel::shell {

class InstanciaUnica;
class MdiPrincipal;

// The windows start-up goes through, behind an interface so that tests can
// stand in for them.
class VentanasArranque {
public:
    virtual ~VentanasArranque() = default;
    // The main window is loaded, hidden, its timer stopped.
    virtual void cargaPrincipal() = 0;
    // The background picture ("" = none).
    virtual void fondo(const QString& ruta) = 0;
    // The parameters window, modal.
    virtual ResultadoParametros parametros(bool obligatorio) = 0;
    // The login window, modal: true after a valid login, false on Cancelar.
    virtual bool acceso() = 0;
    // The main window is shown and its timer started.
    virtual void muestraPrincipal() = 0;
};

// The program's start-up, from nothing to a shown main window: one instance
// only, the year and state from the settings, the year database opened (or
// the parameters window until one is), the background picture, the login,
// the status panels, and the main window.
class Arranque {
public:
    enum class Fin {
        Principal,  // the main window is shown; its event loop runs the program
        Terminado   // the program ends (message already shown where one is due)
    };

    Arranque(db::ProgramState& estado, ui::Prompter& prompter, VentanasArranque& ventanas,
             InstanciaUnica& instancia, QSize pantalla);

    Fin ejecuta();

    // How many times the parameters window was opened (for tests).
    int vecesParametros() const { return vecesParametros_; }

private:
    Fin pasos();

    db::ProgramState& estado_;
    ui::Prompter& prompter_;
    VentanasArranque& ventanas_;
    InstanciaUnica& instancia_;
    QSize pantalla_;
    int vecesParametros_ = 0;
};

// The real windows: the main window, the parameters window and the login.
class VentanasPrograma : public VentanasArranque {
public:
    VentanasPrograma(MdiPrincipal& mdi, db::ProgramState& estado, ui::Prompter& prompter);

    void cargaPrincipal() override;
    void fondo(const QString& ruta) override;
    ResultadoParametros parametros(bool obligatorio) override;
    bool acceso() override;
    void muestraPrincipal() override;

private:
    MdiPrincipal& mdi_;
    db::ProgramState& estado_;
    ui::Prompter& prompter_;
};

} // namespace vel::shell
