// Report layer timings: the ICD-10 listing of 12,000 rows (to PDF, and up to
// its first page on screen) and a 2,000-row grouped listing of 25 columns.
// Run: build/bench/bench_report (offscreen is set when no display is given).

#include "catalogs/imprime_catalogos.h"
#include "db/database.h"
#include "db/program_state.h"
#include "report/documento.h"
#include "report/reporte.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "banco_main.h"
#include "sintetico.h"

using namespace vel;

namespace {

QString rutaEjecucion()
{
    // The run folder comes from a build-time macro. Raiz copies the report templates and the
    // template year database from it.
    return QStringLiteral(VELMORIAS_RUN_DIR_DEFAULT);
}

// A data root with a year database copied from the template and the build's templates.
struct Raiz {
    // dir is declared before estado, so it is built first and destroyed last, after the program
    // state and its connection.
    QTemporaryDir dir;
    db::ProgramState estado;

    Raiz()
    {
        // Datos and Reportes are created before the copies are made into them.
        QDir(dir.path()).mkpath(QStringLiteral("Datos"));
        QDir(dir.path()).mkpath(QStringLiteral("Reportes"));
        const QDir reportes(QDir(rutaEjecucion()).filePath(QStringLiteral("Reportes")));
        // Every file of the build's Reportes folder is copied, so the listings find their
        // templates under this root.
        for (const QString& f : reportes.entryList(QDir::Files))
            QFile::copy(reportes.filePath(f), QDir(dir.path()).filePath(QStringLiteral("Reportes/") + f));
        estado.setRaiz(dir.path());
        // Year and state are set before RutaBase is read below.
        estado.AnoActual = QStringLiteral("2004");
        estado.EstadoActual = QStringLiteral("36");
        const QString base = estado.RutaBase();
        QFile::copy(QDir(rutaEjecucion()).filePath(QStringLiteral("Datos/VELMORIAS00.db")), base);
        // Owner read and write are set on the copy, so the year database can be written whatever
        // permissions it came with.
        QFile::setPermissions(base, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (!estado.abreBase())
            qFatal("No se pudo abrir la base de la prueba");
    }
};

// The ICD-10 catalogue replaced by `n` rows: the real Spanish names, cycled,
// under unique codes, with sex, age limits and flags spread over the rows.
void llenaCie10(db::Database& db, int n)
{
    // The real names, or the figures would measure one short name laid out 12,000 times.
    QFile f(sintetico::rutaCie10());
    if (!f.open(QIODevice::ReadOnly))
        qFatal("No se encontró la lista CIE-10 compartida (VELMORIAS_SHARED_DATA)");
    QStringList nombres;
    // The first line is skipped as a header.
    f.readLine();
    while (!f.atEnd()) {
        // Lines are tab-separated. The second field is the name, and lines with fewer than two
        // fields are ignored.
        const QStringList partes = QString::fromUtf8(f.readLine()).trimmed().split(QLatin1Char('\t'));
        if (partes.size() >= 2)
            nombres << partes[1];
    }
    if (nombres.isEmpty())
        qFatal("La lista CIE-10 compartida está vacía");
    // The DELETE and all n inserts share one transaction, committed at the end.
    db::Transaction t(db);
    db.exec(QStringLiteral("DELETE FROM CATCIE10"));
    for (int i = 0; i < n; ++i) {
        // The letter comes from (i/1000) % 26, three digits from i % 1000, and a suffix from i /
        // 26000. For example, 12345 gives "M3450" and 26000 gives "A0001". Together these keep
        // every code unique.
        const QString causa = QStringLiteral("%1%2").arg(QChar('A' + (i / 1000) % 26)).arg(i % 1000, 3, 10, QLatin1Char('0')) +
                              QString::number(i / 26000);
        // LSEX is "2" on every 7th row, otherwise "1" on every 11th, otherwise empty. The age
        // limits go on every 5th row, TRIV on every 13th and NOTSEMANAL on every 3rd. KQ_MORTA is
        // i % 120 padded to four digits, and PRINMORTA is the code's first three characters.
        db.exec(QStringLiteral("INSERT INTO CATCIE10 (CAUSA, NOMBRE, LSEX, LINF, LSUP, TRIV, NOTSEMANAL, KQ_MORTA, PRINMORTA) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {causa, nombres[i % nombres.size()], i % 7 == 0 ? "2" : (i % 11 == 0 ? "1" : ""),
                 i % 5 == 0 ? "001D" : "", i % 5 == 0 ? "120A" : "", i % 13 == 0 ? "T" : "", i % 3 == 0 ? "T" : "",
                 QStringLiteral("%1").arg(i % 120, 4, 10, QLatin1Char('0')), causa.left(3)});
    }
    t.commit();
}

void BM_Cie10_12000_Pdf(benchmark::State& state)
{
    Raiz raiz;
    // The catalogue is filled once, before the timed loop.
    llenaCie10(raiz.estado.cnBase, 12000);
    const QString pdf = QDir(raiz.dir.path()).filePath(QStringLiteral("cie10.pdf"));
    int paginas = 0;
    for (auto _ : state) {
        // The job is rebuilt and rendered on each iteration, so the catalogue read and the layout
        // are both timed along with the PDF write. paginas keeps the last count.
        const report::ReportJob job = catalogs::trabajoListado(catalogs::Listado::ListaDetallada, raiz.estado);
        const auto doc = job.render();
        report::guardaPdf(*doc, pdf);
        paginas = doc->paginas();
    }
    state.counters["paginas"] = paginas;
}
BENCHMARK(BM_Cie10_12000_Pdf)->Unit(benchmark::kMillisecond)->Iterations(3);

// What the clerk waits for before the preview shows its first page: the
// catalogue read, the pages laid out and the first one painted at screen size.
void BM_Cie10_12000_PrimeraPagina(benchmark::State& state)
{
    Raiz raiz;
    llenaCie10(raiz.estado.cnBase, 12000);
    for (auto _ : state) {
        const report::ReportJob job = catalogs::trabajoListado(catalogs::Listado::ListaDetallada, raiz.estado);
        const auto doc = job.render();
        // Only page 0 is painted, which is the work the preview needs before it can show anything.
        const QImage img = doc->imagenPagina(0, 96.0 / 720.0);
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_Cie10_12000_PrimeraPagina)->Unit(benchmark::kMillisecond)->Iterations(3);

// Each state gets a group row, its rows and a totals row. The colspans follow the columns: Causa,
// Descripción, Sexo and Total, plus 21 age groups, make 25.
const char* kAgrupado = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Listado agrupado de prueba</title>
<meta name="orientacion" content="horizontal">
<style>td, th { font-size: 6.5pt; } td.num, th.num { text-align: right; }</style></head>
<body>
<header><p class="dato"><span class="etiqueta">Periodo:</span> {{Periodo}}</p></header>
<table width="100%">
<thead>
<tr><th width="5%" rowspan="2">Causa</th><th width="21%" rowspan="2">Descripción</th><th width="3%" rowspan="2">Sexo</th>
<th width="4%" rowspan="2" class="num">Total</th><th colspan="21" class="centro">Grupos de edad</th></tr>
<tr>{{#Edades}}<th width="3.19%" class="num">{{.}}</th>{{/Edades}}</tr>
</thead>
<tbody>
{{#Estados}}
<tr class="grupo"><td colspan="25">{{IdEstado}} {{DesEstado}}</td></tr>
{{#Filas}}
<tr><td>{{Causa}}</td><td>{{DesCausa}}</td><td class="centro">{{IdSexo}}</td><td class="num">{{Totales}}</td>{{#E}}<td class="num">{{.}}</td>{{/E}}</tr>
{{/Filas}}
<tr class="total"><td></td><td>TOTALES</td><td></td><td class="num">{{Total}}</td>{{#TE}}<td class="num">{{.}}</td>{{/TE}}</tr>
{{/Estados}}
</tbody></table>
</body></html>
)";

void BM_Agrupado_2000x25_Pdf(benchmark::State& state)
{
    Raiz raiz;
    // The template is written into the root's reports folder under the name that setTemplate later
    // uses without its extension.
    QFile f(QDir(raiz.estado.rutaReportes()).filePath(QStringLiteral("rptAgrupadoPrueba.html")));
    f.open(QIODevice::WriteOnly);
    f.write(kAgrupado);
    f.close();
    const QStringList edades = {"0", "1", "2", "3", "4", "5-9", "10-14", "15-19", "20-24", "25-29", "30-34",
                                "35-39", "40-44", "45-49", "50-54", "55-59", "60-64", "65-69", "70-74", "75+", "NE"};
    QVariantList estados;
    int fila = 0;
    for (int e = 0; e < 32; ++e) {
        QVariantList filas;
        QVector<int> totales(21, 0);
        int total = 0;
        // 2000 / 32 = 62 rows per state, plus one for the first 2000 % 32 = 16 states. That gives
        // 16 × 63 + 16 × 62 = 2000 rows.
        const int n = 2000 / 32 + (e < 2000 % 32 ? 1 : 0);
        for (int i = 0; i < n; ++i, ++fila) {
            QVariantList edad;
            int suma = 0;
            for (int k = 0; k < 21; ++k) {
                // A value from 0 to 96 that varies by row and column. For example, row 1, column 2
                // gives (7 + 26) % 97 = 33.
                const int v = (fila * 7 + k * 13) % 97;
                edad << v;
                // Column totals and the overall total accumulate per state and feed the state's
                // totals row.
                totales[k] += v;
                suma += v;
            }
            total += suma;
            // The code repeats every 1,000 rows. The sex cycles H, M, A by fila % 3.
            filas << QVariantMap{{"Causa", QStringLiteral("J%1").arg(fila % 1000, 3, 10, QLatin1Char('0'))},
                                 {"DesCausa", QStringLiteral("Infección aguda de las vías respiratorias número %1").arg(fila)},
                                 {"IdSexo", fila % 3 == 0 ? "H" : (fila % 3 == 1 ? "M" : "A")},
                                 {"Totales", suma},
                                 {"E", edad}};
        }
        QVariantList te;
        for (int v : totales)
            te << v;
        // State ids are two digits, 01 to 32.
        estados << QVariantMap{{"IdEstado", QStringLiteral("%1").arg(e + 1, 2, 10, QLatin1Char('0'))},
                               {"DesEstado", QStringLiteral("ESTADO DE PRUEBA %1").arg(e + 1)},
                               {"Filas", filas},
                               {"Total", total},
                               {"TE", te}};
    }
    QVariantList cabeceras;
    for (const QString& e : edades)
        cabeceras << e;
    const QString pdf = QDir(raiz.dir.path()).filePath(QStringLiteral("agrupado.pdf"));
    int paginas = 0;
    for (auto _ : state) {
        // The job is rebuilt on each iteration, so filling the template and laying out the pages
        // are timed with the PDF write.
        report::ReportJob job = report::IniciaReporte(raiz.estado);
        job.setTemplate(QStringLiteral("rptAgrupadoPrueba"));
        job.setParam(QStringLiteral("Periodo"), QStringLiteral("Del: 01/01/2004 Al 31/12/2004"));
        job.setData(QStringLiteral("Estados"), estados);
        job.setData(QStringLiteral("Edades"), cabeceras);
        const auto doc = job.render();
        report::guardaPdf(*doc, pdf);
        paginas = doc->paginas();
    }
    state.counters["paginas"] = paginas;
    // When the variable is set, the last PDF is copied to the path it names. QFile::copy does not
    // overwrite a file that is already there.
    if (qEnvironmentVariableIsSet("VELMORIAS_GUARDA_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("VELMORIAS_GUARDA_PDF"));
}
BENCHMARK(BM_Agrupado_2000x25_Pdf)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

VELMORIAS_BENCHMARK_MAIN(QApplication)
