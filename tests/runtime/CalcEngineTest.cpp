/*
 * Exercises the calculator engine on its own, without a dialog. A small helper turns a script into
 * keys and presses them one by one on an engine; the tests then compare the text it shows with the
 * number it holds, which can differ in precision. Each case builds its own engine, so memory,
 * pending operation and error state do not pass from one case to the next. The decimal separator
 * is process-wide and is set before the keys are looked up, since both key names and display
 * depend on it.
 */
#include "QUNLYXCalcEngine.h"

#include "rtl/FormatSettings.h"
#include "rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

using namespace QUNLYXCalcEngine;

namespace {

// The display depends on the decimal separator: each test sets the one it means.
class CalcEngine : public ::testing::Test {
protected:
    void SetUp() override { UseDecimalSeparator("."); }
    // Gives back the format settings, which would otherwise stay in force for later tests in the
    // same process.
    void TearDown() override { ResetFormatSettings(); }
    static void UseDecimalSeparator(const char* separator) {
        TFormatSettings fs;
        fs.DecimalSeparator = separator;
        fs.ThousandSeparator = String(separator) == "," ? "." : ",";
        SetFormatSettings(fs);
    }
};

// Words separated by blanks: a word that names a key ("C", "CE", "Backspace", "+/-") is that key,
// any other is typed character by character ("12.5*2=").
void Keys(TCalcEngine& calc, const String& script) {
    std::istringstream words(script);
    for (String word; words >> word;) {
        // One-character words skip the name lookup and go to the loop below, where an unknown
        // character fails with a message. Longer words that name no key, such as "12.5*2=", end up
        // there too.
        if (word.size() > 1) {
            if (const auto key = CalcKeyOf(word)) {
                calc.Press(*key);
                continue;
            }
        }
        for (char c : word) {
            const auto key = CalcKeyOf(String(1, c));
            // ASSERT_TRUE leaves this helper, not the calling test, which goes on to check an
            // engine that received only part of the script.
            ASSERT_TRUE(key) << "no key for '" << c << "' in " << script;
            calc.Press(*key);
        }
    }
}

// Marks the rows of the table below that expect an error state, where there is no value to
// compare.
constexpr Extended NaN = std::numeric_limits<Extended>::quiet_NaN();

} // namespace

