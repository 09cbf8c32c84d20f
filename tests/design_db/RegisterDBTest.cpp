#include "DataAwareFixture.h"
#include "QUNLYXDesignAbout.h"

namespace {

using DataAwareRegistration = DataAwareTest;

std::vector<String> Names(const std::vector<TClass>& classes) {
    std::vector<String> names;
    for (TClass c : classes) names.push_back(c->ClassName());
    return names;
}

TEST_F(DataAwareRegistration, FourPagesInTheirOrder) {
    const std::vector<TPalettePage> pages = Registry.Palette();
    ASSERT_EQ(pages.size(), 4u);
    const struct {
        const char* page;
        std::vector<String> classes;
    } expected[] = {
        {"QUNLYXDB",
         {"TQUNLYXDbEdit", "TQUNDbPosEdit", "TQUNDbIntEdit", "TQUNDbPosFloatEdit", "TQUNDbFloatEdit", "TQUNDbPercentEdit",
          "TQUNDbSciFloatEdit", "TQUNDbIPEdit", "TQUNDbHexEdit", "TQUNDbDOWEdit", "TQUNDbMonthEdit", "TQUNDbYearEdit",
          "TQUNDbDateEdit", "TQUNDbTimeEdit", "TQUNDbDateTimeEdit", "TQUNDbCurrEdit", "TQUNDbCurrencyEdit",
          "TQUNDbComplexEdit", "TQUNDbFractEdit"}},
        {"QUNLYXDbSpCo",
         {"TQUNDBComboBox", "TQUNDBMonthComboBox", "TQUNDBDOWComboBox", "TQUNDbCountryComboBox", "TQUNDBIntSpinEdit",
          "TQUNDBFloatSpinEdit", "TQUNDBYearSpinEdit", "TQUNDBMonthSpinEdit", "TQUNDBDOWSpinEdit", "TQUNDBCalcEdit",
          "TQUNDbCurrCalcEdit", "TQUNDbCurrencyCalcEdit"}},
        {"QUNLYXDbNV", {"TQUNDBDescStats", "TQUNDBHypMean"}},
        {"QUNLYXDbMisc", {"TQUNDBLabel", "TQUNDbDateTimeLabel", "TQUNDbUrlLabel"}},
    };
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].page);
        EXPECT_EQ(pages[i].Name, expected[i].page);
        EXPECT_EQ(Names(pages[i].Classes), expected[i].classes);
    }
}

TEST_F(DataAwareRegistration, TheAboutEditorForFiveFamiliesAndTheFieldEditorForTwoProperties) {
    std::vector<String> families;
    for (const TComponentEditorRegistration& r : Registry.ComponentEditors()) {
        EXPECT_EQ(r.EditorClass, ClassRef<QUNLYXDesignAbout::TQUNAboutEditor>());
        families.push_back(r.ComponentClass->ClassName());
    }
    EXPECT_EQ(families, (std::vector<String>{"TQUNLYXCustomDbEdit", "TQUNCustomDbComboBox", "TQUNCustomDBLabel",
                                             "TQUNDBDescStats", "TQUNDBHypMean"}));
    const auto& props = Registry.PropertyEditors();
    ASSERT_EQ(props.size(), 2u);
    const char* names[] = {"DataFieldReal", "DataFieldImaginary"};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(props[i].PropertyType, TypeInfo<String>());
        EXPECT_EQ(props[i].ComponentClass, ClassRef<QUNLYXDBEdits::TQUNDbComplexEdit>());
        EXPECT_EQ(props[i].PropertyName, names[i]);
        EXPECT_EQ(props[i].EditorClass->ClassName(), "TQUNDataFieldProperty");
    }
    EXPECT_EQ(props[0].EditorClass, props[1].EditorClass);
}

// Every load registers the same, in the same order.
TEST_F(DataAwareRegistration, ASecondRegisterRepeatsTheFirst) {
    TDesignRegistry again;
    {
        const auto installed = again.Install(this);
        QUNLYXRegDB::Register();
    }
    Registry.MakeCurrent();
    ASSERT_EQ(again.PaletteRegistrations().size(), 36u);
    for (size_t i = 0; i < 36; ++i)
        EXPECT_EQ(again.PaletteRegistrations()[i].ComponentClass, Registry.PaletteRegistrations()[i].ComponentClass);
    EXPECT_EQ(again.ComponentEditors().size(), Registry.ComponentEditors().size());
    EXPECT_EQ(again.PropertyEditors().size(), Registry.PropertyEditors().size());
}

} // namespace
