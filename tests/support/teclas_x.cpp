/*
 * Wraps the xdotool command and raw XCB requests for the tests. xdotool and xdotoolAparte start
 * the tool with arguments passed through conOpciones: the first waits up to ten seconds, the
 * second returns the running process. ventanaActivaX reads _NET_ACTIVE_WINDOW from the first
 * screen's root over one connection opened once. ArrastresX owns its own connection, clears the
 * XdndSelection owner when made, and later asks whether anyone took it.
 */
#include "teclas_x.h"

#include <QProcess>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace vel::test {

namespace {

// Inserts options right after the command word: {"type","ABC"} becomes
// {"type","--clearmodifiers","--delay=20","ABC"}, and other commands pass unchanged. The list must
// not be empty, since first() is read.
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
    // False when the tool does not finish within 10000 ms, crashes or exits with a nonzero code.
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QProcess* xdotoolAparte(const QStringList& args)
{
    // The process has no parent; the caller owns it and deletes it.
    auto* p = new QProcess;
    p->start(QStringLiteral("xdotool"), conOpciones(args));
    return p;
}

std::uint32_t ventanaActivaX()
{
    // One connection for the whole run: tests ask again and again while they wait.
    static xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x))
        return 0;
    const char* nombre = "_NET_ACTIVE_WINDOW";
    xcb_intern_atom_reply_t* atomo =
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, std::strlen(nombre), nombre), nullptr);
    if (!atomo)
        return 0;
    // Only the first screen's root window is asked.
    const xcb_window_t raiz = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    xcb_get_property_reply_t* valor = xcb_get_property_reply(
        x, xcb_get_property(x, 0, raiz, atomo->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
    std::uint32_t activa = 0;
    // Reads one 32-bit window id, which needs at least 4 bytes; a missing or shorter property
    // leaves 0.
    if (valor && xcb_get_property_value_length(valor) >= 4)
        activa = *static_cast<const std::uint32_t*>(xcb_get_property_value(valor));
    std::free(valor);
    std::free(atomo);
    return activa;
}

// x_ is kept even when the connection failed, and the destructor disconnects it either way.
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
    // seleccion_ stays 0, and activo() false, unless the owner reads back as none after letting
    // go.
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
    // Since the owner was none at construction, any owner now means someone took the selection
    // since then.
    const bool tomada = dueno && dueno->owner != XCB_NONE;
    std::free(dueno);
    return tomada;
}

} // namespace vel::test
