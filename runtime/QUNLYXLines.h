// QUNLYXLines (qunlyxrt): lines that separate parts of a form, and the suite's speed button.
//
// TQUNHLine is a horizontal line placed by Left, Top and Width; its Height (2 by default, the
// two pixels of an etched line) is the thickness. TQUNVLine is its vertical twin, placed by Left,
// Top and Height. TQUNDLine runs corner to corner of its bounds, down or up from the left.
// A line is drawn sunken (etched, the default), raised or as a single line in its Color.
#pragma once

#include "vcl/Buttons.h"
#include "QUNLYXClassRefs.h"

namespace QUNLYXLines {

enum TQUNLineStyle { lnSunken, lnRaised, lnSingle };
enum TQUNLineDirection { ldDown, ldUp };

// What the three lines share; not on the palette.
class TQUNCustomLine : public TGraphicControl {
public:
    explicit TQUNCustomLine(TComponent* AOwner);
    DECLARE_METACLASS(TQUNCustomLine);

    TQUNLineStyle LineStyle() const { return FLineStyle; }
    void SetLineStyle(TQUNLineStyle AValue) { FLineStyle = AValue; }

private:
    TQUNLineStyle FLineStyle = lnSunken;
};

class TQUNHLine : public TQUNCustomLine {
public:
    explicit TQUNHLine(TComponent* AOwner);
    DECLARE_METACLASS(TQUNHLine);
};

class TQUNVLine : public TQUNCustomLine {
public:
    explicit TQUNVLine(TComponent* AOwner);
    DECLARE_METACLASS(TQUNVLine);
};

class TQUNDLine : public TQUNCustomLine {
public:
    explicit TQUNDLine(TComponent* AOwner);
    DECLARE_METACLASS(TQUNDLine);

    TQUNLineDirection Direction() const { return FDirection; }
    void SetDirection(TQUNLineDirection AValue) { FDirection = AValue; }

private:
    TQUNLineDirection FDirection = ldDown;
};

class TQUNSpeedBtn : public TSpeedButton {
public:
    using TSpeedButton::TSpeedButton;
    DECLARE_METACLASS(TQUNSpeedBtn);
};

} // namespace QUNLYXLines

template <> const TTypeInfo* TypeInfo<QUNLYXLines::TQUNLineStyle>();
template <> const TTypeInfo* TypeInfo<QUNLYXLines::TQUNLineDirection>();
