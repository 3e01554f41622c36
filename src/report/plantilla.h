#pragma once

#include "db/rowset.h"

#include <QMap>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QVariantList>
#include <variant>

namespace vel::report::detalle {

class Progreso;

// A template filled with a job's values, cut into the parts the page uses.
struct PlantillaLlena {
    QString titulo;      // the text of <title>
    QString encabezado;  // the <header> element, as a document of its own
    QString cuerpo;      // everything else
    QPageLayout::Orientation orientacion = QPageLayout::Portrait;
    QPageSize papel{QPageSize::Letter};
};

using DatosPlantilla = std::variant<db::RowSet, QVariantList>;

// Fills `texto` (the template file `nombre`) with the parameters and row sets.
// Names are matched without regard to case, as the database's are. Throws
// ReportError naming every value the template uses that is not given, or
// the fault of a template that cannot be read. The rows written into the
// body are told to `progreso` (its stage Llenado).
PlantillaLlena llenaPlantilla(const QString& nombre, const QString& texto, const QMap<QString, QString>& parametros,
                              const QMap<QString, DatosPlantilla>& datos, Progreso* progreso = nullptr);

// A value as the template shows it: NULL as empty text, dates as dd/mm/yyyy,
// whole numbers without decimals.
QString textoValor(const QVariant& v);

} // namespace vel::report::detalle
