/*
 * The physicians catalogue window, which adds, changes and deletes as well as browsing. modo_ is
 * Consulta, Alta or Cambio; ponModo switches which frame, boxes and buttons are enabled, and the
 * grid and Esc behave by it. carga gives the rows to the Navegador (three search boxes, key NOVEK
 * plus CEDULA) and to the grid model. enBoton dispatches the toolbar: graba checks with
 * ChecaDatosMedicos, saves with GuardaMedico and reads the list again, and baja asks before
 * BorraMedico. Leaving a data box in an edit mode runs saleDeCaja. MuestraCatMedicos opens the
 * window or brings back one left in an add or change.
 */
#include "catalogs/frm_medicos.h"

#include "catalogs/configuracion.h"
#include "catalogs/imprime_catalogos.h"
#include "catalogs/medicos.h"
#include "catalogs/ventana_comun.h"
#include "db/database.h"
#include "db/program_state.h"
#include "lookups/descripciones.h"
#include "lookups/destinos.h"
#include "lookups/selecciona.h"
#include "ui/barra.h"
#include "ui/campo.h"
#include "ui/espera.h"
#include "ui/prompter.h"
#include "ui/rowset_model.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace vel::catalogs {

namespace {

using Busca = ui::IndiceBusqueda::Modo;

// Only these two navigator rules are set; every other field keeps its default.
ReglasNavegador reglas()
{
    ReglasNavegador r;
    r.guardado = Guardado::Persistente;
    r.filaTrasVaciar = FilaTrasVaciar::Guardada;
    return r;
}

// Every message of this window carries its title and the information icon.
void informa(ui::Prompter& p, const QString& texto)
{
    p.aviso(texto, kTituloMedicos, ui::Prompter::Icono::Informacion);
}

} // namespace

FrmMedicos::FrmMedicos(db::ProgramState& estado, ui::Prompter& prompter, QWidget* parent)
    : QWidget(parent), estado_(estado), prompter_(prompter), nav_({}, reglas())
{
    setObjectName(QStringLiteral("frmMedicos"));
    setWindowTitle(kTituloMedicos);
    construye();
}

FrmMedicos::~FrmMedicos() = default;

