#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <QVector>

namespace vel::queries {

// What the query windows work over: the attendance sheets with their child
// lists, or the ICD-10 catalogue. The mode travels with each window.
enum class Modo { Cie10 = 2, Hojas = 5 };

// How a field's values are compared and bound.
enum class Clase { Texto, Numero, Fecha };

// A field offered in a condition list, as the list shows it ("U.EDAD",
// "A.AFEC", or a bare CATCIE10 column), with the table it lives in.
struct Campo {
    QString nombre;   // the item's text
    QChar alias;      // U, A, P, I, M; null in the ICD-10 mode
    QString columna;  // the column in its table
    Clase clase = Clase::Texto;
    // A name typed by the clerk (not a code): compared ignoring the case of
    // every Spanish letter, not only A-Z.
    bool plegado = false;

    QString tabla() const;
    bool esHijo() const { return !alias.isNull() && alias != QLatin1Char('U'); }
    // The column as the statements name it: U."EDAD", or "CAUSA".
    QString sql() const;
    // The column as conditions compare it: folded for names
    // (velmorias_pliega(U."PATERNO")), as sql() for the rest.
    QString comparado() const;
};

// The fields of a mode, in the order of the windows' field lists.
const QVector<Campo>& camposModo(Modo modo);
// The field of a mode named by a text (any letter case, blanks around it
// ignored); nullptr when the mode does not offer it.
const Campo* buscaCampo(Modo modo, const QString& nombre);

// The table behind one of the five aliases; empty for any other letter.
QString tablaDeAlias(QChar alias);

// The export window's offered output fields (lstOrigen): the 29 record
// columns and the four child-list names, and the field of each.
const QStringList& camposOrigen();
const Campo* campoDeOrigen(const QString& nombre);

QString nombreModo(Modo modo); // "CATCIE10" or "VELMORIAS"

} // namespace vel::queries
