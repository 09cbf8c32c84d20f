/*
 * Runs modal dialogs from a queue of scripted user actions and prints forms as text. SetScript
 * fills the queue; ShowModal takes actions off its front and Perform turns them into UserInput
 * calls. Such a call may open another dialog, which re-enters ShowModal on the same queue, so the
 * nesting depth is counted and the outermost run checks that nothing is left. The classes
 * registered in the constructor make no windows: they supply the state text that PrintForm looks
 * up by control class.
 */
#include "widgetset/headless/HeadlessWidgetSet.h"

#include "vcl/ComCtrls.h"
#include "vcl/StdCtrls.h"
#include "widgetset/UserInput.h"

#include <exception>
#include <optional>

namespace {

String Describe(const TComponent* c) { return c->Name().empty() ? c->ClassName() : c->Name(); }

String DescribeDialog(const TCustomForm& form) {
    return Describe(&form) + " (" + form.ClassName() + ", " + QuotedStr(form.Caption()) + ")";
}

// Text as a stored form writes it: quoted runs of printable text, control characters as #n.
String PascalQuoted(const String& s) {
    String out;
    bool quoted = false;
    // Read as unsigned, bytes from 0x80 up (UTF-8 text) pass as printable; as a signed char they
    // would be negative and fall under the control test.
    for (unsigned char c : s) {
        // A control byte ends the open quoted run first: a, line feed, b comes out as 'a'#10'b'.
        if (c < 0x20 || c == 0x7F) {
            if (quoted) out += '\'';
            quoted = false;
            out += "#" + IntToStr(c);
            continue;
        }
        if (!quoted) out += '\'';
        quoted = true;
        out += c == '\'' ? String("''") : String(1, static_cast<char>(c));
    }
    if (quoted) out += '\'';
    return out.empty() ? String("''") : out;
}

// Searches depth first by parent rather than by owner, so it also finds named controls that the
// form does not own. The first match in child order wins; case is ignored.
TComponent* FindNamed(const TWinControl& parent, const String& name) {
    for (int i = 0; i < parent.ControlCount(); ++i) {
        TControl* c = parent.Controls(i);
        if (SameText(c->Name(), name)) return c;
        if (auto* win = dynamic_cast<TWinControl*>(c))
            if (TComponent* found = FindNamed(*win, name)) return found;
    }
    return nullptr;
}

} // namespace

THeadlessWidgetSet& HeadlessWidgetSet() {
    static THeadlessWidgetSet headless;
    return headless;
}

TWidgetSet& DefaultWidgetSet() { return HeadlessWidgetSet(); }

// ---- THeadlessWidgetSet ----

void THeadlessWidgetSet::SetScript(const String& Script) {
    // Emptied before parsing, so actions of the former script are gone even when Parse throws.
    FActions.clear();
    const std::vector<DialogScript::TAction> actions = DialogScript::Parse(Script);
    FActions.assign(actions.begin(), actions.end());
    // Set even when the script holds no actions: a dialog then reports a script that ended, not
    // one that was never given.
    FScripted = true;
}

std::vector<String> THeadlessWidgetSet::PendingActions() const {
    std::vector<String> texts;
    for (const DialogScript::TAction& a : FActions) texts.push_back(a.Text);
    return texts;
}

void THeadlessWidgetSet::ClearScript(const String& Hint) {
    FActions.clear();
    FScripted = false;
    FNoScriptHint = Hint;
}

TRect THeadlessWidgetSet::FormFrame(TFormBorderStyle Style) const {
    switch (Style) {
    case bsNone: return TRect{0, 0, 0, 0};
    case bsSingle:
    // The top inset is the border plus the caption, here 3 + 19 = 22.
    case bsDialog: return TRect{3, 3 + 19, 3, 3};
    case bsSizeable: return TRect{4, 4 + 19, 4, 4};
    case bsToolWindow: return TRect{3, 3 + 16, 3, 3};
    case bsSizeToolWin: return TRect{4, 4 + 16, 4, 4};
    }
    return TRect{};
}

