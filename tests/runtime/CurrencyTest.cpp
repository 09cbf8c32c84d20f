/*
 * Checks how amounts are written as text and read back for two fixed-point types: TQUNCurrency, a
 * 32-bit count of hundredths, and Currency, a 64-bit count of ten-thousandths. Most tests walk a
 * table: a row puts format settings in force, from a locale or by hand, then one amount or text
 * goes through the conversions and the result or the error's wording is compared. The settings,
 * LC_ALL and QUNUseCurrencySymbol belong to the whole process, so tests that change them use the
 * CurrencyText fixture, which restores them. Where one row serves both types, the hundredths are
 * multiplied by 100 to get the ten-thousandths.
 */
#include "QUNLYXCurr.h"

#include "rtl/FloatText.h"
#include "rtl/FormatSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using namespace QUNLYXCurr;

namespace {

// The type has the kind and range of a 32-bit integer, yet its type information must be a separate
// object from Longint's, and asking twice must give the same one. The first check reads the symbol
// switch as it stands at start-up, so any test that changes the switch has to restore it.
TEST(QUNCurrencyType, StartsWithTheSymbolOnAndHasTypeInformationOfItsOwn) {
    EXPECT_TRUE(QUNUseCurrencySymbol);
    const TTypeInfo* t = TypeInfo<TQUNCurrency>();
    EXPECT_NE(t, TypeInfo<Longint>());
    EXPECT_EQ(t, TypeInfo<TQUNCurrency>());
    EXPECT_EQ(t->Kind, tkInteger);
    EXPECT_EQ(t->Name, "TQUNCurrency");
    EXPECT_EQ(t->OrdType, otSLong);
    EXPECT_EQ(t->MinValue, INT32_MIN);
    EXPECT_EQ(t->MaxValue, INT32_MAX);
}

// Puts the user's locale into LC_ALL for a test, and the user's own locale and symbol setting
// back afterwards.
class CurrencyText : public ::testing::Test {
protected:
    void SetUp() override {
        // The value is copied because the pointer from getenv need not survive a later setenv. If
        // the variable is not set, the optional stays empty, which is not the same as an empty
        // string.
        if (const char* v = std::getenv("LC_ALL")) FSavedLocale = v;
        FSavedSymbol = QUNUseCurrencySymbol;
    }
    // The environment goes back first and the settings are reset after it, the same order as in
    // Use, so that the reset finds the user's own locale. A variable that was not set before is
    // removed again, not left empty.
    void TearDown() override {
        if (FSavedLocale) setenv("LC_ALL", FSavedLocale->c_str(), 1);
        else unsetenv("LC_ALL");
        ResetFormatSettings();
        QUNUseCurrencySymbol = FSavedSymbol;
    }
    // Switches the locale in two steps: the variable is set, here de_DE becoming de_DE.UTF-8, and
    // then the settings are reset so that they follow it.
    static void Use(const char* locale) {
        setenv("LC_ALL", (String(locale) + ".UTF-8").c_str(), 1);
        ResetFormatSettings();
    }

private:
    std::optional<String> FSavedLocale;
    bool FSavedSymbol = true;
};

// Cents takes hundredths and Scaled ten-thousandths, so Cents(123450) and Scaled(12345000) are
// both 1234.50.
TQUNCurrency Cents(Longint v) { return static_cast<TQUNCurrency>(v); }
Currency Scaled(Int64 v) { return Currency::FromScaled(v); }

enum TKind { Cur, QUN };

// Picks the overload by type and the grouped or ungrouped form by flag. Values of kind QUN are
// narrowed to 32 bits, so rows of that kind must stay within the range of Longint.
String Format(TKind kind, Int64 value, bool grouped) {
    if (kind == QUN) {
        const TQUNCurrency cents = Cents(static_cast<Longint>(value));
        return grouped ? Currency2CEStr(cents) : Currency2EStr(cents);
    }
    return grouped ? Currency2CEStr(Scaled(value)) : Currency2EStr(Scaled(value));
}

TEST_F(CurrencyText, FormatsInTheLocaleForm) {
    // Currency has four decimals but drops trailing zeros down to the locale's usual number:
    // 12345000 gives 1234.50 in en_US and 1234.5 in ja_JP, while 123456789 keeps all four as
    // 12345.6789. TQUNCurrency shows both decimals or, in ja_JP with whole amounts, none.
    // INT64_MIN is included because its magnitude does not fit a positive Int64, so it cannot be
    // formatted by simply negating it.
    const struct {
        const char* locale;
        TKind kind;
        Int64 value;  // cents for QUN, ten-thousandths for Cur
        const char* withSymbolE;
        const char* withSymbolCE;
        const char* plainE;
        const char* plainCE;
    } cases[] = {
        {"en_US", Cur, 12345000, "$1234.50", "$1,234.50", "1234.50", "1,234.50"},
        {"en_US", Cur, -1, "-$0.0001", "-$0.0001", "-0.0001", "-0.0001"},
        {"en_US", Cur, 123456789, "$12345.6789", "$12,345.6789", "12345.6789", "12,345.6789"},
        {"en_US", Cur, INT64_MIN, "-$922337203685477.5808", "-$922,337,203,685,477.5808", "-922337203685477.5808",
         "-922,337,203,685,477.5808"},
        {"en_US", QUN, -123450, "-$1234.50", "-$1,234.50", "-1234.50", "-1,234.50"},
        {"en_US", QUN, 0, "$0.00", "$0.00", "0.00", "0.00"},
        {"en_US", QUN, 100000, "$1000.00", "$1,000.00", "1000.00", "1,000.00"},
        {"de_DE", Cur, 12345000, "1234,50 €", "1.234,50 €", "1234,50", "1.234,50"},
        {"de_DE", QUN, -123450, "-1234,50 €", "-1.234,50 €", "-1234,50", "-1.234,50"},
        {"fr_FR", Cur, 123456789000, "12345678,90 €", "12\u202F345\u202F678,90 €", "12345678,90",
         "12\u202F345\u202F678,90"},
        {"fr_FR", QUN, -5, "-0,05 €", "-0,05 €", "-0,05", "-0,05"},
        // The yen has no decimals, but a value that has some keeps them.
        {"ja_JP", QUN, 123400, "\uFFE51234", "\uFFE51,234", "1234", "1,234"},
        {"ja_JP", QUN, 123450, "\uFFE51234.50", "\uFFE51,234.50", "1234.50", "1,234.50"},
        {"ja_JP", QUN, -5, "-\uFFE50.05", "-\uFFE50.05", "-0.05", "-0.05"},
        {"ja_JP", Cur, 12340000, "\uFFE51234", "\uFFE51,234", "1234", "1,234"},
        {"ja_JP", Cur, 12345000, "\uFFE51234.5", "\uFFE51,234.5", "1234.5", "1,234.5"},
        {"de_CH", QUN, -123450, "CHF-1234.50", "CHF-1\u2019234.50", "-1234.50", "-1\u2019234.50"},
        {"de_CH", QUN, 123450, "CHF 1234.50", "CHF 1\u2019234.50", "1234.50", "1\u2019234.50"},
        {"nl_NL", QUN, -123450, "€ -1234,50", "€ -1.234,50", "-1234,50", "-1.234,50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.locale << (c.kind == QUN ? " TQUNCurrency " : " Currency ") << c.value);
        // The locale is set before the switch is turned on and off, so the four texts of a row
        // differ only in symbol and grouping.
        Use(c.locale);
        QUNUseCurrencySymbol = true;
        EXPECT_EQ(Format(c.kind, c.value, false), c.withSymbolE);
        EXPECT_EQ(Format(c.kind, c.value, true), c.withSymbolCE);
        QUNUseCurrencySymbol = false;
        EXPECT_EQ(Format(c.kind, c.value, false), c.plainE);
        EXPECT_EQ(Format(c.kind, c.value, true), c.plainCE);
    }
}

TEST_F(CurrencyText, WritesAndReadsEveryPositionOfSymbolAndSign) {
    // The code is the position number from the format settings, 0 to 3 for positive amounts and 0
    // to 15 for negative ones. With the symbol off, the symbol goes together with its space, but
    // the sign keeps its side: code 10 turns "1,234.50 kr-" into "1,234.50-", and the codes with
    // parentheses keep them.
    const struct {
        Byte code;
        bool negative;
        const char* withSymbol;
        const char* plain;
    } cases[] = {
        {0, false, "kr1,234.50", "1,234.50"},     {1, false, "1,234.50kr", "1,234.50"},
        {2, false, "kr 1,234.50", "1,234.50"},    {3, false, "1,234.50 kr", "1,234.50"},
        {0, true, "(kr1,234.50)", "(1,234.50)"},  {1, true, "-kr1,234.50", "-1,234.50"},
        {2, true, "kr-1,234.50", "-1,234.50"},    {3, true, "kr1,234.50-", "1,234.50-"},
        {4, true, "(1,234.50kr)", "(1,234.50)"},  {5, true, "-1,234.50kr", "-1,234.50"},
        {6, true, "1,234.50-kr", "1,234.50-"},    {7, true, "1,234.50kr-", "1,234.50-"},
        {8, true, "-1,234.50 kr", "-1,234.50"},   {9, true, "-kr 1,234.50", "-1,234.50"},
        {10, true, "1,234.50 kr-", "1,234.50-"},  {11, true, "kr 1,234.50-", "1,234.50-"},
        {12, true, "kr -1,234.50", "-1,234.50"},  {13, true, "1,234.50- kr", "1,234.50-"},
        {14, true, "(kr 1,234.50)", "(1,234.50)"}, {15, true, "(1,234.50 kr)", "(1,234.50)"},
    };
    Use("en_US");
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.negative ? "NegCurrFormat " : "CurrencyFormat ") << int(c.code));
        // Starts from fresh en_US settings for each row, so a code set by an earlier row does not
        // linger.
        TFormatSettings s = FormatSettingsFor("en_US");
        s.CurrencyString = "kr";
        (c.negative ? s.NegCurrFormat : s.CurrencyFormat) = c.code;
        SetFormatSettings(s);
        const Longint cents = c.negative ? -123450 : 123450;
        QUNUseCurrencySymbol = true;
        EXPECT_EQ(Currency2CEStr(Cents(cents)), c.withSymbol);
        // The same amount in the finer unit, -123450 * 100 = -12345000 for a negative row, must
        // give the same text.
        EXPECT_EQ(Currency2CEStr(Scaled(cents * 100)), c.withSymbol);
        QUNUseCurrencySymbol = false;
        EXPECT_EQ(Currency2CEStr(Cents(cents)), c.plain);
        // The symbol is switched off at this point, yet the text with the symbol must read as
        // well: the switch governs writing only.
        for (const char* text : {c.withSymbol, c.plain}) {
            EXPECT_EQ(Str2QUNCurrency(text), Cents(cents)) << text;
            EXPECT_EQ(Str2Currency(text), Scaled(cents * 100)) << text;
        }
    }
}

