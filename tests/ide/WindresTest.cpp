// The packages' resource sections are standard .res files: the field's own resource compiler,
// windres, decompiles them to exactly the resources the package is meant to carry.
#include "IdeFixture.h"
#include "ResourcesCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <sys/wait.h>

using namespace QunlyxIde;

namespace {

namespace fs = std::filesystem;

const char* const Windres = "x86_64-w64-mingw32-windres";

bool WindresInstalled() {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    for (String dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && ::access((fs::path(dir) / Windres).c_str(), X_OK) == 0) return true;
    return false;
}

// What windres writes for the .res file, as an rc script.
String Decompile(const fs::path& res) {
    const String command = String(Windres) + " -J res -O rc '" + res.string() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "(windres did not start)";
    String text;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    const int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
    return text;
}

// One resource statement of the script, with, for version information, its fixed fields
// ("FILEVERSION 1, 5, 0, 0") and its values by block path ("StringFileInfo/0C0904E4/CompanyName").
struct TRcResource {
    String Type, Name;
    Word Language = 0;
    std::vector<String> Fixed;
    std::map<String, String> Values;
};

String Unquote(const String& token) {
    return token.size() >= 2 && token.front() == '"' && token.back() == '"' ? token.substr(1, token.size() - 2) : token;
}

// The type as the resources command names it, whether windres writes a keyword or a number.
String TypeOf(const String& token) {
    if (token.front() == '"') return Unquote(token);
    if (token == "VERSIONINFO") return "VERSION";
    return ResourceTypeText(ParseResourceType(token));
}

String NameOf(const String& token) { return token.front() == '"' ? Unquote(token) : "#" + token; }

std::vector<TRcResource> ParseScript(const String& script) {
    std::vector<TRcResource> resources;
    std::istringstream lines(script);
    Word language = 0;
    int depth = 0;
    bool inComment = false;
    std::vector<String> path;
    String block;
    for (String raw; std::getline(lines, raw);) {
        const String line = Trim(raw);
        if (line.empty()) continue;
        if (line == "BEGIN") {
            ++depth;
            if (depth > 1) path.push_back(block);
            continue;
        }
        if (line == "END") {
            if (depth > 1) path.pop_back();
            --depth;
            continue;
        }
        if (depth > 0) {
            // Only version information has structure inside its BEGIN ... END; the rest is data.
            if (line.rfind("BLOCK ", 0) == 0) block = Unquote(Trim(line.substr(6)));
            if (line.rfind("VALUE ", 0) == 0 && !resources.empty()) {
                const String rest = Trim(line.substr(6));
                const size_t comma = rest.find(',');
                String key = path.empty() ? String() : path.front();
                for (size_t i = 1; i < path.size(); ++i) key += "/" + path[i];
                resources.back().Values[key + "/" + Unquote(rest.substr(0, comma))] = comma == String::npos ? String() : Trim(rest.substr(comma + 1));
            }
            continue;
        }
        if (inComment || line.rfind("/*", 0) == 0) {
            inComment = line.find("*/") == String::npos;
            continue;
        }
        if (line.rfind("LANGUAGE ", 0) == 0) {
            unsigned primary = 0, sub = 0;
            EXPECT_EQ(std::sscanf(line.c_str(), "LANGUAGE %u, %u", &primary, &sub), 2) << line;
            language = static_cast<Word>(sub << 10 | primary);
            continue;
        }
        if (raw.front() == ' ' || raw.front() == '\t') {  // a fixed field of the statement above
            if (!resources.empty()) resources.back().Fixed.push_back(line);
            continue;
        }
        std::istringstream tokens(line);
        String name, type;
        tokens >> name >> type;
        resources.push_back({TypeOf(type), NameOf(name), language, {}, {}});
    }
    return resources;
}

// The version information of the design packages, every field, as windres shows it: windres leaves out
// the fixed fields that are zero (the flags, their mask, the subtype).
void ExpectTheVersionInformation(const TRcResource& version) {
    SCOPED_TRACE("version information " + version.Name);
    EXPECT_EQ(version.Name, "#1");
    EXPECT_EQ(version.Language, 0x0C09);
    const std::vector<String> fixed = {"FILEVERSION 1, 5, 0, 0", "PRODUCTVERSION 1, 5, 0, 0", "FILEOS 0x4", "FILETYPE 0x1"};
    EXPECT_EQ(version.Fixed, fixed);
    const String table = "StringFileInfo/0C0904E4/";
    std::map<String, String> expected = {
        {table + "CompanyName", "\"Vandrosk\""},        {table + "FileDescription", "\"QUN Ostramath\""},
        {table + "FileVersion", "\"1.5.0\""},           {table + "ProductName", "\"QUN Ostramath\""},
        {table + "ProductVersion", "\"1.0\""},          {table + "InternalName", "\"\""},
        {table + "LegalTrademarks", "\"\""},            {table + "OriginalFilename", "\"\""},
        {table + "Comments", "\"\""},                   {"VarFileInfo/Translation", "0xc09, 1252"},
    };
    // The copyright notice is the maker's own wording; it must be there and say something.
    const auto copyright = version.Values.find(table + "LegalCopyright");
    ASSERT_NE(copyright, version.Values.end());
    EXPECT_GT(copyright->second.size(), 2u);
    expected[copyright->first] = copyright->second;
    EXPECT_EQ(version.Values, expected);
}

// The resources that each design package's section holds: type and name as the resources
// command names them, and the language; besides these, one palette bitmap per palette class of
// the package, named by the class in upper case. The data-aware package has no stored form.
struct TExpectedResource {
    const char* Type;
    const char* Name;
    Word Language;
};
const struct {
    const char* Package;
    std::vector<TExpectedResource> Resources;
    size_t Bitmaps;
} PackageSections[] = {
    {"qunlyxdsgn",
     {{"RCDATA", "TDESABOUTFORM", 0x0C09},
      {"RCDATA", "PACKAGEOPTIONS", 0x0C09},
      {"RCDATA", "PACKAGEINFO", 0x0C09},
      {"RCDATA", "DESCRIPTION", 0x0C09},
      {"VERSION", "#1", 0x0C09},
      {"GROUP_ICON", "MAINICON", 0x0C09},
      {"ICON", "#1", 0x0C09}},
     68},
    {"qunlyxdbdsgn",
     {{"RCDATA", "PACKAGEOPTIONS", 0x0C09},
      {"RCDATA", "PACKAGEINFO", 0x0C09},
      {"RCDATA", "DESCRIPTION", 0x0C09},
      {"VERSION", "#1", 0x0C09},
      {"GROUP_ICON", "MAINICON", 0x0C09},
      {"ICON", "#1", 0x0C09}},
     36},
};

// The palette's classes, upper-cased, from the palette command's text.
std::vector<String> PaletteBitmapNames(const String& paletteText) {
    std::vector<String> names;
    std::istringstream lines(paletteText);
    for (String line; std::getline(lines, line);)
        if (line.rfind("  ", 0) == 0) names.push_back(UpperCase(Trim(line.substr(0, line.find("  (")))));
    return names;
}

class WindresCheck : public IdeTest {
protected:
    void SetUp() override {
        if (!WindresInstalled()) GTEST_SKIP() << Windres << " is not installed (Debian: binutils-mingw-w64-x86-64)";
        IdeTest::SetUp();
    }
};

// Each package installed alone, so that the palette shows its classes only; the version
// information is the same in both.
TEST_F(WindresCheck, DecompilesEachPackageToExactlyItsResources) {
    for (const auto& section : PackageSections) {
        SCOPED_TRACE(section.Package);
        const fs::path res = Folder / (String(section.Package) + ".res");
        const TResult r = Ide({"resources", section.Package, "--res", res.string()});
        ASSERT_EQ(r.Code, 0) << r.Err;
        const String script = Decompile(res);
        std::vector<std::tuple<String, String, Word>> found, expected;
        for (const TRcResource& resource : ParseScript(script)) {
            found.emplace_back(resource.Type, resource.Name, resource.Language);
            if (resource.Type == "VERSION") ExpectTheVersionInformation(resource);
        }
        for (const auto& e : section.Resources) expected.emplace_back(e.Type, e.Name, e.Language);
        const TResult palette = Ide({"--packages", section.Package, "palette"});
        ASSERT_EQ(palette.Code, 0) << palette.Err;
        // The class library's own classes come first; their pictures are the class library's.
        const std::vector<String> own = PaletteBitmapNames(Ide({"--packages", "", "palette"}).Out);
        std::vector<String> bitmaps = PaletteBitmapNames(palette.Out);
        ASSERT_GE(bitmaps.size(), own.size());
        ASSERT_TRUE(std::equal(own.begin(), own.end(), bitmaps.begin())) << palette.Out;
        bitmaps.erase(bitmaps.begin(), bitmaps.begin() + static_cast<std::ptrdiff_t>(own.size()));
        EXPECT_EQ(bitmaps.size(), section.Bitmaps);
        for (const String& name : bitmaps) expected.emplace_back("BITMAP", name, Word(0x0C09));
        std::sort(found.begin(), found.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected) << script;
    }
}

TEST_F(WindresCheck, ReadsOurVersionInformationAsWritten) {
    TVersionInfo info;
    info.FileVersion = info.ProductVersion = {1, 5, 0, 0};
    info.Language = 0x0C09;
    info.Strings = {{"CompanyName", "Vandrosk"},   {"FileDescription", "QUN Ostramath"}, {"FileVersion", "1.5.0"},
                    {"InternalName", ""},          {"LegalCopyright", "Copyright Vandrosk"}, {"LegalTrademarks", ""},
                    {"OriginalFilename", ""},      {"ProductName", "QUN Ostramath"},    {"ProductVersion", "1.0"},
                    {"Comments", ""}};
    TResEntry entry;
    entry.Type = RT_VERSION;
    entry.Name = Word(1);
    entry.LanguageId = 0x0C09;
    entry.Data = WriteVersionInfo(info);
    const fs::path res = Folder / "version.res";
    TMemoryStream(WriteResFile({entry})).SaveToFile(res.string());
    const std::vector<TRcResource> resources = ParseScript(Decompile(res));
    ASSERT_EQ(resources.size(), 1u);
    EXPECT_EQ(resources[0].Type, "VERSION");
    ExpectTheVersionInformation(resources[0]);
    EXPECT_EQ(resources[0].Values.at("StringFileInfo/0C0904E4/LegalCopyright"), "\"Copyright Vandrosk\"");
}

} // namespace
