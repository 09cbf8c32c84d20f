/*
 * Tests the conversions between numbers and text, both against tables of input and expected result
 * and by writing values out and reading them back. The conversions depend on format settings that
 * outlast a call, so a test selects a locale through Use before converting and the fixture resets
 * the settings afterwards. Currency cases are given as scaled integers, which keeps binary
 * rounding out of the expected results. Float round trips compare bits over EdgeValues, and
 * rejected input goes through ExpectConvertError, which checks the whole message.
 */
#include "rtl/FloatText.h"

#include "rtl/FormatSettings.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

// Each test states the locale it reads and writes in.
class FloatText : public ::testing::Test {
protected:
    // Runs after a failed test too, so a locale chosen by one test does not leak into the next.
    void TearDown() override { ResetFormatSettings(); }
    static void Use(const char* locale) { SetFormatSettings(FormatSettingsFor(locale)); }
};

// Takes the amount in ten-thousandths: C(12345000) is 1234.5 and C(-1) is -0.0001.
Currency C(Int64 scaled) { return Currency::FromScaled(scaled); }

// Passes only if f throws EConvertError with exactly this message. ADD_FAILURE records the missing
// error without throwing, and an exception of another type leaves this function and is reported by
// the test framework.
template <class F>
void ExpectConvertError(F f, const String& message) {
    try {
        f();
        ADD_FAILURE() << "no error, expected: " << message;
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), message);
    }
}

// Trailing zeros and a bare decimal separator are dropped, so 10000 gives "1". The two INT64
// limits have 19 digits, more than a Double can carry, so a detour through Double would show up
// here.
TEST_F(FloatText, CurrToStrIsExactInTheLocale) {
    const struct {
        const char* locale;
        Int64 scaled;
        const char* text;
    } cases[] = {
        {"en_US", 0, "0"},
        {"en_US", 12345000, "1234.5"},
        {"en_US", -1, "-0.0001"},
        {"en_US", 10000, "1"},
        {"en_US", INT64_MAX, "922337203685477.5807"},
        {"en_US", INT64_MIN, "-922337203685477.5808"},
        {"de_DE", 12345000, "1234,5"},
        {"de_DE", -1230000, "-123"},
        {"fr_FR", 12345678, "1234,5678"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.locale << " " << c.scaled);
        Use(c.locale);
        EXPECT_EQ(CurrToStr(C(c.scaled)), c.text);
    }
}

TEST_F(FloatText, StrToCurrReadsCurrToStrBackExactly) {
    // INT64_MIN has no positive counterpart in 64 bits, so a reader that collects the digits as a
    // positive Int64 and negates at the end would fail on it.
    const Int64 values[] = {0, 1, -1, 100, 9999, 10000, 12345000, 1234567891234, INT64_MAX, INT64_MIN, INT64_MIN + 1};
    for (const char* locale : {"en_US", "de_DE", "fr_FR"}) {
        Use(locale);
        for (Int64 v : values) {
            SCOPED_TRACE(testing::Message() << locale << " " << v);
            EXPECT_EQ(StrToCurr(CurrToStr(C(v))), C(v));
        }
    }
}

// What counts is the value, not the number of digits written: "-0.00010" has five decimals but the
// last is zero, and "-10000e-8" comes to -0.0001, so both give -1. A zero mantissa stays zero
// whatever its exponent. The fr_FR rows accept '.' beside ',' and skip no-break spaces at the
// ends.
TEST_F(FloatText, StrToCurrReadsPlainNumbers) {
    const struct {
        const char* locale;
        const char* text;
        Int64 scaled;
    } cases[] = {
        {"en_US", "  12.5 ", 125000},   {"en_US", "+3", 30000},          {"en_US", "-0.00010", -1},
        {"en_US", ".5", 5000},          {"en_US", "7.", 70000},          {"en_US", "1.5E3", 15000000},
        {"en_US", "1e-4", 1},           {"en_US", "-10000e-8", -1},      {"en_US", "0e999999999999", 0},
        {"de_DE", "1,25", 12500},       {"fr_FR", "1.25", 12500},        {"fr_FR", "\u00A01,25\u202F", 12500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.locale << " '" << c.text << "'");
        Use(c.locale);
        EXPECT_EQ(StrToCurr(c.text), C(c.scaled));
    }
}

