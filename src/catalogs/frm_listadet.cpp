/*
 * The ICD-10 picker built on DialogoSeleccion: definicion gives its boxes, headers, widths and key
 * behaviour, sentenciaListaDet the rows it shows, and destinoListaDet the box a pick goes to for
 * each mode code. PreparaListadet creates the picker and reads the rows under a wait cursor;
 * MuestraListadet runs it modally. AsignaDatos is the accept path, writing the current code into
 * the target box before closing.
 */
#include "catalogs/frm_listadet.h"

#include "db/database.h"
#include "db/program_state.h"
#include "ui/campo.h"
#include "ui/espera.h"
#include "ui/prompter.h"

#include <QAbstractItemModel>
#include <QTableView>

namespace vel::catalogs {

namespace {

using Modo = ui::IndiceBusqueda::Modo;

const QString kTitulo = QStringLiteral("Catálogo de la Lista Detallada");
const QString kTituloMensajes = QStringLiteral("Catálogo de Lista Detallada");
// Index of the SIN_CAMPO column, the 14th expression of the query and the one headed " ".
constexpr int kColumnaOculta = 13;

} // namespace

std::optional<lookups::Destino> destinoListaDet(int iModoListaDet)
{
    // Mode 110 targets box 22 of the capture window and 120 its box 31; kListaDetSinDestino and
    // any other code give no target.
    switch (iModoListaDet) {
    case kListaDetAfeccion: return lookups::Destino{lookups::kFrmVelmorias, 22};
    case kListaDetPrincipal: return lookups::Destino{lookups::kFrmVelmorias, 31};
    default: return std::nullopt;
    }
}

// Sex '2' reads F, '1' M, anything else A. Each age limit splits into its first three characters
// and its last one, e.g. LINF '010A' gives EDAD_I '010' and CVE_EDI 'A'. Only codes of exactly
// four characters are read.
lookups::Sentencia sentenciaListaDet()
{
    // Flags count as set when their trimmed value is T, in either case, as
    // the catalogue's own engine compared them.
    return {QStringLiteral(
                "SELECT CAUSA, NOMBRE, "
                "CASE trim(LSEX) WHEN '2' THEN 'F' WHEN '1' THEN 'M' ELSE 'A' END AS LSEX, "
                "substr(trim(LINF), 1, 3) AS EDAD_I, substr(trim(LINF), -1, 1) AS CVE_EDI, "
                "substr(trim(LSUP), 1, 3) AS EDAD_F, substr(trim(LSUP), -1, 1) AS CVE_EDF, "
                "CASE WHEN upper(trim(TRIV)) = 'T' THEN 1 ELSE 0 END AS TRIV, "
                "CASE WHEN upper(trim(ERRAD)) = 'T' THEN 1 ELSE 0 END AS ERRAD, "
                "CASE WHEN upper(trim(NOTSEMANAL)) = 'T' THEN 1 ELSE 0 END AS NOTSEMANAL, "
                "CASE WHEN upper(trim(NIN)) = 'T' THEN 1 ELSE 0 END AS NIN, "
                "CASE WHEN upper(trim(NO_CBD)) = 'T' THEN 1 ELSE 0 END AS NO_CBD, "
                "CASE WHEN upper(trim(A)) = 'T' THEN 1 ELSE 0 END AS A, "
                "NULL AS SIN_CAMPO, KQ_MORTA, PRINMORTA "
                "FROM CATCIE10 WHERE length(CAUSA) = 4 ORDER BY CAUSA"),
            {}};
}

lookups::DefinicionDialogo FrmListadet::definicion()
{
    lookups::DefinicionDialogo d;
    d.nombre = QStringLiteral("frmListadet");
    d.titulo = kTitulo;
    d.tituloMarco = QString();
    d.tituloSinCoincidencias = kTituloMensajes;
    d.textoSinCoincidencias = QStringLiteral("No se encontro ningún registro....");
    d.formatoLeyenda = kTitulo + QStringLiteral(".  Registro: %1 de %2");
    // The code box searches by prefix over the code column, the description box by contained text
    // over the name column; each accepts only the characters listed.
    d.cajas = {
        {0, QStringLiteral("Clave :"), 4, 0, Modo::Prefijo, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ01234567890")},
        {1, QStringLiteral("Descripción :"), 250, 1, Modo::Contiene,
         QStringLiteral("ABCDEFGHIJKLMNÑOPQRSTUVWXYZ01234567890. ")},
    };
    d.encabezados = {QStringLiteral("Causa"),      QStringLiteral("Descripción"), QStringLiteral("Sexo"),
                     QStringLiteral("Edad Ini"),   QStringLiteral("Cve EDI"),     QStringLiteral("Edad Fin"),
                     QStringLiteral("Cve EDF"),    QStringLiteral("Trivial"),     QStringLiteral("Erradicada"),
                     QStringLiteral("Notif Sem"),  QStringLiteral("Notif Inm"),   QStringLiteral("Notif Def"),
                     QStringLiteral("Asterisco"),  QStringLiteral(" "),           QStringLiteral("KQ Morta"),
                     QStringLiteral("Princ Morta")};
    // One width per column, in header order: 16 each, matching the query's 16 columns.
    d.anchos = {600, 4000, 450, 750, 750, 750, 750, 550, 900, 765, 765, 765, 765, 900, 900, 900};
    d.reglas.vaciarMuestraTodo = true;
    // Esc is no key of the picker: it beeps and leaves it open.
    d.escCancela = false;
    d.escRejillaCancela = false;
    d.navegacion = true;
    d.leyendaRegistro = true;
    d.tamano = QSize(900, 560);
    return d;
}

FrmListadet::FrmListadet(int iModoListaDet, ui::Prompter& prompter, QWidget* parent, lookups::Destinos& destinos)
    : lookups::DialogoSeleccion(definicion(), iModoListaDet, prompter, parent, destinos)
{
    // Both boxes move on once full, as typing the fourth character of a code does.
    for (int i : {0, 1})
        caja(i)->setAvanzaAlLlenar(true);
    // The grid forgets hidden columns whenever its rows are replaced.
    const auto oculta = [this] { rejilla()->setColumnHidden(kColumnaOculta, true); };
    // Hiding is redone on both signals so the empty column stays hidden after every reload or
    // reordering.
    connect(modelo(), &QAbstractItemModel::modelReset, this, oculta);
    connect(modelo(), &QAbstractItemModel::layoutChanged, this, oculta);
    oculta();
}

void FrmListadet::AsignaDatos()
{
    // Cleared first, so escrito() reports only this attempt.
    escrito_ = false;
    const std::optional<QString> valor = seleccion().valor(0);
    // No current row: beep and the picker stays open.
    if (!valor) {
        prompter().beep();
        return;
    }
    // codigo() is the mode code given at construction.
    const std::optional<lookups::Destino> destino = destinoListaDet(codigo());
    if (destino) {
        // The box takes the code while the picker is still open, so that its
        // own change handling runs as for a typed code.
        if (!destinos().escribe(*destino, *valor)) {
            prompter().beep();
            return;
        }
        escrito_ = true;
        if (auto* w = qobject_cast<QWidget*>(destinos().objeto(*destino)); w && w->isEnabled())
            w->setFocus();
    }
    // A picker with no target closes too, having written nothing.
    accept();
}

std::unique_ptr<FrmListadet> PreparaListadet(int iModoListaDet, db::Database& db, ui::Prompter& prompter,
                                             QWidget* padre, lookups::Destinos& destinos)
{
    auto frm = std::make_unique<FrmListadet>(iModoListaDet, prompter, padre, destinos);
    QString error;
    lookups::Carga carga;
    {
        // The wait cursor covers only the read and is gone before any error box.
        ui::CursorEspera espera;
        carga = frm->carga(db, sentenciaListaDet(), &error);
    }
    if (carga == lookups::Carga::Fallo) {
        prompter.error(QStringLiteral("No se pudo leer el Catálogo de la Lista Detallada, verifique por favor.....\n\n") +
                           error,
                       kTituloMensajes);
        return nullptr;
    }
    return frm;
}

bool MuestraListadet(int iModoListaDet, db::ProgramState& estado, ui::Prompter& prompter, QWidget* padre)
{
    std::unique_ptr<FrmListadet> frm = PreparaListadet(iModoListaDet, estado.cnBase, prompter, padre);
    if (!frm)
        return false;
    // Accepting with no target closes the picker but returns false, since nothing was written.
    return frm->exec() == QDialog::Accepted && frm->escrito();
}

} // namespace vel::catalogs
