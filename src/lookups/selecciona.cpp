/*
 * Opens the pick lists. Each Prepara function takes its statement from listas, and the template
 * prepara creates the dialog, loads the rows into it and decides whether it should be shown at
 * all. The Selecciona functions hand that dialog to ejecuta, which runs it modally and reports
 * whether it was accepted. A catalogue that reads empty or fails to read is reported through the
 * prompter instead of a dialog, except where an opener wants an empty grid.
 */
#include "lookups/selecciona.h"

#include "db/program_state.h"
#include "ui/espera.h"
#include "ui/prompter.h"

namespace vel::lookups {

namespace {

// Placed before the reader's own error text; the two line breaks set that text apart below the
// message.
const QString kNoSePudoLeer = QStringLiteral("No se pudo leer el Catálogo, verifique por favor.....\n\n");

// Reads the list into a fresh dialog. An empty list gives `vacio` (when the
// opener has such a message) and no dialog; a failure is shown as such.
template <class Frm>
std::unique_ptr<Frm> prepara(int codigo, const Sentencia& s, db::ProgramState& estado, ui::Prompter& prompter,
                             QWidget* padre, const QString& vacio, const QString& titulo)
{
    // The dialog is created before the read because the dialog itself loads the rows and keeps
    // them.
    auto frm = std::make_unique<Frm>(codigo, prompter, padre);
    QString error;
    Carga carga;
    {
        // The braces end this object's life right after the read, before any message below is
        // shown.
        ui::CursorEspera espera;
        carga = frm->carga(estado.cnBase, s, &error);
    }
    switch (carga) {
    case Carga::Filas:
        return frm;
    case Carga::Vacia:
        // An opener passing no empty-list message gets the dialog anyway, so an empty grid is
        // shown; PreparaNovek relies on this.
        if (vacio.isEmpty())
            return frm;
        prompter.informa(vacio, titulo);
        return nullptr;
    case Carga::Fallo:
        prompter.error(kNoSePudoLeer + error, titulo);
        return nullptr;
    }
    // Reached only for a Carga value outside the three cases.
    return nullptr;
}

bool ejecuta(std::unique_ptr<DialogoSeleccion> frm)
{
    // A null dialog, where a message was already shown, counts as no pick. The dialog is destroyed
    // when ejecuta returns, accepted or not.
    return frm && frm->exec() == QDialog::Accepted;
}

} // namespace

std::unique_ptr<FrmSelCat> PreparaCatalogo(ListaCatalogo lista, int iCampoSel, db::ProgramState& estado,
                                           ui::Prompter& prompter, QWidget* padre, const db::Params& valores)
{
    // A wrong count of values reaches prepara as the empty statement sentenciaLista gives.
    return prepara<FrmSelCat>(iCampoSel, sentenciaLista(lista, valores), estado, prompter, padre,
                              QStringLiteral("No hay datos en el Catálogo, verifique por favor....."),
                              QStringLiteral("Catálogos"));
}

std::unique_ptr<FrmSelCatEstados> PreparaEstado(int iFormaEstados, db::ProgramState& estado, ui::Prompter& prompter,
                                                QWidget* padre)
{
    return prepara<FrmSelCatEstados>(
        iFormaEstados, sentenciaEstados(), estado, prompter, padre,
        QStringLiteral("El Catálogo de Estados esta vacio, por favor verifique por favor....."),
        QStringLiteral("Selección de Estados"));
}

std::unique_ptr<FrmSelCatJurisd> PreparaJurisd(int iFormaJurisd, const QString& edo, db::ProgramState& estado,
                                               ui::Prompter& prompter, QWidget* padre)
{
    return prepara<FrmSelCatJurisd>(
        iFormaJurisd, sentenciaJurisd(edo), estado, prompter, padre,
        QStringLiteral("El Catálogo de Jurisdicciones esta vacio, por favor verifique por favor....."),
        QStringLiteral("Selección de Jurisdicciones"));
}

std::unique_ptr<FrmSelCatMpos> PreparaMpo(int iFormaMpos, const QString& edo, db::ProgramState& estado,
                                          ui::Prompter& prompter, QWidget* padre)
{
    return prepara<FrmSelCatMpos>(
        iFormaMpos, sentenciaMpo(edo), estado, prompter, padre,
        QStringLiteral("El Catálogo de Municipios esta vacio, por favor verifique por favor....."),
        QStringLiteral("Selección de Municipios"));
}

std::unique_ptr<FrmSelCatLocs> PreparaLocalidad(int iFormaLocs, const QString& edo, const QString& mpo,
                                                db::ProgramState& estado, ui::Prompter& prompter, QWidget* padre)
{
    return prepara<FrmSelCatLocs>(
        iFormaLocs, sentenciaLocalidad(edo, mpo), estado, prompter, padre,
        QStringLiteral("El Catálogo de Localidades esta vacio, por favor verifique por favor....."),
        QStringLiteral("Selección de Localidades"));
}

std::unique_ptr<FrmSelNOVEK> PreparaNovek(int iFormaNovek, db::ProgramState& estado, ui::Prompter& prompter,
                                          QWidget* padre)
{
    // The current state is read once, when the statement is built for this call.
    return prepara<FrmSelNOVEK>(iFormaNovek, sentenciaNovek(iFormaNovek, estado.EstadoActual), estado, prompter,
                                padre, {}, QStringLiteral("Catálogo de Unidad Médicas"));
}

bool SeleccionaCatalogo(ListaCatalogo lista, int iCampoSel, db::ProgramState& estado, ui::Prompter& prompter,
                        QWidget* padre, const db::Params& valores)
{
    const bool elegido = ejecuta(PreparaCatalogo(lista, iCampoSel, estado, prompter, padre, valores));
    // This runs whether or not the list was shown or a code chosen; the other openers leave the
    // message as it was.
    estado.setMensaje(QString());
    return elegido;
}

bool SeleccionaEstado(int iFormaEstados, db::ProgramState& estado, ui::Prompter& prompter, QWidget* padre)
{
    return ejecuta(PreparaEstado(iFormaEstados, estado, prompter, padre));
}

bool SeleccionaJurisd(int iFormaJurisd, const QString& edo, db::ProgramState& estado, ui::Prompter& prompter,
                      QWidget* padre)
{
    return ejecuta(PreparaJurisd(iFormaJurisd, edo, estado, prompter, padre));
}

bool SeleccionaMpo(int iFormaMpos, const QString& edo, db::ProgramState& estado, ui::Prompter& prompter,
                   QWidget* padre)
{
    return ejecuta(PreparaMpo(iFormaMpos, edo, estado, prompter, padre));
}

bool SeleccionaLocalidad(int iFormaLocs, const QString& edo, const QString& mpo, db::ProgramState& estado,
                         ui::Prompter& prompter, QWidget* padre)
{
    return ejecuta(PreparaLocalidad(iFormaLocs, edo, mpo, estado, prompter, padre));
}

bool SeleccionaNovek(int iFormaNovek, db::ProgramState& estado, ui::Prompter& prompter, QWidget* padre)
{
    return ejecuta(PreparaNovek(iFormaNovek, estado, prompter, padre));
}

} // namespace vel::lookups
