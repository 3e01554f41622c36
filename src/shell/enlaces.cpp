#include "shell/enlaces.h"

#include "shell/mdi_principal.h"

#ifdef VELMORIAS_CON_REPORT
#include "report/reporte.h"
#endif
#ifdef VELMORIAS_CON_EXCHANGE
#include "exchange/tabla_completa.h"
#include "exchange/tabla_dinamica.h"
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
#endif
#ifdef VELMORIAS_CON_QUERIES
#endif
#ifdef VELMORIAS_CON_EXCHANGE
    // Year exports: the pivot workbook at once, the flat table to the target
    // the submenu entry has just set.
    mdi.registra(QStringLiteral("mnuHerra_14"), [&mdi] {
        exchange::TablaDinamica(mdi.estado(), mdi.prompter()).GeneraTablaDinamica();
    });
    for (const char* entrada : {"mnuTablaExcel_16", "mnuTablaAcces_18"})
        mdi.registra(QString::fromLatin1(entrada), [&mdi] {
            exchange::TablaCompleta(mdi.estado(), mdi.prompter()).GeneraTablaCompleta();
        });
#endif
}

} // namespace vel::shell
