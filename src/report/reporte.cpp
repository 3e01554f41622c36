/*
 * Turns a report job into a document and delivers it as a preview, a PDF or plain text. render
 * checks the template name, reads the template and estilo.css from the Reportes folder, fills the
 * template through llenaPlantilla and builds the Documento with the job's page data; toPdf, toText
 * and run all start from it. The preview opener and the preview parent are process-wide statics,
 * set by setPreviewOpener and setPreviewParent and swapped for one scope by PadreVistaPrevia.
 * ejecutaReporte wraps render in a long-job window and shows any report error through the
 * prompter.
 */
#include "report/reporte.h"

#include "db/database.h"
#include "db/program_state.h"
#include "files/protegidos.h"
#include "files/reemplazo.h"
#include "report/documento.h"
#include "report/modelo.h"
#include "report/plantilla.h"
#include "report/vista_previa.h"
#include "ui/prompter.h"
#include "ui/trabajo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QWindow>

namespace vel::report {

namespace {

PreviewOpener& abridor()
{
    static PreviewOpener a;
    return a;
}

QPointer<QWidget>& padre()
{
    // A QPointer, so a parent window destroyed after being set reads back as null.
    static QPointer<QWidget> p;
    return p;
}

QString comillas(const QString& s)
{
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// Any failure to open the file, not only its absence, is reported as a missing file, naming the
// folder where it was looked for.
QString leeArchivo(const QString& ruta, const QString& nombre, const QString& que)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        throw ReportError(ReportError::Kind::MissingTemplate,
                          QStringLiteral("No se encontró %1 %2 en la carpeta Reportes (%3).")
                              .arg(que, comillas(nombre), QDir::toNativeSeparators(QFileInfo(ruta).absolutePath())),
                          {nombre});
    return QString::fromUtf8(f.readAll());
}

} // namespace

ReportError::ReportError(Kind kind, const QString& message, const QStringList& names)
    : std::runtime_error(message.toStdString()), kind_(kind), message_(message), names_(names)
{
}

// "Ventas" becomes "Ventas.html", while "Ventas.HTML" is kept as it is.
QString ReportJob::templatePath() const
{
    QString nombre = template_.trimmed();
    if (!nombre.endsWith(QLatin1String(".html"), Qt::CaseInsensitive))
        nombre += QStringLiteral(".html");
    return QDir(reportesDir_).filePath(nombre);
}

const ReportJob::Datos* ReportJob::data(const QString& nombre) const
{
    auto it = datos_.constFind(nombre);
    return it == datos_.cend() ? nullptr : &it.value();
}

std::shared_ptr<const Documento> ReportJob::render(const ui::Avance& avance) const
{
    if (template_.trimmed().isEmpty())
        throw ReportError(ReportError::Kind::NoTemplate, QStringLiteral("El reporte no indica su plantilla."));
    const QString ruta = templatePath();
    const QString nombre = QFileInfo(ruta).fileName();
    // A name with folders in it would read a file from outside Reportes.
    if (QFileInfo(template_.trimmed()).fileName() != template_.trimmed())
        throw ReportError(ReportError::Kind::MissingTemplate,
                          QStringLiteral("El nombre de plantilla %1 no es válido.").arg(comillas(template_)), {template_});
    // Both files are read before filling starts, so a missing stylesheet fails the report even
    // when the template is fine.
    const QString texto = leeArchivo(ruta, nombre, QStringLiteral("la plantilla del reporte"));
    const QString hoja = leeArchivo(QDir(reportesDir_).filePath(QStringLiteral("estilo.css")), QStringLiteral("estilo.css"),
                                    QStringLiteral("la hoja de estilo de los reportes"));

    // Filling the template and laying out its pages share one bar.
    detalle::Progreso progreso(avance);
    // Null when the bar is not active, so filling and layout skip their progress calls.
    detalle::Progreso* p = progreso.activo() ? &progreso : nullptr;
    const detalle::PlantillaLlena llena = detalle::llenaPlantilla(nombre, texto, params_, datos_, p);
    DatosPagina pagina;
    // The template's title wins; the job's title is used only when the template has none.
    pagina.titulo = llena.titulo.isEmpty() ? title_ : llena.titulo;
    pagina.tituloVentana = title_;
    pagina.estadoAno = estadoAno_;
    pagina.fechaImpresion = fechaImpresion();
    pagina.orientacion = llena.orientacion;
    pagina.papel = llena.papel;
    return std::make_shared<const Documento>(pagina, llena.cuerpo, llena.encabezado, hoja, p);
}

void guardaPdf(const Documento& documento, const QString& ruta, const ui::Avance& avance)
{
    // The old file stays until the new one is complete, and the new one is
    // made where the system reaches with the name as judged (Qt's own safe
    // writer would make its temporary where the name, cleaned, leads).
    try {
        files::escribeEnLugarDe(
            ruta, [&](QFile& f) { return documento.escribePdf(&f, avance); },
            [&](const QFileDevice&, const QString& razon) {
                return QStringLiteral("No se pudo escribir el archivo %1: %2")
                    .arg(comillas(QDir::toNativeSeparators(ruta)), razon);
            });
    } catch (const files::ErrorArchivo& e) {
        // A folder that takes no file is named alone: the clerk reads which file it was for.
        const bool nombrado = e.mensaje().contains(QDir::toNativeSeparators(ruta))
                              || e.mensaje().contains(QDir::toNativeSeparators(files::absoluta(ruta)));
        throw ReportError(ReportError::Kind::Output,
                          nombrado ? e.mensaje()
                                   : QStringLiteral("No se pudo escribir el archivo %1. %2")
                                         .arg(comillas(QDir::toNativeSeparators(ruta)), e.mensaje()),
                          {ruta});
    }
}

void ReportJob::toPdf(const QString& ruta, const ui::Avance& avance) const
{
    // Laying out and writing the pages share one bar.
    ui::Etapas etapas(avance, 2);
    // Stage 0 renders and stage 1 writes, each reporting through its own part of the bar.
    etapas.etapa(0, 0);
    const std::shared_ptr<const Documento> documento = render(etapas.tramo());
    etapas.etapa(1, 0);
    guardaPdf(*documento, ruta, etapas.tramo());
}

QString ReportJob::toText() const
{
    // Renders without a progress bar.
    return render()->texto();
}

void ReportJob::run(const ui::Avance& avance) const
{
    abre(render(avance));
}

void ReportJob::abre(std::shared_ptr<const Documento> documento) const
{
    // A custom opener, when one is set, replaces the built-in preview.
    if (abridor())
        abridor()(*this, std::move(documento));
    else
        abreVistaPrevia(std::move(documento), padre(), estado_);
}

ReportJob IniciaReporte(db::ProgramState& estado)
{
    ReportJob job;
    job.setReportesDir(estado.rutaReportes());
    job.setDataFile(estado.RutaBase());
    job.setEstadoAno(estado.textoEstadoAno());
    job.setEstado(&estado);
    return job;
}

// Groups consecutive rows with equal keys, so rows must arrive sorted by the keys: with key Zona
// and rows A, a, B, C, A, the result has four groups. Each group holds the key columns' values
// from its first row and, under nombreFilas, every row as a map of all its columns. An unknown key
// column throws before any row is read, and no rows give an empty list.
QVariantList agrupaFilas(const db::RowSet& filas, const QStringList& claves, const QString& nombreFilas)
{
    std::vector<int> indices;
    for (const QString& c : claves) {
        const int i = filas.column(c);
        if (i < 0)
            throw ReportError(ReportError::Kind::MissingValue,
                              QStringLiteral("Los datos del reporte no tienen la columna %1.").arg(comillas(c)), {c});
        indices.push_back(i);
    }
    QVariantList grupos;
    QVariantMap grupo;
    QVariantList detalle;
    QStringList actual;
    bool hay = false;
    for (const QVariantList& fila : filas.rows) {
        // Keys compare as the database compares text, without regard to case.
        QStringList k;
        for (int i : indices)
            k << detalle::textoValor(fila.value(i)).toCaseFolded();
        // The first row or a change of key closes the previous group and starts a new one.
        if (!hay || k != actual) {
            if (hay) {
                grupo.insert(nombreFilas, detalle);
                grupos.append(grupo);
            }
            grupo.clear();
            detalle.clear();
            for (size_t j = 0; j < indices.size(); ++j)
                grupo.insert(filas.columns[indices[j]], fila.value(indices[j]));
            actual = k;
            hay = true;
        }
        QVariantMap m;
        for (int c = 0; c < filas.columns.size(); ++c)
            m.insert(filas.columns[c], fila.value(c));
        detalle.append(m);
    }
    // The last group is stored here because no later row closes it.
    if (hay) {
        grupo.insert(nombreFilas, detalle);
        grupos.append(grupo);
    }
    return grupos;
}

void setPreviewOpener(PreviewOpener opener)
{
    abridor() = std::move(opener);
}

void setPreviewParent(QWidget* ventanaPrincipal)
{
    padre() = ventanaPrincipal;
}

QWidget* previewParent()
{
    return padre();
}

// Saves the current parent and sets ventana; the destructor puts the saved one back, so nested
// scopes restore in reverse order.
PadreVistaPrevia::PadreVistaPrevia(QWidget* ventana) : anterior_(padre())
{
    padre() = ventana;
}

PadreVistaPrevia::~PadreVistaPrevia()
{
    padre() = anterior_;
}

void entregaVistasPrevias(QWidget* ventana, QWidget* destino)
{
    const auto hijos = ventana->findChildren<VistaPrevia*>(Qt::FindDirectChildrenOnly);
    for (VistaPrevia* w : hijos) {
        const bool visible = w->isVisible();
        const QPoint donde = w->geometry().topLeft();
        // setParent hides the widget, so visibility is read before the move and restored after it;
        // the flags are kept so it stays a window.
        w->setParent(destino, w->windowFlags());
        // The window system places a window shown anew; it stays where the clerk saw it.
        if (QWindow* ventanaSistema = w->windowHandle())
            ventanaSistema->setPosition(donde);
        if (visible)
            w->show();
    }
}

bool ejecutaReporte(ReportJob job, db::ProgramState& estado, ui::Prompter& prompter, const QString& titulo)
{
    std::optional<ui::TrabajoLargo> trabajo(std::in_place, estado, QStringLiteral("Generando reporte, espere por favor......"));
    return ejecutaReporte(std::move(job), trabajo, prompter, titulo);
}

bool ejecutaReporte(ReportJob&& job, std::optional<ui::TrabajoLargo>& trabajo, ui::Prompter& prompter,
                    const QString& titulo)
{
    std::shared_ptr<const Documento> documento;
    QString error;
    {
        // The job is moved into a block-scoped local so its rows are freed when the block ends,
        // before any error is shown.
        const ReportJob propio = std::move(job);
        try {
            documento = propio.render(trabajo ? trabajo->avance() : ui::Avance());
        } catch (const ui::TrabajoCancelado&) {
        } catch (const ReportError& e) {
            error = e.message();
        }
        if (documento) {
            // The progress window and the hourglass go before the preview shows.
            trabajo.reset();
            propio.abre(std::move(documento));
            return true;
        }
    }
    // The job's rows are gone: ending the guard gives their memory back.
    trabajo.reset();
    if (!error.isEmpty())
        prompter.error(error, titulo);
    return false;
}

} // namespace vel::report
