/*
 * Writes catalogue rows and builds sheets for the capture tests; each helper runs its own
 * statement on the given database. Rows are written with INSERT OR REPLACE, so a row the seed
 * already holds under the same key is overwritten rather than duplicated, and DELETE is used for
 * keys a case needs absent. ponCatalogosHoja lays down the catalogue rows that the sheet from
 * hojaCompleta refers to, so the two go together. guardaHoja stores only the key, the discharge
 * date and the certificate of a sheet.
 */
#include "support_catalogos.h"

#include "db/database.h"

namespace vel::test {

void ponCausa(db::Database& db, const Cie10& c)
{
    // The binding list follows the column list, not the struct's field order: nombre is declared
    // last but bound second, so a new field must be placed here by column.
    db.exec(QStringLiteral("INSERT OR REPLACE INTO CATCIE10 (CAUSA, NOMBRE, LSEX, LINF, LSUP, NO_APH, ERRAD, ACTUALIZAC) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {c.causa, c.nombre, c.lsex, c.linf, c.lsup, c.noAph, c.errad, c.actualizac});
}

void quitaCausa(db::Database& db, const QString& causa)
{
    db.exec(QStringLiteral("DELETE FROM CATCIE10 WHERE CAUSA = ?"), {causa});
}

void ponProcedimiento(db::Database& db, const Cie9mc& p)
{
    // Same pattern as ponCausa: descrip is declared last in Cie9mc but bound second, after the
    // key.
    db.exec(QStringLiteral("INSERT OR REPLACE INTO CATCIE9MC (CVE_PROC, DESCRIP, SEXO, CVE_EDI, EDAD_I, CVE_EDF, EDAD_F) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {p.clave, p.descrip, p.sexo, p.cveEdi, p.edadI, p.cveEdf, p.edadF});
}

void quitaProcedimiento(db::Database& db, const QString& clave)
{
    db.exec(QStringLiteral("DELETE FROM CATCIE9MC WHERE CVE_PROC = ?"), {clave});
}

void ponCatalogosHoja(db::Database& db)
{
    // The unit, state and municipality rows are written under fixed keys, whatever the seed held
    // under them.
    db.exec(QStringLiteral("INSERT OR REPLACE INTO CATNOVEK (NOVEK, DESCUNIDAD) VALUES ('36HG0000011', 'HOSPITAL GENERAL')"));
    db.exec(QStringLiteral("INSERT OR REPLACE INTO CATESTADOS (EDO, DESCRIP) VALUES ('09', 'CIUDAD DE MEXICO')"));
    db.exec(QStringLiteral("INSERT OR REPLACE INTO CATMPO (EDO, MPO, DESCRIP) VALUES ('09', '015', 'CUAUHTEMOC')"));
    // These three keys are removed outright, so a case finds no row under them after this call.
    db.exec(QStringLiteral("DELETE FROM CATESTADOS WHERE EDO = '99'"));
    db.exec(QStringLiteral("DELETE FROM CATMPO WHERE EDO = '09' AND MPO = '999'"));
    db.exec(QStringLiteral("DELETE FROM CATNOVEK WHERE NOVEK = '36XX9999999'"));
    // Each code gets a Cie10 with only causa set: the other columns are bound as empty strings and
    // nombre keeps its default text.
    for (const char* c : {"J069", "R509", "A090", "Z301", "Z302"})
        ponCausa(db, {QString::fromLatin1(c)});
    ponCausa(db, {QStringLiteral("I460")});
}

capture::Hoja hojaCompleta()
{
    // Box values are typed as a clerk leaves them, before tidying, so the validation's own
    // clean-up is exercised.
    capture::Hoja h;
    h.bAlta = true;
    h.bPreguntaEstancia = true;
    // The blanks around the unit key are kept on purpose; the key itself is the one
    // ponCatalogosHoja writes to CATNOVEK.
    h.txt(5) = QStringLiteral(" 36HG0000011 ");
    h.txt(0) = QStringLiteral("000000001234567");
    h.txt(6) = QStringLiteral("12");
    h.msk(0) = QStringLiteral("10/03/2004");
    h.txt(24) = QStringLiteral("7");
    h.txt(25) = QStringLiteral("5");
    h.msk(2) = QStringLiteral("10/03/2004");
    h.txt(26) = QStringLiteral("9");
    h.txt(27) = QStringLiteral("30");
    h.txt(59) = QStringLiteral("PEREZ");
    h.txt(60) = QStringLiteral("LOPEZ");
    h.txt(61) = QStringLiteral("JUAN");
    h.txt(15) = QStringLiteral("PELJ800101HDFRPN09");
    h.txt(8) = QStringLiteral("30");
    h.txt(10) = QStringLiteral("3");
    h.txt(62) = QStringLiteral("1");
    h.txt(2) = QStringLiteral("9");
    h.txt(4) = QStringLiteral("15");
    h.txt(11) = QStringLiteral("1");
    h.txt(3) = QStringLiteral("1");
    h.txt(14) = QStringLiteral("1");
    h.txt(29) = QStringLiteral("1");
    h.txt(23) = QStringLiteral("1");
    h.txt(31) = QStringLiteral("J069");
    // As the window leaves them: the answers that do not apply are closed.
    for (int i : {28, 13, 1, 12, 20, 21, 30})
        h.deshabilita(i);
    // Both conditions and the code in box 31 are among the causes ponCatalogosHoja writes, so
    // every code on the sheet has a catalogue row.
    h.afecciones = {{1, QStringLiteral("J069")}, {2, QStringLiteral("R509")}};
    h.procedimientos = {{1, QStringLiteral("8904")}};
    return h;
}

void guardaHoja(db::Database& db, const QString& novek, const QString& folio, const QString& fechaAltaIso,
                const QString& certificado)
{
    // Only the key, the discharge date and the certificate come from the caller; ENVIADOA is fixed
    // in the SQL and the other columns take the table's defaults.
    db.exec(QStringLiteral("INSERT INTO VELMORIAS (NOVEK, FOLIO, FECHAALTA, CERTIFICADO, ENVIADOA) VALUES (?, ?, ?, ?, '5')"),
            {novek, folio, fechaAltaIso, certificado});
}

} // namespace vel::test
