#include "exchange/envio_ventana.h"

#include "db/database.h"
#include "db/program_state.h"
#include "files/protegidos.h"
#include "files/reemplazo.h"
#include "exchange/intercambio.h"
#include "exchange/lista_marcable.h"
#include "exchange/zip_archivo.h"
#include "ui/caja_fecha.h"
#include "ui/prompter.h"
#include "ui/trabajo.h"
#include "ui/selector_archivos.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vel::exchange {

// nombre_ is worked out once from the state and `hoy`, so the package keeps that day's name for as
// long as the window is open.
FrmEnvio::FrmEnvio(db::ProgramState& estado, ui::Prompter& prompter, const QDate& hoy, QWidget* parent)
    : QDialog(parent), estado_(estado), prompter_(prompter), nombre_(nombreEnvio(estado, hoy))
{
    // The object names below are the names that FallaEnvio::foco uses. cmdAceptar_Click finds the
    // control to focus by them, so renaming a control stops the focus from reaching it after a
    // failed check.
    setObjectName(QStringLiteral("frmEnvio"));
    setWindowTitle(QStringLiteral("Envio"));
    auto* v = new QVBoxLayout(this);

    chkVelmorias_ = new QCheckBox(QStringLiteral("Velmorias"), this);
    chkVelmorias_->setObjectName(QStringLiteral("chkVelmorias"));
    v->addWidget(chkVelmorias_);

    auto* listas = new QHBoxLayout;
    fraDatosVelmorias_ = new QGroupBox(QStringLiteral("Unidad Médica"), this);
    fraDatosVelmorias_->setObjectName(QStringLiteral("fraDatosVelmorias"));
    auto* vu = new QVBoxLayout(fraDatosVelmorias_);
    chkTodasUnidades_ = new QCheckBox(QStringLiteral("Seleccionar todo"), fraDatosVelmorias_);
    chkTodasUnidades_->setObjectName(QStringLiteral("chkTodasUnidadesVelmorias"));
    lstUnidades_ = new QListWidget(fraDatosVelmorias_);
    lstUnidades_->setObjectName(QStringLiteral("lstUnidadesVelmorias"));
    vu->addWidget(chkTodasUnidades_);
    vu->addWidget(lstUnidades_);
    // The two group boxes share the row's width 3 to 2, units to catalogues.
    listas->addWidget(fraDatosVelmorias_, 3);

    auto* frame1 = new QGroupBox(QStringLiteral("Catálogos"), this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto* vt = new QVBoxLayout(frame1);
    chkSelectAll_ = new QCheckBox(QStringLiteral("Seleccionar todo"), frame1);
    chkSelectAll_->setObjectName(QStringLiteral("chkSelectAll"));
    lstTablas_ = new QListWidget(frame1);
    lstTablas_->setObjectName(QStringLiteral("lstTablas"));
    vt->addWidget(chkSelectAll_);
    vt->addWidget(lstTablas_);
    listas->addWidget(frame1, 2);
    v->addLayout(listas, 1);

    fraPeriodo_ = new QGroupBox(QStringLiteral("Periodo "), this);
    fraPeriodo_->setObjectName(QStringLiteral("fraPeriodo"));
    auto* hp = new QHBoxLayout(fraPeriodo_);
    auto* del = new QLabel(QStringLiteral("Del"), fraPeriodo_);
    del->setObjectName(QStringLiteral("lblDatos_7"));
    auto* al = new QLabel(QStringLiteral("Al"), fraPeriodo_);
    al->setObjectName(QStringLiteral("lblDatos_8"));
    mskFechaIni_ = new ui::CajaFecha(fraPeriodo_);
    mskFechaIni_->setObjectName(QStringLiteral("mskFechaIni"));
    mskFechaFin_ = new ui::CajaFecha(fraPeriodo_);
    mskFechaFin_->setObjectName(QStringLiteral("mskFechaFin"));
    hp->addWidget(del);
    hp->addWidget(mskFechaIni_);
    hp->addSpacing(20);
    hp->addWidget(al);
    hp->addWidget(mskFechaFin_);
    hp->addStretch(1);
    v->addWidget(fraPeriodo_);

    auto* g = new QGridLayout;
    auto* label2 = new QLabel(QStringLiteral("Guardar en:"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    txtRuta_ = new QLineEdit(this);
    txtRuta_->setObjectName(QStringLiteral("txtRuta"));
    txtRuta_->setReadOnly(true);
    // The default destination is the Datos folder with the package's own name.
    txtRuta_->setText(QDir::toNativeSeparators(QDir(estado_.RutaDatos()).filePath(nombre_)));
    auto* ruta = new QPushButton(QStringLiteral("Cambiar &Ruta..."), this);
    ruta->setObjectName(QStringLiteral("cmdRuta"));
    g->addWidget(label2, 0, 0);
    g->addWidget(txtRuta_, 0, 1);
    g->addWidget(ruta, 0, 2);
    v->addLayout(g);

    auto* botones = new QHBoxLayout;
    auto* enviar = new QPushButton(QStringLiteral("&Enviar"), this);
    enviar->setObjectName(QStringLiteral("cmdAceptar"));
    auto* salir = new QPushButton(QStringLiteral("&Salir"), this);
    salir->setObjectName(QStringLiteral("cmdSalir"));
    botones->addStretch(1);
    botones->addWidget(enviar);
    botones->addWidget(salir);
    v->addLayout(botones);
    // Not resizable: a window manager draws a resize handle under the buttons of one that is.
    setFixedSize(QSize(780, 480).expandedTo(sizeHint()));

    // Both selectors must exist before the calls at the end of the constructor, which fill the
    // lists through them; they belong to the window.
    unidades_ = new SeleccionTodo(lstUnidades_, chkTodasUnidades_, this);
    tablas_ = new SeleccionTodo(lstTablas_, chkSelectAll_, this);
    connect(chkVelmorias_, &QCheckBox::clicked, this, &FrmEnvio::chkVelmorias_Click);
    connect(ruta, &QPushButton::clicked, this, &FrmEnvio::cmdRuta_Click);
    // The lambda drops cmdAceptar_Click's result, which only matters to a caller that runs it
    // directly.
    connect(enviar, &QPushButton::clicked, this, [this] { cmdAceptar_Click(); });
    connect(salir, &QPushButton::clicked, this, &QDialog::reject);

    // setChecked does not emit clicked, so the handler is called by hand to load and tick the
    // units.
    try {
        chkVelmorias_->setChecked(true);
        chkVelmorias_Click();
        tablas_->setItems(catalogosDeBase(estado_.cnBase));
    } catch (const db::DbError& e) {
        // The window stays open after a database failure, holding whatever lists were filled
        // before it.
        prompter_.aviso(fallaDe(e).texto(), QStringLiteral("Velmorias"), ui::Prompter::Icono::Informacion);
    }
}

// Ticking Velmorias reloads the units from the year database, all ticked, and enables both group
// boxes. Unticking it empties the unit list and leaves the period box as it was.
void FrmEnvio::chkVelmorias_Click()
{
    const bool on = chkVelmorias_->isChecked();
    fraDatosVelmorias_->setEnabled(on);
    if (on) {
        fraPeriodo_->setEnabled(true);
        unidades_->setItems(unidadesEnvio(estado_.cnBase));
        unidades_->marcaTodo(true);
    } else {
        chkTodasUnidades_->setChecked(false);
        unidades_->limpia();
    }
}

void FrmEnvio::cmdRuta_Click()
{
    // The box shows native separators; the folder is worked out on the '/' form.
    const QString actual = QDir::fromNativeSeparators(txtRuta_->text());
    const QString inicial = QDir(files::carpetaDe(actual)).filePath(nombre_);
    // Only the chosen folder counts; the package keeps its own name, so
    // nothing is asked about replacing the name typed.
    const QString f = ui::selectorArchivos().nombreNuevo(this, QStringLiteral("Guardar Envio en ..."), inicial,
                                                         QStringLiteral("Archivos Comprimidos (*.zip)"));
    QString carpeta;
    // Cancelling the dialog resets the destination to the Datos folder rather than keeping the
    // folder shown. A name that ends in '/' or names a folder is taken as that folder, and any
    // other name gives its folder. For example, choosing …/envios/otro.zip gives …/envios/ joined
    // to nombre_.
    if (f.isEmpty())
        carpeta = estado_.RutaDatos();
    else if (f.endsWith(QLatin1Char('/')) || QFileInfo(f).isDir())
        carpeta = f;
    else
        carpeta = files::carpetaDe(f);
    txtRuta_->setText(QDir::toNativeSeparators(QDir(carpeta).filePath(nombre_)));
}

// This is a snapshot of the controls. For a blank date box it holds the box's shown text, which
// ChecaDatosEnvio recognises through fechaVacia.
EntradaEnvio FrmEnvio::entrada() const
{
    EntradaEnvio e;
    e.velmorias = chkVelmorias_->isChecked();
    e.todasUnidades = chkTodasUnidades_->isChecked();
    e.unidadesMarcadas = unidades_->marcados();
    e.tablasMarcadas = tablas_->marcados();
    e.fechaIni = mskFechaIni_->texto();
    e.fechaFin = mskFechaFin_->texto();
    return e;
}

// A failed check shows its message and focuses its control, and nothing is built. Otherwise the
// package is built, and exactly one outcome is reported: cancelled, failed, or the summary.
bool FrmEnvio::cmdAceptar_Click()
{
    DatosEnvio datos;
    if (const auto falla = ChecaDatosEnvio(entrada(), prompter_, datos)) {
        prompter_.aviso(falla->mensaje, falla->titulo, ui::Prompter::Icono::Informacion);
        // The control is looked up by the object name set in the constructor. A name that matches
        // no child moves no focus.
        if (QWidget* w = findChild<QWidget*>(falla->foco))
            w->setFocus();
        return false;
    }
    Falla falla;
    ResumenEnvio r;
    bool ok = false;
    bool cancelado = false;
    {
        // The job lives only inside this block, so its status has ended before any box below is
        // shown.
        ui::TrabajoLargo trabajo(estado_, QStringLiteral("Creando envio de la Base de Datos"));
        trabajo.vigila(estado_.cnBase);
        try {
            r = GeneraEnvio(
                estado_, datos, QDir::fromNativeSeparators(txtRuta_->text().trimmed()),
                [&trabajo](const QString& t) {
                    if (!t.isEmpty())
                        trabajo.texto(t);
                },
                QDateTime::currentDateTime(), [&trabajo](double hecho) { trabajo.revisa(qint64(hecho * 1000), 1000); });
            ok = true;
        } catch (const ui::TrabajoCancelado&) {
            cancelado = true;
        } catch (...) {
            cancelado = trabajo.cancelado();
            if (!cancelado)
                falla = fallaEnCurso();
        }
    }
    if (cancelado) {
        // The package was not made and nothing was logged.
        estado_.setMensaje(QStringLiteral("Envío cancelado....."));
        return false;
    }
    if (!ok) {
        // The status line is cleared before the failure box is shown.
        estado_.setMensaje(QString());
        prompter_.aviso(falla.texto(), QStringLiteral("Velmorias"), ui::Prompter::Icono::Informacion);
        return false;
    }
    prompter_.aviso(textoResumenEnvio(r), QStringLiteral("Envíos VELMORIAS"), ui::Prompter::Icono::Informacion);
    return true;
}

} // namespace vel::exchange
