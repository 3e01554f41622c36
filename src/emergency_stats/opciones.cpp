/*
 * Checks the window's values, turns them into a parameterised WHERE text over the sheets, and
 * builds the header's bed, period and unit texts. ValidaOpciones reads the date boxes into the
 * verdict's inicio and fin. seleccion and textoPeriodo take those dates and use a date only when
 * its box is filled and it was read. All of it works on plain values, so given the same options
 * and `hoy` the results are the same.
 */
#include "emergency_stats/opciones.h"

#include "db/fechas.h"

namespace vel::emergency_stats {

bool fechaLlena(const QString& caja)
{
    return caja.trimmed() != kFechaVacia;
}

namespace {

const QString kTituloFecha = QStringLiteral("Valida Fecha");

// One date box: true when empty or a date (kept in `fecha`); false with the refusal in `v`.
bool revisaFecha(const QString& texto, const QString& mensaje, const QString& foco, const QDate& hoy,
                 VeredictoOpciones& v, std::optional<QDate>& fecha)
{
    // An empty box passes and leaves `fecha` unset.
    if (!fechaLlena(texto))
        return true;
    switch (db::evaluaFecha(texto, hoy)) {
    case db::VeredictoFecha::Valida:
        fecha = db::leeFecha(texto);
        return true;
    case db::VeredictoFecha::NoEsFecha:
        // A text that is no date gives two messages: this one beeps first, and then the box's own
        // message follows below.
        v.mensajes.push_back({QStringLiteral("Fecha invalida, verifique por favor....."), kTituloFecha, true});
        break;
    case db::VeredictoFecha::RechazoSilencioso:
        break;
    }
    // The silent refusal gives only the box's own message; both refusals move the focus to the
    // box.
    v.mensajes.push_back({mensaje, kTituloFecha, false});
    v.foco = foco;
    return false;
}

} // namespace

// The checks run as start date, end date, date order, units, and the first refusal returns, so one
// verdict never mixes two problems.
VeredictoOpciones ValidaOpciones(const OpcionesVelmorias& op, bool listaHabilitada, const QDate& hoy)
{
    VeredictoOpciones v;
    if (!revisaFecha(op.fechaIni, QStringLiteral("Fecha de Inicio invalida, verifique por favor....."),
                     QStringLiteral("mskFechaIni"), hoy, v, v.inicio))
        return v;
    if (!revisaFecha(op.fechaFin, QStringLiteral("Fecha de Fin invalida, verifique por favor....."),
                     QStringLiteral("mskFechaFin"), hoy, v, v.fin))
        return v;
    // Order is compared only when both dates were read; equal dates pass, and an end one day
    // before the start is refused with focus on the start box.
    if (v.inicio && v.fin && *v.fin < *v.inicio) {
        v.mensajes.push_back({QStringLiteral("La Fecha Inicial no puede ser mayor a la Fecha Final...."), kTituloVelmorias});
        v.foco = QStringLiteral("mskFechaIni");
        return v;
    }
    // The ticks count in both modes: FILTROS still asks for one.
    if (op.unidades.isEmpty()) {
        v.mensajes.push_back({QStringLiteral("Debe seleccionar al menos una Unidade Médica....."), kTituloVelmorias});
        // In FILTROS mode the focus stays where it is.
        v.foco = listaHabilitada ? QStringLiteral("lstUnidades") : QString();
        return v;
    }
    v.aceptado = true;
    return v;
}

QString rellenaCeros(const QString& clave, int ancho)
{
    // Short keys get zeros on the left: "7" at width 2 gives "07"; keys as long or longer are
    // kept, and width 0 returns the key unchanged.
    return clave.size() >= ancho ? clave : QString(ancho - clave.size(), QLatin1Char('0')) + clave;
}

QString SeleccionVelmorias::desde() const
{
    // The catalogue is joined only when a location key adds a condition on `c`.
    return unidoCatalogo ? QStringLiteral(" FROM VELMORIAS e LEFT JOIN CATNOVEK c ON e.NOVEK = c.NOVEK ")
                         : QStringLiteral(" FROM VELMORIAS e ");
}

SeleccionVelmorias seleccion(const OpcionesVelmorias& op, const std::optional<QDate>& inicio,
                             const std::optional<QDate>& fin)
{
    SeleccionVelmorias s;
    // Kind-3 sheets have no bed type, so any single bed leaves them out.
    switch (op.cama) {
    case TipoCama::Observacion: s.where = QStringLiteral("e.TIPOCAMA = ?"); s.params << QStringLiteral("1"); break;
    case TipoCama::Choque: s.where = QStringLiteral("e.TIPOCAMA = ?"); s.params << QStringLiteral("2"); break;
    case TipoCama::SinCama: s.where = QStringLiteral("e.TIPOCAMA = ?"); s.params << QStringLiteral("3"); break;
    case TipoCama::NoEspecificada: s.where = QStringLiteral("e.TIPOCAMA = ?"); s.params << QStringLiteral("9"); break;
    case TipoCama::Todos: s.where = QStringLiteral("e.NOVEK NOT IN ('VACIO')"); break;
    }
    if (fechaLlena(op.fechaIni) && inicio) {
        // Dates are bound as ISO text, one placeholder each, in the order the conditions are
        // added.
        s.where += QStringLiteral(" AND e.FECHAALTA >= ?");
        s.params << db::aIso(*inicio);
    }
    if (fechaLlena(op.fechaFin) && fin) {
        s.where += QStringLiteral(" AND e.FECHAALTA <= ?");
        s.params << db::aIso(*fin);
    }
    if (op.porUnidad) {
        // With every unit ticked there is no unit condition: sheets of
        // establishments missing from the catalogue count too.
        if (!op.seleccionaTodas && !op.unidades.isEmpty()) {
            s.where += QStringLiteral(" AND e.NOVEK IN (%1)").arg(db::placeholders(int(op.unidades.size())));
            for (const QString& u : op.unidades)
                s.params << u;
        }
    } else {
        struct Clave {
            const QString* texto;
            const char* columna;
            int ancho;
        };
        // In FILTROS the ticks select nothing. Each non-empty key adds one equality on the
        // catalogue; EDO, JUR, MPO and LOC are padded, so MPO "7" binds "007", while INS and TUN
        // are bound as typed.
        const Clave claves[] = {{&op.edo, "CEDOCVE", 2}, {&op.jur, "CJURCVE", 2}, {&op.mpo, "CMPOCVE", 3},
                                {&op.loc, "CLOCCVE", 4}, {&op.ins, "CINSCVE", 0}, {&op.tun, "CTUNCVE", 0}};
        for (const Clave& k : claves) {
            const QString t = k.texto->trimmed();
            // Blank keys add nothing; with every key blank there is no location condition and no
            // join.
            if (t.isEmpty())
                continue;
            s.where += QStringLiteral(" AND c.%1 = ?").arg(QLatin1String(k.columna));
            s.params << (k.ancho ? rellenaCeros(t, k.ancho) : t);
            s.unidoCatalogo = true;
        }
    }
    return s;
}

QString textoCama(TipoCama cama)
{
    switch (cama) {
    case TipoCama::Observacion: return QStringLiteral("Cama de Observación");
    case TipoCama::Choque: return QStringLiteral("Cama de Choque");
    case TipoCama::SinCama: return QStringLiteral("Sin Cama");
    case TipoCama::NoEspecificada: return QStringLiteral("Cama no Especificada");
    case TipoCama::Todos: break;
    }
    return QStringLiteral("Todos los Tipos de Camas");
}

QString textoPeriodo(const OpcionesVelmorias& op, const std::optional<QDate>& inicio,
                     const std::optional<QDate>& fin, const QString& anoActual)
{
    const bool ini = fechaLlena(op.fechaIni) && inicio;
    const bool ffin = fechaLlena(op.fechaFin) && fin;
    if (ini && ffin)
        return QStringLiteral("Del: %1 Al %2").arg(db::aTexto(*inicio), db::aTexto(*fin));
    if (ini)
        return QStringLiteral("A partir de: %1").arg(db::aTexto(*inicio));
    if (ffin)
        return QStringLiteral("Hasta el: %1").arg(db::aTexto(*fin));
    // With neither date, the header shows `anoActual` as given.
    return anoActual;
}

QString textoUnidad(const OpcionesVelmorias& op)
{
    // Chosen by location keys, the ticks chose nothing: no unit is named.
    if (!op.porUnidad)
        return QString();
    // All ticked in a list of more than 6 gives TODAS; fewer than 6 ticked names them all. A list
    // of exactly 6, all ticked, fails both tests and gives VARIAS.
    if (op.seleccionaTodas && op.unidadesEnLista > 6)
        return QStringLiteral("TODAS");
    if (op.unidades.size() < 6)
        return op.unidades.join(QStringLiteral(", ")).toUpper();
    return QStringLiteral("Unidades : VARIAS");
}

} // namespace vel::emergency_stats
