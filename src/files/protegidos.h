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
// file it reaches, both as the system follows it and as Qt's writers do,
// compared with the protected files by name and, where a file exists there,
// by device and inode, so that a hard link is caught too. A name that cannot
// be followed to its end (a loop, too many links) is refused. Nothing is
// opened to decide. The refusal text, or empty when it may be used.
QString motivoProtegido(const Protegidos& p, const QString& ruta, Uso uso = Uso::Escribir);

} // namespace vel::files
