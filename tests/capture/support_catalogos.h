#pragma once

#include "capture/hoja.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace vel::db {
class Database;
}

// Catalogue rows and sheets for the capture tests. Each case writes the exact
// rows it needs, replacing whatever the seed holds under the same key.
namespace vel::test {

struct Cie10 {
    QString causa{};
    QString lsex{};
    QString linf{};
    QString lsup{};
    QString noAph{};
    QString errad{};
    QString actualizac{};
    QString nombre = QStringLiteral("CAUSA DE PRUEBA");
};
void ponCausa(db::Database& db, const Cie10& c);
void quitaCausa(db::Database& db, const QString& causa);

struct Cie9mc {
    QString clave{};
    QVariant sexo{};
    QVariant cveEdi{};
    QVariant edadI{};
    QVariant cveEdf{};
    QVariant edadF{};
    QString descrip = QStringLiteral("Procedimiento de prueba");
};
void ponProcedimiento(db::Database& db, const Cie9mc& p);
void quitaProcedimiento(db::Database& db, const QString& clave);

// The rows the complete sheet of hojaCompleta() needs.
void ponCatalogosHoja(db::Database& db);

// A complete sheet that passes the whole-record validation for year 2004
// (today 31/12/2004), typed as a clerk leaves it before the tidying: unit key
// with blanks, single-digit times, folio 12, state 9, municipality 15.
capture::Hoja hojaCompleta();
inline const QDate kHoyHoja{2004, 12, 31};

// Stores a bare sheet row (key, certificate) in VELMORIAS.
void guardaHoja(db::Database& db, const QString& novek, const QString& folio, const QString& fechaAltaIso,
                const QString& certificado = {});

} // namespace vel::test
