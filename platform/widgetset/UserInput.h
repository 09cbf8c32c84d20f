// UserInput: the one path by which a user's actions reach the control models.
//
// Whatever delivers the input (the headless widget set's script, a real mouse click or key
// press in a window), it ends in these calls, so a dialog behaves the same in every widget set
// and its behaviour is tested once. Each call does what the user's action does to the model;
// the widget set then brings its windows in line with the model.
#pragma once

#include "vcl/Forms.h"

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

} // namespace UserInput
