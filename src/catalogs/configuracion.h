#pragma once

#include "catalogs/imprime_catalogos.h"
#include "catalogs/navegador.h"

#include <QString>
#include <optional>
#include <vector>

namespace vel::catalogs {

// The browse-only catalogue windows, one configured window class for all.
enum class Catalogo {
    Estados,
    Jurisd,
    Mpos,
    Localidades,
    Inst,
    TUN,
    ListaUno,
    ListaQZ,
    PrincCausas,
    Lista5,
    ProdMed,
    Medicamentos,
    NOVEK,
};

// The characters a box lets through (compared after upper-casing; a blank
// passes only where it is listed). An empty set takes every key as typed.
namespace conjuntos {
inline const QString kLetras = QStringLiteral("ABCDEFGHIJKLMNÑOPQRSTUVWXYZ");
inline const QString kDigitos = QStringLiteral("0123456789");
inline const QString kAlfanumerico = kLetras + kDigitos + QStringLiteral(". ");
inline const QString kK1 = kLetras + kDigitos;
inline const QString kK2 = kK1 + QStringLiteral("-,. ");
inline const QString kK3 = kK1 + QStringLiteral(" ");
inline const QString kK4 = kK1 + QStringLiteral("-, ");
inline const QString kK5 = kK1 + QStringLiteral(". ");
inline const QString kK6 = kK1 + QStringLiteral("ÁÉÍÓÚ ");
} // namespace conjuntos

struct CajaDato {
    int indice;
    QString columna;
    QString etiqueta; // empty: the box stands beside the previous one
    int largo;
    bool multilinea = false;
    QString ayuda;
};

struct CajaBuscar {
    int indice;
    QString columna;
    QString etiqueta;
    int largo;
    ui::IndiceBusqueda::Modo modo;
    QString conjunto;          // empty: every key, unchanged
    FormaTexto forma = FormaTexto::Recortado;
    bool tomaConBlancos = false;
    QString ayuda;
};

struct ColumnaGrid {
    QString titulo;
    QString columna;
    double twips;
};

// A label that shows a column of the current row (procedures: sex and kind).
struct EtiquetaDato {
    int indice;
    QString columna;
    QString rotulo; // a caption placed before it, or empty
};

struct ConfigCatalogo {
    Catalogo id;
    QString objeto;       // objectName and single-instance key
    QString menu;         // main menu entry
    QString titulo;       // window caption
    QString pestana;      // tab caption
    QString tituloGrid;   // empty: none
    QString tituloMensajes;
    QString tituloErrores;
    bool errorConNumero = false;
    QString sinCoincidencias = QStringLiteral("No se encontro ningun registro....");
    QString prefijoEtiquetas = QStringLiteral("lblDatos");
    // The fixed statement; it names every column it reads.
    QString sentencia;
    std::vector<QString> llave;
    std::vector<CajaDato> datos;
    std::vector<EtiquetaDato> etiquetas;
    std::vector<CajaBuscar> busqueda;
    std::vector<ColumnaGrid> grid; // empty: every column under its own name
    std::optional<Listado> listado;
    int divisor = 3;     // 0: the default place of a child window
    bool espera = true;  // hourglass while the rows are read
    Guardado guardado = Guardado::PorBusqueda;
    FilaTrasVaciar filaTrasVaciar = FilaTrasVaciar::Primera;
    bool vaciarLimpiaFiltro = true;
    bool limpiaCajas = true;
    int focoTrasReinicio = -1; // a box that takes the focus after an undone search
    bool enterAvanza = false;  // otherwise Enter beeps
    bool posicionEnTitulo = false;
    bool escEnGridCierra = false;
    bool sinFilasAvisaEnEstado = false; // a search over no rows beeps and says so in the status panel
};

const std::vector<ConfigCatalogo>& configuraciones();
const ConfigCatalogo& configuracion(Catalogo id);

// Twips of the grid's layout to pixels (15 a pixel).
int pixeles(double twips);

} // namespace vel::catalogs
