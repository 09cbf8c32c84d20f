/*
 * Checks that resources survive each form they take: entries become .res bytes, those bytes are
 * embedded as a section of a shared library, and the library is read back both from its file and
 * through a loaded module. The first tests work on byte vectors alone: they fix the layout, read
 * back what was written, then cut or overwrite a well-formed image and expect an error. Version
 * information gets the same treatment. The ResourceLibrary tests share one library, compiled
 * before the first of them, and each opens and closes its own handle to it. The sample entries
 * feed both groups, so changing them moves offsets and counts that later tests rely on.
 */
#include "packages/Resources.h"

#include "rtl/Classes.h"
#include "rtl/MetaClass.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <elf.h>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

namespace fs = std::filesystem;

// A class that this program itself defines.
class TProbe : public TObject {
public:
    DECLARE_METACLASS(TProbe);
};
IMPLEMENT_METACLASS(TProbe, TObject)

TResEntry Entry(TResourceId type, TResourceId name, std::vector<Byte> data, Word language = 0) {
    // MemoryFlags, DataVersion, Version and Characteristics keep the defaults of TResEntry; the
    // layout test sees them as 0x30 for the flags and zero for the rest.
    TResEntry e;
    e.Type = std::move(type);
    e.Name = std::move(name);
    e.Data = std::move(data);
    e.LanguageId = language;
    return e;
}

// Ids and names of every form, data of every length modulo 4, several languages.
std::vector<TResEntry> SampleEntries() {
    // The data lengths are 5, 6, 3, 0, 4, 1 and 257, so padding of 3, 2, 1 and 0 bytes all occurs.
    // FromName keeps "#LOGO" a name whatever its leading '#', which in a plain string can
    // introduce a numeric id. The first entry must keep a numeric type and a name of its own: the
    // ELF test overwrites that name at a fixed offset.
    std::vector<TResEntry> entries = {
        Entry(RT_RCDATA, "TDESABOUTFORM", {'T', 'P', 'F', '0', 1}, 0x0C09),
        Entry(RT_BITMAP, "TQUNCURREDIT", {1, 2, 3, 4, 5, 6}, 0x0C09),
        Entry(RT_ICON, Word(1), {9, 8, 7}),
        Entry(RT_GROUP_ICON, "MAINICON", {}, 0x0C09),
        Entry(TResourceId::FromName("PNG"), TResourceId::FromName("#LOGO"), {0xFF, 0xFE, 0, 0}),
        Entry(RT_RCDATA, "ÜBERSICHT😀", {42}, 0x0407),
        Entry(RT_VERSION, Word(1), std::vector<Byte>(257, 0xAB), 0x0C09),
    };
    // These fields get values other than the defaults, so a reader or writer that dropped one of
    // them would break the round trip.
    entries[1].MemoryFlags = rfMoveable | rfPure | rfDiscardable;
    entries[2].DataVersion = 0x01020304;
    entries[2].Version = 7;
    entries[2].Characteristics = 0xDEADBEEF;
    return entries;
}

// The 36-byte header adds up as 8 bytes of sizes, 4 for the type, 6 for "AB" with its zero, 2 of
// padding and 16 for the fixed fields. DataSize stays 3 although the data takes 4 bytes, because
// padding is not counted.
TEST(ResFile, WritesTheStandardLayout) {
    const std::vector<Byte> bytes = WriteResFile({Entry(RT_RCDATA, "AB", {1, 2, 3}, 0x0C09)});
    // The first 32 bytes are an entry without data that opens the file; the reader does not report
    // it as a resource.
    const std::vector<Byte> expected = {
        0, 0, 0, 0, 32, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        3, 0, 0, 0, 36, 0, 0, 0,            // DataSize, HeaderSize
        0xFF, 0xFF, 10, 0,                  // type: the id RT_RCDATA
        'A', 0, 'B', 0, 0, 0, 0, 0,         // name: "AB", its zero, padding to a DWORD
        0, 0, 0, 0, 0x30, 0, 0x09, 0x0C,    // DataVersion, MemoryFlags, LanguageId
        0, 0, 0, 0, 0, 0, 0, 0,             // Version, Characteristics
        1, 2, 3, 0,                         // the data, padded
    };
    EXPECT_EQ(bytes, expected);
}

