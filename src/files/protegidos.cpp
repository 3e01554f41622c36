#include "files/protegidos.h"

#include "files/reemplazo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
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

// More links than the system follows for one name (40).
constexpr int kEnlacesMaximos = 256;
// Longer than any target a link can hold; a longer answer is no link's.
constexpr qsizetype kDestinoMaximo = qsizetype(1) << 20;

// What a protected file is, for the clerk's message.
enum class Clase { Base, Candado };

// Where a name leads, or the errno that stops following it (ELOOP for a loop
// or too many links).
struct Camino {
    QByteArray ruta;
    int numero = 0;
    explicit operator bool() const { return numero == 0; }
};

// The current folder in the system's bytes; Qt's text of it may lose some.
// The errno when the system cannot give it (the folder removed, say).
Camino carpetaActual()
{
    const std::unique_ptr<char, decltype(&std::free)> c(::getcwd(nullptr, 0), &std::free);
    const int numero = errno;
    if (!c)
        return {{}, numero ? numero : ENOENT};
    return {QByteArray(c.get())};
}

// A relative name read from a folder that cannot be known could be anywhere.
Camino absolutaNativa(const QByteArray& ruta)
{
    if (ruta.startsWith('/'))
        return {ruta};
    Camino actual = carpetaActual();
    if (actual)
        actual.ruta += '/' + ruta;
    return actual;
}

// A link's target, whole. Links under /proc and /dev/fd report no length, and
// any link may change between the look and the read: the buffer grows until
// the target fits. The errno when it cannot be read.
Camino leeEnlace(const QByteArray& enlace, off_t largoDicho)
{
    qsizetype largo = largoDicho > 0 ? std::min(qsizetype(largoDicho) + 1, kDestinoMaximo) : 256;
    for (;;) {
        QByteArray destino(largo, '\0');
        const ssize_t n = ::readlink(enlace.constData(), destino.data(), size_t(destino.size()));
        if (n < 0)
            return {{}, errno};
        if (n == 0)
            return {{}, ENOENT};
        if (n < destino.size())
            return {destino.left(n)};
        if (largo >= kDestinoMaximo)
            return {{}, ENAMETOOLONG};
        largo = std::min(largo * 4, kDestinoMaximo);
    }
}

// The file the system reaches with an absolute name, as it reaches it: part
// by part from the root, each link replaced by its target where the link is,
// a relative target taken from the link's real folder; all in bytes, as the
// names are. A name whose part does not exist yet leads to where writing
// would make it. A part the system will not let be looked at (too long a
// name, no permission, a failing disk) stops the walk: what lies past it is
// unknown, never "nothing".
Camino destinoReal(const QByteArray& absoluta)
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
            if (errno != ENOENT && errno != ENOTDIR)
                return {{}, errno};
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
            return {{}, ELOOP};
        const Camino objetivo = leeEnlace(siguiente, st.st_size);
        if (!objetivo)
            return objetivo;
        if (objetivo.ruta.startsWith('/'))
            actual.clear();
        pendientes = objetivo.ruta.split('/') + pendientes;
    }
    return {actual.isEmpty() ? QByteArray("/") : actual};
}

QByteArray carpetaDeNativa(const QByteArray& ruta)
{
    return ruta.left(std::max<qsizetype>(ruta.lastIndexOf('/'), 1));
}

QByteArray ultimaParte(const QByteArray& ruta)
{
    return ruta.mid(ruta.lastIndexOf('/') + 1);
}

// The folder entry a rename onto the name replaces: the last part itself,
// even a link, in the folder the system reaches. Empty for a name whose last
// part names no entry.
Camino entradaReal(const QByteArray& absoluta)
{
    const QByteArray ultima = ultimaParte(absoluta);
    if (ultima.isEmpty() || ultima == "." || ultima == "..")
        return {};
    Camino carpeta = destinoReal(carpetaDeNativa(absoluta));
    if (carpeta)
        carpeta.ruta = (carpeta.ruta == "/" ? QByteArray() : carpeta.ruta) + '/' + ultima;
    return carpeta;
}

struct Protegido {
    QByteArray real;             // where its name leads
    std::optional<Nodo> carpeta; // the folder that holds it
    std::optional<Nodo> archivo; // the file itself, where it exists
    Clase clase;
};

// Every protected file, whether it exists or not.
QList<Protegido> protegidos(const Protegidos& p)
{
    QList<std::pair<QByteArray, Clase>> nombres;
    for (const QString& base : {p.baseAbierta, p.plantilla})
        if (!base.isEmpty())
            for (const char* c : kCompaneros)
                nombres.append({QFile::encodeName(base) + c, Clase::Base});
    if (!p.carpetaDatos.isEmpty()) {
        // Listing a folder reads its entries, never the files.
        const QStringList anuales = QDir(p.carpetaDatos).entryList(QDir::Files | QDir::System | QDir::Hidden);
        for (const QString& n : anuales)
            if (nombreAnual().match(n).hasMatch())
                nombres.append({QFile::encodeName(QDir(p.carpetaDatos).filePath(n)), Clase::Base});
    }
    if (!p.candado.isEmpty())
        nombres.append({QFile::encodeName(p.candado), Clase::Candado});

    QList<Protegido> r;
    for (const auto& [nombre, clase] : std::as_const(nombres)) {
        const Camino dado = absolutaNativa(nombre);
        if (!dado)
            continue;
        const QByteArray& absoluta = dado.ruta;
        const Camino real = destinoReal(absoluta);
        const QByteArray ruta = real ? real.ruta : absoluta;
        r.append({ruta, nodoDe(carpetaDeNativa(ruta)), nodoDe(absoluta), clase});
    }
    return r;
}

