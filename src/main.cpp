#include "db/program_state.h"
#include "shell/acceso.h"
#include "shell/arranque.h"
#include "shell/enlaces.h"
#include "shell/instancia.h"
#include "shell/mdi_principal.h"
#include "ui/campo.h"
#include "ui/idioma.h"
#include "ui/prompter.h"
#include "ui/selector_archivos.h"
#include "ui/teclado.h"

#include <QApplication>
#include <QScreen>
#include <QTextStream>

namespace {

// velmorias --acceso: sets the login from the terminal, with no window.
int accesoDesdeTerminal(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("VELMORIAS"));
    QCoreApplication::setOrganizationName(QStringLiteral("VELMORIAS"));
    QTextStream entrada(stdin), salida(stdout);
    return vel::shell::estableceAccesoTerminal(entrada, salida, true);
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--acceso") == 0)
            return accesoDesdeTerminal(argc, argv);

    // Before any window: dates, sizes and Qt's own dialogs in the office's
    // Spanish, whatever the system's locale.
    vel::ui::fijaLocalePrograma();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VELMORIAS"));
    QApplication::setOrganizationName(QStringLiteral("VELMORIAS"));
    // The program ends when the main window is unloaded, never because the
    // login or the parameters window was the last one to close.
    QApplication::setQuitOnLastWindowClosed(false);

    // Qt's own texts (standard buttons, context menus, file and print
    // dialogs) in Spanish, and every file dialog Qt's own, as the program
    // prepares it, whatever chooser the desktop offers.
    vel::ui::instalaTraducciones(app);
    vel::ui::preparaListasDeArchivos(app);

    // An Alt key no window answers beeps instead of typing its letter.
    app.installEventFilter(new vel::ui::AltSinTexto(&app));
    vel::ui::aplicaReglasTeclado(app);

    vel::db::ProgramState estado;
    vel::ui::MessageBoxPrompter prompter;
    vel::shell::InstanciaUnica instancia(estado.raiz());

    vel::shell::MdiPrincipal mdi(estado, prompter);
    vel::shell::enlazaSubsistemas(mdi);
    QObject::connect(&mdi, &vel::shell::MdiPrincipal::descargada, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);

    const QScreen* pantalla = QGuiApplication::primaryScreen();
    vel::shell::VentanasPrograma ventanas(mdi, estado, prompter);
    vel::shell::Arranque arranque(estado, prompter, ventanas, instancia, pantalla ? pantalla->size() : QSize());
    if (arranque.ejecuta() != vel::shell::Arranque::Fin::Principal)
        return 0;
    return app.exec();
}
