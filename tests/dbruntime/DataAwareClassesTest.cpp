// The data-aware classes: their families, what they publish and where, and that each behaves as
// the counterpart whose properties it publishes.
#include "QUNLYXDBCombos.h"
#include "QUNLYXDBEdits.h"
#include "QUNLYXDBLabels.h"
#include "QUNLYXDBNonVis.h"

#include "rtl/FormatSettings.h"

#include <gtest/gtest.h>

using namespace QUNLYXDBEdits;
using namespace QUNLYXDBCombos;
using namespace QUNLYXDBLabels;
using namespace QUNLYXDBNonVis;

namespace {

// Holds the data-aware classes against their plain counterparts, first by their class information
// and then by live instances. One table, AllClasses, gives each class its parent, its counterpart
// and its family, and the tests that walk it look properties up by name. The last test instead
// sets values on chosen classes and checks the texts and errors that result. No database is opened
// here, so what shows comes from the components alone. A new data-aware class needs a row in the
// table and a higher expected count.
class DataAwareClasses : public ::testing::Test {
protected:
    void SetUp() override { SetFormatSettings(TFormatSettings{}); }
    void TearDown() override { ResetFormatSettings(); }
    // Components a test does not delete are freed with this owner when the fixture is destroyed,
    // which is after TearDown has reset the format settings.
    TComponent FOwner{nullptr};
};

// One expected place in the class tree. Parent and Counterpart are the same class where the
// data-aware class descends directly from what it mirrors, as TQUNDBDescStats does from
// TQUNDescStats. Otherwise the counterpart is not among its ancestors.
struct TClassCase {
    TClass Class;
    TClass Parent;       // its class parent, mirroring the counterpart's
    TClass Counterpart;  // whose published properties it publishes too
    TClass Family;       // the data-aware base that publishes DataSource
};

// The table is a local static, built on the first call and shared by the tests after that. The
// using directives inside keep the counterparts' namespaces out of the rest of the code.
const std::vector<TClassCase>& AllClasses() {
    using namespace QUNLYXEdits;
    using namespace QUNLYXCombos;
    using namespace QUNLYXLabels;
    using namespace QUNLYXNonVis;
    const TClass edit = ClassRef<TQUNLYXCustomDbEdit>(), combo = ClassRef<TQUNCustomDbComboBox>(),
                 label = ClassRef<TQUNCustomDBLabel>();
    // Parents follow the counterparts' own tree, so TQUNDbPosEdit sits under TQUNDbIntEdit and not
    // directly under the edit base. The last two rows are families of their own. TQUNDBHypMean has
    // no counterpart component, so TComponent stands in both places.
    static const std::vector<TClassCase> cases = {
        {ClassRef<TQUNLYXCustomDbEdit>(), ClassRef<TQUNLYXCustomEdit>(), ClassRef<TQUNLYXCustomEdit>(), edit},
        {ClassRef<TQUNLYXDbEdit>(), edit, ClassRef<TQUNLYXEdit>(), edit},
        {ClassRef<TQUNDbPosEdit>(), ClassRef<TQUNDbIntEdit>(), ClassRef<TQUNPosEdit>(), edit},
        {ClassRef<TQUNDbIntEdit>(), edit, ClassRef<TQUNIntEdit>(), edit},
        {ClassRef<TQUNDbPosFloatEdit>(), ClassRef<TQUNDbFloatEdit>(), ClassRef<TQUNPosFloatEdit>(), edit},
        {ClassRef<TQUNDbFloatEdit>(), edit, ClassRef<TQUNFloatEdit>(), edit},
        {ClassRef<TQUNDbPercentEdit>(), ClassRef<TQUNDbFloatEdit>(), ClassRef<TQUNPercentEdit>(), edit},
        {ClassRef<TQUNDbSciFloatEdit>(), ClassRef<TQUNDbFloatEdit>(), ClassRef<TQUNSciFloatEdit>(), edit},
        {ClassRef<TQUNDbIPEdit>(), edit, ClassRef<TQUNIPEdit>(), edit},
        {ClassRef<TQUNDbHexEdit>(), edit, ClassRef<TQUNHexEdit>(), edit},
        {ClassRef<TQUNDbDOWEdit>(), edit, ClassRef<TQUNDOWEdit>(), edit},
        {ClassRef<TQUNDbMonthEdit>(), ClassRef<TQUNDbIntEdit>(), ClassRef<TQUNMonthEdit>(), edit},
        {ClassRef<TQUNDbYearEdit>(), ClassRef<TQUNDbIntEdit>(), ClassRef<TQUNYearEdit>(), edit},
        {ClassRef<TQUNDbDateEdit>(), edit, ClassRef<TQUNDateEdit>(), edit},
        {ClassRef<TQUNDbTimeEdit>(), edit, ClassRef<TQUNTimeEdit>(), edit},
        {ClassRef<TQUNDbDateTimeEdit>(), edit, ClassRef<TQUNDateTimeEdit>(), edit},
        {ClassRef<TQUNDbCurrEdit>(), edit, ClassRef<TQUNCurrEdit>(), edit},
        {ClassRef<TQUNDbCurrencyEdit>(), edit, ClassRef<TQUNCurrencyEdit>(), edit},
        {ClassRef<TQUNDbComplexEdit>(), edit, ClassRef<TQUNComplexEdit>(), edit},
        {ClassRef<TQUNDbFractEdit>(), edit, ClassRef<TQUNFractEdit>(), edit},
        {ClassRef<TQUNDBIntSpinEdit>(), ClassRef<TQUNDbIntEdit>(), ClassRef<TQUNIntSpinEdit>(), edit},
        {ClassRef<TQUNDBFloatSpinEdit>(), ClassRef<TQUNDbFloatEdit>(), ClassRef<TQUNFloatSpinEdit>(), edit},
        {ClassRef<TQUNDBYearSpinEdit>(), ClassRef<TQUNDbYearEdit>(), ClassRef<TQUNYearSpinEdit>(), edit},
        {ClassRef<TQUNDBMonthSpinEdit>(), ClassRef<TQUNDbMonthEdit>(), ClassRef<TQUNMonthSpinEdit>(), edit},
        {ClassRef<TQUNDBDOWSpinEdit>(), ClassRef<TQUNDbDOWEdit>(), ClassRef<TQUNDOWSpinEdit>(), edit},
        {ClassRef<TQUNDBCalcEdit>(), ClassRef<TQUNDbFloatEdit>(), ClassRef<TQUNCalcEdit>(), edit},
        {ClassRef<TQUNDbCurrCalcEdit>(), ClassRef<TQUNDbCurrEdit>(), ClassRef<TQUNCurrCalcEdit>(), edit},
        {ClassRef<TQUNDbCurrencyCalcEdit>(), ClassRef<TQUNDbCurrencyEdit>(), ClassRef<TQUNCurrencyCalcEdit>(), edit},

        {ClassRef<TQUNCustomDbComboBox>(), ClassRef<TQUNCustomComboBox>(), ClassRef<TQUNCustomComboBox>(), combo},
        {ClassRef<TQUNDBComboBox>(), combo, ClassRef<TQUNComboBox>(), combo},
        {ClassRef<TQUNDBMonthComboBox>(), combo, ClassRef<TQUNMonthComboBox>(), combo},
        {ClassRef<TQUNDBDOWComboBox>(), combo, ClassRef<TQUNDOWComboBox>(), combo},
        {ClassRef<TQUNDbCountryComboBox>(), combo, ClassRef<TQUNCountryComboBox>(), combo},

        {ClassRef<TQUNCustomDBLabel>(), ClassRef<TQUNCustomLabel>(), ClassRef<TQUNCustomLabel>(), label},
        {ClassRef<TQUNDBLabel>(), label, ClassRef<TQUNLYXLabel>(), label},
        {ClassRef<TQUNDbDateTimeLabel>(), label, ClassRef<TQUNDateTimeLabel>(), label},
        {ClassRef<TQUNDbUrlLabel>(), label, ClassRef<TQUNUrlLabel>(), label},

        {ClassRef<TQUNDBDescStats>(), ClassRef<TQUNDescStats>(), ClassRef<TQUNDescStats>(), ClassRef<TQUNDBDescStats>()},
        {ClassRef<TQUNDBHypMean>(), &TComponent::Class(), &TComponent::Class(), ClassRef<TQUNDBHypMean>()},
    };
    return cases;
}

TEST_F(DataAwareClasses, EachDescendsFromItsFamilyAndPublishesItsCounterpartsProperties) {
    // The count catches a row dropped by accident, which the loop below could not notice: 28
    // edits, 5 combo boxes, 4 labels and 2 non-visual components.
    EXPECT_EQ(AllClasses().size(), 39u);  // the 36 on the palette and the three bases
    for (const TClassCase& c : AllClasses()) {
        SCOPED_TRACE(c.Class->ClassName());
        EXPECT_EQ(c.Class->ClassParent(), c.Parent);
        EXPECT_TRUE(c.Class->InheritsFrom(c.Family));
        // Where the two are equal, the class does descend from its counterpart, so the check would
        // fail for the family bases and the two non-visual components.
        if (c.Counterpart != c.Parent) {
            EXPECT_FALSE(c.Class->InheritsFrom(c.Counterpart)) << "a mirror, not a descendant";
        }
        for (const TPropInfo* p : GetPropList(c.Counterpart->ClassInfo())) {
            const TPropInfo* mine = GetPropInfo(c.Class->ClassInfo(), p->Name);
            ASSERT_NE(mine, nullptr) << p->Name;
            // Both sides must point to the same type information, not merely to types of the same
            // kind.
            EXPECT_EQ(mine->PropType(), p->PropType()) << p->Name;
            // Stored forms leave out properties that equal their default, so a differing default
            // would change what is written.
            EXPECT_EQ(mine->Default, p->Default) << p->Name;
            EXPECT_EQ(mine->Writable(), p->Writable()) << p->Name;
        }
        const TPropInfo* source = GetPropInfo(c.Class->ClassInfo(), "DataSource");
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->PropType()->Kind, tkClass);
        EXPECT_EQ(source->PropType()->ClassType, &TDataSource::Class());
        // Owner is the class that declares the property. A descendant that published DataSource
        // again would name itself here and fail.
        EXPECT_EQ(source->Owner, c.Family) << "published once, by the family's base";

        const bool complex = c.Class == ClassRef<TQUNDbComplexEdit>();
        // The two non-visual components are their own family but can be used as they are, so they
        // are not treated as bases and must publish DataField.
        const bool base = c.Class == c.Family && c.Family != ClassRef<TQUNDBDescStats>() && c.Family != ClassRef<TQUNDBHypMean>();
        std::vector<const char*> fields = complex ? std::vector<const char*>{"DataFieldReal", "DataFieldImaginary"}
                                                  : std::vector<const char*>{"DataField"};
        for (const char* name : fields) {
            const TPropInfo* field = GetPropInfo(c.Class->ClassInfo(), name);
            // Only the edit base lacks a field property; the combo box and label bases already
            // publish DataField for their descendants.
            if (base && c.Family == ClassRef<TQUNLYXCustomDbEdit>()) {
                EXPECT_EQ(field, nullptr) << "each edit publishes the fields it shows";
                continue;
            }
            ASSERT_NE(field, nullptr) << name;
            EXPECT_EQ(field->PropType()->Kind, tkLString) << name;
        }
        // This is why the edit base cannot publish DataField: the complex edit would inherit it
        // beside its two own fields.
        if (complex) {
            EXPECT_EQ(GetPropInfo(c.Class->ClassInfo(), "DataField"), nullptr);
        }
    }
}

