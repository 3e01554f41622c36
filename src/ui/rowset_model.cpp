/*
 * Folds texts one character at a time, keeping the length, for accent- and case-blind comparison.
 * RowSetModel shows a shared read-only RowSet, either whole or through an ascending list of source
 * rows. IndiceBusqueda keeps a folded copy of each column it is asked about and filters rows by
 * prefix or contains. filtra's ascending result is the shape setFilas expects, and
 * primeraQueEmpieza searches inside such a list.
 */
#include "ui/rowset_model.h"

#include <algorithm>
#include <numeric>

namespace vel::ui {

namespace {

// Latin-1 letters 0xC0..0xFF, upper-cased and without accents; Ñ and ñ give Ñ.
constexpr char16_t kLatin1[64] = {
    u'A', u'A', u'A', u'A', u'A', u'A', u'Æ', u'C', u'E', u'E', u'E', u'E', u'I', u'I', u'I', u'I',
    u'Ð', u'Ñ', u'O', u'O', u'O', u'O', u'O', u'×', u'Ø', u'U', u'U', u'U', u'U', u'Y', u'Þ', u'ß',
    u'A', u'A', u'A', u'A', u'A', u'A', u'Æ', u'C', u'E', u'E', u'E', u'E', u'I', u'I', u'I', u'I',
    u'Ð', u'Ñ', u'O', u'O', u'O', u'O', u'O', u'÷', u'Ø', u'U', u'U', u'U', u'U', u'Y', u'Þ', u'Y',
};

// Each UTF-16 unit maps to exactly one unit, which keeps folded and original texts the same
// length. ASCII letters drop by 32 ('a' 0x61 to 'A' 0x41). Latin-1 letters go through the table.
// Any other character with a canonical decomposition keeps its first part upper-cased, so U+0151
// gives 'O'; the rest is only upper-cased.
char16_t pliegaCaracter(char16_t c)
{
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
    if (c >= 0xC0 && c <= 0xFF)
        return kLatin1[c - 0xC0];
    const QChar q(c);
    const QString d = q.decomposition();
    if (!d.isEmpty() && q.decompositionTag() == QChar::Canonical)
        return d.at(0).toUpper().unicode();
    return q.toUpper().unicode();
}

} // namespace

QString pliegaTexto(QStringView texto)
{
    // Left uninitialised because the loop writes every one of the same number of units.
    QString r(texto.size(), Qt::Uninitialized);
    QChar* out = r.data();
    for (qsizetype i = 0; i < texto.size(); ++i)
        out[i] = QChar(pliegaCaracter(texto[i].unicode()));
    return r;
}

// ---------------------------------------------------------------------------

RowSetModel::RowSetModel(QObject* parent)
    : QAbstractTableModel(parent), filas_(std::make_shared<db::RowSet>())
{
}

void RowSetModel::setRowSet(std::shared_ptr<const db::RowSet> filas)
{
    beginResetModel();
    // A null set becomes an empty one, so filas_ is never null for the model's other methods.
    filas_ = filas ? std::move(filas) : std::make_shared<db::RowSet>();
    vista_.clear();
    todas_ = true;
    // Custom captions belong to the previous set's columns and are dropped with it.
    encabezados_.clear();
    endResetModel();
}

void RowSetModel::setFilas(std::vector<int> filas)
{
    beginResetModel();
    // The ascending order is not checked here; filaVista's binary search depends on it.
    vista_ = std::move(filas);
    todas_ = false;
    endResetModel();
}

void RowSetModel::muestraTodas()
{
    beginResetModel();
    vista_.clear();
    todas_ = true;
    endResetModel();
}

// With vista_ {2, 5, 9}, shown row 1 is source row 5, and shown row 3 gives -1.
int RowSetModel::filaOrigen(int filaVista) const
{
    if (filaVista < 0 || filaVista >= rowCount())
        return -1;
    return todas_ ? filaVista : vista_[static_cast<size_t>(filaVista)];
}

// With vista_ {2, 5, 9}, source row 5 is shown at position 1. For source row 4, lower_bound stops
// on 5, which differs, so the result is -1.
int RowSetModel::filaVista(int filaOrigen) const
{
    if (filaOrigen < 0 || filaOrigen >= filas_->size())
        return -1;
    if (todas_)
        return filaOrigen;
    const auto it = std::lower_bound(vista_.begin(), vista_.end(), filaOrigen);
    return (it != vista_.end() && *it == filaOrigen) ? static_cast<int>(it - vista_.begin()) : -1;
}

void RowSetModel::setEncabezado(int columna, const QString& texto)
{
    if (columna < 0)
        return;
    // Any gap is filled with empty captions, which headerData replaces by the column names.
    while (encabezados_.size() <= columna)
        encabezados_ << QString();
    encabezados_[columna] = texto;
    Q_EMIT headerDataChanged(Qt::Horizontal, columna, columna);
}

void RowSetModel::setEncabezados(const QStringList& textos)
{
    encabezados_ = textos;
    // One signal covers every column; with no columns none is sent.
    if (columnCount() > 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int RowSetModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return todas_ ? filas_->size() : static_cast<int>(vista_.size());
}

int RowSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(filas_->columns.size());
}

QVariant RowSetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const int fila = filaOrigen(index.row());
    if (fila < 0)
        return {};
    const QVariant v = filas_->value(fila, index.column());
    // A tooltip shows the same text as the cell; a null value leaves both empty.
    return v.isNull() ? QVariant() : QVariant(v.toString());
}

