// RealInput: a user's mouse and keyboard, as Qt events sent to real widgets.
//
// A script's actions reach the windows the way a person's do: a click is a press and a release
// at a point of the widget (Qt gives the focus and the widget reacts as to the hardware), a key
// is a press and a release to the widget with the focus, and a dialog that an action opens runs
// its own modal loop meanwhile. Failures are EInvalidOperation naming what could not be done.
#pragma once

#include "rtl/SysUtils.h"
#include "widgetset/UserInput.h"

#include <QPoint>
#include <Qt>

class QWidget;

namespace QunlyxIde::RealInput {

void Click(QWidget& Widget, QPoint At, Qt::KeyboardModifiers Modifiers = Qt::NoModifier,
           Qt::MouseButton Button = Qt::LeftButton);
// At the centre of the widget.
void Click(QWidget& Widget);
void DoubleClick(QWidget& Widget, QPoint At);
// Press at From, move in steps to To, release there (unless Release is false: the button stays
// down until ReleaseAt).
void Drag(QWidget& Widget, QPoint From, QPoint To, bool Release = true);
// The left button comes up at the point, over the widget that took the press there.
void ReleaseAt(QWidget& Widget, QPoint From, QPoint At);
// A key named as UserInput::KeyStrokeOf names it ("Enter", "Esc", "Shift+Tab", "Alt+B", "x"), to
// the focus widget of Window (Window itself when nothing in it has the focus), as the Qt key
// a keyboard gives for it. A name that is no key is an EInvalidOperation.
void Key(QWidget& Window, const String& Name);
void Key(QWidget& Window, const UserInput::TKeyStroke& Stroke);
// Each character as its key press and release.
void Type(QWidget& Window, const String& Text);
// The widget with the focus in the window, or the window.
QWidget& FocusOf(QWidget& Window);

} // namespace QunlyxIde::RealInput