TEST(ResFile, ReadsWhatItWrites) {
    const auto entries = SampleEntries();
    const auto bytes = WriteResFile(entries);
    EXPECT_EQ(bytes.size() % 4, 0u);
    const auto read = ReadResFile(bytes, "sample.res");
    ASSERT_EQ(read.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(entries[i].Name.Text());
        // Comparing the kinds separately shows a type that came back as a name instead of an id,
        // or the other way round.
        EXPECT_EQ(read[i].Type.IsId(), entries[i].Type.IsId());
        // Equality of ids ignores case, so only comparing the strings themselves proves that the
        // spelling was kept.
        EXPECT_EQ(read[i].Name.Name(), entries[i].Name.Name());  // as written, not upper-cased
        EXPECT_EQ(read[i], entries[i]);
    }
    // A list without entries still writes the opening 32-byte entry, and reading that gives an
    // empty list rather than an error.
    EXPECT_TRUE(ReadResFile(WriteResFile({}), "empty.res").empty());
}

TEST(ResFile, NamesCompareUpperCased) {
    const struct {
        TResourceId a, b;
        bool same;
    } cases[] = {
        {"tDesAboutForm", "TDESABOUTFORM", true},
        {"übersicht", "ÜBERSICHT", true},
        {"#10", Word(10), true},
        {"#65536", Word(0), false},  // too large for an id: a name
        {TResourceId::FromName("#10"), Word(10), false},
        {"10", Word(10), false},
        {"MAINICON", "MAINICONS", false},
        {"MAINICONS", "MAINICON", false},
        {"MAINICON", "MAINICON\u00DF", false},
        {"MAINICON", "MAINICOM", false},
        // Letters outside ASCII whose upper case is an ASCII letter: dotless i, long s.
        {"\u0131con", "ICON", true},
        {"ICON", "\u0131con", true},
        {"\u017Fet", "SET", true},
        {"Iconx", "\u0131con", false},
        // Past the first eight bytes too: the letter that makes the lengths differ is not ASCII.
        {"tquncurredit\u0131", "TQUNCURREDITI", true},
        {"tqunlongcurredit", TResourceId::FromName("TQUNLONGCURREDIT"), true},
        {"TQUNLONGCURREDIT", "TQUNLONGCURREDIS", false},
        {Word(3), Word(14), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a.Text() + " vs " + c.b.Text());
        EXPECT_EQ(c.a == c.b, c.same);
    }
}

TEST(ResFile, EveryTruncationIsAnError) {
    const std::vector<TResEntry> entries = {Entry(RT_RCDATA, "FORM", {1, 2, 3, 4, 5}), Entry(RT_ICON, Word(1), {6})};
    // The boundaries come to 32 bytes for the opening entry and 80 after the first real one: its
    // header takes 40 and its 5 data bytes are padded to 8.
    const auto bytes = WriteResFile(entries);
    // Cut between two entries, a file is whole: it holds the entries before the cut.
    const size_t betweenEntries[] = {WriteResFile({}).size(), WriteResFile({entries[0]}).size()};
    // Length 0 is included, so an empty input must be refused. So are the lengths that lose only
    // the padding after the last entry's single data byte: trailing padding is required.
    for (size_t length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        // A copy of exactly that length, so the sanitizer sees any read past it.
        const std::vector<Byte> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        const auto boundary = std::find(std::begin(betweenEntries), std::end(betweenEntries), length);
        if (boundary != std::end(betweenEntries)) {
            // The index of the boundary is also the number of whole entries before it: 0 for the
            // opening entry alone, 1 once "FORM" is complete.
            const auto whole = static_cast<size_t>(boundary - std::begin(betweenEntries));
            EXPECT_EQ(ReadResFile(cut, "cut.res"), std::vector<TResEntry>(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(whole)));
            continue;
        }
        try {
            ReadResFile(cut, "cut.res");
            ADD_FAILURE() << "a file cut to " << length << " bytes was read";
        } catch (const EReadError& e) {
            // Only the start of the message is compared, since the offset depends on where the cut
            // falls.
            EXPECT_NE(e.Message().find("cut.res: malformed resource file at offset "), String::npos) << e.Message();
        }
    }
}

