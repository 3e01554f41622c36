/*
 * Sets keyboard and focus behaviour for the whole application and orders a window's Tab chain by
 * its layouts. A proxy style paints dashed focus frames in a darkened highlight colour, and adds
 * one to focused buttons and tab labels. An event filter on the application adjusts widgets as
 * they are polished, handles Enter and Ctrl+Tab, and keeps the focus frame visible after mouse
 * focus. On each focus change it moves a single ring widget onto the area that took the keyboard.
 * ordenaTabulacionPorDisposicion walks layouts recursively, sorting items by row and column, and
 * links the collected controls with setTabOrder.
 */
#include "ui/teclado.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOption>
#include <QTabWidget>
#include <QTextEdit>
#include <algorithm>

namespace vel::ui {

namespace {

QColor colorFoco(const QPalette& p)
{
    // Both the dashed frame and the ring use this colour: the active highlight with its brightness
    // divided by 1.25.
    return p.color(QPalette::Active, QPalette::Highlight).darker(125);
}

// Draws the focus whatever way it came, and tells a focused button apart
// from the default one (which keeps the style's own frame).
class EstiloPrograma : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    // Only focus frames are replaced. An item view, or its viewport (whose parent is the view),
    // gets none, because the ring marks the whole view.
    void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p, const QWidget* w) const override
    {
        if (pe != PE_FrameFocusRect) {
            QProxyStyle::drawPrimitive(pe, opt, p, w);
            return;
        }
        // A grid's current cell: the ring around the whole grid says it.
        if (w && (qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QAbstractItemView*>(w->parentWidget())))
            return;
        p->save();
        p->setPen(QPen(colorFoco(opt->palette), 1, Qt::DashLine));
        p->setBrush(Qt::NoBrush);
        // With a 1-pixel pen, a rect of width w covers w+1 pixels, so shrinking it by one keeps
        // the right and bottom edges inside opt->rect.
        p->drawRect(opt->rect.adjusted(0, 0, -1, -1));
        p->restore();
    }

    // Draws the control as usual, then frames a focused button's focus rectangle or a tab's text,
    // grown one pixel each side. Copying through QStyleOption's operator= carries palette and
    // state into the focus option. The virtual call reaches the override above.
    void drawControl(ControlElement ce, const QStyleOption* opt, QPainter* p, const QWidget* w) const override
    {
        QProxyStyle::drawControl(ce, opt, p, w);
        if (!(opt->state & State_HasFocus))
            return;
        SubElement dentro;
        if (ce == CE_PushButton)
            dentro = SE_PushButtonFocusRect;
        else if (ce == CE_TabBarTabLabel)
            dentro = SE_TabBarTabText;
        else
            return;
        QStyleOptionFocusRect f;
        f.QStyleOption::operator=(*opt);
        f.rect = subElementRect(dentro, opt, w).adjusted(-1, -1, 1, 1);
        drawPrimitive(PE_FrameFocusRect, &f, p, w);
    }
};

// Checks every ancestor, not only the direct parent, so a button nested deeper in a button box
// still counts.
bool enCajaDeBotones(const QWidget* w)
{
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QDialogButtonBox*>(p))
            return true;
    return false;
}

// A button of the program's own windows: Qt's dialogs keep theirs.
bool botonPropio(const QPushButton* b)
{
    // After pule, any non-default button outside a button box has autoDefault cleared, so this is
    // true for exactly those buttons.
    return !b->isDefault() && !b->autoDefault() && !enCajaDeBotones(b);
}

// True only for text edits whose Tab moves focus; pule sets this on every one it polishes.
bool textoQueCambiaFoco(QObject* o)
{
    if (auto* t = qobject_cast<QPlainTextEdit*>(o))
        return t->tabChangesFocus();
    if (auto* t = qobject_cast<QTextEdit*>(o))
        return t->tabChangesFocus();
    return false;
}

