// How soon "Cancelar" answers in each stage of the year exports, over the
// cached synthetic years. Two figures per stage:
//  - latencia_ms: from the moment the cancel is seen (the scripted click, a
//    second into the stage) to the export's return, the window answering again;
//  - hueco_ms: the longest time in the stage between two moments the work
//    looks at "Cancelar" and paints (what a click may wait before it is seen).
#include "db/program_state.h"
#include "exchange/tabla_completa.h"
#include "exchange/tabla_dinamica.h"
#include "banco_main.h"
#include "sintetico.h"
#include "ui/prompter.h"
#include "ui/trabajo.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

using namespace vel;

namespace {

enum Exportacion { Libro = 0, Base = 1, Dinamica = 2 };

// A stage by its status text; the database target writes its sheets under
// the same text as the groups, with a count.
QString etapa(const QString& texto, qint64 total)
{
    QString t = texto;
    while (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    if (t.startsWith(QLatin1String("Generando Tabla Completa")) && total > 0)
        t += QStringLiteral(" (hojas)");
    if (t.startsWith(QLatin1String("GENERANDO TABLA DINAMICA")) && texto.endsWith(QLatin1String(".............")))
        t += QStringLiteral(" (libro)");
    return t;
}

bool corre(Exportacion e, db::ProgramState& estado, ui::Prompter& p)
{
    if (e == Dinamica)
        return exchange::TablaDinamica(estado, p).GeneraTablaDinamica();
    estado.bTablaAccess = e == Base;
    return exchange::TablaCompleta(estado, p).GeneraTablaCompleta();
}

struct Seguimiento {
    std::map<QString, qint64> huecos;     // stage -> longest gap (ms)
    std::map<QString, qint64> inicios;    // stage -> first seen (ms from start)
    QStringList orden;
    QElapsedTimer reloj;
    qint64 ultimo = 0;
    QString actual;

    void paso(const QString& texto, qint64 total)
    {
        const qint64 ahora = reloj.elapsed();
        const QString e = etapa(texto, total);
        if (e != actual) {
            actual = e;
            if (!inicios.count(e)) {
                inicios[e] = ahora;
                orden << e;
            }
        } else {
            huecos[e] = std::max(huecos[e], ahora - ultimo);
        }
        ultimo = ahora;
    }
};

// range(0): sheets; range(1): the export; range(2): -1 a whole run that
// reports every stage's gap, otherwise the stage (in order of appearance) to
// cancel a second into.
void BM_Cancelacion(benchmark::State& state)
{
    const QString origen = sintetico::baseEnCache(static_cast<int>(state.range(0)));
    QTemporaryDir dir;
    db::ProgramState estado;
    if (!sintetico::abreCopia(estado, dir.path(), origen)) {
        state.SkipWithError("no abre la base");
        return;
    }
    const auto exportacion = static_cast<Exportacion>(state.range(1));
    const int objetivo = static_cast<int>(state.range(2));
    ui::ScriptedPrompter p;
    for (auto _ : state) {
        Seguimiento s;
        QElapsedTimer desdeCancelar;
        QString cancelada;
        s.reloj.start();
        ui::TrabajoLargo::ponGuion([&](const QString& texto, qint64, qint64 total) {
            s.paso(texto, total);
            if (objetivo < 0 || s.orden.size() <= objetivo || s.actual != s.orden[objetivo])
                return false;
            if (s.reloj.elapsed() - s.inicios[s.actual] < 1000)
                return false;
            cancelada = s.actual;
            desdeCancelar.start();
            return true;
        });
        const bool ok = corre(exportacion, estado, p);
        const qint64 latencia = desdeCancelar.isValid() ? desdeCancelar.elapsed() : -1;
        ui::TrabajoLargo::ponGuion({});
        state.SetIterationTime(double(s.reloj.elapsed()) / 1000.0);
        if (objetivo < 0) {
            if (!ok)
                state.SkipWithError(qPrintable(p.ultimoTexto()));
            for (const QString& e : std::as_const(s.orden))
                std::printf("  etapa %-55s desde %7.1f s  hueco max %6lld ms\n", qPrintable(e),
                            double(s.inicios[e]) / 1000.0, static_cast<long long>(s.huecos[e]));
            continue;
        }
        if (cancelada.isEmpty()) {
            state.SkipWithError("la etapa no llegó o duró menos de un segundo");
            continue;
        }
        std::printf("  cancelada en %-50s hueco max %6lld ms  latencia %6lld ms\n", qPrintable(cancelada),
                    static_cast<long long>(s.huecos[cancelada]), static_cast<long long>(latencia));
        state.counters["latencia_ms"] = double(latencia);
        state.counters["hueco_ms"] = double(s.huecos[cancelada]);
        state.SetLabel(cancelada.toStdString());
    }
}

void argumentos(benchmark::internal::Benchmark* b)
{
    for (const int hojas : {100000, 1000000}) {
        b->Args({hojas, Libro, -1});
        for (int etapa = 0; etapa < 4; ++etapa)
            b->Args({hojas, Libro, etapa});
        b->Args({hojas, Base, -1});
        for (int etapa = 0; etapa < 3; ++etapa)
            b->Args({hojas, Base, etapa});
        b->Args({hojas, Dinamica, -1});
        for (int etapa = 0; etapa < 7; ++etapa)
            b->Args({hojas, Dinamica, etapa});
    }
}

BENCHMARK(BM_Cancelacion)->Apply(argumentos)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

VELMORIAS_BENCHMARK_MAIN(QApplication)
