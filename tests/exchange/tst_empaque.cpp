/*
 * Tests exchange::empacaAparte, which runs a packing function in a process other than the caller's
 * while it calls a wait callback, then hands back the packing's file or its ErrorXlsx text. The
 * tests check the written file, the error message, an early stop when the wait callback throws,
 * and that killing the calling program also ends the packing. After each test no child process may
 * remain. ponGanchoEmpaque installs a hook that the packing runs, used here to hold the packing or
 * to report its process id.
 */
#include "exchange/empaque.h"
#include "exchange/xlsx_libro.h"
#include "support_intercambio.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>


using namespace vel;

namespace {

// Thrown from the wait callback to stop a packing; it carries nothing, since only its type is
// caught.
struct Detenido {};

bool sinHijos()
{
    return test::intercambio::sinProcesosHijos();
}

} // namespace

class TstEmpaque : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The packing's file and its verdict come back; nothing is left running.
    void terminaBien()
    {
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("libro.xlsx"));
        int esperas = 0;
        exchange::empacaAparte(
            [&] {
                QFile f(ruta);
                // A short write becomes ErrorXlsx, so a failed packing would reach the caller as
                // an exception.
                if (!f.open(QIODevice::WriteOnly) || f.write("hecho") != 5)
                    throw exchange::ErrorXlsx(QStringLiteral("no se escribió"));
            },
            [&] { ++esperas; });
        // The wait callback ran at least once while the packing went on.
        QVERIFY(esperas >= 1);
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file written by the packing process can be read by the caller afterwards.
        QCOMPARE(f.readAll(), QByteArray("hecho"));
        // The packing process gets up to 10 seconds to be reaped.
        QTRY_VERIFY_WITH_TIMEOUT(sinHijos(), 10000);
    }

    void fallaConSuTexto()
    {
        QString texto;
        try {
            // The message thrown inside the packing reaches the caller unchanged.
            exchange::empacaAparte([] { throw exchange::ErrorXlsx(QStringLiteral("disco lleno en la parte 3")); }, [] {});
        } catch (const exchange::ErrorXlsx& e) {
            texto = e.mensaje();
        }
        QCOMPARE(texto, QStringLiteral("disco lleno en la parte 3"));
        QTRY_VERIFY_WITH_TIMEOUT(sinHijos(), 10000);
    }

    // A packing that would not end by itself stops as soon as the wait throws.
    void seDetieneAlMomento()
    {
        test::intercambio::Retencion retencion;
        // The hook holds the packing through Retencion, so it would not end on its own any time
        // soon.
        exchange::ponGanchoEmpaque([&retencion] { retencion.espera(); });
        QElapsedTimer reloj;
        reloj.start();
        bool detenido = false;
        try {
            // The packing does nothing, so throwing from the wait after 200 ms is the only way
            // out.
            exchange::empacaAparte([] {}, [&] {
                if (reloj.elapsed() > 200)
                    throw Detenido{};
            });
        } catch (const Detenido&) {
            detenido = true;
        }
        // The hook is removed before any check, because a failing QVERIFY returns at once and
        // would leave the hook set for later tests.
        exchange::ponGanchoEmpaque({});
        QVERIFY(detenido);
        // Half of Retencion::kMaximoMs leaves room for the 200 ms delay and still shows the stop
        // did not wait for the hold to end.
        QVERIFY2(reloj.elapsed() < test::intercambio::Retencion::kMaximoMs / 2, qPrintable(QString::number(reloj.elapsed())));
        QTRY_VERIFY_WITH_TIMEOUT(sinHijos(), 10000);
    }

    // A program killed while it packs takes its packing with it: no process
    // goes on writing a file nobody will claim.
    void seVaConElPrograma()
    {
        // The pipe carries the packing's process id from the forked program back to the test.
        int tubo[2];
        QCOMPARE(::pipe(tubo), 0);
        const pid_t programa = ::fork();
        if (programa == 0) {
            ::close(tubo[0]);
            exchange::ponGanchoEmpaque([&] {
                const pid_t yo = ::getpid();
                // The packing process reports its own pid and then sleeps until a signal arrives.
                // If the write fails it exits with 3, and the parent's read fails.
                if (::write(tubo[1], &yo, sizeof yo) != sizeof yo)
                    ::_exit(3);
                ::pause();
            });
            try {
                exchange::empacaAparte([] {}, [] {});
            } catch (...) {
            }
            ::_exit(0);
        }
        ::close(tubo[1]);
        pid_t empaque = 0;
        QCOMPARE(::read(tubo[0], &empaque, sizeof empaque), ssize_t(sizeof empaque));
        ::close(tubo[0]);
        // A valid pid that differs from the program's shows the packing runs in its own process.
        QVERIFY(empaque > 0 && empaque != programa);
        ::kill(programa, SIGKILL);
        int estado = 0;
        // The killed program is reaped so it does not stay as this process's zombie.
        QCOMPARE(::waitpid(programa, &estado, 0), programa);
        // Gone, or a zombie waiting for whoever adopted it.
        const auto vivo = [empaque] {
            QFile f(QStringLiteral("/proc/%1/stat").arg(empaque));
            if (!f.open(QIODevice::ReadOnly))
                return false;
            const QByteArray linea = f.readAll();
            const qsizetype fin = linea.lastIndexOf(')');
            // The state letter follows the last ')' and a space, because the command name in
            // parentheses may itself contain ')'. A missing file means the process is gone.
            return fin > 0 && linea.mid(fin + 2, 1) != "Z";
        };
        QTRY_VERIFY_WITH_TIMEOUT(!vivo(), 10000);
    }
};

QTEST_GUILESS_MAIN(TstEmpaque)
#include "tst_empaque.moc"
