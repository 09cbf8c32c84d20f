/*
 * Feeds the dialog's buttons and the keyboard into one calculator engine and shows the engine's
 * display after each key. Button clicks arrive in KeyClick, key codes in FormKeyDown and typed
 * characters in FormKeyPress; all three end in PressKey, which drops memory keys unless the option
 * byte enables them. FEngine holds the whole calculation and FOption the option bits, and Start
 * replaces both. When the dialog closes with OK, FormCloseQuery may first complete the pending
 * operation, and it refuses to close while the engine has failed.
 */
#include "QUNLYXCalcForm.h"

#include "vcl/Buttons.h"
#include "vcl/ExtCtrls.h"
#include "rtl/FormatSettings.h"
#include "QUNLYXLabels.h"
#include "rtl/SysUtils.h"

#include <array>

using QUNLYXCalcEngine::CalcKeyOf;
using QUNLYXCalcEngine::TCalcEngine;
using QUNLYXCalcEngine::TCalcKey;
using QUNLYXLabels::TQUNLYXLabel;

namespace QUNLYXCalcForm {

namespace {

// Which key each button presses; the captions are for the eye and may change.
constexpr std::array<std::pair<TSpeedButton* TQUNCalcForm::*, TCalcKey>, 25> ButtonKeys{{
    {&TQUNCalcForm::Digit0Btn, TCalcKey::Digit0}, {&TQUNCalcForm::Digit1Btn, TCalcKey::Digit1},
    {&TQUNCalcForm::Digit2Btn, TCalcKey::Digit2}, {&TQUNCalcForm::Digit3Btn, TCalcKey::Digit3},
    {&TQUNCalcForm::Digit4Btn, TCalcKey::Digit4}, {&TQUNCalcForm::Digit5Btn, TCalcKey::Digit5},
    {&TQUNCalcForm::Digit6Btn, TCalcKey::Digit6}, {&TQUNCalcForm::Digit7Btn, TCalcKey::Digit7},
    {&TQUNCalcForm::Digit8Btn, TCalcKey::Digit8}, {&TQUNCalcForm::Digit9Btn, TCalcKey::Digit9},
    {&TQUNCalcForm::PointBtn, TCalcKey::Point}, {&TQUNCalcForm::AddBtn, TCalcKey::Add},
    {&TQUNCalcForm::SubtractBtn, TCalcKey::Subtract}, {&TQUNCalcForm::MultiplyBtn, TCalcKey::Multiply},
    {&TQUNCalcForm::DivideBtn, TCalcKey::Divide}, {&TQUNCalcForm::EqualsBtn, TCalcKey::Equals},
    {&TQUNCalcForm::PercentBtn, TCalcKey::Percent}, {&TQUNCalcForm::NegateBtn, TCalcKey::Negate},
    {&TQUNCalcForm::BackspaceBtn, TCalcKey::Backspace}, {&TQUNCalcForm::ClearEntryBtn, TCalcKey::ClearEntry},
    {&TQUNCalcForm::ClearBtn, TCalcKey::Clear}, {&TQUNCalcForm::MemoryClearBtn, TCalcKey::MemoryClear},
    {&TQUNCalcForm::MemoryRecallBtn, TCalcKey::MemoryRecall}, {&TQUNCalcForm::MemoryStoreBtn, TCalcKey::MemoryStore},
    {&TQUNCalcForm::MemoryAddBtn, TCalcKey::MemoryAdd},
}};

// Picks out the keys that PressKey ignores without coMemoryKeys. Hiding the memory panel would not
// be enough, since PressKey can also be called directly.
bool IsMemoryKey(TCalcKey key) {
    return key == TCalcKey::MemoryClear || key == TCalcKey::MemoryRecall || key == TCalcKey::MemoryStore ||
           key == TCalcKey::MemoryAdd;
}

// Function key codes are consecutive, so F9 lies eight past F1.
constexpr Word VK_F9 = VK_F1 + 8;

} // namespace

void CheckCalcOption(Byte Option) {
    // Masking out the defined bits (1 + 2 + 4 = 7) leaves the undefined ones: option 9 leaves 8
    // and throws, option 6 leaves 0 and passes.
    if (Option & ~coAllOptions)
        throw ERangeError("Calculator option " + QuotedStr(IntToStr(Option)) +
                          " is not valid: only 1 (start cleared), 2 (memory keys) and 4 (evaluate on OK) are defined");
}

// The strings are the names by which the stored form finds its components and event handlers, so
// renaming one here means renaming it in the form resource too.
IMPLEMENT_METACLASS(TQUNCalcForm, TForm,
    .Field("DisplayPanel", &TQUNCalcForm::DisplayPanel)
    .Field("Display", &TQUNCalcForm::Display)
    .Field("MemoryPanel", &TQUNCalcForm::MemoryPanel)
    .Field("MemoryClearBtn", &TQUNCalcForm::MemoryClearBtn)
    .Field("MemoryRecallBtn", &TQUNCalcForm::MemoryRecallBtn)
    .Field("MemoryStoreBtn", &TQUNCalcForm::MemoryStoreBtn)
    .Field("MemoryAddBtn", &TQUNCalcForm::MemoryAddBtn)
    .Field("KeysPanel", &TQUNCalcForm::KeysPanel)
    .Field("BackspaceBtn", &TQUNCalcForm::BackspaceBtn)
    .Field("ClearEntryBtn", &TQUNCalcForm::ClearEntryBtn)
    .Field("ClearBtn", &TQUNCalcForm::ClearBtn)
    .Field("Digit7Btn", &TQUNCalcForm::Digit7Btn)
    .Field("Digit8Btn", &TQUNCalcForm::Digit8Btn)
    .Field("Digit9Btn", &TQUNCalcForm::Digit9Btn)
    .Field("DivideBtn", &TQUNCalcForm::DivideBtn)
    .Field("PercentBtn", &TQUNCalcForm::PercentBtn)
    .Field("Digit4Btn", &TQUNCalcForm::Digit4Btn)
    .Field("Digit5Btn", &TQUNCalcForm::Digit5Btn)
    .Field("Digit6Btn", &TQUNCalcForm::Digit6Btn)
    .Field("MultiplyBtn", &TQUNCalcForm::MultiplyBtn)
    .Field("NegateBtn", &TQUNCalcForm::NegateBtn)
    .Field("Digit1Btn", &TQUNCalcForm::Digit1Btn)
    .Field("Digit2Btn", &TQUNCalcForm::Digit2Btn)
    .Field("Digit3Btn", &TQUNCalcForm::Digit3Btn)
    .Field("SubtractBtn", &TQUNCalcForm::SubtractBtn)
    .Field("Digit0Btn", &TQUNCalcForm::Digit0Btn)
    .Field("PointBtn", &TQUNCalcForm::PointBtn)
    .Field("AddBtn", &TQUNCalcForm::AddBtn)
    .Field("EqualsBtn", &TQUNCalcForm::EqualsBtn)
    .Field("ButtonPanel", &TQUNCalcForm::ButtonPanel)
    .Field("OKBtn", &TQUNCalcForm::OKBtn)
    .Field("CancelBtn", &TQUNCalcForm::CancelBtn)
    .Method<&TQUNCalcForm::FormCreate>("FormCreate")
    .Method<&TQUNCalcForm::FormKeyDown>("FormKeyDown")
    .Method<&TQUNCalcForm::FormKeyPress>("FormKeyPress")
    .Method<&TQUNCalcForm::FormCloseQuery>("FormCloseQuery")
    .Method<&TQUNCalcForm::KeyClick>("KeyClick"))

void TQUNCalcForm::Start(Extended Value, Byte Option) {
    // Checked first, so that a bad option throws before the engine, the option or the layout has
    // changed.
    CheckCalcOption(Option);
    FOption = Option;
    // A fresh engine also drops the pending operation, any error and the memory left from an
    // earlier start.
    FEngine = TCalcEngine(Option & coStartCleared ? 0 : Value);
    const bool memory = Option & coMemoryKeys;
    // The height changes only when the visibility does. With a 30 pixel panel, hiding it takes a
    // client height of 200 to 170, and a second Start with the same option leaves it at 170.
    if (MemoryPanel->Visible() != memory) {
        // The keys below close up (or open) the gap, and the dialog shrinks (or grows) with it.
        const Longint height = MemoryPanel->Height();
        MemoryPanel->SetVisible(memory);
        SetClientHeight(ClientHeight() + (memory ? height : -height));
    }
    ShowEngine();
}

void TQUNCalcForm::PressKey(TCalcKey Key) {
    if (IsMemoryKey(Key) && !(FOption & coMemoryKeys)) return;
    FEngine.Press(Key);
    ShowEngine();
}

String TQUNCalcForm::ShownError() const { return FEngine.Failed() ? FEngine.Display() : String(); }

// Has to follow every change to FEngine. OK is disabled after a failure because Result would then
// raise the engine's EInvalidOperation instead of giving a number.
void TQUNCalcForm::ShowEngine() {
    Display->SetCaption(FEngine.Display());
    OKBtn->SetEnabled(!FEngine.Failed());
}

void TQUNCalcForm::FormCreate(TObject* Sender) {
    PointBtn->SetCaption(FormatSettings().DecimalSeparator);
    ShowEngine();
}

void TQUNCalcForm::FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
    // With a modifier held the key is left alone, so Shift+Delete does not clear the entry.
    if (!Shift.Empty()) return;
    std::optional<TCalcKey> key;
    switch (Key) {
    case VK_BACK: key = TCalcKey::Backspace; break;
    case VK_DELETE: key = TCalcKey::ClearEntry; break;
    case VK_F9: key = TCalcKey::Negate; break;
    // Returning here guarantees that key holds a value when it is dereferenced below.
    default: return;
    }
    PressKey(*key);
    // Zero marks the key as used up, so the control with the focus does not act on it as well.
    Key = 0;
}

