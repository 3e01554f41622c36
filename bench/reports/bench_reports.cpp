// The detailed / List Five report and the validation listing over 1,000,000
// synthetic sheets. Each computation is compared with the sqlite3 program
// running one GROUP BY of the same selection on the same file in the same run
// (target: within 3x); the PDF and window figures have absolute targets.
//
//     VELMORIAS_BENCH_CACHE=<carpeta> build/bench/bench_reports

#include "db/database.h"
#include "db/program_state.h"
#include "report/reporte.h"
#include "reports/frm_rep_lista_det.h"
#include "reports/frm_rpt_validacion.h"
#include "reports/lista_detallada.h"
#include "reports/seleccion.h"
#include "reports/validacion.h"
#include "ui/prompter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>

#include "banco_main.h"
#include "sintetico.h"
#include "base_reportes.h"

using namespace vel;
using namespace vel::reports;

namespace {

// Answers every question with yes, prints notices and errors to stderr and keeps beeps silent, so
// the windows under test never wait on a dialog.
class PrompterMudo : public ui::Prompter {
public:
    void informa(const QString& t, const QString&) override { std::fprintf(stderr, "aviso: %s\n", qPrintable(t)); }
    bool pregunta(const QString&, const QString&, bool) override { return true; }
    void error(const QString& t, const QString&) override { std::fprintf(stderr, "error: %s\n", qPrintable(t)); }
    void beep() override {}
};

using Base = banco::BaseReportes;

Base& base()
{
    // The true argument prints how many units have sheets, once, when the year is first prepared.
    static Base b(true);
    return b;
}

// Seconds the sqlite3 program takes for one statement on the benchmark file.
double referencia(const QString& sql) { return banco::referenciaSqlite(base().ruta, sql); }

// Single-quotes each key and joins them with commas, for example {A, B} becomes 'A','B', ready to
// go inside an SQL IN (...).
QString lista(const QStringList& l)
{
    QStringList q;
    for (const QString& s : l)
        q << QLatin1Char('\'') + s + QLatin1Char('\'');
    return q.join(QLatin1Char(','));
}

// No dates, every unit and every right: the detailed window's whole year.
Elecciones todoListaDet()
{
    Elecciones el;
    el.ventana = VentanaReporte::ListaDet;
    el.todasUnidades = true;
    el.todosDerechos = true;
    return el;
}

// January to March 2004 for the first three units in key order, or fewer when the base has fewer.
Elecciones trimestre()
{
    Elecciones el = todoListaDet();
    el.fechaIni = QStringLiteral("01/01/2004");
    el.fechaFin = QStringLiteral("31/03/2004");
    el.todasUnidades = false;
    for (int i = 0; i < 3 && i < base().unidades.size(); ++i)
        el.unidades.append({base().unidades[i], QString(), true});
    return el;
}

// Always records segundos. With a reference it adds referencia and razon = s / ref, so 4.5 s
// against 1.5 s reads 3.00, the limit. Otherwise ref is 0 and meta is printed as the absolute
// target in seconds.
void informa(benchmark::State& st, const char* que, double s, double ref, double meta)
{
    st.counters["segundos"] = s;
    if (ref > 0) {
        st.counters["referencia"] = ref;
        st.counters["razon"] = s / ref;
        std::fprintf(stderr, "%-40s %8.2f s  ref %8.2f s  ratio %5.2f (target <= 3)\n", que, s, ref, s / ref);
    } else {
        std::fprintf(stderr, "%-40s %8.2f s  (target <= %.0f s)\n", que, s, meta);
    }
}

// cinco selects List Five both in the selection extras and in the job. The timer runs from opening
// the guard through the optional PDF; an empty pdf skips writing it.
double listaDetallada(const Elecciones& el, bool cinco, const QString& pdf = {})
{
    QElapsedTimer t;
    t.start();
    GuardaTablas guarda(base().estado.cnBase);
    ExtrasSeleccion x;
    x.listaCinco = cinco;
    // As the window runs it: one pass over the sheets.
    report::ReportJob job = trabajoListaDetallada(base().estado, el, cinco, filasListaDetallada(guarda, el, x));
    guarda.suelta();
    if (!pdf.isEmpty())
        job.toPdf(pdf);
    return t.nsecsElapsed() / 1e9;
}

void BM_ListaDetalladaAnio(benchmark::State& st)
{
    for (auto _ : st) {
        const double s = listaDetallada(todoListaDet(), false);
        // Counts sheets whose principal cause is in CATCIE10, by unit, cause and sex.
        const double ref = referencia(QStringLiteral(
            "SELECT c.CEDOCVE, e.AFECPRIN, e.SEXO, count(*) FROM VELMORIAS e LEFT JOIN CATNOVEK c ON c.NOVEK=e.NOVEK "
            "WHERE e.AFECPRIN IN (SELECT CAUSA FROM CATCIE10) GROUP BY 1,2,3"));
        st.SetIterationTime(s);
        informa(st, "detailed, whole year, every unit", s, ref, 0);
    }
}

void BM_ListaCincoAnio(benchmark::State& st)
{
    for (auto _ : st) {
        const double s = listaDetallada(todoListaDet(), true);
        // The inner join with CATCIE10 and the non-blank LISTA5 test keep only causes that belong
        // to List Five.
        const double ref = referencia(QStringLiteral(
            "SELECT c.CEDOCVE, l.CAPITULO, l.LISTA5, e.SEXO, count(*) FROM VELMORIAS e LEFT JOIN CATNOVEK c "
            "ON c.NOVEK=e.NOVEK JOIN CATCIE10 l ON l.CAUSA = e.AFECPRIN WHERE TRIM(l.LISTA5) <> '' GROUP BY 1,2,3,4"));
        st.SetIterationTime(s);
        informa(st, "List Five, whole year, every unit", s, ref, 0);
    }
}

void BM_ListaDetalladaTrimestre(benchmark::State& st)
{
    for (auto _ : st) {
        const Elecciones el = trimestre();
        // Collects the same unit keys trimestre chose, so the reference filters on the units the
        // report used.
        QStringList claves;
        for (const ItemUnidad& u : el.unidades)
            claves << u.clave;
        const double s = listaDetallada(el, false);
        // Adds the quarter as text bounds, with the exclusive '2004-04-01' still covering 31
        // March.
        const double ref = referencia(
            QStringLiteral("SELECT c.CEDOCVE, e.AFECPRIN, e.SEXO, count(*) FROM VELMORIAS e LEFT JOIN CATNOVEK c "
                           "ON c.NOVEK=e.NOVEK WHERE e.AFECPRIN IN (SELECT CAUSA FROM CATCIE10) "
                           "AND e.FECHAALTA >= '2004-01-01' AND e.FECHAALTA < '2004-04-01' AND e.NOVEK IN (%1) "
                           "GROUP BY 1,2,3")
                .arg(lista(claves)));
        st.SetIterationTime(s);
        informa(st, "detailed, one quarter, three units", s, ref, 0);
    }
}

void BM_ListaDetalladaPdf(benchmark::State& st)
{
    for (auto _ : st) {
        // No reference is run; the 30 s target is absolute, and each run overwrites listadet.pdf
        // in the temporary folder.
        const double s = listaDetallada(todoListaDet(), false, base().dir.filePath(QStringLiteral("listadet.pdf")));
        st.SetIterationTime(s);
        informa(st, "detailed, whole year, to PDF", s, 0, 30);
    }
}

// The first unit in key order fills both combo fields. mes adds March 2004; otherwise no dates are
// set and the whole year is taken.
Elecciones validacion(bool mes)
{
    Elecciones el;
    el.ventana = VentanaReporte::Validacion;
    el.unidadCombo = base().unidades.value(0);
    el.textoCombo = el.unidadCombo;
    if (mes) {
        el.fechaIni = QStringLiteral("01/03/2004");
        el.fechaFin = QStringLiteral("31/03/2004");
    }
    return el;
}

void BM_ValidacionUnidadAnio(benchmark::State& st)
{
    for (auto _ : st) {
        QElapsedTimer t;
        t.start();
        // Only the row query is timed, not a job or a PDF; the row count is recorded as hojas.
        const db::RowSet r = filasValidacion(base().estado.cnBase, validacion(false));
        const double s = t.nsecsElapsed() / 1e9;
        // Counts afecciones per sheet of that single unit, through a LEFT JOIN so that sheets
        // without any still count as zero.
        const double ref = referencia(
            QStringLiteral("SELECT e.NOVEK, e.FOLIO, e.FECHAALTA, count(a.AFEC) FROM VELMORIAS e LEFT JOIN AFECCIONES a "
                           "ON a.NOVEK=e.NOVEK AND a.FOLIO=e.FOLIO AND a.FECHAALTA=e.FECHAALTA WHERE e.NOVEK='%1' "
                           "GROUP BY 1,2,3")
                .arg(base().unidades.value(0)));
        st.SetIterationTime(s);
        st.counters["hojas"] = r.size();
        informa(st, "validation, one unit, whole year", s, ref, 0);
    }
}

void BM_ValidacionMesPdf(benchmark::State& st)
{
    // The timer covers the rows, the job and writing validacion.pdf, against a 10 s absolute
    // target.
    for (auto _ : st) {
        QElapsedTimer t;
        t.start();
        const Elecciones el = validacion(true);
        report::ReportJob job = trabajoValidacion(base().estado, el, filasValidacion(base().estado.cnBase, el));
        job.toPdf(base().dir.filePath(QStringLiteral("validacion.pdf")));
        const double s = t.nsecsElapsed() / 1e9;
        st.SetIterationTime(s);
        informa(st, "validation, one unit, one month, to PDF", s, 0, 10);
    }
}

void BM_AbreVentanas(benchmark::State& st)
{
    // A single silent prompter serves the warm-up window and both timed windows.
    PrompterMudo p;
    {
        // Qt's first widget (fonts, styles) is not the window's cost.
        FrmRptValidacion calienta(base().estado, p);
    }
    for (auto _ : st) {
        QElapsedTimer t;
        t.start();
        {
            // Each window is built, loaded and destroyed inside its own block, so its destructor's
            // time falls within its measurement.
            FrmRepListaDetVORIX frm(base().estado, p);
            frm.carga();
        }
        const double s1 = t.nsecsElapsed() / 1e9;
        t.restart();
        {
            FrmRptValidacion frm(base().estado, p);
            frm.carga();
        }
        const double s2 = t.nsecsElapsed() / 1e9;
        // The iteration time is the sum of both windows, while each window is reported on its own
        // against 1 s.
        st.SetIterationTime(s1 + s2);
        informa(st, "open frmRepListaDetVORIX", s1, 0, 1);
        informa(st, "open frmRptValidacion", s2, 0, 1);
    }
}

} // namespace

// Each benchmark runs a single iteration with its time set manually, in milliseconds.
BENCHMARK(BM_AbreVentanas)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListaDetalladaAnio)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListaCincoAnio)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListaDetalladaTrimestre)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListaDetalladaPdf)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValidacionUnidadAnio)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValidacionMesPdf)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The year's copy (and the cached year itself, when missing) is made before
// the first benchmark, never inside a timed run.
int main(int argc, char** argv)
{
    return sintetico::correBenchmarks<QApplication>(argc, argv, [] { base(); });
}
