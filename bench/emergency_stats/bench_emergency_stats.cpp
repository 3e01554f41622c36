// The statistics sheet over the cached 1,000,000-sheet database: the whole
// calculation against the sqlite3 command-line program counting the same
// selection (same file, same run, warm cache, median of 3), the window's
// opening and the sheet's rendering.
//
//     VELMORIAS_BENCH_CACHE=<carpeta> build/bench/bench_emergency_stats

#include "db/database.h"
#include "db/program_state.h"
#include "emergency_stats/estadistica.h"
#include "emergency_stats/frm_rep_velmorias.h"
#include "emergency_stats/reporte_velmorias.h"
#include "report/documento.h"
#include "sintetico.h"
#include "ui/prompter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace vel;
using namespace vel::emergency_stats;

namespace {

using sintetico::mediana;

// A named workload: the options, plus the date bounds passed to seleccion().
struct Carga {
    const char* nombre;
    OpcionesVelmorias op;
    std::optional<QDate> ini, fin;
};

// Builds two workloads. The first is the whole year. The second is the first quarter of 2004 on
// observation beds, with the first three units in NOVEK order left out.
std::vector<Carga> cargas(db::Database& db)
{
    std::vector<Carga> c;
    OpcionesVelmorias todo;
    todo.unidades = {QStringLiteral("x")};
    c.push_back({"todo el año, todas las unidades, todas las camas", todo, std::nullopt, std::nullopt});
    OpcionesVelmorias trimestre = todo;
    trimestre.cama = TipoCama::Observacion;
    trimestre.seleccionaTodas = false;
    trimestre.fechaIni = QStringLiteral("01/01/2004");
    trimestre.fechaFin = QStringLiteral("31/03/2004");
    const db::RowSet u = db.rows(QStringLiteral("SELECT NOVEK FROM CATNOVEK c WHERE EXISTS "
                                                "(SELECT 1 FROM VELMORIAS e WHERE e.NOVEK = c.NOVEK) ORDER BY 1"));
    trimestre.unidades.clear();
    // Starting at 3 skips the first three units that have sheets.
    for (int i = 3; i < u.size(); ++i)
        trimestre.unidades << u.text(i, 0);
    c.push_back({"un trimestre, cama 1, tres unidades fuera", trimestre, QDate(2004, 1, 1), QDate(2004, 3, 31)});
    return c;
}

// The selection with its values written in, for the command-line program
// (our own fixed values only).
QString conValores(const SeleccionVelmorias& s)
{
    // Each parameter replaces the next '?' in order as a quoted literal, with inner quotes
    // doubled. For example, O'X becomes 'O''X'.
    QString sql = s.where;
    for (const QVariant& v : s.params) {
        const int i = int(sql.indexOf(QLatin1Char('?')));
        sql.replace(i, 1, QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''));
    }
    return sql;
}

// Seconds the command-line program reports for the statement (.timer).
double tiempoCli(const QString& base, const QString& sql)
{
    // Runs sqlite3 read-only on the same file. With .timer on it prints "Run Time: real N" after
    // the statement, and the first N found is returned. The result is -1 when no such line
    // appears.
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), base});
    p.write((QStringLiteral(".timer on\n") + sql + QStringLiteral(";\n")).toUtf8());
    p.closeWriteChannel();
    // A timeout of -1 waits as long as the program needs.
    p.waitForFinished(-1);
    const QString salida = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Run Time: real ([0-9.]+)")).match(salida);
    if (!m.hasMatch()) {
        std::fprintf(stderr, "sqlite3: %s\n", qPrintable(salida + QString::fromUtf8(p.readAllStandardError())));
        return -1;
    }
    return m.captured(1).toDouble();
}

// Set in main before the benchmarks run.
QString g_base;

