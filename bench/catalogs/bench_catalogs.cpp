// Opening the large catalogue windows, filtering one as the clerk types,
// storing an age group or a physician, and the in-use check before a
// physician is deleted.
#include "catalogs/abridores.h"
#include "catalogs/frm_cat_lista_detallada.h"
#include "catalogs/frm_catalogo.h"
#include "catalogs/gpo_edad.h"
#include "catalogs/medicos.h"
#include "db/database.h"
#include "db/program_state.h"
#include "ui/campo.h"
#include "ui/prompter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

#include "banco_main.h"
#include "sintetico.h"

using namespace vel;

namespace {

using sintetico::mediana;

// A prompter that shows nothing and never waits on the clerk: messages, errors and beeps are
// dropped, so a window or a check can run inside a timed loop.
class PrompterMudo : public ui::Prompter {
public:
    void informa(const QString&, const QString&) override {}
    // Every question is answered yes, so any confirmation the catalogue code asks for goes ahead.
    bool pregunta(const QString&, const QString&, bool) override { return true; }
    void error(const QString&, const QString&) override {}
    void beep() override {}
};

// One temporary database is built from the template and filled with large catalogues: 12,000
// causes, 300,000 localities and 10,000 physicians. It also gets an empty table, DESNUDA, as the
// baseline for inserts. The directory is declared first, so it is destroyed last, after the
// database that lives in it.
struct Base {
    QTemporaryDir dir;
    db::ProgramState estado;
    PrompterMudo prompter;

    Base()
    {
        const QString ruta = dir.filePath(QStringLiteral("VELMORIAS0436.db"));
        sintetico::copiaPlantilla(ruta);
        // Every benchmark here depends on this database, so a failure to open it ends the run.
        if (!estado.cnBase.open(ruta))
            qFatal("No se pudo abrir %s", qPrintable(ruta));
        db::Database& db = estado.cnBase;
        // All of the roughly 322,000 inserts share this one transaction, committed at the end.
        // Without it, each insert would commit on its own.
        db::Transaction tx(db);
        db.exec(QStringLiteral("DELETE FROM CATCIE10"));
        const char* sufijos = "HDMA";
        for (int i = 0; i < 12000; ++i) {
            // The cause code is a letter, 'A' plus i/1000, followed by i%1000 in three digits. For
            // example, i = 2345 gives "C345". The 12,000 codes, A000 to L999, never repeat.
            const QString causa = QStringLiteral("%1%2").arg(QChar('A' + i / 1000)).arg(i % 1000, 3, 10, QLatin1Char('0'));
            // LINF is i%120 in three digits with a suffix cycling through "HDMA", so i = 5 gives
            // "005D". TRIV is "T" only when i is a multiple of 7. PRINMORTA is the first three
            // characters of the cause.
            db.exec(QStringLiteral("INSERT INTO CATCIE10 (CAUSA, NOMBRE, LSEX, LINF, LSUP, TRIV, NIN, KQ_MORTA, PRINMORTA) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {causa, QStringLiteral("ENFERMEDAD SINTETICA NUMERO %1 DE LA LISTA").arg(i), QString::number(i % 3),
                     QStringLiteral("%1%2").arg(i % 120, 3, 10, QLatin1Char('0')).arg(QChar(sufijos[i % 4])),
                     QStringLiteral("120A"), i % 7 ? QStringLiteral("F") : QStringLiteral("T"), QStringLiteral("F"),
                     QStringLiteral("0101"), causa.left(3)});
        }
        db.exec(QStringLiteral("DELETE FROM CATLOCAL"));
        const QStringList nombres = {"SAN", "SANTA", "LOMA", "RANCHO", "EL", "LA", "PUERTO", "VILLA", "NUEVO", "COLONIA"};
        // EDO is i/10000+1, MPO is (i/100)%100 and LOC is i%100, which makes every triple
        // distinct. For i = 123456 this gives EDO 13, MPO 034, LOC 0056 and DESCRIP "PUERTO LA
        // 123456".
        for (int i = 0; i < 300000; ++i)
            db.exec(QStringLiteral("INSERT INTO CATLOCAL (EDO, MPO, LOC, DESCRIP) VALUES (?, ?, ?, ?)"),
                    {QStringLiteral("%1").arg(i / 10000 + 1, 2, 10, QLatin1Char('0')),
                     QStringLiteral("%1").arg((i / 100) % 100, 3, 10, QLatin1Char('0')),
                     QStringLiteral("%1").arg(i % 100, 4, 10, QLatin1Char('0')),
                     QStringLiteral("%1 %2 %3").arg(nombres[i % 10], nombres[(i / 10) % 10]).arg(i)});
        // Every physician goes under the smallest NOVEK in CATNOVEK. The cédula is i padded to 15
        // digits, so no two repeat.
        const QString novek = db.scalar(QStringLiteral("SELECT MIN(NOVEK) FROM CATNOVEK")).toString();
        for (int i = 0; i < 10000; ++i)
            db.exec(QStringLiteral("INSERT INTO Medicos (NOVEK, CEDULA, NOMBREMED) VALUES (?, ?, ?)"),
                    {novek, QStringLiteral("%1").arg(i, 15, 10, QLatin1Char('0')), QStringLiteral("MEDICO %1").arg(i)});
        db.exec(QStringLiteral("CREATE TABLE DESNUDA (A TEXT, B TEXT, C TEXT)"));
        tx.commit();
        // ANALYZE runs after the commit, so the query planner has statistics for the rows just
        // loaded.
        db.exec(QStringLiteral("ANALYZE"));
    }
    // Runs the same query as the fill, so the benchmarks store physicians under the same unit.
    QString novek() { return estado.cnBase.scalar(QStringLiteral("SELECT MIN(NOVEK) FROM CATNOVEK")).toString(); }
};

Base& base()
{
    // This static is built on the first call and shared by every benchmark in the file. Each
    // benchmark calls base() before its loop, so the fill is never timed.
    static Base b;
    return b;
}

void BM_ListaDetalladaAbre(benchmark::State& state)
{
    Base& b = base();
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // Only the opening is timed. Closing the window and processing events come after the
        // reading, so closed windows do not pile up across iterations.
        QWidget* w = catalogs::MuestraCatListaDetallada(b.estado, b.prompter, catalogs::anfitrionSuelto());
        ms.push_back(t.nsecsElapsed() / 1e6);
        w->close();
        QApplication::processEvents();
    }
    state.counters["mediana_ms"] = mediana(ms);
}

