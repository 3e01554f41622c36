/*
 * Builds and runs the detailed-list query over CATCIE10. A fixed SELECT turns each flag column
 * into 1 or 0, the sex code into a letter ('2' F, '1' M, anything else A), and splits each age
 * limit into its first three characters and its last one. One bound comparison is appended per
 * term, and its column is named only after it is found in the allowed list. Rows come back ordered
 * by code; when the criterion carries a list of codes, they are then narrowed in memory to those
 * codes, keeping that order.
 */
#include "catalogs/lista_detallada.h"

#include "db/database.h"

#include <QSet>
#include <stdexcept>

namespace vel::catalogs {

namespace {

// Table columns are qualified so that they never resolve to the result
// columns that carry the same names.
const QString kSelect = QStringLiteral(
    "SELECT C.CAUSA AS Causa, C.NOMBRE AS nombre, "
    "CASE WHEN TRIM(C.LSEX) = '2' THEN 'F' WHEN TRIM(C.LSEX) = '1' THEN 'M' ELSE 'A' END AS lsex, "
    "SUBSTR(TRIM(C.LINF), 1, 3) AS Edad_I, SUBSTR(TRIM(C.LINF), -1, 1) AS CVE_EDI, "
    "SUBSTR(TRIM(C.LSUP), 1, 3) AS Edad_F, SUBSTR(TRIM(C.LSUP), -1, 1) AS Cve_EDF, "
    "CASE WHEN TRIM(C.TRIV) = 'T' THEN 1 ELSE 0 END AS triv, "
    "CASE WHEN TRIM(C.ERRAD) = 'T' THEN 1 ELSE 0 END AS errad, "
    "CASE WHEN TRIM(C.NOTSEMANAL) = 'T' THEN 1 ELSE 0 END AS NotSemanal, "
    "CASE WHEN TRIM(C.NIN) = 'T' THEN 1 ELSE 0 END AS nin, "
    "CASE WHEN TRIM(C.NO_CBD) = 'T' THEN 1 ELSE 0 END AS no_cbd, "
    "CASE WHEN TRIM(C.A) = 'T' THEN 1 ELSE 0 END AS a, "
    "C.KQ_MORTA AS KQ_Morta, C.PRINMORTA AS PrinMorta FROM CATCIE10 C");

} // namespace

// The term's column is matched against this list, and the identifier put into the SQL is taken
// from this list, never from the typed text.
const QStringList& columnasCie10()
{
    static const QStringList c = {
        "CAUSA",    "NOMBRE",    "LSEX",     "LINF",     "LSUP",      "TRIV",     "ERRAD",   "NOTSEMANAL", "NIN",
        "NO_CBD",   "A",         "NO_APH",   "NOTDIARIA", "NINMTOBS", "ACTUALIZAC", "MORVEL", "KQ_MORBI", "KQ_MORTA",
        "PRINMORBI", "PRINMORTA", "CAPITULO", "LISTA1",   "GRUPO1",    "LISTA5",   "LGBD190", "LGBD165"};
    return c;
}

QString textoOperador(TerminoCie10::Operador op)
{
    using O = TerminoCie10::Operador;
    switch (op) {
    case O::Igual: return QStringLiteral("=");
    case O::Distinto: return QStringLiteral("<>");
    case O::Mayor: return QStringLiteral(">");
    case O::MayorIgual: return QStringLiteral(">=");
    case O::Menor: return QStringLiteral("<");
    case O::MenorIgual: return QStringLiteral("<=");
    case O::Como: return QStringLiteral("LIKE");
    }
    // Reached only when `op` holds a value outside the enumerators; it falls back to "=".
    return QStringLiteral("=");
}

std::shared_ptr<const db::RowSet> leeListaDetallada(db::Database& db, const CriterioCie10& criterio)
{
    QString sql = kSelect;
    db::Params valores;
    // No parentheses are added, so the engine's precedence groups the terms. Example: [NOMBRE Como
    // "%GRIPE%"; then O, LSEX Igual "1"] gives " WHERE C.NOMBRE LIKE ? OR C.LSEX = ?", with each
    // name quoted by db::quoteIdentifier.
    for (size_t i = 0; i < criterio.terminos.size(); ++i) {
        const TerminoCie10& t = criterio.terminos[i];
        // Upper-casing lets "causa" match "CAUSA"; an unknown column throws before any query runs.
        const int col = columnasCie10().indexOf(t.columna.toUpper());
        if (col < 0)
            throw std::invalid_argument("columna fuera de la lista");
        sql += i == 0 ? QStringLiteral(" WHERE ")
                      : (t.union_ == TerminoCie10::Union::Y ? QStringLiteral(" AND ") : QStringLiteral(" OR "));
        sql += QStringLiteral("C.") + db::quoteIdentifier(columnasCie10()[col]) + QLatin1Char(' ')
               + textoOperador(t.operador) + QStringLiteral(" ?");
        // Values are appended in placeholder order, so the i-th "?" binds the i-th term's value.
        valores << t.valor;
    }
    sql += QStringLiteral(" ORDER BY C.CAUSA");
    auto filas = std::make_shared<db::RowSet>(db.rows(sql, valores));
    // An empty code list leaves no rows, and repeated codes collapse in the set, so each catalogue
    // row is kept at most once. Column 0 is Causa.
    if (criterio.causas) {
        // Exactly the codes given, however many: kept from the ordered list.
        const QSet<QString> quedan(criterio.causas->begin(), criterio.causas->end());
        std::vector<QVariantList> elegidas;
        // Rows are moved rather than copied; the set was made just above, so nothing else holds it
        // yet.
        for (QVariantList& f : filas->rows)
            if (quedan.contains(f.value(0).toString()))
                elegidas.push_back(std::move(f));
        filas->rows = std::move(elegidas);
    }
    return filas;
}

QString decodificaSexo(const QString& letra)
{
    if (letra == QLatin1String("A"))
        return QStringLiteral("AMBOS");
    if (letra == QLatin1String("M"))
        return QStringLiteral("MASCULINO");
    if (letra == QLatin1String("F"))
        return QStringLiteral("FEMENINO");
    // Any other letter, including an empty one, gives an empty label.
    return {};
}

QString decodificaUnidad(const QString& letra)
{
    if (letra == QLatin1String("A"))
        return QStringLiteral("AÑOS");
    if (letra == QLatin1String("M"))
        return QStringLiteral("MESES");
    if (letra == QLatin1String("D"))
        return QStringLiteral("DIAS");
    if (letra == QLatin1String("H"))
        return QStringLiteral("HORAS");
    return {};
}

} // namespace vel::catalogs
