/*
 * Converts floats and currency amounts to text and back, using the separators held in the
 * process-wide FormatSettings(). Both kinds of reading start in ReadDecimal, which splits a text
 * into sign, digits and exponent. ReadFloat then rebuilds a plain ASCII number and rounds it to
 * the target type, while StrToCurr shifts the digits as an integer, so an amount never passes
 * through binary rounding. Writing mirrors this: ShortestText rearranges the digits that to_chars
 * finds, and CurrToStr prints a scaled integer. A text that cannot be read ends in an
 * EConvertError that quotes it.
 */
#include "rtl/FloatText.h"

#include "rtl/FormatSettings.h"

#include <locale.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string_view>

namespace {

// What may surround a number: white space and the no-break spaces that ICU's locale data uses,
// since a text copied from a formatted amount brings them along.
constexpr std::string_view Blanks[] = {" ", "\t", "\r", "\n", "\xC2\xA0", "\xE2\x80\xAF", "\xE2\x80\x89"};

// Repeats until a whole pass removes nothing, because one blank can uncover another that was
// already tested: a no-break space followed by a plain space takes two passes. The result is a
// view into the caller's characters, so it must not outlive them.
std::string_view TrimBlanks(std::string_view s) {
    for (bool again = true; again;) {
        again = false;
        for (std::string_view blank : Blanks) {
            if (s.starts_with(blank)) {
                s.remove_prefix(blank.size());
                again = true;
            }
            if (s.ends_with(blank)) {
                s.remove_suffix(blank.size());
                again = true;
            }
        }
    }
    return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Folds just a to z by hand, which keeps the comparison independent of the C locale.
bool SameAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
        if (up(a[i]) != up(b[i])) return false;
    }
    return true;
}

// A number as written, split into its parts; the digits are ASCII.
struct TDecimalText {
    enum TKind { Number, Infinity, NotANumber } Kind = Number;
    bool Negative = false;
    // Digits stay as typed, zeros included. One of the two may be empty (".5", "5."), but not both
    // when Kind is Number.
    String IntDigits, FracDigits;
    String Exponent;  // "" or the exponent with its sign, as from_chars takes it: "20", "-5"
};

// Returns nothing unless the whole trimmed text is consumed. With ',' as the separator, "-1,5e+3"
// gives Negative, "1", "5" and "3".
std::optional<TDecimalText> ReadDecimal(const String& text, bool allowSpecial) {
    std::string_view s = TrimBlanks(text);
    TDecimalText d;
    const bool hasSign = !s.empty() && (s[0] == '-' || s[0] == '+');
    if (hasSign) {
        d.Negative = s[0] == '-';
        s.remove_prefix(1);
    }
    if (allowSpecial) {
        if (SameAscii(s, "INF") || SameAscii(s, "INFINITY")) {
            d.Kind = TDecimalText::Infinity;
            return d;
        }
        // A signed NAN is not matched here; it falls through and is refused below for having no
        // digits.
        if (SameAscii(s, "NAN") && !hasSign) {
            d.Kind = TDecimalText::NotANumber;
            return d;
        }
    }
    const TFormatSettings& fs = FormatSettings();
    const std::string_view localSeparator = fs.DecimalSeparator;
    // '.' is everyone's decimal point, except where it groups the thousands.
    const bool pointToo = fs.ThousandSeparator != ".";

    size_t i = 0;
    while (i < s.size() && IsDigit(s[i])) d.IntDigits += s[i++];
    std::string_view rest = s.substr(i);
    size_t separator = 0;
    // The locale's separator is a string and may take several bytes, hence the length rather than
    // a flag. Where '.' groups thousands, "1.5" stops after the 1 and fails the check for leftover
    // text at the end.
    if (!localSeparator.empty() && rest.starts_with(localSeparator))
        separator = localSeparator.size();
    else if (pointToo && rest.starts_with('.'))
        separator = 1;
    if (separator) {
        i += separator;
        while (i < s.size() && IsDigit(s[i])) d.FracDigits += s[i++];
    }
    if (d.IntDigits.empty() && d.FracDigits.empty()) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
            // A plus sign is dropped because from_chars does not accept one.
            if (s[i] == '-') d.Exponent += '-';
            ++i;
        }
        const size_t digits = i;
        while (i < s.size() && IsDigit(s[i])) d.Exponent += s[i++];
        // Without this check "1e" would pass as 1, since an empty Exponent means that none was
        // written.
        if (i == digits) return std::nullopt;
    }
    if (i != s.size()) return std::nullopt;
    return d;
}

