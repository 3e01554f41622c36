#include "files/protegidos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace vel::files {

namespace {

// The engine's companion files are the database as much as the file is.
constexpr const char* kCompaneros[] = {"", "-wal", "-shm", "-journal"};

const QRegularExpression& nombreAnual()
{
    static const QRegularExpression r(QStringLiteral("^VELMORIAS\\d{4}\\.db(-wal|-shm|-journal)?$"),
                                      QRegularExpression::CaseInsensitiveOption);
    return r;
}

// More links than anything in the process follows for one name: the system
// stops at 40, Qt's safe writer at 127 on the last part alone.
constexpr int kEnlacesMaximos = 256;
// Longer than any target a link can hold; a longer answer is no link's.
constexpr qsizetype kDestinoMaximo = qsizetype(1) << 20;

// The current folder in the system's bytes; Qt's text of it may lose some.
QByteArray carpetaActual()
{
    const std::unique_ptr<char, decltype(&std::free)> c(::getcwd(nullptr, 0), &std::free);
    return c ? QByteArray(c.get()) : QByteArray();
}

QByteArray absolutaNativa(const QByteArray& ruta)
{
    return ruta.startsWith('/') ? ruta : carpetaActual() + '/' + ruta;
}

// A link's target, whole. Links under /proc and /dev/fd report no length, and
// any link may change between the look and the read: the buffer grows until
// the target fits.
std::optional<QByteArray> leeEnlace(const QByteArray& enlace, off_t largoDicho)
{
    qsizetype largo = largoDicho > 0 ? qsizetype(largoDicho) + 1 : 256;
    for (;;) {
        QByteArray destino(largo, '\0');
        const ssize_t n = ::readlink(enlace.constData(), destino.data(), size_t(destino.size()));
        if (n <= 0)
            return std::nullopt;
        if (n < destino.size())
            return destino.left(n);
        if (largo >= kDestinoMaximo)
            return std::nullopt;
        largo *= 4;
    }
}

// The file the system reaches with an absolute name, as it reaches it: part
// by part from the root, each link replaced by its target where the link is,
// a relative target taken from the link's real folder; all in bytes, as the
// names are. A name whose part does not exist yet leads to where writing
// would make it. Empty when the name cannot be followed to its end: a loop of
// links, or more than anything would follow.
std::optional<QByteArray> destinoReal(const QByteArray& absoluta)
{
    QList<QByteArray> pendientes = absoluta.split('/');
    QByteArray actual; // real, without links; empty is the root
    const auto sube = [](QByteArray& r) { r.truncate(std::max<qsizetype>(r.lastIndexOf('/'), 0)); };
    int enlaces = 0;
    while (!pendientes.isEmpty()) {
        const QByteArray parte = pendientes.takeFirst();
        if (parte.isEmpty() || parte == ".")
            continue;
        if (parte == "..") {
            sube(actual);
            continue;
        }
        const QByteArray siguiente = actual + '/' + parte;
        struct stat st {};
        if (::lstat(siguiente.constData(), &st) != 0) {
            // Nothing there: the rest can only be made, never reached through a link.
            actual = siguiente;
            for (const QByteArray& resto : std::as_const(pendientes)) {
                if (resto.isEmpty() || resto == ".")
                    continue;
                if (resto == "..")
                    sube(actual);
                else
                    actual += '/' + resto;
            }
            break;
        }
        if (!S_ISLNK(st.st_mode)) {
            actual = siguiente;
            continue;
        }
        if (++enlaces > kEnlacesMaximos)
            return std::nullopt;
        const auto objetivo = leeEnlace(siguiente, st.st_size);
        if (!objetivo)
            return std::nullopt;
        if (objetivo->startsWith('/'))
            actual.clear();
        pendientes = objetivo->split('/') + pendientes;
    }
    return actual.isEmpty() ? QByteArray("/") : actual;
}

// Where Qt's own writers go with a name: they follow the links of its last
// part themselves, taking a relative target from the folder as spelled, and
// then hand the result to the system. Empty when Qt would stop on a link.
std::optional<QByteArray> destinoSegunQt(const QString& ruta)
{
    QFileInfo fi(ruta);
    for (int saltos = 0; fi.isSymLink(); ++saltos) {
        if (saltos == kEnlacesMaximos)
            return std::nullopt;
        fi = QFileInfo(fi.symLinkTarget());
    }
    return destinoReal(absolutaNativa(QFile::encodeName(fi.filePath())));
}

// The folder entry a rename onto the name replaces: the last part itself,
// even a link, in the folder the system reaches. Empty for a name whose last
// part names no entry.
std::optional<QByteArray> entradaReal(const QByteArray& absoluta)
{
    const qsizetype barra = absoluta.lastIndexOf('/');
    const QByteArray ultima = absoluta.mid(barra + 1);
    if (ultima.isEmpty() || ultima == "." || ultima == "..")
        return std::nullopt;
    const auto carpeta = destinoReal(absoluta.left(std::max<qsizetype>(barra, 1)));
    if (!carpeta)
        return std::nullopt;
    return (*carpeta == "/" ? QByteArray() : *carpeta) + '/' + ultima;
}

struct Identidad {
    dev_t dispositivo;
    ino_t nodo;
    bool operator==(const Identidad&) const = default;
};

// stat follows links and opens nothing.
std::optional<Identidad> identidad(const QByteArray& ruta)
{
    struct stat st {};
    if (::stat(ruta.constData(), &st) != 0)
        return std::nullopt;
    return Identidad{st.st_dev, st.st_ino};
}

// Every protected file's name, whether it exists or not.
QList<QByteArray> nombresProtegidos(const Protegidos& p)
{
    QList<QByteArray> r;
    for (const QString& base : {p.baseAbierta, p.plantilla})
        if (!base.isEmpty())
            for (const char* c : kCompaneros)
                r << absolutaNativa(QFile::encodeName(base) + c);
    if (!p.carpetaDatos.isEmpty()) {
        // Listing a folder reads its entries, never the files.
        const QStringList anuales = QDir(p.carpetaDatos).entryList(QDir::Files | QDir::System | QDir::Hidden);
        for (const QString& n : anuales)
            if (nombreAnual().match(n).hasMatch())
                r << absolutaNativa(QFile::encodeName(QDir(p.carpetaDatos).filePath(n)));
    }
    return r;
}

QString texto(const QString& ruta, Uso uso, bool sinFin)
{
    const QString nombre = QDir::toNativeSeparators(ruta);
    const QString eleccion = uso == Uso::Escribir ? QStringLiteral("elija otro nombre") : QStringLiteral("elija otro archivo");
    if (sinFin)
        return QStringLiteral("El nombre %1 pasa por demasiados enlaces, o por un ciclo de enlaces, y no se sabe a "
                              "qué archivo llega; %2.")
            .arg(nombre, eleccion);
    return uso == Uso::Escribir
               ? QStringLiteral("El archivo %1 es una base de datos del sistema y no se puede reemplazar; %2.")
                     .arg(nombre, eleccion)
               : QStringLiteral("El archivo %1 es una base de datos del sistema y no se puede abrir aquí; %2.")
                     .arg(nombre, eleccion);
}

} // namespace

