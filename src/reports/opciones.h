#pragma once

// The choices of a report window's filter panel as plain values, and the check
// every report runs on them before it selects anything ("Pre&liminar").
//
// A window fills an OpcionesPanel from its controls (PanelFiltros::opciones),
// adds its own report choices, and calls ValidaOpciones. On success the
// Elecciones it returns are the report's option variables: the dates, the
// chosen unit keys, entitlements and age groups, read by the selection
// (seleccion.h), the headings (encabezados.h) and the generators.

#include <QString>
#include <QStringList>
#include <QVector>

namespace vel::ui {
class Prompter;
}

namespace vel::reports {

// The seven report windows of the Reportes menu.
enum class VentanaReporte {
    ListaDet,     // frmRepListaDetVORIX
    Validacion,   // frmRptValidacion
    ProcMed,      // frmRepProcMedVorix
    ListaQZ,      // frmRepListaQZVorix
    PantallaDos,  // frmPantallaDosVorix (notification)
    PrinCausas,   // frmRepPrinCausasVorix
    PantallaUno,  // frmPantallaUnoVorix (attendances and deaths by age and sex; folios)
};

// How a window chooses units.
enum class FormaUnidades { ListaRecarga, ListaFija, Combo };

// What each window's panel holds, from the windows' table.
struct ConfigVentana {
    VentanaReporte ventana;
    QString nombre;          // objectName of the window
    QString titulo;          // window title
    FormaUnidades unidades;
    bool claves;             // location keys and the UNIDAD/FILTROS pair
    bool derechohabiencia;
    bool gruposEdad;
    bool sexo;
};
const ConfigVentana& configVentana(VentanaReporte v);

enum class Sexo { Todos, Hombres, Mujeres, NoEspecificado };

struct ItemUnidad {
    QString clave;   // the whole NOVEK, never cut from the item's text
    QString nombre;
    bool marcada = false;
};

struct ItemDerecho {
    QString codigo;
    QString nombre;
    bool marcada = false;
};

// An age group as its catalogue row gives it: name and four bounds.
struct ItemGrupoEdad {
    QString nombre;
    int unidadIni = 0;
    int edadIni = 0;
    int unidadFin = 0;
    int edadFin = 0;
    bool marcada = false;
};

// Everything the panel shows, read from its controls.
struct OpcionesPanel {
    VentanaReporte ventana = VentanaReporte::ListaDet;
    QString fechaIni;              // the date boxes' text; "" or "__/__/____" when untouched
    QString fechaFin;
    bool porUnidad = true;         // "UNIDAD" (optNovek) rather than "FILTROS"
    QVector<ItemUnidad> unidades;  // list windows
    bool todasUnidades = false;    // the unit list's select-all box
    QString combo;                 // cboNovek's text (combo windows)
    QStringList clavesCombo;       // the keys the combo lists
    QString claveElegida;          // the key of the listed item the combo shows, "" when typed
    QString edo, jur, mpo, loc, ins, tun;
    QVector<ItemDerecho> derechos;
    bool todosDerechos = false;
    QVector<ItemGrupoEdad> grupos;
    bool todosGrupos = false;
    Sexo sexo = Sexo::Todos;
};

// The option variables of a run.
struct Elecciones {
    VentanaReporte ventana = VentanaReporte::ListaDet;
    QString fechaIni;              // dd/mm/yyyy, "" when the box is empty
    QString fechaFin;
    bool porUnidad = true;
    QVector<ItemUnidad> unidades;  // the ticked units, in list order
    bool todasUnidades = false;
    int unidadesListadas = 0;
    QString unidadCombo;           // the listed key the combo names; "" = every unit
    QString textoCombo;            // the combo's text as typed
    QString edo, jur, mpo, loc, ins, tun;
    QVector<ItemDerecho> derechos; // the ticked entitlements
    bool todosDerechos = false;
    QVector<ItemGrupoEdad> grupos; // the ticked age groups
    bool todosGrupos = false;
    Sexo sexo = Sexo::Todos;
};

// A refusal: the message, its title and the objectName of the control that
// gets the focus.
struct Rechazo {
    QString mensaje;
    QString titulo;
    QString foco;
};

struct ResultadoValidacion {
    bool ok = false;
    Rechazo rechazo;
    Elecciones elecciones;
};

// The application's title, shown by the boxes that carry no title of their own.
QString tituloAplicacion();

// True when a date box's text counts as filled.
bool fechaCapturada(const QString& texto);

// The checks of "Pre&liminar", in the window's order: start date, end date,
// their order, then the window's lists (and the combo's unit). Dates go
// through the shared date check, which itself tells the clerk when a text is
// no calendar date (that message comes before the refusal returned here).
ResultadoValidacion ValidaOpciones(const OpcionesPanel& opciones, ui::Prompter& prompter);

// The unit of a text typed into the combo: the listed key that equals, ignoring
// case, the text before its first double blank, trimmed, or else the whole
// trimmed text; "" when none does. A key is shorter than 11 characters when
// it likes ("PRIVADO  UNIDADES ..."), so the text is never cut by position.
QString claveDeCombo(const QString& texto, const QStringList& claves);

} // namespace vel::reports
