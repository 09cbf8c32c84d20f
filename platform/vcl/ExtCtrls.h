// ExtCtrls: panels and bevels.
//
// A panel is a container with a caption, an outer and an inner bevel, a border between them
// (BorderWidth) and an optional single-line frame (BorderStyle). Its children are aligned
// within what the frame, the border and the bevels leave: a panel 41 high with the default
// raised outer bevel of width 1 gives an alClient child 1, 1 and 39 high. Changing any of them
// lays the children out again. BevelWidth is at least 1, BorderWidth at least 0; anything else is
// an ERangeError.
#pragma once

#include "vcl/Controls.h"

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
using TPanelBevel = TBevelCut;
template <> const TTypeInfo* TypeInfo<TBevelCut>();

class TCustomPanel : public TCustomControl {
public:
    explicit TCustomPanel(TComponent* AOwner);

    DECLARE_METACLASS(TCustomPanel);

    using TControl::Caption;
    using TControl::SetCaption;
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value) { FAlignment = Value; }
    TPanelBevel BevelInner() const { return FBevelInner; }
    void SetBevelInner(TPanelBevel Value);
    TPanelBevel BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TPanelBevel Value);
    Longint BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(Longint Value);
    Longint BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(Longint Value);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);

protected:
    void AdjustClientRect(TRect& Rect) const override;

private:
    TAlignment FAlignment = taCenter;
    TPanelBevel FBevelInner = bvNone;
    TPanelBevel FBevelOuter = bvRaised;
    Longint FBevelWidth = 1;
    Longint FBorderWidth = 0;
    TBorderStyle FBorderStyle = TBorderStyle::bsNone;
};

class TPanel : public TCustomPanel {
public:
    using TCustomPanel::TCustomPanel;
    DECLARE_METACLASS(TPanel);
};

// The panel's properties a stored form sets, for TPanel and for a suite's own panels.
inline constexpr auto PublishPanelProperties = []<class T, class P>(TClassBuilder<T, P>&& b) -> TClassBuilder<T, P>&& {
    return PublishWinControlProperties(PublishControlProperties(std::move(b), clBtnFace, false), false)
        .Property("Alignment", &TCustomPanel::Alignment, &TCustomPanel::SetAlignment, taCenter)
        .Property("BevelInner", &TCustomPanel::BevelInner, &TCustomPanel::SetBevelInner, bvNone)
        .Property("BevelOuter", &TCustomPanel::BevelOuter, &TCustomPanel::SetBevelOuter, bvRaised)
        .Property("BevelWidth", &TCustomPanel::BevelWidth, &TCustomPanel::SetBevelWidth, 1)
        .Property("BorderStyle", &TCustomPanel::BorderStyle, &TCustomPanel::SetBorderStyle, TBorderStyle::bsNone)
        .Property("BorderWidth", &TCustomPanel::BorderWidth, &TCustomPanel::SetBorderWidth, 0)
        .Property("Caption", &TCustomPanel::Caption, &TCustomPanel::SetCaption);
};

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
template <> const TTypeInfo* TypeInfo<TBevelShape>();
enum TBevelStyle { bsLowered, bsRaised };
template <> const TTypeInfo* TypeInfo<TBevelStyle>();

// A drawn frame or line that groups other controls visually.
class TBevel : public TGraphicControl {
public:
    explicit TBevel(TComponent* AOwner);

    DECLARE_METACLASS(TBevel);

    TBevelShape Shape() const { return FShape; }
    void SetShape(TBevelShape Value) { FShape = Value; }
    TBevelStyle Style() const { return FStyle; }
    void SetStyle(TBevelStyle Value) { FStyle = Value; }

private:
    TBevelShape FShape = bsBox;
    TBevelStyle FStyle = bsLowered;
};
