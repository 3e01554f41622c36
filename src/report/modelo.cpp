/*
 * Reads a QTextDocument into a model of stacked blocks (paragraphs and tables), measures and lays
 * that model out at a page width, paints it and turns it back into plain text. Lector walks the
 * document's frames once, turning each text block into a Parrafo and each table into a Tabla whose
 * cells are stored row by row. Contenido::compone must run before alto, pinta or lineas: it first
 * runs mide on every table, which sets the column widths, then ajustaAltos, which reads those
 * widths to fix row heights. Rows from primeraCompacta() on are kept only as a shape plus their
 * texts and are rebuilt into cells on every pass. Progreso reports each of those passes as a
 * stage.
 */
#include "report/modelo.h"

#include <QAbstractTextDocumentLayout>
#include <QHash>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <algorithm>
#include <cmath>

namespace vel::report::detalle {

// Scales a font's size into the model's units, preferring the point size: a 9 pt font gets a pixel
// size of 90, and a font with only a pixel size is multiplied by kUnidadesPorPx. The result is
// never below 1. Setting a pixel size replaces the point size, so every measure taken with the
// returned font is already in model units.
QFont fuenteEnUnidades(QFont f)
{
    if (f.pointSizeF() > 0)
        f.setPixelSize(std::max(1, qRound(f.pointSizeF() * 10.0)));
    else if (f.pixelSize() > 0)
        f.setPixelSize(std::max(1, qRound(f.pixelSize() * kUnidadesPorPx)));
    // Unhinted outlines, so widths measured here hold on every device.
    f.setHintingPreference(QFont::PreferNoHinting);
    // Any letter spacing turns the font's ligatures off, so that "fi" is
    // written as two letters and a search of the PDF finds the word.
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.02);
    return f;
}

