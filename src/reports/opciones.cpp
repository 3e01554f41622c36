/*
 * Turns the plain values read from a report window's filter panel into the run's choices, or into
 * the first refusal found. configVentana looks a window up in a fixed table by the enumerator's
 * position. ValidaOpciones checks the start date, the end date and their order first. It then
 * walks the window's lists in the order ordenListas gives and stops at the first failure. So the
 * clerk sees one refusal at a time: its message, its title and the objectName of the control that
 * should take the focus.
 */
#include "reports/opciones.h"

#include "db/fechas.h"
#include "ui/general.h"
#include "ui/prompter.h"

#include <array>

namespace vel::reports {

namespace {

// The text an untouched date mask shows; fechaCapturada treats it the same as an empty box.
const QString kFechaVacia = QStringLiteral("__/__/____");
const QString kValidaFecha = QStringLiteral("Valida Fecha");

// Read by position, so row i must describe the enumerator whose value is i: row 0 is ListaDet, row
// 6 is PantallaUno. The four booleans after the units form are claves, derechohabiencia,
// gruposEdad and sexo, in that order.
const std::array<ConfigVentana, 7>& configs()
{
    using F = FormaUnidades;
    using V = VentanaReporte;
    // A function-local static, so the table is built once, on the first call.
    static const std::array<ConfigVentana, 7> c = {{
        {V::ListaDet, QStringLiteral("frmRepListaDetVORIX"), QStringLiteral("Reporte de Lista Detallada"),
         F::ListaRecarga, true, true, false, false},
        {V::Validacion, QStringLiteral("frmRptValidacion"), QStringLiteral("Reporte de Validación"), F::Combo, false,
         false, false, false},
        {V::ProcMed, QStringLiteral("frmRepProcMedVorix"), QStringLiteral("Reporte de Procedimientos en Medicina"),
         F::ListaFija, true, true, false, true},
        {V::ListaQZ, QStringLiteral("frmRepListaQZVorix"), QStringLiteral("Reporte Lista Telvana"), F::ListaRecarga,
         true, true, false, true},
        {V::PantallaDos, QStringLiteral("frmPantallaDosVorix"), QStringLiteral("REPORTE DE NOTIFICACION"),
         F::ListaRecarga, true, true, true, true},
        {V::PrinCausas, QStringLiteral("frmRepPrinCausasVorix"), QStringLiteral("Reporte de Principales Causas"),
         F::ListaRecarga, true, true, true, true},
        {V::PantallaUno, QStringLiteral("frmPantallaUnoVorix"),
         QStringLiteral("REPORTE DE VELMORIAS Y DEFUNCIONES POR EDAD Y SEXO"), F::Combo, true, true, false, false},
    }};
    return c;
}

// The three tickable lists that ValidaOpciones may check after the dates.
enum class Lista { Unidades, Derechos, Grupos };

// The list checks of each window after the dates, in its order.
QVector<Lista> ordenListas(VentanaReporte v)
{
    switch (v) {
    case VentanaReporte::ListaDet:
    case VentanaReporte::ProcMed:
        return {Lista::Derechos, Lista::Unidades};
    case VentanaReporte::PrinCausas:
        return {Lista::Unidades, Lista::Grupos, Lista::Derechos};
    case VentanaReporte::ListaQZ:
        return {Lista::Unidades, Lista::Derechos};
    case VentanaReporte::PantallaDos:
        return {Lista::Unidades, Lista::Derechos, Lista::Grupos};
    case VentanaReporte::PantallaUno:
        return {Lista::Unidades, Lista::Derechos};
    case VentanaReporte::Validacion:
        return {Lista::Unidades};
    }
    // Reached only for a value outside the enumerators, which then gets no list checks at all.
    return {};
}

// A failed result: ok keeps its false default and elecciones stays default-built.
ResultadoValidacion rechaza(const QString& mensaje, const QString& titulo, const QString& foco)
{
    ResultadoValidacion r;
    r.rechazo = {mensaje, titulo, foco};
    return r;
}

} // namespace

const ConfigVentana& configVentana(VentanaReporte v)
{
    // The index is the enumerator's underlying value, so reordering either the enum or the table
    // breaks every lookup.
    return configs()[static_cast<size_t>(v)];
}

QString tituloAplicacion()
{
    return QStringLiteral("VELMORIAS");
}

bool fechaCapturada(const QString& texto)
{
    // Trimming first means a box holding only blanks counts as not filled, just like one showing
    // the mask.
    const QString t = texto.trimmed();
    return !t.isEmpty() && t != kFechaVacia;
}

QString claveDeCombo(const QString& texto, const QStringList& claves)
{
    const QString entero = texto.trimmed();
    if (entero.isEmpty())
        return {};
    // The double blank is searched in the untrimmed text, so "  ABC" cuts at 0, leaves antes
    // empty, and the loop skips it and tries the whole trimmed text.
    const qsizetype corte = texto.indexOf(QLatin1String("  "));
    const QString antes = corte < 0 ? entero : texto.left(corte).trimmed();
    // The cut text is tried before the whole text. With "K1  NAME" and keys {"k1"}, antes is "K1",
    // which matches ignoring case, and the listed "k1" is returned as stored, untrimmed.
    for (const QString& buscada : {antes, entero}) {
        if (buscada.isEmpty())
            continue;
        for (const QString& c : claves)
            if (c.trimmed().compare(buscada, Qt::CaseInsensitive) == 0)
                return c;
    }
    return {};
}

ResultadoValidacion ValidaOpciones(const OpcionesPanel& op, ui::Prompter& prompter)
{
    const ConfigVentana& cfg = configVentana(op.ventana);
    Elecciones el;
    el.ventana = op.ventana;
    // Windows without location keys have no UNIDAD/FILTROS pair, so they always run by unit.
    el.porUnidad = cfg.claves ? op.porUnidad : true;

    // Dates: the shared check first (it speaks for itself about a text that
    // is no calendar date), then the window's own refusal.
    std::optional<QDate> ini, fin;
    if (fechaCapturada(op.fechaIni)) {
        // ValidaFecha may show its own message through the prompter before this refusal is
        // returned to the window.
        if (!ui::ValidaFecha(op.fechaIni.trimmed(), prompter))
            return rechaza(QStringLiteral("Fecha de Inicio invalida, verifique por favor....."), kValidaFecha,
                           QStringLiteral("mskFechaIni"));
        // The stored text is rebuilt from the parsed date, not copied from the box.
        ini = db::leeFecha(op.fechaIni.trimmed());
        el.fechaIni = db::aTexto(*ini);
    }
    if (fechaCapturada(op.fechaFin)) {
        if (!ui::ValidaFecha(op.fechaFin.trimmed(), prompter))
            return rechaza(QStringLiteral("Fecha de Fin invalida, verifique por favor....."), kValidaFecha,
                           QStringLiteral("mskFechaFin"));
        fin = db::leeFecha(op.fechaFin.trimmed());
        el.fechaFin = db::aTexto(*fin);
    }
    // Order is checked only when both dates are filled, and equal dates pass; 05/03/2024 to
    // 04/03/2024 is refused.
    if (ini && fin && *fin < *ini)
        return rechaza(QStringLiteral("La Fecha Inicial no puede ser mayor a la Fecha Final...."), tituloAplicacion(),
                       QStringLiteral("mskFechaIni"));

    el.edo = op.edo;
    el.jur = op.jur;
    el.mpo = op.mpo;
    el.loc = op.loc;
    el.ins = op.ins;
    el.tun = op.tun;
    el.sexo = op.sexo;
    el.todasUnidades = op.todasUnidades;
    // Counts every listed unit, ticked or not.
    el.unidadesListadas = op.unidades.size();
    el.todosDerechos = op.todosDerechos;
    el.todosGrupos = op.todosGrupos;
    el.textoCombo = op.combo;

    // Each check returns on failure, so the lists after it are not looked at.
    for (Lista l : ordenListas(op.ventana)) {
        switch (l) {
        case Lista::Unidades:
            if (cfg.unidades == FormaUnidades::Combo) {
                // In FILTROS mode, or with a blank combo, no key is sought and unidadCombo stays
                // "", which means every unit.
                if (!el.porUnidad || op.combo.trimmed().isEmpty())
                    break;
                // The key of an item picked from the list wins; only typed text goes through
                // claveDeCombo.
                el.unidadCombo = !op.claveElegida.isEmpty() ? op.claveElegida : claveDeCombo(op.combo, op.clavesCombo);
                if (el.unidadCombo.isEmpty())
                    return rechaza(QStringLiteral("La Unidad Médica no se encuentra en la lista, verifique por favor....."),
                                   tituloAplicacion(), QStringLiteral("cboNovek"));
                break;
            }
            for (const ItemUnidad& u : op.unidades)
                if (u.marcada)
                    el.unidades.append(u);
            if (cfg.unidades == FormaUnidades::ListaFija) {
                // This window wants a ticked unit in both modes.
                if (el.unidades.isEmpty())
                    return rechaza(QStringLiteral("Debe seleccionar al menos una Unidade Médica....."),
                                   tituloAplicacion(), QStringLiteral("lstUnidades"));
            } else if (el.porUnidad && el.unidades.isEmpty()) {
                // Windows with a reloading list refuse an empty tick set only in UNIDAD mode; in
                // FILTROS mode the key boxes select instead.
                return rechaza(QStringLiteral("Debe seleccionar al menos una Unidad Médica, verifique por favor....."),
                               tituloAplicacion(), QStringLiteral("lstUnidades"));
            }
            break;
        case Lista::Derechos:
            for (const ItemDerecho& d : op.derechos)
                if (d.marcada)
                    el.derechos.append(d);
            // Refused even when the list holds no items, since nothing can then be ticked.
            if (el.derechos.isEmpty())
                return rechaza(QStringLiteral("Debe seleccionar al menos una Derechohabiencia....."), tituloAplicacion(),
                               QStringLiteral("lstDerechohabiencia"));
            break;
        case Lista::Grupos:
            for (const ItemGrupoEdad& g : op.grupos)
                if (g.marcada)
                    el.grupos.append(g);
            if (el.grupos.isEmpty())
                return rechaza(QStringLiteral("Debe seleccionar al menos un Grupo de Edad....."), tituloAplicacion(),
                               QStringLiteral("lstGpoEdades"));
            break;
        }
    }

    // Reached only when every check in the window's order passed; rechazo stays empty.
    ResultadoValidacion r;
    r.ok = true;
    r.elecciones = std::move(el);
    return r;
}

} // namespace vel::reports