// Controls whose own painting shows the focus faintly or not at all (areas,
// and boxes that show no caret as they take no typing): they get the ring.
bool llevaAnillo(const QWidget* w)
{
    // Popup windows, such as combo lists and completers, never get the ring.
    if (w->window()->windowType() == Qt::Popup)
        return false;
    const auto* caja = qobject_cast<const QLineEdit*>(w);
    return qobject_cast<const QAbstractScrollArea*>(w) || (caja && caja->isReadOnly());
}

// A ring over the edge of the area that holds the keyboard: inside it, so
// that neither a toolbar above nor the window's edge hides it.
class AnilloFoco : public QWidget {
public:
    // The ring lets clicks through to the area beneath and never takes the focus it marks.
    AnilloFoco()
    {
        setObjectName(QStringLiteral("anilloFoco"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

    // Becomes a raised child covering the whole area, so it is deleted with the area. anillo_ then
    // reads null and sigueFoco builds a new one. A null area hides it and drops the old filter.
    void rodea(QWidget* area)
    {
        if (area_)
            area_->removeEventFilter(this);
        area_ = area;
        if (!area) {
            hide();
            return;
        }
        setParent(area);
        setGeometry(area->rect());
        area->installEventFilter(this);
        raise();
        show();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(QPen(colorFoco(palette()), 2));
        // A 2-pixel pen centred on a rect inset by 1 lies wholly inside. On a 100×50 ring the
        // strokes cover x 0–2 and 98–100.
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }

    // Keeps the ring sized to its area on resize and returns false, so the area still receives the
    // event.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == area_ && e->type() == QEvent::Resize)
            setGeometry(area_->rect());
        return false;
    }

private:
    QPointer<QWidget> area_;
};

class ReglasTeclado : public QObject {
public:
    explicit ReglasTeclado(QApplication& app) : QObject(&app)
    {
        // ahora is null when no widget of the application holds focus, which removes the ring.
        connect(&app, &QApplication::focusChanged, this, [this](QWidget*, QWidget* ahora) { sigueFoco(ahora); });
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::Polish:
            pule(o);
            break;
        case QEvent::KeyPress:
            // Returning true here consumes the key before the widget sees it.
            return tecla(o, static_cast<QKeyEvent*>(e));
        case QEvent::FocusIn:
        case QEvent::MouseButtonRelease:
            // The style draws the focus only after a focus change by keyboard;
            // here it always shows.
            if (auto* w = qobject_cast<QWidget*>(o))
                w->window()->setAttribute(Qt::WA_KeyboardFocusChange);
            break;
        default:
            break;
        }
        return false;
    }

private:
    static void pule(QObject* o)
    {
        // A default button, or one in a QDialogButtonBox, keeps its settings, so Qt's dialogs keep
        // their Enter behaviour.
        if (auto* b = qobject_cast<QPushButton*>(o)) {
            if (!b->isDefault() && !enCajaDeBotones(b))
                b->setAutoDefault(false);
        } else if (auto* v = qobject_cast<QAbstractItemView*>(o)) {
            v->setTabKeyNavigation(false);
        } else if (auto* t = qobject_cast<QPlainTextEdit*>(o)) {
            t->setTabChangesFocus(true);
        } else if (auto* t = qobject_cast<QTextEdit*>(o)) {
            t->setTabChangesFocus(true);
        }
    }

    static bool tecla(QObject* o, QKeyEvent* k)
    {
        // An own button eats Enter even when disabled, so the key never falls through to the
        // window's default button.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            auto* b = qobject_cast<QPushButton*>(o);
            if (!b || !botonPropio(b))
                return false;
            if (b->isEnabled())
                b->click();
            return true;
        }
        // Resent as the same Tab or Backtab without Control, so Shift is kept. The resent event
        // has no Control, so the filter does not catch it a second time.
        if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) && (k->modifiers() & Qt::ControlModifier)
            && textoQueCambiaFoco(o)) {
            QKeyEvent tab(QEvent::KeyPress, k->key(), k->modifiers() & ~Qt::ControlModifier);
            QCoreApplication::sendEvent(o, &tab);
            return true;
        }
        return false;
    }

    void sigueFoco(QWidget* ahora)
    {
        if (!ahora || !llevaAnillo(ahora)) {
            if (anillo_)
                anillo_->rodea(nullptr);
            return;
        }
        if (!anillo_)
            anillo_ = new AnilloFoco;
        anillo_->rodea(ahora);
    }

    // Lives with the area it rings; made again after that goes.
    QPointer<AnilloFoco> anillo_;
};

