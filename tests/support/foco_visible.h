#pragma once

#include <QString>

class QWidget;

namespace vel::test {

// Whether the control that holds the keyboard shows it to the clerk: it is
// shown and enabled, and its picture with the focus differs from its
// picture without it (a ring, a dashed frame, a lit edge). The focus is
// taken away for a moment and given back. On false `porque` says what failed.
bool focoVisible(QWidget* w, QString* porque = nullptr);

} // namespace vel::test
