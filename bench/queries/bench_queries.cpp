// The query generators over the synthetic year databases: the filter to
// ordered keys, the GENCONSUL build, the viewer's opening and the three
// exports. Figures of the sqlite3 command-line program on the same file are
// printed beside the filter and the SQLite export.
#include "db/database.h"
#include "queries/criterio.h"
#include "queries/exportacion.h"
#include "queries/filtro.h"
#include "queries/genconsul.h"
#include "queries/modelo_genconsul.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <functional>
#include <sys/resource.h>

#include "sintetico.h"

using namespace vel;
using namespace vel::queries;

namespace {

// A function-local static made on first use. QTemporaryDir replaces the XXXXXX with random
// characters and removes the folder when the process ends.
QTemporaryDir& carpeta()
{
    // Beside the cache: the copies of a million sheets are too big for a small /tmp.
    static QTemporaryDir d(QDir(sintetico::carpetaCache()).filePath(QStringLiteral("consultasXXXXXX")));
    return d;
}

// A working copy of the cached database (the cache itself is read-only).
QString copia(int hojas)
{
    // One working copy per sheet count. An empty string marks a count that has not been copied
    // yet, so each copy is made once.
    static std::map<int, QString> copias;
    QString& c = copias[hojas];
    if (c.isEmpty())
        c = sintetico::copiaBase(sintetico::baseEnCache(hojas),
                                 QDir(carpeta().path()).filePath(QStringLiteral("base%1.db").arg(hojas)));
    return c;
}

std::map<int, std::unique_ptr<db::Database>>& bases()
{
    // One open connection per sheet count, kept for the whole process. main clears them before the
    // application object is destroyed.
    static std::map<int, std::unique_ptr<db::Database>> b;
    return b;
}

db::Database& base(int hojas)
{
    // The first request for a count opens its working copy with openPlain. A failure ends the
    // process with the detail text.
    auto& b = bases()[hojas];
    if (!b) {
        b = std::make_unique<db::Database>(QStringLiteral("bench%1").arg(hojas));
        const auto r = b->openPlain(copia(hojas));
        if (!r)
            qFatal("cannot open the benchmark database: %s", qPrintable(r.detail));
    }
    return *b;
}

QString codigoFrecuente()
{
    // The most frequent AFEC code in the million-sheet year, computed once. The filters use it so
    // that they match as many rows as any single code can.
    static QString c = base(1000000)
                           .scalar(QStringLiteral("SELECT AFEC FROM AFECCIONES GROUP BY AFEC ORDER BY COUNT(*) DESC LIMIT 1"))
                           .toString();
    return c;
}

// The criteria, and the same query written out for the command-line program
// (which lacks the program's own functions: names compared folded go without).
void filtro(benchmark::State& st, const QString& criterio, bool conCli = true)
{
    db::Database& db = base(1000000);
    // Compiles the criterion for sheets. A compile error ends the process with the error text, so
    // a bad criterion never gets timed.
    const ResultadoCriterio r = compilaCriterio(criterio, Modo::Hojas);
    if (!r.ok())
        qFatal("%s", qPrintable(r.error.texto()));
    qsizetype n = 0;
    for (auto _ : st) {
        // Only hojasFiltradas is timed. n keeps the result count of the last iteration for the
        // "filas" counter.
        const auto hojas = hojasFiltradas(db, *r.condicion);
        n = qsizetype(hojas.size());
        benchmark::DoNotOptimize(n);
    }
    // Rebuilds the same WHERE clause as one plain statement with the same ordering, for the
    // command-line comparison.
    QString sql = QStringLiteral("SELECT U.NOVEK, U.FOLIO, U.FECHAALTA FROM VELMORIAS AS U%1"
                                 " ORDER BY U.NOVEK, U.CEDULARESP, U.FECHAALTA, U.FOLIO")
                      .arg(dondeHojas(*r.condicion));
    for (const QVariant& v : r.condicion->valores) {
        // Each value replaces the first '?' still left, quoted, so values go in bind order. For
        // example, '2' then '01/03/2004' fill the first two placeholders.
        const int i = sql.indexOf(QLatin1Char('?'));
        sql.replace(i, 1, QLatin1Char('\'') + v.toString() + QLatin1Char('\''));
    }
    st.counters["filas"] = double(n);
    if (conCli)
        st.counters["sqlite3_s"] = sintetico::segundosSqlite3(copia(1000000), sql + QLatin1Char(';'));
}

// A thousand terms as the builder writes them.
QString milTerminos(const std::function<QString(int)>& termino)
{
    // Joins the terms the way the builder writes them. For example, three terms become "t0\n Or
    // t1\n Or t2".
    QString r;
    for (int i = 0; i < 1000; ++i)
        r += (i ? QStringLiteral("\n Or ") : QString()) + termino(i);
    return r;
}

void construye(db::Database& db, const QStringList& campos, const QString& criterio)
{
    // A GENCONSUL request with the given fields, conditioned on U.EDAD. Anything other than
    // Estado::Hecho ends the process with the builder's message.
    PeticionConsulta p;
    p.campos = campos;
    p.campoCondicion = QStringLiteral("U.EDAD");
    p.criterio = criterio;
    const ResultadoConsulta r = GeneradorConsulta(db).ejecuta(p);
    if (r.estado != ResultadoConsulta::Estado::Hecho)
        qFatal("GENCONSUL: %s", qPrintable(r.mensaje));
}

const QStringList kCampos = {QStringLiteral("EDAD"), QStringLiteral("SEXO"), QStringLiteral("PATERNO"),
                             QStringLiteral("NOMBRE"), QStringLiteral("CURP"), QStringLiteral("FECHAINGRESO"),
                             QStringLiteral("AFECPRIN"), QStringLiteral("AFEC")};

void BM_GenConsul1M(benchmark::State& st)
{
    db::Database& db = base(1000000);
    for (auto _ : st)
        construye(db, kCampos, QStringLiteral("U.EDAD >= 0"));
    // Counts the rows the last build left in the connection's temp.GENCONSUL.
    st.counters["filas"] = db.scalar(QStringLiteral("SELECT COUNT(*) FROM temp.GENCONSUL")).toDouble();
}

void BM_Visor1M(benchmark::State& st)
{
    db::Database& db = base(1000000);
    for (auto _ : st) {
        ModeloGenConsul m(db);
        // Reading the first and the last cell makes the viewer's load reach both ends of the
        // result.
        m.carga();
        benchmark::DoNotOptimize(m.data(m.index(0, 0)));
        benchmark::DoNotOptimize(m.data(m.index(m.rowCount() - 1, 3)));
    }
}

void BM_ExportaSqlite1M(benchmark::State& st)
{
    db::Database& db = base(1000000);
    const QString fuente = QDir(carpeta().path()).filePath(QStringLiteral("fuente.db"));
    // Removes any earlier file, so ATTACH creates an empty database for the copy.
    QFile::remove(fuente);
    db.exec(QStringLiteral("ATTACH DATABASE ? AS f"), {fuente});
    // Reads temp.GENCONSUL, which exists only on this connection after GenConsul/1M has built it,
    // and GenConsul/1M is registered before this benchmark. The copy goes to its own file, in
    // rowid order, so the sqlite3 program can read the same rows.
    db.execScript(QStringLiteral("CREATE TABLE f.GENCONSUL AS SELECT * FROM temp.GENCONSUL ORDER BY rowid; DETACH DATABASE f;"));
    const QString destino = QDir(carpeta().path()).filePath(QStringLiteral("exporta.db"));
    for (auto _ : st)
        ExportadorConsulta(db, {}).exporta(Formato::SQLite, destino);
    const QString cli = QDir(carpeta().path()).filePath(QStringLiteral("cli.db"));
    QFile::remove(cli);
    // The command-line version creates an empty table with the same columns (WHERE 0) and then
    // inserts the rows in rowid order. The old cli.db is removed first so the table does not
    // already exist.
    st.counters["sqlite3_s"] = sintetico::segundosSqlite3(
        fuente, QStringLiteral("ATTACH '%1' AS x; CREATE TABLE x.t AS SELECT * FROM GENCONSUL WHERE 0; "
                               "INSERT INTO x.t SELECT * FROM GENCONSUL ORDER BY rowid;")
                    .arg(cli));
}

void BM_ExportaXlsx100k(benchmark::State& st)
{
    db::Database& db = base(100000);
    // GENCONSUL is built on the 100,000-sheet connection before the timed loop, so the export has
    // its rows.
    construye(db, kCampos, QStringLiteral("U.EDAD >= 0"));
    const QString destino = QDir(carpeta().path()).filePath(QStringLiteral("exporta.xlsx"));
    for (auto _ : st)
        ExportadorConsulta(db, {}).exporta(Formato::Hoja, destino);
    rusage u{};
    // ru_maxrss is the process's peak resident size so far, reported in kilobytes on Linux;
    // dividing by 1024 gives MB. It includes every benchmark run earlier in the same process.
    getrusage(RUSAGE_SELF, &u);
    st.counters["pico_MB"] = double(u.ru_maxrss) / 1024.0;
    st.counters["filas"] = db.scalar(QStringLiteral("SELECT COUNT(*) FROM temp.GENCONSUL")).toDouble();
}

void BM_ExportaDbf100k(benchmark::State& st)
{
    db::Database& db = base(100000);
    construye(db, kCampos, QStringLiteral("U.EDAD >= 0"));
    const QString destino = QDir(carpeta().path()).filePath(QStringLiteral("exporta.dbf"));
    for (auto _ : st)
        ExportadorConsulta(db, {}).exporta(Formato::Dbase, destino);
}

} // namespace

