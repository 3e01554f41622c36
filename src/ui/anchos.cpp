/*
 * Measures texts so lists and grid columns can be sized to what they hold: one widens a
 * QListWidget from the pixel widths of its items, the other returns the width a table column's
 * texts need.
 */
#include "ui/anchos.h"

#include <QAbstractItemModel>
#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <algorithm>

namespace vel::ui {

void ajustaListaAlContenido(QListWidget* lista)
{
    const QFontMetrics fm = lista->fontMetrics();
    int texto = 0;
    bool marcable = false;
    for (int i = 0; i < lista->count(); ++i) {
        QListWidgetItem* it = lista->item(i);
        it->setToolTip(it->text());
        texto = std::max(texto, fm.horizontalAdvance(it->text()));
        marcable = marcable || (it->flags() & Qt::ItemIsUserCheckable);
    }
    const QStyle* s = lista->style();
    // Widest text plus the frame on both sides, the scroll bar and 16 pixels of slack: a 300-pixel
    // text, 1-pixel frame and 16-pixel scroll bar give 334.
    int ancho = texto + 2 * lista->frameWidth() + s->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, lista) + 16;
    if (marcable)
        ancho += s->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, lista) + 8;
    int maximo = 900;
    // Capped at two thirds of the available screen width, or at 900 when no screen is found.
    if (const QScreen* pantalla = lista->screen() ? lista->screen() : QGuiApplication::primaryScreen())
        maximo = pantalla->availableGeometry().width() * 2 / 3;
    // Never narrower than it was laid out.
    lista->setMinimumWidth(std::max(lista->minimumWidth(), std::min(ancho, maximo)));
}

int anchoContenidoColumna(const QTableView* grid, int columna, int muestra)
{
    const QAbstractItemModel* m = grid->model();
    if (!m)
        return 0;
    const QFontMetrics fm = grid->fontMetrics();
    int ancho = 0;
    // Only the first `muestra` rows are measured; a shorter model is measured whole, and a column
    // of empty texts gives 0.
    const int filas = std::min(m->rowCount(), muestra);
    for (int f = 0; f < filas; ++f)
        ancho = std::max(ancho, fm.horizontalAdvance(m->index(f, columna).data().toString()));
    // The cell's own margins on either side.
    return ancho > 0 ? ancho + 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 8
                     : 0;
}

} // namespace vel::ui
