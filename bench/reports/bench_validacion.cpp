// The validation listing of a whole 100,000-sheet year, every unit, as the
// clerk gets it: the sheets read, the pages laid out and the preview open on
// its first page; then the preview closed, five times over, with the
// process's memory after each close. Targets: the whole preview within 20 s,
// peak memory under 1 GB, memory after the fifth close within 10% of the
// first.
//
// BM_ValidacionCancelada runs the report window's "Pre&liminar" as the clerk
// does, under its progress window: memory before, after "Cancelar" at about
// 3 s and early in each stage of the report, and after a finished run's
// preview is closed. Target: a cancelled run keeps no more memory than a
// closed preview does (within 10%).
//
//     VELMORIAS_BENCH_CACHE=<carpeta> build/bench/bench_validacion

#include "db/database.h"
#include "db/program_state.h"
#include "report/documento.h"
#include "report/modelo.h"
#include "report/reporte.h"
#include "report/vista_previa.h"
#include "reports/frm_rpt_validacion.h"
#include "reports/validacion.h"
#include "ui/prompter.h"
#include "ui/trabajo.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>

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

// One click on "Pre&liminar" of the validation window over the whole year;
// `cancela` says when the clerk clicks "Cancelar" (never when empty). True
// when the preview opened; `etapa` is the last text the run showed.
bool corridaVentana(const std::function<bool(qint64 ms, qint64 hecho, qint64 total)>& cancela, QString* etapa,
                    double* segundos)
{
    ui::ScriptedPrompter p;
    reports::FrmRptValidacion frm(anio().estado, p);
    frm.carga();
    QElapsedTimer t;
    t.start();
    // The longest time the window went without a step: unpainted, and
    // "Cancelar" unanswered.
    qint64 ultimo = 0, hueco = 0;
    QString previo, antesDelHueco, trasElHueco;
    ui::TrabajoLargo::ponGuion([&](const QString& texto, qint64 hecho, qint64 total) {
        const qint64 ahora = t.elapsed();
        if (ahora - ultimo > hueco) {
            hueco = ahora - ultimo;
            antesDelHueco = previo;
            trasElHueco = texto;
        }
        ultimo = ahora;
        previo = texto;
        if (etapa)
            *etapa = texto;
        return cancela && cancela(ahora, hecho, total);
    });
    const bool abrio = frm.cmdImprimir_Click();
    ui::TrabajoLargo::ponGuion({});
    if (segundos)
        *segundos = t.nsecsElapsed() / 1e9;
    if (abrio)
        std::fprintf(stderr, "longest time without a step: %lld ms (from \"%s\" to \"%s\")\n", hueco,
                     qPrintable(antesDelHueco), qPrintable(trasElHueco));
    if (abrio) {
        atiendeEventos();
        if (auto* v = frm.findChild<report::VistaPrevia*>())
            v->close();
    }
    atiendeEventos();
    if (!p.textos().isEmpty())
        std::fprintf(stderr, "the run said: %s\n", qPrintable(p.textos().join(QStringLiteral(" / "))));
    return abrio;
}

void BM_ValidacionCancelada(benchmark::State& st)
{
    anio();
    ui::TrabajoLargo::ponDemoraVentana(2000);
    for (auto _ : st) {
        const double antes = memoriaActualMb();
        std::fprintf(stderr, "before any run:                         %7.1f MB\n", antes);

        QString etapa;
        double s = 0;
        corridaVentana([](qint64 ms, qint64, qint64) { return ms >= 3000; }, &etapa, &s);
        const double cancelada = memoriaActualMb();
        std::fprintf(stderr, "cancelled at %4.1f s (%s): %7.1f MB\n", s, qPrintable(etapa), cancelada);
        st.counters["cancelada3s_MB"] = cancelada;

        // Cancelled early in each stage of the report (each an equal part of the bar).
        const int etapas = report::detalle::Progreso::kEtapas;
        for (int e = 0; e < etapas; ++e) {
            corridaVentana(
                [e, etapas](qint64, qint64 hecho, qint64 total) {
                    return total == etapas * 1000 && hecho >= e * 1000 + 10;
                },
                &etapa, &s);
            const double m = memoriaActualMb();
            std::fprintf(stderr, "cancelled at %4.1f s (%s): %7.1f MB\n", s, qPrintable(etapa), m);
            st.counters["cancelada_etapa" + std::to_string(e + 1) + "_MB"] = m;
        }

        const bool abrio = corridaVentana({}, nullptr, &s);
        const double cerrada = memoriaActualMb();
        std::fprintf(stderr, "finished in %.1f s (preview %s), after closing it: %7.1f MB\n", s,
                     abrio ? "opened" : "NOT opened", cerrada);
        // Once more, now that every one-time cache of a finished run is made.
        corridaVentana([](qint64 ms, qint64, qint64) { return ms >= 3000; }, &etapa, &s);
        const double otra = memoriaActualMb();
        std::fprintf(stderr, "cancelled again at %4.1f s (%s): %7.1f MB\n", s, qPrintable(etapa), otra);
        std::fprintf(stderr,
                     "kept after Cancelar at 3 s: %+.1f MB, after a closed preview: %+.1f MB; Cancelar keeps %+.1f%% of "
                     "what a closed preview keeps (target: no more, within 10%%)\n",
                     cancelada - antes, cerrada - antes, (cancelada - cerrada) / cerrada * 100.0);
        st.counters["otra_cancelada_MB"] = otra;
        st.counters["antes_MB"] = antes;
        st.counters["cerrada_MB"] = cerrada;
        st.counters["pico_MB"] = sintetico::memoriaMaximaMb();
    }
}

} // namespace

BENCHMARK(BM_ValidacionCancelada)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValidacionAnioVistaPrevia)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

VELMORIAS_BENCHMARK_MAIN(QApplication)
