#include "files/empaque.h"
#include "descriptores.h"
#include "files/reemplazo.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <optional>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vel;

namespace {

struct Detenido {};

bool sinHijos()
{
    return test::sinProcesosHijos();
}

// While it lives, the process can open no new descriptor.
class SinDescriptoresNuevos {
public:
    SinDescriptoresNuevos()
    {
        ::getrlimit(RLIMIT_NOFILE, &antes_);
        // The lowest free number: every one below it is taken.
        const int libre = ::fcntl(0, F_DUPFD, 0);
        ::close(libre);
        rlimit r = antes_;
        r.rlim_cur = rlim_t(libre);
        ::setrlimit(RLIMIT_NOFILE, &r);
    }
    ~SinDescriptoresNuevos() { ::setrlimit(RLIMIT_NOFILE, &antes_); }
    SinDescriptoresNuevos(const SinDescriptoresNuevos&) = delete;
    SinDescriptoresNuevos& operator=(const SinDescriptoresNuevos&) = delete;

private:
    rlimit antes_{};
};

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
    // the packing threw; also on a worker thread, where no child can be
    // started (no descriptor left for the verdict's pipe).
    void fallaConSuTexto_data()
    {
        QTest::addColumn<bool>("sinHijo");
        QTest::addColumn<bool>("otraExcepcion");
        QTest::addRow("child, file error") << false << false;
        QTest::addRow("child, other exception") << false << true;
        QTest::addRow("thread, file error") << true << false;
        QTest::addRow("thread, other exception") << true << true;
    }
    void fallaConSuTexto()
    {
        QFETCH(bool, sinHijo);
        QFETCH(bool, otraExcepcion);
        const pid_t programa = ::getpid();
        // The text tells where the packing ran.
        const auto trabajo = [otraExcepcion, programa] {
            const QString t = QStringLiteral("disco lleno en la parte 3, en el %1")
                                  .arg(::getpid() == programa ? QStringLiteral("hilo") : QStringLiteral("hijo"));
            if (otraExcepcion)
                throw std::runtime_error(t.toStdString());
            throw files::ErrorArchivo(t);
        };
        QString texto;
        {
            std::optional<SinDescriptoresNuevos> sinDescriptores;
            if (sinHijo)
                sinDescriptores.emplace();
            try {
                files::empacaAparte(trabajo, [] {});
            } catch (const files::ErrorArchivo& e) {
                texto = e.mensaje();
            }
        }
        QCOMPARE(texto, QStringLiteral("disco lleno en la parte 3, en el %1")
                            .arg(sinHijo ? QStringLiteral("hilo") : QStringLiteral("hijo")));
        QTRY_VERIFY_WITH_TIMEOUT(sinHijos(), 10000);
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