namespace {

// Reduces an alignment to a single horizontal flag, testing centre first, so
// AlignHCenter|AlignRight gives AlignHCenter. Trailing counts as right, vertical bits are dropped,
// and anything unmatched (leading or absolute alignment included) falls back to left.
Qt::Alignment horizontal(Qt::Alignment a)
{
    if (a & Qt::AlignHCenter)
        return Qt::AlignHCenter;
    if (a & (Qt::AlignRight | Qt::AlignTrailing))
        return Qt::AlignRight;
    if (a & Qt::AlignJustify)
        return Qt::AlignJustify;
    return Qt::AlignLeft;
}

// Either line-break character means the text cannot be measured as one run by summing character
// advances, so the fast paths below are skipped.
bool conSaltoDeLinea(const QString& t)
{
    return t.contains(QChar::LineSeparator) || t.contains(QLatin1Char('\n'));
}

// Soft hyphens are dropped and the other invisible or breaking characters become plain blanks, so
// each paragraph gives a single line of plain text.
QString textoPlano(QString t)
{
    t.remove(QChar::SoftHyphen);
    t.replace(QChar::LineSeparator, QLatin1Char(' '));
    t.replace(QChar::Nbsp, QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t;
}

// Reads a QTextDocument into the model, sharing one font object (and its
// metrics) between every run of the same character format.
class Lector {
public:
    // base_ is the document's default font; each fragment's font is resolved against it, so
    // properties a format leaves unset come from the document.
    explicit Lector(const QTextDocument& doc) : doc_(doc), base_(doc.defaultFont()) {}

    // Walks a frame's children in document order. A table becomes one Tabla block, any other frame
    // is flattened into the same output by recursion, and blocks with no text are dropped, so an
    // empty line in the source adds neither height nor margin.
    void leeMarco(QTextFrame* marco, std::vector<Bloque>& salida)
    {
        for (auto it = marco->begin(); !it.atEnd(); ++it) {
            if (QTextFrame* f = it.currentFrame()) {
                if (auto* t = qobject_cast<QTextTable*>(f))
                    salida.emplace_back(tabla(t));
                else
                    leeMarco(f, salida);
            } else {
                const QTextBlock b = it.currentBlock();
                if (b.isValid() && !b.text().isEmpty())
                    salida.emplace_back(parrafo(b));
            }
        }
    }

private:
    // What one character format turns into; built once per format index and then shared by every
    // fragment that uses that format.
    struct Estilo {
        std::shared_ptr<const Fuente> fuente;
        QColor color;
        QTextCharFormat rango; // the format a QTextLayout range takes
    };

    // Cached by the format's index in the document, so each format is converted only once. Fonts
    // are further shared by QFont::key, so runs that differ only in colour or background point to
    // one Fuente and reuse its width caches.
    const Estilo& estilo(int indice, const QTextCharFormat& f)
    {
        auto it = estilos_.find(indice);
        if (it != estilos_.end())
            return *it;
        Estilo e;
        const QFont fuente = fuenteEnUnidades(f.font().resolve(base_));
        const QString clave = fuente.key();
        auto fit = fuentes_.find(clave);
        if (fit == fuentes_.end())
            fit = fuentes_.insert(clave, std::make_shared<const Fuente>(fuente));
        e.fuente = *fit;
        // A format with no foreground brush is painted black rather than left without a pen.
        e.color = f.foreground().style() == Qt::NoBrush ? QColor(Qt::black) : f.foreground().color();
        e.rango.setFont(fuente);
        e.rango.setForeground(e.color);
        // A background is put into the range only when the format has one, so ranges without it
        // paint nothing behind their text.
        if (f.background().style() != Qt::NoBrush)
            e.rango.setBackground(f.background());
        return *estilos_.insert(indice, e);
    }

    // Converts a block into a Parrafo, with every length in model units; the left margin also
    // counts the block's indent level times the document's indent width. One format range is
    // recorded per fragment, but the ranges are kept only when at least two format indices appear.
    // A single-format paragraph therefore carries only fuente and color, which lets natural,
    // minimo and compone take their fast paths.
    Parrafo parrafo(const QTextBlock& b)
    {
        Parrafo p;
        const QTextBlockFormat bf = b.blockFormat();
        p.texto = b.text();
        p.alineacion = horizontal(bf.alignment());
        p.margenArriba = bf.topMargin() * kUnidadesPorPx;
        p.margenAbajo = bf.bottomMargin() * kUnidadesPorPx;
        p.margenIzquierdo = (bf.leftMargin() + bf.indent() * doc_.indentWidth()) * kUnidadesPorPx;
        p.margenDerecho = bf.rightMargin() * kUnidadesPorPx;
        p.sangria = bf.textIndent() * kUnidadesPorPx;
        p.fondo = bf.background();
        p.nivelTitulo = bf.headingLevel();
        // The page-break policy is a set of flags, so each break is tested as a bit and both can
        // hold at once.
        p.saltoAntes = bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
        p.saltoDespues = bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter;
        p.sinCorte = bf.nonBreakableLines();

        // The first fragment's format decides the paragraph's font and colour; any later fragment
        // with another index clears uniforme.
        int primero = -1;
        QTextCharFormat formatoPrimero;
        bool uniforme = true;
        QList<QTextLayout::FormatRange> rangos;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            if (!fr.isValid())
                continue;
            const int indice = fr.charFormatIndex();
            if (primero < 0) {
                primero = indice;
                formatoPrimero = fr.charFormat();
            } else if (indice != primero)
                uniforme = false;
            // Range starts are made relative to the block, as QTextLayout expects of its format
            // ranges.
            rangos.append({fr.position() - b.position(), fr.length(), estilo(indice, fr.charFormat()).rango});
        }
        // A block with no valid fragment falls back to the block's own character format, so even
        // an empty paragraph has a font and a line height.
        const Estilo& e = primero >= 0 ? estilo(primero, formatoPrimero)
                                       : estilo(b.charFormatIndex(), b.charFormat());
        p.fuente = e.fuente;
        p.color = e.color;
        if (!uniforme)
            p.formatos = rangos;
        // Trailing blanks are cut so that right and centred text lines up on its last visible
        // character.
        p.recortaFinal();
        return p;
    }

    // Builds one cell. Padding on each side falls back to the table's cellPadding when the cell
    // does not set that side. A side's border counts only when the cell sets it, its style is not
    // None and its width is positive; otherwise that side keeps a default Borde.
    Celda celda(const QTextTableCell& cell, const QTextTableFormat& tf)
    {
        Celda c;
        c.fila = cell.row();
        c.columna = cell.column();
        // Spans are kept at least 1 so that later arithmetic on fila+filas and columna+columnas
        // always covers the cell's own row and column.
        c.filas = std::max(1, cell.rowSpan());
        c.columnas = std::max(1, cell.columnSpan());
        const QTextTableCellFormat cf = cell.format().toTableCellFormat();
        c.fondo = cf.background();
        auto relleno = [&](QTextFormat::Property prop, qreal valor) {
            return (cf.hasProperty(prop) ? valor : tf.cellPadding()) * kUnidadesPorPx;
        };
        c.relleno[Arriba] = relleno(QTextFormat::TableCellTopPadding, cf.topPadding());
        c.relleno[Derecha] = relleno(QTextFormat::TableCellRightPadding, cf.rightPadding());
        c.relleno[Abajo] = relleno(QTextFormat::TableCellBottomPadding, cf.bottomPadding());
        c.relleno[Izquierda] = relleno(QTextFormat::TableCellLeftPadding, cf.leftPadding());
        auto borde = [&](QTextFormat::Property prop, qreal ancho, QTextFrameFormat::BorderStyle estilo,
                         const QBrush& color) {
            Borde b;
            if (cf.hasProperty(prop) && estilo != QTextFrameFormat::BorderStyle_None && ancho > 0) {
                b.ancho = ancho * kUnidadesPorPx;
                b.color = color.style() == Qt::NoBrush ? QBrush(Qt::black) : color;
            }
            return b;
        };
        c.bordes[Arriba] = borde(QTextFormat::TableCellTopBorder, cf.topBorder(), cf.topBorderStyle(), cf.topBorderBrush());
        c.bordes[Derecha] =
            borde(QTextFormat::TableCellRightBorder, cf.rightBorder(), cf.rightBorderStyle(), cf.rightBorderBrush());
        c.bordes[Abajo] =
            borde(QTextFormat::TableCellBottomBorder, cf.bottomBorder(), cf.bottomBorderStyle(), cf.bottomBorderBrush());
        c.bordes[Izquierda] =
            borde(QTextFormat::TableCellLeftBorder, cf.leftBorder(), cf.leftBorderStyle(), cf.leftBorderBrush());
        // Only middle and bottom are mapped; any other vertical alignment of the cell, baseline
        // included, is painted from the top.
        switch (cf.verticalAlignment()) {
        case QTextCharFormat::AlignMiddle:
            c.vertical = Qt::AlignVCenter;
            break;
        case QTextCharFormat::AlignBottom:
            c.vertical = Qt::AlignBottom;
            break;
        default:
            c.vertical = Qt::AlignTop;
        }
        // The cell's content is read in order. A nested frame is not kept as a table: every
        // non-empty block between its first and last position becomes a paragraph of this cell.
        for (auto it = cell.begin(); !it.atEnd(); ++it) {
            if (QTextFrame* f = it.currentFrame()) {
                // A table inside a cell is read as its lines of text.
                for (QTextBlock b = doc_.findBlock(f->firstPosition()); b.isValid() && b.position() < f->lastPosition();
                     b = b.next())
                    if (!b.text().isEmpty())
                        c.parrafos.push_back(parrafo(b));
            } else if (it.currentBlock().isValid()) {
                c.parrafos.push_back(parrafo(it.currentBlock()));
            }
        }
        // A cell with no paragraph still gets one empty paragraph in the document's default font,
        // so composing it gives the height of one line of that font instead of zero.
        if (c.parrafos.empty()) {
            Parrafo vacio;
            vacio.fuente = estilo(-1, QTextCharFormat()).fuente;
            c.parrafos.push_back(std::move(vacio));
        }
        return c;
    }

    // Cells are stored row-major, once each, at their top-left position: cellAt returns the
    // spanning cell for every covered position, and its row or column then differs from (r, c), so
    // the covered position is skipped. inicioFila[r] to inicioFila[r+1] is row r's slice of
    // celdas; for a 2x2 table whose top cell spans both columns it is {0, 1, 3}.
    Tabla tabla(QTextTable* t)
    {
        Tabla tb;
        const QTextTableFormat tf = t->format();
        tb.filas = t->rows();
        tb.columnas = t->columns();
        // The header count is kept within 0..filas, so a format that claims more header rows than
        // the table has cannot index past the last row.
        tb.filasEncabezado = std::clamp(tf.headerRowCount(), 0, tb.filas);
        const QList<QTextLength> anchos = tf.columnWidthConstraints();
        tb.restricciones.assign(anchos.begin(), anchos.end());
        tb.ancho = tf.width();
        tb.alineacion = horizontal(tf.alignment());
        // With collapsed borders the cells touch, so no spacing is added around or between them.
        tb.espaciado = tf.borderCollapse() ? 0 : tf.cellSpacing() * kUnidadesPorPx;
        if (tf.borderStyle() != QTextFrameFormat::BorderStyle_None && tf.border() > 0) {
            tb.borde = tf.border() * kUnidadesPorPx;
            tb.colorBorde = tf.borderBrush().style() == Qt::NoBrush ? QBrush(Qt::black) : tf.borderBrush();
        }
        tb.fondo = tf.background();
        tb.margenArriba = tf.topMargin() * kUnidadesPorPx;
        tb.margenAbajo = tf.bottomMargin() * kUnidadesPorPx;
        tb.saltoAntes = tf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
        tb.saltoDespues = tf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter;
        // One more than the row count, for the closing entry pushed after the loop.
        tb.inicioFila.reserve(static_cast<size_t>(tb.filas) + 1);
        tb.celdas.reserve(static_cast<size_t>(tb.filas) * static_cast<size_t>(tb.columnas));
        for (int r = 0; r < tb.filas; ++r) {
            tb.inicioFila.push_back(static_cast<int>(tb.celdas.size()));
            for (int c = 0; c < tb.columnas; ++c) {
                const QTextTableCell cell = t->cellAt(r, c);
                if (cell.isValid() && cell.row() == r && cell.column() == c)
                    tb.celdas.push_back(celda(cell, tf));
            }
        }
        // The closing entry lets every row, the last included, use inicioFila[r + 1] as the end of
        // its cells.
        tb.inicioFila.push_back(static_cast<int>(tb.celdas.size()));
        return tb;
    }

    const QTextDocument& doc_;
    QFont base_;
    QHash<int, Estilo> estilos_;
    QHash<QString, std::shared_ptr<const Fuente>> fuentes_;
};

} // namespace

// Reads the whole document with one Lector, so format and font caches are shared across all its
// blocks; the tables built here hold only stored cells.
Contenido extraeContenido(const QTextDocument& doc)
{
    Contenido c;
    Lector(doc).leeMarco(doc.rootFrame(), c.bloques);
    return c;
}

// --- Paragraphs --------------------------------------------------------------

