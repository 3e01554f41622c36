#pragma once

#include "db/rowset.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace vel::db {
class Database;
}

namespace vel::catalogs {

inline const QString kTituloListaDetallada = QStringLiteral("Catálogo de Lista Detallada");

// A comparison of the query builder over one column of CATCIE10. Columns come
// from this fixed list only, the value is always bound.
struct TerminoCie10 {
    enum class Union { Y, O };
    enum class Operador { Igual, Distinto, Mayor, MayorIgual, Menor, MenorIgual, Como };
    Union union_ = Union::Y; // joins this term to the ones before (ignored on the first)
    QString columna;         // one of columnasCie10()
    Operador operador = Operador::Igual;
    QString valor;           // as typed; with Como the engine's wildcards apply
};

// The criteria that narrow the detailed list: none (the whole catalogue),
// comparison terms (And binds before Or, as the engine evaluates them), or
// the very codes a query gave.
struct CriterioCie10 {
    std::vector<TerminoCie10> terminos;
    std::optional<QStringList> causas;
    static CriterioCie10 todo() { return {}; }
    static CriterioCie10 deCausas(QStringList c) { return {{}, std::move(c)}; }
};

// The CATCIE10 columns a term may compare.
const QStringList& columnasCie10();
// The operator's text as the builder lists it ("=", "<>", ..., "Like").
QString textoOperador(TerminoCie10::Operador op);

// The fifteen columns of the window, ordered by code: Causa, nombre, lsex,
// Edad_I, CVE_EDI, Edad_F, Cve_EDF, triv, errad, NotSemanal, nin, no_cbd, a,
// KQ_Morta, PrinMorta. Throws db::DbError; std::invalid_argument for a column
// outside the list.
std::shared_ptr<const db::RowSet> leeListaDetallada(db::Database& db, const CriterioCie10& criterio);

// What the labels beside the sex and age-unit boxes show.
QString decodificaSexo(const QString& letra);
QString decodificaUnidad(const QString& letra);

} // namespace vel::catalogs
