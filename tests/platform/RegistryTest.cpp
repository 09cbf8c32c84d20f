#include "rtl/Registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const char* const Key = "\\Software\\Vandrosk";
const char* const Section = "QUNLYX";

// The registry editor ends its lines with CR LF; the cases are easier to read without them.
String Crlf(const String& text) {
    String out;
    for (char c : text) out += c == '\n' ? String("\r\n") : String(1, c);
    return out;
}

// Two processes that each write PerChild values "P<child>_<i>" into section Race at once, each
// after Prepare(child) has run in it; both must end well.
void WriteRaceInTwoChildren(int PerChild, const std::function<void(int)>& Prepare) {
    pid_t children[2];
    for (int child = 0; child < 2; ++child) {
        children[child] = ::fork();
        ASSERT_GE(children[child], 0);
        if (children[child] == 0) {
            int status = 0;
            try {
                Prepare(child);
                TRegistryIniFile mine(Key);
                for (int i = 0; i < PerChild; ++i) mine.WriteInteger("Race", "P" + IntToStr(child) + "_" + IntToStr(i), i);
            } catch (...) {
                status = 1;
            }
            ::_exit(status);
        }
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
}

// Every test gets its own folder and points the registry at it, so the user's own file is
// never touched; the variables the store consults are put back afterwards.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"VCL40_REGISTRY", "XDG_CONFIG_HOME", "HOME"}) {
            const char* value = std::getenv(name);
            FSaved.emplace_back(name, value ? std::optional<String>(value) : std::nullopt);
        }
        String folder = (fs::temp_directory_path() / "vcl40-registry-XXXXXX").string();
        ASSERT_NE(::mkdtemp(folder.data()), nullptr);
        FFolder = folder;
        ::setenv("VCL40_REGISTRY", File().c_str(), 1);
    }
    void TearDown() override {
        for (const auto& [name, value] : FSaved) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        fs::remove_all(FFolder);
    }

    String File() const { return FFolder + "/HKEY_CURRENT_USER.reg"; }
    static String ReadText(const String& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void WriteText(const String& file, const String& text) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }
    // What the folder holds besides the lock file: a failed write must leave no temporary.
    std::vector<String> FolderEntries() const {
        std::vector<String> names;
        for (const auto& entry : fs::directory_iterator(FFolder))
            if (entry.path().extension() != ".lock") names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    String FFolder;

private:
    std::vector<std::pair<String, std::optional<String>>> FSaved;
};

TEST_F(RegistryTest, BooleansRoundTripThroughTheIniFileBase) {
    const struct { bool thous, curr, calc; } cases[] = {{false, true, true}, {true, false, false}, {true, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.thous << c.curr << c.calc);
        {
            const std::unique_ptr<TCustomIniFile> store = std::make_unique<TRegistryIniFile>(Key);
            store->WriteBool(Section, "ThousSep", c.thous);
            store->WriteBool(Section, "CurrSymbol", c.curr);
            store->WriteBool(Section, "CalcInFloats", c.calc);
        }
        const std::unique_ptr<TCustomIniFile> store = std::make_unique<TRegistryIniFile>(Key);
        EXPECT_EQ(store->ReadBool(Section, "ThousSep", !c.thous), c.thous);
        EXPECT_EQ(store->ReadBool(Section, "CurrSymbol", !c.curr), c.curr);
        EXPECT_EQ(store->ReadBool(Section, "CalcInFloats", !c.calc), c.calc);
    }
}

TEST_F(RegistryTest, ReadBoolTakesAnyNonZeroDwordAndDefaultsWhatIsAbsent) {
    const String header = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Vandrosk\\QUNLYX]\n";
    const struct {
        const char* what;
        std::optional<String> file;
        bool defaultValue;
        bool expected;
    } cases[] = {
        {"no file", std::nullopt, true, true},
        {"an empty file", String(), false, false},
        {"no key", String("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Other]\n\"ThousSep\"=dword:00000001\n"), false,
         false},
        {"no section", String("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Vandrosk]\n\"ThousSep\"=dword:00000001\n"),
         true, true},
        {"no value", header + "\"CurrSymbol\"=dword:00000001\n", false, false},
        {"zero", header + "\"ThousSep\"=dword:00000000\n", true, false},
        {"one", header + "\"ThousSep\"=dword:00000001\n", false, true},
        {"two", header + "\"ThousSep\"=dword:00000002\n", false, true},
        {"all bits", header + "\"ThousSep\"=dword:FFFFFFFF\n", false, true},
        {"names in another case",
         String("REGEDIT4\r\n\r\n[hkey_current_user\\SOFTWARE\\vandrosk\\qunlyx]\r\n\"THOUSSEP\"=dword:1\r\n"), false,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(File());
        if (c.file) WriteText(File(), *c.file);
        TRegistryIniFile store(Key);
        EXPECT_EQ(store.ReadBool(Section, "ThousSep", c.defaultValue), c.expected);
    }
}

