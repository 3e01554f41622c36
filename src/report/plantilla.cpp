/*
 * Turns a report template into filled HTML and page settings. Page size and orientation come from
 * the template's meta tags. Values come from the parameters and row sets, converted into kainjow
 * mustache data with names in capitals, and ContextoEstricto renders them while recording every
 * name looked up and every one that found nothing. Row sets of at least kFilasDirectas rows whose
 * sections only show columns are cut out first, replaced by numbered marks, and written row by row
 * after rendering. The output is then checked for missing values, unshown row sets and visible
 * text, and split into title, header and body.
 */
#include "report/plantilla.h"

#include "report/lector_html.h"
#include "report/reporte.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <cmath>
#include <kainjow/mustache.hpp>
#include <optional>
#include <set>
#include <unordered_map>

namespace vel::report::detalle {

namespace mustache = kainjow::mustache;

namespace {

// Every name, in the data and in each lookup, goes through this, so {{Novek}}, {{novek}} and a
// column NOVEK all meet as "NOVEK".
std::string clave(const QString& nombre)
{
    return nombre.toUpper().toStdString();
}

mustache::data dato(const QString& texto)
{
    // An empty value is false, so that {{#X}}...{{/X}} shows only when X has one.
    if (texto.isEmpty())
        return mustache::data(false);
    return mustache::data(texto.toStdString());
}

mustache::data datoVariante(const QVariant& v);

// Each element becomes one item of a mustache list, converted by datoVariante, so nested lists and
// maps recurse to any depth.
mustache::data lista(const QVariantList& filas)
{
    mustache::data l(mustache::data::type::list);
    for (const QVariant& f : filas)
        l.push_back(datoVariante(f));
    return l;
}

mustache::data datoVariante(const QVariant& v)
{
    // A list of texts (a row's counts, column captions) repeats like any list;
    // read as one value it would print nothing.
    if (v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QStringList)
        return lista(v.toList());
    // A map becomes an object whose keys pass through clave like every other name.
    if (v.typeId() == QMetaType::QVariantMap || v.typeId() == QMetaType::QVariantHash) {
        mustache::data o(mustache::data::type::object);
        const QVariantMap m = v.toMap();
        for (auto it = m.begin(); it != m.end(); ++it)
            o.set(clave(it.key()), datoVariante(it.value()));
        return o;
    }
    // Anything else is a single value: the text from textoValor, or false when that text is empty.
    return dato(textoValor(v));
}

// Builds one object per row, keyed by the column names in capitals; a row shorter than the columns
// yields invalid variants past its end, which become empty and therefore false values.
mustache::data filas(const db::RowSet& rs)
{
    std::vector<std::string> nombres;
    for (const QString& c : rs.columns)
        nombres.push_back(clave(c));
    mustache::data l(mustache::data::type::list);
    for (const QVariantList& fila : rs.rows) {
        mustache::data o(mustache::data::type::object);
        for (size_t c = 0; c < nombres.size(); ++c)
            o.set(nombres[c], dato(textoValor(fila.value(static_cast<int>(c)))));
        l.push_back(o);
    }
    return l;
}

// The lookup of kainjow's own context, with names compared in capitals and
// every name that finds nothing kept, so that a report never prints a blank
// where a value was expected.
class ContextoEstricto : public mustache::basic_context<std::string> {
public:
    // The root is the only item at first; each section's data is pushed in front of it.
    explicit ContextoEstricto(const mustache::data* raiz) { push(raiz); }

    // items_ holds the innermost context first, so get searches from the section being rendered
    // outward to the root.
    void push(const mustache::data* d) override { items_.insert(items_.begin(), d); }
    void pop() override { items_.erase(items_.begin()); }

    const mustache::data* get(const std::string& nombre) const override
    {
        // "." is the current item and is recorded neither as used nor as missing.
        if (nombre == ".")
            return items_.front();
        const std::string& n = normaliza(nombre);
        // Recorded before the search, so a name counts as used by the template even when it finds
        // nothing.
        usados_.insert(n.substr(0, n.find('.')));
        // A plain name is taken from the innermost item that has it.
        if (n.find('.') == std::string::npos) {
            for (const mustache::data* item : items_)
                if (const mustache::data* v = item->get(n))
                    return v;
        } else {
            // A dotted name such as GRUPO.TOTAL is split into its parts and walked from each item
            // in turn; the first item where every part resolves gives the value.
            std::vector<std::string> partes;
            size_t inicio = 0, p;
            while ((p = n.find('.', inicio)) != std::string::npos) {
                partes.push_back(n.substr(inicio, p - inicio));
                inicio = p + 1;
            }
            partes.push_back(n.substr(inicio));
            for (const mustache::data* item : items_) {
                const mustache::data* v = item;
                for (const std::string& parte : partes) {
                    v = v->get(parte);
                    if (!v)
                        break;
                }
                if (v)
                    return v;
            }
        }
        // Kept as written in the template, not in capitals, so the error names it as the author
        // typed it; a section name that finds nothing is recorded here too.
        faltantes_.insert(nombre);
        return nullptr;
    }

