// Controls: the class library's model of controls, their parents and their layout.
//
// A control has bounds (Left, Top, Width, Height relative to its parent's client area), a
// Parent (a TWinControl, set by code or by the form reader, never published), a colour, a font
// and hint settings. Drawing belongs to a widget set; this unit keeps the model that it draws.
//
// Parents. Setting Parent puts the control at the end of the parent's controls (and, for a
// TWinControl, at the end of its tab order); destroying a TWinControl destroys the controls it
// parents. A control may also be owned (TComponent) by a form: destroying either the owner or
// the parent first leaves the other consistent, because a dying control leaves its parent and
// its owner itself.
//
// Inherited settings. While ParentFont, ParentColor or ParentShowHint is true, the control takes
// its parent's Font, Color or ShowHint when it is parented and whenever the parent's changes;
// assigning the control's own Font (or any font attribute), Color or ShowHint sets the flag to
// false. A control without a parent keeps its own.
//
// Align. A parent lays out its aligned, visible children within its client area (ClientRect,
// narrowed by AdjustClientRect, e.g. a panel's bevels) in the class library's order: alTop
// children from the top down (ordered by Top), then alBottom from the bottom up (ordered by
// their bottom edge), alLeft, alRight, and alClient takes what is left. A top or bottom child
// keeps its Height, a left or right child its Width. The layout runs again when the parent's
// size changes and when a child's Align, bounds or visibility changes; it is held while the
// parent is being read (csLoading) or inside DisableAlign/EnableAlign, and runs in Loaded.
//
// TabOrder is a win control's position among its parent's win controls: setting it moves the
// control and renumbers the others; a value past the end means the last place, a negative one
// is an ERangeError. While a stored form is being read the values are only remembered, and the
// parent sorts its tab order by them in Loaded, so the order does not depend on creation order.
//
// Caption from name. Classes that show their name until given a caption (panels, labels, check
// boxes, edits: ControlStyle csSetCaption) take their new Name as Caption while the caption
// still equals the old name, except while being read.
//
// Bounds are never negative: a negative Width or Height from code is an ERangeError; a layout
// that runs out of room gives zero.
//
// Focus and keys. A win control can take the focus while it and every parent up to its form are
// visible and enabled (CanFocus); the form keeps which one has it (ActiveControl) and hands it
// the keys (Forms.h). TModalResult, the key codes and the key events live here because buttons
// and every win control use them.
//
// Stored forms. A control sits inside its parent in a stored form (the reader hands it the
// parent through SetParentComponent); a win control lists the controls it parents that the root
// owns. Font, Color and ShowHint are not stored while they follow the parent.
#pragma once

#include "vcl/Graphics.h"
#include "rtl/MetaClass.h"

#include <vector>

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
template <> const TTypeInfo* TypeInfo<TAlign>();

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
template <> const TTypeInfo* TypeInfo<TAlignment>();

// The frame of a form. Controls take only its first two values (TBorderStyle below), which is
// why they are two types: both spell their values bsNone and bsSingle.
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
template <> const TTypeInfo* TypeInfo<TFormBorderStyle>();
enum class TBorderStyle : Byte { bsNone, bsSingle };
template <> const TTypeInfo* TypeInfo<TBorderStyle>();

// A mouse cursor: the class library's numbered shapes; any Smallint is a valid cursor.
enum TCursor : Smallint {
    crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSizeNESW = -6, crSizeNS = -7,
    crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10, crHourGlass = -11, crDrag = -12, crNoDrop = -13,
    crHSplit = -14, crVSplit = -15, crMultiDrag = -16, crSQLWait = -17, crNo = -18, crAppStart = -19,
    crHelp = -20, crHandPoint = -21, crSizeAll = -22,
};
template <> const TTypeInfo* TypeInfo<TCursor>();

// The result of a modal dialog. Any Integer is a valid result; these are the named ones.
enum TModalResult : Integer {
    mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7, mrAll = 8,
};
template <> const TTypeInfo* TypeInfo<TModalResult>();

// Keys as the window system numbers them (virtual key codes): letters and digits are their
// upper-case ASCII codes.
constexpr Word VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_SHIFT = 16, VK_CONTROL = 17, VK_MENU = 18,
               VK_ESCAPE = 27, VK_SPACE = 32, VK_PRIOR = 33, VK_NEXT = 34, VK_END = 35, VK_HOME = 36,
               VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40, VK_INSERT = 45, VK_DELETE = 46,
               VK_NUMPAD0 = 96, VK_MULTIPLY = 106, VK_ADD = 107, VK_SUBTRACT = 109, VK_DECIMAL = 110,
               VK_DIVIDE = 111, VK_F1 = 112;

enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = Set<TShiftStateItem>;

// A key going down (Key is a virtual key code) and a character typed; a handler that sets Key
// to 0 takes the key, and the control does nothing more with it.
using TKeyEvent = TEvent<TObject*, Word&, TShiftState>;
using TKeyPressEvent = TEvent<TObject*, char&>;
template <> const TTypeInfo* TypeInfo<TKeyEvent>();
template <> const TTypeInfo* TypeInfo<TKeyPressEvent>();

