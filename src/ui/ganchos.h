#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace vel::ui {

// One attendance sheet's key, as the tables keep it (FECHAALTA in ISO form).
struct LlaveHoja {
    QString novek;
    QString folio;
    QString fechaAlta;
    bool operator==(const LlaveHoja&) const = default;
};

// The sheets a filter chose, in order, as row ids of VELMORIAS on the open
// connection (ids, not keys: a million keys would be read back one by one).
// Called again on every requery of the capture record set, so the ids are
// always fresh; it never hands over SQL text.
using FuenteHojas = std::function<std::vector<qint64>()>;

// Services that the query windows offer to the capture window and to the
// detailed ICD-10 list, which must not link them. The shell fills them when
// the query subsystem is built in; an empty one leaves its entry disabled.
struct GanchosConsulta {
    // Capture "Buscar > Filtrar": the filter builder; the chosen sheets, or
    // nothing when the clerk cancelled.
    std::function<std::optional<FuenteHojas>(QWidget* parent)> filtrarHojas;
    // Capture "Buscar > Exportar": opens the export query window.
    std::function<void(QWidget* parent)> exportar;
    // Detailed list "&Buscar": the CAUSA codes that match, in code order, or
    // nothing when cancelled.
    std::function<std::optional<QStringList>(QWidget* parent)> buscarCausas;
};

GanchosConsulta& ganchosConsulta();

} // namespace vel::ui
