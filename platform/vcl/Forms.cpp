/*
 * Runs forms from loading through showing, modal use and closing, and routes their keyboard input.
 * A derived form reads its stored layout in AfterConstruction, and client sizes read meanwhile
 * wait until Loaded. Keys enter at KeyboardInput, pass the form's preview and the focused control,
 * and reach DialogKey if neither used them up. FActiveControl is the focus shared by these paths,
 * and a free notification clears it when its control goes away. Modal runs communicate through
 * FModalResult, which Close sets and CloseModal may take back.
 */
#include "vcl/Forms.h"

#include "rtl/Filer.h"
#include "packages/Resources.h"
#include "vcl/Buttons.h"
#include "vcl/ComCtrls.h"
#include "vcl/StdCtrls.h"
#include "widgetset/WidgetSet.h"

#include <algorithm>
#include <cctype>
#include <cerrno>

template <> const TTypeInfo* TypeInfo<TPosition>() {
    static const TTypeInfo t = EnumTypeInfo("TPosition", {"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly",
                                                          "poScreenCenter", "poDesktopCenter", "poMainFormCenter",
                                                          "poOwnerFormCenter"});
    return &t;
}
template <> const TTypeInfo* TypeInfo<TCloseEvent>() {
    static const TTypeInfo t = EventTypeInfo<TCloseEvent>("TCloseEvent");
    return &t;
}

namespace {

String Describe(const TComponent* c) { return c->Name().empty() ? c->ClassName() : c->Name(); }

// Depth first, each control before its children: a panel holding A and B, followed by C, gives
// panel, A, B, C. Hidden and disabled controls are included, so callers must filter.
void CollectTabOrder(const TWinControl* parent, std::vector<TWinControl*>& out) {
    for (TWinControl* c : parent->TabList()) {
        out.push_back(c);
        CollectTabOrder(c, out);
    }
}

// The first button in the form's tree, in tab order, that the user can press and that is
// Default (or Cancel).
TButton* FindDialogButton(const TWinControl* form, bool wantDefault) {
    std::vector<TWinControl*> all;
    CollectTabOrder(form, all);
    for (TWinControl* c : all)
        if (auto* button = dynamic_cast<TButton*>(c))
            if ((wantDefault ? button->Default() : button->Cancel()) && button->CanFocus()) return button;
    return nullptr;
}

// Whether the caption's accelerator is Key: its first "&x" ("&&" is a plain ampersand), x the
// key's letter or digit.
bool IsAccel(Word key, const String& caption) {
    // Writing the bound as i + 1 copes with an empty caption and ignores a trailing ampersand. In
    // "A&&B &Save" the pair is skipped and S decides; in "&Open &Print" only O can match.
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] == '&') {
            ++i;
            continue;
        }
        // Key must be the upper-case letter or the digit. The cast is needed because toupper is
        // undefined for negative char values.
        return std::toupper(static_cast<unsigned char>(caption[i + 1])) == key;
    }
    return false;
}

// Every control from c up to, but not including, the form must be visible and enabled. A chain
// that ends without meeting the form gives false.
bool Reachable(const TControl* c, const TCustomForm* form) {
    for (; c && c != form; c = c->Parent())
        if (!c->Visible() || !c->Enabled()) return false;
    return c == form;
}

// Reads the published property, so it works across control classes. A control without a Caption
// gives an empty string, which IsAccel never matches.
String CaptionOf(const TControl* c) {
    const TPropInfo* caption = GetPropInfo(c, "Caption");
    return caption && caption->GetStr ? GetStrProp(c, caption) : String();
}

// The control whose caption has Key as its accelerator and that a user can reach, in the order
// the controls were put on the form: a button or check box, a speed button, a page's tab, or a
// label that has a control to focus.
TControl* FindAccelerator(const TWinControl* parent, Word key, const TCustomForm* form) {
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        if (auto* page = dynamic_cast<TTabSheet*>(c)) {
            // Tested before the page's own visibility, because the tab of a page that is not
            // showing can still be chosen. What must be reachable is therefore the page control.
            if (page->TabVisible() && Reachable(page->PageControl(), form) && IsAccel(key, page->Caption())) return page;
            // Controls on a page that is not showing must not answer, so the search does not
            // descend into it.
            if (!page->Visible()) continue;
        } else if (!c->Visible() || !c->Enabled()) {
            // Skips the control's whole subtree as well.
            continue;
        }
        if (auto* label = dynamic_cast<TCustomLabel*>(c)) {
            if (label->ShowAccelChar() && label->FocusControl() && IsAccel(key, label->Caption())) return label;
        } else if ((dynamic_cast<TButtonControl*>(c) || dynamic_cast<TSpeedButton*>(c)) && IsAccel(key, CaptionOf(c))) {
            return c;
        }
        // A control is tried before its children, and children before later siblings; with
        // duplicate accelerators the first match wins.
        if (auto* win = dynamic_cast<TWinControl*>(c))
            if (TControl* found = FindAccelerator(win, key, form)) return found;
    }
    return nullptr;
}

} // namespace

