// The capture window over a million sheets, offscreen: opening, moving,
// storing a sheet, refreshing its lists, and "Grabar" on to the next sheet.
#include "capture/almacen.h"
#include "capture/frm_velmorias.h"
#include "capture/listas_trabajo.h"
#include "db/database.h"
#include "db/fechas.h"
#include "db/program_state.h"
#include "ui/barra.h"
#include "ui/prompter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <sqlite3.h>

#include "banco_main.h"
#include "sintetico.h"

using namespace vel;

namespace {

// Upper-middle median of a sorted copy; 0 when there are no samples.
double mediana(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Elapsed time in milliseconds, e.g. 2,500,000 ns gives 2.5.
double ms(const QElapsedTimer& t)
{
    return t.nsecsElapsed() / 1e6;
}

// Answers Yes and keeps the text of the last message or error in ultimo. BM_GrabarSiguiente clears
// it before each save and treats any text there afterwards as a failure.
class PrompterSi : public ui::Prompter {
public:
    void informa(const QString& t, const QString&) override { ultimo = t; }
    bool pregunta(const QString&, const QString&, bool) override { return true; }
    void error(const QString& t, const QString&) override { ultimo = t; }
    void beep() override {}
    QString ultimo;
};

// One writable copy of the cached million-sheet database for the whole run.
struct Base {
    QTemporaryDir dir;
    db::ProgramState estado;
    PrompterSi prompter;

    Base()
    {
        const QString ruta = dir.filePath(QStringLiteral("VELMORIAS0436.db"));
        sintetico::copiaBase(sintetico::baseEnCache(1000000), ruta);
        // Points the program state's root at the temporary directory that holds the copy.
        estado.setRaiz(dir.path());
        if (!estado.cnBase.open(ruta))
            qFatal("No se pudo abrir %s", qPrintable(ruta));
    }
};

Base& base()
{
    // Built on first use and shared by every benchmark here, so the sheets one benchmark stores
    // remain in the database the later ones read.
    static Base b;
    return b;
}

// Each window gets the fixed clock 2004-12-31 and a 1200x700 size. It is not opened here; callers
// run AbreCaptura themselves.
std::unique_ptr<capture::FrmVelmorias> ventana()
{
    Base& b = base();
    auto w = std::make_unique<capture::FrmVelmorias>(b.estado, b.prompter);
    w->reglas().setReloj([] { return QDate(2004, 12, 31); });
    w->resize(1200, 700);
    return w;
}

// A bare read of the ordered keys, straight through the engine.
double lecturaDesnuda()
{
    sqlite3* h = base().estado.cnBase.handle();
    sqlite3_stmt* st = nullptr;
    // Reads the same key columns, ordered by unit, discharge date and folio.
    const char* sql = "SELECT NOVEK, FOLIO, FECHAALTA FROM VELMORIAS ORDER BY NOVEK, FECHAALTA, FOLIO";
    QElapsedTimer t;
    t.start();
    sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
    // Summing the byte lengths of the three columns makes every value be produced, and
    // DoNotOptimize on n and the text keeps the loop from being dropped.
    qint64 n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        n += sqlite3_column_bytes(st, 0) + sqlite3_column_bytes(st, 1) + sqlite3_column_bytes(st, 2);
        benchmark::DoNotOptimize(sqlite3_column_text(st, 0));
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(n);
    return ms(t);
}

void BM_AbreCaptura(benchmark::State& state)
{
    // The first opening of a database made before the order index adds it.
    {
        // The window lives only inside this block, so the timed loop below starts with no window
        // and with the index already made.
        QElapsedTimer t;
        t.start();
        ventana()->AbreCaptura();
        state.counters["primera_ms"] = ms(t);
    }
    std::vector<double> abre, desnuda;
    for (auto _ : state) {
        // The bare read runs in each iteration before the window is built. razon divides the two
        // medians: 300 ms to open against 120 ms to read gives 2.5.
        desnuda.push_back(lecturaDesnuda());
        auto w = ventana();
        QElapsedTimer t;
        t.start();
        if (!w->AbreCaptura())
            state.SkipWithError("no abrió");
        abre.push_back(ms(t));
    }
    state.counters["abre_ms"] = mediana(abre);
    state.counters["lectura_ms"] = mediana(desnuda);
    state.counters["razon"] = mediana(abre) / mediana(desnuda);
}
BENCHMARK(BM_AbreCaptura)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_Navegacion(benchmark::State& state)
{
    auto w = ventana();
    w->AbreCaptura();
    std::vector<double> pasos, localiza;
    int i = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // i runs from 1. Multiples of 7 press button 4, other multiples of 5 press 1, and the rest
        // press 3; i = 35 takes 4 because the 7 test comes first.
        w->tbrDatos_ButtonClick(++i % 7 == 0 ? 4 : (i % 5 == 0 ? 1 : 3));
        pasos.push_back(ms(t));
    }
    // Locating by key: sheets far apart in the order.
    auto& rs = w->rsVelmorias();
    std::vector<ui::LlaveHoja> llaves;
    // Rowids are visited out of order so each locate jumps far from the previous one; each is
    // turned into its NOVEK, FOLIO, FECHAALTA key.
    for (int p : {900000, 10, 500000, 250000, 750000, 42}) {
        llaves.push_back(ui::LlaveHoja{});
        const db::RowSet r = base().estado.cnBase.rows(
            QStringLiteral("SELECT NOVEK, FOLIO, FECHAALTA FROM VELMORIAS WHERE rowid = ?"), {p});
        llaves.back() = {r.text(0, 0), r.text(0, 1), r.text(0, 2)};
    }
    // Five rounds of six keys give 30 samples, taken after the framework's loop so they are not in
    // its time.
    for (int vuelta = 0; vuelta < 5; ++vuelta)
        for (const auto& k : llaves) {
            QElapsedTimer t;
            t.start();
            // Locating, updating the position and filling the boxes are timed together as one
            // move.
            rs.localiza(k);
            w->Actualiza_Ubicacion();
            w->LlenaDatos();
            localiza.push_back(ms(t));
        }
    state.counters["paso_ms"] = mediana(pasos);
    state.counters["localiza_ms"] = mediana(localiza);
}
BENCHMARK(BM_Navegacion)->Iterations(300)->Unit(benchmark::kMillisecond);

// Keystrokes in the condition entry box of a new sheet: key filter, change
// reaction with its lookup, and the advance decision (queued, not run).
void BM_TeclaVentana(benchmark::State& state)
{
    auto w = ventana();
    w->AbreCaptura();
    // The window is shown and made active so focus and key delivery work as for a user; button 5
    // then gives the new sheet.
    w->show();
    QApplication::setActiveWindow(w.get());
    w->tbrDatos_ButtonClick(5);
    capture::CajaCaptura* c = w->txtDatos(22);
    std::vector<double> teclas;
    const QString codigo = QStringLiteral("J069");
    for (auto _ : state) {
        c->setFocus();
        c->clear();
        QCoreApplication::processEvents();
        // Each character is sent as its own KeyPress and only sendEvent is timed, so every sample
        // is one key.
        for (QChar ch : codigo) {
            QKeyEvent e(QEvent::KeyPress, ch.unicode(), Qt::NoModifier, QString(ch));
            QElapsedTimer t;
            t.start();
            QCoreApplication::sendEvent(c, &e);
            teclas.push_back(ms(t));
        }
        // Success means the typed code is in the box and label 119 is not empty.
        if (c->text() != codigo || w->lblDatos(119)->text().isEmpty())
            state.SkipWithError("the keys did not reach the box");
        QCoreApplication::processEvents();   // the queued move and its leave check
    }
    state.counters["tecla_ms"] = mediana(teclas);
    std::sort(teclas.begin(), teclas.end());
    // The sorted samples are indexed at 95%: 200 iterations of four keys give 800 samples and
    // index 760.
    state.counters["tecla_p95_ms"] = teclas[teclas.size() * 95 / 100];
}
BENCHMARK(BM_TeclaVentana)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_RefrescaListas(benchmark::State& state)
{
    auto w = ventana();
    w->AbreCaptura();
    std::vector<double> v;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // Each list's edited flag is cleared before its refresh. Button 3 is pressed after the
        // clock is read, outside the measured refresh.
        for (capture::Lista l : {capture::Lista::Afecciones, capture::Lista::Procedimientos, capture::Lista::Medicos,
                                 capture::Lista::Medicamentos})
            w->listas().setEditada(l, false);
        w->RefrescaGridAfecciones();
        w->RefrescaGridProcedimientos();
        w->RefrescaGridMedicos();
        w->RefrescaGridMedicamentos();
        v.push_back(ms(t));
        w->tbrDatos_ButtonClick(3);
    }
    state.counters["cuatro_listas_ms"] = mediana(v);
}
BENCHMARK(BM_RefrescaListas)->Iterations(200)->Unit(benchmark::kMillisecond);

