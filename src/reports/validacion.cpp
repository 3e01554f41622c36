#include "reports/validacion.h"

#include "db/database.h"
#include "db/program_state.h"
#include "report/reporte.h"
#include "reports/encabezados.h"
#include "reports/seleccion.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vel::reports {

namespace {

// The listing's condition names only the unit and the discharge date, which
// the child tables carry as well: each child table is read once, filtered by
// it directly (under the alias e) in its index order, that is in the sheets'
// order, and its entries are merged into the sheets' rows. Joining them in
// the engine made it build and sort temporary indexes and look medicines up
// sheet by sheet.

// A statement read straight through the engine.
class Lectura {
public:
    Lectura(sqlite3* h, const QString& sql, const db::Params& params) : sql_(sql), h_(h)
    {
        const QByteArray texto = sql.toUtf8();
        if (sqlite3_prepare_v2(h_, texto.constData(), int(texto.size()), &st_, nullptr) != SQLITE_OK)
            falla();
        for (int i = 0; i < params.size(); ++i) {
            const QString t = params[i].toString();
            if (sqlite3_bind_text16(st_, i + 1, t.utf16(), int(t.size() * 2), SQLITE_TRANSIENT) != SQLITE_OK)
                falla();
        }
        hay_ = siguiente();
    }
    ~Lectura() { sqlite3_finalize(st_); }
    Lectura(const Lectura&) = delete;
    Lectura& operator=(const Lectura&) = delete;

    bool hay() const { return hay_; }
    int columnas() const { return sqlite3_column_count(st_); }
    void avanza() { hay_ = siguiente(); }
    std::string_view texto(int c) const
    {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, c));
        return p ? std::string_view(p, size_t(sqlite3_column_bytes(st_, c))) : std::string_view();
    }
    // A value as Database::rows gives it; NULL reads as "".
    QVariant valor(int c) const
    {
        switch (sqlite3_column_type(st_, c)) {
        case SQLITE_INTEGER:
            return QVariant(qlonglong(sqlite3_column_int64(st_, c)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(st_, c));
        case SQLITE_BLOB:
            return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(st_, c)), sqlite3_column_bytes(st_, c)));
        case SQLITE_TEXT: {
            const std::string_view t = texto(c);
            return QVariant(QString::fromUtf8(t.data(), qsizetype(t.size())));
        }
        default:
            return QVariant(QString::fromUtf8("", 0));
        }
    }

private:
    bool siguiente()
    {
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            falla();
        return false;
    }
    [[noreturn]] void falla()
    {
        const int code = sqlite3_extended_errcode(h_);
        throw db::DbError(db::DbError::Kind::Other, code, QString::fromUtf8(sqlite3_errmsg(h_)), sql_);
    }

    QString sql_;
    sqlite3* h_;
    sqlite3_stmt* st_ = nullptr;
    bool hay_ = false;
};

