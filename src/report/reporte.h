#pragma once

// The report layer: every printed output of the program is a ReportJob.
//
// A job names a template in the Reportes folder (an HTML file with mustache
// tags, "rptCatEstados" -> Reportes/rptCatEstados.html), carries named text
// parameters (the formula names of each report: "Periodo", "Unidad",
// "DescEstado", "lnMasUnAno", ...), a window title and the rows it shows,
// read into memory by the caller before the job runs, so that work tables can
// be dropped right after. The template only lays these out; nothing it holds
// reaches SQL, and every value is shown as text (HTML-escaped).
//
// The calling order every report follows:
//
//     report::ReportJob job = report::IniciaReporte(estado);  // fresh job
//     job.setTemplate(QStringLiteral("rptCatMedicos"));
//     job.setParam(QStringLiteral("NumDoc"), QString::number(n));
//     job.setTitle(QStringLiteral("REPORTE DE ..."));            // optional
//     job.setData(QStringLiteral("Medicos"), rows);              // db::RowSet
//     // drop the work tables here: the job holds its rows
//     report::ejecutaReporte(job, estado, prompter, titulo);     // preview, or the error shown
//
// (job.run() is the same without the hourglass and the message: it throws
// ReportError before anything is shown.)
//
// In a template a parameter is {{Nombre}}; a row set is a section that repeats
// for each row, {{#Medicos}}<tr><td>{{CEDULA}}</td></tr>{{/Medicos}}, with the
// row's columns by name; {{^Medicos}}...{{/Medicos}} shows when it has no rows.
// Names are matched without regard to case, as the database's are. A value
// that is empty (or NULL) counts as false for a section. A name the template
// uses that the job lacks is an error naming it, never a blank.
//
// Grouped listings: setData also takes a list of QVariantMap whose values may
// themselves be lists of maps (see agrupaFilas), so a template can nest
// {{#Grupos}} ... {{#Filas}} ... {{/Filas}} ... {{/Grupos}}; a list of plain
// values repeats with {{.}} (column captions, a row's 23 age counts). A sheet
// of counts (the emergency statistics' 243) is 243 parameters placed freely in
// the template's tables. Wide tables: <meta name="orientacion"
// content="horizontal"> and a smaller font in the template's own <style>.
//
// The page: our own header (the report's title from the template's <title>,
// the state and year of the open database, the date of printing), the
// template's <header> element repeated under it on every page, the rows of
// each table's <thead> repeated on every page the table runs onto, and the
// footer "Página X de N". A group's title row stays with the row after it; a
// row or paragraph taller than a page goes on over the next pages, cut between
// lines of text. Orientation and paper come from the template's
// <meta name="orientacion" content="horizontal|vertical"> and
// <meta name="papel" content="carta|oficio|a4">.
//
// Tests drive jobs without widgets: render() gives the paginated document,
// toPdf() writes it, toText() gives the plain-text rendering, and
// setPreviewOpener() replaces the preview window by a capture.

#include "db/rowset.h"
#include "ui/trabajo.h"

#include <QDate>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <stdexcept>
#include <variant>

class QWidget;

namespace vel::db {
class ProgramState;
class Database;
}

namespace vel::ui {
class Prompter;
}

namespace vel::report {

class Documento;

// Why a job could not be rendered or written; message() is the text the clerk
// sees, naming the template, value or file at fault.
class ReportError : public std::runtime_error {
public:
    enum class Kind { NoTemplate, MissingTemplate, BadTemplate, MissingValue, Output };

    ReportError(Kind kind, const QString& message, const QStringList& names = {});

    Kind kind() const { return kind_; }
    QString message() const { return message_; }
    // The names at fault: the template, the values the template lacks, or the file.
    QStringList names() const { return names_; }

private:
    Kind kind_;
    QString message_;
    QStringList names_;
};

class ReportJob {
public:
    using Datos = std::variant<db::RowSet, QVariantList>;

    ReportJob() = default;

    // Where templates are read from, the open database the job reports on,
    // and the line of the page header that names it ("NAME - 2004" or "2004").
    // IniciaReporte sets all three from the program state, and the state
    // itself (whose status panel the preview's own long work writes to).
    QString reportesDir() const { return reportesDir_; }
    void setReportesDir(const QString& dir) { reportesDir_ = dir; }
    QString dataFile() const { return dataFile_; }
    void setDataFile(const QString& path) { dataFile_ = path; }
    QString estadoAno() const { return estadoAno_; }
    void setEstadoAno(const QString& texto) { estadoAno_ = texto; }
    // The date printed in the page header; today unless set.
    QDate fechaImpresion() const { return fecha_.isValid() ? fecha_ : QDate::currentDate(); }
    void setFechaImpresion(const QDate& fecha) { fecha_ = fecha; }
    db::ProgramState* estado() const { return estado_; }
    void setEstado(db::ProgramState* estado) { estado_ = estado; }

    // The template's name as the reports give it ("rptCatEstados"); ".html"
    // is added when missing.
    QString templateName() const { return template_; }
    void setTemplate(const QString& nombre) { template_ = nombre; }
    QString templatePath() const;

