#include "capture/lista_hija.h"

#include "capture/caja_captura.h"
#include "ui/rowset_model.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include <algorithm>

namespace vel::capture {

namespace {

// The old grids were sized in twips; a pixel is 15 of them.
constexpr int kTwipsPorPixel = 15;

} // namespace

ListaHija::ListaHija(Lista lista, const QString& titulo, CajaCaptura* entrada, QLabel* descripcion,
                     const QString& sufijoBotones, QWidget* parent)
    : QWidget(parent), lista_(lista), entrada_(entrada)
{
    setObjectName(QStringLiteral("lista_") + defLista(lista).grid);
    auto* titulo_ = new QLabel(titulo, this);
    QFont negrita = titulo_->font();
    negrita.setBold(true);
    titulo_->setFont(negrita);
    titulo_->setWordWrap(true);

    grid_ = new QTableView(this);
    grid_->setObjectName(defLista(lista).grid);
    modelo_ = new ui::RowSetModel(grid_);
    grid_->setModel(modelo_);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
    grid_->verticalHeader()->setVisible(false);
    grid_->horizontalHeader()->setHighlightSections(false);
    grid_->setMinimumHeight(84);
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex&, const QModelIndex&) { RowColChange(); });

    agrega_ = new QPushButton(QStringLiteral("Agregar"), this);
    agrega_->setObjectName(QStringLiteral("cmdAgrega") + sufijoBotones);
    modifica_ = new QPushButton(QStringLiteral("Modificar"), this);
    modifica_->setObjectName(QStringLiteral("cmdModifica") + sufijoBotones);
    borra_ = new QPushButton(QStringLiteral("Borrar"), this);
    borra_->setObjectName(QStringLiteral("cmdBorra") + sufijoBotones);

    auto* l = new QGridLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setHorizontalSpacing(4);
    l->setVerticalSpacing(3);
    l->addWidget(titulo_, 0, 0, 1, 3);
    l->addWidget(entrada, 1, 0);
    l->addWidget(agrega_, 1, 1);
    l->addWidget(descripcion, 2, 0, 1, 3);
    l->addWidget(grid_, 3, 0, 1, 2);
    auto* botones = new QVBoxLayout;
    botones->addWidget(modifica_);
    botones->addWidget(borra_);
    botones->addStretch();
    l->addLayout(botones, 3, 2);
    l->setColumnStretch(0, 1);
    l->setRowStretch(3, 1);
    // Tab order within the list: Add next to its box.
    entrada->setMinimumWidth(entrada->fontMetrics().horizontalAdvance(QLatin1Char('W')) *
                             (entrada->maxLength() > 6 ? 12 : 5));
}

void ListaHija::muestra(const VistaLista& vista)
{
    modelo_->setRowSet(std::make_shared<const db::RowSet>(vista.filas));
    const QStringList& cols = vista.filas.columns;
    const bool numerada = lista_ == Lista::Afecciones || lista_ == Lista::Procedimientos;
    for (int c = 0; c < cols.size(); ++c) {
        const bool ultima = c == cols.size() - 1;
        const int porLetra = lista_ == Lista::Medicamentos || ultima ? 300 : 180;
        // The designed width, widened where a value would be cut.
        int ancho = static_cast<int>(cols[c].size()) * porLetra / kTwipsPorPixel;
        for (int r = 0; r < vista.filas.size(); ++r)
            ancho = std::max(ancho, grid_->fontMetrics().horizontalAdvance(vista.filas.text(r, c)) + 12);
        grid_->setColumnWidth(c, ancho);
        grid_->setColumnHidden(c, numerada && c == 0);
    }
    if (!vista.filas.empty())
        grid_->setCurrentIndex(modelo_->index(0, numerada ? 1 : 0));
}

int ListaHija::filas() const
{
    return modelo_->rowCount();
}

int ListaHija::filaActual() const
{
    const QModelIndex i = grid_->currentIndex();
    return i.isValid() ? i.row() : -1;
}

QString ListaHija::valor(int fila) const
{
    const db::RowSet& rs = modelo_->rowSet();
    const int col = rs.column(defLista(lista_).campoValor);
    if (col < 0 || fila < 0 || fila >= rs.size())
        return {};
    return rs.text(fila, col);
}

void ListaHija::RowColChange()
{
    const int fila = filaActual();
    if (fila >= 0)
        entrada_->setText(valor(fila));
}

} // namespace vel::capture
