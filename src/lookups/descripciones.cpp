/*
 * Builds a one-row SELECT from fixed table and column names and runs it through db.query with the
 * keys bound as parameters. The three outcomes map onto Descripcion's states: a row gives
 * Encontrada, no row gives Inexistente, and bad arguments or a thrown query give Fallo. The named
 * wrappers only fix the table, the key columns and the description column for each catalogue.
 */
#include "lookups/descripciones.h"

#include "db/database.h"

#include <QSqlQuery>

namespace vel::lookups {

Descripcion BuscaDescripcion(db::Database& db, const QString& tabla, const QStringList& columnasClave,
                             const QString& columnaDescripcion, const QVariantList& valores)
{
    // Nothing to look up: a failed lookup, no query.
    if (columnasClave.isEmpty() || columnasClave.size() != valores.size())
        return {};
    // One "name = ?" condition per key column, in the same order as valores, so the bound values
    // line up with the placeholders.
    QStringList condiciones;
    for (const QString& c : columnasClave)
        condiciones << db::quoteIdentifier(c) + QStringLiteral(" = ?");
    // For BuscaDescMpo this reads SELECT DESCRIP FROM CATMPO WHERE EDO = ? AND MPO = ? LIMIT 1,
    // with each name as db::quoteIdentifier renders it; the typed keys are bound, never spliced
    // into the text.
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 LIMIT 1")
                            .arg(db::quoteIdentifier(columnaDescripcion), db::quoteIdentifier(tabla),
                                 condiciones.join(QStringLiteral(" AND ")));
    try {
        QSqlQuery q = db.query(sql, valores);
        if (!q.next())
            return {Descripcion::Estado::Inexistente, kCveInexistente};
        const QVariant v = q.value(0);
        // A NULL description still counts as found, with empty text, so only the state tells it
        // from a failure.
        return {Descripcion::Estado::Encontrada, v.isNull() ? QString() : v.toString()};
    } catch (const std::exception&) {
        return {};
    }
}

Descripcion BuscaDescEstado(db::Database& db, const QString& edo)
{
    return BuscaDescripcion(db, QStringLiteral("CATESTADOS"), {QStringLiteral("EDO")}, QStringLiteral("DESCRIP"), {edo});
}

Descripcion BuscaDescMpo(db::Database& db, const QString& edo, const QString& mpo)
{
    return BuscaDescripcion(db, QStringLiteral("CATMPO"), {QStringLiteral("EDO"), QStringLiteral("MPO")},
                            QStringLiteral("DESCRIP"), {edo, mpo});
}

Descripcion BuscaDescJurisd(db::Database& db, const QString& edo, const QString& jur)
{
    return BuscaDescripcion(db, QStringLiteral("CATJURISD"), {QStringLiteral("EDO"), QStringLiteral("JUR")},
                            QStringLiteral("DESCRIP"), {edo, jur});
}

Descripcion BuscaDescLocalidad(db::Database& db, const QString& edo, const QString& mpo, const QString& loc)
{
    return BuscaDescripcion(db, QStringLiteral("CATLOCAL"),
                            {QStringLiteral("EDO"), QStringLiteral("MPO"), QStringLiteral("LOC")},
                            QStringLiteral("DESCRIP"), {edo, mpo, loc});
}

Descripcion BuscaDescNovek(db::Database& db, const QString& novek)
{
    return BuscaDescripcion(db, QStringLiteral("CATNOVEK"), {QStringLiteral("NOVEK")}, QStringLiteral("DESCUNIDAD"),
                            {novek});
}

Descripcion BuscaDescTipoEdad(db::Database& db, const QString& clave)
{
    return BuscaDescripcion(db, QStringLiteral("CatTipoEdad"), {QStringLiteral("IdTipoEdad")},
                            QStringLiteral("DESCRIP"), {clave});
}

} // namespace vel::lookups
