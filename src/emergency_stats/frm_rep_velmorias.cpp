/*
 * Builds the statistics filter dialog, fills a checkable list with the units that have at least
 * one sheet, and turns the panel's state into options for the report run. The constructor runs
 * construye and then cargaUnidades, which needs the widgets construye creates. A select-all box
 * and the list follow each other; the sincronizando_ flag and signal blockers stop each from
 * re-triggering the other. The UNIDAD and FILTROS radio buttons switch between the list and the
 * location-key boxes. "Preliminar" passes opciones() to RepVelmorias with this dialog as preview
 * parent, and on closing or destruction open previews are handed to principal_.
 */
#include "emergency_stats/frm_rep_velmorias.h"

#include "db/database.h"
#include "db/program_state.h"
#include "report/reporte.h"
#include "ui/anchos.h"
#include "ui/caja_fecha.h"
#include "ui/campo.h"
#include "ui/prompter.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>
#include <iterator>

namespace vel::emergency_stats {

namespace {

// A location-key box: the shared box with its characters, whatever way they
// arrive; digits are refused silently, the institution codes with a beep,
// and Enter means nothing.
ui::CampoTexto* caja(QWidget* padre, const char* nombre, const char* ayuda, int largo, const char* caracteres,
                     ui::Prompter& prompter)
{
    // With an empty `caracteres` the box takes the digit set and refuses other keys without
    // warning; otherwise only the listed characters are allowed.
    auto* t = new ui::CampoTexto(padre);
    t->setObjectName(QLatin1String(nombre));
    t->setToolTip(QString::fromUtf8(ayuda));
    t->setMaxLength(largo);
    const QString lista = QString::fromLatin1(caracteres);
    if (lista.isEmpty()) {
        t->setConjunto(ui::CampoTexto::Conjunto::Digitos);
        t->setAvisaRechazo(false);
    } else {
        t->setCaracteres(lista);
    }
    // The case typed is kept; the set is compared in upper case.
    t->setMayusculas(false);
    t->setEnter(ui::CampoTexto::Enter::Rechazada);
    t->setPrompter(&prompter);
    // The width holds largo + 3 digit advances plus 12 pixels: with largo 3 and an 8-pixel '0'
    // that is 6 * 8 + 12 = 60 pixels.
    t->setFixedWidth(t->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (largo + 3) + 12);
    return t;
}

// The object name matters: the check names the control to focus by objectName, and
// cmdImprimir_Click finds it with findChild.
ui::CajaFecha* fecha(QWidget* padre, const char* nombre)
{
    auto* t = new ui::CajaFecha(padre);
    t->setObjectName(QLatin1String(nombre));
    return t;
}

} // namespace

// principal_ is the preview parent when one is set, else the dialog's parent; this is where
// previews go when the dialog closes.
FrmRepVelmorias::FrmRepVelmorias(db::ProgramState& estado, ui::Prompter& prompter, QWidget* parent)
    : QDialog(parent), estado_(estado), prompter_(prompter),
      principal_(report::previewParent() ? report::previewParent() : parent)
{
    setObjectName(QStringLiteral("frmRepVelmorias"));
    setWindowTitle(QStringLiteral("Reporte de Estadísticas"));
    setWindowModality(Qt::WindowModal);
    construye();
    cargaUnidades();
}

void FrmRepVelmorias::construye()
{
    // The vectors are indexed by the numbers given to etiqueta and marco; only some slots get a
    // widget and the rest stay null.
    lblDatos.assign(11, nullptr);
    fraReportes.assign(7, nullptr);
    auto etiqueta = [this](int i, const char* texto, QWidget* padre) {
        auto* l = new QLabel(QString::fromUtf8(texto), padre);
        l->setObjectName(QStringLiteral("lblDatos_%1").arg(i));
        lblDatos[size_t(i)] = l;
        return l;
    };
    auto marco = [this](int i, const char* texto) {
        auto* g = new QGroupBox(QString::fromUtf8(texto), this);
        g->setObjectName(QStringLiteral("fraReportes_%1").arg(i));
        fraReportes[size_t(i)] = g;
        return g;
    };

    // The two radio buttons share a parent, so Qt makes them exclusive.
    QGroupBox* por = marco(6, " Por ");
    optNovek = new QRadioButton(QStringLiteral("UNIDAD"), por);
    optNovek->setObjectName(QStringLiteral("optNovek"));
    optTorqa = new QRadioButton(QStringLiteral("FILTROS"), por);
    optTorqa->setObjectName(QStringLiteral("optTorqa"));
    auto* lPor = new QHBoxLayout(por);
    lPor->addWidget(optNovek);
    lPor->addStretch();
    lPor->addWidget(optTorqa);

    fraDatos = new QGroupBox(QStringLiteral(" Clave de ubicación "), this);
    fraDatos->setObjectName(QStringLiteral("fraDatos"));
    chkSelAllUnidades = new QCheckBox(QStringLiteral("Seleccionar todo"), fraDatos);
    chkSelAllUnidades->setObjectName(QStringLiteral("chkSelAllUnidades"));
    lstUnidades = new QListWidget(fraDatos);
    lstUnidades->setObjectName(QStringLiteral("lstUnidades"));
    lstUnidades->setMinimumSize(440, 180);
    // The widths 2, 2, 3 and 4 match the widths seleccion pads these keys to; INS allows only 1, 2
    // and 9, and TUN only the listed letters.
    txtEdo = caja(fraDatos, "txtEdo", "Estado", 2, "", prompter_);
    txtJur = caja(fraDatos, "txtJur", "Jurisdicción", 2, "", prompter_);
    txtMpo = caja(fraDatos, "txtMpo", "Del/Mpo", 3, "", prompter_);
    txtLoc = caja(fraDatos, "txtLoc", "Localidad", 4, "", prompter_);
    txtIns = caja(fraDatos, "txtIns", "Institución", 1, "129", prompter_);
    txtTun = caja(fraDatos, "txtTun", "Tipo de Institución", 1, "MNOTYZ", prompter_);
    auto* lDatos = new QGridLayout(fraDatos);
    auto* primera = new QHBoxLayout;
    primera->addWidget(etiqueta(0, "NOVEK :", fraDatos));
    primera->addStretch();
    primera->addWidget(chkSelAllUnidades);
    lDatos->addLayout(primera, 0, 0, 1, 6);
    lDatos->addWidget(lstUnidades, 1, 0, 1, 6);
    // Each label is placed in row 2 above its box in row 3, columns 0 to 5.
    const std::pair<int, const char*> claves[] = {{1, "EDO"}, {2, "JUR"}, {3, "MPO"}, {4, "LOC"}, {9, "INS"}, {10, "TUN"}};
    QLineEdit* cajas[] = {txtEdo, txtJur, txtMpo, txtLoc, txtIns, txtTun};
    for (int i = 0; i < 6; ++i) {
        lDatos->addWidget(etiqueta(claves[i].first, claves[i].second, fraDatos), 2, i);
        lDatos->addWidget(cajas[i], 3, i);
    }

    QGroupBox* periodo = marco(4, "Periodo ");
    mskFechaIni = fecha(periodo, "mskFechaIni");
    mskFechaFin = fecha(periodo, "mskFechaFin");
    auto* lPeriodo = new QGridLayout(periodo);
    lPeriodo->addWidget(etiqueta(7, "Del", periodo), 0, 0);
    lPeriodo->addWidget(mskFechaIni, 0, 1);
    lPeriodo->addWidget(etiqueta(8, "Al", periodo), 1, 0);
    lPeriodo->addWidget(mskFechaFin, 1, 1);
    lPeriodo->setRowStretch(2, 1);

    QGroupBox* camas = marco(3, " Tipo de Cama");
    optTodos = new QRadioButton(QStringLiteral("&Todos"), camas);
    optTodos->setObjectName(QStringLiteral("optTodos"));
    optObservacion = new QRadioButton(QStringLiteral("Cama de &Observación"), camas);
    optObservacion->setObjectName(QStringLiteral("optObservacion"));
    optChoque = new QRadioButton(QStringLiteral("Cama de &Choque"), camas);
    optChoque->setObjectName(QStringLiteral("optChoque"));
    optCamaNE = new QRadioButton(QStringLiteral("&Sin Cama"), camas);
    optCamaNE->setObjectName(QStringLiteral("optCamaNE"));
    optCamaNoEsp = new QRadioButton(QStringLiteral("&No Especificada"), camas);
    optCamaNoEsp->setObjectName(QStringLiteral("optCamaNoEsp"));
    auto* lCamas = new QVBoxLayout(camas);
    for (QRadioButton* o : {optTodos, optObservacion, optChoque, optCamaNE, optCamaNoEsp})
        lCamas->addWidget(o);

    // Without auto-default, a focused button does not become the dialog's default, so Enter in the
    // dialog does not press it.
    cmdImprimir = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogContentsView), QStringLiteral("Pre&liminar"), this);
    cmdImprimir->setObjectName(QStringLiteral("cmdImprimir"));
    cmdImprimir->setAutoDefault(false);
    cmdsalir = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("&Salir"), this);
    cmdsalir->setObjectName(QStringLiteral("cmdsalir"));
    cmdsalir->setAutoDefault(false);
    auto* botones = new QVBoxLayout;
    botones->addWidget(cmdImprimir);
    botones->addWidget(cmdsalir);
    botones->addStretch();

    auto* abajo = new QHBoxLayout;
    abajo->addWidget(periodo);
    abajo->addWidget(camas);
    abajo->addLayout(botones);
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(por);
    raiz->addWidget(fraDatos, 1);
    raiz->addLayout(abajo);

    // These initial checks come before the toggled connections, so they run no handler;
    // cargaUnidades calls modoUnidad itself.
    optNovek->setChecked(true);
    optTodos->setChecked(true);

    setTabOrder(optNovek, optTorqa);
    // Tab moves through this chain in the listed order: the list and the select-all box come last,
    // after the buttons and the last two bed options.
    QWidget* orden[] = {optTorqa, txtEdo, txtJur, txtMpo, txtLoc, txtIns, txtTun, mskFechaIni, mskFechaFin,
                        optTodos, optObservacion, optChoque, cmdImprimir, cmdsalir, optCamaNE, optCamaNoEsp,
                        lstUnidades, chkSelAllUnidades};
    for (size_t i = 0; i + 1 < std::size(orden); ++i)
        setTabOrder(orden[i], orden[i + 1]);

    connect(chkSelAllUnidades, &QCheckBox::toggled, this, &FrmRepVelmorias::chkSelAllUnidades_Click);
    connect(lstUnidades, &QListWidget::itemChanged, this, &FrmRepVelmorias::lstUnidades_ItemCheck);
    connect(optNovek, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            modoUnidad(true);
    });
    connect(optTorqa, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            modoUnidad(false);
    });
    connect(cmdImprimir, &QPushButton::clicked, this, &FrmRepVelmorias::cmdImprimir_Click);
    // Salir rejects, which goes through done() and hands any open preview to principal_.
    connect(cmdsalir, &QPushButton::clicked, this, &QDialog::reject);
}

