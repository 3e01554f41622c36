#include "capture/caja_captura.h"

#include "capture/cajas.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

namespace vel::capture {

CajaCaptura::CajaCaptura(int indice, AnfitrionCajas& anfitrion, QWidget* parent)
    : ui::CampoTexto(parent), indice_(indice), anfitrion_(anfitrion)
{
    setObjectName(QStringLiteral("txtDatos_%1").arg(indice));
    const ui::ReglaTexto regla = reglaCaja(indice);
    setCaracteres(regla.caracteres);
    setMayusculas(regla.mayusculas);
    // The window moves on when typing fills a box, after the box's reaction.
    setAvanzaAlLlenar(false);
    // Codes and names are typed as they are; nothing is composed.
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

void CajaCaptura::beep()
{
    if (anfitrion_.beep)
        anfitrion_.beep();
}

void CajaCaptura::keyPressEvent(QKeyEvent* e)
{
    const bool editando = anfitrion_.editando && anfitrion_.editando();
    if (editando)
        anfitrion_.tecleo();
    if (e->matches(QKeySequence::Paste)) {
        ui::CampoTexto::keyPressEvent(e);
        return;
    }
    if (!editando) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    const int k = e->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    if (k == Qt::Key_Escape) {
        if (anfitrion_.preguntaEsc())
            beep();   // the Esc itself is in no box's set
        return;
    }
    if (k == Qt::Key_Backspace) {
        beep();
        return;
    }
    if (k == Qt::Key_Delete) {
        // Delete brings no character into the box, whatever the platform
        // sends with it (an X keyboard sends 0x7F): it deletes.
        ui::CampoTexto::keyPressEvent(e);
        return;
    }
    const QString t = e->text();
    const bool control = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (t.size() == 1 && (control || !t[0].isPrint())) {
        // Control characters are in no set.
        beep();
        return;
    }
    // Characters go through the shared box's rule; keys without one (arrows,
    // Delete, Home) work as in any box.
    ui::CampoTexto::keyPressEvent(e);
}

void CajaCaptura::inputMethodEvent(QInputMethodEvent* e)
{
    if (!e->commitString().isEmpty() && anfitrion_.editando && anfitrion_.editando())
        anfitrion_.tecleo();
    ui::CampoTexto::inputMethodEvent(e);
}

FechaCaptura::FechaCaptura(int indice, AnfitrionCajas& anfitrion, QWidget* parent)
    : ui::CajaFecha(parent), indice_(indice), anfitrion_(anfitrion)
{
    setObjectName(QStringLiteral("mskDatos_%1").arg(indice));
}

void FechaCaptura::keyPressEvent(QKeyEvent* e)
{
    if (anfitrion_.editando && anfitrion_.editando()) {
        anfitrion_.tecleo();
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            focusNextChild();
            return;
        }
    }
    ui::CajaFecha::keyPressEvent(e);
}

} // namespace vel::capture
