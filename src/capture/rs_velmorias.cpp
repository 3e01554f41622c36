/*
 * Holds the VELMORIAS sheets as an in-memory list of row ids in a chosen order and moves a cursor
 * over it, reading a full record or its key only for the current id. abre loads the ids either
 * from one of three ORDER BY queries, read directly through the SQLite C API, or from a caller's
 * FuenteHojas function. Requery reloads from that same source. In the two key orders, it instead
 * inserts a saved sheet's id at its sorted place rather than reading every id again. The cursor
 * pos_ is a zero-based index into ids_ that MovePrevious and MoveNext can push one step beyond
 * either end.
 */
#include "capture/rs_velmorias.h"

#include "db/database.h"

#include <sqlite3.h>

#include <algorithm>
#include <memory>

namespace vel::capture {

namespace {

// The sort keys for each order; antesDe compares on the same columns in the same sequence, or
// placed ids would land out of order.
QString columnasOrden(RsVelmorias::Orden orden)
{
    switch (orden) {
    case RsVelmorias::Orden::NovekFechaFolio:
        return QStringLiteral("NOVEK, FECHAALTA, FOLIO");
    case RsVelmorias::Orden::FechaFolio:
        return QStringLiteral("FECHAALTA, FOLIO");
    case RsVelmorias::Orden::NovekCedulaFechaFolio:
        return QStringLiteral("NOVEK, CEDULARESP, FECHAALTA, FOLIO");
    }
    return {};
}

// A primary-key or unique violation becomes DuplicateKey, so callers can tell a repeated sheet
// from other failures; the message is the connection's last error.
db::DbError errorDe(sqlite3* h, const QString& sql)
{
    const int code = sqlite3_extended_errcode(h);
    const auto kind = (code == SQLITE_CONSTRAINT_PRIMARYKEY || code == SQLITE_CONSTRAINT_UNIQUE)
        ? db::DbError::Kind::DuplicateKey
        : db::DbError::Kind::Other;
    return db::DbError(kind, code, QString::fromUtf8(sqlite3_errmsg(h)), sql);
}

} // namespace

// Column order of the record that actual returns; callers reading its QVariantList by position
// depend on it.
const QStringList& columnasRegistro()
{
    static const QStringList columnas = {
        QStringLiteral("NOVEK"),         QStringLiteral("FOLIO"),        QStringLiteral("CEDULARESP"),
        QStringLiteral("FECHAALTA"),     QStringLiteral("PATERNO"),      QStringLiteral("MATERNO"),
        QStringLiteral("NOMBRE"),        QStringLiteral("CURP"),         QStringLiteral("EDAD"),
        QStringLiteral("CVEEDAD"),       QStringLiteral("SEXO"),         QStringLiteral("ENTRESIDENCIA"),
        QStringLiteral("MUNRESIDENCIA"), QStringLiteral("DERHAB"),       QStringLiteral("ZAFI"),
        QStringLiteral("ZAFI_DV"),       QStringLiteral("TIPOVELMORIA"), QStringLiteral("MOTATE"),
        QStringLiteral("TIPOCAMA"),      QStringLiteral("ENVIADOA"),     QStringLiteral("MP"),
        QStringLiteral("CERTIFICADO"),   QStringLiteral("AFECPRIN"),     QStringLiteral("IRA"),
        QStringLiteral("PLANEDA"),       QStringLiteral("SOBRESEDA"),    QStringLiteral("FECHAINGRESO"),
        QStringLiteral("HORASESTANCIA"), QStringLiteral("MES_ESTADISTICO"), QStringLiteral("HORAINIATE"),
        QStringLiteral("MININIATE"),     QStringLiteral("HORATERATE"),   QStringLiteral("MINTERATE"),
        QStringLiteral("FEC_CREA"),
    };
    return columnas;
}

RsVelmorias::RsVelmorias(db::Database& db) : db_(db) {}

QString RsVelmorias::sqlOrden(Orden orden)
{
    return QStringLiteral("SELECT rowid FROM VELMORIAS ORDER BY ") + columnasOrden(orden);
}

std::vector<qint64> RsVelmorias::leeOrden(Orden orden) const
{
    // Read straight through the engine: a million ids in one pass, in the
    // order's index (made when the database opens); without it the engine
    // sorts, slower, the same rows.
    const QString sql = sqlOrden(orden);
    sqlite3* h = db_.handle();
    if (!h)
        throw db::DbError(db::DbError::Kind::NotOpen, 0, QStringLiteral("La base de datos no está abierta"), sql);
    const QByteArray texto = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, texto.constData(), int(texto.size()), &st, nullptr) != SQLITE_OK)
        throw errorDe(h, sql);
    // The guard finalizes the statement on every exit, including the throw after a failed step.
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guard(st, sqlite3_finalize);
    std::vector<qint64> ids;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        ids.push_back(sqlite3_column_int64(st, 0));
    // Any result other than SQLITE_DONE after the last row means the read stopped on an error,
    // which is thrown instead of returning a partial list.
    if (rc != SQLITE_DONE)
        throw errorDe(h, sql);
    return ids;
}

