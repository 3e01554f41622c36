#include "enlace_puntos.h"

#include "fixture.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace vel::test {

namespace {

dev_t dispositivo(const QString& ruta)
{
    struct stat st {};
    return ::stat(QFile::encodeName(ruta).constData(), &st) == 0 ? st.st_dev : dev_t(-1);
}

QString plantillaFuera(const QString& carpeta)
{
    const QString shm = QStringLiteral("/dev/shm");
    const QFileInfo f(shm);
    if (f.isDir() && f.isWritable() && dispositivo(shm) != dispositivo(carpeta))
        return shm + QStringLiteral("/velmorias-usb-XXXXXX");
    return QDir::tempPath() + QStringLiteral("/velmorias-usb-XXXXXX");
}

} // namespace

EnlaceConPuntos::EnlaceConPuntos(const QString& carpeta) : carpeta_(carpeta), fuera_(plantillaFuera(carpeta))
{
    const QString destino = QDir(fuera_.path()).filePath(QStringLiteral("2004"));
    valido_ = fuera_.isValid() && QDir().mkpath(destino)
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
    rastro_.emplace(base_, QStringList{fx.estado().RutaDatos()});
}

QString DatosConEnlace::cambios() const
{
    QStringList r;
    if (const QString c = rastro_->cambios(); !c.isEmpty())
        r << c;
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
        if (::lstat(QFile::encodeName(QDir(carpeta).filePath(n)).constData(), &st) == 0)
            r << QStringLiteral("%1 %2:%3").arg(n).arg(quint64(st.st_dev)).arg(quint64(st.st_ino));
        else
            r << n;
    }
    return r;
}

} // namespace vel::test
