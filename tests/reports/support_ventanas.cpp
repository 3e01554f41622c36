/*
 * Window test helpers: Captura installs a preview opener that counts previews, keeps the last job
 * and notes a still-visible progress window or override cursor; its destructor passes an empty
 * opener.
 */
#include "support_ventanas.h"

#include "fixture.h"

#include "report/documento.h"
#include "report/vista_previa.h"

#include <QApplication>

namespace vel::test {

Captura::Captura()
{
    // The lambda captures this, so the Captura must stay alive while the opener is installed.
    report::setPreviewOpener([this](const report::ReportJob& j, std::shared_ptr<const report::Documento>) {
        ++veces;
        job = j;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("dlgTrabajoLargo") && w->isVisible())
                alAbrir << QStringLiteral("la ventana de avance");
        if (QApplication::overrideCursor())
            alAbrir << QStringLiteral("el reloj");
    });
}

Captura::~Captura() { report::setPreviewOpener({}); }

void grabaPng(QWidget* w, const QString& nombre)
{
    w->show();
    // Runs pending events so the shown window has painted before it is captured.
    QCoreApplication::processEvents();
    guardaCaptura(w, nombre);
}

} // namespace vel::test
