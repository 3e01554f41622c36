/*
 * Builds an xlsx workbook with three pivot tables over sheet data. For each of the three fuentes,
 * escribeLibroPivotes writes a data sheet from its query and sums the counter by row and column
 * values through cuentaPivote. It also writes those sums as plain cells on the pivot sheet, laid
 * out where the pivot table stands. After the writer has produced the file, agregaPivotes reopens
 * it as a zip archive and adds one cache part and one table part per pivot. It links them through
 * the content types, the workbook and its relationships, and each pivot sheet's relationships. The
 * caches hold no records, so a spreadsheet rebuilds each pivot from its data sheet when it opens
 * the file.
 */
#include "exchange/pivote.h"

#include "db/database.h"
#include "exchange/tabla_dinamica.h"
#include "exchange/zip_archivo.h"

#include <QFile>
#include <QHash>
#include <QMap>
#include <algorithm>
#include <tuple>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QXmlStreamWriter>
#include <list>
#include <zip.h>

namespace vel::exchange {

namespace {

const QString kMain = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
const QString kRel = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString kPkgRel = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
// Relationship types are the relationships namespace plus the kind of target.
const QString kTipoCache = kRel + QStringLiteral("/pivotCacheDefinition");
const QString kTipoTabla = kRel + QStringLiteral("/pivotTable");

// Rows and columns of the table's own layout (0-based sheet coordinates of B6).
constexpr int kFilaTabla = 5;
constexpr int kColTabla = 1;

// celda(5, 1), the table's corner, is "B6".
QString celda(int fila, int col)
{
    return letrasColumna(col) + QString::number(fila + 1);
}

// etiqueta gives the text that a person sees for a value.
QString etiqueta(const QVariant& v)
{
    return v.isNull() ? QStringLiteral("(en blanco)") : v.toString();
}

// This is the hashing key of a value. A null gets its own one-character key, so a blank never
// shares a key with an empty text.
QString clave(const QVariant& v)
{
    return v.isNull() ? QStringLiteral("\x01") : v.toString();
}

// Writes one item per value, whose x is the value's place in the field's sharedItems, plus the
// default subtotal item. So 3 values give count="4".
void itemsPivote(QXmlStreamWriter& x, const QVariantList& items)
{
    x.writeStartElement(QStringLiteral("items"));
    x.writeAttribute(QStringLiteral("count"), QString::number(items.size() + 1));
    for (int i = 0; i < items.size(); ++i) {
        x.writeEmptyElement(QStringLiteral("item"));
        x.writeAttribute(QStringLiteral("x"), QString::number(i));
    }
    x.writeEmptyElement(QStringLiteral("item"));
    x.writeAttribute(QStringLiteral("t"), QStringLiteral("default"));
    x.writeEndElement();
}

// Writes n axis lines plus the grand-total line. The first line's x has no v, which leaves its
// index at the default 0.
void renglonesEje(QXmlStreamWriter& x, const QString& elemento, int n)
{
    x.writeStartElement(elemento);
    x.writeAttribute(QStringLiteral("count"), QString::number(n + 1));
    for (int i = 0; i < n; ++i) {
        x.writeStartElement(QStringLiteral("i"));
        x.writeEmptyElement(QStringLiteral("x"));
        if (i > 0)
            x.writeAttribute(QStringLiteral("v"), QString::number(i));
        x.writeEndElement();
    }
    x.writeStartElement(QStringLiteral("i"));
    x.writeAttribute(QStringLiteral("t"), QStringLiteral("grand"));
    x.writeEmptyElement(QStringLiteral("x"));
    x.writeEndElement();
    x.writeEndElement();
}

// --- libzip ---------------------------------------------------------------

class Zip {
public:
    explicit Zip(const QString& ruta)
    {
        int err = 0;
        // Flags of 0 open an existing archive and never create one, so the workbook must already
        // have been written at `ruta`.
        z_ = zip_open(QFile::encodeName(ruta).constData(), 0, &err);
        if (!z_) {
            zip_error_t e;
            zip_error_init_with_code(&e, err);
            const QString t = textoError(&e);
            zip_error_fini(&e);
            throw ErrorXlsx(t);
        }
    }
    ~Zip()
    {
        // An archive that cierra never wrote is discarded, so a failure leaves the file on disk as
        // it was.
        if (z_)
            zip_discard(z_);
    }
    bool tiene(const QString& nombre) const
    {
        return zip_name_locate(z_, nombre.toUtf8().constData(), 0) >= 0;
    }
    QByteArray lee(const QString& nombre)
    {
        zip_stat_t st;
        const QByteArray n = nombre.toUtf8();
        // A part that is missing, or whose size the archive does not give, counts as missing.
        if (zip_stat(z_, n.constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            throw ErrorXlsx(QStringLiteral("falta la parte %1").arg(nombre));
        zip_file_t* f = zip_fopen(z_, n.constData(), 0);
        if (!f)
            throw ErrorXlsx(QStringLiteral("no se pudo leer la parte %1").arg(nombre));
        QByteArray datos(static_cast<qsizetype>(st.size), Qt::Uninitialized);
        const zip_int64_t leidos = zip_fread(f, datos.data(), st.size);
        zip_fclose(f);
        // A short read throws rather than returning a truncated part.
        if (leidos != static_cast<zip_int64_t>(st.size))
            throw ErrorXlsx(QStringLiteral("no se pudo leer la parte %1").arg(nombre));
        return datos;
    }
    void escribe(const QString& nombre, const QByteArray& datos)
    {
        // zip_source_buffer with freep 0 reads these bytes in place only when zip_close writes the
        // archive. Each buffer must therefore live, unmoved, until cierra, and a std::list never
        // moves its elements on push_back.
        buffers_.push_back(datos);
        const QByteArray& b = buffers_.back();
        zip_source_t* s = zip_source_buffer(z_, b.constData(), static_cast<zip_uint64_t>(b.size()), 0);
        if (!s)
            throw ErrorXlsx(textoError(zip_get_error(z_)));
        // ZIP_FL_OVERWRITE replaces an existing entry of the same name, which is how the workbook
        // parts and sheet relationships that were read get written back. On failure libzip has not
        // taken the source, so it is freed here.
        if (zip_file_add(z_, nombre.toUtf8().constData(), s, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(s);
            throw ErrorXlsx(textoError(zip_get_error(z_)));
        }
    }
    void cierra()
    {
        if (zip_close(z_) != 0)
            throw ErrorXlsx(textoError(zip_get_error(z_)));
        // Only a successful close clears z_, so after a failed one the destructor still discards.
        z_ = nullptr;
    }

private:
    zip_t* z_ = nullptr;
    std::list<QByteArray> buffers_;
};

QByteArray insertaAntes(QByteArray xml, const QByteArray& cierre, const QByteArray& nuevo)
{
    // The last occurrence is used, so the text goes just before the part's closing root tag.
    const qsizetype i = xml.lastIndexOf(cierre);
    if (i < 0)
        throw ErrorXlsx(QStringLiteral("una parte no tiene %1").arg(QString::fromUtf8(cierre)));
    xml.insert(i, nuevo);
    return xml;
}


// --- The three pivots -------------------------------------------------------

struct Fuente {
    // The name of the pivot sheet; the pivot table's own name is `nombre`.
    QString hoja;
    QString titulo;
    QString nombre;
    // The sheet that holds the rows the pivot reads.
    QString hojaDatos;
    QString columnas;   // select list
    QString desde;      // from clause
    QString fila;       // row field expression
    QString columna;    // column field expression, or empty
    // An aggregate giving each column item's sort value, or empty to sort by the item's text.
    QString ordenColumna;
    // The field that is summed, both in the counts and as the pivot's data field.
    QString contador;
};

// The columns of VELMORIAS_DAT that the joined sources carry before their own.
const QString kComunes = QStringLiteral(
    "V.NOVEK, V.FOLIO, V.UNIDAD, V.EDO_ATEN, V.JUR_ATEN, V.MPO_ATEN, V.LOC_ATEN, V.FECHAALTA, V.CEDULARESP, "
    "V.NOMBRE_MEDICO_RESPONSABLE, V.EDAD, V.CVEEDAD, V.GPO_QUIN, V.SEXO, V.EDO_RESIDE, V.MUN_RESIDE, V.DERHAB, "
    "V.TIPOVELMORIA, V.MOTATE, V.TIPOCAMA, V.AFECPRIN, V.ENVIADOA, V.MP, V.HORASESTANCIA, V.MES");

// The three sources are each a query, a row field and an optional column field. VELMORIAS spreads
// by month, ordered by the smallest MES_ESTADISTICO of each month. PROCEDIMIENTOS spreads by TIPO
// in its own order. INTERCONSULTAS has no column field, so it gives a single-column pivot.
QVector<Fuente> fuentes()
{
    return {
        {QStringLiteral("VELMORIAS"), QStringLiteral("Velmorias Hospitalarias, Tabla Dinámica"), QStringLiteral("VELM"),
         QStringLiteral("DATOS_VELMORIAS"),
         QStringLiteral("V.NOVEK, V.FOLIO, V.UNIDAD, V.EDO_ATEN, V.JUR_ATEN, V.MPO_ATEN, V.LOC_ATEN, V.FECHAALTA, "
                        "V.CEDULARESP, V.NOMBRE_MEDICO_RESPONSABLE, V.EDAD, V.CVEEDAD, V.GPO_QUIN, V.SEXO, "
                        "V.EDO_RESIDE, V.MUN_RESIDE, V.DERHAB, V.TIPOVELMORIA, V.MOTATE, V.TIPOCAMA, V.ENVIADOA, "
                        "V.MP, V.AFECPRIN, V.IRA, V.EDA_PLAN, V.EDA_SOBRES, V.HORASESTANCIA, V.MES, V.MORVEL, "
                        "V.CONTADOR"),
         QStringLiteral("FROM VELMORIAS_DAT AS V"), QStringLiteral("V.UNIDAD"), QStringLiteral("V.MES"),
         QStringLiteral("min(V.MES_ESTADISTICO)"), QStringLiteral("V.CONTADOR")},
        {QStringLiteral("PROCEDIMIENTOS"), QStringLiteral("Procedimientos Médicos, Tabla Dinámica VELMORIAS"),
         QStringLiteral("PROMED"), QStringLiteral("DATOS_PROCEDIMIENTOS"),
         kComunes + QStringLiteral(", P.PROMED, P.TIPO, P.CONTADOR"),
         QStringLiteral("FROM PROCEDIMIENTOS_DAT AS P JOIN VELMORIAS_DAT AS V ON P.NOVEK = V.NOVEK "
                        "AND P.FOLIO = V.FOLIO AND P.FECHAALTA = V.FECHAALTA"),
         QStringLiteral("V.UNIDAD"), QStringLiteral("P.TIPO"), QStringLiteral("P.TIPO"), QStringLiteral("P.CONTADOR")},
        {QStringLiteral("INTERCONSULTAS"), QStringLiteral("MEDICOS DE INTERCONSULTA, Tabla Dinámica VELMORIAS"),
         QStringLiteral("INTERCONSULTAS"), QStringLiteral("DATOS_INTERCONSULTAS"),
         kComunes + QStringLiteral(", I.CEDULA_COD, I.NOMBRE_MEDICO, I.CONTADOR"),
         QStringLiteral("FROM INTERCONSULTAS_DAT AS I JOIN VELMORIAS_DAT AS V ON I.NOVEK = V.NOVEK "
                        "AND I.FOLIO = V.FOLIO AND I.FECHAALTA = V.FECHAALTA"),
         QStringLiteral("I.NOMBRE_MEDICO"), QString(), QString(), QStringLiteral("I.CONTADOR")},
    };
}

// One pass over a pivot's rows: the sum for each pair of row and column
// values, from which the items and the table's values both come.
struct Conteos {
    // The key is the row key, a separator character and the column key. The column key is empty
    // when there is no column field.
    QHash<QString, double> celdas;
    QHash<QString, double> totalFila, totalColumna;
    double total = 0;
};

// Sums the counter by row and column value and fills p.itemsFila and p.itemsColumna in display
// order. For INTERCONSULTAS the query is "SELECT I.NOMBRE_MEDICO, NULL, sum(I.CONTADOR), NULL FROM
// … GROUP BY 1, 2".
Conteos cuentaPivote(db::Database& w, const Fuente& f, DefinicionPivote& p)
{
    const bool conColumna = !f.columna.isEmpty();
    Conteos c;
    QSqlQuery q = w.query(QStringLiteral("SELECT %1, %2, sum(%3), %4 %5 GROUP BY 1, 2")
                              .arg(f.fila, conColumna ? f.columna : QStringLiteral("NULL"), f.contador,
                                   f.ordenColumna.isEmpty() ? QStringLiteral("NULL") : f.ordenColumna, f.desde));
    // Items in display order: values ascending, the blank last; the column
    // items by their own order (months by their number).
    QMap<QPair<bool, QString>, QVariant> filas;
    // Each column key's sort value: the smallest one seen among its rows.
    QHash<QString, QVariant> ordenColumna;
    while (q.next()) {
        const QVariant vf = q.value(0);
        const QVariant vc = q.value(1);
        const double v = q.value(2).toDouble();
        const QString kf = clave(vf);
        const QString kc = conColumna ? clave(vc) : QString();
        c.celdas[kf + QLatin1Char('\x02') + kc] += v;
        c.totalFila[kf] += v;
        c.totalColumna[kc] += v;
        c.total += v;
        // The map key sorts non-null values before the null one, and values by their text.
        // Repeated values only overwrite the same entry. For example, the values 2, 10 and blank
        // are shown as "10", "2", then the blank.
        filas.insert({vf.isNull(), vf.toString()}, vf);
        if (conColumna) {
            // With no order expression, or a NULL order, the column value's own text is its sort
            // value.
            const QVariant orden = q.value(3).isNull() ? QVariant(vc.toString()) : q.value(3);
            auto it = ordenColumna.find(kc);
            if (it == ordenColumna.end() || QVariant::compare(orden, it.value()) < 0)
                ordenColumna[kc] = orden;
        }
    }
    // A statement stopped on the way (a cancel, a read error) ends the rows
    // early: its counts would be short.
    if (q.lastError().isValid())
        throw ErrorXlsx(QStringLiteral("No se pudieron contar los renglones de %1: %2").arg(p.nombre, db::causaMotor(q.lastError())));
    // A QMap iterates in key order, so the row items come out in display order.
    for (const QVariant& v : filas)
        p.itemsFila << v;
    if (conColumna) {
        QList<QPair<QVariant, QVariant>> l;   // (order, value)
        for (auto it = ordenColumna.constBegin(); it != ordenColumna.constEnd(); ++it)
            l << qMakePair(it.value(), it.key() == QStringLiteral("\x01") ? QVariant() : QVariant(it.key()));
        // The blank comes last, then the items by sort value, then by text. Month numbers used as
        // sort values therefore put 9 before 10, which a text order would not.
        std::sort(l.begin(), l.end(), [](const auto& a, const auto& b) {
            if (a.second.isNull() != b.second.isNull())
                return b.second.isNull();
            const auto o = QVariant::compare(a.first, b.first);
            if (o != QPartialOrdering::Equivalent)
                return o == QPartialOrdering::Less;
            return a.second.toString() < b.second.toString();
        });
        for (const auto& x : l)
            p.itemsColumna << x.second;
    }
    return c;
}

// The alias before the dot is dropped, so "V.UNIDAD" is looked up as "UNIDAD". An expression
// without a dot is looked up whole. A name that is not a sheet column gives -1.
int indiceCampo(const QStringList& campos, const QString& expr)
{
    const QString nombre = expr.mid(expr.indexOf(QLatin1Char('.')) + 1);
    return campos.indexOf(nombre);
}

// The table's values written where the pivot table stands, so that the sheet
// reads right even before a spreadsheet refreshes the pivot table.
void escribeValores(LibroXlsx& libro, lxw_worksheet* hoja, const Conteos& c, const DefinicionPivote& p)
{
    const bool conColumna = p.campoColumna >= 0;
    const QString campoFila = p.campos.value(p.campoFila);
    const int nc = static_cast<int>(p.itemsColumna.size());
    int r = kFilaTabla;
    const int c0 = kColTabla;
    const QString grand = QStringLiteral("Total general");
    if (conColumna) {
        libro.texto(hoja, r, c0, p.tituloDatos, true);
        libro.texto(hoja, r, c0 + 1, p.campos.value(p.campoColumna), true);
        ++r;
        libro.texto(hoja, r, c0, campoFila, true);
        for (int j = 0; j < nc; ++j)
            libro.texto(hoja, r, c0 + 1 + j, etiqueta(p.itemsColumna[j]), true);
        libro.texto(hoja, r, c0 + 1 + nc, grand, true);
    } else {
        libro.texto(hoja, r, c0, campoFila, true);
        libro.texto(hoja, r, c0 + 1, p.tituloDatos, true);
    }
    for (const QVariant& fi : p.itemsFila) {
        ++r;
        const QString kf = clave(fi);
        libro.texto(hoja, r, c0, etiqueta(fi));
        if (conColumna) {
            for (int j = 0; j < nc; ++j) {
                const auto it = c.celdas.constFind(kf + QLatin1Char('\x02') + clave(p.itemsColumna[j]));
                // A row and column pair with no rows leaves its cell empty, as the pivot table
                // shows it.
                if (it != c.celdas.constEnd())
                    libro.numero(hoja, r, c0 + 1 + j, it.value());
            }
            libro.numero(hoja, r, c0 + 1 + nc, c.totalFila.value(kf), true);
        } else {
            libro.numero(hoja, r, c0 + 1, c.totalFila.value(kf));
        }
    }
    ++r;
    libro.texto(hoja, r, c0, grand, true);
    if (conColumna) {
        for (int j = 0; j < nc; ++j)
            libro.numero(hoja, r, c0 + 1 + j, c.totalColumna.value(clave(p.itemsColumna[j])), true);
        libro.numero(hoja, r, c0 + 1 + nc, c.total, true);
    } else {
        libro.numero(hoja, r, c0 + 1, c.total, true);
    }
}

// A field outside the layout carries only what kinds of values it holds,
// with its range, as the spreadsheet itself describes its fields.
void estadisticas(QXmlStreamWriter& x, const ResumenColumna& r)
{
    x.writeEmptyElement(QStringLiteral("sharedItems"));
    const auto a = [&](const char* n, const QString& v) { x.writeAttribute(QString::fromLatin1(n), v); };
    const QString no = QStringLiteral("0"), si = QStringLiteral("1");
    if (!r.textos && !r.numeros && !r.fechas) {
        if (r.blancos) {
            a("containsNonDate", no);
            a("containsString", no);
            a("containsBlank", si);
        }
        return;
    }
    if (r.textos) {
        if (r.blancos)
            a("containsBlank", si);
        if (r.numeros || r.fechas)
            a("containsMixedTypes", si);
        if (r.numeros)
            a("containsNumber", si);
        return;
    }
    // Dates are written as midnight timestamps, the form that minDate and maxDate take.
    const QString formatoFecha = QStringLiteral("yyyy-MM-ddT00:00:00");
    if (!r.blancos)
        a("containsSemiMixedTypes", no);
    if (r.fechas && !r.numeros) {
        a("containsNonDate", no);
        a("containsDate", si);
        a("containsString", no);
        if (r.blancos)
            a("containsBlank", si);
        a("minDate", r.fechaMinima.toString(formatoFecha));
        a("maxDate", r.fechaMaxima.toString(formatoFecha));
        return;
    }
    a("containsString", no);
    if (r.blancos)
        a("containsBlank", si);
    if (r.fechas)
        a("containsMixedTypes", si);
    a("containsNumber", si);
    if (r.enteros)
        a("containsInteger", si);
    // 17 significant digits give back the exact double.
    a("minValue", QString::number(r.minimo, 'g', 17));
    a("maxValue", QString::number(r.maximo, 'g', 17));
}

} // namespace

// Bijective base 26: column 0 is "A", 25 is "Z". For 27, n = 28 gives 'B', then n = 1 gives 'A',
// so the result is "AB".
QString letrasColumna(int col)
{
    QString s;
    int n = col + 1;
    while (n > 0) {
        const int m = (n - 1) % 26;
        s.prepend(QLatin1Char(static_cast<char>('A' + m)));
        n = (n - 1) / 26;
    }
    return s;
}

// With 3 row items and 2 column items the block is 6 rows by 4 columns, B6:E11. Without a column
// field, 3 items give 5 rows by 2 columns, B6:C10.
QString DefinicionPivote::rangoTabla() const
{
    const int n = static_cast<int>(itemsFila.size());
    int alto, ancho;
    if (campoColumna >= 0) {
        alto = 2 + n + 1;
        ancho = 1 + static_cast<int>(itemsColumna.size()) + 1;
    } else {
        alto = 1 + n + 1;
        ancho = 2;
    }
    return celda(kFilaTabla, kColTabla) + QLatin1Char(':') + celda(kFilaTabla + alto - 1, kColTabla + ancho - 1);
}

// For 100 rows and 30 fields the range is A1:AD101; for no rows it is A1:AD2.
QString DefinicionPivote::rangoDatos() const
{
    // A year without rows still gives the cache a row under its header.
    const qint64 ultima = renglones > 0 ? renglones + 1 : 2;
    return QStringLiteral("A1:") + letrasColumna(static_cast<int>(campos.size()) - 1) + QString::number(ultima);
}

// Writes the pivot cache part. It lists every field by its sheet header. For the row and column
// fields it writes their items, in the same order as the item indexes that xmlTablaPivote writes.
// Every other field gets its statistics.
QByteArray xmlDefinicionCache(const DefinicionPivote& p)
{
    QByteArray out;
    QXmlStreamWriter x(&out);
    x.writeStartDocument(QStringLiteral("1.0"), true);
    x.writeDefaultNamespace(kMain);
    x.writeNamespace(kRel, QStringLiteral("r"));
    x.writeStartElement(kMain, QStringLiteral("pivotCacheDefinition"));
    // With refreshOnLoad and no saved data, the cache holds no records, and the spreadsheet
    // rebuilds it from worksheetSource when it opens the file.
    x.writeAttribute(QStringLiteral("refreshOnLoad"), QStringLiteral("1"));
    x.writeAttribute(QStringLiteral("saveData"), QStringLiteral("0"));
    x.writeAttribute(QStringLiteral("createdVersion"), QStringLiteral("3"));
    x.writeAttribute(QStringLiteral("refreshedVersion"), QStringLiteral("3"));
    x.writeAttribute(QStringLiteral("minRefreshableVersion"), QStringLiteral("3"));
    x.writeStartElement(QStringLiteral("cacheSource"));
    x.writeAttribute(QStringLiteral("type"), QStringLiteral("worksheet"));
    x.writeEmptyElement(QStringLiteral("worksheetSource"));
    x.writeAttribute(QStringLiteral("ref"), p.rangoDatos());
    x.writeAttribute(QStringLiteral("sheet"), p.hojaDatos);
    x.writeEndElement();
    x.writeStartElement(QStringLiteral("cacheFields"));
    x.writeAttribute(QStringLiteral("count"), QString::number(p.campos.size()));
    for (int i = 0; i < p.campos.size(); ++i) {
        x.writeStartElement(QStringLiteral("cacheField"));
        x.writeAttribute(QStringLiteral("name"), p.campos[i]);
        // 14 is the built-in short date format of date fields.
        x.writeAttribute(QStringLiteral("numFmtId"),
                         p.tipos.value(i) == TipoCelda::Fecha ? QStringLiteral("14") : QStringLiteral("0"));
        // Only the layout's two axis fields list their values. p.campoColumna is -1 when there is
        // none, so no field matches it.
        const QVariantList* items = i == p.campoFila ? &p.itemsFila : i == p.campoColumna ? &p.itemsColumna : nullptr;
        if (items) {
            x.writeStartElement(QStringLiteral("sharedItems"));
            bool blanco = false;
            for (const QVariant& v : *items)
                blanco = blanco || v.isNull();
            if (blanco)
                x.writeAttribute(QStringLiteral("containsBlank"), QStringLiteral("1"));
            x.writeAttribute(QStringLiteral("count"), QString::number(items->size()));
            for (const QVariant& v : *items) {
                if (v.isNull()) {
                    // A blank is written as a missing item, <m/>.
                    x.writeEmptyElement(QStringLiteral("m"));
                } else {
                    x.writeEmptyElement(QStringLiteral("s"));
                    x.writeAttribute(QStringLiteral("v"), v.toString());
                }
            }
            x.writeEndElement();
        } else {
            estadisticas(x, p.resumen.value(i));
        }
        x.writeEndElement();
    }
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndDocument();
    return out;
}

// Writes the pivot table part: its place from rangoTabla and each field's role. There are the row
// items and, when a column field exists, the column items, plus a single summed data field.
// cacheId must be the id that the workbook gives this pivot's cache.
QByteArray xmlTablaPivote(const DefinicionPivote& p, int cacheId)
{
    const bool conColumna = p.campoColumna >= 0;
    QByteArray out;
    QXmlStreamWriter x(&out);
    x.writeStartDocument(QStringLiteral("1.0"), true);
    x.writeDefaultNamespace(kMain);
    x.writeStartElement(kMain, QStringLiteral("pivotTableDefinition"));
    const QList<QPair<QString, QString>> atributos = {
        {QStringLiteral("name"), p.nombre},
        {QStringLiteral("cacheId"), QString::number(cacheId)},
        {QStringLiteral("applyNumberFormats"), QStringLiteral("0")},
        {QStringLiteral("applyBorderFormats"), QStringLiteral("0")},
        {QStringLiteral("applyFontFormats"), QStringLiteral("0")},
        {QStringLiteral("applyPatternFormats"), QStringLiteral("0")},
        {QStringLiteral("applyAlignmentFormats"), QStringLiteral("0")},
        {QStringLiteral("applyWidthHeightFormats"), QStringLiteral("1")},
        {QStringLiteral("dataCaption"), QStringLiteral("Valores")},
        {QStringLiteral("grandTotalCaption"), QStringLiteral("Total general")},
        {QStringLiteral("updatedVersion"), QStringLiteral("3")},
        {QStringLiteral("minRefreshableVersion"), QStringLiteral("3")},
        {QStringLiteral("createdVersion"), QStringLiteral("3")},
        {QStringLiteral("useAutoFormatting"), QStringLiteral("1")},
        {QStringLiteral("itemPrintTitles"), QStringLiteral("1")},
        {QStringLiteral("indent"), QStringLiteral("0")},
        {QStringLiteral("outline"), QStringLiteral("1")},
        {QStringLiteral("outlineData"), QStringLiteral("1")},
        {QStringLiteral("rowHeaderCaption"), p.campos.value(p.campoFila)},
    };
    for (const auto& a : atributos)
        x.writeAttribute(a.first, a.second);
    if (conColumna)
        x.writeAttribute(QStringLiteral("colHeaderCaption"), p.campos.value(p.campoColumna));

    x.writeEmptyElement(QStringLiteral("location"));
    x.writeAttribute(QStringLiteral("ref"), p.rangoTabla());
    x.writeAttribute(QStringLiteral("firstHeaderRow"), QStringLiteral("1"));
    // With a column field, the data starts one row lower, under the column labels.
    x.writeAttribute(QStringLiteral("firstDataRow"), conColumna ? QStringLiteral("2") : QStringLiteral("1"));
    x.writeAttribute(QStringLiteral("firstDataCol"), QStringLiteral("1"));

    x.writeStartElement(QStringLiteral("pivotFields"));
    x.writeAttribute(QStringLiteral("count"), QString::number(p.campos.size()));
    for (int i = 0; i < p.campos.size(); ++i) {
        const bool eje = i == p.campoFila || i == p.campoColumna;
        // Fields outside the layout are listed without items; only the counter is marked as the
        // data field.
        if (!eje) {
            x.writeEmptyElement(QStringLiteral("pivotField"));
            if (i == p.campoDatos)
                x.writeAttribute(QStringLiteral("dataField"), QStringLiteral("1"));
            x.writeAttribute(QStringLiteral("showAll"), QStringLiteral("0"));
            continue;
        }
        x.writeStartElement(QStringLiteral("pivotField"));
        x.writeAttribute(QStringLiteral("axis"), i == p.campoFila ? QStringLiteral("axisRow") : QStringLiteral("axisCol"));
        x.writeAttribute(QStringLiteral("showAll"), QStringLiteral("0"));
        itemsPivote(x, i == p.campoFila ? p.itemsFila : p.itemsColumna);
        x.writeEndElement();
    }
    x.writeEndElement();

    x.writeStartElement(QStringLiteral("rowFields"));
    x.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
    x.writeEmptyElement(QStringLiteral("field"));
    x.writeAttribute(QStringLiteral("x"), QString::number(p.campoFila));
    x.writeEndElement();
    renglonesEje(x, QStringLiteral("rowItems"), static_cast<int>(p.itemsFila.size()));
    if (conColumna) {
        x.writeStartElement(QStringLiteral("colFields"));
        x.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
        x.writeEmptyElement(QStringLiteral("field"));
        x.writeAttribute(QStringLiteral("x"), QString::number(p.campoColumna));
        x.writeEndElement();
        renglonesEje(x, QStringLiteral("colItems"), static_cast<int>(p.itemsColumna.size()));
    } else {
        // Without a column field, colItems holds a single empty entry for the one data column.
        x.writeStartElement(QStringLiteral("colItems"));
        x.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
        x.writeEmptyElement(QStringLiteral("i"));
        x.writeEndElement();
    }
    x.writeStartElement(QStringLiteral("dataFields"));
    x.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
    x.writeEmptyElement(QStringLiteral("dataField"));
    x.writeAttribute(QStringLiteral("name"), p.tituloDatos);
    x.writeAttribute(QStringLiteral("fld"), QString::number(p.campoDatos));
    x.writeAttribute(QStringLiteral("subtotal"), QStringLiteral("sum"));
    x.writeAttribute(QStringLiteral("baseField"), QStringLiteral("0"));
    x.writeAttribute(QStringLiteral("baseItem"), QStringLiteral("0"));
    x.writeEndElement();
    x.writeEmptyElement(QStringLiteral("pivotTableStyleInfo"));
    x.writeAttribute(QStringLiteral("name"), QStringLiteral("PivotStyleLight16"));
    x.writeAttribute(QStringLiteral("showRowHeaders"), QStringLiteral("1"));
    x.writeAttribute(QStringLiteral("showColHeaders"), QStringLiteral("1"));
    x.writeAttribute(QStringLiteral("showRowStripes"), QStringLiteral("0"));
    x.writeAttribute(QStringLiteral("showColStripes"), QStringLiteral("0"));
    x.writeAttribute(QStringLiteral("showLastColumn"), QStringLiteral("1"));
    x.writeEndElement();
    x.writeEndDocument();
    return out;
}

namespace {

// The parts of agregaPivotes; a failure throws ErrorXlsx with what went wrong.
void agregaPartes(const QString& rutaXlsx, const QVector<DefinicionPivote>& pivotes)
{
    Zip zip(rutaXlsx);
    QByteArray tipos = zip.lee(QStringLiteral("[Content_Types].xml"));
    QByteArray libro = zip.lee(QStringLiteral("xl/workbook.xml"));
    QByteArray relLibro = zip.lee(QStringLiteral("xl/_rels/workbook.xml.rels"));
    // The workbook's pivotCaches element gathers one entry per pivot.
    QByteArray caches = "<pivotCaches>";
    for (int i = 0; i < pivotes.size(); ++i) {
        const DefinicionPivote& p = pivotes[i];
        const QString n = QString::number(i + 1);
        const int cacheId = i + 1;
        const QString cache = QStringLiteral("xl/pivotCache/pivotCacheDefinition%1.xml").arg(n);
        const QString tabla = QStringLiteral("xl/pivotTables/pivotTable%1.xml").arg(n);
        zip.escribe(cache, xmlDefinicionCache(p));
        zip.escribe(tabla, xmlTablaPivote(p, cacheId));
        zip.escribe(QStringLiteral("xl/pivotTables/_rels/pivotTable%1.xml.rels").arg(n),
                    QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                               "<Relationships xmlns=\"") + kPkgRel.toUtf8() + "\">"
                        + "<Relationship Id=\"rId1\" Type=\"" + kTipoCache.toUtf8()
                        + "\" Target=\"../pivotCache/pivotCacheDefinition" + n.toUtf8() + ".xml\"/></Relationships>");
        tipos = insertaAntes(
            tipos, "</Types>",
            "<Override PartName=\"/" + cache.toUtf8()
                + "\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.pivotCacheDefinition+xml\"/>"
                + "<Override PartName=\"/" + tabla.toUtf8()
                + "\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.pivotTable+xml\"/>");
        const QByteArray idCache = "rIdPivotCache" + n.toUtf8();
        relLibro = insertaAntes(relLibro, "</Relationships>",
                                "<Relationship Id=\"" + idCache + "\" Type=\"" + kTipoCache.toUtf8()
                                    + "\" Target=\"pivotCache/pivotCacheDefinition" + n.toUtf8() + ".xml\"/>");
        caches += "<pivotCache cacheId=\"" + QByteArray::number(cacheId) + "\" r:id=\"" + idCache + "\"/>";

        // The pivot sheets are added first, so pivot i is sheet i+1, and its relationships part is
        // addressed by that number.
        const QString relHoja = QStringLiteral("xl/worksheets/_rels/sheet%1.xml.rels").arg(p.hojaPivote);
        // An existing relationships part is extended; a sheet without one gets a new, empty part.
        QByteArray rel = zip.tiene(relHoja)
            ? zip.lee(relHoja)
            : QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Relationships xmlns=\"")
                + kPkgRel.toUtf8() + "\"></Relationships>";
        rel = insertaAntes(rel, "</Relationships>",
                           "<Relationship Id=\"rIdPivotTable" + n.toUtf8() + "\" Type=\"" + kTipoTabla.toUtf8()
                               + "\" Target=\"../pivotTables/pivotTable" + n.toUtf8() + ".xml\"/>");
        zip.escribe(relHoja, rel);
    }
    caches += "</pivotCaches>";
    // pivotCaches follows calcPr, the last element the writer puts in the workbook part.
    libro = insertaAntes(libro, "</workbook>", caches);
    // The shared parts are written after the loop because every pass added to them.
    zip.escribe(QStringLiteral("[Content_Types].xml"), tipos);
    zip.escribe(QStringLiteral("xl/workbook.xml"), libro);
    zip.escribe(QStringLiteral("xl/_rels/workbook.xml.rels"), relLibro);
    // Nothing reaches the file before this close. A throw anywhere above leaves the workbook as
    // the writer made it.
    zip.cierra();
}

} // namespace

// The failure's own text is kept inside a message that names the step.
void agregaPivotes(const QString& rutaXlsx, const QVector<DefinicionPivote>& pivotes)
{
    try {
        agregaPartes(rutaXlsx, pivotes);
    } catch (const ErrorXlsx& e) {
        throw ErrorXlsx(QStringLiteral("no se pudieron agregar las tablas dinámicas (%1)").arg(e.mensaje()));
    }
}

// The workbook object is closed and destroyed inside the block. The pivot parts go in through the
// callback given to cierra, once every definition is complete.
void escribeLibroPivotes(db::Database& w, const QString& ruta, const QString& nombre,
                         const QString& lineaCreacion, const std::function<void(qint64)>& vigia,
                         const std::function<void()>& etapaEmpaque,
                         const std::function<void()>& esperaEmpaque)
{
    const QVector<Fuente> fs = fuentes();
    QVector<DefinicionPivote> pivotes;
    {
        LibroXlsx libro(ruta, nombre);
        libro.setVigia(vigia);
        QVector<lxw_worksheet*> hojasPivote;
        // The three pivot sheets are added before any data sheet, which is what makes pivot i the
        // book's sheet i+1.
        for (const Fuente& f : fs)
            hojasPivote << libro.agregaHoja(f.hoja);
        for (int i = 0; i < fs.size(); ++i) {
            const Fuente& f = fs[i];
            lxw_worksheet* datos = libro.agregaHoja(f.hojaDatos);
            DefinicionPivote p;
            p.nombre = f.nombre;
            p.hojaPivote = i + 1;
            p.hojaDatos = f.hojaDatos;
            // escribeTabla writes the query's rows and returns their count. It also fills each
            // column's name, type and summary, which the cache and the field lookups below use.
            p.renglones = libro.escribeTabla(datos, w, QStringLiteral("SELECT %1 %2").arg(f.columnas, f.desde), 0,
                                             &p.tipos, &p.campos, &p.resumen);
            p.campoFila = indiceCampo(p.campos, f.fila);
            p.campoColumna = f.columna.isEmpty() ? -1 : indiceCampo(p.campos, f.columna);
            p.campoDatos = indiceCampo(p.campos, f.contador);
            // The counts need p.campos, set just above. They also fill the items that the column
            // widths and the values depend on.
            const Conteos conteos = cuentaPivote(w, f, p);
            lxw_worksheet* h = hojasPivote[i];
            libro.anchoColumnas(h, 0, 0, 3);
            libro.anchoColumnas(h, 1, 1, 45);
            // Widths run from C through the total column. For 12 column items that is columns 2 to
            // 14, C to O.
            libro.anchoColumnas(h, 2, 2 + static_cast<int>(p.itemsColumna.size()), 13);
            libro.combina(h, 0, 1, 0, 5, f.titulo, true, 12);
            libro.combina(h, 1, 1, 1, 5, lineaCreacion, false, 8);
            escribeValores(libro, h, conteos, p);
            pivotes << p;
        }
        libro.setEmpaque(etapaEmpaque, esperaEmpaque);
        // By the time cierra runs the callback, `pivotes` holds every definition.
        libro.cierra([&] { agregaPivotes(ruta, pivotes); });
    }
}

} // namespace vel::exchange
