#pragma once

// The age and sex columns of the tabulation reports (detailed list and List
// Five, procedures, national tabulation list): 23 age columns, counted with
// SUM over one aggregate per row key and sex, the sex letters H, M, N and the
// both-sexes row A.
//
// Every attendance falls in exactly one age column, so the columns of a row
// add up to its Totales:
//   EDAD0       units 0, 1, 2 (hours, days, months) with a recorded age (not 99)
//   EDAD1..4    unit 3, age 1 to 4
//   EDAD5_9 .. EDAD80_84   unit 3, five-year bands
//   EDAD85      unit 3, age 85 or more, 999 left out
//   EDAD_NE     everything else: 99 with units 0-2, 999 with unit 3, unit 9,
//               and ages no band takes (unit 3 aged 0, a missing unit)
// Unit, age and sex are compared trimmed in every report.
//
// A report builds its rows with consultaEdades (one pass over the sheets:
// counts per key, sex and age column, then turned into the 23 columns) and
// then adds the A rows with agregaAmbosSexos. conIndiceEdad and
// columnasAgregadas give the same counts in one GROUP BY, for small sources.

#include <QString>
#include <QStringList>

namespace vel::db {
class Database;
}

namespace vel::reports {

// EDAD0 ... EDAD_NE, in table order (23).
const QStringList& columnasEdad();

// The index 0..22 of an attendance's age column, from its unit and age.
QString expresionColumnaEdad(const QString& unidad, const QString& edad);

// A source table with the age column index as GEDAD:
// "(SELECT t.*, <index> AS GEDAD FROM <tabla> t)". The table must have the
// columns cveedad and edad.
QString conIndiceEdad(const QString& tabla);

// Hours of stay. A sheet carries them with up to three decimals; a report row
// holds whole hours, as a long column does. They are summed in thousandths,
// exact in any grouping, and a base row (the one that sums the sheets) rounds
// its sum to the nearest hour, halves away from zero; the rows above it (both
// sexes, categories, chapters, totals) add those whole hours. So one set of
// sheets reads the same hours in every report that makes it a base row.
//
// "SUM(CAST(ROUND(<horas> * 1000) AS INTEGER))": the thousandths of an hour.
QString milesimasDeHora(const QString& horas);
// The whole hours of an aggregate of thousandths (0 for none).
QString horasEnteras(const QString& milesimas);

// "count(*) AS Totales, SUM(CASE WHEN a.GEDAD = 0 ...) AS EDAD0, ..., EDAD_NE"
// and, with `horas`, the whole hours of the rows as HORASESTANCIA.
QString columnasAgregadas(const QString& alias, bool horas);

// The columns of a report work table: `cabeza`, then "Totales INTEGER" and
// every age column as INTEGER, with `horas` "HORASESTANCIA INTEGER", and
// "Tipo TEXT"; joined with ", " for CREATE TABLE.
QString columnasTablaEdades(QStringList cabeza, bool horas);

// "SUM(Totales), SUM(EDAD0), ..., SUM(EDAD_NE)" and, with `horas`,
// ", SUM(HORASESTANCIA)": the totals of a report work table's rows.
QString sumasEdades(bool horas);

// The sex code as its letter: '1' H, '2' M, '9' N; another code stays as it is.
QString letraSexo(const QString& sexo);

// The age and sex rows of a source, one per key and sex letter:
// "SELECT <nombres...>, IdSexo, Totales, EDAD0, ..., EDAD_NE[, HORASESTANCIA]",
// with the whole hours of each output row (a base row).
// `desde` is the source's FROM ... WHERE text (alias of your choice), `claves`
// the key expressions and `nombres` their output names; unidad, edad, sexo and
// horas name the source's columns. Bind the values of `desde` when running it.
struct ConsultaEdades {
    QString desde;
    QStringList claves;
    QStringList nombres;
    QString unidad = QStringLiteral("s.cveedad");
    QString edad = QStringLiteral("s.edad");
    QString sexo = QStringLiteral("s.sexo");
    QString horas = QStringLiteral("s.HORASESTANCIA"); // "" = no hours of stay
    // Optional: the first grouping's rows (alias g) joined with catalogues
    // ("JOIN CATCIE10 l ON l.CAUSA = g.causa WHERE ...") and grouped again by
    // these keys, so the catalogue is read per key instead of per sheet.
    QString puente;
    QStringList clavesFinales;
    QStringList nombresFinales;
};
QString consultaEdades(const ConsultaEdades& c);

// "Totales, EDAD0, ..., EDAD_NE[, HORASESTANCIA]" for INSERT column lists.
QString listaColumnas(bool horas);

// Adds one row 'A' per group of `claves` summing its H, M and N rows.
// `tabla` must be a work table with IdSexo, Totales and the age columns.
void agregaAmbosSexos(db::Database& db, const QString& tabla, const QStringList& claves, bool horas);

} // namespace vel::reports
