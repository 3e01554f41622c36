// Receipt of a 100,000-sheet package into a year database of 100,000 other
// sheets, against the sqlite3 program's ATTACH + INSERT ... SELECT of the six
// tables in one transaction on another copy of the same database.
#include "db/database.h"
#include "db/program_state.h"
#include "exchange/envio.h"
#include "exchange/recepcion.h"
#include "exchange/zip_archivo.h"
#include "banco_main.h"
#include "sintetico.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>

using namespace vel;

namespace {

// Inputs built once and shared by both receipt benchmarks, so neither one times its own
// preparation.
struct Preparado {
    QTemporaryDir dir;
    QString paquete;     // the zip
    QString crudo;       // its database, for the sqlite3 program
    QString receptora;   // 100,000 other sheets, closed
};

Preparado& preparado()
{
    // Function-local statics: the first call builds everything, and every later call returns the
    // same object untouched.
    static Preparado p;
    static bool hecho = false;
    if (hecho)
        return p;
    hecho = true;
    const QString cache = sintetico::baseEnCache(100000);
    // Creates the sender's root with its Datos folder and the receiver's folder before any
    // database is copied into them.
    QDir(p.dir.path()).mkpath(QStringLiteral("A/Datos"));
    QDir(p.dir.path()).mkpath(QStringLiteral("B"));
    // Sender: all units, no period.
    db::ProgramState a;
    a.setRaiz(p.dir.filePath(QStringLiteral("A")));
    sintetico::copiaBase(cache, a.RutaBase());
    if (!a.abreBase())
        throw std::runtime_error("no se pudo abrir el emisor");
    exchange::DatosEnvio d;
    p.paquete = p.dir.filePath(QStringLiteral("ENVIO0436_141226VEL.ZIP"));
    // The package is generated from the sender's copy of the cache. Its connection is then closed
    // so that only the zip is used afterwards.
    exchange::GeneraEnvio(a, d, p.paquete);
    a.cnBase.close();
    p.crudo = p.dir.filePath(QStringLiteral("ENV0436.db"));
    // The sqlite3 program cannot read the zip, so the inner database is extracted beside it for
    // BM_Sqlite3Attach100k.
    exchange::extraeZip(p.paquete, QStringLiteral("ENV0436.db"), p.crudo);
    // Receiver: the same sheets under other folios.
    p.receptora = p.dir.filePath(QStringLiteral("B/receptora.db"));
    // The receiver starts as a second copy of the same cached year, so its sheets are the
    // package's sheets.
    sintetico::copiaBase(cache, p.receptora);
    db::Database b(QStringLiteral("receptora"));
    if (!b.open(p.receptora))
        throw std::runtime_error("no se pudo abrir la receptora");
    // All five folio rewrites run in one transaction and are committed together.
    db::Transaction t(b);
    for (const char* tabla : {"VELMORIAS", "AFECCIONES", "PROCEDIMIENTOS", "MEDICAMENTOS", "INTERCONSULTAS"})
        b.exec(QStringLiteral("UPDATE %1 SET FOLIO = '9' || substr(FOLIO, 2)").arg(QLatin1String(tabla)));
    t.commit();
    b.close();
    return p;
}

double ultimaRecepcion = 0;
double ultimoSqlite = 0;

void BM_Recepcion100k(benchmark::State& state)
{
    Preparado& p = preparado();
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir raiz;
        db::ProgramState e;
        // Each iteration opens a fresh copy of the prepared receiver, so sheets received in an
        // earlier iteration are never present.
        if (!sintetico::abreCopia(e, raiz.path(), p.receptora))
            throw std::runtime_error("no se pudo abrir la copia");
        sintetico::copiaPlantilla(e.rutaPlantilla());
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        exchange::PaqueteRecibido paquete(e, p.paquete);
        // Only the PaqueteRecibido construction and recibe are timed. The count check below is
        // paused and requires all 100,000 packaged sheets to have been received.
        const auto r = paquete.recibe({}, true);
        ultimaRecepcion = t.nsecsElapsed() / 1e9;
        state.PauseTiming();
        if (r.velmorias != 100000)
            throw std::runtime_error("recepción incompleta");
        e.cnBase.close();
        state.ResumeTiming();
    }
    state.counters["segundos"] = ultimaRecepcion;
}
BENCHMARK(BM_Recepcion100k)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_Sqlite3Attach100k(benchmark::State& state)
{
    Preparado& p = preparado();
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir raiz;
        const QString copia = raiz.filePath(QStringLiteral("copia.db"));
        // A fresh copy per run, taken outside the timing, just as the receipt benchmark gets.
        sintetico::copiaBase(p.receptora, copia);
        // The script attaches the extracted package and copies each table inside one BEGIN/COMMIT.
        // Medicos uses INSERT OR REPLACE, so a row whose key already exists replaces the old one
        // instead of failing the statement.
        const QString sql = QStringLiteral(
            "ATTACH '%1' AS p; BEGIN; "
            "INSERT INTO VELMORIAS SELECT * FROM p.VELMORIAS; INSERT INTO AFECCIONES SELECT * FROM p.AFECCIONES; "
            "INSERT INTO PROCEDIMIENTOS SELECT * FROM p.PROCEDIMIENTOS; INSERT INTO MEDICAMENTOS SELECT * FROM p.MEDICAMENTOS; "
            "INSERT INTO INTERCONSULTAS SELECT * FROM p.INTERCONSULTAS; INSERT OR REPLACE INTO Medicos SELECT * FROM p.Medicos; "
            "COMMIT;").arg(p.crudo);
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        QProcess proc;
        // The database path and the whole script go as two arguments. sqlite3 runs the script
        // against that file and exits.
        proc.start(QStringLiteral("sqlite3"), {copia, sql});
        // -1 waits with no timeout, so a slow run is never cut short.
        proc.waitForFinished(-1);
        ultimoSqlite = t.nsecsElapsed() / 1e9;
        // A nonzero exit aborts the run with sqlite3's error output as the message.
        if (proc.exitCode() != 0)
            throw std::runtime_error(proc.readAllStandardError().toStdString());
    }
    state.counters["segundos"] = ultimoSqlite;
}
BENCHMARK(BM_Sqlite3Attach100k)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    const int salida = sintetico::correBenchmarks<QCoreApplication>(argc, argv);
    // The ratio is printed only when the sqlite3 run happened, which also keeps it from dividing
    // by zero.
    if (ultimoSqlite > 0)
        std::printf("Recepción %.2f s, sqlite3 %.2f s, razón %.2f (objetivo <= 2)\n", ultimaRecepcion, ultimoSqlite,
                    ultimaRecepcion / ultimoSqlite);
    return salida;
}
