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
// text reaches <carpeta>/<archivo>. With Disco::Otro the folder elsewhere is
// on another disk where the machine has one at hand (/dev/shm), as a
// removable drive is; with Disco::Mismo it is beside `carpeta`, on its disk,
// where a writer that makes its temporary in the cleaned folder still lands
// the file whole beside the target: only what it wrote on the way tells.
class EnlaceConPuntos {
public:
    enum class Disco { Otro, Mismo };
    explicit EnlaceConPuntos(const QString& carpeta, Disco disco = Disco::Otro);
    bool valido() const { return valido_; }
    // Whether the link's target is on another disk than `carpeta`: with
    // Disco::Otro, only where the machine has one at hand.
    bool otroDisco() const { return otroDisco_; }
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
    bool otroDisco_ = false;
};

// What the system reports written in a folder (not below it) while this
// lives: each name made, written to, renamed or removed there, a temporary
// gone before the end included, and a file made there with no name (as Qt's
// QSaveFile makes its temporary, O_TMPFILE) as "#<inode>". A write that
// lands elsewhere in the end, and leaves the folder's entries as they were,
// still shows here when it passed through the folder.
class EscriturasEnCarpeta {
public:
    explicit EscriturasEnCarpeta(const QString& carpeta);
    ~EscriturasEnCarpeta();
    EscriturasEnCarpeta(const EscriturasEnCarpeta&) = delete;
    EscriturasEnCarpeta& operator=(const EscriturasEnCarpeta&) = delete;
    bool valido() const { return fd_ >= 0; }
    // The names so far, each once, sorted.
    QStringList nombres() const;

private:
    int fd_ = -1;
    mutable QStringList nombres_;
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
