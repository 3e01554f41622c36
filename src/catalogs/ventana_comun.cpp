/*
 * Gives the catalogue windows common helpers for life inside an MDI work area. It makes text boxes
 * limited to a character set, where Esc only beeps, and a hook that reports a control being left
 * even when focus passes through the window's MDI frame. It also places and sizes the frame
 * against the area, sets up grids and their column widths, builds the standard toolbar plus
 * one-tab layout, and feeds a Navegador's shown rows to a RowSetModel. MensajeTemporal holds a
 * status message for its own lifetime. Most helpers act on the window's QMdiSubWindow frame when
 * it has one, else on the window itself.
 */
#include "catalogs/ventana_comun.h"

#include "catalogs/navegador.h"
#include "db/program_state.h"
#include "ui/barra.h"
#include "ui/campo.h"
#include "ui/prompter.h"
#include "ui/rowset_model.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace vel::catalogs {

namespace {

// Esc in a box is no key of any set: it beeps.
class FiltroEsc : public QObject {
public:
    // Parented to the box, so the filter lives exactly as long as the box.
    FiltroEsc(QObject* padre, ui::Prompter& prompter) : QObject(padre), prompter_(prompter) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Only Esc presses are consumed; every other event goes on to the box.
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
            prompter_.beep();
            return true;
        }
        return QObject::eventFilter(o, e);
    }

private:
    ui::Prompter& prompter_;
};

} // namespace

ui::CampoTexto* creaCaja(QWidget* padre, int indice, int largo, const QString& conjunto, ui::Prompter& prompter)
{
    auto* caja = new ui::CampoTexto(padre);
    caja->setObjectName(QStringLiteral("txtDatos_%1").arg(indice));
    caja->setMaxLength(largo);
    caja->setPrompter(&prompter);
    // An empty set means any character, with case left as typed.
    if (conjunto.isEmpty()) {
        caja->setConjunto(ui::CampoTexto::Conjunto::Todo);
        caja->setMayusculas(false);
    } else {
        caja->setCaracteres(conjunto);
    }
    caja->installEventFilter(new FiltroEsc(caja, prompter));
    // Example: with a 'W' 10 px wide, length 15 gives 162 px, fixed; length 40 gives 312 px as a
    // minimum, so the box may grow.
    const int ancho = caja->fontMetrics().horizontalAdvance(QLatin1Char('W')) * std::min(largo, 30) + 12;
    if (largo <= 30)
        caja->setFixedWidth(ancho);
    else
        caja->setMinimumWidth(ancho);
    return caja;
}

void alDejarControl(QWidget* ventana, std::function<void(QWidget* dejado)> sale)
{
    // Tab past the window's last control (or back past its first) goes
    // through its MDI frame on the way: a control left that way for another
    // of the window is left all the same. A click on the toolbar lends the
    // frame the focus too, and gives it back to the same control.
    auto enTransito = std::make_shared<QPointer<QWidget>>();
    // The window is the connection's context, so the handler goes away with the window. The
    // pending control lives in a shared QPointer, which survives between calls and turns null if
    // that control is destroyed.
    QObject::connect(qApp, &QApplication::focusChanged, ventana,
                     [ventana, enTransito, sale = std::move(sale)](QWidget* antes, QWidget* ahora) {
                         auto* marco = qobject_cast<QMdiSubWindow*>(ventana->parentWidget());
                         // Read and cleared on each change, so a pending control counts only for
                         // the very next focus change.
                         const QPointer<QWidget> dejado = *enTransito;
                         enTransito->clear();
                         // First hop, from a control to the frame: the control is remembered and
                         // nothing is reported yet.
                         if (marco && ahora == marco && antes && ventana->isAncestorOf(antes)) {
                             *enTransito = antes;
                             return;
                         }
                         // Second hop, from the frame to a control: it counts as leaving the
                         // remembered control. A return to the same control gives antes == ahora
                         // and reports nothing.
                         if (marco && antes == marco)
                             antes = dejado;
                         // Only a move between two controls of this window is reported; focus
                         // coming from or going to elsewhere is not.
                         if (antes && ahora && antes != ahora && ventana->isAncestorOf(antes)
                             && ventana->isAncestorOf(ahora))
                             sale(antes);
                     });
}

