/*
 * The attendance-sheet window. It reads sheets through rs_ and shows the current one in its text
 * boxes, its two date boxes and four lists, and the toolbar adds, changes and deletes sheets. Each
 * edit follows the same path: hojaActual gathers the boxes into a Hoja, a rule changes a copy, and
 * aplicaHoja writes back only what differs, in ordenEscritura's order. modo_ decides which buttons
 * and frames are enabled, and any mode other than browsing asks before it is abandoned. Long
 * readings run through leeConjunto, which lets the clerk cancel and keep the set read before.
 * Database errors from toolbar actions are caught at the two click handlers and shown by
 * muestraErrorBarra.
 */
#include "capture/frm_velmorias.h"

#include "capture/almacen.h"
#include "capture/cajas.h"
#include "capture/lista_hija.h"
#include "db/database.h"
#include "db/fechas.h"
#include "db/program_state.h"
#include "ui/barra.h"
#include "ui/espera.h"
#include "ui/general.h"
#include "ui/prompter.h"
#include "ui/trabajo.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScopeGuard>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>

namespace vel::capture {

namespace {

const QString kTitulo = QStringLiteral("Hoja de Velmorias");
const QString kLeyendo = QStringLiteral("Leyendo las hojas, espere por favor......");

// Boxes in the order code writes them: each governing box before the boxes
// that depend on it, the list entry boxes last.
const std::vector<Caja>& ordenEscritura()
{
    // Built once, on the first call; every write pass walks this same list.
    static const std::vector<Caja> orden = [] {
        std::vector<Caja> o;
        for (int i : {5, 6, 0})
            o.push_back(Caja::txt(i));
        o.push_back(Caja::msk(2));
        for (int i : {59, 60, 61, 15, 10, 8, 62, 2, 4, 11, 28, 13, 3, 14, 29, 23, 1, 12, 31, 20, 21, 30})
            o.push_back(Caja::txt(i));
        o.push_back(Caja::msk(0));
        for (int i : {19, 35, 24, 25, 26, 27, 22, 17, 65, 18})
            o.push_back(Caja::txt(i));
        return o;
    }();
    return orden;
}

// Qt sets WA_ForceDisabled only on a widget disabled by itself, not on one disabled through its
// parent. A box inside a disabled frame therefore still counts as enabled here.
bool propioHabilitado(const QWidget* w)
{
    return !w->testAttribute(Qt::WA_ForceDisabled);
}

} // namespace

FrmVelmorias::FrmVelmorias(db::ProgramState& estado, ui::Prompter& prompter, QWidget* parent)
    : QWidget(parent),
      estado_(estado),
      prompter_(prompter),
      reglas_(estado, prompter),
      salidas_(reglas_),
      listasHoja_(salidas_),
      rs_(estado.cnBase),
      listas_(estado.cnBase)
{
    // The boxes reach the window's state and the Esc question only through these hooks.
    anfitrion_.editando = [this] { return editando(); };
    anfitrion_.tecleo = [this] { bTecleo_ = true; };
    anfitrion_.preguntaEsc = [this] { return preguntaTerminar(); };
    anfitrion_.beep = [this] { prompter_.beep(); };
    construye();
    conectaEventos();
    ui::ConfiguraBarra(this, 0);
    ui::HabilitaBotones(2, this);
    // The four edited flags start false (the lists show stored rows).
    listas_.setTodasEditadas(false);
}

FrmVelmorias::~FrmVelmorias() = default;

// --- Opening -----------------------------------------------------------------

bool FrmVelmorias::AbreCaptura()
{
    // Editing and the clerk says No: the edit stays and the window counts as open.
    if (editando() && !preguntaTerminar())
        return true;
    ui::CursorEspera espera;
    try {
        // Cancelar: the window does not open, or keeps the sheets it had.
        if (!leeConjunto(QStringLiteral("Un momento por favor....."),
                         [this] { AbreRsVelmorias(RsVelmorias::Orden::NovekFechaFolio); }))
            return false;
        ponModo(Modo::Consulta);
        LlenaDatos();
        ui::ConfiguraBarra(this, 0);
    } catch (const db::DbError& e) {
        // The status message is cleared on both the error path and the success path.
        estado_.setMensaje(QString());
        prompter_.aviso(QString::number(e.code()) + QStringLiteral(" - ") + QLatin1Char('\n') + db::causaMotor(e),
                        QStringLiteral("Velmorias"), ui::Prompter::Icono::Informacion);
        return false;
    }
    estado_.setMensaje(QString());
    return true;
}

void FrmVelmorias::AbreRsVelmorias(RsVelmorias::Orden orden)
{
    rs_.abre(orden);
}

void FrmVelmorias::AbreRsVelmorias(ui::FuenteHojas fuente)
{
    rs_.abre(std::move(fuente));
}

bool FrmVelmorias::leeConjunto(const QString& texto, const std::function<void()>& lee)
{
    // A million sheets take a while on a slow disk or without the order's
    // index: the window stays painted and "Cancelar" stops the reading.
    ui::TrabajoLargo trabajo(estado_, texto);
    // A cancelled reading surfaces as a DbError. It becomes false only when trabajo reports the
    // cancellation; any other failure is rethrown to the caller.
    trabajo.vigila(estado_.cnBase);
    trabajo.conservaMemoria();
    try {
        lee();
    } catch (const db::DbError&) {
        if (trabajo.cancelado())
            return false;
        throw;
    }
    return true;
}

// --- Boxes -------------------------------------------------------------------

void FrmVelmorias::ponTexto(Caja caja, const QString& texto)
{
    if (caja.tipo == Caja::Tipo::Fecha) {
        // Writes only when the text differs, so an equal value leaves the box untouched.
        if (FechaCaptura* f = mskDatos(caja.indice); f && f->texto() != texto)
            f->ponTexto(texto);
        return;
    }
    if (CajaCaptura* c = txtDatos(caja.indice); c && c->text() != texto)
        c->setText(texto);
}

QString FrmVelmorias::texto(Caja caja) const
{
    if (caja.tipo == Caja::Tipo::Fecha) {
        const FechaCaptura* f = mskDatos(caja.indice);
        return f ? f->texto() : QString();
    }
    const CajaCaptura* c = txtDatos(caja.indice);
    return c ? c->text() : QString();
}

Hoja FrmVelmorias::hojaActual(bool conListas)
{
    Hoja h;
    for (int i = 0; i < Hoja::kCajas; ++i) {
        // A null entry in txt_ leaves that box's Hoja defaults in place.
        if (const CajaCaptura* c = txtDatos(i)) {
            h.txt(i) = c->text();
            h.txtHabilitada[static_cast<size_t>(i)] = propioHabilitado(c);
        }
    }
    h.msk(0) = mskDatos(0)->texto();
    h.msk(2) = mskDatos(2)->texto();
    h.fraDatos = {propioHabilitado(fraDatos_[0]), propioHabilitado(fraDatos_[1])};
    const EstadoModo e = estadoDe(modo_);
    h.bAlta = e.bAlta;
    h.bCambio = e.bCambio;
    // The long-stay flags travel with the sheet so the rules see them, and aplicaHoja copies them
    // back.
    h.bPreguntaEstancia = bPreguntaEstancia_;
    h.sEstancia = sEstancia_;
    for (auto it = lbl_.cbegin(); it != lbl_.cend(); ++it)
        h.lblDatos.insert(it.key(), it.value()->text());
    // The four lists come from the work tables in the database, not from the grids.
    if (conListas)
        leeListasTrabajo(estado_.cnBase, h);
    return h;
}

void FrmVelmorias::aplicaHoja(const Hoja& antes, const Hoja& despues)
{
    // The rule ran the reactions of what it wrote.
    const bool previo = escribiendo_;
    // The previous value is saved and restored by the scope guard, even on an exception, so nested
    // writes keep the outer state.
    escribiendo_ = true;
    const auto fin = qScopeGuard([this, previo] { escribiendo_ = previo; });
    for (const Caja& caja : ordenEscritura()) {
        if (caja.tipo == Caja::Tipo::Fecha) {
            if (despues.msk(caja.indice) != antes.msk(caja.indice))
                ponTexto(caja, despues.msk(caja.indice));
            continue;
        }
        const int i = caja.indice;
        // Enabling changes only on a transition, so a box whose state did not change is not
        // touched.
        const bool abre = despues.habilitada(i) && !antes.habilitada(i);
        const bool cierra = !despues.habilitada(i) && antes.habilitada(i);
        if (abre)
            ui::HabilitaCampo(txtDatos(i));
        // Closing empties the box; a closed box may still show a marker (999).
        if (cierra)
            ui::DeshabilitaCampo(txtDatos(i));
        // The comparison runs after any closing, which empties the box. A value still present in
        // despues, such as the 999 marker, is then written back.
        if (despues.txt(i) != texto(caja))
            ponTexto(caja, despues.txt(i));
    }
    for (int i = 0; i < 2; ++i)
        if (despues.fraDatos[static_cast<size_t>(i)] != antes.fraDatos[static_cast<size_t>(i)])
            fraDatos_[static_cast<size_t>(i)]->setEnabled(despues.fraDatos[static_cast<size_t>(i)]);
    for (auto it = despues.lblDatos.cbegin(); it != despues.lblDatos.cend(); ++it)
        if (QLabel* l = lblDatos(it.key()); l && l->text() != it.value())
            l->setText(it.value());
    // The flags are copied whether or not they changed.
    bPreguntaEstancia_ = despues.bPreguntaEstancia;
    sEstancia_ = despues.sEstancia;
}

void FrmVelmorias::abreDependientes()
{
    for (int i : cajasDependientes())
        ui::HabilitaCampo(txtDatos(i));
}

void FrmVelmorias::cierraDependientes()
{
    for (int i : cajasDependientes())
        ui::DeshabilitaCampo(txtDatos(i));
}

void FrmVelmorias::habilitaEdicionCabecera(bool activo)
{
    mskDatos(0)->setEnabled(activo);
    for (int i = 24; i <= 27; ++i)
        txtDatos(i)->setEnabled(activo);
}

void FrmVelmorias::ponModo(Modo modo)
{
    modo_ = modo;
    const EstadoModo e = estadoDe(modo);
    // The toolbar buttons come from the mode's table; the frames follow below.
    ui::HabilitaBotones(e.botones, this);
    // While browsing only the toolbar acts: the keyboard goes there, where it
    // shows, before the frames are disabled (a disabled box would drop it out
    // of the window, and with it every key of the toolbar).
    if (modo == Modo::Consulta)
        enfocaBarra();
    fraDatos_[0]->setEnabled(e.cabecera);
    fraDatos_[1]->setEnabled(e.datos);
}

void FrmVelmorias::enfocaBarra()
{
    // Already on the toolbar: nothing to move or remember.
    if (barra_->tieneFoco())
        return;
    // The keyboard of another window stays there; this window's own, or
    // its frame's in the work area, comes to the toolbar.
    const QWidget* foco = QApplication::focusWidget();
    // Inside a work-area subwindow, the frame counts as part of this window.
    const QWidget* marco = parentWidget() ? parentWidget() : this;
    // The keyboard belongs to some other window, so it is left there.
    if (foco && isVisible() && foco != marco && !marco->isAncestorOf(foco))
        return;
    barra_->enfoca();
    // Remembered so the keyboard comes back to the toolbar after a message or another window.
    foco_.recuerda();
}

// --- Record display ------------------------------------------------------------

void FrmVelmorias::LlenaDatos()
{
    // With an empty set the boxes keep whatever they show.
    if (rs_.RecordCount() <= 0)
        return;
    olvidaJuicios();
    const QVariantList fila = rs_.actual();
    // A box whose text changes looks up its label and the labels looked up
    // within it; a label whose keys all kept their texts is this sheet's already.
    for (const auto& [caja, valor] : textosRegistro(estado_.cnBase, fila))
        ponTexto(caja, valor);
    // Passing true clears the edited flags, since the lists now show stored rows.
    refrescaListas(true);
}

void FrmVelmorias::LimpiaCampos()
{
    olvidaJuicios();
    for (int i : cajasLimpiaCampos())
        ponTexto(Caja::txt(i), QString());
    refrescaListas(false);
}

void FrmVelmorias::Actualiza_Ubicacion()
{
    qlonglong hoy = 0;
    try {
        hoy = estado_.cnBase
                  .scalar(QStringLiteral("SELECT count(*) FROM VELMORIAS WHERE FEC_CREA = ?"),
                          {db::aIso(reglas_.hoy())})
                  .toLongLong();
    } catch (const db::DbError&) {
        // The caption still shows the position; the count stays 0.
    }
    // Example caption: "Hoja de Velmorias.  Registro: 3 de 120     Velmorias Capturadas en el día:
    // 5".
    setWindowTitle(kTitulo + QStringLiteral(".  Registro: ") + QString::number(rs_.AbsolutePosition()) +
                   QStringLiteral(" de ") + QString::number(rs_.RecordCount()) +
                   QStringLiteral("     Velmorias Capturadas en el d\u00eda: ") + QString::number(hoy));
}

// --- Lists -----------------------------------------------------------------------

ui::LlaveHoja FrmVelmorias::llaveCajas() const
{
    // The key of the shown sheet: boxes 5 and 6 and the discharge date box, converted to ISO.
    return {texto(Caja::txt(5)), texto(Caja::txt(6)), db::textoAIso(texto(Caja::msk(2)))};
}

void FrmVelmorias::refrescaListas(bool limpiaBanderas)
{
    for (Lista l : {Lista::Afecciones, Lista::Procedimientos, Lista::Medicos, Lista::Medicamentos}) {
        if (limpiaBanderas)
            listas_.setEditada(l, false);
        refrescaGrid(l);
    }
}

void FrmVelmorias::refrescaGrid(Lista l)
{
    const VistaLista vista = listas_.refresca(l, llaveCajas());
    ListaHija* w = lista(l);
    w->muestra(vista);
    if (vista.fallo) {
        prompter_.aviso(QStringLiteral("No se pudo leer la lista de %1:\n%2")
                            .arg(defLista(l).grid.mid(3).toLower(), vista.error),
                        kTitulo, ui::Prompter::Icono::Informacion);
    } else if (l == Lista::Afecciones) {
        // The under-five questions follow the conditions list.
        const Hoja antes = hojaActual(false);
        Hoja h = antes;
        const int col = vista.filas.column(QStringLiteral("AFECCION"));
        const int num = vista.filas.column(QStringLiteral("NUMAFEC"));
        for (int r = 0; r < vista.filas.size(); ++r)
            h.afecciones.push_back({vista.filas.value(r, num).toInt(), vista.filas.text(r, col)});
        capture::ValidaIRAEDA(h);
        // The descriptions of the under-five answers follow them.
        for (int i : {20, 21, 30})
            if (h.txt(i) != antes.txt(i))
                salidas_.reaccion().reacciona(h, i);
        aplicaHoja(antes, h);
    }
    // With rows, the row-change handler runs for the current row; an empty list clears its entry
    // box.
    if (w->filas() > 0)
        w->RowColChange();
    else
        ponTexto(Caja::txt(defLista(l).cajaEntrada), QString());
}

void FrmVelmorias::agregaEnLista(Lista l, const QVariantList& valores)
{
    // The flag is set before the change, so even a failed edit marks the list as edited. The grid
    // is refreshed in either case.
    listas_.setEditada(l, true);
    try {
        listas_.agrega(l, valores);
    } catch (const db::DbError& e) {
        muestraErrorBarra(e);
    }
    refrescaGrid(l);
}

bool FrmVelmorias::reemplazaEnLista(Lista l, int fila, const QVariantList& valores)
{
    listas_.setEditada(l, true);
    bool hecho = false;
    try {
        hecho = listas_.reemplaza(l, fila, valores);
    } catch (const db::DbError& e) {
        muestraErrorBarra(e);
    }
    refrescaGrid(l);
    return hecho;
}

bool FrmVelmorias::quitaDeLista(Lista l, int fila)
{
    listas_.setEditada(l, true);
    bool hecho = false;
    try {
        hecho = listas_.quita(l, fila);
    } catch (const db::DbError& e) {
        muestraErrorBarra(e);
    }
    refrescaGrid(l);
    return hecho;
}

// --- Toolbar -----------------------------------------------------------------------

void FrmVelmorias::muestraErrorBarra(const db::DbError& e)
{
    // A duplicate key gets its own message; every other error shows its code and the engine's
    // cause.
    if (e.isDuplicateKey())
        prompter_.aviso(QStringLiteral("Los Datos de este Registro ya existen, verifique por favor.....\n"
                                       "verifique por favor....."),
                        kTitulo, ui::Prompter::Icono::Informacion);
    else
        prompter_.aviso(QString::number(e.code()) + QStringLiteral(" -- ") + db::causaMotor(e), kTitulo,
                        ui::Prompter::Icono::Informacion);
}

void FrmVelmorias::tbrDatos_ButtonClick(int boton)
{
    try {
        switch (boton) {
        // First, Previous, Next and Last.
        case 1: case 2: case 3: case 4:
            navega(boton);
            break;
        case 5:
            altas();
            break;
        case 6:
            cambios();
            break;
        case 8:
            grabar();
            break;
        case 9:
            cancelar();
            break;
        case 11:
            bajas();
            break;
        case 13:
            close();
            break;
        default:
            break;  // Refrescar, Buscar and Imprimir do nothing here
        }
    } catch (const db::DbError& e) {
        muestraErrorBarra(e);
    }
}

void FrmVelmorias::navega(int boton)
{
    const int n = rs_.RecordCount();
    switch (boton) {
    case 1:
        // An empty set beeps and leaves the boxes as they are.
        if (n <= 0) {
            prompter_.beep();
            return;
        }
        rs_.MoveFirst();
        break;
    case 2:
        // Example: on the first sheet, Previous passes the start, beeps and goes back to the first
        // sheet.
        if (!rs_.bof())
            rs_.MovePrevious();
        if (rs_.bof() && n > 0) {
            prompter_.beep();
            rs_.MoveFirst();
        }
        break;
    case 3:
        if (!rs_.eof())
            rs_.MoveNext();
        // Likewise, Next past the last sheet beeps and stays on the last one.
        if (rs_.eof() && n > 0) {
            prompter_.beep();
            rs_.MoveLast();
        }
        break;
    case 4:
        if (n <= 0) {
            prompter_.beep();
            return;
        }
        rs_.MoveLast();
        break;
    }
    Actualiza_Ubicacion();
    LlenaDatos();
}

void FrmVelmorias::altas()
{
    // Arms the long-stay question for this new sheet.
    bPreguntaEstancia_ = true;
    ponModo(Modo::Alta);
    habilitaEdicionCabecera(true);
    LimpiaCampos();
    // Only the admission date box is blanked here; it and boxes 24 to 27 are the header boxes
    // opened above.
    ponTexto(Caja::msk(0), Hoja::kFechaVacia);
    bTecleo_ = false;
    // The dependent boxes stay closed until the boxes that govern them are filled.
    cierraDependientes();
    foco_.enfoca(txtDatos(5));
}

void FrmVelmorias::cambios()
{
    bPreguntaEstancia_ = true;
    // The question is armed even when there is no sheet to change.
    if (rs_.RecordCount() == 0)
        return;
    const auto llave = rs_.llaveActual();
    // Thrown as a DbError, so the click handler shows it like a database error.
    if (!llave)
        throw db::DbError(db::DbError::Kind::Other, 0, QStringLiteral("No hay registro actual."));
    // The key grabar uses to modify this sheet and to show it again afterwards.
    vMarcador_ = llave;
    ponModo(Modo::Cambio);
    habilitaEdicionCabecera(true);
    foco_.enfoca(txtDatos(59));

    auto abre = [this](int i) { ui::HabilitaCampo(txtDatos(i)); };
    auto cierra = [this](int i) { ui::DeshabilitaCampo(txtDatos(i)); };
    const QString derhab = texto(Caja::txt(11));
    // Box 11 decides boxes 28 and 13: "8" opens both, "G" opens only 28, and anything else closes
    // both.
    if (derhab == QLatin1String("8")) {
        abre(28);
        abre(13);
    } else if (derhab == QLatin1String("G")) {
        abre(28);
        cierra(13);
    } else {
        cierra(28);
        cierra(13);
    }
    if (texto(Caja::txt(3)) == QLatin1String("3")) {
        cierra(14);
        cierra(29);
    } else {
        abre(14);
        abre(29);
    }
    // Box 1 is decided before box 12, which reads it. A box 1 that was just closed is empty, so
    // box 12 closes too.
    if (texto(Caja::txt(23)) == QLatin1String("5"))
        abre(1);
    else
        cierra(1);
    if (texto(Caja::txt(1)) == QLatin1String("2"))
        abre(12);
    else
        cierra(12);
}

void FrmVelmorias::grabar()
{
    // Optional so the busy pointer can be dropped before the clerk is asked.
    std::optional<ui::CursorEspera> espera(std::in_place);
    // No saving while any list failed to read; the lists must be read again first.
    if (listas_.algunaFallida()) {
        prompter_.aviso(QStringLiteral("No se pudieron leer las listas de la hoja; no se puede grabar hasta "
                                       "que se lean de nuevo."),
                        kTitulo, ui::Prompter::Icono::Informacion);
        return;
    }
    const Hoja antes = hojaActual(true);
    Hoja h = antes;
    // The rules may change boxes even when they refuse the sheet, so the changes are written back
    // before the refusal is checked.
    const Verificacion v = reglas_.ChecaDatos_Velmorias(h);
    aplicaHoja(antes, h);
    if (v.rechazada) {
        if (v.foco)
            foco_.enfoca(widgetDe(*v.foco));
        return;
    }

    if (modo_ == Modo::Alta) {
        try {
            // Stored with reglas_.hoy(), the same day Actualiza_Ubicacion counts.
            Alta_Velmoria(estado_.cnBase, h, reglas_.hoy());
        } catch (const db::DbError& e) {
            prompter_.aviso(QString::number(e.code()) + QStringLiteral(" - ") + db::causaMotor(e),
                            QStringLiteral("Velmorias"), ui::Prompter::Icono::Informacion);
            return;
        }
        // Taken from the saved sheet so the new reading can include it.
        const ui::LlaveHoja llave = llaveDe(h);
        espera.reset();  // the clerk answers with the normal pointer
        if (prompter_.consulta(QStringLiteral("Velmoria Guardada, \u00bfContinuar Captura?"),
                               QStringLiteral("Atenci\u00f3n"), ui::Prompter::Icono::Pregunta)) {
            bPreguntaEstancia_ = true;
            try {
                // Cancelar keeps the sheets read before; the stored one shows at the next reading.
                leeConjunto(kLeyendo, [&] { rs_.Requery(llave); });
            } catch (const db::DbError& e) {
                muestraErrorBarra(e);
            }
            Actualiza_Ubicacion();
            ponModo(Modo::Alta);
            habilitaEdicionCabecera(true);
            ponTexto(Caja::msk(0), Hoja::kFechaVacia);
            cierraDependientes();
            listas_.setTodasEditadas(false);
            LimpiaCampos();
            foco_.enfoca(txtDatos(6));
            return;
        }
        // Not continuing: the window reads the set again and returns to browsing.
        regresaAConsulta(llave, vMarcador_);
        return;
    }
    // A change is saved only when Cambios remembered a key.
    if (modo_ == Modo::Cambio && vMarcador_) {
        try {
            ModificaVelmoria(estado_.cnBase, h, *vMarcador_);
        } catch (const db::DbError& e) {
            muestraErrorBarra(e);
            return;
        }
        regresaAConsulta(vMarcador_, vMarcador_);
    }
}

void FrmVelmorias::regresaAConsulta(const std::optional<ui::LlaveHoja>& guardada,
                                    const std::optional<ui::LlaveHoja>& mostrar)
{
    // A failed reading is shown, but the window still returns to browsing and fills its boxes.
    try {
        leeConjunto(kLeyendo, [&] { rs_.Requery(guardada); });
    } catch (const db::DbError& e) {
        muestraErrorBarra(e);
    }
    // Placed on the sheet to show only when the set has rows and a key was given.
    if (rs_.RecordCount() > 0 && mostrar)
        rs_.localiza(*mostrar);
    Actualiza_Ubicacion();
    ponModo(Modo::Consulta);
    habilitaEdicionCabecera(false);
    try {
        LlenaDatos();
    } catch (const db::DbError& e) {
        muestraErrorBarra(e);
    }
    abreDependientes();
}

void FrmVelmorias::cancelar()
{
    ui::CursorEspera espera;
    // Browsing mode first, then the shown sheet's stored values replace the edit.
    ponModo(Modo::Consulta);
    try {
        LlenaDatos();
    } catch (const db::DbError& e) {
        muestraErrorBarra(e);
    }
    abreDependientes();
    habilitaEdicionCabecera(false);
}

void FrmVelmorias::bajas()
{
    if (!prompter_.consulta(QStringLiteral("\u00bfDesea borrar el registro Actual?"), QStringLiteral("Atenci\u00f3n"),
                            ui::Prompter::Icono::Pregunta))
        return;
    const auto llave = rs_.llaveActual();
    if (!llave) {
        prompter_.beep();
        return;
    }
    // If the deletion throws, the click handler shows the error and the window is left as it was.
    BorraVelmoria(estado_.cnBase, *llave);
    // The deletion is committed. Until every sheet is read again in
    // discharge order, and if the clerk stops that reading or it fails, the
    // window keeps the sheets it had without this one, on the one after it.
    rs_.quitaActual();
    bool leido = false;
    try {
        leido = leeConjunto(kLeyendo, [this] { AbreRsVelmorias(RsVelmorias::Orden::FechaFolio); });
    } catch (const db::DbError& e) {
        muestraErrorBarra(e);
    }
    // No sheets left: every box is emptied, including both date boxes and boxes 5 and 65.
    if (rs_.RecordCount() < 1) {
        LimpiaCampos();
        ponTexto(Caja::msk(0), Hoja::kFechaVacia);
        ponTexto(Caja::msk(2), Hoja::kFechaVacia);
        cierraDependientes();
        ponTexto(Caja::txt(5), QString());
        ponTexto(Caja::txt(65), QString());
    } else {
        // Only a fresh reading starts again at the first sheet; otherwise the window stays on the
        // sheet after the deleted one.
        if (leido)
            rs_.MoveFirst();
        LlenaDatos();
    }
    Actualiza_Ubicacion();
    ponModo(Modo::Consulta);
}

void FrmVelmorias::tbrDatos_ButtonMenuClick(int item)
{
    const ui::GanchosConsulta& g = ui::ganchosConsulta();
    try {
        switch (item) {
        case 1: {
            // A filter needs sheets to filter and a filter hook; a null result means the clerk
            // gave up.
            if (rs_.RecordCount() <= 0 || !g.filtrarHojas)
                return;
            const auto fuente = g.filtrarHojas(this);
            if (!fuente)
                return;
            if (!leeConjunto(kLeyendo, [&] { AbreRsVelmorias(*fuente); }))
                return;
            Actualiza_Ubicacion();
            LlenaDatos();
            break;
        }
        case 2:
            // Cancelar: the sheets shown stay, filter and place.
            if (!leeConjunto(kLeyendo, [this] { AbreRsVelmorias(RsVelmorias::Orden::NovekCedulaFechaFolio); }))
                return;
            // A new order starts at its first sheet.
            if (rs_.RecordCount() > 0)
                rs_.MoveFirst();
            Actualiza_Ubicacion();
            LlenaDatos();
            break;
        case 3:
            if (g.exportar)
                g.exportar(this);
            break;
        default:
            break;
        }
    } catch (const db::DbError& e) {
        muestraErrorBarra(e);
    }
}

bool FrmVelmorias::preguntaTerminar()
{
    if (!editando())
        return true;
    if (!prompter_.consulta(QStringLiteral("Se perderan los cambios hechos al registro actual.\n\n"
                                           "\u00bfDesea terminar esta operaci\u00f3n?"),
                            kTitulo, ui::Prompter::Icono::Pregunta))
        return false;
    // Button 9 is Cancelar, which returns to browsing and shows the stored sheet.
    tbrDatos_ButtonClick(9);
    return true;
}

void FrmVelmorias::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Only the first showing fits the frame to the work area; later showings keep whatever size
    // the clerk set.
    if (mostrada_)
        return;
    mostrada_ = true;
    // The sheet opens over the whole work area, its layout the same for every sheet.
    if (auto* marco = qobject_cast<QMdiSubWindow*>(parentWidget()); marco && marco->mdiArea())
        marco->setGeometry(QRect(QPoint(0, 0), marco->mdiArea()->viewport()->size()));
}

void FrmVelmorias::closeEvent(QCloseEvent* e)
{
    // Closing during an edit asks first; a No keeps both the window and the edit.
    if (editando() && !preguntaTerminar()) {
        e->ignore();
        return;
    }
    e->accept();
}

} // namespace vel::capture