// Operators run from left to right: in "2+3*4=" the "*" first completes 2+3, then 5*4 gives 20.
// Repeating "=" reapplies the last step, so "2+3===" goes 5, 8, 11. Percent after "+" or "-" is a
// share of the left operand, 10% of 200 being 20, while after "*" or "/" it is a plain hundredth,
// so 50*10% is 5.
TEST_F(CalcEngine, KeySequencesShowAndHoldTheirResult) {
    const struct {
        const char* script;
        const char* display;
        Extended value;  // NaN: the calculator is in its error state
    } cases[] = {
        {"12.5*2=", "25", 25},
        {"1/3=", "0.33333333333333333334", 1.0L / 3.0L},
        {"0.1+0.2=", "0.3", 0.1L + 0.2L},
        {"2/3*3=", "2", 2},
        // Immediate execution: each operator completes the one before it.
        {"2+3*4=", "20", 20},
        {"2+3*", "5", 5},
        {"2+*3=", "6", 6},
        {"7+=", "14", 14},
        {"9-=", "0", 0},
        // = again repeats the last operation on the result; a new number starts afresh.
        {"2+3===", "11", 11},
        {"10-2==", "6", 6},
        {"2*3==", "18", 18},
        {"2+3= 7=", "7", 7},
        {"2+3= *2=", "10", 10},
        // Sign.
        {"5 +/-", "-5", -5},
        {"0 +/- 5", "-5", -5},
        {"+/- 5", "5", 5},
        {"5 +/- +/-", "5", 5},
        {"2+3= +/-", "-5", -5},
        {"5+ +/- =", "0", 0},
        {"0*5 +/- =", "0", 0},
        // Percent, as desk calculators take it.
        {"200+10%", "20", 20},
        {"200+10%=", "220", 220},
        {"100-10%=", "90", 90},
        {"50*10%=", "5", 5},
        {"50/10%=", "500", 500},
        {"50%", "0.5", 0.5L},
        // The entry shows the keys typed; its value is that text's number.
        {"1.50", "1.50", 1.5L},
        {"1.50=", "1.5", 1.5L},
        {"007", "7", 7},
        {"0.000", "0.000", 0},
        {".", "0.", 0},
        {"1..2", "1.2", 1.2L},
        {"1234567890123456789012345", "123456789012345678901", 123456789012345678901.0L},
        // Backspace edits the entry only.
        {"123 Backspace", "12", 12},
        {"1.5 Backspace", "1.", 1},
        {"1.5 Backspace Backspace", "1", 1},
        {"5 Backspace", "0", 0},
        {"5 +/- Backspace", "0", 0},
        {"2+3= Backspace", "5", 5},
        // CE clears the entry and keeps the calculation; C clears it all.
        {"2+3 CE 4=", "6", 6},
        {"2+3 CE", "0", 0},
        {"2+3 C 4=", "4", 4},
        {"2+3 C", "0", 0},
        // Errors stay until C or CE.
        {"8/0=", "Cannot divide by zero", NaN},
        {"0/0=", "Cannot divide by zero", NaN},
        {"8/0", "0", 0},
        {"8/0+", "Cannot divide by zero", NaN},
        {"8/0= 5+ Backspace +/- % =", "Cannot divide by zero", NaN},
        {"8/0= C", "0", 0},
        {"8/0= CE 5+1=", "6", 6},
        {"8/0= C =", "0", 0},
        // Memory.
        {"5 MS C 2+ MR =", "7", 7},
        {"5 M+ M+ 1 M+ MR", "11", 11},
        {"5 MS MC MR", "0", 0},
        {"5 MS 2+3= C MR", "5", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        // A fresh engine starts at 0 with empty memory, which is why "8/0= C =" can expect 0.
        TCalcEngine calc;
        Keys(calc, c.script);
        EXPECT_EQ(calc.Display(), c.display);
        // NaN is unequal to everything, itself included, so the marker has to be found with isnan
        // and cannot go through EXPECT_EQ.
        if (std::isnan(c.value)) {
            EXPECT_TRUE(calc.Failed());
        } else {
            // Stops here on an unexpected error, because Value() raises while the engine is in its
            // error state.
            ASSERT_FALSE(calc.Failed());
            // Exact equality at full precision: "0.1+0.2=" must hold the same Extended as 0.1L +
            // 0.2L, although the display rounds it to "0.3". Zeros of either sign count as equal
            // here, as in "0*5 +/- =".
            EXPECT_EQ(calc.Value(), c.value);
        }
    }
}

// A start value behaves like a result, not like typed text: a digit replaces it, Backspace leaves
// it alone, an operator takes it as left operand and the sign key negates it.
TEST_F(CalcEngine, StartsFromTheValueGiven) {
    const struct {
        Extended start;
        const char* script;
        const char* display;
        Extended value;
    } cases[] = {
        {12.5L, "", "12.5", 12.5L},
        {12.5L, "*2=", "25", 25},
        {12.5L, "3", "3", 3},
        {12.5L, "+/-", "-12.5", -12.5L},
        {12.5L, "Backspace", "12.5", 12.5L},
        {12.5L, "C", "0", 0},
        // A value that no key can type is still shown as held, and returned untouched.
        {1.0L / 3.0L, "", "0.33333333333333333334", 1.0L / 3.0L},
        {-0.0L, "", "-0", -0.0L},
        {1e300L, "", "1E+300", 1e300L},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(String(c.display) + " after " + c.script);
        TCalcEngine calc(c.start);
        Keys(calc, c.script);
        EXPECT_EQ(calc.Display(), c.display);
        EXPECT_EQ(calc.Value(), c.value);
        // -0.0 == 0.0 is true, so the sign of a negative zero needs a check of its own.
        EXPECT_EQ(std::signbit(calc.Value()), std::signbit(c.value));
    }
}

// The large start values lie close to Extended's limit of about 1.19e4932. 1e4900 times itself
// would be 1e9800, and doubling 1.1e4932 is too much as well, even when the sum is formed in
// memory by "MS M+". NaN and the infinities put the engine in its error state from the start.
TEST_F(CalcEngine, OverflowAndAStartValueThatIsNoNumberAreErrorStates) {
    const struct {
        Extended start;
        const char* script;
        const char* display;
    } cases[] = {
        {1e4900L, "*=", "Overflow"},
        {1.1e4932L, "*10=", "Overflow"},
        {-1.1e4932L, "+=", "Overflow"},
        {1.1e4932L, "MS M+", "Overflow"},
        {std::numeric_limits<Extended>::quiet_NaN(), "", "NAN"},
        {std::numeric_limits<Extended>::infinity(), "5+", "INF"},
        {-std::numeric_limits<Extended>::infinity(), "", "-INF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(String(c.display) + " after " + c.script);
        TCalcEngine calc(c.start);
        Keys(calc, c.script);
        EXPECT_TRUE(calc.Failed());
        EXPECT_EQ(calc.Display(), c.display);
        try {
            calc.Value();
            // Reached only if Value() returned. An exception of another type is not caught here
            // and fails the test by escaping.
            ADD_FAILURE() << "Value() raised nothing";
        } catch (const EInvalidOperation& e) {
            EXPECT_EQ(e.Message(), "The calculator shows '" + String(c.display) + "' and holds no value");
        }
        // CE is enough to leave the error state, whatever caused it, and the engine is back at 0.
        calc.Press(TCalcKey::ClearEntry);
        EXPECT_FALSE(calc.Failed());
        EXPECT_EQ(calc.Display(), "0");
    }
}

// EvaluatePending differs from "=" after a finished calculation: "2+3=" stays 5 where another "="
// would give 8. For "2+" it takes the 2 shown as the right operand and gives 4. It also ends the
// entry, so "1.50" is rewritten as "1.5".
TEST_F(CalcEngine, EvaluatePendingCompletesButNeverRepeats) {
    const struct {
        const char* script;
        const char* display;
    } cases[] = {
        {"2+3", "5"}, {"2+3=", "5"}, {"2+", "4"}, {"1.50", "1.5"}, {"", "0"}, {"8/0", "Cannot divide by zero"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        TCalcEngine calc;
        Keys(calc, c.script);
        calc.EvaluatePending();
        EXPECT_EQ(calc.Display(), c.display);
        // Holds after the division by zero as well: a failed evaluation leaves no operation
        // waiting.
        EXPECT_FALSE(calc.PendingOperation());
        EXPECT_FALSE(calc.Entering());
    }
}

// Input accepts the comma and the point, while the display writes the comma in both cases. Once a
// separator has been typed, further ones are ignored, so "1,,.2" is 1,2.
TEST_F(CalcEngine, WritesAndReadsTheLocaleDecimalSeparator) {
    UseDecimalSeparator(",");
    const struct {
        const char* script;
        const char* display;
        Extended value;
    } cases[] = {
        {"1,5", "1,5", 1.5L},
        {"1.5", "1,5", 1.5L},
        {"1,5*3=", "4,5", 4.5L},
        {"1/4=", "0,25", 0.25L},
        {"1,,.2", "1,2", 1.2L},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        TCalcEngine calc;
        Keys(calc, c.script);
        EXPECT_EQ(calc.Display(), c.display);
        EXPECT_EQ(calc.Value(), c.value);
    }
}

TEST_F(CalcEngine, NamesOfKeys) {
    const struct {
        const char* name;
        // Empty when the text names no key. A name has to match as a whole, so "77" is none
        // although "7" is one, and letter case does not matter, as "c" shows. Enter and Escape are
        // not keys of the engine.
        std::optional<TCalcKey> key;
    } cases[] = {
        {"7", TCalcKey::Digit7}, {".", TCalcKey::Point}, {",", std::nullopt}, {"*", TCalcKey::Multiply},
        {"\xC3\xB7", TCalcKey::Divide}, {"F9", TCalcKey::Negate}, {"Delete", TCalcKey::ClearEntry},
        {"c", TCalcKey::Clear}, {"M+", TCalcKey::MemoryAdd}, {"Enter", std::nullopt}, {"Escape", std::nullopt},
        {"", std::nullopt}, {"77", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CalcKeyOf(c.name), c.key);
    }
    // "," is a key only while it is the decimal separator, and was refused in the table above. "."
    // names the point key under both settings.
    UseDecimalSeparator(",");
    EXPECT_EQ(CalcKeyOf(","), TCalcKey::Point);
    EXPECT_EQ(CalcKeyOf("."), TCalcKey::Point);
}