void Parrafo::recortaFinal()
{
    // Chops trailing blanks one at a time and shortens or removes the format ranges that reached
    // past the new end. For "ab  " with ranges [0,2) and [2,4), the second range shrinks to zero
    // length and is removed, while the first stays as it was.
    while (texto.endsWith(QLatin1Char(' '))) {
        texto.chop(1);
        while (!formatos.isEmpty()) {
            QTextLayout::FormatRange& ultimo = formatos.last();
            if (ultimo.start + ultimo.length > texto.size())
                ultimo.length = static_cast<int>(texto.size()) - ultimo.start;
            if (ultimo.length > 0)
                break;
            formatos.removeLast();
        }
    }
}

// Sums per-character advances, each measured once per UTF-16 unit and kept in avances_. Kerning
// and shaping are ignored, so this is an estimate used for sizing; anchoExacto is used where exact
// placement matters.
qreal Fuente::anchoEstimado(QStringView texto) const
{
    qreal w = 0;
    for (QChar c : texto) {
        auto it = avances_.constFind(c.unicode());
        if (it == avances_.cend())
            it = avances_.insert(c.unicode(), metricas.horizontalAdvance(c));
        w += *it;
    }
    return w;
}

// Strings of up to 24 characters are cached by their text, since short values such as figures
// repeat across rows; longer ones are measured every time, so the cache does not grow with every
// distinct long text.
qreal Fuente::anchoExacto(const QString& texto) const
{
    if (texto.size() > 24)
        return metricas.horizontalAdvance(texto);
    auto it = exactos_.constFind(texto);
    if (it == exactos_.cend())
        it = exactos_.insert(texto, metricas.horizontalAdvance(texto));
    return *it;
}

// Width of the paragraph set on one line without wrapping, remembered in anchoNatural (negative
// means not yet measured). Single-format text with no line breaks uses the per-character estimate;
// otherwise a QTextLayout with a huge line width is built and the widest of its lines is taken.
// The cache holds the text width plus the indent, and the margins are added on every return.
qreal Parrafo::natural()
{
    if (anchoNatural >= 0)
        return anchoNatural + margenIzquierdo + margenDerecho;
    qreal w = 0;
    if (formatos.isEmpty() && !conSaltoDeLinea(texto)) {
        w = fuente->anchoEstimado(texto);
    } else {
        QTextLayout l(texto, fuente->font);
        l.setFormats(formatos);
        QTextOption opcion;
        opcion.setWrapMode(QTextOption::NoWrap);
        l.setTextOption(opcion);
        l.beginLayout();
        // A line width this large means no line ends for lack of room, so lines end only at
        // explicit breaks.
        for (QTextLine line = l.createLine(); line.isValid(); line = l.createLine())
            line.setLineWidth(1e7);
        l.endLayout();
        for (int i = 0; i < l.lineCount(); ++i)
            w = std::max(w, l.lineAt(i).naturalTextWidth());
    }
    anchoNatural = w + std::abs(sangria);
    return anchoNatural + margenIzquierdo + margenDerecho;
}

// Narrowest width the paragraph can take without breaking a word: the widest word, plus indent and
// margins. A no-wrap paragraph cannot be narrower than its natural width. In the fast path a word
// is any run between single blanks, measured by estimate.
qreal Parrafo::minimo()
{
    if (sinCorte)
        return natural();
    qreal w = 0;
    if (formatos.isEmpty() && !conSaltoDeLinea(texto)) {
        for (QStringView palabra : QStringView(texto).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            w = std::max(w, fuente->anchoEstimado(palabra));
    } else {
        // With no room at all every word takes a line of its own.
        QTextLayout l(texto, fuente->font);
        l.setFormats(formatos);
        QTextOption opcion;
        opcion.setWrapMode(QTextOption::WordWrap);
        l.setTextOption(opcion);
        l.beginLayout();
        for (QTextLine line = l.createLine(); line.isValid(); line = l.createLine())
            line.setLineWidth(0);
        l.endLayout();
        for (int i = 0; i < l.lineCount(); ++i)
            w = std::max(w, l.lineAt(i).naturalTextWidth());
    }
    return w + std::abs(sangria) + margenIzquierdo + margenDerecho;
}

// Lays the paragraph out at anchoDisponible. When it has one format, no indent and no line break,
// and fits on one line (within 0.01), no QTextLayout is kept: the height is one line of the font,
// and anchoTexto is measured exactly only for right or centred text, where the estimate's error
// would show. Otherwise the text is wrapped into lines, the first one shifted right and narrowed
// by the indent.
void Parrafo::compone(qreal anchoDisponible)
{
    ancho = anchoDisponible;
    const qreal util = std::max<qreal>(1, anchoDisponible - margenIzquierdo - margenDerecho);
    natural();
    if (formatos.isEmpty() && sangria == 0 && anchoNatural <= util + 0.01 && !conSaltoDeLinea(texto)) {
        layout.reset();
        alto = fuente->metricas.height();
        anchoTexto = alineacion == Qt::AlignRight || alineacion == Qt::AlignHCenter ? fuente->anchoExacto(texto)
                                                                                     : anchoNatural;
        return;
    }
    layout = std::make_shared<QTextLayout>(texto, fuente->font);
    QTextOption opcion(alineacion);
    // Wrapping anywhere as well as at word boundaries lets a word wider than the line still break
    // instead of running past the column.
    opcion.setWrapMode(sinCorte ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(opcion);
    layout->setFormats(formatos);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    qreal y = 0;
    bool primera = true;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        const qreal sangriaLinea = primera ? sangria : 0;
        line.setLineWidth(util - sangriaLinea);
        line.setPosition(QPointF(sangriaLinea, y));
        y += line.height();
        primera = false;
    }
    layout->endLayout();
    // An empty layout has no line, so the height is never less than one line of the font.
    alto = std::max(y, fuente->metricas.height());
}

// Paints the paragraph with x and y as its top-left. yMin and yMax limit which lines are drawn, so
// a paragraph that crosses a page cut is drawn only on the side being painted. A line that lies
// within 0.5 of a limit counts as outside.
void Parrafo::pinta(QPainter& p, qreal x, qreal y, qreal yMin, qreal yMax) const
{
    if (fondo.style() != Qt::NoBrush)
        p.fillRect(QRectF(x + margenIzquierdo, y, ancho - margenIzquierdo - margenDerecho, alto), fondo);
    p.setPen(color);
    p.setFont(fuente->font);
    const qreal util = ancho - margenIzquierdo - margenDerecho;
    auto fuera = [&](qreal arriba, qreal abajo) { return abajo <= yMin + 0.5 || arriba >= yMax - 0.5; };
    // The fast path draws the whole text at once, placed at the baseline: top plus the font's
    // ascent.
    if (!layout) {
        if (fuera(y, y + alto))
            return;
        qreal dx = 0;
        if (alineacion == Qt::AlignRight)
            dx = util - anchoTexto;
        else if (alineacion == Qt::AlignHCenter)
            dx = (util - anchoTexto) / 2;
        p.drawText(QPointF(x + margenIzquierdo + dx, y + fuente->metricas.ascent()), texto);
        return;
    }
    // With both limits unbounded the layout draws itself whole instead of line by line.
    if (yMin == -kSinLimite && yMax == kSinLimite) {
        layout->draw(&p, QPointF(x + margenIzquierdo, y));
        return;
    }
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine l = layout->lineAt(i);
        if (!fuera(y + l.y(), y + l.y() + l.height()))
            l.draw(&p, QPointF(x + margenIzquierdo, y));
    }
}

