#include "shell/enlaces.h"

#include "shell/mdi_principal.h"

#ifdef VELMORIAS_CON_REPORT
#include "report/reporte.h"
#endif
#ifdef VELMORIAS_CON_REPORTS
#include "reports/frm_rep_lista_det.h"
#include "reports/frm_rpt_validacion.h"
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
    // Each choice opens a fresh modal window at its defaults; its previews
    // stay usable while it is open and pass to the main window when it closes.
    mdi.registra(QStringLiteral("MNUREP_0"), [&mdi] {
        reports::FrmRepListaDetVORIX frm(mdi.estado(), mdi.prompter(), &mdi);
        frm.carga();
        frm.exec();
    });
    mdi.registra(QStringLiteral("MNUREP_19"), [&mdi] {
        reports::FrmRptValidacion frm(mdi.estado(), mdi.prompter(), &mdi);
        frm.carga();
        frm.exec();
    });
#endif
#ifdef VELMORIAS_CON_EMERGENCY_STATS
#endif
#ifdef VELMORIAS_CON_QUERIES
#endif
#ifdef VELMORIAS_CON_EXCHANGE
#endif
}

} // namespace vel::shell
