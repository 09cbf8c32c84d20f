// QtKeys: the class library's keys as Qt's and back, one table for both ways.
//
// A key Qt reports reaches the models as the class library's virtual key code; a key a script
// names is sent to Qt's widgets as the Qt key a keyboard would give for it. Both go through the
// same table, so a key sent is the key read back.
#pragma once

#include "widgetset/UserInput.h"

#include <Qt>

#include <optional>

class QKeyEvent;

namespace QtKeys {

// The virtual key code of a Qt key; 0 for one the class library has no code for.
Word VirtualKeyOf(int QtKey);
// The Qt key of a virtual key code; for a code of 0, the key of the character it types (a
// letter's capital, as Qt numbers keys).
int QtKeyOf(const UserInput::TKeyStroke& Stroke);
// The key a Qt key event stands for, as UserInput delivers it; nothing for a key the class
// library has no code for that types nothing (a lone Shift).
std::optional<UserInput::TKeyStroke> StrokeOf(const QKeyEvent& Event);
Qt::KeyboardModifiers ModifiersOf(TShiftState Shift);
TShiftState ShiftOf(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons = Qt::NoButton);

} // namespace QtKeys
