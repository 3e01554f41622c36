#include "fixture.h"

#include "db/indices.h"
#include "db/program_state.h"
#include "shell/arranque.h"
#include "shell/fondo.h"
#include "shell/instancia.h"
#include "shell/mdi_principal.h"
#include "shell/param_inicio.h"
#include "ui/prompter.h"
#include "ui/trabajo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QCryptographicHash>
#include <QtTest>
#include <sqlite3.h>
#include <functional>
#include <optional>

#ifdef Q_OS_UNIX
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace vel;
using shell::ResultadoParametros;

namespace {

// The database-name message several tests expect from the prompter; the trailing space is part of
// the text it must match.
const QString kMsgBase = QStringLiteral("El nombre de la Base de Datos es incorrecto\npor favor ingrese el nombre correcto ");

// Stands in for the windows of start-up and records what was asked of them.
struct VentanasFalsas : shell::VentanasArranque {
    // One entry per call, in call order; tests compare the whole list, so adding or reordering a
    // call changes every expectation.
    QStringList pasos;
    QString rutaFondo;
    // Value returned by acceso(); false makes the login fail.
    bool loginOk = true;
    // When set, cargaPrincipal records its step and then throws, giving start-up an error that is
    // neither a failed open nor a failed login.
    bool fallaCarga = false;
    // Receives the obligatorio flag; when empty, parametros answers Cerrada.
    std::function<ResultadoParametros(bool)> alParametros;

