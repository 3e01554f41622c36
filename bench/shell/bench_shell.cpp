// Start-up to the main window, the main window itself, the login check and
// the creation of a year database from the template.
#include "db/program_state.h"
#include "shell/acceso.h"
#include "shell/arranque.h"
#include "shell/instancia.h"
#include "shell/mdi_principal.h"
#include "shell/param_inicio.h"
#include "ui/prompter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "banco_main.h"
#include "sintetico.h"

using namespace vel;

namespace {

// A data root with the template and the 2004/36 year database.
struct Raiz {
    QTemporaryDir dir;
    Raiz()
    {
        QDir(dir.path()).mkpath(QStringLiteral("Datos"));
        sintetico::copiaPlantilla(dir.filePath(QStringLiteral("Datos/VELMORIAS00.db")));
        sintetico::copiaPlantilla(dir.filePath(QStringLiteral("Datos/VELMORIAS0436.db")));
        qputenv("VELMORIAS_HOME", dir.path().toUtf8());
    }
};

struct Ventanas : shell::VentanasArranque {
    void cargaPrincipal() override {}
    void fondo(const QString&) override {}
    shell::ResultadoParametros parametros(bool) override { return shell::ResultadoParametros::Terminar; }
    bool acceso() override { return true; }
    void muestraPrincipal() override {}
};

// Settings, the lock, opening the year database and panel 2: start-up
// without the windows.
void BM_ArranqueSinVentanas(benchmark::State& state)
{
    Raiz raiz;
    for (auto _ : state) {
        db::ProgramState estado;
        ui::ScriptedPrompter p;
        Ventanas v;
        shell::InstanciaUnica inst(estado.raiz());
        shell::Arranque a(estado, p, v, inst, QSize(1280, 1024));
        if (a.ejecuta() != shell::Arranque::Fin::Principal)
            state.SkipWithError("start-up failed");
    }
}
BENCHMARK(BM_ArranqueSinVentanas)->Unit(benchmark::kMillisecond);

// Building the main window: menus, status bar, work area.
void BM_CreaMdiPrincipal(benchmark::State& state)
{
    Raiz raiz;
    db::ProgramState estado;
    ui::ScriptedPrompter p;
    for (auto _ : state) {
        shell::MdiPrincipal mdi(estado, p);
        benchmark::DoNotOptimize(mdi.entrada(QStringLiteral("mnuCapt_3")));
    }
}
BENCHMARK(BM_CreaMdiPrincipal)->Unit(benchmark::kMillisecond);

// The login check with a stored (stretched) password: what Aceptar costs.
void BM_ValidaUsuarioGuardado(benchmark::State& state)
{
    shell::Acceso::guardaAcceso(QStringLiteral("CAPTU"), QStringLiteral("SECRETO1"));
    for (auto _ : state)
        benchmark::DoNotOptimize(shell::Acceso::ValidaUsuario(QStringLiteral("CAPTU"), QStringLiteral("SECRETO1")));
}
BENCHMARK(BM_ValidaUsuarioGuardado)->Unit(benchmark::kMillisecond);

// A new year database from the template, opened.
void BM_CreaBaseDesdePlantilla(benchmark::State& state)
{
    Raiz raiz;
    const QString destino = raiz.dir.filePath(QStringLiteral("Datos/VELMORIAS1609.db"));
    for (auto _ : state) {
        db::Database db;
        if (!shell::ParamInicioRules::copiaPlantilla(sintetico::rutaPlantilla(), destino).isEmpty() || !db.open(destino))
            state.SkipWithError("copy failed");
        db.close();
        state.PauseTiming();
        for (const QString& f : {destino, destino + QStringLiteral("-wal"), destino + QStringLiteral("-shm")})
            QFile::remove(f);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreaBaseDesdePlantilla)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Never the user's own settings.
    QTemporaryDir ajustes;
    return sintetico::correBenchmarks<QApplication>(argc, argv, [&] {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, ajustes.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, ajustes.path());
    });
}