std::optional<qint64> RsVelmorias::idDe(const ui::LlaveHoja& llave) const
{
    const QVariant id = db_.scalar(
        QStringLiteral("SELECT rowid FROM VELMORIAS WHERE NOVEK = ? AND FOLIO = ? AND FECHAALTA = ?"),
        {llave.novek, llave.folio, llave.fechaAlta});
    // An invalid or NULL result means no row matched the full key.
    if (!id.isValid() || id.isNull())
        return std::nullopt;
    return id.toLongLong();
}

void RsVelmorias::abre(Orden orden)
{
    // The ids are read before any member changes, so a read that throws leaves the previous set
    // and position intact; clearing fuente_ makes later Requery calls use the order again.
    std::vector<qint64> ids = leeOrden(orden);
    ids_ = std::move(ids);
    orden_ = orden;
    fuente_ = nullptr;
    abierto_ = true;
    pos_ = 0;
}

void RsVelmorias::abre(ui::FuenteHojas fuente)
{
    // As with the order form, a throwing source leaves the old state; orden_ is kept, but Requery
    // calls fuente again while it is set.
    std::vector<qint64> ids = fuente();
    ids_ = std::move(ids);
    fuente_ = std::move(fuente);
    abierto_ = true;
    pos_ = 0;
}

int RsVelmorias::AbsolutePosition() const
{
    // One-based for the user, and 0 when the cursor is off either end.
    return bof() || eof() ? 0 : pos_ + 1;
}

void RsVelmorias::MoveFirst()
{
    pos_ = 0;
}

void RsVelmorias::MoveLast()
{
    // On an empty set this would be -1, so the cursor is put back to 0 below.
    pos_ = RecordCount() - 1;
    if (ids_.empty())
        pos_ = 0;
}

void RsVelmorias::MoveNext()
{
    // Stops one past the last row, so repeated calls leave pos_ at RecordCount().
    if (pos_ < RecordCount())
        ++pos_;
}

void RsVelmorias::MovePrevious()
{
    // Stops one before the first row, at -1.
    if (pos_ >= 0)
        --pos_;
}

// Whether row id sorts strictly before the given key in the current order. The row-value
// comparison goes column by column, so under FechaFolio a row with the same FECHAALTA and a
// smaller FOLIO comes before.
bool RsVelmorias::antesDe(qint64 id, const ui::LlaveHoja& llave, const QString& cedula) const
{
    // The engine compares, so that its NOCASE collation decides exactly as
    // the ORDER BY that read the set.
    QString sql;
    db::Params params;
    switch (orden_) {
    case Orden::NovekFechaFolio:
        sql = QStringLiteral("SELECT (NOVEK, FECHAALTA, FOLIO) < (?, ?, ?) FROM VELMORIAS WHERE rowid = ?");
        params = {llave.novek, llave.fechaAlta, llave.folio, id};
        break;
    case Orden::FechaFolio:
        sql = QStringLiteral("SELECT (FECHAALTA, FOLIO) < (?, ?) FROM VELMORIAS WHERE rowid = ?");
        params = {llave.fechaAlta, llave.folio, id};
        break;
    case Orden::NovekCedulaFechaFolio:
        // A NULL CEDULARESP compares as an empty text; coloca reads the sheet's own value the same
        // way.
        sql = QStringLiteral("SELECT (NOVEK, ifnull(CEDULARESP, ''), FECHAALTA, FOLIO) < (?, ?, ?, ?) "
                             "FROM VELMORIAS WHERE rowid = ?");
        params = {llave.novek, cedula, llave.fechaAlta, llave.folio, id};
        break;
    }
    return db_.scalar(sql, params).toInt() == 1;
}

