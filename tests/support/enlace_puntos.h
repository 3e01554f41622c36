#pragma once

#include "descriptores.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

namespace vel::test {

// A link "USB" in a folder (the data folder, say) to a folder elsewhere, as a
// drive mounted there: for the system "<carpeta>/USB/../<archivo>" reaches
// <fuera>/<archivo>, beside the link's target, while the same name cleaned as
// text reaches <carpeta>/<archivo>. The folder elsewhere is on another disk
// where the machine has one at hand (/dev/shm), as a removable drive is.
class EnlaceConPuntos {
public:
    explicit EnlaceConPuntos(const QString& carpeta);
    bool valido() const { return valido_; }
    // The name as the clerk types it.
    QString nombre(const QString& archivo) const;
    // The file the system reaches with it.
    QString alcanzado(const QString& archivo) const;
    // The folder beside the link's target.
    QString fuera() const { return fuera_.path(); }

private:
    QString carpeta_;
    QTemporaryDir fuera_;
    bool valido_ = false;
};

// The names a protected file of the year 2004/36 can be written as, past
// the link: the open database, the template, its log and another year.
QStringList nombresProtegidosDeEjemplo();

class Fixture;

// A fixture's data folder with another year's database, the link USB in it,
// the year's locks taken, and what a write through the link must leave as
// it found: the year database (unless `baseIgual` is false, for a write that
// logs itself there) and the template byte for byte, read by another process;
// the data folder's entries with their inodes; the locks, the descriptors and
// no child process.
class DatosConEnlace {
public:
    explicit DatosConEnlace(Fixture& fx, bool baseIgual = true);
    bool valido() const { return enlace_.valido(); }
    const EnlaceConPuntos& enlace() const { return enlace_; }
    // What changed; empty when nothing did.
    QString cambios() const;

private:
    QString base_;
    QString plantilla_;
    EnlaceConPuntos enlace_;
    QByteArray huellaBase_;
    QByteArray huellaPlantilla_;
    std::optional<SinRastro> rastro_;
};

// Each file of a folder with its device and inode ("VELMORIAS0436.db 2049:1234"),
// sorted: a file replaced under the same name shows.
QStringList identidades(const QString& carpeta);

} // namespace vel::test
