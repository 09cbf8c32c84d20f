/*
 * Checks how the user's language leads to a resource module next to a package, and how such a
 * module is read. The locale variables yield a list of names from the most to the least specific,
 * the search tries them as suffixes of the package's file name, and the reader takes the resources
 * out of the file that was found. Cases that depend on the environment set it through a scoped
 * object, and the file tests work in a temporary folder of their own.
 */
#include "packages/LanguageModules.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Sets the locale variables for one case and puts the previous values back.
class TLocaleVariables {
public:
    // All old values are copied before the first variable changes. A null argument removes a
    // variable while "" sets it to an empty text; the cases below need both, because they must
    // lead to the same result.
    TLocaleVariables(const char* all, const char* messages, const char* lang) {
        for (const char* name : Names) {
            const char* value = std::getenv(name);
            FSaved.emplace_back(name, value ? std::optional<String>(value) : std::nullopt);
        }
        Set("LC_ALL", all);
        Set("LC_MESSAGES", messages);
        Set("LANG", lang);
    }
    ~TLocaleVariables() {
        for (const auto& [name, value] : FSaved) Set(name, value ? value->c_str() : nullptr);
    }

private:
    static void Set(const char* name, const char* value) {
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    static constexpr const char* Names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // An empty optional marks a variable that did not exist, so the destructor removes it again
    // instead of leaving it empty.
    std::vector<std::pair<const char*, std::optional<String>>> FSaved;
};

TEST(LanguageModules, TheUsersLanguageAndTerritoryThenTheLanguage) {
    // LC_ALL goes before LC_MESSAGES and that before LANG, with empty values passed over. The
    // first value found decides alone: "POSIX" in LC_ALL gives no names even though LANG is
    // German. Encoding and modifier are cut off, so "de_AT.UTF-8@euro" becomes de_AT and then de.
    // A text that is no locale name, such as one with slashes, gives nothing and so never becomes
    // part of a file name.
    const struct {
        const char *all, *messages, *lang;
        std::vector<String> names;
    } cases[] = {
        {"de_DE.UTF-8", "fr_FR.UTF-8", "it_IT.UTF-8", {"de_DE", "de"}},
        {nullptr, "de_AT.UTF-8@euro", "en_US.UTF-8", {"de_AT", "de"}},
        {nullptr, nullptr, "pt_BR", {"pt_BR", "pt"}},
        {"", "", "fr", {"fr"}},
        {nullptr, nullptr, "C", {}},
        {"POSIX", nullptr, "de_DE", {}},
        {"C.UTF-8", nullptr, nullptr, {}},
        {nullptr, nullptr, nullptr, {}},
        {nullptr, nullptr, "../../etc/x", {}},
        {nullptr, nullptr, "de DE", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(String(c.all ? c.all : "-") + " " + (c.messages ? c.messages : "-") + " " + (c.lang ? c.lang : "-"));
        // Lives for one round of the loop, so each case starts from the original environment.
        const TLocaleVariables locale(c.all, c.messages, c.lang);
        EXPECT_EQ(ResourceLanguageNames(), c.names);
    }
}

class LanguageModuleFiles : public ::testing::Test {
protected:
    void SetUp() override {
        String folder = (fs::temp_directory_path() / "vcl40-modules-XXXXXX").string();
        // mkdtemp writes the final name over the X characters, which is why it gets the string's
        // own buffer and the path is stored afterwards.
        ASSERT_NE(::mkdtemp(folder.data()), nullptr);
        Folder = folder;
        Package = (Folder / "libsample.so").string();
        // Plain text is enough, since the search goes by file names; the reader test uses the same
        // file as its example of something that is not ELF.
        std::ofstream(Package) << "package";
    }
    void TearDown() override { fs::remove_all(Folder); }

    fs::path Folder;
    String Package;
};

TEST_F(LanguageModuleFiles, TheBestModuleBesideThePackageIsFound) {
    std::ofstream(Package + ".de") << "module";
    fs::create_directory(Package + ".fr");  // not a file
    // The cases run in order on one folder. The second adds a .de_DE module that stays, and the
    // third repeats the first to show that a Swiss user still gets .de and not the module for
    // Germany. For French there is just a directory, which does not count.
    const struct {
        const char* lang;
        const char* addFirst;
        String found;
    } cases[] = {
        {"de_CH.UTF-8", nullptr, Package + ".de"},
        {"de_DE.UTF-8", ".de_DE", Package + ".de_DE"},
        {"de_CH.UTF-8", nullptr, Package + ".de"},
        {"fr_FR.UTF-8", nullptr, ""},
        {"C", nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        if (c.addFirst) std::ofstream(Package + c.addFirst) << "module";
        const TLocaleVariables locale(c.lang, nullptr, nullptr);
        EXPECT_EQ(FindLanguageModule(Package), c.found);
    }
}

TEST_F(LanguageModuleFiles, AModuleHoldsResourcesAndNothingElse) {
    const String module = String(QUNLYX_TEST_MODULES) + "/libqunlyxdsgn.so.de";
    const std::vector<TResEntry> entries = ReadLanguageModule(module);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Name, TResourceId("TDESABOUTFORM"));
    EXPECT_EQ(entries[0].LanguageId, 0x0407);

    TMemoryStream bytes;
    bytes.LoadFromFile(module);
    std::vector<Byte> renamed = bytes.Bytes();
    const auto at = std::search(renamed.begin(), renamed.end(), ResourceSectionName, ResourceSectionName + std::strlen(ResourceSectionName));
    ASSERT_NE(at, renamed.end());
    // Changes the last letter of the section name in place. Length and offsets stay the same, so
    // the file remains readable as ELF and fails for the missing section alone.
    at[std::strlen(ResourceSectionName) - 1] = 'X';
    std::vector<Byte> truncated = bytes.Bytes();
    // With the last 40 bytes gone, something the file describes reaches beyond its end.
    truncated.resize(truncated.size() - 40);
    const struct {
        const char* what;
        String file;
        std::vector<Byte> bytes;
        String message;
    } cases[] = {
        {"a shared library", GetModuleFileName(FindClassHInstance(&TStream::Class())), {}, "is not a language resource module: it holds loadable code (ELF type 3"},
        {"no resource section", (Folder / "renamed.de").string(), renamed, "is not a language resource module: it has no section .qunlyx.res"},
        {"cut short", (Folder / "truncated.de").string(), truncated, "runs past the end of the file"},
        {"not ELF", Package, {}, "malformed ELF file at offset 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cases without bytes use a file that exists already; the others are written just before
        // they are read.
        if (!c.bytes.empty()) TMemoryStream(c.bytes).SaveToFile(c.file);
        try {
            ReadLanguageModule(c.file);
            ADD_FAILURE() << "read";
        } catch (const EReadError& e) {
            // The message has to name the file as well as the reason, and parts of the text are
            // enough for a match.
            EXPECT_NE(e.Message().find(c.file), String::npos) << e.Message();
            EXPECT_NE(e.Message().find(c.message), String::npos) << e.Message();
        }
    }
}

} // namespace
