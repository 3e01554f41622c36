#pragma once

#include "db/rowset.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringView>
#include <memory>
#include <vector>

namespace vel::ui {

// Upper-cased, accents removed (Ñ stays Ñ): the form in which typed search
// texts and catalogue texts are compared. Clerks cannot type accented vowels
// in most search boxes, yet catalogue names carry them ("Cólera").
QString pliegaTexto(QStringView texto);

// A read-only table over rows read into memory. It shows every row of the
// set or only a chosen subset (source indexes in ascending order), so that
// filtering a large catalogue is a vector of ints, never one item per cell.
class RowSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RowSetModel(QObject* parent = nullptr);

    // Shows every row of the set; headers default to the column names.
    void setRowSet(std::shared_ptr<const db::RowSet> filas);
    const db::RowSet& rowSet() const { return *filas_; }
    std::shared_ptr<const db::RowSet> rowSetCompartido() const { return filas_; }

    // Shows only these source rows, in the order given (ascending).
    void setFilas(std::vector<int> filas);
    void muestraTodas();
    // Source row of a shown row; -1 outside the view.
    int filaOrigen(int filaVista) const;
    // Shown position of a source row; -1 when it is filtered out.
    int filaVista(int filaOrigen) const;

    // Caption of a column; an empty text falls back to the column's name.
    void setEncabezado(int columna, const QString& texto);
    void setEncabezados(const QStringList& textos);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::shared_ptr<const db::RowSet> filas_;
    std::vector<int> vista_;
    bool todas_ = true;
    QStringList encabezados_;
};

// Literal search over the rows of a set: a condition is a column, a text and
// whether the column's value must begin with it or contain it. Texts are
// compared folded (pliegaTexto); nothing typed is ever a wildcard. A null
// value matches no condition, as in SQL. The folded copy of a column is made
// the first time a condition needs it.
class IndiceBusqueda {
public:
    enum class Modo { Prefijo, Contiene };
    struct Condicion {
        int columna;
        Modo modo;
        QString texto;
    };

    explicit IndiceBusqueda(std::shared_ptr<const db::RowSet> filas);

    const db::RowSet& rowSet() const { return *filas_; }
    int total() const { return filas_->size(); }

    // Source rows, ascending, that satisfy every condition.
    std::vector<int> filtra(const std::vector<Condicion>& condiciones) const;
    // Whether one source row satisfies a condition.
    bool cumple(int fila, const Condicion& c) const;
    // Position in `filas` of the first row whose column begins with texto; -1 if none.
    int primeraQueEmpieza(const std::vector<int>& filas, int columna, const QString& texto) const;

private:
    // Every folded text of a column in one buffer, row i at inicios[i]..inicios[i+1].
    struct Columna {
        QString textos;
        std::vector<qsizetype> inicios;
        std::vector<char> nulos;
        QStringView texto(int fila) const
        {
            const auto f = static_cast<size_t>(fila);
            return QStringView(textos).mid(inicios[f], inicios[f + 1] - inicios[f]);
        }
    };
    const Columna* columna(int indice) const;
    bool cumple(const Columna& col, int fila, Modo modo, QStringView plegado) const;

    std::shared_ptr<const db::RowSet> filas_;
    mutable std::vector<std::unique_ptr<Columna>> columnas_;
};

} // namespace vel::ui