void FrmRepVelmorias::cargaUnidades()
{
    // The list is cleared first, so a reload never duplicates items.
    lstUnidades->clear();
    try {
        // EXISTS stops at the first sheet of each unit through the key's index.
        const db::RowSet filas = estado_.cnBase.rows(QStringLiteral(
            "SELECT c.NOVEK, c.DESCUNIDAD FROM CATNOVEK c "
            "WHERE EXISTS (SELECT 1 FROM VELMORIAS e WHERE e.NOVEK = c.NOVEK) ORDER BY c.NOVEK"));
        // While filling, itemChanged is blocked so lstUnidades_ItemCheck does not run once per new
        // item.
        QSignalBlocker bloqueo(lstUnidades);
        for (int i = 0; i < filas.size(); ++i) {
            const QString clave = filas.text(i, 0);
            auto* item = new QListWidgetItem(clave + QStringLiteral("  ") + filas.text(i, 1), lstUnidades);
            // The unit key is kept apart from the shown text; opciones() reads this key, not the
            // label.
            item->setData(Qt::UserRole, clave);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
        ui::ajustaListaAlContenido(lstUnidades);
    } catch (const db::DbError& e) {
        // On a database error the message shows the error code and the engine's cause; the steps
        // after the catch still run.
        prompter_.aviso(QStringLiteral("%1 - %2").arg(e.code()).arg(db::causaMotor(e)), kTituloVelmorias,
                        ui::Prompter::Icono::Informacion);
    }
    {
        // The box is ticked with its signal blocked, and then marcaTodas ticks every item itself;
        // with an empty list only the box ends up ticked.
        QSignalBlocker bloqueo(chkSelAllUnidades);
        chkSelAllUnidades->setChecked(true);
    }
    marcaTodas(true);
    // This enables the list and clears and disables the key boxes.
    modoUnidad(true);
}

int FrmRepVelmorias::marcadas() const
{
    int n = 0;
    for (int i = 0; i < lstUnidades->count(); ++i)
        if (lstUnidades->item(i)->checkState() == Qt::Checked)
            ++n;
    return n;
}

void FrmRepVelmorias::marcaTodas(bool marca)
{
    // While the flag is set, every itemChanged raised by setCheckState returns early in
    // lstUnidades_ItemCheck.
    sincronizando_ = true;
    for (int i = 0; i < lstUnidades->count(); ++i)
        lstUnidades->item(i)->setCheckState(marca ? Qt::Checked : Qt::Unchecked);
    sincronizando_ = false;
}

void FrmRepVelmorias::chkSelAllUnidades_Click(bool marcada)
{
    // Ticking the box ticks all items; clearing it clears them only when every item is ticked,
    // that is when the clearing came from the box itself.
    if (marcada)
        marcaTodas(true);
    else if (marcadas() == lstUnidades->count())
        marcaTodas(false);
}

void FrmRepVelmorias::lstUnidades_ItemCheck(QListWidgetItem*)
{
    if (sincronizando_)
        return;
    // The box follows the list; changing it here must not tick or clear items.
    QSignalBlocker bloqueo(chkSelAllUnidades);
    // An empty list leaves the box clear. With 3 items, ticking the third ticks the box; clearing
    // any one then clears the box and leaves the other two ticked.
    chkSelAllUnidades->setChecked(lstUnidades->count() > 0 && marcadas() == lstUnidades->count());
}

void FrmRepVelmorias::modoUnidad(bool porUnidad)
{
    lstUnidades->setEnabled(porUnidad);
    for (QLineEdit* t : {txtEdo, txtJur, txtMpo, txtLoc, txtIns, txtTun}) {
        t->setEnabled(!porUnidad);
        // Each mode switch empties the key boxes, so keys typed in FILTROS are lost on a switch;
        // the ticks are left alone.
        t->clear();
    }
}

OpcionesVelmorias FrmRepVelmorias::opciones() const
{
    OpcionesVelmorias op;
    op.fechaIni = mskFechaIni->texto();
    op.fechaFin = mskFechaFin->texto();
    op.cama = optObservacion->isChecked() ? TipoCama::Observacion
              : optChoque->isChecked()    ? TipoCama::Choque
              : optCamaNE->isChecked()    ? TipoCama::SinCama
              : optCamaNoEsp->isChecked() ? TipoCama::NoEspecificada
                                          : TipoCama::Todos;
    op.porUnidad = !optTorqa->isChecked();
    op.seleccionaTodas = chkSelAllUnidades->isChecked();
    op.unidadesEnLista = lstUnidades->count();
    for (int i = 0; i < lstUnidades->count(); ++i) {
        const QListWidgetItem* item = lstUnidades->item(i);
        // Ticked keys are collected in both modes; ValidaOpciones still requires at least one.
        if (item->checkState() == Qt::Checked)
            op.unidades << item->data(Qt::UserRole).toString();
    }
    // The keys are read untrimmed; seleccion trims them.
    op.edo = txtEdo->text();
    op.jur = txtJur->text();
    op.mpo = txtMpo->text();
    op.loc = txtLoc->text();
    op.ins = txtIns->text();
    op.tun = txtTun->text();
    return op;
}

FrmRepVelmorias::~FrmRepVelmorias()
{
    // The destructor and done() both hand over previews, so they pass to principal_ whichever way
    // the dialog goes away.
    report::entregaVistasPrevias(this, principal_);
}

void FrmRepVelmorias::done(int r)
{
    report::entregaVistasPrevias(this, principal_);
    QDialog::done(r);
}

void FrmRepVelmorias::cmdImprimir_Click()
{
    SalidaVelmorias salida;
    {
        // The counts and the sheet show their own hourglass and progress.
        const report::PadreVistaPrevia padre(this);
        // The list is enabled only in UNIDAD mode, which is what tells RepVelmorias whether focus
        // may go to the list.
        salida = RepVelmorias(estado_, prompter_, opciones(), lstUnidades->isEnabled());
    }
    ultimo_ = salida.desenlace;
    // An empty or unknown name leaves the focus where it is; an empty selection, for example,
    // sends it back to "cmdImprimir".
    if (QWidget* w = salida.foco.isEmpty() ? nullptr : findChild<QWidget*>(salida.foco))
        w->setFocus();
}

} // namespace vel::emergency_stats
