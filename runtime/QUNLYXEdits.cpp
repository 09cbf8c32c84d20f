#include "QUNLYXEdits.h"

#include "rtl/FloatText.h"
#include "rtl/FormatSettings.h"
#include "QUNLYXCalc.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <numeric>
#include <type_traits>

namespace QUNLYXEdits {

namespace {

const char* const MonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                    "July",    "August",   "September", "October", "November", "December"};
const char* const DayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// TDateTime day 0 is 1899-12-30, which is day -25569 of the Unix epoch.
constexpr Int64 DateDelta = 25569;
constexpr Int64 MinDate = -693593;  // 0001-01-01
constexpr Int64 MaxDate = 2958465;  // 9999-12-31

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
Int64 DaysFromCivil(Int64 y, Int64 m, Int64 d) {
    y -= m <= 2;
    const Int64 era = (y >= 0 ? y : y - 399) / 400;
    const Int64 yoe = y - era * 400;
    const Int64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const Int64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(Int64 z, Longint& y, Longint& m, Longint& d) {
    z += 719468;
    const Int64 era = (z >= 0 ? z : z - 146096) / 146097;
    const Int64 doe = z - era * 146097;
    const Int64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const Int64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const Int64 mp = (5 * doy + 2) / 153;
    d = static_cast<Longint>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<Longint>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<Longint>(yoe + era * 400 + (m <= 2));
}

Longint DaysInMonth(Longint y, Longint m) {
    static const Longint days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : days[m - 1];
}

// Reads the whole of s as an unsigned decimal number of at most maxDigits digits.
bool ReadDigits(std::string_view s, size_t maxDigits, Longint& out) {
    if (s.empty() || s.size() > maxDigits) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

std::vector<std::string_view> Split(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i <= s.size(); ++i)
        if (i == s.size() || s[i] == sep) {
            parts.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    return parts;
}

String Group(const String& digits, const String& separator) {
    String out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += separator;
        out += digits[i];
    }
    return out;
}

String IntText(Int64 value, bool thousands) {
    const String digits = std::to_string(value < 0 ? -static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value));
    return (value < 0 ? "-" : "") + (thousands ? Group(digits, FormatSettings().ThousandSeparator) : digits);
}

// The thousands separators of a number as the user may type them.
String StripGroups(const String& s) {
    const TFormatSettings& fs = FormatSettings();
    const String& sep = fs.ThousandSeparator;
    if (sep.empty() || sep == fs.DecimalSeparator) return s;
    String out;
    for (size_t i = 0; i < s.size();) {
        if (s.compare(i, sep.size(), sep) == 0) {
            i += sep.size();
            continue;
        }
        out += s[i++];
    }
    return out;
}

Longint ReadLongint(const String& s) {
    const String t = StripGroups(Trim(s));
    const Int64 v = StrToInt64(t);
    if (v < std::numeric_limits<Longint>::min() || v > std::numeric_limits<Longint>::max())
        throw EConvertError(QuotedStr(s) + " is out of the range of a 32-bit integer");
    return static_cast<Longint>(v);
}

String Ext(Extended v) { return FloatToStr(v); }

template <class V>
V EffectiveLow(const TQUNRange<V>& r) {
    return r.Bounded() && r.Low < r.Min ? r.Min : r.Low;
}
template <class V>
V EffectiveHigh(const TQUNRange<V>& r) {
    return r.Bounded() && r.Max < r.High ? r.Max : r.High;
}

// A value as an error message names it.
String BoundText(Longint v) { return IntToStr(v); }
String BoundText(Extended v) { return Ext(v); }
String BoundText(QUNLYXCurr::TQUNCurrency v) { return QUNLYXCurr::Currency2EStr(v); }
String BoundText(Currency v) { return CurrToStr(v); }

// The value of a text, as each ranged edit reads it.
template <class V>
V ReadNumber(const String& S);
template <>
Longint ReadNumber<Longint>(const String& S) { return ReadLongint(S); }
template <>
Extended ReadNumber<Extended>(const String& S) { return QUNTextToFloat(S); }
template <>
QUNLYXCurr::TQUNCurrency ReadNumber<QUNLYXCurr::TQUNCurrency>(const String& S) { return QUNLYXCurr::Str2QUNCurrency(S); }
template <>
Currency ReadNumber<Currency>(const String& S) { return QUNLYXCurr::Str2Currency(S); }

void CheckDecimals(Byte value, const String& who) {
    if (value > 18) throw ERangeError(IntToStr(value) + " is not a valid number of decimals for " + who + " (0 to 18)");
}

} // namespace

