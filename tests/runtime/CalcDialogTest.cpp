/*
 * Runs the calculator dialog through DisplayCalc without a window system and compares the returned
 * flag and the in-out value with what a user would get. Three tests feed the headless widget set a
 * script of keys and clicks; the other two install a widget set whose ShowModal hands the live
 * form to a callback and then cancels. The script, the format settings and the current widget set
 * are shared by the whole process, so the fixture and a scope guard put them back. Scripts and
 * settings must be in place before DisplayCalc is called, as it returns only when the dialog has
 * ended.
 */
#include "QUNLYXCalc.h"
#include "QUNLYXCalcForm.h"

#include "vcl/Buttons.h"
#include "vcl/ExtCtrls.h"
#include "rtl/FormatSettings.h"
#include "QUNLYXLabels.h"
#include "widgetset/headless/HeadlessWidgetSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using QUNLYXCalc::DisplayCalc;
using namespace QUNLYXCalcForm;

namespace {

// Each test answers the dialog with a script and works in a locale of its choosing.
class CalcDialog : public ::testing::Test {
protected:
    // The scripts and expected displays are written with a point, so the separator is fixed
    // instead of taken from the machine's locale.
    void SetUp() override { UseDecimalSeparator("."); }
    void TearDown() override {
        HeadlessWidgetSet().ClearScript();
        ResetFormatSettings();
    }
    static void UseDecimalSeparator(const char* separator) {
        TFormatSettings fs;
        fs.DecimalSeparator = separator;
        // The two separators must differ or a number could not be read: a decimal comma gets a
        // thousands point, and anything else gets a thousands comma.
        fs.ThousandSeparator = String(separator) == "," ? "." : ",";
        SetFormatSettings(fs);
    }
};

// Turns an exception into "Class: message" so that one comparison covers both. Only Exception and
// its descendants are caught; anything else goes on to the test framework.
String Raised(const std::function<void()>& action) {
    try {
        action();
    } catch (const Exception& e) {
        return e.ClassName() + ": " + e.Message();
    }
    return "nothing raised";
}

// Looks at the open dialog instead of answering it, then ends it with a result.
class TInspectingWidgetSet : public TWidgetSet {
public:
    // Must be set before a dialog is shown, since calling an empty std::function throws.
    std::function<void(TQUNCalcForm&)> Inspect;
    TModalResult Answer = mrCancel;

    TModalResult ShowModal(TCustomForm& Form) override {
        // The cast to a reference throws if some other form is shown, so a callback never runs on
        // the wrong dialog.
        Inspect(dynamic_cast<TQUNCalcForm&>(Form));
        Form.SetModalResult(Answer);
        return Answer;
    }
    // Frame and screen measures come from the headless set, so forms are laid out here as they are
    // in the scripted tests.
    TRect FormFrame(TFormBorderStyle Style) const override { return HeadlessWidgetSet().FormFrame(Style); }
    TRect ScreenRect() const override { return HeadlessWidgetSet().ScreenRect(); }
};

// Installs a widget set for a scope and puts the previous one back on leaving it, also when an
// exception passes through. Declare it after the widget set it installs, so that the set is
// uninstalled before it is destroyed.
struct TUseWidgetSet {
    explicit TUseWidgetSet(TWidgetSet* w) : FPrevious(SetWidgetSet(w)) {}
    ~TUseWidgetSet() { SetWidgetSet(FPrevious); }
    TWidgetSet* FPrevious;
};

} // namespace