// Appends the top and bottom of every line, offset by y; corteSeguro uses these spans to choose
// where a page may be cut.
void Parrafo::lineas(qreal y, Lineas& salida) const
{
    if (!layout) {
        salida.emplace_back(y, y + alto);
        return;
    }
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine l = layout->lineAt(i);
        salida.emplace_back(y + l.y(), y + l.y() + l.height());
    }
}

// Moves a proposed cut up to the top of any line it passes through and repeats until no line is
// crossed. With lines (0,10) and (8,20) from two cells and maximo 15, the first pass moves the cut
// to 8; 8 is inside (0,10), so the next pass moves it to 0. A cut within 0.01 of a line's edge
// stays where it is.
qreal corteSeguro(const Lineas& lineas, qreal maximo)
{
    // Moving the cut above a line may put it inside a line of another cell.
    qreal corte = maximo;
    for (bool movido = true; movido;) {
        movido = false;
        for (const auto& [arriba, abajo] : lineas) {
            if (corte > arriba + 0.01 && corte < abajo - 0.01) {
                corte = arriba;
                movido = true;
            }
        }
    }
    return corte;
}

// --- Cells and tables --------------------------------------------------------

namespace {

// Adjacent margins collapse into the larger of the two: a bottom margin of 4 above a top margin of
// 6 gives a gap of 6. The first paragraph's top margin and the last one's bottom margin are not
// counted.
qreal altoParrafos(const std::vector<Parrafo>& parrafos)
{
    qreal h = 0;
    for (size_t i = 0; i < parrafos.size(); ++i) {
        if (i > 0)
            h += std::max(parrafos[i - 1].margenAbajo, parrafos[i].margenArriba);
        h += parrafos[i].alto;
    }
    return h;
}

// Uses the same collapsed gaps as altoParrafos, so the painted paragraphs fill exactly the height
// that was measured for them.
void pintaParrafos(const std::vector<Parrafo>& parrafos, QPainter& p, qreal x, qreal y, qreal yMin, qreal yMax)
{
    for (size_t i = 0; i < parrafos.size(); ++i) {
        if (i > 0)
            y += std::max(parrafos[i - 1].margenAbajo, parrafos[i].margenArriba);
        parrafos[i].pinta(p, x, y, yMin, yMax);
        y += parrafos[i].alto;
    }
}

} // namespace

// The widest paragraph's natural width plus the cell's side padding and side border widths; mide
// takes this per column.
qreal Celda::natural()
{
    qreal w = 0;
    for (Parrafo& p : parrafos)
        w = std::max(w, p.natural());
    return w + relleno[Izquierda] + relleno[Derecha] + bordes[Izquierda].ancho + bordes[Derecha].ancho;
}

qreal Celda::minimo()
{
    qreal w = 0;
    for (Parrafo& p : parrafos)
        w = std::max(w, p.minimo());
    return w + relleno[Izquierda] + relleno[Derecha] + bordes[Izquierda].ancho + bordes[Derecha].ancho;
}

// A cell counts as no-wrap when any of its non-empty paragraphs may not break; its minimum then
// feeds the column's no-wrap width.
bool Celda::sinCorte() const
{
    return std::any_of(parrafos.begin(), parrafos.end(), [](const Parrafo& p) { return p.sinCorte && !p.texto.isEmpty(); });
}

// Paragraphs are laid out in the width left inside padding and borders, never less than 1.
// altoContenido adds the vertical padding and borders to their stacked height.
void Celda::compone(qreal ancho)
{
    const qreal util = ancho - relleno[Izquierda] - relleno[Derecha] - bordes[Izquierda].ancho - bordes[Derecha].ancho;
    for (Parrafo& p : parrafos)
        p.compone(std::max<qreal>(1, util));
    altoContenido = altoParrafos(parrafos) + relleno[Arriba] + relleno[Abajo] + bordes[Arriba].ancho + bordes[Abajo].ancho;
}

// --- Compact rows ------------------------------------------------------------

ParrafoForma ParrafoForma::de(const Parrafo& p)
{
    // Splits a template paragraph into trozos. A character in the range
    // kPrimerHueco..kPrimerHueco+kMaxHuecos-1 becomes a hole naming text number c - kPrimerHueco;
    // runs of other characters with the same format become one literal. For "Total: " + hole 0
    // under one format this gives a literal "Total: " and then hole 0. base keeps every other
    // property, with its text and ranges cleared.
    ParrafoForma r;
    r.base = p;
    r.base.texto.clear();
    r.base.formatos.clear();
    // Index of the format range that covers each character, or -1 where none does; later ranges
    // overwrite earlier ones where they overlap.
    std::vector<int> formatoDe(static_cast<size_t>(p.texto.size()), -1);
    for (const QTextLayout::FormatRange& f : p.formatos) {
        const int i = static_cast<int>(r.formatos.size());
        r.formatos.push_back(f.format);
        for (int k = f.start; k < f.start + f.length && k < p.texto.size(); ++k)
            formatoDe[static_cast<size_t>(k)] = i;
    }
    for (qsizetype k = 0; k < p.texto.size(); ++k) {
        const QChar c = p.texto[k];
        const int formato = formatoDe[static_cast<size_t>(k)];
        if (c.unicode() >= kPrimerHueco && c.unicode() < kPrimerHueco + kMaxHuecos) {
            r.trozos.push_back({c.unicode() - kPrimerHueco, QString(), formato});
        } else if (!r.trozos.empty() && r.trozos.back().hueco < 0 && r.trozos.back().formato == formato) {
            r.trozos.back().literal += c;
        } else {
            r.trozos.push_back({-1, QString(c), formato});
        }
    }
    return r;
}

// Fills the holes with textos (a hole past the end of the list reads as empty) and collapses
// blanks as a page would: a blank at the start, after another blank or after a line separator is
// dropped. A literal "Total " followed by the text "  12" gives "Total 12". A format range is
// added per trozo only when the shape has ranges, and trailing blanks are trimmed at the end.
Parrafo ParrafoForma::instancia(const std::vector<QStringView>& textos) const
{
    Parrafo p = base;
    const bool variosFormatos = !formatos.empty();
    // An upper bound for reserve: dropped blanks only make the final text shorter.
    qsizetype largo = 0;
    for (const Trozo& t : trozos)
        largo += t.hueco >= 0 ? (t.hueco < static_cast<int>(textos.size()) ? textos[static_cast<size_t>(t.hueco)].size() : 0)
                              : t.literal.size();
    p.texto.reserve(largo);
    bool blancoPrevio = true;
    for (const Trozo& t : trozos) {
        const QStringView texto = t.hueco >= 0 ? (t.hueco < static_cast<int>(textos.size()) ? textos[static_cast<size_t>(t.hueco)]
                                                                                             : QStringView())
                                               : QStringView(t.literal);
        const int desde = static_cast<int>(p.texto.size());
        for (QChar c : texto) {
            if (c == QLatin1Char(' ')) {
                if (blancoPrevio)
                    continue;
                blancoPrevio = true;
            } else {
                blancoPrevio = c == QChar::LineSeparator;
            }
            p.texto += c;
        }
        const int largo = static_cast<int>(p.texto.size()) - desde;
        if (variosFormatos && largo > 0 && t.formato >= 0)
            p.formatos.append({desde, largo, formatos[static_cast<size_t>(t.formato)]});
    }
    p.recortaFinal();
    return p;
}