// An empty reason marks text that does not parse as a number; the other rows parse but do not fit.
// "1e15" would need the scaled value 10^19, above the Int64 limit of about 9.22 * 10^18, while
// "1e-5" would need a tenth of the smallest unit.
TEST_F(FloatText, StrToCurrRejectsWhatItCannotHoldExactly) {
    Use("en_US");
    const struct {
        const char* text;
        const char* why;
    } cases[] = {
        {"", ""},
        {"abc", ""},
        {"1,5", ""},
        {"--1", ""},
        {"1.5.5", ""},
        {"1 000", ""},
        {"1e", ""},
        {"INF", ""},
        {"0.00001", ": Currency holds 4 decimals"},
        {"1e-5", ": Currency holds 4 decimals"},
        {"922337203685477.5808", ": out of the range of Currency"},
        {"-922337203685477.5809", ": out of the range of Currency"},
        {"1e15", ": out of the range of Currency"},
        // Exponents at and past the 64-bit limits, where the scale arithmetic used to overflow.
        {"1e9223372036854775807", ": out of the range of Currency"},
        {"1e9223372036854775803", ": out of the range of Currency"},
        {"-1.5e9223372036854775807", ": out of the range of Currency"},
        {"1e99999999999999999999999", ": out of the range of Currency"},
        {"1e-9223372036854775808", ": Currency holds 4 decimals"},
        {"0.5e-99999999999999999999999", ": Currency holds 4 decimals"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ExpectConvertError([&] { StrToCurr(c.text); }, QuotedStr(c.text) + " is not a valid currency value" + c.why);
    }
    Use("de_DE");
    // '.' groups the thousands here, so it is no decimal point.
    ExpectConvertError([] { StrToCurr("1.5"); }, "'1.5' is not a valid currency value");
}

// The type decides both the digits and the switch to an exponent. 0.1f widened to Extended is no
// longer 0.1L, yet as ftSingle it must still print "0.1". Plain notation ends at 10^15 for Double
// and 10^18 for Extended, and 12345678 already takes an exponent as Single. At the small end
// 0.0001 stays plain and 0.00001 does not.
TEST_F(FloatText, FloatToStrWritesTheShortestTextInTheGeneralFormat) {
    const struct {
        Extended value;
        TFloatType type;
        const char* text;
    } cases[] = {
        {0.1L, ftExtended, "0.1"},
        {0.1, ftDouble, "0.1"},
        {0.1f, ftSingle, "0.1"},
        {1.0L / 3, ftExtended, "0.33333333333333333334"},
        {1.0 / 3, ftDouble, "0.3333333333333333"},
        {1.0f / 3, ftSingle, "0.33333334"},
        {1.5e20L, ftExtended, "1.5E+20"},
        {1e15, ftDouble, "1E+15"},
        {1e14, ftDouble, "100000000000000"},
        {1e17L, ftExtended, "100000000000000000"},
        {1e18L, ftExtended, "1E+18"},
        {1234567.0f, ftSingle, "1234567"},
        {12345678.0f, ftSingle, "1.2345678E+7"},
        {0.0001, ftDouble, "0.0001"},
        {0.00001, ftDouble, "1E-5"},
        {-1.5e-7, ftDouble, "-1.5E-7"},
        {0.0, ftDouble, "0"},
        {-0.0, ftDouble, "-0"},
        {100, ftSingle, "100"},
        {std::numeric_limits<Extended>::infinity(), ftExtended, "INF"},
        {-std::numeric_limits<Double>::infinity(), ftDouble, "-INF"},
        {std::numeric_limits<Single>::quiet_NaN(), ftSingle, "NAN"},
        {FLT_TRUE_MIN, ftSingle, "1E-45"},
        {DBL_MAX, ftDouble, "1.7976931348623157E+308"},
        {LDBL_TRUE_MIN, ftExtended, "4E-4951"},
        {12.5L, ftCurr, "12.5"},
    };
    Use("en_US");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FloatToStr(c.value, c.type), c.text);
    }
    Use("de_DE");
    EXPECT_EQ(FloatToStr(-1.5e20L), "-1,5E+20");
    EXPECT_EQ(FloatToStr(1234.5, ftDouble), "1234,5");
}

// The bits that make a value, so that -0 differs from 0 and NaN equals itself.
template <class T>
bool SameBits(T a, T b) {
    // An x87 long double keeps its value in 10 bytes and the rest of its storage is padding, which
    // may differ between equal values and so must stay out of the comparison.
    constexpr size_t significant = std::is_same_v<T, long double> ? 10 : sizeof(T);
    return std::memcmp(&a, &b, significant) == 0;
}

template <class T>
std::vector<T> EdgeValues() {
    using L = std::numeric_limits<T>;
    // Besides the limits of the type, these include neighbours of critical points: L::min() -
    // L::denorm_min() is the largest denormal, the value just below 1e15 needs all its digits next
    // to Double's switch to an exponent, and 9.999999e-5 lies just under 0.0001.
    std::vector<T> values = {T(0),     -T(0),       T(1),       T(-1),           T(0.1L),     T(1) / T(3),
                             L::max(), L::lowest(), L::min(),   L::denorm_min(), -L::denorm_min(),
                             L::infinity(), -L::infinity(), L::min() - L::denorm_min(), T(123456789.1234L),
                             std::nextafter(T(1), T(2)), std::nextafter(T(1e15L), T(0)), T(1e-5L), T(9.999999e-5L)};
    // Values spread over the whole range, the same on every run.
    std::mt19937_64 bits(20240601);
    // For float and double the raw bits are used as they come, so denormals, infinities and NaNs
    // can turn up. Long double is assembled from parts, because arbitrary bits could form
    // encodings that are not valid numbers.
    for (int i = 0; i < 3000; ++i) {
        T v{};
        const std::uint64_t raw = bits();
        if constexpr (std::is_same_v<T, float>) {
            const auto r = static_cast<std::uint32_t>(raw);
            std::memcpy(&v, &r, sizeof r);
        } else if constexpr (std::is_same_v<T, double>) {
            std::memcpy(&v, &raw, sizeof raw);
        } else {
            // The 64-bit mantissa with its explicit integer bit, then sign and exponent; exponent
            // 0 (denormals) and 0x7FFF (infinities, NaNs) are among the edge values above.
            const std::uint64_t mantissa = raw | (std::uint64_t{1} << 63);
            // A second draw supplies the exponent and the sign. The remainder is at most 0x7FFD,
            // so the exponent runs from 1 to 0x7FFE, the largest finite one. The top bit of the
            // draw adds the sign bit 0x8000, giving at most 0xFFFE, which still fits 16 bits.
            const std::uint64_t more = bits();
            const auto exponent = static_cast<std::uint16_t>(1 + more % 0x7FFE + (more >> 63 ? 0x8000 : 0));
            std::memcpy(&v, &mantissa, 8);
            std::memcpy(reinterpret_cast<char*>(&v) + 8, &exponent, 2);
        }
        // NaNs are left out because the text "NAN" carries no payload, so their bits could not be
        // expected back.
        if (!std::isnan(v)) values.push_back(v);
    }
    return values;
}

