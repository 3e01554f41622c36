/*
 * Works out the hours of stay between a sheet's admission and discharge and writes them into box
 * 19. estanciaDeHoja reads the two date boxes and the four time boxes into an Estancia.
 * horasEstancia counts whole hours and minutes and rounds them, and textoHoras trims the number
 * for display. AsignaHorasEstancia ties these together and, for a stay over 8 hours, asks the
 * clerk through the prompter. The Hoja's bPreguntaEstancia and sEstancia carry whether a long stay
 * was already confirmed in this edit.
 */
#include "capture/estancia.h"

#include "capture/conversiones.h"
#include "capture/taspels.h"
#include "db/fechas.h"
#include "ui/prompter.h"

#include <cmath>

namespace vel::capture {

namespace {

const QString kMayor = QStringLiteral("Mayor");
const QString kError = QStringLiteral("Error");

} // namespace

double horasEstancia(const Estancia& e)
{
    long long horas = 0;
    long long minutos = 0;
    if (e.ingreso == e.alta) {
        if (e.minIngreso <= e.minAlta) {
            horas = e.horaAlta - e.horaIngreso;
            minutos = e.minAlta - e.minIngreso;
        } else {
            // Borrows an hour when the discharge minute is lower. For example, 10:50 to 12:15
            // gives 12-10-1 = 1 hour and 60-50+15 = 25 minutes, so 1.417.
            horas = e.horaAlta - e.horaIngreso - 1;
            minutos = 60 - e.minIngreso + e.minAlta;
        }
    } else {
        // The rest of the admission day, the whole days between, and the
        // discharge day up to its hour.
        const long long horasPrimerDia = e.minIngreso == 0 ? 24 - e.horaIngreso : 24 - (e.horaIngreso + 1);
        // Example, 22:30 on one day to 01:15 on the next: the first day gives 24-23 = 1 hour and
        // 30 minutes, dias is 1 so entre is 0, horas is 1+1 = 2, minutos is 45, giving 2.75.
        const long long minPrimerDia = e.minIngreso == 0 ? 0 : 60 - e.minIngreso;
        const long long dias = e.ingreso.daysTo(e.alta);
        const long long entre = dias > 1 ? (dias - 1) * 24 : 0;
        horas = horasPrimerDia + e.horaAlta + entre;
        minutos = minPrimerDia + e.minAlta;
        // The two minute parts can reach 118 but never 120, so one carry is enough.
        if (minutos >= 60) {
            horas += 1;
            minutos -= 60;
        }
    }
    const double total = static_cast<double>(horas) + static_cast<double>(minutos) / 60.0;
    // Three decimals, so 25 minutes becomes 0.417.
    return std::round(total * 1000.0) / 1000.0;
}

QString textoHoras(double horas)
{
    QString t = QString::number(horas, 'f', 3);
    // Fixed notation always has a decimal point, so stripping zeros never touches the integer
    // part.
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    // A negative value that rounds to zero prints with its sign; the box shows a plain 0.
    if (t == QLatin1String("-0"))
        t = QStringLiteral("0");
    return t;
}

std::optional<Estancia> estanciaDeHoja(const Hoja& hoja)
{
    if (hoja.fechaVacia(0) || hoja.fechaVacia(2))
        return std::nullopt;
    // Boxes 24 to 27 hold the admission hour and minute, then the discharge hour and minute, in
    // the order Estancia takes them.
    for (int i = 24; i <= 27; ++i)
        if (hoja.vacia(i))
            return std::nullopt;
    const auto ingreso = db::leeFecha(hoja.msk(0));
    const auto alta = db::leeFecha(hoja.msk(2));
    if (!ingreso || !alta)
        return std::nullopt;
    return Estancia{*ingreso,      valor(hoja.recortado(24)), valor(hoja.recortado(25)),
                    *alta,         valor(hoja.recortado(26)), valor(hoja.recortado(27))};
}

std::optional<Caja> AsignaHorasEstancia(Hoja& hoja, ui::Prompter& prompter)
{
    // A date box that holds no date counts as missing: the box shows 0 and
    // the whole-record validation refuses the date before anything is stored.
    const std::optional<Estancia> e = estanciaDeHoja(hoja);
    if (!e) {
        hoja.txt(19) = QStringLiteral("0");
        return std::nullopt;
    }
    const double horas = horasEstancia(*e);
    // A new edit re-arms the question until the clerk confirms a long stay.
    if (hoja.bPreguntaEstancia)
        hoja.sEstancia = kError;
    hoja.txt(19) = textoHoras(horas);
    // Exactly 8 hours passes without a beep or a question.
    if (horas <= 8)
        return std::nullopt;

    prompter.beep();
    // Already confirmed in this edit: it still beeps but does not ask again.
    if (hoja.sEstancia == kMayor)
        return std::nullopt;
    if (prompter.consulta(QStringLiteral("El tiempo de estancia es mayor de 8 Horas\n\n¿Es correcto?"), kTituloHoja,
                          ui::Prompter::Icono::Ninguno)) {
        hoja.sEstancia = kMayor;
        hoja.bPreguntaEstancia = false;
        return std::nullopt;
    }
    // Marking the stay as an error keeps the question armed for the next change.
    hoja.sEstancia = kError;
    return Caja::txt(26);
}

} // namespace vel::capture
