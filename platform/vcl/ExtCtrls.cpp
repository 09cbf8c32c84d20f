/*
 * Gives panels and bevels their defaults and type information, and panels their layout. The panel
 * setters for bevels, border and frame store the value and call Realign, and AdjustClientRect
 * turns the stored values into one inset for the children. The bevel's values are only stored.
 * Static initialisation registers both concrete classes.
 */
#include "vcl/ExtCtrls.h"

#include "rtl/Filer.h"

// The names are passed without values, so their order must follow the enum's declaration. The
// static is built on the first call, and later calls return the same pointer.
template <> const TTypeInfo* TypeInfo<TBevelCut>() {
    static const TTypeInfo t = EnumTypeInfo("TBevelCut", {"bvNone", "bvLowered", "bvRaised", "bvSpace"});
    return &t;
}
template <> const TTypeInfo* TypeInfo<TBevelShape>() {
    static const TTypeInfo t = EnumTypeInfo(
        "TBevelShape", {"bsBox", "bsFrame", "bsTopLine", "bsBottomLine", "bsLeftLine", "bsRightLine", "bsSpacer"});
    return &t;
}
template <> const TTypeInfo* TypeInfo<TBevelStyle>() {
    static const TTypeInfo t = EnumTypeInfo("TBevelStyle", {"bsLowered", "bsRaised"});
    return &t;
}

namespace {

String Describe(const TComponent* c) { return c->Name().empty() ? c->ClassName() : c->Name(); }

} // namespace

IMPLEMENT_METACLASS(TCustomPanel, TCustomControl)

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) {
    InitBounds(185, 41);
    InitColor(clBtnFace, false);
    FControlStyle.Include(csSetCaption).Include(csAcceptsControls).Include(csOpaque);
}

void TCustomPanel::SetBevelInner(TPanelBevel Value) {
    FBevelInner = Value;
    Realign();
}

void TCustomPanel::SetBevelOuter(TPanelBevel Value) {
    FBevelOuter = Value;
    Realign();
}

void TCustomPanel::SetBevelWidth(Longint Value) {
    // Checked before the assignment, so a rejected width leaves the panel and its layout
    // unchanged.
    if (Value < 1) throw ERangeError(IntToStr(Value) + " is not a valid BevelWidth for " + Describe(this) + " (at least 1)");
    FBevelWidth = Value;
    Realign();
}

void TCustomPanel::SetBorderWidth(Longint Value) {
    if (Value < 0) throw ERangeError(IntToStr(Value) + " is not a valid BorderWidth for " + Describe(this) + " (at least 0)");
    FBorderWidth = Value;
    Realign();
}

void TCustomPanel::SetBorderStyle(TBorderStyle Value) {
    FBorderStyle = Value;
    Realign();
}

// Frame, then the border, then both bevels, each on every side.
void TCustomPanel::AdjustClientRect(TRect& Rect) const {
    // One inset serves all four sides. BorderWidth 2, a single frame and two bevels of width 3
    // give 2 + 1 + 3 + 3 = 9, which leaves 23 of a height of 41. A bvSpace bevel takes room like a
    // raised or lowered one, as only bvNone is left out.
    Longint inset = FBorderWidth;
    if (FBorderStyle == TBorderStyle::bsSingle) inset += 1;
    if (FBevelOuter != bvNone) inset += FBevelWidth;
    if (FBevelInner != bvNone) inset += FBevelWidth;
    Rect = InsetRect(Rect, inset);
}

IMPLEMENT_METACLASS(TPanel, TCustomPanel,
    .With(PublishPanelProperties))

IMPLEMENT_METACLASS(TBevel, TGraphicControl,
    .Property("Align", &TBevel::Align, &TBevel::SetAlign, alNone)
    .Property("ParentShowHint", &TBevel::ParentShowHint, &TBevel::SetParentShowHint, true)
    .Property("Shape", &TBevel::Shape, &TBevel::SetShape, bsBox)
    .Property("ShowHint", &TBevel::ShowHint, &TBevel::SetShowHint, false)
    .Stored(&TControl::IsShowHintStored)
    .Property("Style", &TBevel::Style, &TBevel::SetStyle, bsLowered)
    .Property("Visible", &TBevel::Visible, &TBevel::SetVisible, true))

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) { InitBounds(50, 50); }

// A stored form may name these classes without a field of the form to tell the reader.
static const bool ClassesRegistered = (RegisterClasses({&TPanel::Class(), &TBevel::Class()}), true);
