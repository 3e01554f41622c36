#include "shell/enlaces.h"

#include "shell/mdi_principal.h"

#ifdef VELMORIAS_CON_REPORT
#include "report/reporte.h"
#endif
#ifdef VELMORIAS_CON_REPORTS
#include "reports/frm_rep_lista_det.h"
#include "reports/frm_rpt_validacion.h"
#include "reports/frm_estadisticas.h"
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
    mdi.registra(QStringLiteral("MNUREP_2"), [&mdi] {
        reports::FrmRepPrinCausasVorix frm(mdi.estado(), mdi.prompter(), &mdi);
        frm.carga();
        frm.exec();
    });
    mdi.registra(QStringLiteral("MNUREP_4"), [&mdi] {
        reports::FrmRepListaQZVorix frm(mdi.estado(), mdi.prompter(), &mdi);
        frm.carga();
        frm.exec();
    });
    mdi.registra(QStringLiteral("MNUREP_9"), [&mdi] {
        reports::FrmRepProcMedVorix frm(mdi.estado(), mdi.prompter(), &mdi);
        frm.carga();
        frm.exec();
    });
    // The notification and age/sex windows are modeless and single: chosen
    // again, they come forward with their state.
    mdi.registra(QStringLiteral("MNUREP_13"), [&mdi] {
        mdi.muestraUnica<reports::FrmPantallaDosVorix>(QStringLiteral("frmPantallaDosVorix"), [&mdi] {
            auto* w = new reports::FrmPantallaDosVorix(mdi.estado(), mdi.prompter());
            w->carga();
            return w;
        });
    });
    // Entries 15 and 17 stay hidden in the menu; both choose the report of
    // the one window, which keeps its panel.
    for (const bool folios : {false, true}) {
        mdi.registra(folios ? QStringLiteral("MNUREP_17") : QStringLiteral("MNUREP_15"), [&mdi, folios] {
            auto* w = mdi.muestraUnica<reports::FrmPantallaUnoVorix>(QStringLiteral("frmPantallaUnoVorix"), [&mdi] {
                auto* v = new reports::FrmPantallaUnoVorix(mdi.estado(), mdi.prompter());
                v->carga();
                return v;
            });
            if (w)
                w->setModoFolios(folios);
        });
    }
#endif
#ifdef VELMORIAS_CON_EMERGENCY_STATS
#endif
#ifdef VELMORIAS_CON_QUERIES
#endif
#ifdef VELMORIAS_CON_EXCHANGE
#endif
}

} // namespace vel::shell