// ---- text routines ----

String QUNFloatToText(Extended Value, int Decimals, bool Thousands) {
    char buf[6000];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, Value, std::chars_format::fixed, Decimals);
    if (ec != std::errc()) return FloatToStr(Value);
    String text(buf, end);
    bool negative = !text.empty() && text[0] == '-';
    if (negative) text.erase(0, 1);
    // "-0.00" is zero, as the user reads it.
    if (text.find_first_not_of("0.") == String::npos) negative = false;
    const size_t point = text.find('.');
    String whole = text.substr(0, point);
    const String fraction = point == String::npos ? String() : text.substr(point + 1);
    const TFormatSettings& fs = FormatSettings();
    if (Thousands) whole = Group(whole, fs.ThousandSeparator);
    return (negative ? "-" : "") + whole + (fraction.empty() ? String() : fs.DecimalSeparator + fraction);
}

Extended QUNTextToFloat(const String& S) { return StrToFloat(StripGroups(Trim(S))); }

String QUNMonthName(Longint Month) {
    if (Month < 1 || Month > 12) throw ERangeError(IntToStr(Month) + " is not a month (1 to 12)");
    return MonthNames[Month - 1];
}

String QUNDayName(TQUNDayOfWeek Day) {
    if (Day < dowSunday || Day > dowSaturday) throw ERangeError(IntToStr(Day) + " is not a day of the week (0 to 6)");
    return DayNames[Day];
}

namespace {

int NameIndex(const String& s, const char* const* names, int count) {
    const String t = Trim(s);
    for (int i = 0; i < count; ++i) {
        const String name = names[i];
        if (SameText(t, name) || (t.size() == 3 && SameText(t, name.substr(0, 3)))) return i;
    }
    return -1;
}

} // namespace

Longint QUNMonthOfName(const String& S) {
    const int i = NameIndex(S, MonthNames, 12);
    if (i < 0) throw EConvertError(QuotedStr(S) + " is not the name of a month");
    return i + 1;
}

TQUNDayOfWeek QUNDayOfName(const String& S) {
    const int i = NameIndex(S, DayNames, 7);
    if (i < 0) throw EConvertError(QuotedStr(S) + " is not the name of a day of the week");
    return static_cast<TQUNDayOfWeek>(i);
}

Double QUNEncodeDate(Longint Year, Longint Month, Longint Day) {
    if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 || Day > DaysInMonth(Year, Month))
        throw ERangeError(IntToStr(Year) + "-" + IntToStr(Month) + "-" + IntToStr(Day) + " is not a valid date");
    return static_cast<Double>(DaysFromCivil(Year, Month, Day) + DateDelta);
}

void QUNDecodeDate(Double Date, Longint& Year, Longint& Month, Longint& Day) {
    if (!std::isfinite(Date) || std::trunc(Date) < MinDate || std::trunc(Date) > MaxDate)
        throw ERangeError(FloatToStr(Date, ftDouble) + " is not a date between the years 1 and 9999");
    CivilFromDays(static_cast<Int64>(std::trunc(Date)) - DateDelta, Year, Month, Day);
}

String QUNDateToText(Double Date) {
    Longint y, m, d;
    QUNDecodeDate(Date, y, m, d);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", static_cast<int>(y), static_cast<int>(m), static_cast<int>(d));
    return buf;
}

Double QUNTextToDate(const String& S) {
    const String t = Trim(S);
    const auto parts = Split(t, '-');
    Longint y = 0, m = 0, d = 0;
    if (parts.size() != 3 || !ReadDigits(parts[0], 4, y) || !ReadDigits(parts[1], 2, m) || !ReadDigits(parts[2], 2, d) ||
        y < 1 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m))
        throw EConvertError(QuotedStr(S) + " is not a valid date (year-month-day, as 2024-03-15)");
    return QUNEncodeDate(y, m, d);
}

