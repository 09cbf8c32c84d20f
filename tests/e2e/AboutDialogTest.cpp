#include "designintf/ComponentEditors.h"
#include "PackageFixture.h"
#include "rtl/StringList.h"
#include "vcl/StdCtrls.h"
#include "widgetset/headless/HeadlessWidgetSet.h"

#include <sstream>

using namespace QunlyxIde;

namespace {

class AboutDialog : public PackageTest {
protected:
    void SetUp() override {
        PackageTest::SetUp();
        StoreSettings(false, true, true);
        StartHost();
        Edit = Host->AddComponent(Host->FindPaletteClass("TQUNCurrencyEdit"));
        TPropertyGrid({Edit}, Host->Designer()).SetValue("Value", "1234.5");
    }
    void TearDown() override {
        HeadlessWidgetSet().ClearScript();
        PackageTest::TearDown();
    }

    // Chooses the About/Config entry of the edit's context menu and answers the dialog.
    void ChooseAbout(const String& script) {
        HeadlessWidgetSet().SetScript(script);
        GetComponentEditor(Edit, Host->Designer())->ExecuteVerb(0);
        EXPECT_TRUE(HeadlessWidgetSet().PendingActions().empty());
    }
    int Modified() { return static_cast<TFormDesigner&>(*Host->Designer()).ModifiedCount(); }
    String ValueText() {
        for (const TPropertyRow& row : TPropertyGrid({Edit}, Host->Designer()).Rows())
            if (row.Name == "Value") return row.Value;
        return "(no row)";
    }
    String Stored() {
        std::ifstream in(RegistryFile);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static String Dword(bool b) { return b ? "dword:00000001" : "dword:00000000"; }
    String StoredValue(const char* name) {
        const String text = Stored();
        const auto at = text.find(String("\"") + name + "\"=");
        return at == String::npos ? String() : text.substr(at + std::strlen(name) + 3, 14);
    }

    TComponent* Edit = nullptr;
};

TEST_F(AboutDialog, TheStoredFormHoldsTheLayout) {
    const std::unique_ptr<TComponent> form(CreateComponent(Host->FindPackageClass("TDesAboutForm"), Application));
    const auto text = [&](const char* component, const char* prop) {
        TComponent* c = SameText(component, "DesAboutForm") ? form.get() : form->FindComponent(component);
        if (!c) return String("(no component)");
        String path = prop;
        TObject* obj = c;
        for (size_t dot; (dot = path.find('.')) != String::npos; path = path.substr(dot + 1))
            obj = GetObjectProp(obj, GetPropInfo(obj, path.substr(0, dot)));
        const TPropInfo* info = GetPropInfo(obj, path);
        return info ? PropertyText(static_cast<TPersistent*>(obj), info) : String("(no property)");
    };
    const struct {
        const char* component;
        const char* prop;
        const char* value;
    } cases[] = {
        {"DesAboutForm", "Caption", "About QUNLYX"},       {"DesAboutForm", "ClientWidth", "426"},
        {"DesAboutForm", "ClientHeight", "261"},           {"DesAboutForm", "BorderStyle", "bsDialog"},
        {"DesAboutForm", "Position", "poScreenCenter"},     {"DesAboutForm", "ShowHint", "True"},
        {"DesAboutForm", "Font.Name", "MS Sans Serif"},     {"DesAboutForm", "OnCreate", "FormCreate"},
        {"Panel1", "Align", "alTop"},                      {"Panel1", "Height", "41"},
        {"QUNLYXLabel1", "Caption", "QUN Ostramath for Delphi\r\nand C++ Builder"},
        {"QUNLYXLabel1", "LabelStyle", "lsSunken"},         {"QUNLYXLabel1", "Font.Name", "Arial"},
        {"QUNLYXLabel1", "Font.Style", "[fsBold]"},          {"QUNLYXLabel1", "Font.Charset", "0"},
        {"QUNLYXLabel1", "Width", "424"},                   {"PC", "Top", "41"},
        {"PC", "Height", "183"},                            {"PC", "ActivePage", "AboutTS"},
        {"PC", "Font.Style", "[fsBold]"},                    {"AboutTS", "Caption", "About"},
        {"Label1", "LabelStyle", "lsRaised"},               {"Label1", "ShowAccelChar", "False"},
        {"Label1", "AutoSize", "False"},                    {"TabSheet2", "Caption", "Properties"},
        {"QUNHLine1", "Width", "406"},                      {"Label2", "Left", "30"},
        {"ThousandsCB", "Hint", "Display Thousands Separators in Object Inspector for Currency Types"},
        {"CurrSymbolCB", "Hint", "Show local Currency Symbol  in Object Inspector for Currency Types"},
        {"AllowCalcCB", "Width", "236"},                    {"AllowCalcCB", "OnClick", "AllowCalcCBClick"},
        {"AllowCalcCB", "Font.Style", "[fsBold]"},          {"Panel2", "Top", "224"},
        {"BitBtn1", "Kind", "bkOK"},                        {"BitBtn2", "Left", "345"},
        {"BitBtn2", "Kind", "bkCancel"},                    {"BitBtn2", "Font.Style", "[fsBold]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(String(c.component) + "." + c.prop);
        EXPECT_EQ(text(c.component, c.prop), c.value);
    }
    // FormCreate filled the boxes from the settings and opened the About page.
    EXPECT_EQ(text("ThousandsCB", "Checked"), "False");
    EXPECT_EQ(text("CurrSymbolCB", "Checked"), "True");
    EXPECT_EQ(text("AllowCalcCB", "Checked"), "True");
}

// Notes what the opened dialog shows, as the user first sees it, and cancels it.
class TDialogReader : public TWidgetSet {
public:
    TModalResult ShowModal(TCustomForm& Form) override {
        for (const char* box : {"ThousandsCB", "CurrSymbolCB", "AllowCalcCB"})
            Ticked.push_back(dynamic_cast<TCheckBox&>(*Form.FindComponent(box)).Checked());
        Form.SetModalResult(mrCancel);
        return mrCancel;
    }
    TRect FormFrame(TFormBorderStyle Style) const override { return HeadlessWidgetSet().FormFrame(Style); }
    TRect ScreenRect() const override { return HeadlessWidgetSet().ScreenRect(); }
    std::vector<bool> Ticked;
};

struct TUseWidgetSet {
    explicit TUseWidgetSet(TWidgetSet* w) : FPrevious(SetWidgetSet(w)) {}
    ~TUseWidgetSet() { SetWidgetSet(FPrevious); }
    TWidgetSet* FPrevious;
};

TEST_F(AboutDialog, TheBoxesShowTheSettingsInMemoryNotTheStoredOnes) {
    // The store holds false, true, true; each case ticks one box only.
    const std::vector<bool> cases[] = {{true, false, false}, {false, true, false}, {false, false, true}};
    const char* const settings[] = {"DesignThousandSeparators", "DesignCurrencySymbol", "DesignCalcInFloats"};
    for (const std::vector<bool>& memory : cases) {
        SCOPED_TRACE(::testing::PrintToString(memory));
        for (size_t i = 0; i < 3; ++i) Setting(settings[i]) = memory[i];
        TDialogReader reader;
        {
            const TUseWidgetSet use(&reader);
            GetComponentEditor(Edit, Host->Designer())->ExecuteVerb(0);
        }
        EXPECT_EQ(reader.Ticked, memory);
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(Setting(settings[i]), memory[i]) << settings[i];
    }
    EXPECT_EQ(StoredValue("ThousSep"), Dword(false));
}

TEST_F(AboutDialog, OkWithoutChangesStillSavesAllThree) {
    std::filesystem::remove(RegistryFile);
    ChooseAbout("key Enter");
    EXPECT_EQ(StoredValue("ThousSep"), Dword(false));
    EXPECT_EQ(StoredValue("CurrSymbol"), Dword(true));
    EXPECT_EQ(StoredValue("CalcInFloats"), Dword(true));
    EXPECT_EQ(Modified(), 2);  // the Value typed in SetUp, then the verb
}

TEST_F(AboutDialog, ClicksActAtOnceAndCancelSavesNothing) {
    EXPECT_EQ(ValueText(), "$1234.50");
    ChooseAbout("click TabSheet2; uncheck CurrSymbolCB; check ThousandsCB; key Escape");
    EXPECT_EQ(Modified(), 2);  // Modified after Cancel too
    EXPECT_FALSE(Setting("DesignCurrencySymbol"));
    EXPECT_EQ(ValueText(), "1,234.50");
    EXPECT_EQ(StoredValue("CurrSymbol"), Dword(true));
    // Reopened, the dialog shows what memory holds.
    ChooseAbout("click TabSheet2; check CurrSymbolCB; close");
    EXPECT_TRUE(Setting("DesignCurrencySymbol"));
    ChooseAbout("click TabSheet2; uncheck CurrSymbolCB; close");
    // The next load of the package reads the registry, which still holds true.
    Host->Packages().Unload("qunlyxdsgn");
    Host->Packages().Load("qunlyxdsgn");
    EXPECT_TRUE(Setting("DesignCurrencySymbol"));
    EXPECT_FALSE(Setting("DesignThousandSeparators"));
}

TEST_F(AboutDialog, TheCalculatorChoiceActsAtTheNextLoad) {
    ChooseAbout("click TabSheet2; uncheck AllowCalcCB; key Escape");
    EXPECT_FALSE(Setting("DesignCalcInFloats"));
    EXPECT_EQ(StoredValue("CalcInFloats"), Dword(true));
    EXPECT_EQ(Host->Registry().PropertyEditors().size(), 3u + 11u);  // registered editors stay (the platform's first)
    ChooseAbout("key Enter");                                   // a later OK saves the value in memory
    EXPECT_EQ(StoredValue("CalcInFloats"), Dword(false));
    EXPECT_EQ(Host->Registry().PropertyEditors().size(), 3u + 11u);
    Host->Packages().Unload("qunlyxdsgn");
    Host->Packages().Load("qunlyxdsgn");
    EXPECT_EQ(Host->Registry().PropertyEditors().size(), 3u + 8u);
}

TEST_F(AboutDialog, ASaveThatFailsStillFreesTheDialogAndSkipsModified) {
    std::ofstream(RegistryFile, std::ios::trunc) << "not a registry file\n";
    const String before = Stored();
    HeadlessWidgetSet().SetScript("click TabSheet2; check ThousandsCB; key Enter");
    EXPECT_THROW(GetComponentEditor(Edit, Host->Designer())->ExecuteVerb(0), ERegistryException);
    EXPECT_EQ(Modified(), 1);
    EXPECT_TRUE(Setting("DesignThousandSeparators"));  // the user's choice stays in memory
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(Application->ComponentCount(), 0);  // the dialog is gone
}

TEST_F(AboutDialog, ADialogNobodyAnswersIsAnErrorAndLeavesNothingBehind) {
    HeadlessWidgetSet().SetScript("");
    EXPECT_THROW(GetComponentEditor(Edit, Host->Designer())->ExecuteVerb(0), EInvalidOperation);
    EXPECT_EQ(Modified(), 1);
    EXPECT_EQ(Application->ComponentCount(), 0);
}

TEST_F(AboutDialog, DoubleClickBindsAnEventInsteadOfOpeningTheDialog) {
    GetComponentEditor(Edit, Host->Designer())->Edit();  // no script: a dialog would fail
    const TPropInfo* onChange = GetPropInfo(Edit, "OnChange");
    ASSERT_NE(onChange, nullptr);
    EXPECT_EQ(Host->Designer()->GetMethodName(GetMethodProp(Edit, onChange)), "QUNCurrencyEdit1Change");
}

TEST_F(AboutDialog, CalculatorEditsAFloatPropertyWithTheRealRuntime) {
    TComponent* calc = Host->AddComponent(Host->FindPaletteClass("TQUNFloatEdit"));
    const TPropertyGrid inspector({calc}, Host->Designer());
    inspector.SetValue("Value", "12.5");
    HeadlessWidgetSet().SetScript("type *2=; key Enter");
    inspector.Edit("Value");
    EXPECT_EQ(GetFloatProp(calc, GetPropInfo(calc, "Value")), 25);
    HeadlessWidgetSet().SetScript("type +1; key Escape");
    inspector.Edit("Value");
    EXPECT_EQ(GetFloatProp(calc, GetPropInfo(calc, "Value")), 25);
}

} // namespace
