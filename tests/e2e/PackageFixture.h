// The real packages, loaded by the host's package manager from the build's package folder,
// with a registry file and a locale of the test's own.
#pragma once

#include "rtl/FormatSettings.h"
#include "Host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <unistd.h>

class PackageTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("LC_ALL", "en_US.UTF-8", 1);
        // Comes after the locale is set, so that the format settings follow it and not the locale
        // of an earlier test.
        ResetFormatSettings();
        // The process number and the test's name keep tests running side by side apart. A folder
        // left by an earlier run with the same number is cleared first.
        Folder = std::filesystem::temp_directory_path() /
                 ("qunlyx-e2e-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(Folder);
        std::filesystem::create_directories(Folder);
        RegistryFile = Folder / "HKEY_CURRENT_USER.reg";
        setenv("VCL40_REGISTRY", RegistryFile.c_str(), 1);
    }
    void TearDown() override {
        // The host ends while its registry file and folder still exist.
        Host.reset();
        unsetenv("VCL40_REGISTRY");
        std::filesystem::remove_all(Folder);
    }

    // Replaces the whole file, and closes it before returning. Call it before the package loads,
    // since a loaded package keeps its values in memory.
    void StoreSettings(bool thousands, bool symbol, bool calc) {
        const auto dword = [](bool b) { return b ? "dword:00000001" : "dword:00000000"; };
        std::ofstream(RegistryFile) << "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Vandrosk\\QUNLYX]\r\n"
                                    << "\"ThousSep\"=" << dword(thousands) << "\r\n"
                                    << "\"CurrSymbol\"=" << dword(symbol) << "\r\n"
                                    << "\"CalcInFloats\"=" << dword(calc) << "\r\n\r\n";
    }

    // A host that has installed the packages, in order.
    QunlyxIde::THost& StartHost(const std::vector<String>& packages = {"qunlyxdsgn"}) {
        Host = std::make_unique<QunlyxIde::THost>(QunlyxIde::DefaultPackageDir());
        for (const String& package : packages) Host->Packages().Load(package);
        return *Host;
    }

    // The symbol is untyped, so name must be that of a Boolean in qunlyxdsgn. The reference holds
    // only while the package stays loaded.
    Boolean& Setting(const char* name) {
        return *static_cast<Boolean*>(Host->Packages().Symbol("qunlyxdsgn", name));
    }

    std::filesystem::path Folder;
    std::filesystem::path RegistryFile;
    std::unique_ptr<QunlyxIde::THost> Host;
};

// What the loaded packages put on the palette, leaving out the class library's own components,
// which the host registers before any package.
inline std::vector<TPaletteRegistration> PackageRegistrations(QunlyxIde::THost& host) {
    std::vector<TPaletteRegistration> registrations;
    for (const TPaletteRegistration& r : host.Registry().PaletteRegistrations())
        for (const QunlyxIde::TLoadedPackage& p : host.Packages().Packages())
            if (r.Owner == p.Module) registrations.push_back(r);
    return registrations;
}

// Those registrations page by page, in the order the pages were made.
inline std::vector<TPalettePage> PackagePalette(QunlyxIde::THost& host) {
    std::vector<TPalettePage> pages;
    for (const TPaletteRegistration& r : PackageRegistrations(host)) {
        auto page = std::find_if(pages.begin(), pages.end(), [&](const TPalettePage& p) { return p.Name == r.Page; });
        if (page == pages.end()) page = pages.insert(pages.end(), TPalettePage{r.Page, {}});
        page->Classes.push_back(r.ComponentClass);
    }
    return pages;
}
