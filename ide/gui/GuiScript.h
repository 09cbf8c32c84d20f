// GuiScript: a designer window driven by a script, for tests, CI and screenshots.
//
// A script line is one of the shell's commands (add, select, set, get, inspect, load, ...; run
// by the shown form's session, and the window follows; the window saves only on save or File >
// Save, as its user does), or an action of the window delivered as real input:
//
//   click-palette CLASS            clicks the palette tab of the class's page, then its button
//   click-form X,Y [--shift] [--ctrl]
//                                  clicks the form at the point of its client area
//   drag-form X,Y X,Y [--hold]     presses at the first point, moves to the second, releases
//                                  (with --hold, not until release-form: a screenshot between
//                                  shows the gesture, its guides among it)
//   release-form                   releases the button a drag-form --hold holds
//   double-click-form X,Y          double-clicks there (the component editor's Edit)
//   key-form KEY                   a key to the form (Delete deletes the selection)
//   type-property PROP TEXT        clicks the Object Inspector's value of PROP (on the page that
//                                  has it), takes away what is there with Backspace, types TEXT
//                                  key by key and presses Enter, as a person does
//   dialog-property PROP           clicks the "..." button of PROP's value
//   revert-property PROP           the row's Revert to inherited
//   menu "Component>Install Packages"
//                                  chooses the menu item
//   screenshot NAME                the main window's picture now, as DIR/NAME.png
//   close                          closes the window as its title bar's button does; with
//                                  unsaved changes it asks first (answer with --dialog "click
//                                  Save", Discard or Cancel), and the script ends once it closed
//
// and verb, edit and dblclick, which run as the shell's do, except that a dialog they open is a
// real modal window. Any of these takes --dialog SCRIPT for the dialogs it opens (DialogDriver);
// a dialog that opens without one fails the line. A script stops at its first failing line.
#pragma once

#include "DesignerWindow.h"

#include <QPoint>

#include <optional>
#include <utility>

namespace QunlyxIde {

class TScreenshots;

class TGuiScript {
public:
    TGuiScript(TDesignerWindow& Window, std::ostream& Out, TScreenshots* Screenshots);

    // Runs the line; an exception says why it failed.
    void Run(const String& Line);
    // Runs the lines in order; returns 0 when all ran, else 1 after reporting the line's error.
    int RunAll(std::istream& Lines, std::ostream& Err);

private:
    void Act(const std::vector<String>& Words);
    bool RunWindowAction(const std::vector<String>& Words, const std::optional<String>& Dialog);

    TDesignerWindow& FWindow;
    std::ostream& FOut;
    TScreenshots* FScreenshots;
    // Where a drag-form --hold pressed and where it holds the button.
    std::optional<std::pair<QPoint, QPoint>> FHeld;
};

} // namespace QunlyxIde
