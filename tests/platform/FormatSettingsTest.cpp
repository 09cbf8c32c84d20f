/*
 * Derives number and money settings from a locale name, from the environment and from values
 * installed by hand, and compares the results with fixed expectations. The settings in force
 * belong to the whole process, so tests that touch them run in a fixture that clears the locale
 * variables first and restores them at the end. Inside such a test the order is set the variables,
 * call ResetFormatSettings, then look at FormatSettings, because a changed variable has no effect
 * before a reset. The tests without the fixture pass their names and codes straight to the
 * functions.
 */
#include "rtl/FormatSettings.h"

#include "rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

// Sets the locale variables for one test and puts the user's own back afterwards.
class FormatSettingsEnvironment : public ::testing::Test {
protected:
    // Each value is copied into a String before anything is unset, since a pointer from getenv may
    // not outlive a change of the environment. A variable that was unset keeps an empty optional,
    // which differs from one set to "". After this no locale variable is left, so a test sees just
    // what it sets itself.
    void SetUp() override {
        for (auto& [name, value] : FSaved)
            if (const char* v = std::getenv(name)) value = v;
        for (auto& saved : FSaved) unsetenv(saved.first);
    }
    void TearDown() override {
        for (const auto& [name, value] : FSaved) {
            if (value) setenv(name, value->c_str(), 1);
            else unsetenv(name);
        }
        // Has to come after the variables are back; otherwise the settings of the finished test
        // would stay in force for the tests that follow.
        ResetFormatSettings();
    }

private:
    std::pair<const char*, std::optional<String>> FSaved[4] = {
        {"LC_ALL", {}}, {"LC_MONETARY", {}}, {"LC_NUMERIC", {}}, {"LANG", {}}};
};

TFormatSettings UsEnglish() { return TFormatSettings{"$", 0, 1, 2, ",", ".", ",", "."}; }

TEST(FormatSettingsFor, GivesEachLocaleItsConventions) {
    const struct {
        const char* locale;
        TFormatSettings expected;
    } cases[] = {
        {"en_US", UsEnglish()},
        // ICU's own POSIX data would write "$ 1234.50".
        {"en_US_POSIX", UsEnglish()},
        {"de_DE", {"\u20AC", 3, 8, 2, ".", ",", ".", ","}},
        {"fr_FR", {"\u20AC", 3, 8, 2, "\u202F", ",", "\u202F", ","}},
        {"en_AU", {"$", 0, 1, 2, ",", ".", ",", "."}},
        {"ja_JP", {"\uFFE5", 0, 1, 0, ",", ".", ",", "."}},
        {"de_CH", {"CHF", 2, 2, 2, "\u2019", ".", "\u2019", "."}},
        {"nl_NL", {"\u20AC", 2, 12, 2, ".", ",", ".", ","}},
        // Money and numbers differ within one locale.
        {"fr_CH", {"CHF", 3, 8, 2, "\u202F", ".", "\u202F", ","}},
        {"de_AT", {"\u20AC", 2, 9, 2, ".", ",", "\u00A0", ","}},
        // Without a country the likely one decides the currency; without a currency ICU knows,
        // the class library's default.
        {"de", {"\u20AC", 3, 8, 2, ".", ",", ".", ","}},
        {"xx_YY", UsEnglish()},
    };
    // The fields are compared one at a time so that a failure names the field as well as the
    // locale. For fr_CH, for example, the money separator is "." and the number separator ",", and
    // a mix-up shows on exactly one of the two lines.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        const TFormatSettings s = FormatSettingsFor(c.locale);
        EXPECT_EQ(s.CurrencyString, c.expected.CurrencyString);
        EXPECT_EQ(s.CurrencyFormat, c.expected.CurrencyFormat);
        EXPECT_EQ(s.NegCurrFormat, c.expected.NegCurrFormat);
        EXPECT_EQ(s.CurrencyDecimals, c.expected.CurrencyDecimals);
        EXPECT_EQ(s.CurrencyThousandSeparator, c.expected.CurrencyThousandSeparator);
        EXPECT_EQ(s.CurrencyDecimalSeparator, c.expected.CurrencyDecimalSeparator);
        EXPECT_EQ(s.ThousandSeparator, c.expected.ThousandSeparator);
        EXPECT_EQ(s.DecimalSeparator, c.expected.DecimalSeparator);
    }
}

TEST(FormatSettingsFor, RejectsWhatIsNoLocaleName) {
    // The last name is well formed for an environment variable, and the fixture tests use it
    // there, but this function refuses the encoding suffix. The caller has to take it off first.
    for (const char* name : {"", "de DE", "fr_FR!", "x", "de_DE.UTF-8"}) {
        SCOPED_TRACE(name);
        try {
            FormatSettingsFor(name);
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), QuotedStr(name) + " is not a locale name");
        }
    }
}

TEST_F(FormatSettingsEnvironment, ResetReadsTheEnvironmentBehindTheSameReference) {
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    ResetFormatSettings();
    // The reference is taken once and used across the second reset below. The address check proves
    // that a reset changes the same object in place, so code may hold on to the reference.
    const TFormatSettings& settings = FormatSettings();
    EXPECT_EQ(settings.CurrencyString, "\u20AC");
    EXPECT_EQ(settings.DecimalSeparator, ",");

    setenv("LC_ALL", "ja_JP.UTF-8", 1);
    EXPECT_EQ(settings.CurrencyString, "\u20AC") << "read once, not on every use";
    ResetFormatSettings();
    EXPECT_EQ(&FormatSettings(), &settings);
    EXPECT_EQ(settings.CurrencyString, "\uFFE5");
    // The yen has no minor unit, so the 2 left by the German settings must be replaced too.
    EXPECT_EQ(settings.CurrencyDecimals, 0);
}

