/*
 * A read-only window that steps through the detailed cause list one row at a time: nine boxes,
 * three decoded labels and six flag check boxes, all fed by column number from the current row of
 * a Navegador. Rows arrive through carga, at opening from MuestraCatListaDetallada, from the
 * refresh button, or from the Buscar button, which asks a hook for a set of causes and reloads
 * with that criterion. The Tabla button runs a function set from outside through setAbreTabla.
 * Both extra buttons are enabled only while their hook exists, checked again on each show and each
 * load.
 */
#include "catalogs/frm_cat_lista_detallada.h"

#include "catalogs/imprime_catalogos.h"
#include "catalogs/ventana_comun.h"
#include "db/database.h"
#include "db/program_state.h"
#include "ui/barra.h"
#include "ui/campo.h"
#include "ui/espera.h"
#include "ui/ganchos.h"
#include "ui/prompter.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vel::catalogs {

namespace {

// One process-wide slot, empty until setAbreTabla fills it; every window of this class shares it.
std::function<void(QWidget*)>& abreTabla()
{
    static std::function<void(QWidget*)> f;
    return f;
}

// Eats the clicks and keys that would change a check box.
class SoloLectura : public QObject {
public:
    using QObject::QObject;
    // Returning true swallows the event, so clicks and keys never reach the check box; painting
    // and every other event go through.
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return true;
        default:
            return false;
        }
    }
};

// Result column shown by each box; the check boxes take columns 7 to 12.
const int kColumnaDeCaja[] = {0, 1, 2, 3, 4, 5, 6, 13, 14};

} // namespace

void FrmCatListaDetallada::setAbreTabla(std::function<void(QWidget*)> abre) { abreTabla() = std::move(abre); }

// No search columns and default rules: this window only steps through rows.
FrmCatListaDetallada::FrmCatListaDetallada(db::ProgramState& estado, ui::Prompter& prompter, QWidget* parent)
    : QWidget(parent), estado_(estado), prompter_(prompter), nav_({}, {})
{
    setObjectName(QStringLiteral("frmCatListaDetallada"));
    setWindowTitle(QStringLiteral("Lista Detallada"));
    construye();
}

FrmCatListaDetallada::~FrmCatListaDetallada() = default;

