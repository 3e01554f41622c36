#pragma once

// The page model of a rendered template: paragraphs and tables read out of a
// QTextDocument (which parses the HTML and applies the stylesheet), laid out by
// our own code. A large table in a QTextDocument takes seconds to lay out, and
// a listing has thousands of rows, so rows are measured one by one here and the
// pages are cut between rows.
//
// Every length is in tenths of a point (1/720 inch); fonts carry pixel sizes
// in that unit, so the same layout paints on the PDF writer, a printer and the
// screen by scaling the painter alone.

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QStringView>
#include <QTextLayout>
#include <QTextLength>
#include <algorithm>
#include <limits>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include "ui/trabajo.h"

class QPainter;
class QTextDocument;

namespace vel::report::detalle {

inline constexpr qreal kUnidadesPorPulgada = 720.0;
// CSS pixels (1/96 inch), the unit of the document's margins, paddings and widths.
inline constexpr qreal kUnidadesPorPx = kUnidadesPorPulgada / 96.0;

inline constexpr qreal kSinLimite = std::numeric_limits<qreal>::infinity();

// Top and bottom of each line of text, for cutting a block between lines.
using Lineas = std::vector<std::pair<qreal, qreal>>;

// The lowest point at or above `maximo` that cuts through no line of `lineas`.
qreal corteSeguro(const Lineas& lineas, qreal maximo);

// A font in the layout's unit, with its metrics measured once.
struct Fuente {
    QFont font;
    QFontMetricsF metricas;
    explicit Fuente(const QFont& f) : font(f), metricas(f) {}

    // The width of a text as the sum of its characters' advances. Shaping
    // every cell of a long listing costs more than the rest of the layout;
    // kerning only narrows a text, so a text that fits by this sum fits.
    qreal anchoEstimado(QStringView texto) const;
    // The shaped width, kept for texts that repeat (figures, keys).
    qreal anchoExacto(const QString& texto) const;

private:
    mutable QHash<char16_t, qreal> avances_;
    mutable QHash<QString, qreal> exactos_;
};

struct Parrafo {
    QString texto;
    std::shared_ptr<const Fuente> fuente;
    QColor color = Qt::black;
    // Runs of other formats (bold words, colours); empty when the whole text has one.
    QList<QTextLayout::FormatRange> formatos;
    Qt::Alignment alineacion = Qt::AlignLeft;
    qreal margenArriba = 0, margenAbajo = 0, margenIzquierdo = 0, margenDerecho = 0, sangria = 0;
    QBrush fondo;
    int nivelTitulo = 0;
    bool saltoAntes = false, saltoDespues = false;
    // "white-space: nowrap": one line whatever its width; a table gives its
    // column the room (Tabla::compone).
    bool sinCorte = false;

    // Layout, set by compone().
    qreal anchoNatural = -1; // the text on one line (an estimate, see Fuente)
    qreal anchoTexto = -1;   // the shaped width of a one-line text, for right and centred text
    qreal ancho = 0;         // the width it was laid out in
    qreal alto = 0;
    std::shared_ptr<QTextLayout> layout; // null when the text fits one line in one format

    void compone(qreal anchoDisponible);
    qreal natural();
    // The width of its longest word, margins included.
    qreal minimo();
    // Only the lines that lie between yMin and yMax are drawn, so that a page
    // holding a piece of a block carries no hidden text of the other pieces.
    void pinta(QPainter& p, qreal x, qreal y, qreal yMin = -kSinLimite, qreal yMax = kSinLimite) const;
    // Adds its lines as painted with its top at y.
    void lineas(qreal y, Lineas& salida) const;
    // Drops the blanks at the end, which would push right-aligned text off its edge.
    void recortaFinal();
};

struct Borde {
    qreal ancho = 0;
    QBrush color;
};

enum Lado { Arriba = 0, Derecha = 1, Abajo = 2, Izquierda = 3 };

struct Celda {
    int fila = 0, columna = 0, filas = 1, columnas = 1;
    std::vector<Parrafo> parrafos;
    QBrush fondo;
    qreal relleno[4] = {0, 0, 0, 0};
    Borde bordes[4];
    Qt::Alignment vertical = Qt::AlignTop;
    qreal altoContenido = 0;

    qreal natural();
    qreal minimo();
    void compone(qreal ancho);
    bool sinCorte() const;
};

// A long table's body row kept as its texts. Its shape holds the cells with
// their formats and, for each paragraph, the runs of fixed text and the places
// where the row's texts go; cells are made from it when they are measured or
// painted, so a listing of a hundred thousand rows keeps little more than its
// texts, and never a laid-out line of a page that is not being painted.
inline constexpr char16_t kPrimerHueco = 0xE000; // the stand-in of the row's text 0; the next ones follow
inline constexpr int kMaxHuecos = 0x1000;
inline constexpr QChar kFinTexto = QChar(0x1F);  // ends each text of a compact row

struct Trozo {
    int hueco = -1;   // the row's text number, or -1 for `literal`
    QString literal;
    int formato = -1; // index in ParrafoForma::formatos; -1 for the paragraph's own format
};

struct ParrafoForma {
    Parrafo base; // margins, font and alignment; no text
    std::vector<Trozo> trozos;
    std::vector<QTextCharFormat> formatos;

