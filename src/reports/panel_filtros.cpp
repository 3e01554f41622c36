/*
 * Builds a report window's filter panel from its ConfigVentana row, fills its lists and combo from
 * the database, switches between UNIDAD and FILTROS modes, and reads every control back into an
 * OpcionesPanel. Construction creates only the controls the row asks for; the pointers to the
 * others stay null, and later methods test them or rely on the row. carga must be called after
 * construction to fill the controls; a database error there is shown and makes it return false.
 * Items carry their keys and bounds in data roles, so opciones reads keys from data rather than
 * from the display text.
 */
#include "reports/panel_filtros.h"

#include "db/database.h"
#include "ui/caja_fecha.h"
#include "ui/general.h"
#include "ui/prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace vel::reports {

namespace {

// Item data roles: the key and name for units and entitlements, and the name and four bounds for
// age groups.
constexpr int kClave = Qt::UserRole;
constexpr int kNombre = Qt::UserRole + 1;
constexpr int kUnidadIni = Qt::UserRole + 2;
constexpr int kEdadIni = Qt::UserRole + 3;
constexpr int kUnidadFin = Qt::UserRole + 4;
constexpr int kEdadFin = Qt::UserRole + 5;

ui::CajaFecha* cajaFecha(const QString& nombre, QWidget* padre)
{
    auto* le = new ui::CajaFecha(padre);
    le->setObjectName(nombre);
    return le;
}

QListWidget* listaMarcable(const QString& nombre, QWidget* padre)
{
    auto* l = new QListWidget(padre);
    l->setObjectName(nombre);
    // Selection is separate from ticking; only the check state counts as a choice.
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    return l;
}

QListWidgetItem* agregaItem(QListWidget* lista, const QString& texto)
{
    auto* it = new QListWidgetItem(texto, lista);
    // ItemIsEditable is left out, so the clerk can tick an item but not change its text.
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    it->setCheckState(Qt::Unchecked);
    return it;
}

// An empty list counts as all ticked.
bool todosMarcados(const QListWidget* lista)
{
    for (int i = 0; i < lista->count(); ++i)
        if (lista->item(i)->checkState() != Qt::Checked)
            return false;
    return true;
}

void marcaItems(QListWidget* lista, Qt::CheckState estado)
{
    // Signals are blocked so that the itemChanged sync in enlazaLista does not run once per item;
    // callers set the select-all box themselves.
    const QSignalBlocker bloqueo(lista);
    for (int i = 0; i < lista->count(); ++i)
        lista->item(i)->setCheckState(estado);
}

} // namespace

// --- CajaClave --------------------------------------------------------------

CajaClave::CajaClave(const QString& caracteres, bool soloDigitos, bool beepAlRechazar, int largo,
                     ui::Prompter& prompter, QWidget* parent)
    : ui::CampoTexto(parent)
{
    // When soloDigitos is set it takes the place of the character list, so the two never apply
    // together.
    setMaxLength(largo);
    if (soloDigitos)
        setConjunto(Conjunto::Digitos);
    else
        setCaracteres(caracteres);
    setMayusculas(false);
    setEnter(Enter::Rechazada);
    setAvisaRechazo(beepAlRechazar);
    setPrompter(&prompter);
}

// --- errors -----------------------------------------------------------------

QString textoErrorBase(const db::DbError& e)
{
    // Formats the error as "code - cause", with the cause taken from db::causaMotor.
    return QStringLiteral("%1 - %2").arg(e.code()).arg(db::causaMotor(e));
}

void muestraErrorBase(ui::Prompter& prompter, const db::DbError& e)
{
    prompter.aviso(textoErrorBase(e), QStringLiteral("Velmorias"), ui::Prompter::Icono::Informacion);
}

// --- PanelFiltros -----------------------------------------------------------

