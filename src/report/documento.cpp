/*
 * Lays a report read from HTML out on pages and paints those pages on screen, in images, on
 * printers and in PDF files. Documento owns a Composicion. compone reads the body and header HTML
 * into blocks. disponePagina sizes the page, composes the fixed page header (system name, print
 * date, title, state and year, rule, template header) and the footer, then composes the body to
 * the body width. corta then shares the body blocks out into per-page lists of Tramo, and it needs
 * the bands disponePagina set, so the two run in that order. pinta redraws the page header, each
 * Tramo of one page and the page number; imprime and escribePdf scale that same painting to a
 * device.
 */
#include "report/documento.h"

#include "report/lector_html.h"
#include "report/modelo.h"

#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <algorithm>
#include <cmath>

namespace vel::report {

namespace detalle {

namespace {

// Page margins, in tenths of a point.
constexpr qreal kMargenLateral = 360;
// Where the corner texts and the title start, and the space kept below the footer.
constexpr qreal kMargenArriba = 320;
constexpr qreal kMargenAbajo = 300;
// kGris colours the corner texts and the page number; kLinea colours the rule under the page
// header.
const QColor kGris(0x55, 0x55, 0x55);
const QColor kLinea(0x44, 0x44, 0x44);

// A font of `puntos` points converted to layout units by fuenteEnUnidades, shared so that several
// paragraphs can hold the same font.
std::shared_ptr<const Fuente> fuente(qreal puntos, bool negrita = false)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(puntos);
    f.setBold(negrita);
    return std::make_shared<const Fuente>(fuenteEnUnidades(f));
}

// A one-paragraph text wrapped to `ancho` right away, so that its alto, ancho and anchoNatural are
// known before it is placed.
Parrafo linea(const QString& texto, std::shared_ptr<const Fuente> f, Qt::Alignment alineacion, QColor color, qreal ancho)
{
    Parrafo p;
    p.texto = texto;
    p.fuente = std::move(f);
    p.alineacion = alineacion;
    p.color = color;
    p.compone(ancho);
    return p;
}

} // namespace

// One table's run of rows on a page, or one paragraph. A block taller than a
// page is shown a piece per page: the part from `corte` down, `altoCorte` high.
struct Tramo {
    // Index into cuerpo.bloques.
    int bloque = 0;
    // Body rows [desde, hasta) of a table; both 0 for a paragraph.
    int desde = 0, hasta = 0;
    // Whether the table's header rows are painted above the run.
    bool conEncabezado = false;
    // Top of the piece on the page. For a table it is one espaciado above where its first row
    // starts.
    qreal y = 0;
    // corte is the offset inside the block where the piece begins. altoCorte stays -1 when the
    // block or run is painted whole, with no clipping.
    qreal corte = 0, altoCorte = -1;
    // Group title rows repeated under the header where a group runs on.
    int tituloDesde = 0, tituloHasta = 0;
};

// The least a page gives a piece of an overlong block, so that a page header
// taller than the page cannot stop the cutting.
constexpr qreal kPasoMinimo = 100;

// The whole layout: the composed body and template header, the fixed page header and footer, the
// vertical bands, and the pages as lists of Tramo in painting order.
struct Composicion {
    Contenido cuerpo;
    Contenido encabezado;
    // One list of Tramo per page; corta always leaves at least one page.
    std::vector<std::vector<Tramo>> paginas;

    qreal anchoPagina = 0, altoPagina = 0;
    qreal x0 = kMargenLateral, anchoCuerpo = 0;
    // The band every page gives the body, from just under the page header to just above the
    // footer.
    qreal yCuerpo = 0, yFinCuerpo = 0;

    // Our own page header and footer.
    Parrafo sistema, impreso, titulo, estadoAno;
    // Heights of the rule under the title, of the template header and of the footer line.
    qreal yRegla = 0, yEncabezado = 0, yPie = 0;
    std::shared_ptr<const Fuente> fuentePie = fuente(7.5);

