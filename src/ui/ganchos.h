#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

class QWidget;

namespace vel::ui {

// One attendance sheet's key, as the tables keep it (FECHAALTA in ISO form).
struct LlaveHoja {
    QString novek;
    QString folio;
    QString fechaAlta;
    bool operator==(const LlaveHoja&) const = default;
};

// The sheets a filter chose, in order. Called again on every requery of the
// capture record set, on the open connection; it never hands over SQL text.
using FuenteLlaves = std::function<QVector<LlaveHoja>()>;

// Services that the query windows offer to the capture window and to the
// detailed ICD-10 list, which must not link them. The shell fills them when
// the query subsystem is built in; an empty one leaves its entry disabled.
struct GanchosConsulta {
    // Capture "Buscar > Filtrar": the filter builder; the chosen sheets, or
    // nothing when the clerk cancelled.
    std::function<std::optional<FuenteLlaves>(QWidget* parent)> filtrarHojas;
    // Capture "Buscar > Exportar": opens the export query window.
    std::function<void(QWidget* parent)> exportar;
    // Detailed list "&Buscar": the CAUSA codes that match, in code order, or
    // nothing when cancelled.
    std::function<std::optional<QStringList>(QWidget* parent)> buscarCausas;
};

GanchosConsulta& ganchosConsulta();

} // namespace vel::ui
