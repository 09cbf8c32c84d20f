#include "QUNLYXLabels.h"
#include "QUNLYXClassRefDefs.h"

#include "rtl/FloatText.h"
#include "QUNLYXCombos.h"
#include "QUNLYXEdits.h"

#include <chrono>
#include <cmath>

namespace QUNLYXLabels {

namespace {

String Describe(const TComponent* c) { return c->Name().empty() ? c->ClassName() : c->Name(); }

// The superscript and subscript forms of the characters an exponent or index is made of.
const char* Shifted(char c, bool up) {
    static const char* const supDigits[10] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
    static const char* const subDigits[10] = {"₀", "₁", "₂", "₃", "₄", "₅", "₆", "₇", "₈", "₉"};
    if (c >= '0' && c <= '9') return (up ? supDigits : subDigits)[c - '0'];
    switch (c) {
    case '+': return up ? "⁺" : "₊";
    case '-': return up ? "⁻" : "₋";
    case '=': return up ? "⁼" : "₌";
    case '(': return up ? "⁽" : "₍";
    case ')': return up ? "⁾" : "₎";
    case 'n': return up ? "ⁿ" : nullptr;
    case 'i': return up ? "ⁱ" : nullptr;
    default: return nullptr;
    }
}

} // namespace

TQUNCustomLabel::TQUNCustomLabel(TComponent* AOwner) : TCustomLabel(AOwner) {}

// ---- TQUNDateTimeLabel ----

TQUNDateTimeLabel::TQUNDateTimeLabel(TComponent* AOwner) : TQUNCustomLabel(AOwner) {
    FControlStyle.Exclude(csSetCaption);
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    FDateTime = QUNLYXEdits::QUNToday() + (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) / 86400.0;
    UpdateCaption();
}

void TQUNDateTimeLabel::SetDateTime(TDateTime AValue) {
    // Decoding checks the range; the caption is built before anything changes.
    QUNLYXEdits::QUNDateToText(AValue);
    FDateTime = AValue;
    UpdateCaption();
}

void TQUNDateTimeLabel::SetKind(TQUNDateTimeKind AValue) {
    if (AValue < dtkDate || AValue > dtkDateTime)
        throw ERangeError(IntToStr(AValue) + " is not a valid Kind for " + Describe(this));
    FKind = AValue;
    UpdateCaption();
}

void TQUNDateTimeLabel::UpdateCaption() {
    switch (FKind) {
    case dtkDate: SetCaption(QUNLYXEdits::QUNDateToText(FDateTime)); break;
    case dtkTime: SetCaption(QUNLYXEdits::QUNTimeToText(FDateTime, true)); break;
    case dtkDateTime:
        SetCaption(QUNLYXEdits::QUNDateToText(FDateTime) + " " + QUNLYXEdits::QUNTimeToText(FDateTime, true));
        break;
    }
}

// ---- TQUNTimeStatusLabel ----

TQUNTimeStatusLabel::TQUNTimeStatusLabel(TComponent* AOwner) : TQUNCustomLabel(AOwner) {
    FControlStyle.Exclude(csSetCaption);
}

void TQUNTimeStatusLabel::Select(String QUNLYXTimeZones::TQUNTimeZoneInfo::*Field, const String& AValue) {
    if (QUNLYXCombos::QUNSetTimeZoneName(FZone, Field, AValue, this)) SetCaption(FZone.DisplayName);
}

// ---- TQUNMathLabel ----

TQUNMathLabel::TQUNMathLabel(TComponent* AOwner) : TQUNCustomLabel(AOwner) { FControlStyle.Exclude(csSetCaption); }

void TQUNMathLabel::SetExpression(const String& AValue) {
    FExpression = AValue;
    SetCaption(Render(AValue));
}

String TQUNMathLabel::Render(const String& Expression) {
    String out;
    for (size_t i = 0; i < Expression.size();) {
        const char c = Expression[i];
        if ((c == '^' || c == '_') && i + 1 < Expression.size() && Shifted(Expression[i + 1], c == '^')) {
            const bool up = c == '^';
            ++i;
            // A sign leads an exponent or a parenthesis in it: "x^2+1" raises the 2 alone.
            char previous = '(';
            while (i < Expression.size()) {
                const char d = Expression[i];
                const bool sign = d == '+' || d == '-' || d == '=';
                const char* shifted = Shifted(d, up);
                if (!shifted || (sign && previous != '(')) break;
                out += shifted;
                previous = d;
                ++i;
            }
            continue;
        }
        if (Expression.compare(i, 4, "sqrt") == 0) {
            out += "√";
            i += 4;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

// ---- TQUNUrlLabel ----

TQUNUrlLabel::TQUNUrlLabel(TComponent* AOwner) : TQUNCustomLabel(AOwner) {
    FControlStyle.Exclude(csSetCaption);
    UpdateFont();
}

void TQUNUrlLabel::SetURL(const String& AValue) {
    // The caption keeps following the URL until it is given a text of its own.
    const bool follow = Caption().empty() || Caption() == FURL;
    FURL = AValue;
    if (follow) SetCaption(AValue);
}

void TQUNUrlLabel::SetVisited(Boolean AValue) {
    FVisited = AValue;
    UpdateFont();
}

void TQUNUrlLabel::SetLinkColor(TColor AValue) {
    FLinkColor = AValue;
    UpdateFont();
}

void TQUNUrlLabel::SetVisitedColor(TColor AValue) {
    FVisitedColor = AValue;
    UpdateFont();
}

void TQUNUrlLabel::UpdateFont() {
    Font()->SetStyle(Font()->Style() + TFontStyles{fsUnderline});
    Font()->SetColor(FVisited ? FVisitedColor : FLinkColor);
}

void TQUNUrlLabel::Click() {
    SetVisited(true);
    TQUNCustomLabel::Click();
}

// ---- metaclasses ----

IMPLEMENT_METACLASS(TQUNCustomLabel, TCustomLabel,
    .With(PublishControlProperties, clBtnFace, true)
    .Property("Alignment", &TQUNCustomLabel::Alignment, &TQUNCustomLabel::SetAlignment, taLeftJustify)
    .Property("AutoSize", &TQUNCustomLabel::AutoSize, &TQUNCustomLabel::SetAutoSize, true)
    .Property("FocusControl", &TQUNCustomLabel::FocusControl, &TQUNCustomLabel::SetFocusControl)
    .Property("LabelStyle", &TQUNCustomLabel::LabelStyle, &TQUNCustomLabel::SetLabelStyle, lsNormal)
    .Property("Layout", &TQUNCustomLabel::Layout, &TQUNCustomLabel::SetLayout, tlTop)
    .Property("ShowAccelChar", &TQUNCustomLabel::ShowAccelChar, &TQUNCustomLabel::SetShowAccelChar, true)
    .Property("Transparent", &TQUNCustomLabel::Transparent, &TQUNCustomLabel::SetTransparent, false)
    .Property("WordWrap", &TQUNCustomLabel::WordWrap, &TQUNCustomLabel::SetWordWrap, false))

IMPLEMENT_METACLASS(TQUNLYXLabel, TQUNCustomLabel,
    .Property("Caption", &TQUNLYXLabel::Caption, &TQUNLYXLabel::SetCaption))

IMPLEMENT_METACLASS(TQUNDateTimeLabel, TQUNCustomLabel,
    .Property("DateTime", &TQUNDateTimeLabel::DateTime, &TQUNDateTimeLabel::SetDateTime)
    .Property("Kind", &TQUNDateTimeLabel::Kind, &TQUNDateTimeLabel::SetKind, dtkDateTime))

IMPLEMENT_METACLASS(TQUNTimeStatusLabel, TQUNCustomLabel,
    .Property("KeyName", &TQUNTimeStatusLabel::KeyName, &TQUNTimeStatusLabel::SetKeyName)
    .Property("DisplayName", &TQUNTimeStatusLabel::DisplayName, &TQUNTimeStatusLabel::SetDisplayName))

IMPLEMENT_METACLASS(TQUNMathLabel, TQUNCustomLabel,
    .Property("Expression", &TQUNMathLabel::Expression, &TQUNMathLabel::SetExpression))

IMPLEMENT_METACLASS(TQUNUrlLabel, TQUNCustomLabel,
    .Property("Caption", &TQUNUrlLabel::Caption, &TQUNUrlLabel::SetCaption)
    .Property("URL", &TQUNUrlLabel::URL, &TQUNUrlLabel::SetURL)
    .Property("Visited", &TQUNUrlLabel::Visited, &TQUNUrlLabel::SetVisited, false)
    .Property("LinkColor", &TQUNUrlLabel::LinkColor, &TQUNUrlLabel::SetLinkColor, clBlue)
    .Property("VisitedColor", &TQUNUrlLabel::VisitedColor, &TQUNUrlLabel::SetVisitedColor, clPurple))

} // namespace QUNLYXLabels

template <> const TTypeInfo* TypeInfo<QUNLYXLabels::TQUNLabelStyle>() {
    static const TTypeInfo t = EnumTypeInfo("TQUNLabelStyle", {"lsNormal", "lsSunken", "lsRaised"});
    return &t;
}
template <> const TTypeInfo* TypeInfo<QUNLYXLabels::TQUNDateTimeKind>() {
    static const TTypeInfo t = EnumTypeInfo("TQUNDateTimeKind", {"dtkDate", "dtkTime", "dtkDateTime"});
    return &t;
}

QUN_CLASS_REF(QUNLYXLabels, TQUNCustomLabel)
QUN_CLASS_REF(QUNLYXLabels, TQUNLYXLabel)
QUN_CLASS_REF(QUNLYXLabels, TQUNDateTimeLabel)
QUN_CLASS_REF(QUNLYXLabels, TQUNTimeStatusLabel)
QUN_CLASS_REF(QUNLYXLabels, TQUNMathLabel)
QUN_CLASS_REF(QUNLYXLabels, TQUNUrlLabel)
