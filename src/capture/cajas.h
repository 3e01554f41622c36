#pragma once

#include "capture/hoja.h"
#include "ui/campo.h"

#include <QString>
#include <QVariantList>
#include <optional>
#include <utility>
#include <vector>

namespace vel::db {
class Database;
}

// The capture window's box table and its key filter, apart from the widgets.
namespace vel::capture {

// Which frame a box sits in.
enum class Marco { Cabecera, Hoja, Menores };

struct DefCaja {
    Caja caja;
    int tab;              // design tab index, one sequence over the window
    QString campo;        // the column it holds ("" for list entry boxes)
    int max;              // maximum length (0: no limit)
    Marco marco;
    QString titulo;       // caption beside it
    int etiqueta;         // description label lblDatos(i), -1 when none
    bool naranja;         // light orange display box or label
};

// Every box of the window, in tab order.
const std::vector<DefCaja>& tablaCajas();
const DefCaja* defCaja(Caja caja);

// The characters box i accepts (after upper-casing); empty for display boxes.
QString conjuntoCaja(int indice);

// The shared box's rule for txtDatos(indice): its set, with the blank where
// the box takes one, letters upper-cased.
ui::ReglaTexto reglaCaja(int indice);

// The texts LlenaDatos writes, in its order (each governing box before the
// boxes that depend on it), from a row read with columnasRegistro(): null as
// "", dates as dd/mm/yyyy, box 35 as the month number, a blank and its name
// from CatMeses, or "NO ESPECIFICADO". A failed month lookup throws DbError.
std::vector<std::pair<Caja, QString>> textosRegistro(db::Database& db, const QVariantList& fila);

// Boxes LimpiaCampos empties, in its order.
const std::vector<int>& cajasLimpiaCampos();

// The nine dependent boxes, in the order they are opened and closed.
const std::vector<int>& cajasDependientes();

} // namespace vel::capture
