/*
 * Replaces a file by way of a temporary file beside it. ReemplazoSeguro creates the temporary in
 * the destination's folder and gives it the permissions the result should have. confirma flushes
 * it, renames it over the destination in one step and flushes the folder. Until confirma succeeds,
 * the destructor removes the temporary, so the old file is left as it was. textoSistema turns
 * errno values into the messages these errors carry.
 */
#include "db/reemplazo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <utility>
#include <unistd.h>

namespace vel::db {

ErrorArchivo::ErrorArchivo(const QString& mensaje)
    : std::runtime_error(mensaje.toStdString()), mensaje_(mensaje)
{
}

namespace {

QString textoErrno()
{
    return textoSistema(errno);
}

void sincronizaRuta(const QString& ruta, bool carpeta)
{
    const QByteArray nativa = QFile::encodeName(ruta);
    // A folder is opened read-only with O_DIRECTORY, and a file read-write.
    const int fd = ::open(nativa.constData(), carpeta ? O_RDONLY | O_DIRECTORY : O_RDWR);
    if (fd < 0)
        throw ErrorArchivo(QStringLiteral("No se pudo abrir el archivo %1: %2").arg(ruta, textoErrno()));
    const int r = ::fsync(fd);
    // The error text is taken before close, which may change errno.
    const QString detalle = r != 0 ? textoErrno() : QString();
    ::close(fd);
    // Some file systems refuse fsync on a folder; the file itself is what matters.
    if (r != 0 && !carpeta)
        throw ErrorArchivo(QStringLiteral("No se pudo escribir el archivo %1: %2").arg(ruta, detalle));
}

} // namespace

ReemplazoSeguro::ReemplazoSeguro(const QString& destino)
    : destino_(QFileInfo(destino).absoluteFilePath())
{
    const QFileInfo info(destino_);
    const QString carpeta = info.absolutePath();
    if (!QFileInfo(carpeta).isDir())
        throw ErrorArchivo(QStringLiteral("No existe la carpeta %1").arg(QDir::toNativeSeparators(carpeta)));
    // The temporary sits in the destination's folder, so the later rename stays on one file system
    // and avoids EXDEV.
    QTemporaryFile tmp(carpeta + QLatin1Char('/') + info.fileName() + QStringLiteral(".XXXXXX.tmp"));
    // Keeps the file after tmp goes out of scope; the destructor of ReemplazoSeguro removes it
    // instead.
    tmp.setAutoRemove(false);
    if (!tmp.open())
        throw ErrorArchivo(QStringLiteral("No se puede escribir en la carpeta %1: %2")
                               .arg(QDir::toNativeSeparators(carpeta), tmp.errorString()));
    temporal_ = tmp.fileName();
    tmp.close();
    // A temporary file is private to its owner; the file it becomes keeps the
    // permissions of the one it replaces, or those of any new file.
    QFileDevice::Permissions permisos;
    if (info.exists()) {
        permisos = QFile::permissions(destino_);
    } else {
        // The umask can only be read by setting it, so it is set to 0 and restored at once. With
        // 022, modo is 0644: owner read and write, group and others read.
        const mode_t mascara = ::umask(0);
        ::umask(mascara);
        const mode_t modo = 0666 & ~mascara;
        const std::pair<mode_t, QFileDevice::Permission> bits[] = {
            {S_IRUSR, QFileDevice::ReadOwner}, {S_IWUSR, QFileDevice::WriteOwner},
            {S_IRGRP, QFileDevice::ReadGroup}, {S_IWGRP, QFileDevice::WriteGroup},
            {S_IROTH, QFileDevice::ReadOther}, {S_IWOTH, QFileDevice::WriteOther}};
        for (const auto& [bit, permiso] : bits)
            if (modo & bit)
                permisos |= permiso;
        // The User flags mirror the owner bits, as Qt reports them for the current user.
        if (modo & S_IRUSR)
            permisos |= QFileDevice::ReadUser;
        if (modo & S_IWUSR)
            permisos |= QFileDevice::WriteUser;
    }
    // Owner read and write are always added so the temporary can still be written before confirma.
    QFile::setPermissions(temporal_, permisos | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

ReemplazoSeguro::~ReemplazoSeguro()
{
    // Once hecho_ is set, the temporary's name is gone, since the file now is the destination.
    if (!hecho_ && !temporal_.isEmpty())
        QFile::remove(temporal_);
}

void ReemplazoSeguro::confirma()
{
    sincronizaRuta(temporal_, false);
    // rename(2) replaces the old file in one step; QFile::rename refuses to.
    if (std::rename(QFile::encodeName(temporal_).constData(), QFile::encodeName(destino_).constData()) != 0)
        throw ErrorArchivo(QStringLiteral("No se pudo reemplazar el archivo %1: %2")
                               .arg(QDir::toNativeSeparators(destino_), textoErrno()));
    // Set before the folder flush, so a throw from that flush does not count the finished rename
    // as undone.
    hecho_ = true;
    // Flushing the folder makes the rename itself last. A folder that refuses fsync is passed
    // over.
    sincronizaRuta(QFileInfo(destino_).absolutePath(), true);
}

QString textoSistema(int numero)
{
    switch (numero) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("no hay espacio en el disco");
    case EACCES:
    case EPERM:
        return QStringLiteral("permiso denegado");
    case EROFS:
        return QStringLiteral("el disco es de solo lectura");
    case ENOENT:
        return QStringLiteral("no existe el archivo o la carpeta");
    case EIO:
        return QStringLiteral("error de lectura o escritura en el disco");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("el archivo está en uso");
    case EXDEV:
        return QStringLiteral("el archivo está en otro disco");
    case ENAMETOOLONG:
        return QStringLiteral("el nombre es demasiado largo");
    case EISDIR:
        return QStringLiteral("es una carpeta");
    default:
        // Any other number falls back to the system's own text for it.
        return QString::fromLocal8Bit(std::strerror(numero));
    }
}

void sincronizaArchivo(const QString& ruta)
{
    sincronizaRuta(ruta, false);
    sincronizaRuta(QFileInfo(ruta).absolutePath(), true);
}

bool mismoArchivo(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist, so two missing paths never count
    // as the same file.
    return !ca.isEmpty() && ca == cb;
}

} // namespace vel::db
