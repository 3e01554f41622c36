#pragma once

#include "capture/campos.h"
#include "capture/checa_datos.h"
#include "capture/estancia.h"
#include "capture/hoja.h"
#include "capture/taspels.h"

#include <functional>

namespace vel::db {
class ProgramState;
}
namespace vel::ui {
class Prompter;
}

namespace vel::capture {

// The sheet's rules bound to what they need besides the sheet: the program
// state (year database, statistical year, message panel), the prompter, the
// window's pick lists and the clock. The capture window keeps one and calls a
// rule with its sheet value, then applies what the rule changed and the focus
// it asks for.
class ReglasHoja {
public:
    ReglasHoja(db::ProgramState& estado, ui::Prompter& prompter, SelectorCatalogo* selector = nullptr);

    // Tests fix "today"; the program reads the computer's clock.
    void setReloj(std::function<QDate()> reloj) { reloj_ = std::move(reloj); }
    QDate hoy() const { return reloj_(); }
    void setSelector(SelectorCatalogo* selector) { selector_ = selector; }
    db::ProgramState& estado() const { return estado_; }
    ui::Prompter& prompter() const { return prompter_; }

    bool ValidaCausa(const Hoja& hoja, const QString& causa, int indice);
    lookups::Descripcion DescCausa(const QString& causa);
    lookups::Descripcion DescSexo(const QString& clave);
    lookups::Descripcion DescDerHab(const QString& clave);
    // The statistical month of a discharge date typed dd/mm/yyyy; a text that
    // is no date leaves box 35 as it was.
    void AsignaMesEstadistico(Hoja& hoja, const QString& fechaAlta);

    Veredicto ValidaEdad(Hoja& hoja);
    bool ValidaDiagnostico(Hoja& hoja, int caja, int etiqueta, int iCampoSel);
    void ValidaIRAEDA(Hoja& hoja);
    bool ValidaCurp(const QString& curp) const;
    bool ValidaCertificadoDefun(const QString& folio) const;

    std::optional<Caja> AsignaHorasEstancia(Hoja& hoja);

    Verificacion ChecaDatos_Velmorias(Hoja& hoja);

private:
    db::ProgramState& estado_;
    ui::Prompter& prompter_;
    SelectorCatalogo* selector_;
    std::function<QDate()> reloj_;
};

} // namespace vel::capture
