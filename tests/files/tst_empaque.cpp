#include "files/empaque.h"
#include "descriptores.h"
#include "files/reemplazo.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

using namespace vel;

namespace {

struct Detenido {};

bool sinHijos()
{
    return test::sinProcesosHijos();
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
        files::empacaAparte(
            [&] {
                QFile f(ruta);
                if (!f.open(QIODevice::WriteOnly) || f.write("hecho") != 5)
                    throw files::ErrorArchivo(QStringLiteral("no se escribió"));
            },
            [&] { ++esperas; });
        QVERIFY(esperas >= 1);
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("hecho"));
        QTRY_VERIFY_WITH_TIMEOUT(sinHijos(), 10000);
    }

    // The failure comes back as the file layer's, with its text, whatever
    // the packing threw.
    void fallaConSuTexto_data()
    {
        QTest::addColumn<bool>("otraExcepcion");
        QTest::addRow("file error") << false;
        QTest::addRow("other exception") << true;
    }
    void fallaConSuTexto()
    {
        QFETCH(bool, otraExcepcion);
        const pid_t programa = ::getpid();
        // The text tells where the packing ran.
        const auto trabajo = [otraExcepcion, programa] {
            const QString t = QStringLiteral("disco lleno en la parte 3, en el %1")
                                  .arg(::getpid() == programa ? QStringLiteral("programa") : QStringLiteral("hijo"));
            if (otraExcepcion)
                throw std::runtime_error(t.toStdString());
            throw files::ErrorArchivo(t);
        };
        QString texto;
        try {
            files::empacaAparte(trabajo, [] {});
        } catch (const files::ErrorArchivo& e) {
            texto = e.mensaje();
        }
        QCOMPARE(texto, QStringLiteral("disco lleno en la parte 3, en el hijo"));
        QTRY_VERIFY_WITH_TIMEOUT(sinHijos(), 10000);
    }

    // Where no process of its own can be started (no descriptor left for the
    // verdict's pipe, or the system refuses a new process), the packing is
    // not run in this one: the call fails at once with the reason, and holds
    // nothing afterwards.
    void sinProcesoPropio_data()
    {
        QTest::addColumn<bool>("sinDescriptores");
        QTest::addColumn<QString>("causa");
        QTest::addRow("no descriptor for the pipe")
            << true << QStringLiteral("no se pudo iniciar su empaque (hay demasiados archivos abiertos)");
        QTest::addRow("process refused")
            << false << QStringLiteral("no se pudo iniciar su empaque (el sistema no pudo atender la operación en ese momento)");
    }
    void sinProcesoPropio()
    {
        QFETCH(bool, sinDescriptores);
        QFETCH(QString, causa);
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("libro.xlsx"));
        const QStringList antes = test::descriptores();
        test::SinProcesoDeEmpaque sinProceso(sinDescriptores);
        int esperas = 0;
        QString texto;
        try {
            files::empacaAparte(
                [&] {
                    QFile f(ruta);
                    if (!f.open(QIODevice::WriteOnly) || f.write("hecho") != 5)
                        throw files::ErrorArchivo(QStringLiteral("no se escribió"));
                },
                [&] { ++esperas; });
        } catch (const files::EmpaqueNoIniciado& e) {
            texto = e.mensaje();
        }
        sinProceso.termina();
        QCOMPARE(texto, causa);
        QVERIFY(!QFileInfo::exists(ruta));
        QCOMPARE(esperas, 0);
        QCOMPARE(test::descriptores(), antes);
        QVERIFY(sinHijos());
    }

    // A packing that would not end by itself stops as soon as the wait throws.
    void seDetieneAlMomento()
    {
        test::Retencion retencion;
        files::ponGanchoEmpaque([&retencion] { retencion.espera(); });
        QElapsedTimer reloj;
        reloj.start();
        bool detenido = false;
        try {
            files::empacaAparte([] {}, [&] {
                if (reloj.elapsed() > 200)
                    throw Detenido{};
            });
        } catch (const Detenido&) {
            detenido = true;
        }
        files::ponGanchoEmpaque({});
        QVERIFY(detenido);
        QVERIFY2(reloj.elapsed() < test::Retencion::kMaximoMs / 2, qPrintable(QString::number(reloj.elapsed())));
        QTRY_VERIFY_WITH_TIMEOUT(sinHijos(), 10000);
    }

    // A program killed while it packs takes its packing with it: no process
    // goes on writing a file nobody will claim.
    void seVaConElPrograma()
    {
        int tubo[2];
        QCOMPARE(::pipe(tubo), 0);
        const pid_t programa = ::fork();
        if (programa == 0) {
            ::close(tubo[0]);
            files::ponGanchoEmpaque([&] {
                const pid_t yo = ::getpid();
                if (::write(tubo[1], &yo, sizeof yo) != sizeof yo)
                    ::_exit(3);
                ::pause();
            });
            try {
                files::empacaAparte([] {}, [] {});
            } catch (...) {
            }
            ::_exit(0);
        }
        ::close(tubo[1]);
        pid_t empaque = 0;
        QCOMPARE(::read(tubo[0], &empaque, sizeof empaque), ssize_t(sizeof empaque));
        ::close(tubo[0]);
        QVERIFY(empaque > 0 && empaque != programa);
        ::kill(programa, SIGKILL);
        int estado = 0;
        QCOMPARE(::waitpid(programa, &estado, 0), programa);
        // Gone, or a zombie waiting for whoever adopted it.
        const auto vivo = [empaque] {
            QFile f(QStringLiteral("/proc/%1/stat").arg(empaque));
            if (!f.open(QIODevice::ReadOnly))
                return false;
            const QByteArray linea = f.readAll();
            const qsizetype fin = linea.lastIndexOf(')');
            return fin > 0 && linea.mid(fin + 2, 1) != "Z";
        };
        QTRY_VERIFY_WITH_TIMEOUT(!vivo(), 10000);
    }
};

QTEST_GUILESS_MAIN(TstEmpaque)
#include "tst_empaque.moc"
