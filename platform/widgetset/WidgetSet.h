// WidgetSet: the seam between the class library's forms and the window system that shows them.
//
// Forms and controls are models (Forms.h, Controls.h); a widget set gives them a window system:
// per control class an implementation that makes and updates the control's window (WSControls.h,
// chosen through the control's class by WSClassOf), a modal loop that runs a dialog until the
// form's ModalResult is set, the measure of a form's frame, and the screen. What the user does in
// any widget set reaches the models through UserInput.h. One widget set is current for the process (WidgetSet()); the headless one is the
// default, and a host with real windows installs its own with SetWidgetSet.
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

#include "vcl/Forms.h"
#include "widgetset/DialogScript.h"
#include "widgetset/WSControls.h"

#include <deque>

class TWidgetSet {
public:
    virtual ~TWidgetSet();

    // Runs the shown form modally until its ModalResult is set and CloseModal lets it end;
    // returns that result.
    virtual TModalResult ShowModal(TCustomForm& Form) = 0;
    // The frame around a form's client area for the border style: the inset from each edge.
    virtual TRect FormFrame(TFormBorderStyle Style) const = 0;
    // The area forms are centred in.
    virtual TRect ScreenRect() const = 0;
    // Handles what waits in the window system's queue (Application->ProcessMessages).
    virtual void ProcessMessages() {}

    // This widget set's implementation for the control's class (see WSControls.h).
    const TWSControl& WSClassOf(TClass Class) const { return FClasses.WSClassOf(Class); }

protected:
    TWSClassRegistry FClasses;
};

// The current widget set.
TWidgetSet* WidgetSet();
// Installs a widget set the caller keeps alive while it is current (nullptr: the headless
// default again); returns the previous one.
TWidgetSet* SetWidgetSet(TWidgetSet* Value);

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
