#pragma once

#include "db/program_state.h"
#include "queries/exportacion.h"
#include "ui/ganchos.h"

#include <QStringList>
#include <optional>

class QWidget;

namespace vel::db {
class Database;
class ProgramState;
}
namespace vel::ui {
class Prompter;
}

namespace vel::queries {

// What the query subsystem offers the capture window and the ICD-10 list
// through the hooks: the filter builder in either mode.
std::optional<ui::FuenteHojas> filtraHojas(db::ProgramState& estado, ui::Prompter& prompter, QWidget* parent);
std::optional<QStringList> buscaCausas(db::ProgramState& estado, ui::Prompter& prompter, QWidget* parent);

using db::protegidosDe;

} // namespace vel::queries
