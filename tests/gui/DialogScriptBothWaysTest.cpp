// One dialog script, two widget sets: the headless one reads the actions and acts on the models,
// the window sends them as real keys and clicks to Qt's widgets (DialogDriver). Whatever a
// script does in the shell it does in the window.
#include "gui/DialogDriver.h"
#include "platform/PlacedControl.h"
#include "qt/QtFixture.h"
#include "vcl/Buttons.h"
#include "vcl/StdCtrls.h"
#include "widgetset/headless/HeadlessWidgetSet.h"

namespace {

// Accelerators on a check box and a button, an edit to type into, OK and Cancel.
class TBothWaysDialog : public TForm {
public:
    TBothWaysDialog() : TForm(nullptr) {
        SetName("BothWays");
        SetCaption("Both ways");
        SetBorderStyle(bsDialog);
        SetPosition(poScreenCenter);
        SetClientWidth(300);
        SetClientHeight(120);
        Box = PlaceControl<TCheckBox>(this, "Box", 8, 8);
        Box->SetCaption("&Box");
        Edit = PlaceControl<TEdit>(this, "Edit", 8, 32);
        Edit->SetText("");
        Yes = PlaceControl<TButton>(this, "Yes", 56, 88);
        Yes->SetCaption("&Yes");
        Yes->SetModalResult(mrYes);
        OK = PlaceControl<TBitBtn>(this, "OK", 136, 88);
        OK->SetKind(bkOK);
        Cancel = PlaceControl<TBitBtn>(this, "Cancel", 216, 88);
        Cancel->SetKind(bkCancel);
    }
    TCheckBox* Box;
    TEdit* Edit;
    TButton* Yes;
    TBitBtn *OK, *Cancel;
};

struct TOutcome {
    TModalResult Result = mrNone;
    String Text;
    bool Checked = false;
};

TOutcome Headless(const String& script) {
    TWidgetSet* previous = SetWidgetSet(&HeadlessWidgetSet());
    struct TRestore {
        TWidgetSet* Previous;
        ~TRestore() {
            HeadlessWidgetSet().ClearScript();
            SetWidgetSet(Previous);
        }
    } restore{previous};
    TBothWaysDialog dialog;
    HeadlessWidgetSet().SetScript(script);
    const TModalResult result = dialog.ShowModal();
    return {result, dialog.Edit->Text(), dialog.Box->Checked()};
}

TOutcome InAWindow(const String& script) {
    TBothWaysDialog dialog;
    TModalResult result = mrNone;
    QunlyxIde::WithRealDialog(script, [&] { result = dialog.ShowModal(); });
    return {result, dialog.Edit->Text(), dialog.Box->Checked()};
}

TEST(DialogScriptBothWays, AScriptEndsTheDialogAlikeInTheHeadlessWidgetSetAndInAWindow) {
    const struct {
        const char* script;
        TModalResult result;
        const char* text;
        bool checked;
    } cases[] = {
        {"key Esc", mrCancel, "", false},
        {"key Escape", mrCancel, "", false},
        {"key Enter", mrOk, "", false},
        {"key Return", mrOk, "", false},
        // Alt and the marked letter: the box toggles, the button presses.
        {"key Alt+b; key Enter", mrOk, "", true},
        {"key Alt+B; key alt+b; key Alt+y", mrYes, "", false},
        // Digits and text typed; Alt held types nothing, Shift a capital.
        {"type Edit 42; key Alt+x; key 7; type a b; key Shift+c; key Return", mrOk, "427a bC", false},
        {"type Edit \"1; 2\"; key Backspace; key Escape", mrCancel, "1; ", false},
        {"click Box; type Edit x; close", mrCancel, "x", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        for (const auto& [way, run] : {std::pair{"headless", &Headless}, std::pair{"window", &InAWindow}}) {
            SCOPED_TRACE(way);
            const TOutcome o = run(c.script);
            EXPECT_EQ(o.Result, c.result);
            EXPECT_EQ(o.Text, c.text);
            EXPECT_EQ(o.Checked, c.checked);
        }
    }
}

TEST(DialogScriptBothWays, AKeyThatIsNoneIsRefusedAlikeBeforeTheDialogOpens) {
    for (const auto& [way, run] : {std::pair{"headless", &Headless}, std::pair{"window", &InAWindow}}) {
        SCOPED_TRACE(way);
        try {
            run("key Enter; key Hyper");
            ADD_FAILURE() << "no error";
        } catch (const EInvalidOperation& e) {
            EXPECT_NE(e.Message().find("'key Hyper': 'Hyper' is not a key (Enter, Return, Escape, Esc,"), String::npos)
                << e.Message();
        }
    }
}

} // namespace