TEST_F(CurrencyText, ReadsBackWhatItWrites) {
    // Both ends of each range are included, since the lowest value has no positive counterpart and
    // a reader that builds the magnitude first could overflow on it.
    const Longint cents[] = {0, 1, -1, 100, -100, 123456, -99999, INT32_MAX, INT32_MIN};
    const Int64 scaled[] = {0, 1, -1, 100, -100, 10000, -10000, 1234567891234, -1234567891234, INT64_MAX, INT64_MIN};
    for (const char* locale : {"en_US", "de_DE", "fr_FR", "ja_JP", "de_CH", "nl_NL"}) {
        Use(locale);
        for (bool symbol : {true, false}) {
            // Each value is written with and without the symbol, grouped and ungrouped, under
            // locales that differ in separators, symbol position and sign position. The reader has
            // to undo all of these forms using only the settings in force.
            QUNUseCurrencySymbol = symbol;
            for (Longint v : cents) {
                for (const String& text : {Currency2EStr(Cents(v)), Currency2CEStr(Cents(v))}) {
                    SCOPED_TRACE(testing::Message() << locale << " " << v << " '" << text << "'");
                    EXPECT_EQ(Str2QUNCurrency(text), Cents(v));
                }
            }
            for (Int64 v : scaled) {
                const Currency value = Scaled(v);
                // CurrToStr is a third way of writing a Currency, and its text must be readable
                // here too.
                for (const String& text : {Currency2EStr(value), Currency2CEStr(value), CurrToStr(value)}) {
                    SCOPED_TRACE(testing::Message() << locale << " " << v << " '" << text << "'");
                    EXPECT_EQ(Str2Currency(text), Scaled(v));
                }
            }
        }
    }
}

