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

QString sqlLlavesFiltradas(const Condicion& c)
{
    return QStringLiteral("SELECT U.NOVEK, U.FOLIO, U.FECHAALTA FROM VELMORIAS AS U%1"
                          " ORDER BY U.NOVEK, U.CEDULARESP, U.FECHAALTA, U.FOLIO")
        .arg(dondeHojas(c));
}

namespace {

// SQLite's NOCASE over UTF-8 bytes: ASCII letters folded, the rest by byte.
int comparaNocase(std::string_view x, std::string_view y)
{
    const size_t n = std::min(x.size(), y.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char a = static_cast<unsigned char>(x[i]), b = static_cast<unsigned char>(y[i]);
        if (a >= 'A' && a <= 'Z')
            a += 32;
        if (b >= 'A' && b <= 'Z')
            b += 32;
        if (a != b)
            return a < b ? -1 : 1;
    }
    return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

// The four keys of a row, kept in one shared buffer: a million rows stay a
// few tens of megabytes and sort without touching the allocator.
struct Fila {
    quint32 inicio;
    quint8 largo[4];
    bool cedulaNula;
};

[[noreturn]] void falla(sqlite3* h, const QByteArray& sql)
{
    throw db::DbError(db::DbError::Kind::Other, sqlite3_extended_errcode(h), QString::fromUtf8(sqlite3_errmsg(h)),
                      QString::fromUtf8(sql));
}

} // namespace

QVector<ui::LlaveHoja> llavesFiltradas(db::Database& db, const Condicion& c)
{
    // The engine's sorter is slow on four NOCASE columns over hundreds of
    // thousands of rows: the keys are read unsorted, straight from the
    // engine, and ordered here the same way (a null CEDULARESP first).
    const QByteArray sql = QStringLiteral("SELECT U.NOVEK, U.CEDULARESP, U.FECHAALTA, U.FOLIO FROM VELMORIAS AS U%1")
                               .arg(dondeHojas(c))
                               .toUtf8();
    sqlite3* h = db.handle();
    if (!h)
        throw db::DbError(db::DbError::Kind::NotOpen, 0, QStringLiteral("La base de datos no está abierta"));
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
        falla(h, sql);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guarda(st, sqlite3_finalize);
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
    std::string texto;
    std::vector<Fila> filas;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        Fila f{quint32(texto.size()), {}, sqlite3_column_type(st, 1) == SQLITE_NULL};
        for (int i = 0; i < 4; ++i) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            const int n = std::min(sqlite3_column_bytes(st, i), 255);
            if (t)
                texto.append(t, size_t(n));
            f.largo[i] = quint8(t ? n : 0);
        }
        filas.push_back(f);
    }
    if (rc != SQLITE_DONE)
        falla(h, sql);
    const auto campo = [&texto](const Fila& f, int k) {
        size_t desde = f.inicio;
        for (int i = 0; i < k; ++i)
            desde += f.largo[i];
        return std::string_view(texto).substr(desde, f.largo[k]);
    };
    std::sort(filas.begin(), filas.end(), [&](const Fila& x, const Fila& y) {
        if (int d = comparaNocase(campo(x, 0), campo(y, 0)))
            return d < 0;
        if (x.cedulaNula != y.cedulaNula)
            return x.cedulaNula;
        for (int k = 1; k < 4; ++k)
            if (int d = comparaNocase(campo(x, k), campo(y, k)))
                return d < 0;
        return false;
    });
    const auto qtexto = [&](const Fila& f, int k) {
        const std::string_view v = campo(f, k);
        return QString::fromUtf8(v.data(), qsizetype(v.size()));
    };
    QVector<ui::LlaveHoja> r;
    r.reserve(qsizetype(filas.size()));
    for (const Fila& f : filas)
        r.push_back({qtexto(f, 0), qtexto(f, 3), qtexto(f, 2)});
    return r;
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
