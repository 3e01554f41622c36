#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace vel::db {
class Database;
}

namespace vel::lookups {

// The visible answer for a key that is not in its catalogue.
inline const QString kCveInexistente = QStringLiteral("CVE INEXISTENTE");

// The answer of a description lookup. The visible text is the description,
// "CVE INEXISTENTE", or "" (a null description, or a lookup that failed);
// the state tells the three outcomes apart, so that a failed lookup is never
// taken for a found code.
struct Descripcion {
    enum class Estado { Encontrada, Inexistente, Fallo };
    Estado estado = Estado::Fallo;
    QString texto;

    bool encontrada() const { return estado == Estado::Encontrada; }
    bool inexistente() const { return estado == Estado::Inexistente; }
    bool fallo() const { return estado == Estado::Fallo; }
};

// Keys are compared exactly as given (not trimmed, not padded).
Descripcion BuscaDescEstado(db::Database& db, const QString& edo);
Descripcion BuscaDescMpo(db::Database& db, const QString& edo, const QString& mpo);
Descripcion BuscaDescJurisd(db::Database& db, const QString& edo, const QString& jur);
Descripcion BuscaDescLocalidad(db::Database& db, const QString& edo, const QString& mpo, const QString& loc);
Descripcion BuscaDescNovek(db::Database& db, const QString& novek);
Descripcion BuscaDescTipoEdad(db::Database& db, const QString& clave);

// Any other catalogue: the description column of `tabla` for the row whose
// key columns equal `valores`. Table and column names come from the code's
// own fixed lists, never from what the clerk typed.
Descripcion BuscaDescripcion(db::Database& db, const QString& tabla, const QStringList& columnasClave,
                             const QString& columnaDescripcion, const QVariantList& valores);

} // namespace vel::lookups
