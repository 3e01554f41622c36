/*
 * Reads report HTML into layout blocks and handles long plain tables on a faster path. Comments
 * are dropped first. A small tag scanner then finds the top-level tables with many simple body
 * rows, and each one is cut out and replaced by a marked paragraph. The remaining page goes
 * through QTextDocument and extraeContenido. Each marked paragraph is then replaced by its table,
 * which LectorTablas rebuilds: QTextDocument reads only the header and the first row, and every
 * body row is kept as a shape, the row's markup with its texts taken out, plus the texts
 * themselves. Each distinct shape is parsed only once.
 */
#include "report/lector_html.h"

#include <QHash>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <algorithm>
#include <vector>

namespace vel::report::detalle {

namespace {

// Tables with fewer body rows than this are left to QTextDocument whole.
constexpr size_t kFilasParaAtajo = 30;
// Stand-ins: a long table's place in the page, and a row's texts in its shape.
constexpr char16_t kMarcaTabla = 0xF8FF;

// The default font and style sheet are set before setHtml, so the parse applies them.
void analiza(QTextDocument& doc, const QString& html, const QString& hoja)
{
    QFont base(QStringLiteral("DejaVu Sans"));
    base.setPointSizeF(8);
    doc.setDefaultFont(base);
    doc.setDefaultStyleSheet(hoja);
    doc.setHtml(html);
}

// A tag's span, from '<' to past '>', with its name lower-cased. A default Etiqueta, with inicio
// -1, means no tag was found.
struct Etiqueta {
    qsizetype inicio = -1, fin = -1;
    QString nombre;
    bool cierre = false;
    bool valida() const { return inicio >= 0; }
};

// The next tag from p on; declarations and stray '<' are passed over.
Etiqueta siguiente(const QString& s, qsizetype p)
{
    // Scans from p and skips anything that cannot start a tag.
    const qsizetype n = s.size();
    while (p < n) {
        const qsizetype lt = s.indexOf(QLatin1Char('<'), p);
        if (lt < 0)
            return {};
        qsizetype q = lt + 1;
        bool cierre = false;
        // A leading '/' marks a closing tag; the name starts after it.
        if (q < n && s[q] == QLatin1Char('/')) {
            cierre = true;
            ++q;
        }
        const qsizetype inicioNombre = q;
        while (q < n && (s[q].isLetterOrNumber()))
            ++q;
        // No name follows. "<!" or "<?" is skipped up to its '>'; any other '<' is skipped on its
        // own, as plain text.
        if (q == inicioNombre) {
            if (q < n && (s[q] == QLatin1Char('!') || s[q] == QLatin1Char('?'))) {
                const qsizetype e = s.indexOf(QLatin1Char('>'), q);
                if (e < 0)
                    return {};
                p = e + 1;
            } else {
                p = lt + 1;
            }
            continue;
        }
        // A '>' inside a quoted attribute does not end the tag, so <td title="a>b"> ends only at
        // its last '>'.
        QChar comilla;
        qsizetype e = q;
        for (; e < n; ++e) {
            const QChar c = s[e];
            if (!comilla.isNull()) {
                if (c == comilla)
                    comilla = QChar();
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                comilla = c;
            } else if (c == QLatin1Char('>')) {
                break;
            }
        }
        // A tag with no closing '>' counts as no tag, and every scan that calls this function
        // stops there.
        if (e >= n)
            return {};
        return {lt, e + 1, s.mid(inicioNombre, q - inicioNombre).toLower(), cierre};
    }
    return {};
}

// Also true for an empty view.
bool soloBlancos(QStringView t)
{
    for (QChar c : t)
        if (!c.isSpace())
            return false;
    return true;
}

// A table as it stands in the filled template.
struct TablaCruda {
    qsizetype inicio = 0, fin = 0;
    QString apertura;    // "<table ...>"
    QString ancestros;   // the open tags of the elements around it
    QString cierres;
    QString encabezado;  // "<thead>...</thead>"
    std::vector<std::pair<qsizetype, qsizetype>> filas; // body rows, from "<tr" to past "</tr>"
    bool atajo = true;
};

// Matches a rowspan of 2 or more, quoted or not, with leading zeros allowed: rowspan="02" and
// rowspan=15 match, rowspan="1" does not.
const QRegularExpression& rowspanMayor()
{
    static const QRegularExpression r(QStringLiteral("\\browspan\\s*=\\s*[\"']?\\s*0*([2-9]|[1-9]\\d)"),
                                      QRegularExpression::CaseInsensitiveOption);
    return r;
}

// The rows found so far in the page's long tables, told to the progress now
// and then by where in the page the search is.
struct Buscador {
    Progreso* progreso = nullptr;
    qint64 filas = 0;

