/*
 * Wraps a libxlsxwriter workbook for writing query results as sheets. The constructor opens it in
 * constant-memory, zip64 mode with a dd/mm/yyyy date format and a bold header format. Sheets,
 * cells, merged ranges and widths go through methods that turn each library failure into
 * ErrorXlsx, whose text comes from fallo. escribeTabla streams a SQLite query straight into a
 * sheet and counts rows into renglones_ for the progress callback. cierra packs the workbook once,
 * since it clears libro_, and removes the zip library's temporary when packing fails.
 */
#include "exchange/xlsx_libro.h"

#include "files/ancho_hoja.h"
#include "db/database.h"
#include "files/empaque.h"
#include "files/falla_libro.h"
#include "files/libro_abandonado.h"
#include "files/reemplazo.h"
#include "exchange/intercambio.h"
#include "exchange/zip_archivo.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sqlite3.h>
#include <xlsxwriter.h>

namespace vel::exchange {

namespace {

// A sheet cell holds at most 32,767 characters.
constexpr int kMaxTextoCelda = 32767;

} // namespace

// The QString is kept beside the runtime_error's byte copy so the clerk's text reaches the screen
// unchanged.
ErrorXlsx::ErrorXlsx(const QString& mensaje) : std::runtime_error(mensaje.toStdString()), mensaje_(mensaje) {}

// Example: "VARCHAR(15)" gives Texto, "DATETIME" gives Fecha because the DATE prefix is tested
// before the numeric words, "BIGINT" gives Numero, and an empty declaration gives Texto.
TipoCelda tipoPorDeclaracion(const QString& declaracion)
{
    const QString d = declaracion.trimmed().toUpper();
    if (d.isEmpty())
        return TipoCelda::Texto;
    if (d.startsWith(QLatin1String("DATE")))
        return TipoCelda::Fecha;
    for (const char* n : {"INT", "BYTE", "DOUBLE", "REAL", "FLOAT", "NUMERIC", "DECIMAL"})
        if (d.contains(QLatin1String(n)))
            return TipoCelda::Numero;
    return TipoCelda::Texto;
}

// ruta_ is where the bytes are written, nombre_ the file name shown in messages (ruta when nombre
// is empty), and destino_ the raw nombre passed on to FallaLibro.
LibroXlsx::LibroXlsx(const QString& ruta, const QString& nombre)
    : ruta_(ruta), nombre_(QDir::toNativeSeparators(nombre.isEmpty() ? ruta : nombre)), destino_(nombre)
{
    lxw_workbook_options opciones{};
    // In constant-memory mode a row is flushed once a later row starts, so cells must be written
    // row by row in increasing order, as escribeTabla does.
    opciones.constant_memory = LXW_TRUE;
    // Zip64 lets a large year exceed the plain zip size limits.
    opciones.use_zip64 = LXW_TRUE;
    try {
        libro_ = files::nuevoLibro(ruta, &opciones);
        fecha_ = files::agregaFormato(libro_);
        format_set_num_format(fecha_, "dd/mm/yyyy");
        encabezado_ = files::agregaFormato(libro_);
        format_set_bold(encabezado_);
    } catch (const files::ErrorArchivo& e) {
        // No destructor runs for a constructor that throws.
        files::abandonaLibro(libro_);
        libro_ = nullptr;
        throw ErrorXlsx(fallo(e.mensaje()));
    }
}

LibroXlsx::~LibroXlsx()
{
    // A workbook never closed (a failure on the way) is freed without writing.
    files::abandonaLibro(libro_, true);
}

QString LibroXlsx::fallo(const QString& causa) const
{
    return files::FallaLibro(nombre_, destino_).texto(causa);
}

// Every library call's status passes through here, so any code other than LXW_NO_ERROR becomes the
// clerk's text for this workbook.
void LibroXlsx::revisa(int error) const
{
    if (error != LXW_NO_ERROR)
        throw ErrorXlsx(fallo(files::textoLibro(static_cast<lxw_error>(error))));
}

lxw_worksheet* LibroXlsx::agregaHoja(const QString& nombre)
{
    try {
        return files::agregaHoja(libro_, nombre);
    } catch (const files::ErrorArchivo& e) {
        throw ErrorXlsx(fallo(e.mensaje()));
    }
}

// No bold and no positive size means the default format (nullptr). Otherwise each (bold, size)
// pair is created once and found again by a linear search, so formato(true, 14) called twice
// returns the same pointer.
lxw_format* LibroXlsx::formato(bool negrita, double tamano)
{
    if (!negrita && tamano <= 0)
        return nullptr;
    for (const auto& f : formatos_)
        if (f.first.first == negrita && f.first.second == tamano)
            return f.second;
    lxw_format* f = nullptr;
    try {
        f = files::agregaFormato(libro_);
    } catch (const files::ErrorArchivo& e) {
        throw ErrorXlsx(fallo(e.mensaje()));
    }
    if (negrita)
        format_set_bold(f);
    if (tamano > 0)
        format_set_font_size(f, tamano);
    formatos_.append({{negrita, tamano}, f});
    return f;
}

void LibroXlsx::texto(lxw_worksheet* hoja, int fila, int col, const QString& valor, bool negrita, double tamano)
{
    // Cut to the cell limit in UTF-16 units before the UTF-8 conversion.
    const QByteArray v = valor.left(kMaxTextoCelda).toUtf8();
    revisa(worksheet_write_string(hoja, fila, static_cast<lxw_col_t>(col), v.constData(), formato(negrita, tamano)));
}

void LibroXlsx::numero(lxw_worksheet* hoja, int fila, int col, double valor, bool negrita)
{
    revisa(worksheet_write_number(hoja, fila, static_cast<lxw_col_t>(col), valor, formato(negrita, 0)));
}

void LibroXlsx::combina(lxw_worksheet* hoja, int fila1, int col1, int fila2, int col2, const QString& valor,
                        bool negrita, double tamano)
{
    const QByteArray v = valor.left(kMaxTextoCelda).toUtf8();
    revisa(worksheet_merge_range(hoja, fila1, static_cast<lxw_col_t>(col1), fila2, static_cast<lxw_col_t>(col2),
                                 v.constData(), formato(negrita, tamano)));
}

void LibroXlsx::anchoColumnas(lxw_worksheet* hoja, int primera, int ultima, double ancho)
{
    revisa(worksheet_set_column(hoja, static_cast<lxw_col_t>(primera), static_cast<lxw_col_t>(ultima), ancho, nullptr));
}

qint64 LibroXlsx::escribeTabla(lxw_worksheet* hoja, db::Database& db, const QString& sql, int fila,
                               QVector<TipoCelda>* tiposElegidos, QStringList* nombres,
                               QVector<ResumenColumna>* resumen, const QStringList* declaraciones)
{
    // Straight through the engine: the text reaches the sheet as the UTF-8
    // the engine keeps, without a copy per cell.
    sqlite3* h = db.handle();
    if (!h)
        throw ErrorXlsx(fallo(QStringLiteral("la base de datos no está abierta")));
    const QByteArray texto = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    // The engine's failures stay its own, to be told in the clerk's words.
    const auto falla = [&] {
        return db::DbError(db::DbError::Kind::Other, sqlite3_extended_errcode(h), QString::fromUtf8(sqlite3_errmsg(h)), sql);
    };
    // Passing the byte count spares the engine a scan for the terminator.
    if (sqlite3_prepare_v2(h, texto.constData(), static_cast<int>(texto.size()), &st, nullptr) != SQLITE_OK)
        throw falla();
    // The statement is finalized on every way out, including the throws below.
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guarda(st, sqlite3_finalize);

    const int n = sqlite3_column_count(st);
    QVector<TipoCelda> tipos(n, TipoCelda::Texto);
    QStringList campos;
    for (int c = 0; c < n; ++c) {
        campos << QString::fromUtf8(sqlite3_column_name(st, c));
        // Given declarations override the engine's by position; a missing entry reads as empty and
        // so as Texto.
        const QString d = declaraciones ? declaraciones->value(c) : QString::fromUtf8(sqlite3_column_decltype(st, c));
        tipos[c] = tipoPorDeclaracion(d);
        // Sized before any row is read: a text as long as its declared field
        // (char(15), TEXT(15)), a date or number as dd/mm/yyyy.
        int ancho = tipos[c] == TipoCelda::Texto ? 13 : 10;
        // Only a single length matches: "char(15)" sets width 15, while "NUMERIC(10,2)" does not
        // match, and numeric or date columns keep 10 anyway.
        static const QRegularExpression largo(QStringLiteral("^\\s*\\w+\\s*\\(\\s*(\\d+)\\s*\\)\\s*$"));
        const QRegularExpressionMatch m = largo.match(d);
        if (tipos[c] == TipoCelda::Texto && m.hasMatch())
            ancho = m.captured(1).toInt();
        anchoColumnas(hoja, c, c, files::anchoColumnaHoja(ancho, campos.last()));
    }
    if (tiposElegidos)
        *tiposElegidos = tipos;
    if (nombres)
        *nombres = campos;
    // The header row stays in sight while scrolling.
    worksheet_freeze_panes(hoja, static_cast<lxw_row_t>(fila + 1), 0);
    for (int c = 0; c < n; ++c) {
        const QByteArray t = campos[c].toUtf8();
        revisa(worksheet_write_string(hoja, static_cast<lxw_row_t>(fila), static_cast<lxw_col_t>(c), t.constData(),
                                      encabezado_));
    }

    // Per-column summary built as cells are written and handed back through resumen.
    QVector<ResumenColumna> vistos(n);
    const auto numero = [&](int c, double d) {
        ResumenColumna& x = vistos[c];
        // The first number seen sets both minimum and maximum, since numeros is still false.
        if (!x.numeros || d < x.minimo)
            x.minimo = d;
        if (!x.numeros || d > x.maximo)
            x.maximo = d;
        x.numeros = true;
        // Once a value with a fraction such as 3.5 arrives, enteros stays false for the column.
        x.enteros = x.enteros && d == static_cast<double>(static_cast<long long>(d));
    };

    qint64 escritos = 0;
    lxw_row_t r = static_cast<lxw_row_t>(fila);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        // Checked before a row is written, so exactly kMaxRenglonesDatos rows fit and only one
        // more throws.
        if (escritos >= kMaxRenglonesDatos)
            throw ErrorXlsx(fallo(QStringLiteral("la hoja no tiene lugar para más renglones")));
        ++r;
        for (int c = 0; c < n; ++c) {
            const int tipoValor = sqlite3_column_type(st, c);
            // A NULL leaves the cell unwritten and marks the column as having blanks.
            if (tipoValor == SQLITE_NULL) {
                vistos[c].blancos = true;
                continue;
            }
            const auto col = static_cast<lxw_col_t>(c);
            const TipoCelda tipo = tipos[c];
            if (tipoValor == SQLITE_INTEGER || tipoValor == SQLITE_FLOAT) {
                // Numbers stay numbers unless the column holds codes.
                if (tipo != TipoCelda::Texto) {
                    const double d = sqlite3_column_double(st, c);
                    numero(c, d);
                    revisa(worksheet_write_number(hoja, r, col, d, nullptr));
                    continue;
                }
            }
            const char* v = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
            // Read after the text so the count is the UTF-8 length of that text.
            const int largoValor = sqlite3_column_bytes(st, c);
            if (!v || largoValor == 0) {
                vistos[c].blancos = true;
                continue;
            }
            // Needs at least "YYYY-MM-DD"; anything after the tenth byte, such as a time, is
            // ignored, and an impossible day like month 02, day 30 falls through to be written as
            // text.
            if (tipo == TipoCelda::Fecha && largoValor >= 10) {
                lxw_datetime dt{};
                if (std::sscanf(v, "%4d-%2d-%2d", &dt.year, &dt.month, &dt.day) == 3
                    && QDate(dt.year, dt.month, dt.day).isValid()) {
                    ResumenColumna& x = vistos[c];
                    const QDate f(dt.year, dt.month, dt.day);
                    if (!x.fechas || f < x.fechaMinima)
                        x.fechaMinima = f;
                    if (!x.fechas || f > x.fechaMaxima)
                        x.fechaMaxima = f;
                    x.fechas = true;
                    revisa(worksheet_write_datetime(hoja, r, col, &dt, fecha_));
                    continue;
                }
            } else if (tipo == TipoCelda::Numero) {
                char* fin = nullptr;
                const double d = std::strtod(v, &fin);
                // The whole string must parse: "12.5" becomes a number, "12 kg" stays text.
                if (fin && *fin == '\0') {
                    numero(c, d);
                    revisa(worksheet_write_number(hoja, r, col, d, nullptr));
                    continue;
                }
            }
            vistos[c].textos = true;
            // Only values over the limit in bytes are decoded and cut; shorter ones go to the
            // sheet without a copy.
            if (largoValor > kMaxTextoCelda) {
                const QByteArray corto = QString::fromUtf8(v, largoValor).left(kMaxTextoCelda).toUtf8();
                revisa(worksheet_write_string(hoja, r, col, corto.constData(), nullptr));
            } else {
                revisa(worksheet_write_string(hoja, r, col, v, nullptr));
            }
        }
        ++escritos;
        // The mask calls the watcher every 4,096 rows with the total across all tables written so
        // far.
        if (vigia_ && (escritos & 0xFFF) == 0)
            vigia_(renglones_ + escritos);
    }
    renglones_ += escritos;
    // A stepping error after some rows is still the engine's failure, thrown once the count is
    // kept.
    if (rc != SQLITE_DONE)
        throw falla();
    if (resumen)
        *resumen = vistos;
    return escritos;
}

