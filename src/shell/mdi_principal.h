#pragma once

#include "shell/frm_param_inicio.h"

#include <QHash>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>
#include <QVector>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QTimer;

namespace vel::db {
class ProgramState;
}
namespace vel::ui {
class Prompter;
}

namespace vel::shell {

class AreaMdi;

// The program's one main window: the menus, the work area that holds the
// other windows over the background picture, and the status bar with its
// four panels (messages; state and year; date; time).
//
// Menu entries are reached by their control name and index ("mnuCat_13").
// An entry works once a subsystem registers what it opens; until then it is
// shown disabled.
class MdiPrincipal : public QMainWindow {
    Q_OBJECT
public:
    MdiPrincipal(db::ProgramState& estado, ui::Prompter& prompter, QWidget* parent = nullptr);
    ~MdiPrincipal() override;

    db::ProgramState& estado() { return estado_; }
    ui::Prompter& prompter() { return prompter_; }
    QMdiArea* area() const;

    // --- Menu entries
    QAction* entrada(const QString& nombre) const;
    QMenu* menu(const QString& nombre) const;
    // Makes the entry run `abre` and enables it. False for an unknown entry.
    bool registra(const QString& nombre, std::function<void()> abre);
    bool registrada(const QString& nombre) const { return abridores_.contains(nombre); }

    // --- Single-instance child windows
    // Shows the window kept under `clave`, brought forward when it is open,
    // otherwise made by `fabrica` and added to the work area. Returns the
    // window (null when the factory gave none).
    template <class T, class F>
    T* muestraUnica(const QString& clave, F&& fabrica)
    {
        if (QWidget* w = activaUnica(clave))
            return dynamic_cast<T*>(w);
        T* w = fabrica();
        if (w)
            agregaUnica(clave, w);
        return w;
    }
    // The open window kept under `clave`, or null.
    QWidget* ventanaUnica(const QString& clave) const;
    // Closes every other window, the most recently opened first. False when
    // one of them refused (it asked the clerk and was told to stay).
    bool cierraOtrasVentanas();

    // --- Start-up
    void carga();                          // loaded, hidden, the timer stopped
    bool setFondo(const QString& ruta);    // "" = no picture
    void muestra();                        // starts the timer and shows the window

    // The parameters window from here: closes the other windows first; a
    // cancelled mandatory window ends the program.
    ResultadoParametros ParametrosInicio(bool obligatorio);

    QString textoPanel(int panel) const;   // panels 1 to 4
    QLabel* panel(int panel) const;
    QTimer* tmrMDI() const { return tmrMDI_; }

public Q_SLOTS:
    void tmrMDI_Timer();

Q_SIGNALS:
    // The main window was unloaded: the connection is closed, the program ends.
    void descargada();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void construyeMenus();
    void construyeBarraEstado();
    void actualizaReloj();
    void elige(const QString& nombre);
    void actualizaSubmenus();
    QWidget* activaUnica(const QString& clave);
    void agregaUnica(const QString& clave, QWidget* w);
    void cedeMnemonicos(QMdiSubWindow* sub);
    void abreMenusPorTeclado();
    void alCerrarMenus();

    db::ProgramState& estado_;
    ui::Prompter& prompter_;
    AreaMdi* area_ = nullptr;
    QTimer* tmrMDI_ = nullptr;
    QTimer* reloj_ = nullptr;
    QVector<QLabel*> paneles_;
    QHash<QString, QAction*> entradas_;
    QHash<QString, QMenu*> menus_;
    QHash<QString, std::function<void()>> abridores_;
    QHash<QString, QPointer<QMdiSubWindow>> unicas_;
    QHash<QAction*, QString> titulosMenu_;     // as built, with their '&'
    bool menusPorF10_ = false;                 // the bar was opened by F10
    QPointer<QWidget> focoAntesF10_;           // where the keyboard goes back to
};

// The message shown when the program ends because no database could be opened.
QString mensajeSinBase();

} // namespace vel::shell