String QUNTimeToText(Double Time, bool Seconds) {
    const Double fraction = std::fabs(Time - std::trunc(Time));
    Int64 secs = std::llround(fraction * 86400.0);
    if (secs >= 86400) secs = 86399;
    char buf[16];
    if (Seconds)
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", static_cast<int>(secs / 3600), static_cast<int>(secs / 60 % 60),
                      static_cast<int>(secs % 60));
    else
        std::snprintf(buf, sizeof buf, "%02d:%02d", static_cast<int>(secs / 3600), static_cast<int>(secs / 60 % 60));
    return buf;
}

Double QUNTextToTime(const String& S) {
    const String t = Trim(S);
    const auto parts = Split(t, ':');
    Longint h = 0, m = 0, s = 0;
    const bool ok = (parts.size() == 2 || parts.size() == 3) && ReadDigits(parts[0], 2, h) && ReadDigits(parts[1], 2, m) &&
                    (parts.size() == 2 || ReadDigits(parts[2], 2, s)) && h < 24 && m < 60 && s < 60;
    if (!ok) throw EConvertError(QuotedStr(S) + " is not a valid time of day (hours:minutes[:seconds], as 13:45:00)");
    return (h * 3600 + m * 60 + s) / 86400.0;
}

Double QUNToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return QUNEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

// ---- TQUNLYXCustomEdit ----

TQUNLYXCustomEdit::TQUNLYXCustomEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}

void TQUNLYXCustomEdit::Loaded() {
    TCustomEdit::Loaded();
    CheckLoadedValue();
    UpdateText();
}

void TQUNLYXCustomEdit::UpdateText() { SetEditText(ValueText()); }

String TQUNLYXCustomEdit::Describe() const { return Name().empty() ? ClassName() : Name(); }

void TQUNLYXCustomEdit::OutOfRange(const String& value, const String& low, const String& high) const {
    throw ERangeError(value + " is not within the range of " + Describe() + ": " + low + " to " + high);
}

// ---- the ranged edits ----

template <class V>
TQUNRangedEdit<V>::TQUNRangedEdit(TComponent* AOwner, V Low, V High)
    : TQUNLYXCustomEdit(AOwner), FRange{V{}, V{}, V{}, Low, High} {
    FControlStyle.Exclude(csSetCaption);
    SetAlignment(taRightJustify);
}

template <class V>
void TQUNRangedEdit<V>::CheckNumber(V AValue, const char* What) const {
    if constexpr (std::is_floating_point_v<V>)
        if (!std::isfinite(AValue)) throw ERangeError(BoundText(AValue) + " is not a valid " + What + " for " + Describe());
}

template <class V>
void TQUNRangedEdit<V>::CheckValue(V AValue) const {
    CheckNumber(AValue, "value");
    if (!FRange.Contains(AValue))
        OutOfRange(BoundText(AValue), BoundText(EffectiveLow(FRange)), BoundText(EffectiveHigh(FRange)));
}

template <class V>
void TQUNRangedEdit<V>::SetValue(V AValue) {
    // A value no bound can hold is refused while a form is read, too.
    CheckNumber(AValue, "value");
    if (!Loading()) CheckValue(AValue);
    FRange.Value = AValue;
    UpdateText();
}

template <class V>
void TQUNRangedEdit<V>::RangeChanged() {
    if (Loading()) return;
    const V clamped = FRange.Clamp(FRange.Value);
    if (clamped != FRange.Value) SetValue(clamped);
}

template <class V>
void TQUNRangedEdit<V>::SetMinValue(V AValue) {
    CheckNumber(AValue, "MinValue");
    FRange.Min = AValue;
    RangeChanged();
}

template <class V>
void TQUNRangedEdit<V>::SetMaxValue(V AValue) {
    CheckNumber(AValue, "MaxValue");
    FRange.Max = AValue;
    RangeChanged();
}

template <class V>
void TQUNRangedEdit<V>::SetZeroBlank(Boolean AValue) {
    FZeroBlank = AValue;
    UpdateText();
}

template <class V>
void TQUNRangedEdit<V>::SetThousandSeparators(Boolean AValue) {
    FThousandSeparators = AValue;
    UpdateText();
}

template <class V>
String TQUNRangedEdit<V>::ValueText() const {
    if (FZeroBlank && FRange.Value == V{}) return {};
    return FormatValue(FRange.Value);
}