void FrmMedicos::construye()
{
    QWidget* pagina = armaVentana(this, QStringLiteral("MÉDICOS"), barra_);
    connect(barra_, &ui::BarraDatos::botonPulsado, this, &FrmMedicos::enBoton);
    auto* v = new QVBoxLayout(pagina);

    grid_ = creaGrid(pagina, modelo_);
    // Only in Consulta does a grid click move the navigator, so during an add or change the boxes
    // keep what was typed.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        if (sincronizando_ || i.row() < 0 || modo_ != Modo::Consulta)
            return;
        nav_.setActual(i.row());
        muestraActual();
    });
    v->addWidget(grid_, 1);

    fraDatos_ = new QGroupBox(pagina);
    fraDatos_->setObjectName(QStringLiteral("fraDatos"));
    auto* fd = new QFormLayout(fraDatos_);
    fd->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Each box gets this window as event filter for Esc, is stored in cajas_ by index and sits in
    // a row with its label; a widget given in junto takes the rest of the row, otherwise a stretch
    // does.
    auto agrega = [&](QFormLayout* f, QWidget* padre, int indice, const QString& etiqueta, int largo,
                      const QString& conjunto, QWidget* junto = nullptr) {
        ui::CampoTexto* c = creaCaja(padre, indice, largo, conjunto, prompter_);
        c->installEventFilter(this);
        cajas_.insert(indice, c);
        auto* l = new QLabel(etiqueta, padre);
        auto* h = new QHBoxLayout;
        h->addWidget(c);
        if (junto)
            h->addWidget(junto, 1);
        else
            h->addStretch();
        f->addRow(l, h);
        return c;
    };
    lblNovek_ = new QLabel(fraDatos_);
    lblNovek_->setObjectName(QStringLiteral("lblDatos_0"));
    lblNovek_->setFrameShape(QFrame::Box);
    lblNovek_->setAutoFillBackground(true);
    lblNovek_->setStyleSheet(QStringLiteral("background-color: #FFE0C0"));
    ui::CampoTexto* c0 = agrega(fd, fraDatos_, 0, QStringLiteral("NOVEK :"), 11, kCaracteresNovek, lblNovek_);
    agrega(fd, fraDatos_, 5, QStringLiteral("MEDICO :"), 60, kCaracteresNombre);
    agrega(fd, fraDatos_, 6, QStringLiteral("CEDULA  :"), 15, kCaracteresCedula);
    for (int i : {0, 5, 6})
        cajas_[i]->setAvanzaAlLlenar(true);
    // textChanged also fires on setText, so the description follows the rows muestraActual shows
    // as well as typing; an empty or blank code clears it.
    connect(c0, &QLineEdit::textChanged, this, [this](const QString& t) {
        const QString k = t.trimmed();
        lblNovek_->setText(k.isEmpty() ? QString() : lookups::BuscaDescNovek(estado_.cnBase, k).texto);
    });
    // The NOVEK picker opens on double-click only while adding and while box 0 is enabled.
    connect(c0, &ui::CampoTexto::dobleClic, this, [this] {
        if (modo_ == Modo::Alta && cajas_[0]->isEnabled())
            lookups::SeleccionaNovek(8, estado_, prompter_, this);
    });
    // Box 0 is registered as target 0 of this window, so a picker can write a NOVEK into it.
    lookups::Destinos::global().registra(lookups::kFrmMedicos, 0, c0);
    v->addWidget(fraDatos_);

    fraBuscar_ = new QGroupBox(QStringLiteral("Buscar por : "), pagina);
    fraBuscar_->setObjectName(QStringLiteral("fraBuscar"));
    auto* fb = new QFormLayout(fraBuscar_);
    fb->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Search boxes are 10, 19 and 20; only the NOVEK one moves on when full, and the CEDULA one
    // takes digits only.
    agrega(fb, fraBuscar_, 10, QStringLiteral("NOVEK  :"), 11, kCaracteresNovek)->setAvanzaAlLlenar(true);
    agrega(fb, fraBuscar_, 19, QStringLiteral("MEDICO :"), 60, kCaracteresNombre);
    agrega(fb, fraBuscar_, 20, QStringLiteral("CEDULA  :"), 15, QStringLiteral("0123456789"));
    // textEdited fires only on typing, so enBusqueda rewriting these boxes does not filter again.
    for (int i : {10, 19, 20})
        connect(cajas_[i], &QLineEdit::textEdited, this, [this, i] { enBusqueda(i); });
    v->addWidget(fraBuscar_);
    fraDatos_->setEnabled(false);
    // Leaving any box of cajas_ runs saleDeCaja with its index; other controls are ignored.
    alDejarControl(this, [this](QWidget* dejado) {
        for (auto it = cajas_.cbegin(); it != cajas_.cend(); ++it)
            if (it.value() == dejado)
                saleDeCaja(it.key());
    });
    // The width is the three grid columns' widths plus 80 pixels.
    ajustaTamano(this, barra_, pixeles(1605 + 6450 + 1695) + 80, 600);
}

void FrmMedicos::carga(std::shared_ptr<const db::RowSet> filas, bool conservaBusqueda)
{
    const db::RowSet& rs = *filas;
    // Searches are by NOVEK prefix, contained name text and CEDULA prefix; the key is NOVEK then
    // CEDULA, the order baja reads it in.
    nav_.setColumnas({{10, rs.column(QStringLiteral("NOVEK")), Busca::Prefijo},
                      {19, rs.column(QStringLiteral("NombreMed")), Busca::Contiene},
                      {20, rs.column(QStringLiteral("CEDULA")), Busca::Prefijo}},
                     {rs.column(QStringLiteral("NOVEK")), rs.column(QStringLiteral("CEDULA"))});
    // A reload that keeps the search leaves the boxes' text in place; a fresh load filters nothing
    // and empties them below.
    if (conservaBusqueda)
        nav_.recarga(filas);
    else
        nav_.carga(filas);
    modelo_->setRowSet(filas);
    modelo_->setEncabezados({QStringLiteral("NOVEK"), QStringLiteral("MEDICO"), QStringLiteral("CEDULA")});
    anchoColumna(grid_, 0, 1605, QStringLiteral("NOVEK"), 11);
    anchoColumna(grid_, 1, 6450, QStringLiteral("MEDICO"));
    anchoColumna(grid_, 2, 1695, QStringLiteral("CEDULA"), 15);
    if (!conservaBusqueda)
        for (int i : {10, 19, 20})
            cajas_[i]->clear();
    // Every load ends in browse mode, so a save, cancel or delete leaves the add or change.
    ponModo(Modo::Consulta);
    muestraActual();
}

