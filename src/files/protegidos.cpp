#include "files/protegidos.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace vel::files {

namespace {

QString canonica(const QString& ruta)
{
    const QFileInfo fi(ruta);
    if (fi.exists())
        return fi.canonicalFilePath();
    const QString carpeta = QFileInfo(fi.absolutePath()).canonicalFilePath();
    return carpeta.isEmpty() ? fi.absoluteFilePath() : carpeta + QLatin1Char('/') + fi.fileName();
}

} // namespace

QString motivoProtegido(const Protegidos& p, const QString& destino)
{
    const QString d = canonica(destino);
    const QString texto = QStringLiteral("El archivo %1 es una base de datos del sistema y no se puede reemplazar; "
                                         "elija otro nombre.")
                              .arg(QDir::toNativeSeparators(destino));
    // The engine's companion files are the database as much as the file is.
    for (const QString& q : {p.baseAbierta, p.plantilla})
        for (const char* companero : {"", "-wal", "-shm", "-journal"})
            if (!q.isEmpty() && canonica(q + QLatin1String(companero)) == d)
                return texto;
    if (!p.carpetaDatos.isEmpty()) {
        const QFileInfo fd(d);
        static const QRegularExpression anual(QStringLiteral("^VELMORIAS\\d{4}\\.db$"),
                                              QRegularExpression::CaseInsensitiveOption);
        if (canonica(p.carpetaDatos) == fd.absolutePath() && anual.match(fd.fileName()).hasMatch())
            return texto;
    }
    return {};
}

} // namespace vel::files
