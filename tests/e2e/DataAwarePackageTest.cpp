// qunlyxdbdsgn as the host loads it: alone or beside qunlyxdsgn, whose settings units it shares.
// A setting changed in memory shows whether a load read the stored settings again.
#include "PackageFixture.h"
#include "designintf/ComponentEditors.h"
#include "packages/Resources.h"

#include <cstdio>

using namespace QunlyxIde;

namespace {

using DataAwarePackage = PackageTest;

const TLoadedPackage* Loaded(THost& host, const char* name) {
    for (const TLoadedPackage& p : host.Packages().Packages())
        if (p.Name == name) return &p;
    return nullptr;
}

std::vector<std::pair<String, size_t>> Pages(THost& host) {
    std::vector<std::pair<String, size_t>> pages;
    for (const TPalettePage& page : PackagePalette(host)) pages.emplace_back(page.Name, page.Classes.size());
    return pages;
}

const std::vector<std::pair<String, size_t>> DataAwarePages = {
    {"QUNLYXDB", 19}, {"QUNLYXDbSpCo", 12}, {"QUNLYXDbNV", 2}, {"QUNLYXDbMisc", 3}};

TEST_F(DataAwarePackage, LoadedAloneItBringsQunlyxdsgnAlongWithTheStoredSettings) {
    StoreSettings(true, false, false);
    THost& host = StartHost({"qunlyxdbdsgn"});
    const TLoadedPackage* design = Loaded(host, "qunlyxdsgn");
    ASSERT_NE(design, nullptr);
    EXPECT_FALSE(design->Installed);
    EXPECT_TRUE(Loaded(host, "qunlyxdbdsgn")->Installed);
    EXPECT_EQ(Pages(host), DataAwarePages);
    EXPECT_TRUE(Setting("DesignThousandSeparators"));
    EXPECT_FALSE(Setting("DesignCurrencySymbol"));
    EXPECT_FALSE(Setting("DesignCalcInFloats"));
    // qunlyxdsgn's own registrations wait until it is installed too.
    for (const TPropertyEditorRegistration& r : host.Registry().PropertyEditors())
        EXPECT_NE(r.Owner, design->Module) << r.EditorClass->ClassName();
    for (const TComponentEditorRegistration& r : host.Registry().ComponentEditors())
        EXPECT_NE(r.Owner, design->Module) << r.ComponentClass->ClassName();
}

// Each step, then the witness: whether the setting changed in memory before the step survives.
TEST_F(DataAwarePackage, TheSettingsAreReadOnceWhileEitherPackageHoldsTheirUnits) {
    const struct {
        const char* name;
        std::vector<String> first;   // installed before the setting is changed in memory
        std::vector<std::pair<bool, String>> then;  // true: load, false: unload
        bool readAgain;
    } cases[] = {
        {"data-aware after qunlyxdsgn", {"qunlyxdsgn"}, {{true, "qunlyxdbdsgn"}}, false},
        {"qunlyxdsgn installed after it came along", {"qunlyxdbdsgn"}, {{true, "qunlyxdsgn"}}, false},
        {"data-aware unloaded alone", {"qunlyxdsgn", "qunlyxdbdsgn"}, {{false, "qunlyxdbdsgn"}}, false},
        {"data-aware unloaded, then loaded again", {"qunlyxdsgn", "qunlyxdbdsgn"},
         {{false, "qunlyxdbdsgn"}, {true, "qunlyxdbdsgn"}}, false},
        {"both unloaded, then the data-aware one loaded", {"qunlyxdsgn", "qunlyxdbdsgn"},
         {{false, "qunlyxdbdsgn"}, {false, "qunlyxdsgn"}, {true, "qunlyxdbdsgn"}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoreSettings(false, true, true);
        THost& host = StartHost(c.first);
        Setting("DesignThousandSeparators") = true;
        for (const auto& [load, package] : c.then) {
            if (load) host.Packages().Load(package);
            else host.Packages().Unload(package);
        }
        EXPECT_EQ(Setting("DesignThousandSeparators"), !c.readAgain);
        Host.reset();
    }
}

TEST_F(DataAwarePackage, AfterBothAreUnloadedTheDataAwareOneAloneHoldsThePalette) {
    StoreSettings(false, true, true);
    THost& host = StartHost({"qunlyxdsgn", "qunlyxdbdsgn"});
    EXPECT_EQ(Pages(host).size(), 10u);
    host.Packages().Unload("qunlyxdbdsgn");
    EXPECT_EQ(Pages(host).size(), 6u);
    host.Packages().Unload("qunlyxdsgn");
    EXPECT_TRUE(host.Packages().Packages().empty());
    StoreSettings(true, false, true);
    host.Packages().Load("qunlyxdbdsgn");
    EXPECT_EQ(Pages(host), DataAwarePages);
    EXPECT_TRUE(Setting("DesignThousandSeparators"));
    EXPECT_FALSE(Setting("DesignCurrencySymbol"));
}

// The About/Config entry on each data-aware family, whatever the settings hold; the palette
// classes that belong to none of the five families have none.
TEST_F(DataAwarePackage, TheAboutEntryServesTheFiveFamilies) {
    for (bool calc : {true, false}) {
        SCOPED_TRACE(calc ? "calculator on" : "calculator off");
        StoreSettings(calc, !calc, calc);
        THost& host = StartHost({"qunlyxdbdsgn"});
        for (const TPaletteRegistration& r : PackageRegistrations(host)) {
            SCOPED_TRACE(r.ComponentClass->ClassName());
            TComponent* c = host.AddComponent(r.ComponentClass);
            const auto editor = GetComponentEditor(c, host.Designer());
            EXPECT_EQ(editor->ClassName(), "TQUNAboutEditor");
            ASSERT_EQ(editor->GetVerbCount(), 1);
            EXPECT_EQ(editor->GetVerb(0), "Abo&ut/Config QUNLYX");
        }
        Host.reset();
    }
}

// The field editor and its helper are the registration unit's own: the package exports
// neither, so the IDE finds the editor only through the registrations.
TEST_F(DataAwarePackage, ExportsNeitherTheFieldEditorNorItsHelper) {
    THost& host = StartHost({"qunlyxdbdsgn"});
    EXPECT_THROW(host.FindPackageClass("TQUNDataFieldProperty"), EClassNotFound);
    // The dynamic symbol table, as the linker's nm shows it demangled.
    const String command = "nm -DC --defined-only '" + Loaded(host, "qunlyxdbdsgn")->FileName + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    String symbols;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) symbols.append(buffer, n);
    ASSERT_EQ(pclose(pipe), 0) << command;
    EXPECT_NE(symbols.find("QUNLYXRegDB::Register()"), String::npos) << symbols;
    EXPECT_EQ(symbols.find("TQUNDataFieldProperty"), String::npos) << symbols;
    EXPECT_EQ(symbols.find("ReadObjectProperty"), String::npos) << symbols;
    EXPECT_EQ(host.Registry().PropertyEditors().back().EditorClass->ClassName(), "TQUNDataFieldProperty");
}

// Read from the file before loading; the class library is named as the version-4 tools name it.
TEST_F(DataAwarePackage, ItsPackageInformation) {
    const TPackageFileInfo file = ReadPackageFile(DefaultPackageDir() + "/libqunlyxdbdsgn.so");
    EXPECT_EQ(file.Info.Flags, 0x4C000003u);
    EXPECT_EQ(file.Info.Requires, (std::vector<String>{"qunlyxdbrt", "qunlyxdsgn", "Vcl40"}));
    std::vector<std::pair<String, int>> units;
    for (const TPackageUnitInfo& u : file.Info.Contains) units.emplace_back(u.Name, u.Flags);
    EXPECT_EQ(units, (std::vector<std::pair<String, int>>{{"Qunlyxdbdsgn", 3}, {"QUNLYXRegDB", 0}, {"SysInit", 0}}));
}

// The description ends in two zero characters, where qunlyxdsgn's ends in one.
TEST_F(DataAwarePackage, TheDescriptionEndsInTwoZeroCharacters) {
    THost& host = StartHost({"qunlyxdbdsgn"});
    const HINSTANCE module = Loaded(host, "qunlyxdbdsgn")->Module;
    const HRSRC found = FindResourceEx(module, RT_RCDATA, TResourceId::FromName("DESCRIPTION"), 0x0C09);
    ASSERT_NE(found, nullptr);
    const std::span<const Byte> data = LoadResource(module, found);
    std::vector<Byte> expected;
    for (char c : String("QUNLYX Design Time Data Aware for D4")) expected.insert(expected.end(), {Byte(c), 0});
    expected.insert(expected.end(), 4, 0);
    EXPECT_EQ(std::vector<Byte>(data.begin(), data.end()), expected);
    EXPECT_EQ(Loaded(host, "qunlyxdbdsgn")->File->Description, "QUNLYX Design Time Data Aware for D4");
}

} // namespace