QString motivoProtegido(const Protegidos& p, const QString& ruta, Uso uso)
{
    if (ruta.isEmpty())
        return {};
    const QByteArray dada = absolutaNativa(QFile::encodeName(ruta));

    // Every file the name may reach: through the system, through Qt's
    // writers first, and the entry a rename replaces.
    const auto directo = destinoReal(dada);
    const auto segunQt = destinoSegunQt(ruta);
    if (!directo || !segunQt)
        return texto(ruta, uso, true);
    QList<QByteArray> finales{*directo, *segunQt};
    if (const auto entrada = entradaReal(dada))
        finales << *entrada;

    QList<QByteArray> reales;
    QList<Identidad> identidades;
    for (const QByteArray& q : nombresProtegidos(p)) {
        reales << destinoReal(q).value_or(q);
        if (const auto id = identidad(q))
            identidades << *id;
    }
    const QByteArray datos =
        p.carpetaDatos.isEmpty() ? QByteArray() : destinoReal(absolutaNativa(QFile::encodeName(p.carpetaDatos))).value_or(QByteArray());
    for (const QByteArray& final : std::as_const(finales)) {
        if (reales.contains(final))
            return texto(ruta, uso, false);
        const qsizetype barra = final.lastIndexOf('/');
        if (!datos.isEmpty() && final.left(std::max<qsizetype>(barra, 1)) == datos
            && nombreAnual().match(QFile::decodeName(final.mid(barra + 1))).hasMatch())
            return texto(ruta, uso, false);
        if (const auto id = identidad(final); id && identidades.contains(*id))
            return texto(ruta, uso, false);
    }
    // The name exactly as given: a descriptor's link under /proc reaches its
    // file even when that file's name is gone.
    if (const auto id = identidad(dada); id && identidades.contains(*id))
        return texto(ruta, uso, false);
    return {};
}

QString absoluta(const QString& ruta)
{
    if (ruta.isEmpty() || QDir::isAbsolutePath(ruta))
        return ruta;
    const QByteArray actual = carpetaActual();
    const QString texto = QFile::decodeName(actual);
    // A current folder the text cannot hold stays implicit: the relative name reaches the same file.
    if (actual.isEmpty() || QFile::encodeName(texto) != actual)
        return ruta;
    return texto + (texto.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + ruta;
}

QString carpetaDe(const QString& ruta)
{
    return QFileInfo(ruta).path();
}

} // namespace vel::files