    void disponePagina(const DatosPagina& datos, const QPageLayout& layout, Progreso* progreso);
    void corta(Progreso* progreso);
    // Never less than kPasoMinimo. If a tall page header leaves yFinCuerpo - yCuerpo at 60, this
    // still gives 100, so every cut moves on.
    qreal altoUtil() const { return std::max(yFinCuerpo - yCuerpo, kPasoMinimo); }
    qreal altoInicial(const Bloque& b) const;
    void pinta(QPainter& p, int indice) const;
};

// Page size in points times 10 gives the layout unit. Letter's 612 x 792 points become 6120 x
// 7920, and the body width is 6120 - 2 * 360 = 5400.
void Composicion::disponePagina(const DatosPagina& datos, const QPageLayout& layout, Progreso* progreso)
{
    const QSizeF puntos = layout.fullRectPoints().size();
    anchoPagina = puntos.width() * 10;
    altoPagina = puntos.height() * 10;
    anchoCuerpo = anchoPagina - 2 * kMargenLateral;

    const auto pequena = fuente(7);
    // Both corner texts span the full body width, one aligned left and one right, so both paint at
    // x0.
    sistema = linea(QStringLiteral("VELMORIAS"), pequena, Qt::AlignLeft, kGris, anchoCuerpo);
    impreso = linea(QStringLiteral("Impreso el ") + datos.fechaImpresion.toString(QStringLiteral("dd/MM/yyyy")), pequena,
                    Qt::AlignRight, kGris, anchoCuerpo);
    // The title keeps clear of the two corner texts when it wraps.
    const qreal margenTitulo = std::max(sistema.anchoNatural, impreso.anchoNatural) + 60;
    // The title wraps within the body width less the wider corner text plus 60 on each side; pinta
    // centres it by its own ancho.
    titulo = linea(datos.titulo, fuente(12, true), Qt::AlignHCenter, Qt::black, anchoCuerpo - 2 * margenTitulo);
    estadoAno = linea(datos.estadoAno, fuente(9), Qt::AlignHCenter, Qt::black, anchoCuerpo);

    // The stack under the top margin: the title, a 20 gap, then the state and year line only when
    // it is non-empty, then 40 more to the rule.
    qreal y = kMargenArriba + titulo.alto + 20 + (datos.estadoAno.isEmpty() ? 0 : estadoAno.alto);
    yRegla = y + 40;
    yEncabezado = yRegla + 60;
    encabezado.compone(anchoCuerpo);
    // The template header gets 80 of space below it, and takes no space when the template had
    // none.
    const qreal altoEncabezado = encabezado.bloques.empty() ? 0 : encabezado.alto() + 80;
    yCuerpo = yEncabezado + altoEncabezado;

    // The footer is one line of fuentePie plus 60. The body ends 40 above the footer's rule.
    const qreal altoPie = fuentePie->metricas.height() + 60;
    yPie = altoPagina - kMargenAbajo - altoPie;
    yFinCuerpo = yPie - 40;
    // The body is composed only now, when anchoCuerpo is known, and it reports its progress while
    // measuring.
    cuerpo.compone(anchoCuerpo, progreso);
}

namespace {

// Height of the header rows less one espaciado; every run of rows in this file is measured the
// same way.
qreal altoEncabezadoTabla(const Tabla& t)
{
    return t.filasEncabezado > 0 ? t.altoFilas(0, t.filasEncabezado) - t.espaciado : 0;
}

} // namespace

// Height of the first piece of a block that may not be left alone at a page's
// foot. A piece taller than a page is cut anyway: a quarter page of it will do.
qreal Composicion::altoInicial(const Bloque& b) const
{
    // parte is a quarter of the usable height. With altoUtil 6000, a paragraph 8000 high asks for
    // 1500 plus its top margin; one 900 high asks for 900 plus its margin.
    const qreal parte = altoUtil() / 4;
    if (const auto* p = std::get_if<Parrafo>(&b))
        return p->margenArriba + (p->alto > altoUtil() ? parte : p->alto);
    const Tabla& t = std::get<Tabla>(b);
    const int primera = t.filasEncabezado;
    // The first group of body rows, bounded by finDeGrupo. A table with no body rows needs only
    // one espaciado under its header.
    qreal filas = primera < t.filas ? t.altoFilas(primera, t.finDeGrupo(primera)) : t.espaciado;
    if (filas > altoUtil() - altoEncabezadoTabla(t))
        filas = parte;
    return t.margenArriba + altoEncabezadoTabla(t) + filas;
}

// Walks the body blocks in order and appends pieces to the last page. y is where the next block
// may start, and vacia tells whether the current page holds anything yet. Progress is counted in
// table rows across all tables.
void Composicion::corta(Progreso* progreso)
{
    qint64 filasTotales = 0, filasHechas = 0;
    for (const Bloque& b : cuerpo.bloques)
        if (const auto* t = std::get_if<Tabla>(&b))
            filasTotales += t->filas;
    if (progreso)
        progreso->etapa(Progreso::Corte, filasTotales);
    // Layout always starts from a single empty page, so calling corta again rebuilds the pages.
    paginas.assign(1, {});
    qreal y = yCuerpo;
    bool vacia = true;
    qreal margenPrevio = 0;
    // Does nothing on an empty page, so a break after a break, or one at the very start, never
    // leaves a blank page. It also resets y and the margin carried over.
    auto nueva = [&] {
        if (vacia)
            return;
        paginas.emplace_back();
        y = yCuerpo;
        vacia = true;
        margenPrevio = 0;
    };
    auto coloca = [&](const Tramo& t) {
        paginas.back().push_back(t);
        vacia = false;
    };
    // Where the piece of an overlong block that starts at `desde` ends on
    // this page: between two lines of text, or cut through a line only when
    // not one line fits on an empty page. 0 when nothing fits here.
    auto finDePieza = [&](const Lineas& lineas, qreal desde, qreal alto) -> qreal {
        // Worked case: with 2000 left on the page, desde 0 and alto 5000, corteSeguro(lineas,
        // 2000) gives the nearest line boundary, say 1950, and the piece is 1950 high. When no
        // boundary lies past desde and the page already holds something, the result is 0 and the
        // caller opens a page. On an empty page the cut goes through a line, at least kPasoMinimo
        // deep.
        const qreal cabe = yFinCuerpo - y;
        if (desde + cabe >= alto)
            return alto;
        const qreal fin = corteSeguro(lineas, desde + cabe);
        if (fin > desde + 0.5)
            return fin;
        if (!vacia)
            return 0;
        return std::min(alto, desde + std::max(cabe, kPasoMinimo));
    };

    for (size_t i = 0; i < cuerpo.bloques.size(); ++i) {
        const Bloque& bloque = cuerpo.bloques[i];
        if (const auto* p = std::get_if<Parrafo>(&bloque)) {
            if (p->saltoAntes)
                nueva();
            // Margins collapse to the larger of the previous block's bottom margin and this
            // block's top margin; at the top of a page there is none.
            qreal margen = vacia ? 0 : std::max(margenPrevio, p->margenArriba);
            // A paragraph taller than a page only needs a quarter page to start here.
            qreal necesita = margen + (p->alto > altoUtil() ? altoUtil() / 4 : p->alto);
            // A heading stays with the start of what it heads.
            if (p->nivelTitulo > 0 && i + 1 < cuerpo.bloques.size())
                necesita += altoInicial(cuerpo.bloques[i + 1]);
            // A page that is still empty takes the block anyway, so a block too tall to fit cannot
            // cause endless page breaks.
            if (y + necesita > yFinCuerpo && !vacia) {
                nueva();
                margen = 0;
            }
            y += margen;
            if (p->alto <= altoUtil()) {
                coloca({static_cast<int>(i), 0, 0, false, y});
                y += p->alto;
            } else {
                Lineas lineas;
                p->lineas(0, lineas);
                // The 0.01 tolerance keeps rounding in the float sums from producing a last sliver
                // of a piece.
                for (qreal desde = 0; desde < p->alto - 0.01;) {
                    const qreal fin = finDePieza(lineas, desde, p->alto);
                    if (fin <= 0) {
                        nueva();
                        continue;
                    }
                    coloca({static_cast<int>(i), 0, 0, false, y, desde, fin - desde});
                    y += fin - desde;
                    desde = fin;
                    // Every piece but the last ends its page.
                    if (desde < p->alto - 0.01)
                        nueva();
                }
            }
            // Remembered so that the next block's top margin can collapse with it.
            margenPrevio = p->margenAbajo;
            if (p->saltoDespues)
                nueva();
            continue;
        }

        const Tabla& t = std::get<Tabla>(bloque);
        if (t.saltoAntes)
            nueva();
        const qreal altoEnc = altoEncabezadoTabla(t);
        const int enc = t.filasEncabezado;
        qreal margen = vacia ? 0 : std::max(margenPrevio, t.margenArriba);
        // altoInicial already counts margenArriba, so that is swapped for the collapsed margin
        // before testing what fits.
        if (y + margen + altoInicial(bloque) - t.margenArriba > yFinCuerpo && !vacia) {
            nueva();
            margen = 0;
        }
        // y is where the next row starts; a run of rows paints from y - espaciado.
        Tramo tramo{static_cast<int>(i), enc, enc, enc > 0, y + margen};
        // Rows start below the margin, the header rows and one espaciado.
        y += margen + altoEnc + t.espaciado;
        // The title rows of the group that row `fila` continues: the run of
        // one-cell rows nearest above it. None when the row opens a group.
        // Pages are asked for in row order, so the rows above are looked at
        // once, not again for every page.
        int revisadas = enc, tituloDesde = -1, tituloHasta = -1;
        auto tituloDe = [&](int fila) -> std::pair<int, int> {
            for (; revisadas < fila; ++revisadas) {
                if (!t.filaDeTitulo(revisadas))
                    continue;
                if (tituloHasta != revisadas)
                    tituloDesde = revisadas;
                tituloHasta = revisadas + 1;
            }
            if (t.filaDeTitulo(fila) || tituloHasta < 0)
                return {0, 0};
            return {tituloDesde, tituloHasta};
        };
        // Closes the current page and starts a new run at `fila` with the header repeated. When
        // conTitulo is set, the title rows of the group being continued are repeated under the
        // header and y moves past them.
        auto otraPagina = [&](int fila, bool conTitulo = false) {
            nueva();
            tramo = Tramo{static_cast<int>(i), fila, fila, enc > 0, y};
            y += altoEnc + t.espaciado;
            if (conTitulo) {
                const auto [desde, hasta] = tituloDe(fila);
                if (hasta > desde) {
                    tramo.tituloDesde = desde;
                    tramo.tituloHasta = hasta;
                    y += t.altoFilas(desde, hasta) - t.espaciado;
                }
            }
        };
        // The most a group can measure and still fit on a fresh page under the repeated header.
        const qreal cabeBajoEncabezado = altoUtil() - altoEnc - t.espaciado;
        int r = enc;
        while (r < t.filas) {
            if (progreso && progreso->toca())
                progreso->avisa(QStringLiteral("Acomodando las páginas del reporte: %1").arg(paginas.size()),
                                filasHechas + r);
            // Rows r..fin form one group that is never split across pages unless it is taller than
            // cabeBajoEncabezado.
            const int fin = t.finDeGrupo(r);
            const qreal alto = t.altoFilas(r, fin) - t.espaciado;
            if (alto <= cabeBajoEncabezado) {
                // The break happens only when the run already holds rows. An empty run keeps the
                // group on this page, since the space check made before the table, or the fresh
                // page, already accounts for a group.
                if (y + alto > yFinCuerpo && tramo.hasta > tramo.desde) {
                    coloca(tramo);
                    otraPagina(r, true);
                }
                y += alto;
                r = fin;
                tramo.hasta = r;
                continue;
            }
            // Rows too tall for any page go a piece per page, cut between lines.
            if (tramo.hasta > tramo.desde) {
                coloca(tramo);
                // A run continued on the same page repeats no header, since the header was already
                // painted above.
                tramo = Tramo{static_cast<int>(i), r, r, false, y - t.espaciado};
            }
            Lineas lineas;
            t.lineas(r, fin, lineas);
            for (qreal desde = 0; desde < alto - 0.01;) {
                const qreal hasta = finDePieza(lineas, desde, alto);
                // Nothing fits under what is already on the page: a new page starts with the
                // header but without title rows.
                if (hasta <= 0) {
                    otraPagina(r);
                    continue;
                }
                tramo.desde = r;
                tramo.hasta = fin;
                tramo.corte = desde;
                tramo.altoCorte = hasta - desde;
                coloca(tramo);
                y += hasta - desde;
                desde = hasta;
                if (desde < alto - 0.01)
                    otraPagina(r);
            }
            // After the last piece, the rows that follow continue on the same page in a new run
            // without a header.
            r = fin;
            tramo = Tramo{static_cast<int>(i), r, r, false, y - t.espaciado};
        }
        // A table without body rows still shows its header.
        if (tramo.hasta > tramo.desde || tramo.conEncabezado)
            coloca(tramo);
        // Carries the row count forward so that progress keeps rising from one table to the next.
        filasHechas += t.filas;
        margenPrevio = t.margenAbajo;
        if (t.saltoDespues)
            nueva();
    }
    // A break after the last block leaves no blank page behind.
    while (paginas.size() > 1 && paginas.back().empty())
        paginas.pop_back();
    // A last report at the full row count, so the progress shown finishes at its end.
    if (progreso && filasTotales > 0)
        progreso->avisa(QStringLiteral("Acomodando las páginas del reporte: %1").arg(paginas.size()), filasTotales);
}

// The page header and footer are painted on every page. An index outside the pages paints only the
// header and the footer, with "Página" counting from indice + 1.
void Composicion::pinta(QPainter& p, int indice) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    sistema.pinta(p, x0, kMargenArriba);
    impreso.pinta(p, x0, kMargenArriba);
    // Centred by the width the title actually took, not by the width it was wrapped to.
    titulo.pinta(p, x0 + (anchoCuerpo - titulo.ancho) / 2, kMargenArriba);
    estadoAno.pinta(p, x0, kMargenArriba + titulo.alto + 20);
    p.fillRect(QRectF(x0, yRegla, anchoCuerpo, 8), kLinea);
    encabezado.pinta(p, x0, yEncabezado);