void RsVelmorias::coloca(qint64 id, const ui::LlaveHoja& llave)
{
    // Removing the id first keeps a sheet already in the list from appearing twice and keeps it
    // out of the search.
    ids_.erase(std::remove(ids_.begin(), ids_.end(), id), ids_.end());
    const QString cedula =
        db_.scalar(QStringLiteral("SELECT ifnull(CEDULARESP, '') FROM VELMORIAS WHERE rowid = ?"), {id}).toString();
    // Binary search: about twenty single-row reads for a million sheets.
    size_t bajo = 0;
    size_t alto = ids_.size();
    // Lower-bound search over the sorted ids: bajo ends at the first id not before the key, so the
    // sheet goes ahead of any equal key. With 5 ids of which the first 3 sort before, the loop
    // ends with bajo 3 and the id is inserted there.
    while (bajo < alto) {
        const size_t medio = bajo + (alto - bajo) / 2;
        if (antesDe(ids_[medio], llave, cedula))
            bajo = medio + 1;
        else
            alto = medio;
    }
    ids_.insert(ids_.begin() + static_cast<std::ptrdiff_t>(bajo), id);
}

void RsVelmorias::Requery(const std::optional<ui::LlaveHoja>& nueva)
{
    // A caller-supplied source always reloads in full.
    if (fuente_) {
        abre(fuente_);
        return;
    }
    // NULL responsible physicians sort first in the engine's order; placing
    // by key would put them among the blanks, so that order reads again.
    const bool porLlave = nueva && orden_ != Orden::NovekCedulaFechaFolio;
    if (porLlave) {
        // When the new key has no row, the full read below runs instead. Placing resets the cursor
        // to the first row; localiza can then find the sheet.
        if (const auto id = idDe(*nueva)) {
            coloca(*id, *nueva);
            pos_ = 0;
            abierto_ = true;
            return;
        }
    }
    abre(orden_);
}

bool RsVelmorias::localiza(const ui::LlaveHoja& llave)
{
    const auto id = idDe(llave);
    if (!id)
        return false;
    // Linear search of the ids. A sheet in the table but not in this set, such as one outside a
    // FuenteHojas list, gives false without moving the cursor.
    const auto it = std::find(ids_.begin(), ids_.end(), *id);
    if (it == ids_.end())
        return false;
    pos_ = static_cast<int>(it - ids_.begin());
    return true;
}

void RsVelmorias::quitaActual()
{
    if (bof() || eof())
        return;
    // The cursor stays on the index that now holds the next sheet, or moves to the new last; an
    // emptied set leaves it at 0.
    ids_.erase(ids_.begin() + pos_);
    if (pos_ >= RecordCount())
        pos_ = std::max(0, RecordCount() - 1);
}

std::optional<ui::LlaveHoja> RsVelmorias::llaveActual() const
{
    if (bof() || eof())
        return std::nullopt;
    const db::RowSet r = db_.rows(QStringLiteral("SELECT NOVEK, FOLIO, FECHAALTA FROM VELMORIAS WHERE rowid = ?"),
                                  {ids_[static_cast<size_t>(pos_)]});
    // The row may have been deleted since the ids were read.
    if (r.empty())
        return std::nullopt;
    return ui::LlaveHoja{r.text(0, 0), r.text(0, 1), r.text(0, 2)};
}

QVariantList RsVelmorias::actual() const
{
    // Built once, on the first call, from columnasRegistro.
    static const QString sql =
        QStringLiteral("SELECT ") + columnasRegistro().join(QStringLiteral(", ")) +
        QStringLiteral(" FROM VELMORIAS WHERE rowid = ?");
    if (bof() || eof())
        throw db::DbError(db::DbError::Kind::Other, 0,
                          QStringLiteral("No hay registro actual."), sql);
    const db::RowSet r = db_.rows(sql, {ids_[static_cast<size_t>(pos_)]});
    if (r.empty())
        throw db::DbError(db::DbError::Kind::Other, 0,
                          QStringLiteral("El registro ya no existe en la base de datos."), sql);
    return r.rows.front();
}

} // namespace vel::capture
