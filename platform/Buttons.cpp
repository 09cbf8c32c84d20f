/*
 * Implements the speed button's published properties and its group behaviour. Click goes through
 * SetDown, which decides whether the state may change and then releases the rest of the group
 * through ForGroup. Group members are found by scanning the parent's controls on each call, so no
 * group list has to be kept up to date.
 */
#include "Buttons.h"

template <> const TTypeInfo* TypeInfo<TButtonLayout>() {
    static const TTypeInfo t = EnumTypeInfo("TButtonLayout", {"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"});
    return &t;
}

namespace {

String Describe(const TComponent* c) { return c->Name().empty() ? c->ClassName() : c->Name(); }

} // namespace

const TMetaClass& TSpeedButton::Class() {
    // The defaults given here must match the constructor and the field initialisers, because a
    // stored form leaves out values equal to them.
    static const auto meta = PublishControlProperties(MetaClass<TSpeedButton, TGraphicControl>("TSpeedButton"), clBtnFace, true)
        .Property("AllowAllUp", &TSpeedButton::AllowAllUp, &TSpeedButton::SetAllowAllUp, false)
        .Property("Caption", &TSpeedButton::Caption, &TSpeedButton::SetCaption)
        .Property("Down", &TSpeedButton::Down, &TSpeedButton::SetDown, false)
        .Property("Flat", &TSpeedButton::Flat, &TSpeedButton::SetFlat, false)
        .Property("GroupIndex", &TSpeedButton::GroupIndex, &TSpeedButton::SetGroupIndex, 0)
        .Property("Layout", &TSpeedButton::Layout, &TSpeedButton::SetLayout, blGlyphLeft)
        .Property("Margin", &TSpeedButton::Margin, &TSpeedButton::SetMargin, -1)
        .Property("Spacing", &TSpeedButton::Spacing, &TSpeedButton::SetSpacing, 4);
    return meta;
}
TClass TSpeedButton::ClassType() const { return &Class(); }

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner) {
    InitBounds(23, 22);
    InitColor(clBtnFace, true);
}

// The other buttons of this one's group: same parent, same non-zero GroupIndex.
template <class F>
void TSpeedButton::ForGroup(F f) const {
    if (FGroupIndex == 0 || !Parent()) return;
    for (int i = 0; i < Parent()->ControlCount(); ++i)
        if (auto* other = dynamic_cast<TSpeedButton*>(Parent()->Controls(i)))
            if (other != this && other->FGroupIndex == FGroupIndex) f(*other);
}

void TSpeedButton::SetGroupIndex(Longint Value) {
    if (Value < 0) throw ERangeError(IntToStr(Value) + " is not a valid GroupIndex for " + Describe(this));
    FGroupIndex = Value;
    // Outside a group nothing can stay down.
    if (Value == 0) FDown = false;
}

void TSpeedButton::SetDown(Boolean Value) {
    if (FGroupIndex == 0) Value = false;
    if (Value == FDown) return;
    // The last button down in a group that may not be all up stays down.
    if (!Value && !FAllowAllUp && !ComponentState().Contains(csLoading)) return;
    FDown = Value;
    // Writes FDown directly: SetDown(false) on the others would be refused while AllowAllUp is
    // false.
    if (Value) ForGroup([](TSpeedButton& other) { other.FDown = false; });
}

void TSpeedButton::SetAllowAllUp(Boolean Value) {
    FAllowAllUp = Value;
    // Sets the field, not the property, or the buttons would call each other without end.
    ForGroup([Value](TSpeedButton& other) { other.FAllowAllUp = Value; });
}

void TSpeedButton::SetSpacing(Longint Value) {
    if (Value < -1) throw ERangeError(IntToStr(Value) + " is not a valid Spacing for " + Describe(this) + " (-1 or more)");
    FSpacing = Value;
}

void TSpeedButton::SetMargin(Longint Value) {
    if (Value < -1) throw ERangeError(IntToStr(Value) + " is not a valid Margin for " + Describe(this) + " (-1 or more)");
    FMargin = Value;
}

void TSpeedButton::Click() {
    // An up button goes down. A down button gets false with AllowAllUp, and otherwise true, which
    // SetDown ignores as no change.
    if (FGroupIndex != 0) SetDown(!FDown || !FAllowAllUp);
    TGraphicControl::Click();
}
