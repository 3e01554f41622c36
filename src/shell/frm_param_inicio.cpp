/*
 * Builds the modal start-up parameters dialog, where a state code and a year are viewed and
 * edited, and records in resultado_ how it closed. It opens in view mode with the frame disabled
 * and only Editar offered; Editar switches to edit mode, where Aceptar hands both texts to
 * rules_.guarda and acts on its four outcomes. While editing, alCambiarFoco checks a box through
 * rules_ as the focus leaves it, and validando_ keeps checks from re-entering while a check or a
 * save runs. Cancelar, Esc and the close box all end in cmdAccion_Click(1). ParametrosInicio first
 * asks the caller to close the other windows, then runs the dialog and returns its result.
 */
#include "shell/frm_param_inicio.h"

#include "db/program_state.h"
#include "ui/campo.h"
#include "ui/modal.h"
#include "ui/prompter.h"

#include <QApplication>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vel::shell {

FrmParamInicio::FrmParamInicio(db::ProgramState& estado, ui::Prompter& prompter, bool obligatorio, QWidget* parent,
                               QDate hoy)
    : QDialog(parent), lblDatos(4, nullptr), txtDatos(3, nullptr), cmdAccion(3, nullptr), estado_(estado),
      prompter_(prompter), rules_(estado, prompter, hoy), bParamObligatorio_(obligatorio)
{
    setObjectName(QStringLiteral("frmParamInicio"));
    setWindowTitle(QStringLiteral("Configuración de Velmorias"));
    setModal(true);

    lblDatos[2] = new QLabel(QStringLiteral("Parametros Iniciales "));
    QFont f = lblDatos[2]->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.25);
    lblDatos[2]->setFont(f);

    fraParamIni = new QFrame;
    fraParamIni->setObjectName(QStringLiteral("fraParamIni"));
    fraParamIni->setFrameShape(QFrame::StyledPanel);
    fraParamIni->setFrameShadow(QFrame::Sunken);

    // The boxes take digits only and are right aligned; each is wide enough for its limit plus
    // three zeros, so the four-digit year box fits seven.
    auto caja = [this](int i, int largo) {
        auto* c = new ui::CampoTexto;
        c->setObjectName(QStringLiteral("txtDatos_%1").arg(i));
        c->setConjunto(ui::CampoTexto::Conjunto::Digitos);
        c->setMaxLength(largo);
        c->setAvanzaAlLlenar(true);
        c->setPrompter(&prompter_);
        c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        c->setFixedWidth(c->fontMetrics().horizontalAdvance(QString(largo + 3, QLatin1Char('0'))) + 12);
        txtDatos[i] = c;
        return c;
    };
    // Index 0 is the two-digit state box and index 2 the four-digit year box.
    caja(0, 2);
    caja(2, 4);

    lblDatos[3] = new QLabel(QStringLiteral("&Estado  :"));
    lblDatos[0] = new QLabel(QStringLiteral("A&ño"));
    // The label named Estado, at index 3, belongs to txtDatos[0], and the label named Año, at
    // index 0, belongs to txtDatos[2]; the form rows keep the same pairing.
    lblDatos[3]->setBuddy(txtDatos[0]);
    lblDatos[0]->setBuddy(txtDatos[2]);
    for (int i : {0, 2, 3})
        lblDatos[i]->setObjectName(QStringLiteral("lblDatos_%1").arg(i));

    auto* form = new QFormLayout(fraParamIni);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->setContentsMargins(20, 14, 20, 14);
    form->setHorizontalSpacing(16);
    form->setVerticalSpacing(10);
    form->addRow(lblDatos[3], txtDatos[0]);
    form->addRow(lblDatos[0], txtDatos[2]);

    const char* textos[3] = {"&Aceptar", "&Cancelar", "&Editar"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(textos[i]));
        b->setObjectName(QStringLiteral("cmdAccion_%1").arg(i));
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("Cancelar")) + 32);
        connect(b, &QPushButton::clicked, this, [this, i] { cmdAccion_Click(i); });
        cmdAccion[i] = b;
    }
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(cmdAccion[0]);
    // Aceptar and Editar sit in the same place, and each mode shows only one of them.
    botones->addWidget(cmdAccion[2]);
    botones->addWidget(cmdAccion[1]);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(20, 16, 20, 16);
    lay->setSpacing(12);
    lay->addWidget(lblDatos[2]);
    fraParamIni->setMinimumWidth(300);
    lay->addWidget(fraParamIni);
    lay->addLayout(botones);
    lay->setSizeConstraint(QLayout::SetFixedSize);

    // The saved values are shown before the dialog enters view mode.
    const ParamMostrados p = leeParamMostrados();
    txtDatos[0]->setText(p.estado);
    txtDatos[2]->setText(p.ano);

    // The handler gets focus changes from the whole application and filters out the other windows
    // itself.
    connect(qApp, &QApplication::focusChanged, this, &FrmParamInicio::alCambiarFoco);
    modoVista();
}