// ASCII names are folded without the Unicode tables, others with them; both ignore case alike.
TEST_F(RegistryTest, KeyAndValueNamesIgnoreCaseInEveryScript) {
    WriteText(File(), "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Ölmühle\\Straße]\n\"Grüße\"=\"x\"\n\"Plain\"=\"y\"\n");
    TRegistry store;
    for (const char* key : {"\\SOFTWARE\\ölmühle\\STRASSE", "\\software\\ÖLMÜHLE\\straße"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(store.OpenKey(key, false));
        EXPECT_EQ(store.ReadString("GRÜSSE"), "x");
        EXPECT_EQ(store.ReadString("pLAIN"), "y");
    }
    EXPECT_FALSE(store.OpenKey("\\Software\\Olmuhle", false));
}

TEST_F(RegistryTest, WritesTheRegistryEditorsExportFormat) {
    const struct {
        const char* what;
        std::optional<String> before;
        std::function<void()> write;
        String after;
    } cases[] = {
        {"the design settings into a new file", std::nullopt,
         [] {
             TRegistryIniFile store(Key);
             store.WriteBool(Section, "ThousSep", false);
             store.WriteBool(Section, "CurrSymbol", true);
             store.WriteBool(Section, "CalcInFloats", true);
         },
         Crlf("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Vandrosk\\QUNLYX]\n\"ThousSep\"=dword:00000000\n"
              "\"CurrSymbol\"=dword:00000001\n\"CalcInFloats\"=dword:00000001\n\n")},
        {"a rewrite keeps the value's place, spelling and line ends",
         String("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Vandrosk\\QUNLYX]\n\"thoussep\"=dword:00000001\n\"Other\"="
                "\"x\"\n\n"),
         [] { TRegistryIniFile(Key).WriteBool(Section, "ThousSep", false); },
         "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Vandrosk\\QUNLYX]\n\"thoussep\"=dword:00000000\n\"Other\"="
         "\"x\"\n\n"},
        {"strings, the default value, integers and binary data", std::nullopt,
         [] {
             TRegistry reg;
             ASSERT_TRUE(reg.OpenKey(Key, true));
             reg.WriteString("", R"(a"b\c)");
             reg.WriteInteger("Neg", -2);
             reg.WriteBinaryData("Bin", "\x01\xAB", 2);
             reg.WriteString("Lines", "a\nb");
         },
         Crlf("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Vandrosk]\n@=\"a\\\"b\\\\c\"\n\"Neg\"=dword:fffffffe\n"
              "\"Bin\"=hex:01,ab\n\"Lines\"=hex(1):61,0a,62,00\n\n")},
        {"a new key joins its branch and leaves the rest as it was",
         String("REGEDIT4\n; kept as it is\n\n[HKEY_CURRENT_USER\\Software\\Vandrosk]\n\"Version\"=\"4\"\n\n"
                "[HKEY_CURRENT_USER\\Software\\Zeta]\n\"Z\"=dword:00000001"),
         [] { TRegistryIniFile("\\software\\VANDROSK").WriteBool(Section, "ThousSep", true); },
         "REGEDIT4\n; kept as it is\n\n[HKEY_CURRENT_USER\\Software\\Vandrosk]\n\"Version\"=\"4\"\n\n"
         "[HKEY_CURRENT_USER\\Software\\Vandrosk\\QUNLYX]\n\"ThousSep\"=dword:00000001\n\n"
         "[HKEY_CURRENT_USER\\Software\\Zeta]\n\"Z\"=dword:00000001"},
        {"a file whose last line ends in a lone carriage return",
         Crlf("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Zeta]\n") + "\r",
         [] { TRegistryIniFile(Key).WriteBool(Section, "ThousSep", true); },
         Crlf("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Zeta]\n\n[HKEY_CURRENT_USER\\Software\\Vandrosk\\QUNLYX]\n"
              "\"ThousSep\"=dword:00000001\n\n")},
        {"a file of one line that ends in a lone carriage return", String("REGEDIT4\r"),
         [] { TRegistryIniFile(Key).WriteBool(Section, "ThousSep", true); },
         Crlf("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Vandrosk\\QUNLYX]\n\"ThousSep\"=dword:00000001\n\n")},
        {"deleting a value and a branch",
         String("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Vandrosk]\n\"A\"=\"1\"\n\"B\"=\"2\"\n\n"
                "[HKEY_CURRENT_USER\\Software\\Vandrosk\\QUNLYX]\n\"ThousSep\"=dword:00000001\n\n"
                "[HKEY_CURRENT_USER\\Software\\Vandrosk\\QUNLYX\\Deeper]\n\n[HKEY_CURRENT_USER\\Software\\Zeta]\n\n"),
         [] {
             TRegistryIniFile store(Key);
             store.DeleteKey("", "a");
             store.EraseSection("qunlyx");
         },
         "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Vandrosk]\n\"B\"=\"2\"\n\n[HKEY_CURRENT_USER\\Software\\Zeta]\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(File());
        if (c.before) WriteText(File(), *c.before);
        c.write();
        EXPECT_EQ(ReadText(File()), c.after);
    }
}

TEST_F(RegistryTest, FindsTheFileFromTheEnvironmentAtEachOpen) {
    const String xdg = FFolder + "/xdg", home = FFolder + "/home";
    const struct {
        const char* what;
        std::optional<String> own, xdgConfig;
        String expected;
    } cases[] = {
        {"own file", FFolder + "/own.reg", xdg, FFolder + "/own.reg"},
        {"XDG_CONFIG_HOME", std::nullopt, xdg, xdg + "/vcl40/HKEY_CURRENT_USER.reg"},
        {"XDG_CONFIG_HOME empty", std::nullopt, "", home + "/.config/vcl40/HKEY_CURRENT_USER.reg"},
        {"XDG_CONFIG_HOME unset", std::nullopt, std::nullopt, home + "/.config/vcl40/HKEY_CURRENT_USER.reg"},
        {"XDG_CONFIG_HOME relative", std::nullopt, "relative", home + "/.config/vcl40/HKEY_CURRENT_USER.reg"},
    };
    const auto put = [](const char* name, const std::optional<String>& value) {
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    };
    put("HOME", home);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(xdg);
        fs::remove_all(home);
        put("VCL40_REGISTRY", c.own);
        put("XDG_CONFIG_HOME", c.xdgConfig);
        EXPECT_EQ(CurrentUserRegistryFile(), c.expected);
        TRegistryIniFile(Key).WriteBool(Section, "ThousSep", true);
        EXPECT_TRUE(TRegistryIniFile(Key).ReadBool(Section, "ThousSep", false));
        ASSERT_TRUE(fs::exists(c.expected));
        struct stat st;
        ASSERT_EQ(::stat(fs::path(c.expected).parent_path().c_str(), &st), 0);
        if (!c.own) {
            EXPECT_EQ(st.st_mode & 0777, 0700u);
        }
    }

    for (const char* name : {"VCL40_REGISTRY", "XDG_CONFIG_HOME", "HOME"}) ::unsetenv(name);
    EXPECT_THROW(CurrentUserRegistryFile(), ERegistryException);

    // One object follows the environment from one open to the next.
    TRegistryIniFile store(Key);
    ::setenv("VCL40_REGISTRY", (FFolder + "/first.reg").c_str(), 1);
    store.WriteBool(Section, "CalcInFloats", false);
    ::setenv("VCL40_REGISTRY", (FFolder + "/second.reg").c_str(), 1);
    EXPECT_TRUE(store.ReadBool(Section, "CalcInFloats", true));
    store.WriteBool(Section, "CalcInFloats", false);
    EXPECT_NE(ReadText(FFolder + "/first.reg").find("CalcInFloats"), String::npos);
    EXPECT_NE(ReadText(FFolder + "/second.reg").find("CalcInFloats"), String::npos);
}

TEST_F(RegistryTest, AMalformedFileIsReportedWithItsLineAndNeverOverwritten) {
    const String key = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Vandrosk\\QUNLYX]\n";
    const struct {
        String text;
        int line;
        String what;
    } cases[] = {
        {"Windows Registry Editor Version 5.00\r\n", 1,
         "expected REGEDIT4, found 'Windows Registry Editor Version 5.00'"},
        {"REGEDIT4\n\n\"ThousSep\"=dword:00000001\n", 3,
         "expected a [key] line before the values, found '\"ThousSep\"=dword:00000001'"},
        {key + "\"CurrSymbol\"=dword:00000001\n\"CalcInFloats\"=dword:00000001\n; settings\nThousSep=1\n", 7,
         "expected \"name\"=type:data, found 'ThousSep=1'"},
        {key + "\"ThousSep\"=dword:000000001\n", 4, "expected \"name\"=type:data"},
        {key + "\"ThousSep\"=\"a\\n\"\n", 4, "expected \"name\"=type:data"},
        {key + "\"ThousSep\"=\"open\n", 4, "expected \"name\"=type:data"},
        {key + "\"Bin\"=hex:01,2g\n", 4, "expected \"name\"=type:data"},
        {key + "\"Bin\"=hex:01,\\\n", 4, "to go on after the line's final backslash"},
        {"REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software]\n", 3,
         "expected [HKEY_CURRENT_USER\\key], found '[HKEY_LOCAL_MACHINE\\Software]'"},
        {"REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\\\Vandrosk]\n", 3, "expected [HKEY_CURRENT_USER\\key]"},
        {key + "\n[HKEY_CURRENT_USER\\software\\vandrosk\\qunlyx]\n", 5,
         "key 'software\\vandrosk\\qunlyx' is listed again (first at line 3)"},
        {key + "\"ThousSep\"=dword:00000001\n\"THOUSSEP\"=dword:00000000\n", 5,
         "value 'THOUSSEP' is listed again (first at line 4)"},
        // A name the writer would refuse, read, would be written back as a second value.
        {key + String("\"Thous\0Sep\"=dword:00000001\n", 27), 4,
         "the value name 'Thous\\x00Sep' holds a line break or a NUL byte"},
        {key + "\"Thous\rSep\"=dword:00000001\n", 4, "the value name 'Thous\\x0dSep'"},
        {"REGEDIT4\n\n[HKEY_CURRENT_USER\\Soft\x01ware]\n", 3, "found '[HKEY_CURRENT_USER\\Soft\\x01ware]'"},
        // Control bytes in the line quoted are spelled out, a long line is cut to its start.
        {key + "\x1b[2J\x07ThousSep=1\n", 4, "found '\\x1b[2J\\x07ThousSep=1'"},
        {key + "\"ThousSep\"=\"" + String(10'000'000, 'x') + "\n", 4, "found '\"ThousSep\"=\"xxx"},
        {key + String(59, 'x') + "€€\n", 4, "found '" + String(59, 'x') + "'... (65 bytes)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        WriteText(File(), c.text);
        const String prefix = File() + ", line " + std::to_string(c.line) + ": ";
        const auto expectReported = [&](const std::function<void()>& action) {
            try {
                action();
                ADD_FAILURE() << "no error";
            } catch (const ERegistryException& e) {
                EXPECT_EQ(e.Message().substr(0, prefix.size()), prefix) << e.Message();
                EXPECT_NE(e.Message().find(c.what), String::npos) << e.Message().substr(0, 300);
                EXPECT_LT(e.Message().size(), prefix.size() + 200);
                EXPECT_TRUE(std::none_of(e.Message().begin(), e.Message().end(),
                                         [](char ch) { return static_cast<unsigned char>(ch) < 0x20; }));
            }
        };
        expectReported([] { TRegistryIniFile(Key).ReadBool(Section, "ThousSep", false); });
        expectReported([] { TRegistryIniFile(Key).WriteBool(Section, "ThousSep", false); });
        expectReported([] { TRegistry().DeleteKey(Key); });
        EXPECT_EQ(ReadText(File()), c.text);
        EXPECT_EQ(FolderEntries(), std::vector<String>{"HKEY_CURRENT_USER.reg"});
    }
}

TEST_F(RegistryTest, KeepsWhatAnotherProcessWroteMeanwhile) {
    TRegistryIniFile store(Key);
    store.WriteBool(Section, "ThousSep", true);
    // Another host saves between two of our writes, in its own spelling and line ends.
    String text = ReadText(File());
    text.insert(text.find("\"ThousSep\""), "\"CurrSymbol\"=dword:00000000\r\n");
    text += "[HKEY_CURRENT_USER\\Software\\Other]\n\"Kept\"=\"yes\"\n";
    WriteText(File(), text);
    store.WriteBool(Section, "CalcInFloats", false);
    EXPECT_EQ(ReadText(File()), Crlf("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Vandrosk\\QUNLYX]\n"
                                     "\"CurrSymbol\"=dword:00000000\n\"ThousSep\"=dword:00000001\n"
                                     "\"CalcInFloats\"=dword:00000000\n\n") +
                                    "[HKEY_CURRENT_USER\\Software\\Other]\n\"Kept\"=\"yes\"\n");

    // Two processes writing at once: the lock makes every write see the one before it.
    constexpr int perChild = 25;
    WriteRaceInTwoChildren(perChild, [](int) {});
    TStringList names;
    store.ReadSection("Race", &names);
    EXPECT_EQ(names.Count(), 2 * perChild);
    EXPECT_EQ(store.ReadInteger("Race", "P1_24", -1), 24);
    EXPECT_TRUE(store.ReadBool(Section, "ThousSep", false));
}

// What the kernel counts of this process's reads, in bytes: a reading of the store shows in it
// whatever path the store takes to the file.
long long BytesRead() {
    std::ifstream io("/proc/self/io");
    for (String name; io >> name;) {
        long long value = 0;
        io >> value;
        if (name == "rchar:") return value;
    }
    ADD_FAILURE() << "/proc/self/io has no rchar";
    return -1;
}

size_t OpenFiles() {
    return static_cast<size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// The settings are read three at a time: an unchanged file is read once for all of them, and a
// long-lived store still sees whatever happened to the file since its last read.
TEST_F(RegistryTest, AnUnchangedFileIsReadOnceAndEveryChangeIsSeen) {
    const String header = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Vandrosk\\QUNLYX]\n";
    // Large enough that one more reading of it stands out of the counter's own noise.
    const String padding =
        "\n[HKEY_CURRENT_USER\\Software\\Vandrosk\\Other]\n\"Padding\"=\"" + String(200'000, 'x') + "\"\n";
    const auto write = [&](const String& values) { WriteText(File(), header + values + padding); };
    write("\"ThousSep\"=dword:00000001\n");
    const long long size = static_cast<long long>(fs::file_size(File()));
    const size_t filesBefore = OpenFiles();
    {
        TRegistryIniFile store(Key);
        const long long start = BytesRead();
        EXPECT_TRUE(store.ReadBool(Section, "ThousSep", false));
        const long long first = BytesRead();
        EXPECT_FALSE(store.ReadBool(Section, "CurrSymbol", false));
        EXPECT_TRUE(store.ReadBool(Section, "CalcInFloats", true));
        EXPECT_TRUE(store.ValueExists(Section, "ThousSep"));
        EXPECT_TRUE(store.SectionExists(Section));
        EXPECT_EQ(store.ReadString("Other", "Padding", "").size(), 200'000u);
        const long long rest = BytesRead();
        EXPECT_GE(first - start, size);
        EXPECT_LT(rest - first, size / 4) << "an unchanged file was read again";

        const struct {
            const char* what;
            std::function<void()> change;
            Longint expected;  // -1: the default, as nothing is stored
        } cases[] = {
            // The same size, a replaced file: another host's save.
            {"another store's write", [] { TRegistryIniFile(Key).WriteInteger(Section, "ThousSep", 2); }, 2},
            {"a write of its own", [&] { store.WriteInteger(Section, "ThousSep", 3); }, 3},
            {"an edit in place", [&] { write("\"ThousSep\"=dword:00000004\n\"CurrSymbol\"=dword:00000001\n"); }, 4},
            {"the file removed", [&] { fs::remove(File()); }, -1},
            {"the file made again", [&] { write("\"ThousSep\"=dword:00000005\n"); }, 5},
            {"the section erased by another store", [] { TRegistryIniFile(Key).EraseSection(Section); }, -1},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            c.change();
            EXPECT_EQ(store.ReadInteger(Section, "ThousSep", -1), c.expected);
        }

        // A file that breaks after a reading is reported, not answered from the old reading, and
        // is left as it is; mended, it is read again.
        write("ThousSep=1\n");
        const String broken = ReadText(File());
        try {
            store.ReadBool(Section, "ThousSep", false);
            ADD_FAILURE() << "no error";
        } catch (const ERegistryException& e) {
            EXPECT_EQ(e.Message().substr(0, File().size() + 9), File() + ", line 4:");
        }
        EXPECT_THROW(store.WriteBool(Section, "ThousSep", false), ERegistryException);
        EXPECT_EQ(ReadText(File()), broken);
        write("\"ThousSep\"=dword:00000001\n");
        EXPECT_TRUE(store.ReadBool(Section, "ThousSep", false));
    }
    EXPECT_EQ(OpenFiles(), filesBefore) << "a store left a file open";
}

// A [key] line cannot hold an empty part or a control byte, as a key, a section or a path below.
TEST_F(RegistryTest, AKeyPathWithAnEmptyPartOrAControlByteIsRefused) {
    const struct {
        String path;
        bool valid;
    } cases[] = {
        {"Software\\Vandrosk", true},      {"Software\\Vandrosk\\", true},   {"Ölmühle\\Straße", true},
        {"Software\\\\Vandrosk", false},   {"Software\\Vandrosk\\\\", false}, {"\\Software", false},
        {"Soft\x01ware\\Vandrosk", false}, {"Software\\Van\tdrosk", false},  {String("Soft\0ware", 9), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.path));
        const std::function<void()> uses[] = {
            [&] { TRegistryIniFile("\\" + c.path).WriteBool(Section, "ThousSep", true); },
            [&] { TRegistryIniFile(Key).WriteBool(c.path, "ThousSep", true); },
            [&] { TRegistryIniFile(Key).ReadBool(c.path, "ThousSep", false); },
            [&] { TRegistry().OpenKey("\\" + c.path, true); },
        };
        for (const auto& use : uses) {
            if (c.valid) {
                EXPECT_NO_THROW(use());
                continue;
            }
            try {
                use();
                ADD_FAILURE() << "no error";
            } catch (const ERegistryException& e) {
                EXPECT_NE(e.Message().find("' is not a valid key name"), String::npos) << e.Message();
            }
        }
    }
    EXPECT_TRUE(TRegistryIniFile("\\Software\\Vandrosk\\").ReadBool("Ölmühle\\Straße", "ThousSep", false));
}

TEST_F(RegistryTest, AValueOfAnotherTypeIsAnError) {
    WriteText(File(),
              "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Vandrosk\\QUNLYX]\n\"ThousSep\"=\"1\"\n"
              "\"CurrSymbol\"=dword:00000001\n\"CalcInFloats\"=hex:01\n");
    TRegistryIniFile store(Key);
    const struct {
        const char* what;
        std::function<void()> read;
        const char* message;
    } cases[] = {
        {"a string as a Boolean", [&] { store.ReadBool(Section, "ThousSep", false); },
         ", line 4: Invalid data type for 'ThousSep': expected a DWORD, found a string"},
        {"binary as a Boolean", [&] { store.ReadBool(Section, "CalcInFloats", false); },
         ", line 6: Invalid data type for 'CalcInFloats': expected a DWORD, found binary data"},
        {"a string as an integer", [&] { store.ReadInteger(Section, "ThousSep", 0); },
         ", line 4: Invalid data type for 'ThousSep': expected a DWORD, found a string"},
        {"a DWORD as a string", [&] { store.ReadString(Section, "CurrSymbol", ""); },
         ", line 5: Invalid data type for 'CurrSymbol': expected a string, found a DWORD"},
        {"an absent integer of the cursor",
         [] {
             TRegistry reg;
             reg.OpenKey("\\Software\\Vandrosk\\QUNLYX", false);
             reg.ReadInteger("Absent");
         },
         "Failed to get data for 'Absent'"},
        {"a value without an open key", [] { TRegistry().ReadBool("ThousSep"); },
         "Failed to get data for 'ThousSep': no registry key is open"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.read();
            ADD_FAILURE() << "no error";
        } catch (const ERegistryException& e) {
            // A value in the file is named by its place, so that the user knows what to fix.
            const String expected = c.message[0] == ',' ? File() + c.message : String(c.message);
            EXPECT_EQ(e.Message(), expected);
        }
    }
}

TEST_F(RegistryTest, AWriteRemovesTheTemporariesOfKilledWriters) {
    // A process that has ended, so its id is free (and not reused this soon).
    const pid_t dead = ::fork();
    ASSERT_GE(dead, 0);
    if (dead == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
    const String stale = "HKEY_CURRENT_USER.reg.tmp-" + std::to_string(dead) + "-123";
    const String live = "HKEY_CURRENT_USER.reg.tmp-" + std::to_string(::getppid()) + "-456";
    const std::vector<String> others = {"HKEY_CURRENT_USER.reg.tmp-x-1", "HKEY_CURRENT_USER.reg.tmp-" +
                                        std::to_string(dead), "other.reg.tmp-" + std::to_string(dead) + "-1"};
    WriteText(FFolder + "/" + stale, "REGEDIT4\r\n[HKEY_CUR");
    WriteText(FFolder + "/" + live, "");
    for (const String& name : others) WriteText(FFolder + "/" + name, "");
    TRegistryIniFile(Key).WriteBool(Section, "ThousSep", true);
    std::vector<String> expected = others;
    expected.push_back("HKEY_CURRENT_USER.reg");
    expected.push_back(live);  // a writer that may still run keeps its file
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderEntries(), expected);
    EXPECT_TRUE(TRegistryIniFile(Key).ReadBool(Section, "ThousSep", false));
}

TEST_F(RegistryTest, AWriterWaitsABoundedTimeForAStoppedHolderOfTheLock) {
    SetRegistryLockWait(std::chrono::milliseconds(100));
    const struct {
        const char* what;
        bool writesItsId;
        String holder;
    } cases[] = {{"a holder that said who it is", true, "process "}, {"a holder that did not", false, "another process"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t holder = ::fork();
        ASSERT_GE(holder, 0);
        if (holder == 0) {
            // A writer stopped while it holds the lock, as the store's own writers take it.
            const int fd = ::open((File() + ".lock").c_str(), O_RDWR | O_CREAT, 0600);
            ::flock(fd, LOCK_EX);
            if (::ftruncate(fd, 0) != 0) ::_exit(1);
            const String pid = std::to_string(::getpid()) + "\n";
            if (c.writesItsId && ::write(fd, pid.data(), pid.size()) < 0) ::_exit(1);
            if (::write(ready[1], "x", 1) != 1) ::_exit(1);
            ::pause();
            ::_exit(0);
        }
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        const String who = c.writesItsId ? c.holder + std::to_string(holder) : c.holder;
        try {
            TRegistryIniFile(Key).WriteBool(Section, "ThousSep", true);
            ADD_FAILURE() << "no error";
        } catch (const ERegistryException& e) {
            EXPECT_EQ(e.Message(), "Cannot write " + File() + ": it is locked by " + who + " (" + File() +
                                       ".lock), and stayed locked for 100 ms");
        }
        ::kill(holder, SIGKILL);
        ASSERT_EQ(::waitpid(holder, nullptr, 0), holder);
        ::close(ready[0]);
        ::close(ready[1]);
        // The lock died with its holder.
        TRegistryIniFile(Key).WriteBool(Section, "ThousSep", true);
        EXPECT_TRUE(TRegistryIniFile(Key).ReadBool(Section, "ThousSep", false));
    }
    SetRegistryLockWait(std::chrono::seconds(10));
}

TEST_F(RegistryTest, AStoreBehindASymbolicLinkIsWrittenThroughTheLink) {
    const struct {
        const char* what;
        String link;  // as the link holds it
        bool targetExists;
    } cases[] = {
        {"a relative link", "real/target.reg", true},
        {"an absolute link", FFolder + "/real/target.reg", true},
        {"a link to a file not made yet", "real/target.reg", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(FFolder + "/real");
        fs::remove(File());
        fs::create_directory(FFolder + "/real");
        const String target = FFolder + "/real/target.reg";
        if (c.targetExists) {
            WriteText(target, "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Other]\r\n\"Kept\"=\"yes\"\r\n");
            ::chmod(target.c_str(), 0640);
        }
        fs::create_symlink(c.link, File());
        TRegistryIniFile(Key).WriteBool(Section, "ThousSep", true);
        EXPECT_TRUE(fs::is_symlink(File()));
        EXPECT_EQ(fs::read_symlink(File()).string(), c.link);
        EXPECT_NE(ReadText(target).find("\"ThousSep\"=dword:00000001"), String::npos);
        EXPECT_EQ(ReadText(target).find("Kept") != String::npos, c.targetExists);
        struct stat st;
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, c.targetExists ? 0640u : 0600u);
        EXPECT_TRUE(TRegistryIniFile(Key).ReadBool(Section, "ThousSep", false));
    }
}

// A writer through the link and one through its target lock the same file: every value of both
// is kept, and the one lock file is beside the target.
TEST_F(RegistryTest, WritersThroughALinkAndItsTargetLoseNothing) {
    fs::create_directory(FFolder + "/real");
    const String target = FFolder + "/real/target.reg";
    fs::create_symlink("real/target.reg", File());
    constexpr int perChild = 40;
    WriteRaceInTwoChildren(perChild, [&](int child) {
        ::setenv("VCL40_REGISTRY", (child == 0 ? File() : target).c_str(), 1);
    });
    TStringList names;
    TRegistryIniFile(Key).ReadSection("Race", &names);
    EXPECT_EQ(names.Count(), 2 * perChild);
    EXPECT_TRUE(fs::is_symlink(File()));
    EXPECT_TRUE(fs::exists(target + ".lock"));
    EXPECT_FALSE(fs::exists(File() + ".lock"));
}

// A store that is no regular file is refused, to read and to write, and stays what it was: the
// null device would read as an empty store and be replaced by a file, the zero device would
// read without end, a FIFO wait for a writer. So is a store larger than 256 MiB, with its size.
TEST_F(RegistryTest, AStoreThatIsNoRegularFileIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to make device nodes";
    const struct {
        const char* what;
        mode_t type;
        dev_t device;
        String message;
    } cases[] = {
        {"the null device", S_IFCHR, ::makedev(1, 3), File() + " is not a regular file: it is a character device"},
        {"the zero device", S_IFCHR, ::makedev(1, 5), File() + " is not a regular file: it is a character device"},
        {"a FIFO", S_IFIFO, 0, File() + " is not a regular file: it is a FIFO"},
        {"a large file", S_IFREG, 0, "File " + File() + " is too large to read: 268435457 bytes, more than 256 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(File());
        if (c.type == S_IFREG) {
            std::ofstream(File()).close();
            fs::resize_file(File(), (uintmax_t(256) << 20) + 1);
        } else {
            ASSERT_EQ(::mknod(File().c_str(), c.type | 0666, c.device), 0);
        }
        for (const bool write : {false, true}) {
            try {
                if (write) TRegistryIniFile(Key).WriteBool(Section, "ThousSep", true);
                else TRegistryIniFile(Key).ReadBool(Section, "ThousSep", false);
                ADD_FAILURE() << (write ? "written" : "read");
            } catch (const ERegistryException& e) {
                EXPECT_EQ(e.Message(), c.message);
            }
        }
        struct stat st {};
        ASSERT_EQ(::lstat(File().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, c.type);
        EXPECT_EQ(FolderEntries(), std::vector<String>{"HKEY_CURRENT_USER.reg"});
        if (c.type != S_IFREG) {
            EXPECT_FALSE(fs::exists(File() + ".lock"));  // nothing is made beside a device
        }
    }
}

TEST_F(RegistryTest, TheCursorOpensListsAndDeletesKeys) {
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKey(Key, false));
    EXPECT_FALSE(fs::exists(File()));  // looking creates nothing
    EXPECT_EQ(reg.CurrentPath(), "");
    ASSERT_TRUE(reg.OpenKey("\\Software\\Vandrosk", true));
    ASSERT_TRUE(reg.OpenKey("QUNLYX", true));  // relative to the open key
    EXPECT_EQ(reg.CurrentPath(), "Software\\Vandrosk\\QUNLYX");
    reg.WriteBool("ThousSep", true);
    reg.WriteString("Caption", "x");
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\vandrosk\\Second\\Third", true));
    EXPECT_TRUE(reg.KeyExists("\\software\\VANDROSK\\second"));
    EXPECT_FALSE(reg.KeyExists("\\Software\\Vandrosk\\Third"));

    ASSERT_TRUE(reg.OpenKey("\\software\\vandrosk", false));
    TStringList names;
    reg.GetKeyNames(&names);
    EXPECT_EQ(names.Text(), "QUNLYX\r\nSecond\r\n");  // the first spelling of each key stays
    EXPECT_TRUE(reg.HasSubKeys());
    ASSERT_TRUE(reg.OpenKey("qunlyx", false));
    reg.GetValueNames(&names);
    EXPECT_EQ(names.Text(), "ThousSep\r\nCaption\r\n");
    EXPECT_EQ(reg.GetDataType("caption"), rdString);
    EXPECT_EQ(reg.GetDataSize("Caption"), 2);
    EXPECT_TRUE(reg.DeleteValue("CAPTION"));
    EXPECT_FALSE(reg.DeleteValue("Caption"));
    EXPECT_FALSE(reg.ValueExists("Caption"));

    TRegistryIniFile store(Key);
    store.ReadSections(&names);
    EXPECT_EQ(names.Text(), "QUNLYX\r\nSecond\r\n");
    EXPECT_TRUE(store.SectionExists("second"));
    EXPECT_TRUE(store.ValueExists(Section, "thoussep"));
    EXPECT_TRUE(reg.DeleteKey("\\Software\\Vandrosk\\Second"));  // with its subkey
    EXPECT_FALSE(reg.KeyExists("\\Software\\Vandrosk\\Second\\Third"));
    EXPECT_FALSE(reg.DeleteKey("\\Software\\Vandrosk\\Second"));
    EXPECT_THROW(reg.DeleteKey("\\"), ERegistryException);
    EXPECT_THROW(reg.OpenKey("\\Software\\\\Vandrosk", true), ERegistryException);
    EXPECT_THROW(reg.WriteBool("Line\nBreak", true), ERegistryException);
}

TEST_F(RegistryTest, DataOfEveryKindReadsBackAsWritten) {
    std::vector<unsigned char> bytes(100);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 7);
    const String texts[] = {"", "plain", R"(quote " and backslash \)", "two\r\nlines", "Grüße, € and 字"};
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(Key, true));
        reg.WriteInteger("Min", INT32_MIN);
        reg.WriteInteger("Max", INT32_MAX);
        reg.WriteBinaryData("Bytes", bytes.data(), static_cast<int>(bytes.size()));
        for (size_t i = 0; i < std::size(texts); ++i) reg.WriteString("Text" + IntToStr(i), texts[i]);
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(Key, false));
    EXPECT_EQ(reg.ReadInteger("Min"), INT32_MIN);
    EXPECT_EQ(reg.ReadInteger("Max"), INT32_MAX);
    std::vector<unsigned char> back(bytes.size());
    EXPECT_EQ(reg.ReadBinaryData("Bytes", back.data(), static_cast<int>(back.size())), 100);
    EXPECT_EQ(back, bytes);
    EXPECT_THROW(reg.ReadBinaryData("Bytes", back.data(), 99), ERegistryException);
    for (size_t i = 0; i < std::size(texts); ++i) {
        SCOPED_TRACE(texts[i]);
        EXPECT_EQ(reg.ReadString("Text" + IntToStr(i)), texts[i]);
    }
    // Long hex data wraps as the editor wraps it.
    std::istringstream lines(ReadText(File()));
    for (String line; std::getline(lines, line);) EXPECT_LE(line.size(), 81u) << line;  // with the CR
}

TEST_F(RegistryTest, OtherRootsLiveInTheProcessOnly) {
    {
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey(Key, true));
        reg.WriteInteger("Machine", 7);
    }
    TRegistry reg;
    EXPECT_FALSE(reg.KeyExists(Key));
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(Key, false));
    EXPECT_EQ(reg.ReadInteger("Machine"), 7);
    EXPECT_FALSE(fs::exists(File()));
    EXPECT_THROW(reg.SetRootKey(12345), ERegistryException);
    EXPECT_TRUE(reg.DeleteKey("\\Software"));
}

