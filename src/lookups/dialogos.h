/*
 * Declares one DialogoSeleccion subclass per pick list. Each only supplies its static definicion()
 * and forwards the caller code, prompter and parent to the base, so all behaviour comes from
 * DialogoSeleccion and the definition.
 */
#pragma once

#include "lookups/dialogo_seleccion.h"

namespace vel::lookups {

// The generic pick list over one of the named lists (ListaCatalogo).
class FrmSelCat : public DialogoSeleccion {
public:
    FrmSelCat(int iCampoSel, ui::Prompter& prompter, QWidget* parent = nullptr);
    // Static, so the definition can be read without building the window; the constructor calls it
    // as well.
    static DefinicionDialogo definicion();
};

// The geographic pick lists.
class FrmSelCatEstados : public DialogoSeleccion {
public:
    FrmSelCatEstados(int iFormaEstados, ui::Prompter& prompter, QWidget* parent = nullptr);
    static DefinicionDialogo definicion();
};

class FrmSelCatJurisd : public DialogoSeleccion {
public:
    FrmSelCatJurisd(int iFormaJurisd, ui::Prompter& prompter, QWidget* parent = nullptr);
    static DefinicionDialogo definicion();
};

class FrmSelCatMpos : public DialogoSeleccion {
public:
    FrmSelCatMpos(int iFormaMpos, ui::Prompter& prompter, QWidget* parent = nullptr);
    static DefinicionDialogo definicion();
};

class FrmSelCatLocs : public DialogoSeleccion {
public:
    FrmSelCatLocs(int iFormaLocs, ui::Prompter& prompter, QWidget* parent = nullptr);
    static DefinicionDialogo definicion();
};

// The establishments pick list.
class FrmSelNOVEK : public DialogoSeleccion {
public:
    FrmSelNOVEK(int iFormaNovek, ui::Prompter& prompter, QWidget* parent = nullptr);
    static DefinicionDialogo definicion();
};

} // namespace vel::lookups
