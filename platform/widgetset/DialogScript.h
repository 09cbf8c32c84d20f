// DialogScript: the one language in which a host or a test answers a modal dialog.
//
// Every widget set reads a dialog script here, so the same script does the same in the headless
// shell and in a real window. Actions are separated by ';' and each acts on the dialog that is
// open when it runs, by component name, as a user would:
//
//   click NAME       clicks the control: a check box toggles and fires OnClick, a button with a
//                    ModalResult ends the dialog with it, a tab sheet's tab selects the page
//   check NAME       clicks the check box until it is ticked (nothing if it is); uncheck likewise
//   type NAME TEXT   focuses the control (an edit with AutoSelect selects its text) and types
//                    TEXT into it, a character at a time
//   type TEXT        types TEXT to the focused control (when the first word names no component)
//   key KEY          one key as UserInput::KeyStrokeOf names it: Enter or Return, Escape or Esc,
//                    Tab, Backspace, Delete, Space, Home, ..., F1..F12, or any one character
//                    (digits, letters, operators); Shift+, Ctrl+ and Alt+ prefixes combine
//   close            closes the window (mrCancel)
//
// TEXT is typed as written, spaces and all. Text in double quotes is typed without them, and
// there a ';' does not end the action and "" is one quote: type Edit "a; b".
#pragma once

#include "widgetset/UserInput.h"

#include <vector>

namespace DialogScript {

enum class TVerb { Click, Check, Uncheck, Type, Key, Close };

// One action of a script, read.
struct TAction {
    // The action as written, for messages.
    String Text;
    TVerb Verb = TVerb::Close;
    // click, check, uncheck: the control. type: the first word, which may name the control.
    String Name;
    // type: what follows Name (empty when the action has one word), and the whole text, which
    // is what is typed when Name names no component of the dialog.
    String NamedText, WholeText;
    // key: the key.
    UserInput::TKeyStroke Key;
};

// The script's actions in order. An action with an unknown verb, missing or extra arguments, a
// key that is not one, or an unclosed quote is an EInvalidOperation quoting it.
std::vector<TAction> Parse(const String& Script);

} // namespace DialogScript
