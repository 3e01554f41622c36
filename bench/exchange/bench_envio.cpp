// Send package of the 1,000,000-sheet year (all units, no period), and the
// backup of the same database against a plain copy plus zipping that copy.
#include "db/database.h"
#include "db/program_state.h"
#include "exchange/envio.h"
#include "exchange/respaldo.h"
#include "exchange/zip_archivo.h"
#include "banco_main.h"
#include "sintetico.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>

using namespace vel;

namespace {

// Seconds taken by the last run of each measured step. They are globals so that main can print
// them once the benchmarks are done. tCopiaZip stays 0 unless BM_CopiaYZip1M ran, and main tests
// exactly that.
double tEnvio = 0, tRespaldo = 0, tCopia = 0, tCopiaZip = 0;

// A data root holding a writable copy of the million-sheet year.
struct Raiz {
    // dir is declared before e, so it is built first and destroyed last. The program state and its
    // connection go away before the temporary folder is removed.
    QTemporaryDir dir;
    db::ProgramState e;
    Raiz()
    {
        // Opens a copy of the cached million-sheet year inside the temporary folder. A failure
        // throws, which stops the run rather than timing an empty database.
        if (!sintetico::abreCopia(e, dir.path(), sintetico::baseEnCache(1000000)))
            throw std::runtime_error("no se pudo abrir la copia");
        sintetico::copiaPlantilla(e.rutaPlantilla());
    }
};

void BM_Envio1M(benchmark::State& state)
{
    for (auto _ : state) {
        // Building the copy is paused, so the benchmark's own real-time figure covers only the
        // package generation.
        state.PauseTiming();
        Raiz r;
        const QString destino = r.dir.filePath(QStringLiteral("ENVIO0436_141226VEL.ZIP"));
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        // A default DatosEnvio is passed. The result counts the sheets it packed, and anything
        // short of all 1,000,000 cached sheets aborts the run with an exception.
        const auto res = exchange::GeneraEnvio(r.e, exchange::DatosEnvio{}, destino);
        tEnvio = t.nsecsElapsed() / 1e9;
        if (res.velmorias != 1000000)
            throw std::runtime_error("envío incompleto");
        state.PauseTiming();
        // The connection is closed outside the timing, and before Raiz's destructor deletes the
        // folder that holds the database file.
        r.e.cnBase.close();
        state.ResumeTiming();
    }
    state.counters["segundos"] = tEnvio;
}
BENCHMARK(BM_Envio1M)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The backup without its compaction: the archive of the closed year file.
void BM_Respaldo1M(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Raiz r;
        const QString destino = r.dir.filePath(QStringLiteral("VELMORIAS0436_141226.ZIP"));
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        // Only the archiving call is timed into tRespaldo. Its result is not inspected.
        exchange::respaldaArchivo(r.e, destino);
        tRespaldo = t.nsecsElapsed() / 1e9;
        state.PauseTiming();
        r.e.cnBase.close();
        state.ResumeTiming();
    }
    state.counters["segundos"] = tRespaldo;
}
BENCHMARK(BM_Respaldo1M)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_CopiaYZip1M(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Raiz r;
        // The connection is closed before the copy is taken, which matches the closed year file
        // that the backup archives.
        r.e.cnBase.close();
        const QString copia = r.dir.filePath(QStringLiteral("BKUP0436.db"));
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        QFile::copy(r.e.RutaBase(), copia);
        // tCopia reads the timer after the copy alone. tCopiaZip reads the same running timer
        // after zipping, so it holds copy plus zip, not the zip by itself.
        tCopia = t.nsecsElapsed() / 1e9;
        exchange::escribeZip(r.dir.filePath(QStringLiteral("T0436.zip")), copia, QStringLiteral("BKUP0436.db"));
        tCopiaZip = t.nsecsElapsed() / 1e9;
    }
    state.counters["copia_s"] = tCopia;
    state.counters["copia_zip_s"] = tCopiaZip;
}
BENCHMARK(BM_CopiaYZip1M)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // The figures are printed only after every selected benchmark has run and filled the globals.
    const int salida = sintetico::correBenchmarks<QCoreApplication>(argc, argv);
    std::printf("Envío 1M: %.2f s (objetivo <= 30)\n", tEnvio);
    // The backup-to-copy ratio is printed only when the copy-and-zip run happened. This also keeps
    // it from dividing by zero.
    if (tCopiaZip > 0)
        std::printf("Respaldo 1M: %.2f s; copia %.2f s; copia + zip %.2f s; razón %.2f (objetivo <= 2)\n", tRespaldo, tCopia,
                    tCopiaZip, tRespaldo / tCopiaZip);
    return salida;
}