[[noreturn]] void NotAFloat(const String& s, const String& why = {}) {
    throw EConvertError(QuotedStr(s) + " is not a valid floating point value" + (why.empty() ? "" : ": " + why));
}

[[noreturn]] void NotACurrency(const String& s, const String& why = {}) {
    throw EConvertError(QuotedStr(s) + " is not a valid currency value" + (why.empty() ? "" : ": " + why));
}

// The C library's readers otherwise follow the process locale, where the decimal point may be a
// comma; the text they get here has a '.'. The locale object is created once and kept.
locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    return c;
}

// The unnamed pointer just selects the overload, so that ReadFloat can pick the reader for its T.
float StrToAscii(const char* s, float*) { return strtof_l(s, nullptr, CLocale()); }
double StrToAscii(const char* s, double*) { return strtod_l(s, nullptr, CLocale()); }
long double StrToAscii(const char* s, long double*) { return strtold_l(s, nullptr, CLocale()); }

// T decides where the value is rounded and which range applies; the Extended returned merely
// carries the T.
template <class T>
Extended ReadFloat(const String& s, const char* typeName) {
    const auto d = ReadDecimal(s, true);
    if (!d) NotAFloat(s);
    if (d->Kind == TDecimalText::NotANumber) return std::numeric_limits<T>::quiet_NaN();
    if (d->Kind == TDecimalText::Infinity)
        return d->Negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
    String ascii = (d->Negative ? "-" : "") + (d->IntDigits.empty() ? "0" : d->IntDigits);
    if (!d->FracDigits.empty()) ascii += "." + d->FracDigits;
    if (!d->Exponent.empty()) ascii += "e" + d->Exponent;
    T value{};
    const auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (ec == std::errc() && end == ascii.data() + ascii.size()) return value;
    // from_chars calls a denormal result out of range just as an overflow; the C library's
    // reader, correctly rounded too, tells the two apart.
    value = StrToAscii(ascii.c_str(), static_cast<T*>(nullptr));
    // A typed INF has returned earlier, so infinity here means overflow. For Double, "1e400" is an
    // error while "1e-400" quietly becomes 0.
    if (std::isinf(value)) NotAFloat(s, String("out of the range of ") + typeName);
    return value;
}

// precision chooses between plain and exponent form and never cuts digits: the Double 0.1 + 0.2 is
// written as 0.30000000000000004 although precision is 15.
template <class T>
String ShortestText(T value, int precision) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    // Scientific form keeps the text short at any magnitude; 1E+300 written out in full would not
    // fit.
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string_view t(buffer, written.ptr - buffer);  // "-1.5e+20": the shortest digits that read back
    String out;
    // The sign comes from the text, not from a comparison with zero, so that negative zero keeps
    // it.
    if (t.front() == '-') {
        out += '-';
        t.remove_prefix(1);
    }
    const size_t e = t.find('e');
    String digits;
    for (char c : t.substr(0, e))
        if (c != '.') digits += c;
    std::string_view exponentText = t.substr(e + 1);
    const bool negativeExponent = exponentText.front() == '-';
    if (exponentText.front() == '-' || exponentText.front() == '+') exponentText.remove_prefix(1);
    int exponent = 0;
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    if (negativeExponent) exponent = -exponent;

    const String& separator = FormatSettings().DecimalSeparator;
    if (exponent < -4 || exponent >= precision) {
        out += digits[0];
        if (digits.size() > 1) out += separator + digits.substr(1);
        out += exponent < 0 ? "E-" : "E+";
        out += std::to_string(exponent < 0 ? -exponent : exponent);
    } else if (exponent >= 0) {
        // Number of digits before the separator. 1234.5 has digits "12345" and exponent 3, so it
        // splits after four; 1500 has digits "15" and gets two zeros appended.
        const size_t whole = static_cast<size_t>(exponent) + 1;
        if (digits.size() <= whole)
            out += digits + String(whole - digits.size(), '0');
        else
            out += digits.substr(0, whole) + separator + digits.substr(whole);
    } else {
        // 0.0015 has exponent -3 and digits "15", so two zeros follow the separator.
        out += "0" + separator + String(static_cast<size_t>(-exponent - 1), '0') + digits;
    }
    return out;
}

}  // namespace

