#include "shell/enlaces.h"

#include "shell/mdi_principal.h"

#ifdef VELMORIAS_CON_REPORT
#include "report/reporte.h"
#endif
#ifdef VELMORIAS_CON_CAPTURE
#include "capture/frm_velmorias.h"
#endif

namespace vel::shell {

// Each subsystem adds its entries here, inside its own VELMORIAS_CON_<FOLDER>
// block, keyed by the entry's control name and index, for example:
//
//   mdi.registra(QStringLiteral("mnuCat_0"), [&mdi] {
//       mdi.muestraUnica<FrmCatEstados>(QStringLiteral("frmCatEstados"), [&] {
//           return new FrmCatEstados(mdi.estado(), mdi.prompter());
//       });
//   });
//
// Modeless windows go through muestraUnica (one instance, brought forward
// when chosen again); modal ones are run with exec() over &mdi.
void enlazaSubsistemas(MdiPrincipal& mdi)
{
    Q_UNUSED(mdi);
#ifdef VELMORIAS_CON_REPORT
    // Report previews open over the main window, not modal.
    report::setPreviewParent(&mdi);
#endif
#ifdef VELMORIAS_CON_CATALOGS
#endif
#ifdef VELMORIAS_CON_CAPTURE
    // Captura > Velmorias: chosen again, the open window runs its opener anew.
    mdi.registra(QStringLiteral("mnuCapt_3"), [&mdi] {
        const QString clave = QStringLiteral("frmVelmorias");
        if (auto* abierta = qobject_cast<capture::FrmVelmorias*>(mdi.ventanaUnica(clave))) {
            mdi.muestraUnica<capture::FrmVelmorias>(clave, [] { return nullptr; });
            abierta->AbreCaptura();
            return;
        }
        mdi.muestraUnica<capture::FrmVelmorias>(clave, [&mdi]() -> capture::FrmVelmorias* {
            auto* w = new capture::FrmVelmorias(mdi.estado(), mdi.prompter());
            if (!w->AbreCaptura()) {
                delete w;  // a window that could not open is not left half made
                return nullptr;
            }
            return w;
        });
    });
#endif
#ifdef VELMORIAS_CON_REPORTS
#endif
#ifdef VELMORIAS_CON_EMERGENCY_STATS
#endif
#ifdef VELMORIAS_CON_QUERIES
#endif
#ifdef VELMORIAS_CON_EXCHANGE
#endif
}

} // namespace vel::shell
