#pragma once

#include "queries/campos.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>
#include <QVector>
#include <list>

namespace vel::db {
class Database;
}

namespace vel::queries {

// GENCONSUL in rowid order for the viewer's grid, read a page at a time so
// that a million rows open at once. Dates show as dd/mm/yyyy.
class ModeloGenConsul : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kPagina = 256;

    explicit ModeloGenConsul(db::Database& db, QObject* parent = nullptr);

    void carga();
    qint64 total() const { return total_; }
    const QStringList& columnas() const { return columnas_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const QVector<QVariantList>& pagina(int n) const;

    db::Database& db_;
    QStringList columnas_;
    QVector<Clase> clases_;
    qint64 total_ = 0;
    bool rowidsSeguidos_ = true;
    mutable QHash<int, QVector<QVariantList>> paginas_;
    mutable std::list<int> recientes_;
};

} // namespace vel::queries
