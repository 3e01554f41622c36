#pragma once

#include <QList>
#include <QString>
#include <functional>

class QTabWidget;
class QTableView;
class QWidget;

namespace vel::db {
class ProgramState;
}
namespace vel::ui {
class BarraDatos;
class CampoTexto;
class Prompter;
class RowSetModel;
} // namespace vel::ui

namespace vel::catalogs {

// A box of a catalogue window: named "txtDatos_<indice>", at most `largo`
// characters, letting through the characters of `conjunto` in capitals (an
// empty set takes every key as typed). Pasted text follows the same set, as the
// shared box takes it (whole or, with a beep, not at all); Esc beeps.
ui::CampoTexto* creaCaja(QWidget* padre, int indice, int largo, const QString& conjunto, ui::Prompter& prompter);

// Calls `sale` with the control the focus leaves whenever it goes from one
// control of `ventana` to another of it, through the window's MDI frame or
// not (Tab past the last control passes there). A focus lost to a message,
// a pick list or another window, or lent for a moment to the MDI frame and
// given back (a click on its toolbar), is no leaving of the box.
void alDejarControl(QWidget* ventana, std::function<void(QWidget* dejado)> sale);

// Gives the keyboard to the first control of a window's tab order (as its
// layout lists them) that can take it: an opened window shows at once where
// the keys go.
void enfocaPrimera(const QList<QWidget*>& orden);

// Places a child window against the work area: left = area / dx - window / dx,
// top likewise with dy; a window larger than the area stands at 0.
void coloca(QWidget* ventana, double dx, double dy);

// Closes the window (its MDI frame when it has one).
void cierraVentana(QWidget* ventana);

// A grid as the catalogue windows show it: whole rows selected, fixed row height.
void preparaGrid(QTableView* grid);

// Sets a grid column's width from the layout's twips, never narrower than its
// caption (nor than `caracteres` digits, when given).
void anchoColumna(QTableView* grid, int columna, double twips, const QString& titulo, int caracteres = 0);

// The frame of a catalogue window: the record toolbar over the tabs "SSTab1"
// with one page titled `pestana`. Returns the page; the toolbar goes to
// `barra` and the tabs, when asked for, to `tabs`.
QWidget* armaVentana(QWidget* ventana, const QString& pestana, ui::BarraDatos*& barra, QTabWidget** tabs = nullptr);

// The grid of a catalogue window ("dbgDatos") showing its rows through `modelo`.
QTableView* creaGrid(QWidget* padre, ui::RowSetModel*& modelo);

class Navegador;
// Brings the grid's rows in line with the navigator: the rows a search leaves,
// or all of them again.
void muestraFilasDe(ui::RowSetModel* modelo, const Navegador& nav);

// Selects and shows a grid row; a row out of the grid selects nothing.
void marcaFila(QTableView* grid, ui::RowSetModel* modelo, int fila);

// Sizes a window to its contents, wide enough for its whole toolbar.
void ajustaTamano(QWidget* ventana, QWidget* barra, int anchoMinimo, int altoMinimo);

// Fits a shown window (its MDI frame) into the work area: one larger than the
// area opens at the area's size, its grid giving up rows, never below what its
// contents need; and it stands inside the area.
void cabeEnArea(QWidget* ventana);

// Grows a shown window (its MDI frame when it has one) to hold its contents
// whole: the work area sizes a new frame by the contents as they were before
// they were filled and styled.
void abarcaContenido(QWidget* ventana);

// Writes a text into status panel 1 for the life of an operation and empties
// the panel on every way out.
class MensajeTemporal {
public:
    MensajeTemporal(db::ProgramState& estado, const QString& texto);
    ~MensajeTemporal();
    MensajeTemporal(const MensajeTemporal&) = delete;
    MensajeTemporal& operator=(const MensajeTemporal&) = delete;

private:
    db::ProgramState& estado_;
};

} // namespace vel::catalogs