PanelFiltros::PanelFiltros(VentanaReporte ventana, db::Database& db, ui::Prompter& prompter, QWidget* parent)
    : QWidget(parent), cfg_(configVentana(ventana)), db_(db), prompter_(prompter)
{
    setObjectName(QStringLiteral("panelFiltros"));
    // Only the controls are built here; the database is not read until carga.
    construye();
}

// Three forms. Combo gives an editable combo; ListaRecarga wraps the list in fraDatosUnidades_ so
// that layoutFiltros can disable and empty it whole; ListaFija leaves fraDatosUnidades_ null.
QWidget* PanelFiltros::construyeUnidades()
{
    if (cfg_.unidades == FormaUnidades::Combo) {
        auto* w = new QWidget(this);
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new QLabel(QStringLiteral("NOVEK :"), w));
        cboNovek_ = new QComboBox(w);
        cboNovek_->setObjectName(QStringLiteral("cboNovek"));
        cboNovek_->setEditable(true);
        // Typed text is never added as a new item, so clavesCombo keeps only the database keys.
        cboNovek_->setInsertPolicy(QComboBox::NoInsert);
        cboNovek_->setMinimumContentsLength(40);
        h->addWidget(cboNovek_, 1);
        return w;
    }
    lstUnidades_ = listaMarcable(QStringLiteral("lstUnidades"), this);
    lstUnidades_->setMinimumHeight(120);
    lstUnidades_->setMinimumWidth(440);
    chkUnidades_ = new QCheckBox(QStringLiteral("Seleccionar todo"), this);
    if (cfg_.unidades == FormaUnidades::ListaRecarga) {
        chkUnidades_->setObjectName(QStringLiteral("chkTodasUnidades"));
        fraDatosUnidades_ = new QGroupBox(QStringLiteral("Unidad Médica"), this);
        fraDatosUnidades_->setObjectName(QStringLiteral("fraDatosUnidades"));
        auto* v = new QVBoxLayout(fraDatosUnidades_);
        v->addWidget(chkUnidades_);
        v->addWidget(lstUnidades_);
        enlazaLista(lstUnidades_, chkUnidades_);
        return fraDatosUnidades_;
    }
    // No group box here, so fraDatosUnidades_ stays null and layoutFiltros never touches this
    // list.
    chkUnidades_->setObjectName(QStringLiteral("chkSelAllUnidades"));
    auto* w = new QWidget(this);
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    auto* h = new QHBoxLayout;
    h->addWidget(new QLabel(QStringLiteral("NOVEK :"), w));
    h->addStretch();
    h->addWidget(chkUnidades_);
    v->addLayout(h);
    v->addWidget(lstUnidades_);
    enlazaLista(lstUnidades_, chkUnidades_);
    return w;
}