// A question with a Boolean answer a handler may change (may the form close, may the page
// change). The class library's two event types take the same arguments, so here they are one
// C++ type with one descriptor.
using TCloseQueryEvent = TEvent<TObject*, Boolean&>;
using TTabChangingEvent = TCloseQueryEvent;
template <> const TTypeInfo* TypeInfo<TCloseQueryEvent>();

enum TControlStyleItem { csSetCaption, csOpaque, csAcceptsControls };
using TControlStyle = Set<TControlStyleItem>;

class TWinControl;

class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    DECLARE_METACLASS(TControl);

    TWinControl* Parent() const { return FParent; }
    // Moves the control to the end of AParent's controls (nullptr: no parent). A control cannot
    // be its own parent or an ancestor's: that is an EInvalidOperation.
    virtual void SetParent(TWinControl* AParent);

    Longint Left() const { return FLeft; }
    void SetLeft(Longint Value) { SetBounds(Value, FTop, FWidth, FHeight); }
    Longint Top() const { return FTop; }
    void SetTop(Longint Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
    Longint Width() const { return FWidth; }
    void SetWidth(Longint Value) { SetBounds(FLeft, FTop, Value, FHeight); }
    Longint Height() const { return FHeight; }
    void SetHeight(Longint Value) { SetBounds(FLeft, FTop, FWidth, Value); }
    TRect BoundsRect() const { return TRect{FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }
    virtual void SetBounds(Longint ALeft, Longint ATop, Longint AWidth, Longint AHeight);

    // The area children are placed in, in the control's own coordinates; a form narrows it by
    // its frame. Setting ClientWidth/ClientHeight changes Width/Height by the difference.
    virtual TRect ClientRect() const { return TRect{0, 0, FWidth, FHeight}; }
    Longint ClientWidth() const { return ClientRect().Width(); }
    void SetClientWidth(Longint Value) { SetWidth(FWidth - ClientWidth() + Value); }
    Longint ClientHeight() const { return ClientRect().Height(); }
    void SetClientHeight(Longint Value) { SetHeight(FHeight - ClientHeight() + Value); }

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign Value);
    Boolean Visible() const { return FVisible; }
    void SetVisible(Boolean Value);
    Boolean Enabled() const { return FEnabled; }
    void SetEnabled(Boolean Value);
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor Value) { FCursor = Value; }
    const String& Hint() const { return FHint; }
    void SetHint(const String& Value) { FHint = Value; }

    Boolean ShowHint() const { return FShowHint; }
    void SetShowHint(Boolean Value);
    Boolean ParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(Boolean Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    Boolean ParentColor() const { return FParentColor; }
    void SetParentColor(Boolean Value);
    // The control's own font object; assigning copies the attributes, the control keeps its object.
    TFont* Font() const { return FFont; }
    void SetFont(TFont* Value);
    Boolean ParentFont() const { return FParentFont; }
    void SetParentFont(Boolean Value);

    TControlStyle ControlStyle() const { return FControlStyle; }

    // What a stored form carries of the inherited settings: nothing while they follow the parent.
    bool IsFontStored() const { return !FParentFont; }
    bool IsColorStored() const { return !FParentColor; }
    bool IsShowHintStored() const { return !FParentShowHint; }

    // In a stored form a control sits inside its parent, which the reader hands it.
    bool HasParent() const override { return true; }
    TComponent* GetParentComponent() const override;
    // A control's parent component is a win control; anything else is an EInvalidOperation.
    void SetParentComponent(TComponent* Value) override;

    TNotifyEvent OnClick;
    // Fires OnClick; classes that react to a click (check boxes, speed buttons) do that first.
    virtual void Click();

    void SetName(const String& NewName) override;
    void Loaded() override;

protected:
    // Caption and Text are the same string, the control's text; classes that show it publish it.
    const String& GetText() const { return FText; }
    virtual void SetText(const String& Value);
    const String& Caption() const { return FText; }
    void SetCaption(const String& Value) { SetText(Value); }

    // Bounds set by a layout: no request to the parent to lay out again.
    void SetBoundsFromLayout(const TRect& r);
    // Asks the parent to lay out again when this control takes part in its layout.
    void RequestAlign();
    virtual void BoundsChanged(bool sizeChanged) {}
    virtual void FontChanged();
    virtual void ColorChanged() {}
    virtual void ShowHintChanged() {}

    bool Loading() const { return ComponentState().Contains(csLoading); }

    TControlStyle FControlStyle;
    // A class's own defaults, set in its constructor.
    void InitColor(TColor Value, bool AParentColor) {
        FColor = Value;
        FParentColor = AParentColor;
    }
    void InitBounds(Longint AWidth, Longint AHeight) {
        FWidth = AWidth;
        FHeight = AHeight;
    }

private:
    friend class TWinControl;
    void FontObjectChanged(TObject* Sender);
    void FollowParentFont();
    void FollowParentColor();
    void FollowParentShowHint();

    TWinControl* FParent = nullptr;
    Longint FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    TAlign FAlign = alNone;
    Boolean FVisible = true;
    Boolean FEnabled = true;
    TCursor FCursor = crDefault;
    String FHint;
    Boolean FShowHint = false;
    Boolean FParentShowHint = true;
    TColor FColor = clWindow;
    Boolean FParentColor = true;
    TFont* FFont;
    Boolean FParentFont = true;
    bool FFollowing = false;  // a Parent* flag is being honoured: changes do not clear it
    String FText;
};

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;

    DECLARE_METACLASS(TWinControl);

    int ControlCount() const { return static_cast<int>(FControls.size()); }
    // The child at Index in insertion order; out of range is an EListError.
    TControl* Controls(int Index) const;
    // Whether AControl is this control or one of its children, grandchildren, ...
    bool ContainsControl(const TControl* AControl) const;

    // Position among the parent's win controls, or -1 without a parent.
    Longint TabOrder() const;
    void SetTabOrder(Longint Value);
    Boolean TabStop() const { return FTabStop; }
    void SetTabStop(Boolean Value) { FTabStop = Value; }
    // The child win controls in tab order.
    const std::vector<TWinControl*>& TabList() const { return FTabList; }

    // Whether the user can reach the control: it and every parent are visible and enabled, up
    // to a form (or to the top of its tree).
    bool CanFocus() const;
    // Makes the control its form's active control.
    void SetFocus();
    bool Focused() const;

    // The keyboard, as the focused control receives it (a form routes the keys: see Forms.h).
    // KeyDown and KeyPress fire OnKeyDown and OnKeyPress; UTF8KeyPress is what the control
    // itself does with a typed character (one UTF-8 sequence; an edit inserts it). A handler
    // that sets Key to 0 (or empty) takes the key.
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    virtual void KeyDown(Word& Key, TShiftState Shift);
    virtual void KeyPress(char& Key);
    virtual void UTF8KeyPress(String& Key) {}

    // Lays out the aligned children now (unless held).
    void Realign();
    void DisableAlign() { ++FAlignDisabled; }
    void EnableAlign();

    void Loaded() override;
    // The controls it parents that Root owns, graphic controls first and then win controls, each
    // in their order, as the class library stores them; a form root adds its other components.
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

