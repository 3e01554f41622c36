#pragma once

#include "fixture.h"
#include "catalogs/abridores.h"
#include "shell/enlaces.h"
#include "shell/mdi_principal.h"

#include <QtTest>

#include <memory>

namespace vel::test {

// A catalogue window opened as the clerk opens it: from its menu entry in a
// real main window (enMdi, kept in `mdi`), or loose, with no main window.
// Loose windows are the caller's to close.
template <class Ventana>
Ventana* abreCatalogo(Fixture& fx, ui::Prompter& p, bool enMdi, const QString& entrada, const QString& nombre,
                      QWidget* (*muestra)(db::ProgramState&, ui::Prompter&, const catalogs::Anfitrion&),
                      std::unique_ptr<shell::MdiPrincipal>& mdi)
{
    if (!enMdi)
        return qobject_cast<Ventana*>(muestra(fx.estado(), p, catalogs::anfitrionSuelto()));
    mdi = std::make_unique<shell::MdiPrincipal>(fx.estado(), p);
    shell::enlazaSubsistemas(*mdi);
    mdi->resize(1366, 738);
    mdi->show();
    if (!QTest::qWaitForWindowActive(mdi.get()))
        return nullptr;
    mdi->entrada(entrada)->trigger();
    return qobject_cast<Ventana*>(mdi->ventanaUnica(nombre));
}

} // namespace vel::test
