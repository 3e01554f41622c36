/*
 * Table model over temp.GENCONSUL for the result grid. carga reads the column names and kinds, the
 * row count, and whether the rowids run without gaps. data then fetches rows kPagina at a time
 * into a cache of at most 64 pages, removing the earliest-loaded page when full. carga must run
 * before the view reads, and again after the table changes, since the cache is only cleared there.
 */
#include "queries/modelo_genconsul.h"

#include "db/database.h"
#include "db/fechas.h"
#include "queries/genconsul.h"

#include <QSqlQuery>

namespace vel::queries {

ModeloGenConsul::ModeloGenConsul(db::Database& db, QObject* parent) : QAbstractTableModel(parent), db_(db) {}

void ModeloGenConsul::carga()
{
    beginResetModel();
    paginas_.clear();
    recientes_.clear();
    columnas_ = db_.columns(QStringLiteral("GENCONSUL"));
    clases_.clear();
    for (const QString& c : columnas_)
        clases_ << claseColumnaGenConsul(c);
    QSqlQuery q = db_.query(QStringLiteral("SELECT COUNT(*), MIN(rowid), MAX(rowid) FROM temp.GENCONSUL"));
    total_ = 0;
    if (q.next()) {
        total_ = q.value(0).toLongLong();
        // The table is filled once, so its rowids run 1..n; otherwise pages go by offset.
        rowidsSeguidos_ = total_ == 0 || (q.value(1).toLongLong() == 1 && q.value(2).toLongLong() == total_);
    }
    endResetModel();
}

int ModeloGenConsul::rowCount(const QModelIndex& parent) const
{
    // Qt rows are int, so a larger count is clamped to INT_MAX.
    return parent.isValid() ? 0 : int(std::min<qint64>(total_, INT_MAX));
}

int ModeloGenConsul::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columnas_.size());
}

const QVector<QVariantList>& ModeloGenConsul::pagina(int n) const
{
    auto it = paginas_.find(n);
    if (it != paginas_.end())
        return *it;
    QStringList cols;
    for (const QString& c : columnas_)
        cols << db::quoteIdentifier(c);
    // Page n covers rows n*256 to n*256+255; for page 2 that is rowid > 512 and <= 768, or LIMIT
    // 256 OFFSET 512 when the rowids have gaps.
    const qint64 desde = qint64(n) * kPagina;
    QSqlQuery q = rowidsSeguidos_
        ? db_.query(QStringLiteral("SELECT %1 FROM temp.GENCONSUL WHERE rowid > ? AND rowid <= ? ORDER BY rowid")
                        .arg(cols.join(QStringLiteral(", "))),
                    {desde, desde + kPagina})
        : db_.query(QStringLiteral("SELECT %1 FROM temp.GENCONSUL ORDER BY rowid LIMIT ? OFFSET ?")
                        .arg(cols.join(QStringLiteral(", "))),
                    {kPagina, desde});
    QVector<QVariantList> filas;
    while (q.next()) {
        QVariantList f;
        for (int i = 0; i < columnas_.size(); ++i)
            f << q.value(i);
        filas << f;
    }
    // recientes_ records load order only, and cache hits never move an entry, so the page loaded
    // earliest goes first; at most 64 × 256 = 16384 rows are held.
    if (paginas_.size() >= 64) {
        paginas_.remove(recientes_.front());
        recientes_.pop_front();
    }
    recientes_.push_back(n);
    return *paginas_.insert(n, filas);
}

QVariant ModeloGenConsul::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    // Alignment is answered from the column kind alone, before the display-role check and without
    // touching the table.
    if (role == Qt::TextAlignmentRole && clases_.value(index.column()) == Clase::Numero)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    if (role != Qt::DisplayRole)
        return {};
    // For example, row 300 is page 1, entry 44.
    const auto& p = pagina(index.row() / kPagina);
    const int r = index.row() % kPagina;
    // A short final page, or rows gone since carga, yields an empty cell.
    if (r >= p.size())
        return {};
    const QVariant v = p[r].value(index.column());
    if (v.isNull())
        return {};
    // Dates are converted from their stored ISO form by isoATexto.
    if (clases_.value(index.column()) == Clase::Fecha)
        return db::isoATexto(v.toString());
    return v;
}

QVariant ModeloGenConsul::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return columnas_.value(section);
    // Vertical headers are numbered from 1.
    return section + 1;
}

} // namespace vel::queries
