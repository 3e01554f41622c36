/*
 * Builds the backup window and keeps its read-only path box and nombre_ in step. The constructor
 * proposes the archive name from nombreRespaldo inside the Datos folder. cmdRuta_Click replaces
 * the path with what the clerk picks in the save dialog: a folder keeps the current name, while a
 * file has its name upper-cased, is checked against the protected files and is confirmed for
 * replacement before it is taken. Aceptar and Salir only close the dialog; the caller reads
 * destino() afterwards and runs the backup with it.
 */
#include "exchange/respaldo_ventana.h"

#include "db/program_state.h"
#include "exchange/respaldo.h"
#include "ui/prompter.h"
#include "ui/selector_archivos.h"
#include "files/protegidos.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace vel::exchange {

FrmRespaldarBase::FrmRespaldarBase(db::ProgramState& estado, ui::Prompter& prompter, const QDate& hoy,
                                   QWidget* parent)
    : QDialog(parent), estado_(estado), prompter_(prompter), nombre_(nombreRespaldo(estado, hoy))
{
    setObjectName(QStringLiteral("frmRespaldarBase"));
    setWindowTitle(QStringLiteral("Respaldar Base de Datos"));
    auto* g = new QGridLayout(this);
    auto* label = new QLabel(QStringLiteral("Ruta:"), this);
    label->setObjectName(QStringLiteral("Label1"));
    txtRuta_ = new QLineEdit(this);
    txtRuta_->setObjectName(QStringLiteral("txtRuta"));
    // Read-only so that the path changes only through cmdRuta_Click, where every chosen file
    // passes the protection check and the replacement question.
    txtRuta_->setReadOnly(true);
    txtRuta_->setMinimumWidth(420);
    // The real folder: on a case-sensitive file system an upper-cased path is another path.
    txtRuta_->setText(QDir::toNativeSeparators(QDir(estado_.RutaDatos()).filePath(nombre_)));
    auto* ruta = new QPushButton(QStringLiteral("Guardar en ..."), this);
    ruta->setObjectName(QStringLiteral("cmdRuta"));
    auto* aceptar = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("&Aceptar"), this);
    aceptar->setObjectName(QStringLiteral("cmdAceptar"));
    auto* salir = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("&Salir"), this);
    salir->setObjectName(QStringLiteral("cmdSalir"));
    g->addWidget(label, 0, 0, 1, 4);
    g->addWidget(txtRuta_, 1, 0, 1, 4);
    g->addWidget(ruta, 2, 0);
    // Column 1 holds nothing and takes all the spare width, which pushes Aceptar and Salir to the
    // right, away from "Guardar en ...".
    g->setColumnStretch(1, 1);
    g->addWidget(aceptar, 2, 2);
    g->addWidget(salir, 2, 3);
    // Not resizable: a window manager draws a resize handle under the buttons of one that is.
    g->setSizeConstraint(QLayout::SetFixedSize);
    connect(ruta, &QPushButton::clicked, this, &FrmRespaldarBase::cmdRuta_Click);
    connect(aceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(salir, &QPushButton::clicked, this, &QDialog::reject);
}

QString FrmRespaldarBase::destino() const
{
    // The box shows native separators; they are turned back to '/' and stray spaces are trimmed
    // before the path reaches the backup.
    return QDir::fromNativeSeparators(txtRuta_->text().trimmed());
}

void FrmRespaldarBase::cmdRuta_Click()
{
    const QString titulo = QStringLiteral("Guardar Respaldo en ...");
    const QString f = ui::selectorArchivos().nombreNuevo(this, titulo, QDir(estado_.RutaDatos()).filePath(nombre_),
                                                         QStringLiteral("Archivos Comprimidos (*.zip)"));
    QString ruta;
    // An empty result means the dialog was cancelled. The box is reset to nombre_ inside Datos, so
    // a folder picked earlier is dropped, but a file name accepted earlier is kept.
    if (f.isEmpty()) {
        ruta = QDir(estado_.RutaDatos()).filePath(nombre_);
    } else if (f.endsWith(QLatin1Char('/')) || QFileInfo(f).isDir()) {
        ruta = QDir(f).filePath(nombre_);
    } else {
        // The archive's own name is kept upper case; its folder as it is.
        // The file judged and asked about is that one, not the name as typed.
        const QFileInfo info(f);
        const QString nombre = info.fileName().toUpper();
        ruta = QDir(info.path()).filePath(nombre);
        if (const QString motivo = files::motivoProtegido(db::protegidosDe(estado_), ruta); !motivo.isEmpty()) {
            prompter_.aviso(motivo, QStringLiteral("Respaldos VELMORIAS"), ui::Prompter::Icono::Critico);
            return;
        }
        if (!ui::confirmaReemplazo(prompter_, ruta, titulo))
            return;
        // nombre_ follows the last accepted file name, so a later folder pick or a cancel reuses
        // it.
        nombre_ = nombre;
    }
    txtRuta_->setText(QDir::toNativeSeparators(ruta));
}

} // namespace vel::exchange
