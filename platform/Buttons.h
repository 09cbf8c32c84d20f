// Buttons: the speed button.
//
// A speed button is a graphic control that can stay down. Buttons with the same non-zero
// GroupIndex under the same parent form a group in which at most one is down: putting one down
// releases the others; with AllowAllUp false (the group shares the setting) the down button can
// only be released by putting another one down. A button with GroupIndex 0 never stays down.
// Click() is the user's click: in a group it puts the button down (or, with AllowAllUp, toggles
// it), then fires OnClick. No glyph yet: Layout, Spacing and Margin are kept for the widget set.
#pragma once

#include "Controls.h"

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
template <> const TTypeInfo* TypeInfo<TButtonLayout>();

class TSpeedButton : public TGraphicControl {
public:
    explicit TSpeedButton(TComponent* AOwner);

    static const TMetaClass& Class();
    TClass ClassType() const override;

    using TControl::Caption;
    using TControl::SetCaption;
    Boolean Flat() const { return FFlat; }
    void SetFlat(Boolean Value) { FFlat = Value; }
    // At least 0; a button that changes group leaves its old group as it was.
    Longint GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(Longint Value);
    Boolean Down() const { return FDown; }
    void SetDown(Boolean Value);
    Boolean AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(Boolean Value);
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout Value) { FLayout = Value; }
    // Pixels between glyph and caption; -1 centres them.
    Longint Spacing() const { return FSpacing; }
    void SetSpacing(Longint Value);
    // Pixels between the edge and the glyph; -1 centres the two.
    Longint Margin() const { return FMargin; }
    void SetMargin(Longint Value);

    void Click() override;

private:
    template <class F>
    void ForGroup(F f) const;

    Boolean FFlat = false;
    Longint FGroupIndex = 0;
    Boolean FDown = false;
    Boolean FAllowAllUp = false;
    TButtonLayout FLayout = blGlyphLeft;
    Longint FSpacing = 4;
    Longint FMargin = -1;
};