TEST_F(CurrencyText, ReadsWhatAUserTypes) {
    // The locale decides what a point means: "€1.234" in de_DE is 1234 euros, 123400 cents,
    // because the point groups there, while "1234.5" in fr_FR and de_CH has a decimal point. Plain
    // and no-break spaces stand in for the narrow space of fr_FR, and a straight apostrophe for
    // the curly one of de_CH. "1.230" is accepted as 123 cents because the digit beyond the second
    // decimal is a zero.
    const struct {
        const char* locale;
        const char* text;
        Longint cents;
    } cases[] = {
        {"en_US", "1234.5", 123450},        {"en_US", "-12", -1200},            {"en_US", "+3", 300},
        {"en_US", "  $ 5  ", 500},          {"en_US", "5$", 500},               {"en_US", "5 $", 500},
        {"en_US", "($1,234.50)", -123450},  {"en_US", "1,234.50-", -123450},    {"en_US", "-$5", -500},
        {"en_US", "$-5", -500},             {"en_US", "5-$", -500},             {"en_US", "\u22125", -500},
        {"en_US", "1.230", 123},            {"en_US", ".5", 50},                {"en_US", "7.", 700},
        {"en_US", "$.5", 50},               {"en_US", "-0", 0},                 {"en_US", "1,234,567.89", 123456789},
        {"en_US", "(.5)", -50},             {"en_US", "($.5)", -50},            {"en_US", "(.5$)", -50},
        {"en_US", "007", 700},              {"en_US", "-21474836.48", INT32_MIN},
        {"de_DE", "1.234,50 €", 123450},    {"de_DE", "1234,5", 123450},        {"de_DE", "€1.234", 123400},
        {"de_DE", "-1,5", -150},            {"de_DE", "1.234.567", 123456700},
        {"fr_FR", "1\u202F234,50 €", 123450}, {"fr_FR", "1 234,50 €", 123450},
        {"fr_FR", "1\u00A0234,50\u00A0€", 123450}, {"fr_FR", "1234.5", 123450},
        {"de_CH", "CHF-1\u2019234.50", -123450}, {"de_CH", "CHF 1'234.50", 123450}, {"de_CH", "1234.5 CHF", 123450},
        {"de_CH", "chf 5", 500},
        // The symbol in any case, also beyond ASCII.
        {"pl_PL", "5 zł", 500},             {"pl_PL", "5 Zł", 500},             {"pl_PL", "5 ZŁ", 500},
        {"pl_PL", "-1 234,50 ZŁ", -123450}, {"pt_AO", "5 Kz", 500},        {"pt_AO", "5 KZ", 500},
        {"pt_AO", "kz 5", 500},
        {"nl_NL", "€ -1.234,50", -123450},  {"nl_NL", "(€ 5)", -500},
        {"ja_JP", "\uFFE51,234", 123400},   {"ja_JP", "-\uFFE50.05", -5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.locale << " '" << c.text << "'");
        Use(c.locale);
        EXPECT_EQ(Str2QUNCurrency(c.text), Cents(c.cents));
        // Widened before multiplying: 123456789 cents times 100 is 12345678900, more than 32 bits
        // hold.
        EXPECT_EQ(Str2Currency(c.text), Scaled(Int64{c.cents} * 100));
    }
}