template <class T>
void ExpectRoundTrip(TFloatType type) {
    for (T v : EdgeValues<T>()) {
        const String text = FloatToStr(v, type);
        SCOPED_TRACE(text);
        // The type is passed when reading as well, so the text is read for the type it was written
        // for. The shortest text of a Single identifies it only among Singles: "0.1" read as
        // Extended is a different value from 0.1f.
        const T back = static_cast<T>(StrToFloat(text, type));
        EXPECT_TRUE(SameBits(back, v)) << "read back as " << FloatToStr(back, type);
        if constexpr (std::is_same_v<T, long double>) {
            // Without a type argument the text must read as Extended.
            EXPECT_TRUE(SameBits(StrToFloat(text), v));
        }
    }
    // NaN is checked by kind rather than by bits, once for each type.
    EXPECT_TRUE(std::isnan(StrToFloat(FloatToStr(std::numeric_limits<T>::quiet_NaN(), type), type)));
}

TEST_F(FloatText, FloatToStrReadsBackToTheSameValueOfEachType) {
    for (const char* locale : {"en_US", "de_DE"}) {
        SCOPED_TRACE(locale);
        Use(locale);
        ExpectRoundTrip<Single>(ftSingle);
        ExpectRoundTrip<Double>(ftDouble);
        ExpectRoundTrip<Extended>(ftExtended);
    }
}

TEST_F(FloatText, StrToFloatReadsPlainNumbers) {
    const struct {
        const char* locale;
        const char* text;
        Extended value;
    } cases[] = {
        {"en_US", " 1.5 ", 1.5L},     {"en_US", "+2", 2},          {"en_US", "-.5", -0.5L},
        {"en_US", "3.", 3},           {"en_US", "1.5e3", 1500},    {"en_US", "1E-2", 0.01L},
        {"en_US", "-inf", -std::numeric_limits<Extended>::infinity()},
        {"en_US", "1e-6000", 0},      {"de_DE", "1,5", 1.5L},      {"de_DE", "-1,5E+3", -1500},
        {"fr_FR", "1,5", 1.5L},       {"fr_FR", "1.5", 1.5L},      {"fr_FR", "\u202F2,25\u00A0", 2.25L},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.locale << " '" << c.text << "'");
        Use(c.locale);
        EXPECT_EQ(StrToFloat(c.text), c.value);
    }
}

// The syntax is narrower than that of the C library's strtold, which accepts "0x10" and "-NAN".
// Blank text is refused as well, and in de_DE the '.' is not taken for a decimal separator.
TEST_F(FloatText, StrToFloatRejectsWhatIsNoNumber) {
    const struct {
        const char* locale;
        const char* text;
        const char* why;
    } cases[] = {
        {"en_US", "abc", ""},
        {"en_US", "", ""},
        {"en_US", "  ", ""},
        {"en_US", "1,5", ""},
        {"en_US", "1.5.5", ""},
        {"en_US", "--1", ""},
        {"en_US", "1e", ""},
        {"en_US", "1 5", ""},
        {"en_US", "0x10", ""},
        {"en_US", "-NAN", ""},
        {"de_DE", "1.5", ""},
        {"en_US", "1e5000", ": out of the range of Extended"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.locale << " '" << c.text << "'");
        Use(c.locale);
        ExpectConvertError([&] { StrToFloat(c.text); },
                           QuotedStr(c.text) + " is not a valid floating point value" + c.why);
    }
    Use("en_US");
    // Both numbers fit an Extended, so these errors depend on the type passed: Single ends near
    // 3.4 * 10^38 and Double near 1.8 * 10^308. The message names that type.
    ExpectConvertError([] { StrToFloat("1e39", ftSingle); },
                       "'1e39' is not a valid floating point value: out of the range of Single");
    ExpectConvertError([] { StrToFloat("-1e309", ftDouble); },
                       "'-1e309' is not a valid floating point value: out of the range of Double");
}

} // namespace