    // No partials are ever provided: every {{>name}} is recorded with its ">" so the error message
    // tells it apart from a value.
    const mustache::data* get_partial(const std::string& nombre) const override
    {
        faltantes_.insert(">" + nombre);
        return nullptr;
    }

    const std::set<std::string>& faltantes() const { return faltantes_; }
    // Every name the template looked up (the first part of a dotted one).
    bool uso(const std::string& nombre) const { return usados_.count(nombre) > 0; }

private:
    // Caches each name's capitals in mayus_; the returned reference points into the map, whose
    // elements keep their address as it grows.
    const std::string& normaliza(const std::string& nombre) const
    {
        auto it = mayus_.find(nombre);
        if (it == mayus_.end())
            it = mayus_.emplace(nombre, clave(QString::fromStdString(nombre))).first;
        return it->second;
    }

    std::vector<const mustache::data*> items_;
    // Mutable because the engine calls get and get_partial through const methods.
    mutable std::set<std::string> faltantes_;
    mutable std::set<std::string> usados_;
    mutable std::unordered_map<std::string, std::string> mayus_;
};

QString entreComillas(const QString& s)
{
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// Reads the name and content of each meta, only when written in double quotes, both trimmed and
// lowercased; a meta without a name is skipped and a later one with the same name replaces an
// earlier one. Example: <meta name="Papel" content=" A4"> gives papel mapped to a4.
QMap<QString, QString> metas(const QString& texto)
{
    QMap<QString, QString> r;
    static const QRegularExpression meta(QStringLiteral("<meta\\b([^>]*)>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression atributo(QStringLiteral("\\b(name|content)\\s*=\\s*\"([^\"]*)\""),
                                             QRegularExpression::CaseInsensitiveOption);
    for (auto it = meta.globalMatch(texto); it.hasNext();) {
        const QString atributos = it.next().captured(1);
        QString nombre, contenido;
        for (auto at = atributo.globalMatch(atributos); at.hasNext();) {
            const auto m = at.next();
            if (m.captured(1).compare(QLatin1String("name"), Qt::CaseInsensitive) == 0)
                nombre = m.captured(2).trimmed().toLower();
            else
                contenido = m.captured(2).trimmed().toLower();
        }
        if (!nombre.isEmpty())
            r.insert(nombre, contenido);
    }
    return r;
}

// Reads the template before it is filled, so a tag inside a meta's content is compared as written
// and refused.
void paginaDe(const QString& nombre, const QString& texto, PlantillaLlena& r)
{
    const QMap<QString, QString> m = metas(texto);
    // A missing meta defaults to vertical and carta; any other value throws instead of falling
    // back.
    const QString orientacion = m.value(QStringLiteral("orientacion"), QStringLiteral("vertical"));
    if (orientacion == QLatin1String("horizontal"))
        r.orientacion = QPageLayout::Landscape;
    else if (orientacion == QLatin1String("vertical"))
        r.orientacion = QPageLayout::Portrait;
    else
        throw ReportError(ReportError::Kind::BadTemplate,
                          QStringLiteral("La plantilla %1 indica la orientación %2; se espera \"vertical\" u \"horizontal\".")
                              .arg(entreComillas(nombre), entreComillas(orientacion)),
                          {nombre});
    const QString papel = m.value(QStringLiteral("papel"), QStringLiteral("carta"));
    if (papel == QLatin1String("carta"))
        r.papel = QPageSize(QPageSize::Letter);
    else if (papel == QLatin1String("oficio"))
        r.papel = QPageSize(QSizeF(216, 340), QPageSize::Millimeter, QStringLiteral("Oficio"), QPageSize::ExactMatch);
    else if (papel == QLatin1String("a4"))
        r.papel = QPageSize(QPageSize::A4);
    else
        throw ReportError(ReportError::Kind::BadTemplate,
                          QStringLiteral("La plantilla %1 indica el papel %2; se espera \"carta\", \"oficio\" o \"a4\".")
                              .arg(entreComillas(nombre), entreComillas(papel)),
                          {nombre});
}

// --- Long row sets written straight into the page ------------------------------
//
// A section that repeats a long row set and holds nothing but its columns'
// values ({{#Hojas}}<tr><td>{{novek}}</td>...</tr>{{/Hojas}}) is written here
// row by row, as the template engine would write it, without building the
// engine's tree of a value per cell: for a year's listing that tree took more
// memory and time than the rest of the report.

// Row sets shorter than this go through the template engine like any other.
constexpr int kFilasDirectas = 200;
// A cut-out section is marked by its index framed by this character on both sides; index 3, for
// example, becomes mark, "3", mark.
constexpr char16_t kMarcaSeccion = 0xF8FE;

// One part of a section's body: fixed text, or one column's value per row.
struct Pieza {
    QString literal;
    int columna = -1; // the row's value in this column, escaped; -1 for `literal`
};

struct SeccionDirecta {
    const db::RowSet* filas = nullptr;
    std::vector<Pieza> piezas;
};

const QRegularExpression& etiquetaMustache()
{
    static const QRegularExpression r(QStringLiteral("\\{\\{(.*?)\\}\\}"), QRegularExpression::DotMatchesEverythingOption);
    return r;
}

// The pieces of a section's body when it only shows columns of `filas`;
// nothing when it holds any other tag.
std::optional<std::vector<Pieza>> piezasDe(QStringView cuerpo, const db::RowSet& filas)
{
    // Each tag must be a bare name, so sections, comments, inverted and dotted tags all make the
    // body unfit.
    static const QRegularExpression variable(QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_]*)\\s*$"));
    std::vector<Pieza> piezas;
    qsizetype p = 0;
    for (auto it = etiquetaMustache().globalMatch(cuerpo); it.hasNext();) {
        const auto m = it.next();
        const auto v = variable.match(m.capturedView(1));
        if (!v.hasMatch())
            return std::nullopt;
        // A name that is not a column of filas also makes it unfit. Example:
        // "<tr><td>{{novek}}</td></tr>" gives the literal "<tr><td>", the novek column, and the
        // literal "</td></tr>".
        const int columna = filas.column(v.captured(1));
        if (columna < 0)
            return std::nullopt;
        if (m.capturedStart(0) > p)
            piezas.push_back({cuerpo.mid(p, m.capturedStart(0) - p).toString(), -1});
        piezas.push_back({QString(), columna});
        p = m.capturedEnd(0);
    }
    if (p < cuerpo.size())
        piezas.push_back({cuerpo.mid(p).toString(), -1});
    return piezas;
}

// Replaces every section of row set `nombre` in `texto` by a mark, when every
// one of them can be written directly. True when done.
bool marcaSecciones(QString& texto, const QString& nombre, const db::RowSet& filas, std::vector<SeccionDirecta>& secciones)
{
    // The name is escaped so its characters match literally; tags match with any spacing and any
    // case, as the context compares names in capitals.
    const QString n = QRegularExpression::escape(nombre);
    const QRegularExpression abre(QStringLiteral("\\{\\{\\s*#\\s*%1\\s*\\}\\}").arg(n), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression cierra(QStringLiteral("\\{\\{\\s*/\\s*%1\\s*\\}\\}").arg(n), QRegularExpression::CaseInsensitiveOption);
    struct Hallazgo {
        qsizetype desde, hasta;
        std::vector<Pieza> piezas;
    };
    std::vector<Hallazgo> hallados;
    for (qsizetype p = 0;;) {
        const auto a = abre.match(texto, p);
        if (!a.hasMatch())
            break;
        // The first closing tag after the opening one ends the section; an opening tag with no
        // closing tag leaves the whole text to the engine.
        const auto c = cierra.match(texto, a.capturedEnd(0));
        if (!c.hasMatch())
            return false;
        auto piezas = piezasDe(QStringView(texto).mid(a.capturedEnd(0), c.capturedStart(0) - a.capturedEnd(0)), filas);
        // All or nothing: texto is not touched until every section of this name has proven fit, so
        // a row set is never written half directly.
        if (!piezas)
            return false;
        hallados.push_back({a.capturedStart(0), c.capturedEnd(0), std::move(*piezas)});
        p = c.capturedEnd(0);
    }
    if (hallados.empty())
        return false;
    // Replacing from the last section back keeps the earlier sections' offsets valid. With two
    // sections already in secciones and three found, the last gets mark 2, the middle 3 and the
    // first 4; they are then pushed in that same order, so index 2 holds the last one's pieces.
    for (auto it = hallados.rbegin(); it != hallados.rend(); ++it) {
        const QString marca = QChar(kMarcaSeccion) + QString::number(secciones.size() + size_t(it - hallados.rbegin())) +
                              QChar(kMarcaSeccion);
        texto.replace(it->desde, it->hasta - it->desde, marca);
    }
    // Marks were numbered from the last section back.
    for (auto it = hallados.rbegin(); it != hallados.rend(); ++it)
        secciones.push_back({&filas, std::move(it->piezas)});
    return true;
}

// Escapes &, <, >, double quote and single quote in each directly written value, since the engine
// never sees these rows.
void agregaEscapado(QString& salida, const QString& valor)
{
    for (QChar c : valor) {
        switch (c.unicode()) {
        case '&': salida += QLatin1String("&amp;"); break;
        case '<': salida += QLatin1String("&lt;"); break;
        case '>': salida += QLatin1String("&gt;"); break;
        case '"': salida += QLatin1String("&quot;"); break;
        case '\'': salida += QLatin1String("&apos;"); break;
        default: salida += c;
        }
    }
}

// The reserve is only a size hint that counts each value as 8 characters: literals of 10 and 5
// plus one column over 1000 rows reserve 23000, and longer values simply grow the string.
QString escribeSeccion(const SeccionDirecta& s, Progreso* progreso = nullptr)
{
    QString salida;
    qsizetype fijo = 0;
    for (const Pieza& p : s.piezas)
        fijo += p.literal.size() + (p.columna >= 0 ? 8 : 0);
    salida.reserve(fijo * s.filas->size());
    for (const QVariantList& fila : s.filas->rows) {
        for (const Pieza& p : s.piezas) {
            if (p.columna < 0)
                salida += p.literal;
            else
                agregaEscapado(salida, textoValor(fila.value(p.columna)));
        }
        // One progress step per row written.
        if (progreso)
            progreso->paso();
    }
    return salida;
}

// `texto` with each mark replaced by its section's rows.
QString ponSecciones(const QString& texto, const std::vector<SeccionDirecta>& secciones, Progreso* progreso = nullptr)
{
    // Text without marks is returned as it is, which covers a header that holds no section.
    if (secciones.empty() || !texto.contains(QChar(kMarcaSeccion)))
        return texto;
    QString r;
    qsizetype p = 0;
    while (true) {
        const qsizetype a = texto.indexOf(QChar(kMarcaSeccion), p);
        const qsizetype b = a < 0 ? -1 : texto.indexOf(QChar(kMarcaSeccion), a + 1);
        // A mark with no partner ends the scan, and the rest, mark included, is copied unchanged.
        if (b < 0) {
            r += QStringView(texto).mid(p);
            return r;
        }
        bool ok = false;
        const int i = QStringView(texto).mid(a + 1, b - a - 1).toInt(&ok);
        r += QStringView(texto).mid(p, a - p);
        // A pair whose number is not a valid index is dropped together with its number and writes
        // nothing.
        if (ok && i >= 0 && i < static_cast<int>(secciones.size()))
            r += escribeSeccion(secciones[static_cast<size_t>(i)], progreso);
        p = b + 1;
    }
}

// True when the HTML has text a reader would see. Text outside the tags
// (styles, scripts and comments aside) settles it at once; otherwise the HTML
// reader has the last word (a picture alone is something to print).
bool tieneTextoVisible(const QString& html)
{
    const QStringView s(html);
    qsizetype p = 0;
    while (p < s.size()) {
        const qsizetype lt = s.indexOf(QLatin1Char('<'), p);
        const QStringView texto = s.mid(p, (lt < 0 ? s.size() : lt) - p);
        // Text between tags is decoded by textoNodo before it is trimmed, so whitespace alone does
        // not count.
        if (!texto.isEmpty() && !textoNodo(texto).trimmed().isEmpty())
            return true;
        if (lt < 0)
            break;
        // An unclosed comment hides everything after it.
        if (s.mid(lt, 4) == QLatin1String("<!--")) {
            const qsizetype fin = s.indexOf(QLatin1String("-->"), lt + 4);
            p = fin < 0 ? s.size() : fin + 3;
            continue;
        }
        for (const QLatin1String bloque : {QLatin1String("style"), QLatin1String("script")}) {
            if (s.mid(lt + 1, bloque.size()).compare(bloque, Qt::CaseInsensitive) == 0) {
                // Jumps to the element's closing tag so its content is never read as text; with no
                // closing tag the scan goes on from the opening tag.
                const qsizetype fin = s.indexOf(QLatin1String("</") + bloque, lt, Qt::CaseInsensitive);
                if (fin >= 0)
                    p = fin;
            }
        }
        // Searching from the later of lt and p finds the '>' of the closing tag after a jump, or
        // of the tag itself otherwise.
        const qsizetype gt = s.indexOf(QLatin1Char('>'), std::max(lt, p));
        if (gt < 0)
            break;
        p = gt + 1;
    }
    // Reached only when no text outside the tags was found.
    return !QTextDocumentFragment::fromHtml(html).toPlainText().trimmed().isEmpty();
}

} // namespace

QString textoValor(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // Whole finite values below 1e15 in size print as integers, so 3.0 gives "3"; the rest,
        // including NaN and 2.5, print with two decimals, as in "2.50".
        if (std::isfinite(d) && std::floor(d) == d && std::abs(d) < 1e15)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'f', 2);
    }
    case QMetaType::Bool:
        // False gives empty text, which dato turns into false, so a {{#Flag}} section hides.
        return v.toBool() ? QStringLiteral("1") : QString();
    default:
        return v.toString();
    }
}