TEST_F(CurrencyText, RejectsTextThatIsNoAmountOfTheType) {
    // The reason is compared word for word, so rows with several faults also fix which one is
    // reported. In en_US "1.234" has correct syntax but a third decimal that is not zero, so the
    // type's limit is named. In de_DE "1.5" fails earlier, as a thousands group of one digit. At
    // the range's edge, 21474836.48 is one cent too much, although the same amount with a minus
    // sign is the lowest value.
    const struct {
        const char* locale;
        TKind kind;
        const char* text;
        const char* why;
    } cases[] = {
        {"en_US", QUN, "", "the text is empty"},
        {"en_US", Cur, " \u00A0 ", "the text is empty"},
        {"en_US", QUN, "$", "it has no digits"},
        {"en_US", Cur, "abc", "it has no digits"},
        {"en_US", QUN, "--5", "it has two signs"},
        {"en_US", QUN, "-5-", "it has two signs"},
        {"en_US", Cur, "(-5)", "it has two signs"},
        {"en_US", QUN, "+-5", "it has two signs"},
        {"en_US", QUN, "(5", "unbalanced parentheses"},
        {"en_US", Cur, "5)", "unbalanced parentheses"},
        {"en_US", QUN, "$5$", "it has two currency symbols"},
        {"en_US", QUN, "1.234,5", "misplaced separator"},
        {"en_US", Cur, "1.2.3", "misplaced separator"},
        {"en_US", QUN, "1,,234", "misplaced separator"},
        {"en_US", QUN, "1,.5", "misplaced separator"},
        {"en_US", QUN, "1,2345", "a thousands group must have three digits"},
        {"en_US", Cur, "12,34", "a thousands group must have three digits"},
        {"en_US", QUN, "1234,567", "a thousands group must have three digits"},
        {"en_US", QUN, "1234,5x67", "unexpected 'x'"},  // a stray character is named before a group
        {"en_US", QUN, "12x4", "unexpected 'x'"},
        {"en_US", QUN, "1 234", "unexpected ' '"},
        {"en_US", QUN, "€5", "unexpected '€'"},
        {"en_US", QUN, "5$)", "unbalanced parentheses"},
        {"en_US", QUN, "(5)$", "unexpected '$'"},
        {"en_US", QUN, "\xFF" "5", "it is not UTF-8 text"},
        {"en_US", QUN, "1.234", "TQUNCurrency holds 2 decimals"},
        {"en_US", Cur, "0.00001", "Currency holds 4 decimals"},
        {"en_US", QUN, "21474836.48", "out of the range of TQUNCurrency (-21474836.48 to 21474836.47)"},
        {"en_US", QUN, "-21,474,836.49", "out of the range of TQUNCurrency (-21474836.48 to 21474836.47)"},
        {"en_US", Cur, "922337203685477.5808",
         "out of the range of Currency (-922337203685477.5808 to 922337203685477.5807)"},
        {"en_US", Cur, "-99999999999999999999999",
         "out of the range of Currency (-922337203685477.5808 to 922337203685477.5807)"},
        {"de_DE", QUN, "1.5", "a thousands group must have three digits"},
        {"de_DE", QUN, "5 EUR", "unexpected 'E'"},
        {"de_DE", QUN, "1,234.5", "misplaced separator"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.locale << " '" << c.text << "'");
        Use(c.locale);
        try {
            if (c.kind == QUN) Str2QUNCurrency(c.text);
            else Str2Currency(c.text);
            // Reached only when the text was accepted. Errors of another type are not caught below
            // and fail the test on their own.
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), QuotedStr(c.text) + " is not a valid currency value: " + c.why);
        }
    }
}

