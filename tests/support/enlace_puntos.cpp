/*
 * Support for tests that write through a "USB" link whose ".." leads out of the data folder, and
 * that check what such a write left behind. EnlaceConPuntos makes a temporary folder, preferably
 * on another device, creates "2004" in it and links `<carpeta>/USB` to that subfolder, so "USB/.."
 * names the temporary folder itself. EscriturasEnCarpeta keeps a non-blocking inotify descriptor
 * on one folder, and nombres() drains it into a list that grows across calls. DatosConEnlace first
 * prepares another year's database and takes the locks, then records fingerprints and a SinRastro
 * snapshot; cambios() compares the present state against them. identidades lists a folder's
 * entries with their device and inode.
 */
#include "enlace_puntos.h"

#include "fixture.h"

#include <QDir>
#include <QFile>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vel::test {

namespace {

// Gives dev_t(-1) when stat fails, so two paths that both fail compare equal and read as the same
// disk.
dev_t dispositivo(const QString& ruta)
{
    struct stat st {};
    return ::stat(QFile::encodeName(ruta).constData(), &st) == 0 ? st.st_dev : dev_t(-1);
}

// For Mismo, absolutePath() of `carpeta` is its parent folder. For Otro, /dev/shm is used only
// when it is a writable folder on another device; otherwise the system temp path is used, which
// may share the disk, and otroDisco_ then reports false.
QString plantillaFuera(const QString& carpeta, EnlaceConPuntos::Disco disco)
{
    const QString nombre = QStringLiteral("/velmorias-usb-XXXXXX");
    if (disco == EnlaceConPuntos::Disco::Mismo)
        return QFileInfo(carpeta).absolutePath() + nombre;
    const QString shm = QStringLiteral("/dev/shm");
    const QFileInfo f(shm);
    if (f.isDir() && f.isWritable() && dispositivo(shm) != dispositivo(carpeta))
        return shm + nombre;
    return QDir::tempPath() + nombre;
}

} // namespace

EnlaceConPuntos::EnlaceConPuntos(const QString& carpeta, Disco disco)
    : carpeta_(carpeta), fuera_(plantillaFuera(carpeta, disco))
{
    // Worked case: carpeta /r/Datos, fuera /dev/shm/velmorias-usb-ab12. nombre("x.db") is
    // /r/Datos/USB/../x.db, the system reaches /dev/shm/velmorias-usb-ab12/x.db, and the same text
    // cleaned gives /r/Datos/x.db.
    const QString destino = QDir(fuera_.path()).filePath(QStringLiteral("2004"));
    otroDisco_ = dispositivo(fuera_.path()) != dispositivo(carpeta_);
    // Mismo is valid only when the folders truly share a device, while Otro stays valid on a
    // fallback. The target is created before the link, so the link never dangles, and the && chain
    // stops before mkpath or link once a step fails.
    valido_ = fuera_.isValid() && (disco == Disco::Otro || !otroDisco_) && QDir().mkpath(destino)
              && QFile::link(destino, QDir(carpeta_).filePath(QStringLiteral("USB")));
}

QString EnlaceConPuntos::nombre(const QString& archivo) const
{
    return carpeta_ + QStringLiteral("/USB/../") + archivo;
}

QString EnlaceConPuntos::alcanzado(const QString& archivo) const
{
    return QDir(fuera_.path()).filePath(archivo);
}

// IN_NONBLOCK lets nombres() stop reading once the queue is empty instead of blocking, and
// IN_CLOEXEC keeps child processes from inheriting the descriptor.
EscriturasEnCarpeta::EscriturasEnCarpeta(const QString& carpeta) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    // Opening and reading are no writes; a file with no name is written to
    // and closed like any other.
    constexpr uint32_t cambios = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY | IN_CLOSE_WRITE
                                 | IN_ATTRIB;
    // When the watch cannot be added, the descriptor is dropped, so valido() reports false and
    // nombres() reads nothing.
    if (fd_ >= 0 && ::inotify_add_watch(fd_, QFile::encodeName(carpeta).constData(), cambios) < 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

EscriturasEnCarpeta::~EscriturasEnCarpeta()
{
    if (fd_ >= 0)
        ::close(fd_);
}

QStringList EscriturasEnCarpeta::nombres() const
{
    // Aligned to inotify_event so that the casts below read properly aligned headers.
    alignas(inotify_event) char eventos[64 * 1024];
    ssize_t n = 0;
    // On an empty queue a non-blocking read returns -1, which ends the loop.
    while (fd_ >= 0 && (n = ::read(fd_, eventos, sizeof eventos)) > 0) {
        for (const char* p = eventos; p < eventos + n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(p);
            // An overflow means events were lost, so a marker name stands in for them. Events with
            // len 0 concern the watched folder itself and are skipped.
            if (e->mask & IN_Q_OVERFLOW)
                nombres_ << QStringLiteral("(more than the system kept)");
            else if (e->len > 0)
                nombres_ << QFile::decodeName(e->name);
            // Each record is its header followed by len bytes of padded name.
            p += sizeof(inotify_event) + e->len;
        }
    }
    // nombres_ keeps everything drained so far. Sorting first leaves the result sorted, with each
    // name once.
    nombres_.sort();
    nombres_.removeDuplicates();
    return nombres_;
}

QStringList nombresProtegidosDeEjemplo()
{
    return {QStringLiteral("VELMORIAS0436.db"), QStringLiteral("VELMORIAS00.db"), QStringLiteral("VELMORIAS0436.db-wal"),
            QStringLiteral("VELMORIAS0536.db")};
}

DatosConEnlace::DatosConEnlace(Fixture& fx, bool baseIgual)
    : base_(fx.estado().RutaBase()), plantilla_(fx.estado().rutaPlantilla()), enlace_(fx.estado().RutaDatos())
{
    fx.creaBase(QStringLiteral("2005"), QStringLiteral("36"));
    fx.candadosTomados();
    if (baseIgual)
        huellaBase_ = huellaAparte(base_);
    huellaPlantilla_ = huellaAparte(plantilla_);
    // Built only now, after the locks are taken, so the snapshot already contains them and
    // cambios() does not report them as new.
    rastro_.emplace(base_, QStringList{fx.estado().RutaDatos()});
}

QString DatosConEnlace::cambios() const
{
    QStringList r;
    if (const QString c = rastro_->cambios(); !c.isEmpty())
        r << c;
    // An empty huellaBase_ means baseIgual was false, so the year database is not compared.
    if (!huellaBase_.isEmpty() && huellaAparte(base_) != huellaBase_)
        r << QStringLiteral("the year database changed");
    if (huellaAparte(plantilla_) != huellaPlantilla_)
        r << QStringLiteral("the template changed");
    return r.join(QStringLiteral("; "));
}

QStringList identidades(const QString& carpeta)
{
    QStringList r;
    for (const QString& n : QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                   QDir::Name)) {
        struct stat st {};
        // lstat rather than stat, so a link such as USB is identified by itself and not by its
        // target. An entry that cannot be read is listed by name alone.
        if (::lstat(QFile::encodeName(QDir(carpeta).filePath(n)).constData(), &st) == 0)
            r << QStringLiteral("%1 %2:%3").arg(n).arg(quint64(st.st_dev)).arg(quint64(st.st_ino));
        else
            r << n;
    }
    return r;
}

} // namespace vel::test
