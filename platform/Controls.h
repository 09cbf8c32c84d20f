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
#pragma once

#include "Graphics.h"
#include "MetaClass.h"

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

enum TControlStyleItem { csSetCaption, csOpaque, csAcceptsControls };
using TControlStyle = Set<TControlStyleItem>;

class TWinControl;

class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    static const TMetaClass& Class();
    TClass ClassType() const override;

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

    static const TMetaClass& Class();
    TClass ClassType() const override;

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

    // Lays out the aligned children now (unless held).
    void Realign();
    void DisableAlign() { ++FAlignDisabled; }
    void EnableAlign();

    void Loaded() override;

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
    int FAlignDisabled = 0;
    bool FAligning = false;
    bool FAlignPending = false;
    bool FDestroying = false;
};

// The published properties every visible control shows, for a class that publishes them; the
// class's own defaults of Color, ParentColor and TabStop are what a stored form leaves out.
template <class T, class P>
TClassBuilder<T, P>&& PublishControlProperties(TClassBuilder<T, P>&& b, TColor defaultColor, bool defaultParentColor) {
    return std::move(b)
        .Property("Align", &TControl::Align, &TControl::SetAlign, alNone)
        .Property("Color", &TControl::Color, &TControl::SetColor, defaultColor)
        .Property("Enabled", &TControl::Enabled, &TControl::SetEnabled, true)
        .Property("Font", &TControl::Font, &TControl::SetFont)
        .Property("ParentColor", &TControl::ParentColor, &TControl::SetParentColor, defaultParentColor)
        .Property("ParentFont", &TControl::ParentFont, &TControl::SetParentFont, true)
        .Property("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint, true)
        .Property("ShowHint", &TControl::ShowHint, &TControl::SetShowHint, false)
        .Property("Visible", &TControl::Visible, &TControl::SetVisible, true)
        .Property("OnClick", &TControl::OnClick);
}
template <class T, class P>
TClassBuilder<T, P>&& PublishWinControlProperties(TClassBuilder<T, P>&& b, bool defaultTabStop) {
    return std::move(b)
        .Property("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder)
        .Property("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, defaultTabStop);
}

// A control without a window of its own (a label, a line, a speed button).
class TGraphicControl : public TControl {
public:
    using TControl::TControl;
    static const TMetaClass& Class();
    TClass ClassType() const override;
};

// A win control that draws itself (a panel).
class TCustomControl : public TWinControl {
public:
    using TWinControl::TWinControl;
    static const TMetaClass& Class();
    TClass ClassType() const override;
};