// A typed amount is short, but a pasted one need not be: every length reads alike, around the
// length a parse keeps on the stack too, and the digits are counted however many there are.
TEST_F(CurrencyText, ReadsTextsOfAnyLength) {
    Use("de_DE");
    // Four bytes, a space and the three of the euro sign, so 59 spaces, one digit and this suffix
    // make 64 bytes, and one more space makes 65.
    const String euro = " \u20AC";
    // Padding zeros must not count towards the range or the decimals: a hundred before 1234,5 and
    // eighty after it still give 12345000, and the last row still reaches INT64_MAX exactly.
    const struct {
        String text;
        Int64 scaled;
    } cases[] = {
        {String(59, ' ') + "5" + euro, 50000},        // 64 bytes
        {String(60, ' ') + "5" + euro, 50000},        // 65
        {String(61, ' ') + "-5" + euro, -50000},
        {String(100, '0') + "1234,5" + String(80, '0') + euro, 12345000},
        {"0,1234" + String(200, '0'), 1234},
        {String(120, '0') + "922337203685477,5807", INT64_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Str2Currency(c.text), Scaled(c.scaled));
    }
    // The fault lies far into each text, so the reader has to look at all of it: the 1 after
    // ninety decimal zeros still counts as a decimal too many, and thirty nines must be reported
    // as out of range rather than wrap around. The limits in the message are written with a point
    // although the locale is de_DE.
    const struct {
        String text;
        const char* why;
    } errors[] = {
        {String(80, '0') + "1,00001", "Currency holds 4 decimals"},
        {"1," + String(90, '0') + "1", "Currency holds 4 decimals"},
        {String(30, '9') + ",5", "out of the range of Currency (-922337203685477.5808 to 922337203685477.5807)"},
        {String(70, '1') + "x", "unexpected 'x'"},
        {String(70, '5') + "\xFF", "it is not UTF-8 text"},
    };
    for (const auto& c : errors) {
        SCOPED_TRACE(c.text);
        try {
            Str2Currency(c.text);
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), QuotedStr(c.text) + " is not a valid currency value: " + c.why);
        }
    }
}

