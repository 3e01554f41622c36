#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <deque>

class QCoreApplication;
class QFileDialog;
class QWidget;

namespace vel::ui {

class Prompter;

// Every open, save and folder dialog goes through one chooser, so that tests
// can answer for the clerk. An empty result means the dialog was cancelled.
class SelectorArchivos {
public:
    virtual ~SelectorArchivos() = default;
    // An existing file to read. filtros as QFileDialog takes them
    // ("Base de datos SQLite (*.db);;Todos (*)").
    virtual QString abrir(QWidget* parent, const QString& titulo, const QString& inicial,
                          const QString& filtros) = 0;
    // A name to write, as the clerk typed it, with nothing asked about
    // replacing: the caller settles the file it will really write (adds the
    // extension, refuses a database) and asks about that one
    // (confirmaReemplazo).
    virtual QString nombreNuevo(QWidget* parent, const QString& titulo, const QString& propuesto,
                                const QString& filtros) = 0;
    // An existing folder.
    virtual QString carpeta(QWidget* parent, const QString& titulo, const QString& inicial) = 0;
};

// The program's chooser: Qt's own QFileDialog (never the desktop's), showing
// sizes and dates in the program's locale and its
// columns wide enough for their Spanish captions. Kinds and icons come from
// the files' names: the dialog opens no file it lists. It deletes, renames
// and moves nothing either: its list is read-only and nothing is dragged out
// of it or of its places. A name typed with a wildcard ("*", "?") filters the
// list and is never returned; a path typed is returned as typed, never as the
// row of the list it reaches cleaned as text.
class DialogoArchivos : public SelectorArchivos {
public:
    enum class Tipo { Abrir, Nombre, Carpeta };
    // The dialog as abrir/nombreNuevo/carpeta show it, for them and for tests.
    static void prepara(QFileDialog& dialogo, Tipo tipo);

    QString abrir(QWidget* parent, const QString& titulo, const QString& inicial,
                  const QString& filtros) override;
    QString nombreNuevo(QWidget* parent, const QString& titulo, const QString& propuesto,
                        const QString& filtros) override;
    QString carpeta(QWidget* parent, const QString& titulo, const QString& inicial) override;
};

// The tests' chooser: answers from a queue (an empty answer is a cancel) and
// records each call. With the queue empty it answers as a cancel.
class SelectorGuionado : public SelectorArchivos {
public:
    enum class Tipo { Abrir, Nombre, Carpeta };
    struct Llamada {
        Tipo tipo;
        QString titulo;
        QString inicial;
        QString filtros;
    };

    QString abrir(QWidget* parent, const QString& titulo, const QString& inicial,
                  const QString& filtros) override;
    QString nombreNuevo(QWidget* parent, const QString& titulo, const QString& propuesto,
                        const QString& filtros) override;
    QString carpeta(QWidget* parent, const QString& titulo, const QString& inicial) override;

    void responde(const QString& ruta) { respuestas_.push_back(ruta); }
    const QVector<Llamada>& llamadas() const { return llamadas_; }
    int pendientes() const { return static_cast<int>(respuestas_.size()); }

private:
    QString siguiente(Tipo tipo, const QString& titulo, const QString& inicial, const QString& filtros);
    std::deque<QString> respuestas_;
    QVector<Llamada> llamadas_;
};

// Whether a name holds a wildcard ("*" or "?"): a pattern for a file list,
// never a file's name.
bool llevaComodin(const QString& nombre);

// After nombreNuevo: asks before an existing `ruta` is replaced ("El archivo
// ... ya existe. ¿Desea reemplazarlo?", No by default); true when it may be
// written.
bool confirmaReemplazo(Prompter& prompter, const QString& ruta, const QString& titulo);

// Gives every file list the application shows, Qt's own included (the print
// dialog's file box completes over the disk, its browse button opens a file
// dialog), a namer that opens no file it lists: opening and closing the year
// database anywhere in the process would drop the engine's locks on it. File
// dialogs also get the preparation above (all but the kind of dialog: a
// read-only list among it), and
// every file dialog is Qt's own, never the desktop's chooser, whatever the
// desktop's theme offers. Installed once, on the application, before any
// dialog is made.
void preparaListasDeArchivos(QCoreApplication& app);

// The chooser the program's windows use: a DialogoArchivos unless a test set
// another one. setSelectorArchivos(nullptr) restores the dialogs.
SelectorArchivos& selectorArchivos();
void setSelectorArchivos(SelectorArchivos* selector);

} // namespace vel::ui