// ---- TCustomForm ----

IMPLEMENT_METACLASS(TCustomForm, TWinControl)

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner) {
    InitBounds(320, 240);
    InitColor(clBtnFace, false);
    SetParentFont(false);
    SetVisible(false);
    FControlStyle.Include(csSetCaption).Include(csAcceptsControls);
}

TCustomForm::~TCustomForm() {
    // Withdraws the request made in SetActiveControl, so that the control does not later notify a
    // form that is gone.
    if (FActiveControl) FActiveControl->RemoveFreeNotification(this);
    FActiveControl = nullptr;
}

void TCustomForm::BeforeDestruction() {
    TWinControl::BeforeDestruction();
    if (!ComponentState().Contains(csDesigning)) OnDestroy(this);
}

void TCustomForm::AfterConstruction() {
    TWinControl::AfterConstruction();
    const TClass cls = ClassType();
    // A form class of an application or a package has a stored layout; the class library's own
    // form classes are the empty forms built in code.
    if (cls != &TForm::Class() && cls != &TCustomForm::Class()) {
        // The resource bears the class name in upper case, so TMainForm is looked up as TMAINFORM,
        // in the module the class belongs to.
        TResourceStream stream(FindClassHInstance(cls), UpperCase(cls->ClassName()), RT_RCDATA);
        ReadRootComponent(stream, this);
    }
    // Comes last, so that it finds the stored properties and child controls in place.
    DoCreate();
}

TRect TCustomForm::ClientRect() const {
    const TRect frame = WidgetSet()->FormFrame(FBorderStyle);
    // Clamped at zero, so a form smaller than its frame has an empty client area rather than a
    // negative one.
    return TRect{0, 0, std::max<Longint>(0, Width() - frame.Left - frame.Right),
                 std::max<Longint>(0, Height() - frame.Top - frame.Bottom)};
}

void TCustomForm::ApplyClientSize(Longint AWidth, Longint AHeight) {
    if (AWidth < 0 || AHeight < 0)
        throw ERangeError("Form " + Describe(this) + " cannot have a client area of " + IntToStr(AWidth) + " by " +
                          IntToStr(AHeight) + " pixels");
    const TRect frame = WidgetSet()->FormFrame(FBorderStyle);
    // The reverse of ClientRect: a client width of 312 in a frame 4 wide at left and right makes
    // the form 320 wide.
    SetBounds(Left(), Top(), AWidth + frame.Left + frame.Right, AHeight + frame.Top + frame.Bottom);
}

// A stored form's client size waits for its frame (BorderStyle) to be read too.
void TCustomForm::SetClientWidth(Longint Value) {
    if (Loading()) FPendingClientWidth = Value;
    else ApplyClientSize(Value, ClientHeight());
}

void TCustomForm::SetClientHeight(Longint Value) {
    if (Loading()) FPendingClientHeight = Value;
    else ApplyClientSize(ClientWidth(), Value);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
    // Measured before the style changes, because the frame depends on it. Applying the same client
    // size afterwards keeps the room for the children and lets the outer size change.
    const Longint width = ClientWidth(), height = ClientHeight();
    FBorderStyle = Value;
    if (!Loading()) ApplyClientSize(width, height);
}

void TCustomForm::SetPixelsPerInch(Longint Value) {
    if (Value <= 0) throw ERangeError(IntToStr(Value) + " is not a valid PixelsPerInch for " + Describe(this));
    FPixelsPerInch = Value;
}

