#include "ui/barra.h"

#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>

namespace vel::ui {

namespace {

struct BotonDef {
    const char* titulo;
    const char* ayuda;
};

const BotonDef kRegistro[13] = {
    {"Primero", "Primero"},
    {"Anterior", "Anterior"},
    {"Siguiente", "Siguiente"},
    {"Ultimo", "Último"},
    {"Altas", "Altas de registros"},
    {"Cambios", "Cambios de Registros"},
    {"Refrescar", "Refrescar"},
    {"Grabar", "Grabar Movimiento"},
    {"Cancelar", "Cancelar Movimiento"},
    {"Buscar", "Buscar"},
    {"Bajas", "Bajas de registros"},
    {"Imprimir", "Imprimir"},
    {"Cerrar", "Cerrar"},
};

const BotonDef kDialogo[18] = {
    {"Primero", "Primero"},
    {"Anterior", "Anterior"},
    {"Siguiente", "Siguiente"},
    {"Ultimo", "Último"},
    {"", ""},
    {"Aceptar", "Aceptar"},
    {"Cancelar", "Cancelar"},
    {"", "Aceptar"},
    {"", "Borrar"},
    {"", "Cancelar"},
    {"", "Refrescar"},
    {"", "Buscar"},
    {"", ""},
    {"", "Ayuda"},
    {"", ""},
    {"", "Imprimir"},
    {"", ""},
    {"", "Salir"},
};

// Pictures of buttons 1 to 13, as indexes of the shared list.
const int kImagenes[13] = {1, 2, 3, 4, 20, 19, 16, 7, 17, 11, 18, 14, 13};

QIcon impresora()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 3, 14, 10));
    p.setBrush(QColor(150, 160, 175));
    p.drawRoundedRect(QRectF(3, 12, 26, 12), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 19, 14, 10));
    p.setPen(QPen(QColor(110, 110, 110), 1));
    p.drawLine(QPointF(11, 23), QPointF(21, 23));
    p.drawLine(QPointF(11, 26), QPointF(19, 26));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(80, 190, 90));
    p.drawEllipse(QRectF(24, 15, 3, 3));
    return QIcon(pm);
}

} // namespace

QIcon iconoBarra(int indice)
{
    QStyle* s = QApplication::style();
    auto std = [s](QStyle::StandardPixmap sp) { return s ? s->standardIcon(sp) : QIcon(); };
    switch (indice) {
    case 1: return std(QStyle::SP_MediaSkipBackward);
    case 2: return std(QStyle::SP_MediaSeekBackward);
    case 3: return std(QStyle::SP_MediaSeekForward);
    case 4: return std(QStyle::SP_MediaSkipForward);
    case 5: case 20: return std(QStyle::SP_FileIcon);
    case 6: case 19: return std(QStyle::SP_FileDialogDetailedView);
    case 7: return std(QStyle::SP_DialogSaveButton);
    case 8: case 18: return std(QStyle::SP_TrashIcon);
    case 9: case 17: return std(QStyle::SP_DialogCancelButton);
    case 10: case 16: return std(QStyle::SP_BrowserReload);
    case 11: return std(QStyle::SP_FileDialogContentsView);
    case 12: return std(QStyle::SP_DialogHelpButton);
    case 13: return std(QStyle::SP_DialogCloseButton);
    case 14: return impresora();
    case 15: return std(QStyle::SP_FileDialogInfoView);
    case 21: return std(QStyle::SP_DirIcon);
    case 22: return std(QStyle::SP_DialogOkButton);
    default: return {};
    }
}

BarraDatos::BarraDatos(Tipo tipo, QWidget* parent) : QToolBar(parent), tipo_(tipo)
{
    setObjectName(QStringLiteral("tbrDatos"));
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(22, 22));
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);

    const BotonDef* defs = tipo == Tipo::Registro ? kRegistro : kDialogo;
    const int n = tipo == Tipo::Registro ? 13 : 18;
    for (int i = 1; i <= n; ++i) {
        const BotonDef& d = defs[i - 1];
        auto* a = addAction(QString::fromUtf8(d.titulo));
        a->setObjectName(QStringLiteral("tbrDatos_%1").arg(i));
        a->setToolTip(QString::fromUtf8(d.ayuda));
        // Buttons without caption on the pick lists are never used.
        if (tipo == Tipo::Dialogo && (i == 5 || i > 7))
            a->setVisible(false);
        connect(a, &QAction::triggered, this, [this, i] { Q_EMIT botonPulsado(i); });
        botones_.push_back(a);
        if (tipo == Tipo::Registro && (i == 4 || i == 7 || i == 9 || i == 11))
            addSeparator();
        if (tipo == Tipo::Dialogo && i == 4)
            addSeparator();
    }
}

QAction* BarraDatos::boton(int indice) const
{
    if (indice < 1 || indice > botones_.size())
        return nullptr;
    return botones_[indice - 1];
}

bool BarraDatos::habilitado(int indice) const
{
    const QAction* a = boton(indice);
    return a && a->isEnabled();
}

void BarraDatos::pulsa(int indice)
{
    if (QAction* a = boton(indice); a && a->isEnabled())
        a->trigger();
}

BarraDatos* barraDe(QWidget* frm)
{
    if (!frm)
        return nullptr;
    if (auto* b = qobject_cast<BarraDatos*>(frm); b)
        return b;
    return frm->findChild<BarraDatos*>(QStringLiteral("tbrDatos"));
}

void HabilitaBotones(int modo, QWidget* frm)
{
    BarraDatos* barra = barraDe(frm);
    if (!barra)
        return;
    for (int i = 1; i <= 13 && i <= barra->cuenta(); ++i) {
        bool activo;
        if (modo == 1)
            activo = i == 8 || i == 9;
        else if (modo == 2)
            activo = i != 8 && i != 9;
        else if (modo == 3)
            activo = i <= 4 || i == 12 || i == 13;
        else
            return;
        barra->boton(i)->setEnabled(activo);
    }
}

void ConfiguraBarra(QWidget* frm, int estilo)
{
    BarraDatos* barra = barraDe(frm);
    if (!barra)
        return;
    for (int i = 1; i <= 13 && i <= barra->cuenta(); ++i)
        barra->boton(i)->setIcon(iconoBarra(kImagenes[i - 1]));
    if (estilo == 2 || estilo == 3) {
        if (QAction* a = barra->boton(6))
            a->setIcon(iconoBarra(22));
        if (QAction* a = barra->boton(7))
            a->setIcon(iconoBarra(17));
    }
}

} // namespace vel::ui
