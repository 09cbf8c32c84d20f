// QtWidgetSet: the class library's forms in real windows, on Qt 6 (libvcl40qt.so).
//
// Only this library links Qt; a host loads it when it wants windows, and headless use never
// does. InstallQtWidgetSet makes the Qt widget set current: from then on ShowModal shows the form
// as a real window (placed by Position, sized to its client size, the dialog frame for
// bsDialog) and runs a real modal loop until ModalResult is set; mouse and keys reach the models
// through UserInput.h, so a dialog behaves as it does under the headless widget set.
//
// A design view shows a form as the form designer does: every control drawn as in the running
// program (on one canvas, not a widget per control, so a form of any size opens), but a click
// or drag on it does nothing to it; the view reports it to the callbacks with the control hit
// and the point, and the designer decides what it means. After the designer changed the model
// (added, moved, deleted a control, set a property) it calls Refresh. Like the
// LCL's IsDesignMsg, that routing is all the widget set does for a designer: the selection, its
// grab handles, the rubber band and what a gesture means are the designer's, drawn by it.
//
// Points are in the form's client coordinates. Callbacks run on the user-interface thread from
// inside Qt's event handling: an exception they let out cannot travel through Qt's event loop,
// so it goes to OnError, or to a message box when there is none.
#pragma once

#include "vcl/Forms.h"

#include <functional>
#include <optional>
#include <vector>

class QImage;
class QRect;
class QWidget;

namespace QtWidgetSet {

// Makes the Qt widget set current, creating the QApplication when the process has none (with
// the program's arguments; the platform plugin is Qt's choice, e.g. QT_QPA_PLATFORM=offscreen).
// Calling it again does nothing. UninstallQtWidgetSet makes the headless widget set current
// again and destroys a QApplication that InstallQtWidgetSet created.
void InstallQtWidgetSet(int& Argc, char** Argv);
void UninstallQtWidgetSet();

struct TDesignViewCallbacks {
    // Control is the deepest shown control under the point (the form itself on its bare client
    // area; a tab sheet when the point is on its tab). Shift carries the buttons held
    // (ssLeft, ssRight, ssMiddle) and ssShift/ssCtrl/ssAlt; ssDouble marks a double click.
    std::function<void(TControl& Control, TPoint Point, TShiftState Shift)> OnMouseDown;
    std::function<void(TControl& Control, TPoint Point, TShiftState Shift)> OnMouseMove;
    std::function<void(TControl& Control, TPoint Point, TShiftState Shift)> OnMouseUp;
    // The context menu key or a right click; Global is the point on the screen for a menu.
    std::function<void(TControl& Control, TPoint Point, TPoint Global)> OnContextMenu;
    // A key pressed while the view has the focus (Delete, arrows, ...), as a virtual key code.
    std::function<void(Word Key, TShiftState Shift)> OnKeyDown;
    // The message of an exception a callback let out; without it, a message box shows it.
    std::function<void(const String& Message)> OnError;
};

// A widget, child of Parent, showing Form's client area in design mode; it lives until Parent
// deletes it or the caller does. The view never changes the model.
QWidget* CreateDesignView(TCustomForm& Form, QWidget* Parent, const TDesignViewCallbacks& Callbacks);
// Brings every view and window of Form in line with the model: new controls appear, freed ones
// go, moved and changed ones follow.
void Refresh(TCustomForm& Form);
// After a change to these controls only (a move or a resize by the designer): a design view
// brings just them and what they hold in line, so the cost is theirs, not the form's; anything
// else it finds changed in their structure makes it follow the whole form.
void Refresh(TCustomForm& Form, const std::vector<TControl*>& Changed);
// Where a design view shows the control of that name, in the view's coordinates; nothing when it
// shows none (freed, or on a page that is not active), as of the last Refresh.
std::optional<QRect> ShownRect(QWidget* DesignView, const String& Name);

// The window of a form shown by ShowModal, nullptr while it is not shown.
QWidget* FormWindow(const TCustomForm& Form);
// Called each time a form's window has first been shown and painted (for screenshots).
void SetFormShownHook(std::function<void(TCustomForm& Form, QWidget* Window)> Hook);

// Writes a PNG of Widget as the user sees it; the window of a form or a design view gets the
// form's frame and caption drawn around its client area, so the picture is as large as the
// form's Width and Height. False when the file cannot be written.
bool SaveScreenshot(QWidget* Widget, const String& Path);
// The picture SaveScreenshot writes.
QImage Screenshot(QWidget* Widget);

} // namespace QtWidgetSet