// Status line for a counted stage, showing hecho of total_. Any other stage gives an empty text,
// and etapa and termina send nothing for a stage whose text is empty.
QString Progreso::texto(qint64 hecho) const
{
    switch (etapa_) {
    case Llenado:
        return QStringLiteral("Preparando los renglones del reporte: %1 de %2").arg(hecho).arg(total_);
    case Lectura:
        return QStringLiteral("Leyendo los renglones del reporte: %1 de %2").arg(hecho).arg(total_);
    case Medida:
        return QStringLiteral("Midiendo los renglones del reporte: %1 de %2").arg(hecho).arg(total_);
    case Alto:
        return QStringLiteral("Calculando el alto de los renglones: %1 de %2").arg(hecho).arg(total_);
    default:
        return {}; // the rows found and the pages tell their own count
    }
}

// Stages only move forward: a call for the current or an earlier stage is ignored, so
// Contenido::compone can announce a stage that an earlier pass has already reached. The previous
// stage is reported complete first, the counters are reset, and the new stage starts at 0 of total
// when etapas_ is active.
void Progreso::etapa(Etapa e, qint64 total)
{
    if (e <= etapa_)
        return;
    termina();
    etapa_ = e;
    total_ = std::max<qint64>(0, total);
    hecho_ = 0;
    pasos_ = 0;
    etapas_.etapa(e, total_);
    if (etapas_.activo() && total_ > 0 && !texto(0).isEmpty())
        etapas_.avisa(texto(0), 0);
}

// Every call counts a step, but only the steps toca() picks are passed on, and the number sent is
// capped at total_.
void Progreso::paso()
{
    ++hecho_;
    if (toca())
        etapas_.avisa(texto(hecho_), std::min(hecho_, total_));
}

void Progreso::avisa(const QString& texto, qint64 hecho)
{
    etapas_.avisa(texto, hecho);
}

// Reports the current stage as complete (total of total), and only once a stage has begun (etapa_
// not negative) with a positive total and a text.
void Progreso::termina()
{
    if (etapas_.activo() && etapa_ >= 0 && total_ > 0 && !texto(0).isEmpty())
        etapas_.avisa(texto(total_), total_);
}

// Rebuilds one compact row. Its texts are stored as one string with kFinTexto between them and are
// split into views, indexed by hole number; "a", kFinTexto, "b" gives {"a", "b"}, and an empty
// string gives no texts. Each cell of the row's shape is copied from its base, given this row
// number and filled with its instanced paragraphs. Rows from primeraCompacta() on map one to one
// onto compactas.
void Tabla::llenaCompacta(int fila, std::vector<Celda>& salida) const
{
    const FilaCompacta& f = compactas[static_cast<size_t>(fila - primeraCompacta())];
    const FormaFila& forma = formas[static_cast<size_t>(f.forma)];
    std::vector<QStringView> textos;
    textos.reserve(32);
    const QStringView todos(f.textos);
    for (qsizetype desde = 0; desde < todos.size();) {
        qsizetype fin = todos.indexOf(kFinTexto, desde);
        if (fin < 0)
            fin = todos.size();
        textos.push_back(todos.mid(desde, fin - desde));
        desde = fin + 1;
    }
    salida.resize(forma.celdas.size());
    for (size_t i = 0; i < forma.celdas.size(); ++i) {
        const CeldaForma& cf = forma.celdas[i];
        Celda& c = salida[i];
        c = cf.base;
        c.fila = fila;
        c.parrafos.reserve(cf.parrafos.size());
        for (const ParrafoForma& pf : cf.parrafos)
            c.parrafos.push_back(pf.instancia(textos));
    }
}

// Calls f for each cell of rows desde..hasta-1: stored rows through their inicioFila slice,
// compact rows rebuilt into a vector reused from row to row, so f must not keep references to
// those cells. Only rebuilt cells are composed here, at the width of their column span, since
// stored cells were already composed by ajustaAltos.
template <class F> void Tabla::paraCeldas(int desde, int hasta, bool componer, F f) const
{
    const int primera = primeraCompacta();
    for (int r = desde; r < std::min(hasta, primera); ++r)
        for (int i = inicioFila[static_cast<size_t>(r)]; i < inicioFila[static_cast<size_t>(r) + 1]; ++i)
            f(celdas[static_cast<size_t>(i)]);
    std::vector<Celda> fila;
    for (int r = std::max(desde, primera); r < hasta; ++r) {
        llenaCompacta(r, fila);
        for (Celda& c : fila) {
            // xColumna holds columnas+1 entries only after mide has run; before that, rebuilt
            // cells are passed on without a layout.
            if (componer && static_cast<int>(xColumna.size()) > columnas) {
                const int fin = std::min(columnas, c.columna + c.columnas);
                c.compone(xColumna[static_cast<size_t>(fin)] - espaciado - xColumna[static_cast<size_t>(c.columna)]);
            }
            f(std::as_const(c));
        }
    }
}

// Same walk as paraCeldas, without composing, but f may change the cells; changes to compact cells
// are lost with the rebuilt row, so this suits only passes whose results f stores elsewhere.
template <class F> void Tabla::paraCeldasMutables(F f)
{
    for (Celda& c : celdas)
        f(c);
    std::vector<Celda> fila;
    for (int r = primeraCompacta(); r < filas; ++r) {
        llenaCompacta(r, fila);
        for (Celda& c : fila)
            f(c);
    }
}

// Returns copies of one row's cells; a row out of range gives an empty list. With componer false,
// compact cells come back without a layout.
std::vector<Celda> Tabla::celdasDeFila(int fila, bool componer) const
{
    std::vector<Celda> r;
    if (fila < 0 || fila >= filas)
        return r;
    paraCeldas(fila, fila + 1, componer, [&](const Celda& c) { r.push_back(c); });
    return r;
}

// Widths must come before heights: ajustaAltos reads the xColumna that mide sets.
void Tabla::compone(qreal anchoDisponible, Progreso* progreso)
{
    mide(anchoDisponible, progreso);
    ajustaAltos(progreso);
}

