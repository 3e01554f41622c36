/*
 * Fills catalogue tables of a test database with fixed rows. llenaCatalogo deletes every row of
 * the named table and builds one INSERT whose table and column names go through
 * db::quoteIdentifier and whose values are placeholders. It then runs that INSERT once per row
 * with the row bound. llenaGeografia and llenaUnidades call it for states, jurisdictions,
 * municipalities, localities, unit types and establishments, with codes that line up across
 * tables.
 */
#include "support_catalogos.h"

namespace vel::test {

void llenaCatalogo(db::Database& db, const QString& tabla, const QStringList& columnas,
                   std::initializer_list<QVariantList> filas)
{
    QStringList nombres;
    for (const QString& c : columnas)
        nombres << db::quoteIdentifier(c);
    // The delete comes first so the table holds only the rows given here; an empty filas leaves it
    // empty.
    db.exec(QStringLiteral("DELETE FROM %1").arg(db::quoteIdentifier(tabla)));
    // The statement is built once, and the placeholder count follows columnas.size(), so each row
    // is expected to carry one value per column in the same order.
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(db::quoteIdentifier(tabla), nombres.join(QLatin1Char(',')),
                                 db::placeholders(static_cast<int>(columnas.size())));
    for (const QVariantList& f : filas)
        db.exec(sql, f);
}

void llenaGeografia(db::Database& db)
{
    llenaCatalogo(db, QStringLiteral("CATESTADOS"), {QStringLiteral("EDO"), QStringLiteral("DESCRIP")},
                  {{"09", "CIUDAD DE MÉXICO"}, {"15", "MÉXICO"}, {"19", "NUEVO LEÓN"}, {"31", "YUCATÁN"}});
    llenaCatalogo(db, QStringLiteral("CATJURISD"),
                  {QStringLiteral("EDO"), QStringLiteral("JUR"), QStringLiteral("DESCRIP")},
                  {{"15", "01", "TOLUCA"}, {"09", "03", "COYOACÁN"}, {"09", "01", "ÁLVARO OBREGÓN"}});
    // Municipality 905 appears only under state 09, jurisdiction 03, so looking it up under state
    // 15 must miss.
    llenaCatalogo(db, QStringLiteral("CATMPO"),
                  {QStringLiteral("EDO"), QStringLiteral("JUR"), QStringLiteral("MPO"), QStringLiteral("DESCRIP")},
                  {{"15", "01", "106", "Toluca"},
                   {"09", "03", "003", "Coyoacán"},
                   {"09", "01", "010", "Álvaro Obregón"},
                   {"09", "03", "905", "Solo en la Ciudad"}});
    // Locality 0001 exists under 09/003 and under 15/106, so a lookup keyed 09/106/0001 finds
    // nothing.
    llenaCatalogo(db, QStringLiteral("CATLOCAL"),
                  {QStringLiteral("EDO"), QStringLiteral("MPO"), QStringLiteral("LOC"), QStringLiteral("DESCRIP")},
                  {{"09", "003", "0002", "Santa Úrsula"},
                   {"09", "003", "0001", "Coyoacán"},
                   {"15", "106", "0001", "Toluca de Lerdo"}});
}

void llenaUnidades(db::Database& db)
{
    llenaCatalogo(db, QStringLiteral("SECTUN"), {QStringLiteral("CTUNCVE"), QStringLiteral("CTUNDES")},
                  {{"A", "CENTRO DE SALUD"}, {"H", "HOSPITAL"}, {"X", "PRIVADO"}});
    // The "Z" unit type of DFIMS000777 has no SECTUN row; SECTUN holds only A, H and X.
    llenaCatalogo(db, QStringLiteral("CATNOVEK"),
                  {QStringLiteral("NOVEK"), QStringLiteral("DESCUNIDAD"), QStringLiteral("CEDOCVE"),
                   QStringLiteral("CJURCVE"), QStringLiteral("CMPOCVE"), QStringLiteral("CLOCCVE"),
                   QStringLiteral("CVERCVE"), QStringLiteral("CINSCVE"), QStringLiteral("CTUNCVE"),
                   QStringLiteral("CCOMCVE")},
                  {{"DFSSA000123", "HOSPITAL GENERAL NORTE", "09", "03", "003", "0001", "12", "1", "H", "100"},
                   {"DFSSA000456", "CENTRO DE SALUD COYOACÁN", "09", "03", "003", "0002", "34", "1", "A", "010"},
                   {"MCSSA001234", "HOSPITAL DE TOLUCA", "15", "01", "106", "0001", "56", "1", "H", "100"},
                   {"DFIMS000777", "UNIDAD MÓVIL", "09", "01", "010", "0001", "78", "2", "Z", "001"},
                   {"PRIVADO", "PRIVADO", "09", "00", "000", "0000", "00", "9", "X", "000"}});
}

} // namespace vel::test