void recogeDisposicion(QLayout* l, QList<QWidget*>& orden);

// Other windows are skipped. A tab widget contributes its bar, then every page in index order. A
// focusable control, or one with a proxy, is a single stop whose children are not visited. A
// container without a layout adds nothing.
void recogeControl(QWidget* w, QList<QWidget*>& orden)
{
    if (w->isWindow())
        return;
    if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
        orden << tabs->tabBar();
        for (int i = 0; i < tabs->count(); ++i)
            recogeControl(tabs->widget(i), orden);
        return;
    }
    // A control (a composite one through its focus proxy) is one stop.
    if ((w->focusPolicy() & Qt::TabFocus) || w->focusProxy()) {
        orden << w;
        return;
    }
    if (w->layout())
        recogeDisposicion(w->layout(), orden);
}

void recogeDisposicion(QLayout* l, QList<QWidget*>& orden)
{
    // Sort key per item: boxes use row 0 and column i. Forms use the role as the column, so in
    // each row the label comes before the field. stable_sort keeps insertion order for items on
    // the same cell.
    struct Lugar {
        int fila;
        int columna;
        QLayoutItem* item;
    };
    std::vector<Lugar> lugares;
    for (int i = 0; i < l->count(); ++i) {
        Lugar lugar{0, i, l->itemAt(i)};
        if (auto* g = qobject_cast<QGridLayout*>(l)) {
            // The span counts are required outputs and go unused.
            int filas, columnas;
            g->getItemPosition(i, &lugar.fila, &lugar.columna, &filas, &columnas);
        } else if (auto* f = qobject_cast<QFormLayout*>(l)) {
            QFormLayout::ItemRole rol;
            f->getItemPosition(i, &lugar.fila, &rol);
            lugar.columna = int(rol);
        } else if (auto* b = qobject_cast<QBoxLayout*>(l);
                   b && (b->direction() == QBoxLayout::RightToLeft || b->direction() == QBoxLayout::BottomToTop)) {
            // Reversed boxes sort by -i. Items 0, 1, 2 of a RightToLeft row get 0, -1, -2 and are
            // visited 2, 1, 0, the order they appear from left to right.
            lugar.columna = -i;
        }
        lugares.push_back(lugar);
    }
    std::stable_sort(lugares.begin(), lugares.end(), [](const Lugar& a, const Lugar& b) {
        return a.fila != b.fila ? a.fila < b.fila : a.columna < b.columna;
    });
    for (const Lugar& lugar : lugares) {
        if (QWidget* w = lugar.item->widget())
            recogeControl(w, orden);
        else if (QLayout* sub = lugar.item->layout())
            recogeDisposicion(sub, orden);
    }
}

} // namespace

// Fewer than two collected controls sets nothing. Controls outside every layout are never
// collected and keep their place.
void ordenaTabulacionPorDisposicion(QWidget* ventana)
{
    QList<QWidget*> orden;
    if (ventana->layout())
        recogeDisposicion(ventana->layout(), orden);
    for (qsizetype i = 1; i < orden.size(); ++i)
        QWidget::setTabOrder(orden[i - 1], orden[i]);
}

void aplicaReglasTeclado(QApplication& app)
{
    // Wraps a new instance of the current style, found by its name. The application takes
    // ownership of the style, and the filter is parented to the application.
    QApplication::setStyle(new EstiloPrograma(QApplication::style()->name()));
    app.installEventFilter(new ReglasTeclado(app));
}

} // namespace vel::ui