void TCustomForm::Loaded() {
    // A dimension that was not stored keeps its current value: a pending width of 300 alone is
    // applied with the present client height.
    const Longint width = FPendingClientWidth >= 0 ? FPendingClientWidth : ClientWidth();
    const Longint height = FPendingClientHeight >= 0 ? FPendingClientHeight : ClientHeight();
    const bool pending = FPendingClientWidth >= 0 || FPendingClientHeight >= 0;
    // Both sizes and the flag must be taken before this reset; -1 means nothing is pending.
    FPendingClientWidth = FPendingClientHeight = -1;
    if (pending) ApplyClientSize(width, height);  // laid out by the inherited Loaded, once csLoading is off
    TWinControl::Loaded();
}

void TCustomForm::SetActiveControl(TWinControl* Value) {
    if (Value == FActiveControl) return;
    if (Value) {
        if (Value == this || !ContainsControl(Value))
            throw EInvalidOperation("Control " + Describe(Value) + " is not on form " + Describe(this) +
                                    " and cannot be its active control");
        // A hidden or loading form accepts a control that cannot take the focus yet. Show checks
        // again and picks another if it still cannot.
        if (Visible() && !Loading() && !Value->CanFocus())
            throw EInvalidOperation("Cannot focus a disabled or invisible control: " + Describe(Value));
    }
    // The old control's notification is dropped before the pointer is replaced, so the form stays
    // registered only with its current active control.
    if (FActiveControl) FActiveControl->RemoveFreeNotification(this);
    FActiveControl = Value;
    if (Value) Value->FreeNotification(this);
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
    TWinControl::Notification(AComponent, Operation);
    // Keeps the pointer from outliving its control. No successor is chosen; until one is set,
    // FocusTarget answers with the form.
    if (Operation == opRemove && AComponent == FActiveControl) FActiveControl = nullptr;
}

TWinControl* TCustomForm::FindNextControl(TWinControl* CurControl, bool GoForward) const {
    std::vector<TWinControl*> all;
    CollectTabOrder(this, all);
    if (all.empty()) return nullptr;
    const auto n = static_cast<std::ptrdiff_t>(all.size());
    const auto found = std::find(all.begin(), all.end(), CurControl);
    // Without a current control the walk starts just before the first (or after the last).
    std::ptrdiff_t at = found != all.end() ? found - all.begin() : (GoForward ? n - 1 : 0);
    // After n steps each entry has been visited once. CurControl itself never counts, so the
    // result is null when no other control can take the focus.
    for (std::ptrdiff_t step = 0; step < n; ++step) {
        // The second modulo keeps the index in range when walking backwards: from 0 with n = 4,
        // (-1 % 4 + 4) % 4 = 3.
        at = ((GoForward ? at + 1 : at - 1) % n + n) % n;
        TWinControl* c = all[static_cast<size_t>(at)];
        if (c != CurControl && c->TabStop() && c->CanFocus()) return c;
    }
    return nullptr;
}

void TCustomForm::SelectNext(TWinControl* CurControl, bool GoForward) {
    if (TWinControl* next = FindNextControl(CurControl, GoForward)) SetActiveControl(next);
}

void TCustomForm::SelectFirst() { SelectNext(nullptr, true); }

TWinControl* TCustomForm::FocusTarget() {
    // An active control that was disabled or hidden stays stored, but keys go to the form until it
    // can take the focus again.
    return FActiveControl && FActiveControl->CanFocus() ? FActiveControl : this;
}

void TCustomForm::PlaceOnScreen() {
    TRect area = WidgetSet()->ScreenRect();
    switch (FPosition) {
    case poMainFormCenter:
    case poOwnerFormCenter:
        // Without a visible form as owner the area remains the whole screen.
        if (const auto* owner = dynamic_cast<const TCustomForm*>(Owner()); owner && owner->Visible()) area = owner->BoundsRect();
        [[fallthrough]];
    case poScreenCenter:
    case poDesktopCenter:
        // A form 320 wide in an area 1920 wide starts 800 from the area's left edge. One larger
        // than the area extends past it on both sides.
        SetBounds(area.Left + (area.Width() - Width()) / 2, area.Top + (area.Height() - Height()) / 2, Width(), Height());
        break;
    default: break;  // the designed place, or whatever the window system picks
    }
}

void TCustomForm::Show() {
    if (Visible()) return;
    // Placed while still hidden, so that it first appears in its final position.
    PlaceOnScreen();
    SetVisible(true);
    DoShow();
    // Tested after DoShow, during which the form may have been hidden again or given an active
    // control.
    if (Visible() && (!FActiveControl || !FActiveControl->CanFocus())) SelectFirst();
}

