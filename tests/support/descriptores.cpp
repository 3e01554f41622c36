#include "descriptores.h"

#include <cerrno>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vel::test {

bool sinProcesosHijos()
{
    int estado = 0;
    return ::waitpid(-1, &estado, WNOHANG) < 0 && errno == ECHILD;
}

Retencion::Retencion()
{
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
    pollfd p{tubo_[0], POLLIN, 0};
    ::poll(&p, 1, kMaximoMs);
}

void Retencion::suelta()
{
    const char c = 1;
    if (::write(tubo_[1], &c, 1) != 1)
        return;
}

} // namespace vel::test
