/*
 * Checks what the package registers with the IDE: palette pages, property editors and component
 * editors. A TDesignRegistry plays the IDE. Install connects it to the global registration
 * procedures, QUNLYXReg::Register() then makes its calls, and the tests read the registry's lists.
 * Settings must be in place before Register() runs, because that is when it decides whether the
 * calculator editor is included. Some tests replace the procedures after Install with functions
 * that record the calls in file-level variables, and each of those tests resets the variables it
 * uses.
 */
#include "DesignFixture.h"
#include "designintf/DesignRegistry.h"
#include "QUNLYXDesignAbout.h"
#include "QUNLYXDesignTZ.h"
#include "QUNLYXReg.h"

#include <algorithm>

using namespace QUNLYXDesignGen;
using namespace QUNLYXDesignTZ;

namespace {

// RecordHigh is a plain function with no object to write to, so it collects the indexes here. It
// does not pass the classes on, so in that test no class reaches the registry's palette.
std::vector<int> HighIndexes;
void RecordHigh(const String&, const TComponentClass*, int high) { HighIndexes.push_back(high); }

class Registration : public DesignTest {
protected:
    std::vector<String> ClassNames(const TPalettePage& page) {
        std::vector<String> names;
        for (TClass c : page.Classes) names.push_back(c->ClassName());
        return names;
    }
    // Inside the tests an unqualified Register() means this helper, which connects the fixture's
    // registry first. The installed object is held in a local so that it lives until the package's
    // own Register has returned.
    void Register() {
        const auto installed = Registry.Install(this);
        QUNLYXReg::Register();
    }
    TDesignRegistry Registry;
};

TEST_F(Registration, PaletteHoldsTheSixtyEightClassesOnSixPages) {
    for (bool calc : {true, false}) {
        SCOPED_TRACE(calc ? "calculator on" : "calculator off");
        // Each round needs a registry of its own, since registering a class that is already on the
        // palette raises EComponentError.
        TDesignRegistry registry;
        // The three settings change together between the rounds, the symbol opposite to the other
        // two. The same expectations hold in both, so the palette does not depend on them.
        DesignCalcInFloats = calc;
        DesignThousandSeparators = calc;
        DesignCurrencySymbol = !calc;
        {
            const auto installed = registry.Install(this);
            QUNLYXReg::Register();
        }
        const std::vector<TPalettePage> pages = registry.Palette();
        ASSERT_EQ(pages.size(), 6u);
        const char* names[] = {"QUNLYX", "QUNLYXSpCo", "QUNLYXNV", "QUNLYXVE", "QUNLYXMisc", "QUNLYXConv"};
        // The counts add up as 21 + 16 + 3 + 3 + 9 + 16 = 68.
        const size_t counts[] = {21, 16, 3, 3, 9, 16};
        size_t total = 0;
        for (size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(pages[i].Name, names[i]);
            EXPECT_EQ(pages[i].Classes.size(), counts[i]);
            total += pages[i].Classes.size();
        }
        EXPECT_EQ(total, 68u);
        const auto first = ClassNames(pages[0]);
        EXPECT_EQ(first.front(), "TQUNLYXEdit");
        // These are spot checks at fixed positions. A class added, dropped or moved ahead of one
        // of them shifts the index and fails the test, even if the page's count still matches.
        EXPECT_EQ(first[5], "TQUNSciFloatEdit");
        EXPECT_EQ(first[6], "TQUNPercentEdit");
        EXPECT_EQ(first[12], "TQUNDOWEdit");
        EXPECT_EQ(first[13], "TQUNMonthEdit");
        EXPECT_EQ(first.back(), "TQUNFractEdit");
        EXPECT_EQ(ClassNames(pages[1])[9], "TQUNTZComboBox");
        EXPECT_EQ(ClassNames(pages[2]), (std::vector<String>{"TQUNGlobalSettings", "TQUNDescStats", "TQUNCalculator"}));
        EXPECT_EQ(ClassNames(pages[4])[2], "TQUNTimeStatusLabel");
        const auto conv = ClassNames(pages[5]);
        EXPECT_EQ(std::vector<String>(conv.end() - 4, conv.end()),
                  (std::vector<String>{"TQUNFlowConvertor", "TQUNFlowMassConvertor", "TQUNTorqueConvertor",
                                       "TQUNRActiveConvertor"}));
    }
}

TEST_F(Registration, ClassesGoAsAnOpenArrayWithTheIndexOfTheLast) {
    HighIndexes.clear();
    const auto installed = Registry.Install(this);
    // This has to follow Install, which points the same procedure at the registry.
    RegisterComponentsProc = &RecordHigh;
    QUNLYXReg::Register();
    // High is the index of the last class, one less than the count: the 21 classes of the first
    // page give 20, a page of 3 gives 2.
    EXPECT_EQ(HighIndexes, (std::vector<int>{20, 15, 2, 2, 8, 15}));
}

// One expected registration. An empty componentClass stands for a null class, meaning the editor
// applies to components of any class, and an empty name means a property of any name.
struct TExpectedEditor {
    const char* type;
    const char* componentClass;
    const char* name;
    const char* editor;
};

// Compares position by position, so the order of registration counts too. The size is asserted
// first because the loop indexes expected with the positions of regs. That assertion leaves only
// this helper, and the calling test goes on.
void ExpectEditors(const TDesignRegistry& registry, const std::vector<TExpectedEditor>& expected) {
    const auto& regs = registry.PropertyEditors();
    ASSERT_EQ(regs.size(), expected.size());
    for (size_t i = 0; i < regs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(regs[i].PropertyType->Name, expected[i].type);
        EXPECT_EQ(regs[i].ComponentClass ? regs[i].ComponentClass->ClassName() : String(), expected[i].componentClass);
        EXPECT_EQ(regs[i].PropertyName, expected[i].name);
        EXPECT_EQ(regs[i].EditorClass->ClassName(), expected[i].editor);
    }
}

// The eight registrations made whatever the calculator setting, in the order Register makes them.
// The standard and daylight names are tied to the combo box only, while the key and display names
// also go to the status label.
const std::vector<TExpectedEditor> AlwaysMade = {
    {"TQUNCurrency", "", "", "TQUNCurrProperty"},
    {"Currency", "", "", "TQUNCurrencyProperty"},
    {"String", "TQUNTZComboBox", "KeyName", "TTZKeyNameProperty"},
    {"String", "TQUNTZComboBox", "DisplayName", "TTZDisplayNameProperty"},
    {"String", "TQUNTZComboBox", "StandardName", "TTZStandardNameProperty"},
    {"String", "TQUNTZComboBox", "DaylightName", "TTZDaylightNameProperty"},
    {"String", "TQUNTimeStatusLabel", "KeyName", "TTZKeyNameProperty"},
    {"String", "TQUNTimeStatusLabel", "DisplayName", "TTZDisplayNameProperty"},
};

TEST_F(Registration, CalculatorEditorOnlyWhileTheSettingIsOn) {
    DesignCalcInFloats = true;
    Register();
    std::vector<TExpectedEditor> withCalc = {{"Extended", "", "", "TQUNCalcProperty"},
                                             {"Double", "", "", "TQUNCalcProperty"},
                                             {"Single", "", "", "TQUNCalcProperty"}};
    // The three calculator entries come before the fixed ones, giving 3 + 8 = 11 registrations.
    withCalc.insert(withCalc.end(), AlwaysMade.begin(), AlwaysMade.end());
    ExpectEditors(Registry, withCalc);

    // The setting takes effect during Register, so turning it off needs a new registry; the first
    // one keeps the entries it already has.
    TDesignRegistry without;
    DesignCalcInFloats = false;
    {
        const auto installed = without.Install(this);
        QUNLYXReg::Register();
    }
    ExpectEditors(without, AlwaysMade);
}

TEST_F(Registration, TheIdeChoosesThePackagesEditors) {
    Register();
    // GetEditorClass takes no registry argument and consults the current one, so this must come
    // before the lookups.
    Registry.MakeCurrent();
    auto* combo = Make<QUNLYXCombos::TQUNTZComboBox>();
    auto* label = Make<QUNLYXLabels::TQUNTimeStatusLabel>();
    auto* curr = Make<QUNLYXEdits::TQUNCurrEdit>();
    auto* currency = Make<QUNLYXEdits::TQUNCurrencyEdit>();
    auto* floats = Make<QUNLYXEdits::TQUNFloatEdit>();
    const auto editorOf = [](TPersistent* c, const char* prop) { return GetEditorClass(GetPropInfo(c, prop), c)->ClassName(); };
    EXPECT_EQ(editorOf(combo, "KeyName"), "TTZKeyNameProperty");
    EXPECT_EQ(editorOf(combo, "DaylightName"), "TTZDaylightNameProperty");
    EXPECT_EQ(editorOf(label, "DisplayName"), "TTZDisplayNameProperty");
    EXPECT_EQ(editorOf(label, "StandardName"), "TStringProperty");  // tied to the combo box alone
    EXPECT_EQ(editorOf(combo, "Name"), "TStringProperty");
    EXPECT_EQ(editorOf(curr, "Value"), "TQUNCurrProperty");
    EXPECT_EQ(editorOf(currency, "Value"), "TQUNCurrencyProperty");
    // SetUp leaves the calculator setting on, and Value, Ratio and Step cover the three
    // floating-point types it is registered for.
    EXPECT_EQ(editorOf(floats, "Value"), "TQUNCalcProperty");
    EXPECT_EQ(editorOf(floats, "Ratio"), "TQUNCalcProperty");
    EXPECT_EQ(editorOf(floats, "Step"), "TQUNCalcProperty");
    EXPECT_EQ(editorOf(curr, "Tag"), "TIntegerProperty");  // TQUNCurrency is not Longint, nor the reverse
}

// A component from outside the suite gets the package's editors by type, and keeps the
// platform's string editor for a property that merely shares a name.
class TForeignWidget : public TComponent {
public:
    using TComponent::TComponent;
    DECLARE_METACLASS(TForeignWidget);
    Currency FPrice;
    String FKeyName;
    Double FRatio = 0;
};
// The names given here are the ones GetPropInfo finds in the test below.
IMPLEMENT_METACLASS(TForeignWidget, TComponent,
    .Property("Price", &TForeignWidget::FPrice)
    .Property("KeyName", &TForeignWidget::FKeyName)
    .Property("Ratio", &TForeignWidget::FRatio))

TEST_F(Registration, ComponentsFromOutsideTheSuite) {
    // With the calculator off the package registers nothing for Double, so Ratio must fall back to
    // the platform's TFloatProperty.
    DesignCalcInFloats = false;
    Register();
    Registry.MakeCurrent();
    TForeignWidget w(nullptr);
    EXPECT_EQ(GetEditorClass(GetPropInfo(&w, "Price"), &w)->ClassName(), "TQUNCurrencyProperty");
    EXPECT_EQ(GetEditorClass(GetPropInfo(&w, "KeyName"), &w)->ClassName(), "TStringProperty");
    EXPECT_EQ(GetEditorClass(GetPropInfo(&w, "Ratio"), &w)->ClassName(), "TFloatProperty");
}

TEST_F(Registration, AFailingRegistrationEndsRegister) {
    const TComponentClass taken[] = {ClassRef<QUNLYXEdits::TQUNPosEdit>()};
    // The 0 is the index of the last class in an array of one. With TQUNPosEdit already taken, the
    // first page fails, and because pages are registered before property editors, none of the
    // latter is reached.
    Registry.AddComponents("Elsewhere", taken, 0, nullptr);
    EXPECT_THROW(Register(), EComponentError);  // page QUNLYX meets a class already on the palette
    EXPECT_TRUE(Registry.PropertyEditors().empty());
}

// Every registration call in the order Register makes it, one letter a call (p for a palette
// page, e for a property editor, c for a component editor), passed on to the registry; the
// property-editor call numbered RefusedEditor (from 1) is refused instead.
TDesignRegistry* CallTarget = nullptr;
String Calls;
// Zero refuses nothing, because the count it is compared with is at least 1 by then.
int RefusedEditor = 0;

void LogPage(const String& Page, const TComponentClass* Classes, int High) {
    Calls += 'p';
    CallTarget->AddComponents(Page, Classes, High, nullptr);
}
void LogPropertyEditor(const TTypeInfo* Type, TClass ComponentClass, const String& Name, TPropertyEditorClass Editor) {
    Calls += 'e';
    // The letter is added before this check, so a refused call shows up in Calls but not in the
    // registry.
    if (static_cast<int>(std::count(Calls.begin(), Calls.end(), 'e')) == RefusedEditor)
        throw EComponentError("Property editor refused");
    CallTarget->AddPropertyEditor(Type, ComponentClass, Name, Editor, nullptr);
}
void LogComponentEditor(TClass ComponentClass, TComponentEditorClass Editor) {
    Calls += 'c';
    CallTarget->AddComponentEditor(ComponentClass, Editor, nullptr);
}

TEST_F(Registration, PropertyEditorsComeBeforeComponentEditorsAndARefusalKeepsWhatCameBefore) {
    // The refusals hit the first and the last property editor for each setting: the last is number
    // 11 with the calculator and number 8 without it.
    const struct {
        bool calc;
        int refused;  // 0: none
    } cases[] = {{true, 0}, {false, 0}, {true, 1}, {true, 11}, {false, 1}, {false, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(String(c.calc ? "calculator on" : "calculator off") + ", refused " + std::to_string(c.refused));
        TDesignRegistry registry;
        CallTarget = &registry;
        Calls.clear();
        RefusedEditor = c.refused;
        DesignCalcInFloats = c.calc;
        String raised = "nothing";
        {
            const auto installed = registry.Install(this);
            // The logging functions go in after Install so that they replace the registry's own
            // procedures; they reach the registry through CallTarget instead.
            RegisterComponentsProc = &LogPage;
            RegisterPropertyEditorProc = &LogPropertyEditor;
            RegisterComponentEditorProc = &LogComponentEditor;
            try {
                QUNLYXReg::Register();
            } catch (const EComponentError& e) {
                raised = e.Message();
            }
        }
        const size_t editors = c.calc ? 11 : 8;
        EXPECT_EQ(raised, c.refused ? "Property editor refused" : "nothing");
        // The log shows six pages, then the property editors up to and including the refused one,
        // then eleven component editors only if nothing was refused. For {false, 8} that is six p,
        // eight e and no c, with 8 - 1 = 7 property editors kept and all 68 classes still on the
        // palette.
        EXPECT_EQ(Calls, String(6, 'p') + String(c.refused ? static_cast<size_t>(c.refused) : editors, 'e') +
                             String(c.refused ? 0 : 11, 'c'));
        EXPECT_EQ(registry.PaletteRegistrations().size(), 68u);
        EXPECT_EQ(registry.PropertyEditors().size(), c.refused ? static_cast<size_t>(c.refused - 1) : editors);
        EXPECT_EQ(registry.ComponentEditors().size(), c.refused ? 0u : 11u);
    }
    // The registries were locals of the loop, so the pointer would otherwise be left pointing at a
    // destroyed one.
    CallTarget = nullptr;
}

} // namespace

namespace {

using QUNLYXDesignAbout::TQUNAboutEditor;

TEST_F(Registration, AboutEditorGoesToElevenClassesWhateverTheSettings) {
    for (bool calc : {true, false}) {
        TDesignRegistry registry;
        DesignCalcInFloats = calc;
        {
            const auto installed = registry.Install(this);
            QUNLYXReg::Register();
        }
        std::vector<String> classes;
        for (const TComponentEditorRegistration& r : registry.ComponentEditors()) {
            classes.push_back(r.ComponentClass->ClassName());
            EXPECT_EQ(r.EditorClass, ClassRef<TQUNAboutEditor>());
        }
        // The vectors are compared as a whole, so the order of registration is checked along with
        // the names.
        EXPECT_EQ(classes, (std::vector<String>{"TQUNLYXCustomEdit", "TQUNCustomLabel", "TQUNCustomPanel",
                                                "TQUNCustomComboBox", "TQUNHLine", "TQUNVLine", "TQUNDLine",
                                                "TQUNCalculator", "TQUNBaseConvertor", "TQUNGlobalSettings",
                                                "TQUNDescStats"}));
    }
}

TEST_F(Registration, AboutEditorReachesDescendantsAndNothingElse) {
    Register();
    // None of the classes marked true is among the eleven registered ones; each gets the editor
    // through a registered ancestor. The ones marked false have no such ancestor.
    const struct {
        TClass componentClass;
        bool about;
    } cases[] = {
        {ClassRef<QUNLYXEdits::TQUNCurrEdit>(), true},     {ClassRef<QUNLYXCombos::TQUNTZComboBox>(), true},
        {ClassRef<QUNLYXLabels::TQUNLYXLabel>(), true},    {ClassRef<QUNLYXVectors::TQUNMatrixEdit>(), true},
        {ClassRef<QUNLYXConvertors::TQUNTempConvertor>(), true}, {ClassRef<QUNLYXLines::TQUNSpeedBtn>(), false},
        {ClassRef<TForeignWidget>(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.componentClass->ClassName());
        EXPECT_EQ(Registry.ComponentEditorClassFor(c.componentClass) == ClassRef<TQUNAboutEditor>(), c.about);
    }
}

TEST_F(Registration, AboutEditorHasOneVerbForEveryIndex) {
    auto* edit = Make<QUNLYXEdits::TQUNCurrEdit>();
    TQUNAboutEditor editor(edit, std::make_shared<TCountingDesigner>());
    EXPECT_EQ(editor.GetVerbCount(), 1);
    // The index is ignored: -1 and 99 lie outside the single verb that GetVerbCount reports, yet
    // they return the same text and raise nothing.
    for (Integer i : {0, 1, -1, 99}) EXPECT_EQ(editor.GetVerb(i), "Abo&ut/Config QUNLYX");
    // Its verb always tells the designer, so it is never without one.
    EXPECT_THROW(TQUNAboutEditor(edit, nullptr), EInvalidOperation);
}

} // namespace
