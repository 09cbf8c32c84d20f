// A German language resource module beside qunlyxdsgn: the About/Config dialog speaks German,
// and does everything else as it does in English.
#include "designintf/ComponentEditors.h"
#include "PackageFixture.h"
#include "packages/Resources.h"
#include "widgetset/headless/HeadlessWidgetSet.h"

#include <sstream>

using namespace QunlyxIde;

namespace {

namespace fs = std::filesystem;

// The headless widget set, keeping what each dialog showed when it opened.
class TRecordingWidgetSet : public THeadlessWidgetSet {
public:
    TModalResult ShowModal(TCustomForm& Form) override {
        Shown.push_back(PrintForm(Form));
        return THeadlessWidgetSet::ShowModal(Form);
    }
    std::vector<String> Shown;
};

// The packages in a folder of the test's own, so that the module sits beside qunlyxdsgn only
// here; links keep them the very files the build made.
class LanguageModule : public PackageTest {
protected:
    void SetUp() override {
        PackageTest::SetUp();
        Packages = Folder / "packages";
        fs::create_directories(Packages);
        for (const auto& entry : fs::directory_iterator(DefaultPackageDir()))
            if (entry.path().extension() == ".so") fs::create_symlink(entry.path(), Packages / entry.path().filename());
        fs::copy_file(fs::path(QUNLYX_TEST_MODULES) / "libqunlyxdsgn.so.de", Packages / "libqunlyxdsgn.so.de");
        FPrevious = SetWidgetSet(&Dialogs);
    }
    void TearDown() override {
        Host.reset();
        SetWidgetSet(FPrevious);
        PackageTest::TearDown();
    }

    void Start(const char* locale) {
        setenv("LC_ALL", locale, 1);
        ResetFormatSettings();
        Host = std::make_unique<THost>(Packages.string());
        Host->Packages().Load("qunlyxdsgn");
        Edit = Host->AddComponent(Host->FindPaletteClass("TQUNCurrencyEdit"));
    }

    // The About/Config verb answered by the script: what the dialog showed.
    String ChooseAbout(const String& script) {
        Dialogs.SetScript(script);
        GetComponentEditor(Edit, Host->Designer())->ExecuteVerb(0);
        EXPECT_TRUE(Dialogs.PendingActions().empty());
        return Dialogs.Shown.empty() ? String() : Dialogs.Shown.back();
    }