TEST_F(CalcDialog, ScriptsEndWithTheResultOrTheValueUntouched) {
    // The option is a sum of bits: 1 starts cleared, 2 shows the memory keys, 4 evaluates on OK.
    // From 12.5, "*2" and Enter give 25 with bit 4 but 2 without it, the operand last typed. In
    // 200+10% the percentage is taken of the first operand, so 20 is added and the result is 220.
    // Rows that are not accepted expect the starting value back.
    const struct {
        Extended start;
        Byte option;
        const char* script;
        bool accepted;
        Extended value;
    } cases[] = {
        {12.5L, 4, "type 12.5*2=; key Enter", true, 25},
        {12.5L, 4, "key Enter", true, 12.5L},
        {1.0L / 3.0L, 4, "key Enter", true, 1.0L / 3.0L},
        {12.5L, 4, "type *2; key Enter", true, 25},
        {12.5L, 0, "type *2; key Enter", true, 2},
        {12.5L, 4, "type 2+3=; key Enter", true, 5},
        {12.5L, 1, "key Enter", true, 0},
        {3, 4, "type 99; key Escape", false, 3},
        {3, 4, "type 99; close", false, 3},
        {3, 4, "key Tab; key Enter", false, 3},
        {5, 4, "key 7; key +; key =; key Enter", true, 14},
        {5, 4, "key 1; key 2; key Backspace; key Enter", true, 1},
        {5, 4, "key 2; key +; key 3; key C; key 4; key Enter", true, 4},
        {5, 4, "type 2+3; key Delete; type 4; key Enter", true, 6},
        {5, 4, "key F9; key Enter", true, -5},
        {5, 4, "type 200+10%; key Enter", true, 220},
        {5, 4, "click Digit7Btn; click AddBtn; click Digit2Btn; click EqualsBtn; click OKBtn", true, 9},
        {5, 4, "click Digit1Btn; click DivideBtn; click Digit3Btn; click OKBtn", true, 1.0L / 3.0L},
        {5, 4, "click Digit8Btn; click CancelBtn", false, 5},
        // An error cannot be accepted: Enter does nothing until C clears it.
        {5, 4, "type 8/0=; key Enter; key C; key Enter", true, 0},
        // OK that evaluates to an error shows it and keeps the dialog open.
        {5, 4, "type 8/0; key Enter; key Escape", false, 5},
        {5, 4, "type 8/0; click OKBtn; type 1; key Delete; type 2+2; click OKBtn", true, 4},
        {5, 6, "type 5; click MemoryStoreBtn; key C; type 2+; click MemoryRecallBtn; key Enter", true, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        Extended value = c.start;
        HeadlessWidgetSet().SetScript(c.script);
        // Starts as the opposite of what is expected, so a call that throws before assigning it
        // fails this comparison too.
        bool accepted = !c.accepted;
        EXPECT_NO_THROW(accepted = DisplayCalc("QUN Calc", value, c.option));
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_EQ(value, c.value);
    }
}

TEST_F(CalcDialog, TypesTheLocaleDecimalSeparator) {
    UseDecimalSeparator(",");
    // Both the comma and the point must type the locale's separator: 1,5*3 and 1.5*3 each give
    // 4.5. The point key pressed on an empty entry starts 0,5.
    const struct {
        const char* script;
        Extended value;
    } cases[] = {{"type 1,5*3=; key Enter", 4.5L}, {"type 1.5*3; key Enter", 4.5L}, {"click PointBtn; type 5; key Enter", 0.5L}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        Extended value = 0;
        HeadlessWidgetSet().SetScript(c.script);
        bool accepted = false;
        EXPECT_NO_THROW(accepted = DisplayCalc("QUN Calc", value, 4));
        EXPECT_TRUE(accepted);
        EXPECT_EQ(value, c.value);
    }
}

TEST_F(CalcDialog, FailuresFreeTheDialogAndLeaveTheValue) {
    // Compared after each failure: a dialog left behind by an exception would raise the
    // application's component count.
    const int before = Application->ComponentCount();
    const struct {
        Byte option;
        const char* script;
        const char* error;
    } cases[] = {
        {4, "type 12", "EInvalidOperation: "},
        {4, "click MemoryStoreBtn; key Enter", "EInvalidOperation: "},
        {4, "click NoSuchBtn", "EInvalidOperation: "},
        // Left open on an error, the dialog says which: the user would be looking at it.
        {4, "type 5/0=", "EInvalidOperation: The script ended after 'type 5/0=' with the dialog QUNCalcForm (TQUNCalcForm, "
                         "'QUN Calc') still open, showing the error 'Cannot divide by zero'"},
        {4, "type 8/0; key Enter", "EInvalidOperation: The script ended after 'key Enter' with the dialog QUNCalcForm "
                                   "(TQUNCalcForm, 'QUN Calc') still open, showing the error 'Cannot divide by zero'"},
        {8, "key Enter", "ERangeError: Calculator option '8' is not valid: only 1 (start cleared), 2 (memory keys) and 4 "
                         "(evaluate on OK) are defined"},
        {255, "key Enter", "ERangeError: Calculator option '255' is not valid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        Extended value = 3;
        HeadlessWidgetSet().SetScript(c.script);
        const String raised = Raised([&] { DisplayCalc("QUN Calc", value, c.option); });
        // Only as many characters as the row gives are compared, so "EInvalidOperation: " checks
        // the class alone while longer rows also pin the wording. The full text is printed on a
        // mismatch.
        EXPECT_EQ(raised.substr(0, std::char_traits<char>::length(c.error)), c.error) << raised;
        EXPECT_EQ(value, 3);
        EXPECT_EQ(Application->ComponentCount(), before);
        // A failure can leave steps of the script unplayed, and they must not run into the next
        // case.
        HeadlessWidgetSet().ClearScript();
    }
}

TEST_F(CalcDialog, ShowsTheTitleTheValueAndTheKeysTheOptionAsksFor) {
    TInspectingWidgetSet inspector;
    TUseWidgetSet use(&inspector);
    const struct {
        const char* title;
        Extended value;
        Byte option;
        const char* display;
        bool memory;
    } cases[] = {
        {"QUN Calc", 12.5L, 4, "12.5", false},
        {"Rock 'n' roll", -0.25L, 2, "-0.25", true},
        {"", 7, 1 | 2, "0", true},
        {"Wide", 1e300L, 0, "1E+300", false},
    };
    // Each case stores its client height in the variable for its kind, with or without the memory
    // row. The difference of 34 checked at the end is what hiding that row saves.
    Longint heightWithMemory = 0, heightWithout = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // The callback is replaced for each case because it refers to that case's row. It runs
        // inside DisplayCalc, while the form still exists.
        inspector.Inspect = [&](TQUNCalcForm& form) {
            EXPECT_EQ(form.Caption(), c.title);
            EXPECT_EQ(form.Display->Caption(), c.display);
            EXPECT_EQ(form.MemoryPanel->Visible(), c.memory);
            EXPECT_TRUE(form.OKBtn->Enabled());
            EXPECT_EQ(form.OKBtn->ModalResult(), mrOk);
            EXPECT_EQ(form.CancelBtn->ModalResult(), mrCancel);
            // The keys below the memory row close up when it is hidden; the dialog shrinks with it.
            EXPECT_EQ(form.KeysPanel->Top(), form.DisplayPanel->Height() + (c.memory ? form.MemoryPanel->Height() : 0));
            EXPECT_EQ(form.ButtonPanel->Top() + form.ButtonPanel->Height(), form.ClientHeight());
            (c.memory ? heightWithMemory : heightWithout) = form.ClientHeight();
        };
        Extended value = c.value;
        // The inspector's answer stays mrCancel, so the call must return false and leave the value
        // alone, even where option bit 1 made the display show 0 instead of 7.
        EXPECT_FALSE(DisplayCalc(c.title, value, c.option));
        EXPECT_EQ(value, c.value);
    }
    EXPECT_EQ(heightWithMemory - heightWithout, 34);
}

TEST_F(CalcDialog, EveryKeyButtonPressesItsKey) {
    TInspectingWidgetSet inspector;
    TUseWidgetSet use(&inspector);
    inspector.Inspect = [](TQUNCalcForm& form) {
        const struct {
            TSpeedButton* button;
            const char* caption;
        } keys[] = {
            {form.Digit1Btn, "1"}, {form.Digit2Btn, "2"}, {form.Digit3Btn, "3"}, {form.Digit4Btn, "4"},
            {form.Digit5Btn, "5"}, {form.Digit6Btn, "6"}, {form.Digit7Btn, "7"}, {form.Digit8Btn, "8"},
            {form.Digit9Btn, "9"}, {form.Digit0Btn, "0"}, {form.PointBtn, "."},
        };
        for (const auto& k : keys) {
            EXPECT_EQ(k.button->Caption(), k.caption);
            k.button->Click();
        }
        EXPECT_EQ(form.Display->Caption(), "1234567890.");
        // The steps form one running calculation, so their order matters. 1234567890 / 5 =
        // 246913578, times 2 = 493827156, minus -9 = 493827165. One percent of that is 4938271.65,
        // and the sum is 498765436.65, which M+ puts in memory. MC empties the memory, so the
        // later MR shows 0; MS then stores 4, and 4 / 0 ends in the error.
        const struct {
            TSpeedButton* button;
            const char* caption;
            const char* display;
        } steps[] = {
            {form.BackspaceBtn, "Backspace", "1234567890"}, {form.DivideBtn, "\xC3\xB7", "1234567890"},
            {form.Digit5Btn, "5", "5"}, {form.MultiplyBtn, "\xC3\x97", "246913578"}, {form.Digit2Btn, "2", "2"},
            {form.SubtractBtn, "-", "493827156"}, {form.Digit9Btn, "9", "9"}, {form.NegateBtn, "\xC2\xB1", "-9"},
            {form.AddBtn, "+", "493827165"}, {form.Digit1Btn, "1", "1"}, {form.PercentBtn, "%", "4938271.65"},
            {form.EqualsBtn, "=", "498765436.65"}, {form.MemoryAddBtn, "M+", "498765436.65"},
            {form.ClearBtn, "C", "0"}, {form.MemoryRecallBtn, "MR", "498765436.65"}, {form.MemoryClearBtn, "MC", "498765436.65"},
            {form.Digit3Btn, "3", "3"}, {form.ClearEntryBtn, "CE", "0"}, {form.MemoryRecallBtn, "MR", "0"},
            {form.Digit4Btn, "4", "4"}, {form.MemoryStoreBtn, "MS", "4"}, {form.DivideBtn, "\xC3\xB7", "4"},
            {form.Digit0Btn, "0", "0"}, {form.EqualsBtn, "=", "Cannot divide by zero"},
        };
        for (const auto& s : steps) {
            SCOPED_TRACE(s.caption);
            EXPECT_EQ(s.button->Caption(), s.caption);
            s.button->Click();
            EXPECT_EQ(form.Display->Caption(), s.display);
        }
        // While the error shows, OK is disabled and recalling memory changes nothing. CE lifts the
        // error but leaves the memory, so MR then brings back the 4 stored before the division.
        EXPECT_FALSE(form.OKBtn->Enabled());
        form.MemoryRecallBtn->Click();
        EXPECT_EQ(form.Display->Caption(), "Cannot divide by zero");
        form.ClearEntryBtn->Click();
        EXPECT_TRUE(form.OKBtn->Enabled());
        form.MemoryRecallBtn->Click();
        EXPECT_EQ(form.Display->Caption(), "4");
    };
    Extended value = 0;
    // Option 2 shows the memory keys this test presses. The call returns false because the
    // inspector cancels.
    EXPECT_FALSE(DisplayCalc("QUN Calc", value, 2));
}