// The same sheet stored by the window's store and by the generator's plain inserts.
void BM_Guarda(benchmark::State& state)
{
    db::Database& db = base().estado.cnBase;
    // The working lists are set up once: all are marked edited, then three conditions, two
    // procedures, one medication and one physician are added. Every store below reuses them.
    capture::ListasTrabajo listas(db);
    listas.setTodasEditadas(true);
    listas.asegura();
    for (const char* a : {"J069", "R509", "A090"})
        listas.agrega(capture::Lista::Afecciones, {QString::fromLatin1(a)});
    for (const char* p : {"8904", "8703"})
        listas.agrega(capture::Lista::Procedimientos, {QString::fromLatin1(p)});
    listas.agrega(capture::Lista::Medicamentos, {QStringLiteral("01234")});
    listas.agrega(capture::Lista::Medicos, {QStringLiteral("ZZ"), QStringLiteral("000000001234567")});

    capture::Hoja h;
    const std::pair<int, const char*> cajas[] = {
        {5, "ZZBENCH0001"}, {0, "000000001234567"}, {24, "07"}, {25, "05"}, {26, "09"}, {27, "30"},
        {59, "PEREZ"}, {60, "LOPEZ"}, {61, "JUAN"}, {15, "PELJ800101HDFRPN09"}, {8, "30"}, {10, "3"}, {62, "1"},
        {2, "09"}, {4, "015"}, {11, "1"}, {3, "1"}, {14, "1"}, {29, "1"}, {23, "1"}, {31, "J069"},
        {19, "2"}, {35, "3 MARZO"}};
    for (const auto& [i, t] : cajas)
        h.txt(i) = QString::fromUtf8(t);
    h.msk(0) = QStringLiteral("10/03/2004");
    h.msk(2) = QStringLiteral("10/03/2004");

    std::vector<double> alta, generador;
    int folio = 0;
    for (auto _ : state) {
        // Folios A0000001, A0000002, ... go to the window's store, and B with the same number to
        // the generator's, so the two never share a key.
        h.txt(6) = QStringLiteral("A%1").arg(++folio, 7, 10, QLatin1Char('0'));
        QElapsedTimer t;
        t.start();
        // The window's store, with today fixed at 2004-12-31.
        capture::Alta_Velmoria(db, h, QDate(2004, 12, 31));
        alta.push_back(ms(t));

        // The generator's row is built from the same boxes in its own column order, with fixed
        // values between them and the same child lists.
        sintetico::Hoja s;
        s.valores = {h.txt(5), QStringLiteral("B%1").arg(folio, 7, 10, QLatin1Char('0')), h.txt(0),
                     QStringLiteral("2004-03-10")};
        for (int i : {59, 60, 61, 15})
            s.valores << h.txt(i);
        s.valores << 30;
        for (int i : {10, 62, 2, 4, 11, 28, 13, 3, 14, 29, 23, 1, 12, 31, 20, 21})
            s.valores << h.txt(i);
        s.valores << 0 << QStringLiteral("2004-03-10") << 2 << 3;
        for (int i : {24, 25, 26, 27})
            s.valores << h.txt(i);
        s.valores << QStringLiteral("2004-12-31");
        s.afecciones = {"J069", "R509", "A090"};
        s.procedimientos = {"8904", "8703"};
        s.medicamentos = {"01234"};
        s.interconsultas = {"000000001234567"};
        QElapsedTimer g;
        g.start();
        {
            // The generator's insert gets its own transaction, and its commit falls inside the
            // time.
            db::Transaction tx(db);
            sintetico::guardaHoja(db, s);
            tx.commit();
        }
        generador.push_back(ms(g));
    }
    state.counters["alta_ms"] = mediana(alta);
    state.counters["generador_ms"] = mediana(generador);
    // razon above 1 means the window's store is slower than plain inserts: 6 ms against 4 ms gives
    // 1.5.
    state.counters["razon"] = mediana(alta) / mediana(generador);
}
BENCHMARK(BM_Guarda)->Iterations(300)->Unit(benchmark::kMillisecond);

