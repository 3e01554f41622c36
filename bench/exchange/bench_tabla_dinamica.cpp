// The pivot export (work database and workbook) over a cached synthetic year.
#include "db/program_state.h"
#include "exchange/tabla_dinamica.h"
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

void BM_TablaDinamica(benchmark::State& state)
{
    // Same preparation as the flat-table export: the cached year of range(0) sheets opened as a
    // copy inside a temporary folder.
    const QString origen = sintetico::baseEnCache(static_cast<int>(state.range(0)));
    QTemporaryDir dir;
    db::ProgramState estado;
    if (!sintetico::abreCopia(estado, dir.path(), origen)) {
        state.SkipWithError("no abre la base");
        return;
    }
    // The scripted prompter records messages, and its last text is reported if the export fails.
    ui::ScriptedPrompter p;
    exchange::TablaDinamica t(estado, p);
    for (auto _ : state) {
        if (!t.GeneraTablaDinamica())
            state.SkipWithError(qPrintable(p.ultimoTexto()));
    }
    // Peak memory is read after the timed loop, together with the sizes of both outputs the export
    // left behind, in MiB.
    state.counters["maxrss_MB"] = sintetico::memoriaMaximaMb();
    state.counters["libro_MB"] = static_cast<double>(QFileInfo(t.rutaLibro()).size()) / 1048576.0;
    state.counters["base_MB"] = static_cast<double>(QFileInfo(t.rutaTrabajo()).size()) / 1048576.0;
}
BENCHMARK(BM_TablaDinamica)->Arg(100000)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

VELMORIAS_BENCHMARK_MAIN(QCoreApplication)