// The median set by BM_LocalidadesFilas and read by BM_LocalidadesAbre. It stays 0 when Filas has
// not run first, and then the ratio counter is left out.
double msFilasLocalidades = 0;

void BM_LocalidadesFilas(benchmark::State& state)
{
    Base& b = base();
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // Runs the catalogue's own statement without a window. This is the floor that the opening
        // time is compared against.
        const db::RowSet r = b.estado.cnBase.rows(catalogs::configuracion(catalogs::Catalogo::Localidades).sentencia);
        benchmark::DoNotOptimize(r.size());
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    msFilasLocalidades = mediana(ms);
    state.counters["mediana_ms"] = msFilasLocalidades;
}

void BM_LocalidadesAbre(benchmark::State& state)
{
    Base& b = base();
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        QWidget* w = catalogs::MuestraCatLocalidades(b.estado, b.prompter, catalogs::anfitrionSuelto());
        ms.push_back(t.nsecsElapsed() / 1e6);
        w->close();
        QApplication::processEvents();
    }
    state.counters["mediana_ms"] = mediana(ms);
    if (msFilasLocalidades > 0)
        state.counters["veces_rows"] = mediana(ms) / msFilasLocalidades;
}

void BM_LocalidadesTecla(benchmark::State& state)
{
    Base& b = base();
    // The window is opened once, outside the loop, so only the filtering after each keystroke is
    // timed.
    auto* frm = qobject_cast<catalogs::FrmCatalogo*>(
        catalogs::MuestraCatLocalidades(b.estado, b.prompter, catalogs::anfitrionSuelto()));
    ui::CampoTexto* caja = frm->caja(7);
    // The twelve texts cycle, so the 48 iterations go through each one four times. The list
    // includes an empty text and digit-only texts.
    const QStringList textos = {"S", "SA", "SAN", "SANT", "SANTA", "SANTA ", "SANTA L", "SANTA LO", "", "1", "12", "123"};
    std::vector<double> ms;
    int i = 0;
    for (auto _ : state) {
        const QString t = textos[i++ % textos.size()];
        QElapsedTimer r;
        r.start();
        // setText does not emit textEdited, so the signal is emitted by hand. This makes the
        // filter run as it would when the clerk types.
        caja->setText(t);
        Q_EMIT caja->textEdited(t);
        ms.push_back(r.nsecsElapsed() / 1e6);
    }
    state.counters["mediana_ms"] = mediana(ms);
    frm->close();
    QApplication::processEvents();
}

// The median of a bare insert. BM_GuardaMedico and BM_GuardaGpoEdad divide by it when it has been
// set, which depends on registration order.
double msDesnuda = 0;

void BM_InsercionDesnuda(benchmark::State& state)
{
    Base& b = base();
    std::vector<double> ms;
    int i = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // Each insert commits in its own transaction, so the figure includes one commit, as a
        // single save would.
        db::Transaction tx(b.estado.cnBase);
        b.estado.cnBase.exec(QStringLiteral("INSERT INTO DESNUDA (A, B, C) VALUES (?, ?, ?)"),
                             {QString::number(i++), QStringLiteral("X"), QStringLiteral("Y")});
        tx.commit();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    msDesnuda = mediana(ms);
    state.counters["mediana_ms"] = msDesnuda;
}