// "Grabar" of a typed new sheet, answered Yes, up to the next clean sheet.
void BM_GrabarSiguiente(benchmark::State& state)
{
    Base& b = base();
    db::Database& db = b.estado.cnBase;
    auto w = ventana();
    w->AbreCaptura();
    // A stored sheet without a death certificate, typed again under new folios.
    const db::RowSet r = db.rows(QStringLiteral(
        "SELECT NOVEK, FOLIO, FECHAALTA FROM VELMORIAS WHERE ifnull(MP, '') <> '2' AND rowid > 1000 LIMIT 1"));
    w->rsVelmorias().localiza({r.text(0, 0), r.text(0, 1), r.text(0, 2)});
    w->LlenaDatos();
    // Read once as the model; button 5 then leaves it for a new sheet.
    const capture::Hoja modelo = w->hojaActual(true);
    w->tbrDatos_ButtonClick(5);
    std::vector<double> v;
    int folio = 0;
    for (auto _ : state) {
        // Building the sheet, applying it to the window and filling its lists are untimed; only
        // Grabar is measured.
        state.PauseTiming();
        capture::Hoja h = modelo;
        // Folio 1 becomes "90000001", folio 2 "90000002", and so on.
        h.txt(6) = QStringLiteral("9%1").arg(++folio, 7, 10, QLatin1Char('0'));
        h.txt(35).clear();
        h.txt(19).clear();
        h.bAlta = true;
        // The enabled flags come from the window's current sheet, then nine boxes are enabled only
        // where the model holds text.
        const capture::Hoja antes = w->hojaActual(false);
        h.txtHabilitada = antes.txtHabilitada;
        for (int i : {28, 13, 14, 29, 1, 12, 20, 21, 30})
            h.txtHabilitada[static_cast<size_t>(i)] = !h.txt(i).isEmpty();
        w->aplicaHoja(antes, h);
        for (const auto& a : modelo.afecciones)
            w->agregaEnLista(capture::Lista::Afecciones, {a.AFECCION});
        for (const auto& p : modelo.procedimientos)
            w->agregaEnLista(capture::Lista::Procedimientos, {p.PROCEDIMIENTO});
        for (const auto& m : modelo.medicamentos)
            w->agregaEnLista(capture::Lista::Medicamentos, {m});
        for (const auto& m : modelo.medicos)
            w->agregaEnLista(capture::Lista::Medicos, {m.NOVEK, m.CEDULA});
        b.prompter.ultimo.clear();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        w->tbrDatos_ButtonClick(8);
        v.push_back(ms(t));
        // Grabar succeeded when no message was captured and box 6 came back empty. A failure stops
        // the loop with break.
        if (!b.prompter.ultimo.isEmpty() || w->txtDatos(6)->text() != QString()) {
            state.SkipWithError(qPrintable(QStringLiteral("no se grabó: ") + b.prompter.ultimo));
            break;
        }
    }
    state.counters["grabar_ms"] = mediana(v);
}
BENCHMARK(BM_GrabarSiguiente)->Iterations(100)->Unit(benchmark::kMillisecond);

} // namespace

VELMORIAS_BENCHMARK_MAIN(QApplication)
