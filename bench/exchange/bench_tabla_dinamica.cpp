// The pivot export (work database and workbook) over a cached synthetic year.
#include "db/program_state.h"
#include "exchange/tabla_dinamica.h"
#include "sintetico.h"
#include "ui/prompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

using namespace vel;

namespace {

double maxRssMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void BM_TablaDinamica(benchmark::State& state)
{
    const QString origen = sintetico::baseEnCache(static_cast<int>(state.range(0)));
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Datos"));
    db::ProgramState estado;
    estado.setRaiz(dir.path());
    estado.AnoActual = QStringLiteral("2004");
    estado.EstadoActual = QStringLiteral("36");
    sintetico::copiaBase(origen, estado.RutaBase());
    if (!estado.abreBase()) {
        state.SkipWithError("no abre la base");
        return;
    }
    ui::ScriptedPrompter p;
    exchange::TablaDinamica t(estado, p);
    for (auto _ : state) {
        if (!t.GeneraTablaDinamica())
            state.SkipWithError(qPrintable(p.ultimoTexto()));
    }
    state.counters["maxrss_MB"] = maxRssMb();
    state.counters["libro_MB"] = static_cast<double>(QFileInfo(t.rutaLibro()).size()) / 1048576.0;
    state.counters["base_MB"] = static_cast<double>(QFileInfo(t.rutaTrabajo()).size()) / 1048576.0;
}
BENCHMARK(BM_TablaDinamica)->Arg(100000)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
