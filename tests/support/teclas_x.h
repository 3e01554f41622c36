#pragma once

#include <QStringList>

class QProcess;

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

} // namespace vel::test
