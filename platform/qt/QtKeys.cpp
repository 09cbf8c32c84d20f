#include "qt/QtKeys.h"

#include "qt/QtGraphics.h"

#include <QKeyEvent>
#include <QList>
#include <QString>

namespace QtKeys {

namespace {

// Where two Qt keys give one code (Return and the keypad's Enter, Tab and Backtab), the first
// is the one sent.
const struct {
    int Qt;
    Word Vk;
} Keys[] = {
    {Qt::Key_Return, VK_RETURN}, {Qt::Key_Enter, VK_RETURN},     {Qt::Key_Escape, VK_ESCAPE},  {Qt::Key_Tab, VK_TAB},
    {Qt::Key_Backtab, VK_TAB},   {Qt::Key_Backspace, VK_BACK},   {Qt::Key_Delete, VK_DELETE},  {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Home, VK_HOME},     {Qt::Key_End, VK_END},          {Qt::Key_Left, VK_LEFT},      {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Up, VK_UP},         {Qt::Key_Down, VK_DOWN},        {Qt::Key_PageUp, VK_PRIOR},   {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_Space, VK_SPACE},   {Qt::Key_Plus, VK_ADD},         {Qt::Key_Minus, VK_SUBTRACT}, {Qt::Key_Asterisk, VK_MULTIPLY},
    {Qt::Key_Slash, VK_DIVIDE},  {Qt::Key_Period, VK_DECIMAL},
};

} // namespace

Word VirtualKeyOf(int QtKey) {
    for (const auto& k : Keys)
        if (k.Qt == QtKey) return k.Vk;
    // Letters, digits and the function keys are runs in both numberings.
    if (QtKey >= Qt::Key_A && QtKey <= Qt::Key_Z) return static_cast<Word>('A' + (QtKey - Qt::Key_A));
    if (QtKey >= Qt::Key_0 && QtKey <= Qt::Key_9) return static_cast<Word>('0' + (QtKey - Qt::Key_0));
    if (QtKey >= Qt::Key_F1 && QtKey <= Qt::Key_F12) return static_cast<Word>(VK_F1 + (QtKey - Qt::Key_F1));
    return 0;
}

int QtKeyOf(const UserInput::TKeyStroke& Stroke) {
    const Word vk = Stroke.Key;
    for (const auto& k : Keys)
        if (k.Vk == vk) return k.Qt;
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return vk;
    if (vk >= VK_F1 && vk < VK_F1 + 12) return Qt::Key_F1 + (vk - VK_F1);
    const QString text = QString::fromStdString(Stroke.Character);
    return text.isEmpty() ? Qt::Key_unknown : static_cast<int>(text.toUpper().toUcs4().value(0));
}

std::optional<UserInput::TKeyStroke> StrokeOf(const QKeyEvent& Event) {
    UserInput::TKeyStroke k;
    k.Shift = ShiftOf(Event.modifiers());
    if (Event.key() == Qt::Key_Backtab) k.Shift.Include(ssShift);
    k.Key = VirtualKeyOf(Event.key());
    // Qt's text for Delete is DEL; a control character is what the key's name says it types.
    k.Character = QtGraphics::FromQString(Event.text());
    if (!k.Character.empty() && (static_cast<unsigned char>(k.Character[0]) < 0x20 || k.Character[0] == 0x7F)) k.Character.clear();
    if (const String control = UserInput::ControlCharacterOf(k.Key); !control.empty()) k.Character = control;
    // A key Qt has no code for that types a character with one (a "+" on the main keys).
    if (k.Key == 0) k.Key = UserInput::KeyCodeOf(k.Character);
    // With Ctrl or Alt held a key types nothing.
    if (k.Shift.Contains(ssCtrl) || k.Shift.Contains(ssAlt)) k.Character.clear();
    if (k.Key == 0 && k.Character.empty()) return std::nullopt;
    return k;
}

Qt::KeyboardModifiers ModifiersOf(TShiftState Shift) {
    Qt::KeyboardModifiers m;
    if (Shift.Contains(ssShift)) m |= Qt::ShiftModifier;
    if (Shift.Contains(ssCtrl)) m |= Qt::ControlModifier;
    if (Shift.Contains(ssAlt)) m |= Qt::AltModifier;
    return m;
}

TShiftState ShiftOf(Qt::KeyboardModifiers m, Qt::MouseButtons b) {
    TShiftState s;
    if (m & Qt::ShiftModifier) s.Include(ssShift);
    if (m & Qt::ControlModifier) s.Include(ssCtrl);
    if (m & Qt::AltModifier) s.Include(ssAlt);
    if (b & Qt::LeftButton) s.Include(ssLeft);
    if (b & Qt::RightButton) s.Include(ssRight);
    if (b & Qt::MiddleButton) s.Include(ssMiddle);
    return s;
}

} // namespace QtKeys