template <class V>
V TQUNRangedEdit<V>::ReadValue(const String& S) const {
    if (FZeroBlank && Trim(S).empty()) return V{};
    return ReadNumber<V>(S);
}

template <class V>
void TQUNRangedEdit<V>::SetText(const String& AValue) { SetValue(ReadValue(AValue)); }

template <class V>
void TQUNRangedEdit<V>::CheckLoadedValue() { CheckValue(FRange.Value); }

template class TQUNRangedEdit<Longint>;
template class TQUNRangedEdit<Extended>;
template class TQUNRangedEdit<QUNLYXCurr::TQUNCurrency>;
template class TQUNRangedEdit<Currency>;

// ---- whole numbers ----

TQUNIntEdit::TQUNIntEdit(TComponent* AOwner)
    : TQUNRangedEdit(AOwner, std::numeric_limits<Longint>::min(), std::numeric_limits<Longint>::max()) {
    UpdateText();
}

void TQUNIntEdit::SetIncrement(Longint AValue) {
    if (AValue <= 0) throw ERangeError(IntToStr(AValue) + " is not a valid Increment for " + Describe() + " (at least 1)");
    FIncrement = AValue;
}

String TQUNIntEdit::FormatValue(Longint AValue) const { return IntText(AValue, FThousandSeparators); }

void TQUNIntEdit::StepBy(Int64 Delta) {
    const Int64 low = EffectiveLow(FRange), high = EffectiveHigh(FRange);
    Int64 next = FRange.Value + Delta;
    if (FWrap) {
        const Int64 span = high - low + 1;
        next = low + ((next - low) % span + span) % span;
    } else {
        next = std::clamp(next, low, high);
    }
    SetValue(static_cast<Longint>(next));
}

TQUNPosEdit::TQUNPosEdit(TComponent* AOwner) : TQUNIntEdit(AOwner) { FRange.Low = 0; }

TQUNPosSpinEdit::TQUNPosSpinEdit(TComponent* AOwner) : TQUNIntSpinEdit(AOwner) { FRange.Low = 0; }

TQUNYearEdit::TQUNYearEdit(TComponent* AOwner) : TQUNIntEdit(AOwner) {
    FRange.Low = 1;
    FRange.High = 9999;
    Longint m, d;
    QUNDecodeDate(QUNToday(), FRange.Value, m, d);
    UpdateText();
}

TQUNMonthEdit::TQUNMonthEdit(TComponent* AOwner) : TQUNIntEdit(AOwner) {
    FRange.Low = 1;
    FRange.High = 12;
    FRange.Value = 1;
    SetAlignment(taLeftJustify);
    UpdateText();
}

String TQUNMonthEdit::ValueText() const { return QUNMonthName(FRange.Value); }

Longint TQUNMonthEdit::ReadValue(const String& S) const {
    const String t = Trim(S);
    if (!t.empty() && t.find_first_not_of("0123456789") == String::npos) return ReadLongint(t);
    return QUNMonthOfName(t);
}

TQUNMonthSpinEdit::TQUNMonthSpinEdit(TComponent* AOwner) : TQUNMonthEdit(AOwner) { FWrap = true; }

// ---- days of the week ----

TQUNDOWEdit::TQUNDOWEdit(TComponent* AOwner) : TQUNLYXCustomEdit(AOwner) {
    FControlStyle.Exclude(csSetCaption);
    UpdateText();
}

void TQUNDOWEdit::SetValue(TQUNDayOfWeek AValue) {
    if (AValue < dowSunday || AValue > dowSaturday) OutOfRange(IntToStr(AValue), "dowSunday", "dowSaturday");
    FValue = AValue;
    UpdateText();
}

void TQUNDOWEdit::SetText(const String& AValue) { SetValue(QUNDayOfName(AValue)); }

String TQUNDOWEdit::ValueText() const { return QUNDayName(FValue); }

void TQUNDOWEdit::StepUp() { SetValue(static_cast<TQUNDayOfWeek>((FValue + 1) % 7)); }

void TQUNDOWEdit::StepDown() { SetValue(static_cast<TQUNDayOfWeek>((FValue + 6) % 7)); }