void enfocaPrimera(const QList<QWidget*>& orden)
{
    // Skips null, disabled and non-tab-focus widgets; if none qualifies, the focus is left as it
    // was.
    for (QWidget* w : orden)
        if (w && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
}

namespace {

// The window as the work area holds it: its MDI frame, or itself.
QWidget* marcoDe(QWidget* ventana)
{
    return qobject_cast<QMdiSubWindow*>(ventana->parentWidget()) ? ventana->parentWidget() : ventana;
}

} // namespace

void coloca(QWidget* ventana, double dx, double dy)
{
    // Zero or negative divisors are refused, which also avoids dividing by zero.
    if (!ventana || dx <= 0 || dy <= 0)
        return;
    QWidget* marco = marcoDe(ventana);
    QWidget* area = marco->parentWidget();
    if (!area)
        return;
    // Example: area 1000 wide, frame 400, dx 2 gives x = 500 - 200 = 300, centred; dx 1 gives 600,
    // against the right edge. Negative results clamp to 0.
    const double x = area->width() / dx - marco->width() / dx;
    const double y = area->height() / dy - marco->height() / dy;
    marco->move(std::max(0, static_cast<int>(x)), std::max(0, static_cast<int>(y)));
}

void cierraVentana(QWidget* ventana)
{
    // Closes the MDI frame, not just the widget inside it.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(ventana->parentWidget()))
        sub->close();
    else
        ventana->close();
}

void preparaGrid(QTableView* grid)
{
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->verticalHeader()->hide();
    grid->setWordWrap(false);
}

void anchoColumna(QTableView* grid, int columna, double twips, const QString& titulo, int caracteres)
{
    const QFontMetrics fm = grid->horizontalHeader()->fontMetrics();
    // Twips become pixels at 15 per pixel (1440 per inch at 96 dpi). Example: 1500 twips gives 100
    // px, widened if the title plus 16 px, or the given count of zeros plus 12 px, needs more.
    int ancho = std::max(static_cast<int>(twips / 15.0 + 0.5), fm.horizontalAdvance(titulo) + 16);
    if (caracteres > 0)
        ancho = std::max(ancho, grid->fontMetrics().horizontalAdvance(QString(caracteres, QLatin1Char('0'))) + 12);
    grid->setColumnWidth(columna, ancho);
}

void ajustaTamano(QWidget* ventana, QWidget* barra, int anchoMinimo, int altoMinimo)
{
    const QSize h = ventana->sizeHint();
    // Wide enough for the toolbar's own width plus 16 px.
    ventana->resize(std::max({anchoMinimo, barra->sizeHint().width() + 16, h.width()}),
                    std::max(altoMinimo, h.height()));
}

void cabeEnArea(QWidget* ventana)
{
    auto* marco = ventana ? qobject_cast<QMdiSubWindow*>(ventana->parentWidget()) : nullptr;
    QMdiArea* area = marco ? marco->mdiArea() : nullptr;
    if (!area)
        return;
    // The area as it is with no scroll bars: those of an oversize window go with it.
    const QSize libre = area->contentsRect().size();
    // Shrinks to the free area, but never below the frame's minimum size hint.
    const QSize tamano = marco->size().boundedTo(libre).expandedTo(marco->minimumSizeHint());
    if (tamano != marco->size())
        marco->resize(tamano);
    const QPoint p = marco->pos();
    // Pulls the frame back inside the area; a frame still larger than the area goes to 0.
    marco->move(std::max(0, std::min(p.x(), libre.width() - tamano.width())),
                std::max(0, std::min(p.y(), libre.height() - tamano.height())));
}

void abarcaContenido(QWidget* ventana)
{
    QWidget* marco = marcoDe(ventana);
    // Only grows the frame, never shrinks it.
    marco->resize(marco->size().expandedTo(marco->sizeHint()));
}

MensajeTemporal::MensajeTemporal(db::ProgramState& estado, const QString& texto) : estado_(estado)
{
    estado_.setMensaje(texto);
}

// Clearing in the destructor removes the message on every way out of the scope, exceptions
// included.
MensajeTemporal::~MensajeTemporal() { estado_.setMensaje(QString()); }

// Toolbar on top, then a tab widget named "SSTab1" with one page titled `pestana`. The page is
// returned for the window's controls, and the tab widget is handed back only when `tabs` is given.
QWidget* armaVentana(QWidget* ventana, const QString& pestana, ui::BarraDatos*& barra, QTabWidget** tabs)
{
    auto* raiz = new QVBoxLayout(ventana);
    raiz->setContentsMargins(4, 4, 4, 4);
    barra = new ui::BarraDatos(ui::BarraDatos::Tipo::Registro, ventana);
    raiz->addWidget(barra);
    auto* tab = new QTabWidget(ventana);
    tab->setObjectName(QStringLiteral("SSTab1"));
    raiz->addWidget(tab);
    auto* pagina = new QWidget(tab);
    tab->addTab(pagina, pestana);
    if (tabs)
        *tabs = tab;
    return pagina;
}

QTableView* creaGrid(QWidget* padre, ui::RowSetModel*& modelo)
{
    auto* grid = new QTableView(padre);
    grid->setObjectName(QStringLiteral("dbgDatos"));
    preparaGrid(grid);
    // The model is parented to the grid and is deleted with it.
    modelo = new ui::RowSetModel(grid);
    grid->setModel(modelo);
    return grid;
}

void muestraFilasDe(ui::RowSetModel* modelo, const Navegador& nav)
{
    // Unfiltered, the model is reset to all rows only when its count differs, which avoids a
    // needless reset.
    if (nav.filtrado())
        modelo->setFilas(nav.visibles());
    else if (modelo->rowCount() != nav.total())
        modelo->muestraTodas();
}

void marcaFila(QTableView* grid, ui::RowSetModel* modelo, int fila)
{
    // `fila` is a position in the model; -1 or any other out-of-range value clears the selection.
    if (fila >= 0 && fila < modelo->rowCount()) {
        grid->selectRow(fila);
        grid->scrollTo(modelo->index(fila, 0));
    } else {
        grid->clearSelection();
    }
}

} // namespace vel::catalogs