TEST_F(FormatSettingsEnvironment, TakesMoneyAndNumbersFromTheirOwnCategories) {
    // LANG is the fallback for both categories and must not show here: the symbol has to be CHF
    // and not $, and the thousands separator U+202F and not a comma.
    setenv("LANG", "en_US.UTF-8", 1);
    setenv("LC_MONETARY", "de_CH.UTF-8", 1);
    setenv("LC_NUMERIC", "fr_FR.UTF-8", 1);
    ResetFormatSettings();
    EXPECT_EQ(FormatSettings().CurrencyString, "CHF");
    EXPECT_EQ(FormatSettings().CurrencyDecimalSeparator, ".");
    EXPECT_EQ(FormatSettings().DecimalSeparator, ",");
    EXPECT_EQ(FormatSettings().ThousandSeparator, "\u202F");

    // LC_ALL overrides both.
    setenv("LC_ALL", "nl_NL", 1);
    // LANG, LC_MONETARY and LC_NUMERIC are still set from above, so a full match with nl_NL shows
    // that none of them leaks through.
    ResetFormatSettings();
    EXPECT_EQ(FormatSettings(), FormatSettingsFor("nl_NL"));
}

// ICU on its own takes the data of a default locale read from LANG for any locale it has none
// for; run alone, this test is the first to ask ICU anything, so that default would be German.
TEST_F(FormatSettingsEnvironment, ALocaleWithoutDataBorrowsNoneFromLang) {
    setenv("LANG", "de_DE.UTF-8", 1);
    setenv("LC_MONETARY", "xx_YY.UTF-8", 1);
    setenv("LC_NUMERIC", "xx_YY.UTF-8", 1);
    ResetFormatSettings();
    // German data would give itself away by a decimal comma and the euro sign.
    EXPECT_EQ(FormatSettings(), UsEnglish());
    EXPECT_EQ(FormatSettingsFor("xx_YY"), UsEnglish());
}

// The environment is treated more gently than a direct call: "fr_FR!" and "de DE" raise
// EConvertError in FormatSettingsFor, but here they quietly lead to the default settings.
TEST_F(FormatSettingsEnvironment, CountsAnUnusableLocaleAsTheCLocale) {
    for (const char* value : {"C", "POSIX", "C.UTF-8", "fr_FR!", "de DE"}) {
        SCOPED_TRACE(value);
        setenv("LANG", value, 1);
        ResetFormatSettings();
        EXPECT_EQ(FormatSettings(), UsEnglish());
    }
}

TEST_F(FormatSettingsEnvironment, SetInstallsCheckedSettingsUntilTheNextReset) {
    setenv("LC_ALL", "en_US", 1);
    ResetFormatSettings();
    TFormatSettings custom = FormatSettingsFor("de_DE");
    // De_DE itself gives 8, so 14 makes the set differ from what either locale would produce,
    // while still lying in the accepted range 0 to 15.
    custom.NegCurrFormat = 14;
    SetFormatSettings(custom);
    EXPECT_EQ(FormatSettings(), custom);

    const struct {
        const char* what;
        void (*spoil)(TFormatSettings&);
        const char* message;
    } bad[] = {
        {"CurrencyFormat", [](TFormatSettings& s) { s.CurrencyFormat = 4; },
         "CurrencyFormat 4 is not one of the forms 0 to 3"},
        {"NegCurrFormat", [](TFormatSettings& s) { s.NegCurrFormat = 16; },
         "NegCurrFormat 16 is not one of the forms 0 to 15"},
        {"one separator for both", [](TFormatSettings& s) { s.CurrencyThousandSeparator = ","; },
         "The currency decimal separator ',' is also the currency thousands separator"},
        {"no decimal separator", [](TFormatSettings& s) { s.DecimalSeparator.clear(); },
         "A decimal separator must not be empty"},
    };
    // Each case starts from a fresh copy of the accepted set and spoils one field, so the message
    // can stem from that field alone. The comma in the third case clashes because the German
    // decimal separator for money is already a comma.
    for (const auto& b : bad) {
        SCOPED_TRACE(b.what);
        TFormatSettings spoilt = custom;
        b.spoil(spoilt);
        try {
            SetFormatSettings(spoilt);
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), b.message);
        }
        // The check has to be finished before anything is assigned, or a refused set would be left
        // half installed.
        EXPECT_EQ(FormatSettings(), custom) << "a refused set changes nothing";
    }

    // LC_ALL still says en_US, so the reset drops the custom set and reads that again.
    ResetFormatSettings();
    EXPECT_EQ(FormatSettings(), UsEnglish());
}

// The highest codes are 3 for positive and 15 for negative amounts; one more is an error and not a
// read past the end of a table.
TEST(FormatShapes, RefuseCodesOutOfRange) {
    EXPECT_STREQ(NegCurrFormatShape(15), "(1 $)");
    EXPECT_THROW(CurrencyFormatShape(4), ERangeError);
    EXPECT_THROW(NegCurrFormatShape(16), ERangeError);
}

} // namespace
