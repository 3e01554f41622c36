/*
 * Builds the modal login dialog, with the emblem on the left, a heading, a label and the user and
 * password boxes on the right, and Aceptar and Cancelar below. Both buttons go through
 * cmdAccion_Click with their index. Aceptar passes the two box texts to Acceso::ValidaUsuario and
 * accepts only on success; otherwise it shows a message and keeps the dialog open. Cancelar
 * rejects. The widgets are public members, and the labels and buttons are reached by index in
 * vectors that the initializer list sizes before the constructor fills them.
 */
#include "shell/frm_inicio.h"

#include "shell/acceso.h"
#include "shell/fondo.h"
#include "ui/campo.h"
#include "ui/prompter.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vel::shell {

FrmInicio::FrmInicio(ui::Prompter& prompter, QWidget* parent)
    : QDialog(parent), lblLabels(3, nullptr), cmdAccion(2, nullptr), prompter_(prompter)
{
    setObjectName(QStringLiteral("frmInicio"));
    setWindowTitle(QStringLiteral("Acceso - VELMORIAS"));
    setModal(true);

    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(emblema(84));
    Image1->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    lblLabels[2] = new QLabel(QStringLiteral("Subsistema de Registro de Velmorias"));
    QFont titulo = lblLabels[2]->font();
    titulo.setBold(true);
    titulo.setPointSizeF(titulo.pointSizeF() * 1.3);
    lblLabels[2]->setFont(titulo);
    lblLabels[2]->setStyleSheet(QStringLiteral("color: #1d4d70;"));

    Label1 = new QLabel(QStringLiteral("2016"));
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("color: #5a6b78;"));

    // Both boxes are built alike; each has a fixed width of eight W characters plus 16 pixels,
    // enough for the longer limit of eight.
    auto caja = [this](const QString& nombre, int largo) {
        auto* c = new ui::CampoTexto;
        c->setObjectName(nombre);
        c->setMaxLength(largo);
        c->setAvanzaAlLlenar(true);
        // Enter presses Aceptar, from either box.
        c->setEnterAvanza(false);
        c->setPrompter(&prompter_);
        c->setFixedWidth(c->fontMetrics().horizontalAdvance(QStringLiteral("WWWWWWWW")) + 16);
        return c;
    };
    // The user box takes at most 5 characters and the password box at most 8.
    txtUserName = caja(QStringLiteral("txtUserName"), 5);
    txtPassword = caja(QStringLiteral("txtPassword"), 8);
    txtPassword->setEchoMode(QLineEdit::Password);

    lblLabels[0] = new QLabel(QStringLiteral("&Usuario :"));
    lblLabels[1] = new QLabel(QStringLiteral("&Clave :"));
    // The buddies make the mnemonics on the labels move focus into their boxes.
    lblLabels[0]->setBuddy(txtUserName);
    lblLabels[1]->setBuddy(txtPassword);
    // All three labels get their names here, including the heading at index 2 created above.
    for (int i = 0; i < 3; ++i)
        lblLabels[i]->setObjectName(QStringLiteral("lblLabels_%1").arg(i));

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(10);
    form->addRow(lblLabels[0], txtUserName);
    form->addRow(lblLabels[1], txtPassword);

    auto* derecha = new QVBoxLayout;
    derecha->setSpacing(4);
    derecha->addWidget(lblLabels[2]);
    derecha->addWidget(Label1);
    derecha->addSpacing(16);
    derecha->addLayout(form);
    derecha->addStretch();

    auto* cuerpo = new QHBoxLayout;
    cuerpo->setSpacing(20);
    cuerpo->addWidget(Image1, 0, Qt::AlignTop);
    cuerpo->addLayout(derecha, 1);

    const char* textos[2] = {"&Aceptar", "&Cancelar"};
    for (int i = 0; i < 2; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(textos[i]));
        b->setObjectName(QStringLiteral("cmdAccion_%1").arg(i));
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("Cancelar")) + 32);
        // With autoDefault off, giving focus to Cancelar does not make it the default, so Enter
        // stays on Aceptar.
        b->setAutoDefault(false);
        // The index is captured by value, so each button reports its own position in cmdAccion.
        connect(b, &QPushButton::clicked, this, [this, i] { cmdAccion_Click(i); });
        cmdAccion[i] = b;
    }
    cmdAccion[0]->setDefault(true);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(cmdAccion[0]);
    botones->addWidget(cmdAccion[1]);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(24, 20, 24, 16);
    lay->setSpacing(16);
    lay->addLayout(cuerpo);
    lay->addLayout(botones);
    // The dialog takes the layout's size hint and cannot be resized.
    lay->setSizeConstraint(QLayout::SetFixedSize);

    // Focus set before the dialog is shown takes effect when it appears.
    txtUserName->setFocus();
}

bool FrmInicio::ValidaUsuario() const
{
    return Acceso::ValidaUsuario(txtUserName->text(), txtPassword->text());
}

void FrmInicio::cmdAccion_Click(int index)
{
    if (index == 0) {
        // A denied login leaves the dialog open; selecting the user name lets the next typing
        // replace it.
        if (!ValidaUsuario()) {
            prompter_.informa(QStringLiteral("Acceso Denegado, verifique Usuario y Contraseña por favor"),
                              QStringLiteral("Acceso - VELMORIAS"));
            txtUserName->setFocus();
            txtUserName->selectAll();
            return;
        }
        accept();
    } else if (index == 1) {
        // The rejected result is what the start-up's acceso reads as cancelling the login.
        reject();
    }
}

} // namespace vel::shell
