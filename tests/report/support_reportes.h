#pragma once

// Templates written into a Reportes folder of the test's own.

#include "db/rowset.h"
#include "report/reporte.h"

#include <QString>
#include <QTemporaryDir>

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

} // namespace vel::test
