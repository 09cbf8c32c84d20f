#include "PackageFixture.h"
#include "rtl/StringList.h"

#include <algorithm>

using namespace QunlyxIde;

namespace {

using DesignPackage = PackageTest;

TPropertyRow RowNamed(const std::vector<TPropertyRow>& rows, const String& name) {
    for (const TPropertyRow& row : rows)
        if (row.Name == name) return row;
    throw EPropertyError("no row " + name);
}

TEST_F(DesignPackage, RegistersThePaletteAndTheEditorsOfTheStoredSettings) {
    for (bool calc : {true, false}) {
        SCOPED_TRACE(calc ? "calculator stored on" : "calculator stored off");
        StoreSettings(false, true, calc);
        THost& host = StartHost();
        size_t classes = 0;
        for (const TPalettePage& page : PackagePalette(host)) classes += page.Classes.size();
        EXPECT_EQ(PackagePalette(host).size(), 6u);
        EXPECT_EQ(classes, 68u);
        EXPECT_EQ(host.Registry().PropertyEditors().size(), 3u + (calc ? 11u : 8u));  // the platform's three first
        EXPECT_EQ(Setting("DesignCalcInFloats"), calc);
        Host.reset();
    }
}

TEST_F(DesignPackage, EveryPaletteClassIsARealComponent) {
    THost& host = StartHost();
    for (const TPaletteRegistration& r : host.Registry().PaletteRegistrations()) {
        SCOPED_TRACE(r.ComponentClass->ClassName());
        TComponent* c = host.AddComponent(r.ComponentClass);
        EXPECT_EQ(c->ClassType(), r.ComponentClass);
        const TPropertyGrid inspector({c}, host.Designer());
        EXPECT_FALSE(inspector.Rows().empty());
    }
}

TEST_F(DesignPackage, CurrencyRowsShowAndParseTheLocalesText) {
    THost& host = StartHost();
    TComponent* edit = host.AddComponent(host.FindPaletteClass("TQUNCurrencyEdit"));
    const TPropertyGrid inspector({edit}, host.Designer());
    inspector.SetValue("Value", "1234.5");
    const auto valueRow = [&] { return RowNamed(inspector.Rows(), "Value"); };
    EXPECT_EQ(valueRow().Editor, "TQUNCurrencyProperty");
    EXPECT_EQ(valueRow().Attributes, 0x98);
    EXPECT_EQ(valueRow().Value, "$1234.50");
    Setting("DesignThousandSeparators") = true;
    EXPECT_EQ(valueRow().Value, "$1,234.50");
    Setting("DesignCurrencySymbol") = false;
    EXPECT_EQ(valueRow().Value, "1,234.50");
    inspector.SetValue("Value", "$1,000,000.01");
    EXPECT_EQ(valueRow().Value, "1,000,000.01");
    EXPECT_THROW(inspector.SetValue("Value", "12x4"), EConvertError);
    EXPECT_EQ(valueRow().Value, "1,000,000.01");
}

TEST_F(DesignPackage, TwoCurrencyEditsTogether) {
    THost& host = StartHost();
    TComponent* a = host.AddComponent(host.FindPaletteClass("TQUNCurrEdit"));
    TComponent* b = host.AddComponent(host.FindPaletteClass("TQUNCurrEdit"));
    const TPropertyGrid both({a, b}, host.Designer());
    both.SetValue("Value", "21474836.47");  // the largest TQUNCurrency
    EXPECT_EQ(RowNamed(both.Rows(), "Value").Value, "$21474836.47");
    TPropertyGrid({a}, host.Designer()).SetValue("Value", "-21474836.48");
    EXPECT_EQ(RowNamed(both.Rows(), "Value").Value, "");  // not all equal
}

TEST_F(DesignPackage, TimeZoneRowsOfferTheSystemsZones) {
    THost& host = StartHost();
    TComponent* combo = host.AddComponent(host.FindPaletteClass("TQUNTZComboBox"));
    const TPropertyGrid inspector({combo}, host.Designer());
    const std::vector<String> keys = inspector.Values("KeyName");
    EXPECT_NE(std::find(keys.begin(), keys.end(), "Australia/Sydney"), keys.end());
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end(),
                               [](const String& x, const String& y) { return TStringList::CompareStrings(x, y) < 0; }));
    const std::vector<String> daylight = inspector.Values("DaylightName");
    EXPECT_FALSE(daylight.empty());
    EXPECT_LT(daylight.size(), keys.size());
    const std::vector<String> display = inspector.Values("DisplayName");
    EXPECT_EQ(display.size(), keys.size());
    EXPECT_EQ(display.front().rfind("(UTC-", 0), 0u) << display.front();  // west first
    inspector.SetValue("KeyName", "Australia/Sydney");
    const TPropertyRow key = RowNamed(inspector.Rows(), "KeyName");
    EXPECT_EQ(key.Editor, "TTZKeyNameProperty");
    EXPECT_EQ(key.Value, "Australia/Sydney");
}

TEST_F(DesignPackage, UnloadAndLoadReadTheStoredSettingsAgain) {
    StoreSettings(false, true, true);
    THost& host = StartHost();
    Setting("DesignCurrencySymbol") = false;  // as a Cancelled dialog leaves it
    host.Packages().Unload("qunlyxdsgn");
    EXPECT_EQ(host.Registry().PropertyEditors().size(), 3u);  // the platform's own stay
    EXPECT_TRUE(PackagePalette(host).empty());
    host.Packages().Load("qunlyxdsgn");
    EXPECT_TRUE(Setting("DesignCurrencySymbol"));
    EXPECT_EQ(host.Registry().PropertyEditors().size(), 3u + 11u);
}

TEST_F(DesignPackage, AMalformedRegistryFailsTheLoadAndIsKept) {
    std::ofstream(RegistryFile) << "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Vandrosk\\QUNLYX]\r\ngarbage\r\n";
    Host = std::make_unique<THost>(DefaultPackageDir());
    try {
        Host->Packages().Load("qunlyxdsgn");
        FAIL() << "loaded";
    } catch (const EPackageError& e) {
        EXPECT_NE(e.Message().find("line 4"), String::npos) << e.Message();
    }
    EXPECT_FALSE(Host->Packages().IsLoaded("qunlyxdsgn"));
    std::ifstream in(RegistryFile);
    const String text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("garbage"), String::npos);
}

} // namespace
