/*
 * Runs the query dialog modally in one of two modes and hands back its result: the sheet source in
 * Hojas mode, the cause list in Cie10 mode, or nothing when the dialog is not accepted.
 */
#include "queries/servicios.h"

#include "db/program_state.h"
#include "queries/frm_query.h"

namespace vel::queries {

std::optional<ui::FuenteHojas> filtraHojas(db::ProgramState& estado, ui::Prompter& prompter, QWidget* parent)
{
    FrmQuery f(estado, Modo::Hojas, prompter, parent);
    if (f.exec() != QDialog::Accepted)
        return std::nullopt;
    return f.fuente();
}

std::optional<QStringList> buscaCausas(db::ProgramState& estado, ui::Prompter& prompter, QWidget* parent)
{
    FrmQuery f(estado, Modo::Cie10, prompter, parent);
    if (f.exec() != QDialog::Accepted)
        return std::nullopt;
    return f.causas();
}

} // namespace vel::queries
