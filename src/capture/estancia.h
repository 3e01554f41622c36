#pragma once

#include "capture/hoja.h"

#include <QDate>
#include <QString>
#include <optional>

namespace vel::ui {
class Prompter;
}

// Hours of stay in the emergency department.
namespace vel::capture {

// Admission and discharge, each a date and the hour and minute typed.
struct Estancia {
    QDate ingreso;
    long long horaIngreso = 0;
    long long minIngreso = 0;
    QDate alta;
    long long horaAlta = 0;
    long long minAlta = 0;
};

// The stay in hours, rounded to three decimals. Counted in 64 bits, so any
// stay between two dates the sheet accepts fits. No range test is applied to
// the times: a discharge before the admission on the same day is negative.
double horasEstancia(const Estancia& e);

// The hours as the box shows them: no trailing zeros, a decimal point
// (2, 2.5, 7.333, -0.5).
QString textoHoras(double horas);

// The stay of the sheet's header boxes, or nothing when a date or a time box
// is empty or a date box holds no date.
std::optional<Estancia> estanciaDeHoja(const Hoja& hoja);

// Writes the hours of stay into box 19 ("0" when an input is missing). A stay
// over 8 hours beeps and, unless the clerk already confirmed a long stay in
// this edit, asks whether it is right. A No asks for the focus on the
// discharge hour (box 26), which is returned.
std::optional<Caja> AsignaHorasEstancia(Hoja& hoja, ui::Prompter& prompter);

} // namespace vel::capture
