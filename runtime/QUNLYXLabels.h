// QUNLYXLabels (qunlyxrt): the suite's labels.
//
// Every label is a TQUNCustomLabel and has a LabelStyle: drawn flat, sunken into the form or
// raised from it. TQUNLYXLabel is the plain label. TQUNDateTimeLabel shows a date, a time or
// both (ISO form, as the edits write them). TQUNTimeStatusLabel shows the display name of a time
// zone, chosen by KeyName or DisplayName as in TQUNTZComboBox. TQUNMathLabel shows an
// expression with "^" raising and "_" lowering the digits, signs and parentheses that follow
// ("x^2" shows as x², "H_2O" as H₂O, "sqrt" as √). TQUNUrlLabel shows a link: its caption is the
// URL until given one, and a click marks it visited (the widget set opens it).
#pragma once

#include "QUNLYXClassRefs.h"
#include "QUNLYXTimeZones.h"
#include "rtl/DateTimeText.h"
#include "vcl/StdCtrls.h"

namespace QUNLYXLabels {

enum TQUNLabelStyle { lsNormal, lsSunken, lsRaised };
enum TQUNDateTimeKind { dtkDate, dtkTime, dtkDateTime };

class TQUNCustomLabel : public TCustomLabel {
public:
    explicit TQUNCustomLabel(TComponent* AOwner);
    DECLARE_METACLASS(TQUNCustomLabel);

    TQUNLabelStyle LabelStyle() const { return FLabelStyle; }
    void SetLabelStyle(TQUNLabelStyle AValue) { FLabelStyle = AValue; }

private:
    TQUNLabelStyle FLabelStyle = lsNormal;
};

class TQUNLYXLabel : public TQUNCustomLabel {
public:
    using TQUNCustomLabel::TQUNCustomLabel;
    DECLARE_METACLASS(TQUNLYXLabel);
};

class TQUNDateTimeLabel : public TQUNCustomLabel {
public:
    explicit TQUNDateTimeLabel(TComponent* AOwner);
    DECLARE_METACLASS(TQUNDateTimeLabel);

    // A TDateTime between the years 1 and 9999; anything else is an ERangeError.
    TDateTime DateTime() const { return FDateTime; }
    void SetDateTime(TDateTime AValue);
    TQUNDateTimeKind Kind() const { return FKind; }
    void SetKind(TQUNDateTimeKind AValue);

private:
    void UpdateCaption();
    Double FDateTime = 0;
    TQUNDateTimeKind FKind = dtkDateTime;
};

class TQUNTimeStatusLabel : public TQUNCustomLabel {
public:
    explicit TQUNTimeStatusLabel(TComponent* AOwner);
    DECLARE_METACLASS(TQUNTimeStatusLabel);

    const String& KeyName() const { return FZone.KeyName; }
    void SetKeyName(const String& AValue) { Select(&QUNLYXTimeZones::TQUNTimeZoneInfo::KeyName, AValue); }
    const String& DisplayName() const { return FZone.DisplayName; }
    void SetDisplayName(const String& AValue) { Select(&QUNLYXTimeZones::TQUNTimeZoneInfo::DisplayName, AValue); }

private:
    void Select(String QUNLYXTimeZones::TQUNTimeZoneInfo::*Field, const String& AValue);
    QUNLYXTimeZones::TQUNTimeZoneInfo FZone;
};

class TQUNMathLabel : public TQUNCustomLabel {
public:
    explicit TQUNMathLabel(TComponent* AOwner);
    DECLARE_METACLASS(TQUNMathLabel);

    const String& Expression() const { return FExpression; }
    void SetExpression(const String& AValue);

    // The text an expression shows as.
    static String Render(const String& Expression);

private:
    String FExpression;
};

class TQUNUrlLabel : public TQUNCustomLabel {
public:
    explicit TQUNUrlLabel(TComponent* AOwner);
    DECLARE_METACLASS(TQUNUrlLabel);

    const String& URL() const { return FURL; }
    void SetURL(const String& AValue);
    Boolean Visited() const { return FVisited; }
    void SetVisited(Boolean AValue);
    TColor LinkColor() const { return FLinkColor; }
    void SetLinkColor(TColor AValue);
    TColor VisitedColor() const { return FVisitedColor; }
    void SetVisitedColor(TColor AValue);

    void Click() override;

private:
    void UpdateFont();
    String FURL;
    Boolean FVisited = false;
    TColor FLinkColor = clBlue;
    TColor FVisitedColor = clPurple;
};

} // namespace QUNLYXLabels

template <> const TTypeInfo* TypeInfo<QUNLYXLabels::TQUNLabelStyle>();
template <> const TTypeInfo* TypeInfo<QUNLYXLabels::TQUNDateTimeKind>();