protected:
    // Narrows the client area the children are aligned in.
    virtual void AdjustClientRect(TRect& Rect) const {}
    virtual void AlignControls(TRect Rect);
    // Called after the layout changed the control's size, and after any size change.
    virtual void Resize() {}

    void BoundsChanged(bool sizeChanged) override;
    void FontChanged() override;
    void ColorChanged() override;
    void ShowHintChanged() override;

private:
    friend class TControl;
    void InsertControl(TControl* AControl);
    void RemoveControl(TControl* AControl);
    void FixupTabList();

    std::vector<TControl*> FControls;
    std::vector<TWinControl*> FTabList;
    Boolean FTabStop = false;
    Longint FPendingTabOrder = -1;  // remembered while loading or while unparented
    mutable size_t FTabIndex = 0;   // where TabOrder last found it in the parent's list
    int FAlignDisabled = 0;
    bool FAligning = false;
    bool FAlignPending = false;
    bool FDestroying = false;
};

// The published properties every visible control shows, for a class that publishes them; the
// class's own defaults of Color, ParentColor and TabStop are what a stored form leaves out.
inline constexpr auto PublishControlProperties = []<class T, class P>(TClassBuilder<T, P>&& b, TColor defaultColor, bool defaultParentColor) -> TClassBuilder<T, P>&& {
    return std::move(b)
        .Property("Align", &TControl::Align, &TControl::SetAlign, alNone)
        .Property("Color", &TControl::Color, &TControl::SetColor, defaultColor)
        .Stored(&TControl::IsColorStored)
        .Property("Enabled", &TControl::Enabled, &TControl::SetEnabled, true)
        .Property("Font", &TControl::Font, &TControl::SetFont)
        .Stored(&TControl::IsFontStored)
        .Property("ParentColor", &TControl::ParentColor, &TControl::SetParentColor, defaultParentColor)
        .Property("ParentFont", &TControl::ParentFont, &TControl::SetParentFont, true)
        .Property("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint, true)
        .Property("ShowHint", &TControl::ShowHint, &TControl::SetShowHint, false)
        .Stored(&TControl::IsShowHintStored)
        .Property("Visible", &TControl::Visible, &TControl::SetVisible, true)
        .Property("OnClick", &TControl::OnClick);
};
inline constexpr auto PublishWinControlProperties = []<class T, class P>(TClassBuilder<T, P>&& b, bool defaultTabStop) -> TClassBuilder<T, P>&& {
    return std::move(b)
        .Property("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder)
        .Property("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, defaultTabStop);
};

// A control without a window of its own (a label, a line, a speed button).
class TGraphicControl : public TControl {
public:
    using TControl::TControl;
    DECLARE_METACLASS(TGraphicControl);
};

// A win control that draws itself (a panel).
class TCustomControl : public TWinControl {
public:
    using TWinControl::TWinControl;
    DECLARE_METACLASS(TCustomControl);
};
