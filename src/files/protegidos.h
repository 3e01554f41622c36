#pragma once

#include <QString>

namespace vel::files {

// Files nothing the program reads or writes on a clerk's say may reach: the
// open year database, the template and any year database of the data folder,
// each with the engine's companion files. Another descriptor of the open
// database, once closed, drops the engine's locks on it; writing over any of
// them loses the year.
struct Protegidos {
    QString baseAbierta;
    QString plantilla;
    QString carpetaDatos;
};

enum class Uso { Escribir, Leer };

// The one rule for a name the clerk gave: `ruta` as it will really be used
// (a relative name against the current folder), every link followed to the
// file it reaches in the system's own bytes, both as the system follows it
// and as Qt's writers do, and the folder entry a rename onto the name would
// replace; each compared with the protected files by name and, where a file
// exists there, by device and inode, as is the name exactly as given, so that
// a hard link or a descriptor's link is caught too. A name that cannot be
// followed to its end (a loop, too many links) is refused. Nothing is opened
// to decide. The refusal text, or empty when it may be used.
//
// What then writes or reads the name must take it exactly as judged: a
// cleaned spelling (QFileInfo::absoluteFilePath, QDir::cleanPath) reaches
// another file wherever a link is followed by "..".
QString motivoProtegido(const Protegidos& p, const QString& ruta, Uso uso = Uso::Escribir);

// `ruta` as the system reads it from the current folder: a relative name
// joined to that folder, nothing cleaned and no link followed, so that it
// reaches the same file wherever it is used later.
QString absoluta(const QString& ruta);

// The folder that holds `ruta`'s last part, as spelled ("." for a bare name).
QString carpetaDe(const QString& ruta);

} // namespace vel::files
