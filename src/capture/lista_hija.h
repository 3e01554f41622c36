#pragma once

#include "capture/listas_trabajo.h"

#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;
class QTableView;

namespace vel::ui {
class RowSetModel;
}

namespace vel::capture {

class CajaCaptura;

// One child list of the capture window: its caption, entry box with the
// description beside it, the read-only grid and the Agregar, Modificar and
// Borrar buttons. Choosing a grid row writes its value into the entry box.
class ListaHija : public QWidget {
    Q_OBJECT
public:
    ListaHija(Lista lista, const QString& titulo, CajaCaptura* entrada, QLabel* descripcion,
              const QString& sufijoBotones, QWidget* parent = nullptr);

    Lista lista() const { return lista_; }
    QTableView* grid() const { return grid_; }
    CajaCaptura* entrada() const { return entrada_; }
    QPushButton* agrega() const { return agrega_; }
    QPushButton* modifica() const { return modifica_; }
    QPushButton* borra() const { return borra_; }

    // Shows the rows of a refresh: the sequence column hidden, widths from
    // the captions; nothing selected.
    void muestra(const VistaLista& vista);
    int filas() const;
    // The grid's current row; -1 when none.
    int filaActual() const;
    // The value of the list's value field in a row.
    QString valor(int fila) const;

    // RowColChange: the value of the current row into the entry box.
    void RowColChange();

private:
    Lista lista_;
    CajaCaptura* entrada_;
    QTableView* grid_;
    ui::RowSetModel* modelo_;
    QPushButton* agrega_;
    QPushButton* modifica_;
    QPushButton* borra_;
    QStringList columnasMostradas_;
};

} // namespace vel::capture