// ---- hexadecimal ----

TQUNHexEdit::TQUNHexEdit(TComponent* AOwner) : TQUNLYXCustomEdit(AOwner) {
    FControlStyle.Exclude(csSetCaption);
    SetAlignment(taRightJustify);
    UpdateText();
}

void TQUNHexEdit::SetValue(Cardinal AValue) {
    FValue = AValue;
    UpdateText();
}

void TQUNHexEdit::SetDigits(Byte AValue) {
    if (AValue > 8) throw ERangeError(IntToStr(AValue) + " is not a valid number of digits for " + Describe() + " (0 to 8)");
    FDigits = AValue;
    UpdateText();
}

String TQUNHexEdit::ValueText() const {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*X", static_cast<int>(FDigits), static_cast<unsigned>(FValue));
    return buf;
}

void TQUNHexEdit::SetText(const String& AValue) {
    const String trimmed = Trim(AValue);
    std::string_view digits = trimmed;
    if (digits.starts_with("$")) digits.remove_prefix(1);
    else if (digits.starts_with("0x") || digits.starts_with("0X")) digits.remove_prefix(2);
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || value > UINT32_MAX)
        throw EConvertError(QuotedStr(AValue) + " is not a valid hexadecimal value (0 to FFFFFFFF)");
    SetValue(static_cast<Cardinal>(value));
}

// ---- IP addresses ----

TQUNIPEdit::TQUNIPEdit(TComponent* AOwner) : TQUNLYXCustomEdit(AOwner) {
    FControlStyle.Exclude(csSetCaption);
    UpdateText();
}

void TQUNIPEdit::SetValue(const String& AValue) {
    const String t = Trim(AValue);
    const auto parts = Split(t, '.');
    String normal;
    bool ok = parts.size() == 4;
    for (size_t i = 0; ok && i < parts.size(); ++i) {
        Longint octet = 0;
        ok = ReadDigits(parts[i], 3, octet) && octet <= 255;
        normal += (i ? "." : "") + IntToStr(octet);
    }
    if (!ok) throw EConvertError(QuotedStr(AValue) + " is not a valid IP address (four numbers 0 to 255, as 192.168.0.1)");
    FValue = normal;
    UpdateText();
}

Cardinal TQUNIPEdit::Address() const {
    Cardinal address = 0;
    for (std::string_view part : Split(FValue, '.')) {
        Longint octet = 0;
        ReadDigits(part, 3, octet);
        address = address << 8 | static_cast<Cardinal>(octet);
    }
    return address;
}

// ---- floating point ----

TQUNFloatEdit::TQUNFloatEdit(TComponent* AOwner)
    : TQUNRangedEdit(AOwner, -std::numeric_limits<Extended>::max(), std::numeric_limits<Extended>::max()) {
    UpdateText();
}

void TQUNFloatEdit::SetDecimals(Byte AValue) {
    CheckDecimals(AValue, Describe());
    FDecimals = AValue;
    UpdateText();
}

void TQUNFloatEdit::SetIncrement(Single AValue) {
    if (!(AValue > 0) || !std::isfinite(AValue))
        throw ERangeError(FloatToStr(AValue, ftSingle) + " is not a valid Increment for " + Describe() + " (above 0)");
    FIncrement = AValue;
}

String TQUNFloatEdit::FormatValue(Extended AValue) const { return QUNFloatToText(AValue, FDecimals, FThousandSeparators); }

void TQUNFloatEdit::StepBy(Extended Delta) {
    SetValue(std::clamp(FRange.Value + Delta, EffectiveLow(FRange), EffectiveHigh(FRange)));
}

TQUNPosFloatEdit::TQUNPosFloatEdit(TComponent* AOwner) : TQUNFloatEdit(AOwner) { FRange.Low = 0; }

String TQUNSciFloatEdit::FormatValue(Extended AValue) const {
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, AValue, std::chars_format::scientific, Decimals());
    String text = ec == std::errc() ? String(buf, end) : FloatToStr(AValue);
    const size_t e = text.find('e');
    if (e != String::npos) text[e] = 'E';
    const size_t point = text.find('.');
    if (point != String::npos) text.replace(point, 1, FormatSettings().DecimalSeparator);
    return text;
}

