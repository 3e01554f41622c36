#pragma once

class QListWidget;
class QTableView;

namespace vel::ui {

// Lists and grids whose texts outgrow the widths they were laid out with.

// Gives each item its whole text as tooltip and makes the list wide enough
// for its widest item (check box and scroll bar included), up to two thirds
// of the screen; the window around it grows with it. Call after filling it.
void ajustaListaAlContenido(QListWidget* lista);

// The width a grid column needs for the widest of its texts, caption left
// out; a long column is judged by its first `muestra` rows.
int anchoContenidoColumna(const QTableView* grid, int columna, int muestra = 2000);

} // namespace vel::ui
