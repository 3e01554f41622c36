/*
 * Drives the backup and compaction routines of exchange through a scripted prompter and a scripted
 * file selector, then inspects the year database, the Datos folder, the destination folder and the
 * log table. Compaction is checked alone and as the first stage of a backup. The backup window is
 * checked for the destination it builds from the clerk's choices. Backups are run to success, to
 * refused destinations, to a child process killed mid-zip and to cancellation at each stage. Each
 * test builds its own Fixture, so no data passes from one test to the next.
 */
#include "db/database.h"
#include "db/program_state.h"
#include "exchange/compacta.h"
#include "exchange/intercambio.h"
#include "exchange/respaldo.h"
#include "exchange/envio_ventana.h"
#include "exchange/recepcion_ventana.h"
#include "exchange/respaldo_ventana.h"
#include "exchange/zip_archivo.h"
#include "fixture.h"
#include "support_intercambio.h"
#include "ui/prompter.h"
#include "ui/selector_archivos.h"
#include "ui/trabajo.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <optional>

#include <sqlite3.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace vel;
using namespace vel::test::intercambio;

// The scripted selector_ is shared by every test, so a test that clicks cmdRuta must first queue
// its answer with responde; a click with nothing queued is the cancelled case that nombre relies
// on.
class TstRespaldo : public QObject {
    Q_OBJECT
    ui::SelectorGuionado selector_;

private Q_SLOTS:
    void initTestCase()
    {
        test::preparaEntorno();
        // Installed before any window is built, so each cmdRuta click in these tests reads its
        // answer from selector_.
        ui::setSelectorArchivos(&selector_);
    }
    // Cleared so the global selector does not keep pointing at selector_ once this object is gone.
    void cleanupTestCase() { ui::setSelectorArchivos(nullptr); }

    // --- Compaction

    void compacta()
    {
        test::Fixture f;
        llenaHojas(f.db(), 200);
        f.db().close();
        QVERIFY(f.estado().abreBase().ok());
        // Deleting every condition and every even rowid leaves free space inside the file, which
        // is why the compacted file must come out smaller than tamano.
        f.db().exec(QStringLiteral("DELETE FROM AFECCIONES"));
        f.db().exec(QStringLiteral("DELETE FROM VELMORIAS WHERE rowid % 2 = 0"));
        // Dump of the remaining rows: compaction may change the file's size but never its content,
        // so this dump must come back unchanged.
        const QStringList antes = volcado(f.db());
        f.db().close();
        // The size is read while the connection is closed, and the size after compaction at the
        // end is read the same way.
        const qint64 tamano = QFileInfo(f.estado().RutaBase()).size();
        QVERIFY(f.estado().abreBase().ok());
        // A stale copy from an interrupted run is replaced.
        escribeArchivo(exchange::rutaCompactada(f.estado()), "basura");
        ui::ScriptedPrompter prompter;
        int cierres = 0;
        // The first function object is the close callback; it is called exactly once, and
        // returning true lets compaction go on. The second slot is left empty.
        QVERIFY(exchange::CompactaBase(f.estado(), prompter, {[&] { ++cierres; return true; }, nullptr}));
        QCOMPARE(cierres, 1);
        QVERIFY(prompter.mensajes().isEmpty());
        // Success shows no message box and gives one beep; the status text is the only word to the
        // clerk.
        QCOMPARE(prompter.beeps(), 1);
        QCOMPARE(f.estado().mensaje(), QStringLiteral("Listo....."));
        // After success the connection is open again with the same rows, and the copy at
        // rutaCompactada is gone, the stale one included.
        QVERIFY(f.db().isOpen());
        QCOMPARE(volcado(f.db()), antes);
        QVERIFY(!QFileInfo::exists(exchange::rutaCompactada(f.estado())));
        f.db().close();
        QVERIFY(QFileInfo(f.estado().RutaBase()).size() < tamano);
        // The integrity check runs on the compacted file itself, with the connection closed.
        QCOMPARE(exchange::revisaIntegridad(f.estado().RutaBase(), false), QStringLiteral("ok"));
    }

