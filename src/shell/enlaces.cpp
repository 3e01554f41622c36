#include "shell/enlaces.h"

#include "shell/mdi_principal.h"

#ifdef VELMORIAS_CON_REPORT
#include "report/reporte.h"
#endif
#ifdef VELMORIAS_CON_QUERIES
#include "db/program_state.h"
#include "queries/frm_gen_consultas.h"
#include "queries/servicios.h"
#include "ui/ganchos.h"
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
    {
        // The capture window and the ICD-10 list reach the query windows only
        // through these hooks; each opening carries its own mode.
        ui::GanchosConsulta& g = ui::ganchosConsulta();
        g.filtrarHojas = [&mdi](QWidget* parent) {
            return queries::filtraHojas(mdi.estado().cnBase, mdi.prompter(), parent ? parent : &mdi);
        };
        g.buscarCausas = [&mdi](QWidget* parent) {
            return queries::buscaCausas(mdi.estado().cnBase, mdi.prompter(), parent ? parent : &mdi);
        };
        g.exportar = [&mdi](QWidget*) {
            mdi.muestraUnica<queries::FrmGenConsultas>(QStringLiteral("frmGenConsultas"), [&mdi] {
                return new queries::FrmGenConsultas(mdi.estado().cnBase, queries::protegidosDe(mdi.estado()),
                                                    mdi.prompter());
            });
        };
    }
#endif
#ifdef VELMORIAS_CON_EXCHANGE
#endif
}

} // namespace vel::shell
