// HeadlessWidgetSet: the class library's widget set without windows, the default one, as LCL
// keeps its nogui back end beside its others.
//
// The headless widget set has no windows: a modal dialog is answered by a script of user actions
// that the host or a test sets beforehand (SetScript), in the language of DialogScript.h.
//
// A control the user cannot reach (hidden, on a page that is not shown, disabled) cannot be
// acted on. A dialog opened by an action (a handler calling ShowModal) takes the actions after
// the one that opened it, and when it closes the outer dialog takes the rest. Every failure is an
// EInvalidOperation that quotes the action: a name that is not there or cannot be reached, the
// script ending while a dialog is still open (with the error the dialog shows, if any: the user
// would be looking at it), a dialog opening while no script is set, actions left over once the
// outermost dialog has closed. After a failure the rest of the script is dropped.
#pragma once

#include "widgetset/DialogScript.h"
#include "widgetset/WidgetSet.h"

#include <deque>

// The headless widget set's control classes have no window; each tells what of its control's
// state PrintForm shows after the position and size.
class THeadlessStateText {
public:
    virtual ~THeadlessStateText() = default;
    virtual String StateText(const TControl& Control) const;
};

class THeadlessWidgetSet : public TWidgetSet {
public:
    THeadlessWidgetSet();

    // Replaces the script; one that DialogScript::Parse refuses leaves no script.
    void SetScript(const String& Script);
    // Sets no script: a dialog that opens then is an error saying so, ended by Hint when there
    // is one (how the caller's user gives a script).
    void ClearScript(const String& Hint = {});
    // The actions not yet performed, as written.
    std::vector<String> PendingActions() const;

    TModalResult ShowModal(TCustomForm& Form) override;
    // The classic window frame: 3 pixels fixed, 4 sizeable, with a 19-pixel caption (16 for a
    // tool window) above; none for bsNone.
    TRect FormFrame(TFormBorderStyle Style) const override;
    TRect ScreenRect() const override { return FScreen; }
    void SetScreenSize(Longint Width, Longint Height);

    // The form's component tree as indented text: each control with its class, position and
    // size (after layout), caption or text, check state, active page, and whether it is hidden
    // or disabled; the form's other components follow its controls.
    String PrintForm(const TCustomForm& Form) const;

private:
    void Perform(TCustomForm& Form, const DialogScript::TAction& Action);

    std::deque<DialogScript::TAction> FActions;
    bool FScripted = false;
    String FNoScriptHint;
    int FDepth = 0;
    TRect FScreen{0, 0, 1024, 768};
};

// The process's headless widget set, current unless another has been installed.
THeadlessWidgetSet& HeadlessWidgetSet();
