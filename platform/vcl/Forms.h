// Forms: forms, their stored layout, the modal loop's rules and the application object.
//
// Construction. A form class is built through its metaclass (CreateComponent(ClassRef<TMyForm>(),
// Application)); once the object is whole, AfterConstruction reads the form's stored layout: the
// RT_RCDATA resource named by the class name in upper case (TDESABOUTFORM for TDesAboutForm) in
// the module that defines the class. A class without one is an EResNotFound, and the half-built
// form is freed on the way out. TForm and TCustomForm themselves have no stored layout: they are
// forms built in code, as is any form made with new. Then OnCreate runs, after the whole layout
// (OldCreateOrder is kept for the stored form; OnCreate always runs at this point).
//
// The frame. Left, Top, Width and Height are the window's; ClientWidth and ClientHeight are the
// area inside the frame, which the current widget set measures for the BorderStyle. A stored
// form gives the client size: it is applied once the whole form is read, so the order of
// BorderStyle and ClientWidth in the stream does not matter, and a later change of BorderStyle
// keeps the client size.
//
// Modal dialogs. ShowModal shows the form (placed by Position, OnShow, the focus on ActiveControl
// or else the first control in tab order) and hands it to the widget set, whose loop runs until
// ModalResult is set: by a button with a ModalResult, by code, or by Close (the user closing the
// window), which sets mrCancel. The loop then asks CloseModal: OnCloseQuery may refuse, and
// OnClose may answer caNone; either keeps the dialog open with ModalResult back at mrNone. The
// form is hidden again when ShowModal returns or raises.
//
// Keys. KeyboardInput is a key as the window system delivers it: KeyDown goes to the form first
// when KeyPreview is set, then to the focused control; a key nobody took may be a dialog key
// (Enter presses the focused button or else the Default one, Escape the Cancel button, Tab moves
// the focus along the tab order, Shift+Tab back, Alt and a letter or digit acts on the reachable
// control whose caption marks it with "&": a button or check box takes the focus and is
// clicked, a page's tab is chosen, a label focuses its FocusControl); the character the key types goes to KeyPress
// (the form first with KeyPreview, then the focused control) and, if nobody took it, to the
// focused control's UTF8KeyPress. A character without a key code of its own reaches only the
// KeyPress stage.
//
// OnDestroy runs in BeforeDestruction, while the form's own class, whose method the handler is,
// is still whole: when the form is freed (TFree, TOwned) or its owner goes.
#pragma once

#include "vcl/Controls.h"

enum TPosition {
    poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
    poMainFormCenter, poOwnerFormCenter,
};
template <> const TTypeInfo* TypeInfo<TPosition>();

enum TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = TEvent<TObject*, TCloseAction&>;
template <> const TTypeInfo* TypeInfo<TCloseEvent>();

class TCustomForm : public TWinControl {
public:
    explicit TCustomForm(TComponent* AOwner);
    ~TCustomForm() override;
    void BeforeDestruction() override;

    DECLARE_METACLASS(TCustomForm);

    void AfterConstruction() override;

    using TControl::Caption;
    using TControl::SetCaption;
    TRect ClientRect() const override;
    Longint ClientWidth() const { return TControl::ClientWidth(); }
    void SetClientWidth(Longint Value);
    Longint ClientHeight() const { return TControl::ClientHeight(); }
    void SetClientHeight(Longint Value);

    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle Value);
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition Value) { FPosition = Value; }
    Boolean KeyPreview() const { return FKeyPreview; }
    void SetKeyPreview(Boolean Value) { FKeyPreview = Value; }
    Boolean OldCreateOrder() const { return FOldCreateOrder; }
    void SetOldCreateOrder(Boolean Value) { FOldCreateOrder = Value; }
    // The resolution and text height the layout was designed at; kept as stored (no scaling).
    Longint PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(Longint Value);
    Longint TextHeight() const { return FTextHeight; }
    void SetTextHeight(Longint Value) { FTextHeight = Value; }

    // The control that has the focus while the form is shown: nullptr, or a win control on this
    // form (anything else is an EInvalidOperation); on a shown form it must be able to focus.
    TWinControl* ActiveControl() const { return FActiveControl; }
    void SetActiveControl(TWinControl* Value);
    // The next (or previous) control in tab order, across containers, that can take the focus
    // and has TabStop; it wraps around. nullptr when there is none.
    TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward) const;
    void SelectNext(TWinControl* CurControl, bool GoForward);
    void SelectFirst();

    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult Value) { FModalResult = Value; }
    bool Modal() const { return FModal; }
    TModalResult ShowModal();
    // The widget set's question once ModalResult is set: may the dialog end now?
    void CloseModal();
    void Show();
    void Hide();
    // The user closing the window: a modal form gets mrCancel; another asks OnCloseQuery and
    // OnClose, then hides.
    void Close();
    virtual bool CloseQuery();
    // The error the form shows its user at the moment (a calculator's "Cannot divide by zero"),
    // or empty: a host without windows names it when a dialog it answers is left open.
    virtual String ShownError() const { return {}; }

    // A key as the window system delivers it; Character is the UTF-8 text the key types (empty
    // for none). See the top of this file.
    void KeyboardInput(Word Key, TShiftState Shift, const String& Character);

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

    void Loaded() override;

protected:
    virtual void DoCreate() { OnCreate(this); }
    virtual void DoShow() { OnShow(this); }
    virtual void DoHide() { OnHide(this); }
    virtual void DoClose(TCloseAction& Action) { OnClose(this, Action); }
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void ApplyClientSize(Longint AWidth, Longint AHeight);
    void PlaceOnScreen();
    bool DialogKey(Word Key, TShiftState Shift);
    bool Accelerator(Word Key);
    TWinControl* FocusTarget();

    TFormBorderStyle FBorderStyle = bsSizeable;
    TPosition FPosition = poDesigned;
    Boolean FKeyPreview = false;
    Boolean FOldCreateOrder = false;
    Longint FPixelsPerInch = 96;
    Longint FTextHeight = 13;
    TWinControl* FActiveControl = nullptr;
    TModalResult FModalResult = mrNone;
    bool FModal = false;
    Longint FPendingClientWidth = -1;   // set by a stored form, applied in Loaded
    Longint FPendingClientHeight = -1;
};

class TForm : public TCustomForm {
public:
    using TCustomForm::TCustomForm;
    DECLARE_METACLASS(TForm);
};

// The form Control is on: its topmost parent when that is a form (a form is its own), else nullptr.
TCustomForm* GetParentForm(TControl* Control);
const TCustomForm* GetParentForm(const TControl* Control);

// The program: the owner of its dialogs.
class TApplication : public TComponent {
public:
    explicit TApplication(TComponent* AOwner);

    DECLARE_METACLASS(TApplication);

    // The program's name as the user sees it; the executable's name until set.
    const String& Title() const { return FTitle; }
    void SetTitle(const String& Value) { FTitle = Value; }
    // Lets the widget set handle what waits in its queue, for code that yields to the user during
    // long work; the headless widget set has no queue.
    void ProcessMessages();

private:
    String FTitle;
};

// The application object, created by the platform as it loads and never freed: forms it owns
// may belong to packages that are unloaded before the process ends.
extern TApplication* Application;