    if (indice >= 0 && indice < static_cast<int>(paginas.size())) {
        for (const Tramo& tr : paginas[static_cast<size_t>(indice)]) {
            const Bloque& b = cuerpo.bloques[static_cast<size_t>(tr.bloque)];
            if (const auto* par = std::get_if<Parrafo>(&b)) {
                // A whole paragraph paints at its y. A piece is clipped to its band and shifted up
                // by corte, so that only lines from corte down show; the last two arguments give
                // the visible band.
                if (tr.altoCorte < 0) {
                    par->pinta(p, x0, tr.y);
                    continue;
                }
                p.save();
                p.setClipRect(QRectF(0, tr.y, anchoPagina, tr.altoCorte), Qt::IntersectClip);
                par->pinta(p, x0, tr.y - tr.corte, tr.y, tr.y + tr.altoCorte);
                p.restore();
                continue;
            }
            const Tabla& t = std::get<Tabla>(b);
            p.save();
            // Only x is moved, so y stays in page coordinates. That is why the clip rectangle
            // below starts at -x0, to cover the full page width.
            p.translate(x0, 0);
            qreal y = tr.y;
            if (tr.conEncabezado) {
                t.pintaFilas(p, 0, t.filasEncabezado, y);
                y += altoEncabezadoTabla(t);
            }
            if (tr.tituloHasta > tr.tituloDesde) {
                t.pintaFilas(p, tr.tituloDesde, tr.tituloHasta, y);
                y += t.altoFilas(tr.tituloDesde, tr.tituloHasta) - t.espaciado;
            }
            if (tr.altoCorte < 0) {
                t.pintaFilas(p, tr.desde, tr.hasta, y);
            } else {
                // Rows start one espaciado below y, the same offset corta used when it set tramo.y
                // to y - espaciado.
                const qreal arriba = y + t.espaciado;
                p.setClipRect(QRectF(-x0, arriba, anchoPagina, tr.altoCorte), Qt::IntersectClip);
                t.pintaFilas(p, tr.desde, tr.hasta, y - tr.corte, arriba, arriba + tr.altoCorte);
            }
            p.restore();
        }
    }

