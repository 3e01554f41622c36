#pragma once

#include "capture/hoja.h"
#include "ui/ganchos.h"

#include <QDate>
#include <QString>

namespace vel::db {
class Database;
}

// Writing a sheet with its four child lists. Each operation is one
// transaction: on any failure it rolls back and throws db::DbError, and
// nothing of the sheet or its lists has changed.
namespace vel::capture {

// The number a box gives where the store writes a number: the leading digits
// of the text (blanks before them skipped), 0 when there are none.
int valorNumerico(const QString& texto);
// The statistical month of box 35 ("3 MARZO" -> 3, "NO ESPECIFICADO" -> 0):
// the number in its first two characters.
int mesDeCaja(const QString& caja35);

// The key of the sheet the boxes hold (FECHAALTA as ISO text).
ui::LlaveHoja llaveDe(const Hoja& hoja);

// Stores a new sheet from its boxes (texts as typed, FEC_CREA = hoy) and its
// lists from the four work tables, numbered 1..n in list order. A key that is
// already stored throws a duplicate-key DbError.
void Alta_Velmoria(db::Database& db, const Hoja& hoja, const QDate& hoy);

// Rewrites the stored sheet `llave` (the key taken when the change began)
// and replaces its four lists from the work tables. The key columns and
// FEC_CREA keep their values. A key that matches no stored sheet is an error.
void ModificaVelmoria(db::Database& db, const Hoja& hoja, const ui::LlaveHoja& llave);

// Deletes the sheet `llave` with its child rows; a key that matches no
// stored sheet is an error.
void BorraVelmoria(db::Database& db, const ui::LlaveHoja& llave);

} // namespace vel::capture