// A stored form writes a class's own properties in the order it publishes them, after its
// ancestors': a family base publishes its link and nothing else, under its own class name.
TEST_F(DataAwareClasses, EachFamilyBasePublishesItsLinkAndNothingMore) {
    const struct {
        TClass Base;
        const char* Name;
        std::vector<String> Published;
    } cases[] = {
        {ClassRef<TQUNLYXCustomDbEdit>(), "TQUNLYXCustomDbEdit", {"DataSource"}},
        {ClassRef<TQUNCustomDbComboBox>(), "TQUNCustomDbComboBox", {"DataSource", "DataField"}},
        {ClassRef<TQUNCustomDBLabel>(), "TQUNCustomDBLabel", {"DataSource", "DataField"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Base->ClassName(), c.Name);
        std::vector<String> published;
        // Properties gives the class's own entries in order, so comparing the whole list catches
        // an extra, a missing and a moved property alike.
        for (const TPropInfo& p : c.Base->Properties()) published.push_back(p.Name);
        EXPECT_EQ(published, c.Published);
    }
}

TEST_F(DataAwareClasses, EachBehavesAsItsCounterpart) {
    for (const TClassCase& c : AllClasses()) {
        // Classes that cannot be created have no instance to compare; the tests above cover them
        // through class information.
        if (!c.Class->CanCreate()) continue;
        SCOPED_TRACE(c.Class->ClassName());
        // Both are fresh and untouched, so the comparison below is between the initial values
        // their constructors leave.
        TComponent* mine = CreateComponent(c.Class, &FOwner);
        TComponent* theirs = CreateComponent(c.Counterpart, &FOwner);
        EXPECT_EQ(mine->Owner(), &FOwner);
        for (const TPropInfo* p : GetPropList(c.Counterpart->ClassInfo())) {
            SCOPED_TRACE(p->Name);
            // The descriptor p belongs to the counterpart's class and must not be used on mine, so
            // the property of the same name is looked up there.
            const TPropInfo* q = GetPropInfo(mine, p->Name);
            switch (p->PropType()->Kind) {
            case tkLString: EXPECT_EQ(GetStrProp(mine, q), GetStrProp(theirs, p)); break;
            case tkFloat:
                // These three are left out by name; other floating-point properties must match
                // exactly, without a tolerance.
                if (p->Name != "Date" && p->Name != "DateTime" && p->Name != "Time") {
                    EXPECT_EQ(GetFloatProp(mine, q), GetFloatProp(theirs, p));
                }
                break;
            // Comparing references would demand that two separate components share one object, so
            // objects and event handlers are passed over.
            case tkClass: case tkMethod: break;
            default: EXPECT_EQ(GetOrdProp(mine, q), GetOrdProp(theirs, p));
            }
        }
        delete theirs;
        delete mine;
    }
    // Deleting a component must also take it off its owner's list, or pointers to freed components
    // would remain there.
    EXPECT_EQ(FOwner.ComponentCount(), 0);
}

TEST_F(DataAwareClasses, ValuesTextsAndErrorsAreTheCounterpartsOwn) {
    const struct {
        const char* what;
        TClass cls;
        const char* prop;
        // The value goes in through the published property, as a form reader would set it. The
        // complex row sets only Real, so the imaginary part shows as 0.00.
        Extended value;
        const char* text;
    } cases[] = {
        {"float", ClassRef<TQUNDbFloatEdit>(), "Value", 1234.5, "1234.50"},
        {"scientific", ClassRef<TQUNDbSciFloatEdit>(), "Value", 1234.5, "1.23E+03"},
        {"percent", ClassRef<TQUNDbPercentEdit>(), "Value", 12.5, "12.50%"},
        {"complex", ClassRef<TQUNDbComplexEdit>(), "Real", 1.5, "1.50+0.00i"},
        {"fraction", ClassRef<TQUNDbFractEdit>(), "Value", 1.5, "1 1/2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cast is unchecked, so a row added to cases must name a class derived from
        // TCustomEdit.
        auto* edit = static_cast<TCustomEdit*>(CreateComponent(c.cls, &FOwner));
        SetFloatProp(edit, GetPropInfo(edit, c.prop), c.value);
        EXPECT_EQ(edit->Text(), c.text);
        delete edit;
    }

    auto* month = new TQUNDbMonthEdit(&FOwner);
    SetOrdProp(month, GetPropInfo(month, "Value"), 3);
    EXPECT_EQ(month->Text(), "March");
    // An abbreviation is enough: Dec is read as December and gives 12.
    month->SetText("Dec");
    EXPECT_EQ(GetOrdProp(month, GetPropInfo(month, "Value")), 12) << "a typed text is read as the counterpart reads it";

    auto* spin = new TQUNDBIntSpinEdit(&FOwner);
    // The name is set because the range error quotes it.
    spin->SetName("Amount");
    SetOrdProp(spin, GetPropInfo(spin, "MaxValue"), 10);
    SetOrdProp(spin, GetPropInfo(spin, "Value"), 10);
    // Stepping past the bound is quietly held at 10, while assigning 11 directly raises an error.
    spin->StepUp();
    EXPECT_EQ(spin->Text(), "10") << "a spin edit stops at its bound";
    try {
        SetOrdProp(spin, GetPropInfo(spin, "Value"), 11);
        FAIL() << "no error";
    } catch (const ERangeError& e) {
        EXPECT_EQ(e.Message(), "11 is not within the range of Amount: 0 to 10");
    }
    EXPECT_THROW(spin->SetText("x"), EConvertError);
    EXPECT_EQ(spin->Text(), "10") << "a bad text changes nothing";

    auto* months = new TQUNDBMonthComboBox(&FOwner);
    ASSERT_EQ(months->Items()->Count(), 12);
    // Item indexes start at 0 and months at 1, so index 4 is May, month 5.
    months->SetItemIndex(4);
    EXPECT_EQ(GetOrdProp(months, GetPropInfo(months, "Month")), 5) << "choosing an item sets the value";

    auto* link = new TQUNDbUrlLabel(&FOwner);
    link->SetURL("https://example.org/");
    EXPECT_EQ(link->Caption(), "https://example.org/");
    link->Click();
    EXPECT_TRUE(link->Visited());
    EXPECT_EQ(link->Font()->Color(), clPurple);
}

} // namespace
