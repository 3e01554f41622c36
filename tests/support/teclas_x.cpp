#include "teclas_x.h"

#include <QProcess>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace vel::test {

namespace {

QStringList conOpciones(QStringList args)
{
    if (args.first() == QLatin1String("key") || args.first() == QLatin1String("type"))
        args.insert(1, QStringLiteral("--clearmodifiers"));
    if (args.first() == QLatin1String("type"))
        args.insert(2, QStringLiteral("--delay=20"));
    return args;
}

} // namespace

bool xdotool(QStringList args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), conOpciones(std::move(args)));
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QProcess* xdotoolAparte(const QStringList& args)
{
    auto* p = new QProcess;
    p->start(QStringLiteral("xdotool"), conOpciones(args));
    return p;
}

ArrastresX::ArrastresX() : x_(xcb_connect(nullptr, nullptr))
{
    if (xcb_connection_has_error(x_))
        return;
    const char* nombre = "XdndSelection";
    xcb_intern_atom_reply_t* atomo =
        xcb_intern_atom_reply(x_, xcb_intern_atom(x_, 0, std::strlen(nombre), nombre), nullptr);
    if (!atomo)
        return;
    // Let go at the server's time now: a drag started later takes it back
    // with the later time of the mouse event that started it.
    xcb_set_selection_owner(x_, XCB_NONE, atomo->atom, XCB_CURRENT_TIME);
    xcb_get_selection_owner_reply_t* dueno =
        xcb_get_selection_owner_reply(x_, xcb_get_selection_owner(x_, atomo->atom), nullptr);
    if (dueno && dueno->owner == XCB_NONE)
        seleccion_ = atomo->atom;
    std::free(dueno);
    std::free(atomo);
}

ArrastresX::~ArrastresX()
{
    xcb_disconnect(x_);
}

bool ArrastresX::ofrecido() const
{
    if (!activo())
        return false;
    xcb_get_selection_owner_reply_t* dueno =
        xcb_get_selection_owner_reply(x_, xcb_get_selection_owner(x_, seleccion_), nullptr);
    const bool tomada = dueno && dueno->owner != XCB_NONE;
    std::free(dueno);
    return tomada;
}

} // namespace vel::test
