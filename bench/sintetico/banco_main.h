#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <benchmark/benchmark.h>

namespace vel::sintetico {

// Runs the benchmarks the command line selects under an application object
// (QApplication for windows, QCoreApplication otherwise); windows draw
// offscreen unless QT_QPA_PLATFORM names a platform. `antes` runs after the
// command line is read and before the first benchmark.
template <class Aplicacion, class Antes>
int correBenchmarks(int argc, char** argv, Antes antes)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Aplicacion app(argc, argv);
    benchmark::Initialize(&argc, argv);
    antes();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

template <class Aplicacion>
int correBenchmarks(int argc, char** argv)
{
    return correBenchmarks<Aplicacion>(argc, argv, [] {});
}

} // namespace vel::sintetico

// main() of a benchmark program; Aplicacion is QApplication or QCoreApplication.
#define VELMORIAS_BENCHMARK_MAIN(Aplicacion)                                                                         \
    int main(int argc, char** argv) { return vel::sintetico::correBenchmarks<Aplicacion>(argc, argv); }
