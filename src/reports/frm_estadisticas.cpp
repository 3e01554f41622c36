/*
 * Builds the statistical report windows on top of FrmReporte. Each constructor adds its own
 * options to the base's zonaPropia. Its selecciona override fetches and counts the rows, and its
 * generaReporte override hands them to a report job. The base calls selecciona first and treats 0
 * as no data, then validaTrasSeleccion, then generaReporte. Rows kept in filas_ between those
 * calls are moved out with std::exchange, or dropped by sueltaSeleccion, so the window does not
 * keep them after a run.
 */
#include "reports/frm_estadisticas.h"

#include "db/program_state.h"
#include "report/reporte.h"
#include "reports/edad_sexo.h"
#include "reports/lista_detallada.h"
#include "reports/lista_qz.h"
#include "reports/notificacion.h"
#include "reports/principales_causas.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <utility>

namespace vel::reports {

namespace {

template <typename T>
T* control(const QString& texto, const QString& nombre, QWidget* padre, QLayout* en)
{
    // The object name matters: the base finds a rejected field by name with findChild to give it
    // focus, as with "chkDiaria".
    auto* c = new T(texto, padre);
    c->setObjectName(nombre);
    en->addWidget(c);
    return c;
}

QGroupBox* marco(const QString& titulo, const QString& nombre, QWidget* padre)
{
    auto* g = new QGroupBox(titulo, padre);
    g->setObjectName(nombre);
    // A layout built with the box as its parent installs itself on the box, which is why callers
    // add widgets through the box's layout().
    new QVBoxLayout(g);
    return g;
}

// The kind of every statistical report here is morbidity; its option is the
// only one.
void marcoTipo(QWidget* padre, QVBoxLayout* zona)
{
    QGroupBox* fraTipo = marco(QStringLiteral(" Tipo "), QStringLiteral("fraTipo"), padre);
    // This is the only option in its group and has no handler, so it stays checked.
    control<QRadioButton>(QStringLiteral("Morb&ilidad"), QStringLiteral("optMorbi"), fraTipo, fraTipo->layout())
        ->setChecked(true);
    zona->addWidget(fraTipo);
}

// Modeless windows close their MDI frame with "&Salir".
void salirCierra(FrmReporte* w)
{
    // The base connects Salir to reject. Dropping every connection from clicked to this window
    // first means only close runs, not both.
    QObject::disconnect(w->cmdsalir(), &QPushButton::clicked, w, nullptr);
    QObject::connect(w->cmdsalir(), &QPushButton::clicked, w, &QWidget::close);
}

} // namespace

// ---- Procedures

FrmRepProcMedVorix::FrmRepProcMedVorix(db::ProgramState& estado, ui::Prompter& prompter, QWidget* parent)
    : FrmReporte(VentanaReporte::ProcMed, estado, prompter, parent)
{
    QGroupBox* fraReporte = marco(QStringLiteral("Reporte"), QStringLiteral("fraReporte"), this);
    optDet_ = control<QRadioButton>(QStringLiteral("Detallado"), QStringLiteral("optDet"), fraReporte, fraReporte->layout());
    optCap_ = control<QRadioButton>(QStringLiteral("Capítulo"), QStringLiteral("optCap"), fraReporte, fraReporte->layout());
    optPrin_ = control<QRadioButton>(QStringLiteral("Principales"), QStringLiteral("optPrin"), fraReporte, fraReporte->layout());
    optDet_->setChecked(true);
    QGroupBox* fraProc = marco(QStringLiteral("Procedimientos"), QStringLiteral("fraProcedimientos"), this);
    optTodos_ = control<QRadioButton>(QStringLiteral("Todos"), QStringLiteral("optTodos"), fraProc, fraProc->layout());
    optQui_ = control<QRadioButton>(QStringLiteral("Quirúrgicos"), QStringLiteral("optQui"), fraProc, fraProc->layout());
    optTer_ = control<QRadioButton>(QStringLiteral("Diagnósticos y Terapeúticos"), QStringLiteral("optTer"), fraProc,
                                    fraProc->layout());
    optTodos_->setChecked(true);
    zonaPropia()->addWidget(fraReporte);
    zonaPropia()->addWidget(fraProc);
    zonaPropia()->addStretch();
    resize(900, 520);
}

LayoutProc FrmRepProcMedVorix::layout() const
{
    // Capítulo wins when checked, then Principales; with neither checked the layout is Detallado.
    return optCap_->isChecked() ? LayoutProc::Capitulo : optPrin_->isChecked() ? LayoutProc::Principales : LayoutProc::Detallado;
}

TipoProced FrmRepProcMedVorix::tipo() const
{
    return optQui_->isChecked()   ? TipoProced::Quirurgicos
        : optTer_->isChecked() ? TipoProced::DiagnosticosTerapeuticos
                               : TipoProced::Todos;
}

ExtrasSeleccion FrmRepProcMedVorix::extras() const
{
    ExtrasSeleccion x;
    x.tipoProced = tipo();
    return x;
}

// The report reads the procedure lines once, straight from the sheets. With
// none of the chosen kind the report is empty (or the blank row alone); with
// no procedure at all there is nothing to report.
qint64 FrmRepProcMedVorix::selecciona(GuardaTablas& guarda, const Elecciones& el)
{
    const LayoutProc l = layout();
    // The Principales rows are read with the chosen kind directly from the database. The other
    // layouts go through the guard with their layout.
    filas_ = l == LayoutProc::Principales ? filasProcPrincipales(guarda.db(), el, tipo())
                                          : filasProcedimientos(guarda, el, l, tipo());
    // Principales needs more than one row, because one row is the blank row alone. With 1 row, or
    // with 0 in the other layouts, the return value is the total count of procedures. If that
    // count is nonzero, the report runs with the empty or blank rows; if it is 0, the base reports
    // no data.
    if (filas_.size() > (l == LayoutProc::Principales ? 1 : 0))
        return filas_.size();
    return cuentaProcedimientos(guarda.db(), el);
}

report::ReportJob FrmRepProcMedVorix::generaReporte(GuardaTablas&, const Elecciones& el)
{
    // std::exchange moves the rows into the job and leaves filas_ empty.
    return trabajoProcedimientos(estado_, el, layout(), tipo(), std::exchange(filas_, {}));
}

// ---- National tabulation list

FrmRepListaQZVorix::FrmRepListaQZVorix(db::ProgramState& estado, ui::Prompter& prompter, QWidget* parent)
    : FrmReporte(VentanaReporte::ListaQZ, estado, prompter, parent)
{
    marcoTipo(this, zonaPropia());
    zonaPropia()->addStretch();
    resize(900, 520);
}

report::ReportJob FrmRepListaQZVorix::generaReporte(GuardaTablas& guarda, const Elecciones& el)
{
    // This window fetches nothing in selecciona; its rows are read through the guard only at this
    // point.
    return trabajoListaQZ(estado_, el, filasListaQZ(guarda));
}

// ---- Principal causes

FrmRepPrinCausasVorix::FrmRepPrinCausasVorix(db::ProgramState& estado, ui::Prompter& prompter, QWidget* parent)
    : FrmReporte(VentanaReporte::PrinCausas, estado, prompter, parent)
{
    marcoTipo(this, zonaPropia());
    chkGBD_ = new QCheckBox(QStringLiteral("Con Lista GBD"), this);
    chkGBD_->setObjectName(QStringLiteral("chkGBD"));
    zonaPropia()->addWidget(chkGBD_);
    zonaPropia()->addStretch();
    resize(900, 560);
}

qint64 FrmRepPrinCausasVorix::selecciona(GuardaTablas& guarda, const Elecciones& el)
{
    // The selection total is kept because the job built in generaReporte needs it.
    total_ = FrmReporte::selecciona(guarda, el);
    return total_;
}

report::ReportJob FrmRepPrinCausasVorix::generaReporte(GuardaTablas& guarda, const Elecciones& el)
{
    const bool gbd = chkGBD_->isChecked();
    // The GBD box is read at generation time and decides both which rows are read and how the job
    // is laid out.
    return trabajoPrinCausas(estado_, el, gbd, total_, filasPrinCausas(guarda.db(), gbd));
}

// ---- Notification

FrmPantallaDosVorix::FrmPantallaDosVorix(db::ProgramState& estado, ui::Prompter& prompter, QWidget* parent)
    : FrmReporte(VentanaReporte::PantallaDos, estado, prompter, parent)
{
    QGroupBox* fraNoti = marco(QStringLiteral("Tipo de Notificación"), QStringLiteral("fraNoti"), this);
    // These are four independent boxes, none ticked at the start. validaTrasSeleccion rejects a
    // run with none of them ticked.
    chkDiaria_ = control<QCheckBox>(QStringLiteral("Diaria"), QStringLiteral("chkDiaria"), fraNoti, fraNoti->layout());
    chkSemanal_ = control<QCheckBox>(QStringLiteral("Semanal"), QStringLiteral("chkSemanal"), fraNoti, fraNoti->layout());
    chkin_ = control<QCheckBox>(QStringLiteral("Inmediata"), QStringLiteral("chkin"), fraNoti, fraNoti->layout());
    chkSEspecial_ =
        control<QCheckBox>(QStringLiteral("Sistema Especial"), QStringLiteral("chkSEspecial"), fraNoti, fraNoti->layout());
    zonaPropia()->addWidget(fraNoti);
    zonaPropia()->addStretch();
    salirCierra(this);
    resize(900, 600);
}

TiposNotificacion FrmPantallaDosVorix::tipos() const
{
    // The values follow the aggregate order of TiposNotificacion: daily, weekly, immediate,
    // special.
    return {chkDiaria_->isChecked(), chkSemanal_->isChecked(), chkin_->isChecked(), chkSEspecial_->isChecked()};
}

// The listing reads the sheets once, with no work table. The no-data check
// still looks at the whole selection, before the kinds are checked.
qint64 FrmPantallaDosVorix::selecciona(GuardaTablas& guarda, const Elecciones& el)
{
    // filas_ is cleared first, so a run with no kinds ticked carries no rows over from an earlier
    // run.
    filas_ = {};
    if (tipos().alguno()) {
        filas_ = filasNotificacion(guarda.db(), el, tipos());
        if (!filas_.empty())
            return filas_.size();
    }
    // With no kinds ticked, or no matching rows, the whole selection is counted. Example: no kinds
    // and 40 selected rows returns 40, so the base moves on to validaTrasSeleccion, which rejects.
    // Kinds ticked, no rows and a count of 40 produces a report with no rows.
    return cuentaSeleccion(guarda.db(), el, {});
}

Rechazo FrmPantallaDosVorix::validaTrasSeleccion() const
{
    if (tipos().alguno())
        return {};
    // The third value is the object name of the box the base gives focus to.
    return {mensajeSinTipo(), QStringLiteral("Faltan Datos"), QStringLiteral("chkDiaria")};
}

report::ReportJob FrmPantallaDosVorix::generaReporte(GuardaTablas&, const Elecciones& el)
{
    const TiposNotificacion t = tipos();
    // The kinds text is stored before the job is built, so sNotificacion reports this run's
    // choice.
    sNotificacion_ = textoNotificacion(t);
    return trabajoNotificacion(estado_, el, t, std::exchange(filas_, {}));
}

// ---- Age and sex; folios

FrmPantallaUnoVorix::FrmPantallaUnoVorix(db::ProgramState& estado, ui::Prompter& prompter, QWidget* parent)
    : FrmReporte(VentanaReporte::PantallaUno, estado, prompter, parent)
{
    salirCierra(this);
    // The window opens in age-and-sex mode, and this call also sets its title to match.
    setModoFolios(false);
    resize(820, 420);
}

void FrmPantallaUnoVorix::setModoFolios(bool folios)
{
    folios_ = folios;
    setWindowTitle(folios ? tituloFolios() : tituloEdadSexo());
}

ExtrasSeleccion FrmPantallaUnoVorix::extras() const
{
    ExtrasSeleccion x;
    x.modoFolios = folios_;
    return x;
}

// Both reports read the chosen sheets once, with no work table: the age and
// sex report needs attendances (deaths may be none), the folios need deaths.
qint64 FrmPantallaUnoVorix::selecciona(GuardaTablas& guarda, const Elecciones& el)
{
    if (folios_) {
        filas_ = filasFolios(guarda.db(), el);
        // For folios, the row count is the record count.
        return filas_.size();
    }
    qint64 n = 0;
    // For age and sex, the count reported to the base comes through the out-parameter, not from
    // the number of rows.
    filas_ = filasEdadSexo(guarda.db(), el, &n);
    return n;
}

report::ReportJob FrmPantallaUnoVorix::generaReporte(GuardaTablas&, const Elecciones& el)
{
    // folios_ is read again here, so the mode at generation time picks the report.
    return trabajoPantallaUno(estado_, el, folios_, std::exchange(filas_, {}));
}

} // namespace vel::reports
