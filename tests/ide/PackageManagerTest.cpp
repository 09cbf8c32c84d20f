// The package manager on the fixture packages of tests/packages: fixture_alpha requires
// fixture_beta and initialises beta's unit too, fixture_gamma requires beta as well; the others
// require each other in a cycle, lack a package, lack the package-module flag, fail to
// initialise, or export Initialize without Finalize.
#include "PackageLog.h"
#include "PackageManager.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <link.h>
#include <unistd.h>

using namespace QunlyxIde;

namespace {

using TLog = std::vector<std::string>;

// Each test gets a new Registry and Manager, but the package log is reached through a free
// function outside the fixture, so SetUp empties it. The tests read the manager's state from
// Loaded and RequiredBy, the units' activity from the log, and the process's own view from
// InProcess.
class PackageManager : public ::testing::Test {
protected:
    void SetUp() override { PackageLog().clear(); }

    // Names come in the order of Manager.Packages(), so comparing them checks the load order too.
    // A package loaded only because another requires it is marked "(came along)".
    std::vector<String> Loaded() const {
        std::vector<String> names;
        for (const TLoadedPackage& p : Manager.Packages()) names.push_back(p.Name + (p.Installed ? "" : " (came along)"));
        return names;
    }

    static bool InProcess(const String& name) {
        // RTLD_NOLOAD yields a handle only if the library is already in the process, so asking
        // does not load it. A handle obtained this way still counts as a reference; without the
        // dlclose the check itself would keep the library mapped.
        void* handle = dlopen((String(QUNLYX_FIXTURE_PACKAGES) + "/lib" + name + ".so").c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (handle) dlclose(handle);
        return handle != nullptr;
    }

    // Registry stands before Manager because Manager is constructed with it; members are destroyed
    // in reverse, so Manager goes first.
    TDesignRegistry Registry;
    TPackageManager Manager{Registry, QUNLYX_FIXTURE_PACKAGES};
};

TEST_F(PackageManager, RequiredPackagesComeFirstAndOnlyTheInstalledOneRegisters) {
    Manager.Load("fixture_alpha");
    EXPECT_EQ(Loaded(), (std::vector<String>{"fixture_beta (came along)", "fixture_alpha"}));
    EXPECT_EQ(Manager.RequiredBy("fixture_beta"), std::vector<String>{"fixture_alpha"});
    // A loaded package's module says the same as its file did before it was loaded.
    EXPECT_EQ(GetPackageInfo(Manager.Packages()[1].Module).Requires, std::vector<String>{"fixture_beta"});
    // BetaUnit is initialised by both packages, its code runs once.
    EXPECT_EQ(PackageLog(), (TLog{"init BetaUnit", "init AlphaUnit", "register AlphaUnit"}));

    // Beta keeps its place at the front and only loses its mark. Its unit is not initialised
    // again, it just registers now.
    Manager.Load("fixture_beta");  // now installed by the user as well
    EXPECT_EQ(Loaded(), (std::vector<String>{"fixture_beta", "fixture_alpha"}));
    EXPECT_EQ(PackageLog().back(), "register BetaUnit");
    // Loading an installed package again changes nothing: the log stays at three entries from
    // alpha's load plus one registration.
    Manager.Load("fixture_beta");
    EXPECT_EQ(PackageLog().size(), 4u);
}

TEST_F(PackageManager, UnloadingGoesInReverseAndKeepsWhatIsStillRequired) {
    const struct {
        const char* what;
        bool installBeta;
        std::vector<String> left;
        TLog log;
    } cases[] = {
        {"beta came along", false, {}, {"done AlphaUnit", "done BetaUnit"}},
        {"beta installed too", true, {"fixture_beta"}, {"done AlphaUnit"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Manager.Load("fixture_alpha");
        if (c.installBeta) Manager.Load("fixture_beta");
        try {
            // Beta is refused in both cases, whether it came along or was installed, because alpha
            // still requires it.
            Manager.Unload("fixture_beta");
            ADD_FAILURE() << "a required package was unloaded";
        } catch (const EPackageError& e) {
            EXPECT_EQ(e.Message(), "Package fixture_beta cannot be unloaded: fixture_alpha requires it");
        }
        EXPECT_EQ(Manager.Packages().size(), 2u);
        // Dropping the load's entries leaves the log with those of the unload alone. With beta
        // installed too, "done BetaUnit" must be missing, since beta still holds the unit that
        // alpha also initialised.
        PackageLog().clear();
        Manager.Unload("fixture_alpha");
        EXPECT_EQ(Loaded(), c.left);
        EXPECT_EQ(PackageLog(), c.log);
        EXPECT_EQ(InProcess("fixture_beta"), !c.left.empty());
        // The cases share one Manager, so each has to end with nothing loaded before the next
        // begins.
        if (!c.left.empty()) Manager.Unload("fixture_beta");
        EXPECT_FALSE(InProcess("fixture_alpha"));
    }
}

TEST_F(PackageManager, ARefusedLoadLeavesNothingLoaded) {
    const String dir = QUNLYX_FIXTURE_PACKAGES;
    const struct {
        const char* name;
        String message;
    } cases[] = {
        {"fixture_cycle_a", "Can't load package fixture_cycle_a: its packages require each other in a cycle: "
                            "fixture_cycle_a requires fixture_cycle_b requires fixture_cycle_a"},
        {"fixture_wants", "Can't load package fixture_wants: required package fixture_absent not found: no file " + dir +
                              "/libfixture_absent.so (fixture_wants requires fixture_lacks requires fixture_absent)"},
        {"fixture_plain", "Can't load package fixture_plain: " + dir +
                              "/libfixture_plain.so is not a package (its package information lacks the package-module flag)"},
        {"fixture_nothing", "Package fixture_nothing not found: no file " + dir + "/libfixture_nothing.so"},
        {"../lib/vcl40", "Package name '../lib/vcl40' is not a plain name (letters, digits and _)"},
        {"fixture_half", "Can't load package " + dir + "/libfixture_half.so: it is not a package (no package entry points)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            Manager.Load(c.name);
            ADD_FAILURE() << "loaded";
        } catch (const EPackageError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        EXPECT_TRUE(Manager.Packages().empty());
        EXPECT_TRUE(PackageLog().empty());
        // fixture_half's Initialize would have logged its unit's initialisation.
        for (const char* planned : {"fixture_beta", "fixture_lacks", "fixture_cycle_b", "fixture_plain", "fixture_half"})
            EXPECT_FALSE(InProcess(planned)) << planned;
    }
}

TEST_F(PackageManager, AnInitialisationThatRaisesUnloadsWhatTheLoadBrought) {
    try {
        // Unlike the refusals above, this failure comes after beta has been initialised, so the
        // load has to be rolled back. The message carries the class and text of the exception the
        // unit raised.
        Manager.Load("fixture_fails");
        ADD_FAILURE() << "loaded";
    } catch (const EPackageError& e) {
        EXPECT_EQ(e.Message(), "Can't load package " + String(QUNLYX_FIXTURE_PACKAGES) + "/libfixture_fails.so: EInOutError: FailUnit cannot start");
    }
    EXPECT_TRUE(Manager.Packages().empty());
    // Beta's unit ran once, its second entry was undone by the failing package, its last by
    // beta's own unload.
    EXPECT_EQ(PackageLog(), (TLog{"init BetaUnit", "done BetaUnit"}));
    EXPECT_FALSE(InProcess("fixture_beta"));
    EXPECT_FALSE(InProcess("fixture_fails"));
}

TEST_F(PackageManager, AComeAlongPackageStaysUntilNoLoadedPackageRequiresIt) {
    Manager.Load("fixture_alpha");
    Manager.Load("fixture_gamma");
    EXPECT_EQ(Manager.RequiredBy("fixture_beta"), (std::vector<String>{"fixture_alpha", "fixture_gamma"}));
    // Gamma still requires beta, so only alpha's unit is finished here. Unloading gamma then
    // removes the last need for beta, which nobody installed, and beta goes with it.
    Manager.Unload("fixture_alpha");
    EXPECT_EQ(Loaded(), (std::vector<String>{"fixture_beta (came along)", "fixture_gamma"}));
    EXPECT_EQ(PackageLog().back(), "done AlphaUnit");
    Manager.Unload("fixture_gamma");
    EXPECT_TRUE(Manager.Packages().empty());
    EXPECT_EQ(PackageLog().back(), "done BetaUnit");
}

TEST_F(PackageManager, APackageNameIsLettersDigitsAndUnderscore) {
    // The first and last character of each accepted range, and the characters on either side of
    // each range.
    const struct {
        char c;
        bool plain;
    } cases[] = {
        {'0', true},  {'9', true},  {'a', true},  {'z', true},  {'A', true},  {'Z', true},   {'_', true},
        {'/', false}, {':', false}, {'@', false}, {'[', false}, {'\\', false}, {'^', false}, {'`', false},
        {'{', false}, {' ', false}, {'.', false}, {'\0', false}, {'\x7F', false}, {'\x80', false}, {'\xFF', false},
    };
    const String dir = QUNLYX_FIXTURE_PACKAGES;
    for (const auto& c : cases) {
        for (const String& name : {String(1, c.c), "p" + String(1, c.c) + "q"}) {
            SCOPED_TRACE(testing::Message() << "name " << testing::PrintToString(name));
            EXPECT_EQ(IsPlainName(name), c.plain);
            try {
                Manager.Load(name);
                ADD_FAILURE() << "loaded";
            } catch (const EPackageError& e) {
                EXPECT_EQ(e.Message(), c.plain ? "Package " + name + " not found: no file " + dir + "/lib" + LowerCase(name) + ".so"
                                               : "Package name " + QuotedStr(name) + " is not a plain name (letters, digits and _)");
            }
        }
    }
    EXPECT_FALSE(IsPlainName(""));
    EXPECT_TRUE(Manager.Packages().empty());
}

// Real copies of fixture packages in a folder of the test's own, the way a user's copy of lib/
// holds them.
class PackageManagerOnCopies : public PackageManager {
protected:
    void SetUp() override {
        PackageManager::SetUp();
        Folder = std::filesystem::temp_directory_path() /
                 ("qunlyx-copied-" + std::to_string(getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(Folder);
        std::filesystem::create_directories(Folder);
    }
    void TearDown() override { std::filesystem::remove_all(Folder); }

    void CopyFixture(const String& name, const String& as) {
        std::filesystem::copy_file(String(QUNLYX_FIXTURE_PACKAGES) + "/lib" + name + ".so", Folder / ("lib" + as + ".so"));
    }

    // How many loaded objects have a file of that name.
    static int Loaded(const String& fileName) {
        std::pair<const String*, int> count{&fileName, 0};
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void* data) {
                auto& c = *static_cast<std::pair<const String*, int>*>(data);
                if (std::filesystem::path(info->dlpi_name).filename() == *c.first) ++c.second;
                return 0;
            },
            &count);
        return count.second;
    }

    std::filesystem::path Folder;
};

TEST_F(PackageManagerOnCopies, ARequirementThatNamesALoadedLibraryIsThatLibrary) {
    CopyFixture("fixture_alpha", "fixture_alpha");
    CopyFixture("fixture_beta", "fixture_beta");
    Manager.Load("fixture_beta");
    {
        TDesignRegistry registry;
        TPackageManager copied(registry, Folder.string());
        copied.Load("fixture_alpha");
        ASSERT_EQ(copied.Packages().size(), 2u);
        EXPECT_EQ(copied.Packages()[0].FileName, String(QUNLYX_FIXTURE_PACKAGES) + "/libfixture_beta.so");
        EXPECT_EQ(copied.Packages()[1].FileName, (Folder / "libfixture_alpha.so").string());
        EXPECT_EQ(copied.Packages()[0].Module, Manager.Packages()[0].Module);
        EXPECT_EQ(Loaded("libfixture_beta.so"), 1);
        // A second copy of beta would have run its unit's initialisation again.
        EXPECT_EQ(PackageLog(), (TLog{"init BetaUnit", "register BetaUnit", "init AlphaUnit", "register AlphaUnit"}));
    }
    EXPECT_EQ(PackageLog().back(), "done AlphaUnit");
    EXPECT_TRUE(InProcess("fixture_beta"));
    // With nothing of that name loaded, the folder's own file is the package.
    TDesignRegistry registry;
    TPackageManager copied(registry, Folder.string());
    Manager.Unload("fixture_beta");
    copied.Load("fixture_beta");
    EXPECT_EQ(copied.Packages()[0].FileName, (Folder / "libfixture_beta.so").string());
}

TEST_F(PackageManagerOnCopies, AFileThatWouldBeASecondCopyOfALoadedLibraryIsRefusedNamingBoth) {
    // A copy of beta's file under another name: it is still the library libfixture_beta.so.
    CopyFixture("fixture_beta", "fixture_renamed");
    Manager.Load("fixture_beta");
    TDesignRegistry registry;
    TPackageManager copied(registry, Folder.string());
    try {
        copied.Load("fixture_renamed");
        ADD_FAILURE() << "loaded";
    } catch (const EPackageError& e) {
        EXPECT_EQ(e.Message(), "Can't load package fixture_renamed: " + (Folder / "libfixture_renamed.so").string() +
                                   " is another copy of libfixture_beta.so, which this process has loaded from " +
                                   QUNLYX_FIXTURE_PACKAGES + "/libfixture_beta.so; a process holds one copy of each library");
    }
    EXPECT_TRUE(copied.Packages().empty());
    EXPECT_EQ(Loaded("libfixture_renamed.so"), 0);
    EXPECT_EQ(PackageLog(), (TLog{"init BetaUnit", "register BetaUnit"}));
    // Once beta is gone the renamed file is the one copy of the library, and loads; it is found
    // by its soname, not by its file's name.
    Manager.Unload("fixture_beta");
    copied.Load("fixture_renamed");
    EXPECT_EQ(PackageLog().back(), "register BetaUnit");
    EXPECT_EQ(LoadedLibraryFileName("libfixture_beta.so"), (Folder / "libfixture_renamed.so").string());
    EXPECT_EQ(LoadedLibraryFileName("libfixture_renamed.so"), "");
}

} // namespace
