/*
 * Runs dialogs without windows: SetScript checks and queues actions, ShowModal takes them off one
 * at a time, and Perform turns each into UserInput calls on the form. Nested modal loops share the
 * one queue, so a dialog opened inside Perform consumes the actions after the one that opened it.
 * A loop that needs an action and finds the queue empty throws. PrintForm takes a separate path:
 * it walks the control tree and asks the implementation registered for each class for its state
 * text. The pointer to the current widget set is also held here, with the headless one as
 * fallback.
 */
#include "widgetset/WidgetSet.h"

#include "vcl/ComCtrls.h"
#include "vcl/StdCtrls.h"
#include "widgetset/UserInput.h"

#include <exception>

namespace {

// Null stands for the headless widget set, so code that needs the current one goes through
// WidgetSet(), which makes the substitution.
TWidgetSet* CurrentWidgetSet = nullptr;

String Describe(const TComponent* c) { return c->Name().empty() ? c->ClassName() : c->Name(); }

String DescribeDialog(const TCustomForm& form) {
    return Describe(&form) + " (" + form.ClassName() + ", " + QuotedStr(form.Caption()) + ")";
}

// Text as a stored form writes it: quoted runs of printable text, control characters as #n.
String PascalQuoted(const String& s) {
    String out;
    // True while a quote is open. The text a'b, a line feed and c comes out as 'a''b'#10'c': the
    // quote closes before the control character and opens again after it.
    bool quoted = false;
    // Read as unsigned, the bytes of a multi-byte UTF-8 character are 0x80 and above, so they pass
    // the control test and stay unchanged inside the quotes.
    for (unsigned char c : s) {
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

// The characters of UTF-8 text, each as its byte sequence.
std::vector<String> Utf8Chars(const String& s) {
    std::vector<String> chars;
    for (unsigned char c : s) {
        // A continuation byte (binary 10xxxxxx) joins the character before it, so a two-byte
        // letter makes one entry. One at the very start gets an entry of its own, so no byte is
        // lost.
        if ((c & 0xC0) == 0x80 && !chars.empty()) chars.back() += static_cast<char>(c);
        else chars.emplace_back(1, static_cast<char>(c));
    }
    return chars;
}

// The arguments of one UserInput::Key call. Key and Character do not imply each other: Delete has
// a code and no text, an accented letter has text and Key 0.
struct TKeyStroke {
    Word Key = 0;
    TShiftState Shift;
    String Character;
};

// Only a one-byte character is looked up for a key code; a longer one keeps Key 0 and travels as
// text alone. A capital A to Z brings Shift with it, while other characters get no Shift here.
TKeyStroke CharacterStroke(const String& ch) {
    TKeyStroke k;
    k.Character = ch;
    if (ch.size() == 1) {
        k.Key = UserInput::KeyCodeOf(ch);
        if (ch[0] >= 'A' && ch[0] <= 'Z') k.Shift.Include(ssShift);
    }
    return k;
}

// A key as the script names it, with Shift+, Ctrl+ and Alt+ in front; false when it names none.
bool ParseKey(String name, TKeyStroke& k) {
    TShiftState shift;
    // Goes round until a pass strips nothing, so prefixes may stand in any order: "Ctrl+Shift+A"
    // loses Ctrl+ in the first pass and Shift+ in the second.
    for (bool more = true; more;) {
        more = false;
        for (const auto& [prefix, item] : {std::pair{"shift+", ssShift}, std::pair{"ctrl+", ssCtrl}, std::pair{"alt+", ssAlt}}) {
            const size_t n = std::char_traits<char>::length(prefix);
            // Something must remain after the prefix. "Ctrl++" is therefore Ctrl with the plus
            // key, while "Shift+" alone is not stripped and ends up as no key at all.
            if (name.size() > n && SameText(name.substr(0, n), prefix)) {
                shift.Include(item);
                name.erase(0, n);
                more = true;
            }
        }
    }
    if (Utf8Chars(name).size() == 1) {
        k = CharacterStroke(name);
        // Shift+a types A with the same key code. Only a to z change: Shift+1 still types 1, with
        // Shift held.
        if (shift.Contains(ssShift) && name.size() == 1 && name[0] >= 'a' && name[0] <= 'z')
            k.Character = String(1, static_cast<char>(name[0] - 'a' + 'A'));
        k.Shift = k.Shift + shift;
    } else {
        // Names match in any case. The last column is the text the key types besides its code, so
        // Enter carries a carriage return and the arrows carry nothing.
        static const struct {
            const char* Name;
            Word Key;
            const char* Character;
        } named[] = {
            {"Enter", VK_RETURN, "\r"}, {"Return", VK_RETURN, "\r"}, {"Escape", VK_ESCAPE, "\x1b"},
            {"Esc", VK_ESCAPE, "\x1b"}, {"Tab", VK_TAB, "\t"},        {"Backspace", VK_BACK, "\b"},
            {"Space", VK_SPACE, " "},   {"Delete", VK_DELETE, ""},   {"Del", VK_DELETE, ""},
            {"Insert", VK_INSERT, ""},  {"Home", VK_HOME, ""},       {"End", VK_END, ""},
            {"Left", VK_LEFT, ""},      {"Right", VK_RIGHT, ""},     {"Up", VK_UP, ""},
            {"Down", VK_DOWN, ""},      {"PageUp", VK_PRIOR, ""},    {"PageDown", VK_NEXT, ""},
        };
        bool found = false;
        for (const auto& n : named)
            if (SameText(n.Name, name)) {
                k = TKeyStroke{n.Key, shift, n.Character};
                found = true;
            }
        // Counts on the function key codes being consecutive: F5 becomes VK_F1 + 4.
        for (int f = 1; f <= 12 && !found; ++f)
            if (SameText(name, "F" + IntToStr(f))) {
                k = TKeyStroke{static_cast<Word>(VK_F1 + f - 1), shift, ""};
                found = true;
            }
        if (!found) return false;
    }
    // With Ctrl or Alt held a key types nothing.
    if (shift.Contains(ssCtrl) || shift.Contains(ssAlt)) k.Character.clear();
    return true;
}

// Splits at the first space, so "type Edit1 a b" gives "type" and "Edit1 a b". The rest is
// trimmed, so spaces around the text to type are dropped; "key Space" types one.
std::pair<String, String> SplitWord(const String& s) {
    const size_t space = s.find(' ');
    if (space == String::npos) return {s, String()};
    return {s.substr(0, space), Trim(s.substr(space + 1))};
}

// Searches depth first by parent, not by owner, so it also reaches a control that a component
// other than the form owns. The first match in child order wins.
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

// Destroying the installed widget set brings the headless default back instead of leaving a
// dangling pointer.
TWidgetSet::~TWidgetSet() {
    if (CurrentWidgetSet == this) CurrentWidgetSet = nullptr;
}

THeadlessWidgetSet& HeadlessWidgetSet() {
    static THeadlessWidgetSet headless;
    return headless;
}

TWidgetSet* WidgetSet() { return CurrentWidgetSet ? CurrentWidgetSet : &HeadlessWidgetSet(); }

// The result is never null: with nothing installed it is the headless widget set, and handing that
// back later restores the same behaviour.
TWidgetSet* SetWidgetSet(TWidgetSet* Value) {
    TWidgetSet* previous = WidgetSet();
    CurrentWidgetSet = Value;
    return previous;
}

// ---- THeadlessWidgetSet ----

void THeadlessWidgetSet::SetScript(const String& Script) {
    // The old queue goes first and FActions is filled only after every new action has passed, so a
    // throw part way leaves no actions queued.
    FActions.clear();
    std::deque<String> actions;
    size_t start = 0;
    // start may equal the length, as for an empty script or one ending in ';'. That yields an
    // empty piece, which is skipped like the one in "click A; ;close".
    while (start <= Script.size()) {
        size_t end = Script.find(';', start);
        if (end == String::npos) end = Script.size();
        const String action = Trim(Script.substr(start, end - start));
        start = end + 1;
        if (action.empty()) continue;
        const auto [verb, rest] = SplitWord(action);
        const String v = LowerCase(verb);
        // These verbs take a single word, since a component name holds no space; the text after
        // type may hold several.
        const bool oneName = v == "click" || v == "check" || v == "uncheck";
        const bool wellFormed = (oneName && !rest.empty() && rest.find(' ') == String::npos) ||
                                ((v == "type" || v == "key") && !rest.empty()) || (v == "close" && rest.empty());
        if (!wellFormed)
            throw EInvalidOperation(QuotedStr(action) + " is not a dialog action (click NAME, check NAME, uncheck NAME, "
                                    "type [NAME] TEXT, key KEY, close)");
        // Keys can be checked before any dialog exists, unlike component names, and Perform relies
        // on this check when it parses the key again.
        if (v == "key") {
            TKeyStroke k;
            if (!ParseKey(rest, k)) throw EInvalidOperation(QuotedStr(action) + ": " + QuotedStr(rest) + " is not a key");
        }
        actions.push_back(action);
    }
    FActions = std::move(actions);
    // Set even when the script holds no actions: a dialog then reports that the script ended, not
    // that none was given.
    FScripted = true;
}

void THeadlessWidgetSet::ClearScript(const String& Hint) {
    FActions.clear();
    FScripted = false;
    FNoScriptHint = Hint;
}

// The rectangle holds four insets, not corners: a bsDialog form loses 3 pixels left, 22 on top, 3
// right and 3 at the bottom.
TRect THeadlessWidgetSet::FormFrame(TFormBorderStyle Style) const {
    switch (Style) {
    case bsNone: return TRect{0, 0, 0, 0};
    case bsSingle:
    case bsDialog: return TRect{3, 3 + 19, 3, 3};
    case bsSizeable: return TRect{4, 4 + 19, 4, 4};
    case bsToolWindow: return TRect{3, 3 + 16, 3, 3};
    case bsSizeToolWin: return TRect{4, 4 + 16, 4, 4};
    }
    return TRect{};
}

void THeadlessWidgetSet::SetScreenSize(Longint Width, Longint Height) {
    if (Width <= 0 || Height <= 0)
        throw ERangeError("A screen of " + IntToStr(Width) + " by " + IntToStr(Height) + " pixels is not valid");
    FScreen = TRect{0, 0, Width, Height};
}

// The result is looked at before an action is taken, so a form that already has one uses up no
// script. Perform can re-enter this method when an action's handler opens another dialog.
TModalResult THeadlessWidgetSet::ShowModal(TCustomForm& Form) {
    // Whatever fails, the rest of the script was meant for a run that did not happen.
    struct TScope {
        THeadlessWidgetSet& Self;
        // The count on entry is the baseline: a higher count in the destructor means this call is
        // being left by an exception, even if another was already in flight when it began.
        int Exceptions = std::uncaught_exceptions();
        ~TScope() {
            --Self.FDepth;
            if (std::uncaught_exceptions() > Exceptions) Self.FActions.clear();
        }
    } scope{*this};
    ++FDepth;
    String last;
    for (;;) {
        if (Form.ModalResult() != mrNone) {
            // CloseModal may put the result back to mrNone, which keeps the dialog open; the loop
            // then goes on with the next action.
            Form.CloseModal();
            if (Form.ModalResult() != mrNone) break;
        }
        if (FActions.empty() && !FScripted)
            throw EInvalidOperation("The dialog " + DescribeDialog(Form) + " opened, but no script was given to answer it" +
                                    (FNoScriptHint.empty() ? String() : "; " + FNoScriptHint));
        if (FActions.empty()) {
            const String error = Form.ShownError();
            throw EInvalidOperation("The script ended " + (last.empty() ? String("before any action") : "after " + QuotedStr(last)) +
                                    " with the dialog " + DescribeDialog(Form) + " still open" +
                                    (error.empty() ? String() : ", showing the error " + QuotedStr(error)));
        }
        // Copied and removed before it runs, because a dialog opened by this action reads the same
        // queue and must start with the action after it.
        last = FActions.front();
        FActions.pop_front();
        Perform(Form, last);
    }
    // An inner dialog leaves its remaining actions for the one that opened it, so only the
    // outermost may complain. The throw also makes the scope empty the queue.
    if (FDepth == 1 && !FActions.empty()) {
        String left;
        for (const String& a : FActions) left += (left.empty() ? "" : ", ") + QuotedStr(a);
        throw EInvalidOperation("The dialog " + DescribeDialog(Form) + " closed with actions left in the script: " + left);
    }
    return Form.ModalResult();
}

// Counts on SetScript having checked the form of the action, which is why the last branch can take
// whatever remains as close. fail throws every time, so the code after a call to it or to find
// needs no null test.
void THeadlessWidgetSet::Perform(TCustomForm& Form, const String& Action) {
    const auto fail = [&](const String& why) -> void {
        throw EInvalidOperation("Script action " + QuotedStr(Action) + ": " + why);
    };
    const auto find = [&](const String& name) -> TControl* {
        // Components owned by the form are tried first, then the tree of child controls for those
        // owned elsewhere.
        TComponent* found = Form.FindComponent(name);
        if (!found) found = FindNamed(Form, name);
        if (!found) fail("the dialog " + DescribeDialog(Form) + " has no component named " + name);
        auto* control = dynamic_cast<TControl*>(found);
        if (!control) fail(name + " is a " + found->ClassName() + ", not a control");
        return control;
    };
    // A user reaches only what is shown and enabled, up to the dialog.
    const auto reach = [&](TControl* control, const TControl* from) {
        // The walk stops below the form. from differs from control for a tab sheet, where it
        // starts at the page control so that an unselected page does not count as hidden.
        for (const TControl* c = from; c && c != &Form; c = c->Parent()) {
            const String where = c == control ? String() : " (on " + Describe(c) + ")";
            if (!c->Visible()) fail(control->Name() + " cannot be reached: " + Describe(c) + " is not shown");
            if (!c->Enabled()) fail(control->Name() + " is disabled" + where);
        }
        // The walk also ends at a null parent, so this test is what rejects a control that sits on
        // another form or on none.
        if (!GetParentForm(control) || GetParentForm(control) != &Form)
            fail(control->Name() + " is not on the dialog " + DescribeDialog(Form));
    };
    const auto typeText = [&](const String& text) {
        for (const String& ch : Utf8Chars(text)) {
            const TKeyStroke k = CharacterStroke(ch);
            UserInput::Key(Form, k.Key, k.Shift, k.Character);
        }
    };

    const auto [verb, rest] = SplitWord(Action);
    const String v = LowerCase(verb);
    if (v == "click") {
        TControl* control = find(rest);
        if (auto* page = dynamic_cast<TTabSheet*>(control)) {
            // The tab is part of the page control; the page itself shows only once selected.
            if (!page->PageControl()) fail(rest + " is on no page control");
            reach(control, page->PageControl());
            if (!page->TabVisible()) fail(rest + " has no visible tab");
            UserInput::SelectTab(*page);
            return;
        }
        reach(control, control);
        UserInput::Click(*control);
    } else if (v == "check" || v == "uncheck") {
        TControl* control = find(rest);
        auto* box = dynamic_cast<TCustomCheckBox*>(control);
        if (!box) fail(rest + " is a " + control->ClassName() + ", not a check box");
        reach(control, control);
        const TCheckBoxState wanted = v == "check" ? cbChecked : cbUnchecked;
        // A box has three states, so three clicks suffice to go round them. The limit ends the
        // loop for a box whose handler keeps changing the state back; a box already in the wanted
        // state is not clicked.
        for (int clicks = 0; clicks < 3 && box->State() != wanted; ++clicks) UserInput::Click(*box);
        if (box->State() != wanted) fail(rest + " does not stay " + (v == "check" ? "ticked" : "unticked") + " when clicked");
    } else if (v == "type") {
        const auto [name, text] = SplitWord(rest);
        // A single word is always text: "type Edit1" types those letters. "type Edit1 42" focuses
        // Edit1 if there is such a component; otherwise the whole of "Edit1 42" is typed.
        TComponent* named = text.empty() ? nullptr : Form.FindComponent(name);
        if (!named && !text.empty()) named = FindNamed(Form, name);
        if (!named) {
            typeText(rest);
            return;
        }
        // The second lookup rejects a named component that is not a control, such as a timer.
        TControl* control = find(name);
        auto* win = dynamic_cast<TWinControl*>(control);
        if (!win) fail(name + " is a " + control->ClassName() + ", which cannot take the focus");
        reach(control, control);
        // Must come before the typing, because keys are sent to the form and not to a particular
        // control.
        UserInput::Focus(*win);
        typeText(text);
    } else if (v == "key") {
        TKeyStroke k;
        ParseKey(rest, k);
        UserInput::Key(Form, k.Key, k.Shift, k.Character);
    } else {
        UserInput::CloseWindow(Form);
    }
}

// ---- the headless control classes and printing ----

String THeadlessStateText::StateText(const TControl& c) const {
    // The properties are found by name at run time, so a class needs no code here to be described.
    // Caption wins over Text, and each result starts with a space so that it can be appended as it
    // is.
    if (const TPropInfo* caption = GetPropInfo(&c, "Caption"); caption && caption->GetStr)
        return " caption " + PascalQuoted(GetStrProp(&c, caption));
    if (const TPropInfo* text = GetPropInfo(&c, "Text"); text && text->GetStr) return " text " + PascalQuoted(GetStrProp(&c, text));
    return {};
}

namespace {

// Two bases with two uses: the registry stores the object as a TWSControl, and PrintControl
// crosses to THeadlessStateText with a dynamic_cast.
class THeadlessWSControl : public TWSControl, public THeadlessStateText {};

class THeadlessWSCustomCheckBox : public TWSCustomCheckBox, public THeadlessStateText {
public:
    String StateText(const TControl& c) const override {
        // The cast holds because the registry hands out this implementation only for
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
        return THeadlessStateText::StateText(c) + (static_cast<const TTabSheet&>(c).TabVisible() ? "" : " no tab");
    }
};

// Writes one line, then the children one level deeper, as in "  Save: TButton 8,40 75x25 caption
// 'OK' disabled" at depth 1. Children of a hidden control are printed too.
void PrintControl(const THeadlessWidgetSet& ws, const TControl& c, int depth, String& out) {
    out += String(static_cast<size_t>(2 * depth), ' ') + (c.Name().empty() ? String("(unnamed)") : c.Name()) + ": " +
           c.ClassName() + " " + IntToStr(c.Left()) + "," + IntToStr(c.Top()) + " " + IntToStr(c.Width()) + "x" +
           IntToStr(c.Height());
    if (dynamic_cast<const TCustomForm*>(&c)) out += " client " + IntToStr(c.ClientWidth()) + "x" + IntToStr(c.ClientHeight());
    if (const auto* state = dynamic_cast<const THeadlessStateText*>(&ws.WSClassOf(c.ClassType()))) out += state->StateText(c);
    if (!c.Visible()) out += " hidden";
    if (!c.Enabled()) out += " disabled";
    out += "\n";
    if (const auto* win = dynamic_cast<const TWinControl*>(&c))
        for (int i = 0; i < win->ControlCount(); ++i) PrintControl(ws, *win->Controls(i), depth + 1, out);
}

} // namespace

THeadlessWidgetSet::THeadlessWidgetSet() {
    // The registry keeps bare pointers, so these objects are static. They are complete before the
    // widget set under construction is, and so a static widget set is destroyed before them.
    static const THeadlessWSControl HeadlessControl;
    static const THeadlessWSCustomCheckBox HeadlessCheckBox;
    static const THeadlessWSPageControl HeadlessPageControl;
    static const THeadlessWSTabSheet HeadlessTabSheet;
    // As the ancestor of the other three, TControl catches every control class without a closer
    // registration, so printing a control finds an implementation.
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
        // Controls were already printed through their parents. What remains is listed flat, at the
        // indent of the form's direct children.
        if (!dynamic_cast<const TControl*>(c)) out += "  " + Describe(c) + ": " + c->ClassName() + "\n";
    }
    return out;
}