void FrmMedicos::sincronizaGrid()
{
    sincronizando_ = true;
    muestraFilasDe(modelo_, nav_);
    sincronizando_ = false;
}

void FrmMedicos::muestraActual()
{
    const db::RowSet& rs = nav_.datos();
    // A null field shows empty.
    cajas_[0]->setText(nav_.textoDe(rs.column(QStringLiteral("NOVEK"))).trimmed());
    cajas_[5]->setText(nav_.textoDe(rs.column(QStringLiteral("NombreMed"))).trimmed());
    cajas_[6]->setText(nav_.textoDe(rs.column(QStringLiteral("CEDULA"))).trimmed());
    sincronizando_ = true;
    const int fila = nav_.actual();
    marcaFila(grid_, modelo_, fila);
    sincronizando_ = false;
    // With the 5th of 12 rows current the title reads "<title>.  Registro: 5 de 12".
    setWindowTitle(fila >= 0 ? QStringLiteral("%1.  Registro: %2 de %3").arg(kTituloMedicos).arg(fila + 1).arg(nav_.cuenta())
                             : kTituloMedicos);
}

void FrmMedicos::ponModo(Modo m)
{
    modo_ = m;
    const bool edita = m != Modo::Consulta;
    // A box or button that closes takes the keyboard with it: it goes to the
    // first control that stays open.
    QWidget* foco = QApplication::focusWidget();
    // Measured before the frames are disabled, since by then the focus may already have left them.
    const bool enDatos = fraDatos_->isAncestorOf(foco) || barra_->isAncestorOf(foco);
    ui::HabilitaBotones(edita ? 1 : 2, this);
    if (!edita)
        for (int i = 1; i <= 4; ++i)
            barra_->boton(i)->setEnabled(nav_.total() > 0);
    fraDatos_->setEnabled(edita);
    fraBuscar_->setEnabled(!edita);
    // In a change the key boxes, NOVEK and CEDULA, stay locked and only the name can be edited.
    cajas_[0]->setEnabled(m != Modo::Cambio);
    cajas_[6]->setEnabled(m != Modo::Cambio);
    if (!edita && enDatos)
        enfocaPrimera({cajas_[10], cajas_[19], cajas_[20], grid_});
}

bool FrmMedicos::recarga()
{
    auto filas = leeCatalogo(estado_.cnBase, kSentenciaMedicos, kTituloMedicos, prompter_);
    // A failed read leaves the window with the rows it had.
    if (!filas)
        return false;
    // The reread keeps the search the clerk had.
    carga(filas, true);
    return true;
}

// The whole list again with the search boxes emptied; emptying a box that
// held text undoes the search, so the row the last search step kept is
// current again and the first such box takes the focus.
void FrmMedicos::refresca()
{
    // The first search box that holds text, checked in the order 10, 19, 20.
    ui::CampoTexto* primera = nullptr;
    for (int i : {10, 19, 20})
        if (!primera && !cajas_[i]->text().isEmpty())
            primera = cajas_[i];
    // With no search text the reread alone is enough; a failed reread stops here.
    if (!recarga() || !primera)
        return;
    for (int i : {10, 19, 20})
        cajas_[i]->clear();
    nav_.refresca();
    nav_.vuelveAMarca();
    sincronizaGrid();
    muestraActual();
    primera->setFocus();
}

void FrmMedicos::pulsa(int boton) { barra_->pulsa(boton); }