void THeadlessWidgetSet::SetScreenSize(Longint Width, Longint Height) {
    // Checked before the assignment, so a refused size leaves the former screen in place.
    if (Width <= 0 || Height <= 0)
        throw ERangeError("A screen of " + IntToStr(Width) + " by " + IntToStr(Height) + " pixels is not valid");
    FScreen = TRect{0, 0, Width, Height};
}

// Alternates between testing the modal result and performing one action. Testing first means a
// dialog whose result is already set takes nothing from the script.
TModalResult THeadlessWidgetSet::ShowModal(TCustomForm& Form) {
    // Whatever fails, the rest of the script was meant for a run that did not happen.
    struct TScope {
        THeadlessWidgetSet& Self;
        // The count at entry is compared with the count at exit, so a run that starts while
        // another exception is already unwinding does not take that one for its own failure.
        int Exceptions = std::uncaught_exceptions();
        ~TScope() {
            --Self.FDepth;
            if (std::uncaught_exceptions() > Exceptions) Self.FActions.clear();
        }
    } scope{*this};
    ++FDepth;
    std::optional<DialogScript::TAction> last;
    for (;;) {
        if (Form.ModalResult() != mrNone) {
            Form.CloseModal();
            // CloseModal may have reset the result to mrNone; the dialog then stays open and goes
            // on with the next action.
            if (Form.ModalResult() != mrNone) break;
        }
        if (FActions.empty() && !FScripted)
            throw EInvalidOperation("The dialog " + DescribeDialog(Form) + " opened, but no script was given to answer it" +
                                    (FNoScriptHint.empty() ? String() : "; " + FNoScriptHint));
        // Reached with an empty queue only when a script was set, since the test above has thrown
        // otherwise.
        if (FActions.empty()) {
            const String error = Form.ShownError();
            throw EInvalidOperation("The script ended " + (last ? "after " + QuotedStr(last->Text) : String("before any action")) +
                                    " with the dialog " + DescribeDialog(Form) + " still open" +
                                    (error.empty() ? String() : ", showing the error " + QuotedStr(error)));
        }
        // Copied and removed before it is performed: a dialog opened by the action must find the
        // following action at the front, and the copy still serves the error message.
        last = FActions.front();
        FActions.pop_front();
        Perform(Form, *last);
    }
    // A nested dialog (depth 2 or more) leaves its remaining actions to the one that opened it.
    if (FDepth == 1 && !FActions.empty()) {
        String left;
        for (const DialogScript::TAction& a : FActions) left += (left.empty() ? "" : ", ") + QuotedStr(a.Text);
        throw EInvalidOperation("The dialog " + DescribeDialog(Form) + " closed with actions left in the script: " + left);
    }
    return Form.ModalResult();
}

