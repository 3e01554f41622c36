/*
 * Defines the DefinicionDialogo of each concrete pick list and the constructors that pass it, with
 * the caller code, to DialogoSeleccion. geografico gives the four geographic lists a common base
 * (toolbar moves on, cancelling Esc also beeps); each list then adds its boxes, headings, twip
 * widths and size. The character sets limit what each box accepts: digits for code boxes, letters,
 * digits, period and blank for descriptions.
 */
#include "lookups/dialogos.h"

namespace vel::lookups {

namespace {

using Modo = ui::IndiceBusqueda::Modo;

const QString kDigitos = QStringLiteral("0123456789");
const QString kLetras = QStringLiteral("ABCDEFGHIJKLMNÑOPQRSTUVWXYZ");
// A blank passes in description boxes.
const QString kDescripcion = kLetras + QStringLiteral("01234567890. ");
// The NOVEK code box also accepts '#', '/' and '-'.
const QString kClaveNovek = kLetras + QStringLiteral("01234567890.#/- ");

// Shared captions, used both as box labels and as grid headings.
const QString kEstado = QStringLiteral("Estado");
const QString kJurisdiccion = QStringLiteral("Jurisdicción");
const QString kDescrip = QStringLiteral("Descripción");

// Every other field keeps the DefinicionDialogo defaults, so Enter accepts and Esc cancels in both
// boxes and grid.
DefinicionDialogo geografico(Dialogo tipo, const QString& nombre, const QString& titulo, const QString& marco,
                             const QString& sinCoincidencias)
{
    DefinicionDialogo d;
    d.tipo = tipo;
    d.nombre = nombre;
    d.titulo = titulo;
    d.tituloMarco = marco;
    d.tituloSinCoincidencias = sinCoincidencias;
    d.escPita = true;
    d.navegacion = true;
    return d;
}

} // namespace

// Sets no headings, so the grid keeps the list's column names. Both boxes are unlimited with no
// character set, so any printable key is accepted except the apostrophe. The empty formatoLeyenda
// makes the caption come from Seleccion. Widths 1000 and 3550 twips give at least 66 and 236 px.
DefinicionDialogo FrmSelCat::definicion()
{
    DefinicionDialogo d;
    d.tipo = Dialogo::Catalogo;
    d.nombre = QStringLiteral("frmSelCat");
    d.titulo = QStringLiteral("Catálogos");
    d.tituloMarco = QStringLiteral(" CLAVES ");
    d.tituloSinCoincidencias = QStringLiteral("Catálogos");
    d.cajas = {
        {0, QStringLiteral("Clave"), 0, 0, Modo::Prefijo, {}},
        {1, kDescrip, 0, 1, Modo::Contiene, {}},
    };
    // Captions are the list's column names.
    d.anchos = {1000, 3550};
    d.rechazaApostrofo = true;
    d.saltoDigito = true;
    d.leyendaRegistro = true;
    d.tamano = QSize(600, 480);
    return d;
}

// definicion() runs on each construction, so every window gets a fresh definition, and the default
// Destinos registry receives the accepted value.
FrmSelCat::FrmSelCat(int iCampoSel, ui::Prompter& prompter, QWidget* parent)
    : DialogoSeleccion(definicion(), iCampoSel, prompter, parent)
{
}

DefinicionDialogo FrmSelCatEstados::definicion()
{
    DefinicionDialogo d = geografico(Dialogo::Estados, QStringLiteral("frmSelCatEstados"),
                                     QStringLiteral("Selección del Catalogo de  Estados"),
                                     QStringLiteral("E S TA D O S "), QStringLiteral("Catálogo de Estados"));
    // Box index equals the searched column here, so the state code box (two digits) searches
    // column 0.
    d.cajas = {
        {0, kEstado, 2, 0, Modo::Prefijo, kDigitos},
        {1, kDescrip, 50, 1, Modo::Contiene, kDescripcion},
    };
    d.encabezados = {kEstado, kDescrip};
    d.anchos = {1000, 4880};
    d.tamano = QSize(520, 500);
    return d;
}

FrmSelCatEstados::FrmSelCatEstados(int iFormaEstados, ui::Prompter& prompter, QWidget* parent)
    : DialogoSeleccion(definicion(), iFormaEstados, prompter, parent)
{
}

DefinicionDialogo FrmSelCatJurisd::definicion()
{
    DefinicionDialogo d = geografico(Dialogo::Jurisd, QStringLiteral("frmSelCatJurisd"),
                                     QStringLiteral("Selección del Catalogo de Jurisdicciones"),
                                     QStringLiteral("J U R I S D I C C I O N E S "),
                                     QStringLiteral("Catálogo de Jurisdicciones"));
    // The description box here is limited to 35 characters, against 50 in the other geographic
    // lists.
    d.cajas = {
        {0, kEstado, 2, 0, Modo::Prefijo, kDigitos},
        {1, kJurisdiccion, 2, 1, Modo::Prefijo, kDigitos},
        {2, kDescrip, 35, 2, Modo::Contiene, kDescripcion},
    };
    d.encabezados = {kEstado, kJurisdiccion, kDescrip};
    d.anchos = {1000, 1000, 4880};
    d.tamano = QSize(580, 500);
    return d;
}

FrmSelCatJurisd::FrmSelCatJurisd(int iFormaJurisd, ui::Prompter& prompter, QWidget* parent)
    : DialogoSeleccion(definicion(), iFormaJurisd, prompter, parent)
{
}

DefinicionDialogo FrmSelCatMpos::definicion()
{
    DefinicionDialogo d = geografico(Dialogo::Mpos, QStringLiteral("frmSelCatMpos"),
                                     QStringLiteral("Selección del Catalogo de Municipios"),
                                     QStringLiteral("M U N I C I P I O S "), QStringLiteral("Catálogo de Municipios"));
    d.cajas = {
        {0, kEstado, 2, 0, Modo::Prefijo, kDigitos},
        {1, kJurisdiccion, 2, 1, Modo::Prefijo, kDigitos},
        {2, QStringLiteral("Del/Mpo"), 3, 2, Modo::Prefijo, kDigitos},
        {3, kDescrip, 50, 3, Modo::Contiene, kDescripcion},
    };
    d.encabezados = {kEstado, kJurisdiccion, QStringLiteral("Municipio"), kDescrip};
    d.anchos = {1000, 1000, 1000, 4880};
    // The only geographic list with Aceptar and Cancelar buttons.
    d.botones = true;
    d.tamano = QSize(640, 540);
    return d;
}

FrmSelCatMpos::FrmSelCatMpos(int iFormaMpos, ui::Prompter& prompter, QWidget* parent)
    : DialogoSeleccion(definicion(), iFormaMpos, prompter, parent)
{
}

DefinicionDialogo FrmSelCatLocs::definicion()
{
    DefinicionDialogo d = geografico(Dialogo::Locs, QStringLiteral("frmSelCatLocs"),
                                     QStringLiteral("Selección del Catálogo de Localidades"),
                                     QStringLiteral("L O C A L I D A D E S "),
                                     QStringLiteral("Catálogo de Localidades"));
    // Column 1 here is the municipality, not a jurisdiction, so the second box searches
    // municipality codes.
    d.cajas = {
        {0, kEstado, 2, 0, Modo::Prefijo, kDigitos},
        {1, QStringLiteral("Del/Mpo"), 3, 1, Modo::Prefijo, kDigitos},
        {2, QStringLiteral("Localidad "), 4, 2, Modo::Prefijo, kDigitos},
        {3, kDescrip, 50, 3, Modo::Contiene, kDescripcion},
    };
    d.encabezados = {kEstado, QStringLiteral("Mpo/Del"), QStringLiteral("Localidad"), kDescrip};
    d.anchos = {1000, 1000, 1000, 4880};
    d.tamano = QSize(640, 540);
    return d;
}

FrmSelCatLocs::FrmSelCatLocs(int iFormaLocs, ui::Prompter& prompter, QWidget* parent)
    : DialogoSeleccion(definicion(), iFormaLocs, prompter, parent)
{
}

DefinicionDialogo FrmSelNOVEK::definicion()
{
    DefinicionDialogo d;
    d.tipo = Dialogo::Novek;
    d.nombre = QStringLiteral("frmSelNOVEK");
    d.titulo = QStringLiteral("Selecciona NOVEK");
    d.pestana = QStringLiteral("Selecciona Unidad Médica - NOVEK");
    d.tituloSinCoincidencias = QStringLiteral("Catálogo de Unidad Médicas");
    // Box indices 0 and 13 to 20 search columns 0 and 2 to 9; column 1, the name, has no box but
    // takes the spare width through columnaElastica.
    d.cajas = {
        {0, QStringLiteral("NOVEK           :"), 11, 0, Modo::Prefijo, kClaveNovek},
        {13, QStringLiteral("Estado :"), 2, 2, Modo::Prefijo, kDigitos},
        {14, QStringLiteral("Jurisdicción  :"), 2, 3, Modo::Prefijo, kDigitos},
        {15, QStringLiteral("Del/Mpo :"), 3, 4, Modo::Prefijo, kDigitos},
        {16, QStringLiteral("Localidad  :"), 4, 5, Modo::Prefijo, kDigitos},
        {17, QStringLiteral("Díg.Verifiador :"), 2, 6, Modo::Prefijo, kDigitos},
        {18, QStringLiteral("Institución  :"), 1, 7, Modo::Prefijo, kDigitos},
        {19, QStringLiteral("Tipo de Unidad :"), 1, 8, Modo::Prefijo, kLetras},
        {20, QStringLiteral("Complejidad :"), 3, 9, Modo::Prefijo, kDigitos},
    };
    d.encabezados = {QStringLiteral("NOVEK"), QStringLiteral("Nombre"), QStringLiteral("Edo"),
                     QStringLiteral("Jur"),   QStringLiteral("Mpo"),    QStringLiteral("Loc"),
                     QStringLiteral("Ver"),   QStringLiteral("Ins"),    QStringLiteral("Tun"),
                     QStringLiteral("Com")};
    d.anchos = {1500, 5200, 600, 600, 700, 800, 600, 600, 600, 700};
    d.columnaElastica = 1;
    d.reglas.vaciarMuestraTodo = true;
    d.reglas.cajasQueSeLimpian = {13, 14, 15, 16, 17, 18, 19, 20};
    // Enter moves through the nine boxes; Esc there is refused.
    d.enterAcepta = false;
    d.escCancela = false;
    d.saltoDigito = true;
    d.etiquetasArriba = false;
    d.tamano = QSize(980, 620);
    return d;
}

FrmSelNOVEK::FrmSelNOVEK(int iFormaNovek, ui::Prompter& prompter, QWidget* parent)
    : DialogoSeleccion(definicion(), iFormaNovek, prompter, parent)
{
}

} // namespace vel::lookups
