#pragma once

#include "fixture.h"
#include "catalogs/abridores.h"
#include "db/database.h"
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

// The physicians as "NOVEK|CEDULA|NOMBREMED" lines, by unit and licence.
inline QString volcadoMedicos(db::Database& db)
{
    QStringList r;
    for (const QVariantList& f : db.rows(QStringLiteral("SELECT NOVEK, CEDULA, NOMBREMED FROM Medicos ORDER BY 1, 2")).rows)
        r << f[0].toString() + QLatin1Char('|') + f[1].toString() + QLatin1Char('|') + f[2].toString();
    return r.join(QLatin1Char('\n'));
}

// The age groups as "CVEDADI|EDADINI|CVEDADF|EDADFIN|AGRUPACION" lines, by name.
inline QString volcadoGpoEdad(db::Database& db)
{
    QStringList r;
    for (const QVariantList& f :
         db.rows(QStringLiteral("SELECT CVEDADI, EDADINI, CVEDADF, EDADFIN, AGRUPACION FROM CATGPOEDAD ORDER BY 5")).rows) {
        QStringList c;
        for (const QVariant& v : f)
            c << v.toString();
        r << c.join(QLatin1Char('|'));
    }
    return r.join(QLatin1Char('\n'));
}

} // namespace vel::test
