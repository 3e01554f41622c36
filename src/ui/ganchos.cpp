/*
 * One shared GanchosConsulta, built on first call, filled and read by all callers.
 */
#include "ui/ganchos.h"

namespace vel::ui {

GanchosConsulta& ganchosConsulta()
{
    static GanchosConsulta ganchos;
    return ganchos;
}

} // namespace vel::ui