void TCustomForm::Hide() {
    if (!Visible()) return;
    SetVisible(false);
    DoHide();
}

TModalResult TCustomForm::ShowModal() {
    // These checks must precede the guard below, whose destructor would otherwise hide a form that
    // was already showing.
    if (FModal || Visible()) throw EInvalidOperation("Cannot make a visible window modal: " + Describe(this));
    if (!Enabled()) throw EInvalidOperation("Cannot make a disabled window modal: " + Describe(this));
    // However the dialog ends, it is no longer modal nor shown.
    struct TModalState {
        TCustomForm& Form;
        // Also runs when Show or the modal loop throws. It resets the state directly and does not
        // go through DoHide.
        ~TModalState() {
            Form.FModal = false;
            Form.SetVisible(false);
        }
    } state{*this};
    FModal = true;
    // Cleared before Show, so that an earlier run's result is not returned while one set during
    // Show is kept.
    FModalResult = mrNone;
    Show();
    WidgetSet()->ShowModal(*this);
    // Cleared before Hide, so that a Close called from DoHide takes the path of an ordinary form.
    FModal = false;
    Hide();
    return FModalResult;
}

void TCustomForm::CloseModal() {
    // A refusal can come from CloseQuery or from DoClose setting caNone. Either way the result
    // returns to mrNone, the value ShowModal started with, and the chosen result is dropped.
    TCloseAction action = caNone;
    if (CloseQuery()) {
        action = caHide;
        DoClose(action);
    }
    if (action == caNone) FModalResult = mrNone;
}

bool TCustomForm::CloseQuery() {
    // Starts as true, so a form without a handler can be closed.
    Boolean canClose = true;
    OnCloseQuery(this, canClose);
    return canClose;
}

// caFree hides too: the form's owner frees it, as nothing here can free an object from inside
// one of its own handlers.
void TCustomForm::Close() {
    if (FModal) {
        // Only records the result. CloseQuery and DoClose are left to CloseModal, so the handlers
        // are not asked twice.
        FModalResult = mrCancel;
        return;
    }
    if (!CloseQuery()) return;
    TCloseAction action = caHide;
    DoClose(action);
    if (action != caNone) Hide();
}

void TCustomForm::KeyboardInput(Word Key, TShiftState Shift, const String& Character) {
    TWinControl* target = FocusTarget();
    if (Key != 0) {
        // A handler uses up the key by setting it to 0. The preview is skipped when the form is
        // itself the target, which would otherwise get the key twice.
        if (FKeyPreview && target != this) KeyDown(Key, Shift);
        if (Key != 0) target->KeyDown(Key, Shift);
        // A key that was used up, here or as a dialog key, also suppresses its character: Return
        // that presses a button types nothing.
        if (Key == 0 || DialogKey(Key, Shift)) return;
    }
    if (Character.empty()) return;
    String typed = Character;
    // Only single-byte text passes through KeyPress, which may replace the character or drop it by
    // setting 0. A longer UTF-8 sequence, such as the two bytes of an accented letter, goes
    // straight to UTF8KeyPress.
    if (typed.size() == 1) {
        char c = typed[0];
        if (FKeyPreview && target != this) KeyPress(c);
        if (c != 0) target->KeyPress(c);
        if (c == 0) return;
        typed.assign(1, c);
    }
    target->UTF8KeyPress(typed);
}

bool TCustomForm::DialogKey(Word Key, TShiftState Shift) {
    if (Key == VK_TAB && !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt)) {
        TWinControl* current = FocusTarget();
        // With the form as target there is no current control, so null makes the walk begin at the
        // first control, or at the last with Shift. Tab counts as used even if the focus cannot
        // move.
        SelectNext(current == this ? nullptr : current, !Shift.Contains(ssShift));
        return true;
    }
    if (Shift.Contains(ssAlt) && !Shift.Contains(ssCtrl) && ((Key >= 'A' && Key <= 'Z') || (Key >= '0' && Key <= '9')))
        return Accelerator(Key);
    if ((Key != VK_RETURN && Key != VK_ESCAPE) || !Shift.Empty()) return false;
    TButton* button = nullptr;
    if (Key == VK_RETURN) {
        // A focused button takes Return ahead of the form's Default button. Escape goes to the
        // Cancel button wherever the focus is.
        button = dynamic_cast<TButton*>(FocusTarget());
        if (!button) button = FindDialogButton(this, true);
    } else {
        button = FindDialogButton(this, false);
    }
    if (!button) return false;
    button->Click();
    return true;
}

