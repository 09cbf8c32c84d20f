/*
 * Checks three non-visual components: process-wide options, descriptive statistics and a
 * calculator dialog. The option tests cover when TQUNGlobalSettings passes its properties on to
 * the variables of the currency and convertor modules: at once when set, again after loading, and
 * not while designing. The statistics tests compare results with values worked out by hand and
 * then check the errors for too little or unusable data. Raised turns an exception into text, so
 * class and message can be compared together, and Close compares floating-point results within a
 * tolerance.
 */
#include "QUNLYXNonVis.h"

#include "QUNLYXCalc.h"
#include "QUNLYXConvertors.h"
#include "QUNLYXCurr.h"
#include "rtl/ScopedValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <optional>

using namespace QUNLYXNonVis;

namespace {

// Gives "ClassName: message" for an Exception and a fixed text when the action returns, so a
// missing error shows up as an ordinary mismatch. Exceptions of other types pass through to the
// test.
String Raised(const std::function<void()>& action) {
    try {
        action();
    } catch (const Exception& e) {
        return e.ClassName() + ": " + e.Message();
    }
    return "nothing raised";
}

::testing::AssertionResult Close(Extended actual, Extended expected, Extended relative = 1e-17L) {
    // The tolerance scales with the expected value: 30 with a relative 1e-15 allows 3e-14. An
    // expected zero would scale it to nothing, so a fixed 1e-17 applies there and the relative
    // argument is ignored.
    const Extended tolerance = expected == 0 ? 1e-17L : std::fabs(expected) * relative;
    // A NaN result fails this comparison and so is reported as a failure.
    if (std::fabs(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
    char buf[128];
    std::snprintf(buf, sizeof buf, "got %.21Lg, expected %.21Lg", actual, expected);
    return ::testing::AssertionFailure() << buf;
}

// The process-wide options a TQUNGlobalSettings writes, put back after each test.
class GlobalSettings : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so these members set a known starting
    // point before the body runs and restore the old values when the object is destroyed.
    ScopedValue<Boolean> FKeepCurrencySymbol{QUNLYXCurr::QUNUseCurrencySymbol, true};
    ScopedValue<Boolean> FKeepUnitSymbols{QUNLYXConvertors::QUNShowUnitSymbols, true};
    // Four matches the component's own default, which the tests below rely on when they expect the
    // variable to be untouched or back at its default.
    ScopedValue<Byte> FKeepDecimals{QUNLYXConvertors::QUNDefaultDecimals, Byte{4}};
};

} // namespace

// Creates each component from its class reference alone, without naming the type at the call, and
// checks that it has the requested class and registers with its owner. Nothing here deletes the
// components; they are left to the owner.
TEST(NonVis, EveryClassIsCreatableWithAnOwner) {
    TComponent owner(nullptr);
    for (TClass cls : {ClassRef<TQUNGlobalSettings>(), ClassRef<TQUNDescStats>(), ClassRef<TQUNCalculator>()}) {
        SCOPED_TRACE(cls->ClassName());
        TComponent* c = CreateComponent(cls, &owner);
        EXPECT_EQ(c->ClassType(), cls);
        EXPECT_EQ(c->Owner(), &owner);
    }
    EXPECT_EQ(owner.ComponentCount(), 3);
}

TEST(NonVis, PublishedPropertiesReadAndWrite) {
    TComponent owner(nullptr);
    // Designing, so the global settings keep their hands off the process-wide variables.
    owner.SetDesigning(true);
    const struct {
        TClass cls;
        const char* name;
        TTypeKind kind;
        // Text lets one table serve ordinals, floats and strings; the kind column decides how it
        // is converted. A Boolean property appears as the ordinal 0 or 1.
        String initial, written;  // ordinals and floats as decimal text
        // Empty for a property that declares no default, as for the calculator's Value and Title.
        std::optional<Int64> stored;  // the default that is not stored
    } cases[] = {
        {ClassRef<TQUNGlobalSettings>(), "UseCurrencySymbol", tkEnumeration, "1", "0", 1},
        {ClassRef<TQUNGlobalSettings>(), "ShowUnitSymbols", tkEnumeration, "1", "0", 1},
        {ClassRef<TQUNGlobalSettings>(), "ConvertorDecimals", tkInteger, "4", "9", 4},
        {ClassRef<TQUNDescStats>(), "Population", tkEnumeration, "0", "1", 0},
        {ClassRef<TQUNCalculator>(), "Value", tkFloat, "0", "2.5", std::nullopt},
        {ClassRef<TQUNCalculator>(), "Title", tkLString, "QUN Calc", "Mortgage", std::nullopt},
        {ClassRef<TQUNCalculator>(), "Option", tkInteger, "4", "7", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(String(c.cls->ClassName()) + "." + c.name);
        TComponent* obj = CreateComponent(c.cls, &owner);
        // Marks the component itself, so the test does not depend on a new component taking the
        // state over from its owner.
        obj->SetDesigning(true);
        const TPropInfo* prop = GetPropInfo(obj, c.name);
        // Stops the test here, because the pointer is dereferenced in the lines that follow.
        ASSERT_NE(prop, nullptr);
        EXPECT_EQ(prop->Default, c.stored);
        const TTypeKind kind = prop->PropType()->Kind;
        // Here tkLString only means "some string kind": the check accepts whatever IsStringKind
        // does, unlike the other branches, which want the exact kind.
        if (c.kind == tkLString) {
            EXPECT_TRUE(IsStringKind(kind));
            EXPECT_EQ(GetStrProp(obj, prop), c.initial);
            SetStrProp(obj, prop, c.written);
            EXPECT_EQ(GetStrProp(obj, prop), c.written);
        } else if (c.kind == tkFloat) {
            EXPECT_EQ(kind, tkFloat);
            // Exact comparison is sound because 0 and 2.5 have exact binary representations.
            EXPECT_EQ(GetFloatProp(obj, prop), std::stold(c.initial));
            SetFloatProp(obj, prop, std::stold(c.written));
            EXPECT_EQ(GetFloatProp(obj, prop), std::stold(c.written));
        } else {
            EXPECT_EQ(kind, c.kind);
            EXPECT_EQ(GetOrdProp(obj, prop), StrToInt64(c.initial));
            SetOrdProp(obj, prop, StrToInt64(c.written));
            EXPECT_EQ(GetOrdProp(obj, prop), StrToInt64(c.written));
        }
    }
}

// This component is neither loading nor being designed, so each setter must write through to its
// variable at once, with no further call.
TEST_F(GlobalSettings, OptionsReachTheRuntimeWhenSet) {
    TQUNGlobalSettings settings(nullptr);
    settings.SetUseCurrencySymbol(false);
    settings.SetShowUnitSymbols(false);
    settings.SetConvertorDecimals(2);
    EXPECT_FALSE(QUNLYXCurr::QUNUseCurrencySymbol);
    EXPECT_FALSE(QUNLYXConvertors::QUNShowUnitSymbols);
    EXPECT_EQ(QUNLYXConvertors::QUNDefaultDecimals, 2);

    // What they do there: a convertor made now starts with two decimals and shows no unit.
    QUNLYXConvertors::TQUNDistConvertor conv(nullptr);
    conv.SetFromUnit(QUNLYXConvertors::duMile);
    conv.SetToUnit(QUNLYXConvertors::duKilometre);
    EXPECT_EQ(conv.Decimals(), 2);
    // No value is assigned, so the text also depends on the convertor starting at 1: one mile is
    // 1.609344 km, which two decimals round to 1.61.
    EXPECT_EQ(conv.ResultText(), "1.61");

    // Nineteen is the first number past the upper limit. The setter has to check before it stores,
    // so that the 2 set earlier survives the error.
    EXPECT_EQ(Raised([&] { settings.SetConvertorDecimals(19); }),
              "ERangeError: 19 is not a valid number of decimals (0 to 18)");
    EXPECT_EQ(settings.ConvertorDecimals(), 2);
}

// A form that leaves the options at their defaults stores none of them; reading it still puts
// the defaults in force.
TEST_F(GlobalSettings, ReadingAFormAppliesEveryOption) {
    // Both variables are moved away from the defaults first, or the expectations at the end would
    // hold even if Loaded did nothing.
    QUNLYXCurr::QUNUseCurrencySymbol = false;
    QUNLYXConvertors::QUNDefaultDecimals = 7;
    TQUNGlobalSettings settings(nullptr);
    // Imitates the steps of a form reader. No setter is called in between, as happens when the
    // form stores none of the options.
    settings.SetLoading(true);
    settings.Loaded();
    EXPECT_TRUE(QUNLYXCurr::QUNUseCurrencySymbol);
    EXPECT_EQ(QUNLYXConvertors::QUNDefaultDecimals, 4);
}

// Editing a form must not change the options of the program it is edited in, either through the
// setters or through Loaded.
TEST_F(GlobalSettings, WhileDesigningNothingIsWritten) {
    TComponent form(nullptr);
    auto* settings = static_cast<TQUNGlobalSettings*>(CreateComponent(ClassRef<TQUNGlobalSettings>(), &form));
    // Called on the form after the component was created, so the state has to spread to components
    // already owned; the settings object is not marked directly.
    form.SetDesigning(true);
    settings->SetUseCurrencySymbol(false);
    settings->SetConvertorDecimals(0);
    settings->SetLoading(true);
    settings->Loaded();
    EXPECT_TRUE(QUNLYXCurr::QUNUseCurrencySymbol);
    EXPECT_EQ(QUNLYXConvertors::QUNDefaultDecimals, 4);
    // The property still keeps the new value, so that it can be shown and stored with the form.
    EXPECT_FALSE(settings->UseCurrencySymbol());
}

namespace {

// Clears first, so one object can serve many data sets, and returns it so that a statistic or
// SetPopulation can be chained to the call.
TQUNDescStats& Filled(TQUNDescStats& stats, std::initializer_list<Extended> values) {
    stats.Clear();
    for (Extended v : values) stats.AddValue(v);
    return stats;
}

} // namespace

// Runs every statistic on one small data set whose mean is a whole number, so the expected values
// can be followed by hand. The spread and shape statistics appear twice, since the Population flag
// changes their divisors.
TEST(DescStats, KnownValues) {
    // d = x - 5: -3 -1 -1 -1 0 0 2 4; Σd² = 32, Σd³ = 42, Σd⁴ = 356, n = 8.
    TQUNDescStats s(nullptr);
    Filled(s, {2, 4, 4, 4, 5, 5, 7, 9});
    // Population skewness, the third moment over the variance to the power 1.5: 5.25 / 8 =
    // 0.65625. The sample row further down multiplies it by sqrt(n(n-1)) / (n-2), which for n = 8
    // is sqrt(56) / 6.
    const Extended g1 = (42.0L / 8) / std::pow(32.0L / 8, 1.5L);
    // Population excess kurtosis: 44.5 / 16 - 3 = -0.21875. The sample form is ((n+1)g2 + 6)(n-1)
    // / ((n-2)(n-3)), here 4.03125 * 7 / 30 = 0.940625.
    const Extended g2 = (356.0L / 8) / ((32.0L / 8) * (32.0L / 8)) - 3;
    const struct {
        const char* what;
        bool population;
        // The lambdas hold a reference to s and run only inside the loop, so they see the
        // Population flag set for their own row.
        std::function<Extended()> stat;
        Extended expected;
    } cases[] = {
        {"Count", false, [&] { return s.Count(); }, 8},
        {"Sum", false, [&] { return s.Sum(); }, 40},
        {"Mean", false, [&] { return s.Mean(); }, 5},
        {"Median", false, [&] { return s.Median(); }, 4.5L},
        {"Mode", false, [&] { return s.Mode(); }, 4},
        {"Min", false, [&] { return s.Min(); }, 2},
        {"Max", false, [&] { return s.Max(); }, 9},
        {"Range", false, [&] { return s.Range(); }, 7},
        {"Variance", true, [&] { return s.Variance(); }, 4},
        {"StdDev", true, [&] { return s.StdDev(); }, 2},
        {"Skewness", true, [&] { return s.Skewness(); }, g1},
        {"Kurtosis", true, [&] { return s.Kurtosis(); }, g2},
        {"Variance", false, [&] { return s.Variance(); }, 32.0L / 7},
        {"StdDev", false, [&] { return s.StdDev(); }, std::sqrt(32.0L / 7)},
        {"Skewness", false, [&] { return s.Skewness(); }, g1 * std::sqrt(8.0L * 7) / 6},
        {"Kurtosis", false, [&] { return s.Kurtosis(); }, (9 * g2 + 6) * 7 / (6 * 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(String(c.what) + (c.population ? " (population)" : " (sample)"));
        s.SetPopulation(c.population);
        EXPECT_TRUE(Close(c.stat(), c.expected, 1e-16L));
    }
}

// A naive sum of squares loses every digit of the variance to the size of the values.
TEST(DescStats, LargeOffsetsKeepTheirSpread) {
    TQUNDescStats s(nullptr);
    const struct {
        // 1e18 lies just below 2 to the power 60, so these values need more bits than the 53 of a
        // double. The arithmetic has to stay in Extended throughout for the deltas to survive.
        Extended offset;
        std::initializer_list<Extended> deltas;
        // For 4, 7, 13 and 16 the deviations from 10 are -6, -3, 3 and 6. Their squares add up to
        // 90, and 90 over n - 1 = 3 gives 30, whatever the offset.
        Extended mean, sampleVariance;
    } cases[] = {
        {1e9L, {1, 2, 3}, 1e9L + 2, 1},
        {1e15L, {4, 7, 13, 16}, 1e15L + 10, 30},
        {1e18L, {4, 7, 13, 16}, 1e18L + 10, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        s.Clear();
        for (Extended d : c.deltas) s.AddValue(c.offset + d);
        s.SetPopulation(false);
        EXPECT_EQ(s.Mean(), c.mean);
        EXPECT_TRUE(Close(s.Variance(), c.sampleVariance, 1e-15L));
        // The deltas lie symmetrically around their mean, so the cubed deviations cancel. With an
        // expected zero, Close applies its fixed limit instead of the one passed here.
        EXPECT_TRUE(Close(s.Skewness(), 0, 1e-15L));
    }
    // The population form of the first: Σd² = 2 over 3.
    Filled(s, {1e9L + 1, 1e9L + 2, 1e9L + 3}).SetPopulation(true);
    EXPECT_TRUE(Close(s.Variance(), 2.0L / 3, 1e-15L));
    // Compensated: the 1 survives between the two large values.
    EXPECT_EQ(Filled(s, {1e20L, 1, -1e20L}).Sum(), 1);
}

TEST(DescStats, MedianAndMode) {
    TQUNDescStats s(nullptr);
    // The values arrive unsorted on purpose: the middle one as entered is 1, but the median is 2.
    EXPECT_EQ(Filled(s, {3, 1, 2}).Median(), 2);
    // With an even count the two middle values are averaged: 2 and 3 give 2.5.
    EXPECT_EQ(Filled(s, {4, 1, 3, 2}).Median(), 2.5L);
    const Extended big = std::numeric_limits<Extended>::max();
    EXPECT_EQ(Filled(s, {big, big}).Median(), big);  // no overflow in the middle
    EXPECT_EQ(Filled(s, {5, 3, 5, 3, 9}).Mode(), 3);  // a tie goes to the smaller
    EXPECT_EQ(Filled(s, {8, 6, 7}).Mode(), 6);        // nothing repeated: the minimum
    // The higher count wins over the smaller value: 7 occurs three times, 2 only twice.
    EXPECT_EQ(Filled(s, {1, 2, 2, 7, 7, 7}).Mode(), 7);
}

// The minimum counts follow from the divisors of the sample formulas: n-1 needs two values, n-2
// three and n-3 four. Values that are all equal are a separate error, because skewness and
// kurtosis divide by a power of the variance, which is then zero.
TEST(DescStats, TooLittleDataSaysSo) {
    TQUNDescStats s(nullptr);
    const struct {
        const char* what;
        std::initializer_list<Extended> data;
        // Changes both the limit and the wording: a population statistic accepts a single value,
        // so the flat kurtosis row gets past the count check and fails on the missing spread.
        bool population;
        std::function<void()> stat;
        String expected;
    } cases[] = {
        {"mean", {}, false, [&] { s.Mean(); }, "EInvalidOperation: Cannot compute the mean: there is no data"},
        {"sum", {}, false, [&] { s.Sum(); }, "EInvalidOperation: Cannot compute the sum: there is no data"},
        {"median", {}, false, [&] { s.Median(); }, "EInvalidOperation: Cannot compute the median: there is no data"},
        {"mode", {}, false, [&] { s.Mode(); }, "EInvalidOperation: Cannot compute the mode: there is no data"},
        {"min", {}, false, [&] { s.Min(); }, "EInvalidOperation: Cannot compute the minimum: there is no data"},
        {"max", {}, false, [&] { s.Max(); }, "EInvalidOperation: Cannot compute the maximum: there is no data"},
        {"range", {}, false, [&] { s.Range(); }, "EInvalidOperation: Cannot compute the range: there is no data"},
        {"pvar", {}, true, [&] { s.Variance(); },
         "EInvalidOperation: Cannot compute the population variance: there is no data"},
        {"var", {1}, false, [&] { s.Variance(); },
         "EInvalidOperation: Cannot compute the sample variance of 1 value: it needs at least 2"},
        {"sd", {1}, false, [&] { s.StdDev(); },
         "EInvalidOperation: Cannot compute the sample standard deviation of 1 value: it needs at least 2"},
        {"skew", {1, 2}, false, [&] { s.Skewness(); },
         "EInvalidOperation: Cannot compute the sample skewness of 2 values: it needs at least 3"},
        {"kurt", {1, 2, 3}, false, [&] { s.Kurtosis(); },
         "EInvalidOperation: Cannot compute the sample kurtosis of 3 values: it needs at least 4"},
        {"flat skew", {5, 5, 5}, false, [&] { s.Skewness(); },
         "EInvalidOperation: Cannot compute the skewness: all values are equal, so there is no spread"},
        {"flat kurt", {5}, true, [&] { s.Kurtosis(); },
         "EInvalidOperation: Cannot compute the kurtosis: all values are equal, so there is no spread"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The flag is set again for each row because s is shared. Clear leaves it alone: the check
        // after the loop reads a population variance using the true left by the last row.
        Filled(s, c.data).SetPopulation(c.population);
        EXPECT_EQ(Raised(c.stat), c.expected);
    }
    // A single value has a population variance, and Clear empties.
    EXPECT_EQ(Filled(s, {3}).Variance(), 0);
    s.Clear();
    EXPECT_EQ(s.Count(), 0);
}

// A single NaN or infinity would spoil every later sum and mean, so it is refused on entry. The
// count of 1 at the end shows that a refused value leaves no trace in the data.
TEST(DescStats, OnlyFiniteValuesAreAdded) {
    TQUNDescStats s(nullptr);
    s.AddValue(1);
    EXPECT_EQ(Raised([&] { s.AddValue(std::numeric_limits<Extended>::quiet_NaN()); }),
              "EInvalidOperation: 'nan' cannot be added to the data: a value must be finite");
    EXPECT_EQ(Raised([&] { s.AddValue(-std::numeric_limits<Extended>::infinity()); }),
              "EInvalidOperation: '-inf' cannot be added to the data: a value must be finite");
    EXPECT_EQ(s.Count(), 1);
}

// No script answers the dialog here, so the headless widget set fails it: the error reaches the
// caller and the value stays.
TEST(Calculator, ExecutePropagatesTheDialogsErrorAndKeepsTheValue) {
    TQUNCalculator calc(nullptr);
    // The value is exact in binary, so the comparison at the end needs no tolerance.
    calc.SetValue(12.5L);
    const String raised = Raised([&] { calc.Execute(); });
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // test for a prefix. The rest of the message is left open apart from the title checked next.
    EXPECT_EQ(raised.rfind("EInvalidOperation: ", 0), 0u) << raised;
    // The title was not set, so the quoted name is the default of the Title property.
    EXPECT_NE(raised.find("'QUN Calc'"), String::npos) << raised;
    EXPECT_EQ(calc.Value(), 12.5L);
}

// The same rule for the plain function, without a component: when it throws, the variable passed
// in still holds 3.
TEST(Calculator, DisplayCalcLeavesTheValueAlone) {
    Extended value = 3;
    EXPECT_THROW(QUNLYXCalc::DisplayCalc("x", value, 0), EInvalidOperation);
    EXPECT_EQ(value, 3);
}