    void compactaRechazada()
    {
        test::Fixture f;
        ui::ScriptedPrompter prompter;
        const QDateTime antes = QFileInfo(f.estado().RutaBase()).lastModified();
        // A close callback that returns false refuses the compaction before anything is asked or
        // written: no prompt, the same modification time and the connection still open.
        QVERIFY(!exchange::CompactaBase(f.estado(), prompter, {[] { return false; }, nullptr}));
        QVERIFY(prompter.entradas().isEmpty());
        QCOMPARE(QFileInfo(f.estado().RutaBase()).lastModified(), antes);
        QVERIFY(f.db().isOpen());
    }

    void compactaFalla_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("texto");
        // Each row names a case set up below and a phrase that the one error box must contain.
        QTest::newRow("copy cannot be written") << "rdo" << "No se pudo borrar el archivo ";
        QTest::newRow("file held by another program") << "otro" << "está en uso por otro programa";
        // The copy meets a full disk: its cause, and neither the copy nor its
        // journal stays in Datos.
        QTest::newRow("disk full") << "lleno" << "en el disco";
    }

    void compactaFalla()
    {
        QFETCH(QString, caso);
        QFETCH(QString, texto);
        test::Fixture f;
        llenaHojas(f.db(), 30);
        const QStringList antes = volcado(f.db());
        sqlite3* otro = nullptr;
        if (caso == QLatin1String("rdo")) {
            // A folder where the copy should go: it can be neither removed nor written.
            QDir(f.estado().RutaDatos()).mkpath(QStringLiteral("RDO0436.db/x"));
        } else if (caso == QLatin1String("otro")) {
            // A second connection, outside db::Database, opens the year file and reads from it, so
            // the file is in use by another program while compaction runs.
            sqlite3_open(QFile::encodeName(f.estado().RutaBase()).constData(), &otro);
            sqlite3_exec(otro, "SELECT COUNT(*) FROM VELMORIAS", nullptr, nullptr, nullptr);
        }
        ui::ScriptedPrompter prompter;
        {
            // The optional holds the file-size cap only in the full-disk row; the block's end
            // destroys it before the checks run.
            std::optional<test::TopeDeArchivos> tope;
            if (caso == QLatin1String("lleno"))
                QVERIFY(tope.emplace(128 * 1024).activo());
            QVERIFY(!exchange::CompactaBase(f.estado(), prompter));
        }
        QCOMPARE(prompter.mensajes().size(), 1);
        QCOMPARE(prompter.mensajes()[0].titulo, QStringLiteral("Herramientas VELMORIAS - Compactar BD"));
        // Its cause in words; a number only when the failure has one.
        QVERIFY2(prompter.mensajes()[0].texto.contains(texto), qPrintable(prompter.mensajes()[0].texto));
        // A text opening with "0 - " would show an error number of zero; each failure here must
        // give its cause instead.
        QVERIFY(!prompter.mensajes()[0].texto.startsWith(QStringLiteral("0 - ")));
        // On failure the status text stays empty and the connection is left open with the same
        // rows.
        QCOMPARE(f.estado().mensaje(), QString());
        QVERIFY(f.db().isOpen());
        QCOMPARE(volcado(f.db()), antes);
        // Closed only when it was opened, that is, in the row "otro".
        if (otro)
            sqlite3_close(otro);
        // Skipped in row rdo, whose folder the test made itself. Elsewhere neither the copy nor
        // its journal may be left in Datos, hidden files included.
        if (caso != QLatin1String("rdo"))
            QCOMPARE(QDir(f.estado().RutaDatos()).entryList({QStringLiteral("RDO*")}, QDir::Files | QDir::Hidden),
                     QStringList());
    }

    // --- Backup

    // The exchange windows are laid out for their content and not resized
    // by the clerk (a window manager draws a resize handle under the
    // buttons of one that can be), whole at the screen's size.
    void ventanasDeTamanoFijo_data()
    {
        QTest::addColumn<QString>("ventana");
        QTest::addRow("backup") << "respaldo";
        QTest::addRow("send") << "envio";
        QTest::addRow("receipt") << "recepcion";
    }
    void ventanasDeTamanoFijo()
    {
        QFETCH(QString, ventana);
        test::Fixture f;
        ui::ScriptedPrompter prompter;
        std::unique_ptr<QDialog> w;
        // Each window is built with a fixed date, so the name it shows, and with it the window's
        // size, does not depend on the day of the run.
        if (ventana == QLatin1String("respaldo"))
            w = std::make_unique<exchange::FrmRespaldarBase>(f.estado(), prompter, QDate(2026, 12, 13));
        else if (ventana == QLatin1String("envio"))
            w = std::make_unique<exchange::FrmEnvio>(f.estado(), prompter, QDate(2026, 12, 13));
        else
            w = std::make_unique<exchange::FrmRecive>(f.estado(), prompter);
        w->show();
        // Sizes are read only once the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // Equal minimum and maximum sizes mean the window cannot be resized.
        QCOMPARE(w->minimumSize(), w->maximumSize());
        QVERIFY(w->width() >= w->sizeHint().width() && w->height() >= w->sizeHint().height());
        // The whole window must fit within 1366 by 700.
        QVERIFY(w->width() <= 1366 && w->height() <= 700);
    }

    void nombre()
    {
        test::Fixture f(QStringLiteral("2016"), QStringLiteral("09"), false);
        // Worked example: year 2016 and month 09 give 1609, and 13 December 2026 gives 131226 as
        // day, month and two-digit year, so the name is VELMORIAS1609_131226.ZIP.
        QCOMPARE(exchange::nombreRespaldo(f.estado(), QDate(2026, 12, 13)), QStringLiteral("VELMORIAS1609_131226.ZIP"));
        ui::ScriptedPrompter prompter;
        exchange::FrmRespaldarBase w(f.estado(), prompter, QDate(2026, 12, 13));
        QCOMPARE(w.windowTitle(), QStringLiteral("Respaldar Base de Datos"));
        // The window starts with that name in Datos.
        QCOMPARE(w.destino(), QDir(f.estado().RutaDatos()).filePath(QStringLiteral("VELMORIAS1609_131226.ZIP")));
        // A file chosen in the dialog: its name upper-cased, its folder as it is.
        QTemporaryDir dir;
        selector_.responde(QDir(dir.path()).filePath(QStringLiteral("Mi copia.zip")));
        // The click reads the path queued on selector_ just above.
        w.findChild<QPushButton*>(QStringLiteral("cmdRuta"))->click();
        QCOMPARE(w.destino(), QDir(dir.path()).filePath(QStringLiteral("MI COPIA.ZIP")));
        QCOMPARE(w.sNombreRespaldo(), QStringLiteral("MI COPIA.ZIP"));
        // Cancelled: back to Datos with the current name.
        w.findChild<QPushButton*>(QStringLiteral("cmdRuta"))->click();
        QCOMPARE(w.destino(), QDir(f.estado().RutaDatos()).filePath(QStringLiteral("MI COPIA.ZIP")));
        // The file asked about is the one that will be written, upper case;
        // kept, the destination stays as it was.
        escribeArchivo(QDir(dir.path()).filePath(QStringLiteral("OTRA.ZIP")), "anterior");
        // The replace question that follows will be answered no.
        prompter.responde(false);
        selector_.responde(QDir(dir.path()).filePath(QStringLiteral("otra.zip")));
        w.findChild<QPushButton*>(QStringLiteral("cmdRuta"))->click();
        // The question names OTRA.ZIP, the upper-cased name in native separators, although the
        // selector gave otra.zip.
        QCOMPARE(prompter.textos(), QStringList{QStringLiteral("El archivo %1 ya existe.\n¿Desea reemplazarlo?")
                                                    .arg(QDir::toNativeSeparators(QDir(dir.path()).filePath(
                                                        QStringLiteral("OTRA.ZIP"))))});
        QCOMPARE(w.destino(), QDir(f.estado().RutaDatos()).filePath(QStringLiteral("MI COPIA.ZIP")));
        // A name that reaches the year database is refused before any question.
        const QString enlace = QDir(dir.path()).filePath(QStringLiteral("ENLACE.ZIP"));
        // ENLACE.ZIP is a symbolic link to the year database; the lower-case answer, once
        // upper-cased, reaches it.
        QVERIFY(QFile::link(f.estado().RutaBase(), enlace));
        selector_.responde(QDir(dir.path()).filePath(QStringLiteral("enlace.zip")));
        w.findChild<QPushButton*>(QStringLiteral("cmdRuta"))->click();
        // Two messages in all: the replace question above and this refusal, so no replace question
        // was asked about the link.
        QCOMPARE(prompter.mensajes().size(), 2);
        QCOMPARE(prompter.ultimoTexto(), QStringLiteral("El archivo %1 es una base de datos del sistema y no se puede "
                                                        "reemplazar; elija otro nombre.")
                                             .arg(QDir::toNativeSeparators(enlace)));
        QCOMPARE(w.destino(), QDir(f.estado().RutaDatos()).filePath(QStringLiteral("MI COPIA.ZIP")));
        QCOMPARE(w.sNombreRespaldo(), QStringLiteral("MI COPIA.ZIP"));
        // Screenshots are taken only when the run asks for them.
        if (test::capturasPedidas()) {
            w.show();
            test::guardaCaptura(&w, QStringLiteral("frmRespaldarBase"));
        }
    }

    void respalda()
    {
        test::Fixture f(QStringLiteral("2016"), QStringLiteral("09"));
        // Loads 50 sheets of year 2016; the 50 comes back in the log row below.
        llenaHojas(f.db(), 50, 3, QStringLiteral("2016"));
        QTemporaryDir dir;
        // The destination folder's name holds an apostrophe and an accented letter, and the log
        // path checked below keeps both.
        QDir(dir.path()).mkpath(QStringLiteral("con ' apóstrofo"));
        const QString destino = QDir(dir.path()).filePath(QStringLiteral("con ' apóstrofo/VELMORIAS1609_131226.ZIP"));
        // An earlier archive at the destination, which the backup replaces.
        escribeArchivo(destino, "anterior");
        const QStringList datos = listado(f.estado().RutaDatos());
        ui::ScriptedPrompter prompter;
        // The timestamp passed here is the one stored in BITACORA.FECHA below.
        QVERIFY(exchange::respaldaBase(f.estado(), prompter, destino, {}, QDateTime(QDate(2026, 12, 13), QTime(9, 30))));
        QCOMPARE(prompter.ultimoTexto(), QStringLiteral("Se terminó el Respaldo de la Base de Datos"));
        QCOMPARE(prompter.mensajes().constLast().titulo, QStringLiteral("Respaldos VELMORIAS"));
        QCOMPARE(f.estado().mensaje(), QStringLiteral("Listo.........."));
        QVERIFY(f.db().isOpen());
        // Datos lists the same files before and after, so no work file or copy is left there.
        QCOMPARE(listado(f.estado().RutaDatos()), datos);
        // The destination folder holds only the new archive, with no temporary beside it.
        QCOMPARE(listado(QFileInfo(destino).absolutePath()), QStringList{QStringLiteral("VELMORIAS1609_131226.ZIP")});
        // The one entry is the year database as it was before its log row.
        const QString sacado = QDir(dir.path()).filePath(QStringLiteral("BKUP1609.db"));
        exchange::extraeZip(destino, QStringLiteral("BKUP1609.db"), sacado);
        QCOMPARE(exchange::revisaIntegridad(sacado, false), QStringLiteral("ok"));
        {
            db::Database copia(QStringLiteral("copia"));
            QVERIFY(copia.open(sacado).ok());
            // The archived copy has the same rows as the live database but an empty BITACORA,
            // while the live database has the new row; so the copy was taken before the row was
            // written.
            QCOMPARE(volcado(copia), volcado(f.db()));
            QCOMPARE(volcadoBitacora(copia), QStringList{});
        }
        // Row fields in order: 1, the archive name, the upper-cased folder from rutaBitacora, and
        // 50, the number of sheets loaded above; the others are null.
        QCOMPARE(volcadoBitacora(f.db()),
                 QStringList{QStringLiteral("1|VELMORIAS1609_131226.ZIP|%1|<nulo>|<nulo>|50|<nulo>|<nulo>|<nulo>|<nulo>")
                                 .arg(exchange::rutaBitacora(destino))});
        QVERIFY(exchange::rutaBitacora(destino).endsWith(QStringLiteral("CON ' APÓSTROFO/")));
        // The date passed in, 13 December 2026 at 09:30, in SQLite's text form.
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT FECHA FROM BITACORA")).toString(), QStringLiteral("2026-12-13 09:30:00"));
    }

    void compactacionFallidaNoDetiene()
    {
        test::Fixture f;
        llenaHojas(f.db(), 10);
        // A folder named like the compaction copy makes compaction fail, as in compactaFalla's row
        // rdo.
        QDir(f.estado().RutaDatos()).mkpath(QStringLiteral("RDO0436.db/x"));
        QTemporaryDir dir;
        ui::ScriptedPrompter prompter;
        exchange::FrmRespaldarBase w(f.estado(), prompter, QDate(2026, 12, 14));
        // Answering with a folder and a trailing slash keeps the window's default name inside that
        // folder, here dated 14 December 2026.
        selector_.responde(dir.path() + QLatin1Char('/'));
        w.findChild<QPushButton*>(QStringLiteral("cmdRuta"))->click();
        w.findChild<QPushButton*>(QStringLiteral("cmdAceptar"))->click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(w.destino(), QDir(dir.path()).filePath(QStringLiteral("VELMORIAS0436_141226.ZIP")));
        // The backup goes on past the failed compaction: two messages, the compaction error first
        // and the completion second, and one log row.
        QVERIFY(exchange::respaldaBase(f.estado(), prompter, w.destino()));
        QCOMPARE(prompter.mensajes().size(), 2);
        QCOMPARE(prompter.mensajes()[0].titulo, QStringLiteral("Herramientas VELMORIAS - Compactar BD"));
        QCOMPARE(prompter.mensajes()[1].texto, QStringLiteral("Se terminó el Respaldo de la Base de Datos"));
        QVERIFY(QFileInfo::exists(w.destino()));
        QCOMPARE(volcadoBitacora(f.db()).size(), 1);
    }

    // Each row names a destination built below and the reason text that the error must contain.
    void respaldoFallido_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("razon");
        QTest::newRow("missing folder") << "carpeta" << "No existe la carpeta ";
        QTest::newRow("destination is a folder") << "esCarpeta" << "es una carpeta";
        // bajoArchivo places the destination under VIEJO.ZIP, a regular file, and gets the same
        // missing-folder text as a folder that does not exist.
        QTest::newRow("folder is a regular file") << "bajoArchivo" << "No existe la carpeta ";
        // Folders that take no file from the superuser either: the system's
        // reason in Spanish.
        QTest::newRow("process file system") << "proc"
                                             << "No se puede escribir en la carpeta /proc: no existe el archivo o la carpeta";
        QTest::newRow("immutable folder") << "inmutable" << "permiso denegado";
        const QString protegido = QStringLiteral("es una base de datos del sistema y no se puede reemplazar");
        QTest::newRow("year database") << "base" << protegido;
        QTest::newRow("template") << "plantilla" << protegido;
        QTest::newRow("year wal") << "wal" << protegido;
        QTest::newRow("hard link to the year database") << "duro" << protegido;
        QTest::newRow("symbolic link to the year database") << "simbolica" << protegido;
        QTest::newRow("relative name of the year database") << "relativo" << protegido;
    }

    void respaldoFallido()
    {
        QFETCH(QString, caso);
        QFETCH(QString, razon);
        test::Fixture f;
        llenaHojas(f.db(), 10);
        QTemporaryDir dir;
        const QString viejo = QDir(dir.path()).filePath(QStringLiteral("VIEJO.ZIP"));
        escribeArchivo(viejo, "anterior");
        std::optional<test::CarpetaInmutable> inmutable;
        QString destino;
        if (caso == QLatin1String("inmutable")) {
            if (!inmutable.emplace(dir.path()).activa())
                QSKIP("the immutable flag cannot be set here");
            destino = QDir(dir.path()).filePath(QStringLiteral("NUEVO.ZIP"));
            // For the immutable folder, the expected text grows into the whole line: the folder in
            // native separators, with the system's reason last.
            razon = QStringLiteral("No se puede escribir en la carpeta %1: %2").arg(QDir::toNativeSeparators(dir.path()), razon);
        } else if (caso == QLatin1String("bajoArchivo"))
            destino = QDir(viejo).filePath(QStringLiteral("NUEVO.ZIP"));
        else if (caso == QLatin1String("proc"))
            destino = QStringLiteral("/proc/VELMORIAS0436_141226.ZIP");
        else if (caso == QLatin1String("carpeta"))
            destino = QDir(dir.path()).filePath(QStringLiteral("falta/VIEJO.ZIP"));
        else if (caso == QLatin1String("esCarpeta")) {
            destino = QDir(dir.path()).filePath(QStringLiteral("DIR.ZIP"));
            QDir(dir.path()).mkpath(QStringLiteral("DIR.ZIP/dentro"));
        } else if (caso == QLatin1String("base"))
            destino = f.estado().RutaDatos() + QStringLiteral("/./VELMORIAS0436.db");
        else if (caso == QLatin1String("plantilla"))
            destino = f.estado().rutaPlantilla();
        else if (caso == QLatin1String("duro")) {
            destino = QDir(dir.path()).filePath(QStringLiteral("DURO.ZIP"));
            QVERIFY(test::ligaDura(f.estado().RutaBase(), destino));
        } else if (caso == QLatin1String("simbolica")) {
            destino = QDir(dir.path()).filePath(QStringLiteral("ENLACE.ZIP"));
            QVERIFY(QFile::link(f.estado().RutaBase(), destino));
        } else if (caso == QLatin1String("relativo"))
            destino = QDir::current().relativeFilePath(f.estado().RutaBase());
        else
            destino = f.estado().RutaBase() + QStringLiteral("-wal");
        // The template's bytes, the rows and the year file's locks are recorded before the call
        // and compared after it.
        const QByteArray plantilla = leeArchivo(f.estado().rutaPlantilla());
        const QStringList antes = volcado(f.db());
        const QStringList candados = test::candadosBase(f.estado().RutaBase());
        ui::ScriptedPrompter prompter;
        // Records every status text the state announces during the call, so the check below can
        // tell whether compaction started.
        QSignalSpy textos(&f.estado(), &db::ProgramState::mensajeCambiado);
        QVERIFY(!exchange::respaldaBase(f.estado(), prompter, destino));
        // Refused before the compaction, the backup's first stage, starts.
        for (const QList<QVariant>& senal : std::as_const(textos))
            QVERIFY2(!senal.value(0).toString().startsWith(QStringLiteral("Compact")), qPrintable(senal.value(0).toString()));
        // The cause alone: these failures have no number to show.
        QVERIFY2(prompter.ultimoTexto().startsWith(QStringLiteral("Error al respaldar información.....\n")),
                 qPrintable(prompter.ultimoTexto()));
        QVERIFY2(!prompter.ultimoTexto().contains(QStringLiteral("\n0 - ")), qPrintable(prompter.ultimoTexto()));
        QVERIFY2(prompter.ultimoTexto().contains(razon), qPrintable(prompter.ultimoTexto()));
        QCOMPARE(prompter.mensajes().constLast().titulo, QStringLiteral("Respaldos VELMORIAS"));
        // A refused backup leaves no status text, the connection open, the same rows and no log
        // row.
        QCOMPARE(f.estado().mensaje(), QString());
        QVERIFY(f.db().isOpen());
        QCOMPARE(volcado(f.db()), antes);
        QCOMPARE(volcadoBitacora(f.db()), QStringList{});
        if (razon.startsWith(QStringLiteral("No se puede escribir"))) // the whole line, reason last
            QVERIFY2(prompter.ultimoTexto().endsWith(QLatin1Char('\n') + razon), qPrintable(prompter.ultimoTexto()));
        // The immutable flag is lifted before the folder is read and later removed by
        // QTemporaryDir.
        inmutable.reset();
        QCOMPARE(leeArchivo(viejo), QByteArray("anterior"));
        QCOMPARE(leeArchivo(f.estado().rutaPlantilla()), plantilla);
        // Only VIEJO.ZIP, unchanged, stays in the folder. Where the destination existed before the
        // call, as a folder or a link, it stays too, listed first because each of those names
        // sorts before VIEJO.ZIP.
        QStringList quedan{"VIEJO.ZIP"};
        if (caso == QLatin1String("esCarpeta") || caso == QLatin1String("duro") || caso == QLatin1String("simbolica"))
            quedan.prepend(QFileInfo(destino).fileName());
        QCOMPARE(listado(dir.path()), quedan);
        // The year database's locks are the same as before the call.
        QCOMPARE(test::candadosBase(f.estado().RutaBase()), candados);
    }

    // What a killed backup left, in Datos and beside the destination, goes
    // with the next backup; a user's file of a similar name stays.
    void temporalesViejos()
    {
        test::Fixture f;
        llenaHojas(f.db(), 10);
        QTemporaryDir dir;
        const QString destino = QDir(dir.path()).filePath(QStringLiteral("MI COPIA.ZIP"));
        // Our leftovers: the destination's name or a dated backup name, then a dot, six letters or
        // digits and .tmp, optionally followed by the zip library's dot and six more characters.
        const QStringList nuestros = {
            QStringLiteral("VELMORIAS0436_131226.ZIP.AbCdEf.tmp"), QStringLiteral("VELMORIAS0436_131226.ZIP.AbCdEf.tmp.a1b2c3"),
            QStringLiteral("VELMORIAS1609_010199.ZIP.zzzzzz.tmp"), QStringLiteral("MI COPIA.ZIP.QwErTy.tmp"),
            QStringLiteral("MI COPIA.ZIP.QwErTy.tmp.9x8y7z")};
        // Names that must stay: the bare archive, another ending, a date cut to four digits, a
        // name that is neither the destination's nor a dated backup's, lower case, and a
        // one-letter tail after .tmp.
        const QStringList ajenos = {
            QStringLiteral("VELMORIAS0436_131226.ZIP"), QStringLiteral("VELMORIAS0436_131226.ZIP.bak"),
            QStringLiteral("VELMORIAS0436_1312.ZIP.AbCdEf.tmp"), QStringLiteral("OTRA COPIA.ZIP.QwErTy.tmp"),
            QStringLiteral("velmorias0436_131226.zip.abcdef.tmp"), QStringLiteral("VELMORIAS0436_131226.ZIP.AbCdEf.tmp.x")};
        const QStringList datosAntes = listado(f.estado().RutaDatos());
        // Every name is written into both Datos and the destination folder.
        for (const QString& carpeta : {f.estado().RutaDatos(), dir.path()})
            for (const QString& n : nuestros + ajenos)
                escribeArchivo(QDir(carpeta).filePath(n), "x");
        ui::ScriptedPrompter prompter;
        QVERIFY(exchange::respaldaBase(f.estado(), prompter, destino));
        // Datos keeps its earlier files plus the ajenos, so the MI COPIA leftovers are removed
        // from Datos as well.
        QStringList enDatos = datosAntes + ajenos;
        enDatos.sort();
        QCOMPARE(listado(f.estado().RutaDatos()), enDatos);
        // The destination folder keeps the ajenos and the new MI COPIA.ZIP.
        QStringList enDestino = ajenos + QStringList{QStringLiteral("MI COPIA.ZIP")};
        enDestino.sort();
        QCOMPARE(listado(dir.path()), enDestino);
    }

    // A backup killed while zipping leaves its temporary and the zip
    // library's; the next backup removes both and nothing else.
    void respaldoMuerto()
    {
        test::Fixture f;
        // Loads 300 sheets, enough for the progress callback to pass 0.2 before zipping ends.
        llenaHojas(f.db(), 300);
        QTemporaryDir dir;
        const QString destino = QDir(dir.path()).filePath(QStringLiteral("VELMORIAS0436_131226.ZIP"));
        // The parent's connection stays closed while the child works on the same files, and is
        // reopened after.
        f.db().close();
        const int status = enProcesoHijo(f.raiz(), [&](db::ProgramState& e) {
            // The progress callback gets the fraction done; once it passes 0.2, the child sends
            // itself SIGKILL, so nothing in it gets to clean up.
            exchange::respaldaArchivo(e, destino, [](double hecho) {
                if (hecho > 0.2)
                    ::kill(::getpid(), SIGKILL);
            });
        });
        // WIFSIGNALED confirms the child died by the signal and did not return.
        QVERIFY(WIFSIGNALED(status));
        const QStringList quedaron = listado(dir.path());
        // Two files remain: the backup's temporary, which is the destination name plus a suffix
        // and .tmp, and the zip library's file, which is that name plus a dot and more.
        QCOMPARE(quedaron.size(), 2);
        QVERIFY2(quedaron[0].startsWith(QStringLiteral("VELMORIAS0436_131226.ZIP.")) && quedaron[0].endsWith(QStringLiteral(".tmp")),
                 qPrintable(quedaron.join(QLatin1Char(' '))));
        QVERIFY(quedaron[1].startsWith(quedaron[0] + QLatin1Char('.')));
        QVERIFY(f.estado().abreBase().ok());
        ui::ScriptedPrompter prompter;
        // The next backup, of another day.
        const QString otro = QDir(dir.path()).filePath(QStringLiteral("VELMORIAS0436_141226.ZIP"));
        QVERIFY(exchange::respaldaBase(f.estado(), prompter, otro));
        QCOMPARE(listado(dir.path()), QStringList{QStringLiteral("VELMORIAS0436_141226.ZIP")});
    }

    // Cancelled while compacting or while zipping: the old archive and the
    // year database as they were, no work file, no log row, no box.
    void respaldoCancelado_data()
    {
        QTest::addColumn<QString>("texto");
        // Each row names the progress text at which the scripted job returns true, which cancels
        // the backup.
        QTest::newRow("compacting") << "Compactanto Base de Datos";
        QTest::newRow("zipping") << "Respaldando Base de Datos...........";
    }

    void respaldoCancelado()
    {
        QFETCH(QString, texto);
        test::Fixture f;
        llenaHojas(f.db(), 40);
        QTemporaryDir dir;
        const QString destino = QDir(dir.path()).filePath(QStringLiteral("VELMORIAS0436_141226.ZIP"));
        escribeArchivo(destino, "anterior");
        const QStringList antes = volcado(f.db());
        const QStringList datos = listado(f.estado().RutaDatos());
        f.db().close();
        // The year file's bytes, read while closed, for the compaction row's check at the end.
        const QByteArray base = leeArchivo(f.estado().RutaBase());
        QVERIFY(f.estado().abreBase().ok());
        // The script returns true, that is cancel, only for this row's stage text; every other
        // progress call goes on.
        ui::TrabajoLargo::ponGuion([&](const QString& t, qint64, qint64) { return t == texto; });
        ui::ScriptedPrompter prompter;
        QVERIFY(!exchange::respaldaBase(f.estado(), prompter, destino));
        // The script is reset right after the call, so later tests run unscripted.
        ui::TrabajoLargo::ponGuion({});
        // A cancel shows no box; the status text alone reports it.
        QCOMPARE(prompter.textos(), QStringList{});
        QCOMPARE(f.estado().mensaje(), QStringLiteral("Respaldo cancelado....."));
        QCOMPARE(leeArchivo(destino), QByteArray("anterior"));
        QCOMPARE(listado(dir.path()), QStringList{QStringLiteral("VELMORIAS0436_141226.ZIP")});
        QCOMPARE(listado(f.estado().RutaDatos()), datos);
        QVERIFY(f.db().isOpen());
        QCOMPARE(volcado(f.db()), antes);
        QCOMPARE(volcadoBitacora(f.db()), QStringList{});
        // Stopped before its copy replaced it, the year file is the same file.
        if (texto.startsWith(QLatin1String("Compactanto"))) {
            f.db().close();
            QCOMPARE(leeArchivo(f.estado().RutaBase()), base);
        }
    }
};

QTEST_MAIN(TstRespaldo)
#include "tst_respaldo.moc"