TEST(ResFile, MalformedHeadersNameTheirOffset) {
    // One entry at offset 32: its header is 8 bytes of sizes, the type id at 40, the name "AB" at 44.
    const auto good = WriteResFile({Entry(RT_RCDATA, "AB", {1, 2, 3})});
    // Each case overwrites bytes in place, so the length never changes. The unterminated name
    // fills offsets 48 to 67, which covers the zero, its padding and the fixed fields up to the
    // end of the header, so that no zero unit is left for the reader to stop at.
    const struct {
        const char* what;
        size_t at;
        std::vector<Byte> bytes;
        const char* message;
    } cases[] = {
        {"16-bit file", 0, {0xFF, 10, 0}, "offset 0: not a 32-bit resource file"},
        {"huge data size", 32, {0xFF, 0xFF, 0xFF, 0xFF}, "offset 32: data size 4294967295 runs past the end"},
        {"header size too small", 36, {28, 0, 0, 0}, "offset 36: header size 28 is less than 32"},
        {"header size past the end", 36, {0xF0, 0, 0, 0}, "offset 36: header size 240 runs past the end"},
        {"header size too large for its name", 36, {40, 0, 0, 0}, "offset 36: header size 40 does not match"},
        {"name without its zero", 48, {'C', 0, 'D', 0, 'E', 0, 'F', 0, 'G', 0, 'H', 0, 'I', 0, 'J', 0, 'K', 0, 'L', 0},
         "offset 44: name is not terminated"},
        {"unpaired surrogate", 44, {0x00, 0xD8}, "offset 44: name is not valid UTF-16"},
        {"empty name", 44, {0, 0}, "offset 44: name is an empty string"},
        {"empty type", 40, {0, 0}, "offset 40: type is an empty string"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Byte> bytes = good;
        std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(c.at));
        try {
            ReadResFile(bytes, "bad.res");
            ADD_FAILURE() << "read";
        } catch (const EReadError& e) {
            EXPECT_NE(e.Message().find(c.message), String::npos) << e.Message();
        }
    }
}

// An empty name, a name with a zero inside and one that is not valid UTF-8 (0xC3 needs a
// continuation byte, and '(' is not one) have no faithful form in the file, where a name is
// zero-terminated UTF-16. The writer therefore throws instead of altering them.
TEST(ResFile, NamesThatCannotBeWrittenAreRefused) {
    EXPECT_THROW(WriteResFile({Entry(RT_RCDATA, TResourceId::FromName(""), {})}), EWriteError);
    // The explicit length is needed: built from the literal alone, the string would end at the
    // zero and be just "A".
    EXPECT_THROW(WriteResFile({Entry(RT_RCDATA, TResourceId::FromName(String("A\0B", 3)), {})}), EWriteError);
    EXPECT_THROW(WriteResFile({Entry(RT_RCDATA, TResourceId::FromName("\xC3("), {})}), EWriteError);
}

TVersionInfo SampleVersion() {
    TVersionInfo info;
    info.FileVersion = {1, 5, 0, 0};
    info.ProductVersion = {1, 5, 0, 0};
    info.Language = 0x0C09;
    info.CodePage = 1252;
    // One value is empty and one holds a character that takes two UTF-16 units, so the round trip
    // covers both lengths that are easy to miscount.
    info.Strings = {{"CompanyName", "Vandrosk"}, {"FileDescription", "QUN Ostramath"}, {"FileVersion", "1.5.0"},
                    {"InternalName", ""},       {"ProductVersion", "1.0"},           {"Comments", "Grüße 😀"}};
    return info;
}

TEST(VersionInfo, WritesTheStandardBlocks) {
    const auto bytes = WriteVersionInfo(SampleVersion());
    // Reads a little-endian 16-bit value; the shift binds tighter than the bitwise or.
    const auto word = [&](size_t at) { return static_cast<Word>(bytes[at] | bytes[at + 1] << 8); };
    EXPECT_EQ(word(0), bytes.size());  // the whole resource is the one root block
    EXPECT_EQ(word(2), 52);            // the fixed part
    EXPECT_EQ(String(bytes.begin() + 6, bytes.begin() + 8), String("V\0", 2));
    // The fixed part follows "VS_VERSION_INFO" and its zero at offset 6 + 32, padded to 40.
    EXPECT_EQ((std::vector<Byte>(bytes.begin() + 40, bytes.begin() + 56)),
              (std::vector<Byte>{0xBD, 0x04, 0xEF, 0xFE, 0, 0, 1, 0, 5, 0, 1, 0, 0, 0, 0, 0}));
    // Widens ASCII only: each byte is followed by a zero, which would not be valid for the UTF-8
    // bytes of other characters.
    const auto utf16 = [](const String& s) {
        String out;
        for (char c : s) out += String{c, '\0'};
        return out;
    };
    const String text(bytes.begin(), bytes.end());
    // The key of the string table is the language and the code page as hexadecimal digits: 0x0C09,
    // then 1252, which is 0x04E4.
    EXPECT_NE(text.find(utf16("0C0904E4")), String::npos);
    const size_t translation = text.find(utf16("Translation"));
    ASSERT_NE(translation, String::npos);
    // The value lies 26 bytes after the start of the key: the 11 letters and their zero take 24,
    // and as the key begins 6 bytes into its block, 2 more bring the value to a DWORD boundary at
    // 32. It holds the language and then the code page, both little-endian.
    EXPECT_EQ(text.substr(translation + 26, 4), String("\x09\x0C\xE4\x04", 4));
}

