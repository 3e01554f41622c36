// The capture window's long steps over a million sheets, offscreen, each
// beside the sqlite3 program's own statement on the same file in the same
// run: the order indexes made when an old year database first opens, the
// sheets read again after "Bajas", "Quitar Filtro" and "Filtrar", and the
// export window's run. For each step of the program, "congelado_ms" is the
// longest the screen went without being painted (between the progress
// reports of its work) and "primer_aviso_ms" when it was first painted.
#include "capture/frm_velmorias.h"
#include "db/database.h"
#include "db/indices.h"
#include "db/program_state.h"
#include "queries/criterio.h"
#include "queries/filtro.h"
#include "queries/genconsul.h"
#include "shell/param_inicio.h"
#include "ui/ganchos.h"
#include "ui/prompter.h"
#include "ui/trabajo.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>

#include "banco_main.h"
#include "sintetico.h"

using namespace vel;

namespace {

// The longest stretch without a progress report (when the screen is
// painted) while a step runs, from its start to its end.
class Congelado {
public:
    Congelado()
    {
        reloj_.start();
        ui::TrabajoLargo::ponGuion([this](const QString&, qint64, qint64) {
            anota();
            return false;
        });
    }
    ~Congelado() { ui::TrabajoLargo::ponGuion({}); }
    double fin()
    {
        anota();
        return maximo_ / 1e6;
    }
    // When the first report came, from the start.
    double primero() const { return primero_ / 1e6; }

private:
    void anota()
    {
        const qint64 ahora = reloj_.nsecsElapsed();
        if (primero_ < 0)
            primero_ = ahora;
        maximo_ = std::max(maximo_, ahora - ultimo_);
        ultimo_ = ahora;
    }
    QElapsedTimer reloj_;
    qint64 ultimo_ = 0;
    qint64 maximo_ = 0;
    qint64 primero_ = -1;
};

double ms(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// Each run of a step: how long it took, the longest the screen went
// unpainted, and when it was first painted after the start.
struct Medidas {
    std::vector<double> paso, congelado, primero;

    void mide(const std::function<void()>& pasoDelPrograma)
    {
        Congelado c;
        QElapsedTimer t;
        t.start();
        pasoDelPrograma();
        paso.push_back(ms(t));
        congelado.push_back(c.fin());
        primero.push_back(c.primero());
    }
    double mediana() const { return sintetico::mediana(paso); }
    void cuenta(benchmark::State& st) const
    {
        st.counters["programa_ms"] = mediana();
        st.counters["congelado_ms"] = sintetico::mediana(congelado);
        st.counters["primer_aviso_ms"] = sintetico::mediana(primero);
    }
};

// An old year database of a million sheets (without the order indexes),
// copied twice beside the cache: one for the program, one for sqlite3.
struct Base {
    QTemporaryDir dir{QDir(sintetico::carpetaCache()).filePath(QStringLiteral("lecturasXXXXXX"))};
    QString ruta;
    QString rutaCli;
    db::ProgramState estado;
    ui::ScriptedPrompter prompter;

    Base()
    {
        const QString origen = sintetico::baseEnCache(1000000);
        rutaCli = sintetico::copiaBase(origen, dir.filePath(QStringLiteral("cli.db")));
        if (!sintetico::abreCopia(estado, dir.path(), origen))
            qFatal("No se pudo abrir la copia de %s", qPrintable(origen));
        ruta = estado.cnBase.path();
        QStringList quita;
        for (const db::IndiceOrden& i : db::indicesDeOrden())
            quita << QStringLiteral("DROP INDEX IF EXISTS %1;").arg(i.nombre);
        estado.cnBase.execScript(quita.join(QLatin1Char(' ')));
        if (sintetico::segundosSqlite3(rutaCli, quita.join(QLatin1Char(' '))) < 0)
            qFatal("no se pudieron quitar los índices de %s", qPrintable(rutaCli));
    }
};

Base& base()
{
    static Base b;
    return b;
}

// The median of three runs of a statement in sqlite3, in ms.
double cliMs(const QString& sql)
{
    std::vector<double> v;
    for (int i = 0; i < 3; ++i)
        v.push_back(sintetico::segundosSqlite3(base().ruta, sql + QLatin1Char(';')) * 1000);
    return sintetico::mediana(v);
}

// The sqlite3 program's figures for the step's statement as written for the
// window ("parte") and for the row ids alone in the same order ("ids"), and
// the program's ratio to each.
void comparaConCli(benchmark::State& st, double programaMs, const QString& parte, const QString& ids)
{
    const double cliParte = cliMs(parte);
    const double cliIds = cliMs(ids);
    st.counters["sqlite3_ms"] = cliParte;
    st.counters["razon"] = programaMs / cliParte;
    st.counters["sqlite3_ids_ms"] = cliIds;
    st.counters["razon_ids"] = programaMs / cliIds;
}

// The three order indexes of an old year database, made as start-up makes
// them, and the same statements in sqlite3 on the other copy.
void BM_IndicesAlAbrir(benchmark::State& st)
{
    Base& b = base();
    Medidas m;
    for (auto _ : st)
        m.mide([&] { shell::completaIndices(b.estado); });
    if (!db::indicesFaltantes(b.estado.cnBase).empty())
        st.SkipWithError("faltan índices");
    QStringList crea;
    for (const db::IndiceOrden& i : db::indicesDeOrden())
        crea << i.sql + QLatin1Char(';');
    const double cli = sintetico::segundosSqlite3(b.rutaCli, crea.join(QLatin1Char(' '))) * 1000;
    QFile::remove(b.rutaCli);
    m.cuenta(st);
    st.counters["sqlite3_ms"] = cli;
    st.counters["razon"] = m.mediana() / cli;
}
BENCHMARK(BM_IndicesAlAbrir)->Iterations(1)->Unit(benchmark::kMillisecond);

std::unique_ptr<capture::FrmVelmorias> ventana()
{
    Base& b = base();
    auto w = std::make_unique<capture::FrmVelmorias>(b.estado, b.prompter);
    w->resize(1200, 700);
    if (!w->AbreCaptura())
        qFatal("la ventana no abrió");
    return w;
}

// "Bajas" of a sheet from the menu's order, up to the first sheet in
// discharge order shown ("paso_ms", the deletion's commit included), and
// its reading of the sheets alone ("programa_ms"); the benchmark's own time
// includes the reopening between runs.
void BM_Bajas(benchmark::State& st)
{
    auto w = ventana();
    Medidas bajas, lectura;
    for (auto _ : st) {
        w->AbreCaptura();
        w->tbrDatos_ButtonClick(3);
        const int n = w->rsVelmorias().RecordCount();
        base().prompter.responde(true);
        bajas.mide([&] { w->tbrDatos_ButtonClick(11); });
        if (w->rsVelmorias().RecordCount() != n - 1 ||
            w->rsVelmorias().orden() != capture::RsVelmorias::Orden::FechaFolio)
            st.SkipWithError("no se borró la hoja");
        w->AbreCaptura();
        lectura.mide([&] {
            w->leeConjunto(QStringLiteral("Leyendo"), [&] { w->AbreRsVelmorias(capture::RsVelmorias::Orden::FechaFolio); });
        });
    }
    lectura.cuenta(st);
    st.counters["paso_ms"] = bajas.mediana();
    st.counters["congelado_ms"] = sintetico::mediana(bajas.congelado);
    comparaConCli(st, lectura.mediana(), QStringLiteral("SELECT * FROM VELMORIAS  Order by FECHAALTA,Folio"),
                  capture::RsVelmorias::sqlOrden(capture::RsVelmorias::Orden::FechaFolio));
}
BENCHMARK(BM_Bajas)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_QuitarFiltro(benchmark::State& st)
{
    auto w = ventana();
    Medidas m;
    for (auto _ : st) {
        m.mide([&] { w->tbrDatos_ButtonMenuClick(2); });
        if (w->rsVelmorias().orden() != capture::RsVelmorias::Orden::NovekCedulaFechaFolio)
            st.SkipWithError("no se leyeron las hojas");
    }
    m.cuenta(st);
    comparaConCli(st, m.mediana(),
                  QStringLiteral("SELECT * FROM VELMORIAS  Order by NOVEK,CEDULARESP,FECHAALTA,Folio"),
                  capture::RsVelmorias::sqlOrden(capture::RsVelmorias::Orden::NovekCedulaFechaFolio));
}
BENCHMARK(BM_QuitarFiltro)->Iterations(5)->Unit(benchmark::kMillisecond);

// "Filtrar" from the builder's run to the first chosen sheet shown, for a
// criteria and its literal form for sqlite3.
void filtrar(benchmark::State& st, const QString& criterio, const QString& literal)
{
    Base& b = base();
    const queries::ResultadoCriterio r = queries::compilaCriterio(criterio, queries::Modo::Hojas);
    if (!r.ok())
        qFatal("%s", qPrintable(r.error.texto()));
    const queries::Condicion cond = *r.condicion;
    auto w = ventana();
    // What the builder hands over: the sheets its run chose, read under its
    // own progress window.
    ui::ganchosConsulta().filtrarHojas = [&b, cond](QWidget*) -> std::optional<ui::FuenteHojas> {
        ui::TrabajoLargo trabajo(b.estado, QStringLiteral("Aplicando la consulta, espere por favor......"));
        std::vector<qint64> ids;
        ui::conAvance(b.estado.cnBase, trabajo.avance(), QString(),
                      [&] { ids = queries::hojasFiltradas(b.estado.cnBase, cond); });
        return ui::FuenteHojas([ids] { return ids; });
    };
    Medidas m;
    for (auto _ : st)
        m.mide([&] { w->tbrDatos_ButtonMenuClick(1); });
    ui::ganchosConsulta().filtrarHojas = nullptr;
    st.counters["hojas"] = w->rsVelmorias().RecordCount();
    m.cuenta(st);
    const QString orden = QStringLiteral(" ORDER BY U.NOVEK, U.CEDULARESP, U.FECHAALTA, U.FOLIO");
    comparaConCli(st, m.mediana(),
                  QStringLiteral("SELECT U.* FROM VELMORIAS AS U WHERE ") + literal + orden,
                  QStringLiteral("SELECT U.rowid FROM VELMORIAS AS U WHERE ") + literal + orden);
    // The statement the builder's run is written as: every child list joined, each sheet once.
    const QString junta = QStringLiteral(
        "SELECT DISTINCT U.* FROM (((VELMORIAS AS U LEFT JOIN INTERCONSULTAS AS I ON (U.FOLIO = I.FOLIO) AND "
        "(U.NOVEK = I.NOVEK) AND (U.FECHAALTA = I.FECHAALTA)) LEFT JOIN MEDICAMENTOS AS M ON (U.FOLIO = M.FOLIO) AND "
        "(U.NOVEK = M.NOVEK) AND (U.FECHAALTA = M.FECHAALTA)) LEFT JOIN AFECCIONES AS A ON (U.FOLIO = A.FOLIO) AND "
        "(U.NOVEK = A.NOVEK) AND (U.FECHAALTA = A.FECHAALTA)) LEFT JOIN PROCEDIMIENTOS AS P ON (U.FOLIO = P.FOLIO) "
        "AND (U.NOVEK = P.NOVEK) AND (U.FECHAALTA = P.FECHAALTA) Where %1 Order by u.NOVEK,U.CEDULARESP,u.FECHAALTA,u.Folio;")
                              .arg(literal);
    st.counters["sqlite3_distinct_ms"] = sintetico::segundosSqlite3(b.ruta, junta) * 1000;
}

void BM_FiltrarFecha(benchmark::State& st)
{
    filtrar(st, QStringLiteral("CDATE(U.FECHAALTA) >= CDATE('10/05/2004')"), QStringLiteral("U.FECHAALTA >= '2004-05-10'"));
}
BENCHMARK(BM_FiltrarFecha)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_FiltrarSexo(benchmark::State& st)
{
    filtrar(st, QStringLiteral("U.SEXO = '2'"), QStringLiteral("U.SEXO = '2'"));
}
BENCHMARK(BM_FiltrarSexo)->Iterations(3)->Unit(benchmark::kMillisecond);

// "Exportar": the export window's run over half the sheets, as the window
// runs it, in the default order and in the order of a field of the sheet
// (which the engine sorts).
void exportar(benchmark::State& st, const QString& orden)
{
    Base& b = base();
    queries::PeticionConsulta p;
    p.campos = {QStringLiteral("EDAD"), QStringLiteral("PATERNO"), QStringLiteral("NOMBRE"), QStringLiteral("SEXO")};
    p.campoCondicion = QStringLiteral("U.SEXO");
    p.criterio = QStringLiteral("U.SEXO = '2'");
    p.campoOrden = orden;
    Medidas m;
    qint64 filas = 0;
    for (auto _ : st)
        m.mide([&] {
            ui::TrabajoLargo trabajo(b.estado, QStringLiteral("Generando la consulta, espere por favor......"));
            queries::ResultadoConsulta r;
            ui::conAvance(b.estado.cnBase, trabajo.avance(), QString(),
                          [&] { r = queries::GeneradorConsulta(b.estado.cnBase).ejecuta(p); });
            filas = r.filas;
        });
    b.estado.cnBase.dropWorkTable(QStringLiteral("GENCONSUL"));
    st.counters["filas"] = double(filas);
    m.cuenta(st);
}

void BM_ExportarOrdenHoja(benchmark::State& st)
{
    exportar(st, QStringLiteral("(ninguno)"));
}
BENCHMARK(BM_ExportarOrdenHoja)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ExportarOrdenEdad(benchmark::State& st)
{
    exportar(st, QStringLiteral("U.EDAD"));
}
BENCHMARK(BM_ExportarOrdenEdad)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

VELMORIAS_BENCHMARK_MAIN(QApplication)
