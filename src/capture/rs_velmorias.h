#pragma once

#include "ui/ganchos.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>
#include <vector>

namespace vel::db {
class Database;
}

namespace vel::capture {

// The columns of a VELMORIAS row as the capture window reads them.
const QStringList& columnasRegistro();

// The sheets the capture window browses: the ordered list of their row ids,
// read once, and the current row read by id when it is shown. A million
// sheets cost eight megabytes of ids, never a million rows of text.
// Positions and moves behave as the window's navigation expects: BOF before
// the first row, EOF after the last; a set with rows is opened on its first.
class RsVelmorias {
public:
    // The fixed orders the window opens: from the menu, after "Bajas", and
    // after "Quitar Filtro".
    enum class Orden { NovekFechaFolio, FechaFolio, NovekCedulaFechaFolio };

    explicit RsVelmorias(db::Database& db);

    // The statement that reads a fixed order: the row ids, from the order's
    // own index when the database has it.
    static QString sqlOrden(Orden orden);

    // Replaces the set by the sheets in a fixed order, or by the sheets a
    // filter chose. A set that cannot be read (or whose reading was
    // interrupted) throws DbError and leaves the previous set, its order and
    // its position as they were.
    void abre(Orden orden);
    void abre(ui::FuenteHojas fuente);

    bool abierto() const { return abierto_; }
    bool filtrado() const { return static_cast<bool>(fuente_); }
    Orden orden() const { return orden_; }

    int RecordCount() const { return static_cast<int>(ids_.size()); }
    // 1-based position of the current row; 0 on BOF, EOF or an empty set.
    int AbsolutePosition() const;
    bool bof() const { return pos_ < 0 || ids_.empty(); }
    bool eof() const { return pos_ >= RecordCount() || ids_.empty(); }

    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();

    // Reads the set again and stands on its first row. A filtered set asks its
    // filter again. `nueva`, the key of a sheet this window has just stored or
    // changed, lets an unfiltered set place that one sheet by its key instead
    // of reading every key again.
    void Requery(const std::optional<ui::LlaveHoja>& nueva = std::nullopt);

    // Moves to the sheet of a key; false (position unchanged) when the set
    // does not hold it.
    bool localiza(const ui::LlaveHoja& llave);

    // Takes the current sheet out of the set (it has just been deleted) and
    // stands on the one that followed it, or on the last.
    void quitaActual();

    // The key of the current row; nothing on BOF or EOF.
    std::optional<ui::LlaveHoja> llaveActual() const;
    // The current row, columns as columnasRegistro(); throws DbError when the
    // row is gone or cannot be read, and on BOF or EOF.
    QVariantList actual() const;

private:
    std::vector<qint64> leeOrden(Orden orden) const;
    std::optional<qint64> idDe(const ui::LlaveHoja& llave) const;
    // Whether the stored row `id` sorts before the sheet `llave` in this order.
    bool antesDe(qint64 id, const ui::LlaveHoja& llave, const QString& cedula) const;
    void coloca(qint64 id, const ui::LlaveHoja& llave);

    db::Database& db_;
    bool abierto_ = false;
    Orden orden_ = Orden::NovekFechaFolio;
    ui::FuenteHojas fuente_;
    std::vector<qint64> ids_;
    int pos_ = -1;
};

} // namespace vel::capture
