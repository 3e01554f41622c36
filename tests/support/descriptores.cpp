/*
 * Test helpers that make the process run out of file descriptors at a chosen moment, and that
 * check code leaves nothing behind. SinDescriptoresNuevos lowers the soft RLIMIT_NOFILE to the
 * lowest free number, so the next open fails, and restores the limit on termina or destruction.
 * SinProcesoDeEmpaque and SinDescriptoresParaHoja install hooks in the files module that apply
 * that limit when a process starts or at a given sheet, and clear the hooks afterwards. SinRastro
 * takes a snapshot of descriptors, locks, folder contents and removed-but-open files, and cambios
 * lists what later differs. Retencion is a pipe: one thread waits on it until another writes a
 * byte.
 */
#include "descriptores.h"

#include "enlace_puntos.h"

#include "fixture.h"

#include "files/empaque.h"
#include "files/falla_libro.h"

#include <QtTest>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vel::test {

namespace {

int mayorAbierto()
{
    // The result is never below 2. The directory read holds a descriptor of its own, which can
    // show in the list.
    int mayor = 2;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& n : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        mayor = std::max(mayor, n.toInt());
    return mayor;
}

} // namespace

void dejaUnArchivoMas()
{
    rlimit r{};
    ::getrlimit(RLIMIT_NOFILE, &r);
    const int mayor = mayorAbierto();
    // With the soft limit at mayor + 2, numbers up to mayor + 1 are allowed. For example, if the
    // highest open descriptor is 7, the limit is 9 and numbers 0 to 8 may be used.
    r.rlim_cur = rlim_t(mayor) + 2;
    ::setrlimit(RLIMIT_NOFILE, &r);
    // Fills every free number up to mayor and leaves those descriptors open. The first descriptor
    // above mayor is closed again, so exactly one number stays free under the limit.
    for (;;) {
        const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            break;
        if (fd > mayor) {
            ::close(fd);
            break;
        }
    }
}

SinDescriptoresNuevos::SinDescriptoresNuevos()
{
    ::getrlimit(RLIMIT_NOFILE, &antes_);
}

SinDescriptoresNuevos::~SinDescriptoresNuevos()
{
    termina();
}

void SinDescriptoresNuevos::empieza()
{
    // A removed file's last descriptor is closed on a worker thread (a
    // temporary let go just before, say): closed after the limit is set, it
    // would leave a number free below it.
    for (int i = 0; i < 200 && abiertosBorrados() > 0; ++i)
        ::usleep(10000);
    // A new descriptor takes the lowest free number.
    const int libre = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ::close(libre);
    // A limit equal to the lowest free number forbids any new descriptor. For example, with 0 to 9
    // in use, libre is 10 and a limit of 10 admits none, while open descriptors keep working. The
    // hard limit is kept as it was.
    rlimit r = antes_;
    r.rlim_cur = rlim_t(libre);
    ::setrlimit(RLIMIT_NOFILE, &r);
    puesto_ = true;
}

void SinDescriptoresNuevos::termina()
{
    // Restores only after empieza, so calling termina twice, or without empieza, leaves the limit
    // alone.
    if (puesto_)
        ::setrlimit(RLIMIT_NOFILE, &antes_);
    puesto_ = false;
}

SinProcesoDeEmpaque::SinProcesoDeEmpaque(bool sinDescriptores)
{
    files::ponGanchoArranque([this, sinDescriptores] {
        // With sinDescriptores, the limit is cut when the hook runs and 0 is returned. Otherwise
        // EAGAIN is returned.
        if (sinDescriptores)
            sinNuevos_.empieza();
        return sinDescriptores ? 0 : EAGAIN;
    });
}

SinProcesoDeEmpaque::~SinProcesoDeEmpaque()
{
    termina();
}

void SinProcesoDeEmpaque::termina()
{
    sinNuevos_.termina();
    files::ponGanchoArranque({});
}

void filasSinProcesoDeEmpaque()
{
    QTest::addColumn<bool>("sinDescriptores");
    QTest::addColumn<QString>("razon");
    QTest::addRow("no descriptor for the pipe") << true << QStringLiteral("hay demasiados archivos abiertos");
    QTest::addRow("process refused") << false << QStringLiteral("el sistema no pudo atender la operación en ese momento");
}

SinDescriptoresParaHoja::SinDescriptoresParaHoja(int hoja)
{
    files::ponGanchoHoja([this, hoja] {
        // Each call bumps vistas_; the limit is cut only on the call where vistas_ reaches hoja.
        if (++vistas_ == hoja)
            sinNuevos_.empieza();
    });
}

SinDescriptoresParaHoja::~SinDescriptoresParaHoja()
{
    termina();
}

void SinDescriptoresParaHoja::termina()
{
    sinNuevos_.termina();
    files::ponGanchoHoja({});
}