// The key columns' order (NOCASE): bytes compared with ASCII letters folded,
// a prefix first.
int comparaSinCaso(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x += 32;
        if (y >= 'A' && y <= 'Z')
            y += 32;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// One sheet's entries of a child table: its key and up to three values.
struct Hijo {
    std::string novek, folio, fecha;
    QVariantList valores;
};

struct ClaveHoja {
    QByteArray novek, folio, fecha;
};

std::string_view vista(const QByteArray& b)
{
    return {b.constData(), size_t(b.size())};
}

int compara(const Hijo& h, const ClaveHoja& k)
{
    int r = comparaSinCaso(h.novek, vista(k.novek));
    if (r == 0)
        r = comparaSinCaso(h.folio, vista(k.folio));
    if (r == 0)
        r = comparaSinCaso(h.fecha, vista(k.fecha));
    return r;
}

bool mismaHoja(const Lectura& l, const Hijo& h)
{
    return comparaSinCaso(l.texto(0), h.novek) == 0 && comparaSinCaso(l.texto(1), h.folio) == 0
        && comparaSinCaso(l.texto(2), h.fecha) == 0;
}

// A child table's read: its statement and whether its rows are numbered
// entries already grouped by sheet, or plain entries of which each sheet
// keeps the first two distinct.
struct LecturaHijos {
    QString sql;
    bool numeradas = true;
    std::vector<Hijo> hijos;
};

void lee(sqlite3* h, LecturaHijos& lh, const db::Params& valores)
{
    Lectura l(h, lh.sql, valores);
    while (l.hay()) {
        Hijo hijo{std::string(l.texto(0)), std::string(l.texto(1)), std::string(l.texto(2)), {}};
        if (lh.numeradas) {
            for (int c = 3; c < l.columnas(); ++c)
                hijo.valores << l.valor(c);
            l.avanza();
        } else {
            const std::string primero(l.texto(3));
            hijo.valores << l.valor(3);
            for (l.avanza(); l.hay() && mismaHoja(l, hijo); l.avanza())
                if (hijo.valores.size() == 1 && l.texto(3) != primero)
                    hijo.valores << l.valor(3);
        }
        lh.hijos.push_back(std::move(hijo));
    }
}

// Reads the child tables. Outside a transaction each goes on its own thread
// and read-only connection, so they overlap with the sheets' read; inside
// one they are read on the connection itself, which sees its own changes.
class LectoresHijos {
public:
    LectoresHijos(db::Database& db, std::vector<LecturaHijos>& lecturas, const db::Params& valores)
        : lecturas_(lecturas), errores_(lecturas.size())
    {
        if (db.transactionDepth() > 0 || db.path().isEmpty()) {
            for (LecturaHijos& lh : lecturas_)
                lee(db.handle(), lh, valores);
            return;
        }
        const QByteArray ruta = db.path().toUtf8();
        for (size_t i = 0; i < lecturas_.size(); ++i)
            hilos_.emplace_back([this, i, ruta, valores] {
                sqlite3* h = nullptr;
                try {
                    if (sqlite3_open_v2(ruta.constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
                        throw db::DbError(db::DbError::Kind::Other, h ? sqlite3_extended_errcode(h) : 0,
                                          h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString(), lecturas_[i].sql);
                    lee(h, lecturas_[i], valores);
                } catch (...) {
                    errores_[i] = std::current_exception();
                }
                sqlite3_close(h);
            });
    }
    ~LectoresHijos() { espera(); }
    LectoresHijos(const LectoresHijos&) = delete;
    LectoresHijos& operator=(const LectoresHijos&) = delete;

    // Waits for every read; rethrows the first failure.
    void termina()
    {
        espera();
        for (const std::exception_ptr& e : errores_)
            if (e)
                std::rethrow_exception(e);
    }

private:
    void espera()
    {
        for (std::thread& t : hilos_)
            if (t.joinable())
                t.join();
    }

    std::vector<LecturaHijos>& lecturas_;
    std::vector<std::exception_ptr> errores_;
    std::vector<std::thread> hilos_;
};

// The entries numbered 1 to n of a child table, one row per sheet.
QString porNumero(const QString& tabla, const QString& columna, const QString& numero, int n, const Condicion& c)
{
    QStringList cols;
    for (int i = 1; i <= n; ++i)
        cols << QStringLiteral("MAX(CASE WHEN e.%1 = %2 THEN e.%3 END)").arg(numero).arg(i).arg(columna);
    return QStringLiteral("SELECT e.NOVEK, e.FOLIO, e.FECHAALTA, %1 FROM %2 e %3 GROUP BY 1, 2, 3 ORDER BY 1, 2, 3")
        .arg(cols.join(QStringLiteral(", ")), tabla, c.where());
}

// The entries of a child table without a number, trimmed, leaving out empty
// ones, each sheet's in the order they were stored (rowid).
QString entradas(const QString& tabla, const QString& columna, const Condicion& c)
{
    return QStringLiteral("SELECT e.NOVEK, e.FOLIO, e.FECHAALTA, TRIM(e.%1) FROM %2 e %3 %4 TRIM(IFNULL(e.%1, '')) <> '' "
                          "ORDER BY e.NOVEK, e.FOLIO, e.FECHAALTA, e.rowid")
        .arg(columna, tabla, c.where(), c.sql.isEmpty() ? QStringLiteral("WHERE") : QStringLiteral("AND"));
}

// Appends n values of sheet k from a child table read in the sheets' order,
// "" where it has none; pos moves past the sheets before k.
void agrega(QVariantList& fila, const std::vector<Hijo>& hijos, size_t& pos, const ClaveHoja& k, int n,
            const QVariant& vacio)
{
    int r = 1;
    while (pos < hijos.size() && (r = compara(hijos[pos], k)) < 0)
        ++pos;
    const QVariantList* v = pos < hijos.size() && r == 0 ? &hijos[pos].valores : nullptr;
    for (int i = 0; i < n; ++i)
        fila << (v && i < v->size() ? v->at(i) : vacio);
}

QString fecha(const QString& c)
{
    return QStringLiteral("IFNULL(strftime('%d/%m/%Y', %1), IFNULL(%1, ''))").arg(c);
}

} // namespace

db::RowSet filasValidacion(db::Database& db, const Elecciones& el)
{
    const Condicion c = condicionSeleccion(el);
    const QString horas = QStringLiteral(
        "CASE WHEN e.HORASESTANCIA IS NULL THEN '' WHEN typeof(e.HORASESTANCIA) = 'integer' "
        "THEN CAST(e.HORASESTANCIA AS TEXT) "
        "ELSE rtrim(rtrim(printf('%.3f', e.HORASESTANCIA), '0'), '.') END");
    // The last column is the raw discharge date, the sheet's key; the child
    // columns take its place.
    const QString sql =
        QStringLiteral("SELECT e.NOVEK AS novek, e.FOLIO AS folio, %1 AS FECHAALTA, %2 AS FECHAINGRESO, "
                       "e.CEDULARESP AS cedularesp, e.PATERNO AS paterno, e.MATERNO AS materno, e.NOMBRE AS nombre, "
                       "e.CVEEDAD AS cveedad, e.EDAD AS edad, e.SEXO AS sexo, e.ENTRESIDENCIA AS entresidencia, "
                       "e.MUNRESIDENCIA AS munresidencia, e.DERHAB AS derhab, e.TIPOVELMORIA AS tipovelmoria, "
                       "e.MOTATE AS motate, e.TIPOCAMA AS tipocama, e.AFECPRIN AS afecprin, e.ENVIADOA AS enviadoa, "
                       "%3 AS horasestancia, e.MES_ESTADISTICO AS mes_estadistico, e.FECHAALTA "
                       "FROM VELMORIAS e %4 ORDER BY e.NOVEK, e.FOLIO, e.FECHAALTA")
            .arg(fecha(QStringLiteral("e.FECHAALTA")), fecha(QStringLiteral("e.FECHAINGRESO")), horas, c.where());
    std::vector<LecturaHijos> lecturas(4);
    lecturas[0].sql =
        porNumero(QStringLiteral("AFECCIONES"), QStringLiteral("AFEC"), QStringLiteral("NUMAFEC"), 3, c);
    lecturas[1].sql =
        porNumero(QStringLiteral("PROCEDIMIENTOS"), QStringLiteral("PROMED"), QStringLiteral("NUMPROMED"), 2, c);
    lecturas[2].sql = entradas(QStringLiteral("INTERCONSULTAS"), QStringLiteral("CEDULA"), c);
    lecturas[2].numeradas = false;
    lecturas[3].sql = entradas(QStringLiteral("MEDICAMENTOS"), QStringLiteral("MEDICAPRE"), c);
    lecturas[3].numeradas = false;
    LectoresHijos lectores(db, lecturas, c.valores);
    db::RowSet r = db.rows(sql, c.valores);
    lectores.termina();

    const int fechaCruda = int(r.columns.size()) - 1;
    r.columns.removeLast();
    r.columns << QStringLiteral("afec01") << QStringLiteral("afec02") << QStringLiteral("afec03")
              << QStringLiteral("promed01") << QStringLiteral("promed02") << QStringLiteral("cedula01")
              << QStringLiteral("cedula02") << QStringLiteral("medicapre01") << QStringLiteral("medicapre02");
    const QVariant vacio = QString::fromUtf8("", 0);
    const int cuantos[] = {3, 2, 2, 2};
    size_t pos[] = {0, 0, 0, 0};
    for (QVariantList& fila : r.rows) {
        const ClaveHoja k{fila[0].toString().toUtf8(), fila[1].toString().toUtf8(), fila[fechaCruda].toString().toUtf8()};
        fila.removeLast();
        fila.reserve(fechaCruda + 9);
        for (size_t i = 0; i < lecturas.size(); ++i)
            agrega(fila, lecturas[i].hijos, pos[i], k, cuantos[i], vacio);
    }
    return r;
}

report::ReportJob trabajoValidacion(db::ProgramState& estado, const Elecciones& el, db::RowSet filas)
{
    report::ReportJob job = report::IniciaReporte(estado);
    job.setTemplate(QStringLiteral("rptValidacionSDEF"));
    ponEncabezados(job, el, estado.AnoActual);
    job.setTitle(QStringLiteral("REPORTE DE VALIDACION"));
    job.setData(QStringLiteral("Hojas"), std::move(filas));
    return job;
}

} // namespace vel::reports
