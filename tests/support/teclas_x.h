#pragma once

#include <QStringList>

#include <cstdint>

class QProcess;
struct xcb_connection_t;

// Keys and the mouse through the X server (xdotool), as a person's desktop
// sends them, for the tests that run under tests/support/bajo_x.
namespace vel::test {

// Sends them and waits until they are sent: {"key", "Tab"}, {"type",
// "ABC123"}; modifiers held by earlier keys are let go first.
bool xdotool(QStringList args);

// Starts sending them and returns at once, for a sequence during which the
// program itself must run: a drag, whose own loop lasts until the button is
// let go. The caller waits for the process to finish, events flowing.
QProcess* xdotoolAparte(const QStringList& args);

// The window the window manager holds active (_NET_ACTIVE_WINDOW on the
// root window): the one it gave the keyboard to. 0 for none, or when the X
// server cannot be reached.
std::uint32_t ventanaActivaX();

// Whether a drag left the program through the X server since this was made:
// a drag starts by taking the XDND selection, whose owner every drop target
// (a desktop's file manager among them) asks for what is dragged. The
// selection is taken from whoever held it when this is made.
class ArrastresX {
public:
    ArrastresX();
    ~ArrastresX();
    ArrastresX(const ArrastresX&) = delete;
    ArrastresX& operator=(const ArrastresX&) = delete;
    // The X server was reached and the selection let go.
    bool activo() const { return seleccion_ != 0; }
    bool ofrecido() const;

private:
    xcb_connection_t* x_;
    std::uint32_t seleccion_ = 0;
};

} // namespace vel::test