// "1.2300" has four decimals, but the last two are zeros, so it is 123 cents exactly. The other
// rows read the ends of the ranges: the lowest Currency is accepted although the same digits
// without the minus sign are out of range.
TEST_F(CurrencyText, KeepsZerosBeyondTheTypeOnlyWhenTheyAreZeros) {
    Use("en_US");
    EXPECT_EQ(Str2QUNCurrency("1.2300"), Cents(123));
    EXPECT_EQ(Str2Currency("0.123400"), Scaled(1234));
    EXPECT_EQ(Str2Currency("-922337203685477.5808"), Scaled(INT64_MIN));
    EXPECT_EQ(Str2QUNCurrency("21,474,836.47"), Cents(INT32_MAX));
}

// Settings made by hand, the symbol aside those of the defaults (en_US's): no locale is read.
void UseSymbol(const char* symbol) {
    TFormatSettings s;
    s.CurrencyString = symbol;
    SetFormatSettings(s);
}

TEST_F(CurrencyText, ReadsWhatAUserTypesWithTheSymbolOfTheSettings) {
    const struct {
        const char* symbol;
        const char* text;
        Longint cents;
    } cases[] = {
        // Without a symbol, every sign still reads (and nothing waits for an empty symbol).
        {"", "-5", -500},     {"", "(5)", -500},    {"", "5-", -500},      {"", " 5 ", 500},
        // The symbol's case folds on both sides of the ASCII letters' range.
        {"Ar", "5 ar", 500},  {"Ar", "5 AR", 500},  {"Ar", "aR5", 500},    {"Ar", "-Ar 5", -500},
        // A symbol that is not UTF-8 is none; the number still reads.
        {"\xA4", "5", 500},   {"\xA4", "(5)", -500},
        // Bidirectional marks around a sign are invisible and skipped.
        {"$", "\u061C-5", -500}, {"$", "\u200E-5", -500}, {"$", "-\u200F5", -500}, {"$", "\u200F-\u200E$5", -500},
        {"$", "5\u200E-\u061C", -500}, {"$", "(\u061C5\u200F)", -500}, {"$", "\u200E$\u200F5", 500},
    };
    // The symbol is set anew for each row and the same text goes to both readers, so the symbol
    // and sign rules are held to be the same for the two types.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "symbol '" << c.symbol << "', '" << c.text << "'");
        UseSymbol(c.symbol);
        EXPECT_EQ(Str2QUNCurrency(c.text), Cents(c.cents));
        EXPECT_EQ(Str2Currency(c.text), Scaled(Int64{c.cents} * 100));
    }
}