TEST(VersionInfo, ReadsWhatItWrites) {
    const auto bytes = WriteVersionInfo(SampleVersion());
    EXPECT_EQ(ReadVersionInfo(bytes, "version"), SampleVersion());
    // Unlike a .res file, this has no cut that leaves it whole, because the root block's length
    // covers the entire resource.
    for (size_t length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        const std::vector<Byte> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_THROW(ReadVersionInfo(cut, "version"), EReadError);
    }
}

TEST(VersionInfo, MalformedBlocksNameTheirOffset) {
    const auto good = WriteVersionInfo(SampleVersion());
    // Offset 92 is the first child block, right after the fixed part at 40 with its 52 bytes; its
    // type word follows 4 bytes later, at 96. Changing one byte at 6 is enough for another root
    // key, since it is the low byte of the first UTF-16 unit.
    const struct {
        const char* what;
        size_t at;
        std::vector<Byte> bytes;
        const char* message;
    } cases[] = {
        {"another root key", 6, {'W'}, "offset 6: the first block is 'WS_VERSION_INFO'"},
        {"fixed part too short", 2, {40, 0}, "offset 2: the fixed file information is not 52 bytes"},
        {"no signature", 40, {0}, "offset 40: the fixed file information has no signature"},
        {"child longer than its parent", 92, {0xF0, 0x0F}, "offset 92: block length 4080 does not fit"},
        {"child of an unknown type", 96, {7}, "offset 96: block type 7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Byte> bytes = good;
        std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(c.at));
        try {
            ReadVersionInfo(bytes, "version");
            ADD_FAILURE() << "read";
        } catch (const EReadError& e) {
            EXPECT_NE(e.Message().find(c.message), String::npos) << e.Message();
        }
    }
}

String Compiler() {
    const char* cxx = std::getenv("CXX");
    // An empty CXX counts as unset. The result goes into the shell command unquoted, so it may
    // carry arguments of its own.
    return cxx && *cxx ? cxx : "g++";
}

void SaveBytes(const fs::path& file, const std::vector<Byte>& bytes) {
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // a compiler or reader opens it.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<Byte> LoadBytes(const fs::path& file) {
    TMemoryStream s;
    s.LoadFromFile(file);
    return s.Bytes();
}

// Shared libraries carrying resources in their section, built by the system compiler as the
// build embeds a package's .res.
class ResourceLibrary : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        String folder = (fs::temp_directory_path() / "vcl40-resources-XXXXXX").string();
        // mkdtemp replaces the six X in place, so it needs the string's own writable buffer, and
        // the name is stored only afterwards.
        ASSERT_NE(::mkdtemp(folder.data()), nullptr);
        Folder = folder;
        Library = Build("sample", SampleEntries());
    }
    static void TearDownTestSuite() { fs::remove_all(Folder); }

    // The library file built from the entries; an empty string when the compiler failed.
    static String Build(const String& name, const std::vector<TResEntry>& entries) {
        // The name serves for all three files and for the marker variable, so it must be a valid
        // C++ identifier. Using a name again would overwrite the earlier library, which matters
        // while that one is loaded.
        const fs::path res = Folder / (name + ".res");
        const fs::path source = Folder / (name + ".cpp");
        const fs::path library = Folder / ("lib" + name + ".so");
        SaveBytes(res, WriteResFile(entries));
        // The section is allocated and marked to be retained, so the linker keeps it although
        // nothing refers to it, and the 4-byte alignment matches the DWORD layout of the .res
        // data. The marker variable gives tests an address inside the library to look up.
        std::ofstream(source) << "__asm__(\".pushsection .qunlyx.res,\\\"aR\\\",@progbits\\n.balign 4\\n.incbin \\\"" << res.string()
                              << "\\\"\\n.popsection\\n\");\nint " << name << "_marker = 1;\n";
        const String command = Compiler() + " -shared -fPIC -o '" + library.string() + "' '" + source.string() + "'";
        if (std::system(command.c_str()) != 0) return "";
        return library;
    }

    void SetUp() override {
        // The suite's setup cannot make a test fail by itself when the compiler does, so each test
        // checks for the empty path here.
        ASSERT_FALSE(Library.empty()) << "the fixture library could not be built with " << Compiler();
        FHandle = dlopen(Library.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(FHandle, nullptr) << dlerror();
    }
    void TearDown() override {
        // TearDown runs even when SetUp stopped at an assertion, and then there may be no handle
        // to close.
        if (FHandle) dlclose(FHandle);
    }

    static String ReadAll(TStream& s) {
        String text(static_cast<size_t>(s.Size()), '\0');
        s.ReadBuffer(text.data(), static_cast<Int64>(text.size()));
        return text;
    }

    static inline fs::path Folder;
    static inline String Library;
    HINSTANCE FHandle = nullptr;
};