void LibroXlsx::cierra(const std::function<void()>& despues)
{
    // libro_ is cleared first so the destructor does not let go of the same workbook a second
    // time.
    lxw_workbook* l = libro_;
    libro_ = nullptr;
    // Packed in a child, or not at all: the workbook stays ours here and is
    // let go of unwritten once the packing is over, and whatever the library
    // leaves open on a failure ends with the child.
    struct Suelta {
        lxw_workbook* l;
        ~Suelta() { files::abandonaLibro(l, true); }
    } suelta{l};
    const QString ruta = ruta_;
    // The packing's failures come back as causes; the message is made here.
    const auto empaca = [l, &ruta, &despues] {
        files::escribeLibro(l, ruta);
        if (despues)
            despues();
    };
    // The stage callback runs before packing starts, so the caller can change its status text
    // first.
    if (etapa_)
        etapa_();
    // espera_ wins; otherwise the watcher keeps getting the final row count while the child packs.
    std::function<void()> mientras = espera_;
    if (!mientras && vigia_)
        mientras = [this] { vigia_(renglones_); };
    try {
        try {
            files::empacaAparte(empaca, mientras);
        } catch (const files::ErrorArchivo& e) {
            throw ErrorXlsx(fallo(e.mensaje()));
        }
    } catch (...) {
        // Stopped while the pivot parts were added: the zip library's own
        // temporary beside the file is ours to remove too.
        const QFileInfo info(ruta);
        limpiaTemporales(info.path(), {patronTemporalLibzip(QRegularExpression::escape(info.fileName()))});
        throw;
    }
}

} // namespace vel::exchange