bool FrmParamInicio::enEdicion() const
{
    // Edit mode is read from the frame's enabled state, which only modoVista and modoEdicion
    // change.
    return fraParamIni->isEnabled();
}

void FrmParamInicio::modoVista()
{
    cmdAccion[0]->setVisible(false);
    cmdAccion[2]->setVisible(true);
    cmdAccion[0]->setDefault(false);
    cmdAccion[2]->setDefault(true);
    fraParamIni->setEnabled(false);
    cmdAccion[2]->setFocus();
}

void FrmParamInicio::modoEdicion()
{
    cmdAccion[0]->setVisible(true);
    cmdAccion[2]->setVisible(false);
    cmdAccion[2]->setDefault(false);
    cmdAccion[0]->setDefault(true);
    fraParamIni->setEnabled(true);
    txtDatos[0]->setFocus();
    txtDatos[0]->selectAll();
}

void FrmParamInicio::cmdAccion_Click(int index)
{
    switch (index) {
    case 2:
        modoEdicion();
        break;
    case 0: {
        // While guarda runs, focus changes it causes are not checked again by alCambiarFoco.
        validando_ = true;
        const auto r = rules_.guarda(txtDatos[0]->text(), txtDatos[2]->text());
        validando_ = false;
        switch (r) {
        case ParamInicioRules::Resultado::Guardado:
            // The box shows the value now held in EstadoActual rather than the typed text.
            txtDatos[0]->setText(estado_.EstadoActual);
            resultado_ = ResultadoParametros::Guardados;
            accept();
            break;
        case ParamInicioRules::Resultado::EstadoInvalido:
            txtDatos[0]->setFocus();
            txtDatos[0]->selectAll();
            break;
        case ParamInicioRules::Resultado::AnoInvalido:
            txtDatos[2]->setFocus();
            txtDatos[2]->selectAll();
            break;
        case ParamInicioRules::Resultado::SinBase:
            // No database is open now: leaving without one ends the program.
            txtDatos[0]->setText(estado_.EstadoActual);
            // From here on, Cancelar reports Terminar.
            bParamObligatorio_ = true;
            modoVista();
            break;
        }
        break;
    }
    case 1:
        // Opened with obligatorio false, Cancelar gives Cerrada; after a SinBase save, or when
        // opened obligatory, it gives Terminar.
        resultado_ = bParamObligatorio_ ? ResultadoParametros::Terminar : ResultadoParametros::Cerrada;
        // This calls the base class directly, because the override below would call straight back
        // into this case.
        QDialog::reject();
        break;
    default:
        break;
    }
}

void FrmParamInicio::reject()
{
    // Esc and the close box arrive here, so they set resultado_ exactly as Cancelar does.
    cmdAccion_Click(1);
}

// A box is checked when the focus leaves it for another control of this
// window, except Cancelar; a button reached with the mouse checks on its own.
void FrmParamInicio::alCambiarFoco(QWidget* antes, QWidget* ahora)
{
    // No check runs while one is running, when focus goes nowhere or stays put, when it moves to
    // another window, or in view mode.
    if (validando_ || !ahora || ahora == antes || ahora->window() != this || !enEdicion())
        return;
    if (ahora == cmdAccion[1])
        return;
    // A button pressed with the mouse is skipped because its own click runs the full save checks.
    if (qobject_cast<QPushButton*>(ahora) && QApplication::mouseButtons() != Qt::NoButton)
        return;
    // Only leaving one of the two boxes triggers a check; i is that box's index in txtDatos.
    const int i = antes == txtDatos[0] ? 0 : antes == txtDatos[2] ? 2 : -1;
    if (i < 0)
        return;
    validando_ = true;
    const bool ok = i == 0 ? rules_.validaEstado(txtDatos[0]->text()) : rules_.validaAno(txtDatos[2]->text());
    if (!ok) {
        // A failed check pulls the focus back into the box that failed, with its text selected.
        txtDatos[i]->setFocus();
        txtDatos[i]->selectAll();
    }
    validando_ = false;
}

ResultadoParametros ParametrosInicio(db::ProgramState& estado, ui::Prompter& prompter, bool obligatorio,
                                     QWidget* parent, const std::function<bool()>& cierraOtras)
{
    // No other window may keep records of a database that is about to change.
    if (cierraOtras && !cierraOtras())
        return ResultadoParametros::Cerrada;
    // The parent may be nullptr, as it is when the start-up windows open this dialog.
    FrmParamInicio frm(estado, prompter, obligatorio, parent);
    // It closes itself right behind the question that creates an empty database.
    ui::ejecutaModal(frm);
    // The dialog is still alive here, so its result can be read after the modal run ends.
    return frm.resultado();
}

} // namespace vel::shell