void FrmMedicos::enBoton(int boton)
{
    try {
        bool ok = true;
        switch (boton) {
        case 1: ok = nav_.primero(); break;
        case 2: ok = nav_.anterior(); break;
        case 3: ok = nav_.siguiente(); break;
        case 4: ok = nav_.ultimo(); break;
        case 5: alta(); return;
        case 6: cambio(); return;
        case 7: refresca(); return;
        case 8: graba(); return;
        case 9: cancela(); return;
        case 11: baja(); return;
        case 12: ImprimeCatMedicos(estado_, prompter_); return;
        case 13: cierraVentana(this); return;
        default: return;
        }
        if (!ok)
            prompter_.beep();
        muestraActual();
    } catch (const db::DbError& e) {
        informa(prompter_, db::causaMotorSola(e));
    }
}

void FrmMedicos::alta()
{
    ponModo(Modo::Alta);
    // The boxes are emptied for the new physician and the NOVEK box takes the focus.
    for (int i : {0, 6, 5})
        cajas_[i]->clear();
    cajas_[0]->setFocus();
}

void FrmMedicos::cambio()
{
    // Without a current row there is nothing to change: beep only.
    if (nav_.actualOrigen() < 0) {
        prompter_.beep();
        return;
    }
    // The key of the row being changed goes to GuardaMedico, and the mark lets refresca come back
    // to this row.
    llave_ = nav_.llaveActual();
    nav_.guardaMarca();
    ponModo(Modo::Cambio);
    cajas_[5]->setFocus();
}

void FrmMedicos::graba()
{
    const DatosMedico d{cajas_[0]->text(), cajas_[5]->text(), cajas_[6]->text()};
    // A result means invalid data: an optional beep, its message, and the focus on the box it
    // names.
    if (auto r = ChecaDatosMedicos(estado_.cnBase, d, modo_ == Modo::Alta)) {
        if (r->beep)
            prompter_.beep();
        informa(prompter_, r->mensaje);
        cajas_.value(r->caja)->setFocus();
        return;
    }
    QStringList guardada;
    {
        const ui::CursorEspera espera;
        try {
            // GuardaMedico returns the key of the saved record, used below to find an added
            // physician.
            guardada = GuardaMedico(estado_.cnBase, d, modo_ == Modo::Alta, llave_);
        } catch (const db::DbError& e) {
            // The window stays in its add or change with what was typed.
            informa(prompter_, db::causaMotorSola(e));
            return;
        }
    }
    // An added physician is shown; after a change the list starts again at its first row.
    const bool alta = modo_ == Modo::Alta;
    // irALlave finds the new row in the reread list by its key.
    if (recarga() && alta) {
        nav_.irALlave(guardada);
        sincronizaGrid();
        muestraActual();
    }
}

void FrmMedicos::cancela()
{
    // Browse mode first, then the reread puts the stored values back into the boxes.
    ponModo(Modo::Consulta);
    recarga();
}

void FrmMedicos::baja()
{
    if (nav_.actualOrigen() < 0) {
        prompter_.beep();
        return;
    }
    if (!prompter_.consulta(QStringLiteral("¿Desea borrar el registro Actual?"), QStringLiteral("Atención"),
                            ui::Prompter::Icono::Pregunta))
        return;
    const QStringList llave = nav_.llaveActual();
    ResultadoBorrado r;
    {
        const ui::CursorEspera espera;
        // Key part 0 is NOVEK and part 1 CEDULA, in the order setColumnas gave.
        r = BorraMedico(estado_.cnBase, llave.value(0), llave.value(1));
    }
    // A physician still in use is not deleted and the list is left as it is; any other result
    // rereads it.
    if (r == ResultadoBorrado::EnUso) {
        prompter_.beep();
        informa(prompter_,
                QStringLiteral("El médico no se puede borrar, ya que tiene velmorias registradas, verifique por favor...."));
        return;
    }
    recarga();
}

