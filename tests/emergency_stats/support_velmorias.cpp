/*
 * Helpers for hand-made statistics fixtures. catalogaProcedimientos puts six procedure codes with
 * different kinds into CATCIE9MC. guardaClase writes one ClaseHoja as n sheets under consecutive
 * zero-padded folios, each sheet with its own numbered procedures and conditions. texto and numero
 * turn the struct's null conventions into null values.
 */
#include "support_velmorias.h"

namespace vel::test {

namespace {

QVariant texto(const char* s)
{
    // A null pointer gives a null QString, kept apart from the empty QString that an empty literal
    // gives.
    return s ? QVariant(QString::fromUtf8(s)) : QVariant(QString());
}

QVariant numero(int n)
{
    // Any negative number, such as the -1 of ClaseHoja, gives a null QString instead of an
    // integer.
    return n < 0 ? QVariant(QString()) : QVariant(n);
}

} // namespace

void catalogaProcedimientos(db::Database& db)
{
    const std::pair<const char*, const char*> kinds[] = {{"ZZ1T", "T"}, {"ZZ2Q", "Q"}, {"ZZ3D", "D"},
                                                         {"ZZ4t", "t"}, {"ZZ5E", ""},  {"ZZ6N", nullptr}};
    // Each pair supplies CVE_PROC and its PROCED; texto turns the final nullptr into a null value.
    for (const auto& [codigo, clase] : kinds)
        db.exec(QStringLiteral("INSERT INTO CATCIE9MC (CVE_PROC, DESCRIP, PROCED) VALUES (?, 'PRUEBA', ?)"),
                {QString::fromLatin1(codigo), texto(clase)});
}

int guardaClase(db::Database& db, const ClaseHoja& c, int folio, const QString& fechaIso)
{
    for (int i = 0; i < c.n; ++i, ++folio) {
        // The folio is zero-padded to eight digits, so 42 becomes "00000042".
        const QString f = QStringLiteral("%1").arg(folio, 8, 10, QLatin1Char('0'));
        db.exec(QStringLiteral("INSERT INTO VELMORIAS (NOVEK, FOLIO, FECHAALTA, SEXO, CVEEDAD, EDAD, TIPOVELMORIA, MOTATE, "
                               "ENVIADOA, TIPOCAMA, DERHAB, AFECPRIN, IRA, PLANEDA, SOBRESEDA) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {texto(c.novek), f, fechaIso, texto(c.sexo), texto(c.cveedad), numero(c.edad), texto(c.tipo),
                 texto(c.motate), texto(c.enviadoa), texto(c.tipocama), texto(c.derhab), texto(c.afecprin),
                 texto(c.ira), texto(c.planeda), numero(c.sobreseda)});
        // Procedure numbers restart at 1 for every sheet and follow the order of the codes in the
        // string. An empty or blank string stores no procedure.
        int num = 1;
        for (const QString& p : QString::fromUtf8(c.procedimientos).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            db.exec(QStringLiteral("INSERT INTO PROCEDIMIENTOS (NOVEK, FOLIO, FECHAALTA, NUMPROMED, PROMED) VALUES (?, ?, ?, ?, ?)"),
                    {texto(c.novek), f, fechaIso, num++, p});
        // Conditions are numbered the same way, so the first code listed gets NUMAFEC 1.
        num = 1;
        for (const QString& a : QString::fromUtf8(c.afecciones).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            db.exec(QStringLiteral("INSERT INTO AFECCIONES (NOVEK, FOLIO, FECHAALTA, NUMAFEC, AFEC) VALUES (?, ?, ?, ?, ?)"),
                    {texto(c.novek), f, fechaIso, num++, a});
    }
    // folio has advanced by c.n, so passing it to the next class keeps the folios from
    // overlapping.
    return folio;
}

} // namespace vel::test
