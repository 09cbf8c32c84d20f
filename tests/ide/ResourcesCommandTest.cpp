#include "IdeFixture.h"
#include "platform/AsOtherUser.h"
#include "ResourcesCommand.h"
#include "rtl/ObjectText.h"
#include "vcl/Graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

using namespace QunlyxIde;

namespace {

namespace fs = std::filesystem;

std::vector<Byte> Bytes(const fs::path& file) {
    TMemoryStream s;
    s.LoadFromFile(file);
    return s.Bytes();
}

String PackageFile() { return (fs::path(DefaultPackageDir()) / "libqunlyxdsgn.so").string(); }

std::vector<Byte> StoredAboutForm() {
    TMemoryStream text, binary;
    text.LoadFromFile((fs::path(QUNLYX_SOURCE_DIR) / "design/QUNLYXDesignAbout.dfm").string());
    ObjectTextToBinary(text, binary);
    return binary.Bytes();
}

using ResourcesCommandTest = IdeTest;

TEST_F(ResourcesCommandTest, ListsEveryResourceOfThePackageFile) {
    const String form = "{\"type\": \"RCDATA\", \"name\": \"TDESABOUTFORM\", \"language\": 3081, \"size\": " +
                        IntToStr(static_cast<Int64>(StoredAboutForm().size())) + "}";
    for (const String& package : {String("qunlyxdsgn"), PackageFile()}) {
        SCOPED_TRACE(package);
        const TResult json = Ide({"resources", package, "--json"});
        ASSERT_EQ(json.Code, 0) << json.Err;
        EXPECT_EQ(json.Out.front(), '[');
        EXPECT_NE(json.Out.find(form), String::npos) << json.Out;
        const TResult text = Ide({"resources", package});
        ASSERT_EQ(text.Code, 0) << text.Err;
        EXPECT_NE(text.Out.find("  RCDATA       TDESABOUTFORM            0x0C09 "), String::npos) << text.Out;
        EXPECT_EQ(text.Out.rfind(PackageFile() + ": ", 0), 0u) << text.Out;
    }
}

TEST_F(ResourcesCommandTest, ExtractsOneResourceAndTheWholeSection) {
    const fs::path form = Folder / "about.bin", res = Folder / "qunlyxdsgn.res";
    ASSERT_EQ(Ide({"resources", "qunlyxdsgn", "--extract", "rcdata/tdesaboutform", form.string()}).Code, 0);
    EXPECT_EQ(Bytes(form), StoredAboutForm());
    ASSERT_EQ(Ide({"resources", "qunlyxdsgn", "--extract", "10/TDESABOUTFORM", form.string()}).Code, 0);
    EXPECT_EQ(Bytes(form), StoredAboutForm());
    // A palette bitmap comes out as a .bmp file: its file header, then the resource as stored.
    const fs::path bmp = Folder / "curredit.bmp";
    ASSERT_EQ(Ide({"resources", "qunlyxdsgn", "--extract", "BITMAP/TQUNCURREDIT", bmp.string()}).Code, 0);
    const std::vector<Byte> file = Bytes(bmp);
    ASSERT_GT(file.size(), 14u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(file[2] | file[3] << 8 | file[4] << 16 | file[5] << 24, static_cast<int>(file.size()));
    const std::vector<TResEntry> entries = ReadPackageResources(PackageFile());
    const auto stored = std::find_if(entries.begin(), entries.end(), [](const TResEntry& e) {
        return e.Type == TResourceId(RT_BITMAP) && e.Name == TResourceId("TQUNCURREDIT");
    });
    ASSERT_NE(stored, entries.end());
    EXPECT_EQ(std::vector<Byte>(file.begin() + 14, file.end()), stored->Data);
    TBitmap picture;
    picture.LoadFromFile(bmp.string());
    EXPECT_EQ(picture.Width(), 24);
    EXPECT_EQ(picture.Height(), 24);
    const TResult r = Ide({"resources", "qunlyxdsgn", "--res", res.string()});
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(Bytes(res), *ReadElfSection(PackageFile(), ResourceSectionName));
    EXPECT_EQ(ReadResFile(Bytes(res), res.string()), ReadPackageResources(PackageFile()));
}

TEST_F(ResourcesCommandTest, ErrorsNameWhatWasWrongAndWriteNothing) {
    const fs::path target = Folder / "out.bin";
    fs::create_directories(Folder / "locked");
    ::chmod((Folder / "locked").c_str(), 0500);
    const bool root = ::access((Folder / "locked").c_str(), W_OK) == 0;  // root writes anywhere
    const fs::path notAPackage = Folder / "plain.so";
    std::ofstream(notAPackage) << "plain text";
    const struct {
        std::vector<String> args;
        String message;
        fs::path unwritten;
    } cases[] = {
        {{"resources", "qunlyxdsgn", "--extract", "RCDATA/NOSUCHFORM", target.string()},
         "Resource RCDATA/NOSUCHFORM not found in " + PackageFile(), target},
        {{"resources", "qunlyxdsgn", "--extract", "BITMAP/TDESABOUTFORM", target.string()}, "Resource BITMAP/TDESABOUTFORM not found", target},
        {{"resources", "qunlyxdsgn", "--extract", "TDESABOUTFORM", target.string()}, "--extract takes TYPE/NAME", target},
        {{"resources", "qunlyxdsgn", "--extract", "RCDATA/99999", target.string()}, "Resource id '99999' is larger than 65535", target},
        {{"resources", "qunlyxdsgn", "--res", (Folder / "no/such/folder/x.res").string()},
         "Cannot create file " + (Folder / "no/such/folder/x.res").string() + ": No such file or directory", Folder / "no"},
        {{"resources", "nosuchpackage"}, "Package nosuchpackage not found: no file", {}},
        {{"resources", "../qunlyxdsgn"}, "Cannot open file ../qunlyxdsgn", {}},
        {{"resources", notAPackage.string(), "--res", target.string()}, notAPackage.string() + ": malformed ELF file", target},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const TResult r = Ide(c.args);
        EXPECT_EQ(r.Code, 1);
        EXPECT_NE(r.Err.find(c.message), String::npos) << r.Err;
        if (!c.unwritten.empty()) {
            EXPECT_FALSE(fs::exists(c.unwritten));
        }
    }
    // Root may write in any folder: the locked folder is tried as a user without root rights.
    const auto locked = [&] { return Ide({"resources", "qunlyxdsgn", "--res", (Folder / "locked/x.res").string()}); };
    const auto lockedOut = [&](const TResult& r) { return std::to_string(r.Code) + " " + r.Err; };
    const String shown = root ? AsOtherUser::AsNobody([&] { return lockedOut(locked()); }) : lockedOut(locked());
    EXPECT_EQ(shown, "1 qunlyx-ide: EInOutError: Cannot write in " + (Folder / "locked").string() + ": permission denied\n");
    EXPECT_TRUE(fs::is_empty(Folder / "locked"));
    ::chmod((Folder / "locked").c_str(), 0700);
}

TEST(ResourceNames, TypesAndNamesAsTheListingWritesThem) {
    const struct {
        String text;
        TResourceId type;
        String shown;
    } cases[] = {
        {"BITMAP", Word(2), "BITMAP"},       {"group_icon", Word(14), "GROUP_ICON"}, {"Version", Word(16), "VERSION"},
        {"10", Word(10), "RCDATA"},          {"#10", Word(10), "RCDATA"},           {"99", Word(99), "#99"},
        {"PNG", TResourceId::FromName("PNG"), "PNG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseResourceType(c.text), c.type);
        EXPECT_EQ(ResourceTypeText(c.type), c.shown);
    }
    EXPECT_EQ(ParseResourceName("1"), TResourceId(Word(1)));
    EXPECT_EQ(ParseResourceName("RCDATA"), TResourceId::FromName("RCDATA"));  // standard names are types only
    EXPECT_THROW(ParseResourceName(""), EConvertError);
}

// A bitmap resource: an information header of that size and bit count, a colour table of
// `used` entries (0: as many as the bit count has) and 8 bytes of pixels.
TResEntry Bitmap(Cardinal headerSize, Word bits, Cardinal compression, Cardinal used, size_t tableBytes) {
    TResEntry e;
    e.Type = RT_BITMAP;
    e.Name = "TQUNCURREDIT";
    std::vector<Byte>& d = e.Data;
    d.assign(headerSize + tableBytes + 8, 0x5A);
    const auto put = [&](size_t at, Cardinal v, int size) {
        for (int i = 0; i < size; ++i) d[at + i] = static_cast<Byte>(v >> (8 * i));
    };
    put(0, headerSize, 4);
    if (headerSize == 12) {
        put(10, bits, 2);
    } else {
        put(14, bits, 2);
        put(16, compression, 4);
        put(32, used, 4);
    }
    return e;
}

TEST(BitmapFile, TheFileHeaderPointsPastTheColourTable) {
    const struct {
        const char* what;
        TResEntry bitmap;
        Cardinal pixelsAt;
    } cases[] = {
        {"4-bit", Bitmap(40, 4, 0, 0, 64), 14 + 40 + 64},
        {"8-bit, 5 colours used", Bitmap(40, 8, 0, 5, 20), 14 + 40 + 20},
        {"24-bit, no table", Bitmap(40, 24, 0, 0, 0), 14 + 40},
        {"16-bit with colour masks", Bitmap(40, 16, 3, 0, 12), 14 + 40 + 12},
        {"core header, 3-byte entries", Bitmap(12, 4, 0, 0, 48), 14 + 12 + 48},
        {"version 5 header", Bitmap(124, 8, 0, 2, 8), 14 + 124 + 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Byte> file = BitmapFileOf(c.bitmap);
        ASSERT_EQ(file.size(), 14 + c.bitmap.Data.size());
        EXPECT_EQ(file[0], 'B');
        EXPECT_EQ(file[1], 'M');
        const auto dword = [&](size_t at) { return file[at] | file[at + 1] << 8 | file[at + 2] << 16 | Cardinal(file[at + 3]) << 24; };
        EXPECT_EQ(dword(2), file.size());
        EXPECT_EQ(dword(6), 0u);
        EXPECT_EQ(dword(10), c.pixelsAt);
        EXPECT_TRUE(std::equal(c.bitmap.Data.begin(), c.bitmap.Data.end(), file.begin() + 14));
    }
}

TEST(BitmapFile, AMalformedBitmapIsNamed) {
    TResEntry tiny = Bitmap(40, 4, 0, 0, 64);
    tiny.Data.resize(8);
    const struct {
        const char* what;
        TResEntry bitmap;
        const char* message;
    } cases[] = {
        {"too short", tiny, "its 8 bytes hold no bitmap header"},
        {"odd header size", Bitmap(20, 4, 0, 0, 64), "its header size 20 is no bitmap header's size"},
        {"table past the end", Bitmap(40, 8, 0, 0, 64), "its header and colour table (1064 bytes) do not fit in its 112 bytes"},
        {"huge table", Bitmap(40, 8, 0, 100000, 64), "its colour table of 100000 entries is larger than 256"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            BitmapFileOf(c.bitmap);
            ADD_FAILURE() << "written";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message(), String("Bitmap TQUNCURREDIT is malformed: ") + c.message);
        }
    }
}

} // namespace
