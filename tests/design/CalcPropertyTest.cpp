/*
 * Drives the property editor that opens a calculator for floating-point values, with a fake
 * runtime standing in for the dialog. Each test puts the dialog's outcome (a result, a cancel or
 * an exception) into FakeRuntime::State(), calls Edit(), and then checks the component fields and
 * the arguments the fake recorded. The fixture resets that state first, and an accepted dialog is
 * the default.
 */
#include "DesignFixture.h"

using namespace QUNLYXDesignGen;
using namespace QUNLYXEdits;

namespace {

using CalcProperty = DesignTest;

TEST_F(CalcProperty, OffersADialogAndShowsTheValueAsTheFloatEditorDoes) {
    auto* e = Make<TQUNFloatEdit>();
    e->FValue = 2.5L;
    auto editor = EditorFor<TQUNCalcProperty>({e}, "Value");
    EXPECT_EQ(AttributeByte(editor->GetAttributes()), 0x8C);
    EXPECT_EQ(editor->GetValue(), "2.5");
}

TEST_F(CalcProperty, AcceptedResultGoesToEverySelectedComponent) {
    auto* a = Make<TQUNFloatEdit>();
    auto* b = Make<TQUNFloatEdit>();
    a->FValue = 3;
    b->FValue = 7;
    // One third has no exact binary form, so where long double is wider than double, rounding on
    // the way would fail the equality checks below.
    FakeRuntime::State().CalcResult = 1.0L / 3;
    EditorFor<TQUNCalcProperty>({a, b}, "Value")->Edit();
    const auto& s = FakeRuntime::State();
    EXPECT_EQ(s.CalcTitle, "QUN Calc");
    EXPECT_EQ(s.CalcOption, 4);
    EXPECT_EQ(s.CalcStartValue, 3);  // the first component's value
    EXPECT_EQ(a->FValue, 1.0L / 3);
    EXPECT_EQ(b->FValue, 1.0L / 3);
}

TEST_F(CalcProperty, AcceptingTheUnchangedValueStillWritesIt) {
    auto* a = Make<TQUNFloatEdit>();
    auto* b = Make<TQUNFloatEdit>();
    a->FValue = 4;
    b->FValue = 9;
    // The result equals the first component's value. Skipping the write as "unchanged" would leave
    // b at 9.
    FakeRuntime::State().CalcResult = 4;
    EditorFor<TQUNCalcProperty>({a, b}, "Value")->Edit();
    EXPECT_EQ(b->FValue, 4);
}

TEST_F(CalcProperty, CancelOrFailureChangesNothing) {
    auto* a = Make<TQUNFloatEdit>();
    a->FValue = 4;
    FakeRuntime::State().CalcAccepts = false;
    FakeRuntime::State().CalcResult = 99;
    EditorFor<TQUNCalcProperty>({a}, "Value")->Edit();
    EXPECT_EQ(a->FValue, 4);
    FakeRuntime::State().CalcRaises = true;
    EXPECT_THROW(EditorFor<TQUNCalcProperty>({a}, "Value")->Edit(), EInvalidOperation);
    EXPECT_EQ(a->FValue, 4);
}

TEST_F(CalcProperty, NarrowerTypesReceiveThePlatformsConversion) {
    auto* a = Make<TQUNFloatEdit>();
    FakeRuntime::State().CalcResult = 0.1L;
    EditorFor<TQUNCalcProperty>({a}, "Ratio")->Edit();
    EditorFor<TQUNCalcProperty>({a}, "Step")->Edit();
    EXPECT_EQ(a->FRatio, 0.1);
    EXPECT_EQ(a->FStep, 0.1f);
    // 1e300 fits a Double but not a Single, whose largest value is about 3.4e38.
    FakeRuntime::State().CalcResult = 1e300L;
    EXPECT_THROW(EditorFor<TQUNCalcProperty>({a}, "Step")->Edit(), EOverflow);
    EXPECT_EQ(a->FStep, 0.1f);
}

} // namespace
