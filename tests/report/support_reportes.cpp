#include "support_reportes.h"

#include "fixture.h"

#include <QDir>
#include <QFile>

namespace vel::test {

Carpeta::Carpeta()
{
    QFile::copy(QDir(rutaFuentes()).filePath(QStringLiteral("Reportes/estilo.css")), dir_.filePath(QStringLiteral("estilo.css")));
}

void Carpeta::escribe(const QString& nombre, const QString& texto) const
{
    QFile f(dir_.filePath(nombre + QStringLiteral(".html")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("No se pudo escribir la plantilla %s", qPrintable(nombre));
    f.write(texto.toUtf8());
}

report::ReportJob Carpeta::trabajo(const QString& plantilla) const
{
    report::ReportJob job;
    job.setReportesDir(ruta());
    job.setEstadoAno(QStringLiteral("SAN MIGUEL DE LOS LLANOS - 2004"));
    job.setTemplate(plantilla);
    return job;
}

QString pagina(const QString& cuerpo, const QString& orientacion)
{
    return QStringLiteral("<html><head><meta charset=\"utf-8\"><title>Reporte de Prueba</title>"
                          "<meta name=\"orientacion\" content=\"%1\"></head><body>%2</body></html>")
        .arg(orientacion, cuerpo);
}

QString listado()
{
    return pagina(QStringLiteral("<header><p>Periodo: {{Periodo}}</p></header>"
                                 "<table width=\"100%\"><thead><tr><th width=\"15%\">Clave</th>"
                                 "<th width=\"85%\">Descripción</th></tr></thead><tbody>"
                                 "{{#Filas}}<tr><td>{{CLAVE}}</td><td>{{NOMBRE}}</td></tr>{{/Filas}}"
                                 "</tbody></table>"));
}

db::RowSet filas(int n)
{
    db::RowSet rs;
    rs.columns = {QStringLiteral("CLAVE"), QStringLiteral("NOMBRE")};
    for (int i = 0; i < n; ++i)
        rs.rows.push_back({QStringLiteral("K%1").arg(i, 4, 10, QLatin1Char('0')),
                           QStringLiteral("Ñandú y cólera número %1").arg(i)});
    return rs;
}

report::ReportJob trabajoListado(const Carpeta& c, int n)
{
    c.escribe(QStringLiteral("rptA"), listado());
    report::ReportJob job = c.trabajo(QStringLiteral("rptA"));
    job.setParam(QStringLiteral("Periodo"), QStringLiteral("2004"));
    job.setData(QStringLiteral("Filas"), filas(n));
    return job;
}

void archivoAnterior(const QString& ruta, const QByteArray& contenido)
{
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(contenido) != contenido.size())
        qFatal("No se pudo escribir %s", qPrintable(ruta));
}

QByteArray contenidoDe(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace vel::test
