// The built packages' information as the host reads it from their files, and byte-patched
// copies of the real qunlyxdsgn file, each with one fault.
#include "Host.h"
#include "packages/PackageInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <dlfcn.h>
#include <elf.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

String PackageFile(const String& name) { return QunlyxIde::DefaultPackageDir() + "/lib" + name + ".so"; }

std::vector<Byte> LoadBytes(const String& file) {
    TMemoryStream s;
    s.LoadFromFile(file);
    return s.Bytes();
}

// Low byte first, then a zero byte, with two more zero bytes as the terminator: "A" gives 41 00 00
// 00. This holds for ASCII only; other characters would need real conversion.
std::vector<Byte> Utf16z(const String& ascii) {
    std::vector<Byte> bytes;
    for (const char c : ascii) bytes.insert(bytes.end(), {static_cast<Byte>(c), 0});
    bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

TEST(PackageFile, QunlyxdsgnSaysWhatItIs) {
    const String file = PackageFile("qunlyxdsgn");
    const TPackageFileInfo package = ReadPackageFile(file);
    EXPECT_EQ(package.Info.Flags, 0x4C000003u);
    EXPECT_EQ(PackageFlagNames(package.Info.Flags), (std::vector<String>{"never-build", "design-only", "package-module", "producer-3"}));
    EXPECT_EQ(package.Info.Requires, (std::vector<String>{"qunlyxrt", "vcl40"}));
    // Compared as one list, so the order and the number of units count as well as their names and
    // flags.
    std::vector<std::pair<String, int>> units;
    for (const TPackageUnitInfo& u : package.Info.Contains) units.emplace_back(u.Name, u.Flags);
    EXPECT_EQ(units, (std::vector<std::pair<String, int>>{{"Qunlyxdsgn", 3}, {"QUNLYXDesignAbout", 0}, {"QUNLYXDesignGen", 0},
                                                          {"SysInit", 0}, {"QUNLYXDesignTZ", 0}, {"QUNLYXReg", 0}}));
    EXPECT_EQ(package.Description, "QUNLYX Design Time for Delphi 4");

    const std::optional<TVersionInfo> version = package.Version();
    // An assertion that ends the test, because the next line dereferences the optional.
    ASSERT_TRUE(version);
    const TVersionInfo& v = *version;
    EXPECT_EQ(v.FileVersion, (std::array<Word, 4>{1, 5, 0, 0}));
    EXPECT_EQ(v.ProductVersion, (std::array<Word, 4>{1, 5, 0, 0}));
    EXPECT_EQ(v.FileFlagsMask, 0u);
    EXPECT_EQ(v.FileFlags, 0u);
    EXPECT_EQ(v.FileOS, 4u);
    EXPECT_EQ(v.FileType, 1u);
    EXPECT_EQ(v.FileSubtype, 0u);
    EXPECT_EQ(v.Language, 0x0C09);
    EXPECT_EQ(v.CodePage, 0x04E4);
    // The nine fixed strings below and LegalCopyright, which is checked apart and only for the
    // name it contains.
    ASSERT_EQ(v.Strings.size(), 10u);
    const std::vector<std::pair<String, String>> fixed = {
        {"CompanyName", "Vandrosk"}, {"FileDescription", "QUN Ostramath"}, {"FileVersion", "1.5.0"}, {"InternalName", ""},
        {"LegalTrademarks", ""},     {"OriginalFilename", ""},            {"ProductName", "QUN Ostramath"},
        {"ProductVersion", "1.0"},   {"Comments", ""}};
    // Looked up by content, so the order of the strings in the file does not matter.
    for (const auto& entry : fixed)
        EXPECT_NE(std::find(v.Strings.begin(), v.Strings.end(), entry), v.Strings.end()) << entry.first << " = " << entry.second;
    const auto copyright = std::find_if(v.Strings.begin(), v.Strings.end(), [](const auto& s) { return s.first == "LegalCopyright"; });
    ASSERT_NE(copyright, v.Strings.end());
    EXPECT_NE(copyright->second.find("Vandrosk"), String::npos);

    // The raw resources: the description with exactly one zero character, and PACKAGEINFO in
    // the class library's layout (read back and written again, byte for byte, hash bytes too).
    const std::vector<TResEntry> resources = ReadPackageResources(file);
    // Finds a resource by both type and name. The lambda returns a value, where the ASSERT macros
    // cannot be used, so a missing resource is recorded as a failure and an empty vector goes on
    // to fail the comparison.
    const auto raw = [&](const char* name) {
        for (const TResEntry& e : resources)
            if (e.Type == TResourceId(RT_RCDATA) && e.Name == TResourceId(name)) return e.Data;
        ADD_FAILURE() << "no resource " << name;
        return std::vector<Byte>();
    };
    EXPECT_EQ(raw("DESCRIPTION"), Utf16z("QUNLYX Design Time for Delphi 4"));
    const std::vector<Byte> info = raw("PACKAGEINFO");
    EXPECT_EQ(WritePackageInfo(package.Info), info);
    ASSERT_GE(info.size(), 13u);
    // The flags 0x4C000003 with the low byte first, then the count of required packages, 2, in
    // four bytes.
    EXPECT_EQ(std::vector<Byte>(info.begin(), info.begin() + 8), (std::vector<Byte>{0x03, 0x00, 0x00, 0x4C, 2, 0, 0, 0}));
    // Each required package has one hash byte ahead of its name: here the hash is at offset 8 and
    // the name starts at 9.
    EXPECT_EQ(info[8], PackageNameHash("qunlyxrt"));
    // Eight letters and the terminating zero. The length 9 is given because a plain literal would
    // stop at that zero and leave it out.
    EXPECT_EQ(String(info.begin() + 9, info.begin() + 18), String("qunlyxrt\0", 9));
}

TEST(PackageFile, TheRuntimePackagesAreRunTimePackagesAndSayWhatTheyRequire) {
    const struct {
        const char* name;
        std::vector<String> requires_;
    } cases[] = {{"qunlyxrt", {"vcl40"}}, {"vcl40", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TPackageInfo info = ReadPackageFile(PackageFile(c.name)).Info;
        EXPECT_EQ(info.Requires, c.requires_);
        // Masks out the other flags, so this demands that package-module is set and design-only is
        // clear.
        EXPECT_EQ(info.Flags & (pfDesignOnly | pfPackageModule), pfPackageModule);
        // Guards the access to the first unit below.
        ASSERT_FALSE(info.Contains.empty());
        // The package's main unit has to come first in the list.
        EXPECT_EQ(info.Contains[0].Flags, ufMainUnit | ufPackageUnit);
    }
}

// Copies of the real package, each spoilt in one place.
class PatchedPackage : public ::testing::Test {
protected:
    // Works out, once for each test, the offsets in the real file where the tests plant their
    // faults. They are found by reading the section table and searching for known bytes, so they
    // follow the package when it is rebuilt with another layout.
    void SetUp() override {
        Folder = fs::temp_directory_path() / ("qunlyx-patched-" + std::to_string(getpid()));
        fs::create_directories(Folder);
        Good = LoadBytes(PackageFile("qunlyxdsgn"));
        // Copied out instead of read through a cast pointer, as a byte buffer promises no
        // alignment for the header.
        std::memcpy(&Header, Good.data(), sizeof Header);
        // The resource section and, in it, PACKAGEINFO's data and the first entry's header.
        std::vector<Elf64_Shdr> sections(Header.e_shnum);
        std::memcpy(sections.data(), Good.data() + Header.e_shoff, sections.size() * sizeof(Elf64_Shdr));
        // Section names are offsets into this section's string table.
        const Elf64_Shdr& names = sections[Header.e_shstrndx];
        for (const Elf64_Shdr& s : sections)
            if (std::strcmp(reinterpret_cast<const char*>(Good.data() + names.sh_offset + s.sh_name), ResourceSectionName) == 0) {
                Section = s.sh_offset;
                SectionName = names.sh_offset + s.sh_name;
            }
        // Zero serves as not found: the ELF header occupies the start of the file, so no resource
        // section can lie there.
        ASSERT_NE(Section, 0u);
        // Writing the parsed information again gives the very bytes stored in the file, which
        // makes them a search pattern for the place. Should the writer and the file ever differ,
        // the search ends at Good.size() and the assertion below stops the test.
        const std::vector<Byte> info = WritePackageInfo(ReadPackageFile(PackageFile("qunlyxdsgn")).Info);
        Info = static_cast<size_t>(std::search(Good.begin(), Good.end(), info.begin(), info.end()) - Good.begin());
        InfoSize = info.size();
        ASSERT_LT(Info, Good.size());
        const std::vector<Byte> name = Utf16z("PACKAGEINFO");
        // Starts at the resource section, so the same text earlier in the file is not taken for
        // the resource's name.
        InfoName = static_cast<size_t>(std::search(Good.begin() + static_cast<std::ptrdiff_t>(Section), Good.end(), name.begin(), name.end()) - Good.begin());
        ASSERT_LT(InfoName, Good.size());
    }
    void TearDown() override { fs::remove_all(Folder); }

    // Writes the lowest size bytes of value, at most eight, in the machine's order. The tests
    // expect little-endian: 0x7FFFFFFF with size 4 is stored as FF FF FF 7F. The caller must keep
    // the range inside the vector.
    static void Put(std::vector<Byte>& bytes, size_t at, uint64_t value, size_t size) { std::memcpy(bytes.data() + at, &value, size); }

    fs::path Folder;
    // The unspoilt file. Tests patch copies of it, so one case cannot affect the next.
    std::vector<Byte> Good;
    Elf64_Ehdr Header{};
    // Offsets from the start of the file, apart from InfoSize, which is a length. The messages
    // count from the start of the section or the resource instead.
    size_t Section = 0, SectionName = 0, Info = 0, InfoSize = 0, InfoName = 0;
};

// The section patches rest on the layout of an entry: at offset 32 of the section is a data size,
// at 36 a header size. A header size of 0 would leave a reader standing on the same entry, so
// anything under 32 is refused. The size 0x7FFFFFF0 is the 2147483632 in the message. Changing
// byte 10 of the section's name turns .qunlyx.res into .qunlyx.rez, so no section of the expected
// name is left.
TEST_F(PatchedPackage, EachFaultIsAnErrorThatNamesTheFileAndTheFault) {
    // The last two cases count in PACKAGEINFO. The last unit, QUNLYXReg, takes nine letters and a
    // zero, so its name starts at InfoSize - 10, and overwriting the final byte removes its
    // terminator. The first required name starts at offset 9, so offset 12 is its fourth letter
    // and qunlyxrt becomes qun/yxrt.
    const struct {
        const char* what;
        std::function<void(std::vector<Byte>&)> spoil;
        // Part of the message only; the file's name in front of it is checked separately.
        String message;
    } cases[] = {
        {"ELF magic", [](auto& b) { b[1] = 'X'; }, "is not an ELF shared object: it does not start with the ELF magic number"},
        {"not a shared object", [](auto& b) { Put(b, offsetof(Elf64_Ehdr, e_type), ET_REL, 2); },
         "is not an ELF shared object: it is a relocatable object"},
        {"section header offset past the end", [](auto& b) { Put(b, offsetof(Elf64_Ehdr, e_shoff), b.size() + 4096, 8); },
         "malformed ELF file at offset " + IntToStr(static_cast<Int64>(Good.size() + 4096)) + ": the section header table of"},
        {"no resource section", [&](auto& b) { b[SectionName + 10] = 'z'; }, "is not a package: it has no resource section .qunlyx.res"},
        {"resource directory loop", [&](auto& b) { Put(b, Section + 36, 0, 4); },
         "section .qunlyx.res: malformed resource file at offset 36: header size 0 is less than 32"},
        {"resource data past the section", [&](auto& b) { Put(b, Section + 32, 0x7FFFFFF0, 4); },
         "section .qunlyx.res: malformed resource file at offset 32: data size 2147483632 runs past the end"},
        {"no PACKAGEINFO", [&](auto& b) { b[InfoName] = 'Q'; }, "is not a package: its resources hold no PACKAGEINFO"},
        {"PACKAGEINFO count too large", [&](auto& b) { Put(b, Info + 4, 0x7FFFFFFF, 4); },
         "resource PACKAGEINFO: malformed package information at offset 4: the count of required packages, 2147483647, runs past the end"},
        {"name without its NUL", [&](auto& b) { b[Info + InfoSize - 1] = 'X'; },
         "resource PACKAGEINFO: malformed package information at offset " + IntToStr(static_cast<Int64>(InfoSize - 10)) +
             ": the name of a unit has no terminating NUL before the end"},
        {"required name with a /", [&](auto& b) { b[Info + 12] = '/'; },
         "resource PACKAGEINFO: malformed package information at offset 9: required package name 'qun/yxrt' is not a plain name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Byte> bytes = Good;
        c.spoil(bytes);
        const String file = (Folder / "libspoilt.so").string();
        TMemoryStream(std::move(bytes)).SaveToFile(file);
        try {
            ReadPackageFile(file);
            ADD_FAILURE() << "read";
        } catch (const Exception& e) {
            // The message must begin with the file's path, not merely contain it.
            EXPECT_EQ(e.Message().rfind(file, 0), 0u) << e.Message();
            EXPECT_NE(e.Message().find(c.message), String::npos) << e.Message();
        }
        // The same fault through the command: exit code 1, the message on the error stream and
        // nothing on the output.
        std::ostringstream out, err;
        EXPECT_EQ(QunlyxIde::Run({"package-info", file}, out, err), 1);
        EXPECT_NE(err.str().find(c.message), String::npos) << err.str();
        EXPECT_EQ(out.str(), "");
    }
}

// The host parses a package's resources once for each version of its file: a package rebuilt
// under the same name and size is read again, faults and all.
TEST_F(PatchedPackage, AFileToLoadIsReadAgainWhenItIsRebuilt) {
    const String file = (Folder / "librebuilt.so").string();
    std::vector<Byte> noInfo = Good;
    // One letter of the resource's name changes and the size does not, so the file's size alone
    // cannot reveal the rebuild.
    noInfo[InfoName] = 'Q';
    // The base time is captured once, and each version is stamped that many seconds after it, so
    // two builds within one tick of the file clock still differ. The new file is written beside
    // the old one, stamped, and then renamed over it, so the path never shows a half-written
    // package or a wrong time.
    const auto build = [&, when = fs::file_time_type::clock::now()](const std::vector<Byte>& bytes, int version) {
        const fs::path next = Folder / "librebuilt.so.new";
        TMemoryStream(std::vector<Byte>(bytes)).SaveToFile(next.string());
        fs::last_write_time(next, when + std::chrono::seconds(version));
        fs::rename(next, file);
    };
    // True for a good read and false for the one expected fault. Another kind of exception escapes
    // and fails the test.
    const auto reads = [&] {
        try {
            return ReadPackageFileToLoad(file).Info.Flags == 0x4C000003u;
        } catch (const EPackageError& e) {
            EXPECT_EQ(e.Message(), file + " is not a package: its resources hold no PACKAGEINFO");
            return false;
        }
    };
    build(Good, 1);
    EXPECT_TRUE(reads());
    // Read again without a rebuild, where the answer must stay the same.
    EXPECT_TRUE(reads());
    build(noInfo, 2);
    EXPECT_FALSE(reads());
    // A fault once seen must not stick to the name: the repaired file is read as good.
    build(Good, 3);
    EXPECT_TRUE(reads());
}

// A load reads the version information only when a report asks for it: a spoilt one lets the
// package load and is an error when asked for, while the reader of a file for its own sake
// refuses the file at once.
TEST_F(PatchedPackage, SpoiltVersionInformationIsAnErrorWhenItIsAskedFor) {
    std::vector<Byte> bytes = Good;
    const std::vector<Byte> key = Utf16z("VS_VERSION_INFO");
    const auto found = std::search(bytes.begin() + static_cast<std::ptrdiff_t>(Section), bytes.end(), key.begin(), key.end());
    ASSERT_NE(found, bytes.end());
    // The block's type is the two bytes just before its key. The key starts at offset 6 of the
    // block, so the patch lands on offset 4, the one named in the message.
    Put(bytes, static_cast<size_t>(found - bytes.begin()) - 2, 7, 2);  // the root block's type
    const String file = (Folder / "libversion.so").string();
    TMemoryStream(std::move(bytes)).SaveToFile(file);
    const String fault = file + ", version information: malformed version information at offset 4: block type 7 is neither text (1) nor binary (0)";

    const TPackageFileInfo& toLoad = ReadPackageFileToLoad(file);
    EXPECT_EQ(toLoad.Info.Flags, 0x4C000003u);
    // Two ways to the same error: asking the package already read for its version, and reading the
    // file afresh. Both must give the same message, word for word.
    const std::function<void()> reads[] = {[&] { toLoad.Version(); }, [&] { ReadPackageFile(file); }};
    for (const auto& read : reads) {
        try {
            read();
            ADD_FAILURE() << "read";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message(), fault);
        }
    }
}

// A folder and a missing file get messages of their own, compared in full, and not a complaint
// about the ELF format.
TEST_F(PatchedPackage, NotAFileIsSaidSo) {
    const struct {
        String file, message;
    } cases[] = {
        {Folder.string(), Folder.string() + " is not a file"},
        {(Folder / "libnone.so").string(), "Package file " + (Folder / "libnone.so").string() + " does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        try {
            ReadPackageFile(c.file);
            ADD_FAILURE() << "read";
        } catch (const EPackageError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

// package-info reads the file only: the dynamic loader never maps it.
TEST_F(PatchedPackage, PackageInfoNeverLoadsTheFile) {
    // A copy under a path of its own, because other tests in this process may already have mapped
    // the real package. It keeps the package's file name, from which the name in the output comes.
    const String copy = (Folder / "libqunlyxdsgn.so").string();
    TMemoryStream(std::vector<Byte>(Good)).SaveToFile(copy);
    std::ostringstream out, err;
    ASSERT_EQ(QunlyxIde::Run({"package-info", copy, "--json"}, out, err), 0) << err.str();
    // RTLD_NOLOAD maps nothing itself; it returns a handle only for a file that is already mapped,
    // so null shows that the command did not load it.
    EXPECT_EQ(dlopen(copy.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
    // Only the beginning of the output is compared, up to the first version string. The flags
    // appear in decimal: 1275068419 is 0x4C000003.
    EXPECT_EQ(out.str().rfind("{\"name\": \"qunlyxdsgn\", \"file\": \"" + copy +
                                  "\", \"installed\": false, \"requiredBy\": [], \"description\": \"QUNLYX Design Time for Delphi 4\", "
                                  "\"flags\": 1275068419, \"flagNames\": [\"never-build\", \"design-only\", \"package-module\", \"producer-3\"], "
                                  "\"requires\": [\"qunlyxrt\", \"vcl40\"], \"contains\": [{\"name\": \"Qunlyxdsgn\", \"flags\": 3}, "
                                  "{\"name\": \"QUNLYXDesignAbout\", \"flags\": 0}, {\"name\": \"QUNLYXDesignGen\", \"flags\": 0}, "
                                  "{\"name\": \"SysInit\", \"flags\": 0}, {\"name\": \"QUNLYXDesignTZ\", \"flags\": 0}, "
                                  "{\"name\": \"QUNLYXReg\", \"flags\": 0}], \"version\": {\"fileVersion\": \"1.5.0.0\", "
                                  "\"productVersion\": \"1.5.0.0\", \"strings\": {\"CompanyName\": \"Vandrosk\", ",
                              0),
              0u)
        << out.str();
}

} // namespace