// Resolves the action's name, checks that a user could reach the control, then calls UserInput.
// Failures leave through fail, which throws, so the code after a fail call may rely on the
// condition it tested.
void THeadlessWidgetSet::Perform(TCustomForm& Form, const DialogScript::TAction& Action) {
    using DialogScript::TVerb;
    const auto fail = [&](const String& why) -> void {
        throw EInvalidOperation("Script action " + QuotedStr(Action.Text) + ": " + why);
    };
    const auto find = [&](const String& name) -> TControl* {
        TComponent* found = Form.FindComponent(name);
        // Components the form owns come first; the walk through parents is the fallback.
        if (!found) found = FindNamed(Form, name);
        if (!found) fail("the dialog " + DescribeDialog(Form) + " has no component named " + name);
        auto* control = dynamic_cast<TControl*>(found);
        if (!control) fail(name + " is a " + found->ClassName() + ", not a control");
        return control;
    };
    // A user reaches only what is shown and enabled, up to the dialog.
    const auto reach = [&](TControl* control, const TControl* from) {
        // Goes outward from the starting control and stops before the form, whose own flags are
        // not tested. A disabled panel around a button gives "OkBtn is disabled (on Panel1)".
        for (const TControl* c = from; c && c != &Form; c = c->Parent()) {
            const String where = c == control ? String() : " (on " + Describe(c) + ")";
            if (!c->Visible()) fail(control->Name() + " cannot be reached: " + Describe(c) + " is not shown");
            if (!c->Enabled()) fail(control->Name() + " is disabled" + where);
        }
        // A component owned by this form can have its parent on another form or have none; the
        // walk above then ends at null without meeting this form.
        if (!GetParentForm(control) || GetParentForm(control) != &Form)
            fail(control->Name() + " is not on the dialog " + DescribeDialog(Form));
    };
    const auto typeText = [&](const String& text) {
        for (const UserInput::TKeyStroke& k : UserInput::TextStrokes(text)) UserInput::Key(Form, k.Key, k.Shift, k.Character);
    };

    const String& name = Action.Name;
    switch (Action.Verb) {
    case TVerb::Click: {
        TControl* control = find(name);
        if (auto* page = dynamic_cast<TTabSheet*>(control)) {
            // The tab is part of the page control; the page itself shows only once selected.
            if (!page->PageControl()) fail(name + " is on no page control");
            // Starting at the page control leaves out the page's own flags, while a failure
            // message still names the page.
            reach(control, page->PageControl());
            if (!page->TabVisible()) fail(name + " has no visible tab");
            // The result is dropped, so a change refused by OnChanging does not fail the script.
            UserInput::SelectTab(*page);
            return;
        }
        reach(control, control);
        UserInput::Click(*control);
        return;
    }
    case TVerb::Check:
    case TVerb::Uncheck: {
        TControl* control = find(name);
        auto* box = dynamic_cast<TCustomCheckBox*>(control);
        if (!box) fail(name + " is a " + control->ClassName() + ", not a check box");
        reach(control, control);
        const bool check = Action.Verb == TVerb::Check;
        const TCheckBoxState wanted = check ? cbChecked : cbUnchecked;
        // Clicks until the wanted state shows, at most three times, enough to go once round
        // checked, unchecked and grayed. A box already in that state gets no click.
        for (int clicks = 0; clicks < 3 && box->State() != wanted; ++clicks) UserInput::Click(*box);
        if (box->State() != wanted) fail(name + " does not stay " + (check ? "ticked" : "unticked") + " when clicked");
        return;
    }
    case TVerb::Type: {
        // The name may just be the first part of the text to type. If no component bears it,
        // WholeText goes to the form as keys; if one does, NamedText is typed into that control.
        TComponent* named = Action.NamedText.empty() || name.empty() ? nullptr : Form.FindComponent(name);
        if (!named && !Action.NamedText.empty() && !name.empty()) named = FindNamed(Form, name);
        if (!named) {
            typeText(Action.WholeText);
            return;
        }
        // Looked up again through find so that a component that is not a control fails here
        // instead of having its name typed as text.
        TControl* control = find(name);
        auto* win = dynamic_cast<TWinControl*>(control);
        if (!win) fail(name + " is a " + control->ClassName() + ", which cannot take the focus");
        reach(control, control);
        // Must come before the typing, because the strokes are sent to the form and not to a
        // particular control.
        UserInput::Focus(*win);
        typeText(Action.NamedText);
        return;
    }
    case TVerb::Key: UserInput::Key(Form, Action.Key.Key, Action.Key.Shift, Action.Key.Character); return;
    case TVerb::Close: UserInput::CloseWindow(Form); return;
    }
}

// ---- the headless control classes and printing ----

String THeadlessStateText::StateText(const TControl& c) const {
    // Caption takes precedence; Text is consulted only when there is no Caption readable as a
    // string. Going through property information avoids a cast for each control class.
    if (const TPropInfo* caption = GetPropInfo(&c, "Caption"); caption && caption->Reads(TPropAccess::Str))
        return " caption " + PascalQuoted(GetStrProp(&c, caption));
    if (const TPropInfo* text = GetPropInfo(&c, "Text"); text && text->Reads(TPropAccess::Str)) return " text " + PascalQuoted(GetStrProp(&c, text));
    return {};
}

