/*
 * Binds each sheet rule to what it needs besides the sheet. Every method forwards to the free
 * function of the same name in vel::capture, supplying the connection estado_.cnBase or the whole
 * program state, the prompter, the optional pick-list selector and the date from reloj_. The clock
 * starts as the current date and can be replaced through setReloj, so ValidaCertificadoDefun and
 * ChecaDatos_Velmorias see whatever date it returns.
 */
#include "capture/reglas_hoja.h"

#include "db/fechas.h"
#include "db/program_state.h"

namespace vel::capture {

// The lambda runs on every hoy() call, so each rule sees the date at the moment it runs, not at
// construction.
ReglasHoja::ReglasHoja(db::ProgramState& estado, ui::Prompter& prompter, SelectorCatalogo* selector)
    : estado_(estado), prompter_(prompter), selector_(selector), reloj_([] { return QDate::currentDate(); })
{
}

bool ReglasHoja::ValidaCausa(const Hoja& hoja, const QString& causa, int indice)
{
    return capture::ValidaCausa(estado_.cnBase, prompter_, hoja, causa, indice);
}

lookups::Descripcion ReglasHoja::DescCausa(const QString& causa)
{
    return capture::DescCausa(estado_.cnBase, prompter_, causa);
}

lookups::Descripcion ReglasHoja::DescSexo(const QString& clave)
{
    return capture::DescSexo(estado_.cnBase, clave);
}

lookups::Descripcion ReglasHoja::DescDerHab(const QString& clave)
{
    return capture::DescDerHab(estado_.cnBase, clave);
}

void ReglasHoja::AsignaMesEstadistico(Hoja& hoja, const QString& fechaAlta)
{
    // A text that leeFecha cannot parse skips the assignment; otherwise the month is derived with
    // the program's AnoActual.
    if (const auto fecha = db::leeFecha(fechaAlta))
        capture::AsignaMesEstadistico(hoja, *fecha, estado_.AnoActual);
}

Veredicto ReglasHoja::ValidaEdad(Hoja& hoja)
{
    return capture::ValidaEdad(hoja, prompter_);
}

bool ReglasHoja::ValidaDiagnostico(Hoja& hoja, int caja, int etiqueta, int iCampoSel)
{
    return capture::ValidaDiagnostico(estado_, prompter_, selector_, hoja, caja, etiqueta, iCampoSel);
}

void ReglasHoja::ValidaIRAEDA(Hoja& hoja)
{
    capture::ValidaIRAEDA(hoja);
}

bool ReglasHoja::ValidaCurp(const QString& curp) const
{
    return capture::ValidaCurp(curp);
}

bool ReglasHoja::ValidaCertificadoDefun(const QString& folio) const
{
    return capture::ValidaCertificadoDefun(folio, hoy());
}

std::optional<Caja> ReglasHoja::AsignaHorasEstancia(Hoja& hoja)
{
    return capture::AsignaHorasEstancia(hoja, prompter_);
}

Verificacion ReglasHoja::ChecaDatos_Velmorias(Hoja& hoja)
{
    return capture::ChecaDatos_Velmorias(hoja, estado_, prompter_, hoy());
}

} // namespace vel::capture
