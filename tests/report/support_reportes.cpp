/*
 * Sets up report tests and reads their PDF output back for checking. Carpeta is a temporary
 * Reportes folder: it gets the stylesheet copied in when built, escribe adds templates to it, and
 * trabajo makes jobs that point at it. trabajoListado runs this whole chain with the sample
 * template from listado() and the rows from filas(). palabrasPdf pulls each word and its box out
 * of a PDF through pdftotext. encimadas and vecinas then sort a copy of those words by page and
 * height and compare their boxes. archivoAnterior and contenidoDe write and read the file at a
 * report's output path.
 */
#include "support_reportes.h"

#include "fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <algorithm>

namespace vel::test {

// dir_ is a new, empty temporary directory, so the copy never meets an estilo.css already there.
Carpeta::Carpeta()
{
    QFile::copy(QDir(rutaFuentes()).filePath(QStringLiteral("Reportes/estilo.css")), dir_.filePath(QStringLiteral("estilo.css")));
}

void Carpeta::escribe(const QString& nombre, const QString& texto) const
{
    // The ".html" is added here, so callers pass the bare template name, the same one they later
    // give to trabajo.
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

// The two-argument arg fills %1 and %2 in a single pass, so a "%1" or "%2" inside cuerpo is left
// as it is.
QString pagina(const QString& cuerpo, const QString& orientacion)
{
    return QStringLiteral("<html><head><meta charset=\"utf-8\"><title>Reporte de Prueba</title>"
                          "<meta name=\"orientacion\" content=\"%1\"></head><body>%2</body></html>")
        .arg(orientacion, cuerpo);
}

QString listado()
{
    // {{Periodo}} is filled from the job parameter of that name, and the {{#Filas}} section uses
    // the CLAVE and NOMBRE columns that filas() makes.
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
    // The key is padded with zeros to four digits: i = 7 gives "K0007", and i = 12345 gives
    // "K12345", because 4 is only a minimum width.
    for (int i = 0; i < n; ++i)
        rs.rows.push_back({QStringLiteral("K%1").arg(i, 4, 10, QLatin1Char('0')),
                           QStringLiteral("Ñandú y cólera número %1").arg(i)});
    return rs;
}

QVector<PalabraPdf> palabrasPdf(const QString& pdf)
{
    QVector<PalabraPdf> palabras;
    const QString programa = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // With no pdftotext on the PATH the list is empty, so checks over it find no words at all.
    if (programa.isEmpty())
        return palabras;
    QProcess p;
    // -bbox writes XHTML with page and word elements, and "-" sends it to standard output.
    p.start(programa, {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished(120000);
    QXmlStreamReader xml(p.readAllStandardOutput());
    // Each page element raises the count before its words are read, so the first page's words
    // carry 1.
    int pagina = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("page")) {
            ++pagina;
        } else if (xml.name() == QLatin1String("word")) {
            const auto a = xml.attributes();
            PalabraPdf w;
            w.pagina = pagina;
            w.x0 = a.value("xMin").toDouble();
            w.y0 = a.value("yMin").toDouble();
            w.x1 = a.value("xMax").toDouble();
            w.y1 = a.value("yMax").toDouble();
            // readElementText reads up to the end of the word element, so the loop goes on after
            // it.
            w.texto = xml.readElementText();
            palabras.append(w);
        }
    }
    return palabras;
}

QStringList encimadas(const QVector<PalabraPdf>& palabras)
{
    QVector<PalabraPdf> v = palabras;
    std::sort(v.begin(), v.end(), [](const PalabraPdf& a, const PalabraPdf& b) {
        // Sorting by the top edge within a page lets the inner loop stop early.
        return a.pagina != b.pagina ? a.pagina < b.pagina : a.y0 < b.y0;
    });
    QStringList r;
    for (qsizetype i = 0; i < v.size(); ++i) {
        // Words after j start no higher than v[j], so once v[j].y0 reaches v[i].y1 no later word
        // on that page can overlap v[i] vertically.
        for (qsizetype j = i + 1; j < v.size() && v[j].pagina == v[i].pagina && v[j].y0 < v[i].y1; ++j) {
            const double alto = std::min(v[i].y1 - v[i].y0, v[j].y1 - v[j].y0);
            const double vertical = std::min(v[i].y1, v[j].y1) - std::max(v[i].y0, v[j].y0);
            const double horizontal = std::min(v[i].x1, v[j].x1) - std::max(v[i].x0, v[j].x0);
            // Example: a spans y 100–110, x 50–80, and b spans y 101–111, x 79–90. Then alto is
            // 10, vertical is 9 (more than 5) and horizontal is 1 (more than 0.2), so the pair is
            // reported.
            if (vertical > alto / 2 && horizontal > 0.2)
                r << QStringLiteral("%1 / %2, page %3").arg(v[i].texto, v[j].texto).arg(v[i].pagina);
        }
    }
    return r;
}

QVector<Vecinas> vecinas(const QVector<PalabraPdf>& palabras)
{
    QVector<PalabraPdf> v = palabras;
    std::sort(v.begin(), v.end(), [](const PalabraPdf& a, const PalabraPdf& b) {
        // y0 + y1 is twice the vertical centre, so words are ordered by their centre line.
        return a.pagina != b.pagina ? a.pagina < b.pagina : a.y0 + a.y1 < b.y0 + b.y1;
    });
    auto mismaLinea = [](const PalabraPdf& a, const PalabraPdf& b) {
        const double alto = std::min(a.y1 - a.y0, b.y1 - b.y0);
        return a.pagina == b.pagina && std::min(a.y1, b.y1) - std::max(a.y0, b.y0) > alto / 2;
    };
    QVector<Vecinas> r;
    for (qsizetype i = 0; i < v.size();) {
        qsizetype fin = i + 1;
        // Each word is compared with v[i], the first word of the run, and not with the word before
        // it.
        while (fin < v.size() && mismaLinea(v[i], v[fin]))
            ++fin;
        std::sort(v.begin() + i, v.begin() + fin, [](const PalabraPdf& a, const PalabraPdf& b) { return a.x0 < b.x0; });
        // hueco is the right word's x0 minus the left word's x1: 124 − 120 gives 4, and it is
        // negative when the boxes overlap. A line with one word adds no pair.
        for (qsizetype k = i; k + 1 < fin; ++k)
            r.append({v[k], v[k + 1], v[k + 1].x0 - v[k].x1});
        i = fin;
    }
    return r;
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
    // A short write is as fatal as a failed open.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(contenido) != contenido.size())
        qFatal("No se pudo escribir %s", qPrintable(ruta));
}

QByteArray contenidoDe(const QString& ruta)
{
    QFile f(ruta);
    // A file that can't be opened reads the same as an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace vel::test
