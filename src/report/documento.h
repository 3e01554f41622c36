#pragma once

#include <QDate>
#include <QImage>
#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <memory>

#include "ui/trabajo.h"

class QIODevice;
class QPainter;
class QPagedPaintDevice;

namespace vel::report {

namespace detalle {
struct Composicion;
class Progreso;
}

// What a page carries besides the template's content.
struct DatosPagina {
    QString titulo;        // the report's title, printed at the head of every page
    QString tituloVentana; // the preview window's title
    QString estadoAno;     // "NAME - 2004" or "2004"
    QDate fechaImpresion;
    QPageLayout::Orientation orientacion = QPageLayout::Portrait;
    QPageSize papel{QPageSize::Letter};
};

// A rendered report: its pages laid out and ready to paint on any device.
// Coordinates are tenths of a point (1/720 inch) from the page's corner.
class Documento {
public:
    // Lays out the body and header HTML (already filled in) on pages, telling
    // `avance` how far it got; what `avance` throws stops the work.
    Documento(const DatosPagina& datos, const QString& cuerpoHtml, const QString& encabezadoHtml,
              const QString& hojaEstilo, const ui::Avance& avance = {});
    // The same, telling the report's own progress, which began with its template.
    Documento(const DatosPagina& datos, const QString& cuerpoHtml, const QString& encabezadoHtml,
              const QString& hojaEstilo, detalle::Progreso* progreso);
    ~Documento();
    Documento(const Documento&) = delete;
    Documento& operator=(const Documento&) = delete;

    int paginas() const;
    const DatosPagina& datos() const { return datos_; }
    QString titulo() const { return datos_.titulo; }
    QString tituloVentana() const;
    QPageLayout pageLayout() const;
    QSizeF tamanoPagina() const; // in tenths of a point

    // Paints page `indice` (0-based) with the painter's unit a tenth of a point.
    void pintaPagina(QPainter& p, int indice) const;
    // Page `indice` as a picture `escala` pixels to the tenth of a point wide.
    QImage imagenPagina(int indice, qreal escala) const;
    // Paints pages desde..hasta (0-based, -1 for the last) on a printer or PDF
    // writer, a page per sheet, telling `avance` each page. When `avance`
    // throws, a printer's job is aborted and the exception passes on.
    void imprime(QPagedPaintDevice& dispositivo, int desde = 0, int hasta = -1, const ui::Avance& avance = {}) const;
    // The PDF of every page, fonts embedded. False when the device cannot be written.
    bool escribePdf(QIODevice* salida, const ui::Avance& avance = {}) const;

    // Title, state and year, header and body as lines of plain text.
    QString texto() const;

private:
    void compone(const QString& cuerpoHtml, const QString& encabezadoHtml, const QString& hojaEstilo,
                 detalle::Progreso* progreso);

    DatosPagina datos_;
    std::unique_ptr<detalle::Composicion> c_;
};

} // namespace vel::report
