/*
 * Helpers the windows share for checking input, housekeeping files and tables, and setting a box's
 * state. The date check turns db::evaluaFecha's verdict into true, a silent false, or a beep with
 * a message through the Prompter. HabilitaCampo and DeshabilitaCampo change the enabled state and
 * the Base colour together; the second also empties the box.
 */
#include "ui/general.h"

#include "db/database.h"
#include "db/fechas.h"
#include "ui/prompter.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QWidget>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace vel::ui {

bool ValidaFecha(const QString& fecha, Prompter& prompter)
{
    switch (db::evaluaFecha(fecha)) {
    case db::VeredictoFecha::Valida:
        return true;
    case db::VeredictoFecha::RechazoSilencioso:
        return false;
    case db::VeredictoFecha::NoEsFecha:
        prompter.beep();
        prompter.informa(QStringLiteral("Fecha invalida, verifique por favor....."), QStringLiteral("Valida Fecha"));
        return false;
    }
    // Reached only for a verdict outside the three cases.
    return false;
}

bool ArchivoOcupado(const QString& ruta)
{
    const QFileInfo info(ruta);
    // A missing path or a directory counts as busy.
    if (!info.exists() || !info.isFile())
        return true;
    // Only the owner's write bit is checked.
    if (!(QFile::permissions(ruta) & QFileDevice::WriteOwner))
        return true;
    QFile f(ruta);
    // ExistingOnly keeps the open from creating the file.
    if (!f.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return true;
#ifdef Q_OS_UNIX
    // Another process writing the file holds an advisory lock on it.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // F_GETLK leaves l_type at F_UNLCK when no other process holds a conflicting lock.
    if (fcntl(f.handle(), F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK)
        return true;
#endif
    return false;
}

QString QuitaCaracter(const QString& texto, const QString& separador)
{
    // Worked cases: "12-34" with "-" gives "12"; "1,2,3" with "," gives "12,3"; "-AB" with "-"
    // gives "AB"; with no separator found, "-" gives "" and any other separator the text
    // unchanged.
    const int p = separador.isEmpty() ? -1 : texto.indexOf(separador, 0, Qt::CaseSensitive);
    const bool guion = separador == QLatin1String("-");
    if (p == 0)
        return texto.mid(1);
    if (p > 0)
        return guion ? texto.left(p) : texto.left(p) + texto.mid(p + separador.size());
    return guion ? QString() : texto;
}

void BorraTabla(db::Database& db, const QString& tabla)
{
    db.dropWorkTable(tabla);
}

namespace {

void vaciaTexto(QWidget* campo)
{
    // Index -1 leaves the combo showing no item.
    if (auto* e = qobject_cast<QLineEdit*>(campo))
        e->clear();
    else if (auto* c = qobject_cast<QComboBox*>(campo))
        c->setCurrentIndex(-1);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(campo))
        p->clear();
}

void fondo(QWidget* campo, QPalette::ColorRole origen)
{
    QPalette pal = campo->palette();
    // The Base colour is taken from a default palette's origen role, so Base for enabled and
    // Window for disabled.
    pal.setColor(QPalette::Base, campo->style() ? QPalette().color(origen) : pal.color(QPalette::Base));
    campo->setPalette(pal);
}

} // namespace

void HabilitaCampo(QWidget* campo)
{
    if (!campo)
        return;
    campo->setEnabled(true);
    fondo(campo, QPalette::Base);
}

void DeshabilitaCampo(QWidget* campo)
{
    if (!campo)
        return;
    campo->setEnabled(false);
    vaciaTexto(campo);
    fondo(campo, QPalette::Window);
}

} // namespace vel::ui
