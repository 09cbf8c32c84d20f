/*
 * Gives the separator lines their starting colour and size and publishes their properties. A
 * concrete line's constructor runs the shared one first, which sets the colour, and then sets its
 * own bounds.
 */
#include "QUNLYXLines.h"
#include "QUNLYXClassRefDefs.h"

namespace QUNLYXLines {

// This colour is also the published default of Color below; change the two together.
TQUNCustomLine::TQUNCustomLine(TComponent* AOwner) : TGraphicControl(AOwner) { InitColor(clBtnShadow, false); }

// Width comes first, then thickness; the vertical line swaps the two numbers.
TQUNHLine::TQUNHLine(TComponent* AOwner) : TQUNCustomLine(AOwner) { InitBounds(150, 2); }

TQUNVLine::TQUNVLine(TComponent* AOwner) : TQUNCustomLine(AOwner) { InitBounds(2, 150); }

TQUNDLine::TQUNDLine(TComponent* AOwner) : TQUNCustomLine(AOwner) { InitBounds(100, 100); }

// Stored qualifies the property just before it, so the order of the chain matters: IsColorStored
// belongs to Color and IsShowHintStored to ShowHint.
IMPLEMENT_METACLASS(TQUNCustomLine, TGraphicControl,
    .Property("Align", &TQUNCustomLine::Align, &TQUNCustomLine::SetAlign, alNone)
    .Property("Color", &TQUNCustomLine::Color, &TQUNCustomLine::SetColor, clBtnShadow)
    .Stored(&TControl::IsColorStored)
    .Property("LineStyle", &TQUNCustomLine::LineStyle, &TQUNCustomLine::SetLineStyle, lnSunken)
    .Property("ParentColor", &TQUNCustomLine::ParentColor, &TQUNCustomLine::SetParentColor, false)
    .Property("ParentShowHint", &TQUNCustomLine::ParentShowHint, &TQUNCustomLine::SetParentShowHint, true)
    .Property("ShowHint", &TQUNCustomLine::ShowHint, &TQUNCustomLine::SetShowHint, false)
    .Stored(&TControl::IsShowHintStored)
    .Property("Visible", &TQUNCustomLine::Visible, &TQUNCustomLine::SetVisible, true)
    .Property("OnClick", &TQUNCustomLine::OnClick))

IMPLEMENT_METACLASS(TQUNHLine, TQUNCustomLine)

IMPLEMENT_METACLASS(TQUNVLine, TQUNCustomLine)

IMPLEMENT_METACLASS(TQUNDLine, TQUNCustomLine,
    .Property("Direction", &TQUNDLine::Direction, &TQUNDLine::SetDirection, ldDown))

IMPLEMENT_METACLASS(TQUNSpeedBtn, TSpeedButton)

} // namespace QUNLYXLines

template <> const TTypeInfo* TypeInfo<QUNLYXLines::TQUNLineStyle>() {
    static const TTypeInfo t = EnumTypeInfo("TQUNLineStyle", {"lnSunken", "lnRaised", "lnSingle"});
    return &t;
}
template <> const TTypeInfo* TypeInfo<QUNLYXLines::TQUNLineDirection>() {
    // The order matches the enum, with ldDown at 0 and ldUp at 1.
    static const TTypeInfo t = EnumTypeInfo("TQUNLineDirection", {"ldDown", "ldUp"});
    return &t;
}

// TQUNCustomLine has a metaclass but no entry here, as it is only the shared base.
QUN_CLASS_REF(QUNLYXLines, TQUNHLine)
QUN_CLASS_REF(QUNLYXLines, TQUNVLine)
QUN_CLASS_REF(QUNLYXLines, TQUNDLine)
QUN_CLASS_REF(QUNLYXLines, TQUNSpeedBtn)
