#pragma once

#include <QObject>
#include <QStringList>

class QCheckBox;
class QListWidget;

namespace vel::exchange {

// A list with a check box per item kept in step with its "Seleccionar todo"
// box: ticking the box ticks every item; unticking it clears the items only
// when all of them are ticked; unticking an item unticks the box; ticking the
// last unticked item ticks it.
class SeleccionTodo : public QObject {
    Q_OBJECT
public:
    SeleccionTodo(QListWidget* lista, QCheckBox* todo, QObject* parent = nullptr);

    // Replaces the items (sorted by text), all unticked; the list widens to
    // show them whole, and each shows its whole text as tooltip.
    void setItems(const QStringList& items);
    void limpia();
    QStringList marcados() const;
    int cuantos() const;
    void marca(int fila, bool marcado);
    void marcaTodo(bool marcado);

private:
    void itemCambiado();
    void todoCambiado(bool marcado);

    QListWidget* lista_;
    QCheckBox* todo_;
    bool ocupado_ = false;
};

} // namespace vel::exchange
