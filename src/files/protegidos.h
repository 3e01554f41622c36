#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/types.h>

namespace vel::files {

// Files nothing the program reads or writes on a clerk's say may reach: the
// open year database, the template and any year database of the data folder,
// each with the engine's companion files, and the lock file that keeps a
// second program off the data folder. Another descriptor of the open
// database, or of the lock file, once closed, drops the locks held on it;
// writing over a database loses the year, over the lock file the next start.
struct Protegidos {
    QString baseAbierta;
    QString plantilla;
    QString carpetaDatos;
    QString candado;
};

enum class Uso { Escribir, Leer };

// The one rule for a name the clerk gave: `ruta` as it will really be used
// (a relative name against the current folder), every link followed, as the
// system follows it, to the file it reaches in the system's own bytes, and
// the folder entry a rename onto the name would replace; each compared with
// the protected files by name, by its folder's device and inode with the
// file's own name (a folder reached by another path: a bind mount), and,
// where a file exists there, by device and inode, as is the name exactly as
// given, so that a hard link or a descriptor's link is caught too. A name
// that cannot be followed to its end (a loop, too many links, a part the
// system will not let be looked at) is refused. Nothing is opened to decide.
// The refusal text, or empty when it may be used.
//
// What then writes or reads the name must take it exactly as judged: a
// cleaned spelling (QFileInfo::absoluteFilePath, QDir::cleanPath) reaches
// another file wherever a link is followed by "..".
QString motivoProtegido(const Protegidos& p, const QString& ruta, Uso uso = Uso::Escribir);

// `ruta` as the system reads it from the current folder: a relative name
// joined to that folder, nothing cleaned and no link followed, so that it
// reaches the same file wherever it is used later.
QString absoluta(const QString& ruta);

// A file's identity on its disk, shared by every name and link that reaches it.
struct Nodo {
    dev_t dispositivo;
    ino_t nodo;
    bool operator==(const Nodo&) const = default;
};
// What `ruta` (the system's bytes) reaches now, links followed; nothing is
// opened. Empty when it reaches no file.
std::optional<Nodo> nodoDe(const QByteArray& ruta);

// The folder that holds `ruta`'s last part, as spelled ("." for a bare name).
QString carpetaDe(const QString& ruta);

} // namespace vel::files
