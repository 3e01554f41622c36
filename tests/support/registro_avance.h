#pragma once

// What a long work tells the clerk, recorded step by step from its
// ui::Avance and read as the clerk reads it: the stage a text names (the text
// up to its first figure), the count and total it shows ("81536 de 100000"),
// and the bar.

#include "ui/trabajo.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace vel::test {

class RegistroAvance {
public:
    struct Paso {
        QString texto;
        QString etapa;
        qint64 cuenta = -1; // the text's first figure; -1 without one
        qint64 total = -1;  // the figure after " de "; -1 without one
        qint64 barra = 0, barraTotal = 0;
    };

    // An Avance that records into this one; `alPaso` runs after each step
    // is recorded, and whatever it throws stops the work.
    ui::Avance avance();
    void registra(const QString& texto, qint64 hecho, qint64 total);
    // Records every step of the long works that follow, as their guards
    // report them, noting whether their progress window was on screen.
    void escuchaTrabajos();
    bool ventanaVista() const { return ventanaVista_; }
    std::function<void(const Paso&)> alPaso;

    const std::vector<Paso>& pasos() const { return pasos_; }
    // The stages in the order they came, each run of one stage once.
    QStringList etapas() const;
    // What the clerk would see go wrong, empty when nothing does: a stage
    // that comes back after another one, a count that falls within its
    // stage, a bar that falls or goes back to not knowing its end.
    QString problema() const;

    static Paso lee(const QString& texto);

private:
    std::vector<Paso> pasos_;
    bool ventanaVista_ = false;
};

} // namespace vel::test
