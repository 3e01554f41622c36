#pragma once

class QApplication;
class QWidget;

namespace vel::ui {

// The keyboard and focus rules every window of the program follows, applied
// once to the application before any window exists:
// - Enter presses a button only when that button has the focus, or when its
//   window names it the default (setDefault): no button becomes a default by
//   merely standing first in a dialog, so Enter in a box never runs Borrar or
//   opens a file dialog. Qt's own dialogs keep their button boxes' defaults.
// - Tab and Shift+Tab always move to the next and previous control: a grid
//   moves among its cells with the arrows only, and a multi-line text box
//   types no tab (Ctrl+Tab moves on as well).
// - The control that holds the keyboard always shows it: focus rectangles
//   are drawn whether the focus came by keyboard, mouse or program, a
//   focused button is marked apart from the default one, and grids, lists,
//   text areas, read-only boxes and the report preview's pages get a ring
//   while they hold it.
void aplicaReglasTeclado(QApplication& app);

// Sets a window's Tab order to the order its layouts lay its controls out:
// item by item in a box layout, row by row in a grid or a form, a frame's or
// a tab's controls where the frame or the tab stands. A control outside any
// layout keeps its place.
void ordenaTabulacionPorDisposicion(QWidget* ventana);

} // namespace vel::ui