void FrmCatListaDetallada::construye()
{
    QWidget* pagina = armaVentana(this, QStringLiteral("LISTA DETALLADA"), barra_);
    connect(barra_, &ui::BarraDatos::botonPulsado, this, &FrmCatListaDetallada::enBoton);
    auto* g = new QGridLayout(pagina);

    const int largos[] = {4, 250, 1, 3, 1, 3, 1, 4, 4};
    const char* ayudas[] = {"", "", "", "Edad Inicial", "Clave Edad inicial", "Edad Final", "Clave Edad Fianl", "", ""};
    // Box 1, the description, is a three-line read-only text; every other box is a single-line
    // read-only box.
    for (int i = 0; i < 9; ++i) {
        QWidget* w;
        if (i == 1) {
            auto* t = new QPlainTextEdit(pagina);
            t->setReadOnly(true);
            t->setFixedHeight(t->fontMetrics().lineSpacing() * 3 + 10);
            w = t;
        } else {
            ui::CampoTexto* t = creaCaja(pagina, i, largos[i], QString(), prompter_);
            t->setReadOnly(true);
            t->setMaxLength(32767); // shows the stored value whole
            t->setEnterAvanza(false);
            w = t;
        }
        w->setObjectName(QStringLiteral("txtDatos_%1").arg(i));
        w->setToolTip(QString::fromUtf8(ayudas[i]));
        cajas_.insert(i, w);
    }
    // Labels 8, 5 and 7 sit beside the sex box and the two age-unit boxes and show their decoded
    // meaning.
    for (int i : {8, 5, 7}) {
        auto* l = new QLabel(pagina);
        l->setObjectName(QStringLiteral("lblDatos_%1").arg(i));
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 8);
        etiquetas_.insert(i, l);
    }
    auto etiqueta = [&](const QString& t) {
        auto* l = new QLabel(t, pagina);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    auto fila = [&](std::initializer_list<QWidget*> ws) {
        auto* h = new QHBoxLayout;
        for (QWidget* w : ws)
            h->addWidget(w);
        h->addStretch();
        return h;
    };
    // Layout rows: key, description, sex, age range, the flags frame, the TELVANA grouping, the
    // leading-causes criterion, then the buttons.
    g->addWidget(etiqueta(QStringLiteral("Clave :")), 0, 0);
    g->addLayout(fila({cajas_[0]}), 0, 1);
    g->addWidget(etiqueta(QStringLiteral("Descripción :")), 1, 0, Qt::AlignTop | Qt::AlignRight);
    g->addWidget(cajas_[1], 1, 1);
    g->addWidget(etiqueta(QStringLiteral("Sexo :")), 2, 0);
    g->addLayout(fila({cajas_[2], etiquetas_[8]}), 2, 1);
    g->addWidget(etiqueta(QStringLiteral("Rango de Edad :")), 3, 0);
    g->addLayout(fila({new QLabel(QStringLiteral("De :"), pagina), cajas_[3], cajas_[4], etiquetas_[5],
                       new QLabel(QStringLiteral("A :"), pagina), cajas_[5], cajas_[6], etiquetas_[7]}),
                 3, 1);

    auto* fra = new QGroupBox(pagina);
    fra->setObjectName(QStringLiteral("fraCausa"));
    auto* gf = new QGridLayout(fra);
    auto* soloLectura = new SoloLectura(fra);
    const char* nombres[] = {"Trivial", "Erradicada", "Notificación Obligatoria", "Notificación Inmediata",
                             "No Defunción", "Asterisco"};
    for (int i = 0; i < 6; ++i) {
        auto* c = new QCheckBox(QString::fromUtf8(nombres[i]), fra);
        c->setObjectName(QStringLiteral("chkTipo_%1").arg(i));
        // The flags are shown, never changed here; a disabled box would be
        // greyed past reading, so these take neither the mouse nor the keyboard.
        c->installEventFilter(soloLectura);
        c->setFocusPolicy(Qt::NoFocus);
        chk_.insert(i, c);
        gf->addWidget(c, i / 3, i % 3);
    }
    g->addWidget(fra, 4, 0, 1, 2);
    g->addWidget(etiqueta(QStringLiteral("Agrupación para la Lista TELVANA")), 5, 0);
    g->addLayout(fila({cajas_[7]}), 5, 1);
    g->addWidget(etiqueta(QStringLiteral("Criterio para las Principales Causas :")), 6, 0);
    g->addLayout(fila({cajas_[8]}), 6, 1);

    cmdAceptar_ = new QPushButton(QStringLiteral("&Tabla"), pagina);
    cmdAceptar_->setObjectName(QStringLiteral("cmdAceptar"));
    cmdBuscar_ = new QPushButton(QStringLiteral("&Buscar"), pagina);
    cmdBuscar_->setObjectName(QStringLiteral("cmdBuscar"));
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(cmdAceptar_);
    botones->addWidget(cmdBuscar_);
    g->addLayout(botones, 7, 0, 1, 2);
    g->setRowStretch(8, 1);
    // Tabla hands this window to the hook; without a hook the click does nothing.
    connect(cmdAceptar_, &QPushButton::clicked, this, [this] {
        if (abreTabla())
            abreTabla()(this);
    });
    // Buscar asks the hook for causes; an empty optional keeps the rows shown, otherwise the list
    // is re-read for exactly those causes.
    connect(cmdBuscar_, &QPushButton::clicked, this, [this] {
        const auto& buscar = ui::ganchosConsulta().buscarCausas;
        if (!buscar)
            return;
        if (std::optional<QStringList> causas = buscar(this))
            CargaListaDetallada(CriterioCie10::deCausas(*causas));
    });
    actualizaBotones();
    ajustaTamano(this, barra_, 720, 460);
}

// The hooks can be set after the window is built, so the buttons are rechecked on show and on each
// load.
void FrmCatListaDetallada::actualizaBotones()
{
    cmdAceptar_->setEnabled(static_cast<bool>(abreTabla()));
    cmdBuscar_->setEnabled(static_cast<bool>(ui::ganchosConsulta().buscarCausas));
}

void FrmCatListaDetallada::showEvent(QShowEvent* e)
{
    actualizaBotones();
    QWidget::showEvent(e);
}

// The move buttons are enabled only when there are rows; a button without an action is skipped.
void FrmCatListaDetallada::carga(std::shared_ptr<const db::RowSet> filas)
{
    nav_.carga(std::move(filas));
    for (int i = 1; i <= 4; ++i)
        if (QAction* a = barra_->boton(i))
            a->setEnabled(nav_.total() > 0);
    actualizaBotones();
    muestraActual();
}