void PanelFiltros::construye()
{
    // Grid rows: 0 holds the period and the mode, 1 holds the keys and units across both columns,
    // 2 holds the lower lists.
    auto* raiz = new QGridLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);

    // Period
    auto* fraPeriodo = new QGroupBox(QStringLiteral("Periodo "), this);
    fraPeriodo->setObjectName(QStringLiteral("fraPeriodo"));
    auto* hp = new QHBoxLayout(fraPeriodo);
    mskFechaIni_ = cajaFecha(QStringLiteral("mskFechaIni"), fraPeriodo);
    mskFechaFin_ = cajaFecha(QStringLiteral("mskFechaFin"), fraPeriodo);
    hp->addWidget(new QLabel(QStringLiteral("Del"), fraPeriodo));
    hp->addWidget(mskFechaIni_);
    hp->addWidget(new QLabel(QStringLiteral("Al"), fraPeriodo));
    hp->addWidget(mskFechaFin_);
    hp->addStretch();
    int fila = 0;
    raiz->addWidget(fraPeriodo, fila, 0);

    // Mode
    if (cfg_.claves) {
        auto* fraPor = new QGroupBox(QStringLiteral(" Por "), this);
        fraPor->setObjectName(QStringLiteral("fraPor"));
        auto* hm = new QHBoxLayout(fraPor);
        optNovek_ = new QRadioButton(QStringLiteral("UNIDAD"), fraPor);
        optNovek_->setObjectName(QStringLiteral("optNovek"));
        optTorqa_ = new QRadioButton(QStringLiteral("FILTROS"), fraPor);
        optTorqa_->setObjectName(QStringLiteral("optTorqa"));
        // UNIDAD is the starting mode, matching the key boxes that are disabled at the end of
        // construction.
        optNovek_->setChecked(true);
        hm->addWidget(optNovek_);
        hm->addWidget(optTorqa_);
        raiz->addWidget(fraPor, fila, 1);
        // The unit list is read again on every choice of UNIDAD; a failing
        // read is shown like the loading's.
        connect(optNovek_, &QRadioButton::clicked, this, [this] {
            try {
                // A DbError from the reload is caught inside the slot and shown as a box, so it
                // never leaves the lambda.
                eligeUnidad();
            } catch (const db::DbError& e) {
                muestraErrorBase(prompter_, e);
            }
        });
        // FILTROS reads nothing from the database, so it needs no error handling.
        connect(optTorqa_, &QRadioButton::clicked, this, [this] { eligeFiltros(); });
    }
    ++fila;

    // Units and location keys
    auto* fraDatos = new QGroupBox(QStringLiteral(" Clave de ubicación "), this);
    fraDatos->setObjectName(QStringLiteral("fraDatos"));
    auto* vd = new QVBoxLayout(fraDatos);
    if (cfg_.claves) {
        struct Def {
            const char* nombre;
            const char* etiqueta;
            const char* tip;
            const char* caracteres;
            bool digitos;
            int largo;
        };
        // Four digit-only boxes of 2, 2, 3 and 4 characters, then two one-character boxes limited
        // to the listed characters; only those two beep on a refused key, because the beep flag is
        // !digitos.
        const Def defs[] = {
            {"txtEdo", "EDO", "Estado", "", true, 2},          {"txtJur", "JUR", "Jurisdicción", "", true, 2},
            {"txtMpo", "MPO", "Del/Mpo", "", true, 3},         {"txtLoc", "LOC", "Localidad", "", true, 4},
            {"txtIns", "INS", "Institución", "129", false, 1}, {"txtTun", "TUN", "Tipo de Institución", "MNOTYZ", false, 1},
        };
        auto* g = new QGridLayout;
        int col = 0;
        for (const Def& d : defs) {
            auto* caja = new CajaClave(QString::fromUtf8(d.caracteres), d.digitos, !d.digitos, d.largo, prompter_,
                                       fraDatos);
            caja->setObjectName(QString::fromUtf8(d.nombre));
            caja->setToolTip(QString::fromUtf8(d.tip));
            caja->setMaximumWidth(60);
            g->addWidget(new QLabel(QString::fromUtf8(d.etiqueta), fraDatos), 0, col);
            g->addWidget(caja, 1, col);
            // claves_ keeps this order, EDO to TUN, and opciones relies on that order and on its
            // size of six.
            claves_.push_back(caja);
            ++col;
        }
        // A stretch after the last column keeps the narrow boxes packed to the left.
        g->setColumnStretch(col, 1);
        vd->addLayout(g);
    }
    vd->addWidget(construyeUnidades());
    raiz->addWidget(fraDatos, fila, 0, 1, 2);
    ++fila;

    // Entitlements, age groups and sex, side by side
    auto* abajo = new QHBoxLayout;
    if (cfg_.derechohabiencia) {
        auto* v = new QVBoxLayout;
        auto* h = new QHBoxLayout;
        h->addWidget(new QLabel(QStringLiteral("Derechohabiencia"), this));
        h->addStretch();
        chkAllDerechohabiencia_ = new QCheckBox(QStringLiteral("Seleccionar todo"), this);
        chkAllDerechohabiencia_->setObjectName(QStringLiteral("chkAllDerechohabiencia"));
        h->addWidget(chkAllDerechohabiencia_);
        v->addLayout(h);
        lstDerechos_ = listaMarcable(QStringLiteral("lstDerechohabiencia"), this);
        lstDerechos_->setMaximumHeight(120);
        v->addWidget(lstDerechos_);
        enlazaLista(lstDerechos_, chkAllDerechohabiencia_);
        abajo->addLayout(v, 1);
    }
    if (cfg_.gruposEdad) {
        auto* v = new QVBoxLayout;
        auto* h = new QHBoxLayout;
        h->addWidget(new QLabel(QStringLiteral("Grupo de Edad"), this));
        h->addStretch();
        chkSelectAll_ = new QCheckBox(QStringLiteral("Seleccionar todo"), this);
        chkSelectAll_->setObjectName(QStringLiteral("chkSelectAll"));
        h->addWidget(chkSelectAll_);
        v->addLayout(h);
        lstGrupos_ = listaMarcable(QStringLiteral("lstGpoEdades"), this);
        lstGrupos_->setMaximumHeight(120);
        v->addWidget(lstGrupos_);
        enlazaLista(lstGrupos_, chkSelectAll_);
        abajo->addLayout(v, 1);
    }
    if (cfg_.sexo) {
        auto* fraSexo = new QGroupBox(QStringLiteral(" Sexo "), this);
        fraSexo->setObjectName(QStringLiteral("fraSexo"));
        auto* v = new QVBoxLayout(fraSexo);
        optSexT_ = new QRadioButton(QStringLiteral("&Todos"), fraSexo);
        optSexT_->setObjectName(QStringLiteral("optSexT"));
        optSexH_ = new QRadioButton(QStringLiteral("&Hombres"), fraSexo);
        optSexH_->setObjectName(QStringLiteral("optSexH"));
        optSexM_ = new QRadioButton(QStringLiteral("M&ujeres"), fraSexo);
        optSexM_->setObjectName(QStringLiteral("optSexM"));
        optSexNE_ = new QRadioButton(QStringLiteral("&No especificado"), fraSexo);
        optSexNE_->setObjectName(QStringLiteral("optSexNE"));
        optSexT_->setChecked(true);
        for (auto* o : {optSexT_, optSexH_, optSexM_, optSexNE_})
            v->addWidget(o);
        abajo->addWidget(fraSexo);
    }
    // When no lower section exists, the layout was never given a parent and would otherwise leak.
    if (abajo->count() > 0)
        raiz->addLayout(abajo, fila, 0, 1, 2);
    else
        delete abajo;

    // Until the first filling, the key boxes are off as in UNIDAD mode.
    for (CajaClave* c : claves_)
        ui::DeshabilitaCampo(c);
}

