#include "RealInput.h"

#include <QApplication>
#include <QKeyEvent>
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

struct TKeyName {
    const char* Name;
    Qt::Key Key;
    const char* Text;
};
const TKeyName KeyNames[] = {
    {"Enter", Qt::Key_Return, "\r"}, {"Return", Qt::Key_Return, "\r"}, {"Escape", Qt::Key_Escape, "\x1b"},
    {"Tab", Qt::Key_Tab, "\t"},      {"Backspace", Qt::Key_Backspace, "\b"}, {"Delete", Qt::Key_Delete, ""},
    {"Space", Qt::Key_Space, " "},   {"Insert", Qt::Key_Insert, ""},       {"Home", Qt::Key_Home, ""},
    {"End", Qt::Key_End, ""},        {"Left", Qt::Key_Left, ""},           {"Right", Qt::Key_Right, ""},
    {"Up", Qt::Key_Up, ""},          {"Down", Qt::Key_Down, ""},           {"PageUp", Qt::Key_PageUp, ""},
    {"PageDown", Qt::Key_PageDown, ""},
};

void SendKey(QWidget& window, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    // The focus may move with the press (Tab): the release goes where the press went.
    QWidget* target = &FocusOf(window);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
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

void Drag(QWidget& Widget, QPoint From, QPoint To) {
    QWidget& target = TargetAt(Widget, From);
    SendMouse(Widget, target, QEvent::MouseButtonPress, From, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    const int steps = 4;
    for (int i = 1; i <= steps; ++i)
        SendMouse(Widget, target, QEvent::MouseMove, From + (To - From) * i / steps, Qt::NoButton, Qt::LeftButton,
                  Qt::NoModifier);
    SendMouse(Widget, target, QEvent::MouseButtonRelease, To, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
}

void Key(QWidget& Window, const String& Name) {
    Qt::KeyboardModifiers modifiers;
    String rest = Name;
    for (bool more = true; more;) {
        more = false;
        for (const auto& [prefix, modifier] : {std::pair<const char*, Qt::KeyboardModifier>{"Shift+", Qt::ShiftModifier},
                                               {"Ctrl+", Qt::ControlModifier}, {"Alt+", Qt::AltModifier}}) {
            const String p(prefix);
            if (rest.size() > p.size() && SameText(rest.substr(0, p.size()), p)) {
                modifiers |= modifier;
                rest = rest.substr(p.size());
                more = true;
            }
        }
    }
    for (const TKeyName& k : KeyNames)
        if (SameText(rest, k.Name)) {
            SendKey(Window, k.Key, modifiers, modifiers & Qt::ControlModifier ? QString() : QString(k.Text));
            return;
        }
    if (rest.size() >= 2 && (rest[0] == 'F' || rest[0] == 'f') && rest.find_first_not_of("0123456789", 1) == String::npos) {
        const int n = std::stoi(rest.substr(1));
        if (n >= 1 && n <= 12) {
            SendKey(Window, Qt::Key_F1 + n - 1, modifiers, {});
            return;
        }
    }
    const QString text = QString::fromStdString(rest);
    if (text.size() != 1) throw EInvalidOperation("Unknown key " + QuotedStr(Name));
    const QChar c = text[0];
    const int key = c.isLetter() ? c.toUpper().unicode() : c.unicode();
    SendKey(Window, key, modifiers, modifiers & Qt::ControlModifier ? QString() : text);
}

void Type(QWidget& Window, const String& Text) {
    for (const QChar c : QString::fromStdString(Text)) {
        const int key = c.isLetter() ? c.toUpper().unicode() : c.unicode();
        SendKey(Window, key, c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(c));
    }
}

} // namespace QunlyxIde::RealInput