int main(int argc, char** argv)
{
    // The Qt application object exists before any Qt object is used. benchmark::Initialize
    // consumes the benchmark flags from argv.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Each run in its own process gives a clean peak memory figure:
    //   bench_queries --benchmark_filter=Xlsx
    benchmark::RegisterBenchmark("Filtro/sexo_y_fecha", [](benchmark::State& s) {
        filtro(s, QStringLiteral("U.SEXO = '2' And CDATE(U.FECHAALTA) >= CDATE('01/03/2004')"));
    })->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
    benchmark::RegisterBenchmark("Filtro/afec_frecuente", [](benchmark::State& s) {
        filtro(s, QStringLiteral("A.AFEC = '%1'").arg(codigoFrecuente()));
    })->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
    benchmark::RegisterBenchmark("Filtro/or_mixto", [](benchmark::State& s) {
        filtro(s, QStringLiteral("U.SEXO = '1' Or A.AFEC = '%1'").arg(codigoFrecuente()));
    })->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
    benchmark::RegisterBenchmark("Filtro/nombre_plegado", [](benchmark::State& s) {
        filtro(s, QStringLiteral("U.PATERNO Like '*ñ*' Or U.NOMBRE = 'josé'"), false);
    })->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
    benchmark::RegisterBenchmark("Filtro/nombre_sin_plegar", [](benchmark::State& s) {
        filtro(s, QStringLiteral("U.CURP Like '*Ñ*' Or U.CEDULARESP = 'josé'"));
    })->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
    benchmark::RegisterBenchmark("Filtro/mil_or_un_campo", [](benchmark::State& s) {
        // Ages cycle through 0 to 119. For example, term 121 is "U.EDAD = 1".
        filtro(s, milTerminos([](int i) { return QStringLiteral("U.EDAD = %1").arg(i % 120); }));
    })->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
    benchmark::RegisterBenchmark("Filtro/mil_or_mezclados", [](benchmark::State& s) {
        filtro(s, milTerminos([](int i) {
            // Odd terms compare the age with 1000 + i (term 1 gives "U.EDAD > 1001"). Even terms
            // give "U.SEXO Like 'x0'", "U.SEXO Like 'x2'" and so on.
            return i % 2 ? QStringLiteral("U.EDAD > %1").arg(1000 + i) : QStringLiteral("U.SEXO Like 'x%1'").arg(i);
        }));
    })->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
    benchmark::RegisterBenchmark("Criterio/compila_mil", [](benchmark::State& s) {
        // The thousand terms are built once, outside the timing, so only compilaCriterio is
        // measured.
        const QString t = milTerminos([](int i) {
            return i % 2 ? QStringLiteral("U.EDAD > %1").arg(i) : QStringLiteral("A.AFEC = 'X%1'").arg(i);
        });
        for (auto _ : s)
            benchmark::DoNotOptimize(compilaCriterio(t, Modo::Hojas).ok());
    })->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("Indices/codigos_hijos", [](benchmark::State& s) {
        db::Database& db = base(1000000); // the working copy, outside the timing
        // IF NOT EXISTS makes a repeated run leave the indexes alone. The indexes stay in the
        // working copy, so the "_con_indice" filters registered after this benchmark run with
        // them.
        for (auto _ : s)
            db.execScript(QStringLiteral(
                "CREATE INDEX IF NOT EXISTS IX_B_AFEC ON AFECCIONES (AFEC);"
                "CREATE INDEX IF NOT EXISTS IX_B_PROMED ON PROCEDIMIENTOS (PROMED);"
                "CREATE INDEX IF NOT EXISTS IX_B_CEDULA ON INTERCONSULTAS (CEDULA);"
                "CREATE INDEX IF NOT EXISTS IX_B_MEDICAPRE ON MEDICAMENTOS (MEDICAPRE);"));
    })->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
    benchmark::RegisterBenchmark("Filtro/afec_frecuente_con_indice", [](benchmark::State& s) {
        filtro(s, QStringLiteral("A.AFEC = '%1'").arg(codigoFrecuente()));
    })->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
    benchmark::RegisterBenchmark("Filtro/or_mixto_con_indice", [](benchmark::State& s) {
        filtro(s, QStringLiteral("U.SEXO = '1' Or A.AFEC = '%1'").arg(codigoFrecuente()));
    })->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
    benchmark::RegisterBenchmark("GenConsul/1M", BM_GenConsul1M)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
    benchmark::RegisterBenchmark("Visor/1M", BM_Visor1M)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
    benchmark::RegisterBenchmark("Exporta/SQLite_1M", BM_ExportaSqlite1M)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
    benchmark::RegisterBenchmark("Exporta/Xlsx_100k", BM_ExportaXlsx100k)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
    benchmark::RegisterBenchmark("Exporta/Dbf_100k", BM_ExportaDbf100k)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bases().clear(); // connections close before the application object goes
    // Returns 0 whatever the benchmarks reported.
    return 0;
}