// The unsigned cast matters where char is signed: bytes from 128 up would otherwise be negative
// and pass for control characters.
void TQUNCalcForm::FormKeyPress(TObject* Sender, char& Key) {
    // Control characters (Enter, Escape, Backspace) are the dialog's or were taken as key codes.
    if (static_cast<unsigned char>(Key) < ' ') return;
    // Only names of one character can match here: "c" clears, but "CE" cannot be typed. A
    // character that names no key passes on unchanged.
    if (const auto key = CalcKeyOf(String(1, Key))) {
        PressKey(*key);
        Key = 0;
    }
}

void TQUNCalcForm::FormCloseQuery(TObject* Sender, Boolean& CanClose) {
    // Any other way of closing, such as Cancel, is not held up by an error on the display.
    if (ModalResult() != mrOk) return;
    if (FOption & coEvaluateOnOK) {
        // Runs before the failure test below, so that an error raised by this last step also keeps
        // the dialog open.
        FEngine.EvaluatePending();
        ShowEngine();
    }
    CanClose = !FEngine.Failed();
}

// One handler serves all the calculator buttons: it finds the table row whose member points to
// Sender. A sender without a row raises an exception, so a button wired up without an entry in
// ButtonKeys shows at the first click.
void TQUNCalcForm::KeyClick(TObject* Sender) {
    for (const auto& [button, key] : ButtonKeys) {
        if (this->*button == Sender) return PressKey(key);
    }
    throw EInvalidOperation("The calculator has no key for " +
                            QuotedStr(Sender ? Sender->ClassName() : String("nil")));
}

} // namespace QUNLYXCalcForm
