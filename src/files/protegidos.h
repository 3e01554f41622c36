#pragma once

#include <QString>

namespace vel::files {

// Files nothing the program writes may replace: the open year database, the
// template and any year database of the data folder, compared by canonical
// path, each with the engine's companion files.
struct Protegidos {
    QString baseAbierta;
    QString plantilla;
    QString carpetaDatos;
};

// The refusal text for a protected target; empty when it may be written.
QString motivoProtegido(const Protegidos& p, const QString& destino);

} // namespace vel::files