// The sign is written apart from the number, because the whole part of -0.0005 is 0 and could not
// carry it.
String CurrToStr(Currency Value) {
    const Int64 scaled = Value.Scaled();
    // The magnitude of the most negative value does not fit an Int64.
    const std::uint64_t magnitude =
        scaled < 0 ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
    String out = scaled < 0 ? "-" : "";
    out += std::to_string(magnitude / Currency::Scale);
    std::uint64_t fraction = magnitude % Currency::Scale;
    if (fraction != 0) {
        // A fraction of 500 becomes 10500, then "0500", and "05" once the trailing zeros are gone.
        String digits = std::to_string(fraction + Currency::Scale).substr(1);  // four digits, leading zeros kept
        digits.erase(digits.find_last_not_of('0') + 1);
        out += FormatSettings().DecimalSeparator + digits;
    }
    return out;
}

Currency StrToCurr(const String& S) {
    const auto d = ReadDecimal(S, false);
    if (!d) NotACurrency(S);
    String digits = d->IntDigits + d->FracDigits;
    // If there are only zeros this erases everything, so "0E9999" is zero before its exponent
    // matters. It also makes the length checks below count significant digits.
    digits.erase(0, digits.find_first_not_of('0'));
    if (digits.empty()) return Currency();
    // The value is digits * 10^shift in ten-thousandths.
    // Any exponent past a quarter of the 64-bit range leaves the value out of range or below a
    // ten-thousandth whatever its digits, and keeps the scale arithmetic below from overflowing.
    constexpr Int64 exponentLimit = std::numeric_limits<Int64>::max() / 4;
    Int64 exponent = 0;
    if (!d->Exponent.empty()) {
        const char* first = d->Exponent.data();
        const auto [end, ec] = std::from_chars(first, first + d->Exponent.size(), exponent);
        // from_chars leaves its target unchanged when the number does not fit, so the sign alone
        // picks the limit.
        if (ec != std::errc()) exponent = d->Exponent[0] == '-' ? -exponentLimit : exponentLimit;
        exponent = std::clamp(exponent, -exponentLimit, exponentLimit);
    }
    // "1.5" has digits "15" and shift 0 - 1 + 4 = 3, giving 15000.
    const Int64 shift = exponent - static_cast<Int64>(d->FracDigits.size()) + 4;
    if (shift < 0) {
        const size_t dropped = static_cast<size_t>(-shift);
        // Only zeros may be dropped: "1.50000" loses one and passes. In "0.00001" the single digit
        // 1 would go, which the length test catches before the subtraction can wrap.
        if (dropped >= digits.size() || digits.find_first_not_of('0', digits.size() - dropped) != String::npos)
            NotACurrency(S, "Currency holds 4 decimals");
        digits.erase(digits.size() - dropped);
    } else {
        // The largest Int64 has 19 digits. Testing before the append keeps a huge exponent from
        // requesting a huge string.
        if (static_cast<Int64>(digits.size()) + shift > 19) NotACurrency(S, "out of the range of Currency");
        digits.append(static_cast<size_t>(shift), '0');
    }
    std::uint64_t magnitude = 0;
    for (char c : digits)
        if (__builtin_mul_overflow(magnitude, 10U, &magnitude) ||
            __builtin_add_overflow(magnitude, static_cast<unsigned>(c - '0'), &magnitude))
            NotACurrency(S, "out of the range of Currency");
    // The negative side reaches one step further, so -922337203685477.5808 is accepted but its
    // positive counterpart is not.
    const std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<Int64>::max()) + (d->Negative ? 1 : 0);
    if (magnitude > limit) NotACurrency(S, "out of the range of Currency");
    return Currency::FromScaled(d->Negative ? static_cast<Int64>(0 - magnitude) : static_cast<Int64>(magnitude));
}

// Value is narrowed first, so the digits are the shortest for that type: a Single 0.1 gives "0.1",
// not the longer text its Extended form would need.
String FloatToStr(Extended Value, TFloatType FloatType) {
    switch (FloatType) {
        case ftSingle:
            return ShortestText(static_cast<Single>(Value), 7);
        case ftDouble:
            return ShortestText(static_cast<Double>(Value), 15);
        case ftCurr:
            return CurrToStr(ExtendedToCurrency(Value));
        case ftExtended:
        case ftComp:
            break;
    }
    return ShortestText(Value, 18);
}

Extended StrToFloat(const String& S) { return StrToFloat(S, ftExtended); }

Extended StrToFloat(const String& S, TFloatType FloatType) {
    switch (FloatType) {
        case ftSingle:
            return ReadFloat<Single>(S, "Single");
        case ftDouble:
            return ReadFloat<Double>(S, "Double");
        // Currency rules apply here, so INF, NAN and a fifth non-zero decimal are refused.
        case ftCurr:
            return CurrencyToExtended(StrToCurr(S));
        case ftExtended:
        case ftComp:
            break;
    }
    return ReadFloat<Extended>(S, "Extended");
}