QString eleccion(Uso uso)
{
    return uso == Uso::Escribir ? QStringLiteral("elija otro nombre") : QStringLiteral("elija otro archivo");
}

QString texto(const QString& ruta, Uso uso, Clase clase)
{
    const QString nombre = QDir::toNativeSeparators(ruta);
    const QString accion = uso == Uso::Escribir ? QStringLiteral("reemplazar") : QStringLiteral("abrir aquí");
    if (clase == Clase::Candado)
        return QStringLiteral("El archivo %1 lo usa el sistema mientras está abierto y no se puede %2; %3.")
            .arg(nombre, accion, eleccion(uso));
    return QStringLiteral("El archivo %1 es una base de datos del sistema y no se puede %2; %3.")
        .arg(nombre, accion, eleccion(uso));
}

QString textoSinCamino(const QString& ruta, Uso uso, int numero)
{
    const QString nombre = QDir::toNativeSeparators(ruta);
    if (numero == ELOOP)
        return QStringLiteral("El nombre %1 pasa por demasiados enlaces, o por un ciclo de enlaces, y no se sabe a "
                              "qué archivo llega; %2.")
            .arg(nombre, eleccion(uso));
    return QStringLiteral("No se sabe a qué archivo llega el nombre %1 (%2); %3.")
        .arg(nombre, textoSistema(numero), eleccion(uso));
}

} // namespace

QString motivoProtegido(const Protegidos& p, const QString& ruta, Uso uso)
{
    if (ruta.isEmpty())
        return {};
    const Camino nombrada = absolutaNativa(QFile::encodeName(ruta));
    if (!nombrada)
        return textoSinCamino(ruta, uso, nombrada.numero);
    const QByteArray& dada = nombrada.ruta;

    // Every file the name may reach: where the system leads it, and the
    // entry a rename replaces.
    const Camino directo = destinoReal(dada);
    if (!directo)
        return textoSinCamino(ruta, uso, directo.numero);
    QList<QByteArray> finales{directo.ruta};
    if (const Camino entrada = entradaReal(dada); !entrada)
        return textoSinCamino(ruta, uso, entrada.numero);
    else if (!entrada.ruta.isEmpty())
        finales << entrada.ruta;

    const QList<Protegido> lista = protegidos(p);
    const Camino datosDados = p.carpetaDatos.isEmpty() ? Camino{{}, ENOENT} : absolutaNativa(QFile::encodeName(p.carpetaDatos));
    const Camino datos = datosDados ? destinoReal(datosDados.ruta) : datosDados;
    const std::optional<Nodo> idDatos = datos ? nodoDe(datos.ruta) : std::nullopt;
    for (const QByteArray& final : std::as_const(finales)) {
        const QByteArray carpeta = carpetaDeNativa(final);
        const QByteArray nombre = ultimaParte(final);
        const std::optional<Nodo> idCarpeta = nodoDe(carpeta);
        const std::optional<Nodo> idFinal = nodoDe(final);
        for (const Protegido& q : lista) {
            // The folder may be reached by another path, and the file not made yet.
            const bool mismaCarpeta = idCarpeta && q.carpeta == idCarpeta && ultimaParte(q.real) == nombre;
            if (q.real == final || mismaCarpeta || (idFinal && q.archivo == idFinal))
                return texto(ruta, uso, q.clase);
        }
        const bool enDatos = datos && (carpeta == datos.ruta || (idCarpeta && idCarpeta == idDatos));
        if (enDatos && nombreAnual().match(QFile::decodeName(nombre)).hasMatch())
            return texto(ruta, uso, Clase::Base);
    }
    // The name exactly as given: a descriptor's link under /proc reaches its
    // file even when that file's name is gone.
    if (const auto id = nodoDe(dada))
        for (const Protegido& q : lista)
            if (q.archivo == id)
                return texto(ruta, uso, q.clase);
    return {};
}

QString absoluta(const QString& ruta)
{
    if (ruta.isEmpty() || QDir::isAbsolutePath(ruta))
        return ruta;
    const QByteArray actual = carpetaActual().ruta;
    const QString texto = QFile::decodeName(actual);
    // A current folder the text cannot hold stays implicit: the relative name reaches the same file.
    if (actual.isEmpty() || QFile::encodeName(texto) != actual)
        return ruta;
    return texto + (texto.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + ruta;
}

std::optional<Nodo> nodoDe(const QByteArray& ruta)
{
    struct stat st {};
    if (::stat(ruta.constData(), &st) != 0)
        return std::nullopt;
    return Nodo{st.st_dev, st.st_ino};
}

QString carpetaDe(const QString& ruta)
{
    return QFileInfo(ruta).path();
}

} // namespace vel::files
