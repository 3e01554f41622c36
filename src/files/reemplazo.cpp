#include "files/reemplazo.h"

#include "files/protegidos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <utility>
#include <unistd.h>
#include <zip.h>

namespace vel::files {

ErrorArchivo::ErrorArchivo(const QString& mensaje)
    : std::runtime_error(mensaje.toStdString()), mensaje_(mensaje)
{
}

namespace {

QString textoErrno()
{
    return textoSistema(errno);
}

// `nombre`: the file the messages name (the one a temporary stands for).
// `entrada` is opened from the folder held in `carpeta` (AT_FDCWD: the
// current one).
void sincronizaRuta(int carpeta, const QByteArray& entrada, bool esCarpeta, const QString& nombre)
{
    const QString dicho = QDir::toNativeSeparators(nombre);
    const int fd = ::openat(carpeta, entrada.constData(),
                            (esCarpeta ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_CLOEXEC);
    if (fd < 0)
        throw ErrorArchivo(QStringLiteral("No se pudo abrir el archivo %1: %2").arg(dicho, textoErrno()));
    const int r = ::fsync(fd);
    const QString detalle = r != 0 ? textoErrno() : QString();
    ::close(fd);
    // Some file systems refuse fsync on a folder; the file itself is what matters.
    if (r != 0 && !esCarpeta)
        throw ErrorArchivo(QStringLiteral("No se pudo escribir el archivo %1: %2").arg(dicho, detalle));
}

void sincronizaRuta(const QString& ruta, bool esCarpeta)
{
    sincronizaRuta(AT_FDCWD, QFile::encodeName(ruta), esCarpeta, ruta);
}

QByteArray ultimaParte(const QString& ruta)
{
    const QByteArray nativa = QFile::encodeName(ruta);
    return nativa.mid(nativa.lastIndexOf('/') + 1);
}

Nodo nodoDeStat(const struct stat& st) { return Nodo{st.st_dev, st.st_ino}; }

// The entry `nombre` of the folder held in `carpeta` (AT_FDCWD: a name as the
// system reads it), itself even when a link.
std::optional<Nodo> nodoEn(int carpeta, const QByteArray& nombre)
{
    struct stat st {};
    if (::fstatat(carpeta, nombre.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return nodoDeStat(st);
}

std::optional<Nodo> nodoPorNombre(const QString& ruta) { return nodoDe(QFile::encodeName(ruta)); }

std::optional<Nodo> nodoRetenido(int carpeta)
{
    struct stat st {};
    if (::fstat(carpeta, &st) != 0)
        return std::nullopt;
    return nodoDeStat(st);
}

// Removes the entry `nombre` of the folder `carpeta` (AT_FDCWD: a name as
// the system reads it); see borraArchivo.
bool borraEn(int carpeta, const QByteArray& nombre)
{
    const int fd = ::openat(carpeta, nombre.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    const bool borrado = ::unlinkat(carpeta, nombre.constData(), 0) == 0;
    if (fd >= 0) {
        if (borrado)
            cierraEnSegundoPlano(fd);
        else
            ::close(fd);
    }
    return borrado;
}

} // namespace

ReemplazoSeguro::ReemplazoSeguro(const QString& destino)
    : destino_(absoluta(destino)), nombreDestino_(ultimaParte(destino_))
{
    const auto falla = [this](const QString& texto) { return ErrorArchivo(conAnterior(texto, destino_)); };
    // The temporary is named after the destination as spelled, so the system
    // makes it in the very folder it reaches with that name (past a link and
    // its "..", say) and the rename stays in that folder.
    const QFileInfo info(destino_);
    const QString carpeta = carpetaDe(destino_);
    if (!QFileInfo(carpeta).isDir())
        throw falla(QStringLiteral("No existe la carpeta %1").arg(QDir::toNativeSeparators(carpeta)));
    carpeta_ = ::open(QFile::encodeName(carpeta).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (carpeta_ < 0)
        throw falla(QStringLiteral("No se puede escribir en la carpeta %1: %2")
                        .arg(QDir::toNativeSeparators(carpeta), textoErrno()));
    try {
        temporal_ = reservaTemporal(destino_);
    } catch (const ErrorArchivo& e) {
        ::close(carpeta_);
        throw falla(e.mensaje());
    }
    nombreTemporal_ = ultimaParte(temporal_);
    const auto reservado = nodoEn(carpeta_, nombreTemporal_);
    if (!reservado || reservado != nodoPorNombre(temporal_)) {
        // The name led elsewhere between the two looks.
        borraArchivo(temporal_);
        borraEn(carpeta_, nombreTemporal_);
        ::close(carpeta_);
        throw falla(QStringLiteral("No se puede escribir en la carpeta %1: la carpeta a la que lleva el nombre "
                                   "cambió")
                        .arg(QDir::toNativeSeparators(carpeta)));
    }
    // A temporary file is private to its owner; the file it becomes keeps the
    // permissions of the one it replaces, or those of any new file.
    QFileDevice::Permissions permisos;
    if (info.exists()) {
        permisos = QFile::permissions(destino_);
    } else {
        const mode_t modo = modoArchivoUsuario();
        const std::pair<mode_t, QFileDevice::Permission> bits[] = {
            {S_IRUSR, QFileDevice::ReadOwner}, {S_IWUSR, QFileDevice::WriteOwner},
            {S_IRGRP, QFileDevice::ReadGroup}, {S_IWGRP, QFileDevice::WriteGroup},
            {S_IROTH, QFileDevice::ReadOther}, {S_IWOTH, QFileDevice::WriteOther}};
        for (const auto& [bit, permiso] : bits)
            if (modo & bit)
                permisos |= permiso;
        if (modo & S_IRUSR)
            permisos |= QFileDevice::ReadUser;
        if (modo & S_IWUSR)
            permisos |= QFileDevice::WriteUser;
    }
    QFile::setPermissions(temporal_, permisos | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

ReemplazoSeguro::~ReemplazoSeguro()
{
    if (temporal_.isEmpty())
        return;
    // A database written there may have left its journal beside it (a
    // failure on a full disk does); named after the temporary, it belongs to
    // no other file.
    for (const char* companero : {"-journal", "-wal", "-shm"}) {
        const QString ruta = temporal_ + QLatin1String(companero);
        if (QFileInfo::exists(ruta))
            borraArchivo(ruta);
    }
    if (!hecho_) {
        // Where the writer made its file by name, and the one reserved.
        borraArchivo(temporal_);
        borraEn(carpeta_, nombreTemporal_);
    }
    ::close(carpeta_);
}

void revisaDestino(const QString& destino)
{
    if (QFileInfo(destino).isDir())
        throw ErrorArchivo(QStringLiteral("%1 es una carpeta").arg(QDir::toNativeSeparators(destino)));
    ReemplazoSeguro prueba(destino);
}

unsigned modoArchivoUsuario(unsigned modoOrigen)
{
    const mode_t mascara = ::umask(0);
    ::umask(mascara);
    return ((modoOrigen & 0666) & ~unsigned(mascara)) | 0600;
}

void ReemplazoSeguro::confirma()
{
    // What the writer made by name must be the temporary of the held folder.
    const auto reservado = nodoEn(carpeta_, nombreTemporal_);
    const auto escrito = nodoPorNombre(temporal_);
    const auto carpeta = nodoRetenido(carpeta_);
    if (!carpeta || carpeta != nodoPorNombre(carpetaDe(temporal_)) || (reservado && escrito && reservado != escrito))
        throw ErrorArchivo(conAnterior(QStringLiteral("No se pudo reemplazar el archivo %1: la carpeta a la que lleva "
                                                      "el nombre cambió mientras se escribía")
                                           .arg(QDir::toNativeSeparators(destino_)),
                                       destino_));
    try {
        sincronizaRuta(carpeta_, nombreTemporal_, false, destino_);
    } catch (const ErrorArchivo& e) {
        throw ErrorArchivo(conAnterior(e.mensaje(), destino_));
    }
    // rename(2) replaces the old file in one step; QFile::rename refuses to.
    if (::renameat(carpeta_, nombreTemporal_.constData(), carpeta_, nombreDestino_.constData()) != 0) {
        const QString razon = textoErrno();
        throw ErrorArchivo(conAnterior(
            QStringLiteral("No se pudo reemplazar el archivo %1: %2").arg(QDir::toNativeSeparators(destino_), razon),
            destino_));
    }
    hecho_ = true;
    sincronizaRuta(carpeta_, ".", true, carpetaDe(destino_));
}

QString conAnterior(const QString& texto, const QString& destino)
{
    static const QString clausula = QStringLiteral("; el archivo anterior quedó como estaba");
    const QFileInfo anterior(destino);
    if (destino.isEmpty() || !anterior.exists() || anterior.isDir() || texto.endsWith(clausula)
        || texto.endsWith(clausula + QLatin1Char('.')))
        return texto;
    // A sentence keeps its full stop at its new end.
    if (texto.endsWith(QLatin1Char('.')))
        return texto.chopped(1) + clausula + QLatin1Char('.');
    return texto + clausula;
}

namespace {

// Why writing `f` failed. Qt keeps no reason for a write the system cut
// short (a full disk takes part of the bytes, then none): one more byte at
// the end of the file, a temporary thrown away anyway, asks the system.
QString razonDeEscritura(QFile& f)
{
    if (f.isOpen() && f.error() != QFileDevice::OpenError) {
        const char byte = 0;
        const off_t fin = ::lseek(f.handle(), 0, SEEK_END);
        if (fin >= 0 && ::pwrite(f.handle(), &byte, 1, fin) < 0)
            return textoSistema(errno);
    }
    return textoFallaArchivo(f);
}

} // namespace

void escribeEnLugarDe(const QString& destino, const std::function<bool(QFile&)>& escribe,
                      const std::function<QString(const QFileDevice&, const QString&)>& falla)
{
    ReemplazoSeguro reemplazo(destino);
    QFile f(reemplazo.rutaTemporal());
    // The reason is read before close(), which forgets it.
    if (!f.open(QIODevice::WriteOnly) || !escribe(f) || !f.flush())
        throw ErrorArchivo(conAnterior(falla(f, razonDeEscritura(f)), destino));
    f.close();
    if (f.error() != QFileDevice::NoError)
        throw ErrorArchivo(conAnterior(falla(f, textoFallaArchivo(f)), destino));
    reemplazo.confirma();
}

bool borraArchivo(const QString& ruta)
{
    return borraEn(AT_FDCWD, QFile::encodeName(ruta));
}

void cierraEnSegundoPlano(int fd)
{
    try {
        std::thread([fd] { ::close(fd); }).detach();
    } catch (const std::system_error&) {
        ::close(fd);
    }
}

QString plantillaTemporal(const QString& ruta)
{
    return ruta + QStringLiteral(".XXXXXX.tmp");
}

QString patronTemporal(const QString& patronNombre)
{
    return patronNombre + QStringLiteral("\\.[A-Za-z0-9]{6}\\.tmp");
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
    case ENOTDIR:
        return QStringLiteral("una parte de la ruta no es una carpeta");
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
    case EFBIG:
        return QStringLiteral("el archivo excede el tamaño que se le permite");
    case EEXIST:
        return QStringLiteral("el archivo ya existe");
    case ENOTEMPTY:
        return QStringLiteral("la carpeta no está vacía");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("hay demasiados archivos abiertos");
    case ENOMEM:
        return QStringLiteral("no hay memoria suficiente");
    case ELOOP:
        return QStringLiteral("la ruta tiene demasiados enlaces");
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
        return QStringLiteral("el dispositivo no está disponible");
    case ESTALE:
    case ENOTCONN:
    case ETIMEDOUT:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case ECONNRESET:
        return QStringLiteral("la carpeta de red no responde");
    case EAGAIN:
    case EINTR:
        return QStringLiteral("el sistema no pudo atender la operación en ese momento");
    case EINVAL:
        return QStringLiteral("el sistema no admite la operación con ese nombre o en esa carpeta");
    default:
        return QStringLiteral("el sistema rechazó la operación (código %1)").arg(numero);
    }
}

QString textoFallaArchivo(const QFileDevice& archivo)
{
    const QString texto = archivo.errorString().trimmed();
    if (archivo.error() == QFileDevice::NoError || texto.isEmpty())
        return QStringLiteral("error desconocido");
    // The words Qt may have kept for an errno: the C library's, or Qt's own
    // (translated when a translation is installed) for the commonest four.
    for (int n = 1; n < 200; ++n) {
        const QString propio = qt_error_string(n);
        const QByteArray latino = propio.toLatin1();
        if (texto.compare(propio, Qt::CaseInsensitive) == 0
            || texto.compare(QString::fromLocal8Bit(std::strerror(n)).trimmed(), Qt::CaseInsensitive) == 0
            || texto.compare(QCoreApplication::translate("QIODevice", latino.constData()), Qt::CaseInsensitive) == 0)
            return textoSistema(n);
    }
    // Qt's own reasons (a name taken by a rename, say) have no errno: the
    // kind of operation that failed, with its number.
    QString que;
    switch (archivo.error()) {
    case QFileDevice::ReadError: que = QStringLiteral("no se pudo leer el archivo"); break;
    case QFileDevice::WriteError: que = QStringLiteral("no se pudo escribir el archivo"); break;
    case QFileDevice::OpenError: que = QStringLiteral("no se pudo abrir el archivo"); break;
    case QFileDevice::RemoveError: que = QStringLiteral("no se pudo borrar el archivo"); break;
    case QFileDevice::RenameError: que = QStringLiteral("no se pudo cambiar el nombre del archivo"); break;
    case QFileDevice::CopyError: que = QStringLiteral("no se pudo copiar el archivo"); break;
    case QFileDevice::ResizeError: que = QStringLiteral("no se pudo cambiar el tamaño del archivo"); break;
    case QFileDevice::PositionError: que = QStringLiteral("no se pudo recorrer el archivo"); break;
    case QFileDevice::PermissionsError: que = QStringLiteral("no se pudieron cambiar los permisos del archivo"); break;
    case QFileDevice::ResourceError: que = QStringLiteral("faltan recursos del sistema"); break;
    default: que = QStringLiteral("el sistema rechazó la operación"); break;
    }
    return QStringLiteral("%1 (código %2)").arg(que).arg(int(archivo.error()));
}

QString reservaTemporal(const QString& base)
{
    const QString plantilla = plantillaTemporal(base);
    QByteArray nombre = QFile::encodeName(plantilla);
    const int fd = ::mkostemps(nombre.data(), 4, O_CLOEXEC);
    if (fd < 0) {
        const int numero = errno;
        throw ErrorArchivo(QStringLiteral("No se puede escribir en la carpeta %1: %2")
                               .arg(QDir::toNativeSeparators(carpetaDe(plantilla)), textoSistema(numero)));
    }
    ::close(fd);
    return QFile::decodeName(nombre);
}

void sincronizaArchivo(const QString& ruta)
{
    sincronizaRuta(ruta, false);
    sincronizaRuta(carpetaDe(ruta), true);
}

namespace {

// Whether an XML text, seen by its first and last bytes, closes the element
// it opens first.
bool xmlCerrado(const QByteArray& cabeza, const QByteArray& cola)
{
    static const QRegularExpression raiz(QStringLiteral("<([A-Za-z_][\\w:.-]*)[^>]*?(/?)>"));
    QString inicio = QString::fromUtf8(cabeza);
    if (inicio.startsWith(QStringLiteral("<?")))
        inicio = inicio.mid(inicio.indexOf(QStringLiteral("?>")) + 2);
    const QRegularExpressionMatch m = raiz.match(inicio);
    if (!m.hasMatch())
        return false;
    const QByteArray fin = cola.trimmed();
    return m.captured(2) == QLatin1String("/") ? fin.endsWith("/>")
                                               : fin.endsWith("</" + m.captured(1).toUtf8() + '>');
}

} // namespace

bool libroCompleto(const QString& ruta)
{
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(ruta).constData(), ZIP_RDONLY, &error);
    if (!z)
        return false;
    bool completo = true;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; completo && i < n; ++i) {
        const QByteArray nombre(zip_get_name(z, zip_uint64_t(i), 0));
        if (!nombre.endsWith(".xml") && !nombre.endsWith(".rels"))
            continue;
        zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
        if (!f) {
            completo = false;
            break;
        }
        // Only the ends matter, yet a compressed part is read through.
        QByteArray bloque(1 << 16, Qt::Uninitialized);
        QByteArray cabeza;
        QByteArray cola;
        zip_int64_t leidos = 0;
        while ((leidos = zip_fread(f, bloque.data(), zip_uint64_t(bloque.size()))) > 0) {
            const QByteArray leido = QByteArray::fromRawData(bloque.constData(), qsizetype(leidos));
            if (cabeza.size() < 512)
                cabeza += leido.left(512 - cabeza.size());
            cola = (cola + leido.right(64)).right(64);
        }
        completo = zip_fclose(f) == 0 && leidos == 0 && xmlCerrado(cabeza, cola);
    }
    zip_discard(z);
    return completo && n > 0;
}

bool mismoArchivo(const QString& a, const QString& b)
{
    const auto na = nodoPorNombre(a);
    return na && na == nodoPorNombre(b);
}

} // namespace vel::files