    void fila(qsizetype donde)
    {
        ++filas;
        if (progreso && progreso->toca())
            progreso->avisa(QStringLiteral("Buscando los renglones del reporte: %1").arg(filas), donde);
    }
};

// Reads from after `abre` to the matching "</table>", recording the header and the span of every
// body row. Anything the row-by-row reading cannot reproduce sets atajo to false.
TablaCruda leeTabla(const QString& s, const Etiqueta& abre, const std::vector<std::pair<QString, QString>>& pila,
                    Buscador& busqueda)
{
    TablaCruda t;
    t.inicio = abre.inicio;
    t.apertura = s.mid(abre.inicio, abre.fin - abre.inicio);
    // Ancestor tags are joined from outer to inner and their closing tags in reverse, so the small
    // documents built later nest like the page.
    for (const auto& [nombre, etiqueta] : pila) {
        t.ancestros += etiqueta;
        t.cierres.prepend(QStringLiteral("</") + nombre + QLatin1Char('>'));
    }
    // A <body> is always outermost, so the rebuilt document has one.
    if (pila.empty() || pila.front().first != QLatin1String("body")) {
        t.ancestros.prepend(QStringLiteral("<body>"));
        t.cierres.append(QStringLiteral("</body>"));
    }

    // Tags inside nested tables are skipped, but any nested table rules out the faster path.
    int anidadas = 0;
    bool enEncabezado = false;
    qsizetype inicioEncabezado = -1, inicioFila = -1;
    // A row ends at its "</tr>", or, when that is left out, at the next row, at a section tag or
    // at the table's end. Header rows are never recorded as body rows.
    auto cierraFila = [&](qsizetype hasta) {
        if (inicioFila >= 0 && !enEncabezado) {
            t.filas.emplace_back(inicioFila, hasta);
            busqueda.fila(hasta);
        }
        inicioFila = -1;
    };
    qsizetype p = abre.fin;
    while (true) {
        const Etiqueta e = siguiente(s, p);
        // A table left open to the end of the page is read the ordinary way.
        if (!e.valida()) {
            t.atajo = false;
            t.fin = s.size();
            return t;
        }
        p = e.fin;
        if (e.nombre == QLatin1String("table")) {
            if (!e.cierre) {
                ++anidadas;
                t.atajo = false;
            } else if (anidadas > 0) {
                --anidadas;
            } else {
                cierraFila(e.inicio);
                t.fin = e.fin;
                // A thead that was opened but never closed leaves no header markup, so the table
                // is read the ordinary way.
                if (inicioEncabezado >= 0 && t.encabezado.isEmpty())
                    t.atajo = false;
                return t;
            }
            continue;
        }
        if (anidadas > 0)
            continue;
        if (e.nombre == QLatin1String("thead")) {
            cierraFila(e.inicio);
            if (!e.cierre) {
                enEncabezado = true;
                inicioEncabezado = e.inicio;
            } else if (enEncabezado) {
                enEncabezado = false;
                t.encabezado = s.mid(inicioEncabezado, e.fin - inicioEncabezado);
            }
        } else if (e.nombre == QLatin1String("tbody") || e.nombre == QLatin1String("tfoot")) {
            cierraFila(e.inicio);
            // A body or footer opening inside a thead that was never closed is not handled by the
            // faster path.
            if (enEncabezado)
                t.atajo = false;
        } else if (e.nombre == QLatin1String("tr")) {
            if (!e.cierre) {
                cierraFila(e.inicio);
                inicioFila = e.inicio;
            } else {
                cierraFila(e.fin);
            }
        } else if (e.nombre == QLatin1String("caption") || e.nombre == QLatin1String("colgroup") ||
                   e.nombre == QLatin1String("col")) {
            // Captions and column groups have no place in the per-row markup, so such tables are
            // read the ordinary way.
            t.atajo = false;
        } else if (!e.cierre && !enEncabezado && (e.nombre == QLatin1String("td") || e.nombre == QLatin1String("th"))) {
            // Most cells have no rowspan: a plain search spares them the pattern.
            const QStringView celda = QStringView(s).mid(e.inicio, e.fin - e.inicio);
            // A cell spanning rows ties rows together, while each body row is later read on its
            // own.
            if (celda.contains(QLatin1String("rowspan"), Qt::CaseInsensitive) && rowspanMayor().match(celda).hasMatch())
                t.atajo = false;
        }
    }
}

// Only these tags are carried as ancestors of a table; inline tags around one are not.
bool esContenedor(const QString& nombre)
{
    static const QStringList contenedores = {QStringLiteral("body"), QStringLiteral("div"), QStringLiteral("center"),
                                             QStringLiteral("blockquote"), QStringLiteral("section"),
                                             QStringLiteral("article"), QStringLiteral("main")};
    return contenedores.contains(nombre);
}

// The long tables of the page, in order.
std::vector<TablaCruda> tablasLargas(const QString& s, Progreso* progreso)
{
    Buscador busqueda{progreso};
    if (progreso)
        progreso->etapa(Progreso::Busqueda, s.size());
    std::vector<TablaCruda> r;
    std::vector<std::pair<QString, QString>> pila;
    qsizetype p = 0;
    while (true) {
        const Etiqueta e = siguiente(s, p);
        if (!e.valida())
            break;
        if (e.nombre == QLatin1String("table") && !e.cierre) {
            TablaCruda t = leeTabla(s, e, pila, busqueda);
            p = t.fin;
            // Kept only when there are more than kFilasParaAtajo body rows: a table with 30 rows
            // stays in the page, one with 31 is taken out.
            if (t.atajo && t.filas.size() > kFilasParaAtajo)
                r.push_back(std::move(t));
            continue;
        }
        // A closing tag pops the stack down through its nearest matching open tag, which also
        // drops any inner containers left unclosed.
        if (esContenedor(e.nombre)) {
            if (!e.cierre) {
                pila.emplace_back(e.nombre, s.mid(e.inicio, e.fin - e.inicio));
            } else {
                auto it = std::find_if(pila.rbegin(), pila.rend(), [&](const auto& x) { return x.first == e.nombre; });
                if (it != pila.rend())
                    pila.erase(std::next(it).base(), pila.end());
            }
        }
        p = e.fin;
    }
    if (progreso && busqueda.filas > 0)
        progreso->avisa(QStringLiteral("Buscando los renglones del reporte: %1").arg(busqueda.filas), s.size());
    return r;
}

// A row's markup with each text replaced by a stand-in, and the texts.
struct Forma {
    QString firma;
    QStringList textos;
    bool valida = true;
};

// Text that is only whitespace stays in firma as it is. Every other text becomes the character
// kPrimerHueco plus its index. Two rows of the same markup, such as
// <tr><td>Ana</td><td>3</td></tr> and <tr><td>Luis</td><td>7</td></tr>, get the same firma and
// differ only in textos.
Forma formaDeFila(const QString& s, qsizetype inicio, qsizetype fin)
{
    Forma f;
    auto texto = [&](qsizetype desde, qsizetype hasta) {
        if (hasta <= desde)
            return;
        const QStringView t = QStringView(s).mid(desde, hasta - desde);
        if (soloBlancos(t)) {
            f.firma += t;
            return;
        }
        if (f.textos.size() >= kMaxHuecos) {
            f.valida = false;
            return;
        }
        f.firma += QChar(char16_t(kPrimerHueco + f.textos.size()));
        // The mark that ends each text of a compact row cannot stand in one.
        f.textos << textoNodo(t).replace(kFinTexto, QLatin1Char(' '));
    };
    qsizetype p = inicio;
    while (p < fin) {
        const Etiqueta e = siguiente(s, p);
        if (!e.valida() || e.inicio >= fin) {
            texto(p, fin);
            break;
        }
        texto(p, e.inicio);
        // A tag that runs past the row's end is cut at fin.
        f.firma += QStringView(s).mid(e.inicio, std::min(e.fin, fin) - e.inicio);
        p = e.fin;
    }
    return f;
}

// The page's <style> elements, copied into every small document so that a table reads with the
// formats it has in the page.
QString estilosDe(const QString& html)
{
    static const QRegularExpression estilo(QStringLiteral("<style\\b[^>]*>.*?</style>"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    QString r;
    for (auto it = estilo.globalMatch(html); it.hasNext();)
        r += it.next().captured(0);
    return r;
}

// Rebuilds the long tables of one page. indices_ maps each row shape to its index in the table's
// formas; lee clears it, so shapes are never shared across tables.
class LectorTablas {
public:
    LectorTablas(const QString& html, const QString& hoja, Progreso* progreso)
        : html_(html), hoja_(hoja), estilos_(estilosDe(html)), progreso_(progreso)
    {
    }

    // t.filas is never empty here, since only tables with more than kFilasParaAtajo rows reach
    // this point.
    Tabla lee(const TablaCruda& t)
    {
        indices_.clear();
        // The table's own formats, its columns and its header rows.
        const auto& [primeraDesde, primeraHasta] = t.filas.front();
        // The header plus the first body row give the table's formats, columns and header rows.
        Tabla tabla = tablaDe(t, t.encabezado + QStringLiteral("<tbody>") +
                                     html_.mid(primeraDesde, primeraHasta - primeraDesde) + QStringLiteral("</tbody>"));
        // Only the header rows are kept as full rows: celdas is cut at the first body row's start,
        // and inicioFila keeps one entry past the last header row.
        tabla.filas = tabla.filasEncabezado;
        tabla.celdas.resize(static_cast<size_t>(tabla.inicioFila[static_cast<size_t>(tabla.filas)]));
        tabla.inicioFila.resize(static_cast<size_t>(tabla.filas) + 1);
        tabla.compactas.reserve(t.filas.size());

        // Every body row is kept as its shape and its texts.
        for (const auto& [desde, hasta] : t.filas) {
            Forma forma = formaDeFila(html_, desde, hasta);
            FilaCompacta fila;
            // A row with too many texts keeps its whole markup as its shape, so its texts stay
            // fixed in the shape and its textos stay empty.
            fila.forma = formaDe(t, forma.valida ? forma.firma : html_.mid(desde, hasta - desde), tabla);
            if (forma.valida) {
                // Room for every text plus one end mark each.
                qsizetype largo = 0;
                for (const QString& x : forma.textos)
                    largo += x.size() + 1;
                fila.textos.reserve(largo);
                for (const QString& x : std::as_const(forma.textos)) {
                    fila.textos += x;
                    // kFinTexto ends each text, which is why formaDeFila replaced that character
                    // within the texts.
                    fila.textos += kFinTexto;
                }
            }
            tabla.compactas.push_back(std::move(fila));
            ++tabla.filas;
            if (progreso_)
                progreso_->paso();
        }
        return tabla;
    }

private:
    // Wraps `contenido` in the page's styles, the table's ancestors and its opening tag, and
    // returns the first table QTextDocument finds. When there is none, it returns an empty table
    // whose inicioFila {0} keeps inicioFila[filas] valid at 0 rows.
    Tabla tablaDe(const TablaCruda& t, const QString& contenido) const
    {
        QTextDocument doc;
        analiza(doc,
                QStringLiteral("<html><head>") + estilos_ + QStringLiteral("</head>") + t.ancestros + t.apertura +
                    contenido + QStringLiteral("</table>") + t.cierres + QStringLiteral("</html>"),
                hoja_);
        Contenido c = extraeContenido(doc);
        for (Bloque& b : c.bloques)
            if (auto* tabla = std::get_if<Tabla>(&b))
                return std::move(*tabla);
        Tabla vacia;
        vacia.inicioFila = {0};
        return vacia;
    }

    // The index in tabla.formas of the shape with this markup, read once.
    int formaDe(const TablaCruda& t, const QString& firma, Tabla& tabla)
    {
        auto it = indices_.constFind(firma);
        if (it != indices_.cend())
            return *it;
        FormaFila ff;
        const Tabla una = tablaDe(t, QStringLiteral("<tbody>") + firma + QStringLiteral("</tbody>"));
        for (const Celda& c : una.celdas) {
            CeldaForma cf;
            cf.base = c;
            cf.base.parrafos.clear();
            for (const Parrafo& p : c.parrafos)
                cf.parrafos.push_back(ParrafoForma::de(p));
            tabla.columnas = std::max(tabla.columnas, c.columna + c.columnas);
            ff.celdas.push_back(std::move(cf));
        }
        const int i = static_cast<int>(tabla.formas.size());
        tabla.formas.push_back(std::move(ff));
        indices_.insert(firma, i);
        return i;
    }

    const QString& html_;
    const QString& hoja_;
    QString estilos_;
    Progreso* progreso_;
    QHash<QString, int> indices_;
};

} // namespace

// Turns raw text-node markup into text. A run of space, newline, tab, CR or form feed becomes one
// space, so "a \n\t b" gives "a b"; a non-breaking space is not folded. An entity is decoded only
// when its ';' comes within 10 characters of the '&'. "&#233;" and "&#xE9;" both give é, and
// anything that cannot be decoded leaves the '&' as text, followed by the rest of the text as it
// stands.
QString textoNodo(QStringView crudo)
{
    QString r;
    r.reserve(crudo.size());
    bool blanco = false;
    for (qsizetype i = 0; i < crudo.size(); ++i) {
        const QChar c = crudo[i];
        if (c == QLatin1Char(' ') || c == QLatin1Char('\n') || c == QLatin1Char('\t') || c == QLatin1Char('\r') ||
            c == QLatin1Char('\f')) {
            if (!blanco)
                r += QLatin1Char(' ');
            blanco = true;
            continue;
        }
        blanco = false;
        if (c != QLatin1Char('&')) {
            r += c;
            continue;
        }
        const qsizetype fin = crudo.indexOf(QLatin1Char(';'), i);
        // No ';' at all, or one too far away, means the '&' is plain text.
        if (fin < 0 || fin - i > 10) {
            r += c;
            continue;
        }
        const QStringView nombre = crudo.mid(i + 1, fin - i - 1);
        QString valor;
        if (nombre.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            const uint codigo = nombre.size() > 1 && (nombre[1] == QLatin1Char('x') || nombre[1] == QLatin1Char('X'))
                                    ? nombre.mid(2).toUInt(&ok, 16)
                                    : nombre.mid(1).toUInt(&ok, 10);
            // Only code points from 1 to 0x10FFFF are taken; any other number leaves the '&' as
            // text.
            if (ok && codigo > 0 && codigo <= 0x10FFFF)
                valor = QString::fromUcs4(reinterpret_cast<const char32_t*>(&codigo), 1);
        } else if (nombre == QLatin1String("amp")) {
            valor = QStringLiteral("&");
        } else if (nombre == QLatin1String("lt")) {
            valor = QStringLiteral("<");
        } else if (nombre == QLatin1String("gt")) {
            valor = QStringLiteral(">");
        } else if (nombre == QLatin1String("quot")) {
            valor = QStringLiteral("\"");
        } else if (nombre == QLatin1String("apos")) {
            valor = QStringLiteral("'");
        } else if (nombre == QLatin1String("nbsp")) {
            valor = QString(QChar::Nbsp);
        } else {
            // Other named entities (&aacute; ...) as the HTML reader knows them.
            valor = QTextDocumentFragment::fromHtml(crudo.mid(i, fin - i + 1).toString()).toPlainText();
        }
        // An entity that decodes to nothing leaves the '&' as text.
        if (valor.isEmpty()) {
            r += c;
            continue;
        }
        r += valor;
        // Skips the name and the ';' it ended with.
        i = fin;
    }
    return r;
}

namespace {

// HTML comments out, so that one inside a row is not taken for its text. The
// old habit of wrapping a style sheet in a comment keeps the sheet.
QString sinComentarios(const QString& html)
{
    if (!html.contains(QLatin1String("<!--")))
        return html;
    static const QRegularExpression estilo(QStringLiteral("(<style\\b[^>]*>)(.*?)(</style>)"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression comentario(QStringLiteral("<!--.*?-->"), QRegularExpression::DotMatchesEverythingOption);
    QString r;
    qsizetype p = 0;
    for (auto it = estilo.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // Copies everything up to the style sheet's content, then that content with only the
        // comment markers stripped, so the rules inside them survive the comment removal done
        // after the loop.
        r += html.mid(p, m.capturedStart(2) - p);
        r += m.captured(2).remove(QStringLiteral("<!--")).remove(QStringLiteral("-->"));
        p = m.capturedEnd(2);
    }
    r += html.mid(p);
    return r.remove(comentario);
}

} // namespace

// Entry point for reading a page: comments come out first, then the long tables are found in the
// cleaned text, whose offsets the tables keep.
Contenido leeHtml(const QString& original, const QString& hojaEstilo, Progreso* progreso)
{
    const QString html = sinComentarios(original);
    std::vector<TablaCruda> largas = tablasLargas(html, progreso);

    // The page without its long tables, each replaced by a mark where it stood.
    QString resto;
    resto.reserve(html.size());
    qsizetype p = 0;
    for (size_t i = 0; i < largas.size(); ++i) {
        resto += QStringView(html).mid(p, largas[i].inicio - p);
        // Each long table becomes a paragraph holding kMarcaTabla followed by its index: the
        // second table leaves the mark followed by "1".
        resto += QStringLiteral("<p>") + QChar(kMarcaTabla) + QString::number(i) + QStringLiteral("</p>");
        p = largas[i].fin;
    }
    resto += QStringView(html).mid(p);

    Contenido c;
    {
        // Scoped so the parsed document is released before the long tables are read.
        QTextDocument doc;
        analiza(doc, resto, hojaEstilo);
        c = extraeContenido(doc);
    }
    if (largas.empty())
        return c;

    LectorTablas lector(html, hojaEstilo, progreso);
    qint64 total = 0;
    for (const TablaCruda& t : largas)
        total += static_cast<qint64>(t.filas.size());
    // The reading stage counts body rows; lee reports one step per row.
    if (progreso)
        progreso->etapa(Progreso::Lectura, total);
    for (Bloque& b : c.bloques) {
        const auto* par = std::get_if<Parrafo>(&b);
        // Only paragraphs that start with the mark are replaced. One whose index does not parse or
        // is out of range is left as a paragraph.
        if (!par || !par->texto.startsWith(QChar(kMarcaTabla)))
            continue;
        bool ok = false;
        const int i = par->texto.mid(1).toInt(&ok);
        if (ok && i >= 0 && i < static_cast<int>(largas.size()))
            b = lector.lee(largas[static_cast<size_t>(i)]);
    }
    return c;
}

} // namespace vel::report::detalle
