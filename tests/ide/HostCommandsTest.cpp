#include "IdeFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace QunlyxIde;

namespace {

using HostCommands = IdeTest;

TEST_F(HostCommands, PaletteAsJson) {
    const TResult r = Ide({"palette", "--json"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(r.Out.rfind("[{\"page\": \"QUNLYX\", \"classes\": [\"TQUNLYXEdit\", \"TQUNPosEdit\", ", 0), 0u) << r.Out;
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
    EXPECT_NE(r.Out.find("104 classes on 10 pages"), String::npos);
}

TEST_F(HostCommands, PaletteSummaryCountsEachPage) {
    const TResult text = Ide({"palette", "--pages"});
    ASSERT_EQ(text.Code, 0) << text.Err;
    EXPECT_EQ(text.Out, "QUNLYX (21)\nQUNLYXSpCo (16)\nQUNLYXNV (3)\nQUNLYXVE (3)\nQUNLYXMisc (9)\nQUNLYXConv (16)\n"
                        "QUNLYXDB (19)\nQUNLYXDbSpCo (12)\nQUNLYXDbNV (2)\nQUNLYXDbMisc (3)\n"
                        "104 classes on 10 pages\n");
    // Either package alone.
    EXPECT_EQ(Ide({"--packages", "qunlyxdsgn", "palette", "--pages"}).Out.substr(text.Out.find("QUNLYXConv")),
              "QUNLYXConv (16)\n68 classes on 6 pages\n");
    EXPECT_EQ(Ide({"--packages", "qunlyxdbdsgn", "palette", "--pages"}).Out,
              "QUNLYXDB (19)\nQUNLYXDbSpCo (12)\nQUNLYXDbNV (2)\nQUNLYXDbMisc (3)\n36 classes on 4 pages\n");
    EXPECT_EQ(Ide({"palette", "--pages", "--json"}).Out.rfind("[{\"page\": \"QUNLYX\", \"count\": 21}, "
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
    EXPECT_EQ(none.Out, "[]\n");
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
        {{"inspect"}, "needs at least one class"},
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
    EXPECT_EQ(Ide({"frobnicate"}).Code, 2);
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
    // How the host was called, not what a package raised: no class name, and exit code 2.
    const struct {
        std::vector<String> args;
        const char* message;
    } cases[] = {
        {{"verb", "TQUNCurrEdit"}, "qunlyx-ide: usage: qunlyx-ide verb CLASS INDEX [--dialog SCRIPT]\n"},
        {{"inspect", "TQUNCurrEdit", "--bogus"}, "qunlyx-ide: Unknown option --bogus\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const TResult r = Ide(c.args);
        EXPECT_EQ(r.Code, 2);
        EXPECT_EQ(r.Err, c.message);
    }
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
