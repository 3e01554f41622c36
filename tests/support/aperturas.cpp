/*
 * Watches one folder for open events through inotify. The constructor makes a non-blocking inotify
 * descriptor with one watch on the folder, and archivos drains every queued event, keeping the
 * names of files but not folders.
 */
#include "aperturas.h"

#include <QFile>

#include <sys/inotify.h>
#include <unistd.h>

namespace vel::test {

Aperturas::Aperturas(const QString& carpeta)
    : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
      vigia_(fd_ < 0 ? -1 : ::inotify_add_watch(fd_, QFile::encodeName(carpeta).constData(), IN_OPEN))
{
}

Aperturas::~Aperturas()
{
    if (fd_ >= 0)
        ::close(fd_);
}

QStringList Aperturas::archivos()
{
    QStringList r;
    alignas(inotify_event) char b[8192];
    ssize_t n;
    while ((n = ::read(fd_, b, sizeof b)) > 0) {
        for (ssize_t i = 0; i < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(b + i);
            if (!(e->mask & IN_ISDIR) && e->len > 0)
                r << QFile::decodeName(e->name);
            // Each record is the fixed header followed by `len` bytes of name, so the next record
            // starts past both.
            i += ssize_t(sizeof(inotify_event) + e->len);
        }
    }
    return r;
}

} // namespace vel::test
