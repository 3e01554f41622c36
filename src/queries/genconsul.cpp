/*
 * Builds the TEMP work table GENCONSUL for the export from a request. It validates the chosen
 * field list and compiles either the single term or the criteria text, then works out the sort and
 * the column definitions. One INSERT…SELECT from VELMORIAS, filtered by dondeHojas, adds one row
 * per sheet; then, for each chosen child group, an UPDATE spreads up to six child values into that
 * group's slots. The insert and the updates share one transaction, and any exception drops the
 * table and rethrows. Refusals return before the table is touched.
 */
#include "queries/genconsul.h"

#include "db/database.h"
#include "queries/filtro.h"

namespace vel::queries {

namespace {

// This order, not the request's order, fixes both the slot columns' order and the order in which
// they are filled.
const char* const kGrupos[] = {"AFEC", "PROMED", "CEDULA", "MEDICAPRE"};

// The key columns are always the table's first three, so they are skipped when the record columns
// are gathered.
bool esClave(const QString& c)
{
    return c == QLatin1String("FOLIO") || c == QLatin1String("NOVEK") || c == QLatin1String("FECHAALTA");
}

bool esGrupo(const QString& c)
{
    for (const char* g : kGrupos)
        if (c == QLatin1String(g))
            return true;
    return false;
}

// For example, ("AFEC", 3) gives "AFEC03"; the fixed "0" only pads because n stays within 1..6.
QString nombreSlot(const QString& grupo, int n) { return grupo + QStringLiteral("0") + QString::number(n); }

// Fills the six slots of one child list for the sheets in the table. The
// conditions and procedures go by their sequence number; physicians and
// medicines by the sheet's distinct values in entry order.
void llenaGrupo(db::Database& db, const QString& grupo)
{
    QString tabla, valor, orden;
    bool porNumero = false;
    // Conditions and procedures are numbered by their own sequence column; the other two groups
    // are numbered by the first appearance of each value.
    if (grupo == QLatin1String("AFEC")) {
        tabla = QStringLiteral("AFECCIONES");
        orden = QStringLiteral("NUMAFEC");
        porNumero = true;
    } else if (grupo == QLatin1String("PROMED")) {
        tabla = QStringLiteral("PROCEDIMIENTOS");
        orden = QStringLiteral("NUMPROMED");
        porNumero = true;
    } else {
        tabla = grupo == QLatin1String("CEDULA") ? QStringLiteral("INTERCONSULTAS") : QStringLiteral("MEDICAMENTOS");
    }
    // In every child table the value column has the group's own name.
    valor = grupo;

    // One lookup per sheet through the child table's key index; cheaper
    // than grouping the whole child table when most sheets are chosen.
    const QString llave = QStringLiteral("p.NOVEK = g.NOVEK AND p.FOLIO = g.FOLIO AND p.FECHAALTA = g.FECHAALTA");
    QString numerados;
    if (porNumero) {
        // Here n is the stored sequence number, so a condition with NUMAFEC 7 falls into no slot.
        numerados = QStringLiteral("SELECT p.%1 AS v, p.%2 AS n FROM %3 AS p WHERE %4").arg(valor, orden, tabla, llave);
    } else {
        // Values are grouped by their trimmed text ignoring case, and each keeps MIN of its
        // spellings; blanks are dropped. For example, " Ana", "ANA", "Luis" entered in that order
        // give " Ana" as n=1 (a space sorts before letters) and "Luis" as n=2.
        numerados = QStringLiteral("SELECT v, ROW_NUMBER() OVER (ORDER BY primera) AS n FROM (SELECT MIN(p.%1) AS v, "
                                   "MIN(p.rowid) AS primera FROM %2 AS p WHERE %3 AND trim(p.%1) <> '' "
                                   "GROUP BY trim(p.%1) COLLATE NOCASE)")
                        .arg(valor, tabla, llave);
    }
    QStringList valores, destinos;
    // Pivot: for slot n, the MAX of a CASE picks the value numbered n; when there is none, the
    // COALESCE puts four spaces.
    for (int n = 1; n <= 6; ++n) {
        destinos << nombreSlot(grupo, n);
        const QString v = QStringLiteral("MAX(CASE WHEN n = %1 THEN v END)").arg(n);
        // Slot 01 of physicians and medicines stays null for a sheet without any.
        valores << ((n == 1 && !porNumero) ? v : QStringLiteral("COALESCE(%1, '    ')").arg(v));
    }
    // A row-value SET with a correlated subquery: llave refers to g, the row being updated, so the
    // numbering runs once per sheet and all six slots are written together.
    db.exec(QStringLiteral("UPDATE temp.GENCONSUL AS g SET (%1) = (SELECT %2 FROM (%3))")
                .arg(destinos.join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")), numerados));
}

} // namespace

// The name is uppercased before lookup; any name with no source field, or naming a child field, is
// shown as text.
Clase claseColumnaGenConsul(const QString& columna)
{
    const QString c = columna.toUpper();
    if (const Campo* f = campoDeOrigen(c); f && !f->esHijo())
        return f->clase;
    return Clase::Texto;
}

ResultadoConsulta GeneradorConsulta::ejecuta(const PeticionConsulta& p)
{
    ResultadoConsulta r;
    const auto rechazo = [&](const QString& m) {
        r.estado = ResultadoConsulta::Estado::Rechazo;
        r.mensaje = m;
        return r;
    };
    // A condition field is required even with a criteria text.
    if (p.campoCondicion.isEmpty())
        return rechazo(QStringLiteral("Debe primero seleccionar al menos un campo de condición..."));
    if (p.campos.isEmpty())
        return rechazo(QStringLiteral("Debe primero seleccionar al menos un campo para la tabla..."));

    // Only offered fields, each once: the names become column names.
    QStringList registro, grupos;
    QStringList vistos;
    for (const QString& item : p.campos) {
        // Trimmed and uppercased before both the lookup and the duplicate check, so "folio" and "
        // FOLIO " count as the same field.
        const QString c = item.trimmed().toUpper();
        if (!campoDeOrigen(c))
            return rechazo(QStringLiteral("El campo «%1» no se puede exportar").arg(item));
        if (vistos.contains(c))
            return rechazo(QStringLiteral("El campo «%1» está repetido").arg(item));
        vistos << c;
        if (esClave(c))
            continue;
        (esGrupo(c) ? grupos : registro) << c;
    }

    // A non-empty criteria text replaces the single term entirely.
    ResultadoCriterio rc = p.criterio.isEmpty()
        ? compilaTermino(Modo::Hojas, p.campoCondicion, p.operador, p.valor)
        : compilaCriterio(p.criterio, Modo::Hojas);
    if (!rc.ok()) {
        r.estado = ResultadoConsulta::Estado::ErrorCriterio;
        r.error = rc.error;
        // A single-term failure shows only the error's message, while a text failure shows its
        // texto() form.
        r.mensaje = p.criterio.isEmpty() ? rc.error.mensaje : rc.error.texto();
        return r;
    }
    const Condicion& cond = *rc.condicion;

    // This is the default order, used when the sort field is the "(ninguno)" sentinel.
    QString orden = QStringLiteral("U.NOVEK, U.FECHAALTA, U.FOLIO");
    if (p.campoOrden != QLatin1String("(ninguno)")) {
        const Campo* o = buscaCampo(Modo::Hojas, p.campoOrden);
        if (!o)
            return rechazo(QStringLiteral("El campo de orden «%1» no existe").arg(p.campoOrden));
        if (o->esHijo())
            return rechazo(QStringLiteral("No se puede ordenar por %1: elija un campo de la hoja").arg(o->nombre));
        // U.rowid breaks ties, so sheets with equal sort values keep their stored order.
        orden = o->sql() + (p.descendente ? QStringLiteral(" DESC") : QString()) + QStringLiteral(", U.rowid");
    }

    QStringList defs = {QStringLiteral("FOLIO TEXT"), QStringLiteral("NOVEK TEXT"), QStringLiteral("FECHAALTA TEXT")};
    QStringList destinos = {QStringLiteral("FOLIO"), QStringLiteral("NOVEK"), QStringLiteral("FECHAALTA")};
    QStringList origen = {QStringLiteral("U.FOLIO"), QStringLiteral("U.NOVEK"), QStringLiteral("U.FECHAALTA")};
    // Names are quoted because they become column names; Numero fields get INTEGER affinity and
    // the rest get TEXT.
    for (const QString& c : registro) {
        const Campo* f = campoDeOrigen(c);
        defs << QStringLiteral("%1 %2").arg(db::quoteIdentifier(c),
                                            f->clase == Clase::Numero ? QStringLiteral("INTEGER") : QStringLiteral("TEXT"));
        destinos << db::quoteIdentifier(c);
        origen << f->sql();
    }
    for (const char* g : kGrupos) {
        const QString grupo = QString::fromLatin1(g);
        if (!grupos.contains(grupo))
            continue;
        // Slot 01 of CEDULA and MEDICAPRE starts as NULL, matching llenaGrupo, which leaves that
        // slot uncoalesced; llenaGrupo then overwrites all six slots.
        const bool nulo = grupo == QLatin1String("CEDULA") || grupo == QLatin1String("MEDICAPRE");
        for (int n = 1; n <= 6; ++n) {
            defs << nombreSlot(grupo, n) + QStringLiteral(" TEXT");
            destinos << nombreSlot(grupo, n);
            origen << ((nulo && n == 1) ? QStringLiteral("NULL") : QStringLiteral("'    '"));
        }
    }

    // Kept in a member before it runs, so sqlInsercion() returns it even when the run then fails.
    sqlInsercion_ = QStringLiteral("INSERT INTO temp.GENCONSUL (%1) SELECT %2 FROM VELMORIAS AS U%3 ORDER BY %4")
                        .arg(destinos.join(QStringLiteral(", ")), origen.join(QStringLiteral(", ")),
                             dondeHojas(cond), orden);
    try {
        db_.createWorkTable(QStringLiteral("GENCONSUL"), defs.join(QStringLiteral(", ")));
        db::Transaction t(db_);
        // The compiled condition's values are bound as parameters; the returned count becomes
        // filas.
        r.filas = db_.exec(sqlInsercion_, cond.valores);
        for (const char* g : kGrupos)
            if (grupos.contains(QString::fromLatin1(g)))
                llenaGrupo(db_, QString::fromLatin1(g));
        t.commit();
    } catch (...) {
        db_.dropWorkTable(QStringLiteral("GENCONSUL"));
        throw;
    }
    // With zero rows the empty table is kept and the result is reported as SinRegistros.
    if (r.filas == 0) {
        r.estado = ResultadoConsulta::Estado::SinRegistros;
        r.mensaje = QStringLiteral("La consulta creada no encontro registros\nque cumplan las condiciones señaladas");
    }
    return r;
}

} // namespace vel::queries
