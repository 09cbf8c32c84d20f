#include "rtl/DateTimeText.h"

#include "rtl/Locale.h"

#include <cmath>
#include <memory>
#include <optional>
#include <unicode/datefmt.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <vector>

namespace {

constexpr Double MsPerDay = 86400000.0;
constexpr Double UnixDayOfDateZero = 25569;  // 1970-01-01 counted from 1899-12-30

// The wall-clock time of the value as ICU counts it, in UTC so that no zone moves it.
UDate ToUDate(Double value) {
    const Double whole = std::trunc(value);
    const Double fraction = std::fabs(value - whole);
    return std::round(((whole - UnixDayOfDateZero) + fraction) * MsPerDay);
}

// The whole days and the time of day of an ICU time, kept apart so that a time keeps every bit.
struct TDayAndTime {
    Double Days;
    Double Fraction;
    Double Value() const { return Days >= 0 ? Days + Fraction : Days - Fraction; }
};

TDayAndTime FromUDate(UDate ms) {
    const auto whole = static_cast<long long>(std::llround(ms));
    constexpr long long perDay = 86400000;
    long long day = whole / perDay, inDay = whole % perDay;
    if (inDay < 0) inDay += perDay, --day;
    return {static_cast<Double>(day) + UnixDayOfDateZero, static_cast<Double>(inDay) / MsPerDay};
}

icu::Locale TimeLocale() {
    const String name = UserLocaleName(TLocaleCategory::Time);
    return icu::Locale((IsPosixLocaleName(name) ? String("en_US") : name).c_str(), nullptr, nullptr, "calendar=gregorian");
}

// ICU's pattern, with the year in full and plain spaces.
icu::UnicodeString Tidy(icu::UnicodeString pattern) {
    pattern.findAndReplace(icu::UnicodeString(static_cast<UChar>(0x202F)), " ");
    pattern.findAndReplace(icu::UnicodeString(static_cast<UChar>(0x00A0)), " ");
    icu::UnicodeString out;
    bool quoted = false;
    for (int32_t i = 0; i < pattern.length(); ++i) {
        const UChar c = pattern[i];
        if (c == '\'') quoted = !quoted;
        if (!quoted && c == 'y') {
            while (i + 1 < pattern.length() && pattern[i + 1] == 'y') ++i;
            out += 'y';
        } else {
            out += c;
        }
    }
    return out;
}

icu::UnicodeString PatternOf(icu::DateFormat::EStyle date, icu::DateFormat::EStyle time) {
    std::unique_ptr<icu::DateFormat> f(icu::DateFormat::createDateTimeInstance(date, time, TimeLocale()));
    icu::UnicodeString pattern;
    if (auto* simple = dynamic_cast<icu::SimpleDateFormat*>(f.get())) simple->toPattern(pattern);
    return Tidy(pattern);
}

icu::UnicodeString DatePattern() { return PatternOf(icu::DateFormat::kShort, icu::DateFormat::kNone); }
icu::UnicodeString TimePattern() { return PatternOf(icu::DateFormat::kNone, icu::DateFormat::kMedium); }

// The time pattern without its seconds, for a time typed without them.
icu::UnicodeString WithoutSeconds(icu::UnicodeString pattern) {
    const int32_t s = pattern.indexOf(static_cast<UChar>('s'));
    if (s < 1) return pattern;
    int32_t end = s;
    while (end < pattern.length() && pattern[end] == 's') ++end;
    return pattern.remove(s - 1, end - s + 1);
}

// The pattern as typing reads it: a number of one digit where the text writes two (1.12.2026
// for 01.12.2026); names (MMM) stay as they are.
icu::UnicodeString Loose(const icu::UnicodeString& pattern) {
    icu::UnicodeString out;
    bool quoted = false;
    for (int32_t i = 0; i < pattern.length(); ++i) {
        const UChar c = pattern[i];
        if (c == '\'') quoted = !quoted;
        int32_t run = 1;
        while (i + run < pattern.length() && pattern[i + run] == c) ++run;
        if (!quoted && run == 2 && icu::UnicodeString("dMHhKkms").indexOf(c) >= 0) {
            out += c;
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

std::unique_ptr<icu::SimpleDateFormat> Formatter(const icu::UnicodeString& pattern) {
    UErrorCode status = U_ZERO_ERROR;
    auto f = std::make_unique<icu::SimpleDateFormat>(pattern, TimeLocale(), status);
    if (U_FAILURE(status)) throw EConvertError(String("The locale's date format is not usable: ") + u_errorName(status));
    // The class library's calendar is Gregorian back to the year 1.
    auto calendar = std::make_unique<icu::GregorianCalendar>(*icu::TimeZone::getGMT(), TimeLocale(), status);
    calendar->setGregorianChange(-1e300, status);
    f->adoptCalendar(calendar.release());
    f->setLenient(false);
    return f;
}

String Format(const icu::UnicodeString& pattern, Double value) {
    icu::UnicodeString text;
    Formatter(pattern)->format(ToUDate(value), text);
    String out;
    text.toUTF8String(out);
    return out;
}

std::optional<TDayAndTime> ParseWith(const icu::UnicodeString& pattern, const icu::UnicodeString& text) {
    icu::ParsePosition at(0);
    const UDate ms = Formatter(Loose(pattern))->parse(text, at);
    if (at.getErrorIndex() >= 0 || at.getIndex() != text.length()) return std::nullopt;
    return FromUDate(ms);
}

TDayAndTime Parse(const String& s, const std::vector<icu::UnicodeString>& patterns, const char* what) {
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(Trim(s));
    text.findAndReplace(icu::UnicodeString(static_cast<UChar>(0x202F)), " ");
    text.findAndReplace(icu::UnicodeString(static_cast<UChar>(0x00A0)), " ");
    if (!text.isEmpty())
        for (const icu::UnicodeString& pattern : patterns)
            if (const std::optional<TDayAndTime> value = ParseWith(pattern, text)) return *value;
    // An example says more than the pattern's letters would: the last day of 2027 at 13:45.
    throw EConvertError(QuotedStr(s) + " is not a valid " + what + " (write it as " + Format(patterns.front(), 46752 + 0.5729166666666666) + ")");
}

} // namespace

String DateTimeToStr(Double DateTime) {
    if (std::fabs(DateTime - std::trunc(DateTime)) == 0) return DateToStr(DateTime);
    return Format(DatePattern() + " " + TimePattern(), DateTime);
}

String DateToStr(Double Date) { return Format(DatePattern(), Date); }

String TimeToStr(Double Time) { return Format(TimePattern(), Time); }

Double StrToDateTime(const String& S) {
    const icu::UnicodeString date = DatePattern(), time = TimePattern();
    return Parse(S, {date + " " + time, date + " " + WithoutSeconds(time), date}, "date and time").Value();
}

Double StrToDate(const String& S) { return Parse(S, {DatePattern()}, "date").Days; }

Double StrToTime(const String& S) {
    return Parse(S, {TimePattern(), WithoutSeconds(TimePattern())}, "time").Fraction;
}

template <> const TTypeInfo* TypeInfo<TDateTime>() {
    static const TTypeInfo t = FloatTypeInfo("TDateTime", ftDouble);
    return &t;
}
template <> const TTypeInfo* TypeInfo<TDate>() {
    static const TTypeInfo t = FloatTypeInfo("TDate", ftDouble);
    return &t;
}
template <> const TTypeInfo* TypeInfo<TTime>() {
    static const TTypeInfo t = FloatTypeInfo("TTime", ftDouble);
    return &t;
}