namespace {

// Joins two unrelated bases: TWSControl lets the registry hold it, THeadlessStateText lets
// PrintControl ask for its text.
class THeadlessWSControl : public TWSControl, public THeadlessStateText {};

class THeadlessWSCustomCheckBox : public TWSCustomCheckBox, public THeadlessStateText {
public:
    String StateText(const TControl& c) const override {
        // The cast relies on the registration in the constructor, which ties this class to
        // TCustomCheckBox and its descendants.
        const auto& box = static_cast<const TCustomCheckBox&>(c);
        return THeadlessStateText::StateText(c) +
               (box.State() == cbChecked ? " checked" : box.State() == cbGrayed ? " grayed" : " unchecked");
    }
};

class THeadlessWSPageControl : public TWSPageControl, public THeadlessStateText {
public:
    String StateText(const TControl& c) const override {
        const auto& pages = static_cast<const TPageControl&>(c);
        return THeadlessStateText::StateText(c) + " active page " +
               (pages.ActivePage() ? Describe(pages.ActivePage()) : String("none"));
    }
};

class THeadlessWSTabSheet : public TWSTabSheet, public THeadlessStateText {
public:
    String StateText(const TControl& c) const override {
        // Tells of a page without a visible tab, separately from the "hidden" that PrintControl
        // adds for the page itself.
        return THeadlessStateText::StateText(c) + (static_cast<const TTabSheet&>(c).TabVisible() ? "" : " no tab");
    }
};

// Writes one line per control, parents before children, indented two spaces a level, such as "
// OkBtn: TButton 10,20 75x25 caption 'OK' disabled".
void PrintControl(const THeadlessWidgetSet& ws, const TControl& c, int depth, String& out) {
    out += String(static_cast<size_t>(2 * depth), ' ') + (c.Name().empty() ? String("(unnamed)") : c.Name()) + ": " +
           c.ClassName() + " " + IntToStr(c.Left()) + "," + IntToStr(c.Top()) + " " + IntToStr(c.Width()) + "x" +
           IntToStr(c.Height());
    if (dynamic_cast<const TCustomForm*>(&c)) out += " client " + IntToStr(c.ClientWidth()) + "x" + IntToStr(c.ClientHeight());
    // A cast across to the second base; an implementation without state text adds nothing to the
    // line.
    if (const auto* state = dynamic_cast<const THeadlessStateText*>(&ws.WSClassOf(c.ClassType()))) out += state->StateText(c);
    if (!c.Visible()) out += " hidden";
    if (!c.Enabled()) out += " disabled";
    out += "\n";
    if (const auto* win = dynamic_cast<const TWinControl*>(&c))
        for (int i = 0; i < win->ControlCount(); ++i) PrintControl(ws, *win->Controls(i), depth + 1, out);
}

} // namespace

THeadlessWidgetSet::THeadlessWidgetSet() {
    // The registry keeps pointers, so these must outlive it. As statics completed inside this
    // constructor, they are destroyed after the static widget set.
    static const THeadlessWSControl HeadlessControl;
    static const THeadlessWSCustomCheckBox HeadlessCheckBox;
    static const THeadlessWSPageControl HeadlessPageControl;
    static const THeadlessWSTabSheet HeadlessTabSheet;
    // The fallback for control classes with no nearer registration, so WSClassOf finds an
    // implementation for whatever control is printed.
    FClasses.Register(ClassRef<TControl>(), HeadlessControl);
    FClasses.Register(ClassRef<TCustomCheckBox>(), HeadlessCheckBox);
    FClasses.Register(ClassRef<TPageControl>(), HeadlessPageControl);
    FClasses.Register(ClassRef<TTabSheet>(), HeadlessTabSheet);
}

String THeadlessWidgetSet::PrintForm(const TCustomForm& Form) const {
    String out;
    PrintControl(*this, Form, 0, out);
    for (int i = 0; i < Form.ComponentCount(); ++i) {
        const TComponent* c = Form.Components(i);
        // Controls are skipped because the walk through parents prints them; the other components
        // have no parent and are listed one level below the form.
        if (!dynamic_cast<const TControl*>(c)) out += "  " + Describe(c) + ": " + c->ClassName() + "\n";
    }
    return out;
}
