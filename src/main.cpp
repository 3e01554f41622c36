#include "db/program_state.h"
#include "ui/prompter.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VELMORIAS"));
    QApplication::setOrganizationName(QStringLiteral("VELMORIAS"));

    vel::db::ProgramState estado;
    estado.leeParametros();
    vel::ui::MessageBoxPrompter prompter;
    const vel::db::OpenResult r = estado.abreBase();
    if (!r) {
        prompter.informa(QStringLiteral("El nombre de la Base de Datos es incorrecto\npor favor ingrese el nombre correcto "),
                         QStringLiteral("Parámetros del sistema"));
    }
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Sistema de Registro de Velmorias"));
    w.setCentralWidget(new QLabel(estado.RutaBase()));
    w.resize(1024, 700);
    w.show();
    return app.exec();
}