void PanelFiltros::enlazaLista(QListWidget* lista, QCheckBox* todo)
{
    // The box follows the items: ticked exactly when every item is ticked.
    connect(lista, &QListWidget::itemChanged, this, [lista, todo](QListWidgetItem*) {
        // The box's signals are blocked while it is synced from the items.
        const QSignalBlocker bloqueo(todo);
        todo->setChecked(todosMarcados(lista));
    });
    // A click on the box ticks every item, or unticks them all when all were ticked.
    connect(todo, &QCheckBox::clicked, this, [lista](bool marcado) {
        // Example: with three items all ticked the box is ticked, so a click unticks it, marcado
        // is false and all three are unticked. If only some were ticked, unticking the box leaves
        // the items alone.
        if (marcado)
            marcaItems(lista, Qt::Checked);
        else if (todosMarcados(lista))
            marcaItems(lista, Qt::Unchecked);
    });
}

// Used after each load so that every list starts fully ticked, with the box in step.
void PanelFiltros::marcaTodo(QListWidget* lista, QCheckBox* todo)
{
    marcaItems(lista, Qt::Checked);
    const QSignalBlocker bloqueo(todo);
    todo->setChecked(true);
}

// Only units with at least one row in VELMORIAS are listed. ordenadas adds ORDER BY on the key;
// otherwise the order is whatever the database returns. Items read "key  name" with the double
// blank that claveDeCombo cuts at.
void PanelFiltros::llenaUnidades(QListWidget* lista, bool ordenadas)
{
    // EXISTS walks the sheets' key index once per establishment.
    const db::RowSet filas = db_.rows(
        QStringLiteral("SELECT c.NOVEK, c.DESCUNIDAD FROM CATNOVEK c "
                       "WHERE EXISTS (SELECT 1 FROM VELMORIAS e WHERE e.NOVEK = c.NOVEK)")
        + (ordenadas ? QStringLiteral(" ORDER BY c.NOVEK") : QString()));
    // Blocked so that clearing and refilling do not fire itemChanged; the select-all box is set
    // afterwards by the caller, through marcaTodo or layoutFiltros.
    const QSignalBlocker bloqueo(lista);
    lista->clear();
    for (int i = 0; i < filas.size(); ++i) {
        const QString clave = filas.text(i, 0);
        const QString nombre = filas.text(i, 1);
        auto* it = agregaItem(lista, clave + QStringLiteral("  ") + nombre);
        it->setData(kClave, clave);
        it->setData(kNombre, nombre);
    }
}