String TQUNPercentEdit::FormatValue(Extended AValue) const { return TQUNFloatEdit::FormatValue(AValue) + "%"; }

Extended TQUNPercentEdit::ReadValue(const String& S) const {
    String t = Trim(S);
    if (!t.empty() && t.back() == '%') t.pop_back();
    return TQUNFloatEdit::ReadValue(t);
}

Boolean TQUNCalcEdit::ShowCalc() {
    Extended value = Value();
    if (!QUNLYXCalc::DisplayCalc(FCalcTitle, value, 4)) return false;
    SetValue(value);
    return true;
}

// ---- currencies ----

TQUNCurrEdit::TQUNCurrEdit(TComponent* AOwner)
    : TQUNRangedEdit(AOwner, QUNLYXCurr::TQUNCurrency(std::numeric_limits<Longint>::min()),
                     QUNLYXCurr::TQUNCurrency(std::numeric_limits<Longint>::max())) {
    UpdateText();
}

String TQUNCurrEdit::FormatValue(QUNLYXCurr::TQUNCurrency AValue) const {
    return FThousandSeparators ? QUNLYXCurr::Currency2CEStr(AValue) : QUNLYXCurr::Currency2EStr(AValue);
}

TQUNCurrencyEdit::TQUNCurrencyEdit(TComponent* AOwner)
    : TQUNRangedEdit(AOwner, Currency::FromScaled(std::numeric_limits<Int64>::min()),
                     Currency::FromScaled(std::numeric_limits<Int64>::max())) {
    UpdateText();
}

String TQUNCurrencyEdit::FormatValue(Currency AValue) const {
    return FThousandSeparators ? QUNLYXCurr::Currency2CEStr(AValue) : QUNLYXCurr::Currency2EStr(AValue);
}

TQUNLongCurrEdit::TQUNLongCurrEdit(TComponent* AOwner) : TQUNCurrencyEdit(AOwner) { SetThousandSeparators(true); }

namespace {

// The calculator works in Extended; its result is rounded to the edit's currency as the class
// library rounds a float into a Currency.
template <class Edit>
Boolean ShowCurrencyCalc(Edit& edit, const String& title) {
    Extended value = CurrencyToExtended(edit.Value());
    if (!QUNLYXCalc::DisplayCalc(title, value, 4)) return false;
    edit.SetValue(ExtendedToCurrency(value));
    return true;
}

} // namespace

Boolean TQUNCurrCalcEdit::ShowCalc() {
    Extended value = static_cast<Extended>(static_cast<Longint>(Value())) / 100;
    if (!QUNLYXCalc::DisplayCalc(FCalcTitle, value, 4)) return false;
    const Extended cents = std::nearbyint(value * 100);
    if (!(cents >= std::numeric_limits<Longint>::min() && cents <= std::numeric_limits<Longint>::max()))
        throw ERangeError(Ext(value) + " is out of the range of " + Describe());
    SetValue(QUNLYXCurr::TQUNCurrency(static_cast<Longint>(cents)));
    return true;
}

Boolean TQUNCurrencyCalcEdit::ShowCalc() { return ShowCurrencyCalc(*this, FCalcTitle); }

Boolean TQUNLongCurrCalcEdit::ShowCalc() { return ShowCurrencyCalc(*this, FCalcTitle); }

// ---- dates and times ----

namespace {

void CheckDate(Double value, const String& who) {
    if (!std::isfinite(value) || std::trunc(value) < MinDate || std::trunc(value) > MaxDate)
        throw ERangeError(FloatToStr(value, ftDouble) + " is not within the range of " + who +
                          ": the years 1 to 9999 (" + IntToStr(MinDate) + " to " + IntToStr(MaxDate) + ")");
}

} // namespace

TQUNDateEdit::TQUNDateEdit(TComponent* AOwner) : TQUNLYXCustomEdit(AOwner), FDate(QUNToday()) {
    FControlStyle.Exclude(csSetCaption);
    UpdateText();
}

void TQUNDateEdit::SetDate(TDate AValue) {
    CheckDate(AValue, Describe());
    FDate = std::trunc(AValue);
    UpdateText();
}

TQUNTimeEdit::TQUNTimeEdit(TComponent* AOwner) : TQUNLYXCustomEdit(AOwner) {
    FControlStyle.Exclude(csSetCaption);
    UpdateText();
}

