#pragma once

#include <QKeySequence>
#include <QString>
#include <vector>

namespace vel::shell {

// One entry of the main menu: control array and index give its object name
// (control + "_" + index); a "-" caption is a separator; entries with
// `hijos` are submenus.
struct EntradaMenu {
    QString control;
    int indice = 0;
    QString titulo;
    QKeySequence atajo = {};
    bool visible = true;
    std::vector<EntradaMenu> hijos = {};

    QString nombre() const { return control + QLatin1Char('_') + QString::number(indice); }
    bool separador() const { return titulo == QLatin1String("-"); }
};

struct MenuPrincipal {
    QString control;  // the menu's object name
    QString titulo;
    std::vector<EntradaMenu> entradas;
};

// The fixed menu tree of the main window, in display order. The indexes are
// what the menu handlers and the wiring of each window key on, gaps included.
const std::vector<MenuPrincipal>& arbolMenus();

} // namespace vel::shell
