#pragma once

#include "report/reporte.h"

#include <QString>
#include <QStringList>
#include <QWidget>

namespace vel::test {

// Catches the previews a window opens instead of showing them: how many, and
// the last job.
struct Captura {
    int veces = 0;
    report::ReportJob job;
    // What still showed when a preview opened: "la ventana de avance" (the
    // progress window), "el reloj" (the hourglass).
    QStringList alAbrir;
    Captura();
    ~Captura();
    Captura(const Captura&) = delete;
    Captura& operator=(const Captura&) = delete;
};

// A window's control by objectName (a warning, and null, when missing).
template <class T> T* hijo(QWidget* w, const char* nombre)
{
    T* c = w->findChild<T*>(QString::fromLatin1(nombre));
    if (!c)
        qWarning("no control %s", nombre);
    return c;
}

// Shows the window and paints it into a picture, kept as <nombre>.png when
// pictures were asked for (guardaCaptura).
void grabaPng(QWidget* w, const QString& nombre);

} // namespace vel::test