void PanelFiltros::llenaCombo()
{
    const db::RowSet filas = db_.rows(
        QStringLiteral("SELECT c.NOVEK, c.DESCUNIDAD FROM CATNOVEK c "
                       "WHERE EXISTS (SELECT 1 FROM VELMORIAS e WHERE e.NOVEK = c.NOVEK)"));
    const QSignalBlocker bloqueo(cboNovek_);
    cboNovek_->clear();
    // Entry 0 is two blanks with an empty key; it stands for every unit, opciones skips it when
    // collecting keys, and both mode switches reset the combo to it.
    cboNovek_->addItem(QStringLiteral("  "), QString());
    for (int i = 0; i < filas.size(); ++i)
        cboNovek_->addItem(filas.text(i, 0) + QStringLiteral("  ") + filas.text(i, 1), filas.text(i, 0));
}

void PanelFiltros::llenaDerechos()
{
    const db::RowSet filas = db_.rows(QStringLiteral("SELECT LLAVEDER, DESCRIP FROM CATDEREC ORDER BY LLAVEDER"));
    const QSignalBlocker bloqueo(lstDerechos_);
    lstDerechos_->clear();
    for (int i = 0; i < filas.size(); ++i) {
        auto* it = agregaItem(lstDerechos_, filas.text(i, 0) + QStringLiteral("  ") + filas.text(i, 1));
        it->setData(kClave, filas.text(i, 0));
        it->setData(kNombre, filas.text(i, 1));
    }
    // Entitlements start fully ticked after every load.
    marcaTodo(lstDerechos_, chkAllDerechohabiencia_);
}

void PanelFiltros::llenaGrupos()
{
    // A NULL name becomes "". The start and end units are read as text, trimmed and converted, so
    // a non-numeric value gives 0.
    const db::RowSet filas = db_.rows(QStringLiteral(
        "SELECT IFNULL(AGRUPACION, ''), CVEDADI, EDADINI, CVEDADF, EDADFIN FROM CATGPOEDAD ORDER BY AGRUPACION"));
    const QSignalBlocker bloqueo(lstGrupos_);
    lstGrupos_->clear();
    for (int i = 0; i < filas.size(); ++i) {
        auto* it = agregaItem(lstGrupos_, filas.text(i, 0));
        it->setData(kNombre, filas.text(i, 0));
        it->setData(kUnidadIni, filas.text(i, 1).trimmed().toInt());
        it->setData(kEdadIni, filas.value(i, 2).toInt());
        it->setData(kUnidadFin, filas.text(i, 3).trimmed().toInt());
        it->setData(kEdadFin, filas.value(i, 4).toInt());
    }
    marcaTodo(lstGrupos_, chkSelectAll_);
}