void FrmMedicos::enBusqueda(int indice)
{
    const Navegador::Resultado r = nav_.cambiaTexto(indice, cajas_[indice]->text());
    // Nothing changed or no rows at all: the boxes, grid and data stay as they are, without a
    // message.
    if (r == Navegador::Resultado::SinCambio || r == Navegador::Resultado::SinFilas)
        return;
    // With no match the message is shown, then boxes and grid follow the navigator as for a
    // filter.
    if (r == Navegador::Resultado::SinCoincidencias)
        informa(prompter_, QStringLiteral("No se encontro ningun registro...."));
    for (int i : {10, 19, 20})
        if (cajas_[i]->text() != nav_.texto(i))
            cajas_[i]->setText(nav_.texto(i));
    sincronizaGrid();
    muestraActual();
    cajas_[indice]->setFocus();
}

bool FrmMedicos::saleDeCaja(int indice)
{
    // Checks run only in an add or change, and not again while the message box of a failed check
    // is up.
    if (modo_ == Modo::Consulta || validando_)
        return true;
    ui::CampoTexto* c = cajas_.value(indice);
    // A non-blank CEDULA is padded by rellenaCedula and always accepted.
    if (indice == 6 && !c->text().trimmed().isEmpty()) {
        // Written by the program: the padded box does not move the focus on.
        c->setText(rellenaCedula(c->text()));
        return true;
    }
    if (indice == 0 && !c->text().trimmed().isEmpty()) {
        // The NOVEK is trimmed and must have a description in the database.
        c->setText(c->text().trimmed());
        const lookups::Descripcion d = lookups::BuscaDescNovek(estado_.cnBase, c->text());
        if (d.encontrada())
            return true;
        validando_ = true;
        prompter_.beep();
        informa(prompter_, QStringLiteral("La NOVEK no es correcta, verifique por favor....."));
        validando_ = false;
        if (c->isEnabled())
            QTimer::singleShot(0, c, [c] { c->setFocus(); });
        return false;
    }
    return true;
}

void FrmMedicos::preguntaEsc()
{
    if (prompter_.consulta(QStringLiteral("Se perderan los cambios hechos al registro actual.\n\n¿Desea terminar esta operación?"),
                           kTituloMedicos, ui::Prompter::Icono::Pregunta))
        cancela();
}

bool FrmMedicos::eventFilter(QObject* o, QEvent* e)
{
    // Esc in any box of cajas_ asks before leaving an add or change and goes no further; other
    // keys pass on.
    for (auto it = cajas_.begin(); it != cajas_.end(); ++it) {
        if (it.value() != o)
            continue;
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape
            && modo_ != Modo::Consulta) {
            preguntaEsc();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void FrmMedicos::keyPressEvent(QKeyEvent* e)
{
    // Esc anywhere else in the window does the same while adding or changing.
    if (e->key() == Qt::Key_Escape && modo_ != Modo::Consulta) {
        preguntaEsc();
        return;
    }
    QWidget::keyPressEvent(e);
}

QWidget* MuestraCatMedicos(db::ProgramState& estado, ui::Prompter& prompter, const Anfitrion& anfitrion)
{
    const QString clave = QStringLiteral("frmMedicos");
    // A window already open in an add or change is brought forward as it is, without rereading, so
    // the typed data stays.
    if (auto* abierta = qobject_cast<FrmMedicos*>(anfitrion.abierta(clave));
        abierta && abierta->modo() != FrmMedicos::Modo::Consulta)
        return anfitrion.muestra(clave, {});
    std::shared_ptr<const db::RowSet> filas;
    {
        // The status message stays while the list is read.
        const MensajeTemporal mensaje(estado, QStringLiteral("Un momento por favor....."));
        filas = leeCatalogo(estado.cnBase, kSentenciaMedicos, kTituloMedicos, prompter);
    }
    if (!filas)
        return nullptr;
    auto* frm = qobject_cast<FrmMedicos*>(
        anfitrion.muestra(clave, [&]() -> QWidget* { return new FrmMedicos(estado, prompter); }));
    if (!frm)
        return nullptr;
    ui::ConfiguraBarra(frm, 0);
    // Loading puts the window in browse mode with the search boxes empty.
    frm->carga(filas);
    cabeEnArea(frm);
    coloca(frm, 2, 16);
    enfocaPrimera({frm->caja(0), frm->caja(5), frm->caja(6), frm->caja(10), frm->caja(19), frm->caja(20)});
    return frm;
}

} // namespace vel::catalogs
