// Validating a sheet: the whole-record validation, and the leave-time checks
// of its conditions and procedures, over a full-size ICD-10 catalogue and a
// year database of stored sheets.
#include "capture/reglas_hoja.h"
#include "db/database.h"
#include "db/program_state.h"
#include "ui/prompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>

#include "banco_main.h"
#include "sintetico.h"

using namespace vel;

namespace {

// Sorts a private copy and takes the element at size/2, so an even count gives the upper of the
// two middle values: {4, 1, 3, 2} sorts to {1, 2, 3, 4} and yields 3. An empty vector yields 0.
double mediana(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A prompter that answers every question Yes and shows nothing.
class PrompterMudo : public ui::Prompter {
public:
    void informa(const QString&, const QString&) override {}
    // Answering Yes means any confirmation the rules raise while checking is taken as accepted, so
    // a run never waits on a user.
    bool pregunta(const QString&, const QString&, bool) override { return true; }
    void error(const QString&, const QString&) override {}
    void beep() override {}
};

constexpr int kHojasGuardadas = 50000;

// One year database for every benchmark: the template, the full ICD-10 list,
// the rows the sheet needs and 50,000 stored sheets.
struct Base {
    QTemporaryDir dir;
    db::ProgramState estado;

    Base()
    {
        const QString ruta = dir.filePath(QStringLiteral("VELMORIAS0436.db"));
        sintetico::copiaPlantilla(ruta);
        if (!estado.cnBase.open(ruta))
            qFatal("No se pudo abrir %s", qPrintable(ruta));
        db::Database& db = estado.cnBase;
        // Every catalogue row and stored sheet goes in under this one transaction, which is
        // committed before ANALYZE so the statistics see all the rows.
        db::Transaction tx(db);

        sintetico::cargaCie10(db);
        // These are the unit, state and municipality that the complete sheet refers to; INSERT OR
        // REPLACE keeps this from failing if the template already holds these keys.
        db.exec(QStringLiteral("INSERT OR REPLACE INTO CATNOVEK (NOVEK, DESCUNIDAD) VALUES ('36HG0000011', 'HOSPITAL')"));
        db.exec(QStringLiteral("INSERT OR REPLACE INTO CATESTADOS (EDO, DESCRIP) VALUES ('09', 'CIUDAD DE MEXICO')"));
        db.exec(QStringLiteral("INSERT OR REPLACE INTO CATMPO (EDO, MPO, DESCRIP) VALUES ('09', '015', 'CUAUHTEMOC')"));
        for (const char* p : {"8904", "9904", "8703"})
            db.exec(QStringLiteral("INSERT OR REPLACE INTO CATCIE9MC (CVE_PROC, DESCRIP) VALUES (?, 'PROCEDIMIENTO')"),
                    {QString::fromLatin1(p)});

        const QDate inicio(2003, 12, 26);
        for (int i = 0; i < kHojasGuardadas; ++i) {
            // Every 30th sheet gets a certificate of "04" plus seven digits of i (i = 60 gives
            // "040000060") and is stored with ENVIADOA "5"; the rest have none and "1". Folios
            // count up from "00000001", and discharge dates cycle through 360 days from
            // 2003-12-26, the last being 2004-12-19.
            const QString cert = i % 30 == 0 ? QStringLiteral("04%1").arg(i, 7, 10, QLatin1Char('0')) : QString();
            db.exec(QStringLiteral("INSERT INTO VELMORIAS (NOVEK, FOLIO, FECHAALTA, CERTIFICADO, ENVIADOA) "
                                   "VALUES ('36HG0000011', ?, ?, ?, ?)"),
                    {QStringLiteral("%1").arg(i + 1, 8, 10, QLatin1Char('0')), inicio.addDays(i % 360).toString(Qt::ISODate),
                     cert, cert.isEmpty() ? QStringLiteral("1") : QStringLiteral("5")});
        }
        tx.commit();
        db.exec(QStringLiteral("ANALYZE"));
    }
};

Base& base()
{
    // It is built on the first call, which mide makes before its timed loop, and shared by all
    // three benchmarks, so the database is loaded once per run.
    static Base b;
    return b;
}

// A complete sheet with five conditions and three procedures, as typed.
capture::Hoja hojaCompleta(bool defuncion)
{
    capture::Hoja h;
    h.bAlta = true;
    h.bPreguntaEstancia = true;
    // Pairs of box index and text. Box 5 is the unit that Base inserts, and box 31 repeats the
    // first condition, J069.
    const std::pair<int, const char*> cajas[] = {
        {5, "36HG0000011"}, {0, "000000001234567"}, {6, "900001"}, {24, "7"}, {25, "5"}, {26, "9"}, {27, "30"},
        {59, "PEREZ"}, {60, "LOPEZ"}, {61, "JUAN"}, {15, "PELJ800101HDFRPN09"}, {8, "30"}, {10, "3"}, {62, "1"},
        {2, "9"}, {4, "15"}, {11, "1"}, {3, "1"}, {14, "1"}, {29, "1"}, {23, "1"}, {31, "J069"}};
    for (const auto& [i, t] : cajas)
        h.txt(i) = QString::fromUtf8(t);
    // Both masked dates are 10/03/2004, earlier than the fixed clock of 2004-12-31 that mide sets.
    h.msk(0) = QStringLiteral("10/03/2004");
    h.msk(2) = QStringLiteral("10/03/2004");
    // The death variant puts "5" in box 23, the same value as the ENVIADOA that Base stores for
    // sheets with a certificate. Its certificate "049999999" is carried by no stored sheet, since
    // the stored ones stop at "040049980".
    if (defuncion) {
        h.txt(23) = QStringLiteral("5");
        h.txt(1) = QStringLiteral("2");
        h.txt(12) = QStringLiteral("049999999");
    }
    for (int i : {20, 21, 30})
        h.deshabilita(i);
    int n = 0;
    for (const char* c : {"J069", "R509", "J029", "R51X", "J209"})
        h.afecciones.push_back({++n, QString::fromLatin1(c)});
    n = 0;
    for (const char* p : {"8904", "9904", "8703"})
        h.procedimientos.push_back({++n, QString::fromLatin1(p)});
    return h;
}

// With conCampos set, the checks made on leaving each condition, the principal condition and each
// procedure run before the whole-record check. Only the work after copying the model is timed.
void mide(benchmark::State& state, bool defuncion, bool conCampos)
{
    Base& b = base();
    PrompterMudo prompter;
    capture::ReglasHoja reglas(b.estado, prompter);
    // A fixed today keeps every date comparison the same from run to run.
    reglas.setReloj([] { return QDate(2004, 12, 31); });
    const capture::Hoja modelo = hojaCompleta(defuncion);
    std::vector<double> ms;
    for (auto _ : state) {
        // A fresh copy is taken each iteration, since procedures are written into box 17 below and
        // the checks may also change the sheet.
        capture::Hoja h = modelo;
        QElapsedTimer t;
        t.start();
        if (conCampos) {
            // What leaving each list entry and the principal condition checks.
            for (const capture::RenglonAfeccion& a : h.afecciones)
                benchmark::DoNotOptimize(reglas.ValidaCausa(h, a.AFECCION, 22));
            benchmark::DoNotOptimize(reglas.ValidaCausa(h, h.txt(31), 31));
            for (const capture::RenglonProcedimiento& p : h.procedimientos) {
                // Each procedure is placed in box 17 before ValidaDiagnostico reads that box.
                h.txt(17) = p.PROCEDIMIENTO;
                benchmark::DoNotOptimize(reglas.ValidaDiagnostico(h, 17, 11, capture::kCampoSelProcedimiento));
            }
        }
        const capture::Verificacion v = reglas.ChecaDatos_Velmorias(h);
        // A rejected sheet flags the benchmark as failed; that iteration's time is still recorded.
        if (v.rechazada)
            state.SkipWithError("la hoja fue rechazada");
        // Converts nanoseconds to milliseconds: 1,250,000 ns becomes 1.25.
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    state.counters["mediana_ms"] = mediana(ms);
}

void BM_ChecaDatos(benchmark::State& state)
{
    mide(state, false, false);
}
BENCHMARK(BM_ChecaDatos)->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_ChecaDatosDefuncion(benchmark::State& state)
{
    mide(state, true, false);
}
BENCHMARK(BM_ChecaDatosDefuncion)->Iterations(500)->Unit(benchmark::kMicrosecond);

void BM_HojaConCamposYChecaDatos(benchmark::State& state)
{
    mide(state, false, true);
}
BENCHMARK(BM_HojaConCamposYChecaDatos)->Iterations(2000)->Unit(benchmark::kMicrosecond);

} // namespace

VELMORIAS_BENCHMARK_MAIN(QCoreApplication)
