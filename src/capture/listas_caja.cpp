/*
 * Works out which pick list a double-click on a box opens. The fixed table below covers the
 * generic catalog lists. A switch covers municipalities (filtered by box 2), establishments, the
 * ICD-10 picker and the physicians' lists, which need box 5's unit key to be found in CATNOVEK
 * first. A returned PeticionLista left at Tipo::Ninguna means nothing opens.
 */
#include "capture/listas_caja.h"

#include "capture/taspels.h"
#include "db/database.h"
#include "db/program_state.h"
#include "ui/prompter.h"

namespace vel::capture {

namespace {

using L = lookups::ListaCatalogo;

// One table row: the box, the caller code the list writes back by, and the catalog list it shows.
struct Generica {
    int caja;
    int codigo;
    L lista;
};

// Searched linearly for the first match. No box here is also a case of the switch below, so
// checking the table first shadows none of those cases.
constexpr Generica kGenericas[] = {
    {10, 700, L::TiposEdad},    {62, 701, L::Sexos},         {11, 702, L::Derechohabiencia}, {14, 703, L::MotivosAtencion},
    {29, 704, L::TiposCama},    {23, 705, L::Enviados},      {2, 707, L::Estados},           {18, 708, L::Medicamentos},
    {20, 710, L::IRA},          {21, 711, L::PlanEda},       {30, 712, L::SobresEda},        {3, 715, L::TiposVelmoria},
    {1, 716, L::SiNoSinNueve},  {17, 2221, L::Procedimientos},
};

} // namespace

PeticionLista listaDeCaja(Hoja& hoja, int caja, ReaccionHoja& reaccion, db::ProgramState& estado,
                          ui::Prompter& prompter, Reaccion& r)
{
    // Starts as Tipo::Ninguna, so every return that does not set a type opens nothing.
    PeticionLista p;
    for (const Generica& g : kGenericas) {
        if (g.caja == caja) {
            p.tipo = PeticionLista::Tipo::Catalogo;
            p.codigo = g.codigo;
            p.lista = g.lista;
            return p;
        }
    }
    switch (caja) {
    case 4:
        p.tipo = PeticionLista::Tipo::Municipios;
        p.codigo = 5;
        p.estado = hoja.recortado(2);
        return p;
    case 5:
        p.tipo = PeticionLista::Tipo::Unidades;
        p.codigo = 2;
        return p;
    case 22:
    case 31:
        p.tipo = PeticionLista::Tipo::ListaDet;
        p.codigo = caja == 22 ? 110 : 120;
        return p;
    case 0:
    case 65: {
        // Box 5 is rewritten with its trimmed text first, through its reaction, so the lookup sees
        // the value the sheet will hold; the boxes that changed go into `r`.
        reaccion.escribe(hoja, 5, hoja.recortado(5), r);
        bool unidad = false;
        try {
            // An empty box 5 skips the query and counts as a unit that is not valid.
            unidad = !hoja.vacia(5) &&
                     estado.cnBase.exists(QStringLiteral("SELECT 1 FROM CATNOVEK WHERE NOVEK = ? LIMIT 1"), {hoja.txt(5)});
        } catch (const db::DbError& e) {
            prompter.error(QStringLiteral("No se pudo consultar el catálogo de Unidades, verifique por favor.....\n\n") +
                               db::causaMotor(e),
                           kTituloHoja);
            return p;
        }
        if (!unidad) {
            prompter.beep();
            prompter.informa(QStringLiteral("No se pueden mostrar los Médicos porque la NOVEK de la Unidad no es valida, "
                                            "verifique por favor........"),
                             kTituloHoja);
            return p;
        }
        p.tipo = PeticionLista::Tipo::Catalogo;
        // Box 0 gets code 713 and box 65 gets 709; the unit key travels in `valores` as the list's
        // parameter.
        p.codigo = caja == 0 ? 713 : 709;
        p.lista = L::MedicosUnidad;
        p.valores = {hoja.txt(5)};
        return p;
    }
    default:
        return p;
    }
}

} // namespace vel::capture