void BM_Calculo(benchmark::State& st)
{
    db::Database db(QStringLiteral("bench"));
    db.open(g_base);
    // range(0) picks the workload: 0 for the whole year, 1 for the quarter.
    const Carga c = cargas(db)[size_t(st.range(0))];
    const SeleccionVelmorias s = seleccion(c.op, c.ini, c.fin);
    for (auto _ : st) {
        EstadisticaVelmorias e(db);
        benchmark::DoNotOptimize(e.calcula(s));
    }
}
BENCHMARK(BM_Calculo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform has to be set before QApplication exists, so windows can be built
    // without a display.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    const QString cache = sintetico::baseEnCache(1000000);
    // The cache is read-only; the year database must open read-write.
    QDir().mkpath(QDir::tempPath() + QStringLiteral("/velmorias-bench-estad"));
    g_base = QDir::tempPath() + QStringLiteral("/velmorias-bench-estad/VELMORIAS0436.db");
    // The copy is redone only when its size differs from the cache's, which is a cheap check for a
    // stale copy.
    if (QFileInfo(g_base).size() != QFileInfo(cache).size())
        sintetico::copiaBase(cache, g_base);

    {
        db::Database db(QStringLiteral("comparacion"));
        if (!db.open(g_base)) {
            std::fprintf(stderr, "no se abrió %s\n", qPrintable(g_base));
            return 1;
        }
        for (const Carga& c : cargas(db)) {
            const SeleccionVelmorias s = seleccion(c.op, c.ini, c.fin);
            const QString cli = QStringLiteral("SELECT COUNT(*), SUM(CASE WHEN SEXO='1' THEN 1 ELSE 0 END)") + s.desde()
                                + QStringLiteral("WHERE ") + conValores(s);
            // What the engine alone spends reading every column the sheet needs.
            const QString columnas = QStringLiteral(
                "SELECT COUNT(*), SUM(length(e.SEXO)+length(e.CVEEDAD)+length(e.EDAD)+length(e.TIPOVELMORIA)+length(e.MOTATE)"
                "+length(e.ENVIADOA)+length(e.TIPOCAMA)+length(e.AFECPRIN)+length(e.IRA)+length(e.PLANEDA)+length(e.SOBRESEDA)"
                "+length(e.DERHAB)+length(e.NOVEK)+length(e.FOLIO)+length(e.FECHAALTA))")
                + s.desde() + QStringLiteral("WHERE ") + conValores(s);
            std::vector<double> nuestro, suyo, lectura;
            std::vector<TiemposVelmorias> partes;
            qint64 hojas = 0;
            // One warm-up of each, then three measured runs side by side.
            for (int i = 0; i < 4; ++i) {
                QElapsedTimer t;
                t.start();
                EstadisticaVelmorias e(db);
                hojas = e.calcula(s).hojas;
                const double seg = double(t.nsecsElapsed()) / 1e9;
                const double cliSeg = tiempoCli(g_base, cli);
                const double columnasSeg = tiempoCli(g_base, columnas);
                if (i == 0)
                    continue;
                nuestro.push_back(seg);
                suyo.push_back(cliSeg);
                lectura.push_back(columnasSeg);
                partes.push_back(e.tiempos());
            }
            // The same calculation reading the sheets row by row, for comparison.
            std::vector<double> filaPorFila;
            for (int i = 0; i < 3; ++i) {
                QElapsedTimer t;
                t.start();
                EstadisticaVelmorias e(db);
                e.setPliegueEnMotor(false);
                e.calcula(s);
                filaPorFila.push_back(double(t.nsecsElapsed()) / 1e9);
            }
            // Sorting by the sheet-stage time puts the median run at partes[1]. Its procedure and
            // condition times come from that same run, not from their own medians.
            std::sort(partes.begin(), partes.end(),
                      [](const TiemposVelmorias& x, const TiemposVelmorias& y) { return x.hojas < y.hojas; });
            std::printf("  (leyendo las hojas renglón por renglón: %.3f s)\n", mediana(filaPorFila));
            // The ratio is printed as 0 when sqlite3 gave no positive time.
            const double a = mediana(nuestro), b = mediana(suyo);
            std::printf("%s (%lld hojas)\n  cálculo completo: %.3f s (hojas %lld ms, procedimientos %lld ms, afecciones %lld ms)\n"
                        "  sqlite3 COUNT/SUM: %.3f s\n  razón: %.2f (meta <= 2)\n"
                        "  sqlite3 leyendo las 15 columnas de la hoja: %.3f s\n",
                        c.nombre, static_cast<long long>(hojas), a, static_cast<long long>(partes[1].hojas),
                        static_cast<long long>(partes[1].procedimientos), static_cast<long long>(partes[1].afecciones), b,
                        b > 0 ? a / b : 0.0, mediana(lectura));
        }
    }

    {
        db::ProgramState estado;
        // The root is the folder above the one that holds the year file.
        estado.setRaiz(QFileInfo(QFileInfo(g_base).absolutePath()).absolutePath());
        if (!estado.cnBase.open(g_base))
            return 1;
        ui::ScriptedPrompter p;
        std::vector<double> abrir;
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer t;
            t.start();
            // Only construction is timed. The window is destroyed at the end of the scope, after
            // the reading.
            FrmRepVelmorias frm(estado, p);
            abrir.push_back(double(t.nsecsElapsed()) / 1e9);
        }
        std::printf("abrir la ventana (1,000,000 hojas): %.3f s (meta < 0.5 s)\n", mediana(abrir));

        // The sheet from the build's Reportes folder.
        ResultadoVelmorias r;
        // Each formula gets a distinct value, 123456 + i, so the rendered sheet has every field
        // filled.
        for (int i = 0; i < kNumFormulas; ++i)
            r.valores[size_t(i)] = 123456 + i;
        std::vector<double> hoja;
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer t;
            t.start();
            report::ReportJob job = trabajoVelmorias(estado, r, textoCama(TipoCama::Todos), QStringLiteral("2004"), QStringLiteral("TODAS"));
            job.setReportesDir(QStringLiteral(VELMORIAS_REPORTES_DIR));
            benchmark::DoNotOptimize(job.render());
            hoja.push_back(double(t.nsecsElapsed()) / 1e9);
        }
        std::printf("armar la hoja: %.3f s (meta < 1 s)\n", mediana(hoja));
    }

    // The registered benchmarks run last, after the printed comparisons, on the same g_base.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