// The base class alone, over a map, as a descendant that keeps only strings sees it.
class TMapIniFile : public TCustomIniFile {
public:
    TMapIniFile() : TCustomIniFile("map") {}
    std::map<String, std::map<String, String>> Data;

    String ReadString(const String& S, const String& I, const String& D) override {
        const auto s = Data.find(S);
        if (s == Data.end()) return D;
        const auto v = s->second.find(I);
        return v == s->second.end() ? D : v->second;
    }
    void WriteString(const String& S, const String& I, const String& V) override { Data[S][I] = V; }
    void ReadSection(const String& S, TStrings* Strings) override {
        Strings->Clear();
        for (const auto& [name, value] : Data[S]) Strings->Add(name);
    }
    void ReadSections(TStrings* Strings) override {}
    void EraseSection(const String& S) override { Data.erase(S); }
    void DeleteKey(const String& S, const String& I) override { Data[S].erase(I); }
    void UpdateFile() override {}
};

TEST(IniFile, TheBaseCarriesNumbersAndBooleansAsText) {
    TMapIniFile ini;
    ini.WriteBool("S", "On", true);
    ini.WriteBool("S", "Off", false);
    ini.WriteInteger("S", "Neg", -5);
    EXPECT_EQ(ini.Data["S"]["On"], "1");
    EXPECT_EQ(ini.Data["S"]["Off"], "0");
    EXPECT_EQ(ini.Data["S"]["Neg"], "-5");
    const struct {
        const char* text;
        Longint expected;
    } cases[] = {{"", 99}, {"42", 42}, {"0x1F", 31}, {"$FFFFFFFF", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ini.WriteString("N", "V", c.text);
        EXPECT_EQ(ini.ReadInteger("N", "V", 99), c.expected);
    }
    ini.WriteString("N", "V", "12x");
    EXPECT_THROW(ini.ReadInteger("N", "V", 0), EConvertError);
    EXPECT_TRUE(ini.ReadBool("S", "Neg", false));
    EXPECT_TRUE(ini.ReadBool("S", "Absent", true));
    EXPECT_TRUE(ini.SectionExists("S"));
    EXPECT_FALSE(ini.SectionExists("Empty"));
    EXPECT_TRUE(ini.ValueExists("S", "On"));
    EXPECT_FALSE(ini.ValueExists("S", "Gone"));
}

} // namespace
