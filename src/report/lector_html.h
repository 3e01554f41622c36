#pragma once

#include "report/modelo.h"

#include <QString>

namespace vel::report::detalle {

// Reads a filled template into the page model. QTextDocument parses the HTML
// and applies the stylesheets, but building a document of tens of thousands
// of table cells takes seconds; so the rows of a long table are read apart:
// rows of the same shape (the same tags and attributes, only their texts
// differ) are parsed once as a one-row table, and each row is kept as that
// shape and its own texts (see FilaCompacta). Tables the shortcut cannot read
// exactly (cells spanning rows, tables inside cells) go through QTextDocument
// whole. The search for the rows and their reading are told to `progreso`.
Contenido leeHtml(const QString& html, const QString& hojaEstilo, Progreso* progreso = nullptr);

// Text of an HTML text node as the page shows it: entities decoded, runs of
// blanks and line ends made one blank.
QString textoNodo(QStringView crudo);

} // namespace vel::report::detalle
