// Typing into the sheet and picking a condition: the change reaction of a box
// with its catalogue lookup, a record's descriptions, and the ICD-10 picker
// opened over the full list and filtered by one keystroke, on a copy of the
// cached 1,000,000-sheet year database with the full ICD-10 list.
#include "capture/reaccion_hoja.h"
#include "catalogs/frm_listadet.h"
#include "db/database.h"
#include "db/program_state.h"
#include "ui/campo.h"
#include "ui/prompter.h"
#include "ui/rowset_model.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <benchmark/benchmark.h>

#include "banco_main.h"
#include "sintetico.h"

using namespace vel;

namespace {

// Same upper-middle median: {5, 1, 3} sorts to {1, 3, 5} and yields 3. Empty input yields 0.
double mediana(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Says Yes to every question and swallows messages and beeps.
class PrompterMudo : public ui::Prompter {
public:
    void informa(const QString&, const QString&) override {}
    bool pregunta(const QString&, const QString&, bool) override { return true; }
    void error(const QString&, const QString&) override {}
    void beep() override {}
};

struct Base {
    QTemporaryDir dir;
    db::ProgramState estado;
    // Number of four-character causes in CATCIE10, counted once; BM_AbreListadet expects the
    // picker to show exactly this many rows.
    int causas = 0;

    Base()
    {
        // Works on a copy inside the temporary directory, which is removed together with Base.
        const QString ruta = sintetico::copiaBase(sintetico::baseEnCache(1000000), dir.filePath("VELMORIAS0436.db"));
        if (!estado.cnBase.open(ruta))
            qFatal("No se pudo abrir %s", qPrintable(ruta));
        db::Database& db = estado.cnBase;
        db::Transaction tx(db);
        sintetico::cargaCie10(db);
        tx.commit();
        // Counted after the commit, so the ICD-10 rows just loaded are included.
        causas = db.scalar(QStringLiteral("SELECT count(*) FROM CATCIE10 WHERE length(CAUSA) = 4")).toInt();
        db.exec(QStringLiteral("ANALYZE"));
    }

    // A unit and a physician that the synthetic data holds.
    QString novek() { return estado.cnBase.scalar(QStringLiteral("SELECT NOVEK FROM Medicos LIMIT 1")).toString(); }
    // Filters by novek(), so the physician belongs to the same unit; each call runs two queries.
    QString cedula()
    {
        return estado.cnBase.scalar(QStringLiteral("SELECT CEDULA FROM Medicos WHERE NOVEK = ? LIMIT 1"), {novek()}).toString();
    }
};

Base& base()
{
    // Built on first use and shared, so the million-sheet copy is made once per run.
    static Base b;
    return b;
}

// sendEvent delivers the event synchronously, so the handler has run by the time this returns and
// the stack event can go.
void tecla(QWidget* w, Qt::Key k, const QString& texto)
{
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, texto);
    QCoreApplication::sendEvent(w, &e);
}

// One keystroke in a box: the change reaction with its lookup, then whether
// the box moves on.
void reacciona(benchmark::State& state, int caja, const QString& antes, const QString& texto)
{
    Base& b = base();
    PrompterMudo p;
    capture::ReaccionHoja reaccion(b.estado, p);
    // Boxes 5, 23 and 1 are preset so that reactions reading them see a real unit and these
    // values.
    capture::Hoja h;
    h.txt(5) = b.novek();
    h.txt(23) = QStringLiteral("5");
    h.txt(1) = QStringLiteral("2");
    std::vector<double> ms;
    // Odd iterations write texto and even ones antes (J069, J06, J069, ...), so the box always
    // holds a different value from the previous iteration.
    bool alterna = false;
    for (auto _ : state) {
        h.txt(caja) = alterna ? antes : texto;
        alterna = !alterna;
        QElapsedTimer t;
        t.start();
        reaccion.reacciona(h, caja);
        // The advance decision is part of the timed work; DoNotOptimize keeps its result from
        // being discarded.
        benchmark::DoNotOptimize(capture::ReaccionHoja::avanza(h, caja, true, caja));
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    state.counters["mediana_ms"] = mediana(ms);
}

void BM_TeclaCausa(benchmark::State& state)
{
    reacciona(state, 22, QStringLiteral("J06"), QStringLiteral("J069"));
}
BENCHMARK(BM_TeclaCausa)->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_TeclaMedico(benchmark::State& state)
{
    const QString c = base().cedula();
    // The full cedula alternates with its first 14 characters.
    reacciona(state, 0, c.left(14), c);
}
BENCHMARK(BM_TeclaMedico)->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_TeclaUnidad(benchmark::State& state)
{
    const QString n = base().novek();
    reacciona(state, 5, n.left(10), n);
}
BENCHMARK(BM_TeclaUnidad)->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_TeclaEnviadoCascada(benchmark::State& state)
{
    // Alternates "2" and "5" in box 23.
    reacciona(state, 23, QStringLiteral("5"), QStringLiteral("2"));
}
BENCHMARK(BM_TeclaEnviadoCascada)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// A sheet shown: every description of its boxes, governing boxes first.
void BM_DescripcionesHoja(benchmark::State& state)
{
    Base& b = base();
    PrompterMudo p;
    capture::ReaccionHoja reaccion(b.estado, p);
    capture::Hoja h;
    // Each box is set and its reaction run at once, so later boxes see earlier ones. h is never
    // reset, so from the second iteration on each box is rewritten with the value it already
    // holds.
    const std::pair<int, QString> cajas[] = {
        {5, b.novek()}, {0, b.cedula()}, {10, "3"}, {8, "30"}, {62, "1"}, {2, "09"}, {4, "015"}, {11, "8"},
        {28, "1234567890"}, {13, "12"}, {3, "1"}, {14, "1"}, {29, "1"}, {23, "5"}, {1, "2"}, {12, "041234567"},
        {20, "1"}, {31, "J069"}, {22, "J069"}, {17, "8904"}, {18, "01001"}, {65, b.cedula()}};
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        for (const auto& [i, texto] : cajas) {
            h.txt(i) = texto;
            reaccion.reacciona(h, i);
        }
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    state.counters["mediana_ms"] = mediana(ms);
}
BENCHMARK(BM_DescripcionesHoja)->Iterations(500)->Unit(benchmark::kMicrosecond);

void BM_AbreListadet(benchmark::State& state)
{
    Base& b = base();
    PrompterMudo p;
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // A new picker is built each iteration, shown and given one event pass, so its first paint
        // falls inside the time. The row count is checked only after the clock is read.
        auto f = catalogs::PreparaListadet(catalogs::kListaDetAfeccion, b.estado.cnBase, p);
        f->show();
        QCoreApplication::processEvents();
        ms.push_back(t.nsecsElapsed() / 1e6);
        if (f->modelo()->rowCount() != b.causas)
            state.SkipWithError("el catálogo no se leyó completo");
    }
    state.counters["mediana_ms"] = mediana(ms);
    state.counters["filas"] = b.causas;
}
BENCHMARK(BM_AbreListadet)->Iterations(30)->Unit(benchmark::kMillisecond);

// One key typed into a search box over the whole list, and the grid painted.
void filtra(benchmark::State& state, int indice, Qt::Key k, const QString& texto)
{
    Base& b = base();
    PrompterMudo p;
    auto f = catalogs::PreparaListadet(catalogs::kListaDetAfeccion, b.estado.cnBase, p);
    f->show();
    QCoreApplication::processEvents();
    // The search boxes are found by object name: txtDatos_0 and txtDatos_1 in the two benchmarks
    // below.
    auto* caja = f->findChild<ui::CampoTexto*>(QStringLiteral("txtDatos_%1").arg(indice));
    std::vector<double> ms;
    for (auto _ : state) {
        // Focus is set again each iteration, before the clock starts.
        caja->setFocus();
        QElapsedTimer t;
        t.start();
        tecla(caja, k, texto);
        QCoreApplication::processEvents();
        ms.push_back(t.nsecsElapsed() / 1e6);
        // The Backspace that removes the typed letter runs with timing paused, so each iteration
        // starts from the unfiltered list and only the narrowing is measured.
        state.PauseTiming();
        tecla(caja, Qt::Key_Backspace, QString());
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["mediana_ms"] = mediana(ms);
}

void BM_FiltraClave(benchmark::State& state)
{
    filtra(state, 0, Qt::Key_J, QStringLiteral("J"));
}
BENCHMARK(BM_FiltraClave)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_FiltraDescripcion(benchmark::State& state)
{
    filtra(state, 1, Qt::Key_E, QStringLiteral("E"));
}
BENCHMARK(BM_FiltraDescripcion)->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace

// Uses QApplication because these benchmarks show widgets.
VELMORIAS_BENCHMARK_MAIN(QApplication)