// Reads under the wait cursor, catching database and other standard exceptions and naming the
// cause. With no rows the old rows stay and false is returned; on success the new rows are loaded.
bool FrmCatListaDetallada::CargaListaDetallada(const CriterioCie10& criterio)
{
    std::shared_ptr<const db::RowSet> filas;
    QString falla;
    {
        const ui::CursorEspera espera;
        try {
            filas = leeListaDetallada(estado_.cnBase, criterio);
        } catch (const db::DbError& e) {
            falla = db::causaMotor(e);
        } catch (const std::exception& e) {
            falla = QString::fromUtf8(e.what());
        }
    }
    if (!filas) {
        prompter_.aviso(QStringLiteral("No se pudo leer el catálogo: ") + falla, kTituloListaDetallada,
                        ui::Prompter::Icono::Critico);
        return false;
    }
    carga(filas);
    return true;
}

// Box i shows column kColumnaDeCaja[i], so box 7 shows column 13 and box 8 column 14; columns 2, 4
// and 6 are also decoded into the labels.
void FrmCatListaDetallada::muestraActual()
{
    for (int i = 0; i < 9; ++i) {
        const QString t = nav_.textoDe(kColumnaDeCaja[i]);
        if (auto* l = qobject_cast<QLineEdit*>(cajas_[i]))
            l->setText(t);
        else if (auto* p = qobject_cast<QPlainTextEdit*>(cajas_[i]))
            p->setPlainText(t);
    }
    etiquetas_[8]->setText(decodificaSexo(nav_.textoDe(2)));
    etiquetas_[5]->setText(decodificaUnidad(nav_.textoDe(4)));
    etiquetas_[7]->setText(decodificaUnidad(nav_.textoDe(6)));
    // Check box i is ticked only when column 7+i is exactly "1"; any other text, blanks included,
    // leaves it clear.
    for (int i = 0; i < 6; ++i)
        chk_[i]->setChecked(nav_.textoDe(7 + i) == QLatin1String("1"));
}

void FrmCatListaDetallada::pulsa(int boton) { barra_->pulsa(boton); }

// Buttons 1 to 4 move and beep at either end; 7 re-reads the whole list while a status message
// shows; 12 prints; 13 closes.
void FrmCatListaDetallada::enBoton(int boton)
{
    bool ok = true;
    switch (boton) {
    case 1: ok = nav_.primero(); break;
    case 2: ok = nav_.anterior(); break;
    case 3: ok = nav_.siguiente(); break;
    case 4: ok = nav_.ultimo(); break;
    case 7: {
        // The message object lives for the whole reload, so the status text stays up until the
        // reload ends.
        const MensajeTemporal mensaje(estado_, QStringLiteral("Actualizando, espere por favor......"));
        CargaListaDetallada(CriterioCie10::todo());
        return;
    }
    case 12: ImprimeCatListaDet(estado_, prompter_); return;
    case 13: cierraVentana(this); return;
    default: return;
    }
    if (!ok)
        prompter_.beep();
    muestraActual();
}

// The full list is read before any window is made, so a failed read opens nothing; only database
// errors are caught here.
QWidget* MuestraCatListaDetallada(db::ProgramState& estado, ui::Prompter& prompter, const Anfitrion& anfitrion)
{
    std::shared_ptr<const db::RowSet> filas;
    QString falla;
    {
        const ui::CursorEspera espera;
        try {
            filas = leeListaDetallada(estado.cnBase, CriterioCie10::todo());
        } catch (const db::DbError& e) {
            falla = db::causaMotor(e);
        }
    }
    if (!filas) {
        prompter.aviso(QStringLiteral("No se pudo leer el catálogo: ") + falla, kTituloListaDetallada,
                       ui::Prompter::Icono::Critico);
        return nullptr;
    }
    const QString clave = QStringLiteral("frmCatListaDetallada");
    auto* frm = qobject_cast<FrmCatListaDetallada*>(
        anfitrion.muestra(clave, [&]() -> QWidget* { return new FrmCatListaDetallada(estado, prompter); }));
    if (!frm)
        return nullptr;
    // The window is then set to browse buttons, loaded, sized to its content and the area, placed,
    // and the key box takes the focus.
    ui::HabilitaBotones(2, frm);
    ui::ConfiguraBarra(frm, 0);
    frm->carga(filas);
    abarcaContenido(frm);
    cabeEnArea(frm);
    coloca(frm, 4, 4);
    enfocaPrimera({frm->caja(0)});
    return frm;
}

} // namespace vel::catalogs
