#include "reports/validacion.h"

#include "db/database.h"
#include "db/program_state.h"
#include "report/reporte.h"
#include "reports/encabezados.h"
#include "reports/seleccion.h"

#include <algorithm>
#include <sqlite3.h>
#include <string_view>

namespace vel::reports {

namespace {

// The listing's condition names only the unit and the discharge date, which
// the child tables carry as well: each child table is read once, filtered by
// it directly (under the alias e) in its index order, that is in the sheets'
// order, and its entries are merged into the sheets' rows as they stream by.
// Joining them in the engine made it build and sort temporary indexes and
// look medicines up sheet by sheet.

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

struct ClaveHoja {
    QByteArray novek, folio, fecha;
};

// The current child row's sheet against a sheet: <0, 0, >0.
int compara(const Lectura& l, const ClaveHoja& k)
{
    int r = comparaSinCaso(l.texto(0), std::string_view(k.novek.constData(), size_t(k.novek.size())));
    if (r == 0)
        r = comparaSinCaso(l.texto(1), std::string_view(k.folio.constData(), size_t(k.folio.size())));
    if (r == 0)
        r = comparaSinCaso(l.texto(2), std::string_view(k.fecha.constData(), size_t(k.fecha.size())));
    return r;
}

// Skips the child rows of sheets before k; true when the current row is k's.
bool buscaHoja(Lectura& l, const ClaveHoja& k)
{
    while (l.hay()) {
        const int r = compara(l, k);
        if (r >= 0)
            return r == 0;
        l.avanza();
    }
    return false;
}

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

// Puts the numbered values of sheet k in the row from column col on (they
// hold "" already).
void ponPorNumero(QVariantList& fila, int col, Lectura& l, const ClaveHoja& k, int n)
{
    if (buscaHoja(l, k))
        for (int i = 0; i < n; ++i)
            fila[col + i] = l.valor(3 + i);
}

// Puts the first two distinct entries of sheet k in the row from column col
// on (they hold "" already).
void ponPrimerosDos(QVariantList& fila, int col, Lectura& l, const ClaveHoja& k)
{
    if (!buscaHoja(l, k))
        return;
    const std::string_view t1 = l.texto(3);
    fila[col] = l.valor(3);
    const QByteArray primero(t1.data(), qsizetype(t1.size()));
    bool segundo = false;
    for (l.avanza(); l.hay() && compara(l, k) == 0; l.avanza()) {
        if (!segundo && l.texto(3) != std::string_view(primero.constData(), size_t(primero.size()))) {
            fila[col + 1] = l.valor(3);
            segundo = true;
        }
    }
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
    // The child columns start empty and are filled from the child tables; the
    // last column is the raw discharge date, the sheet's key.
    const QString sql =
        QStringLiteral("SELECT e.NOVEK AS novek, e.FOLIO AS folio, %1 AS FECHAALTA, %2 AS FECHAINGRESO, "
                       "e.CEDULARESP AS cedularesp, e.PATERNO AS paterno, e.MATERNO AS materno, e.NOMBRE AS nombre, "
                       "e.CVEEDAD AS cveedad, e.EDAD AS edad, e.SEXO AS sexo, e.ENTRESIDENCIA AS entresidencia, "
                       "e.MUNRESIDENCIA AS munresidencia, e.DERHAB AS derhab, e.TIPOVELMORIA AS tipovelmoria, "
                       "e.MOTATE AS motate, e.TIPOCAMA AS tipocama, e.AFECPRIN AS afecprin, e.ENVIADOA AS enviadoa, "
                       "%3 AS horasestancia, e.MES_ESTADISTICO AS mes_estadistico, '' AS afec01, '' AS afec02, "
                       "'' AS afec03, '' AS promed01, '' AS promed02, '' AS cedula01, '' AS cedula02, "
                       "'' AS medicapre01, '' AS medicapre02, e.FECHAALTA "
                       "FROM VELMORIAS e %4 ORDER BY e.NOVEK, e.FOLIO, e.FECHAALTA")
            .arg(fecha(QStringLiteral("e.FECHAALTA")), fecha(QStringLiteral("e.FECHAINGRESO")), horas, c.where());
    db::RowSet r = db.rows(sql, c.valores);

    sqlite3* h = db.handle();
    Lectura af(h, porNumero(QStringLiteral("AFECCIONES"), QStringLiteral("AFEC"), QStringLiteral("NUMAFEC"), 3, c),
               c.valores);
    Lectura pr(h,
               porNumero(QStringLiteral("PROCEDIMIENTOS"), QStringLiteral("PROMED"), QStringLiteral("NUMPROMED"), 2, c),
               c.valores);
    Lectura ic(h, entradas(QStringLiteral("INTERCONSULTAS"), QStringLiteral("CEDULA"), c), c.valores);
    Lectura md(h, entradas(QStringLiteral("MEDICAMENTOS"), QStringLiteral("MEDICAPRE"), c), c.valores);

    const int fechaCruda = int(r.columns.size()) - 1;
    r.columns.removeLast();
    for (QVariantList& fila : r.rows) {
        const ClaveHoja k{fila[0].toString().toUtf8(), fila[1].toString().toUtf8(), fila[fechaCruda].toString().toUtf8()};
        fila.removeLast();
        ponPorNumero(fila, fechaCruda - 9, af, k, 3);
        ponPorNumero(fila, fechaCruda - 6, pr, k, 2);
        ponPrimerosDos(fila, fechaCruda - 4, ic, k);
        ponPrimerosDos(fila, fechaCruda - 2, md, k);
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