    // Reads a paragraph whose text holds stand-ins where the row's texts go.
    static ParrafoForma de(const Parrafo& p);
    // The paragraph with a row's texts, blanks folded as HTML folds them.
    Parrafo instancia(const std::vector<QStringView>& textos) const;
};

struct CeldaForma {
    Celda base; // no paragraphs
    std::vector<ParrafoForma> parrafos;
};

struct FormaFila {
    std::vector<CeldaForma> celdas;
};

// One body row of a long table: its shape and its texts, each ended by kFinTexto.
struct FilaCompacta {
    int forma = 0;
    QString textos;
};

// Progress of a long report on one bar, from filling its template to cutting
// its pages: its stages one after another, each counted once from 0 to its
// total over every table, under its own text.
class Progreso {
public:
    enum Etapa { Llenado, Busqueda, Lectura, Medida, Alto, Corte, kEtapas };

    explicit Progreso(ui::Avance avance = {}) : etapas_(std::move(avance), kEtapas) {}
    // Starts stage `e` of `total` steps, telling its count from 0; the stage
    // before it is told as complete first.
    void etapa(Etapa e, qint64 total);
    // One more step of the stage, told now and then with the stage's text.
    void paso();
    // True every so many steps, when a text is worth making for avisa().
    bool toca() { return etapas_.activo() && (++pasos_ & 63) == 0; }
    // `hecho` steps of the stage done; `texto` is shown (the stages that tell
    // their own count: Busqueda, Corte).
    void avisa(const QString& texto, qint64 hecho);
    // Tells the last stage as complete.
    void termina();
    bool activo() const { return etapas_.activo(); }

private:
    QString texto(qint64 hecho) const;

    ui::Etapas etapas_;
    int etapa_ = -1;
    qint64 total_ = 0;
    qint64 hecho_ = 0;
    quint32 pasos_ = 0;
};

struct Tabla {
    int filas = 0, columnas = 0, filasEncabezado = 0;
    std::vector<QTextLength> restricciones;
    QTextLength ancho;
    Qt::Alignment alineacion = Qt::AlignLeft;
    qreal espaciado = 0;
    qreal borde = 0;
    QBrush colorBorde;
    QBrush fondo;
    qreal margenArriba = 0, margenAbajo = 0;
    bool saltoAntes = false, saltoDespues = false;
    // The rows before primeraCompacta(), by row, then column; only the cell where a span starts.
    std::vector<Celda> celdas;
    std::vector<int> inicioFila;    // index in celdas of each of those rows' first cell, and one past the last
    // The rows from primeraCompacta() on, kept as texts in their shapes.
    std::vector<FormaFila> formas;
    std::vector<FilaCompacta> compactas;
    int primeraCompacta() const { return filas - static_cast<int>(compactas.size()); }

    // Layout, set by compone().
    qreal izquierda = 0, anchoTotal = 0;
    std::vector<qreal> xColumna, anchoColumna;
    std::vector<qreal> altoFila;

    // mide() then ajustaAltos().
    void compone(qreal anchoDisponible, Progreso* progreso = nullptr);
    // The columns' widths, from every cell's texts (a step per compact row).
    void mide(qreal anchoDisponible, Progreso* progreso = nullptr);
    // The rows' heights at those widths (a step per compact row).
    void ajustaAltos(Progreso* progreso = nullptr);
    // The cells of row `fila`, laid out at the columns' widths (when
    // `componer` and compone() has run).
    std::vector<Celda> celdasDeFila(int fila, bool componer = true) const;
    // The last row of the run that starts at `fila` and must stay on one page:
    // rows bound by a cell spanning down, and a row that is one cell across the
    // whole table (a group's title) kept with the row after it.
    int finDeGrupo(int fila) const;
    qreal altoFilas(int desde, int hasta) const; // rows desde..hasta-1
    qreal altoEncabezado() const { return altoFilas(0, filasEncabezado); }
    // Paints rows desde..hasta-1 with their top at y; text only between yMin and yMax.
    void pintaFilas(QPainter& p, int desde, int hasta, qreal y, qreal yMin = -kSinLimite,
                    qreal yMax = kSinLimite) const;
    // Adds the lines of text of rows desde..hasta-1, measured from the top of
    // row desde as pintaFilas places it.
    void lineas(int desde, int hasta, Lineas& salida) const;
    bool filaDeTitulo(int fila) const;

private:
    // Per column, over its one-column cells: the widest natural width, the
    // longest word, what its no-wrap cells need, and whether any cell wraps.
    struct Medidas {
        std::vector<qreal> naturales, minimos, sinCorte;
        std::vector<bool> parte;
    };
    void repartePorMinimos(const std::vector<bool>& variable, const Medidas& m, qreal resto);
    void ensanchaSinCorte(const Medidas& m);
    // The cells of compact row `fila` into `salida`, not laid out.
    void llenaCompacta(int fila, std::vector<Celda>& salida) const;
    // Calls f(Celda&) for every cell of rows desde..hasta-1: a row's own, or
    // one made for the call (laid out first when `componer`).
    template <class F> void paraCeldas(int desde, int hasta, bool componer, F f) const;
    template <class F> void paraCeldasMutables(F f);
};

using Bloque = std::variant<Parrafo, Tabla>;

struct Contenido {
    std::vector<Bloque> bloques;
    void compone(qreal ancho, Progreso* progreso = nullptr);
    qreal alto() const; // stacked, for a block that is never cut (the page header)
    void pinta(QPainter& p, qreal x, qreal y) const;
};

// Reads the document's paragraphs and tables, fonts resolved against the
// document's default font; empty blocks (the ones a document keeps around
// tables) are left out.
Contenido extraeContenido(const QTextDocument& doc);

// Lines of plain text of the content: a paragraph per line, a table row per
// line with its cells joined by " | ".
QStringList textoContenido(const Contenido& contenido);

// A font's size turned into pixels of the layout's unit.
QFont fuenteEnUnidades(QFont f);

} // namespace vel::report::detalle
