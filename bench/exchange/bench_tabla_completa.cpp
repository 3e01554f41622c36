// The flat-table export to each target over cached synthetic years.
#include "db/program_state.h"
#include "exchange/tabla_completa.h"
#include "banco_main.h"
#include "sintetico.h"
#include "ui/prompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace vel;

namespace {

// range(0): sheets; range(1): 1 the database file, 0 the workbook.
void BM_TablaCompleta(benchmark::State& state)
{
    // The cached year of range(0) sheets. It is opened below as a copy inside the temporary
    // folder.
    const QString origen = sintetico::baseEnCache(static_cast<int>(state.range(0)));
    QTemporaryDir dir;
    db::ProgramState estado;
    if (!sintetico::abreCopia(estado, dir.path(), origen)) {
        // Reports the skip and returns, so the timed loop never runs on an unopened database.
        state.SkipWithError("no abre la base");
        return;
    }
    // range(1) picks the target. For example, Args({100000, 1}) exports 100,000 sheets to the
    // database file.
    estado.bTablaAccess = state.range(1) != 0;
    // The scripted prompter collects the messages, and on failure its last text becomes the skip
    // reason.
    ui::ScriptedPrompter p;
    exchange::TablaCompleta t(estado, p);
    for (auto _ : state) {
        if (!t.GeneraTablaCompleta())
            state.SkipWithError(qPrintable(p.ultimoTexto()));
    }
    state.counters["maxrss_MB"] = sintetico::memoriaMaximaMb();
    // The size of whichever output the chosen target wrote, in MiB (1048576 = 2^20 bytes).
    state.counters["archivo_MB"] =
        static_cast<double>(QFileInfo(estado.bTablaAccess ? t.rutaBase() : t.rutaLibro()).size()) / 1048576.0;
}
BENCHMARK(BM_TablaCompleta)
    ->Args({100000, 1})
    ->Args({100000, 0})
    ->Args({1000000, 1})
    ->Args({1000000, 0})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace

VELMORIAS_BENCHMARK_MAIN(QCoreApplication)
