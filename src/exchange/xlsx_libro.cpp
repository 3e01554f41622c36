#include "exchange/xlsx_libro.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <sqlite3.h>
#include <xlsxwriter.h>

namespace vel::exchange {

namespace {

// A sheet cell holds at most 32,767 characters.
constexpr int kMaxTextoCelda = 32767;

void revisa(lxw_error e, const QString& que)
{
    if (e != LXW_NO_ERROR)
        throw ErrorXlsx(que + QStringLiteral(": ") + QString::fromUtf8(lxw_strerror(e)));
}

sqlite3_stmt* sentencia(const QSqlQuery& q)
{
    if (!q.result())
        return nullptr;
    const QVariant h = q.result()->handle();
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3_stmt*") == 0)
        return *static_cast<sqlite3_stmt* const*>(h.constData());
    return nullptr;
}

} // namespace

ErrorXlsx::ErrorXlsx(const QString& mensaje) : std::runtime_error(mensaje.toStdString()), mensaje_(mensaje) {}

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

LibroXlsx::LibroXlsx(const QString& ruta) : ruta_(ruta)
{
    lxw_workbook_options opciones{};
    opciones.constant_memory = LXW_TRUE;
    opciones.use_zip64 = LXW_TRUE;
    const QByteArray r = ruta.toUtf8();
    libro_ = workbook_new_opt(r.constData(), &opciones);
    if (!libro_)
        throw ErrorXlsx(QStringLiteral("No se pudo crear el libro %1").arg(ruta));
    fecha_ = workbook_add_format(libro_);
    format_set_num_format(fecha_, "dd/mm/yyyy");
    encabezado_ = workbook_add_format(libro_);
    format_set_bold(encabezado_);
}

LibroXlsx::~LibroXlsx()
{
    // A workbook never closed (a failure on the way) is freed without writing.
    if (libro_)
        lxw_workbook_free(libro_);
}

lxw_worksheet* LibroXlsx::agregaHoja(const QString& nombre)
{
    const QByteArray n = nombre.toUtf8();
    lxw_worksheet* h = workbook_add_worksheet(libro_, n.constData());
    if (!h)
        throw ErrorXlsx(QStringLiteral("No se pudo agregar la hoja %1").arg(nombre));
    return h;
}

lxw_format* LibroXlsx::formato(bool negrita, double tamano)
{
    if (!negrita && tamano <= 0)
        return nullptr;
    for (const auto& f : formatos_)
        if (f.first.first == negrita && f.first.second == tamano)
            return f.second;
    lxw_format* f = workbook_add_format(libro_);
    if (negrita)
        format_set_bold(f);
    if (tamano > 0)
        format_set_font_size(f, tamano);
    formatos_.append({{negrita, tamano}, f});
    return f;
}

void LibroXlsx::texto(lxw_worksheet* hoja, int fila, int col, const QString& valor, bool negrita, double tamano)
{
    const QByteArray v = valor.left(kMaxTextoCelda).toUtf8();
    revisa(worksheet_write_string(hoja, fila, static_cast<lxw_col_t>(col), v.constData(), formato(negrita, tamano)),
           QStringLiteral("Celda"));
}

void LibroXlsx::numero(lxw_worksheet* hoja, int fila, int col, double valor, bool negrita)
{
    revisa(worksheet_write_number(hoja, fila, static_cast<lxw_col_t>(col), valor, formato(negrita, 0)),
           QStringLiteral("Celda"));
}

void LibroXlsx::combina(lxw_worksheet* hoja, int fila1, int col1, int fila2, int col2, const QString& valor,
                        bool negrita, double tamano)
{
    const QByteArray v = valor.left(kMaxTextoCelda).toUtf8();
    revisa(worksheet_merge_range(hoja, fila1, static_cast<lxw_col_t>(col1), fila2, static_cast<lxw_col_t>(col2),
                                 v.constData(), formato(negrita, tamano)),
           QStringLiteral("Rango combinado"));
}

void LibroXlsx::anchoColumnas(lxw_worksheet* hoja, int primera, int ultima, double ancho)
{
    worksheet_set_column(hoja, static_cast<lxw_col_t>(primera), static_cast<lxw_col_t>(ultima), ancho, nullptr);
}

qint64 LibroXlsx::escribeTabla(lxw_worksheet* hoja, QSqlQuery& consulta, int fila, QVector<TipoCelda>* tiposElegidos)
{
    const QSqlRecord rec = consulta.record();
    const int n = rec.count();
    QVector<TipoCelda> tipos(n, TipoCelda::Texto);
    QVector<bool> declarado(n, false);
    if (sqlite3_stmt* st = sentencia(consulta)) {
        for (int c = 0; c < n; ++c) {
            const char* d = sqlite3_column_decltype(st, c);
            if (d) {
                tipos[c] = tipoPorDeclaracion(QString::fromUtf8(d));
                declarado[c] = true;
            }
        }
    }
    if (tiposElegidos)
        *tiposElegidos = tipos;
    // Readable columns; the header row stays in sight while scrolling.
    if (n > 0)
        anchoColumnas(hoja, 0, n - 1, 14);
    worksheet_freeze_panes(hoja, static_cast<lxw_row_t>(fila + 1), 0);
    for (int c = 0; c < n; ++c) {
        const QByteArray t = rec.fieldName(c).toUtf8();
        revisa(worksheet_write_string(hoja, static_cast<lxw_row_t>(fila), static_cast<lxw_col_t>(c), t.constData(),
                                      encabezado_),
               QStringLiteral("Encabezado"));
    }
    qint64 escritos = 0;
    lxw_row_t r = static_cast<lxw_row_t>(fila);
    while (consulta.next()) {
        ++r;
        if (escritos >= kMaxRenglonesDatos)
            throw ErrorXlsx(QStringLiteral("La hoja no tiene lugar para más renglones"));
        for (int c = 0; c < n; ++c) {
            const QVariant v = consulta.value(c);
            if (v.isNull())
                continue;
            const auto col = static_cast<lxw_col_t>(c);
            TipoCelda tipo = tipos[c];
            if (!declarado[c]) {
                const int id = v.typeId();
                if (id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::Double
                    || id == QMetaType::UInt || id == QMetaType::ULongLong)
                    tipo = TipoCelda::Numero;
            }
            lxw_error e = LXW_NO_ERROR;
            if (tipo == TipoCelda::Numero) {
                bool ok = false;
                const double d = v.toDouble(&ok);
                if (ok) {
                    e = worksheet_write_number(hoja, r, col, d, nullptr);
                    revisa(e, QStringLiteral("Celda"));
                    continue;
                }
            } else if (tipo == TipoCelda::Fecha) {
                const QString s = v.toString();
                const QDate f = QDate::fromString(s.left(10), Qt::ISODate);
                if (f.isValid()) {
                    lxw_datetime dt{};
                    dt.year = f.year();
                    dt.month = f.month();
                    dt.day = f.day();
                    e = worksheet_write_datetime(hoja, r, col, &dt, fecha_);
                    revisa(e, QStringLiteral("Celda"));
                    continue;
                }
            }
            const QString s = v.toString();
            if (s.isEmpty())
                continue;
            const QByteArray b = s.left(kMaxTextoCelda).toUtf8();
            revisa(worksheet_write_string(hoja, r, col, b.constData(), nullptr), QStringLiteral("Celda"));
        }
        ++escritos;
    }
    return escritos;
}

void LibroXlsx::cierra()
{
    lxw_workbook* l = libro_;
    libro_ = nullptr;
    const lxw_error e = workbook_close(l);
    if (e != LXW_NO_ERROR)
        throw ErrorXlsx(QStringLiteral("No se pudo escribir %1: %2").arg(ruta_, QString::fromUtf8(lxw_strerror(e))));
}

} // namespace vel::exchange
