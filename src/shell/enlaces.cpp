#include "shell/enlaces.h"

#include "shell/mdi_principal.h"

#ifdef VELMORIAS_CON_REPORT
#include "report/reporte.h"
#endif
#ifdef VELMORIAS_CON_CATALOGS
#include "catalogs/abridores.h"
#include "catalogs/frm_cat_gpo_edad.h"
#include "catalogs/frm_cat_lista_detallada.h"
#include "catalogs/frm_medicos.h"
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
    {
        catalogs::Anfitrion anfitrion;
        anfitrion.abierta = [&mdi](const QString& clave) { return mdi.ventanaUnica(clave); };
        anfitrion.muestra = [&mdi](const QString& clave, const std::function<QWidget*()>& fabrica) -> QWidget* {
            return mdi.muestraUnica<QWidget>(clave, [&fabrica]() -> QWidget* { return fabrica ? fabrica() : nullptr; });
        };
        for (const catalogs::ConfigCatalogo& c : catalogs::configuraciones()) {
            const catalogs::Catalogo id = c.id;
            mdi.registra(c.menu, [&mdi, id, anfitrion] {
                catalogs::MuestraCatalogo(id, mdi.estado(), mdi.prompter(), anfitrion);
            });
        }
        mdi.registra(QStringLiteral("mnuCat_11"), [&mdi, anfitrion] {
            catalogs::MuestraCatGpoEdad(mdi.estado(), mdi.prompter(), anfitrion);
        });
        mdi.registra(QStringLiteral("mnuCat_13"), [&mdi, anfitrion] {
            catalogs::MuestraCatListaDetallada(mdi.estado(), mdi.prompter(), anfitrion);
        });
        mdi.registra(QStringLiteral("mnuCat_21"), [&mdi, anfitrion] {
            catalogs::MuestraCatMedicos(mdi.estado(), mdi.prompter(), anfitrion);
        });
    }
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
#endif
}

} // namespace vel::shell