// Column widths come from single-column cells only, so spanning cells do not widen any column. The
// table's width is a percentage of the room, a fixed length, or, when unset, the sum of fixed
// columns, natural widths and spacing, clamped to at least 1 and at most anchoDisponible. One
// progress step is counted per compact row, at its column-0 cell.
void Tabla::mide(qreal anchoDisponible, Progreso* progreso)
{
    const int n = columnas;
    // Every width the columns are shared by, in one pass: a compact row's
    // cells are made again for each pass over them.
    Medidas m;
    m.naturales.assign(static_cast<size_t>(n), 0.0);
    m.minimos.assign(static_cast<size_t>(n), 0.0);
    m.sinCorte.assign(static_cast<size_t>(n), 0.0);
    m.parte.assign(static_cast<size_t>(n), false);
    std::vector<qreal>& naturales = m.naturales;
    paraCeldasMutables([&](Celda& c) {
        if (c.columnas == 1 && c.columna < n) {
            const size_t i = static_cast<size_t>(c.columna);
            naturales[i] = std::max(naturales[i], c.natural());
            const qreal minimo = c.minimo();
            m.minimos[i] = std::max(m.minimos[i], minimo);
            if (c.sinCorte())
                m.sinCorte[i] = std::max(m.sinCorte[i], minimo);
            else
                m.parte[i] = true;
        }
        if (progreso && c.fila >= primeraCompacta() && c.columna == 0)
            progreso->paso();
    });
    // One spacing before each column and one after the last: 3 columns with spacing 2 take 8.
    const qreal huecos = espaciado * (n + 1);

    qreal total = anchoDisponible;
    if (ancho.type() == QTextLength::PercentageLength)
        total = anchoDisponible * ancho.rawValue() / 100.0;
    else if (ancho.type() == QTextLength::FixedLength)
        total = ancho.rawValue() * kUnidadesPorPx;
    else {
        qreal suma = huecos;
        for (int c = 0; c < n; ++c) {
            const QTextLength r = c < static_cast<int>(restricciones.size()) ? restricciones[static_cast<size_t>(c)]
                                                                             : QTextLength();
            suma += r.type() == QTextLength::FixedLength ? r.rawValue() * kUnidadesPorPx : naturales[static_cast<size_t>(c)];
        }
        total = suma;
    }
    // A table wider than the room is shrunk to it: two natural columns of 100 and 50 with spacing
    // 2 ask for 156, and on a 120-wide page total becomes 120.
    total = std::clamp<qreal>(total, 1, anchoDisponible);
    const qreal contenido = std::max<qreal>(1, total - huecos);

    anchoColumna.assign(static_cast<size_t>(n), 0.0);
    qreal fijo = 0, sumaNatural = 0;
    std::vector<bool> variable(static_cast<size_t>(n), false);
    for (int c = 0; c < n; ++c) {
        const size_t i = static_cast<size_t>(c);
        const QTextLength r = c < static_cast<int>(restricciones.size()) ? restricciones[i] : QTextLength();
        if (r.type() == QTextLength::FixedLength)
            anchoColumna[i] = r.rawValue() * kUnidadesPorPx;
        else if (r.type() == QTextLength::PercentageLength)
            anchoColumna[i] = contenido * r.rawValue() / 100.0;
        else {
            variable[i] = true;
            sumaNatural += naturales[i];
            continue;
        }
        fijo += anchoColumna[i];
    }
    const qreal resto = contenido - fijo;
    const int nVariables = static_cast<int>(std::count(variable.begin(), variable.end(), true));
    // When the variable columns' natural widths exceed the room left after fixed ones, sharing in
    // proportion to natural width would crush short columns, so the minima decide instead.
    if (nVariables > 0 && resto > 0 && sumaNatural > resto) {
        repartePorMinimos(variable, m, resto);
    } else if (nVariables > 0 && resto > 0) {
        // Variable columns share what is left after the fixed ones, by their natural widths.
        for (int c = 0; c < n; ++c) {
            const size_t i = static_cast<size_t>(c);
            if (variable[i])
                anchoColumna[i] = sumaNatural > 0 ? resto * naturales[i] / sumaNatural : resto / nVariables;
        }
    } else if (fijo > 0 && std::abs(fijo - contenido) > 0.5) {
        // Widths that do not add up to the table are stretched or shrunk alike.
        const qreal f = contenido / fijo;
        for (qreal& w : anchoColumna)
            w *= f;
    }
    // Runs last, so no-wrap values can take room from whatever split was chosen above.
    ensanchaSinCorte(m);

    // Offsets for centred or right alignment, in the same coordinates as anchoDisponible; the
    // table's background and cells are placed from izquierda.
    izquierda = 0;
    anchoTotal = total;
    if (alineacion == Qt::AlignHCenter)
        izquierda = (anchoDisponible - total) / 2;
    else if (alineacion == Qt::AlignRight)
        izquierda = anchoDisponible - total;
    // Left edge of each column plus one entry past the last, so a cell spanning k columns from c
    // has width xColumna[c+k] - espaciado - xColumna[c]. With spacing 2 and widths 100 and 50
    // starting at 0, xColumna is {2, 104, 156}.
    xColumna.assign(static_cast<size_t>(n) + 1, 0.0);
    qreal x = izquierda + espaciado;
    for (int c = 0; c < n; ++c) {
        xColumna[static_cast<size_t>(c)] = x;
        x += anchoColumna[static_cast<size_t>(c)] + espaciado;
    }
    xColumna[static_cast<size_t>(n)] = x;
}

// Stored cells are composed at their span widths and keep their layouts; a row's height is that of
// its tallest cell spanning one row. A cell spanning several rows that is taller than those rows
// together makes the last of them grow by the difference.
void Tabla::ajustaAltos(Progreso* progreso)
{
    const int n = columnas;
    altoFila.assign(static_cast<size_t>(filas), 0.0);
    for (Celda& c : celdas) {
        const int fin = std::min(n, c.columna + c.columnas);
        const qreal w = xColumna[static_cast<size_t>(fin)] - espaciado - xColumna[static_cast<size_t>(c.columna)];
        c.compone(w);
        if (c.filas == 1)
            altoFila[static_cast<size_t>(c.fila)] = std::max(altoFila[static_cast<size_t>(c.fila)], c.altoContenido);
    }
    // Compact rows keep only their height: their cells are made again when painted.
    const int primera = primeraCompacta();
    // Compact cells are composed by paraCeldas and dropped once their height is taken; one
    // progress step is counted per compact row.
    paraCeldas(primera, filas, true, [&](const Celda& c) {
        if (c.filas == 1)
            altoFila[static_cast<size_t>(c.fila)] = std::max(altoFila[static_cast<size_t>(c.fila)], c.altoContenido);
        if (progreso && c.columna == 0)
            progreso->paso();
    });
    for (const Celda& c : celdas) {
        if (c.filas == 1)
            continue;
        const int ultima = std::min(filas, c.fila + c.filas) - 1;
        // altoFilas counts spacing before the first row and after the last, and the cell sits
        // inside both, so two spacings are removed. Two rows of 20 with spacing 2 give 46 - 4 =
        // 42; a cell needing 50 makes the last row 8 taller.
        const qreal tiene = altoFilas(c.fila, ultima + 1) - 2 * espaciado;
        if (c.altoContenido > tiene)
            altoFila[static_cast<size_t>(ultima)] += c.altoContenido - tiene;
    }
}

// Called when the variable columns' natural widths exceed resto. If their minima fit, each gets
// its minimum plus a share of what is left, in proportion to natural minus minimum: with resto
// 200, A (min 50, natural 300) and B (min 30, natural 40), sobra is 120 and holgura 260, so A gets
// about 165.4 and B about 34.6.
void Tabla::repartePorMinimos(const std::vector<bool>& variable, const Medidas& m, qreal resto)
{
    // Shared by natural widths, one long text would squeeze every other
    // column until its words and figures broke letter by letter. Each column
    // keeps its longest word; what is left goes where the texts are longest.
    const size_t n = variable.size();
    const std::vector<qreal>& naturales = m.naturales;
    const std::vector<qreal>& minimos = m.minimos;
    qreal sumaMinimos = 0, holgura = 0;
    std::vector<qreal> ordenados;
    for (size_t i = 0; i < n; ++i) {
        if (!variable[i])
            continue;
        sumaMinimos += minimos[i];
        holgura += std::max<qreal>(0, naturales[i] - minimos[i]);
        ordenados.push_back(minimos[i]);
    }
    if (sumaMinimos <= resto) {
        const qreal sobra = resto - sumaMinimos;
        for (size_t i = 0; i < n; ++i) {
            if (!variable[i])
                continue;
            const qreal falta = std::max<qreal>(0, naturales[i] - minimos[i]);
            // ordenados holds one entry per variable column, so its size is their count for the
            // even split when no column has room to grow.
            anchoColumna[i] = minimos[i] + (holgura > 0 ? sobra * falta / holgura : sobra / qreal(ordenados.size()));
        }
        return;
    }
    // Not even the words fit: the narrow columns keep theirs whole and the
    // widest share what is left alike.
    std::sort(ordenados.begin(), ordenados.end());
    qreal queda = resto, tope = resto;
    for (size_t k = 0; k < ordenados.size(); ++k) {
        const qreal parte = queda / static_cast<qreal>(ordenados.size() - k);
        if (ordenados[k] > parte) {
            tope = parte;
            break;
        }
        queda -= ordenados[k];
    }
    for (size_t i = 0; i < n; ++i)
        if (variable[i])
            anchoColumna[i] = std::min(minimos[i], tope);
}

