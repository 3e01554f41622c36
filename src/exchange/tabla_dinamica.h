#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <stdexcept>

namespace vel::db {
class Database;
class ProgramState;
}
namespace vel::ui {
class Prompter;
class TrabajoLargo;
}

namespace vel::exchange {

// A refusal of the year exports with the text the clerk sees.
class ErrorExportacion : public std::runtime_error {
public:
    explicit ErrorExportacion(const QString& mensaje);
    QString mensaje() const { return mensaje_; }

private:
    QString mensaje_;
};

// The clerk's text for any failure of an export that writes `archivos`: the
// engine's, the writer's or the file system's own words, each temporary
// named by the file it stands for, and the engine's reasons (which name no
// file) given as the failure to make `enCurso`.
QString textoDeError(const std::exception& e, const QStringList& archivos = {}, const QString& enCurso = {});

// A file attached to the year connection under an alias for the life of the
// guard, detached on every way out so that it can be renamed or removed.
class AdjuntoTrabajo {
public:
    AdjuntoTrabajo(db::Database& db, const QString& ruta, const QString& alias);
    ~AdjuntoTrabajo();
    AdjuntoTrabajo(const AdjuntoTrabajo&) = delete;
    AdjuntoTrabajo& operator=(const AdjuntoTrabajo&) = delete;

private:
    db::Database& db_;
    QString alias_;
};

// How a year export ended.
struct Desenlace {
    bool ok = false;
    bool cancelado = false;
    QString error;   // the clerk's text of the failure
};
// Runs `trabajo` as long work shown under `texto` (ui::TrabajoLargo, its
// statements on the year connection watched), `enCurso` pointing at the
// guard meanwhile. A failure after "Cancelar" counts as the cancel. The
// failure's text names the files as textoDeError does; `archivoEnCurso` is
// read when it fails, so `trabajo` may move it from file to file.
Desenlace correExportacion(db::ProgramState& estado, const QString& texto, ui::TrabajoLargo*& enCurso,
                           const std::function<void()>& trabajo, const QStringList& archivos = {},
                           const QString& archivoEnCurso = {});

// The message when a year does not fit a worksheet.
QString mensajeDemasiadosRenglones();

// The year handed to spreadsheet users as a workbook of three pivot tables:
// first the work database Datos/DinamicaVelmorias.db (catalogue copies and
// the four described tables), then TablaDinamicaVelmorias.xlsx in the data
// root. Both files are written under temporary names and renamed over the
// old ones only when complete; the year database is only read.
class TablaDinamica {
public:
    TablaDinamica(db::ProgramState& estado, ui::Prompter& prompter);

    // Both stages, with the status texts, the beeps and the closing message,
    // the screen kept painted and, when it runs long, progress and
    // "Cancelar". A failure shows its error (title "Herramientas Velmorias"),
    // empties the status panel and leaves the earlier files as they were; so
    // does a cancel, without a box. True when done.
    bool GeneraTablaDinamica();

    QString rutaTrabajo() const;   // <raiz>/Datos/DinamicaVelmorias.db
    QString rutaLibro() const;     // <raiz>/TablaDinamicaVelmorias.xlsx
    // What a killed export leaves in Datos and in the data root: the two
    // files' temporaries and their companions.
    static QStringList patrones();

    // The steps alone (they throw); GeneraTablaDinamica runs them in order.
    void revisaLimites();
    // Fills an empty (or new) file with the work database's tables.
    void generaBaseTrabajo(const QString& ruta);
    // Writes the workbook at `ruta` from the work database at `rutaBaseTrabajo`.
    void generaLibro(const QString& rutaBaseTrabajo, const QString& ruta);

    // The second title line of the pivot sheets at a given moment.
    QString lineaCreacion(const QDateTime& momento) const;

    // Rows a worksheet may take under its header; lowered by tests.
    void setLimiteRenglones(qint64 limite) { limite_ = limite; }
    void setMomento(const QDateTime& momento) { momento_ = momento; }

private:
    void avisa(const QString& texto);

    db::ProgramState& estado_;
    ui::Prompter& prompter_;
    qint64 limite_;
    QDateTime momento_;
    ui::TrabajoLargo* trabajo_ = nullptr;   // while GeneraTablaDinamica runs
    qint64 renglonesLibro_ = 0;             // data rows the workbook will take
};

} // namespace vel::exchange
