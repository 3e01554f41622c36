#pragma once

// Templates written into a Reportes folder of the test's own.

#include "db/rowset.h"
#include "report/reporte.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

namespace vel::test {

// A Reportes folder with the shared stylesheet and the templates a test writes.
class Carpeta {
public:
    Carpeta();
    QString ruta() const { return dir_.path(); }
    void escribe(const QString& nombre, const QString& texto) const;
    // A job on this folder, as IniciaReporte would make it.
    report::ReportJob trabajo(const QString& plantilla) const;

private:
    QTemporaryDir dir_;
};

// A whole template around `cuerpo`, titled "Reporte de Prueba".
QString pagina(const QString& cuerpo, const QString& orientacion = QStringLiteral("vertical"));
// A listing of the rows "Filas" (CLAVE, NOMBRE) under a repeated table header,
// with the parameter "Periodo" in the page header.
QString listado();
// `n` rows for listado(), with accents.
db::RowSet filas(int n);
// A job on `c` that lists `n` rows through listado() (template "rptA").
report::ReportJob trabajoListado(const Carpeta& c, int n);

// A file standing where a report will be written, with this content.
void archivoAnterior(const QString& ruta, const QByteArray& contenido = "anterior");
QByteArray contenidoDe(const QString& ruta);

// A word of a PDF's text layer with its box, in points from the page's corner.
struct PalabraPdf {
    int pagina = 0;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    QString texto;
};
// Every word of a PDF as poppler reads it (pdftotext -bbox); empty when the
// tool is missing.
QVector<PalabraPdf> palabrasPdf(const QString& pdf);
// The words printed over one another on a line ("A / B, page 2"): a value run
// into its neighbour's cell.
QStringList encimadas(const QVector<PalabraPdf>& palabras);

// Two words side by side on one line of a page and the room between them, in points.
struct Vecinas {
    PalabraPdf izquierda, derecha;
    double hueco = 0;
};
// Every pair of neighbouring words on a line (words of one page that share
// more than half their height), left to right.
QVector<Vecinas> vecinas(const QVector<PalabraPdf>& palabras);

} // namespace vel::test