void BM_GuardaMedico(benchmark::State& state)
{
    Base& b = base();
    const QString novek = b.novek();
    std::vector<double> ms;
    int i = 0;
    for (auto _ : state) {
        // Each iteration uses a new cédula, A0, A1 and so on. The 200 physicians saved here stay
        // in the table for later benchmarks.
        const catalogs::DatosMedico d{novek, QStringLiteral("MEDICO NUEVO"), QStringLiteral("A%1").arg(i++)};
        benchmark::DoNotOptimize(d);
        QElapsedTimer t;
        t.start();
        // The check and the save are timed together. Any rejection ends the run with its message.
        if (auto r = catalogs::ChecaDatosMedicos(b.estado.cnBase, d, true))
            qFatal("Rechazado: %s", qPrintable(r->mensaje));
        catalogs::GuardaMedico(b.estado.cnBase, d, true);
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    state.counters["mediana_ms"] = mediana(ms);
    if (msDesnuda > 0)
        state.counters["veces_desnuda"] = mediana(ms) / msDesnuda;
}

void BM_GuardaGpoEdad(benchmark::State& state)
{
    Base& b = base();
    std::vector<double> ms;
    int i = 0;
    for (auto _ : state) {
        const int n = i++;
        // The second field cycles from 1 to 120, and every name differs: "GRUPO 0", "GRUPO 1" and
        // so on.
        const catalogs::GrupoEdad g{QStringLiteral("3"), QString::number(n % 120 + 1), QStringLiteral("9"),
                                    QStringLiteral("999"), QStringLiteral("GRUPO %1").arg(n)};
        QElapsedTimer t;
        t.start();
        if (auto r = catalogs::ValidaGpoEdad(b.estado.cnBase, g, QString()))
            qFatal("Rechazado: %s", qPrintable(r->mensaje));
        catalogs::GuardaGpoEdad(b.estado.cnBase, g, QString());
        ms.push_back(t.nsecsElapsed() / 1e6);
        // Removes the group just stored, outside the timed span, so each iteration starts from the
        // same table.
        b.estado.cnBase.exec(QStringLiteral("DELETE FROM CATGPOEDAD WHERE AGRUPACION = ?"), {g.agrupacion});
    }
    state.counters["mediana_ms"] = mediana(ms);
    if (msDesnuda > 0)
        state.counters["veces_desnuda"] = mediana(ms) / msDesnuda;
}

// The in-use check over a million stored sheets, on a copy of the cached base
// with the physician indexes of the current schema.
void BM_MedicoEnUso(benchmark::State& state)
{
    // These statics build the million-sheet copy, its indexes and the samples once per process,
    // even when the function is entered again.
    static QTemporaryDir dir;
    static db::Database db(QStringLiteral("enUso"));
    static QStringList muestras;
    if (!db.isOpen()) {
        const QString ruta = sintetico::copiaBase(sintetico::baseEnCache(1000000), dir.filePath("VELMORIAS0436.db"));
        if (!db.openPlain(ruta))
            qFatal("No se pudo abrir %s", qPrintable(ruta));
        // IF NOT EXISTS lets these statements run even when the copied base already has the
        // indexes.
        db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS IX_VELMORIAS_MEDICO ON VELMORIAS (NOVEK, CEDULARESP)"));
        db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS IX_INTERCONSULTAS_MEDICO ON INTERCONSULTAS (NOVEK, CEDULA)"));
        // Takes up to 50 existing physicians as "NOVEK|CEDULA" pairs. The entry added after them
        // does not exist, so a miss is timed too.
        for (const QVariantList& f : db.rows(QStringLiteral("SELECT NOVEK, CEDULA FROM Medicos LIMIT 50")).rows)
            muestras << f[0].toString() + QLatin1Char('|') + f[1].toString();
        muestras << QStringLiteral("NOEXISTE|000000000000000");
    }
    std::vector<double> ms;
    int i = 0;
    for (auto _ : state) {
        // The samples cycle, so over 200 iterations the missing physician is looked up about four
        // times.
        const QStringList m = muestras[i++ % muestras.size()].split(QLatin1Char('|'));
        QElapsedTimer t;
        t.start();
        benchmark::DoNotOptimize(catalogs::MedicoEnUso(db, m[0], m[1]));
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    state.counters["mediana_ms"] = mediana(ms);
    // The maximum is reported beside the median, so one slow lookup is not hidden.
    state.counters["max_ms"] = *std::max_element(ms.begin(), ms.end());
}

} // namespace

// Each benchmark runs a fixed number of iterations. Insercion runs before the saves and Filas
// before Abre, so the ratio counters can be computed.
BENCHMARK(BM_ListaDetalladaAbre)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_LocalidadesFilas)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LocalidadesAbre)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LocalidadesTecla)->Unit(benchmark::kMillisecond)->Iterations(48);
BENCHMARK(BM_InsercionDesnuda)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_GuardaMedico)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_GuardaGpoEdad)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_MedicoEnUso)->Unit(benchmark::kMillisecond)->Iterations(200);

// QApplication is used because these benchmarks create widgets.
VELMORIAS_BENCHMARK_MAIN(QApplication)
