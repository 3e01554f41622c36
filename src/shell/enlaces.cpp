#include "shell/enlaces.h"

#include "shell/mdi_principal.h"
#include "ui/modal.h"

#ifdef VELMORIAS_CON_REPORT
#include "report/reporte.h"
#endif
#ifdef VELMORIAS_CON_EXCHANGE
#include "db/program_state.h"
#include "exchange/bitacora_ventana.h"
#include "exchange/compacta.h"
#include "exchange/envio_ventana.h"
#include "exchange/recepcion_ventana.h"
#include "exchange/respaldo.h"
#include "exchange/respaldo_ventana.h"
#include "exchange/tabla_completa.h"
#include "exchange/tabla_dinamica.h"
#endif
#ifdef VELMORIAS_CON_EMERGENCY_STATS
#include "emergency_stats/frm_rep_velmorias.h"
#endif
#ifdef VELMORIAS_CON_CAPTURE
#include "capture/frm_velmorias.h"
#endif
#ifdef VELMORIAS_CON_REPORTS
#include "reports/frm_rep_lista_det.h"
#include "reports/frm_rpt_validacion.h"
#include "reports/frm_estadisticas.h"
#endif
#ifdef VELMORIAS_CON_QUERIES
#include "db/program_state.h"
#include "queries/frm_gen_consultas.h"
#include "queries/servicios.h"
#include "ui/ganchos.h"
#endif
#ifdef VELMORIAS_CON_CATALOGS
#include "catalogs/abridores.h"
#include "catalogs/frm_cat_gpo_edad.h"
#include "catalogs/frm_cat_lista_detallada.h"
#include "catalogs/frm_listadet.h"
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
        // The detailed list's "&Tabla" opens the picker with no target: it
        // only shows the codes, accepting writes nothing.
        catalogs::FrmCatListaDetallada::setAbreTabla([&mdi](QWidget* padre) {
            catalogs::MuestraListadet(catalogs::kListaDetSinDestino, mdi.estado(), mdi.prompter(), padre);
        });
    }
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
    // A fresh window each time, modal over the main window only: the sheet's
    // preview is the window's own while it is open, and stays usable.
    mdi.registra(QStringLiteral("MNUREP_11"), [&mdi] {
        emergency_stats::FrmRepVelmorias frm(mdi.estado(), mdi.prompter(), &mdi);
        frm.exec();
    });
#endif
#ifdef VELMORIAS_CON_QUERIES
    {
        // The capture window and the ICD-10 list reach the query windows only
        // through these hooks; each opening carries its own mode.
        ui::GanchosConsulta& g = ui::ganchosConsulta();
        g.filtrarHojas = [&mdi](QWidget* parent) {
            return queries::filtraHojas(mdi.estado(), mdi.prompter(), parent ? parent : &mdi);
        };
        g.buscarCausas = [&mdi](QWidget* parent) {
            return queries::buscaCausas(mdi.estado(), mdi.prompter(), parent ? parent : &mdi);
        };
        g.exportar = [&mdi](QWidget*) {
            mdi.muestraUnica<queries::FrmGenConsultas>(QStringLiteral("frmGenConsultas"), [&mdi] {
                return new queries::FrmGenConsultas(mdi.estado(), queries::protegidosDe(mdi.estado()),
                                                    mdi.prompter());
            });
        };
    }
#endif
#ifdef VELMORIAS_CON_EXCHANGE
    {
        auto compacta = [&mdi] {
            return exchange::OpcionesCompacta{[&mdi] { return mdi.cierraOtrasVentanas(); }, &mdi};
        };
        mdi.registra(QStringLiteral("mnuHerra_0"), [&mdi, compacta] {
            exchange::FrmRespaldarBase w(mdi.estado(), mdi.prompter(), QDate::currentDate(), &mdi);
            if (w.exec() != QDialog::Accepted)
                return;
            const QString destino = w.destino();
            exchange::respaldaBase(mdi.estado(), mdi.prompter(), destino, compacta());
        });
        mdi.registra(QStringLiteral("mnuHerra_1"), [&mdi, compacta] {
            exchange::CompactaBase(mdi.estado(), mdi.prompter(), compacta());
        });
        mdi.registra(QStringLiteral("mnuHerra_3"), [&mdi] {
            exchange::FrmEnvio w(mdi.estado(), mdi.prompter(), QDate::currentDate(), &mdi);
            w.exec();
        });
        // Recepción closes itself right behind its summary box.
        mdi.registra(QStringLiteral("mnuHerra_4"), [&mdi] {
            exchange::FrmRecive w(mdi.estado(), mdi.prompter(), &mdi);
            ui::ejecutaModal(w);
        });
        mdi.registra(QStringLiteral("mnuHerra_5"), [&mdi] {
            exchange::FrmBitacora w(mdi.estado().cnBase, mdi.prompter(), &mdi);
            w.exec();
        });
    }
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
