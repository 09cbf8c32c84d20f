#include "RealInput.h"

#include "qt/QtKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QMouseEvent>
#include <QWidget>

namespace QunlyxIde::RealInput {

namespace {

// The widget the hardware would hand a press at the point: the innermost child there that
// takes the mouse. Moves and the release go to the same widget, as the mouse is grabbed.
QWidget& TargetAt(QWidget& widget, QPoint at) {
    QWidget* child = widget.childAt(at);
    return child ? *child : widget;
}

void SendMouse(QWidget& widget, QWidget& target, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    const QPointF local(target.mapFrom(&widget, at));
    const QPointF window(widget.mapTo(widget.window(), at));
    const QPointF global(widget.mapToGlobal(at));
    QMouseEvent event(type, local, window, global, button, buttons, modifiers);
    QApplication::sendEvent(&target, &event);
}

void SendKey(QWidget& window, const UserInput::TKeyStroke& stroke) {
    const int key = QtKeys::QtKeyOf(stroke);
    const Qt::KeyboardModifiers modifiers = QtKeys::ModifiersOf(stroke.Shift);
    const QString text = QString::fromStdString(stroke.Character);
    // The focus may move with the press (Tab): the release goes where the press went.
    // The press may also take the widget away (a paste that shows the form anew): then the
    // release goes where the focus is.
    QPointer<QWidget> target = &FocusOf(window);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    if (!target) target = &FocusOf(window);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

} // namespace

QWidget& FocusOf(QWidget& Window) {
    QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == &Window || Window.isAncestorOf(focus))) return *focus;
    if (QWidget* inside = Window.focusWidget()) return *inside;
    return Window;
}

void Click(QWidget& Widget, QPoint At, Qt::KeyboardModifiers Modifiers, Qt::MouseButton Button) {
    QWidget& target = TargetAt(Widget, At);
    SendMouse(Widget, target, QEvent::MouseButtonPress, At, Button, Button, Modifiers);
    SendMouse(Widget, target, QEvent::MouseButtonRelease, At, Button, Qt::NoButton, Modifiers);
}

void Click(QWidget& Widget) {
    // A check box or radio button answers a click on its box, at its left.
    const bool boxed = Widget.inherits("QCheckBox") || Widget.inherits("QRadioButton");
    Click(Widget, boxed ? QPoint(7, Widget.height() / 2) : Widget.rect().center());
}

void DoubleClick(QWidget& Widget, QPoint At) {
    Click(Widget, At);
    QWidget& target = TargetAt(Widget, At);
    SendMouse(Widget, target, QEvent::MouseButtonDblClick, At, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    SendMouse(Widget, target, QEvent::MouseButtonRelease, At, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
}

void Drag(QWidget& Widget, QPoint From, QPoint To, bool Release) {
    QWidget& target = TargetAt(Widget, From);
    SendMouse(Widget, target, QEvent::MouseButtonPress, From, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    const int steps = 4;
    for (int i = 1; i <= steps; ++i)
        SendMouse(Widget, target, QEvent::MouseMove, From + (To - From) * i / steps, Qt::NoButton, Qt::LeftButton,
                  Qt::NoModifier);
    if (Release) SendMouse(Widget, target, QEvent::MouseButtonRelease, To, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
}

void ReleaseAt(QWidget& Widget, QPoint From, QPoint At) {
    SendMouse(Widget, TargetAt(Widget, From), QEvent::MouseButtonRelease, At, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
}

void Key(QWidget& Window, const String& Name) {
    const std::optional<UserInput::TKeyStroke> stroke = UserInput::KeyStrokeOf(Name);
    if (!stroke)
        throw EInvalidOperation(QuotedStr(Name) + " is not a key (" + UserInput::KeyNames() +
                                " or one character, with Shift+, Ctrl+ or Alt+ in front)");
    Key(Window, *stroke);
}

void Key(QWidget& Window, const UserInput::TKeyStroke& Stroke) { SendKey(Window, Stroke); }

void Type(QWidget& Window, const String& Text) {
    for (const UserInput::TKeyStroke& stroke : UserInput::TextStrokes(Text)) SendKey(Window, stroke);
}

} // namespace QunlyxIde::RealInput
