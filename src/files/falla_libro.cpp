#include "files/falla_libro.h"

namespace vel::files {

namespace {

std::function<void()>& ganchoHoja()
{
    static std::function<void()> g;
    return g;
}

} // namespace

void ponGanchoHoja(std::function<void()> g)
{
    ganchoHoja() = std::move(g);
}

lxw_worksheet* agregaHoja(lxw_workbook* libro, const QString& nombre)
{
    if (ganchoHoja())
        ganchoHoja()();
    const QByteArray n = nombre.toUtf8();
    return workbook_add_worksheet(libro, n.constData());
}

} // namespace vel::files
