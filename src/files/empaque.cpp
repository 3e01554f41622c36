#include "files/empaque.h"

#include "files/falla_libro.h"
#include "files/reemplazo.h"

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <system_error>
#include <thread>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vel::files {

namespace {

std::function<void()>& gancho()
{
    static std::function<void()> g;
    return g;
}

std::function<int()>& ganchoArranque()
{
    static std::function<int()> g;
    return g;
}

// The child's failure travels back through a pipe; a few lines at most.
constexpr int kMaxMensaje = 4000;
constexpr int kIntervaloMs = 30;

// The child's verdict comes back through a pipe: 'K' when the file is
// written, 'E' and the failure's text otherwise. Nothing at all means it died.
[[noreturn]] void terminaHijo(int fd, const QString& error)
{
    const QByteArray b = error.isEmpty() ? QByteArray("K") : "E" + error.toUtf8().left(kMaxMensaje);
    qsizetype hecho = 0;
    while (hecho < b.size()) {
        const ssize_t n = ::write(fd, b.constData() + hecho, size_t(b.size() - hecho));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        hecho += n;
    }
    // Neither the parent's exit handlers nor its buffered output belong to the child.
    ::_exit(0);
}

QString textoDe(const std::exception_ptr& e)
{
    try {
        std::rethrow_exception(e);
    } catch (const ErrorArchivo& x) {
        return x.mensaje();
    } catch (const std::exception& x) {
        return QString::fromUtf8(x.what());
    } catch (...) {
    }
    return QStringLiteral("falla desconocida");
}

void esperaHijo(pid_t pid)
{
    int estado = 0;
    while (::waitpid(pid, &estado, 0) < 0 && errno == EINTR) {
    }
}

// Whether a process has entered its end (the kernel's PF_EXITING), from
// which it never runs another instruction of its own; gone counts too.
bool terminando(pid_t pid)
{
    char ruta[64];
    std::snprintf(ruta, sizeof ruta, "/proc/%d/stat", int(pid));
    std::FILE* f = std::fopen(ruta, "re");
    if (!f)
        return true;
    char linea[1024];
    const bool leida = std::fgets(linea, sizeof linea, f) != nullptr;
    std::fclose(f);
    const char* fin = leida ? std::strrchr(linea, ')') : nullptr;
    if (!fin)
        return true;
    // After the name: state, ppid, pgrp, session, tty, tpgid, flags.
    char estado = 0;
    unsigned flags = 0;
    if (std::sscanf(fin + 1, " %c %*d %*d %*d %*d %*d %u", &estado, &flags) != 2)
        return true;
    constexpr unsigned kSaliendo = 0x4;
    return estado == 'Z' || estado == 'X' || (flags & kSaliendo) != 0;
}

// A child that can run no more of its own: the rest of its end (the kernel
// giving back its memory and its work files, which takes a while after a
// large packing) is waited for on a worker thread, which does nothing else.
void sueltaHijo(pid_t pid)
{
    try {
        std::thread([pid] { esperaHijo(pid); }).detach();
    } catch (const std::system_error&) {
        esperaHijo(pid);
    }
}

// Stops the child at once. Once it has entered its end it can make no file,
// so the caller may remove what it wrote.
void detieneHijo(pid_t pid)
{
    ::kill(pid, SIGKILL);
    for (int i = 0; i < 2000 && !terminando(pid); ++i)
        ::usleep(1000);
    sueltaHijo(pid);
}

} // namespace

void ponGanchoEmpaque(std::function<void()> g)
{
    gancho() = std::move(g);
}

void ponGanchoArranque(std::function<int()> g)
{
    ganchoArranque() = std::move(g);
}

EmpaqueNoIniciado::EmpaqueNoIniciado(int numero)
    : ErrorArchivo(causaSistema(QStringLiteral("no se pudo iniciar su empaque"), numero))
{
}

void empacaAparte(const std::function<void()>& trabajo, const std::function<void()>& mientras)
{
    const int negado = ganchoArranque() ? ganchoArranque()() : 0;
    // Without a process of its own it is not packed at all: in this one a
    // failure would leave the library's work files open until the end.
    int tubo[2];
    if (::pipe2(tubo, O_CLOEXEC) != 0)
        throw EmpaqueNoIniciado(errno);
    // The child starts from this moment's files: nothing buffered may be
    // written twice, once by each.
    std::fflush(nullptr);
    const pid_t padre = ::getpid();
    const pid_t pid = negado != 0 ? (errno = negado, pid_t(-1)) : ::fork();
    if (pid < 0) {
        const int numero = errno;
        ::close(tubo[0]);
        ::close(tubo[1]);
        throw EmpaqueNoIniciado(numero);
    }
    if (pid == 0) {
        ::close(tubo[0]);
        // A killed program takes its packing with it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != padre)
            ::_exit(2);
        ::signal(SIGPIPE, SIG_IGN);
        QString error;
        try {
            if (gancho())
                gancho()();
            trabajo();
        } catch (...) {
            error = textoDe(std::current_exception());
        }
        terminaHijo(tubo[1], error);
    }

    ::close(tubo[1]);
    QByteArray veredicto;
    for (;;) {
        try {
            if (mientras)
                mientras();
        } catch (...) {
            detieneHijo(pid);
            ::close(tubo[0]);
            throw;
        }
        // The pipe wakes us as soon as the child writes or ends.
        pollfd p{tubo[0], POLLIN, 0};
        const int listos = ::poll(&p, 1, kIntervaloMs);
        if (listos < 0 && errno != EINTR) {
            const int numero = errno;
            ::close(tubo[0]);
            detieneHijo(pid);
            throw ErrorArchivo(causaSistema(QStringLiteral("no se pudo seguir su empaque"), numero));
        }
        if (listos <= 0)
            continue;
        char b[512];
        const ssize_t n = ::read(tubo[0], b, sizeof b);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;   // the child has ended: its verdict is all here
        veredicto.append(b, n);
    }
    ::close(tubo[0]);
    sueltaHijo(pid);
    if (veredicto == "K")
        return;
    if (veredicto.startsWith('E'))
        throw ErrorArchivo(QString::fromUtf8(veredicto.mid(1)));
    throw ErrorArchivo(QStringLiteral("su empaque terminó sin concluir"));
}

} // namespace vel::files
