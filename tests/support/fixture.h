#pragma once

#include "db/program_state.h"
#include "ui/prompter.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

class QFileSystemModel;
class QWidget;

namespace vel::test {

// The built template database.
QString rutaPlantilla();
// The project's source folder (for files under data/ or Reportes/).
QString rutaFuentes();
// The shared real data folder (../shared/data), next to the project.
QString rutaDatosCompartidos();

// A fresh data root for one test: Datos/ with the template, Reportes/ and
// RECURSOS/ linked from the build, settings kept in the data root, and a
// ProgramState whose year database is a copy of the template.
class Fixture {
public:
    explicit Fixture(const QString& ano = QStringLiteral("2004"), const QString& estado = QStringLiteral("36"),
                     bool abrir = true);
    ~Fixture();

    QString raiz() const { return dir_.path(); }
    db::ProgramState& estado() { return *estado_; }
    db::Database& db() { return estado_->cnBase; }

    // Reads the year once, so that the engine takes its lasting locks, and
    // returns them (candadosBase), before anything of the test reaches the
    // file; empty when the engine holds none on the database itself.
    QStringList candadosTomados();

    // Copies the template under the year database's name of another year and state.
    QString creaBase(const QString& ano, const QString& estado);

private:
    QTemporaryDir dir_;
    std::unique_ptr<db::ProgramState> estado_;
};

// Compares a rendering with its golden file, line by line, naming the first
// line that differs. With VELMORIAS_REGENERA_GOLDEN set it writes the file
// instead. Records a QtTest failure; check QTest::currentTestFailed() after.
void comparaConGolden(const QString& ruta, const QString& texto);

// While it lives, no file of the process can grow past `bytes`, as on a full
// disk (and binding the superuser too): writes past it fail with an error
// instead of ending the process.
class TopeDeArchivos {
public:
    explicit TopeDeArchivos(qint64 bytes);
    ~TopeDeArchivos();
    TopeDeArchivos(const TopeDeArchivos&) = delete;
    TopeDeArchivos& operator=(const TopeDeArchivos&) = delete;
    bool activo() const { return activo_; }

private:
    bool activo_ = false;
    unsigned long long antes_ = 0;
    void (*senal_)(int) = nullptr;
};

// While it lives, a folder takes no new file, not even from the superuser:
// the file system's immutable flag. Setting it needs a privilege a container
// may lack; activa() says whether the folder really refuses files.
class CarpetaInmutable {
public:
    explicit CarpetaInmutable(const QString& carpeta);
    ~CarpetaInmutable();
    CarpetaInmutable(const CarpetaInmutable&) = delete;
    CarpetaInmutable& operator=(const CarpetaInmutable&) = delete;
    bool activa() const { return activa_; }

private:
    bool pon(bool inmutable);
    QString carpeta_;
    bool activa_ = false;
};

// Files the process holds open that have no name any more: a descriptor
// left open keeps such a file's disk space taken.
int abiertosBorrados();

// Types a text into a widget key by key, accented letters included
// (QTest::keyClicks only takes ASCII).
void teclea(QWidget* w, const QString& texto);

// The scripted prompter, but each message and question first comes up as a
// real modal window that takes the activation, as the program's message boxes
// do: the box that had the focus loses it to another window meanwhile. The
// windows are named "avisoDePrueba".
class PrompterConVentana : public ui::ScriptedPrompter {
public:
    void aviso(const QString& texto, const QString& titulo, Icono icono) override;
    bool consulta(const QString& texto, const QString& titulo, Icono icono, bool siPorDefecto = true) override;
    void informa(const QString& texto, const QString& titulo) override;
    bool pregunta(const QString& texto, const QString& titulo, bool siPorDefecto = true) override;
    void error(const QString& texto, const QString& titulo) override;

private:
    static void muestra();
};

// Clicks a button put at the top left of `ventana` through the window system,
// as a person would: 1 when the click reaches it, 0 when a modal window
// blocks it.
int clicsQueLlegan(QWidget* ventana);

// The POSIX locks this process holds on a file, as the kernel lists them
// ("READ 1073741826-1073742335"), sorted. Opening and closing the file
// anywhere else in the process drops them all.
QStringList candados(const QString& ruta);
// Those of the year database `base` and of its shared memory, together.
QStringList candadosBase(const QString& base);
// Makes `nueva` a hard link to the existing file `existente` (one file under
// two names); false when the system refuses.
bool ligaDura(const QString& existente, const QString& nueva);

// A file's fingerprint (its MD5 in hex), read by another process: opened
// and closed in this one, which holds the year database, it would drop the
// engine's locks. "(no existe)" for a missing file.
QByteArray huellaAparte(const QString& ruta);

// Waits, at most half a minute, until a file list has listed `carpeta` and
// named the kind of its entry `nombre`.
bool listadoEn(QFileSystemModel* modelo, const QString& carpeta, const QString& nombre);

// Whether a person asked the tests for pictures of their windows:
// VELMORIAS_CAPTURAS names a folder for them, or VELMORIAS_PNG is set.
bool capturasPedidas();
// Paints the window into a picture (so that a painting fault shows in every
// run) and keeps it as <nombre>.png when pictures were asked for: in the
// folder VELMORIAS_CAPTURAS names, else in a folder of this test's own,
// whose path is told once.
void guardaCaptura(QWidget* w, const QString& nombre);

// Sets up the environment every test binary shares: the settings store moved
// into a temporary folder. (Every test binary runs under the program's own
// Spanish locale, set before main.) Call from initTestCase.
void preparaEntorno();

} // namespace vel::test
