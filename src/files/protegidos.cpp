#include "files/protegidos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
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

// The file the system reaches with a name, as it reaches it: part by part
// from the root (a relative name from the current folder), each link
// replaced by its target where the link is, a relative target taken from the
// link's real folder. A name whose last part does not exist yet leads to
// where writing would make it. Empty when the name cannot be followed to its
// end: a loop of links, or more than anything would follow.
std::optional<QString> destinoReal(const QString& ruta)
{
    const QString absoluta = QDir::isAbsolutePath(ruta) ? ruta : QDir::currentPath() + QLatin1Char('/') + ruta;
    QStringList pendientes = absoluta.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString actual; // real, without links; empty is the root
    int enlaces = 0;
    while (!pendientes.isEmpty()) {
        const QString parte = pendientes.takeFirst();
        if (parte == QLatin1String("."))
            continue;
        if (parte == QLatin1String("..")) {
            actual.truncate(std::max<qsizetype>(actual.lastIndexOf(QLatin1Char('/')), 0));
            continue;
        }
        const QString siguiente = actual + QLatin1Char('/') + parte;
        const QByteArray nativo = QFile::encodeName(siguiente);
        struct stat st {};
        if (::lstat(nativo.constData(), &st) != 0) {
            // Nothing there: the rest can only be made, never reached through a link.
            pendientes.prepend(siguiente);
            return QDir::cleanPath(pendientes.join(QLatin1Char('/')));
        }
        if (!S_ISLNK(st.st_mode)) {
            actual = siguiente;
            continue;
        }
        if (++enlaces > kEnlacesMaximos)
            return std::nullopt;
        QByteArray destino(std::max<qsizetype>(st.st_size, 0) + 1, '\0');
        const ssize_t n = ::readlink(nativo.constData(), destino.data(), destino.size());
        if (n <= 0 || n >= destino.size())
            return std::nullopt;
        const QString objetivo = QFile::decodeName(destino.left(n));
        if (objetivo.startsWith(QLatin1Char('/')))
            actual.clear();
        pendientes = objetivo.split(QLatin1Char('/'), Qt::SkipEmptyParts) + pendientes;
    }
    return actual.isEmpty() ? QStringLiteral("/") : actual;
}

// Where Qt's own writers go with a name: they follow the links of its last
// part themselves, taking a relative target from the folder as spelled, and
// then hand the result to the system. Empty when Qt would stop on a link.
std::optional<QString> destinoSegunQt(const QString& ruta)
{
    QFileInfo fi(ruta);
    for (int saltos = 0; fi.isSymLink(); ++saltos) {
        if (saltos == kEnlacesMaximos)
            return std::nullopt;
        fi = QFileInfo(fi.symLinkTarget());
    }
    return fi.filePath();
}

// Every file a name may reach: through the system, or through Qt's writers
// first. Empty when it cannot be followed to its end.
std::optional<QStringList> destinos(const QString& ruta)
{
    const auto directo = destinoReal(ruta);
    const auto segunQt = destinoSegunQt(ruta);
    if (!directo || !segunQt)
        return std::nullopt;
    const auto final = destinoReal(*segunQt);
    if (!final)
        return std::nullopt;
    QStringList r{*directo};
    if (*final != *directo)
        r << *final;
    return r;
}

struct Identidad {
    dev_t dispositivo;
    ino_t nodo;
    bool operator==(const Identidad&) const = default;
};

// stat follows links and opens nothing.
std::optional<Identidad> identidad(const QString& ruta)
{
    struct stat st {};
    if (::stat(QFile::encodeName(ruta).constData(), &st) != 0)
        return std::nullopt;
    return Identidad{st.st_dev, st.st_ino};
}

// Every protected file's name, whether it exists or not.
QStringList nombresProtegidos(const Protegidos& p)
{
    QStringList r;
    for (const QString& base : {p.baseAbierta, p.plantilla})
        if (!base.isEmpty())
            for (const char* c : kCompaneros)
                r << base + QLatin1String(c);
    if (!p.carpetaDatos.isEmpty()) {
        // Listing a folder reads its entries, never the files.
        const QStringList anuales = QDir(p.carpetaDatos).entryList(QDir::Files | QDir::System | QDir::Hidden);
        for (const QString& n : anuales)
            if (nombreAnual().match(n).hasMatch())
                r << QDir(p.carpetaDatos).filePath(n);
    }
    return r;
}

} // namespace

QString motivoProtegido(const Protegidos& p, const QString& ruta, Uso uso)
{
    if (ruta.isEmpty())
        return {};
    const QString nombre = QDir::toNativeSeparators(ruta);
    const QString texto =
        uso == Uso::Escribir
            ? QStringLiteral("El archivo %1 es una base de datos del sistema y no se puede reemplazar; "
                             "elija otro nombre.")
                  .arg(nombre)
            : QStringLiteral("El archivo %1 es una base de datos del sistema y no se puede abrir aquí; "
                             "elija otro archivo.")
                  .arg(nombre);

    const auto finales = destinos(ruta);
    if (!finales)
        return uso == Uso::Escribir
                   ? QStringLiteral("El nombre %1 pasa por demasiados enlaces, o por un ciclo de enlaces, y no se "
                                    "sabe a qué archivo llega; elija otro nombre.")
                         .arg(nombre)
                   : QStringLiteral("El nombre %1 pasa por demasiados enlaces, o por un ciclo de enlaces, y no se "
                                    "sabe a qué archivo llega; elija otro archivo.")
                         .arg(nombre);
    const QStringList protegidos = nombresProtegidos(p);
    QStringList reales;
    for (const QString& q : protegidos)
        reales << destinoReal(q).value_or(q);
    const QString datos = p.carpetaDatos.isEmpty() ? QString() : destinoReal(p.carpetaDatos).value_or(p.carpetaDatos);
    for (const QString& final : *finales) {
        if (reales.contains(final))
            return texto;
        const QFileInfo f(final);
        if (!datos.isEmpty() && datos == f.absolutePath() && nombreAnual().match(f.fileName()).hasMatch())
            return texto;
        if (const auto id = identidad(final))
            for (const QString& q : reales)
                if (identidad(q) == id)
                    return texto;
    }
    return {};
}

} // namespace vel::files
