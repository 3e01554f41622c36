#pragma once

#include "db/database.h"
#include "queries/campos.h"

#include <QSet>
#include <QString>
#include <optional>

namespace vel::queries {

// A condition ready for the engine: SQL over the mode's aliases with '?'
// placeholders, and the values bound to them in order. The SQL is made only
// from our own field list and operators; nothing typed becomes SQL.
struct Condicion {
    QString sql;              // empty: every row
    db::Params valores;
    QSet<QChar> alias;        // the aliases the condition names (U, A, P, I, M)

    bool vacia() const { return sql.isEmpty(); }
    bool nombraHijos() const;
};

// Why a criteria text was refused, and where (1-based line and column; the
// offset is 0-based in the text, for placing the cursor).
struct ErrorCriterio {
    QString mensaje;
    int linea = 1;
    int columna = 1;
    int posicion = 0;

    // "Línea 2, columna 7: <mensaje>"
    QString texto() const;
};

struct ResultadoCriterio {
    std::optional<Condicion> condicion;
    ErrorCriterio error;
    bool ok() const { return condicion.has_value(); }
};

// Compiles a criteria text of the mode: its fields (any letter case), = <> >
// >= < <= Like, Is [Not] Null, And Or Not and parentheses; literals '..' or
// ".." (a doubled delimiter inside), numbers, CDATE('dd/mm/yyyy') and
// #yyyy/mm/dd#. And binds before Or. The first token that cannot stand where
// it stands is refused with its position, and so is a parenthesis nested
// more than ten deep. Chains of any length are taken. Names (PATERNO,
// MATERNO, NOMBRE) compare ignoring the case of every Spanish letter. A text
// of blanks and line breaks gives an empty condition.
ResultadoCriterio compilaCriterio(const QString& texto, Modo modo);

// The single condition term of the three boxes (field, operator, value),
// compiled without going through text: the value is taken whole, never read
// as syntax.
ResultadoCriterio compilaTermino(Modo modo, const QString& campo, const QString& operador,
                                 const QString& valor);

// The builder's And / Or: appends a term to the criteria text. The value is
// quoted (apostrophes doubled) unless it is a plain number for a number
// field; date fields are written CDATE(F) O CDATE('V'). With no field chosen
// the text comes back unchanged.
enum class Conector { And, Or };
QString agregaTermino(const QString& criterio, Modo modo, const QString& campo, const QString& operador,
                      const QString& valor, Conector conector);

// The operators of the operator lists, in order.
const QStringList& operadores();

// Like pattern of the old engine (* % any run, ? _ one character, everything
// else literal) as an SQLite LIKE pattern with '\' as its escape character.
QString patronLike(const QString& patron);

// The FROM clause over VELMORIAS AS U with a LEFT JOIN of only the child
// tables the condition names; the condition as a WHERE clause ("" if none).
QString desdeHojas(const Condicion& c);
QString dondeCondicion(const Condicion& c);

} // namespace vel::queries