// Units are loaded first, then age groups, then entitlements. The first DbError stops the rest, so
// a failing unit load leaves both later lists empty.
bool PanelFiltros::carga()
{
    try {
        switch (cfg_.unidades) {
        case FormaUnidades::ListaRecarga:
            eligeUnidad();
            break;
        case FormaUnidades::ListaFija:
            // This list is loaded once, unsorted and fully ticked; eligeUnidad afterwards only
            // enables it.
            llenaUnidades(lstUnidades_, false);
            marcaTodo(lstUnidades_, chkUnidades_);
            eligeUnidad();
            break;
        case FormaUnidades::Combo:
            llenaCombo();
            // Combo windows without keys have no mode pair, so the edit text is simply cleared.
            if (cfg_.claves)
                eligeUnidad();
            else
                cboNovek_->setEditText(QString());
            break;
        }
        if (cfg_.gruposEdad)
            llenaGrupos();
        if (cfg_.derechohabiencia)
            llenaDerechos();
    } catch (const db::DbError& e) {
        muestraErrorBase(prompter_, e);
        return false;
    }
    return true;
}

// Puts the panel in FILTROS layout: the unit group is disabled and emptied with its box unticked,
// and the key boxes are enabled and cleared. Only a ListaRecarga panel has fraDatosUnidades_.
void PanelFiltros::layoutFiltros()
{
    if (fraDatosUnidades_) {
        fraDatosUnidades_->setEnabled(false);
        const QSignalBlocker b1(lstUnidades_);
        const QSignalBlocker b2(chkUnidades_);
        chkUnidades_->setChecked(false);
        lstUnidades_->clear();
    }
    for (CajaClave* c : claves_) {
        ui::HabilitaCampo(c);
        c->clear();
    }
}

void PanelFiltros::eligeUnidad()
{
    if (optNovek_) {
        // Blocked so that setting the radio from code emits no signal.
        const QSignalBlocker b(optNovek_);
        optNovek_->setChecked(true);
    }
    for (CajaClave* c : claves_)
        ui::DeshabilitaCampo(c);
    switch (cfg_.unidades) {
    case FormaUnidades::ListaRecarga:
        fraDatosUnidades_->setEnabled(true);
        // The list is re-read, sorted, each time UNIDAD is chosen; a DbError goes up to carga or
        // to the clicked slot.
        llenaUnidades(lstUnidades_, true);
        // With an empty list the key boxes are enabled while UNIDAD stays checked; ValidaOpciones
        // will then refuse the empty unit list in UNIDAD mode.
        if (lstUnidades_->count() == 0) {
            // Nothing to choose: the key boxes take over, UNIDAD stays chosen.
            layoutFiltros();
            return;
        }
        marcaTodo(lstUnidades_, chkUnidades_);
        break;
    case FormaUnidades::ListaFija:
        lstUnidades_->setEnabled(true);
        break;
    case FormaUnidades::Combo:
        cboNovek_->setEnabled(true);
        // The blank entry 0 makes the combo text blank, which ValidaOpciones reads as every unit.
        cboNovek_->setCurrentIndex(0);
        cboNovek_->setEditText(cboNovek_->itemText(0));
        break;
    }
}

void PanelFiltros::eligeFiltros()
{
    if (optTorqa_) {
        const QSignalBlocker b(optTorqa_);
        optTorqa_->setChecked(true);
    }
    switch (cfg_.unidades) {
    case FormaUnidades::ListaRecarga:
        layoutFiltros();
        return;
    case FormaUnidades::ListaFija:
        // The ticks are kept while the list is disabled, and ValidaOpciones still requires one for
        // this window.
        lstUnidades_->setEnabled(false);
        break;
    case FormaUnidades::Combo:
        cboNovek_->setEnabled(false);
        cboNovek_->setCurrentIndex(0);
        cboNovek_->setEditText(cboNovek_->itemText(0));
        break;
    }
    // ListaFija and Combo reach this point; ListaRecarga enables and clears the key boxes through
    // layoutFiltros.
    for (CajaClave* c : claves_) {
        ui::HabilitaCampo(c);
        c->clear();
    }
}