PlantillaLlena llenaPlantilla(const QString& nombre, const QString& texto, const QMap<QString, QString>& parametros,
                              const QMap<QString, DatosPlantilla>& datos, Progreso* progreso)
{
    // Values are text and stay text: a tag that would let one pass as markup is refused.
    static const QRegularExpression sinEscape(QStringLiteral("\\{\\{\\s*[{&=]"));
    // {{{ and {{& would print a value unescaped; {{= would change the delimiters that this check
    // and the direct sections search for.
    if (const auto m = sinEscape.match(texto); m.hasMatch())
        throw ReportError(ReportError::Kind::BadTemplate,
                          QStringLiteral("La plantilla %1 usa la etiqueta %2: los valores de un reporte se muestran "
                                         "siempre como texto; use {{Nombre}}.")
                              .arg(entreComillas(nombre), entreComillas(m.captured(0))),
                          {nombre});

    PlantillaLlena r;
    // Page settings are read first, so a bad meta fails before any filling work.
    paginaDe(nombre, texto, r);

    QString fuente = texto;
    std::vector<SeccionDirecta> secciones;
    std::set<std::string> directos;
    for (auto it = datos.begin(); it != datos.end(); ++it) {
        const auto* rs = std::get_if<db::RowSet>(&it.value());
        // Only row sets, not prepared lists, of at least kFilasDirectas rows are tried; directos
        // keeps their names in capitals.
        if (rs && rs->size() >= kFilasDirectas && marcaSecciones(fuente, it.key(), *rs, secciones))
            directos.insert(clave(it.key()));
    }

    mustache::mustache plantilla(fuente.toStdString());
    // The template is parsed on construction, and parse errors surface through is_valid.
    if (!plantilla.is_valid())
        throw ReportError(ReportError::Kind::BadTemplate,
                          QStringLiteral("La plantilla %1 no se puede leer: %2")
                              .arg(entreComillas(nombre), QString::fromStdString(plantilla.error_message())),
                          {nombre});

    mustache::data raiz(mustache::data::type::object);
    for (auto it = parametros.begin(); it != parametros.end(); ++it)
        raiz.set(clave(it.key()), dato(it.value()));
    for (auto it = datos.begin(); it != datos.end(); ++it) {
        if (directos.count(clave(it.key())))
            raiz.set(clave(it.key()), mustache::data(true)); // has rows: {{^Name}} shows nothing
        else if (const auto* rs = std::get_if<db::RowSet>(&it.value()))
            raiz.set(clave(it.key()), filas(*rs));
        else
            raiz.set(clave(it.key()), lista(std::get<QVariantList>(it.value())));
    }

    ContextoEstricto contexto(&raiz);
    const std::string salida = plantilla.render(contexto);
    // Checked again because errors met while rendering are reported the same way.
    if (!plantilla.is_valid())
        throw ReportError(ReportError::Kind::BadTemplate,
                          QStringLiteral("La plantilla %1 no se puede llenar: %2")
                              .arg(entreComillas(nombre), QString::fromStdString(plantilla.error_message())),
                          {nombre});
    // Every missing name is gathered before throwing, in the set's sorted order, so a single error
    // lists them all.
    if (!contexto.faltantes().empty()) {
        QStringList nombres;
        for (const std::string& n : contexto.faltantes())
            nombres << QString::fromStdString(n);
        QStringList citados;
        for (const QString& n : nombres)
            citados << entreComillas(n);
        const QString mensaje =
            nombres.size() == 1
                ? QStringLiteral("La plantilla %1 usa el valor %2, que este reporte no le proporciona.")
                      .arg(entreComillas(nombre), citados.first())
                : QStringLiteral("La plantilla %1 usa los valores %2, que este reporte no le proporciona.")
                      .arg(entreComillas(nombre), citados.join(QStringLiteral(", ")));
        throw ReportError(ReportError::Kind::MissingValue, mensaje, nombres);
    }
    // Rows the template never shows would print as a blank report.
    for (auto it = datos.begin(); it != datos.end(); ++it) {
        // Direct row sets are exempt: their sections were cut out, so the engine never looked them
        // up.
        if (!directos.count(clave(it.key())) && !contexto.uso(clave(it.key())))
            throw ReportError(ReportError::Kind::BadTemplate,
                              QStringLiteral("La plantilla %1 no muestra los renglones %2 del reporte.")
                                  .arg(entreComillas(nombre), entreComillas(it.key())),
                              {nombre});
    }

    QString html = QString::fromStdString(salida);
    static const QRegularExpression titulo(QStringLiteral("<title\\b[^>]*>(.*?)</title>"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    // Only the first title is used; its markup is decoded to plain text and its whitespace
    // collapsed.
    if (const auto m = titulo.match(html); m.hasMatch())
        r.titulo = QTextDocumentFragment::fromHtml(m.captured(1)).toPlainText().simplified();

    static const QRegularExpression encabezado(QStringLiteral("<header\\b[^>]*>(.*?)</header>"),
                                               QRegularExpression::CaseInsensitiveOption |
                                                   QRegularExpression::DotMatchesEverythingOption);
    // Only the first header is taken. Every style block of the whole page goes with it so the
    // header keeps those styles as a document of its own, and the header is cut from the body so
    // it does not print twice.
    if (const auto m = encabezado.match(html); m.hasMatch()) {
        static const QRegularExpression estilo(QStringLiteral("<style\\b[^>]*>.*?</style>"),
                                               QRegularExpression::CaseInsensitiveOption |
                                                   QRegularExpression::DotMatchesEverythingOption);
        QString estilos;
        for (auto it = estilo.globalMatch(html); it.hasNext();)
            estilos += it.next().captured(0);
        r.encabezado = QStringLiteral("<html><head>") + estilos + QStringLiteral("</head><body>") + m.captured(1) +
                       QStringLiteral("</body></html>");
        html.remove(m.capturedStart(0), m.capturedLength(0));
    }
    static const QRegularExpression cuerpo(QStringLiteral("<body\\b[^>]*>(.*?)(</body>|$)"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    const auto mc = cuerpo.match(html);
    // Without a body tag the whole output is checked; a body with no closing tag runs to the end.
    const QString visible = mc.hasMatch() ? mc.captured(1) : html;
    // Marks are stripped first, so only the fixed text is judged here.
    bool hayTexto = tieneTextoVisible(QString(visible).remove(QRegularExpression(
        QStringLiteral("%1\\d+%1").arg(QChar(kMarcaSeccion)))));
    // Only sections whose mark is in the body count; each is written in full once more, because a
    // section of blank values shows nothing.
    for (size_t i = 0; i < secciones.size() && !hayTexto; ++i)
        hayTexto = visible.contains(QChar(kMarcaSeccion) + QString::number(i) + QChar(kMarcaSeccion)) &&
                   tieneTextoVisible(escribeSeccion(secciones[i]));
    if (!hayTexto)
        throw ReportError(ReportError::Kind::BadTemplate,
                          QStringLiteral("La plantilla %1 no tiene contenido que imprimir.").arg(entreComillas(nombre)),
                          {nombre});
    if (progreso) {
        qint64 total = 0;
        for (const SeccionDirecta& sec : secciones)
            total += sec.filas->size();
        // The total is the sum of the rows of every direct section.
        progreso->etapa(Progreso::Llenado, total);
    }
    // Marks are filled only now, after every check has passed; rows written into the header are
    // not reported to progreso.
    r.cuerpo = ponSecciones(html, secciones, progreso);
    r.encabezado = ponSecciones(r.encabezado, secciones);
    return r;
}

} // namespace vel::report::detalle
