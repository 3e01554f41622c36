/*
 * Turns the clerk's choices into one SQL WHERE condition and copies the matching sheets into
 * per-window temporary work tables. Condicion collects AND-joined terms with their bound values in
 * placeholder order. condicionSeleccion adds terms only for the filters the window's ConfigVentana
 * enables. GeneraTablasPaso uses that condition to fill the work tables of each window and returns
 * the row count that decides whether there is anything to report. GuardaTablas records each table
 * it is given and drops them all on suelta or on destruction, so the work tables are removed even
 * when a query throws.
 */
#include "reports/seleccion.h"

#include "db/fechas.h"

namespace vel::reports {

namespace {

// Every selection joins the sheet (e) with its unit (c). The LEFT JOIN keeps sheets whose unit is
// absent from CATNOVEK; their c columns are then null, so any location-key term excludes them.
const QString kDesde = QStringLiteral(" FROM VELMORIAS e LEFT JOIN CATNOVEK c ON c.NOVEK = e.NOVEK ");

db::Params comoParams(const QStringList& l)
{
    db::Params p;
    for (const QString& s : l)
        p.append(s);
    return p;
}

// A key box's text completed with leading zeros to its width.
QString rellena(const QString& texto, int ancho)
{
    const QString t = texto.trimmed();
    // Example: '7' with width 3 becomes '007'. Text already at or over the width is returned
    // trimmed, never cut.
    return t.size() < ancho ? QString(ancho - t.size(), QLatin1Char('0')) + t : t;
}

// Only these windows filter by sex; the others ignore el.sexo.
bool tieneSexo(VentanaReporte v)
{
    return v == VentanaReporte::ProcMed || v == VentanaReporte::ListaQZ || v == VentanaReporte::PantallaDos
        || v == VentanaReporte::PrinCausas || v == VentanaReporte::PantallaUno;
}

QString terminoSexo(Sexo s)
{
    switch (s) {
    case Sexo::Hombres:
        return QStringLiteral("TRIM(e.SEXO) = '1'");
    case Sexo::Mujeres:
        return QStringLiteral("TRIM(e.SEXO) = '2'");
    case Sexo::NoEspecificado:
        return QStringLiteral("TRIM(e.SEXO) = '9'");
    case Sexo::Todos:
        break;
    }
    return QStringLiteral("TRIM(e.SEXO) IN ('1','2','9')");
}

// Columns of each work table, typed so codes keep their leading zeros.
const QString kColsListaDet = QStringLiteral(
    "FECHAALTA TEXT, cedocve TEXT, cveedad TEXT, edad INTEGER, sexo TEXT, HORASESTANCIA INTEGER, "
    "afecprin TEXT COLLATE NOCASE, IdListaCinco TEXT COLLATE NOCASE");
// Each SELECT list must match its column list position by position. Here IdListaCinco starts as an
// empty string.
const QString kSelListaDet = QStringLiteral(
    "SELECT e.FECHAALTA, c.CEDOCVE, TRIM(e.CVEEDAD), e.EDAD, TRIM(e.SEXO), e.HORASESTANCIA, e.AFECPRIN, ''");

const QString kColsValidacion = QStringLiteral(
    "novek TEXT, folio TEXT, FECHAALTA TEXT, FECHAINGRESO TEXT, cedularesp TEXT, paterno TEXT, materno TEXT, "
    "nombre TEXT, cveedad TEXT, edad INTEGER, sexo TEXT, entresidencia TEXT, munresidencia TEXT, derhab TEXT, "
    "tipovelmoria TEXT, motate TEXT, tipocama TEXT, afecprin TEXT, enviadoa TEXT, horasestancia INTEGER, "
    "mes_estadistico INTEGER");
const QString kSelValidacion = QStringLiteral(
    "SELECT e.NOVEK, e.FOLIO, e.FECHAALTA, e.FECHAINGRESO, e.CEDULARESP, e.PATERNO, e.MATERNO, e.NOMBRE, "
    "e.CVEEDAD, e.EDAD, e.SEXO, e.ENTRESIDENCIA, e.MUNRESIDENCIA, e.DERHAB, e.TIPOVELMORIA, e.MOTATE, e.TIPOCAMA, "
    "e.AFECPRIN, e.ENVIADOA, e.HORASESTANCIA, e.MES_ESTADISTICO");

// Shared by PASO and PASOPROC in the procedures window, so the copy from one into the other reads
// the same names.
const QString kColsProc = QStringLiteral("cedocve TEXT, cveedad TEXT, edad INTEGER, sexo TEXT, promed TEXT COLLATE NOCASE");

const QString kColsListaQZ = QStringLiteral(
    "cedocve TEXT, cveedad TEXT, edad INTEGER, sexo TEXT, HORASESTANCIA INTEGER, afecprin TEXT COLLATE NOCASE, "
    "Grupo TEXT COLLATE NOCASE");
const QString kSelListaQZ = QStringLiteral(
    "SELECT c.CEDOCVE, TRIM(e.CVEEDAD), e.EDAD, TRIM(e.SEXO), e.HORASESTANCIA, e.AFECPRIN, ''");

const QString kColsNotif = QStringLiteral(
    "novek TEXT COLLATE NOCASE, folio TEXT COLLATE NOCASE, FECHAALTA TEXT COLLATE NOCASE, FECHAINGRESO TEXT, "
    "ENVIADOA TEXT, afecprin TEXT COLLATE NOCASE, edad INTEGER, cveedad TEXT, sexo TEXT");
const QString kSelNotif = QStringLiteral(
    "SELECT e.NOVEK, e.FOLIO, e.FECHAALTA, e.FECHAINGRESO, TRIM(e.ENVIADOA), e.AFECPRIN, e.EDAD, TRIM(e.CVEEDAD), "
    "TRIM(e.SEXO)");
const QString kColsAfec = QStringLiteral(
    "novek TEXT COLLATE NOCASE, folio TEXT COLLATE NOCASE, FECHAALTA TEXT COLLATE NOCASE, NUMAFEC INTEGER, "
    "afec TEXT COLLATE NOCASE");

// Only sex and the principal-cause code are kept for the ranking.
const QString kColsPrinCausas = QStringLiteral("sexo TEXT, causa TEXT COLLATE NOCASE");

const QString kColsDefunc = QStringLiteral(
    "afecprin TEXT COLLATE NOCASE, sexo TEXT, cveedad TEXT, edad INTEGER, folio TEXT, nombre TEXT, paterno TEXT, "
    "materno TEXT, FECHAALTA TEXT, certificado TEXT");
const QString kSelDefunc = QStringLiteral(
    "SELECT e.AFECPRIN, TRIM(e.SEXO), TRIM(e.CVEEDAD), e.EDAD, e.FOLIO, e.NOMBRE, e.PATERNO, e.MATERNO, e.FECHAALTA, "
    "e.CERTIFICADO");

} // namespace

// An empty term is ignored together with its values, so an unused filter can be passed straight
// through. Values are appended after all earlier ones and must follow the order of the term's
// placeholders.
void Condicion::agrega(const QString& termino, const db::Params& v)
{
    if (termino.isEmpty())
        return;
    if (!sql.isEmpty())
        sql += QStringLiteral(" AND ");
    sql += termino;
    valores += v;
}

// Has a leading space so it can be appended to a FROM clause directly. With no terms it is empty
// and nothing is filtered.
QString Condicion::where() const
{
    return sql.isEmpty() ? QString() : QStringLiteral(" WHERE ") + sql;
}

// Builds one OR of ranges over (unit, age) pairs from column expressions, so it serves any source.
// Unrecorded ages are first mapped to unit 9, age 999, so a range reaching that pair selects them.
// An empty group list adds no term.
Condicion terminoGruposEdad(const QVector<ItemGrupoEdad>& grupos, const QString& unidad, const QString& edad)
{
    Condicion c;
    if (grupos.isEmpty())
        return c;
    // Not recorded: 99 with units 0-2, 999 with unit 3, any unit 9 (or none).
    const QString noRegistrada =
        QStringLiteral("(TRIM(%1) IN ('0','1','2') AND %2 = 99 OR TRIM(%1) = '3' AND %2 = 999 "
                       "OR TRIM(%1) = '9' OR %1 IS NULL OR %2 IS NULL)")
            .arg(unidad, edad);
    const QString u = QStringLiteral("(CASE WHEN %1 THEN 9 ELSE CAST(TRIM(%2) AS INTEGER) END)").arg(noRegistrada, unidad);
    const QString a = QStringLiteral("(CASE WHEN %1 THEN 999 ELSE %2 END)").arg(noRegistrada, edad);
    QStringList partes;
    db::Params valores;
    for (const ItemGrupoEdad& g : grupos) {
        // A range whose start lies after its end selects nothing. It is written as "0" so the OR
        // stays valid SQL.
        if (g.unidadIni > g.unidadFin || (g.unidadIni == g.unidadFin && g.edadIni > g.edadFin)) {
            partes << QStringLiteral("0");
            continue;
        }
        // From (initial unit, initial age) up to (final unit, final age): the
        // units between count whole.
        partes << QStringLiteral("((%1 > ? OR %1 = ? AND %2 >= ?) AND (%1 < ? OR %1 = ? AND %2 <= ?))").arg(u, a);
        // Six values per group, in placeholder order. From unit 2 age 5 to unit 3 age 4, the range
        // keeps every unit-2 age of 5 or more and every unit-3 age up to 4.
        valores << g.unidadIni << g.unidadIni << g.edadIni << g.unidadFin << g.unidadFin << g.edadFin;
    }
    // The whole OR is parenthesized so it joins the other terms as one AND operand.
    c.agrega(QStringLiteral("(") + partes.join(QStringLiteral(" OR ")) + QStringLiteral(")"), valores);
    return c;
}

Condicion condicionSeleccion(const Elecciones& el, const ExtrasSeleccion& extras)
{
    const ConfigVentana& cfg = configVentana(el.ventana);
    Condicion c;

    // The deaths-only term is requested by GeneraTablasPaso for the second PantallaUno table.
    if (el.ventana == VentanaReporte::PantallaUno && extras.soloDefunciones)
        c.agrega(QStringLiteral("TRIM(e.ENVIADOA) = '5'"));
    if (tieneSexo(el.ventana))
        c.agrega(terminoSexo(el.sexo));

    if (el.ventana == VentanaReporte::ListaDet) {
        const db::Params codigos = comoParams(extras.codigos);
        if (extras.nivel == NivelLista::Todo || codigos.isEmpty())
            c.agrega(QStringLiteral("e.AFECPRIN IN (SELECT CAUSA FROM CATCIE10)"));
        else if (extras.nivel == NivelLista::Capitulos)
            c.agrega(QStringLiteral("e.AFECPRIN IN (SELECT CAUSA FROM CATCIE10 WHERE CAPITULO IN (%1))")
                         .arg(db::placeholders(codigos.size())),
                     codigos);
        else if (!extras.listaCinco)
            c.agrega(QStringLiteral("e.AFECPRIN IN (%1)").arg(db::placeholders(codigos.size())), codigos);
        else
            c.agrega(QStringLiteral("e.AFECPRIN IN (SELECT CAUSA FROM CATCIE10 WHERE LISTA5 IN (%1))")
                         .arg(db::placeholders(codigos.size())),
                     codigos);
    }

    // Both ends inclusive: the end bound is the day after, so a stored time
    // of day on the last date still counts.
    if (!el.fechaIni.isEmpty())
        c.agrega(QStringLiteral("e.FECHAALTA >= ?"), {db::FechaSQL(el.fechaIni)});
    // Precondition: a non-empty fechaFin must be readable by leeFecha, whose result is
    // dereferenced directly.
    if (!el.fechaFin.isEmpty()) {
        const QDate fin = *db::leeFecha(el.fechaFin);
        c.agrega(QStringLiteral("e.FECHAALTA < ?"), {db::aIso(fin.addDays(1))});
    }

    // The combo filters by a single unit key, and only in UNIDAD mode with something chosen.
    if (cfg.unidades == FormaUnidades::Combo) {
        if (el.porUnidad && !el.unidadCombo.isEmpty())
            c.agrega(QStringLiteral("e.NOVEK = ?"), {el.unidadCombo});
    } else {
        // The fixed list selects by its ticks in its UNIDAD mode only; the
        // reloading list is empty in FILTROS mode.
        if (el.porUnidad && !el.todasUnidades && !el.unidades.isEmpty()) {
            db::Params claves;
            for (const ItemUnidad& u : el.unidades)
                claves << u.clave;
            c.agrega(QStringLiteral("e.NOVEK IN (%1)").arg(db::placeholders(claves.size())), claves);
        }
    }

    // Location keys apply only in FILTROS mode. Each non-empty box is compared, zero-padded to its
    // width, with its CATNOVEK column; a state typed as '9' matches '09'.
    if (cfg.claves && !el.porUnidad) {
        struct Caja {
            QString texto;
            const char* columna;
            int ancho;
        };
        const Caja cajas[] = {{el.edo, "c.CEDOCVE", 2}, {el.jur, "c.CJURCVE", 2}, {el.mpo, "c.CMPOCVE", 3},
                              {el.loc, "c.CLOCCVE", 4}, {el.ins, "c.CINSCVE", 1}, {el.tun, "c.CTUNCVE", 1}};
        for (const Caja& k : cajas)
            if (!k.texto.trimmed().isEmpty())
                c.agrega(QLatin1String(k.columna) + QStringLiteral(" = ?"), {rellena(k.texto, k.ancho)});
    }

    // No term when everything is allowed or nothing is ticked, so an empty tick set selects all
    // entitlements rather than none.
    if (cfg.derechohabiencia && !el.todosDerechos && !el.derechos.isEmpty()) {
        db::Params codigos;
        for (const ItemDerecho& d : el.derechos)
            codigos << d.codigo;
        c.agrega(QStringLiteral("e.DERHAB IN (%1)").arg(db::placeholders(codigos.size())), codigos);
    }

    // Age groups restrict the selection only when not all are chosen.
    if (cfg.gruposEdad && !el.todosGrupos) {
        const Condicion g = terminoGruposEdad(el.grupos);
        c.agrega(g.sql, g.valores);
    }
    return c;
}

// Dropping on destruction means an exception between creating and reading a table still removes
// it.
GuardaTablas::~GuardaTablas()
{
    suelta();
}

// Compared without regard to case, so one table is listed once whatever its spelling.
void GuardaTablas::agrega(const QString& tabla)
{
    if (!tablas_.contains(tabla, Qt::CaseInsensitive))
        tablas_ << tabla;
}

void GuardaTablas::suelta()
{
    for (const QString& t : tablas_)
        db_.dropWorkTable(t);
    tablas_.clear();
}

// Registers the table before creating it, so a failed creation is still cleaned up, and returns
// the number of rows copied.
qint64 creaTablaPaso(GuardaTablas& guarda, const QString& tabla, const QString& columnas, const QString& select,
                     const db::Params& valores)
{
    guarda.agrega(tabla);
    guarda.db().selectIntoWorkTable(tabla, columnas, select, valores);
    return guarda.db().scalar(QStringLiteral("SELECT count(*) FROM temp.%1").arg(db::quoteIdentifier(tabla))).toLongLong();
}

// Returns the count of the window's main selection; for PantallaUno it is all sheets or deaths
// only, as modoFolios asks. 0 means there is nothing to report.
qint64 GeneraTablasPaso(GuardaTablas& guarda, const Elecciones& el, const ExtrasSeleccion& extras)
{
    const Condicion c = condicionSeleccion(el, extras);
    const QString desdeDonde = kDesde + c.where();
    switch (el.ventana) {
    case VentanaReporte::ListaDet:
        return creaTablaPaso(guarda, QStringLiteral("PASOLISDET"), kColsListaDet, kSelListaDet + desdeDonde, c.valores);
    case VentanaReporte::Validacion:
        return creaTablaPaso(guarda, QStringLiteral("PASO"), kColsValidacion, kSelValidacion + desdeDonde, c.valores);
    case VentanaReporte::ProcMed: {
        // One row per procedure entry of each chosen attendance.
        const qint64 n = creaTablaPaso(
            guarda, QStringLiteral("PASO"), kColsProc,
            QStringLiteral("SELECT c.CEDOCVE, TRIM(e.CVEEDAD), e.EDAD, TRIM(e.SEXO), d.PROMED FROM PROCEDIMIENTOS d "
                           "JOIN VELMORIAS e ON e.NOVEK = d.NOVEK AND e.FOLIO = d.FOLIO AND e.FECHAALTA = d.FECHAALTA "
                           "LEFT JOIN CATNOVEK c ON c.NOVEK = e.NOVEK")
                + c.where(),
            c.valores);
        // With no procedure lines the kind filter is skipped, and PASO stays for the guard to
        // drop.
        if (n == 0)
            return 0;
        QString filtro = QStringLiteral("SELECT CVE_PROC FROM CATCIE9MC");
        if (extras.tipoProced == TipoProced::Quirurgicos)
            filtro += QStringLiteral(" WHERE PROCED = 'Q'");
        else if (extras.tipoProced == TipoProced::DiagnosticosTerapeuticos)
            filtro += QStringLiteral(" WHERE PROCED <> 'Q'");
        // PASOPROC keeps only codes in the catalogue of the chosen kind. PASO is dropped right
        // after, and the count returned is of all procedure lines before that filter.
        creaTablaPaso(guarda, QStringLiteral("PASOPROC"), kColsProc,
                      QStringLiteral("SELECT cedocve, cveedad, edad, sexo, promed FROM temp.PASO WHERE promed IN (")
                          + filtro + QStringLiteral(")"));
        guarda.db().dropWorkTable(QStringLiteral("PASO"));
        return n;
    }
    case VentanaReporte::ListaQZ:
        return creaTablaPaso(guarda, QStringLiteral("PASO"), kColsListaQZ, kSelListaQZ + desdeDonde, c.valores);
    case VentanaReporte::PantallaDos: {
        const qint64 n = creaTablaPaso(guarda, QStringLiteral("PASO"), kColsNotif, kSelNotif + desdeDonde, c.valores);
        if (n == 0)
            return 0;
        // PASOAFEC holds the AFECCIONES rows of the copied sheets, matched on NOVEK, FOLIO and
        // FECHAALTA. It is built only when PASO has rows.
        creaTablaPaso(guarda, QStringLiteral("PASOAFEC"), kColsAfec,
                      QStringLiteral("SELECT a.NOVEK, a.FOLIO, a.FECHAALTA, a.NUMAFEC, a.AFEC FROM AFECCIONES a "
                                     "JOIN temp.PASO p ON p.novek = a.NOVEK AND p.folio = a.FOLIO "
                                     "AND p.FECHAALTA = a.FECHAALTA"));
        return n;
    }
    case VentanaReporte::PrinCausas:
        return creaTablaPaso(guarda, QStringLiteral("PASO"), kColsPrinCausas,
                             QStringLiteral("SELECT TRIM(e.SEXO), e.AFECPRIN") + desdeDonde, c.valores);
    case VentanaReporte::PantallaUno: {
        const qint64 todas =
            creaTablaPaso(guarda, QStringLiteral("PASO"), kColsDefunc, kSelDefunc + desdeDonde, c.valores);
        // A copy of extras with soloDefunciones set, so condicionSeleccion adds the ENVIADOA term.
        // Both tables are always built; modoFolios only picks which count is returned.
        ExtrasSeleccion defunciones = extras;
        defunciones.soloDefunciones = true;
        const Condicion cd = condicionSeleccion(el, defunciones);
        const qint64 muertes = creaTablaPaso(guarda, QStringLiteral("PASODEFUNC"), kColsDefunc,
                                             kSelDefunc + kDesde + cd.where(), cd.valores);
        return extras.modoFolios ? muertes : todas;
    }
    }
    return 0;
}

QString mensajeSinDatos()
{
    return QStringLiteral("No existe información para generar el Reporte con las opciones elegidas......");
}

} // namespace vel::reports
