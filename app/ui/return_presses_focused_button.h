#pragma once
// Return and keypad Enter in a dialog press the focused button, as on every
// desktop, and the dialog's default button (OK) only from a field, a grid or
// a tree; the button they would press looks like the default meanwhile.
//
// Qt does most of it: a push button of a dialog is auto-default (the forms
// keep that setting), so that with the focus it presses itself on Return
// and looks like the default meanwhile; elsewhere the dialog's default
// button takes the key. A tool button, though, lets Return through to the
// dialog, which would press OK: Delete Register or Move Register focused,
// Return would close the editor and store the edit, with OK looking like
// the button Return presses. Here a focused tool button takes Return as a
// push button does, and no push button looks like the default while it has
// the focus, nor while a field that acts on Return itself has it.
//
// The main window has no default button: there Return and keypad Enter
// press the focused button, push or tool button alike, and from a field
// or a grid they go on to the control as they did.
class QDialog;
class QMainWindow;
class QWidget;

namespace tolvane::ui {

// For the life of the dialog.
void pressFocusedButtonOnReturn(QDialog& dialog);
// For the life of the window.
void pressFocusedButtonOnReturn(QMainWindow& window);

// A field of that dialog whose own Return does something else than
// pressing the default button (a search field that finds, a name that is
// stored where it is, a field that moves on): while it has the focus no
// button looks like the default. The field handles the key itself.
void markOwnReturn(QWidget& field);

}  // namespace tolvane::ui