TEST_F(ResourceLibrary, TheFileIsReadWithoutLoadingIt) {
    EXPECT_EQ(ReadPackageResources(Library), SampleEntries());
    // Of a picked few, those and their data, in the file's order.
    const auto rcData = [](const TResEntry& e) { return e.Type == TResourceId(RT_RCDATA); };
    const auto anyType = [](const TResourceId&) { return true; };
    const auto rcDataType = [](const TResourceId& t) { return t == TResourceId(RT_RCDATA); };
    const auto notAbout = [](const TResEntry& e) { return !(e.Name == TResourceId("TDESABOUTFORM")); };
    std::vector<TResEntry> expected, expectedNotAbout;
    for (const TResEntry& e : SampleEntries()) {
        if (rcData(e)) expected.push_back(e);
        if (rcData(e) && notAbout(e)) expectedNotAbout.push_back(e);
    }
    // With the sample entries the three counts are 1, 2 and 7. If any two were equal, a filter
    // that was ignored could pass unnoticed.
    ASSERT_FALSE(expectedNotAbout.empty());
    ASSERT_LT(expectedNotAbout.size(), expected.size());
    ASSERT_LT(expected.size(), SampleEntries().size());
    // By the type alone, by the whole header alone, and by both.
    EXPECT_EQ(ReadPackageResources(Library, {+rcDataType, [](const TResEntry&) { return true; }}), expected);
    EXPECT_EQ(ReadPackageResources(Library, {+anyType, +rcData}), expected);
    EXPECT_EQ(ReadPackageResources(Library, {+rcDataType, +notAbout}), expectedNotAbout);
    // With a filter, a file without a resource section gives nullopt, which differs from a section
    // where nothing was picked. Without a filter the same file gives an empty list.
    EXPECT_EQ(ReadPackageResources(GetModuleFileName(MainInstance()), {+anyType, +rcData}), std::nullopt);
    EXPECT_TRUE(ReadPackageResources(GetModuleFileName(MainInstance())).empty());  // a program without resources
    EXPECT_THROW(ReadPackageResources((Folder / "nothing.so").string()), EInOutError);
}

TEST_F(ResourceLibrary, ALoadedModuleFindsItsResourcesIgnoringCase) {
    EXPECT_EQ(GetModuleFileName(FHandle), Library);
    // As names compare: a long s upper-cases to an ASCII S.
    for (const char* name : {"TDESABOUTFORM", "TDesAboutForm", "tdesaboutform", "tde\u017FaboutForm"}) {
        SCOPED_TRACE(name);
        const HRSRC found = FindResource(FHandle, name, RT_RCDATA);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(SizeofResource(FHandle, found), 5u);
        EXPECT_EQ(LoadResource(FHandle, found)[4], 1);
        TResourceStream stream(FHandle, name, RT_RCDATA);
        EXPECT_EQ(ReadAll(stream), String("TPF0\x01"));
    }
    EXPECT_NE(FindResource(FHandle, Word(1), RT_ICON), nullptr);
    // Both strings become numeric ids, so this finds the icon of the line above.
    EXPECT_NE(FindResource(FHandle, "#1", "#3"), nullptr);
    EXPECT_NE(FindResource(FHandle, TResourceId::FromName("#logo"), "png"), nullptr);
    EXPECT_EQ(FindResource(FHandle, "TDESABOUTFORM", RT_BITMAP), nullptr);  // the type counts too
    // A resource without data is still found; an empty result must not be taken for a missing one.
    EXPECT_EQ(FindResource(FHandle, "MAINICON", RT_GROUP_ICON)->Data.size(), 0u);
    // FindResourceEx takes the type before the name, the reverse of FindResource. It demands the
    // exact language: the entry exists only in 0x0407, so asking for 0x0C09 below gives null,
    // while FindResource accepts it in whatever language it has.
    EXPECT_NE(FindResourceEx(FHandle, RT_RCDATA, "übersicht😀", 0x0407), nullptr);
    EXPECT_NE(FindResource(FHandle, "Übersicht😀", RT_RCDATA), nullptr);
    EXPECT_EQ(FindResourceEx(FHandle, RT_RCDATA, "ÜBERSICHT😀", 0x0C09), nullptr);
    EXPECT_EQ(FindResource(MainInstance(), "TDESABOUTFORM", RT_RCDATA), nullptr);
}

