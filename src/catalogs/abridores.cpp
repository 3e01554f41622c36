/*
 * Opens the catalogue browse windows. anfitrionSuelto gives a host that keeps one top-level window
 * per key, in a table shared by every host it returns. MuestraCatalogo looks up a catalogue's
 * configuration and reads its rows, through leeCatalogo's hourglass when cfg.espera is set. It
 * then has the host bring forward or build the FrmCatalogo window kept under cfg.objeto, loads the
 * rows and sets up its buttons, area, position and focus. The per-catalogue functions at the end
 * only fix the catalogue id.
 */
#include "catalogs/abridores.h"

#include "catalogs/frm_catalogo.h"
#include "catalogs/ventana_comun.h"
#include "db/database.h"
#include "db/program_state.h"
#include "ui/barra.h"
#include "ui/espera.h"
#include "ui/prompter.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

namespace vel::catalogs {

Anfitrion anfitrionSuelto()
{
    // As a function-local static this table is shared by every host returned here. QPointer turns
    // null when its window is deleted, so a closed window (deleted through WA_DeleteOnClose) reads
    // as not open.
    static QHash<QString, QPointer<QWidget>> abiertas;
    Anfitrion a;
    a.abierta = [](const QString& clave) -> QWidget* {
        QWidget* w = abiertas.value(clave);
        return w && w->isVisible() ? w : nullptr;
    };
    // Captures a copy of the host made while only abierta is set, which is the one member this
    // lambda calls.
    a.muestra = [a](const QString& clave, const std::function<QWidget*()>& fabrica) -> QWidget* {
        if (QWidget* w = a.abierta(clave)) {
            w->raise();
            w->activateWindow();
            return w;
        }
        // An empty factory or a factory that returns null leaves nothing shown and nothing stored
        // under the key.
        QWidget* w = fabrica ? fabrica() : nullptr;
        if (!w)
            return nullptr;
        // Deleting on close is what clears the QPointer, so the next muestra for this key builds a
        // new window.
        w->setAttribute(Qt::WA_DeleteOnClose);
        abiertas.insert(clave, w);
        w->show();
        return w;
    };
    return a;
}

std::shared_ptr<const db::RowSet> leeCatalogo(db::Database& db, const QString& sentencia, const QString& titulo,
                                              ui::Prompter& prompter)
{
    QString falla;
    {
        const ui::CursorEspera espera;
        try {
            // Returned while the CursorEspera still lives. Only DbError is caught; any other
            // exception passes through.
            return std::make_shared<const db::RowSet>(db.rows(sentencia));
        } catch (const db::DbError& e) {
            falla = db::causaMotor(e);
        }
    }
    // The message comes after the hourglass is gone.
    prompter.aviso(QStringLiteral("No se pudo leer el catálogo: ") + falla, titulo, ui::Prompter::Icono::Critico);
    return nullptr;
}

QWidget* MuestraCatalogo(Catalogo id, db::ProgramState& estado, ui::Prompter& prompter, const Anfitrion& anfitrion)
{
    const ConfigCatalogo& cfg = configuracion(id);
    // An open NOVEK window is only brought forward; its rows are not read again.
    if (auto* abierta = qobject_cast<FrmCatalogo*>(anfitrion.abierta(cfg.objeto)); abierta && id == Catalogo::NOVEK)
        return anfitrion.muestra(cfg.objeto, {});

    std::shared_ptr<const db::RowSet> filas;
    if (cfg.espera) {
        filas = leeCatalogo(estado.cnBase, cfg.sentencia, cfg.tituloMensajes, prompter);
    } else {
        try {
            filas = std::make_shared<const db::RowSet>(estado.cnBase.rows(cfg.sentencia));
        } catch (const db::DbError& e) {
            prompter.aviso(QStringLiteral("No se pudo leer el catálogo: ") + db::causaMotor(e), cfg.tituloMensajes,
                           ui::Prompter::Icono::Critico);
        }
    }
    // A failed read leaves an open window with its old rows.
    if (!filas)
        return nullptr;

    // The factory runs only when no visible window is kept under cfg.objeto. cfg refers into the
    // static list of configuraciones, so capturing it by reference holds.
    QWidget* w = anfitrion.muestra(cfg.objeto, [&]() -> QWidget* {
        return new FrmCatalogo(cfg, estado, prompter);
    });
    auto* frm = qobject_cast<FrmCatalogo*>(w);
    // A window under this key that is not a FrmCatalogo is returned as it is, without rows.
    if (!frm)
        return w;
    frm->carga(filas);
    ui::HabilitaBotones(2, frm);
    ui::ConfiguraBarra(frm, 0);
    // Buttons 1 to 4 follow the rows on every load.
    for (int i = 1; i <= 4; ++i)
        if (QAction* b = frm->barra()->boton(i))
            b->setEnabled(frm->navegador().total() > 0);
    cabeEnArea(frm);
    if (cfg.divisor > 0)
        coloca(frm, cfg.divisor, cfg.divisor);
    enfocaPrimera(frm->controles());
    return frm;
}

// Each of these only fixes the Catalogo id passed to MuestraCatalogo.
QWidget* MuestraCatEstados(db::ProgramState& e, ui::Prompter& p, const Anfitrion& a) { return MuestraCatalogo(Catalogo::Estados, e, p, a); }
QWidget* MuestraCatJurisd(db::ProgramState& e, ui::Prompter& p, const Anfitrion& a) { return MuestraCatalogo(Catalogo::Jurisd, e, p, a); }
QWidget* MuestraCatMpos(db::ProgramState& e, ui::Prompter& p, const Anfitrion& a) { return MuestraCatalogo(Catalogo::Mpos, e, p, a); }
QWidget* MuestraCatLocalidades(db::ProgramState& e, ui::Prompter& p, const Anfitrion& a) { return MuestraCatalogo(Catalogo::Localidades, e, p, a); }
QWidget* MuestraCatInst(db::ProgramState& e, ui::Prompter& p, const Anfitrion& a) { return MuestraCatalogo(Catalogo::Inst, e, p, a); }
QWidget* MuestraCatTUN(db::ProgramState& e, ui::Prompter& p, const Anfitrion& a) { return MuestraCatalogo(Catalogo::TUN, e, p, a); }
QWidget* MuestraCatMedicamentos(db::ProgramState& e, ui::Prompter& p, const Anfitrion& a) { return MuestraCatalogo(Catalogo::Medicamentos, e, p, a); }
QWidget* MuestraCatListaUno(db::ProgramState& e, ui::Prompter& p, const Anfitrion& a) { return MuestraCatalogo(Catalogo::ListaUno, e, p, a); }
QWidget* MuestraCatLista5(db::ProgramState& e, ui::Prompter& p, const Anfitrion& a) { return MuestraCatalogo(Catalogo::Lista5, e, p, a); }
QWidget* MuestraCatListaQZ(db::ProgramState& e, ui::Prompter& p, const Anfitrion& a) { return MuestraCatalogo(Catalogo::ListaQZ, e, p, a); }
QWidget* MuestraCatPrincCausas(db::ProgramState& e, ui::Prompter& p, const Anfitrion& a) { return MuestraCatalogo(Catalogo::PrincCausas, e, p, a); }
QWidget* MuestraCatProdMed(db::ProgramState& e, ui::Prompter& p, const Anfitrion& a) { return MuestraCatalogo(Catalogo::ProdMed, e, p, a); }
QWidget* MuestraCatNOVEK(db::ProgramState& e, ui::Prompter& p, const Anfitrion& a) { return MuestraCatalogo(Catalogo::NOVEK, e, p, a); }

} // namespace vel::catalogs
