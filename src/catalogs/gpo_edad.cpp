/*
 * Checks, stores and deletes rows of CATGPOEDAD, the age groups. ValidaGpoEdad runs the blank-box
 * checks, the CatTipoEdad lookups, rangoEdad and two duplicate queries, and returns the first
 * refusal with the box to point at; GuardaGpoEdad and BorraGpoEdad then write inside a
 * transaction. Ages travel as typed text and are turned into numbers by numero both for comparing
 * and for storing, so "05" and "5" name the same group.
 */
#include "catalogs/gpo_edad.h"

#include "db/database.h"
#include "lookups/descripciones.h"

namespace vel::catalogs {

namespace {

// Reads the leading digits of the trimmed text and stops at the first non-digit: "12a" gives 12,
// while "a1" and "-3" give 0.
int numero(const QString& t)
{
    // The number at the start of the text; an empty text reads 0.
    int n = 0;
    for (QChar c : t.trimmed()) {
        if (!c.isDigit())
            break;
        n = n * 10 + c.digitValue();
    }
    return n;
}

} // namespace

std::optional<QString> rangoEdad(const QString& unidad, const QString& edad)
{
    const int e = numero(edad);
    // The unit is read with numero too, so a unit with no leading digit is checked as case 0, and
    // a unit such as 4 falls to default and lets any age pass.
    switch (numero(unidad)) {
    case 0:
        if ((e >= 0 && e <= 23) || e == 97)
            return std::nullopt;
        return QStringLiteral("Valor incorrecto para clave de edad en H O R A S, verifique por favor.....");
    case 1:
        if (e >= 1 && e <= 29)
            return std::nullopt;
        return QStringLiteral("Valor incorrecto para clave de edad en D I A S, verifique por favor.....");
    case 2:
        if (e >= 1 && e <= 11)
            return std::nullopt;
        return QStringLiteral("Valor incorrecto para clave de edad en M E S E S, verifique por favor.....");
    case 3:
        if (e >= 1 && e <= 120)
            return std::nullopt;
        return QStringLiteral("Valor incorrecto para clave de edad en A Ñ O S, verifique por favor.....");
    case 9:
        if (e == 999)
            return std::nullopt;
        return QStringLiteral("Valor incorrecto para clave de edad  NO ESPECIFICADA, verifique por favor.....");
    default:
        return std::nullopt;
    }
}

std::optional<RechazoGpoEdad> ValidaGpoEdad(db::Database& db, const GrupoEdad& g, const QString& nombreOriginal)
{
    // Blank boxes in the order initial unit, initial age, final age, name,
    // final unit. The boxes' sets govern only typing: stored text is not
    // checked against them.
    const std::pair<const QString&, int> cajas[] = {
        {g.cvedadi, 0}, {g.edadini, 1}, {g.edadfin, 2}, {g.agrupacion, 3}, {g.cvedadf, 8}};
    for (const auto& [texto, caja] : cajas)
        if (texto.trimmed().isEmpty())
            return RechazoGpoEdad{QStringLiteral("Este campo no puede ir en blanco"), caja};
    // Each unit must be found in CatTipoEdad; a failed lookup and a missing key both refuse, on
    // box 0 for the initial unit and box 8 for the final one.
    for (const auto& [unidad, caja] : {std::pair{g.cvedadi.trimmed(), 0}, std::pair{g.cvedadf.trimmed(), 8}}) {
        const lookups::Descripcion d = lookups::BuscaDescTipoEdad(db, unidad);
        if (d.fallo())
            return RechazoGpoEdad{QStringLiteral("No se pudo consultar el catálogo de tipos de edad, verifique por favor....."), caja};
        if (d.inexistente())
            return RechazoGpoEdad{QStringLiteral("Cve. Inexistente"), caja};
    }
    // Range checks run only after both units are known to exist; the message points at the age
    // box, 1 or 2.
    if (auto m = rangoEdad(g.cvedadi, g.edadini))
        return RechazoGpoEdad{*m, 1};
    if (auto m = rangoEdad(g.cvedadf, g.edadfin))
        return RechazoGpoEdad{*m, 2};

    // On an add every stored group counts; on a change the group itself does
    // not. (A null name would bind as NULL, and "<> NULL" matches nothing.)
    const bool cambio = !nombreOriginal.isEmpty();
    const QString otro = cambio ? QStringLiteral(" AND AGRUPACION <> ?") : QString();
    try {
        db::Params limites{g.cvedadi.trimmed(), numero(g.edadini), g.cvedadf.trimmed(), numero(g.edadfin)};
        db::Params nombre{g.agrupacion.trimmed()};
        // The original name is appended last to both parameter lists, matching the position of the
        // extra placeholder in otro.
        if (cambio) {
            limites << nombreOriginal;
            nombre << nombreOriginal;
        }
        if (db.exists(QStringLiteral("SELECT 1 FROM CATGPOEDAD WHERE CVEDADI = ? AND EDADINI = ? AND CVEDADF = ? "
                                     "AND EDADFIN = ?")
                          + otro,
                      limites))
            return RechazoGpoEdad{QStringLiteral("Este Grupo de Edad ya existe, por favor verifique por favor...."), 0};
        if (db.exists(QStringLiteral("SELECT 1 FROM CATGPOEDAD WHERE AGRUPACION = ?") + otro, nombre))
            return RechazoGpoEdad{kNombreRepetidoGpoEdad, 3};
    } catch (const db::DbError& e) {
        // A database error in either query refuses on box 0 with the engine's message.
        return RechazoGpoEdad{db::causaMotorSola(e), 0};
    }

    // The order checks run last, after the duplicate queries: initial unit 3 with final unit 2
    // refuses on box 8; units 3 and 3 with ages 10 and 5 refuse on box 2.
    if (numero(g.cvedadf) < numero(g.cvedadi))
        return RechazoGpoEdad{QStringLiteral("La clave de la edad inicial no puede ser mayor que la clave de la edad final"), 8};
    if (numero(g.cvedadf) == numero(g.cvedadi) && numero(g.edadfin) < numero(g.edadini))
        return RechazoGpoEdad{QStringLiteral("La edad inicial no puede ser mayor que la edad final"), 2};
    return std::nullopt;
}

void GuardaGpoEdad(db::Database& db, const GrupoEdad& g, const QString& nombreOriginal)
{
    const db::Params valores{g.cvedadi.trimmed(), numero(g.edadini), g.cvedadf.trimmed(), numero(g.edadfin),
                             g.agrupacion.trimmed()};
    db::Transaction t(db);
    try {
        if (nombreOriginal.isEmpty()) {
            db.exec(QStringLiteral(
                        "INSERT INTO CATGPOEDAD (CVEDADI, EDADINI, CVEDADF, EDADFIN, AGRUPACION) VALUES (?, ?, ?, ?, ?)"),
                    valores);
        } else {
            db::Params v = valores;
            v << nombreOriginal;
            // The row is found by its original name; any count other than one throws inside the
            // try, reaches the catch and, not being a duplicate key, is rethrown as it is.
            if (db.exec(QStringLiteral("UPDATE CATGPOEDAD SET CVEDADI = ?, EDADINI = ?, CVEDADF = ?, EDADFIN = ?, "
                                       "AGRUPACION = ? WHERE AGRUPACION = ?"),
                        v)
                != 1)
                throw db::DbError(db::DbError::Kind::Other, 0,
                                  QStringLiteral("El grupo de edad ya no está en el catálogo, verifique por favor....."));
        }
    } catch (const db::DbError& e) {
        // The name is the table's key: a name stored meanwhile is the same refusal.
        if (e.isDuplicateKey())
            throw db::DbError(e.kind(), 0, kNombreRepetidoGpoEdad, e.sql());
        throw;
    }
    // Commit is reached only when no exception has left the try.
    t.commit();
}

void BorraGpoEdad(db::Database& db, const QString& nombre)
{
    db::Transaction t(db);
    // A name with no row is not reported: the exec count is not looked at.
    db.exec(QStringLiteral("DELETE FROM CATGPOEDAD WHERE AGRUPACION = ?"), {nombre});
    t.commit();
}

} // namespace vel::catalogs