void TQUNTimeEdit::SetTime(TTime AValue) {
    if (!(AValue >= 0 && AValue < 1))
        throw ERangeError(FloatToStr(AValue, ftDouble) + " is not within the range of " + Describe() +
                          ": a time of day is 0 or more and below 1");
    FTime = AValue;
    UpdateText();
}

void TQUNTimeEdit::SetShowSeconds(Boolean AValue) {
    FShowSeconds = AValue;
    UpdateText();
}

TQUNDateTimeEdit::TQUNDateTimeEdit(TComponent* AOwner) : TQUNLYXCustomEdit(AOwner), FDateTime(QUNToday()) {
    FControlStyle.Exclude(csSetCaption);
    UpdateText();
}

void TQUNDateTimeEdit::SetDateTime(TDateTime AValue) {
    CheckDate(AValue, Describe());
    FDateTime = AValue;
    UpdateText();
}

String TQUNDateTimeEdit::ValueText() const { return QUNDateToText(FDateTime) + " " + QUNTimeToText(FDateTime, true); }

void TQUNDateTimeEdit::SetText(const String& AValue) {
    const String t = Trim(AValue);
    const size_t gap = t.find_first_of(" T");
    const Double date = QUNTextToDate(t.substr(0, gap));
    const Double time = gap == String::npos ? 0 : QUNTextToTime(t.substr(gap + 1));
    // Before 1899-12-30 the time still counts forward from midnight: the class library's rule.
    SetDateTime(date >= 0 ? date + time : date - time);
}

// ---- complex numbers ----

TQUNComplexEdit::TQUNComplexEdit(TComponent* AOwner) : TQUNLYXCustomEdit(AOwner) {
    FControlStyle.Exclude(csSetCaption);
    SetAlignment(taRightJustify);
    UpdateText();
}

void TQUNComplexEdit::SetReal(Extended AValue) {
    if (!std::isfinite(AValue)) throw ERangeError(Ext(AValue) + " is not a valid real part for " + Describe());
    FReal = AValue;
    UpdateText();
}

void TQUNComplexEdit::SetImaginary(Extended AValue) {
    if (!std::isfinite(AValue)) throw ERangeError(Ext(AValue) + " is not a valid imaginary part for " + Describe());
    FImaginary = AValue;
    UpdateText();
}

void TQUNComplexEdit::SetDecimals(Byte AValue) {
    CheckDecimals(AValue, Describe());
    FDecimals = AValue;
    UpdateText();
}

String TQUNComplexEdit::ValueText() const {
    const String imaginary = QUNFloatToText(FImaginary, FDecimals, false);
    const bool negative = imaginary.starts_with("-");
    return QUNFloatToText(FReal, FDecimals, false) + (negative ? "-" : "+") + imaginary.substr(negative ? 1 : 0) + "i";
}

void TQUNComplexEdit::SetText(const String& AValue) {
    String t;
    for (char c : AValue)
        if (c != ' ' && c != '\t') t += c;
    if (t.empty()) throw EConvertError(QuotedStr(AValue) + " is not a valid complex number (as 1.5+2i)");
    Extended re = 0, im = 0;
    const char last = t.back();
    if (last == 'i' || last == 'I' || last == 'j' || last == 'J') {
        const String body = t.substr(0, t.size() - 1);
        size_t split = String::npos;
        for (size_t k = body.size(); k-- > 1;)
            if ((body[k] == '+' || body[k] == '-') && body[k - 1] != 'e' && body[k - 1] != 'E') {
                split = k;
                break;
            }
        const String imText = split == String::npos ? body : body.substr(split);
        if (split != String::npos) re = QUNTextToFloat(body.substr(0, split));
        if (imText.empty() || imText == "+") im = 1;
        else if (imText == "-") im = -1;
        else im = QUNTextToFloat(imText.front() == '+' ? imText.substr(1) : imText);
    } else {
        re = QUNTextToFloat(t);
    }
    FReal = re;
    FImaginary = im;
    UpdateText();
}

// ---- fractions ----

TQUNFractionEdit::TQUNFractionEdit(TComponent* AOwner) : TQUNLYXCustomEdit(AOwner) {
    FControlStyle.Exclude(csSetCaption);
    SetAlignment(taRightJustify);
    UpdateText();
}

