#pragma once

#include <QString>

#include <functional>

namespace vel::test {

// Qt's print dialog on its file printer, a file in `carpeta` as its output,
// and its "..." pressed: `mientras` runs once the loop turns with the file
// dialog on its way. True when the button was there to press.
bool examinaDesdeLaImpresion(const QString& carpeta, const std::function<void()>& mientras);

} // namespace vel::test
