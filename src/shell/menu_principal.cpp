/*
 * Builds the fixed tree of main-menu entries that MdiPrincipal turns into menus, submenus and
 * actions that start disabled. Each entry is made from a control array, an index and a caption. An
 * entry with `hijos` becomes a submenu, and a "-" caption becomes a separator. construye lays out
 * the five top-level menus in display order, and arbolMenus builds that tree once and returns the
 * same vector on every call.
 */
#include "shell/menu_principal.h"

namespace vel::shell {

namespace {

// Captions go through fromUtf8 so accented titles such as "Médicos" keep their letters; control
// names are plain ASCII and read as Latin-1.
EntradaMenu e(const char* control, int indice, const char* titulo)
{
    return EntradaMenu{QString::fromLatin1(control), indice, QString::fromUtf8(titulo)};
}

// A hidden entry still gets its action, object name and slot in entradas_, so it can be looked up
// and registered. actualizaSubmenus skips it when deciding whether its submenu stays enabled.
EntradaMenu oculta(const char* control, int indice, const char* titulo)
{
    EntradaMenu m = e(control, indice, titulo);
    m.visible = false;
    return m;
}

std::vector<MenuPrincipal> construye()
{
    std::vector<MenuPrincipal> menus;

    // "mnuArch_10" is the entry MdiPrincipal registers to close the main window.
    menus.push_back({QStringLiteral("mnuArchivo"), QStringLiteral("&Archivo"), {e("mnuArch", 10, "&Salir")}});

    menus.push_back({QStringLiteral("mnuCatalogos"), QStringLiteral("&Catalogos"),
                     {
                         e("mnuCat", 0, "&Estados"),
                         e("mnuCat", 1, "&Jurisdicciones"),
                         e("mnuCat", 2, "&Municipios"),
                         e("mnuCat", 3, "&Localidades"),
                         e("mnuCat", 4, "-"),
                         e("mnuCat", 5, "&Instituciones"),
                         e("mnuCat", 6, "&Tipos de Unidades"),
                         e("mnuCat", 9, "-"),
                         e("mnuCat", 11, "&Grupos de Edad"),
                         e("mnuCat", 12, "-"),
                         e("mnuCat", 13, "Lista &Detallada"),
                         oculta("mnuCat", 14, "Lista &1"),
                         e("mnuCat", 15, "Lista &5"),
                         e("mnuCat", 16, "Lista Telv&ana"),
                         e("mnuCat", 17, "Lista &Principales Causas"),
                         e("mnuCat", 18, "-"),
                         e("mnuCat", 19, "Pr&ocedimientos en Medicina"),
                         e("mnuCat", 20, "-"),
                         e("mnuCat", 21, "Médi&cos"),
                         e("mnuCat", 22, "NOVEK"),
                         e("mnuCat", 23, "Medicamentos"),
                     }});

    // This is the one entry given a key. Ctrl+U runs it only after a subsystem registers it,
    // because until then the action is disabled.
    EntradaMenu captura = e("mnuCapt", 3, "Velmorias");
    captura.atajo = QKeySequence(Qt::CTRL | Qt::Key_U);
    menus.push_back({QStringLiteral("mnuActual"), QStringLiteral("Ca&ptura"), {captura}});

    menus.push_back({QStringLiteral("mnuReportes"), QStringLiteral("&Reportes"),
                     {
                         e("MNUREP", 0, "Lista &Detallada y Lista Cinco"),
                         e("MNUREP", 1, "-"),
                         e("MNUREP", 2, "&Principales Causas"),
                         e("MNUREP", 3, "-"),
                         e("MNUREP", 4, "Lista Telv&ana"),
                         e("MNUREP", 8, "-"),
                         e("MNUREP", 9, "Procedimientos en &Medicina"),
                         e("MNUREP", 10, "-"),
                         e("MNUREP", 11, "Estadísticas"),
                         e("MNUREP", 12, "-"),
                         e("MNUREP", 13, "&Tipo de Notificación"),
                         oculta("MNUREP", 14, "-"),
                         oculta("MNUREP", 15, "V&elmorias y Defunciones por Edad y Sexo"),
                         oculta("MNUREP", 16, "-"),
                         oculta("MNUREP", 17, "&Folios de Certificados de Defunción"),
                         e("MNUREP", 18, "-"),
                         e("MNUREP", 19, "&Validación"),
                     }});

    // Having `hijos` makes this the submenu "mnuHerra_10". Its child "mnuParaIni_0" is the entry
    // MdiPrincipal registers to open the parameters window.
    EntradaMenu parametros = e("mnuHerra", 10, "&Parámetros de Inicio");
    parametros.hijos = {e("mnuParaIni", 0, "&Estado y Año")};
    // elige checks for "mnuTablaExcel_16" and "mnuTablaAcces_18" to set bTablaAccess before the
    // export runs. Index 17 is the separator between them.
    EntradaMenu tabla = e("mnuHerra", 15, "Generar Tabla &Completa");
    tabla.hijos = {e("mnuTablaExcel", 16, "&Hoja de cálculo (*.xlsx)"), e("mnuTabla", 17, "-"), e("mnuTablaAcces", 18, "&Base de datos SQLite (*.db)")};
    menus.push_back({QStringLiteral("mnuHerramientas"), QStringLiteral("&Herramientas"),
                     {
                         e("mnuHerra", 0, "&Respaldar Base de Datos"),
                         e("mnuHerra", 1, "Compactar y Restaurar &Base de Datos"),
                         e("mnuHerra", 2, "-"),
                         e("mnuHerra", 3, "&Envío"),
                         e("mnuHerra", 4, "Re&cepción"),
                         e("mnuHerra", 5, "&Bitácora"),
                         parametros,
                         e("mnuHerra", 12, "-"),
                         e("mnuHerra", 14, "Genera &Tabla Dinámica Velmorias"),
                         tabla,
                     }});
    return menus;
}

} // namespace

const std::vector<MenuPrincipal>& arbolMenus()
{
    // This function-local static is built on the first call, and C++ makes that first build
    // thread-safe. Every caller then shares one vector for the program's life, so the returned
    // reference stays valid.
    static const std::vector<MenuPrincipal> menus = construye();
    return menus;
}

} // namespace vel::shell
