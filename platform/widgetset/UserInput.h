// UserInput: the one path by which a user's actions reach the control models.
//
// Whatever delivers the input (the headless widget set's script, a real mouse click or key
// press in a window), it ends in these calls, so a dialog behaves the same in every widget set
// and its behaviour is tested once. Each call does what the user's action does to the model;
// the widget set then brings its windows in line with the model.
#pragma once

#include "vcl/Forms.h"

#include <optional>
#include <vector>

class TTabSheet;
class TCustomComboBox;

namespace UserInput {

// The user clicking Control: a win control that can take the focus with the Tab key gets it,
// then the control reacts (a check box toggles, a button presses and may end the dialog).
void Click(TControl& Control);
// The user clicking the tab of Page: its page control asks OnChanging; false when refused.
bool SelectTab(TTabSheet& Page);
// The user moving the focus to Control (an edit with AutoSelect selects its text).
void Focus(TWinControl& Control);
// A key as the keyboard gives it to Form: Key a virtual key code (0 for a character without
// one), Character the UTF-8 text it types (empty for none).
void Key(TCustomForm& Form, Word Key, TShiftState Shift, const String& Character);
// The user choosing the item at Index from a combo box's list.
void ChooseItem(TCustomComboBox& Box, Longint Index);
// The user closing the window.
void CloseWindow(TCustomForm& Form);
// The user moving the window to Left, Top (of its frame) on the screen.
void Move(TCustomForm& Form, Longint Left, Longint Top);
// The user resizing the window of a form with a sizeable frame to a client area of the size.
void Resize(TCustomForm& Form, Longint ClientWidth, Longint ClientHeight);
// The virtual key code of the key that types Character on a plain keyboard (letters as their
// capitals, digits, the keypad's + - * / . and the space bar); 0 for one without its own key.
Word KeyCodeOf(const String& Character);

// A key as the keyboard gives it, in the terms of Key above. With Ctrl or Alt held a key types
// nothing, so Character is empty then.
struct TKeyStroke {
    Word Key = 0;
    TShiftState Shift;
    String Character;
    friend bool operator==(const TKeyStroke&, const TKeyStroke&) = default;
};

// The key a user names, in dialog scripts and the window's key actions alike: Enter (or Return),
// Escape (or Esc), Tab, Backspace, Space, Delete (or Del), Insert, Home, End, Left, Right, Up,
// Down, PageUp, PageDown, F1..F12, or any one character; Shift+, Ctrl+ and Alt+ in front, in any
// order and case. Names are matched without regard to case; a character is the key that types
// it (Shift+a types A). Nothing when the text names no key.
std::optional<TKeyStroke> KeyStrokeOf(const String& Name);
// The names KeyStrokeOf knows besides single characters, for messages ("Enter, Escape, ...").
String KeyNames();
// The key that types one character (a capital letter with Shift held).
TKeyStroke CharacterStroke(const String& Character);
// The keys that type Text, a character at a time.
std::vector<TKeyStroke> TextStrokes(const String& Text);
// The control character the key types (Enter a carriage return, Escape, Tab, Backspace); empty
// for a key that types none of its own.
String ControlCharacterOf(Word Key);

} // namespace UserInput