    p.fillRect(QRectF(x0, yPie, anchoCuerpo, 4), QColor(0x99, 0x99, 0x99));
    const QString pie = QStringLiteral("Página %1 de %2").arg(indice + 1).arg(paginas.size());
    Parrafo numero = linea(pie, fuentePie, Qt::AlignHCenter, kGris, anchoCuerpo);
    numero.pinta(p, x0, yPie + 50);
    p.restore();
}

} // namespace detalle


// The progress built from `avance` is passed on only when it is active; otherwise layout runs
// without reporting.
Documento::Documento(const DatosPagina& datos, const QString& cuerpoHtml, const QString& encabezadoHtml,
                     const QString& hojaEstilo, const ui::Avance& avance)
    : datos_(datos), c_(std::make_unique<detalle::Composicion>())
{
    detalle::Progreso progreso(avance);
    compone(cuerpoHtml, encabezadoHtml, hojaEstilo, progreso.activo() ? &progreso : nullptr);
}

Documento::Documento(const DatosPagina& datos, const QString& cuerpoHtml, const QString& encabezadoHtml,
                     const QString& hojaEstilo, detalle::Progreso* progreso)
    : datos_(datos), c_(std::make_unique<detalle::Composicion>())
{
    compone(cuerpoHtml, encabezadoHtml, hojaEstilo, progreso);
}

