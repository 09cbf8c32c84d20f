#include "CommandSyntax.h"
#include "IdeFixture.h"
#include "rtl/Registry.h"
#include "Session.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace QunlyxIde;

namespace {

using HostCommands = IdeTest;

TEST_F(HostCommands, PaletteAsJson) {
    const TResult r = Ide({"palette", "--json"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    // The class library's own components come first, as the host registers them before any package.
    EXPECT_EQ(r.Out.rfind("[{\"page\": \"Standard\", \"classes\": [\"TLabel\", \"TEdit\", \"TButton\", ", 0), 0u) << r.Out;
    EXPECT_NE(r.Out.find("{\"page\": \"Data Access\", \"classes\": [\"TDataSource\", \"TTable\", \"TQuery\"], "
                         "\"bitmaps\": [\"TDATASOURCE\", \"TTABLE\", \"TQUERY\"]}, "
                         "{\"page\": \"QUNLYX\", \"classes\": [\"TQUNLYXEdit\", \"TQUNPosEdit\", "),
              String::npos)
        << r.Out;
    EXPECT_NE(r.Out.find("{\"page\": \"QUNLYXConv\", \"classes\": [\"TQUNTempConvertor\""), String::npos);
    // The data-aware pages follow the six, in the order the data-aware package made them.
    size_t at = r.Out.find("{\"page\": \"QUNLYXConv\"");
    for (const char* page : {"QUNLYXDB\", \"classes\": [\"TQUNLYXDbEdit\"", "QUNLYXDbSpCo\", \"classes\": [\"TQUNDBComboBox\"",
                             "QUNLYXDbNV\", \"classes\": [\"TQUNDBDescStats\", \"TQUNDBHypMean\"]",
                             "QUNLYXDbMisc\", \"classes\": [\"TQUNDBLabel\""}) {
        const size_t next = r.Out.find("{\"page\": \"" + String(page));
        EXPECT_NE(next, String::npos) << page << "\n" << r.Out;
        EXPECT_GT(next, at) << page;
        at = next;
    }
    EXPECT_EQ(r.Out.find('\n'), r.Out.size() - 1);
}

TEST_F(HostCommands, PaletteAsText) {
    const TResult r = Ide({"palette"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_NE(r.Out.find("QUNLYXSpCo (16)\n  TQUNPosSpinEdit\n"), String::npos) << r.Out;
    EXPECT_NE(r.Out.find("QUNLYXDbNV (2)\n  TQUNDBDescStats\n  TQUNDBHypMean\n"), String::npos) << r.Out;
    EXPECT_NE(r.Out.find("Win32 (1)\n  TPageControl\n"), String::npos) << r.Out;
    EXPECT_NE(r.Out.find("118 classes on 14 pages"), String::npos);
}

TEST_F(HostCommands, PaletteSummaryCountsEachPage) {
    const TResult text = Ide({"palette", "--pages"});
    ASSERT_EQ(text.Code, 0) << text.Err;
    const String platform = "Standard (7)\nAdditional (3)\nWin32 (1)\nData Access (3)\n";
    EXPECT_EQ(text.Out, platform +
                            "QUNLYX (21)\nQUNLYXSpCo (16)\nQUNLYXNV (3)\nQUNLYXVE (3)\nQUNLYXMisc (9)\nQUNLYXConv (16)\n"
                            "QUNLYXDB (19)\nQUNLYXDbSpCo (12)\nQUNLYXDbNV (2)\nQUNLYXDbMisc (3)\n"
                            "118 classes on 14 pages\n");
    // Either package alone.
    EXPECT_EQ(Ide({"--packages", "qunlyxdsgn", "palette", "--pages"}).Out.substr(text.Out.find("QUNLYXConv")),
              "QUNLYXConv (16)\n82 classes on 10 pages\n");
    EXPECT_EQ(Ide({"--packages", "qunlyxdbdsgn", "palette", "--pages"}).Out,
              platform + "QUNLYXDB (19)\nQUNLYXDbSpCo (12)\nQUNLYXDbNV (2)\nQUNLYXDbMisc (3)\n50 classes on 8 pages\n");
    EXPECT_EQ(Ide({"palette", "--pages", "--json"}).Out.rfind("[{\"page\": \"Standard\", \"count\": 7}, "
                                                             "{\"page\": \"Additional\", \"count\": 3}, "
                                                             "{\"page\": \"Win32\", \"count\": 1}, "
                                                             "{\"page\": \"Data Access\", \"count\": 3}, "
                                                             "{\"page\": \"QUNLYX\", \"count\": 21}, "
                                                             "{\"page\": \"QUNLYXSpCo\", \"count\": 16}, ",
                                                             0),
              0u);
    const TResult stray = Ide({"palette", "QUNLYX"});
    EXPECT_EQ(stray.Code, 2);
    EXPECT_NE(stray.Err.find("usage: qunlyx-ide palette [--pages]"), String::npos) << stray.Err;
}

TEST_F(HostCommands, EditorsAsJson) {
    const TResult r = Ide({"--json", "editors"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    // The platform's own design package registers first, as the IDE's own packages load first.
    EXPECT_EQ(r.Out.rfind("{\"property\": [{\"type\": \"String\", \"class\": null, \"property\": \"DataField\", "
                          "\"editor\": \"TDataFieldProperty\"}, {\"type\": \"String\", \"class\": \"TTable\", "
                          "\"property\": \"TableName\", \"editor\": \"TTableNameProperty\"}, {\"type\": \"String\", "
                          "\"class\": \"TDBDataSet\", \"property\": \"DatabaseName\", \"editor\": \"TDatabaseNameProperty\"}, "
                          "{\"type\": \"Extended\", \"class\": null, \"property\": \"\", \"editor\": \"TQUNCalcProperty\"}, ",
                          0),
              0u)
        << r.Out;
    // The data-aware package's registrations come after qunlyxdsgn's, each list in call order.
    EXPECT_NE(r.Out.find("{\"type\": \"String\", \"class\": \"TQUNTimeStatusLabel\", \"property\": \"DisplayName\", "
                         "\"editor\": \"TTZDisplayNameProperty\"}, "
                         "{\"type\": \"String\", \"class\": \"TQUNDbComplexEdit\", \"property\": \"DataFieldReal\", "
                         "\"editor\": \"TQUNDataFieldProperty\"}, "
                         "{\"type\": \"String\", \"class\": \"TQUNDbComplexEdit\", \"property\": \"DataFieldImaginary\", "
                         "\"editor\": \"TQUNDataFieldProperty\"}]"),
              String::npos)
        << r.Out;
    EXPECT_NE(r.Out.find("{\"class\": \"TQUNDescStats\", \"editor\": \"TQUNAboutEditor\"}, "
                         "{\"class\": \"TQUNLYXCustomDbEdit\", \"editor\": \"TQUNAboutEditor\"}, "
                         "{\"class\": \"TQUNCustomDbComboBox\", \"editor\": \"TQUNAboutEditor\"}, "
                         "{\"class\": \"TQUNCustomDBLabel\", \"editor\": \"TQUNAboutEditor\"}, "
                         "{\"class\": \"TQUNDBDescStats\", \"editor\": \"TQUNAboutEditor\"}, "
                         "{\"class\": \"TQUNDBHypMean\", \"editor\": \"TQUNAboutEditor\"}]}\n"),
              String::npos)
        << r.Out;
}

TEST_F(HostCommands, PackagesChoosesTheDesignPackages) {
    const TResult none = Ide({"--packages", "", "--json", "palette"});
    ASSERT_EQ(none.Code, 0) << none.Err;
    // No package: the class library's own components only.
    EXPECT_EQ(none.Out.rfind("[{\"page\": \"Standard\", ", 0), 0u) << none.Out;
    EXPECT_EQ(none.Out.find("QUNLYX"), String::npos) << none.Out;
    const TResult bad = Ide({"--packages", "qunlyxdsgn,,qunlyxdbdsgn", "palette"});
    EXPECT_EQ(bad.Code, 2);
    EXPECT_NE(bad.Err.find("--packages takes names separated by commas"), String::npos) << bad.Err;
    const TResult missing = Ide({"--packages", "qunlyxnone", "palette"});
    EXPECT_EQ(missing.Code, 1);
    EXPECT_NE(missing.Err.find("Package qunlyxnone not found"), String::npos) << missing.Err;
}

// The example data-aware form over the example database, beside it as the tour has them.
TEST_F(HostCommands, ValuesOfTheDataAwareFormAsJson) {
    namespace fs = std::filesystem;
    const fs::path form = Folder / "Readings.dfm";
    fs::copy_file(fs::path(QUNLYX_SOURCE_DIR) / "examples/Readings.dfm", form);
    fs::copy_file(QUNLYX_EXAMPLE_DATABASE, Folder / "Measurements.db");
    const auto bytes = [](const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return String((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const String database = bytes(Folder / "Measurements.db");
    const String stored = bytes(form);
    const struct {
        std::vector<String> args;
        const char* json;
    } cases[] = {
        {{"Impedance", "DataFieldImaginary"},
         "[\"Checked\", \"Cost\", \"Humidity\", \"ImpedanceIm\", \"ImpedanceRe\", \"ReadingId\", \"StationId\", "
         "\"Taken\", \"Temperature\"]\n"},
        {{"Opened", "DataField"}, "[\"Name\", \"Opened\", \"StationId\"]\n"},
        {{"Readings", "TableName"}, "[\"Readings\", \"Stations\"]\n"},
    };
    for (const auto& c : cases) {
        std::vector<String> args = {"--json", "values", form.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.args.back());
        const TResult r = Ide(args);
        ASSERT_EQ(r.Code, 0) << r.Err;
        EXPECT_EQ(r.Out, c.json);
    }
    EXPECT_EQ(bytes(Folder / "Measurements.db"), database);
    EXPECT_EQ(bytes(form), stored);
}

TEST_F(HostCommands, SettingsAsJson) {
    const TResult r = Ide({"settings", "--json"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(r.Out, "{\"DesignThousandSeparators\": false, \"DesignCurrencySymbol\": true, \"DesignCalcInFloats\": true}\n");
}

TEST_F(HostCommands, PackagesInLoadOrderSayWhichWereInstalled) {
    const String dir = DefaultPackageDir();
    const TResult json = Ide({"--packages", "qunlyxdsgn", "packages", "--json"});
    ASSERT_EQ(json.Code, 0) << json.Err;
    EXPECT_EQ(json.Out.rfind("[{\"name\": \"vcl40\", \"file\": \"" + dir + "/libvcl40.so\", \"installed\": false, "
                             "\"requiredBy\": [\"qunlyxrt\", \"qunlyxdsgn\"], \"description\": \"\", \"flags\": 1275068416, "
                             "\"flagNames\": [\"package-module\", \"producer-3\"], \"requires\": [], \"contains\": [{\"name\": \"Vcl40\", \"flags\": 3}, ",
                             0),
              0u)
        << json.Out;
    const size_t rt = json.Out.find("{\"name\": \"qunlyxrt\", \"file\": \"" + dir + "/libqunlyxrt.so\", \"installed\": false, "
                                    "\"requiredBy\": [\"qunlyxdsgn\"], ");
    const size_t dsgn = json.Out.find("{\"name\": \"qunlyxdsgn\", \"file\": \"" + dir + "/libqunlyxdsgn.so\", \"installed\": true, "
                                      "\"requiredBy\": [], \"description\": \"QUNLYX Design Time for Delphi 4\", \"flags\": 1275068419, "
                                      "\"flagNames\": [\"never-build\", \"design-only\", \"package-module\", \"producer-3\"], "
                                      "\"requires\": [\"qunlyxrt\", \"vcl40\"], \"contains\": [{\"name\": \"Qunlyxdsgn\", \"flags\": 3}, "
                                      "{\"name\": \"QUNLYXDesignAbout\", \"flags\": 0}, ");
    EXPECT_NE(rt, String::npos) << json.Out;
    EXPECT_NE(dsgn, String::npos) << json.Out;
    EXPECT_LT(rt, dsgn);
    EXPECT_NE(json.Out.find("\"version\": {\"fileVersion\": \"1.5.0.0\", \"productVersion\": \"1.5.0.0\", "
                            "\"strings\": {\"CompanyName\": \"Vandrosk\", \"FileDescription\": \"QUN Ostramath\", "),
              String::npos);

    const TResult text = Ide({"--packages", "qunlyxdsgn", "packages"});
    ASSERT_EQ(text.Code, 0) << text.Err;
    EXPECT_NE(text.Out.find("qunlyxrt  " + dir + "/libqunlyxrt.so\n"), String::npos) << text.Out;
    EXPECT_NE(text.Out.find("  came along: required by qunlyxdsgn\nqunlyxdsgn  "), String::npos) << text.Out;
    EXPECT_NE(text.Out.find("  flags        0x4C000003 never-build, design-only, package-module, producer-3\n"), String::npos);
    EXPECT_EQ(text.Out.substr(text.Out.size() - 12), "  installed\n");
}

// By default both design packages are installed, each after what it requires.
TEST_F(HostCommands, PackagesByDefaultAreBothDesignPackages) {
    const TResult r = Ide({"packages"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    std::vector<std::pair<String, String>> listed;  // name, then "installed" or whom it came along with
    std::istringstream lines(r.Out);
    for (String line; std::getline(lines, line);) {
        if (!line.empty() && line[0] != ' ') listed.emplace_back(line.substr(0, line.find(' ')), "");
        else if (line.rfind("  installed", 0) == 0 || line.rfind("  came along", 0) == 0) listed.back().second = Trim(line);
    }
    const std::vector<std::pair<String, String>> expected = {
        {"vcl40", "came along: required by qunlyxrt, qunlyxdsgn, vcldb40, qunlyxdbrt, qunlyxdbdsgn"},
        {"qunlyxrt", "came along: required by qunlyxdsgn, qunlyxdbrt"},
        {"qunlyxdsgn", "installed"},
        {"vcldb40", "came along: required by qunlyxdbrt"},
        {"qunlyxdbrt", "came along: required by qunlyxdbdsgn"},
        {"qunlyxdbdsgn", "installed"},
    };
    EXPECT_EQ(listed, expected) << r.Out;
}

TEST_F(HostCommands, InspectShowsTheRowsOfTheSelection) {
    const TResult r = Ide({"inspect", "TQUNCurrEdit", "--set", "Value=1234.56", "--json"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_NE(r.Out.find("{\"name\": \"Value\", \"type\": \"TQUNCurrency\", \"editor\": \"TQUNCurrProperty\", "
                         "\"attributes\": 152, \"editLimit\": 19, \"value\": \"$1234.56\"}"),
              String::npos)
        << r.Out;
}

TEST_F(HostCommands, InspectListsValuesOnRequest) {
    const TResult r = Ide({"inspect", "TQUNTZComboBox", "--values", "KeyName", "--json"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_NE(r.Out.find("\"editor\": \"TTZKeyNameProperty\", \"attributes\": 25"), String::npos) << r.Out;
    EXPECT_NE(r.Out.find("\"Australia/Sydney\""), String::npos);
}

TEST_F(HostCommands, ErrorsAreReportedAsTheIdeReportsThem) {
    const struct {
        std::vector<String> args;
        const char* message;
    } cases[] = {
        {{"inspect", "TQUNCurrEdit", "--set", "Value=12x4"}, "EConvertError: '12x4'"},
        {{"inspect", "TNoSuchClass"}, "EClassNotFound: Class TNoSuchClass is not on the component palette"},
        {{"inspect", "TQUNCurrEdit", "--set", "Value=12345678901234567890"}, "at most 19 characters"},
        {{"inspect", "TQUNCurrEdit", "--set", "Nothing=1"}, "no property Nothing"},
        {{"--package-dir", "/nonexistent", "palette"}, "EPackageError: Package qunlyxdsgn not found"},
        // The context menu offers only the editor's verbs; another index opens nothing.
        {{"verb", "TQUNCurrEdit", "1", "--dialog", "key Escape"},
         "ERangeError: Verb 1 is out of range: TQUNAboutEditor has the verbs 0 .. 0"},
        {{"verb", "TQUNCurrEdit", "-1", "--dialog", "key Escape"},
         "ERangeError: Verb -1 is out of range: TQUNAboutEditor has the verbs 0 .. 0"},
        {{"verb", "TQUNSpeedBtn", "0"}, "ERangeError: Verb 0 is out of range: TDefaultEditor has no verbs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const TResult r = Ide(c.args);
        EXPECT_EQ(r.Code, 1);
        EXPECT_NE(r.Err.find(c.message), String::npos) << r.Err;
        EXPECT_TRUE(r.Out.empty()) << r.Out;
    }
    EXPECT_EQ(Ide({}).Code, 2);
}

TEST_F(HostCommands, HelpAndUsageErrors) {
    for (const char* help : {"help", "--help", "-h"}) {
        SCOPED_TRACE(help);
        const TResult r = Ide({help});
        EXPECT_EQ(r.Code, 0);
        EXPECT_EQ(r.Out.rfind("usage: qunlyx-ide ", 0), 0u) << r.Out;
        EXPECT_TRUE(r.Err.empty()) << r.Err;
    }
}

// How the host was called, not what a package raised: no class name, the command's usage line,
// exit code 2, and nothing done. Each command with too few arguments, and calls with what the
// command does not take.
TEST_F(HostCommands, UsageErrorsGiveTheCommandsUsageLine) {
    const String form = (Folder / "My.dfm").string();
    ASSERT_EQ(Ide({"new", form}).Code, 0);
    ASSERT_EQ(Ide({"add", form, "TQUNCurrEdit"}).Code, 0);
    std::ifstream in(form, std::ios::binary);
    const String stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const struct {
        std::vector<String> args;
        String message;
    } cases[] = {
        // Too few arguments, command by command.
        {{"inspect"}, "usage: qunlyx-ide inspect CLASS... [--set PROP=TEXT]... [--values PROP]... [--filter TEXT] [--modified]"},
        {{"verbs"}, "usage: qunlyx-ide verbs CLASS [--set PROP=TEXT]..."},
        {{"verb", "TQUNCurrEdit"}, "usage: qunlyx-ide verb CLASS INDEX [--dialog SCRIPT] [--set PROP=TEXT]..."},
        {{"edit", "TQUNFloatEdit"}, "usage: qunlyx-ide edit CLASS PROP [--dialog SCRIPT] [--set PROP=TEXT]..."},
        {{"dblclick"}, "usage: qunlyx-ide dblclick CLASS [--dialog SCRIPT] [--set PROP=TEXT]..."},
        {{"show-form"}, "usage: qunlyx-ide show-form CLASS [--tree]"},
        {{"convert", form}, "usage: qunlyx-ide convert INPUT OUTPUT"},
        {{"convert", "--to-text"}, "usage: qunlyx-ide convert --to-text FILE"},
        {{"check"}, "usage: qunlyx-ide check FILE... [--json]"},
        {{"merge-driver", form, form}, "usage: qunlyx-ide merge-driver BASE OURS THEIRS [PATH]"},
        {{"format", "--check"}, "usage: qunlyx-ide format FILE... [--check]"},
        {{"resources"}, "usage: qunlyx-ide resources PACKAGE [--extract TYPE/NAME FILE] [--res FILE]"},
        {{"package-info"}, "usage: qunlyx-ide package-info PACKAGE"},
        {{"new"}, "usage: qunlyx-ide new FILE [--replace]"},
        {{"add", form}, "usage: qunlyx-ide add FILE CLASS [--name NAME] [--parent NAME] [--at LEFT,TOP]"},
        {{"remove", form}, "usage: qunlyx-ide remove FILE NAME"},
        {{"inspect", form}, "usage: qunlyx-ide inspect FILE NAME... [--values PROP]... [--filter TEXT] [--modified]"},
        // A single command has no selection: the component must be named.
        {{"set", form, "QUNCurrEdit1", "Value"}, "usage: qunlyx-ide set FILE NAME... PROP TEXT"},
        {{"set"}, "usage: qunlyx-ide set FILE NAME... PROP TEXT"},
        {{"get", form, "Value"}, "usage: qunlyx-ide get FILE NAME... PROP"},
        {{"values", form}, "usage: qunlyx-ide values FILE NAME... PROP"},
        {{"edit", form, "Value"}, "usage: qunlyx-ide edit FILE NAME... PROP [--dialog SCRIPT]"},
        {{"verbs", form}, "usage: qunlyx-ide verbs FILE NAME"},
        {{"verb", form, "QUNCurrEdit1"}, "usage: qunlyx-ide verb FILE NAME INDEX [--dialog SCRIPT]"},
        {{"dblclick", form}, "usage: qunlyx-ide dblclick FILE NAME [--dialog SCRIPT]"},
        // Too many.
        {{"editors", "QUNLYX"}, "too many arguments; usage: qunlyx-ide editors"},
        {{"shell", form, form}, "too many arguments; usage: qunlyx-ide shell [FILE] [--keep-going] [--echo]"},
        {{"remove", form, "QUNCurrEdit1", "Form1"}, "too many arguments; usage: qunlyx-ide remove FILE NAME"},
        // Options the command does not take, or takes otherwise.
        {{"palette", "--name", "X", "--at", "3,4"}, "palette does not take --name; usage: qunlyx-ide palette [--pages]"},
        {{"inspect", "TQUNCurrEdit", "--bogus"}, "inspect does not take --bogus; usage: qunlyx-ide inspect CLASS... "
                                                 "[--set PROP=TEXT]... [--values PROP]... [--filter TEXT] [--modified]"},
        {{"add", form, "TQUNCurrEdit", "--dialog", "key Enter"},
         "add does not take --dialog; usage: qunlyx-ide add FILE CLASS [--name NAME] [--parent NAME] [--at LEFT,TOP]"},
        {{"inspect", form, "QUNCurrEdit1", "--set", "Value=1"},
         "inspect does not take --set; usage: qunlyx-ide inspect FILE NAME... [--values PROP]... [--filter TEXT] [--modified]"},
        {{"check", form, "--check"}, "check does not take --check; usage: qunlyx-ide check FILE... [--json]"},
        {{"show-form", "TDesAboutForm", "--tree", "--tree"}, "--tree is given twice; usage: qunlyx-ide show-form CLASS [--tree]"},
        {{"verb", "TQUNCurrEdit", "0", "--dialog"},
         "--dialog needs a value; usage: qunlyx-ide verb CLASS INDEX [--dialog SCRIPT] [--set PROP=TEXT]..."},
        {{"resources", "qunlyxdsgn", "--extract", "RCDATA/TDESABOUTFORM"},
         "--extract needs 2 values; usage: qunlyx-ide resources PACKAGE [--extract TYPE/NAME FILE] [--res FILE]"},
        {{"resources", "qunlyxdsgn", "--res"},
         "--res needs a value; usage: qunlyx-ide resources PACKAGE [--extract TYPE/NAME FILE] [--res FILE]"},
        {{"inspect", "TQUNCurrEdit", "--set", "Value"}, "--set takes PROP=TEXT, not 'Value'; usage: qunlyx-ide inspect "
                                                        "CLASS... [--set PROP=TEXT]... [--values PROP]... [--filter TEXT] [--modified]"},
        {{"palette", "--package-dir"}, "--package-dir needs a value; usage: qunlyx-ide [--json] [--package-dir DIR] "
                                       "[--packages LIST] COMMAND ..."},
        // Told before any package is looked for.
        {{"--package-dir", "/nonexistent", "palette", "--at", "3,4"}, "palette does not take --at; usage: qunlyx-ide palette [--pages]"},
        {{"--package-dir", "/nonexistent", "verbs", "TQUNCurrEdit", "--set", "=1"},
         "--set takes PROP=TEXT, not '=1'; usage: qunlyx-ide verbs CLASS [--set PROP=TEXT]..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const TResult r = Ide(c.args);
        EXPECT_EQ(r.Code, 2);
        EXPECT_EQ(r.Err, "qunlyx-ide: " + c.message + "\n");
        EXPECT_EQ(r.Out, "");
    }
    std::ifstream again(form, std::ios::binary);
    EXPECT_EQ(String((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()), stored);
}

// A -- ends the options: what follows is an argument, even when it starts with --.
TEST_F(HostCommands, ADoubleDashEndsTheOptions) {
    const String form = (Folder / "My.dfm").string();
    ASSERT_EQ(Ide({"new", form}).Code, 0);
    ASSERT_EQ(Ide({"add", form, "TQUNLYXLabel", "--name", "Title"}).Code, 0);
    const TResult r = Ide({"set", form, "Title", "Caption", "--", "--json"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(r.Out, "Caption = --json\n");
    // Not the host's --json either: the answer is text, and the caption is stored as typed.
    std::ifstream in(form, std::ios::binary);
    EXPECT_NE(String((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()).find("    Caption = '--json'\n"),
              String::npos);
}

// One line with the closest command, as a slip of the fingers is typed, or none when nothing is
// close; a shell command is said to be one.
TEST_F(HostCommands, AMisspelledCommandGetsOneLineWithTheClosestCommand) {
    const struct {
        const char* command;
        const char* message;
    } cases[] = {
        {"sett", "unknown command 'sett'; did you mean 'set'? (qunlyx-ide --help lists the commands)"},
        {"plaette", "unknown command 'plaette'; did you mean 'palette'? (qunlyx-ide --help lists the commands)"},
        {"INSPECT", "unknown command 'INSPECT'; did you mean 'inspect'? (qunlyx-ide --help lists the commands)"},
        {"pakage-inf", "unknown command 'pakage-inf'; did you mean 'package-info'? (qunlyx-ide --help lists the commands)"},
        {"formt", "unknown command 'formt'; did you mean 'format'? (qunlyx-ide --help lists the commands)"},
        {"xyz", "unknown command 'xyz' (qunlyx-ide --help lists the commands)"},
        {"frobnicate", "unknown command 'frobnicate' (qunlyx-ide --help lists the commands)"},
        {"undo", "'undo' is a command of the shell: qunlyx-ide shell FILE starts one on a form "
                 "(qunlyx-ide --help lists the commands)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // No package is loaded for a command that is not there.
        const TResult r = Ide({"--package-dir", "/nonexistent", c.command, "My.dfm"});
        EXPECT_EQ(r.Code, 2);
        EXPECT_EQ(r.Err, "qunlyx-ide: " + String(c.message) + "\n");
        EXPECT_EQ(r.Out, "");
    }
}

// The help texts list every command as it is called, each shell command where the shell is told.
TEST_F(HostCommands, HelpListsEveryCommandAsItIsCalled) {
    // At the start of a help line, or after another command on it ("undo, redo"), and ended there.
    const auto lists = [](const String& text, const String& call) {
        for (const char* before : {"\n  ", ", "})
            for (size_t at = text.find(before + call); at != String::npos; at = text.find(before + call, at + 1)) {
                const char after = text[at + std::strlen(before) + call.size()];
                if (after == ' ' || after == ',' || after == '\n') return true;
            }
        return false;
    };
    const auto call = [](const String& name, const String& usage) { return usage.empty() ? name : name + " " + usage; };
    const String usage = Ide({"--help"}).Out;
    for (const TCommandSyntax& c : CommandLineSyntax()) EXPECT_TRUE(lists(usage, call(c.Name, c.Usage))) << c.Name << " " << c.Usage;
    const String shell = TSession::Help();
    // Where qunlyx-ide --help tells the shell, up to the next paragraph.
    const size_t from = usage.find("\n  shell ");
    ASSERT_NE(from, String::npos);
    const String told = usage.substr(from, usage.find("\nan argument", from) - from);
    for (const TCommandSyntax& c : ShellSyntax()) {
        SCOPED_TRACE(c.Name);
        EXPECT_TRUE(lists(shell, call(c.Name, c.Usage))) << shell;
        if (c.FileUsage) EXPECT_TRUE(lists(usage, call(c.Name, c.FileUsage))) << c.FileUsage;
        else EXPECT_TRUE(told.find(" " + String(c.Name) + ",") != String::npos || told.find(" " + String(c.Name) + ";") != String::npos)
            << told;
    }
}

// Every entry of the tables can run: a command without a handler would only fail once called.
// A command that may change the form is one the shell runs on a form file too, so that its
// single command locks and saves the file as the shell would.
TEST_F(HostCommands, EveryCommandOfTheTablesHasItsHandler) {
    for (const TCommandSyntax& c : CommandLineSyntax()) EXPECT_TRUE(c.RunCommand) << c.Name;
    for (const TCommandSyntax& c : ShellSyntax()) {
        SCOPED_TRACE(c.Name);
        EXPECT_TRUE(c.Run);
        if (c.ChangesForm) {
            EXPECT_NE(c.FileUsage, nullptr);
        }
        EXPECT_EQ(MayChangeForm(c.Name), c.ChangesForm);
        // Kinds for every argument it may take: completion reads the last for all after it.
        EXPECT_EQ(c.Arguments.empty(), c.MaxArguments == 0);
    }
    EXPECT_FALSE(MayChangeForm("quit"));
}

// package-info takes a package as resources does: a name, as the loader finds it, or a file.
TEST_F(HostCommands, PackageInfoTakesANameOrAFile) {
    const String file = DefaultPackageDir() + "/libqunlyxdsgn.so";
    const TResult byFile = Ide({"package-info", file});
    ASSERT_EQ(byFile.Code, 0) << byFile.Err;
    EXPECT_EQ(byFile.Out.rfind("qunlyxdsgn  " + file + "\n", 0), 0u) << byFile.Out;
    for (const char* name : {"qunlyxdsgn", "QunlyxDsgn"}) {
        const TResult byName = Ide({"package-info", name});
        EXPECT_EQ(byName.Code, 0) << byName.Err;
        EXPECT_EQ(byName.Out, byFile.Out) << name;
    }
    const TResult missing = Ide({"package-info", "qunlyxnone"});
    EXPECT_EQ(missing.Code, 1);
    EXPECT_EQ(missing.Err, "qunlyx-ide: EPackageError: Package qunlyxnone not found: no file " + DefaultPackageDir() +
                               "/libqunlyxnone.so\n");
}

// A newcomer's first try on the example, where it lies: the build puts its database beside it.
TEST_F(HostCommands, TheDataAwareExampleWorksWhereItLies) {
    const String form = String(QUNLYX_SOURCE_DIR) + "/examples/Readings.dfm";
    const TResult r = Ide({"values", form, "Impedance", "DataFieldReal"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(r.Out, "Checked\nCost\nHumidity\nImpedanceIm\nImpedanceRe\nReadingId\nStationId\nTaken\nTemperature\n");
}

TEST_F(HostCommands, VerbsOfTheComponentEditor) {
    EXPECT_EQ(Ide({"verbs", "TQUNTempConvertor", "--json"}).Out,
              "{\"editor\": \"TQUNAboutEditor\", \"verbs\": [\"Abo&ut/Config QUNLYX\"]}\n");
    EXPECT_EQ(Ide({"verbs", "TQUNSpeedBtn", "--json"}).Out, "{\"editor\": \"TDefaultEditor\", \"verbs\": []}\n");
}

TEST_F(HostCommands, AVerbAnswersItsDialogAndReportsWhatChanged) {
    const TResult r = Ide({"verb", "TQUNCurrEdit", "0", "--json", "--set", "Value=1234.5", "--dialog",
                           "click TabSheet2; uncheck CurrSymbolCB; check ThousandsCB; key Escape"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(r.Out.rfind("{\"modified\": true, \"settings\": {\"DesignThousandSeparators\": true, "
                          "\"DesignCurrencySymbol\": false, \"DesignCalcInFloats\": true}, \"settingsSaved\": false, "
                          "\"rows\": [",
                          0),
              0u)
        << r.Out;
    EXPECT_NE(r.Out.find("\"value\": \"1,234.50\""), String::npos);
}

// The dialog's boxes change the settings at once; only OK writes them to the settings file.
TEST_F(HostCommands, AVerbTellsWhetherTheSettingsWereSaved) {
    const String file = (Folder / "HKEY_CURRENT_USER.reg").string();
    const struct {
        const char* dialog;
        String says;  // empty: no word about the settings
        bool stored;
    } cases[] = {
        {"click TabSheet2; check ThousandsCB; key Enter", "The design settings changed and were saved to " + file + ".\n",
         true},
        {"click TabSheet2; check ThousandsCB; key Escape",
         "The design settings changed in memory only: " + file +
             " was not written, so the next session starts with the stored ones.\n",
         false},
        {"click TabSheet2; key Enter", "The design settings were saved to " + file + ".\n", true},
        {"key Escape", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        std::filesystem::remove(file);
        const TResult r = Ide({"verb", "TQUNCurrEdit", "0", "--dialog", c.dialog});
        ASSERT_EQ(r.Code, 0) << r.Err;
        if (c.says.empty()) EXPECT_EQ(r.Out.find("The design settings"), String::npos) << r.Out;
        else EXPECT_NE(r.Out.find(c.says), String::npos) << r.Out;
        EXPECT_EQ(std::filesystem::exists(file), c.stored);
        std::filesystem::remove(file);
        const TResult json = Ide({"verb", "TQUNCurrEdit", "0", "--json", "--dialog", c.dialog});
        EXPECT_NE(json.Out.find(c.stored ? "\"settingsSaved\": true" : "\"settingsSaved\": false"), String::npos)
            << json.Out;
    }
}

// Another process may store the values before OK does (or before Cancel): OK then has nothing
// to write, the store's bytes stay, and the settings are stored all the same. What is told
// follows what the store holds, not whether its bytes moved.
TEST_F(HostCommands, AVerbTellsOfValuesAnotherProcessStoredAlready) {
    const String file = (Folder / "HKEY_CURRENT_USER.reg").string();
    const auto bytes = [&] {
        std::ifstream in(file, std::ios::binary);
        return String((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const String alreadyHeld = "The design settings changed; " + file +
                               " already holds these values, so the next session starts with them.\n";
    const struct {
        const char* dialog;
        bool otherThousands;  // what the other process stored for ThousSep
        String says;
        bool fileWritten, saved;
    } cases[] = {
        {"click TabSheet2; check ThousandsCB; key Enter", true, alreadyHeld, false, true},
        {"click TabSheet2; check ThousandsCB; key Escape", true, alreadyHeld, false, true},
        {"click TabSheet2; check ThousandsCB; key Enter", false,
         "The design settings changed and were saved to " + file + ".\n", true, true},
        {"click TabSheet2; check ThousandsCB; key Escape", false,
         "The design settings changed in memory only: " + file +
             " was not written, so the next session starts with the stored ones.\n",
         false, false},
    };
    for (const bool json : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(String(c.dialog) + (c.otherThousands ? ", stored already" : ", stored otherwise") +
                         (json ? ", json" : ""));
            std::filesystem::remove(file);
            std::filesystem::remove(Folder / "form.dfm");
            THost host(DefaultPackageDir());
            host.Packages().Load("qunlyxdsgn");
            // The other process, after this one read the store: the values OK is about to save.
            {
                TRegistryIniFile other("\\Software\\Vandrosk");
                other.WriteBool("QUNLYX", "ThousSep", c.otherThousands);
                other.WriteBool("QUNLYX", "CurrSymbol", true);
                other.WriteBool("QUNLYX", "CalcInFloats", true);
            }
            const String stored = bytes();
            std::ostringstream out;
            TSession session(host, out, json);
            session.OpenOrCreate((Folder / "form.dfm").string());
            session.Execute({"add", "TQUNCurrEdit", "--name", "Price"});
            out.str("");
            session.Execute({"verb", "Price", "0", "--dialog", c.dialog});
            EXPECT_EQ(bytes() != stored, c.fileWritten);
            if (!json) {
                EXPECT_NE(out.str().find(c.says), String::npos) << out.str();
                continue;
            }
            nlohmann::json answer;
            ASSERT_NO_THROW(answer = nlohmann::json::parse(out.str())) << out.str();
            ASSERT_TRUE(answer.is_object()) << out.str();
            const std::pair<const char*, bool> flags[] = {
                {"settingsSaved", c.saved}, {"settingsStored", c.saved}, {"settingsFileWritten", c.fileWritten}};
            for (const auto& [name, expected] : flags) {
                const auto flag = answer.find(name);
                ASSERT_NE(flag, answer.end()) << name << " in " << out.str();
                ASSERT_TRUE(flag->is_boolean()) << name << " in " << out.str();
                EXPECT_EQ(flag->get<bool>(), expected) << name;
            }
        }
}

// Under concurrency the same holds: processes that all click OK on the same values find them
// stored after each click, whichever of them wrote the file.
TEST_F(HostCommands, ConcurrentOkClicksEachFindTheirValuesStored) {
    constexpr int Processes = 4, Clicks = 8;
    std::vector<pid_t> children;
    for (int p = 0; p < Processes; ++p) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int wrong = 0;
            for (int i = 0; i < Clicks; ++i) {
                const TResult r = Ide({"verb", "TQUNCurrEdit", "0", "--json", "--dialog",
                                       "click TabSheet2; check ThousandsCB; key Enter"});
                try {
                    const nlohmann::json answer = nlohmann::json::parse(r.Out);
                    const auto stored = answer.find("settingsStored");  // end() when the answer is no object
                    if (r.Code != 0 || stored == answer.end() || !stored->is_boolean() || !stored->get<bool>()) ++wrong;
                } catch (const nlohmann::json::parse_error&) {
                    ++wrong;
                }
            }
            std::_Exit(wrong);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "clicks that found the settings unstored";
    }
}

TEST_F(HostCommands, DialogScriptsThatDoNotFit) {
    const struct {
        std::vector<String> args;
        const char* message;
    } cases[] = {
        {{"verb", "TQUNCurrEdit", "0"},
         "EInvalidOperation: The dialog DesAboutForm (TDesAboutForm, 'About QUNLYX') opened, but no script was given "
         "to answer it; answer it with --dialog SCRIPT\n"},
        {{"edit", "TQUNFloatEdit", "Value", "--dialog", "type 5/0=; key Enter"},
         "EInvalidOperation: The script ended after 'key Enter' with the dialog QUNCalcForm (TQUNCalcForm, 'QUN Calc') "
         "still open, showing the error 'Cannot divide by zero'\n"},
        {{"verb", "TQUNCurrEdit", "0", "--dialog", "check NoSuchBox"}, "NoSuchBox"},
        {{"verb", "TQUNCurrEdit", "0", "--dialog", "key Enter; key Enter"}, "key Enter"},
        {{"dblclick", "TQUNCurrEdit", "--dialog", "key Enter"}, "No dialog took the action 'key Enter'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const TResult r = Ide(c.args);
        EXPECT_EQ(r.Code, 1);
        EXPECT_NE(r.Err.find(c.message), String::npos) << r.Err;
    }
}

TEST_F(HostCommands, EditRunsTheCalculator) {
    const TResult r = Ide({"edit", "TQUNFloatEdit", "Value", "--set", "Value=12.5", "--dialog", "type *2=; key Enter"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_NE(r.Out.find("Value = 25   (was 12.5)\n"), String::npos) << r.Out;
    const TResult json = Ide({"edit", "TQUNFloatEdit", "Value", "--json", "--dialog", "type 3; key Enter"});
    EXPECT_NE(json.Out.find("\"editor\": \"TQUNCalcProperty\", \"attributes\": 140"), String::npos) << json.Out;
}

TEST_F(HostCommands, ShowFormPrintsTheBuiltForm) {
    const TResult text = Ide({"show-form", "TDesAboutForm"});
    ASSERT_EQ(text.Code, 0) << text.Err;
    EXPECT_EQ(text.Out.rfind("object DesAboutForm: TDesAboutForm\n", 0), 0u) << text.Out;
    EXPECT_NE(text.Out.find("    ActivePage = AboutTS\n"), String::npos);
    const TResult tree = Ide({"show-form", "TDesAboutForm", "--tree"});
    EXPECT_NE(tree.Out.find("PC: TPageControl 0,41 426x183 active page AboutTS"), String::npos) << tree.Out;
    EXPECT_EQ(Ide({"show-form", "TNoSuchForm"}).Code, 1);
}

TEST_F(HostCommands, ConvertGoesBothWays) {
    const String source = (std::filesystem::path(QUNLYX_SOURCE_DIR) / "design/QUNLYXDesignAbout.dfm").string();
    const String binary = (Folder / "about.bin").string(), text = (Folder / "about.dfm").string();
    ASSERT_EQ(Ide({"convert", source, binary}).Code, 0);
    ASSERT_EQ(Ide({"convert", binary, text}).Code, 0);
    std::ifstream in(binary, std::ios::binary);
    String head(4, '\0');
    in.read(head.data(), 4);
    EXPECT_EQ(head, "TPF0");
    const String again = (Folder / "again.bin").string();
    ASSERT_EQ(Ide({"convert", text, again}).Code, 0);
    const auto bytes = [](const String& f) {
        std::ifstream s(f, std::ios::binary);
        return String((std::istreambuf_iterator<char>(s)), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(bytes(again), bytes(binary));
    const TResult bad = Ide({"convert", (Folder / "missing.dfm").string(), text});
    EXPECT_EQ(bad.Code, 1);
    EXPECT_NE(bad.Err.find("missing.dfm"), String::npos);
    const String unreadable = (Folder / "bad.dfm").string();
    std::ofstream(unreadable) << "object Form1: TForm1\n  Left = \"x\nend\n";
    const TResult parse = Ide({"convert", unreadable, binary});
    EXPECT_EQ(parse.Code, 1);
    EXPECT_EQ(parse.Err, "qunlyx-ide: EParserError: " + unreadable + ", line 2, column 10: expected a value but found '\"'\n");
}

TEST_F(HostCommands, TheInstalledHostRuns) {
    const String command = String(QUNLYX_IDE) + " settings 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    ASSERT_TRUE(pipe);
    String output;
    std::array<char, 256> buffer;
    while (fgets(buffer.data(), buffer.size(), pipe.get())) output += buffer.data();
    EXPECT_NE(output.find("DesignCurrencySymbol       True"), String::npos) << output;
}

} // namespace