    void cargaPrincipal() override
    {
        pasos << QStringLiteral("carga");
        if (fallaCarga)
            throw std::runtime_error("sin memoria");
    }
    void fondo(const QString& ruta) override
    {
        pasos << QStringLiteral("fondo");
        rutaFondo = ruta;
    }
    ResultadoParametros parametros(bool obligatorio) override
    {
        // The mandatory ask is recorded under its own label, so a test can tell the first ask from
        // the one that follows.
        pasos << (obligatorio ? QStringLiteral("parametros obligatorio") : QStringLiteral("parametros"));
        return alParametros ? alParametros(obligatorio) : ResultadoParametros::Cerrada;
    }
    bool acceso() override
    {
        pasos << QStringLiteral("acceso");
        return loginOk;
    }
    void muestraPrincipal() override { pasos << QStringLiteral("principal"); }
};

// What a year database stores, row by row, as text.
QStringList contenido(db::Database& db)
{
    QStringList r;
    // Each table is read ordered by rowid with rowid first, so two snapshots of unchanged rows
    // compare equal line by line.
    for (const char* tabla : {"VELMORIAS", "AFECCIONES", "PROCEDIMIENTOS", "MEDICAMENTOS", "INTERCONSULTAS", "Medicos",
                              "BITACORA", "CATNOVEK"}) {
        const db::RowSet filas =
            db.rows(QStringLiteral("SELECT rowid, * FROM %1 ORDER BY rowid").arg(QString::fromLatin1(tabla)));
        for (const auto& fila : filas.rows) {
            QStringList campos;
            for (const QVariant& v : fila)
                campos << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            // Each row gives one line of the form "TABLE:rowid|field|…", for example
            // "AFECCIONES:1|…" for the first row of AFECCIONES.
            r << QString::fromLatin1(tabla) + QLatin1Char(':') + campos.join(QLatin1Char('|'));
        }
    }
    return r;
}

// The connection's own settings that making an index changes for a while.
QStringList ajustes(db::Database& db)
{
    QStringList r;
    for (const char* p : {"cache_size", "temp_store", "threads"})
        r << db.scalar(QStringLiteral("PRAGMA %1").arg(QString::fromLatin1(p))).toString();
    return r;
}

QStringList indicesPresentes(db::Database& db)
{
    QStringList r;
    // Names come out in the order db::indicesDeOrden lists them, so comparing against a list also
    // checks that order.
    for (const db::IndiceOrden& i : db::indicesDeOrden())
        if (db.exists(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?"), {i.nombre}))
            r << i.nombre;
    return r;
}

QByteArray huellaArchivo(const QString& ruta)
{
    QFile f(ruta);
    // A file that cannot be opened gives an empty QByteArray.
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

} // namespace

class TstArranque : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before any test.
    void initTestCase() { test::preparaEntorno(); }

    void withNoSettingsOpens0436()
    {
        // The database is created first, so start-up opens it without asking for parameters and no
        // "parametros" step appears.
        test::Fixture fx(QStringLiteral("2004"), QStringLiteral("36"), false);
        fx.creaBase(QStringLiteral("2004"), QStringLiteral("36"));
        // Whatever the object held before, start-up takes the settings' defaults.
        fx.estado().AnoActual = QStringLiteral("2016");
        fx.estado().EstadoActual = QStringLiteral("09");
        ui::ScriptedPrompter p;
        VentanasFalsas v;
        shell::InstanciaUnica inst(fx.raiz());
        shell::Arranque a(fx.estado(), p, v, inst, QSize(1280, 1024));

        QCOMPARE(a.ejecuta(), shell::Arranque::Fin::Principal);
        QCOMPARE(v.pasos, QStringList({"carga", "fondo", "acceso", "principal"}));
        QVERIFY(p.mensajes().isEmpty());
        QVERIFY(fx.db().isOpen());
        // With year 2004 and state 36 the expected file is VELMORIAS0436.db in the Datos folder.
        QCOMPARE(QFileInfo(fx.db().path()).fileName(), QStringLiteral("VELMORIAS0436.db"));
        QCOMPARE(fx.estado().RutaBase(), QDir(fx.raiz()).filePath(QStringLiteral("Datos/VELMORIAS0436.db")));
        QCOMPARE(fx.estado().archivoDatosReporte, fx.estado().RutaBase());
        QCOMPARE(fx.estado().mensaje(), QStringLiteral("Bienvenidos a VELMORIAS"));
        QVERIFY(fx.estado().entidad().endsWith(QStringLiteral("2004")));
        QCOMPARE(v.rutaFondo, shell::rutaFondo(fx.estado().rutaRecursos(), QSize(1280, 1024)));
        // After a successful start the single-instance lock is still held.
        QVERIFY(inst.tomada());
    }

    // A year database made before the order indexes gets them at start-up,
    // its rows untouched; when they cannot be made (the clerk cancels, another
    // program holds the file) the program still starts, and the next start
    // makes what is missing.
    void indicesDeOrdenAlArrancar_data()
    {
        // Indexes dropped before the start.
        QTest::addColumn<QStringList>("faltan");
        // Either empty, "cancel" or "lock".
        QTest::addColumn<QString>("estorbo");
        // Order indexes expected right after the first start.
        QTest::addColumn<QStringList>("trasArrancar");
        const QStringList todos = {"IX_VELMORIAS_ORDEN", "IX_VELMORIAS_ORDEN_FECHA", "IX_VELMORIAS_ORDEN_MEDICO"};
        QTest::addRow("all three missing") << todos << "" << todos;
        QTest::addRow("one missing") << QStringList{"IX_VELMORIAS_ORDEN_MEDICO"} << "" << todos;
        QTest::addRow("none missing") << QStringList{} << "" << todos;
        // The scripted progress answer stops the job once one step is done, so only the first
        // index gets built.
        QTest::addRow("cancelled after the first")
            << todos << "cancel" << QStringList{"IX_VELMORIAS_ORDEN"};
        // Another connection holds a write transaction, so nothing can be built; only
        // IX_VELMORIAS_ORDEN, which was never dropped, is there.
        QTest::addRow("held by another program")
            << QStringList{"IX_VELMORIAS_ORDEN_FECHA", "IX_VELMORIAS_ORDEN_MEDICO"} << "lock"
            << QStringList{"IX_VELMORIAS_ORDEN"};
    }
    void indicesDeOrdenAlArrancar()
    {
        QFETCH(QStringList, faltan);
        QFETCH(QString, estorbo);
        QFETCH(QStringList, trasArrancar);
        test::Fixture fx(QStringLiteral("2004"), QStringLiteral("36"), false);
        const QString ruta = fx.creaBase(QStringLiteral("2004"), QStringLiteral("36"));
        QStringList antes, ajustesAbierta;
        {
            // This connection is scoped so it closes before start-up opens the same file.
            db::Database vieja(QStringLiteral("vieja"));
            QVERIFY(vieja.open(ruta));
            for (const QString& i : faltan)
                vieja.execScript(QStringLiteral("DROP INDEX %1").arg(i));
            // Adds 40 rows. FOLIO is zero-padded to 8 digits, CEDULARESP is NULL when i is a
            // multiple of 3, and FECHAALTA is built from i. For i = 7: FOLIO "00000007",
            // CEDULARESP "7", FECHAALTA "2004-08-17".
            for (int i = 1; i <= 40; ++i) {
                vieja.exec(QStringLiteral("INSERT INTO VELMORIAS (NOVEK, FOLIO, CEDULARESP, FECHAALTA, PATERNO) "
                                          "VALUES ('36HG0000011', ?, ?, ?, 'Pérez')"),
                           {QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')), i % 3 ? QVariant(QStringLiteral("7")) : QVariant(),
                            QStringLiteral("2004-0%1-1%2").arg(1 + i % 9).arg(i % 10)});
                // Gives each new VELMORIAS row one AFECCIONES row copied from it, so a second
                // table also has to survive unchanged.
                vieja.exec(QStringLiteral("INSERT INTO AFECCIONES (NOVEK, FOLIO, FECHAALTA, NUMAFEC, AFEC) "
                                          "SELECT NOVEK, FOLIO, FECHAALTA, 1, 'J069' FROM VELMORIAS WHERE FOLIO = ?"),
                           {QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'))});
            }
            // Snapshots are taken on the connection that wrote the rows, before anything else
            // touches the file.
            antes = contenido(vieja);
            ajustesAbierta = ajustes(vieja);
        }
        db::Database otro(QStringLiteral("otro"));
        if (estorbo == QLatin1String("lock")) {
            QVERIFY(otro.open(ruta));
            // BEGIN IMMEDIATE takes SQLite's reserved lock, which keeps every other connection
            // from writing until ROLLBACK.
            otro.execScript(QStringLiteral("BEGIN IMMEDIATE"));
        }
        QStringList textos;
        // The cancel script returns true once at least one step is done; the other script returns
        // false so the job runs to the end, collecting each text it shows.
        if (estorbo == QLatin1String("cancel"))
            ui::TrabajoLargo::ponGuion([](const QString&, qint64 hecho, qint64) { return hecho >= 1; });
        else
            ui::TrabajoLargo::ponGuion([&](const QString& t, qint64, qint64) {
                textos << t;
                return false;
            });

        ui::ScriptedPrompter p;
        VentanasFalsas v;
        shell::InstanciaUnica inst(fx.raiz());
        QCOMPARE(shell::Arranque(fx.estado(), p, v, inst, QSize(800, 600)).ejecuta(), shell::Arranque::Fin::Principal);
        // Clears the script so it cannot reach later tests.
        ui::TrabajoLargo::ponGuion({});
        QVERIFY(p.mensajes().isEmpty());
        QVERIFY(fx.db().isOpen());
        QCOMPARE(fx.estado().mensaje(), QStringLiteral("Bienvenidos a VELMORIAS"));
        QCOMPARE(indicesPresentes(fx.db()), trasArrancar);
        QCOMPARE(contenido(fx.db()), antes);
        QCOMPARE(ajustes(fx.db()), ajustesAbierta);
        QCOMPARE(fx.db().scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        // With no obstacle, a progress text appears exactly when some index was missing; "none
        // missing" starts no long job.
        if (estorbo.isEmpty())
            QCOMPARE(textos.isEmpty(), faltan.isEmpty());
        if (!textos.isEmpty())
            QCOMPARE(textos.front(), QStringLiteral("Preparando la Base de Datos, espere por favor......"));

        // The next start makes the rest.
        if (estorbo == QLatin1String("lock"))
            otro.execScript(QStringLiteral("ROLLBACK"));
        otro.close();
        fx.db().close();
        QCOMPARE(shell::Arranque(fx.estado(), p, v, inst, QSize(800, 600)).ejecuta(), shell::Arranque::Fin::Principal);
        // After the second start every order index exists, whatever the first start managed.
        QCOMPARE(indicesPresentes(fx.db()).size(), int(db::indicesDeOrden().size()));
        QCOMPARE(contenido(fx.db()), antes);
    }

    void missingDatabaseGoesThroughParameters()
    {
        test::Fixture fx(QStringLiteral("2004"), QStringLiteral("36"), false);
        ui::ScriptedPrompter p;
        // The single yes answers the question about creating the empty database.
        p.responde(true); // create the empty database
        VentanasFalsas v;
        // The fake parameters window saves 36 and 2004 through the real rules and reports
        // Guardados only if they were saved.
        v.alParametros = [&](bool) {
            shell::ParamInicioRules rules(fx.estado(), p);
            return rules.guarda(QStringLiteral("36"), QStringLiteral("2004")) == shell::ParamInicioRules::Resultado::Guardado
                       ? ResultadoParametros::Guardados
                       : ResultadoParametros::Cerrada;
        };
        shell::InstanciaUnica inst(fx.raiz());
        shell::Arranque a(fx.estado(), p, v, inst, QSize(800, 600));

        QCOMPARE(a.ejecuta(), shell::Arranque::Fin::Principal);
        QCOMPARE(v.pasos, QStringList({"carga", "parametros", "fondo", "acceso", "principal"}));
        const auto m = p.mensajes();
        // The two messages are the database-name message and then the question about creating the
        // database.
        QCOMPARE(m.size(), 2);
        QCOMPARE(m[0].texto, kMsgBase);
        QCOMPARE(m[0].titulo, QStringLiteral("Parámetros del sistema"));
        QCOMPARE(m[1].tipo, ui::ScriptedPrompter::Tipo::Pregunta);
        QVERIFY(QFileInfo::exists(QDir(fx.raiz()).filePath(QStringLiteral("Datos/VELMORIAS0436.db"))));
        QVERIFY(fx.db().isOpen());
        QCOMPARE(fx.estado().mensaje(), QStringLiteral("Bienvenidos a VELMORIAS"));
    }

    void parametersAskedAgainUntilMandatoryCancel()
    {
        test::Fixture fx(QStringLiteral("2004"), QStringLiteral("36"), false);
        ui::ScriptedPrompter p;
        VentanasFalsas v;
        // The first ask is closed and the mandatory one ends the program, so ejecuta() returns
        // Terminado after exactly two asks.
        v.alParametros = [](bool obligatorio) {
            return obligatorio ? ResultadoParametros::Terminar : ResultadoParametros::Cerrada;
        };
        shell::InstanciaUnica inst(fx.raiz());
        shell::Arranque a(fx.estado(), p, v, inst, QSize(800, 600));

        QCOMPARE(a.ejecuta(), shell::Arranque::Fin::Terminado);
        QCOMPARE(v.pasos, QStringList({"carga", "parametros", "parametros obligatorio"}));
        // The name message comes before each ask, and mensajeSinBase comes last.
        QCOMPARE(p.textos(), QStringList({kMsgBase, kMsgBase, shell::mensajeSinBase()}));
        QVERIFY(!fx.db().isOpen());
        // No database file exists, since nothing was agreed to.
        QVERIFY(!QFileInfo::exists(fx.estado().RutaBase()));
    }

    // A year database another program holds a write lock on, or one in a
    // folder that may not be written, is a failed open: the database-name
    // message and the parameters window, never an exception.
    void lockedOrReadOnlyDatabaseTakesTheParametersPath_data()
    {
        // True makes Datos read-only; false holds a write lock through a raw sqlite3 handle
        // instead.
        QTest::addColumn<bool>("carpetaSoloLectura");
        QTest::addRow("write-locked by another connection") << false;
        QTest::addRow("read-only Datos folder") << true;
    }
    void lockedOrReadOnlyDatabaseTakesTheParametersPath()
    {
        QFETCH(bool, carpetaSoloLectura);
        test::Fixture fx(QStringLiteral("2004"), QStringLiteral("36"), false);
        const QString ruta = fx.creaBase(QStringLiteral("2004"), QStringLiteral("36"));
        const QByteArray antes = huellaArchivo(ruta);
        sqlite3* otro = nullptr;
        const QString carpeta = QFileInfo(ruta).absolutePath();
        const auto permisos = QFile::permissions(carpeta);
        if (carpetaSoloLectura) {
            // With owner read and execute only, the folder can be listed and read but no file,
            // such as a journal, can be created in it.
            QVERIFY(QFile::setPermissions(carpeta, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        } else {
            QCOMPARE(sqlite3_open(QFile::encodeName(ruta).constData(), &otro), SQLITE_OK);
            // In DELETE journal mode, BEGIN IMMEDIATE holds the reserved lock, so start-up cannot
            // write the file.
            QCOMPARE(sqlite3_exec(otro, "PRAGMA journal_mode = DELETE; BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        }
        ui::ScriptedPrompter p;
        VentanasFalsas v;
        // Starts true, so the check below fails if the parameters window is never shown.
        bool abiertaEnParametros = true;
        v.alParametros = [&](bool) {
            abiertaEnParametros = fx.db().isOpen();
            return ResultadoParametros::Terminar;
        };
        shell::InstanciaUnica inst(fx.raiz());
        shell::Arranque a(fx.estado(), p, v, inst, QSize(800, 600));
        QCOMPARE(a.ejecuta(), shell::Arranque::Fin::Terminado);
        // The lock and the folder permissions are restored before the checks, so the temporary
        // folder can be removed afterwards.
        if (otro) {
            sqlite3_exec(otro, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(otro);
        }
        QFile::setPermissions(carpeta, permisos);

        QCOMPARE(v.pasos, QStringList({"carga", "parametros"}));
        QCOMPARE(p.textos(), QStringList({kMsgBase, shell::mensajeSinBase()}));
        // The database was already closed when the parameters window came up.
        QVERIFY(!abiertaEnParametros);
        QVERIFY(!fx.db().isOpen());
        // Identical bytes show the failed open wrote nothing to the file.
        QCOMPARE(huellaArchivo(ruta), antes);
    }

    void secondInstanceRefused()
    {
        test::Fixture fx;
        // Held in an optional so the first holder can be destroyed partway through the test with
        // reset().
        std::optional<shell::InstanciaUnica> primera(std::in_place, fx.raiz());
        QVERIFY(primera->adquiere());

        ui::ScriptedPrompter p;
        VentanasFalsas v;
        shell::InstanciaUnica segunda(fx.raiz());
        shell::Arranque a(fx.estado(), p, v, segunda, QSize(800, 600));
        QCOMPARE(a.ejecuta(), shell::Arranque::Fin::Terminado);
        // The refusal comes before any window step, including "carga".
        QVERIFY(v.pasos.isEmpty());
        QCOMPARE(p.mensajes().size(), 1);
        QCOMPARE(p.mensajes()[0].texto, QStringLiteral("La aplicacion VELMORIAS ya se encuentra activa"));
        QCOMPARE(p.mensajes()[0].titulo, QStringLiteral("VELMORIAS"));

        // Once the first one ends, a new program may start.
        primera.reset();
        shell::InstanciaUnica tercera(fx.raiz());
        QVERIFY(tercera.adquiere());
    }

    // What a killed run left goes at start, once the lock is ours: never
    // while another run holds it (they may be its own), never a file of the
    // clerk's that only looks like one.
    void leftoversGoOnceTheLockIsHeld()
    {
        test::Fixture fx(QStringLiteral("2004"), QStringLiteral("36"), false);
        fx.creaBase(QStringLiteral("2004"), QStringLiteral("36"));
        const QDir datos(fx.estado().RutaDatos());
        const QDir raiz(fx.raiz());
        // Files that start-up must delete once it holds the lock.
        const QStringList sobrantes = {datos.filePath(QStringLiteral("RDO0436.db")),
                                       datos.filePath(QStringLiteral("ENV0436.db.q1W2e3.tmp")),
                                       raiz.filePath(QStringLiteral("Tabla_CompletaVELMORIAS.xlsx.AbC123.tmp"))};
        // Files with similar names that must never be deleted.
        const QStringList ajenos = {datos.filePath(QStringLiteral("RDO0436.db.bak")),
                                    raiz.filePath(QStringLiteral("Tabla_CompletaVELMORIAS.xlsx"))};
        for (const QString& r : sobrantes + ajenos) {
            QFile f(r);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        {
            // While another instance holds the lock, the start ends with Terminado and every file,
            // leftover or not, has to survive.
            shell::InstanciaUnica otra(fx.raiz());
            QVERIFY(otra.adquiere());
            ui::ScriptedPrompter p;
            VentanasFalsas v;
            shell::InstanciaUnica segunda(fx.raiz());
            QCOMPARE(shell::Arranque(fx.estado(), p, v, segunda, QSize(800, 600)).ejecuta(),
                     shell::Arranque::Fin::Terminado);
            for (const QString& r : sobrantes + ajenos)
                QVERIFY2(QFileInfo::exists(r), qPrintable(r));
        }
        ui::ScriptedPrompter p;
        VentanasFalsas v;
        // The lock is now free; this start must remove the leftovers only.
        shell::InstanciaUnica inst(fx.raiz());
        QCOMPARE(shell::Arranque(fx.estado(), p, v, inst, QSize(800, 600)).ejecuta(), shell::Arranque::Fin::Principal);
        for (const QString& r : sobrantes)
            QVERIFY2(!QFileInfo::exists(r), qPrintable(r));
        for (const QString& r : ajenos)
            QVERIFY2(QFileInfo::exists(r), qPrintable(r));
    }

#ifdef Q_OS_UNIX
    void lockOfDeadProgramIsTakenOver()
    {
        QTemporaryDir raiz;
        // The child takes the lock and leaves through _exit, so no destructors run and the lock
        // file stays behind.
        const pid_t hijo = fork();
        if (hijo == 0) {
            shell::InstanciaUnica inst(raiz.path());
            const bool ok = inst.adquiere();
            // Dies without unlocking, as a crashed program would.
            _exit(ok ? 0 : 1);
        }
        int status = 0;
        waitpid(hijo, &status, 0);
        // An exit status of 0 means the child did acquire the lock.
        QCOMPARE(WEXITSTATUS(status), 0);
        QVERIFY(QFileInfo::exists(QDir(raiz.path()).filePath(QStringLiteral("VELMORIAS.lck"))));
        shell::InstanciaUnica inst(raiz.path());
        // The lock file is present, yet acquiring still succeeds because its holder is dead.
        QVERIFY(inst.adquiere());
    }
#endif

    void loginCancelledEndsWithoutMainWindow()
    {
        test::Fixture fx(QStringLiteral("2004"), QStringLiteral("36"), false);
        fx.creaBase(QStringLiteral("2004"), QStringLiteral("36"));
        ui::ScriptedPrompter p;
        VentanasFalsas v;
        v.loginOk = false;
        shell::InstanciaUnica inst(fx.raiz());
        shell::Arranque a(fx.estado(), p, v, inst, QSize(800, 600));
        QCOMPARE(a.ejecuta(), shell::Arranque::Fin::Terminado);
        QCOMPARE(v.pasos, QStringList({"carga", "fondo", "acceso"}));
        // The database is closed again after a failed login, and no message is shown.
        QVERIFY(!fx.db().isOpen());
        QVERIFY(p.mensajes().isEmpty());
    }

    void otherErrorEndsWithMessage()
    {
        test::Fixture fx(QStringLiteral("2004"), QStringLiteral("36"), false);
        ui::ScriptedPrompter p;
        VentanasFalsas v;
        v.fallaCarga = true;
        shell::InstanciaUnica inst(fx.raiz());
        shell::Arranque a(fx.estado(), p, v, inst, QSize(800, 600));
        QCOMPARE(a.ejecuta(), shell::Arranque::Fin::Terminado);
        QCOMPARE(p.mensajes().size(), 1);
        // The exception's text comes with "0 - " in front, under the title "Principal".
        QCOMPARE(p.mensajes()[0].texto, QStringLiteral("0 - sin memoria"));
        QCOMPARE(p.mensajes()[0].titulo, QStringLiteral("Principal"));
    }

    void backgroundChoice_data()
    {
        QTest::addColumn<QSize>("pantalla");
        QTest::addColumn<QStringList>("presentes");
        // An empty value means no picture is chosen.
        QTest::addColumn<QString>("elegida");
        const QStringList ambas = {"ORBELIA1024.jpg", "ORBELIA800.jpg"};
        // The rows show the large picture needs both width of at least 1024 and height of at least
        // 768: 1280x720 gets the small one. There is no fallback to the other size.
        QTest::addRow("1024x768 large") << QSize(1024, 768) << ambas << "ORBELIA1024.jpg";
        QTest::addRow("1920x1080 large") << QSize(1920, 1080) << ambas << "ORBELIA1024.jpg";
        QTest::addRow("1280x720 small") << QSize(1280, 720) << ambas << "ORBELIA800.jpg";
        QTest::addRow("1023x768 small") << QSize(1023, 768) << ambas << "ORBELIA800.jpg";
        QTest::addRow("800x600 small") << QSize(800, 600) << ambas << "ORBELIA800.jpg";
        QTest::addRow("1024x768 only small present") << QSize(1024, 768) << QStringList{"ORBELIA800.jpg"} << "";
        QTest::addRow("800x600 only large present") << QSize(800, 600) << QStringList{"ORBELIA1024.jpg"} << "";
        QTest::addRow("none present") << QSize(1024, 768) << QStringList{} << "";
    }
    void backgroundChoice()
    {
        QFETCH(QSize, pantalla);
        QFETCH(QStringList, presentes);
        QFETCH(QString, elegida);
        QTemporaryDir recursos;
        for (const QString& f : presentes) {
            QFile file(QDir(recursos.path()).filePath(f));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // rutaFondo only looks at the files in the folder.
        const QString ruta = shell::rutaFondo(recursos.path(), pantalla);
        QCOMPARE(QFileInfo(ruta).fileName(), elegida);
        // The path is empty exactly when no picture fits.
        QCOMPARE(ruta.isEmpty(), elegida.isEmpty());
    }
};

QTEST_MAIN(TstArranque)
#include "tst_arranque.moc"
