#pragma once

#include <QStringList>
#include <QVariant>
#include <vector>

namespace vel::db {

// Rows read into memory: column names and one QVariantList per row.
// Pick lists, grids and reports work on these, so that work tables can be
// dropped as soon as the rows are read.
struct RowSet {
    QStringList columns;
    std::vector<QVariantList> rows;

    int size() const { return static_cast<int>(rows.size()); }
    bool empty() const { return rows.empty(); }
    // Column index by name, case-insensitive as the engine's names are; -1 when absent.
    int column(const QString& name) const
    {
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    QVariant value(int row, int col) const { return rows[static_cast<size_t>(row)].value(col); }
    QVariant value(int row, const QString& name) const { return value(row, column(name)); }
    QString text(int row, int col) const { return value(row, col).toString(); }
    QString text(int row, const QString& name) const { return value(row, name).toString(); }
};

} // namespace vel::db