bool TCustomForm::Accelerator(Word Key) {
    TControl* target = FindAccelerator(this, Key, this);
    if (!target) return false;
    if (auto* page = dynamic_cast<TTabSheet*>(target)) {
        page->PageControl()->SelectPage(page);
    } else if (auto* label = dynamic_cast<TCustomLabel*>(target)) {
        // If the label's control cannot take the focus, nothing moves, but the key still counts as
        // used.
        if (label->FocusControl()->CanFocus()) SetActiveControl(label->FocusControl());
    } else {
        // The focus moves before the click, so that the click's handler sees the new active
        // control. A target that is not a TWinControl is clicked without moving it.
        if (auto* win = dynamic_cast<TWinControl*>(target); win && win->TabStop() && win->CanFocus()) SetActiveControl(win);
        target->Click();
    }
    return true;
}

IMPLEMENT_METACLASS(TForm, TCustomForm,
    .Property("ActiveControl", &TForm::ActiveControl, &TForm::SetActiveControl)
    .Property("BorderStyle", &TForm::BorderStyle, &TForm::SetBorderStyle, bsSizeable)
    .Property("Caption", &TForm::Caption, &TForm::SetCaption)
    .Property("ClientHeight", &TForm::ClientHeight, &TForm::SetClientHeight)
    .Property("ClientWidth", &TForm::ClientWidth, &TForm::SetClientWidth)
    .Property("Color", &TForm::Color, &TForm::SetColor)
    .Property("Enabled", &TForm::Enabled, &TForm::SetEnabled, true)
    .Property("Font", &TForm::Font, &TForm::SetFont)
    .Property("KeyPreview", &TForm::KeyPreview, &TForm::SetKeyPreview, false)
    .Property("OldCreateOrder", &TForm::OldCreateOrder, &TForm::SetOldCreateOrder)
    .Property("ParentFont", &TForm::ParentFont, &TForm::SetParentFont, false)
    .Property("Position", &TForm::Position, &TForm::SetPosition, poDesigned)
    .Property("ShowHint", &TForm::ShowHint, &TForm::SetShowHint, false)
    .Property("Visible", &TForm::Visible, &TForm::SetVisible, false)
    .Property("OnClick", &TForm::OnClick)
    .Property("OnClose", &TForm::OnClose)
    .Property("OnCloseQuery", &TForm::OnCloseQuery)
    .Property("OnCreate", &TForm::OnCreate)
    .Property("OnDestroy", &TForm::OnDestroy)
    .Property("OnHide", &TForm::OnHide)
    .Property("OnKeyDown", &TForm::OnKeyDown)
    .Property("OnKeyPress", &TForm::OnKeyPress)
    .Property("OnShow", &TForm::OnShow)
    .Property("PixelsPerInch", &TForm::PixelsPerInch, &TForm::SetPixelsPerInch)
    .Property("TextHeight", &TForm::TextHeight, &TForm::SetTextHeight)
    // A form stores its client size; its outer size follows from the widget set's frame.
    .Stored("Width", false)
    .Stored("Height", false))

TCustomForm* GetParentForm(TControl* Control) {
    if (!Control) return nullptr;
    TControl* top = Control;
    while (top->Parent()) top = top->Parent();
    // The outermost ancestor decides: a control on a form placed inside another form gives the
    // outer one, and null results when the outermost is no form.
    return dynamic_cast<TCustomForm*>(top);
}

const TCustomForm* GetParentForm(const TControl* Control) {
    if (!Control) return nullptr;
    const TControl* top = Control;
    while (top->Parent()) top = top->Parent();
    return dynamic_cast<const TCustomForm*>(top);
}

// ---- TApplication ----

IMPLEMENT_METACLASS(TApplication, TComponent)

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner), FTitle(program_invocation_short_name) {}

void TApplication::ProcessMessages() { WidgetSet()->ProcessMessages(); }

// Created during static initialisation and without an owner that would free it.
TApplication* Application = new TApplication(nullptr);

// A stored form may name these classes without a field of the form to tell the reader.
static const bool ClassesRegistered = (RegisterClasses({&TForm::Class()}), true);