    String Stored() {
        std::ifstream in(RegistryFile);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path Packages;
    TRecordingWidgetSet Dialogs;
    TComponent* Edit = nullptr;

private:
    TWidgetSet* FPrevious = nullptr;
};

// The dialog without its texts: the layout, the pages and the check states. A caption runs from
// its first quote to the line's last one ('a'#13#10'b').
String WithoutCaptions(const String& tree) {
    std::istringstream lines(tree);
    String result;
    for (String line; std::getline(lines, line);) {
        const size_t caption = line.find(" caption '");
        if (caption != String::npos) line.replace(caption, line.rfind('\'') + 1 - caption, " caption ...");
        result += line + "\n";
    }
    return result;
}

TEST_F(LanguageModule, TheDialogSpeaksTheUsersLanguage) {
    const struct {
        const char* locale;
        std::vector<String> shown, notShown;
    } cases[] = {
        {"de_DE.UTF-8",
         {"caption 'Über QUNLYX'", "caption 'QUN Ostramath für Delphi'#13#10'und C++ Builder'", "caption 'Eigenschaften'",
          "caption 'Tausendertrennzeichen anzeigen?' unchecked", "caption 'Währungssymbol anzeigen?' checked",
          "caption 'OK'", "caption 'Abbrechen'"},
         {"'About", "'Cancel'", "'Show"}},
        {"de_AT.UTF-8", {"caption 'Eigenschaften'"}, {"Properties"}},  // no module for Austria: the German one
        {"en_AU.UTF-8", {"caption 'About QUNLYX'", "caption 'Properties'", "caption 'Cancel'"}, {"Eigenschaften"}},
        {"C", {"caption 'About QUNLYX'"}, {"Eigenschaften"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        StoreSettings(false, true, true);
        Start(c.locale);
        const String shown = ChooseAbout("close");
        for (const String& text : c.shown) EXPECT_NE(shown.find(text), String::npos) << text << "\n" << shown;
        for (const String& text : c.notShown) EXPECT_EQ(shown.find(text), String::npos) << text << "\n" << shown;
        Host.reset();
    }
}

TEST_F(LanguageModule, OnlyTheTextsChange) {
    // The forms as the dialog shows them, English then German.
    String shown[2];
    String hint[2];
    for (int german = 0; german < 2; ++german) {
        StoreSettings(true, false, true);
        Start(german ? "de_DE.UTF-8" : "en_US.UTF-8");
        shown[german] = ChooseAbout("click TabSheet2; close");
        {
            const std::unique_ptr<TComponent> form(CreateComponent(Host->FindPackageClass("TDesAboutForm"), Application));
            hint[german] = static_cast<TControl*>(form->FindComponent("CurrSymbolCB"))->Hint();
        }
        Host.reset();
    }
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_EQ(WithoutCaptions(shown[0]), WithoutCaptions(shown[1]));
    EXPECT_EQ(hint[0], "Show local Currency Symbol  in Object Inspector for Currency Types");
    EXPECT_EQ(hint[1], "Lokales Währungssymbol im Objektinspektor für Währungstypen anzeigen");
}

TEST_F(LanguageModule, TheGermanDialogBehavesAsTheEnglishOne) {
    const auto dword = [](bool b) { return String(b ? "dword:00000001" : "dword:00000000"); };
    const struct {
        const char* script;
        bool thousands, symbol, calc;  // in memory afterwards
        bool saved;
    } cases[] = {
        {"click TabSheet2; check ThousandsCB; uncheck CurrSymbolCB; key Enter", true, false, true, true},
        {"click TabSheet2; uncheck AllowCalcCB; click BitBtn1", false, true, false, true},
        {"click TabSheet2; check ThousandsCB; key Escape", true, true, true, false},
        {"click TabSheet2; uncheck CurrSymbolCB; click BitBtn2", false, false, true, false},
    };
    for (const char* locale : {"en_US.UTF-8", "de_DE.UTF-8"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(String(locale) + ": " + c.script);
            StoreSettings(false, true, true);
            const String before = Stored();
            Start(locale);
            ChooseAbout(c.script);
            EXPECT_EQ(Setting("DesignThousandSeparators"), c.thousands);
            EXPECT_EQ(Setting("DesignCurrencySymbol"), c.symbol);
            EXPECT_EQ(Setting("DesignCalcInFloats"), c.calc);
            EXPECT_EQ(static_cast<TFormDesigner&>(*Host->Designer()).ModifiedCount(), 1);
            const String stored = Stored();
            if (c.saved) {
                EXPECT_NE(stored.find("\"ThousSep\"=" + dword(c.thousands)), String::npos) << stored;
                EXPECT_NE(stored.find("\"CurrSymbol\"=" + dword(c.symbol)), String::npos) << stored;
                EXPECT_NE(stored.find("\"CalcInFloats\"=" + dword(c.calc)), String::npos) << stored;
            } else {
                EXPECT_EQ(stored, before);
            }
            Host.reset();
        }
    }
}

TEST_F(LanguageModule, ADamagedModuleIsAnErrorNamingIt) {
    const fs::path module = Packages / "libqunlyxdsgn.so.de";
    fs::resize_file(module, 100);
    StoreSettings(false, true, true);
    Start("de_DE.UTF-8");
    Dialogs.SetScript("close");
    try {
        GetComponentEditor(Edit, Host->Designer())->ExecuteVerb(0);
        ADD_FAILURE() << "the dialog opened";
    } catch (const EReadError& e) {
        EXPECT_NE(e.Message().find(module.string()), String::npos) << e.Message();
    }
    Dialogs.ClearScript();
    EXPECT_EQ(Application->ComponentCount(), 0);
}

} // namespace
