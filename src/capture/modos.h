#pragma once

namespace vel::capture {

// The capture window's one mode value; the toolbar, the frames and the
// sheet's flags all follow from it.
enum class Modo { Consulta, Alta, Cambio };

struct EstadoModo {
    int botones;        // HabilitaBotones mode: 2 browsing, 1 editing
    bool cabecera;      // fraDatos(0) enabled
    bool datos;         // fraDatos(1) enabled
    bool bAlta;
    bool bCambio;
    bool editando() const { return bAlta || bCambio; }
};

constexpr EstadoModo estadoDe(Modo modo)
{
    switch (modo) {
    case Modo::Alta:
        return {1, true, true, true, false};
    case Modo::Cambio:
        return {1, false, true, false, true};
    case Modo::Consulta:
        break;
    }
    return {2, false, false, false, false};
}

} // namespace vel::capture