// A column's shortfall is its no-wrap width minus its current width. Room comes first from every
// column's width above its minimum, then from 80% of what columns with wrapping cells hold between
// their no-wrap width and their minimum, each in proportion to what a column can give. The short
// columns receive it in proportion to their shortfall. Widths 40 and 200, with column 0 needing 60
// and column 1 having a minimum of 120, become 60 and 180.
void Tabla::ensanchaSinCorte(const Medidas& m)
{
    // A column narrower than one of its no-wrap values (a key, a date, a
    // figure) takes the room from the others: first what they hold beyond
    // their longest word and their own no-wrap values; then, on a page too
    // narrow for that, from the words of the columns that wrap, which break
    // before a figure does.
    const size_t n = anchoColumna.size();
    // m.sinCorte never exceeds m.minimos in the same column, so a column that is short has neither
    // room above its minimum nor word room to give.
    const std::vector<qreal>& necesarios = m.sinCorte;
    std::vector<qreal> faltante(n, 0.0);
    qreal falta = 0;
    for (size_t i = 0; i < n; ++i) {
        faltante[i] = std::max<qreal>(0, necesarios[i] - anchoColumna[i]);
        falta += faltante[i];
    }
    if (falta < 0.01)
        return;
    const std::vector<qreal>& minimos = m.minimos;
    const std::vector<bool>& parte = m.parte;
    std::vector<qreal> holgura(n, 0.0), palabras(n, 0.0);
    qreal totalHolgura = 0, totalPalabras = 0;
    for (size_t i = 0; i < n; ++i) {
        holgura[i] = std::max<qreal>(0, anchoColumna[i] - minimos[i]);
        if (parte[i])
            palabras[i] = std::max<qreal>(0, anchoColumna[i] - holgura[i] - necesarios[i]) * 0.8;
        totalHolgura += holgura[i];
        totalPalabras += palabras[i];
    }
    // What can be taken is capped by what the other columns can give; the total width is kept, and
    // a shortfall beyond that capacity is left as it is.
    const qreal deHolgura = std::min(falta, totalHolgura);
    const qreal dePalabras = std::min(falta - deHolgura, totalPalabras);
    for (size_t i = 0; i < n; ++i) {
        if (totalHolgura > 0)
            anchoColumna[i] -= deHolgura * holgura[i] / totalHolgura;
        if (totalPalabras > 0)
            anchoColumna[i] -= dePalabras * palabras[i] / totalPalabras;
        anchoColumna[i] += (deHolgura + dePalabras) * faltante[i] / falta;
    }
}

// A body row below the header rows whose single cell spans every column of a table with more than
// one column, and only one row. Compact rows are judged by their shape, so no cells are rebuilt.
bool Tabla::filaDeTitulo(int fila) const
{
    if (fila < filasEncabezado || fila >= filas)
        return false;
    if (fila >= primeraCompacta()) {
        const FormaFila& f = formas[static_cast<size_t>(compactas[static_cast<size_t>(fila - primeraCompacta())].forma)];
        return f.celdas.size() == 1 && columnas > 1 && f.celdas.front().base.columnas >= columnas &&
               f.celdas.front().base.filas == 1;
    }
    const int desde = inicioFila[static_cast<size_t>(fila)], hasta = inicioFila[static_cast<size_t>(fila) + 1];
    return hasta - desde == 1 && columnas > 1 && celdas[static_cast<size_t>(desde)].columnas >= columnas &&
           celdas[static_cast<size_t>(desde)].filas == 1;
}

// End, exclusive, of the rows that must stay on one page with fila. The group grows to cover the
// row spans of every row inside it, and a title row ending the group pulls in the row after it. If
// row 3 is a title with no spans, fin goes from 4 to 5 and row 4's spans are then checked as well.
// The result never passes filas.
int Tabla::finDeGrupo(int fila) const
{
    int fin = fila + 1;
    for (int r = fila; r < fin && r < filas; ++r) {
        if (r >= primeraCompacta()) {
            const FormaFila& f = formas[static_cast<size_t>(compactas[static_cast<size_t>(r - primeraCompacta())].forma)];
            for (const CeldaForma& c : f.celdas)
                fin = std::max(fin, r + c.base.filas);
        } else {
            for (int i = inicioFila[static_cast<size_t>(r)]; i < inicioFila[static_cast<size_t>(r) + 1]; ++i)
                fin = std::max(fin, r + celdas[static_cast<size_t>(i)].filas);
        }
        if (r == fin - 1 && fin < filas && filaDeTitulo(r))
            ++fin;
    }
    return std::min(fin, filas);
}

// Height of rows desde..hasta-1 with spacing before the first and after each row: two rows of 20
// with spacing 2 give 46. An empty range gives one spacing.
qreal Tabla::altoFilas(int desde, int hasta) const
{
    qreal h = espaciado;
    for (int r = desde; r < hasta; ++r)
        h += altoFila[static_cast<size_t>(r)] + espaciado;
    return h;
}

namespace {

// The top of each row desde..hasta (and the end of the last), from the top
// of row desde at y; indexed from desde.
std::vector<qreal> topesDeFilas(const std::vector<qreal>& altoFila, qreal espaciado, int desde, int hasta, qreal y)
{
    // Entry k is the top of row desde+k; each step adds the row's height and one spacing, so the
    // next entry minus espaciado is where that row ends.
    std::vector<qreal> r(static_cast<size_t>(std::max(0, hasta - desde)) + 1, y);
    for (int f = desde; f < hasta; ++f)
        r[static_cast<size_t>(f - desde) + 1] = r[static_cast<size_t>(f - desde)] + altoFila[static_cast<size_t>(f)] + espaciado;
    return r;
}

} // namespace

