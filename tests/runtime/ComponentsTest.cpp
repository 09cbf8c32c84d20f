/*
 * Checks the visual components in two ways. A table of class references drives generic tests that
 * create each listed class by reference and walk its published properties through run-time type
 * information, setting and reading back every one. The other tests work on single classes:
 * conversion between text and value, bounds, stepping, reshaping of vectors and matrices, and the
 * choice of a time zone by any of its names. Components are created with the fixture's owner, and
 * loading from a stored form is imitated by SetLoading, property calls and then Loaded.
 */
#include "QUNLYXCombos.h"
#include "QUNLYXEdits.h"
#include "QUNLYXLabels.h"
#include "QUNLYXLines.h"
#include "QUNLYXVectors.h"

#include "rtl/FormatSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

using namespace QUNLYXEdits;

namespace {

// Numbers are written in the user's separators; these tests fix them to the class library's
// defaults and give the user's back afterwards.
class Components : public ::testing::Test {
protected:
    void SetUp() override { SetFormatSettings(TFormatSettings{}); }
    void TearDown() override { ResetFormatSettings(); }
    // Has no owner itself. As a member it goes with the fixture and, as component owners do, frees
    // what the tests created with new and did not delete.
    TComponent FOwner{nullptr};
};

// Counts notifications, so a test can tell that an event fired, and how often. It has to outlive
// the events that are bound to it.
struct TSink : TObject {
    int Calls = 0;
    void Handle(TObject*) { ++Calls; }
};

// One row of the class table: what to create, and what it must inherit from.
struct TClassCase {
    TClass Class;
    TClass Family;  // the suite's base the class must descend from
};

// Supplies the rows for both generic tests. A class missing here is covered by neither of them.
const std::vector<TClassCase>& AllClasses() {
    using namespace QUNLYXCombos;
    using namespace QUNLYXLabels;
    using namespace QUNLYXLines;
    using namespace QUNLYXVectors;
    const TClass edit = ClassRef<TQUNLYXCustomEdit>(), combo = ClassRef<TQUNCustomComboBox>(),
                 label = ClassRef<TQUNCustomLabel>(), panel = ClassRef<TQUNCustomPanel>();
    // Built on the first call and shared afterwards. The base classes of the suite name a class
    // library type as their family, while the others name a class of the suite, in places an
    // intermediate one: TQUNPosEdit has to descend from TQUNIntEdit, not just from the common edit
    // base.
    static const std::vector<TClassCase> cases = {
        {ClassRef<TQUNLYXCustomEdit>(), &TCustomEdit::Class()}, {ClassRef<TQUNLYXEdit>(), edit},
        {ClassRef<TQUNPosEdit>(), ClassRef<TQUNIntEdit>()},     {ClassRef<TQUNIntEdit>(), edit},
        {ClassRef<TQUNPosFloatEdit>(), ClassRef<TQUNFloatEdit>()}, {ClassRef<TQUNFloatEdit>(), edit},
        {ClassRef<TQUNSciFloatEdit>(), ClassRef<TQUNFloatEdit>()}, {ClassRef<TQUNPercentEdit>(), edit},
        {ClassRef<TQUNIPEdit>(), edit},                         {ClassRef<TQUNHexEdit>(), edit},
        {ClassRef<TQUNYearEdit>(), edit},                       {ClassRef<TQUNDateEdit>(), edit},
        {ClassRef<TQUNTimeEdit>(), edit},                       {ClassRef<TQUNDOWEdit>(), edit},
        {ClassRef<TQUNMonthEdit>(), edit},                      {ClassRef<TQUNDateTimeEdit>(), edit},
        {ClassRef<TQUNCurrEdit>(), edit},                       {ClassRef<TQUNLongCurrEdit>(), ClassRef<TQUNCurrencyEdit>()},
        {ClassRef<TQUNCurrencyEdit>(), edit},                   {ClassRef<TQUNComplexEdit>(), edit},
        {ClassRef<TQUNFractionEdit>(), edit},                   {ClassRef<TQUNFractEdit>(), edit},
        {ClassRef<TQUNPosSpinEdit>(), ClassRef<TQUNIntSpinEdit>()}, {ClassRef<TQUNIntSpinEdit>(), ClassRef<TQUNIntEdit>()},
        {ClassRef<TQUNFloatSpinEdit>(), ClassRef<TQUNFloatEdit>()}, {ClassRef<TQUNYearSpinEdit>(), ClassRef<TQUNYearEdit>()},
        {ClassRef<TQUNMonthSpinEdit>(), ClassRef<TQUNMonthEdit>()}, {ClassRef<TQUNDOWSpinEdit>(), ClassRef<TQUNDOWEdit>()},
        {ClassRef<TQUNCalcEdit>(), ClassRef<TQUNFloatEdit>()},  {ClassRef<TQUNCurrCalcEdit>(), ClassRef<TQUNCurrEdit>()},
        {ClassRef<TQUNLongCurrCalcEdit>(), ClassRef<TQUNLongCurrEdit>()},
        {ClassRef<TQUNCurrencyCalcEdit>(), ClassRef<TQUNCurrencyEdit>()},

        {ClassRef<TQUNCustomComboBox>(), &TCustomComboBox::Class()}, {ClassRef<TQUNComboBox>(), combo},
        {ClassRef<TQUNMonthComboBox>(), combo}, {ClassRef<TQUNDOWComboBox>(), combo},
        {ClassRef<TQUNTZComboBox>(), combo},    {ClassRef<TQUNEMUComboBox>(), combo},
        {ClassRef<TQUNCountryComboBox>(), combo},

        {ClassRef<TQUNCustomPanel>(), &TCustomPanel::Class()}, {ClassRef<TQUNVectorEdit>(), panel},
        {ClassRef<TQUNLabelledVectorEdit>(), ClassRef<TQUNVectorEdit>()}, {ClassRef<TQUNMatrixEdit>(), panel},

        {ClassRef<TQUNCustomLabel>(), &TCustomLabel::Class()}, {ClassRef<TQUNLYXLabel>(), label},
        {ClassRef<TQUNDateTimeLabel>(), label}, {ClassRef<TQUNTimeStatusLabel>(), label},
        {ClassRef<TQUNMathLabel>(), label},     {ClassRef<TQUNUrlLabel>(), label},

        {ClassRef<TQUNHLine>(), &TGraphicControl::Class()}, {ClassRef<TQUNVLine>(), &TGraphicControl::Class()},
        {ClassRef<TQUNDLine>(), &TGraphicControl::Class()}, {ClassRef<TQUNSpeedBtn>(), &TSpeedButton::Class()},
    };
    return cases;
}

TEST_F(Components, EveryClassIsCreatableWithAnOwnerAndInItsFamily) {
    // A fixed count, so a row that gets lost fails the test. It has to change together with the
    // table.
    EXPECT_EQ(AllClasses().size(), 53u);
    for (const TClassCase& c : AllClasses()) {
        SCOPED_TRACE(c.Class->ClassName());
        TComponent* component = CreateComponent(c.Class, &FOwner);
        ASSERT_NE(component, nullptr);
        // Asks for the exact class: a reference that created an ancestor would still get through
        // the family checks below.
        EXPECT_EQ(component->ClassType(), c.Class);
        EXPECT_EQ(component->Owner(), &FOwner);
        EXPECT_TRUE(component->InheritsFrom(c.Family));
        EXPECT_TRUE(component->InheritsFrom(&TControl::Class()));
        delete component;
    }
    // Deleting a component must also take it off its owner's list; an entry left behind would be a
    // dangling pointer.
    EXPECT_EQ(FOwner.ComponentCount(), 0);
}

// Returns a reference into the time zone table, to the first zone with a daylight name. The error
// keeps the tests from running with an empty name, which would weaken their comparisons.
const QUNLYXTimeZones::TQUNTimeZoneInfo& ZoneWithDaylightTime() {
    for (const auto& zone : QUNLYXCombos::QUNTimeZoneTable())
        if (!zone.DaylightName.empty()) return zone;
    throw EInvalidOperation("no time zone with daylight-saving time on this machine");
}

// Values for the properties that cannot take "one more than now" (by "Class.Property" or by
// property name); an ordinal one prepares the component and returns the value to set.
struct TSpecialValues {
    // Used for texts that a property would refuse or alter if "Abc" were put in front of the
    // current one.
    std::map<String, String> Strings;
    std::map<String, Extended> Floats;
    std::map<String, std::function<NativeInt(TComponent*)>> Ordinals;
};

// The four zone names come from one and the same zone, so setting them in any order keeps agreeing
// with the zone already chosen. Time gets 0.5 because adding 1 would leave the range of a time of
// day.
TSpecialValues SpecialValues() {
    const auto& zone = ZoneWithDaylightTime();
    return {
        {{"TQUNIPEdit.Value", "10.0.0.1"},
         {"TQUNLYXEdit.Text", "ABC"},  // CharCase is ecUpperCase by then
         {"KeyName", zone.KeyName},
         {"DisplayName", zone.DisplayName},
         {"StandardName", zone.StandardName},
         {"DaylightName", zone.DaylightName},
         {"CurrencyCode", "DEM"},
         {"CountryCode", "AU"}},
        {{"Time", 0.5L}},
        {{"ItemIndex",
          [](TComponent* c) {
              // An index needs an item to point to, so one is added before 0 is returned.
              static_cast<TCustomComboBox*>(c)->Items()->Add("One");
              return NativeInt(0);
          }},
         {"Down",
          [](TComponent* c) {
              // A speed button stays down only as part of a group, so it is given a non-zero
              // GroupIndex first.
              SetOrdProp(c, GetPropInfo(c, "GroupIndex"), 1);
              return NativeInt(1);
          }}},
    };
}

// Tries "Class.Property" first and then the bare property name. The entry "TQUNLYXEdit.Text"
// therefore serves that class alone, while "KeyName" serves each class that has such a property.
// The result is the map's end() when neither is found.
template <class M>
auto FindSpecial(const M& map, const TComponent* c, const TPropInfo* p) {
    auto it = map.find(c->ClassName() + "." + p->Name);
    return it != map.end() ? it : map.find(p->Name);
}

// Sets the property to a value other than its current one and reads it back.
void ExpectReadsBack(TComponent* c, const TPropInfo* p, TComponent* owner, const TSpecialValues& special) {
    SCOPED_TRACE(c->ClassName() + "." + p->Name);
    const TTypeInfo* type = p->PropType();
    switch (type->Kind) {
    case tkMethod: {
        // Static because the component keeps the method after this function returns, and
        // properties set later may fire the event.
        static TSink sink;
        const TMethod m = TNotifyEvent::Of<&TSink::Handle>(&sink).Method();
        SetMethodProp(c, p, m);
        EXPECT_EQ(GetMethodProp(c, p), m);
        return;
    }
    case tkClass: {
        TClass cls = type->ClassType;
        if (cls->InheritsFrom(&TFont::Class())) {
            TFont font;
            font.SetName("Arial");
            font.SetHeight(-16);
            font.SetStyle({fsBold});
            SetObjectProp(c, p, &font);
            // Fonts and string lists are compared by content, because the object passed in is a
            // local of this block. Linked controls, further down, are compared by address.
            EXPECT_TRUE(static_cast<TFont*>(GetObjectProp(c, p))->SameAs(font));
        } else if (cls->InheritsFrom(&TStrings::Class())) {
            TStringList list;
            list.Add("One");
            list.Add("Two");
            SetObjectProp(c, p, &list);
            EXPECT_EQ(static_cast<TStrings*>(GetObjectProp(c, p))->Text(), list.Text());
        } else {
            // What remains must be a link to another control that can hold a TEdit, meaning the
            // property's type is TEdit or one of its ancestors. Any other class fails here and
            // needs a branch of its own.
            ASSERT_TRUE(TEdit::Class().InheritsFrom(cls)) << "no test value for a " << cls->ClassName();
            // Belongs to the fixture's owner, not to the component under test, so it is still
            // there when that component is deleted.
            auto* target = new TEdit(owner);
            SetObjectProp(c, p, target);
            EXPECT_EQ(GetObjectProp(c, p), target);
        }
        return;
    }
    case tkLString: {
        const String current = GetStrProp(c, p);
        const auto it = FindSpecial(special.Strings, c, p);
        // Values keeps its shape: the first element becomes 7.
        const String wanted = p->Name == "Values" ? "7" + current.substr(1)
                              : it != special.Strings.end() ? it->second
                                                            : "Abc" + current;
        // Without a special value the current text gets "Abc" in front and so surely differs. For
        // Values, "0;0;0" becomes "7;0;0", which keeps the number of elements the component
        // insists on.
        SetStrProp(c, p, wanted);
        EXPECT_EQ(GetStrProp(c, p), wanted);
        return;
    }
    case tkFloat: {
        const auto it = FindSpecial(special.Floats, c, p);
        // One more than the current value, so the check cannot pass on a setter that does nothing.
        const Extended wanted = it != special.Floats.end() ? it->second : GetFloatProp(c, p) + 1;
        SetFloatProp(c, p, wanted);
        EXPECT_EQ(GetFloatProp(c, p), wanted);
        return;
    }
    default: {
        ASSERT_TRUE(IsOrdinalKind(type->Kind)) << "kind " << type->Kind;
        const auto it = FindSpecial(special.Ordinals, c, p);
        NativeInt wanted = GetOrdProp(c, p) + 1;
        // Wraps at the end of an enumeration. With the three label styles numbered 0 to 2, the
        // last one gives (2 + 1) % 3 = 0, a valid value that still differs from the current one.
        if (type->Kind == tkEnumeration) wanted %= type->MaxValue + 1;
        // Calling the entry changes the component, by adding an item or setting a group, so it is
        // done right before the property is set.
        if (it != special.Ordinals.end()) wanted = it->second(c);
        SetOrdProp(c, p, wanted);
        EXPECT_EQ(GetOrdProp(c, p), wanted);
        return;
    }
    }
}

// One component takes all the properties of its class in turn, so values set earlier are still in
// force for the later ones. A new property that restricts another may need an entry in
// SpecialValues.
TEST_F(Components, EveryPublishedPropertyReadsBackWhatWasSet) {
    const auto special = SpecialValues();
    for (const TClassCase& c : AllClasses()) {
        TComponent* component = CreateComponent(c.Class, &FOwner);
        const auto props = GetPropList(c.Class->ClassInfo());
        // A lower limit catches a class whose properties were not published at all, for which the
        // loop below would pass without checking anything.
        EXPECT_GE(props.size(), 8u) << c.Class->ClassName();
        for (const TPropInfo* p : props) ExpectReadsBack(component, p, &FOwner, special);
        delete component;
    }
}

// The generic test takes whatever is published, so it would not notice a property that has
// disappeared. Here the names are spelled out and each must be found.
TEST_F(Components, PropertiesTheAboutFormSetsArePublished) {
    const struct {
        TClass cls;
        std::vector<const char*> names;
    } cases[] = {
        {ClassRef<QUNLYXLabels::TQUNLYXLabel>(),
         {"LabelStyle", "Align", "Alignment", "AutoSize", "Caption", "Color", "Font", "Layout", "ParentColor",
          "ParentFont", "ShowAccelChar", "WordWrap", "Left", "Top", "Width", "Height"}},
        {ClassRef<QUNLYXLines::TQUNHLine>(), {"Left", "Top", "Width", "Height"}},
        {ClassRef<QUNLYXCombos::TQUNTZComboBox>(), {"KeyName", "DisplayName", "StandardName", "DaylightName"}},
        {ClassRef<QUNLYXLabels::TQUNTimeStatusLabel>(), {"KeyName", "DisplayName"}},
    };
    for (const auto& c : cases)
        for (const char* name : c.names) {
            SCOPED_TRACE(c.cls->ClassName() + "." + name);
            EXPECT_NE(GetPropInfo(c.cls->ClassInfo(), name), nullptr);
        }
    // The order of the names counts too, since an enumeration value is the index of its name.
    EXPECT_EQ(GetPropInfo(ClassRef<QUNLYXLabels::TQUNLYXLabel>()->ClassInfo(), "LabelStyle")->PropType()->EnumNames,
              (std::vector<String>{"lsNormal", "lsSunken", "lsRaised"}));
    const QUNLYXLines::TQUNHLine line(nullptr);
    EXPECT_EQ(line.Height(), 2);
    // Type descriptors are compared by address. The two currency edits look alike but publish
    // different types, TQUNCurrency and Currency.
    EXPECT_EQ(GetPropInfo(ClassRef<TQUNCurrEdit>()->ClassInfo(), "Value")->PropType(), TypeInfo<QUNLYXCurr::TQUNCurrency>());
    EXPECT_EQ(GetPropInfo(ClassRef<TQUNCurrencyEdit>()->ClassInfo(), "Value")->PropType(), TypeInfo<Currency>());
    EXPECT_EQ(GetPropInfo(ClassRef<TQUNPercentEdit>()->ClassInfo(), "Value")->PropType(), TypeInfo<Double>());
    EXPECT_EQ(GetPropInfo(ClassRef<TQUNFloatSpinEdit>()->ClassInfo(), "Increment")->PropType(), TypeInfo<Single>());
}

// Expected texts come from the conversion functions of QUNLYXCurr, so the test ties the edits to
// those functions and does not fix the format itself.
TEST_F(Components, CurrencyEditTextFollowsValueAndBack) {
    auto* cents = new TQUNCurrCalcEdit(&FOwner);
    TSink sink;
    cents->OnChange = TNotifyEvent::Of<&TSink::Handle>(&sink);
    const auto amount = QUNLYXCurr::TQUNCurrency(123456789);
    cents->SetValue(amount);
    EXPECT_EQ(cents->Text(), QUNLYXCurr::Currency2EStr(amount));
    // Setting the value also rewrites the text, yet that must count as a single change.
    EXPECT_EQ(sink.Calls, 1);
    // Switching the separators rewrites the text at once from the unchanged value.
    cents->SetThousandSeparators(true);
    EXPECT_EQ(cents->Text(), QUNLYXCurr::Currency2CEStr(amount));
    cents->SetText(QUNLYXCurr::Currency2EStr(QUNLYXCurr::TQUNCurrency(-995)));
    EXPECT_EQ(cents->Value(), QUNLYXCurr::TQUNCurrency(-995));
    EXPECT_THROW(cents->SetText("12x"), EConvertError);
    EXPECT_EQ(cents->Value(), QUNLYXCurr::TQUNCurrency(-995)) << "a bad text changes nothing";

    auto* longCurr = new TQUNLongCurrEdit(&FOwner);
    const Currency big = Currency::FromScaled(12345678901234);
    longCurr->SetValue(big);
    EXPECT_EQ(longCurr->Text(), QUNLYXCurr::Currency2CEStr(big)) << "long amounts are grouped by default";
    longCurr->SetText(QUNLYXCurr::Currency2EStr(Currency::FromScaled(15)));
    EXPECT_EQ(longCurr->Value(), Currency::FromScaled(15));
    // With ZeroBlank, zero and the empty text stand for each other: "" is read as zero, and zero
    // is written as "".
    longCurr->SetZeroBlank(true);
    longCurr->SetText("");
    EXPECT_EQ(longCurr->Value(), Currency());
    EXPECT_EQ(longCurr->Text(), "");
}

TEST_F(Components, ValuesOutsideTheBoundsAreRangeErrorsNamingBoth) {
    auto* f = new TQUNFloatEdit(&FOwner);
    f->SetName("Amount");
    f->SetMinValue(0);
    f->SetMaxValue(10);
    try {
        f->SetValue(12.5);
        FAIL() << "no error";
    } catch (const ERangeError& e) {
        // The whole message is compared. It carries the rejected value, the component's name and
        // both bounds, which is why the edit was given a name.
        EXPECT_EQ(e.Message(), "12.5 is not within the range of Amount: 0 to 10");
    }
    EXPECT_EQ(f->Value(), 0);

    // Each case creates its own edit, so no earlier value or bound takes part. The limits are
    // tight: a time of day has to stay below 1, and a date may not pass 9999-12-31.
    const struct {
        const char* what;
        std::function<void()> set;
    } cases[] = {
        {"negative PosEdit", [&] { (new TQUNPosEdit(&FOwner))->SetValue(-1); }},
        {"month 13", [&] { (new TQUNMonthEdit(&FOwner))->SetValue(13); }},
        {"time of day 1", [&] { (new TQUNTimeEdit(&FOwner))->SetTime(1); }},
        {"year 10000", [&] { (new TQUNDateEdit(&FOwner))->SetDate(QUNEncodeDate(9999, 12, 31) + 1); }},
        {"float NaN", [&] { (new TQUNFloatEdit(&FOwner))->SetValue(NAN); }},
        {"denominator 0", [&] { (new TQUNFractionEdit(&FOwner))->SetDenominator(0); }},
        {"vector of 17", [&] { (new QUNLYXVectors::TQUNVectorEdit(&FOwner))->SetDimension(17); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(c.set(), ERangeError);
    }

    // A bound moved past the value brings the value inside.
    auto* i = new TQUNIntSpinEdit(&FOwner);
    i->SetValue(50);
    i->SetMinValue(0);
    // Outside loading a new bound pulls the value in, here from 50 to 10, whereas SetValue with a
    // value out of bounds raises an error.
    i->SetMaxValue(10);
    EXPECT_EQ(i->Value(), 10);
    i->StepUp();
    EXPECT_EQ(i->Value(), 10) << "a spin edit stops at the bound";

    // A stored form may give the value before its bounds: they are checked together in Loaded.
    auto* stored = new TQUNIntEdit(&FOwner);
    stored->SetLoading(true);
    stored->SetValue(50);
    // During loading this does not pull 50 down to 10 as it did for the spin edit above. The value
    // waits for Loaded, which rejects it.
    stored->SetMaxValue(10);
    stored->SetMinValue(0);
    EXPECT_THROW(stored->Loaded(), ERangeError);
}

TEST_F(Components, TextsAreWrittenAndReadInTheEditsOwnForms) {
    const struct {
        const char* what;
        // Creates, fills and returns an edit, leaving just the text to compare. A percent edit
        // holds 12.5 for 12.50%, not 0.125. 0.3 is 4.8 sixteenths and is rounded to 5/16. "6/-8"
        // moves the sign to the numerator without reducing the fraction, and 0.75 of a day is
        // 18:00:00.
        std::function<TCustomEdit*(TComponent*)> make;
        const char* text;
    } cases[] = {
        {"grouped float", [](TComponent* o) { auto* e = new TQUNFloatEdit(o); e->SetThousandSeparators(true); e->SetValue(1234.5); return e; }, "1,234.50"},
        {"scientific", [](TComponent* o) { auto* e = new TQUNSciFloatEdit(o); e->SetValue(1234.5); return e; }, "1.23E+03"},
        {"percent", [](TComponent* o) { auto* e = new TQUNPercentEdit(o); e->SetValue(12.5); return e; }, "12.50%"},
        {"hex", [](TComponent* o) { auto* e = new TQUNHexEdit(o); e->SetDigits(4); e->SetValue(255); return e; }, "00FF"},
        {"month", [](TComponent* o) { auto* e = new TQUNMonthEdit(o); e->SetValue(3); return e; }, "March"},
        {"date", [](TComponent* o) { auto* e = new TQUNDateEdit(o); e->SetDate(QUNEncodeDate(2024, 2, 29)); return e; }, "2024-02-29"},
        {"time", [](TComponent* o) { auto* e = new TQUNTimeEdit(o); e->SetTime(0.75); return e; }, "18:00:00"},
        {"complex", [](TComponent* o) { auto* e = new TQUNComplexEdit(o); e->SetReal(1.5); e->SetImaginary(-2); return e; }, "1.50-2.00i"},
        {"mixed fraction", [](TComponent* o) { auto* e = new TQUNFractEdit(o); e->SetValue(1.5); return e; }, "1 1/2"},
        {"sixteenths", [](TComponent* o) { auto* e = new TQUNFractEdit(o); e->SetValue(0.3); return e; }, "5/16"},
        {"fraction sign", [](TComponent* o) { auto* e = new TQUNFractionEdit(o); e->SetText("6/-8"); return e; }, "-6/8"},
        {"IP", [](TComponent* o) { auto* e = new TQUNIPEdit(o); e->SetText(" 010.0.0.1 "); return e; }, "10.0.0.1"},
        {"int typed grouped", [](TComponent* o) { auto* e = new TQUNIntEdit(o); e->SetText("1,234"); return e; }, "1234"},
        {"day", [](TComponent* o) { auto* e = new TQUNDOWEdit(o); e->SetText("fri"); return e; }, "Friday"},
        {"date and time", [](TComponent* o) { auto* e = new TQUNDateTimeEdit(o); e->SetText("1999-12-31T23:59:00"); return e; }, "1999-12-31 23:59:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.make(&FOwner)->Text(), c.text);
    }

    auto* complex = new TQUNComplexEdit(&FOwner);
    // Blanks around the sign are accepted and the sign belongs to the imaginary part. A lone term
    // with i or j, as in the next text, is purely imaginary and sets the real part to 0.
    complex->SetText("3 - 4.5i");
    EXPECT_EQ(complex->Real(), 3);
    EXPECT_EQ(complex->Imaginary(), -4.5L);
    complex->SetText("-2j");
    EXPECT_EQ(complex->Real(), 0);
    EXPECT_EQ(complex->Imaginary(), -2);
    auto* fract = new TQUNFractEdit(&FOwner);
    // The sign covers the whole mixed number: -(1 + 3/4) is -1.75, not -1 + 3/4.
    fract->SetText("-1 3/4");
    EXPECT_EQ(fract->Value(), -1.75L);

    // Bad text is a conversion error even where the same value set directly is a range error:
    // "1/0" raises EConvertError here, while SetDenominator(0) raises ERangeError above.
    const struct {
        const char* what;
        std::function<void()> set;
    } bad[] = {
        {"IP 256", [&] { (new TQUNIPEdit(&FOwner))->SetText("256.1.1.1"); }},
        {"hex G", [&] { (new TQUNHexEdit(&FOwner))->SetText("G1"); }},
        {"date 2023-02-29", [&] { (new TQUNDateEdit(&FOwner))->SetText("2023-02-29"); }},
        {"fraction 1/0", [&] { (new TQUNFractionEdit(&FOwner))->SetText("1/0"); }},
        {"month Smarch", [&] { (new TQUNMonthEdit(&FOwner))->SetText("Smarch"); }},
        {"int 1.5", [&] { (new TQUNIntEdit(&FOwner))->SetText("1.5"); }},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(c.set(), EConvertError);
    }
}

// Months and weekdays wrap at both ends, 12 to 1 and back, unlike the integer spin edit, which
// stops at its bound.
TEST_F(Components, CyclicSpinEditsGoRound) {
    auto* month = new TQUNMonthSpinEdit(&FOwner);
    month->SetValue(12);
    month->StepUp();
    EXPECT_EQ(month->Value(), 1);
    month->StepDown();
    EXPECT_EQ(month->Value(), 12);
    auto* day = new TQUNDOWSpinEdit(&FOwner);
    day->SetValue(dowSaturday);
    day->StepUp();
    EXPECT_EQ(day->Value(), dowSunday);
}

TEST_F(Components, VectorAndMatrixKeepTheirElementsAcrossReshaping) {
    auto* vector = new QUNLYXVectors::TQUNLabelledVectorEdit(&FOwner);
    TSink sink;
    vector->OnChange = TNotifyEvent::Of<&TSink::Handle>(&sink);
    // Elements are counted from 0, so this sets the second of three. The others stay 0, and the
    // change is reported once.
    vector->SetValue(1, 2.5);
    EXPECT_EQ(sink.Calls, 1);
    EXPECT_EQ(vector->Values(), "0;2.5;0");
    // Shrinking drops elements from the end and keeps the values of those that remain.
    vector->SetDimension(2);
    EXPECT_EQ(vector->Values(), "0;2.5");
    EXPECT_EQ(vector->ControlCount(), 4) << "two edits and their captions";
    EXPECT_EQ(vector->ElementLabel(1)->Caption(), "y");
    // The number of values has to equal the dimension, now 2; a text with more does not enlarge
    // the vector.
    EXPECT_THROW(vector->SetValues("1;2;3"), EConvertError);
    EXPECT_THROW(vector->SetValues("1;x"), EConvertError);
    // Very small and very large elements must come back exactly, so the text form may not round
    // them to a fixed number of decimals.
    vector->SetValues("-1e-5;1e300");
    EXPECT_EQ(vector->Value(0), -1e-5L);
    EXPECT_EQ(vector->Value(1), 1e300L);
    EXPECT_THROW(vector->Value(2), ERangeError);

    auto* matrix = new QUNLYXVectors::TQUNMatrixEdit(&FOwner);
    // Semicolons separate rows and commas separate columns. Cutting the matrix to two rows and two
    // columns keeps its upper left corner, 1,2;4,5.
    matrix->SetValues("1,2,3;4,5,6;7,8,9");
    matrix->SetRows(2);
    matrix->SetCols(2);
    EXPECT_EQ(matrix->Values(), "1,2;4,5");
    // The elements are laid out inside the panel's bevel, a row per row.
    EXPECT_GT(matrix->Element(1, 0)->Top(), matrix->Element(0, 0)->Top());
    EXPECT_GE(matrix->Element(0, 0)->Left(), 1);
}

TEST_F(Components, TimeZoneNamesSelectOneZone) {
    const auto& zone = ZoneWithDaylightTime();
    auto* combo = new QUNLYXCombos::TQUNTZComboBox(&FOwner);
    combo->SetKeyName(zone.KeyName);
    EXPECT_EQ(combo->DisplayName(), zone.DisplayName);
    EXPECT_EQ(combo->DaylightName(), zone.DaylightName);
    EXPECT_EQ(combo->Text(), zone.DisplayName);
    EXPECT_GE(combo->ItemIndex(), 0);
    EXPECT_THROW(combo->SetKeyName("Mars/Olympus_Mons"), EConvertError);
    // An empty key name is no error, unlike an unknown one: it deselects the zone and empties its
    // names.
    combo->SetKeyName("");
    EXPECT_EQ(combo->DisplayName(), "");

    auto* label = new QUNLYXLabels::TQUNTimeStatusLabel(&FOwner);
    // The label can be set from the other side too: the display name finds the zone and thereby
    // its key name.
    label->SetDisplayName(zone.DisplayName);
    EXPECT_EQ(label->KeyName(), zone.KeyName);
    EXPECT_EQ(label->Caption(), zone.DisplayName);
}

// Zones share standard and daylight names (Sydney, Melbourne and Hobart all keep Australian
// Eastern Standard Time): a name the chosen zone already has keeps that zone, whichever zone
// comes first with it; a name it does not have moves to the first zone with that name.
TEST_F(Components, ATimeZoneNameTheZoneAlreadyHasKeepsTheZone) {
    using QUNLYXTimeZones::TQUNTimeZoneInfo;
    auto* combo = new QUNLYXCombos::TQUNTZComboBox(&FOwner);
    int shared = 0;
    // Iterates by reference, because the comparison further down relies on the address of the zone
    // within the table.
    for (const TQUNTimeZoneInfo& zone : QUNLYXCombos::QUNTimeZoneTable()) {
        SCOPED_TRACE(zone.KeyName);
        combo->SetKeyName(zone.KeyName);
        combo->SetDisplayName(zone.DisplayName);
        combo->SetStandardName(zone.StandardName);
        if (!zone.DaylightName.empty()) combo->SetDaylightName(zone.DaylightName);
        EXPECT_EQ(combo->KeyName(), zone.KeyName);
        EXPECT_EQ(combo->Text(), zone.DisplayName);
        // Counts zones that are not the first with their standard name. For these a plain search
        // by name would have moved the combo to another zone.
        if (QUNLYXCombos::QUNFindTimeZone(&TQUNTimeZoneInfo::StandardName, zone.StandardName) != &zone) ++shared;
    }
    ASSERT_GT(shared, 0) << "no two zones share a standard name here, so nothing was shown";

    const TQUNTimeZoneInfo& first = QUNLYXCombos::QUNTimeZoneTable().front();
    const TQUNTimeZoneInfo& last = QUNLYXCombos::QUNTimeZoneTable().back();
    // The move tested below needs a standard name that the last zone does not have.
    ASSERT_NE(first.StandardName, last.StandardName);
    combo->SetKeyName(last.KeyName);
    combo->SetStandardName(first.StandardName);
    EXPECT_EQ(combo->KeyName(), QUNLYXCombos::QUNFindTimeZone(&TQUNTimeZoneInfo::StandardName, first.StandardName)->KeyName);
}

// While a stored form is read, the key name it gives decides the zone, and the other names keep
// the text they were stored with (a stale one, or one in another language), so the form is
// written back as it was read.
TEST_F(Components, AStoredTimeZoneIsTheOneItsKeyNames) {
    using QUNLYXTimeZones::TQUNTimeZoneInfo;
    const TQUNTimeZoneInfo& zone = ZoneWithDaylightTime();
    const TQUNTimeZoneInfo& other = QUNLYXCombos::QUNTimeZoneTable().back();
    // The stale names have to come from a different zone, or keeping them would prove nothing.
    ASSERT_NE(other.KeyName, zone.KeyName);
    const struct {
        const char* what;
        String display, standard, daylight;
    } cases[] = {
        {"its own names", zone.DisplayName, zone.StandardName, zone.DaylightName},
        {"another zone's names", other.DisplayName, other.StandardName, "Hora de verano"},
        {"names in another language", "(UTC+10:00) Sídney", "Ostaustralische Normalzeit", "Ostaustralische Sommerzeit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* combo = new QUNLYXCombos::TQUNTZComboBox(&FOwner);
        // Has to come before the names are set: outside loading, a display or standard name of
        // another zone would select that zone.
        combo->SetLoading(true);
        combo->SetKeyName(zone.KeyName);
        combo->SetDisplayName(c.display);
        combo->SetStandardName(c.standard);
        combo->SetDaylightName(c.daylight);
        combo->Loaded();
        EXPECT_EQ(combo->KeyName(), zone.KeyName);
        // The combo shows the display name of the zone that was really chosen, while the
        // DisplayName property, checked next, still returns the stored text.
        EXPECT_EQ(combo->Text(), zone.DisplayName);
        EXPECT_EQ(combo->DisplayName(), c.display);
        EXPECT_EQ(combo->StandardName(), c.standard);
        EXPECT_EQ(combo->DaylightName(), c.daylight);
    }

    // The status label follows the same rule: the caption comes from the zone of the key, the
    // property from the stored form.
    auto* label = new QUNLYXLabels::TQUNTimeStatusLabel(&FOwner);
    label->SetLoading(true);
    label->SetKeyName(zone.KeyName);
    label->SetDisplayName(other.DisplayName);
    label->Loaded();
    EXPECT_EQ(label->KeyName(), zone.KeyName);
    EXPECT_EQ(label->Caption(), zone.DisplayName);
    EXPECT_EQ(label->DisplayName(), other.DisplayName);
}

TEST_F(Components, SpecialCombosAndLabelsShowTheirValues) {
    auto* emu = new QUNLYXCombos::TQUNEMUComboBox(&FOwner);
    // Codes are accepted in any letter case and returned in capitals. USD, which never had a fixed
    // conversion rate to the euro, is refused below.
    emu->SetCurrencyCode("dem");
    EXPECT_EQ(emu->CurrencyCode(), "DEM");
    EXPECT_EQ(emu->Rate(), 1.95583L);
    EXPECT_THROW(emu->SetCurrencyCode("USD"), EConvertError);
    auto* month = new QUNLYXCombos::TQUNMonthComboBox(&FOwner);
    // ItemIndex counts from 0 and Month from 1, so index 4 is May, month 5.
    month->SetItemIndex(4);
    EXPECT_EQ(month->Month(), 5);
    auto* country = new QUNLYXCombos::TQUNCountryComboBox(&FOwner);
    country->SetCountryCode("au");
    EXPECT_EQ(country->Text(), "Australia");

    // "^" and "_" apply to the next character or to a group in parentheses: in "H_2O" the 2 alone
    // is lowered, while "^(-1)" raises the whole group together with its parentheses.
    EXPECT_EQ(QUNLYXLabels::TQUNMathLabel::Render("x^2 + H_2O^(-1) sqrt(y)"), "x² + H₂O⁽⁻¹⁾ √(y)");
    auto* url = new QUNLYXLabels::TQUNUrlLabel(&FOwner);
    url->SetURL("https://example.org");
    EXPECT_EQ(url->Caption(), "https://example.org");
    // A click marks the link as visited, and that also changes the label's own font colour.
    url->Click();
    EXPECT_TRUE(url->Visited());
    EXPECT_EQ(url->Font()->Color(), clPurple);
}

} // namespace