// The template header is read without progress. disponePagina must run before corta, because corta
// cuts against yCuerpo and yFinCuerpo.
void Documento::compone(const QString& cuerpoHtml, const QString& encabezadoHtml, const QString& hojaEstilo,
                        detalle::Progreso* p)
{
    // Reading, measuring and cutting the rows share the progress bar.
    c_->cuerpo = detalle::leeHtml(cuerpoHtml, hojaEstilo, p);
    if (!encabezadoHtml.isEmpty())
        c_->encabezado = detalle::leeHtml(encabezadoHtml, hojaEstilo);
    c_->disponePagina(datos_, pageLayout(), p);
    c_->corta(p);
}

Documento::~Documento() = default;

int Documento::paginas() const
{
    return static_cast<int>(c_->paginas.size());
}

QString Documento::tituloVentana() const
{
    // Falls back to the report title when no window title is given.
    return datos_.tituloVentana.isEmpty() ? datos_.titulo : datos_.tituloVentana;
}

QPageLayout Documento::pageLayout() const
{
    // Zero device margins: the page margins are drawn by the layout itself, through the kMargen
    // constants.
    return QPageLayout(datos_.papel, datos_.orientacion, QMarginsF(0, 0, 0, 0));
}

QSizeF Documento::tamanoPagina() const
{
    return {c_->anchoPagina, c_->altoPagina};
}