    // A named text value; setting a name again replaces it.
    void setParam(const QString& nombre, const QString& valor) { params_.insert(nombre, valor); }
    QString param(const QString& nombre) const { return params_.value(nombre); }
    bool hasParam(const QString& nombre) const { return params_.contains(nombre); }
    const QMap<QString, QString>& params() const { return params_; }

    // The preview window's title (the page title when empty).
    QString title() const { return title_; }
    void setTitle(const QString& titulo) { title_ = titulo; }

    // Rows a template repeats, by section name.
    void setData(const QString& nombre, db::RowSet filas) { datos_.insert(nombre, std::move(filas)); }
    void setData(const QString& nombre, QVariantList filas) { datos_.insert(nombre, std::move(filas)); }
    bool hasData(const QString& nombre) const { return datos_.contains(nombre); }
    QStringList dataNames() const { return datos_.keys(); }
    const Datos* data(const QString& nombre) const;

    // Fills the template and lays out every page, telling `avance` how far it
    // got (whatever it throws stops the work). Throws ReportError.
    std::shared_ptr<const Documento> render(const ui::Avance& avance = {}) const;
    // Writes the rendered pages as a PDF with embedded fonts; an existing file
    // is replaced only once the new one is complete. Throws ReportError.
    void toPdf(const QString& ruta, const ui::Avance& avance = {}) const;
    // The same job as plain text: title, state and year, the header and every
    // paragraph and table row (cells joined by " | "), without pagination.
    QString toText() const;
    // Renders and hands the document to the preview opener (the preview
    // window unless replaced). Throws ReportError (or what `avance` throws)
    // before anything is shown.
    void run(const ui::Avance& avance = {}) const;
    // The second half of run(): hands a document rendered from this job to
    // the preview opener. Work that shows its progress renders first, ends
    // its guard, then opens, so that the preview never shows under the
    // progress window.
    void abre(std::shared_ptr<const Documento> documento) const;

private:
    QString reportesDir_;
    QString dataFile_;
    QString estadoAno_;
    QDate fecha_;
    db::ProgramState* estado_ = nullptr;
    QString template_;
    QMap<QString, QString> params_;
    QString title_;
    QMap<QString, Datos> datos_;
};

// Writes a rendered document as PDF; an existing file is replaced only once
// the new one is complete, so that whatever `avance` throws leaves the old one
// as it was and no temporary behind. Throws ReportError (kind Output).
void guardaPdf(const Documento& documento, const QString& ruta, const ui::Avance& avance = {});

// The reset every report calls first: a fresh job (no template, no values, no
// title, no rows) on the open year database of `estado`.
ReportJob IniciaReporte(db::ProgramState& estado);

// Rows in order cut into groups of consecutive rows with equal `claves`
// (compared without regard to case, as the database compares them): each
// group is a map with the key columns' values of its first row and, under
// `nombreFilas`, the list of its rows (maps of every column).
QVariantList agrupaFilas(const db::RowSet& filas, const QStringList& claves, const QString& nombreFilas);

// The preview of run(). By default a modeless preview window whose parent is
// the window given to setPreviewParent; the shell may set it, tests replace it
// to capture the job instead of showing a window. An empty function restores
// the default.
using PreviewOpener = std::function<void(const ReportJob& job, std::shared_ptr<const Documento> documento)>;
void setPreviewOpener(PreviewOpener opener);
void setPreviewParent(QWidget* ventanaPrincipal);
QWidget* previewParent();

// While it lives, previews open as `ventana`'s own windows: a modal report
// window blocks every window but its own, and its previews must take input.
class PadreVistaPrevia {
public:
    explicit PadreVistaPrevia(QWidget* ventana);
    ~PadreVistaPrevia();
    PadreVistaPrevia(const PadreVistaPrevia&) = delete;
    PadreVistaPrevia& operator=(const PadreVistaPrevia&) = delete;

private:
    QPointer<QWidget> anterior_;
};
// Hands the previews `ventana` owns to `destino` (the main window) as it
// closes, shown as they were: they outlive it and stay above their new owner.
void entregaVistasPrevias(QWidget* ventana, QWidget* destino);

// The end of every report's print step: the hourglass and a progress text on
// the status panel while the job renders (with the progress window and
// "Cancelar" when it takes long), then the preview; a failure is shown
// through `prompter` under `titulo` and nothing opens; a cancelled run opens
// nothing and shows nothing. The panel is emptied either way. True when the
// preview opened. The job is the run's own: its rows go before the guard
// ends, so that a cancelled or failed run gives their memory back.
bool ejecutaReporte(ReportJob job, db::ProgramState& estado, ui::Prompter& prompter, const QString& titulo);
// The same under a guard the caller started for the work before it (the
// selection); the guard is ended before an error is shown and before the
// preview opens.
bool ejecutaReporte(ReportJob&& job, std::optional<ui::TrabajoLargo>& trabajo, ui::Prompter& prompter,
                    const QString& titulo);

} // namespace vel::report
