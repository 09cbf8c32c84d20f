#include "IdeFixture.h"
#include "Session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace QunlyxIde;

namespace {

class Shell : public IdeTest {
protected:
    void SetUp() override {
        IdeTest::SetUp();
        Form = (Folder / "form.dfm").string();
    }
    TResult Run(const String& script, std::vector<String> args = {}, bool json = false,
                const std::vector<String>& packages = {"qunlyxdsgn"}) {
        THost host(DefaultPackageDir());
        for (const String& package : packages) host.Packages().Load(package);
        std::istringstream in(script);
        std::ostringstream out, err;
        args.insert(args.begin(), Form);
        const int code = RunShell(host, args, json, in, out, err);
        return {code, out.str(), err.str()};
    }
    static String Bytes(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return String((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    String Saved() const {
        std::ifstream in(Form, std::ios::binary);
        return String((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    String Form;
};

TEST_F(Shell, APipedSessionRunsLineByLine) {
    const TResult r = Run(
        "# a price on the form\n"
        "add TQUNCurrEdit --name Price\n"
        "\n"
        "select Price\n"
        "set Value \"1234.5\"\n"
        "verb Price 0 --dialog \"click TabSheet2; check ThousandsCB; key Escape\"\n"
        "values Align\n"
        "save\n",
        {}, true);
    ASSERT_EQ(r.Code, 0) << r.Err;
    std::istringstream lines(r.Out);
    std::vector<String> out;
    for (String line; std::getline(lines, line);) out.push_back(line);
    ASSERT_EQ(out.size(), 6u) << r.Out;
    EXPECT_EQ(out[0], "{\"name\": \"Price\", \"class\": \"TQUNCurrEdit\"}");
    EXPECT_EQ(out[1], "{\"selected\": [\"Price\"]}");
    EXPECT_EQ(out[2], "{\"name\": \"Value\", \"type\": \"TQUNCurrency\", \"editor\": \"TQUNCurrProperty\", "
                      "\"attributes\": 152, \"editLimit\": 19, \"value\": \"$1234.50\"}");
    EXPECT_EQ(out[3].rfind("{\"modified\": true, \"settings\": {\"DesignThousandSeparators\": true, ", 0), 0u);
    EXPECT_NE(out[3].find("\"value\": \"$1,234.50\""), String::npos);
    EXPECT_EQ(out[4], "[\"alNone\", \"alTop\", \"alBottom\", \"alLeft\", \"alRight\", \"alClient\"]")
        << "an enumeration is listed in declaration order";
    EXPECT_EQ(out[5], "{\"saved\": " + ("\"" + Form + "\"") + "}");
    EXPECT_NE(Saved().find("  object Price: TQUNCurrEdit\n"), String::npos) << Saved();
}

TEST_F(Shell, AScriptStopsAtTheFirstErrorUnlessToldToKeepGoing) {
    const String script = "add TQUNCurrEdit\nset QUNCurrEdit1 Value 12x\nset QUNCurrEdit1 Value 7\n";
    const TResult stop = Run(script);
    EXPECT_EQ(stop.Code, 1);
    EXPECT_EQ(stop.Out, "Added QUNCurrEdit1: TQUNCurrEdit\n");
    EXPECT_EQ(stop.Err.rfind("qunlyx-ide: line 2: EConvertError: '12x'", 0), 0u) << stop.Err;
    const TResult go = Run("set QUNCurrEdit1 Value 12x\nset QUNCurrEdit1 Value 7\n", {"--keep-going"});
    EXPECT_EQ(go.Code, 1);
    EXPECT_EQ(go.Out, "Value = $7.00\n");
    EXPECT_NE(Saved().find("Value = 700"), String::npos) << Saved();
    for (const char* end : {"quit", " exit "}) {
        const TResult quit = Run("set QUNCurrEdit1 Value 8\n" + String(end) + "\nset QUNCurrEdit1 Value 12x\n");
        EXPECT_EQ(quit.Code, 0) << end << quit.Err;
        EXPECT_EQ(quit.Out, "Value = $8.00\n");
    }
}

TEST_F(Shell, ErrorsNameWhatTheUserNamed) {
    const TResult r = Run(
        "add TQUNFloatEdit --name Rate\n"
        "set Rate Align alBogus\n"
        "verb Rate 1 --dialog \"key Escape\"\n"
        "verb Rate -1 --dialog \"key Escape\"\n"
        "frobnicate\n"
        "verb Rate 0\n",
        {"--keep-going"});
    EXPECT_EQ(r.Code, 1);
    EXPECT_EQ(r.Out, "Added Rate: TQUNFloatEdit\n");  // no dialog opened, nothing changed
    EXPECT_EQ(r.Err,
              "qunlyx-ide: line 2: EPropertyError: 'alBogus' is not a valid value for property Align\n"
              "qunlyx-ide: line 3: ERangeError: Verb 1 is out of range: TQUNAboutEditor has the verbs 0 .. 0\n"
              "qunlyx-ide: line 4: ERangeError: Verb -1 is out of range: TQUNAboutEditor has the verbs 0 .. 0\n"
              "qunlyx-ide: line 5: unknown command 'frobnicate' (help lists the commands)\n"
              "qunlyx-ide: line 6: EInvalidOperation: The dialog DesAboutForm (TDesAboutForm, 'About QUNLYX') opened, "
              "but no script was given to answer it; answer it with --dialog SCRIPT\n");
}

// A line the shell cannot follow says so with the command's usage in the shell's words, and
// stops a script as any failing line does.
TEST_F(Shell, UsageErrorsGiveTheShellsUsageLine) {
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"sett Total Value 1", "unknown command 'sett'; did you mean 'set'? (help lists the commands)"},
        {"slect Total", "unknown command 'slect'; did you mean 'select'? (help lists the commands)"},
        {"xyz", "unknown command 'xyz' (help lists the commands)"},
        {"format form.dfm", "'format' is not a command of the shell: run qunlyx-ide format outside it "
                            "(help lists the shell's commands)"},
        {"select Total --replace", "select does not take --replace; usage: select NAME..."},
        {"palette --name X --at 3,4", "palette does not take --name; usage: palette [--pages]"},
        {"inspect Total --json", "inspect does not take --json; usage: inspect [NAME...] [--values PROP]... "
                                 "[--filter TEXT] [--modified]"},
        {"set Value", "usage: set [NAME...] PROP TEXT"},
        // With nothing selected, the words are the property and its text, and no component.
        {"set Total Value", "nothing is selected: name the components, or select them first; usage: set [NAME...] PROP TEXT"},
        {"inspect", "nothing is selected: name the components, or select them first; usage: inspect [NAME...] "
                    "[--values PROP]... [--filter TEXT] [--modified]"},
        {"verb Total", "usage: verb NAME INDEX [--dialog SCRIPT]"},
        {"edit Total Value --dialog", "--dialog needs a value; usage: edit [NAME...] PROP [--dialog SCRIPT]"},
        {"undo 2", "too many arguments; usage: undo"},
        {"help set", "too many arguments; usage: help"},
        {"remove", "usage: remove NAME"},
    };
    std::ofstream(Form) << "object Form1: TForm1\n  object Total: TQUNCurrEdit\n  end\nend\n";
    const String stored = Saved();
    String script;
    for (const auto& c : cases) script += c.line + String("\n");
    const TResult r = Run(script + "echo --not-an-option \"-- either\"\n", {"--keep-going"});
    EXPECT_EQ(r.Code, 1);
    String expected;
    for (size_t i = 0; i < std::size(cases); ++i)
        expected += "qunlyx-ide: line " + std::to_string(i + 1) + ": " + cases[i].message + "\n";
    EXPECT_EQ(r.Err, expected);
    // Echo's words are its text, options or not.
    EXPECT_EQ(r.Out, "--not-an-option -- either\n");
    EXPECT_EQ(Saved(), stored);
    // Without --keep-going the script stops there, exit 1, as at any other error.
    const TResult stop = Run("sett Total Value 1\nremove Total\n");
    EXPECT_EQ(stop.Code, 1);
    EXPECT_EQ(stop.Err, "qunlyx-ide: line 1: unknown command 'sett'; did you mean 'set'? (help lists the commands)\n");
    EXPECT_EQ(Saved(), stored);
}

TEST_F(Shell, AFileThatCannotBeCreatedIsTheOneTheUserNamed) {
    Form = (Folder / "missing_dir" / "x.dfm").string();
    try {
        Run("");
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.Message().rfind("Cannot create file " + Form + ": ", 0), 0u) << e.Message();
        EXPECT_EQ(e.Message().find(".tmp"), String::npos) << e.Message();
    }
    EXPECT_FALSE(std::filesystem::exists(Folder / "missing_dir"));
}

TEST_F(Shell, UnloadWaitsForTheFormAndLoadReadsTheStoredSettingsAnew) {
    const TResult r = Run(
        "add TQUNCurrEdit\n"
        "verb QUNCurrEdit1 0 --dialog \"click TabSheet2; check ThousandsCB; key Escape\"\n"
        "unload qunlyxdsgn\n"
        "remove QUNCurrEdit1\n"
        "settings\n"
        "unload qunlyxdsgn\n"
        "load qunlyxdsgn\n"
        "settings\n",
        {"--keep-going"}, true);
    EXPECT_EQ(r.Code, 1);
    // With --json the error is the line's answer, in its place among the others.
    EXPECT_NE(r.Out.find("\n{\"error\": \"Package qunlyxdsgn cannot be unloaded: the form's QUNCurrEdit1 is a "
                         "TQUNCurrEdit"),
              String::npos)
        << r.Out;
    EXPECT_NE(r.Out.find("\", \"class\": \"EPackageError\", \"line\": 3}\n{\"removed\": \"QUNCurrEdit1\"}\n"), String::npos)
        << r.Out;
    EXPECT_EQ(r.Err, "");
    // Cancel kept the change in memory only; a fresh load reads what is stored.
    EXPECT_NE(r.Out.find("{\"DesignThousandSeparators\": true, "), String::npos) << r.Out;
    EXPECT_NE(r.Out.find("{\"unloaded\": \"qunlyxdsgn\", \"cameAlong\": [\"qunlyxrt\", \"vcl40\"]}\n{\"loaded\": \"qunlyxdsgn\""),
              String::npos)
        << r.Out;
    EXPECT_EQ(r.Out.substr(r.Out.rfind('\n', r.Out.size() - 2) + 1),
              "{\"DesignThousandSeparators\": false, \"DesignCurrencySymbol\": true, \"DesignCalcInFloats\": true}\n");
}

TEST_F(Shell, PackagesFollowLoadAndUnload) {
    const TResult r = Run(
        "unload vcl40\n"
        "unload qunlyxdsgn\n"
        "packages\n"
        "load qunlyxdsgn\n"
        "packages\n",
        {"--keep-going"});
    EXPECT_EQ(r.Code, 1);
    EXPECT_NE(r.Err.find("line 1: EPackageError: Package vcl40 cannot be unloaded: qunlyxrt and qunlyxdsgn require it"), String::npos)
        << r.Err;
    EXPECT_NE(r.Out.find("Unloaded qunlyxdsgn, and qunlyxrt and vcl40, which came along with it\nNo packages are loaded\n"
                         "Loaded qunlyxdsgn from " + DefaultPackageDir() + "/libqunlyxdsgn.so, with vcl40 and qunlyxrt, which it requires\n"),
              String::npos)
        << r.Out;
    EXPECT_NE(r.Out.find("\nvcl40  "), String::npos) << r.Out;
    EXPECT_EQ(r.Out.substr(r.Out.size() - 12), "  installed\n");
}

// With both design packages unloaded, the data-aware one loaded alone brings qunlyxdsgn along:
// its settings are read anew by that load, its palette stays away.
TEST_F(Shell, TheDataAwarePackageAloneReadsTheSettingsAndRegistersOnlyItsOwn) {
    const TResult r = Run(
        "add TQUNDbCurrEdit --name Cost\n"
        "verb Cost 0 --dialog \"click TabSheet2; check ThousandsCB; key Escape\"\n"
        "remove Cost\n"
        "unload qunlyxdbdsgn\n"
        "settings\n"
        "unload qunlyxdsgn\n"
        "load qunlyxdbdsgn\n"
        "palette --pages\n"
        "settings\n",
        {}, true, DefaultDesignPackages());
    ASSERT_EQ(r.Code, 0) << r.Err;
    std::istringstream lines(r.Out);
    std::vector<String> out;
    for (String line; std::getline(lines, line);) out.push_back(line);
    ASSERT_EQ(out.size(), 9u) << r.Out;
    // Cancel left the change in memory; unloading the data-aware package alone kept it.
    EXPECT_EQ(out[3], "{\"unloaded\": \"qunlyxdbdsgn\", \"cameAlong\": [\"qunlyxdbrt\", \"vcldb40\"]}");
    EXPECT_EQ(out[4].rfind("{\"DesignThousandSeparators\": true, ", 0), 0u) << out[4];
    EXPECT_EQ(out[6].rfind("{\"loaded\": \"qunlyxdbdsgn\", ", 0), 0u) << out[6];
    EXPECT_NE(out[6].find("\"qunlyxdsgn\""), String::npos) << out[6];
    // The class library's own pages, then the data-aware package's only.
    EXPECT_EQ(out[7], "[{\"page\": \"Standard\", \"count\": 7}, {\"page\": \"Additional\", \"count\": 3}, "
                      "{\"page\": \"Win32\", \"count\": 1}, {\"page\": \"Data Access\", \"count\": 3}, "
                      "{\"page\": \"QUNLYXDB\", \"count\": 19}, {\"page\": \"QUNLYXDbSpCo\", \"count\": 12}, "
                      "{\"page\": \"QUNLYXDbNV\", \"count\": 2}, {\"page\": \"QUNLYXDbMisc\", \"count\": 3}]");
    EXPECT_EQ(out[8], "{\"DesignThousandSeparators\": false, \"DesignCurrencySymbol\": true, \"DesignCalcInFloats\": true}");
}

// The field-name list of complex edits bound to a real SQLite table and query: the first
// selected edit's dataset alone counts; what is missing gives an empty list; a typed name
// that no column has is stored as typed; the database file is never written.
TEST_F(Shell, TheComplexEditsFieldListOverARealDatabase) {
    std::filesystem::copy_file(QUNLYX_EXAMPLE_DATABASE, Folder / "Measurements.db");
    const String database = Bytes(Folder / "Measurements.db");
    const auto edit = [](const char* name, const char* source) {
        return String("  object ") + name + ": TQUNDbComplexEdit\n" + (source ? String("    DataSource = ") + source + "\n" : "") + "  end\n";
    };
    std::ofstream(Form) << "object Form1: TForm1\n"
                          "  object Readings: TTable\n    DatabaseName = 'Measurements.db'\n    TableName = 'Readings'\n  end\n"
                          "  object ReadingsSource: TDataSource\n    DataSet = Readings\n  end\n"
                          "  object Stations: TQuery\n    DatabaseName = 'Measurements.db'\n"
                          "    SQL.Strings = (\n      'SELECT Name, Opened FROM Stations')\n  end\n"
                          "  object StationsSource: TDataSource\n    DataSet = Stations\n  end\n"
                          "  object NoDataSet: TDataSource\n  end\n"
                       << edit("OnReadings", "ReadingsSource") << edit("OnStations", "StationsSource")
                       << edit("Unbound", nullptr) << edit("OnNothing", "NoDataSet") << "end\n";
    const TResult r = Run(
        "values OnReadings OnStations DataFieldReal\n"
        "values OnStations OnReadings DataFieldImaginary\n"
        "values Unbound DataFieldReal\n"
        "values OnNothing DataFieldReal\n"
        "set OnStations OnReadings DataFieldReal NoSuchColumn\n",
        {}, true, DefaultDesignPackages());
    ASSERT_EQ(r.Code, 0) << r.Err;
    std::istringstream lines(r.Out);
    std::vector<String> out;
    for (String line; std::getline(lines, line);) out.push_back(line);
    ASSERT_EQ(out.size(), 5u) << r.Out;
    EXPECT_EQ(out[0], "[\"Checked\", \"Cost\", \"Humidity\", \"ImpedanceIm\", \"ImpedanceRe\", \"ReadingId\", "
                      "\"StationId\", \"Taken\", \"Temperature\"]");
    EXPECT_EQ(out[1], "[\"Name\", \"Opened\"]");
    EXPECT_EQ(out[2], "[]");
    EXPECT_EQ(out[3], "[]");
    EXPECT_NE(out[4].find("\"editor\": \"TQUNDataFieldProperty\", \"attributes\": 41, "), String::npos) << out[4];
    EXPECT_NE(out[4].find("\"value\": \"NoSuchColumn\""), String::npos) << out[4];
    EXPECT_NE(Saved().find("  object OnReadings: TQUNDbComplexEdit\n"), String::npos);
    // Into both selected edits.
    const size_t first = Saved().find("    DataFieldReal = 'NoSuchColumn'\n");
    ASSERT_NE(first, String::npos) << Saved();
    EXPECT_NE(Saved().find("    DataFieldReal = 'NoSuchColumn'\n", first + 1), String::npos) << Saved();
    EXPECT_EQ(Bytes(Folder / "Measurements.db"), database);
}

// A dataset stored active whose database is not there: opening says so, in both forms of
// output, and saving keeps it stored active.
TEST_F(Shell, ADataSetThatDoesNotOpenIsReportedAndStaysStoredActive) {
    const String stored = "object Form1: TForm1\n"
                          "  object Readings: TTable\n    Active = True\n    DatabaseName = 'Gone.db'\n"
                          "    TableName = 'Readings'\n  end\n"
                          "end\n";
    std::ofstream(Form) << stored;
    const TResult text = Run("open " + Form + "\nsave\n", {}, false, DefaultDesignPackages());
    ASSERT_EQ(text.Code, 0) << text.Err;
    EXPECT_NE(text.Out.find("\n  Readings does not open and stays stored active: Database file '"), String::npos) << text.Out;
    EXPECT_NE(text.Out.find("Gone.db' not found"), String::npos) << text.Out;
    EXPECT_NE(Saved().find("  object Readings: TTable\n    Active = True\n"), String::npos) << Saved();
    const TResult json = Run("open " + Form + "\n", {}, true, DefaultDesignPackages());
    ASSERT_EQ(json.Code, 0) << json.Err;
    EXPECT_NE(json.Out.find(", \"unopened\": [{\"name\": \"Readings\", \"error\": \"Database file '"), String::npos) << json.Out;
    EXPECT_EQ(std::count(json.Out.begin(), json.Out.end(), '\n'), 1) << json.Out;
}

// Scripts read the answers line by line: in JSON every command answers with one line.
TEST_F(Shell, EveryCommandPrintsOneJsonLine) {
    const std::vector<String> commands = {
        "help", "echo two words", "palette", "palette --pages", "editors", "settings", "packages",
        "add TQUNCurrEdit --name Price", "select Price", "inspect", "get Value", "set Value 12", "values Align",
        "verbs Price", "verb Price 0 --dialog \"key Escape\"", "save", "remove Price", "unload qunlyxdsgn",
        "load qunlyxdsgn"};
    String script;
    for (const String& c : commands) script += c + "\n";
    const TResult r = Run(script, {}, true);
    ASSERT_EQ(r.Code, 0) << r.Err;
    std::istringstream lines(r.Out);
    size_t n = 0;
    for (String line; std::getline(lines, line); ++n) {
        ASSERT_LT(n, commands.size()) << line;
        SCOPED_TRACE(commands[n]);
        ASSERT_FALSE(line.empty());
        EXPECT_TRUE((line.front() == '{' && line.back() == '}') || (line.front() == '[' && line.back() == ']')) << line;
    }
    EXPECT_EQ(n, commands.size()) << r.Out;
    EXPECT_NE(r.Out.find("{\"echo\": \"two words\"}\n"), String::npos) << r.Out;
    EXPECT_EQ(r.Out.rfind("{\"help\": \"form commands (on the open form", 0), 0u) << r.Out;
}

// The tour that the README's main command runs, on a copy of the example form, as build.sh
// runs it; it must reach its end in every locale, its amounts shown as that locale writes them.
TEST_F(Shell, TheTourShowsWhatThePackagesDoInEveryLocale) {
    std::ifstream tour(std::filesystem::path(QUNLYX_SOURCE_DIR) / "examples/tour.qsh");
    const String script((std::istreambuf_iterator<char>(tour)), std::istreambuf_iterator<char>());
    const struct {
        const char* locale;
        std::vector<String> lines;
    } cases[] = {
        {"en_US.UTF-8",
         {"Value = $1234.5678\n", "Value = $1234567.00\n", "Value = $1,234,567.00   (was $1234567.00)\n",
          "Value = 1,234,567.00   (was $1,234,567.00)\n", "Value = 0.15   (was 0.075)\n",
          "Enter\"\nqunlyx> get Rate Value\nValue = 0.075\n", "\nAustralian Eastern Daylight Time\n"}},
        {"en_GB.UTF-8",
         {"Value = \u00A31234567.00\n", "Value = \u00A31,234,567.00   (was \u00A31234567.00)\n",
          "Value = 1,234,567.00   (was \u00A31,234,567.00)\n", "Value = 0.15   (was 0.075)\n"}},
        {"de_DE.UTF-8",
         {"Value = 1234,5678 \u20AC\n", "Value = 1234567,00 \u20AC\n",
          "Value = 1.234.567,00 \u20AC   (was 1234567,00 \u20AC)\n", "Value = 1.234.567,00   (was 1.234.567,00 \u20AC)\n",
          "Value = 0,15   (was 0,075)\n", "Enter\"\nqunlyx> get Rate Value\nValue = 0,075\n",
          "\nOstaustralische Sommerzeit\n"}},
        {"fr_FR.UTF-8",
         {"Value = 1234567,00 \u20AC\n", "Value = 1\u202F234\u202F567,00 \u20AC   (was 1234567,00 \u20AC)\n",
          "Value = 0,15   (was 0,075)\n", "\nheure d\u2019\u00E9t\u00E9 de l\u2019Est de l\u2019Australie\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        setenv("LC_ALL", c.locale, 1);
        ResetFormatSettings();
        std::filesystem::remove(Folder / "HKEY_CURRENT_USER.reg");
        std::filesystem::copy_file(std::filesystem::path(QUNLYX_SOURCE_DIR) / "examples/Demo.dfm", Form,
                                   std::filesystem::copy_options::overwrite_existing);
        // The data-aware form and its database sit beside the form, as build.sh copies them.
        std::filesystem::copy_file(std::filesystem::path(QUNLYX_SOURCE_DIR) / "examples/Readings.dfm", Folder / "Readings.dfm",
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(QUNLYX_EXAMPLE_DATABASE, Folder / "Measurements.db",
                                   std::filesystem::copy_options::overwrite_existing);
        const String database = Bytes(Folder / "Measurements.db");
        const std::filesystem::path cwd = std::filesystem::current_path();
        std::filesystem::current_path(Folder);
        const TResult r = Run(script, {"--echo"}, false, DefaultDesignPackages());
        std::filesystem::current_path(cwd);
        ASSERT_EQ(r.Code, 0) << r.Err;
        std::vector<String> lines = c.lines;
        // Each command is echoed before its output, the dialog script included; the script's
        // own echo lines show only their text.
        for (const char* shared :
             {"\nqunlyx> palette --pages\nStandard (7)\nAdditional (3)\nWin32 (1)\nData Access (3)\nQUNLYX (21)\n"
              "QUNLYXSpCo (16)\n",
              "QUNLYXDbMisc (3)\n118 classes on 14 pages\n",
              "\nqunlyx> open Readings.dfm\nOpened Readings.dfm: Form1: TForm1 with ",
              "\nqunlyx> values Impedance DataFieldReal\nChecked\nCost\nHumidity\nImpedanceIm\nImpedanceRe\n"
              "ReadingId\nStationId\nTaken\nTemperature\n",
              "\nqunlyx> values Temperature DataField\nChecked\nCost\n",
              "\nqunlyx> values Readings TableName\nReadings\nStations\n",
              "\nqunlyx> set Price Value 1234567\n",
              "\nqunlyx> verb Price 0 --dialog \"click TabSheet2; uncheck CurrSymbolCB; key Escape\"\n",
              "The design settings changed in memory only: ", "\nqunlyx> undo\nUndone: edit Rate Value",
              "\nqunlyx> save\nSaved "})
            lines.push_back(shared);
        for (const String& line : lines) EXPECT_NE(r.Out.find(line), String::npos) << line << "\n" << r.Out;
        EXPECT_EQ(r.Out.find("qunlyx> echo"), String::npos) << r.Out;
        EXPECT_EQ(r.Out.find("  TQUNLYXEdit\n"), String::npos) << r.Out;
        // What is stored does not depend on the locale.
        EXPECT_NE(Saved().find("  object Price: TQUNCurrencyEdit\n"), String::npos) << Saved();
        EXPECT_NE(Saved().find("    Value = 12345670000c\n"), String::npos) << Saved();
        // The calculator's change to the rate was undone.
        EXPECT_NE(Saved().find("    Value = 0.075\n"), String::npos) << Saved();
        EXPECT_EQ(Saved().find("    Value = 0.15\n"), String::npos) << Saved();
        // Designing never writes to the database.
        EXPECT_EQ(Bytes(Folder / "Measurements.db"), database);
    }
    setenv("LC_ALL", "en_US.UTF-8", 1);
    ResetFormatSettings();
}

// What completes a word is what the command's entry says that word names: a class, a component,
// a property of the named components, a package, an option's value, or a file for the line
// editor; an option of the command completes anywhere an option may stand.
TEST_F(Shell, CompletionFollowsWhatEachWordNames) {
    std::ofstream(Form) << "object Form1: TForm1\n  object Total: TQUNCurrEdit\n  end\n"
                           "  object Box: TPanel\n  end\nend\n";
    THost host(DefaultPackageDir());
    host.Packages().Load("qunlyxdsgn");
    std::ostringstream out;
    TSession session(host, out, false);
    session.Open(Form);
    const auto has = [](const std::vector<String>& words, const String& word) {
        return std::find(words.begin(), words.end(), word) != words.end();
    };
    const struct {
        std::vector<String> before;
        std::vector<String> offered, notOffered;
    } cases[] = {
        {{}, {"add", "set", "undo-limit"}, {"quit", "format"}},
        {{"add"}, {"TQUNCurrEdit", "--parent"}, {"Total"}},
        {{"add", "TQUNCurrEdit", "--parent"}, {"Total", "Box"}, {"TQUNCurrEdit", "--at"}},
        {{"set", "Total"}, {"Total", "Value", "Font.Name"}, {"TQUNCurrEdit"}},
        {{"inspect", "Total", "--values"}, {"Value"}, {"Box", "--filter"}},
        {{"remove"}, {"Total", "Box"}, {"Value"}},
        {{"load"}, {"qunlyxdsgn", "qunlyxdbdsgn"}, {"Total"}},
        {{"unload"}, {"qunlyxdsgn"}, {"qunlyxdbdsgn"}},
        {{"palette"}, {"--pages"}, {"Total"}},
        {{"echo"}, {}, {"Total"}},
        {{"nosuch"}, {}, {"Total"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before.empty() ? String("(first word)") : c.before[0] + " ... " + c.before.back());
        const std::vector<String> words = session.Completions(c.before);
        for (const String& w : c.offered) EXPECT_TRUE(has(words, w)) << w;
        for (const String& w : c.notOffered) EXPECT_FALSE(has(words, w)) << w;
    }
    EXPECT_EQ(session.Completions({"echo"}).size(), 0u);
    for (const std::vector<String>& file : std::vector<std::vector<String>>{{"open"}, {"save"}, {"new"}})
        EXPECT_TRUE(TSession::CompletesFileName(file)) << file[0];
    for (const std::vector<String>& other : std::vector<std::vector<String>>{{}, {"add"}, {"new", "x.dfm"}, {"set"}})
        EXPECT_FALSE(TSession::CompletesFileName(other));
}

TEST(CommandLine, SplitsAtBlanksAndKeepsQuotedWords) {
    EXPECT_EQ(SplitCommandLine("set  Edit1 Caption \"Two words\""),
              (std::vector<String>{"set", "Edit1", "Caption", "Two words"}));
    EXPECT_EQ(SplitCommandLine("set Caption \"a \\\"b\\\"\" \"\""), (std::vector<String>{"set", "Caption", "a \"b\"", ""}));
    EXPECT_THROW(SplitCommandLine("set Caption \"open"), EConvertError);
}

} // namespace
