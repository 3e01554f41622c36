#include "shell/arranque.h"

#include "db/database.h"
#include "db/program_state.h"
#include "shell/fondo.h"
#include "shell/frm_inicio.h"
#include "shell/instancia.h"
#include "shell/mdi_principal.h"
#include "shell/param_inicio.h"
#include "ui/espera.h"
#include "ui/prompter.h"

#ifdef VELMORIAS_CON_EXCHANGE
#include "exchange/sobrantes.h"
#endif

#include <optional>

namespace vel::shell {

Arranque::Arranque(db::ProgramState& estado, ui::Prompter& prompter, VentanasArranque& ventanas,
                   InstanciaUnica& instancia, QSize pantalla)
    : estado_(estado), prompter_(prompter), ventanas_(ventanas), instancia_(instancia), pantalla_(pantalla)
{
}

Arranque::Fin Arranque::ejecuta()
{
    if (!instancia_.adquiere()) {
        prompter_.informa(QStringLiteral("La aplicacion VELMORIAS ya se encuentra activa"), QStringLiteral("VELMORIAS"));
        return Fin::Terminado;
    }
#ifdef VELMORIAS_CON_EXCHANGE
    // A run killed in the middle of its work left its temporaries; now no
    // other run can be making them.
    exchange::limpiaSobrantes(estado_);
#endif
    try {
        return pasos();
    } catch (const db::DbError& e) {
        estado_.cnBase.close();
        prompter_.informa(QStringLiteral("%1 - %2").arg(e.code()).arg(db::causaMotor(e)), QStringLiteral("Principal"));
    } catch (const std::exception& e) {
        estado_.cnBase.close();
        prompter_.informa(QStringLiteral("0 - %1").arg(QString::fromLocal8Bit(e.what())), QStringLiteral("Principal"));
    }
    return Fin::Terminado;
}

Arranque::Fin Arranque::pasos()
{
    std::optional<ui::CursorEspera> espera(std::in_place);
    ventanas_.cargaPrincipal();

    // Until a year database is open: the settings, the file rule, the open;
    // a failure says so and goes through the parameters window. The first
    // time that window may be cancelled; from then on cancelling it ends the
    // program, since nothing can run without a database.
    for (;;) {
        estado_.leeParametros();
        estado_.cnBase.close();
        if (estado_.abreBase())
            break;
        espera.reset();
        prompter_.informa(QStringLiteral("El nombre de la Base de Datos es incorrecto\n"
                                         "por favor ingrese el nombre correcto "),
                          QStringLiteral("Parámetros del sistema"));
        const ResultadoParametros r = ventanas_.parametros(vecesParametros_++ > 0);
        if (r == ResultadoParametros::Terminar) {
            estado_.cnBase.close();
            prompter_.informa(mensajeSinBase(), QStringLiteral("VELMORIAS"));
            return Fin::Terminado;
        }
        espera.emplace();
    }

    ventanas_.fondo(rutaFondo(estado_.rutaRecursos(), pantalla_));

    espera.reset();
    if (!ventanas_.acceso()) {
        estado_.cnBase.close();
        return Fin::Terminado;
    }

    espera.emplace();
    MuestraEstadoAno(estado_);
    estado_.archivoDatosReporte = estado_.RutaBase();
    espera.reset();
    ventanas_.muestraPrincipal();
    // Over the shown main window, so that its progress window has a place.
    completaIndices(estado_);
    estado_.setMensaje(QStringLiteral("Bienvenidos a VELMORIAS"));
    return Fin::Principal;
}

VentanasPrograma::VentanasPrograma(MdiPrincipal& mdi, db::ProgramState& estado, ui::Prompter& prompter)
    : mdi_(mdi), estado_(estado), prompter_(prompter)
{
}

void VentanasPrograma::cargaPrincipal()
{
    mdi_.carga();
}

void VentanasPrograma::fondo(const QString& ruta)
{
    mdi_.setFondo(ruta);
}

ResultadoParametros VentanasPrograma::parametros(bool obligatorio)
{
    return shell::ParametrosInicio(estado_, prompter_, obligatorio, nullptr,
                                   [this] { return mdi_.cierraOtrasVentanas(); });
}

bool VentanasPrograma::acceso()
{
    FrmInicio frm(prompter_);
    return frm.exec() == QDialog::Accepted;
}

void VentanasPrograma::muestraPrincipal()
{
    mdi_.muestra();
}

} // namespace vel::shell
