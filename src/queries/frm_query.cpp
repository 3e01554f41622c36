/*
 * Builds the modal filter window around a PanelCriterio, which supplies the field, operator and
 * value combos, the criteria text and the And/Or/values/clear buttons; this window adds save,
 * load, run and close and lays everything out. Running compiles the criteria text for the window's
 * mode. It then reads, under a long-work scope with progress, either the matching sheet ids
 * (sheets mode, kept as a rerunnable source in fuente_) or the matching codes (causas_). The
 * dialog is accepted only when something matched. The criteria text is kept in a program-wide
 * static on every close and restored at construction.
 */
#include "queries/frm_query.h"

#include "db/database.h"
#include "db/program_state.h"
#include "queries/filtro.h"
#include "queries/panel_criterio.h"
#include "ui/trabajo.h"
#include "ui/prompter.h"
#include "ui/teclado.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace vel::queries {

// Function-local static: one string shared by every FrmQuery in either mode, made on the first
// call and kept until the program ends.
QString& sCriterioConsulta()
{
    static QString criterio;
    return criterio;
}

FrmQuery::FrmQuery(db::ProgramState& estado, Modo modo, ui::Prompter& prompter, QWidget* parent)
    : QDialog(parent), estado_(estado), db_(estado.cnBase), modo_(modo), prompter_(prompter)
{
    setObjectName(QStringLiteral("frmQuery"));
    setWindowTitle(QStringLiteral("Generador de Consultas"));
    setModal(true);
    // The panel parents its controls to this window, so it must exist before the layout below can
    // place them; the last criteria text is restored right away.
    panel_ = new PanelCriterio(this, modo, db_, db::protegidosDe(estado), prompter);
    panel_->txtCriteria->setPlainText(sCriterioConsulta());

    lblLabels.resize(9);
    const auto etiqueta = [&](int i, const QString& t) {
        lblLabels[i] = new QLabel(t, this);
        lblLabels[i]->setObjectName(QStringLiteral("lblLabels_%1").arg(i));
        return lblLabels[i];
    };
    cmdRunQuery = new QPushButton(QStringLiteral("&Ejecutar"), this);
    cmdRunQuery->setObjectName(QStringLiteral("cmdRunQuery"));
    cmdClose = new QPushButton(QStringLiteral("&Cerrar"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // Index 0 saves and index 1 loads, matching the branches in cmdEdicion_Click.
    cmdEdicion = {new QPushButton(QStringLiteral("&Grabar"), this), new QPushButton(QStringLiteral("Ca&rgar"), this)};
    for (int i = 0; i < cmdEdicion.size(); ++i) {
        cmdEdicion[i]->setObjectName(QStringLiteral("cmdEdicion_%1").arg(i));
        connect(cmdEdicion[i], &QPushButton::clicked, this, [this, i] { cmdEdicion_Click(i); });
    }

    QLabel* lblCampo = etiqueta(0, QStringLiteral("Nombre de Campo:"));
    QLabel* lblOperador = etiqueta(1, QStringLiteral("Operador:"));
    QLabel* lblValor = etiqueta(2, QStringLiteral("Valor:"));
    QGridLayout* rejilla = panel_->rejillaCondicion(lblCampo, lblOperador, lblValor);
    QHBoxLayout* botones = panel_->filaConectores();
    auto* pie = new QHBoxLayout;
    pie->addWidget(cmdEdicion[0]);
    pie->addWidget(cmdEdicion[1]);
    pie->addStretch();
    pie->addWidget(cmdRunQuery);
    pie->addWidget(panel_->cmdClear);
    pie->addWidget(cmdClose);
    auto* v = new QVBoxLayout(this);
    v->addLayout(rejilla);
    v->addLayout(botones);
    v->addWidget(etiqueta(8, QStringLiteral("Criterio: ")));
    v->addWidget(panel_->txtCriteria, 1);
    v->addLayout(pie);
    resize(505, 330);
    // The criteria's controls are made first, for both windows: Tab follows
    // this window's layout instead.
    ui::ordenaTabulacionPorDisposicion(this);

    connect(cmdRunQuery, &QPushButton::clicked, this, &FrmQuery::cmdRunQuery_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

// done is reached by accept, reject, Escape and the title-bar close alike, so this one override
// covers them all.
void FrmQuery::done(int r)
{
    // Every way out keeps the criteria for the next opening.
    sCriterioConsulta() = panel_->txtCriteria->toPlainText();
    QDialog::done(r);
}

void FrmQuery::cmdRunQuery_Click()
{
    const QString texto = panel_->txtCriteria->toPlainText();
    // Only blank text without a line break is refused here; for example "   " gets the warning,
    // while "\n" trims to empty but still goes on to the compiler, which reports it.
    if (texto.trimmed().isEmpty() && !texto.contains(QLatin1Char('\n'))) {
        prompter_.aviso(QStringLiteral("No ha creado ninguna Consulta!"), QString(), ui::Prompter::Icono::Exclamacion);
        return;
    }
    const ResultadoCriterio rc = compilaCriterio(texto, modo_);
    // On a compile error the text box's cursor is moved to the reported position so the user sees
    // where parsing failed.
    if (!rc.ok()) {
        prompter_.beep();
        prompter_.aviso(rc.error.texto(), QStringLiteral("Consultas"), ui::Prompter::Icono::Exclamacion);
        panel_->senala(rc.error);
        return;
    }
    // Copied out so the sheet source below can capture it by value and outlive this call.
    const Condicion cond = *rc.condicion;
    const QString aplicando = QStringLiteral("Aplicando la consulta, espere por favor......");
    // A cancel from the progress scope arrives as TrabajoCancelado and returns quietly with the
    // dialog still open; engine errors show the cause and code and also keep it open.
    try {
        ui::TrabajoLargo trabajo(estado_, aplicando);
        if (modo_ == Modo::Hojas) {
            std::optional<std::vector<qint64>> hojas;
            ui::conAvance(db_, trabajo.avance(), aplicando,
                          [&] { hojas = hojasFiltradas(db_, cond); });
            // Held in a shared_ptr so every copy of fuente_ shares the one set of rows read now,
            // and whichever copy runs first takes them.
            auto primera = std::make_shared<std::optional<std::vector<qint64>>>(std::move(hojas));
            // No matching sheets: fuente_ stays unset, which leads to the no-records messages
            // below.
            if ((*primera)->empty()) {
                primera.reset();
            } else {
                db::Database* db = &db_;
                // The first call hands over the rows already read; requeries read again.
                fuente_ = [db, cond, primera]() {
                    if (*primera) {
                        std::vector<qint64> r = std::move(**primera);
                        primera->reset();
                        return r;
                    }
                    return hojasFiltradas(*db, cond);
                };
            }
        } else {
            QStringList c;
            ui::conAvance(db_, trabajo.avance(), aplicando,
                          [&] { c = causasFiltradas(db_, cond); });
            // An empty list leaves causas_ unset, so the check below treats it as no match.
            if (!c.isEmpty())
                causas_ = std::move(c);
        }
    } catch (const ui::TrabajoCancelado&) {
        return;
    } catch (const db::DbError& e) {
        prompter_.beep();
        prompter_.aviso(textoMuestraError(db::causaMotor(e), e.code()), QString(), ui::Prompter::Icono::Ninguno);
        return;
    }
    // Both notices are shown one after the other, and the window stays open for another try.
    if (!fuente_ && !causas_) {
        prompter_.beep();
        prompter_.aviso(QStringLiteral("La consulta creada no encontro registros\nque cumplan las condiciones señaladas"),
                        QStringLiteral("Consultas"), ui::Prompter::Icono::Informacion);
        prompter_.aviso(QStringLiteral("No hay registros que cumplan la condición establecida, verifique por favor....."),
                        QStringLiteral("Consultas"), ui::Prompter::Icono::Informacion);
        return;
    }
    accept();
}

void FrmQuery::cmdEdicion_Click(int index)
{
    if (index == 0) {
        // Saves the panel's current state tagged as a filter query.
        panel_->graba(panel_->consulta(ArchivoConsulta::kFiltro));
    } else if (index == 1) {
        // carga(true) tells the decoder that this is the filter window; the panel changes only
        // when a file decoded.
        if (const auto a = panel_->carga(true))
            panel_->aplica(*a);
    }
}

} // namespace vel::queries