QStringList escribeYVaciaTodo(const QString& carpeta)
{
    // Files are opened until a descriptor reaches four above the highest open one, so the run
    // crosses every free number up to there. For example, a highest descriptor of 7 gives a tope
    // of 11.
    const int tope = mayorAbierto() + 4;
    const QByteArray datos(4096, 'n');
    QList<QPair<int, QString>> nuevos;
    QStringList fallas;
    for (int i = 0;; ++i) {
        const QString ruta = QDir(carpeta).filePath(QStringLiteral("nuevo%1.bin").arg(i));
        const int fd = ::open(QFile::encodeName(ruta).constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
        if (fd < 0) {
            fallas << QStringLiteral("%1: no se abrió").arg(ruta);
            break;
        }
        nuevos.append({fd, ruta});
        // The file that reaches tope is kept for cleanup but is not written.
        if (fd >= tope)
            break;
        if (::write(fd, datos.constData(), size_t(datos.size())) != datos.size())
            fallas << QStringLiteral("%1: no se escribió").arg(ruta);
    }
    std::fflush(nullptr);
    for (const auto& [fd, ruta] : nuevos) {
        ::close(fd);
        QFile f(ruta);
        const QByteArray leido = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        // The last one, past the numbers in question, is left empty.
        if (leido != datos && !(fd >= tope && leido.isEmpty()))
            fallas << QStringLiteral("%1 (descriptor %2): %3 bytes").arg(QFileInfo(ruta).fileName()).arg(fd).arg(leido.size());
        // Each file is removed, whether or not it read back correctly.
        f.remove();
    }
    return fallas;
}

QStringList descriptores()
{
    const QDir fds(QStringLiteral("/proc/self/fd"));
    // QDir's own descriptor for listing the folder links to /proc/<pid>/fd. It is left out so that
    // two snapshots can compare equal.
    const QString propio = QStringLiteral("/proc/%1/fd").arg(::getpid());
    QStringList r;
    for (const QString& n : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString destino = QFile::symLinkTarget(fds.filePath(n));
        if (destino != propio)
            r << n + QStringLiteral(" -> ") + destino;
    }
    return r;
}

bool sinProcesosHijos()
{
    // Looked at without reaping: a finished child nobody waited for must
    // still count, or a caller that forgets its child would pass.
    siginfo_t info {};
    // waitid fails with ECHILD only when the process has no children at all, whether running,
    // stopped or finished.
    return ::waitid(P_ALL, 0, &info, WEXITED | WSTOPPED | WCONTINUED | WNOHANG | WNOWAIT) < 0 && errno == ECHILD;
}

Retencion::Retencion()
{
    // If the pipe fails, both ends are -1. poll ignores a negative descriptor, so espera then
    // always waits the full kMaximoMs.
    if (::pipe(tubo_) != 0)
        tubo_[0] = tubo_[1] = -1;
}

Retencion::~Retencion()
{
    for (const int fd : tubo_)
        if (fd >= 0)
            ::close(fd);
}

void Retencion::espera() const
{
    // Returns when a byte is readable or when kMaximoMs passes. The byte is never read, so after
    // one suelta every later espera returns at once.
    pollfd p{tubo_[0], POLLIN, 0};
    ::poll(&p, 1, kMaximoMs);
}

void Retencion::suelta()
{
    const char c = 1;
    // A failed write is ignored; the waiter then wakes only at the timeout.
    if (::write(tubo_[1], &c, 1) != 1)
        return;
}

namespace {

// By device and inode too: a file replaced under its own name shows.
QStringList archivosDe(const QString& carpeta)
{
    return identidades(carpeta);
}

} // namespace

SinRastro::SinRastro(const QString& base, const QStringList& carpetas)
    : base_(base), carpetas_(carpetas), candados_(candadosBase(base)), abiertos_(descriptores()),
      borrados_(abiertosBorrados())
{
    // Each folder's listing sits at the same index as the folder in carpetas_, and cambios pairs
    // them by that index.
    for (const QString& c : carpetas)
        archivos_ << archivosDe(c);
}

QString SinRastro::cambios() const
{
    // A packing's descriptors are let go, and its process reaped, on a worker thread.
    static_cast<void>(QTest::qWaitFor(
        [this] { return abiertosBorrados() == borrados_ && descriptores() == abiertos_ && sinProcesosHijos(); },
        5000));
    QStringList r;
    // Adds one entry, such as "locks: [a] -> [a, b]", only when the two lists differ.
    const auto compara = [&r](const QString& que, const QStringList& antes, const QStringList& ahora) {
        if (antes != ahora)
            r << QStringLiteral("%1: [%2] -> [%3]").arg(que, antes.join(QStringLiteral(", ")),
                                                        ahora.join(QStringLiteral(", ")));
    };
    if (abiertosBorrados() != borrados_)
        r << QStringLiteral("%1 removed files left open").arg(abiertosBorrados() - borrados_);
    compara(QStringLiteral("descriptors"), abiertos_, descriptores());
    compara(QStringLiteral("locks"), candados_, candadosBase(base_));
    for (qsizetype i = 0; i < carpetas_.size(); ++i)
        compara(carpetas_[i], archivos_[i], archivosDe(carpetas_[i]));
    if (!sinProcesosHijos())
        r << QStringLiteral("a child process is left");
    // Empty when nothing changed.
    return r.join(QStringLiteral("; "));
}

} // namespace vel::test
