/*
 * Records progress reports in order as Paso values. They arrive through the Avance that avance()
 * hands out or through the hook escuchaTrabajos() installs on TrabajoLargo. Each report goes
 * through registra, which parses the text with lee, adds the bar values, appends the step to
 * pasos_ and calls alPaso. etapas() and problema() only read pasos_, so they judge whatever was
 * recorded up to that call.
 */
#include "registro_avance.h"

#include <QApplication>
#include <QRegularExpression>
#include <QWidget>

namespace vel::test {

ui::Avance RegistroAvance::avance()
{
    return [this](const QString& texto, qint64 hecho, qint64 total) { registra(texto, hecho, total); };
}

void RegistroAvance::escuchaTrabajos()
{
    ui::TrabajoLargo::ponGuion([this](const QString& t, qint64 hecho, qint64 total) {
        registra(t, hecho, total);
        for (QWidget* w : QApplication::topLevelWidgets())
            ventanaVista_ = ventanaVista_ || (w->objectName() == QLatin1String("dlgTrabajoLargo") && w->isVisible());
        return false;
    });
}

void RegistroAvance::registra(const QString& texto, qint64 hecho, qint64 total)
{
    Paso p = lee(texto);
    p.barra = hecho;
    p.barraTotal = total;
    // alPaso gets the stored copy, after it is already in pasos_.
    pasos_.push_back(p);
    if (alPaso)
        alPaso(pasos_.back());
}

// lee("Leyendo: 81536 de 100000") gives etapa "Leyendo", cuenta 81536 and total 100000. A text
// with no digits is all stage, with cuenta and total left at -1.
RegistroAvance::Paso RegistroAvance::lee(const QString& texto)
{
    Paso p;
    p.texto = texto;
    static const QRegularExpression cifra(QStringLiteral("\\d+"));
    const QRegularExpressionMatch m = cifra.match(texto);
    QString etapa = m.hasMatch() ? texto.left(m.capturedStart()) : texto;
    etapa = etapa.trimmed();
    // Chops colons and dots repeatedly, then trims again, since a chop may bare a space: "Leyendo
    // :" becomes "Leyendo".
    while (etapa.endsWith(QLatin1Char(':')) || etapa.endsWith(QLatin1Char('.')))
        etapa.chop(1);
    p.etapa = etapa.trimmed();
    if (m.hasMatch()) {
        p.cuenta = m.captured().toLongLong();
        // Anchored at the end of the first figure and needing whitespace on both sides of "de", so
        // "81536/100000" leaves total at -1.
        static const QRegularExpression de(QStringLiteral("^\\s+de\\s+(\\d+)"));
        const QRegularExpressionMatch t = de.match(texto.mid(m.capturedEnd()));
        if (t.hasMatch())
            p.total = t.captured(1).toLongLong();
    }
    return p;
}

QStringList RegistroAvance::etapas() const
{
    QStringList r;
    for (const Paso& p : pasos_)
        if (r.isEmpty() || r.last() != p.etapa)
            r << p.etapa;
    return r;
}

QString RegistroAvance::problema() const
{
    QStringList vistas;
    const Paso* previo = nullptr;
    const Paso* barra = nullptr; // the last step with a known end
    for (const Paso& p : pasos_) {
        // A new run of stages; the first step never matches vistas, so previo is set whenever the
        // return below reads it.
        if (!previo || previo->etapa != p.etapa) {
            if (vistas.contains(p.etapa))
                return QStringLiteral("«%1» vuelve después de «%2»").arg(p.texto, previo->texto);
            vistas << p.etapa;
        } else if (p.cuenta >= 0 && previo->cuenta > p.cuenta) {
            return QStringLiteral("la cuenta baja de «%1» a «%2»").arg(previo->texto, p.texto);
        } else if (p.total >= 0 && previo->total >= 0 && previo->total != p.total) {
            return QStringLiteral("el total cambia de «%1» a «%2»").arg(previo->texto, p.texto);
        }
        // Once any step had a positive barraTotal, a later step without one fails, even across
        // stages.
        if (barra && p.barraTotal <= 0)
            return QStringLiteral("la barra deja de saber su fin en «%1»").arg(p.texto);
        if (p.barraTotal > 0) {
            // Fractions compared without rounding: a/b > c/d.
            if (barra && barra->barra * p.barraTotal > p.barra * barra->barraTotal)
                return QStringLiteral("la barra baja de %1/%2 a %3/%4 en «%5»")
                    .arg(barra->barra).arg(barra->barraTotal).arg(p.barra).arg(p.barraTotal).arg(p.texto);
            // Example: 3/4 then 5/8 gives 3*8=24 > 5*4=20, so the bar fell. The pointer stays
            // valid because pasos_ is not changed during this const call.
            barra = &p;
        }
        previo = &p;
    }
    return {};
}

} // namespace vel::test
