// The validation listing of a whole 100,000-sheet year, every unit, as the
// clerk gets it: the sheets read, the pages laid out and the preview open on
// its first page; then the preview closed, five times over, with the
// process's memory after each close. Targets: the whole preview within 20 s,
// peak memory under 1 GB, memory after the fifth close within 10% of the
// first.
//
//     VELMORIAS_BENCH_CACHE=<carpeta> build/bench/bench_validacion

#include "db/database.h"
#include "db/program_state.h"
#include "report/documento.h"
#include "report/reporte.h"
#include "report/vista_previa.h"
#include "reports/validacion.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>

#include "banco_main.h"
#include "sintetico.h"

using namespace vel;

namespace {

// Resident memory now, in MB.
double memoriaActualMb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> partes = f.readAll().split(' ');
    return partes.size() > 1 ? partes[1].toDouble() * 4096.0 / (1024.0 * 1024.0) : 0;
}

struct Anio {
    QTemporaryDir dir;
    db::ProgramState estado;

    Anio()
    {
        estado.AnoActual = QStringLiteral("2004");
        estado.EstadoActual = QStringLiteral("36");
        if (!sintetico::abreCopia(estado, dir.path(), sintetico::baseEnCache(100000)))
            qFatal("No se pudo abrir la copia de la base");
        estado.setRaiz(QStringLiteral(VELMORIAS_RUN_DIR_DEFAULT));
    }
};

Anio& anio()
{
    static Anio a;
    return a;
}

reports::Elecciones todoElAnio()
{
    reports::Elecciones el;
    el.ventana = reports::VentanaReporte::Validacion;
    return el;
}

// Lets the preview paint and closed windows go.
void atiendeEventos()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void BM_ValidacionAnioVistaPrevia(benchmark::State& st)
{
    anio(); // the year's copy is made before any timing
    for (auto _ : st) {
        std::vector<double> rss;
        double primera = 0;
        int paginas = 0;
        for (int vez = 0; vez < 5; ++vez) {
            QElapsedTimer t;
            t.start();
            report::VistaPrevia* v = nullptr;
            {
                const reports::Elecciones el = todoElAnio();
                const report::ReportJob job =
                    reports::trabajoValidacion(anio().estado, el, reports::filasValidacion(anio().estado.cnBase, el));
                const auto doc = job.render();
                paginas = doc->paginas();
                v = report::abreVistaPrevia(doc, nullptr);
            }
            atiendeEventos();
            const double s = t.nsecsElapsed() / 1e9;
            if (vez == 0) {
                primera = s;
                st.SetIterationTime(s);
            }
            v->close();
            atiendeEventos();
            rss.push_back(memoriaActualMb());
            std::fprintf(stderr, "open %d: %6.2f s to the whole preview (%d pages); after closing %7.1f MB\n", vez + 1,
                         s, paginas, rss.back());
        }
        const double pico = sintetico::memoriaMaximaMb();
        const double crece = (rss.back() - rss.front()) / rss.front() * 100.0;
        std::fprintf(stderr,
                     "validation, 100,000 sheets, every unit: %.2f s (target <= 20), peak %.0f MB (target < 1024), "
                     "after five closes %+.1f%% of the first (target within 10%%)\n",
                     primera, pico, crece);
        st.counters["segundos"] = primera;
        st.counters["paginas"] = paginas;
        st.counters["pico_MB"] = pico;
        for (size_t i = 0; i < rss.size(); ++i)
            st.counters["rss" + std::to_string(i + 1) + "_MB"] = rss[i];
    }
}

} // namespace

BENCHMARK(BM_ValidacionAnioVistaPrevia)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

VELMORIAS_BENCHMARK_MAIN(QApplication)