OpcionesPanel PanelFiltros::opciones() const
{
    OpcionesPanel op;
    op.ventana = cfg_.ventana;
    op.fechaIni = mskFechaIni_->texto();
    op.fechaFin = mskFechaFin_->texto();
    op.porUnidad = optNovek_ ? optNovek_->isChecked() : true;
    if (lstUnidades_) {
        for (int i = 0; i < lstUnidades_->count(); ++i) {
            const QListWidgetItem* it = lstUnidades_->item(i);
            op.unidades.append({it->data(kClave).toString(), it->data(kNombre).toString(),
                                it->checkState() == Qt::Checked});
        }
        op.todasUnidades = chkUnidades_->isChecked();
    }
    if (cboNovek_) {
        op.combo = cboNovek_->currentText();
        // Starts at 1 to skip the blank every-unit entry.
        for (int i = 1; i < cboNovek_->count(); ++i)
            op.clavesCombo << cboNovek_->itemData(i).toString();
        // An item chosen from the list is taken by its key, whatever its name holds.
        const int elegido = cboNovek_->currentIndex();
        // The key is taken only while the shown text still equals the current item's text. Picking
        // "K1  NAME" and then typing after it makes the texts differ, so the key is left "" and
        // comes from claveDeCombo instead.
        if (elegido > 0 && op.combo == cboNovek_->itemText(elegido))
            op.claveElegida = cboNovek_->itemData(elegido).toString();
    }
    // There are six boxes only in windows with claves, in the order of the defs table.
    if (claves_.size() == 6) {
        op.edo = claves_[0]->text();
        op.jur = claves_[1]->text();
        op.mpo = claves_[2]->text();
        op.loc = claves_[3]->text();
        op.ins = claves_[4]->text();
        op.tun = claves_[5]->text();
    }
    if (lstDerechos_) {
        for (int i = 0; i < lstDerechos_->count(); ++i) {
            const QListWidgetItem* it = lstDerechos_->item(i);
            op.derechos.append({it->data(kClave).toString(), it->data(kNombre).toString(),
                                it->checkState() == Qt::Checked});
        }
        op.todosDerechos = chkAllDerechohabiencia_->isChecked();
    }
    if (lstGrupos_) {
        for (int i = 0; i < lstGrupos_->count(); ++i) {
            const QListWidgetItem* it = lstGrupos_->item(i);
            ItemGrupoEdad g;
            g.nombre = it->data(kNombre).toString();
            g.unidadIni = it->data(kUnidadIni).toInt();
            g.edadIni = it->data(kEdadIni).toInt();
            g.unidadFin = it->data(kUnidadFin).toInt();
            g.edadFin = it->data(kEdadFin).toInt();
            g.marcada = it->checkState() == Qt::Checked;
            op.grupos.append(g);
        }
        op.todosGrupos = chkSelectAll_->isChecked();
    }
    if (optSexH_ && optSexH_->isChecked())
        op.sexo = Sexo::Hombres;
    else if (optSexM_ && optSexM_->isChecked())
        op.sexo = Sexo::Mujeres;
    else if (optSexNE_ && optSexNE_->isChecked())
        op.sexo = Sexo::NoEspecificado;
    return op;
}

void PanelFiltros::enfoca(const QString& nombre)
{
    // The name is a Rechazo's foco; the search covers all descendants, and a name that matches
    // none does nothing.
    if (auto* w = findChild<QWidget*>(nombre))
        w->setFocus(Qt::OtherFocusReason);
}

} // namespace vel::reports
