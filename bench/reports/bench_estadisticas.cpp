// Procedures, national list, principal causes, age/sex and the notification
// and folio listings over 1,000,000 synthetic sheets. Each computation (the
// selection into its work tables plus the report's rows) is compared with
// the sqlite3 program running one GROUP BY of the same selection on the same
// file in the same run (target: within 3x), over the whole year and over one
// quarter for three units; the PDF figures have absolute targets.
//
//     VELMORIAS_BENCH_CACHE=<carpeta> build/bench/bench_estadisticas

#include "db/database.h"
#include "db/program_state.h"
#include "report/reporte.h"
#include "reports/edad_sexo.h"
#include "reports/lista_qz.h"
#include "reports/notificacion.h"
#include "reports/principales_causas.h"
#include "reports/procedimientos.h"
#include "reports/seleccion.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>

#include "banco_main.h"
#include "sintetico.h"
#include "base_reportes.h"

using namespace vel;
using namespace vel::reports;

namespace {

using Base = banco::BaseReportes;

// A function-local static, so the year is copied and its units are queried only on the first call,
// which main makes before any benchmark runs. The false argument keeps the unit count off stderr.
Base& base()
{
    static Base b(false);
    return b;
}

// Times the sqlite3 program on the same copied file the reports read, so both sides see the same
// data and page cache.
double referencia(const QString& sql) { return banco::referenciaSqlite(base().ruta, sql); }

// Always records segundos. A positive ref adds referencia and razon = s / ref: for example 6 s
// against a 2 s reference gives 3.00, the limit. A ref of 0 means there is no reference, and meta
// is printed as the absolute target in seconds.
void informa(benchmark::State& st, const QString& que, double s, double ref, double meta)
{
    st.counters["segundos"] = s;
    if (ref > 0) {
        st.counters["referencia"] = ref;
        st.counters["razon"] = s / ref;
        std::fprintf(stderr, "%-48s %8.2f s  ref %8.2f s  ratio %5.2f (target <= 3)\n", qPrintable(que), s, ref, s / ref);
    } else {
        std::fprintf(stderr, "%-48s %8.2f s  (target <= %.0f s)\n", qPrintable(que), s, meta);
    }
}

// Whole year (every unit), one quarter of three units, or one month of one unit.
enum class Alcance { Anio, Trimestre, Mes };

// Starts from every unit, right and group with no dates, which is the whole-year case. A quarter
// adds 01/01–31/03/2004 and the first three units in key order. A month adds 01/03–31/03/2004 and
// only the first unit. Fewer units are taken when the base has fewer.
Elecciones elecciones(VentanaReporte v, Alcance a)
{
    Elecciones el;
    el.ventana = v;
    el.todasUnidades = true;
    el.todosDerechos = true;
    el.todosGrupos = true;
    if (a == Alcance::Anio)
        return el;
    el.fechaIni = a == Alcance::Mes ? QStringLiteral("01/03/2004") : QStringLiteral("01/01/2004");
    el.fechaFin = QStringLiteral("31/03/2004");
    el.todasUnidades = false;
    const int n = a == Alcance::Mes ? 1 : 3;
    for (int i = 0; i < n && i < base().unidades.size(); ++i)
        el.unidades.append({base().unidades[i], QString(), true});
    // Windows that choose their unit from a combo also get the first unit there; donde is told
    // about this so the reference stays on that one unit.
    if (configVentana(v).unidades == FormaUnidades::Combo)
        el.unidadCombo = el.textoCombo = base().unidades.value(0);
    return el;
}

// The reference's WHERE for the same selection.
QString donde(Alcance a, bool combo)
{
    // The literal 1 is a WHERE that every row satisfies, so the whole-year reference scans the
    // full table.
    if (a == Alcance::Anio)
        return QStringLiteral("1");
    QStringList q;
    // The unit count matches the selection: one unit for a month or a combo window, otherwise up
    // to three. The date bounds compare FECHAALTA as text against ISO dates, and the exclusive
    // '2004-04-01' bound still takes in 31 March.
    for (int i = 0; i < (a == Alcance::Mes || combo ? 1 : 3) && i < base().unidades.size(); ++i)
        q << QLatin1Char('\'') + base().unidades[i] + QLatin1Char('\'');
    return QStringLiteral("e.FECHAALTA >= '%1' AND e.FECHAALTA < '2004-04-01' AND e.NOVEK IN (%2)")
        .arg(a == Alcance::Mes ? QStringLiteral("2004-03-01") : QStringLiteral("2004-01-01"), q.join(QLatin1Char(',')));
}

// A shared FROM clause with the sheet aliased as e and its unit catalogue as c, so each reference
// can append further joins and a WHERE.
const QString kVel = QStringLiteral("FROM VELMORIAS e LEFT JOIN CATNOVEK c ON c.NOVEK = e.NOVEK ");
// Ties a per-sheet table aliased x to its sheet through the three key columns NOVEK, FOLIO and
// FECHAALTA.
const QString kUneHoja = QStringLiteral("x.NOVEK = e.NOVEK AND x.FOLIO = e.FOLIO AND x.FECHAALTA = e.FECHAALTA");

// A report under test holds the window it runs as, extra selection options, genera to build the
// ReportJob from the guard, choices and row count, and referencia to build the comparable sqlite3
// GROUP BY from a WHERE text.
struct Caso {
    const char* nombre;
    VentanaReporte ventana;
    ExtrasSeleccion extras;
    std::function<report::ReportJob(GuardaTablas&, const Elecciones&, qint64)> genera;
    std::function<QString(const QString&)> referencia; // from the WHERE text
};

// The vector is built once by an immediately invoked lambda. The index is a benchmark's first
// argument and must lie in 0..5. BM_Pdf relies on this order, treating indices 4 and 5 as the
// listings.
const Caso& caso(int i)
{
    static const std::vector<Caso> casos = [] {
        std::vector<Caso> c;
        c.push_back({"procedures, detailed", VentanaReporte::ProcMed, {},
                     [](GuardaTablas& g, const Elecciones& el, qint64) {
                         return trabajoProcedimientos(base().estado, el, LayoutProc::Detallado, TipoProced::Todos,
                                                      filasProcedimientos(g, el, LayoutProc::Detallado, TipoProced::Todos));
                     },
                     [](const QString& w) {
                         return QStringLiteral("SELECT c.CEDOCVE, x.PROMED, e.SEXO, count(*) FROM PROCEDIMIENTOS x JOIN "
                                               "VELMORIAS e ON %1 LEFT JOIN CATNOVEK c ON c.NOVEK = e.NOVEK WHERE %2 "
                                               "GROUP BY 1, 2, 3")
                             .arg(kUneHoja, w);
                     }});
        c.push_back({"national list", VentanaReporte::ListaQZ, {},
                     [](GuardaTablas& g, const Elecciones& el, qint64) {
                         return trabajoListaQZ(base().estado, el, filasListaQZ(g));
                     },
                     [](const QString& w) {
                         return QStringLiteral("SELECT c.CEDOCVE, l.KQ_MORBI, e.SEXO, count(*) %1 JOIN CATCIE10 l ON "
                                               "l.CAUSA = e.AFECPRIN WHERE %2 GROUP BY 1, 2, 3")
                             .arg(kVel, w);
                     }});
        c.push_back({"principal causes", VentanaReporte::PrinCausas, {},
                     [](GuardaTablas& g, const Elecciones& el, qint64 n) {
                         // Only this case and the national list use n, the count returned by
                         // GeneraTablasPaso in corre.
                         return trabajoPrinCausas(base().estado, el, false, n, filasPrinCausas(g.db(), false));
                     },
                     [](const QString& w) {
                         return QStringLiteral("SELECT l.PRINMORBI, e.SEXO, count(*) %1 LEFT JOIN CATCIE10 l ON "
                                               "l.CAUSA = e.AFECPRIN WHERE %2 GROUP BY 1, 2")
                             .arg(kVel, w);
                     }});
        c.push_back({"age and sex", VentanaReporte::PantallaUno, {},
                     [](GuardaTablas& g, const Elecciones& el, qint64) {
                         return trabajoPantallaUno(base().estado, el, false, filasEdadSexo(g.db(), el, nullptr));
                     },
                     [](const QString& w) {
                         return QStringLiteral("SELECT e.CVEEDAD, e.EDAD, e.SEXO, e.ENVIADOA, count(*) %1 WHERE %2 "
                                               "GROUP BY 1, 2, 3, 4")
                             .arg(kVel, w);
                     }});
        c.push_back({"notification listing", VentanaReporte::PantallaDos, {},
                     [](GuardaTablas& g, const Elecciones& el, qint64) {
                         // All four notification types are enabled, so the listing and its
                         // reference cover every sheet of the selection.
                         const TiposNotificacion t{true, true, true, true};
                         return trabajoNotificacion(base().estado, el, t, filasNotificacion(g.db(), el, t));
                     },
                     [](const QString& w) {
                         return QStringLiteral("SELECT e.NOVEK, e.FOLIO, e.FECHAALTA, count(x.AFEC) %1 LEFT JOIN "
                                               "AFECCIONES x ON %2 WHERE %3 GROUP BY 1, 2, 3")
                             .arg(kVel, kUneHoja, w);
                     }});
        // The folio listing runs as the same window as age and sex, but with modoFolios set and
        // rows from filasFolios. Its reference keeps only sheets whose trimmed ENVIADOA is '5'.
        ExtrasSeleccion folios;
        folios.modoFolios = true;
        c.push_back({"folio listing", VentanaReporte::PantallaUno, folios,
                     [](GuardaTablas& g, const Elecciones& el, qint64) {
                         return trabajoPantallaUno(base().estado, el, true, filasFolios(g.db(), el));
                     },
                     [](const QString& w) {
                         return QStringLiteral("SELECT e.NOVEK, e.FOLIO, e.FECHAALTA, count(x.AFEC) %1 LEFT JOIN "
                                               "AFECCIONES x ON %2 WHERE TRIM(e.ENVIADOA) = '5' AND %3 GROUP BY 1, 2, 3")
                             .arg(kVel, kUneHoja, w);
                     }});
        return c;
    }();
    return casos[size_t(i)];
}

// The timer covers the whole path: opening the guard, the work-table step, the rows, the job,
// releasing the guard and, when pdf is not empty, writing the PDF. An empty pdf therefore times
// the computation alone.
double corre(const Caso& c, const Elecciones& el, const QString& pdf)
{
    QElapsedTimer t;
    t.start();
    GuardaTablas guarda(base().estado.cnBase);
    // As the windows run them: only the national list and the principal causes
    // go through their work table.
    const bool directo = c.ventana != VentanaReporte::ListaQZ && c.ventana != VentanaReporte::PrinCausas;
    // Windows run directly skip the work-table step and pass n = 1.
    const qint64 n = directo ? 1 : GeneraTablasPaso(guarda, el, c.extras);
    report::ReportJob job = c.genera(guarda, el, n);
    // The job is fully built before the guard is released; the PDF is written only afterwards.
    guarda.suelta();
    if (!pdf.isEmpty())
        job.toPdf(pdf);
    return t.nsecsElapsed() / 1e9;
}

// range(0) picks the case, and range(1) picks the whole year (0) or a quarter (1). Only the
// report's own time is given as the iteration time; the sqlite3 reference is timed afterwards and
// only feeds the ratio.
void BM_Computo(benchmark::State& st)
{
    const Caso& c = caso(int(st.range(0)));
    const Alcance a = st.range(1) ? Alcance::Trimestre : Alcance::Anio;
    for (auto _ : st) {
        const Elecciones el = elecciones(c.ventana, a);
        const double s = corre(c, el, {});
        const double ref =
            referencia(c.referencia(donde(a, configVentana(c.ventana).unidades == FormaUnidades::Combo)));
        st.SetIterationTime(s);
        informa(st,
                QString::fromLatin1(c.nombre)
                    + (a == Alcance::Anio ? QStringLiteral(", whole year") : QStringLiteral(", one quarter, 3 units")),
                s, ref, 0);
    }
}

// Indices 4 and up, the notification and folio listings, run one month of one unit against a 10 s
// target. The others run the whole year against 30 s. Every run overwrites r.pdf in the temporary
// folder.
void BM_Pdf(benchmark::State& st)
{
    const Caso& c = caso(int(st.range(0)));
    const bool listado = st.range(0) >= 4;
    for (auto _ : st) {
        const Elecciones el = elecciones(c.ventana, listado ? Alcance::Mes : Alcance::Anio);
        const double s = corre(c, el, base().dir.filePath(QStringLiteral("r.pdf")));
        st.SetIterationTime(s);
        informa(st, QString::fromLatin1(c.nombre) + (listado ? QStringLiteral(", one month, to PDF") : QStringLiteral(", whole year, to PDF")),
                s, 0, listado ? 10 : 30);
    }
}

} // namespace

// Six cases times two scopes gives twelve runs, each a single iteration timed manually in
// milliseconds.
BENCHMARK(BM_Computo)->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 1}})->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
// Five PDF runs; case 3, age and sex, is not among them.
BENCHMARK(BM_Pdf)->Args({0})->Args({1})->Args({2})->Args({4})->Args({5})->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The year's copy (and the cached year itself, when missing) is made before
// the first benchmark, never inside a timed run.
int main(int argc, char** argv)
{
    return sintetico::correBenchmarks<QApplication>(argc, argv, [] { base(); });
}
