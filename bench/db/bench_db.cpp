// Storing sheets, generating a year, and opening a large year database.
#include "banco_main.h"
#include "sintetico.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <benchmark/benchmark.h>

using namespace vel;

namespace {

using sintetico::mediana;

// One sheet with three conditions, two procedures, one medicine and one
// consulting physician, stored in its own transaction.
void BM_GuardaHoja(benchmark::State& state)
{
    // Each run gets its own fresh copy of the template.
    QTemporaryDir dir;
    db::Database db;
    db.open(sintetico::copiaPlantilla(dir.filePath(QStringLiteral("VELMORIAS0436.db"))));
    sintetico::Generador g(db);
    g.llena(2000);  // a database that is not empty
    std::vector<double> ms;
    int folio = 900000;
    for (auto _ : state) {
        // Preparing the sheet is paused, so only the transaction is timed.
        state.PauseTiming();
        sintetico::Hoja h = g.siguiente();
        // Folios count up from 900001, padded to 8 digits ("00900001"), so no two stored sheets
        // share one.
        h.valores[1] = QString::number(++folio).rightJustified(8, QLatin1Char('0'));
        // Conditions are padded to exactly three: R509 is added first, then R51X once R509 is
        // present. mid() trims any extra ones.
        while (h.afecciones.size() < 3)
            h.afecciones << (h.afecciones.contains(QStringLiteral("R509")) ? QStringLiteral("R51X") : QStringLiteral("R509"));
        h.afecciones = h.afecciones.mid(0, 3);
        h.procedimientos = {QStringLiteral("8904"), QStringLiteral("5411")};
        h.medicamentos = {QStringLiteral("00001")};
        h.interconsultas = {QStringLiteral("000000001234567")};
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        db::Transaction tx(db);
        sintetico::guardaHoja(db, h);
        tx.commit();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    state.counters["mediana_ms"] = mediana(ms);
}
BENCHMARK(BM_GuardaHoja)->Iterations(500)->Unit(benchmark::kMillisecond);

void BM_Genera100k(benchmark::State& state)
{
    for (auto _ : state) {
        // Copying the template before the fill and closing the database after it are both left out
        // of the timing.
        state.PauseTiming();
        QTemporaryDir dir;
        db::Database db;
        db.open(sintetico::copiaPlantilla(dir.filePath(QStringLiteral("VELMORIAS0436.db"))));
        state.ResumeTiming();
        sintetico::Generador g(db);
        // range(0) is the number of sheets; the registration gives 100,000.
        benchmark::DoNotOptimize(g.llena(int(state.range(0))));
        state.PauseTiming();
        db.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Genera100k)->Arg(100000)->Iterations(1)->Unit(benchmark::kSecond);

void BM_AbreYCuenta1M(benchmark::State& state)
{
    // A working copy of the shared cached year, made before the timing.
    QTemporaryDir dir;
    // The copy is made once, before the loop. Each iteration times one open and one count over a
    // million sheets.
    const QString ruta = sintetico::copiaBase(sintetico::baseEnCache(1000000), dir.filePath(QStringLiteral("VELMORIAS0436.db")));
    for (auto _ : state) {
        db::Database db;
        if (!db.open(ruta))
            state.SkipWithError("no abre");
        benchmark::DoNotOptimize(db.scalar(QStringLiteral("SELECT COUNT(*) FROM VELMORIAS")).toLongLong());
        db.close();
    }
}
BENCHMARK(BM_AbreYCuenta1M)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

VELMORIAS_BENCHMARK_MAIN(QCoreApplication)
