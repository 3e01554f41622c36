/*
 * Builds the data toolbars of the windows and draws their pictures in code. BarraDatos holds 13
 * buttons in record mode or 18 in dialog mode, numbered from 1, each emitting botonPulsado with
 * its number. A hidden twin action per button carries its keyboard shortcut on the window, enabled
 * only while the button can be used or a replacement action is set. A single button, the stop,
 * takes Tab focus, and arrow keys move it among usable buttons; TeclasSobreCajas keeps the
 * shortcuts from being taken by edit boxes, and the free functions find a window's bar and set its
 * enabled buttons and icons.
 */
#include "ui/barra.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QToolButton>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>

namespace vel::ui {

namespace {

// Caption and tooltip of one button; an empty caption leaves the button without text.
struct BotonDef {
    const char* titulo;
    const char* ayuda;
};

// Record bar in button order: array position plus 1 is the number botonPulsado carries.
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

// Dialog bar: only buttons 1 to 4, 6 and 7 are shown, the rest exist so the numbering holds.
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

// One flat, consistent picture set drawn in code on a 32-unit grid, so the
// toolbars look the same under every style and scale cleanly.
const QColor kAzul(47, 111, 159);
const QColor kAzulOscuro(29, 77, 112);
const QColor kVerde(58, 154, 74);
const QColor kRojo(200, 67, 59);
const QColor kNaranja(224, 138, 44);
const QColor kTinta(70, 78, 88);

// Shared background of the new, edit and query pictures: a sheet with a folded top-right corner
// and three ruled lines, in 32-unit coordinates.
void hoja(QPainter& p)
{
    QPainterPath h;
    h.moveTo(7, 3);
    h.lineTo(19, 3);
    h.lineTo(25, 9);
    h.lineTo(25, 29);
    h.lineTo(7, 29);
    h.closeSubpath();
    p.setPen(QPen(kTinta, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    p.drawPath(h);
    p.setBrush(QColor(220, 226, 232));
    p.drawPolygon(QPolygonF({QPointF(19, 3), QPointF(19, 9), QPointF(25, 9)}));
    p.setPen(QPen(QColor(170, 178, 186), 1.2));
    for (int y : {13, 17, 21})
        p.drawLine(QPointF(10, y), QPointF(21, y));
}

// Arrow of the move pictures, 12 units wide around x: for izquierda d is -1, so the tip sits at
// x-6 and the base at x+6, from y 7 to 25.
void triangulo(QPainter& p, qreal x, bool izquierda)
{
    const qreal d = izquierda ? -1 : 1;
    p.drawPolygon(QPolygonF({QPointF(x - 6 * d, 7), QPointF(x + 6 * d, 16), QPointF(x - 6 * d, 25)}));
}

// Draws picture `indice` on a 32 by 32 grid, setting pen and brush case by case; several indexes
// share a picture (5 and 20, 6 and 19, 8 and 18, 9 and 17, 10 and 16), and an index without a case
// draws nothing.
void dibuja(QPainter& p, int indice)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QPen fino(kTinta, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (indice) {
    // Pictures 1 and 4 add a bar at the far edge of the arrow; 2 and 3 are the arrow alone.
    case 1: case 2: case 3: case 4: {
        p.setPen(QPen(kAzulOscuro, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(kAzul);
        if (indice == 1) {
            p.drawRoundedRect(QRectF(7, 7, 4, 18), 1, 1);
            triangulo(p, 19, true);
        } else if (indice == 2) {
            triangulo(p, 16, true);
        } else if (indice == 3) {
            triangulo(p, 16, false);
        } else {
            triangulo(p, 13, false);
            p.drawRoundedRect(QRectF(21, 7, 4, 18), 1, 1);
        }
        break;
    }
    case 5: case 20: { // new: a sheet with a green plus
        hoja(p);
        p.setPen(Qt::NoPen);
        p.setBrush(kVerde);
        p.drawEllipse(QRectF(15, 15, 15, 15));
        p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(22.5, 18.5), QPointF(22.5, 26.5));
        p.drawLine(QPointF(18.5, 22.5), QPointF(26.5, 22.5));
        break;
    }
    case 6: case 19: { // edit: a sheet with a pencil
        hoja(p);
        p.save();
        p.translate(20, 19);
        p.rotate(45);
        p.setPen(QPen(QColor(120, 70, 20), 1.1));
        p.setBrush(kNaranja);
        p.drawRect(QRectF(-2.8, -11, 5.6, 15));
        p.setBrush(QColor(245, 214, 170));
        p.drawPolygon(QPolygonF({QPointF(-2.8, 4), QPointF(2.8, 4), QPointF(0, 9)}));
        p.setBrush(QColor(230, 140, 150));
        p.drawRect(QRectF(-2.8, -13.5, 5.6, 2.5));
        p.restore();
        break;
    }
    case 7: { // save: a floppy disk
        p.setPen(QPen(kAzulOscuro, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(kAzul);
        QPainterPath d;
        d.moveTo(5, 5);
        d.lineTo(23, 5);
        d.lineTo(27, 9);
        d.lineTo(27, 27);
        d.lineTo(5, 27);
        d.closeSubpath();
        p.drawPath(d);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(10, 5, 11, 8));
        p.setBrush(QColor(235, 240, 245));
        p.drawRect(QRectF(9, 17, 14, 10));
        p.setPen(Qt::NoPen);
        p.setBrush(kAzulOscuro);
        p.drawRect(QRectF(17, 6.5, 2.5, 5));
        break;
    }
    case 8: case 18: { // delete: a red bin
        p.setPen(QPen(QColor(130, 40, 35), 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(kRojo);
        p.drawPolygon(QPolygonF({QPointF(9, 10), QPointF(23, 10), QPointF(21.5, 28), QPointF(10.5, 28)}));
        p.drawRoundedRect(QRectF(6, 6.5, 20, 3.5), 1, 1);
        p.drawRect(QRectF(13, 4, 6, 2.5));
        p.setPen(QPen(QColor(255, 220, 215), 1.4, Qt::SolidLine, Qt::RoundCap));
        for (qreal x : {13.0, 16.0, 19.0})
            p.drawLine(QPointF(x, 13), QPointF(x, 25));
        break;
    }
    case 9: case 17: { // cancel: a red disc with a cross
        p.setPen(QPen(QColor(130, 40, 35), 1.2));
        p.setBrush(kRojo);
        p.drawEllipse(QRectF(4, 4, 24, 24));
        p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(11, 11), QPointF(21, 21));
        p.drawLine(QPointF(21, 11), QPointF(11, 21));
        break;
    }
    case 10: case 16: { // refresh: two green turning arrows
        p.setPen(QPen(kVerde, 3.2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        const QRectF r(7, 7, 18, 18);
        p.drawArc(r, 30 * 16, 140 * 16);
        p.drawArc(r, 210 * 16, 140 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(kVerde);
        p.drawPolygon(QPolygonF({QPointF(26, 4), QPointF(27, 13), QPointF(18.5, 10.5)}));
        p.drawPolygon(QPolygonF({QPointF(6, 28), QPointF(5, 19), QPointF(13.5, 21.5)}));
        break;
    }
    case 11: { // search: a magnifying glass
        p.setPen(QPen(kTinta, 2.2));
        p.setBrush(QColor(205, 228, 245));
        p.drawEllipse(QRectF(5, 5, 16, 16));
        p.setPen(QPen(kTinta, 4.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(19.5, 19.5), QPointF(27, 27));
        p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(8, 8, 10, 10), 100 * 16, 70 * 16);
        break;
    }
    case 12: { // help
        p.setPen(QPen(kAzulOscuro, 1.2));
        p.setBrush(kAzul);
        p.drawEllipse(QRectF(4, 4, 24, 24));
        // The question mark uses the application font at 18 units so it fills the disc at every
        // scale.
        QFont f = QApplication::font();
        f.setPixelSize(18);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(4, 4, 24, 24), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    case 13: { // close: a door with an arrow leaving it
        p.setPen(fino);
        p.setBrush(QColor(214, 188, 150));
        p.drawRect(QRectF(5, 4, 14, 24));
        p.setBrush(QColor(150, 105, 60));
        p.drawPolygon(QPolygonF({QPointF(5, 4), QPointF(14, 7), QPointF(14, 30), QPointF(5, 28)}));
        p.setPen(QPen(kRojo, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(17, 16), QPointF(28, 16));
        p.drawPolyline(QPolygonF({QPointF(24, 11.5), QPointF(28.5, 16), QPointF(24, 20.5)}));
        break;
    }
    case 14: { // print
        p.setPen(fino);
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
        p.setBrush(kVerde);
        p.drawEllipse(QRectF(24, 15, 3, 3));
        break;
    }
    case 15: { // query: a sheet under a magnifying glass
        hoja(p);
        p.setPen(QPen(kTinta, 1.8));
        p.setBrush(QColor(205, 228, 245, 220));
        p.drawEllipse(QRectF(13, 13, 11, 11));
        p.setPen(QPen(kTinta, 3.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(22.5, 22.5), QPointF(28, 28));
        break;
    }
    case 21: { // folder
        p.setPen(QPen(QColor(150, 110, 30), 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(QColor(236, 190, 90));
        p.drawPolygon(QPolygonF({QPointF(3, 8), QPointF(12, 8), QPointF(14, 11), QPointF(29, 11), QPointF(29, 26),
                                 QPointF(3, 26)}));
        p.setBrush(QColor(248, 210, 120));
        p.drawRect(QRectF(3, 14, 26, 12));
        break;
    }
    case 22: { // accept: a green disc with a tick
        p.setPen(QPen(QColor(30, 100, 45), 1.2));
        p.setBrush(kVerde);
        p.drawEllipse(QRectF(4, 4, 24, 24));
        p.setPen(QPen(Qt::white, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(10, 16.5), QPointF(14.5, 21), QPointF(22.5, 11.5)}));
        break;
    }
    default:
        break;
    }
}

// A box of the window would take some of the toolbar's keys as its own
// (Ctrl+Home, Ctrl+End and Ctrl+Delete move or delete in a line edit): while
// the button is enabled the key is the toolbar's.
class TeclasSobreCajas : public QObject {
public:
    // Filters every event of the application; as a child of `padre`, it is removed with it.
    TeclasSobreCajas(QWidget* ventana, const QVector<QAction*>& teclas, QObject* padre)
        : QObject(padre), ventana_(ventana), teclas_(teclas)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Only shortcut overrides aimed at a widget inside the window are considered.
        if (e->type() != QEvent::ShortcutOverride || !o->isWidgetType()
            || !ventana_->isAncestorOf(static_cast<QWidget*>(o)))
            return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        // The keypad modifier is dropped so a keypad key matches the shortcut of its main-keyboard
        // twin.
        const QKeySequence tecla(QKeyCombination(k->modifiers() & ~Qt::KeypadModifier, Qt::Key(k->key())));
        for (const QAction* t : teclas_)
            if (t->isEnabled() && t->shortcut() == tecla)
                return true; // left unaccepted: the shortcut runs
        return false;
    }

private:
    QWidget* ventana_;
    QVector<QAction*> teclas_;
};

} // namespace

// Draws the picture at 16, 22, 32 and 64 pixels, scaling the 32-unit drawing by side/32 (0.5 for
// 16, 2 for 64), so the icon can pick a sharp size; indexes outside 1 to 22 give an empty icon.
QIcon iconoBarra(int indice)
{
    if (indice < 1 || indice > 22)
        return {};
    QIcon icono;
    for (int lado : {16, 22, 32, 64}) {
        QPixmap pm(lado, lado);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.scale(lado / 32.0, lado / 32.0);
        dibuja(p, indice);
        p.end();
        icono.addPixmap(pm);
    }
    return icono;
}

BarraDatos::BarraDatos(Tipo tipo, QWidget* parent) : QToolBar(parent), tipo_(tipo)
{
    // barraDe finds the bar by this object name.
    setObjectName(QStringLiteral("tbrDatos"));
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(22, 22));
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);

    const BotonDef* defs = tipo == Tipo::Registro ? kRegistro : kDialogo;
    const int n = tipo == Tipo::Registro ? 13 : 18;
    // Button numbers start at 1; boton(i) returns botones_[i-1].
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
        // Record bar groups: moves 1 to 4, then 5 to 7, then 8 and 9, then 10 and 11, then the
        // rest.
        if (tipo == Tipo::Registro && (i == 4 || i == 7 || i == 9 || i == 11))
            addSeparator();
        if (tipo == Tipo::Dialogo && i == 4)
            addSeparator();
    }
    // Keys are set up only after every button exists, since preparaTeclas walks them all by
    // number.
    preparaTeclas(parent);
}

// Record bar keys are fixed by position; the dialog bar shares the move keys and gives its
// Cancelar F4, the key of the record bar's own Cancelar, while its other buttons get none.
QKeySequence BarraDatos::tecla(Tipo tipo, int indice)
{
    if (tipo == Tipo::Dialogo) {
        // Moves as on the record bar; Cancelar takes the record bar's own
        // (Esc is the pick list's to give or refuse).
        if (indice >= 1 && indice <= 4)
            return tecla(Tipo::Registro, indice);
        return indice == 7 ? QKeySequence(Qt::Key_F4) : QKeySequence();
    }
    static const QKeySequence teclas[13] = {
        QKeySequence(Qt::CTRL | Qt::Key_Home), QKeySequence(Qt::Key_PageUp), QKeySequence(Qt::Key_PageDown),
        QKeySequence(Qt::CTRL | Qt::Key_End),  QKeySequence(Qt::Key_F2),     QKeySequence(Qt::Key_F3),
        QKeySequence(Qt::Key_F5),              QKeySequence(Qt::CTRL | Qt::Key_G), QKeySequence(Qt::Key_F4),
        QKeySequence(Qt::CTRL | Qt::Key_B),    QKeySequence(Qt::CTRL | Qt::Key_Delete),
        QKeySequence(Qt::CTRL | Qt::Key_P),    QKeySequence(Qt::CTRL | Qt::Key_W),
    };
    return indice >= 1 && indice <= 13 ? teclas[indice - 1] : QKeySequence();
}

void BarraDatos::preparaTeclas(QWidget* ventana)
{
    // With no parent window the shortcuts live on the bar itself.
    ventana_ = ventana ? ventana : this;
    // Appends the key's native text to the tooltip, for example "Grabar Movimiento (Ctrl+G)" where
    // the system writes Ctrl.
    const auto nombra = [](QAction* a, const QKeySequence& k) {
        a->setToolTip(a->toolTip() + QStringLiteral(" (") + k.toString(QKeySequence::NativeText) + QLatin1Char(')'));
    };
    for (int i = 1; i <= cuenta(); ++i) {
        QAction* a = boton(i);
        const QKeySequence k = tecla(tipo_, i);
        // A twin is made for every button, keyed or not, so teclas_[i-1] always belongs to button
        // i.
        auto* t = new QAction(this);
        t->setObjectName(QStringLiteral("tbrDatos_tecla_%1").arg(i));
        teclas_.push_back(t);
        // The button's widget is filtered for arrow and activation keys and for its show and hide,
        // which move the stop.
        if (QWidget* b = widgetForAction(a))
            b->installEventFilter(this);
        // Any change to the button, such as enabling or hiding it, re-checks its key and the stop.
        connect(a, &QAction::changed, this, [this, i] {
            actualizaTecla(i);
            actualizaParada();
        });
        if (k.isEmpty()) {
            t->setEnabled(false);
            continue;
        }
        nombra(a, k);
        t->setShortcut(k);
        // The key works anywhere inside ventana_, not only while the bar has focus.
        t->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(t, &QAction::triggered, this, [this, i] { pulsaTecla(i); });
        ventana_->addAction(t);
        actualizaTecla(i);
    }
    // The pick lists accept with Enter in their boxes and grid.
    if (tipo_ == Tipo::Dialogo)
        nombra(boton(6), QKeySequence(Qt::Key_Enter));
    // The filter gets the twin actions to decide which keys to take from edit boxes, and is owned
    // by the bar.
    new TeclasSobreCajas(ventana_, teclas_, this);
    actualizaParada();
}

// A key is live while a replacement action is registered for it, or while its button is enabled
// and visible; twins without a key are not touched and stay disabled.
void BarraDatos::actualizaTecla(int indice)
{
    QAction* a = boton(indice);
    QAction* t = indice >= 1 && indice <= teclas_.size() ? teclas_[indice - 1] : nullptr;
    if (a && t && !t->shortcut().isEmpty())
        t->setEnabled(propias_.contains(indice) || (a->isEnabled() && a->isVisible()));
}

void BarraDatos::setAccionTecla(int indice, std::function<void()> accion)
{
    // Numbers outside the twin range are ignored; a second call for the same number replaces the
    // earlier action.
    if (indice < 1 || indice > teclas_.size())
        return;
    propias_.insert(indice, std::move(accion));
    actualizaTecla(indice);
}

void BarraDatos::enfoca(Qt::FocusReason razon)
{
    actualizaParada();
    // Before the bar is first laid out its buttons are all hidden: the
    // stop's button still takes the keyboard, which it shows once shown.
    QAction* a = boton(parada_);
    if (QWidget* b = widgetForAction(a); b && a->isEnabled() && a->isVisible())
        b->setFocus(razon);
}

// True only while the focus widget is one of the buttons; focus on the bar itself does not count.
bool BarraDatos::tieneFoco() const
{
    const QWidget* f = QApplication::focusWidget();
    for (QAction* a : botones_)
        if (f && widgetForAction(a) == f)
            return true;
    return false;
}

void BarraDatos::pulsaTecla(int indice)
{
    // A registered replacement runs even while its button is disabled or hidden.
    if (const auto propia = propias_.constFind(indice); propia != propias_.cend()) {
        (*propia)();
        return;
    }
    QAction* a = boton(indice);
    if (!a || !a->isEnabled())
        return;
    auto* b = qobject_cast<QToolButton*>(widgetForAction(a));
    // A button with a menu opens it instead of firing the button's own action.
    if (a->menu() && b)
        b->showMenu();
    else
        a->trigger();
}

bool BarraDatos::usable(int indice) const
{
    QAction* a = boton(indice);
    const QWidget* b = a ? widgetForAction(a) : nullptr;
    // A hidden widget covers the buttons the bar hid because they did not fit.
    return a && a->isEnabled() && a->isVisible() && b && !b->isHidden();
}

void BarraDatos::actualizaParada()
{
    // The stop stays while still usable, otherwise moves to the first usable button; with none
    // usable it keeps its number.
    if (!usable(parada_))
        for (int i = 1; i <= cuenta(); ++i)
            if (usable(i)) {
                parada_ = i;
                break;
            }
    // Only the stop takes Tab, so Tab enters the bar once and arrows move within it.
    for (int i = 1; i <= cuenta(); ++i)
        if (QWidget* b = widgetForAction(boton(i)))
            b->setFocusPolicy(i == parada_ ? Qt::TabFocus : Qt::NoFocus);
}

void BarraDatos::mueveParada(int paso, bool extremo)
{
    // With extremo the search starts past the end, so Home (paso 1) lands on the first usable
    // button and End (paso -1) on the last; otherwise it starts beside the stop. From stop 3 with
    // button 2 disabled, Left reaches 1; with nothing usable that way the stop stays.
    const int desde = extremo ? (paso > 0 ? 0 : cuenta() + 1) : parada_;
    for (int i = desde + paso; i >= 1 && i <= cuenta(); i += paso)
        if (usable(i)) {
            parada_ = i;
            break;
        }
    actualizaParada();
    // The new stop takes focus as by Tab.
    if (QWidget* b = widgetForAction(boton(parada_)))
        b->setFocus(Qt::TabFocusReason);
}

bool BarraDatos::eventFilter(QObject* o, QEvent* e)
{
    // The bar shows its buttons as it lays them out, and hides those that
    // do not fit: the stop follows.
    if (e->type() == QEvent::Show || e->type() == QEvent::Hide)
        actualizaParada();
    if (e->type() != QEvent::KeyPress)
        return QToolBar::eventFilter(o, e);
    int indice = 0;
    for (int i = 1; i <= cuenta() && !indice; ++i)
        if (widgetForAction(boton(i)) == o)
            indice = i;
    const auto* k = static_cast<QKeyEvent*>(e);
    // Keys with Ctrl, Alt or Meta pass on so the bar's shortcuts still reach the window; Shift
    // alone does not stop the handling.
    if (!indice || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return QToolBar::eventFilter(o, e);
    switch (k->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        mueveParada(-1, false);
        return true;
    case Qt::Key_Right:
    case Qt::Key_Down:
        mueveParada(1, false);
        return true;
    case Qt::Key_Home:
        mueveParada(1, true);
        return true;
    case Qt::Key_End:
        mueveParada(-1, true);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        pulsaTecla(indice);
        return true;
    default:
        return QToolBar::eventFilter(o, e);
    }
}

QAction* BarraDatos::boton(int indice) const
{
    // Numbers outside 1 to cuenta() give null.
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
    // Disabled buttons ignore the call.
    if (QAction* a = boton(indice); a && a->isEnabled())
        a->trigger();
}

// Menu items are numbered from 1 in menuPulsado; the split popup mode keeps the button's main part
// triggering botonPulsado while its arrow opens the menu. A bad button number gives null.
QMenu* BarraDatos::agregaMenu(int indice, const QStringList& items)
{
    QAction* a = boton(indice);
    if (!a)
        return nullptr;
    auto* m = new QMenu(this);
    m->setObjectName(QStringLiteral("tbrDatos_%1_menu").arg(indice));
    for (int i = 0; i < items.size(); ++i) {
        QAction* item = m->addAction(items[i]);
        item->setObjectName(QStringLiteral("tbrDatos_%1_%2").arg(indice).arg(i + 1));
        connect(item, &QAction::triggered, this, [this, indice, i] { Q_EMIT menuPulsado(indice, i + 1); });
    }
    a->setMenu(m);
    if (auto* b = qobject_cast<QToolButton*>(widgetForAction(a)))
        b->setPopupMode(QToolButton::MenuButtonPopup);
    return m;
}

QMenu* BarraDatos::menu(int indice) const
{
    QAction* a = boton(indice);
    return a ? a->menu() : nullptr;
}

QAction* BarraDatos::itemMenu(int indice, int item) const
{
    QMenu* m = menu(indice);
    if (!m)
        return nullptr;
    const QList<QAction*> items = m->actions();
    return item >= 1 && item <= items.size() ? items[item - 1] : nullptr;
}

void BarraDatos::pulsaMenu(int indice, int item)
{
    QAction* a = itemMenu(indice, item);
    // Both the item and its button must be enabled.
    if (a && a->isEnabled() && habilitado(indice))
        a->trigger();
}

// Accepts the bar itself or a window holding a child named tbrDatos; null otherwise.
BarraDatos* barraDe(QWidget* frm)
{
    if (!frm)
        return nullptr;
    if (auto* b = qobject_cast<BarraDatos*>(frm); b)
        return b;
    return frm->findChild<BarraDatos*>(QStringLiteral("tbrDatos"));
}

// Mode 1 enables only buttons 8 and 9 and disables the rest; mode 2 is the reverse. Any other mode
// returns on the first button and changes nothing. Only the first 13 buttons are touched, so 14 to
// 18 on a dialog bar keep their state.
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
        else
            return;
        // setEnabled emits changed, which updates the button's key and the stop.
        barra->boton(i)->setEnabled(activo);
    }
}

void ConfiguraBarra(QWidget* frm, int estilo)
{
    BarraDatos* barra = barraDe(frm);
    if (!barra)
        return;
    // Button i gets picture kImagenes[i-1]: button 1 picture 1, button 5 picture 20.
    for (int i = 1; i <= 13 && i <= barra->cuenta(); ++i)
        barra->boton(i)->setIcon(iconoBarra(kImagenes[i - 1]));
    // Styles 2 and 3 give buttons 6 and 7 the tick and cross pictures; on a dialog bar these are
    // Aceptar and Cancelar.
    if (estilo == 2 || estilo == 3) {
        if (QAction* a = barra->boton(6))
            a->setIcon(iconoBarra(22));
        if (QAction* a = barra->boton(7))
            a->setIcon(iconoBarra(17));
    }
}

} // namespace vel::ui