QVariant RowSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Rows are numbered by shown position from 1, not by source row.
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < encabezados_.size() && !encabezados_[section].isEmpty())
        return encabezados_[section];
    return section < filas_->columns.size() ? QVariant(filas_->columns[section]) : QVariant();
}

Qt::ItemFlags RowSetModel::flags(const QModelIndex& index) const
{
    // No ItemIsEditable flag, so views never open an editor.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

// ---------------------------------------------------------------------------

IndiceBusqueda::IndiceBusqueda(std::shared_ptr<const db::RowSet> filas)
    : filas_(filas ? std::move(filas) : std::make_shared<db::RowSet>())
{
}

// Built the first time a column is asked for and kept for the index's life; columnas_ is mutable
// so const searches can fill this cache.
const IndiceBusqueda::Columna* IndiceBusqueda::columna(int indice) const
{
    if (indice < 0 || indice >= filas_->columns.size())
        return nullptr;
    if (columnas_.size() < static_cast<size_t>(filas_->columns.size()))
        columnas_.resize(static_cast<size_t>(filas_->columns.size()));
    auto& c = columnas_[static_cast<size_t>(indice)];
    if (!c) {
        c = std::make_unique<Columna>();
        const int n = filas_->size();
        c->nulos.assign(static_cast<size_t>(n), 0);
        // n + 1 offsets, so row i always spans inicios[i] to inicios[i + 1], the last row
        // included.
        c->inicios.resize(static_cast<size_t>(n) + 1);
        // One buffer for the whole column: a catalogue of 300,000 rows folds
        // into one allocation instead of one per row.
        QString& buffer = c->textos;
        // Sixteen units per row is only a first guess; the buffer grows past it as needed.
        buffer.reserve(qsizetype(n) * 16);
        for (int i = 0; i < n; ++i) {
            c->inicios[static_cast<size_t>(i)] = buffer.size();
            const QVariantList& fila = filas_->rows[static_cast<size_t>(i)];
            // A short row or a null value leaves a zero-length slot, marked as null. Example:
            // "Cólera", null and "Tos" give inicios {0, 6, 6, 9} and nulos {0, 1, 0}.
            if (indice >= fila.size() || fila.at(indice).isNull()) {
                c->nulos[static_cast<size_t>(i)] = 1;
                continue;
            }
            const QVariant& v = fila.at(indice);
            // String values are folded straight into the buffer without a temporary copy; other
            // types go through toString first.
            if (v.typeId() == QMetaType::QString) {
                const QString& t = *static_cast<const QString*>(v.constData());
                const qsizetype pos = buffer.size();
                buffer.resize(pos + t.size());
                QChar* out = buffer.data() + pos;
                const QChar* in = t.constData();
                for (qsizetype k = 0; k < t.size(); ++k)
                    out[k] = QChar(pliegaCaracter(in[k].unicode()));
            } else {
                buffer.append(pliegaTexto(v.toString()));
            }
        }
        c->inicios[static_cast<size_t>(n)] = buffer.size();
    }
    return c.get();
}

bool IndiceBusqueda::cumple(const Columna& col, int fila, Modo modo, QStringView plegado) const
{
    if (col.nulos[static_cast<size_t>(fila)])
        return false;
    // An empty search text matches every non-null row, with either mode.
    const QStringView t = col.texto(fila);
    return modo == Modo::Prefijo ? t.startsWith(plegado) : t.contains(plegado);
}

bool IndiceBusqueda::cumple(int fila, const Condicion& c) const
{
    // Folds the condition's text on every call; filtra folds once for the whole scan.
    const Columna* col = columna(c.columna);
    if (!col || fila < 0 || fila >= total())
        return false;
    return cumple(*col, fila, c.modo, pliegaTexto(c.texto));
}

std::vector<int> IndiceBusqueda::filtra(const std::vector<Condicion>& condiciones) const
{
    struct Preparada {
        const Columna* col;
        Modo modo;
        QString texto;
    };
    std::vector<Preparada> prep;
    for (const Condicion& c : condiciones) {
        const Columna* col = columna(c.columna);
        // One unknown column empties the result, whatever the other conditions.
        if (!col)
            return {}; // a column the list does not have matches nothing
        prep.push_back({col, c.modo, pliegaTexto(c.texto)});
    }
    std::vector<int> r;
    const int n = total();
    if (prep.empty()) {
        // With no conditions every row is returned, nulls included: four rows give {0, 1, 2, 3}.
        r.resize(static_cast<size_t>(n));
        std::iota(r.begin(), r.end(), 0);
        return r;
    }
    // Conditions are joined by AND; a row stops being checked at its first failed condition.
    for (int i = 0; i < n; ++i) {
        bool ok = true;
        for (const Preparada& p : prep) {
            if (!cumple(*p.col, i, p.modo, p.texto)) {
                ok = false;
                break;
            }
        }
        if (ok)
            r.push_back(i);
    }
    return r;
}

int IndiceBusqueda::primeraQueEmpieza(const std::vector<int>& filas, int columna, const QString& texto) const
{
    // The entries of filas are source rows, as filtra returns them; the result is a position
    // within filas, not a source row.
    const Columna* col = this->columna(columna);
    if (!col)
        return -1;
    const QString plegado = pliegaTexto(texto);
    for (size_t i = 0; i < filas.size(); ++i)
        if (cumple(*col, filas[i], Modo::Prefijo, plegado))
            return static_cast<int>(i);
    return -1;
}

} // namespace vel::ui
