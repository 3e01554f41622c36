#include "exchange/lista_marcable.h"

#include "ui/anchos.h"

#include <QCheckBox>
#include <QListWidget>

namespace vel::exchange {

SeleccionTodo::SeleccionTodo(QListWidget* lista, QCheckBox* todo, QObject* parent)
    : QObject(parent), lista_(lista), todo_(todo)
{
    connect(lista_, &QListWidget::itemChanged, this, [this](QListWidgetItem*) { itemCambiado(); });
    connect(todo_, &QCheckBox::toggled, this, &SeleccionTodo::todoCambiado);
}

void SeleccionTodo::setItems(const QStringList& items)
{
    // While the items are being rebuilt, the flag makes the itemChanged signals and the box reset
    // below no-ops.
    ocupado_ = true;
    lista_->clear();
    QStringList orden = items;
    orden.sort();
    for (const QString& t : orden) {
        auto* it = new QListWidgetItem(t, lista_);
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        it->setCheckState(Qt::Unchecked);
    }
    ui::ajustaListaAlContenido(lista_);
    todo_->setChecked(false);
    ocupado_ = false;
}

void SeleccionTodo::limpia()
{
    setItems({});
}

QStringList SeleccionTodo::marcados() const
{
    QStringList r;
    for (int i = 0; i < lista_->count(); ++i)
        if (lista_->item(i)->checkState() == Qt::Checked)
            r << lista_->item(i)->text();
    return r;
}

int SeleccionTodo::cuantos() const
{
    return int(marcados().size());
}

void SeleccionTodo::marca(int fila, bool marcado)
{
    if (QListWidgetItem* it = lista_->item(fila))
        it->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
}

void SeleccionTodo::marcaTodo(bool marcado)
{
    todo_->setChecked(marcado);
    todoCambiado(marcado);
}

void SeleccionTodo::itemCambiado()
{
    if (ocupado_)
        return;
    ocupado_ = true;
    // An empty list never ticks the box. Otherwise the box is ticked exactly when every item is
    // ticked.
    const bool todos = lista_->count() > 0 && cuantos() == lista_->count();
    todo_->setChecked(todos);
    ocupado_ = false;
}

void SeleccionTodo::todoCambiado(bool marcado)
{
    if (ocupado_)
        return;
    // Clearing the box after one item was cleared must not clear the others.
    if (!marcado && cuantos() != lista_->count())
        return;
    ocupado_ = true;
    for (int i = 0; i < lista_->count(); ++i) {
        QListWidgetItem* it = lista_->item(i);
        // Items from the first one with empty text onward keep their state.
        if (it->text().isEmpty())
            break;
        it->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
    }
    ocupado_ = false;
}

} // namespace vel::exchange