TEST_F(CurrencyText, NamesTheCharacterItRejectsWhole) {
    const struct {
        const char* symbol;
        const char* text;
        const char* why;
    } cases[] = {
        {"$", "$(5)", "unexpected '('"},  // the parenthesis opens before everything else
        {"", "5 $", "unexpected '$'"},    // without a symbol '$' is none
        // Only letters fold: '@' and '[' are 0x20 below '`' and '{' as 'A' is below 'a'.
        {"`r", "5 @r", "unexpected '@'"}, {"{", "5 [", "unexpected '['"}, {"Ar", "5 a", "unexpected 'a'"},
        {"\xA4", "5 \u00A4", "unexpected '\u00A4'"},
        {"\xA4", "5 \xA4", "it is not UTF-8 text"},
        // Characters of two, three and four bytes, at each edge of their length.
        {"$", "5\u00E9", "unexpected '\u00E9'"},
        {"$", "5\u07FF", "unexpected '\u07FF'"},
        {"$", "\u08005", "unexpected '\u0800'"},
        {"$", "1\uFFFD2", "unexpected '\uFFFD'"},
        {"$", "1\U0001F6002", "unexpected '\U0001F600'"},
        {"$", "\U0001F6005", "unexpected '\U0001F600'"},
        {"$", "5\U0010FFFD", "unexpected '\U0010FFFD'"},
        // Byte runs that decode to a character but are not UTF-8: an overlong '5' is no digit.
        {"$", "5\xC0\xB5", "it is not UTF-8 text"},
        {"$", "5\xE0\x80\xB5", "it is not UTF-8 text"},
        {"$", "5\xF0\x80\x80\xB5", "it is not UTF-8 text"},
        {"$", "5\xED\xA0\x80", "it is not UTF-8 text"},  // a surrogate
        {"$", "5\xF4\x90\x80\x80", "it is not UTF-8 text"},  // beyond U+10FFFF
        {"$", "5\xF8\x88\x80\x80\x80", "it is not UTF-8 text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "symbol '" << c.symbol << "', '" << c.text << "'");
        UseSymbol(c.symbol);
        // Both types must give the same reason, as these texts fail on a character or on their
        // encoding and not on a limit of the type.
        for (TKind kind : {QUN, Cur}) {
            try {
                if (kind == QUN) Str2QUNCurrency(c.text);
                else Str2Currency(c.text);
                ADD_FAILURE() << "no error";
            } catch (const EConvertError& e) {
                EXPECT_EQ(e.Message(), QuotedStr(c.text) + " is not a valid currency value: " + c.why);
            }
        }
    }
}

// The reader of one symbol is kept for the settings that have it; a symbol that merely begins
// the same way is other settings.
TEST_F(CurrencyText, ReadsWithTheSymbolOfTheSettingsInForceNow) {
    // The order of the steps is the test. After "kr" has been used, going back to "k" must refuse
    // "5 kr", and the next step must refuse "5 k" under "kr"; a reader kept from the step before
    // would accept them. The empty symbol is also placed between two uses of "k", where a leftover
    // reader would still take the k.
    const struct {
        const char* symbol;
        const char* text;
        std::optional<Longint> cents;  // nullopt: refused
    } steps[] = {
        {"k", "5 k", 500},   {"kr", "5 kr", 500}, {"k", "5 kr", std::nullopt}, {"kr", "5 k", std::nullopt},
        {"kr", "kr 7", 700}, {"k", "k 7", 700},   {"", "5 k", std::nullopt},   {"k", "-5 k", -500},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << "symbol '" << s.symbol << "', '" << s.text << "'");
        UseSymbol(s.symbol);
        // An empty optional means that the text must be refused; any amount, zero included, would
        // mean that it must be read.
        if (s.cents) {
            EXPECT_EQ(Str2QUNCurrency(s.text), Cents(*s.cents));
        } else {
            EXPECT_THROW(Str2QUNCurrency(s.text), EConvertError);
        }
    }
}

} // namespace