void TQUNFractionEdit::SetNumerator(Longint AValue) {
    FNumerator = AValue;
    UpdateText();
}

void TQUNFractionEdit::SetDenominator(Longint AValue) {
    if (AValue <= 0) throw ERangeError(IntToStr(AValue) + " is not a valid denominator for " + Describe() + " (at least 1)");
    FDenominator = AValue;
    UpdateText();
}

String TQUNFractionEdit::ValueText() const { return IntToStr(FNumerator) + "/" + IntToStr(FDenominator); }

void TQUNFractionEdit::SetText(const String& AValue) {
    const String t = Trim(AValue);
    const size_t slash = t.find('/');
    const Longint numerator = ReadLongint(t.substr(0, slash));
    const Longint denominator = slash == String::npos ? 1 : ReadLongint(t.substr(slash + 1));
    if (denominator == 0) throw EConvertError(QuotedStr(AValue) + " is not a valid fraction: its denominator is zero");
    // The sign lives in the numerator.
    if (denominator < 0 && (numerator == std::numeric_limits<Longint>::min() || denominator == std::numeric_limits<Longint>::min()))
        throw EConvertError(QuotedStr(AValue) + " is out of the range of a fraction");
    FNumerator = denominator < 0 ? -numerator : numerator;
    FDenominator = denominator < 0 ? -denominator : denominator;
    UpdateText();
}

TQUNFractEdit::TQUNFractEdit(TComponent* AOwner) : TQUNLYXCustomEdit(AOwner) {
    FControlStyle.Exclude(csSetCaption);
    SetAlignment(taRightJustify);
    UpdateText();
}

void TQUNFractEdit::SetValue(Extended AValue) {
    if (!std::isfinite(AValue)) throw ERangeError(Ext(AValue) + " is not a valid value for " + Describe());
    FValue = AValue;
    UpdateText();
}

void TQUNFractEdit::SetDenominator(Longint AValue) {
    if (AValue <= 0) throw ERangeError(IntToStr(AValue) + " is not a valid denominator for " + Describe() + " (at least 1)");
    FDenominator = AValue;
    UpdateText();
}

String TQUNFractEdit::ValueText() const {
    const Extended scaled = std::fabs(FValue) * FDenominator;
    // Beyond what 64 bits count in 1/Denominator steps a fraction says nothing a number would not.
    if (scaled >= 9e18L) return QUNFloatToText(FValue, 0, false);
    const Int64 steps = std::llround(scaled);
    const Int64 whole = steps / FDenominator;
    Int64 numerator = steps % FDenominator, denominator = FDenominator;
    const Int64 g = std::gcd(numerator, denominator);
    if (g > 1) {
        numerator /= g;
        denominator /= g;
    }
    String text = FValue < 0 && steps != 0 ? "-" : "";
    if (whole != 0) text += IntToStr(whole);
    if (numerator != 0) text += (whole != 0 ? " " : "") + IntToStr(numerator) + "/" + IntToStr(denominator);
    if (whole == 0 && numerator == 0) text = "0";
    return text;
}

void TQUNFractEdit::SetText(const String& AValue) {
    String t = Trim(AValue);
    const bool negative = t.starts_with("-");
    if (negative || t.starts_with("+")) t = Trim(t.substr(1));
    const size_t slash = t.find('/');
    Extended value = 0;
    if (slash == String::npos) {
        value = QUNTextToFloat(t);
    } else {
        const size_t gap = t.find(' ');
        const Longint whole = gap != String::npos && gap < slash ? ReadLongint(t.substr(0, gap)) : 0;
        const size_t start = gap != String::npos && gap < slash ? gap + 1 : 0;
        const Longint numerator = ReadLongint(t.substr(start, slash - start));
        const Longint denominator = ReadLongint(t.substr(slash + 1));
        if (denominator <= 0 || numerator < 0 || whole < 0)
            throw EConvertError(QuotedStr(AValue) + " is not a valid fraction (as 1 3/4, 3/4 or 1.75)");
        value = whole + static_cast<Extended>(numerator) / denominator;
    }
    SetValue(negative ? -value : value);
}

} // namespace QUNLYXEdits
