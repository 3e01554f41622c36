/*
 * Runs the receipt dialog. The clerk picks a .zip package, which is screened first by the
 * protected-file rules and then by its name, and is confirmed when it belongs to another year or
 * state. It is then unpacked and checked into a PaqueteRecibido that the dialog holds. The
 * package's catalogues fill a checkable list and its record tables enable the Velmorias box.
 * Recibir merges the chosen part under a long-job indicator and closes the dialog on success.
 * reinicia disables every control and drops any held package, so each new pick or refusal starts
 * from nothing.
 */
#include "exchange/recepcion_ventana.h"

#include "files/protegidos.h"

#include "db/database.h"
#include "db/program_state.h"
#include "exchange/intercambio.h"
#include "exchange/lista_marcable.h"
#include "ui/prompter.h"
#include "ui/selector_archivos.h"
#include "ui/trabajo.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace vel::exchange {

namespace {
const QString kTituloHerr = QStringLiteral("Herramientas VELMORIAS");
const QString kTituloRecepcion = QStringLiteral("Recepción de Velmorias");
// Status text for a cancel, whether it happens while a package is read or while it is merged.
const QString kCancelada = QStringLiteral("Recepción cancelada; la Base de Datos no cambió.....");
} // namespace

FrmRecive::FrmRecive(db::ProgramState& estado, ui::Prompter& prompter, QWidget* parent)
    : QDialog(parent), estado_(estado), prompter_(prompter)
{
    setObjectName(QStringLiteral("frmRecive"));
    setWindowTitle(QStringLiteral("Recepción"));
    auto* v = new QVBoxLayout(this);
    auto* label2 = new QLabel(QStringLiteral("Recuperar de :"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    v->addWidget(label2);
    auto* h = new QHBoxLayout;
    txtRuta_ = new QLineEdit(this);
    txtRuta_->setObjectName(QStringLiteral("txtRuta"));
    txtRuta_->setReadOnly(true);
    txtRuta_->setMinimumWidth(360);
    auto* ruta = new QPushButton(QStringLiteral("Seleccionar Archivo ..."), this);
    ruta->setObjectName(QStringLiteral("cmdRuta"));
    h->addWidget(txtRuta_, 1);
    h->addWidget(ruta);
    v->addLayout(h);
    auto* linea = new QFrame(this);
    linea->setObjectName(QStringLiteral("Line1"));
    linea->setFrameShape(QFrame::HLine);
    v->addWidget(linea);
    auto* label1 = new QLabel(QStringLiteral("La Información que puede recibir es la siguiente :"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    v->addWidget(label1);
    chkVelmorias_ = new QCheckBox(QStringLiteral("Velmorias"), this);
    chkVelmorias_->setObjectName(QStringLiteral("chkVelmorias"));
    v->addWidget(chkVelmorias_);
    frame1_ = new QGroupBox(QStringLiteral("Catálogos"), this);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    auto* vf = new QVBoxLayout(frame1_);
    chkSelectAll_ = new QCheckBox(QStringLiteral("Seleccionar todo"), frame1_);
    chkSelectAll_->setObjectName(QStringLiteral("chkSelectAll"));
    lstTablas_ = new QListWidget(frame1_);
    lstTablas_->setObjectName(QStringLiteral("lstTablas"));
    vf->addWidget(chkSelectAll_);
    vf->addWidget(lstTablas_);
    v->addWidget(frame1_, 1);
    auto* botones = new QHBoxLayout;
    cmdAceptar_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("&Recibir"), this);
    cmdAceptar_->setObjectName(QStringLiteral("cmdAceptar"));
    auto* salir = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("&Salir"), this);
    salir->setObjectName(QStringLiteral("cmdSalir"));
    botones->addStretch(1);
    botones->addWidget(cmdAceptar_);
    botones->addWidget(salir);
    v->addLayout(botones);
    // Not resizable: a window manager draws a resize handle under the buttons of one that is.
    setFixedSize(QSize(520, 420).expandedTo(sizeHint()));

    // Made after both the list and its select-all box exist and before reinicia, which calls its
    // limpia.
    tablas_ = new SeleccionTodo(lstTablas_, chkSelectAll_, this);
    connect(ruta, &QPushButton::clicked, this, &FrmRecive::cmdRuta_Click);
    // The bool that cmdAceptar_Click returns is dropped here; only direct callers use it.
    connect(cmdAceptar_, &QPushButton::clicked, this, [this] { cmdAceptar_Click(); });
    connect(salir, &QPushButton::clicked, this, &QDialog::reject);
    // Every control starts disabled until a package has been read.
    reinicia();
}

FrmRecive::~FrmRecive() = default;

void FrmRecive::reinicia()
{
    // Resetting destroys the held PaqueteRecibido, which removes its unpacked file and companions.
    // The shown path is left as it is; only rechaza clears it.
    paquete_.reset();
    tablas_->limpia();
    chkSelectAll_->setEnabled(false);
    frame1_->setEnabled(false);
    lstTablas_->setEnabled(false);
    chkVelmorias_->setChecked(false);
    chkVelmorias_->setEnabled(false);
    cmdAceptar_->setEnabled(false);
}

void FrmRecive::rechaza(const QString& texto, const QString& titulo)
{
    // Unlike a plain reinicia, a refusal also clears the shown path, so the window keeps nothing
    // of the refused file.
    reinicia();
    txtRuta_->clear();
    prompter_.aviso(texto, titulo, ui::Prompter::Icono::Informacion);
}

void FrmRecive::cmdRuta_Click()
{
    const QString actual = QDir::fromNativeSeparators(txtRuta_->text());
    // The chooser opens in the folder of the path already shown, or in the data folder when none
    // is shown.
    const QString inicial = actual.isEmpty() ? estado_.RutaDatos() : files::carpetaDe(actual);
    const QString f = ui::selectorArchivos().abrir(this, QStringLiteral("Seleccionar Archivo ..."), inicial,
                                                   QStringLiteral("Archivos Comprimidos (*.zip)"));
    // Empty when the chooser was dismissed; the window then keeps its current package untouched.
    if (f.isEmpty())
        return;
    // A database of the program is refused before anything is asked about it.
    if (const QString motivo = files::motivoProtegido(db::protegidosDe(estado_), f, files::Uso::Leer);
        !motivo.isEmpty()) {
        rechaza(textoRechazo(motivo), kTituloRecepcion);
        return;
    }
    const NombrePaquete n = revisaNombrePaquete(f);
    if (n.veredicto == NombrePaquete::Veredicto::NoEsZip) {
        rechaza(QStringLiteral("No selecciono un archivo con extensión ZIP (comprimido), verifique por favor....."),
                kTituloHerr);
        return;
    }
    if (n.veredicto == NombrePaquete::Veredicto::NoReconocido) {
        rechaza(QStringLiteral("Archivo no reconocido por esta versión,  verifique por favor....."), kTituloHerr);
        return;
    }
    // Answering no returns before reinicia, so any package already loaded stays usable.
    if (esDeOtraBase(n, estado_) &&
        !prompter_.consulta(preguntaOtraBase(n, estado_), kTituloRecepcion, ui::Prompter::Icono::Pregunta, false))
        return;

    // The old package goes before the new one is unpacked, so its files are removed first.
    reinicia();
    txtRuta_->setText(QDir::toNativeSeparators(f));
    QString razon;
    try {
        // Made once the dialog has closed: its first paint clears it away.
        ui::TrabajoLargo trabajo(estado_, QStringLiteral("Leyendo información............"));
        // The progress callback forwards bytes unpacked to the indicator, whose revisa may throw
        // TrabajoCancelado to stop the unpacking. If the constructor throws, paquete_ stays null
        // and razon holds the reason; the check below relies on both.
        paquete_ = std::make_unique<PaqueteRecibido>(estado_, f, limites_,
                                                     [&trabajo](qint64 hechos, qint64 total) { trabajo.revisa(hechos, total); });
    } catch (const ui::TrabajoCancelado&) {
        reinicia();
        estado_.setMensaje(kCancelada);
        return;
    } catch (const ErrorIntercambio& e) {
        razon = e.mensaje();
    } catch (const db::DbError& e) {
        // Engine errors take their text from causaMotor rather than from the exception itself.
        razon = causaMotor(e);
    }
    // Null here means one of the two error handlers ran and filled razon.
    if (!paquete_) {
        rechaza(textoRechazo(razon), kTituloRecepcion);
        return;
    }
    const QStringList cats = paquete_->catalogos();
    // Catalogues and records enable their controls separately. A package with neither loads but
    // leaves Recibir disabled.
    if (!cats.isEmpty()) {
        tablas_->setItems(cats);
        // All catalogues start marked, so the default receipt takes everything the package offers.
        tablas_->marcaTodo(true);
        chkSelectAll_->setEnabled(true);
        frame1_->setEnabled(true);
        lstTablas_->setEnabled(true);
        cmdAceptar_->setEnabled(true);
    }
    if (paquete_->tieneRegistros()) {
        chkVelmorias_->setEnabled(true);
        chkVelmorias_->setChecked(true);
        cmdAceptar_->setEnabled(true);
    }
}

bool FrmRecive::cmdAceptar_Click()
{
    const QStringList elegidos = tablas_->marcados();
    // A disabled box counts as unchecked, so records are asked for only when the package has them.
    const bool registros = chkVelmorias_->isEnabled() && chkVelmorias_->isChecked();
    // paquete_ is checked too because this method is public and can be called with nothing loaded.
    if (!paquete_ || (elegidos.isEmpty() && !registros)) {
        prompter_.aviso(QStringLiteral("No ha seleccionado información, verifique por favor....."),
                        QStringLiteral("Velmorias"), ui::Prompter::Icono::Informacion);
        if (lstTablas_->isEnabled())
            lstTablas_->setFocus();
        return false;
    }
    ResumenRecepcion r;
    QString razon;
    bool ok = false;
    bool cancelada = false;
    {
        ui::TrabajoLargo trabajo(estado_, QStringLiteral("Recibiendo información............"));
        trabajo.vigila(estado_.cnBase);
        try {
            // Each step's text and count go to the indicator, and the text also goes to paso_ when
            // it is set.
            r = paquete_->recibe(elegidos, registros, [&](const QString& t, int hechos, int total) {
                trabajo.texto(t);
                trabajo.revisa(hechos, total);
                if (paso_)
                    paso_(t);
            });
            ok = true;
        } catch (const ui::TrabajoCancelado&) {
            cancelada = true;
        } catch (const db::DbError& e) {
            // A cancel made during a database call can surface as a DbError; trabajo.cancelado()
            // tells the two cases apart.
            cancelada = trabajo.cancelado();
            razon = causaMotor(e);
        } catch (const ErrorIntercambio& e) {
            razon = e.mensaje();
        }
    }
    // Either way nothing was taken: the transaction rolled back whole.
    if (cancelada) {
        estado_.setMensaje(kCancelada);
        return false;
    }
    if (!ok) {
        // The status line is cleared because the refusal box carries the reason.
        estado_.setMensaje(QString());
        prompter_.aviso(textoRechazo(razon), kTituloRecepcion, ui::Prompter::Icono::Informacion);
        return false;
    }
    // The merged package is dropped before the summary, so its unpacked file is gone by the time
    // the dialog closes.
    paquete_.reset();
    prompter_.aviso(textoResumenRecepcion(r), QStringLiteral("Recepción VELMORIAS"), ui::Prompter::Icono::Informacion);
    estado_.setMensaje(QStringLiteral("Listo....."));
    accept();
    return true;
}

} // namespace vel::exchange