TEST_F(ResourceLibrary, ALoadedLibraryIsTheModuleOfWhatItDefines) {
    // The library defines no class; the loader looks at nothing but the address the class
    // gives of its module.
    const void* marker = dlsym(FHandle, "sample_marker");
    ASSERT_NE(marker, nullptr);
    const TMetaClass inside("TInside", &TObject::Class(), nullptr, nullptr, nullptr, marker);
    EXPECT_EQ(FindClassHInstance(&inside), FHandle);
    // A program names the class library's metaclasses but must not hold copies of them.
    EXPECT_EQ(FindClassHInstance(&TStream::Class()), FindClassHInstance(&TObject::Class()));
    EXPECT_EQ(FindClassHInstance(&TComponent::Class()), FindClassHInstance(&TObject::Class()));
    // If the program did hold a copy of the metaclass, its address would lie in the program and
    // this lookup would give MainInstance.
    EXPECT_NE(FindClassHInstance(&TObject::Class()), MainInstance());
}

TEST_F(ResourceLibrary, AMissingResourceIsNamed) {
    // TQUNCURREDIT does exist, but as a bitmap, so the lookup by type must fail as well. A numeric
    // name appears in the message with a '#'.
    const struct {
        TResourceId name;
        Word type;
        const char* message;
    } cases[] = {
        {"TMISSINGFORM", RT_RCDATA, "Resource TMISSINGFORM not found"},
        {"TQUNCURREDIT", RT_RCDATA, "Resource TQUNCURREDIT not found"},
        {Word(2), RT_ICON, "Resource #2 not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            TResourceStream stream(FHandle, c.name, c.type);
            ADD_FAILURE() << "found";
        } catch (const EResNotFound& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

TEST_F(ResourceLibrary, AResourceStreamReadsAndSeeksButNeverWrites) {
    TResourceStream stream(FHandle, "TQUNCURREDIT", RT_BITMAP);
    EXPECT_EQ(stream.Size(), 6);
    stream.SetPosition(4);
    Byte two[3] = {};
    // From position 4 of 6 only two bytes remain: Read returns the short count, whereas ReadBuffer
    // below throws when it cannot deliver everything.
    EXPECT_EQ(stream.Read(two, 3), 2);
    EXPECT_EQ(two[0], 5);
    EXPECT_EQ(two[1], 6);
    EXPECT_THROW(stream.ReadBuffer(two, 1), EReadError);
    EXPECT_THROW(stream.WriteBuffer(two, 1), EWriteError);
    // Seven back from the end of six bytes would be position -1.
    EXPECT_THROW(stream.Seek(-7, soEnd), EReadError);
    EXPECT_EQ(stream.ClassName(), "TResourceStream");
}

TEST_F(ResourceLibrary, TheNeutralLanguageIsPreferred) {
    const String library = Build("languages", {Entry(RT_RCDATA, "TEXT", {1}, 0x0C09), Entry(RT_RCDATA, "TEXT", {2}, 0),
                                               Entry(RT_RCDATA, "ONLY", {3}, 0x0407), Entry(RT_RCDATA, "ONLY", {4}, 0x0409)});
    ASSERT_FALSE(library.empty());
    HINSTANCE module = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    // TEXT is listed first in 0x0C09, yet the entry with language 0 wins. ONLY has no neutral
    // entry, and the first listed, 0x0407, is expected.
    EXPECT_EQ(FindResource(module, "TEXT", RT_RCDATA)->Data[0], 2);
    EXPECT_EQ(FindResource(module, "ONLY", RT_RCDATA)->Data[0], 3);
    EXPECT_EQ(FindResourceEx(module, RT_RCDATA, "TEXT", 0x0C09)->Data[0], 1);
    dlclose(module);
}

TEST_F(ResourceLibrary, ARebuiltFileIsReadAgainAndOldHandlesStayValid) {
    const String first = Build("rebuilt", {Entry(RT_RCDATA, "FORM", {1})});
    ASSERT_FALSE(first.empty());
    HINSTANCE module = dlopen(first.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    const HRSRC before = FindResource(module, "FORM", RT_RCDATA);
    ASSERT_NE(before, nullptr);
    const String second = Build("rebuilt2", {Entry(RT_RCDATA, "FORM", {2, 2})});
    ASSERT_FALSE(second.empty());
    // The rename puts another file under the path and leaves the mapped one intact; writing into
    // the old file would change it beneath the running process. The lookup that follows must
    // notice the replacement, and the data behind the earlier handle must outlive it.
    fs::rename(second, first);  // a new file in its place, as the linker writes one
    const HRSRC after = FindResource(module, "FORM", RT_RCDATA);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->Data, (std::vector<Byte>{2, 2}));
    EXPECT_EQ(before->Data, (std::vector<Byte>{1}));
    dlclose(module);
}

TEST_F(ResourceLibrary, AMalformedElfFileIsAnErrorNamingTheOffset) {
    const std::vector<Byte> good = LoadBytes(Library);
    // Copied out rather than cast, because a byte vector does not promise the alignment the ELF
    // structures need.
    Elf64_Ehdr header;
    std::memcpy(&header, good.data(), sizeof header);
    // The section header of the resources, to point it outside the file.
    const auto section = ReadElfSection(Library, ResourceSectionName);
    ASSERT_TRUE(section);
    size_t resourceHeader = 0;
    size_t resources = 0;
    for (size_t i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr s;
        std::memcpy(&s, good.data() + header.e_shoff + i * sizeof s, sizeof s);
        // The section is recognised by its size and contents, so the name table need not be
        // decoded here. Zero can mean "not found" for the header's offset because the ELF header
        // occupies the start of the file.
        if (s.sh_size == section->size() && std::memcmp(good.data() + s.sh_offset, section->data(), s.sh_size) == 0) {
            resourceHeader = header.e_shoff + i * sizeof s;
            resources = s.sh_offset;
        }
    }
    ASSERT_NE(resourceHeader, 0u);
    const auto put = [](std::vector<Byte>& bytes, size_t at, uint64_t value, size_t size) {
        // Copies the low bytes of the value, which is right only on a little-endian host.
        std::memcpy(bytes.data() + at, &value, size);
    };
    // The two huge offsets are 2^64 - 16, to which adding a length wraps round to a small number,
    // so a bounds check by plain addition would accept them. The spoilt header size sits 36 bytes
    // into the resources, where 8 is below the minimum of 32. The unit 0xD800 at 44 is a high
    // surrogate with an ordinary letter after it.
    const struct {
        const char* what;
        std::function<void(std::vector<Byte>&)> spoil;
        String message;
    } cases[] = {
        {"empty", [](auto& b) { b.clear(); }, "offset 0: too short for an ELF header"},
        {"no magic", [](auto& b) { b[1] = 'X'; }, "offset 0: not an ELF file"},
        {"32-bit", [](auto& b) { b[EI_CLASS] = ELFCLASS32; }, "offset 4: not a 64-bit ELF file"},
        {"big-endian", [](auto& b) { b[EI_DATA] = ELFDATA2MSB; }, "offset 5: not a little-endian ELF file"},
        {"another machine", [&](auto& b) { put(b, offsetof(Elf64_Ehdr, e_machine), EM_SPARCV9, 2); },
         "offset 18: built for machine 43, not for"},
        {"section header size", [&](auto& b) { put(b, offsetof(Elf64_Ehdr, e_shentsize), 40, 2); }, "offset 58: section header size 40"},
        {"section table past the end", [&](auto& b) { put(b, offsetof(Elf64_Ehdr, e_shoff), b.size() - 8, 8); },
         "the section header table of"},
        {"name table index", [&](auto& b) { put(b, offsetof(Elf64_Ehdr, e_shstrndx), header.e_shnum, 2); }, "offset 62: section name table index"},
        {"section data past the end", [&](auto& b) { put(b, resourceHeader + offsetof(Elf64_Shdr, sh_offset), b.size() - 2, 8); },
         "section .qunlyx.res of " + IntToStr(static_cast<Int64>(section->size())) + " bytes runs past the end"},
        // Offsets are unsigned in the file and in the message: this one is 2^64 - 16, not -16.
        {"section data at a huge offset", [&](auto& b) { put(b, resourceHeader + offsetof(Elf64_Shdr, sh_offset), ~uint64_t(15), 8); },
         "offset 18446744073709551600: section .qunlyx.res of"},
        {"section table at a huge offset", [&](auto& b) { put(b, offsetof(Elf64_Ehdr, e_shoff), ~uint64_t(15), 8); },
         "offset 18446744073709551600: the section header table of"},
        {"cut inside the section table", [&](auto& b) { b.resize(header.e_shoff + 10); }, "runs past the end of the file"},
        {"resources spoilt", [&](auto& b) { put(b, resources + 36, 8, 4); },
         "section .qunlyx.res: malformed resource file at offset 36"},
        // The first entry's name, after its 8 bytes of sizes and its 4-byte numeric type.
        {"name not UTF-16", [&](auto& b) { put(b, resources + 44, 0xD800, 2); },
         "malformed resource file at offset 44: name is not valid UTF-16"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Byte> bytes = good;
        c.spoil(bytes);
        const fs::path file = Folder / "spoilt.so";
        SaveBytes(file, bytes);
        // Picking no entry at all, by type or by header, checks every header all the same.
        const auto anyType = [](const TResourceId&) { return true; };
        const auto noType = [](const TResourceId&) { return false; };
        const auto anyEntry = [](const TResEntry&) { return true; };
        const auto noEntry = [](const TResEntry&) { return false; };
        // The four ways are no filter, everything accepted, every header refused and every type
        // refused. Skipping an entry must not skip the checks on it, so the same message is
        // expected from each.
        const std::optional<TResFilter> filters[] = {std::nullopt, TResFilter{+anyType, +anyEntry},
                                                     TResFilter{+anyType, +noEntry}, TResFilter{+noType, +anyEntry}};
        for (const std::optional<TResFilter>& filter : filters) {
            try {
                if (filter) ReadPackageResources(file, *filter);
                else ReadPackageResources(file);
                ADD_FAILURE() << "read";
            } catch (const EReadError& e) {
                EXPECT_NE(e.Message().find(file.string()), String::npos) << e.Message();
                EXPECT_NE(e.Message().find(c.message), String::npos) << e.Message();
            }
        }
    }
}

// A file to load is walked a window at a time. Headers and data that cross a window's edge, a
// header longer than a window and data longer than one read as a reading of the whole section
// reads them.
TEST_F(ResourceLibrary, AWalkByWindowsReadsWhatAWholeReadingReads) {
    std::vector<TResEntry> entries;
    // Data lengths run from 301 to 500, so the entries start at shifting distances from each other
    // instead of lining up with a window.
    for (int i = 0; i < 200; ++i)
        entries.push_back(Entry(RT_BITMAP, TResourceId::FromName("BITMAP" + IntToStr(i)), std::vector<Byte>(301 + i, Byte(i)), 0x0C09));
    // The 9000 letters take 18002 bytes as UTF-16 with their zero, which makes a header of 18032
    // bytes.
    entries.push_back(Entry(RT_RCDATA, TResourceId::FromName(String(9000, 'N')), {1, 2, 3}));
    entries.push_back(Entry(RT_RCDATA, "LARGE", std::vector<Byte>(40000, 7)));
    const String library = Build("windows", entries);
    ASSERT_FALSE(library.empty()) << "the library could not be built with " << Compiler();
    const auto anyType = [](const TResourceId&) { return true; };
    const auto rcDataType = [](const TResourceId& t) { return t == TResourceId(RT_RCDATA); };
    const auto anyEntry = [](const TResEntry&) { return true; };
    EXPECT_EQ(ReadPackageResources(library, {+anyType, +anyEntry}), entries);
    // The two RT_RCDATA entries were added last. Reaching them means stepping over the data of all
    // 200 bitmaps without losing the position.
    EXPECT_EQ(ReadPackageResources(library, {+rcDataType, +anyEntry}), std::vector<TResEntry>(entries.end() - 2, entries.end()));
}

TEST(ResourceModules, AClassIsFoundInTheModuleThatDefinesIt) {
    const HINSTANCE vcl40 = FindClassHInstance(&TStream::Class());
    const String file = GetModuleFileName(vcl40);
    EXPECT_EQ(fs::path(file).filename(), "libvcl40.so");
    // RTLD_NOLOAD gives the handle of a library already in memory and loads nothing. It still adds
    // a reference, which the dlclose below gives back.
    HINSTANCE loaded = dlopen(file.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    EXPECT_EQ(vcl40, loaded);
    dlclose(loaded);
    EXPECT_EQ(FindClassHInstance(&TResourceStream::Class()), vcl40);
    EXPECT_EQ(FindClassHInstance(&TProbe::Class()), MainInstance());
    // A null handle stands for the running program, the same file that /proc/self/exe links to.
    EXPECT_EQ(GetModuleFileName(nullptr), fs::read_symlink("/proc/self/exe").string());
}

} // namespace
