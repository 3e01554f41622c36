// The locality pick list over a whole country's localities: opening it and
// narrowing it keystroke by keystroke.
#include "db/program_state.h"
#include "lookups/selecciona.h"
#include "ui/campo.h"
#include "ui/prompter.h"
#include "ui/rowset_model.h"

#include <QApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <memory>

#include "banco_main.h"
#include "sintetico.h"

using namespace vel;

namespace {

// Row count of the synthetic localities catalogue. It is also reported as the "filas" counter.
constexpr int kFilas = 300000;

// One year database whose localities catalogue holds kFilas rows, all under
// one state and municipality so that the list shows every one of them.
struct Base {
    QTemporaryDir dir;
    db::ProgramState estado;

    Base()
    {
        // The template is copied to a year database file inside the temporary folder. qFatal ends
        // the process if it cannot be opened.
        const QString ruta = dir.filePath(QStringLiteral("VELMORIAS0409.db"));
        sintetico::copiaPlantilla(ruta);
        if (!estado.cnBase.open(ruta))
            qFatal("no se pudo abrir %s", qPrintable(ruta));
        const QStringList primeras = {"SAN",   "SANTA", "EL",     "LA",     "LOS",    "LAS",
                                      "NUEVO", "VILLA", "RANCHO", "COLONIA", "EJIDO", "BARRIO"};
        const QStringList segundas = {"JOSÉ",  "MARÍA",   "ROSARIO", "PAZ",     "ÁLAMOS", "CRUZ",
                                      "LEÓN",  "MIGUEL",  "PEÑASCO", "TRINIDAD", "JUÁREZ", "GUADALUPE",
                                      "PEDRO", "ESPERANZA", "NOGALES", "ÚRSULA"};
        // The fixed seed gives the same names on every run, so the filter benchmarks see the same
        // matches each time.
        QRandomGenerator rng(2004);
        // The DELETE and all 300,000 inserts share one transaction, committed once at the end.
        db::Transaction t(estado.cnBase);
        // Empties the catalogue first, so the only localities present are the synthetic ones.
        estado.cnBase.exec(QStringLiteral("DELETE FROM CATLOCAL"));
        for (int i = 0; i < kFilas; ++i) {
            // Each name joins one first word with two second words, for example "SAN MARÍA PAZ".
            // There are only 12 × 16 × 16 = 3,072 combinations, so names repeat many times.
            const QString nombre = primeras[int(rng.bounded(quint32(primeras.size())))] + QLatin1Char(' ') +
                                   segundas[int(rng.bounded(quint32(segundas.size())))] + QLatin1Char(' ') +
                                   segundas[int(rng.bounded(quint32(segundas.size())))];
            // LOC is the row index padded to six digits (42 becomes "000042"), which keeps every
            // key unique under the fixed state '09' and municipality '003'.
            estado.cnBase.exec(QStringLiteral("INSERT INTO CATLOCAL (EDO, MPO, LOC, DESCRIP) VALUES ('09', '003', ?, ?)"),
                               {QString::number(i).rightJustified(6, QLatin1Char('0')), nombre});
        }
        t.commit();
    }
};

Base& base()
{
    // Built on the first call only. main passes base() to correBenchmarks, which keeps the 300,000
    // inserts outside every benchmark's timing.
    static Base b;
    return b;
}

// Reading the rows and showing the dialog with its grid painted.
void BM_AbreLocalidades(benchmark::State& state)
{
    Base& b = base();
    ui::ScriptedPrompter p;
    for (auto _ : state) {
        // show plus processEvents lets the dialog paint its grid inside the timing. Reading
        // rowCount keeps the model's work from being discarded.
        auto frm = lookups::PreparaLocalidad(17, QStringLiteral("09"), QStringLiteral("003"), b.estado, p);
        frm->show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(frm->modelo()->rowCount());
        state.PauseTiming();
        // Destroying the form and draining the events it leaves are paused, so only opening is
        // measured.
        frm.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["filas"] = kFilas;
}
BENCHMARK(BM_AbreLocalidades)->Unit(benchmark::kMillisecond)->Iterations(5);

// Reading the rows alone.
void BM_LeeFilas(benchmark::State& state)
{
    Base& b = base();
    // The statement carries its own bound values, so only the query and the row copying are timed,
    // with no dialog.
    const lookups::Sentencia s = lookups::sentenciaLocalidad(QStringLiteral("09"), QStringLiteral("003"));
    for (auto _ : state)
        benchmark::DoNotOptimize(b.estado.cnBase.rows(s.sql, s.valores).size());
}
BENCHMARK(BM_LeeFilas)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LeeFilasDirecto(benchmark::State& state)
{
    Base& b = base();
    const lookups::Sentencia s = lookups::sentenciaLocalidad(QStringLiteral("09"), QStringLiteral("003"));
    for (auto _ : state)
        benchmark::DoNotOptimize(b.estado.cnBase.rows(s.sql, s.valores).size());
}
BENCHMARK(BM_LeeFilasDirecto)->Unit(benchmark::kMillisecond)->Iterations(5);

// One keystroke in a search box of the open dialog: filter, grid reset, paint.
void tecla(benchmark::State& state, int caja, const QStringList& textos)
{
    Base& b = base();
    ui::ScriptedPrompter p;
    // The dialog is opened and painted once, outside the loop. Each timed iteration is then a
    // single keystroke.
    auto frm = lookups::PreparaLocalidad(17, QStringLiteral("09"), QStringLiteral("003"), b.estado, p);
    frm->show();
    QApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        // Cycles through the texts by index modulo their count. With ten texts, iteration 11 types
        // "S" again and narrows from scratch.
        frm->caja(caja)->setText(textos[i++ % textos.size()]);
        QApplication::processEvents();
        benchmark::DoNotOptimize(frm->modelo()->rowCount());
    }
    // 1 when the prompter recorded no entries, meaning no message came up during any of the
    // keystrokes.
    state.counters["sin_mensajes"] = p.entradas().isEmpty() ? 1 : 0;
}

void BM_TeclaDescripcion(benchmark::State& state)
{
    // "contains" over every description, folded; the first keystroke folds the column.
    tecla(state, 3, {"S", "SA", "SAN", "SAN ", "SAN J", "SAN JO", "R", "RO", "ROS", "ROSA"});
}
BENCHMARK(BM_TeclaDescripcion)->Unit(benchmark::kMillisecond);

void BM_TeclaClave(benchmark::State& state)
{
    // Box 2 holds the key. The texts grow digit by digit and then restart with "1".
    tecla(state, 2, {"0", "01", "012", "0123", "1", "12", "123", "1234"});
}
BENCHMARK(BM_TeclaClave)->Unit(benchmark::kMillisecond);

// The first keystroke in the description box also makes the folded copy of
// the descriptions: the slowest keystroke the clerk meets.
void BM_PrimeraTecla(benchmark::State& state)
{
    Base& b = base();
    ui::ScriptedPrompter p;
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh dialog per iteration, built and painted while paused, so the timed "S" is always
        // the first keystroke that dialog receives.
        auto frm = lookups::PreparaLocalidad(17, QStringLiteral("09"), QStringLiteral("003"), b.estado, p);
        frm->show();
        QApplication::processEvents();
        state.ResumeTiming();
        frm->caja(3)->setText(QStringLiteral("S"));
        QApplication::processEvents();
        state.PauseTiming();
        frm.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PrimeraTecla)->Unit(benchmark::kMillisecond)->Iterations(5);

// The filter alone, without the grid.
void BM_FiltroSolo(benchmark::State& state)
{
    Base& b = base();
    // The rows are read once and bound with literal state and municipality values. They are shared
    // through a shared_ptr with the selection below.
    auto filas = std::make_shared<db::RowSet>(
        b.estado.cnBase.rows(lookups::sentenciaLocalidad(QStringLiteral("09"), QStringLiteral("003")).sql,
                             {QStringLiteral("09"), QStringLiteral("003")}));
    // Two boxes: column 0 matched by prefix and column 3 by contains. Only box 3 receives text in
    // the loop.
    lookups::Seleccion s(filas, {{0, 0, ui::IndiceBusqueda::Modo::Prefijo},
                                 {3, 3, ui::IndiceBusqueda::Modo::Contiene}});
    const QStringList textos = {"S", "SA", "SAN", "SAN J", "R", "RO", "ROS"};
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(s.cambiaTexto(3, textos[i++ % textos.size()]));
}
BENCHMARK(BM_FiltroSolo)->Unit(benchmark::kMillisecond);

// The first filter of a fresh list alone: folding the descriptions and filtering.
void BM_PrimerFiltroSolo(benchmark::State& state)
{
    Base& b = base();
    const lookups::Sentencia sl = lookups::sentenciaLocalidad(QStringLiteral("09"), QStringLiteral("003"));
    auto filas = std::make_shared<db::RowSet>(b.estado.cnBase.rows(sl.sql, sl.valores));
    for (auto _ : state) {
        state.PauseTiming();
        // A new selection over the same shared rows is built while paused, so each timed
        // cambiaTexto is that selection's first filter.
        auto s = std::make_unique<lookups::Seleccion>(
            filas, std::vector<lookups::CajaBusqueda>{{3, 3, ui::IndiceBusqueda::Modo::Contiene}});
        state.ResumeTiming();
        benchmark::DoNotOptimize(s->cambiaTexto(3, QStringLiteral("S")));
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PrimerFiltroSolo)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    // The lambda builds the shared locality database, and the QApplication template argument is
    // there because the dialogs need widgets.
    return sintetico::correBenchmarks<QApplication>(argc, argv, [] { base(); });
}
