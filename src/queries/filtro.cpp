#include "queries/filtro.h"

#include "db/database.h"

#include <algorithm>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <string_view>

namespace vel::queries {

QString dondeHojas(const Condicion& c)
{
    if (c.vacia())
        return {};
    if (!c.nombraHijos())
        return QStringLiteral(" WHERE ") + c.sql;
    // Joined rows of one sheet are many; a rowid set gives each sheet once.
    return QStringLiteral(" WHERE U.rowid IN (SELECT U.rowid FROM %1 WHERE %2)").arg(desdeHojas(c), c.sql);
}

namespace {

// SQLite's NOCASE over UTF-8 bytes: ASCII letters folded, the rest by byte.
// A row's sort key: its four keys with SQLite's NOCASE folding (ASCII
// letters only) joined by zero bytes, so that one byte comparison orders
// rows as the engine's ORDER BY would; a null CEDULARESP sorts first.
struct Fila {
    qint64 id;         // rowid
    quint32 clave;     // offset of the sort key in claves
    quint32 largoClave;
};


void agregaPlegado(std::string& destino, const char* t, int n)
{
    for (int i = 0; i < n; ++i) {
        char c = t[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
        destino += c;
    }
}

[[noreturn]] void falla(sqlite3* h, const QByteArray& sql)
{
    throw db::DbError(db::DbError::Kind::Other, sqlite3_extended_errcode(h), QString::fromUtf8(sqlite3_errmsg(h)),
                      QString::fromUtf8(sql));
}

using Sentencia = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

// The statement prepared straight on the engine with the condition's values bound.
Sentencia prepara(db::Database& db, const QByteArray& sql, const Condicion& c)
{
    sqlite3* h = db.handle();
    if (!h)
        throw db::DbError(db::DbError::Kind::NotOpen, 0, QStringLiteral("La base de datos no está abierta"));
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
        falla(h, sql);
    Sentencia guarda(st, sqlite3_finalize);
    for (int i = 0; i < c.valores.size(); ++i) {
        const QVariant& v = c.valores[i];
        if (v.isNull()) {
            sqlite3_bind_null(st, i + 1);
        } else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
            sqlite3_bind_int64(st, i + 1, v.toLongLong());
        } else if (v.typeId() == QMetaType::Double) {
            sqlite3_bind_double(st, i + 1, v.toDouble());
        } else {
            const QByteArray t = v.toString().toUtf8();
            sqlite3_bind_text(st, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
    }
    return guarda;
}

std::vector<qint64> leeOrdenadas(db::Database& db, const Condicion& c)
{
    // The keys are read unsorted, straight from the engine, and ordered here
    // the same way (a null CEDULARESP first): on hundreds of thousands of
    // rows the engine's sorter is slow on four NOCASE columns, and the
    // order's index, with a condition on columns it lacks, costs a random
    // read per sheet.
    const QByteArray sql =
        QStringLiteral("SELECT U.NOVEK, U.CEDULARESP, U.FECHAALTA, U.FOLIO, U.rowid FROM VELMORIAS AS U%1")
            .arg(dondeHojas(c))
            .toUtf8();
    sqlite3* h = db.handle();
    const Sentencia guarda = prepara(db, sql, c);
    sqlite3_stmt* st = guarda.get();
    std::string claves;
    std::vector<Fila> filas;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        Fila f{sqlite3_column_int64(st, 4), quint32(claves.size()), 0};
        for (int i = 0; i < 4; ++i) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            const int n = t ? sqlite3_column_bytes(st, i) : 0;
            if (i == 1)
                claves += t ? '\x01' : '\x00';
            agregaPlegado(claves, t, n);
            claves += '\0';
        }
        f.largoClave = quint32(claves.size()) - f.clave;
        filas.push_back(f);
    }
    if (rc != SQLITE_DONE)
        falla(h, sql);
    const std::string_view vc(claves);
    std::sort(filas.begin(), filas.end(), [&vc](const Fila& x, const Fila& y) {
        return vc.substr(x.clave, x.largoClave) < vc.substr(y.clave, y.largoClave);
    });
    std::vector<qint64> ids;
    ids.reserve(filas.size());
    for (const Fila& f : filas)
        ids.push_back(f.id);
    return ids;
}

QByteArray sqlHojasEnOrden(const Condicion& c)
{
    return QStringLiteral("SELECT U.rowid FROM VELMORIAS AS U%1 ORDER BY U.NOVEK, U.CEDULARESP, U.FECHAALTA, U.FOLIO")
        .arg(dondeHojas(c))
        .toUtf8();
}

} // namespace

bool enOrdenDelIndice(db::Database& db, const Condicion& c)
{
    const Sentencia plan = prepara(db, "EXPLAIN QUERY PLAN " + sqlHojasEnOrden(c), c);
    bool cubierta = false;
    int rc;
    while ((rc = sqlite3_step(plan.get())) == SQLITE_ROW) {
        const QString paso = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(plan.get(), 3)));
        if (paso.contains(QLatin1String("TEMP B-TREE")))
            return false;
        // The outer reading of the sheets; the lines of a child list's subquery hang below it.
        if (sqlite3_column_int(plan.get(), 1) == 0 &&
            (paso.startsWith(QLatin1String("SCAN U ")) || paso.startsWith(QLatin1String("SEARCH U "))))
            cubierta = paso.contains(QLatin1String("COVERING INDEX"));
    }
    return rc == SQLITE_DONE && cubierta;
}

std::vector<qint64> hojasFiltradas(db::Database& db, const Condicion& c)
{
    if (enOrdenDelIndice(db, c)) {
        const QByteArray sql = sqlHojasEnOrden(c);
        const Sentencia st = prepara(db, sql, c);
        std::vector<qint64> ids;
        int rc;
        while ((rc = sqlite3_step(st.get())) == SQLITE_ROW)
            ids.push_back(sqlite3_column_int64(st.get(), 0));
        if (rc != SQLITE_DONE)
            falla(db.handle(), sql);
        return ids;
    }
    return leeOrdenadas(db, c);
}

QString sqlCausasFiltradas(const Condicion& c)
{
    return QStringLiteral("SELECT CAUSA FROM CATCIE10%1 ORDER BY CAUSA").arg(dondeCondicion(c));
}

QStringList causasFiltradas(db::Database& db, const Condicion& c)
{
    const db::RowSet filas = db.rows(sqlCausasFiltradas(c), c.valores);
    QStringList r;
    r.reserve(filas.size());
    for (const auto& f : filas.rows)
        r << f[0].toString();
    return r;
}

} // namespace vel::queries
