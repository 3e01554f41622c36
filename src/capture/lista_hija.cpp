#include "capture/lista_hija.h"

#include "capture/caja_captura.h"
#include "ui/rowset_model.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableView>

#include <algorithm>
#include <vector>

namespace vel::capture {

namespace {

// The columns each grid shows, with the widest value each can hold; the last
// one takes what room is left.
struct ColumnaGrid {
    const char* campo;
    const char* muestra;
};

std::vector<ColumnaGrid> columnasDe(Lista l)
{
    switch (l) {
    case Lista::Afecciones: return {{"AFECCION", "WWWW"}};
    case Lista::Procedimientos: return {{"PROCEDIMIENTO", "WWWW"}, {"TIPO", "TERAPEUTICO"}};
    case Lista::Medicos: return {{"CEDULA", "000000000000000"}, {"NOMBREMED", ""}};
    case Lista::Medicamentos: return {{"MEDICAMENTO", "00000"}};
    }
    return {};
}

// A column wide enough for its whole caption and its widest value.
int anchoColumna(const QTableView* grid, const ColumnaGrid& c)
{
    const QHeaderView* h = grid->horizontalHeader();
    const int margen = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    const int titulo = h->fontMetrics().horizontalAdvance(QLatin1String(c.campo)) + 2 * margen + 8;
    const int valor = grid->fontMetrics().horizontalAdvance(QLatin1String(c.muestra)) + 12;
    return std::max(titulo, valor);
}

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
    // Two lines for every caption, written from the bottom, keep the entry
    // boxes of lists side by side on one line whether a caption wraps or not.
    titulo_->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    titulo_->setFixedHeight(QFontMetrics(negrita).lineSpacing() * 2 + 2);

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
    grid_->horizontalHeader()->setStretchLastSection(true);
    // Every column and its whole caption fit, even beside a vertical scroll bar.
    int ancho = 2 * grid_->frameWidth() + grid_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid_);
    for (const ColumnaGrid& c : columnasDe(lista))
        ancho += anchoColumna(grid_, c);
    grid_->setMinimumWidth(ancho);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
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
    // Widths come from the captions and the widest values, never from the
    // rows shown, so the grid looks the same on every sheet: they are set
    // again only when the columns change.
    if (cols != columnasMostradas_) {
        const std::vector<ColumnaGrid> columnas = columnasDe(lista_);
        for (int c = 0; c < cols.size(); ++c) {
            const auto def = std::find_if(columnas.begin(), columnas.end(), [&](const ColumnaGrid& g) {
                return cols[c].compare(QLatin1String(g.campo), Qt::CaseInsensitive) == 0;
            });
            grid_->setColumnHidden(c, def == columnas.end());
            if (def != columnas.end())
                grid_->setColumnWidth(c, anchoColumna(grid_, *def));
        }
        columnasMostradas_ = cols;
    }
    const bool numerada = lista_ == Lista::Afecciones || lista_ == Lista::Procedimientos;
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