void Documento::pintaPagina(QPainter& p, int indice) const
{
    c_->pinta(p, indice);
}

QImage Documento::imagenPagina(int indice, qreal escala) const
{
    // Rounded up and at least 1 pixel each way. At escala 0.1 a Letter page gives a 612 x 792
    // image. The white fill is needed because painting draws no page background.
    QImage img(std::max(1, qCeil(c_->anchoPagina * escala)), std::max(1, qCeil(c_->altoPagina * escala)),
               QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    p.scale(escala, escala);
    pintaPagina(p, indice);
    return img;
}

void Documento::imprime(QPagedPaintDevice& dispositivo, int desde, int hasta, const ui::Avance& avance) const
{
    // Clamped to the pages that exist: with 10 pages, hasta -1 or 20 both become 9, and a negative
    // desde becomes 0.
    desde = std::max(0, desde);
    hasta = hasta < 0 ? paginas() - 1 : std::min(hasta, paginas() - 1);
    dispositivo.setPageLayout(pageLayout());
    QPainter p(&dispositivo);
    // Converts tenths of a point to device units; on a 600 dpi printer each unit is 600 / 720 of a
    // device unit.
    const qreal escala = dispositivo.logicalDpiX() / detalle::kUnidadesPorPulgada;
    const bool impresora = dynamic_cast<QPrinter*>(&dispositivo) != nullptr;
    const QString texto = impresora ? QStringLiteral("Imprimiendo la página %1 de %2......")
                                    : QStringLiteral("Escribiendo la página %1 de %2......");
    try {
        for (int i = desde; i <= hasta; ++i) {
            // Called before each page with a 1-based count for the text, a 0-based step and the
            // total number of pages to print.
            if (avance)
                avance(texto.arg(i - desde + 1).arg(hasta - desde + 1), i - desde, hasta - desde + 1);
            // A new sheet starts between pages only; opening the painter already gives the first
            // sheet.
            if (i > desde)
                dispositivo.newPage();
            p.save();
            p.scale(escala, escala);
            pintaPagina(p, i);
            p.restore();
        }
    } catch (...) {
        // Ending the painter would send the pages so far to the printer.
        if (auto* pr = dynamic_cast<QPrinter*>(&dispositivo))
            pr->abort();
        // The exception passes on after a printer job is cancelled; a PDF writer is simply left as
        // it is.
        throw;
    }
}

// The writer's resolution equals the layout units per inch, so the scale in imprime comes out as
// 1.
bool Documento::escribePdf(QIODevice* salida, const ui::Avance& avance) const
{
    QPdfWriter w(salida);
    w.setResolution(static_cast<int>(detalle::kUnidadesPorPulgada));
    w.setTitle(tituloVentana());
    w.setCreator(QStringLiteral("VELMORIAS"));
    imprime(w, 0, -1, avance);
    return true;
}

// The title, the state and year, and a blank line; then the header lines and a blank line when
// there are any; then the body. The result ends with a newline.
QString Documento::texto() const
{
    QStringList lineas;
    lineas << datos_.titulo << datos_.estadoAno << QString();
    const QStringList enc = detalle::textoContenido(c_->encabezado);
    if (!enc.isEmpty())
        lineas << enc << QString();
    lineas << detalle::textoContenido(c_->cuerpo);
    return lineas.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace vel::report
