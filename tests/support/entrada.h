#pragma once

#include <QString>

class QLineEdit;

// The ways text arrives whole in a box besides typing, driven as the clerk
// would: the keyboard's pastes, the context menu, a drop, the middle button
// (the X selection, supplied for the moment since offscreen has none) and an
// input method's commit.
namespace vel::test {

enum class Via { CtrlV, ShiftIns, Menu, Suelta, BotonMedio, MetodoEntrada };

inline constexpr Via kVias[] = {Via::CtrlV, Via::ShiftIns, Via::Menu, Via::Suelta, Via::BotonMedio,
                                Via::MetodoEntrada};

const char* nombreVia(Via via);

// Enters `texto` into `caja` by `via`, at the end of its text.
void entraPor(Via via, QLineEdit* caja, const QString& texto);

} // namespace vel::test
