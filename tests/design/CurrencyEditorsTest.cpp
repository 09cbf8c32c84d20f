/*
 * Covers the two currency property editors: one for the 32-bit TQUNCurrency, one for the
 * platform's Currency, a 64-bit integer scaled by 10000. The fake formatters return text that
 * holds the raw integer and log each call, so a test can tell which routine ran, with what number
 * and under which symbol setting. The design settings choose the routine and the symbol, while
 * QUNUseCurrencySymbol is only borrowed during a call and must come back unchanged. The comparison
 * tests use the Reads counters and the parser's log to see how far AllEqual went.
 */
#include "DesignFixture.h"

using namespace QUNLYXDesignGen;
using namespace QUNLYXEdits;
using QUNLYXCurr::TQUNCurrency;

namespace {

using CurrencyEditors = DesignTest;

TEST_F(CurrencyEditors, AttributesAndEditLimits) {
    auto* curr = Make<TQUNCurrEdit>();
    auto* currency = Make<TQUNCurrencyEdit>();
    auto a = EditorFor<TQUNCurrProperty>({curr}, "Value");
    auto b = EditorFor<TQUNCurrencyProperty>({currency}, "Value");
    EXPECT_EQ(AttributeByte(a->GetAttributes()), 0x98);
    EXPECT_EQ(AttributeByte(b->GetAttributes()), 0x98);
    EXPECT_EQ(a->GetEditLimit(), 19);
    EXPECT_EQ(b->GetEditLimit(), 32);
}

TEST_F(CurrencyEditors, TextFollowsTheSettingsOfTheMoment) {
    auto* curr = Make<TQUNCurrEdit>();
    auto* currency = Make<TQUNCurrencyEdit>();
    curr->FValue = static_cast<TQUNCurrency>(1234);
    currency->FValue = Currency::FromScaled(-1);  // -0.0001
    // The thousands flag selects the routine, seen as the prefix CEStr instead of EStr, and the
    // symbol flag adds the "$". The digits are the unscaled integer: -0.0001 is stored as -1, so
    // with thousands on and the symbol off the expected text is "CEStr:-1".
    const struct {
        bool thousands, symbol;
        const char* curr;
        const char* currency;
    } cases[] = {
        {false, true, "EStr:1234$", "EStr:-1$"},
        {true, true, "CEStr:1234$", "CEStr:-1$"},
        {false, false, "EStr:1234", "EStr:-1"},
        {true, false, "CEStr:1234", "CEStr:-1"},
    };
    auto a = EditorFor<TQUNCurrProperty>({curr}, "Value");
    auto b = EditorFor<TQUNCurrencyProperty>({currency}, "Value");
    for (const auto& c : cases) {
        SCOPED_TRACE(String(c.thousands ? "thousands" : "plain") + (c.symbol ? " with symbol" : " without symbol"));
        DesignThousandSeparators = c.thousands;
        DesignCurrencySymbol = c.symbol;
        EXPECT_EQ(a->GetValue(), c.curr);  // the same editor object sees each change at once
        EXPECT_EQ(b->GetValue(), c.currency);
        EXPECT_TRUE(QUNLYXCurr::QUNUseCurrencySymbol);  // restored after each call
    }
}

TEST_F(CurrencyEditors, ScaledIntegerReachesTheFormatterExactly) {
    auto* currency = Make<TQUNCurrencyEdit>();
    // INT64_MAX has 63 significant bits and a double holds 53, so a detour through double would
    // turn it into 2^63 and fail the comparison.
    const Int64 cases[] = {123, -1, 0, INT64_MAX, INT64_MIN, 99999999999999};
    auto editor = EditorFor<TQUNCurrencyProperty>({currency}, "Value");
    for (Int64 scaled : cases) {
        SCOPED_TRACE(scaled);
        currency->FValue = Currency::FromScaled(scaled);
        // The log grows with every call. Clearing it makes entry 0 the call of this round.
        FakeRuntime::State().FormatterCalls.clear();
        editor->GetValue();
        ASSERT_EQ(FakeRuntime::State().FormatterCalls.size(), 1u);
        EXPECT_EQ(FakeRuntime::State().FormatterCalls[0].Value, scaled);
        EXPECT_EQ(FakeRuntime::State().FormatterCalls[0].Routine, "Currency2EStr(Currency)");
    }
}

TEST_F(CurrencyEditors, SymbolSettingIsInForceWhileThePropertyIsReadAndFormatted) {
    auto* curr = Make<TQUNCurrEdit>();
    // The design setting and the global start out different. A logged Symbol of false can then
    // only come from the design setting, and a global that is true afterwards shows that it was
    // put back.
    DesignCurrencySymbol = false;
    QUNLYXCurr::QUNUseCurrencySymbol = true;
    EditorFor<TQUNCurrProperty>({curr}, "Value")->GetValue();
    ASSERT_EQ(FakeRuntime::State().FormatterCalls.size(), 1u);
    EXPECT_FALSE(FakeRuntime::State().FormatterCalls[0].Symbol);
    EXPECT_EQ(FakeRuntime::State().FormatterCalls[0].Routine, "Currency2EStr(TQUNCurrency)");
    EXPECT_TRUE(QUNLYXCurr::QUNUseCurrencySymbol);
}

TEST_F(CurrencyEditors, SymbolVariableIsRestoredWhenTheFormatterRaises) {
    auto* curr = Make<TQUNCurrEdit>();
    auto* currency = Make<TQUNCurrencyEdit>();
    FakeRuntime::State().FormatterRaises = true;
    // Both starting values are tried, each with the opposite design setting. Restoring a fixed
    // value, or not restoring at all when the exception passes through, would fail in at least one
    // round.
    for (bool before : {true, false}) {
        QUNLYXCurr::QUNUseCurrencySymbol = before;
        DesignCurrencySymbol = !before;
        EXPECT_THROW(EditorFor<TQUNCurrProperty>({curr}, "Value")->GetValue(), EConvertError);
        EXPECT_EQ(QUNLYXCurr::QUNUseCurrencySymbol, before);
        EXPECT_THROW(EditorFor<TQUNCurrencyProperty>({currency}, "Value")->GetValue(), EConvertError);
        EXPECT_EQ(QUNLYXCurr::QUNUseCurrencySymbol, before);
    }
}

TEST_F(CurrencyEditors, SetValueStoresTheParsedValueInEverySelectedComponent) {
    auto* c1 = Make<TQUNCurrEdit>();
    auto* c2 = Make<TQUNCurrEdit>();
    // The text for this type is the raw integer. INT32_MIN is the edge case: reading the digits
    // first and negating afterwards would overflow, since 2147483648 is one more than a 32-bit
    // integer can hold.
    EditorFor<TQUNCurrProperty>({c1, c2}, "Value")->SetValue("-2147483648");
    EXPECT_EQ(c1->FValue, static_cast<TQUNCurrency>(INT32_MIN));
    EXPECT_EQ(c2->FValue, static_cast<TQUNCurrency>(INT32_MIN));

    auto* d1 = Make<TQUNCurrencyEdit>();
    auto* d2 = Make<TQUNCurrencyEdit>();
    // Currency text is a decimal number, so 0.0123 * 10000 gives the scaled value 123. Reading the
    // property as a float further down gives the unscaled number again.
    EditorFor<TQUNCurrencyProperty>({d1, d2}, "Value")->SetValue("0.0123");
    EXPECT_EQ(d1->FValue.Scaled(), 123);
    EXPECT_EQ(d2->FValue.Scaled(), 123);
    EXPECT_EQ(GetFloatProp(d1, GetPropInfo(d1, "Value")), 0.0123L);
}

TEST_F(CurrencyEditors, ParserErrorChangesNoComponent) {
    auto* c = Make<TQUNCurrEdit>();
    auto* d = Make<TQUNCurrencyEdit>();
    // A nonzero start value makes a partial result visible: storing the 12 from "12x4", or a zero
    // for the empty text, would replace the 5.
    c->FValue = static_cast<TQUNCurrency>(5);
    d->FValue = Currency::FromScaled(5);
    EXPECT_THROW(EditorFor<TQUNCurrProperty>({c}, "Value")->SetValue("12x4"), EConvertError);
    EXPECT_THROW(EditorFor<TQUNCurrencyProperty>({d}, "Value")->SetValue(""), EConvertError);
    EXPECT_EQ(c->FValue, static_cast<TQUNCurrency>(5));
    EXPECT_EQ(d->FValue.Scaled(), 5);
}

TEST_F(CurrencyEditors, AllEqualReadsNothingForOneComponent) {
    auto* c = Make<TQUNCurrEdit>();
    auto* d = Make<TQUNCurrencyEdit>();
    EXPECT_TRUE(EditorFor<TQUNCurrProperty>({c}, "Value")->AllEqual());
    EXPECT_TRUE(EditorFor<TQUNCurrencyProperty>({d}, "Value")->AllEqual());
    // One component has nothing to differ from, so the answer must come without a single property
    // read or parsed text.
    EXPECT_EQ(c->Reads + d->Reads, 0);
    EXPECT_TRUE(FakeRuntime::State().ParsedTexts.empty());
}

TEST_F(CurrencyEditors, AllEqualStopsAtTheFirstDifference) {
    auto* c1 = Make<TQUNCurrencyEdit>();
    auto* c2 = Make<TQUNCurrencyEdit>();
    auto* c3 = Make<TQUNCurrencyEdit>();
    // c3 equals c1, so only c2 can make the answer false. Once c2 has been compared, the result is
    // settled and c3 must stay unread.
    c1->FValue = c3->FValue = Currency::FromScaled(100);
    c2->FValue = Currency::FromScaled(101);
    EXPECT_FALSE(EditorFor<TQUNCurrencyProperty>({c1, c2, c3}, "Value")->AllEqual());
    EXPECT_EQ(c3->Reads, 0);
    // Two parsed texts match the two components compared. A third would mean that c3 was looked at
    // as well.
    EXPECT_EQ(FakeRuntime::State().ParsedTexts.size(), 2u);

    auto* q1 = Make<TQUNCurrEdit>();
    auto* q2 = Make<TQUNCurrEdit>();
    auto* q3 = Make<TQUNCurrEdit>();
    q2->FValue = static_cast<TQUNCurrency>(1);
    EXPECT_FALSE(EditorFor<TQUNCurrProperty>({q1, q2, q3}, "Value")->AllEqual());
    EXPECT_EQ(q3->Reads, 0);
}

// Every pair of valid values compares correctly, the extremes of both types included.
TEST_F(CurrencyEditors, AllEqualIsExactOverTheWholeRange) {
    // The seven values are paired in both orders and with themselves, 49 pairs in all. INT64_MAX
    // and INT64_MAX - 1 both become 2^63 as doubles, so a comparison in double would wrongly call
    // them equal.
    const Int64 scaled[] = {0, 1, -1, INT64_MAX, INT64_MIN, INT64_MAX - 1, 1000000};
    for (Int64 x : scaled)
        for (Int64 y : scaled) {
            // The fixture's Owner owns these components, so the loop does not delete them; they
            // pile up until the test ends.
            auto* a = Make<TQUNCurrencyEdit>();
            auto* b = Make<TQUNCurrencyEdit>();
            a->FValue = Currency::FromScaled(x);
            b->FValue = Currency::FromScaled(y);
            EXPECT_EQ(EditorFor<TQUNCurrencyProperty>({a, b}, "Value")->AllEqual(), x == y) << x << " vs " << y;
        }
    // The same check in 32 bits, with 36 pairs. INT32_MAX minus INT32_MIN is 4294967295, which
    // does not fit a Longint, so the editor cannot compare by a 32-bit subtraction.
    const Longint currs[] = {0, 1, -1, INT32_MAX, INT32_MIN, INT32_MAX - 1};
    for (Longint x : currs)
        for (Longint y : currs) {
            auto* a = Make<TQUNCurrEdit>();
            auto* b = Make<TQUNCurrEdit>();
            a->FValue = static_cast<TQUNCurrency>(x);
            b->FValue = static_cast<TQUNCurrency>(y);
            EXPECT_EQ(EditorFor<TQUNCurrProperty>({a, b}, "Value")->AllEqual(), x == y) << x << " vs " << y;
        }
}

} // namespace
