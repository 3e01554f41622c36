#include "files/protegidos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <optional>
#include <sys/stat.h>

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

// Where a path leads once its links are followed, even a link whose target
// does not exist yet (writing through it would make that file).
QString destinoFinal(const QString& ruta)
{
    QFileInfo fi(ruta);
    for (int saltos = 0; saltos < 40 && fi.isSymLink(); ++saltos)
        fi = QFileInfo(fi.symLinkTarget());
    if (fi.exists())
        return fi.canonicalFilePath();
    const QString carpeta = QFileInfo(fi.absolutePath()).canonicalFilePath();
    return carpeta.isEmpty() ? fi.absoluteFilePath() : carpeta + QLatin1Char('/') + fi.fileName();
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

    const QString final = destinoFinal(ruta);
    const QStringList protegidos = nombresProtegidos(p);
    for (const QString& q : protegidos)
        if (destinoFinal(q) == final)
            return texto;
    if (!p.carpetaDatos.isEmpty()) {
        const QFileInfo f(final);
        if (destinoFinal(p.carpetaDatos) == f.absolutePath() && nombreAnual().match(f.fileName()).hasMatch())
            return texto;
    }
    if (const auto id = identidad(ruta))
        for (const QString& q : protegidos)
            if (identidad(q) == id)
                return texto;
    return {};
}

} // namespace vel::files
