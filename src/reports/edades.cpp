/*
 * Builds the SQL text that spreads attendances over 23 age columns by sex letter, along with the
 * column lists of the work tables that hold the result. expresionColumnaEdad gives each sheet an
 * index from 0 to 22, and consultaEdades and columnasAgregadas turn that index into one SUM per
 * column in columnasEdad order. Hours of stay travel as summed thousandths and are rounded once by
 * horasEnteras. agregaAmbosSexos runs after a work table holds its H, M and N rows.
 */
#include "reports/edades.h"

#include "db/database.h"

namespace vel::reports {

const QStringList& columnasEdad()
{
    // Five single-age columns, then sixteen five-year bands from 5 to 84, then EDAD85 at index 21
    // and EDAD_NE at 22, matching expresionColumnaEdad.
    static const QStringList c = [] {
        QStringList l{QStringLiteral("EDAD0"), QStringLiteral("EDAD1"), QStringLiteral("EDAD2"),
                      QStringLiteral("EDAD3"), QStringLiteral("EDAD4")};
        for (int a = 5; a <= 80; a += 5)
            l << QStringLiteral("EDAD%1_%2").arg(a).arg(a + 4);
        l << QStringLiteral("EDAD85") << QStringLiteral("EDAD_NE");
        return l;
    }();
    return c;
}

QString expresionColumnaEdad(const QString& unidad, const QString& edad)
{
    const QString u = QStringLiteral("TRIM(%1)").arg(unidad);
    const QString a = QStringLiteral("CAST(%1 AS INTEGER)").arg(edad);
    // Ages 1 to 4 are their own index. Unit 3, age 37 gives 5 + 32 / 5 = 11, which is EDAD35_39.
    // An age of 0 or below, 999, a NULL age and any unit outside 0-3 all give 22.
    return QStringLiteral("(CASE WHEN %2 IS NULL THEN 22 "
                          "WHEN %1 IN ('0','1','2') THEN (CASE WHEN %2 = 99 THEN 22 ELSE 0 END) "
                          "WHEN %1 = '3' THEN (CASE WHEN %2 BETWEEN 1 AND 4 THEN %2 "
                          "WHEN %2 BETWEEN 5 AND 84 THEN 5 + (%2 - 5) / 5 "
                          "WHEN %2 >= 85 AND %2 <> 999 THEN 21 ELSE 22 END) "
                          "ELSE 22 END)")
        .arg(u, a);
}

QString milesimasDeHora(const QString& horas)
{
    return QStringLiteral("SUM(CAST(ROUND(%1 * 1000) AS INTEGER))").arg(horas);
}

// Example: 2500 thousandths gives 3000 / 1000 = 3, and -2500 gives -3000 / 1000 = -3; a NULL sum
// takes the first branch and gives 0.
QString horasEnteras(const QString& milesimas)
{
    // Integer division cuts toward zero, so half a thousand is added away from it.
    return QStringLiteral("(CASE WHEN IFNULL(%1, 0) >= 0 THEN IFNULL(%1, 0) + 500 ELSE %1 - 500 END) / 1000")
        .arg(milesimas);
}

QString conIndiceEdad(const QString& tabla)
{
    return QStringLiteral("(SELECT t.*, %1 AS GEDAD FROM %2 t)")
        .arg(expresionColumnaEdad(QStringLiteral("t.cveedad"), QStringLiteral("t.edad")), tabla);
}

QString columnasAgregadas(const QString& alias, bool horas)
{
    QStringList partes{QStringLiteral("count(*) AS Totales")};
    const QStringList& cols = columnasEdad();
    for (int i = 0; i < cols.size(); ++i)
        partes << QStringLiteral("SUM(CASE WHEN %1.GEDAD = %2 THEN 1 ELSE 0 END) AS %3").arg(alias).arg(i).arg(cols[i]);
    if (horas)
        partes << horasEnteras(milesimasDeHora(alias + QStringLiteral(".HORASESTANCIA")))
                      + QStringLiteral(" AS HORASESTANCIA");
    return partes.join(QStringLiteral(", "));
}

QString consultaEdades(const ConsultaEdades& c)
{
    // The age column is worked out once per sheet as a grouping key; the
    // small grouped result is then spread over the 23 columns.
    QStringList interior, grupos;
    // claves and nombres are read by the same index, so nombres needs an entry for each key; keys
    // are grouped by position so their expressions are not repeated.
    for (int i = 0; i < c.claves.size(); ++i) {
        interior << QStringLiteral("%1 AS %2").arg(c.claves[i], c.nombres[i]);
        grupos << QString::number(i + 1);
    }
    const int k = c.claves.size();
    interior << letraSexo(c.sexo) + QStringLiteral(" AS IdSexo")
             << expresionColumnaEdad(c.unidad, c.edad) + QStringLiteral(" AS GEDAD") << QStringLiteral("count(*) AS N");
    if (!c.horas.isEmpty())
        interior << milesimasDeHora(c.horas) + QStringLiteral(" AS H");
    // Positions k+1 and k+2 are the sex letter and the age index.
    grupos << QString::number(k + 1) << QString::number(k + 2);

    QStringList exterior, gruposExt;
    // Without final keys, the outer query regroups by the inner names. With them, rows joined
    // through puente regroup by those expressions, which may merge several inner keys.
    if (c.clavesFinales.isEmpty()) {
        for (const QString& n : c.nombres) {
            exterior << QStringLiteral("g.") + n;
            gruposExt << QStringLiteral("g.") + n;
        }
    } else {
        for (int i = 0; i < c.clavesFinales.size(); ++i) {
            exterior << QStringLiteral("%1 AS %2").arg(c.clavesFinales[i], c.nombresFinales[i]);
            gruposExt << c.clavesFinales[i];
        }
    }
    gruposExt << QStringLiteral("g.IdSexo");

    QStringList sumas{QStringLiteral("SUM(g.N) AS Totales")};
    const QStringList& cols = columnasEdad();
    for (int i = 0; i < cols.size(); ++i)
        sumas << QStringLiteral("SUM(CASE WHEN g.GEDAD = %1 THEN g.N ELSE 0 END) AS %2").arg(i).arg(cols[i]);
    // Hours are rounded only here, on each outer row's summed thousandths.
    if (!c.horas.isEmpty())
        sumas << horasEnteras(QStringLiteral("SUM(g.H)")) + QStringLiteral(" AS HORASESTANCIA");
    return QStringLiteral("SELECT %1, g.IdSexo AS IdSexo, %2 FROM (SELECT %3 %4 GROUP BY %5) g %6 GROUP BY %7")
        .arg(exterior.join(QStringLiteral(", ")), sumas.join(QStringLiteral(", ")), interior.join(QStringLiteral(", ")),
             c.desde, grupos.join(QStringLiteral(", ")), c.puente, gruposExt.join(QStringLiteral(", ")));
}

QString columnasTablaEdades(QStringList cabeza, bool horas)
{
    // cabeza is a copy; the order after it matches listaColumnas and sumasEdades, with Tipo last.
    cabeza << QStringLiteral("Totales INTEGER");
    for (const QString& e : columnasEdad())
        cabeza << e + QStringLiteral(" INTEGER");
    if (horas)
        cabeza << QStringLiteral("HORASESTANCIA INTEGER");
    cabeza << QStringLiteral("Tipo TEXT");
    return cabeza.join(QStringLiteral(", "));
}

QString sumasEdades(bool horas)
{
    QStringList s{QStringLiteral("SUM(Totales)")};
    for (const QString& e : columnasEdad())
        s << QStringLiteral("SUM(%1)").arg(e);
    if (horas)
        s << QStringLiteral("SUM(HORASESTANCIA)");
    return s.join(QStringLiteral(", "));
}

QString letraSexo(const QString& sexo)
{
    return QStringLiteral("(CASE TRIM(%1) WHEN '1' THEN 'H' WHEN '2' THEN 'M' WHEN '9' THEN 'N' ELSE TRIM(%1) END)")
        .arg(sexo);
}

QString listaColumnas(bool horas)
{
    QString s = QStringLiteral("Totales, ") + columnasEdad().join(QStringLiteral(", "));
    if (horas)
        s += QStringLiteral(", HORASESTANCIA");
    return s;
}

void agregaAmbosSexos(db::Database& db, const QString& tabla, const QStringList& claves, bool horas)
{
    QStringList sumas{QStringLiteral("SUM(Totales)")};
    for (const QString& c : columnasEdad())
        sumas << QStringLiteral("SUM(%1)").arg(c);
    if (horas)
        sumas << QStringLiteral("SUM(HORASESTANCIA)");
    const QString k = claves.join(QStringLiteral(", "));
    // Only H, M and N rows are summed, so earlier A rows and unmapped sex codes stay out, and a
    // second call inserts a second set of A rows. Hours add the whole hours already stored.
    db.exec(QStringLiteral("INSERT INTO %1 (%2, IdSexo, %3) SELECT %2, 'A', %4 FROM %1 "
                           "WHERE IdSexo IN ('H','M','N') GROUP BY %2")
                .arg(tabla, k, listaColumnas(horas), sumas.join(QStringLiteral(", "))));
}

} // namespace vel::reports
