#include "platform/PlacedControl.h"
#include "vcl/Buttons.h"
#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"
#include "widgetset/DialogScript.h"
#include "widgetset/UserInput.h"
#include "widgetset/headless/HeadlessWidgetSet.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A dialog built in code: a check box, an edit, a button that opens a second dialog, OK and
// Cancel; a hidden box and a disabled button the user cannot reach.
class TScriptedDialog : public TForm {
public:
    explicit TScriptedDialog(TComponent* AOwner) : TForm(AOwner) {
        SetName("Dialog");
        SetCaption("Scripted");
        SetBorderStyle(bsDialog);
        SetClientWidth(300);
        SetClientHeight(120);
        Box = Add<TCheckBox>("Box", 8, 8);
        Box->OnClick = TNotifyEvent::Of<&TScriptedDialog::BoxClick>(this);
        Edit = Add<TEdit>("Edit", 8, 32);
        More = Add<TButton>("More", 8, 88);
        More->OnClick = TNotifyEvent::Of<&TScriptedDialog::MoreClick>(this);
        OK = Add<TBitBtn>("OK", 136, 88);
        OK->SetKind(bkOK);
        Cancel = Add<TBitBtn>("Cancel", 216, 88);
        Cancel->SetKind(bkCancel);
        auto* yes = Add<TButton>("Yes", 60, 88);
        yes->SetTabStop(false);
        yes->OnClick = TNotifyEvent::Of<&TScriptedDialog::YesClick>(this);
        Add<TCheckBox>("Hidden", 8, 60)->SetVisible(false);
        Add<TButton>("Off", 136, 60)->SetEnabled(false);
    }

    template <class T>
    T* Add(const char* name, Longint left, Longint top) {
        return PlaceControl<T>(this, name, left, top);
    }

    // A user typing x into the edit is shown an error, as a calculator shows one after /0.
    String ShownError() const override { return Edit->Text() == "x" ? "Not a number" : String(); }

    void BoxClick(TObject*) { ++BoxClicks; }
    void YesClick(TObject*) { SetModalResult(mrYes); }
    // The second dialog takes the actions after the click that opened it.
    void MoreClick(TObject*) {
        TScriptedDialog inner(nullptr);
        inner.SetName("Inner");
        InnerResult = inner.ShowModal();
        InnerChecked = inner.Box->Checked();
    }

    TCheckBox* Box;
    TEdit* Edit;
    TButton* More;
    TBitBtn* OK;
    TBitBtn* Cancel;
    int BoxClicks = 0;
    TModalResult InnerResult = mrNone;
    bool InnerChecked = false;
};

class WidgetSetTest : public ::testing::Test {
protected:
    void TearDown() override { HeadlessWidgetSet().ClearScript(); }

    TModalResult Run(const String& script) {
        HeadlessWidgetSet().SetScript(script);
        return Dialog->ShowModal();
    }

    std::unique_ptr<TScriptedDialog> Dialog = std::make_unique<TScriptedDialog>(nullptr);
};

