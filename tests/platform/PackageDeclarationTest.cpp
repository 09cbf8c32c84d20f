// qunlyx-package, run as the build runs it, on declarations of the test's own.
#include "packages/PackageInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Gives each test a folder of its own, in which Run writes a declaration, starts the real tool
// through the shell and collects its messages. The generated files stay there until TearDown, so a
// test can read them with Text after Run returns.
class PackageDeclaration : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number and the test name together keep tests that run at the same time in
        // separate processes from sharing a folder.
        Folder = fs::temp_directory_path() / ("qunlyx-declaration-" + std::to_string(getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process numbers are reused, so a run that was killed before TearDown may have left a
        // folder of this name with old output in it.
        fs::remove_all(Folder);
        fs::create_directories(Folder);
    }
    void TearDown() override { fs::remove_all(Folder); }

    // The tool's exit code; its messages in Err.
    int Run(const String& declaration, const String& sources) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the tool opens it.
        std::ofstream(Folder / "p.package") << declaration;
        // The paths are in single quotes so that the shell keeps each in one piece. The sources
        // are left unquoted on purpose of splitting: "src/First.cpp src/Second.cpp" has to arrive
        // as two arguments.
        const String command = String("'") + QUNLYX_PACKAGE_TOOL + "' '" + (Folder / "p.package").string() + "' --cpp '" +
                               (Folder / "p.cpp").string() + "' --info '" + (Folder / "p.bin").string() + "' --sources " + sources +
                               " 2> '" + (Folder / "err").string() + "'";
        const int status = std::system(command.c_str());
        std::ifstream in(Folder / "err");
        Err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // std::system returns a wait status, not the exit code. A command ended by a signal gives
        // -1, which matches neither the 0 nor the 1 that the tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Binary mode keeps the package information byte for byte. A file that was not written gives
    // an empty string, not an error.
    String Text(const char* file) const {
        std::ifstream in(Folder / file, std::ios::binary);
        return String(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    fs::path Folder;
    // Replaced by each Run, so it holds the messages of the latest one.
    String Err;
};

TEST_F(PackageDeclaration, OneDeclarationGivesTheEntryPointsAndThePackageInformation) {
    // Stops the test on failure, since the files read below would not be there. Demo and SysInit
    // are contained without a source in the list and are accepted, unlike the unit Gone in the
    // next test.
    ASSERT_EQ(Run("# a package\n"
                  "package demo\n"
                  "flags never-build design-only package-module producer-3\n"
                  "requires rt vcl40   # in load order\n"
                  "contains Demo main-unit package-unit\n"
                  "contains Second\n"
                  "contains SysInit\n"
                  "contains First\n"
                  "initialize First Second\n",
                  "src/First.cpp src/Second.cpp"),
              0)
        << Err;
    const String info = Text("p.bin");
    const TPackageInfo read = ReadPackageInfo(std::span(reinterpret_cast<const Byte*>(info.data()), info.size()), "p.bin");
    // never-build is 1, design-only is 2, producer-3 is 0x0C000000 and package-module is
    // 0x40000000, which add up to 0x4C000003.
    EXPECT_EQ(read.Flags, 0x4C000003u);
    EXPECT_EQ(read.Requires, (std::vector<String>{"rt", "vcl40"}));
    std::vector<String> units;
    for (const TPackageUnitInfo& u : read.Contains) units.push_back(u.Name + "/" + IntToStr(u.Flags));
    // The units keep the order of their contains lines. Demo has 3 because main-unit and
    // package-unit are one bit each, 1 and 2.
    EXPECT_EQ(units, (std::vector<String>{"Demo/3", "Second/0", "SysInit/0", "First/0"}));
    // The initialisation order is the declared one, not the recorded one.
    const String cpp = Text("p.cpp");
    const size_t first = cpp.find("{\"First\", &First::Initialization, &First::Finalization},");
    const size_t second = cpp.find("{\"Second\", &Second::Initialization, &Second::Finalization},");
    EXPECT_NE(first, String::npos) << cpp;
    EXPECT_LT(first, second) << cpp;
    EXPECT_NE(cpp.find("extern \"C\" [[gnu::hot]] void Initialize() { InitializeUnits(InitializationOrder, UnitCount); }"), String::npos);
}

TEST_F(PackageDeclaration, MistakesAreBuildErrorsNamingTheLine) {
    const String head = "package demo\nflags package-module\n";
    // Unit names are compared without regard to case, so First and first count as the same unit.
    // Mistakes that belong to no single line, such as a missing package line, are reported without
    // a line number.
    const struct {
        const char* what;
        String declaration;
        String message;
    } cases[] = {
        {"unknown flag", "package demo\nflags package-module design_only\n", "p.package, line 2: unknown package flag 'design_only'"},
        {"path as a requirement", head + "requires ../rt\n", "p.package, line 3: '../rt' is not a plain name"},
        {"unit flag", head + "contains Demo main\n", "line 3: unknown unit flag 'main'"},
        {"unit twice", head + "contains First\ncontains first\n", "line 4: unit first is contained twice"},
        {"initialised twice", head + "contains First\ninitialize First First\n", "line 4: unit First is initialised twice"},
        {"unknown keyword", head + "requires rt\nuses vcl40\n", "line 4: unknown keyword 'uses'"},
        {"unit without a source", head + "contains Gone\n", "the package contains unit Gone, but no source file Gone.cpp is built into it"},
        {"no package line", "flags package-module\n", "p.package: no package line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Exactly 1 is expected, so a crash or a tool that the shell could not start does not pass
        // as a reported mistake. First.cpp is the one source given, which is what leaves Gone
        // without a file.
        EXPECT_EQ(Run(c.declaration, "src/First.cpp"), 1);
        EXPECT_NE(Err.find(c.message), String::npos) << Err;
    }
}

} // namespace
