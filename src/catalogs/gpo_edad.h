#pragma once

#include <QString>
#include <optional>

namespace vel::db {
class Database;
}

namespace vel::catalogs {

inline const QString kTituloGpoEdad = QStringLiteral("Catálogo de Grupos de Edad");
inline const QString kSentenciaGpoEdad = QStringLiteral(
    "SELECT CVEDADI, EDADINI, CVEDADF, EDADFIN, AGRUPACION FROM CATGPOEDAD ORDER BY CVEDADI, EDADINI");
inline const QString kNombreRepetidoGpoEdad =
    QStringLiteral("Ya existe un Grupo de Edad con esa descripción, verifique por favor....");
inline const QString kCaracteresAgrupacion = QStringLiteral("ABCDEFGHIJKLMNÑOPQRSTUVWXYZ0123456789.- ");

// The edit boxes of the age-group window, as typed.
struct GrupoEdad {
    QString cvedadi;    // box 0
    QString edadini;    // box 1
    QString cvedadf;    // box 8
    QString edadfin;    // box 2
    QString agrupacion; // box 3
};

struct RechazoGpoEdad {
    QString mensaje;
    int caja = -1;
};

// The message for an age outside its unit's range; nothing when it fits or
// the unit has no range. Ages are numbers ("05" is 5).
std::optional<QString> rangoEdad(const QString& unidad, const QString& edad);

// The checks before a save, in order: no blank box (initial unit, initial age,
// final age, name, final unit); units in CatTipoEdad; ages within their
// units; no other group with the same four bounds, nor with the same name;
// final unit not below the initial, and with equal units final age not below
// the initial. `nombreOriginal` is the group being changed (empty on an add);
// it is not compared with itself. A lookup that fails refuses.
std::optional<RechazoGpoEdad> ValidaGpoEdad(db::Database& db, const GrupoEdad& g, const QString& nombreOriginal);

// Stores an add (empty `nombreOriginal`) or the change of the group of that
// name, in one transaction; ages as numbers. Throws db::DbError; a name that
// another group holds throws with kNombreRepetidoGpoEdad.
void GuardaGpoEdad(db::Database& db, const GrupoEdad& g, const QString& nombreOriginal);

// Deletes the group of this name only, in one transaction.
void BorraGpoEdad(db::Database& db, const QString& nombre);

} // namespace vel::catalogs