TEST_F(WidgetSetTest, ButtonsDialogKeysAndClosingEndTheDialog) {
    const struct {
        const char* script;
        TModalResult result;
    } cases[] = {
        {"key Enter", mrOk},
        {"key Escape", mrCancel},
        {"close", mrCancel},
        {"click OK", mrOk},
        {"click Cancel", mrCancel},
        // A handler that sets the form's ModalResult ends the dialog too.
        {"click Yes", mrYes},
        // The focus starts on the first control; Shift+Tab wraps round to Cancel, which Enter presses.
        {"key Shift+Tab; key Enter", mrCancel},
        // Typing into an edit leaves Enter to the default button.
        {"type Edit abc; key Enter", mrOk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        Dialog = std::make_unique<TScriptedDialog>(nullptr);
        EXPECT_EQ(Run(c.script), c.result);
        EXPECT_FALSE(Dialog->Visible());
        EXPECT_FALSE(Dialog->Modal());
        EXPECT_TRUE(HeadlessWidgetSet().PendingActions().empty());
    }
    EXPECT_EQ(Dialog->Edit->Text(), "abc");
}

TEST_F(WidgetSetTest, CheckBoxFiresOnClickOncePerChange) {
    EXPECT_EQ(Run("click Box; click Box; check Box; check Box; uncheck Box; uncheck Box; check Box; key Enter"), mrOk);
    EXPECT_TRUE(Dialog->Box->Checked());
    EXPECT_EQ(Dialog->BoxClicks, 5);
    // From code: only a change of state is a click.
    Dialog->Box->SetChecked(true);
    EXPECT_EQ(Dialog->BoxClicks, 5);
    Dialog->Box->SetChecked(false);
    EXPECT_EQ(Dialog->BoxClicks, 6);
}

TEST_F(WidgetSetTest, NestedDialogTakesTheActionsAfterTheOneThatOpenedIt) {
    EXPECT_EQ(Run("click More; check Box; key Enter; type Edit hi; key Escape"), mrCancel);
    EXPECT_EQ(Dialog->InnerResult, mrOk);
    EXPECT_TRUE(Dialog->InnerChecked);
    EXPECT_FALSE(Dialog->Box->Checked());
    EXPECT_EQ(Dialog->Edit->Text(), "hi");
}

TEST_F(WidgetSetTest, ScriptFailuresSayWhatWentWrongAndDropTheRest) {
    const struct {
        const char* script;
        const char* message;
    } cases[] = {
        {"click Nope; key Enter", "Script action 'click Nope': the dialog Dialog (TForm, 'Scripted') has no component named Nope"},
        {"click Hidden", "Script action 'click Hidden': Hidden cannot be reached: Hidden is not shown"},
        {"click Off", "Script action 'click Off': Off is disabled"},
        {"check OK", "Script action 'check OK': OK is a TBitBtn, not a check box"},
        {"check Box", "The script ended after 'check Box' with the dialog Dialog (TForm, 'Scripted') still open"},
        {"", "The script ended before any action with the dialog Dialog"},
        {"type Edit x", "The script ended after 'type Edit x' with the dialog Dialog (TForm, 'Scripted') still open, "
                        "showing the error 'Not a number'"},
        {"key Enter; click Box; close", "closed with actions left in the script: 'click Box', 'close'"},
        // The error of the inner dialog ends the outer one too.
        {"click More; click Nope; key Enter", "the dialog Inner (TForm, 'Scripted') has no component named Nope"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        try {
            Run(c.script);
            ADD_FAILURE() << "no error";
        } catch (const EInvalidOperation& e) {
            EXPECT_NE(e.Message().find(c.message), String::npos) << e.Message();
        }
        EXPECT_TRUE(HeadlessWidgetSet().PendingActions().empty());
        EXPECT_FALSE(Dialog->Visible());
        EXPECT_FALSE(Dialog->Modal());
    }
    // The dialog can be shown again after a failure (the focus is still on More, which Enter
    // would press).
    EXPECT_EQ(Run("click OK"), mrOk);
}

TEST_F(WidgetSetTest, ADialogOpenedWithoutAScriptSaysSoAndHowToGiveOne) {
    const struct {
        const char* hint;
        const char* message;
    } cases[] = {
        {"", "The dialog Dialog (TForm, 'Scripted') opened, but no script was given to answer it"},
        {"pass --dialog", "The dialog Dialog (TForm, 'Scripted') opened, but no script was given to answer it; pass --dialog"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hint);
        HeadlessWidgetSet().SetScript("key Enter");
        HeadlessWidgetSet().ClearScript(c.hint);
        try {
            Dialog->ShowModal();
            ADD_FAILURE() << "no error";
        } catch (const EInvalidOperation& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        EXPECT_FALSE(Dialog->Modal());
    }
}

TEST(HeadlessScript, ActionsThatCannotBeParsedAreRefusedWhenSet) {
    const struct {
        const char* script;
        const char* message;
    } cases[] = {
        {"jump Box", "'jump Box' is not a dialog action"},
        {"click", "'click' is not a dialog action"},
        {"click Box Edit", "'click Box Edit' is not a dialog action"},
        {"close now", "'close now' is not a dialog action"},
        {"key Enter; key Hyper", "'key Hyper': 'Hyper' is not a key"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        try {
            HeadlessWidgetSet().SetScript(c.script);
            ADD_FAILURE() << "no error";
        } catch (const EInvalidOperation& e) {
            EXPECT_NE(e.Message().find(c.message), String::npos) << e.Message();
        }
        EXPECT_TRUE(HeadlessWidgetSet().PendingActions().empty());
    }
    HeadlessWidgetSet().SetScript(" click Box ;; key Ctrl+Shift+F5;");
    EXPECT_EQ(HeadlessWidgetSet().PendingActions(), (std::vector<String>{"click Box", "key Ctrl+Shift+F5"}));
    HeadlessWidgetSet().ClearScript();
}

TEST(KeyNames, EveryNameOfAKeyGivesItsCodeShiftAndCharacter) {
    TShiftState none, shift, ctrl, alt, ctrlShift;
    shift.Include(ssShift);
    ctrl.Include(ssCtrl);
    alt.Include(ssAlt);
    ctrlShift.Include(ssCtrl).Include(ssShift);
    const struct {
        const char* name;
        UserInput::TKeyStroke stroke;
    } cases[] = {
        {"Enter", {VK_RETURN, none, "\r"}},    {"return", {VK_RETURN, none, "\r"}},
        {"Escape", {VK_ESCAPE, none, "\x1b"}}, {"Esc", {VK_ESCAPE, none, "\x1b"}},
        {"Del", {VK_DELETE, none, ""}},        {"PAGEDOWN", {VK_NEXT, none, ""}},
        {"Shift+Tab", {VK_TAB, shift, "\t"}},  {"F12", {VK_F1 + 11, none, ""}},
        {"7", {'7', none, "7"}},               {"a", {'A', none, "a"}},
        {"A", {'A', shift, "A"}},              {"shift+a", {'A', shift, "A"}},
        {"+", {VK_ADD, none, "+"}},            {"=", {0, none, "="}},
        {"é", {0, none, "é"}},
        // With Ctrl or Alt held a key types nothing, whatever it would type alone.
        {"Alt+b", {'B', alt, ""}},             {"Alt+5", {'5', alt, ""}},
        {"Ctrl+Shift+a", {'A', ctrlShift, ""}}, {"Ctrl++", {VK_ADD, ctrl, ""}},
        {"Alt+Enter", {VK_RETURN, alt, ""}},
        // A capital after Ctrl or Alt names the key, as menus write it: Ctrl+C is no Ctrl+Shift+C.
        {"Ctrl+C", {'C', ctrl, ""}},           {"Alt+X", {'X', alt, ""}},
        {"Ctrl+Shift+C", {'C', ctrlShift, ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<UserInput::TKeyStroke> stroke = UserInput::KeyStrokeOf(c.name);
        ASSERT_TRUE(stroke.has_value());
        EXPECT_EQ(stroke->Key, c.stroke.Key);
        EXPECT_TRUE(stroke->Shift == c.stroke.Shift);
        EXPECT_EQ(stroke->Character, c.stroke.Character);
    }
    for (const char* name : {"Hyper", "Ctrl+", "F13", "F0", "ab", "Escape+", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(UserInput::KeyStrokeOf(name).has_value());
    }
}

TEST(DialogScriptText, QuotesKeepSemicolonsAndSpacesInTypedText) {
    const struct {
        const char* script;
        std::vector<String> texts;
        const char* name;
        const char* named;
        const char* whole;
    } cases[] = {
        {"type Edit \"a; b\"; key Enter", {"type Edit \"a; b\"", "key Enter"}, "Edit", "a; b", "Edit \"a; b\""},
        {"type Edit two  spaces", {"type Edit two  spaces"}, "Edit", "two  spaces", "Edit two  spaces"},
        {"type \" lead;\"\"\"", {"type \" lead;\"\"\""}, "", "", " lead;\""},
        {"type *2=", {"type *2="}, "*2=", "", "*2="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const std::vector<DialogScript::TAction> actions = DialogScript::Parse(c.script);
        std::vector<String> texts;
        for (const auto& a : actions) texts.push_back(a.Text);
        EXPECT_EQ(texts, c.texts);
        ASSERT_FALSE(actions.empty());
        EXPECT_EQ(actions[0].Verb, DialogScript::TVerb::Type);
        EXPECT_EQ(actions[0].Name, c.name);
        EXPECT_EQ(actions[0].NamedText, c.named);
        EXPECT_EQ(actions[0].WholeText, c.whole);
    }
    try {
        DialogScript::Parse("key Enter; type Edit \"open");
        ADD_FAILURE() << "no error";
    } catch (const EInvalidOperation& e) {
        EXPECT_EQ(e.Message(), "'type Edit \"open' has a quote that is not closed");
    }
}

TEST_F(WidgetSetTest, QuotedTextIsTypedAsWrittenIntoTheNamedControl) {
    EXPECT_EQ(Run("type Edit \"a; b\"; key Return"), mrOk);
    EXPECT_EQ(Dialog->Edit->Text(), "a; b");
}

// Records the keys the form previews and swallows the letter x.
class TKeyRecorder : public TObject {
public:
    void KeyDown(TObject*, Word& Key, TShiftState) { Codes.push_back(Key); }
    void KeyPress(TObject*, char& Key) {
        Typed += Key;
        if (Key == 'x') Key = 0;
    }
    std::vector<Word> Codes;
    String Typed;
};

TEST_F(WidgetSetTest, KeyPreviewSeesEveryKeyBeforeTheFocusedControl) {
    TKeyRecorder recorder;
    Dialog->SetKeyPreview(true);
    Dialog->OnKeyDown = TKeyEvent::Of<&TKeyRecorder::KeyDown>(&recorder);
    Dialog->OnKeyPress = TKeyPressEvent::Of<&TKeyRecorder::KeyPress>(&recorder);
    EXPECT_EQ(Run("type Edit 1x2.5*2=; key Backspace; key Escape"), mrCancel);
    EXPECT_EQ(recorder.Typed, "1x2.5*2=\b");
    // '=' has no key code of its own here; Escape goes down but types nothing once Cancel took it.
    EXPECT_EQ(recorder.Codes, (std::vector<Word>{'1', 'X', '2', VK_DECIMAL, '5', VK_MULTIPLY, '2', VK_BACK, VK_ESCAPE}));
    EXPECT_EQ(Dialog->Edit->Text(), "12.5*2");
}

TEST_F(WidgetSetTest, TypingIntoAnEditIsWhatAUserWouldType) {
    Dialog->Edit->SetText("old");
    Dialog->Edit->SetMaxLength(4);
    // Focusing the edit selects its text, so typing replaces it; MaxLength stops the fifth character.
    EXPECT_EQ(Run("type Edit straße; key Backspace; type é; key Enter"), mrOk);
    EXPECT_EQ(Dialog->Edit->Text(), "stré");
    Dialog->Edit->SetReadOnly(true);
    EXPECT_EQ(Run("type Edit new; key Backspace; key Enter"), mrOk);
    EXPECT_EQ(Dialog->Edit->Text(), "stré");
}

class TCloseGuard : public TObject {
public:
    void CloseQuery(TObject*, Boolean& CanClose) { CanClose = ++Queries > 1; }
    void Close(TObject*, TCloseAction&) { ++Closes; }
    int Queries = 0, Closes = 0;
};

TEST_F(WidgetSetTest, OnCloseQueryCanKeepTheDialogOpen) {
    TCloseGuard guard;
    Dialog->OnCloseQuery = TCloseQueryEvent::Of<&TCloseGuard::CloseQuery>(&guard);
    Dialog->OnClose = TCloseEvent::Of<&TCloseGuard::Close>(&guard);
    EXPECT_EQ(Run("key Enter; close"), mrCancel);
    EXPECT_EQ(guard.Queries, 2);
    EXPECT_EQ(guard.Closes, 1);
}

TEST(HeadlessScript, PagesOfAPageControlAreReachedThroughTheirTabs) {
    TForm form(nullptr);
    form.SetName("Form");
    auto* pages = new TPageControl(&form);
    pages->SetName("Pages");
    pages->SetParent(&form);
    pages->SetAlign(alClient);
    auto* first = new TTabSheet(&form);
    first->SetName("First");
    first->SetPageControl(pages);
    auto* second = new TTabSheet(&form);
    second->SetName("Second");
    second->SetPageControl(pages);
    auto* box = new TCheckBox(&form);
    box->SetName("Box");
    box->SetParent(second);
    auto* ok = new TBitBtn(&form);
    ok->SetName("OK");
    ok->SetParent(&form);
    ok->SetKind(bkOK);

    HeadlessWidgetSet().SetScript("check Box");
    try {
        form.ShowModal();
        ADD_FAILURE() << "no error";
    } catch (const EInvalidOperation& e) {
        EXPECT_EQ(e.Message(), "Script action 'check Box': Box cannot be reached: Second is not shown");
    }
    HeadlessWidgetSet().SetScript("click Second; check Box; key Enter");
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(pages->ActivePage(), second);
    EXPECT_TRUE(box->Checked());
}

TEST(HeadlessPrint, ShowsTheTreeWithPositionsCaptionsStatesAndTheActivePage) {
    TForm form(nullptr);
    form.SetName("Small");
    form.SetCaption("A 'small' form");
    form.SetBorderStyle(bsDialog);
    form.SetClientWidth(200);
    form.SetClientHeight(100);
    auto* pages = new TPageControl(&form);
    pages->SetName("Pages");
    pages->SetParent(&form);
    pages->SetAlign(alClient);
    auto* sheet = new TTabSheet(&form);
    sheet->SetName("Sheet");
    sheet->SetPageControl(pages);
    sheet->SetCaption("General");
    auto* hidden = new TTabSheet(&form);
    hidden->SetName("Later");
    hidden->SetPageControl(pages);
    hidden->SetTabVisible(false);
    auto* box = new TCheckBox(&form);
    box->SetName("Box");
    box->SetParent(sheet);
    box->SetBounds(8, 8, 120, 17);
    box->SetCaption("Line one\r\nline two");
    box->SetChecked(true);
    auto* edit = new TEdit(&form);
    edit->SetName("Edit");
    edit->SetParent(sheet);
    edit->SetBounds(8, 30, 100, 21);
    edit->SetEnabled(false);
    new TComponent(&form);

    EXPECT_EQ(HeadlessWidgetSet().PrintForm(form),
              "Small: TForm 0,0 206x125 client 200x100 caption 'A ''small'' form' hidden\n"
              "  Pages: TPageControl 0,0 200x100 active page Sheet\n"
              "    Sheet: TTabSheet 4,24 192x72 caption 'General'\n"
              "      Box: TCheckBox 8,8 120x17 caption 'Line one'#13#10'line two' checked\n"
              "      Edit: TEdit 8,30 100x21 text 'Edit' disabled\n"
              "    Later: TTabSheet 4,24 192x72 caption 'Later' no tab hidden\n"
              "  TComponent: TComponent\n");
}

} // namespace

TEST(WidgetSetClasses, AControlGetsTheImplementationOfItsNearestRegisteredClass) {
    const TWSControl control, winControl, button;
    TWSClassRegistry registry;
    registry.Register(ClassRef<TControl>(), control);
    registry.Register(ClassRef<TWinControl>(), winControl);
    registry.Register(ClassRef<TButton>(), button);
    const struct { TClass cls; const TWSControl* expected; } cases[] = {
        {ClassRef<TBitBtn>(), &button},        {ClassRef<TButton>(), &button},
        {ClassRef<TCheckBox>(), &winControl}, {ClassRef<TLabel>(), &control},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cls->ClassName());
        EXPECT_EQ(&registry.WSClassOf(c.cls), c.expected);
    }
    // The headless widget set's classes are the seam's for their kind too.
    EXPECT_NE(dynamic_cast<const TWSCustomCheckBox*>(&HeadlessWidgetSet().WSClassOf(ClassRef<TCheckBox>())), nullptr);
    EXPECT_NE(dynamic_cast<const TWSPageControl*>(&HeadlessWidgetSet().WSClassOf(ClassRef<TPageControl>())), nullptr);
    try {
        registry.WSClassOf(ClassRef<TComponent>());
        FAIL() << "a class outside every registered branch was given an implementation";
    } catch (const EInvalidOperation& e) {
        EXPECT_NE(String(e.Message()).find("TComponent"), String::npos) << e.Message();
    }
}

TEST(UserInputResize, OnlyASizeableFrameTakesTheUsersSizeAndItsAlignedChildrenFollow) {
    const struct { TFormBorderStyle style; Longint width, height; } cases[] = {
        {bsSizeable, 400, 300}, {bsSizeToolWin, 400, 300}, {bsDialog, 200, 100}, {bsSingle, 200, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(GetEnumName(TypeInfo<TFormBorderStyle>(), c.style));
        TForm form(nullptr);
        form.SetBorderStyle(c.style);
        form.SetClientWidth(200);
        form.SetClientHeight(100);
        auto* panel = new TPanel(&form);
        panel->SetParent(&form);
        panel->SetAlign(alClient);
        UserInput::Resize(form, 400, 300);
        EXPECT_EQ(form.ClientWidth(), c.width);
        EXPECT_EQ(form.ClientHeight(), c.height);
        EXPECT_EQ(panel->Width(), c.width);
        EXPECT_EQ(panel->Height(), c.height);
    }
}

TEST(Accelerators, AltAndTheMarkedLetterActsOnTheControlTheUserCanReach) {
    TForm form(nullptr);
    form.SetName("Keys");
    const auto add = [&]<class T>(T* c, const char* name, TWinControl* parent, const char* caption) {
        c->SetName(name);
        c->SetParent(parent);
        if constexpr (requires { c->SetCaption(String()); })
            if (caption) c->SetCaption(caption);
        return c;
    };
    auto* pages = add(new TPageControl(&form), "Pages", &form, nullptr);
    auto* general = add(new TTabSheet(&form), "General", pages, "&General");
    auto* later = add(new TTabSheet(&form), "Later", pages, "&Later");
    auto* thousands = add(new TCheckBox(&form), "Thousands", general, "&Thousands");
    auto* edit = add(new TEdit(&form), "Edit", &form, nullptr);
    auto* name = add(new TLabel(&form), "NameLabel", &form, "&Name:");
    name->SetFocusControl(edit);
    add(new TButton(&form), "Plain", &form, "Say && mean");
    (void)later;
    HeadlessWidgetSet().SetScript("key Alt+L; key Alt+T; key Alt+G; key Alt+t; key Alt+M; key Alt+N; type x; close");
    form.ShowModal();
    HeadlessWidgetSet().ClearScript();
    EXPECT_EQ(pages->ActivePage(), general);
    EXPECT_TRUE(thousands->Checked());  // once: Alt+T did nothing while its page was not shown
    EXPECT_EQ(edit->Text(), "Editx");   // Alt+M is no accelerator ("&&" is an ampersand)
}
