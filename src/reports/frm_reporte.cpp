#include "reports/frm_reporte.h"

#include "db/database.h"
#include "db/program_state.h"
#include "report/reporte.h"
#include "reports/panel_filtros.h"
#include "ui/prompter.h"
#include "ui/teclado.h"
#include "ui/trabajo.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

namespace vel::reports {

FrmReporte::FrmReporte(VentanaReporte ventana, db::ProgramState& estado, ui::Prompter& prompter, QWidget* parent)
    : QDialog(parent), estado_(estado), prompter_(prompter), principal_(report::previewParent() ? report::previewParent() : parent)
{
    const ConfigVentana& cfg = configVentana(ventana);
    setObjectName(cfg.nombre);
    setWindowTitle(cfg.titulo);

    panel_ = new PanelFiltros(ventana, estado.cnBase, prompter, this);
    auto* raiz = new QVBoxLayout(this);
    auto* arriba = new QHBoxLayout;
    arriba->addWidget(panel_, 1);
    zona_ = new QVBoxLayout;
    arriba->addLayout(zona_);
    raiz->addLayout(arriba, 1);

    auto* botones = new QHBoxLayout;
    botones->addStretch();
    cmdImprimir_ = new QPushButton(QStringLiteral("Pre&liminar"), this);
    cmdImprimir_->setObjectName(QStringLiteral("cmdImprimir"));
    cmdImprimir_->setAutoDefault(false);
    cmdsalir_ = new QPushButton(QStringLiteral("&Salir"), this);
    cmdsalir_->setObjectName(QStringLiteral("cmdsalir"));
    cmdsalir_->setAutoDefault(false);
    botones->addWidget(cmdImprimir_);
    botones->addWidget(cmdsalir_);
    raiz->addLayout(botones);

    connect(cmdImprimir_, &QPushButton::clicked, this, [this] { cmdImprimir_Click(); });
    connect(cmdsalir_, &QPushButton::clicked, this, &QDialog::reject);
}

FrmReporte::~FrmReporte()
{
    entregaVistasPrevias();
}

void FrmReporte::carga()
{
    panel_->carga();
}

void FrmReporte::showEvent(QShowEvent* e)
{
    // The window's own frames are added after this frame is built: Tab walks
    // the whole window as it is laid out, its own options before the buttons.
    if (!ordenada_) {
        ui::ordenaTabulacionPorDisposicion(this);
        ordenada_ = true;
    }
    QDialog::showEvent(e);
}

void FrmReporte::done(int r)
{
    entregaVistasPrevias();
    QDialog::done(r);
}

void FrmReporte::entregaVistasPrevias()
{
    report::entregaVistasPrevias(this, principal_);
}

bool FrmReporte::cmdImprimir_Click()
{
    std::optional<ui::TrabajoLargo> trabajo;
    auto informa = [&](const QString& texto, const QString& titulo) {
        trabajo.reset();
        prompter_.aviso(texto, titulo, ui::Prompter::Icono::Informacion);
    };

    ResultadoValidacion v = ValidaOpciones(panel_->opciones(), prompter_);
    if (v.ok)
        v.rechazo = validaPropias();
    if (!v.ok || !v.rechazo.mensaje.isEmpty()) {
        informa(v.rechazo.mensaje, v.rechazo.titulo);
        panel_->enfoca(v.rechazo.foco);
        if (QWidget* w = findChild<QWidget*>(v.rechazo.foco))
            w->setFocus(Qt::OtherFocusReason);
        return false;
    }

    // The checks' own boxes come first; from here on the selection's
    // statements and the layout report to the guard.
    trabajo.emplace(estado_, QStringLiteral("Generando Reporte......"));
    try {
        // The selection's rows, the job and its pages live in here: on every
        // way out they are gone before the guard ends, which gives their
        // memory back.
        struct Suelta {
            FrmReporte* ventana;
            ~Suelta() { ventana->sueltaSeleccion(); }
        } suelta{this};
        std::optional<report::ReportJob> job;
        {
            GuardaTablas guarda(estado_.cnBase);
            // Ends before the guard drops the work tables, which must run even
            // after "Cancelar".
            const db::VigilaSentencias vigia(estado_.cnBase, [&] { return trabajo && !trabajo->avanza(0); });
            if (selecciona(guarda, v.elecciones) == 0) {
                guarda.suelta();
                informa(mensajeSinDatos(), tituloAplicacion());
                cmdImprimir_->setFocus(Qt::OtherFocusReason);
                return false;
            }
            const Rechazo r = validaTrasSeleccion();
            if (!r.mensaje.isEmpty()) {
                guarda.suelta();
                informa(r.mensaje, r.titulo);
                if (QWidget* w = findChild<QWidget*>(r.foco))
                    w->setFocus(Qt::OtherFocusReason);
                return false;
            }
            job = generaReporte(guarda, v.elecciones);
            trabajo->revisa(0);
        }
        std::shared_ptr<const report::Documento> documento = job->render(trabajo->avance());
        // The progress window and the hourglass go before the preview shows.
        trabajo.reset();
        const report::PadreVistaPrevia padre(this);
        job->abre(std::move(documento));
        return true;
    } catch (const ui::TrabajoCancelado&) {
        // The clerk asked for it: nothing opens and nothing more is said.
    } catch (const db::DbError& e) {
        const bool cancelado = trabajo && trabajo->cancelado();
        trabajo.reset();
        if (!cancelado)
            muestraErrorBase(prompter_, e);
    } catch (const report::ReportError& e) {
        informa(e.message(), QStringLiteral("Velmorias"));
    }
    return false;
}

} // namespace vel::reports