// Paints rows desde..hasta-1 with y as the top of that slice; the first row starts one spacing
// below y. A cell spanning past hasta is cut off at row hasta, so a split table closes its boxes
// on each page. Paragraphs are shifted by the cell's vertical alignment within the free height,
// and yMin and yMax are passed on to limit the lines drawn.
void Tabla::pintaFilas(QPainter& p, int desde, int hasta, qreal y, qreal yMin, qreal yMax) const
{
    const std::vector<qreal> yFila = topesDeFilas(altoFila, espaciado, desde, hasta, y + espaciado);
    auto tope = [&](int r) { return yFila[static_cast<size_t>(r - desde)]; };
    if (fondo.style() != Qt::NoBrush)
        p.fillRect(QRectF(izquierda, y, anchoTotal, tope(hasta) - y), fondo);

    paraCeldas(desde, hasta, true, [&](const Celda& c) {
        const int r = c.fila;
        const int finFila = std::min(hasta, c.fila + c.filas);
        const int finCol = std::min(columnas, c.columna + c.columnas);
        const QRectF caja(xColumna[static_cast<size_t>(c.columna)], tope(r),
                          xColumna[static_cast<size_t>(finCol)] - espaciado - xColumna[static_cast<size_t>(c.columna)],
                          tope(finFila) - espaciado - tope(r));
        if (c.fondo.style() != Qt::NoBrush)
            p.fillRect(caja, c.fondo);
        qreal dy = 0;
        const qreal libre = caja.height() - c.altoContenido;
        if (c.vertical == Qt::AlignVCenter)
            dy = libre / 2;
        else if (c.vertical == Qt::AlignBottom)
            dy = libre;
        pintaParrafos(c.parrafos, p, caja.left() + c.relleno[Izquierda] + c.bordes[Izquierda].ancho,
                      caja.top() + dy + c.relleno[Arriba] + c.bordes[Arriba].ancho, yMin, yMax);
        // Borders straddle the cell's edge, so neighbouring cells share one line.
        const Borde& a = c.bordes[Arriba];
        const Borde& b = c.bordes[Abajo];
        const Borde& iz = c.bordes[Izquierda];
        const Borde& de = c.bordes[Derecha];
        if (a.ancho > 0)
            p.fillRect(QRectF(caja.left(), caja.top() - a.ancho / 2, caja.width(), a.ancho), a.color);
        if (b.ancho > 0)
            p.fillRect(QRectF(caja.left(), caja.bottom() - b.ancho / 2, caja.width(), b.ancho), b.color);
        if (iz.ancho > 0)
            p.fillRect(QRectF(caja.left() - iz.ancho / 2, caja.top(), iz.ancho, caja.height()), iz.color);
        if (de.ancho > 0)
            p.fillRect(QRectF(caja.right() - de.ancho / 2, caja.top(), de.ancho, caja.height()), de.color);
        // The table's own border is drawn as an outline of each cell's box, using the table's
        // border width as the pen width.
        if (borde > 0) {
            p.setPen(QPen(colorBorde, borde));
            p.setBrush(Qt::NoBrush);
            p.drawRect(caja);
        }
    });
}

void Tabla::lineas(int desde, int hasta, Lineas& salida) const
{
    // The same geometry as pintaFilas, measured from the top of row desde.
    const std::vector<qreal> yFila = topesDeFilas(altoFila, espaciado, desde, hasta, 0);
    auto tope = [&](int r) { return yFila[static_cast<size_t>(r - desde)]; };
    paraCeldas(desde, hasta, true, [&](const Celda& c) {
        const int finFila = std::min(hasta, c.fila + c.filas);
        const qreal alto = tope(finFila) - espaciado - tope(c.fila);
        const qreal libre = alto - c.altoContenido;
        qreal y = tope(c.fila) + c.relleno[Arriba] + c.bordes[Arriba].ancho;
        if (c.vertical == Qt::AlignVCenter)
            y += libre / 2;
        else if (c.vertical == Qt::AlignBottom)
            y += libre;
        for (size_t k = 0; k < c.parrafos.size(); ++k) {
            if (k > 0)
                y += std::max(c.parrafos[k - 1].margenAbajo, c.parrafos[k].margenArriba);
            c.parrafos[k].lineas(y, salida);
            y += c.parrafos[k].alto;
        }
    });
}

// --- Stacked content ---------------------------------------------------------

void Contenido::compone(qreal ancho, Progreso* progreso)
{
    // Every table's widths first, then every table's heights, so that each
    // pass is one stage counted once over all the long tables' rows.
    qint64 compactas = 0;
    // Compact rows of all tables are added together so that each of the two stages counts every
    // long table's rows against one total. Paragraphs are composed at the full width during the
    // widths pass.
    for (const Bloque& b : bloques)
        if (const auto* t = std::get_if<Tabla>(&b))
            compactas += static_cast<qint64>(t->compactas.size());
    if (progreso)
        progreso->etapa(Progreso::Medida, compactas);
    for (Bloque& b : bloques) {
        if (auto* t = std::get_if<Tabla>(&b))
            t->mide(ancho, progreso);
        else
            std::get<Parrafo>(b).compone(ancho);
    }
    if (progreso)
        progreso->etapa(Progreso::Alto, compactas);
    for (Bloque& b : bloques)
        if (auto* t = std::get_if<Tabla>(&b))
            t->ajustaAltos(progreso);
}

namespace {

// Both block types carry margenArriba and margenAbajo, so one generic lambda serves either
// alternative.
qreal margenArriba(const Bloque& b)
{
    return std::visit([](const auto& x) { return x.margenArriba; }, b);
}
qreal margenAbajo(const Bloque& b)
{
    return std::visit([](const auto& x) { return x.margenAbajo; }, b);
}
// A table's height is all its rows with the outer spacing included, the same span that pintaFilas
// fills with the background.
qreal altoBloque(const Bloque& b)
{
    if (const auto* p = std::get_if<Parrafo>(&b))
        return p->alto;
    const Tabla& t = std::get<Tabla>(b);
    return t.altoFilas(0, t.filas);
}

} // namespace

// Blocks stack with collapsed margins, as paragraphs do inside a cell; the first block's top
// margin and the last one's bottom margin add nothing.
qreal Contenido::alto() const
{
    qreal h = 0;
    for (size_t i = 0; i < bloques.size(); ++i) {
        if (i > 0)
            h += std::max(margenAbajo(bloques[i - 1]), margenArriba(bloques[i]));
        h += altoBloque(bloques[i]);
    }
    return h;
}

// Paints the blocks top to bottom with x and y as the content's top-left. Tables place their cells
// in their own x coordinates, izquierda included, so the painter is shifted by x and restored
// afterwards; y is passed on directly.
void Contenido::pinta(QPainter& p, qreal x, qreal y) const
{
    for (size_t i = 0; i < bloques.size(); ++i) {
        if (i > 0)
            y += std::max(margenAbajo(bloques[i - 1]), margenArriba(bloques[i]));
        if (const auto* par = std::get_if<Parrafo>(&bloques[i])) {
            par->pinta(p, x, y);
        } else {
            const Tabla& t = std::get<Tabla>(bloques[i]);
            p.save();
            p.translate(x, 0);
            t.pintaFilas(p, 0, t.filas, y);
            p.restore();
        }
        y += altoBloque(bloques[i]);
    }
}

// --- Plain text --------------------------------------------------------------

namespace {

// A cell's visible paragraphs are joined by single blanks; paragraphs with no visible text are
// skipped.
QString textoCelda(const Celda& c)
{
    QStringList partes;
    for (const Parrafo& p : c.parrafos) {
        const QString t = textoPlano(p.texto).trimmed();
        if (!t.isEmpty())
            partes << t;
    }
    return partes.join(QLatin1Char(' '));
}

// Any trailing whitespace is removed, not only blanks.
QString sinBlancosAlFinal(QString s)
{
    int n = static_cast<int>(s.size());
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    s.truncate(n);
    return s;
}

} // namespace

// One line per paragraph and one per table row, with a row's cells joined by " | ". Rows are read
// without composing, since only their text is needed; a row with no cells of its own, because
// every position is covered by a span from above, gives no line.
QStringList textoContenido(const Contenido& contenido)
{
    QStringList lineas;
    for (const Bloque& b : contenido.bloques) {
        if (const auto* p = std::get_if<Parrafo>(&b)) {
            lineas << sinBlancosAlFinal(textoPlano(p->texto));
            continue;
        }
        const Tabla& t = std::get<Tabla>(b);
        for (int r = 0; r < t.filas; ++r) {
            QStringList celdas;
            for (const Celda& c : t.celdasDeFila(r, false))
                celdas << textoCelda(c);
            if (!celdas.isEmpty())
                lineas << sinBlancosAlFinal(celdas.join(QStringLiteral(" | ")));
        }
    }
    return lineas;
}

} // namespace vel::report::detalle
