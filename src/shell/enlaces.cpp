#include "shell/enlaces.h"

#include "shell/mdi_principal.h"

#ifdef VELMORIAS_CON_REPORT
#include "report/reporte.h"
#endif
#ifdef VELMORIAS_CON_EMERGENCY_STATS
#include "emergency_stats/frm_rep_velmorias.h"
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
#endif
#ifdef VELMORIAS_CON_REPORTS
#endif
#ifdef VELMORIAS_CON_EMERGENCY_STATS
    // A fresh window each time, modal over the main window only: the sheet's
    // preview opens on its own and stays usable.
    mdi.registra(QStringLiteral("MNUREP_11"), [&mdi] {
        emergency_stats::FrmRepVelmorias frm(mdi.estado(), mdi.prompter(), &mdi);
        frm.exec();
    });
#endif
#ifdef VELMORIAS_CON_QUERIES
#endif
#ifdef VELMORIAS_CON_EXCHANGE
#endif
}

} // namespace vel::shell
