#include "PackageFixture.h"
#include "rtl/ByteOrder.h"
#include "ComponentPalette.h"
#include "packages/Resources.h"
#include "vcl/Dib.h"

#include <set>

using namespace QunlyxIde;

namespace {

using PaletteBitmaps = PackageTest;

constexpr Word Australian = 0x0C09;

HINSTANCE ModuleOf(THost& host, const String& package) {
    for (const TLoadedPackage& p : host.Packages().Packages())
        if (p.Name == package) return p.Module;
    throw EPackageError(package + " is not loaded");
}

// Each design package installed alone: the palette then holds that package's classes only.
const struct {
    const char* Package;
    size_t Classes;
} PalettePackages[] = {{"qunlyxdsgn", 68}, {"qunlyxdbdsgn", 36}};

TEST_F(PaletteBitmaps, EveryPaletteClassHasItsBitmapAndNoBitmapIsWithoutOne) {
    for (const auto& package : PalettePackages) {
        SCOPED_TRACE(package.Package);
        THost& host = StartHost({package.Package});
        const HINSTANCE module = ModuleOf(host, package.Package);
        std::set<String> classes;
        std::set<std::vector<Byte>> pictures;
        for (const TPaletteRegistration& r : PackageRegistrations(host)) {
            const String name = UpperCase(r.ComponentClass->ClassName());
            SCOPED_TRACE(name);
            classes.insert(name);
            const HRSRC found = FindResourceEx(module, RT_BITMAP, TResourceId::FromName(name), Australian);
            if (!found) {
                ADD_FAILURE() << "no bitmap";
                continue;
            }
            const std::span<const Byte> dib = LoadResource(module, found);
            ASSERT_GE(dib.size(), 40u + 64);
            EXPECT_EQ(DwordAt(dib, 0), 40u);    // the information header
            EXPECT_EQ(DwordAt(dib, 4), 24u);    // width
            EXPECT_EQ(DwordAt(dib, 8), 24u);    // height, bottom-up
            EXPECT_EQ(WordAt(dib, 14), 4);      // bits per pixel
            EXPECT_EQ(DwordAt(dib, 16), 0u);    // uncompressed
            EXPECT_EQ(DwordAt(dib, 32), 16u);   // colours in the table
            for (size_t i = 0; i < 16; ++i) {  // the classic palette, in its order
                const size_t at = 40 + 4 * i;
                EXPECT_EQ(static_cast<TColor>(dib[at + 2] | dib[at + 1] << 8 | dib[at] << 16), StandardColors[i]) << "entry " << i;
            }
            EXPECT_EQ(dib.size(), 40u + 64 + 12 * 24);
            pictures.emplace(dib.begin() + 40 + 64, dib.end());

            TBitmap bitmap;
            bitmap.LoadFromResourceName(module, r.ComponentClass->ClassName());
            EXPECT_EQ(bitmap.Width(), 24);
            EXPECT_EQ(bitmap.Height(), 24);
        }
        EXPECT_EQ(classes.size(), package.Classes);
        EXPECT_EQ(pictures.size(), classes.size()) << "two classes share a picture";

        size_t bitmaps = 0;
        for (const TResEntry& e : ReadPackageResources(GetModuleFileName(module))) {
            if (!(e.Type == TResourceId(RT_BITMAP))) continue;
            ++bitmaps;
            EXPECT_TRUE(classes.count(e.Name.Name())) << "bitmap " << e.Name.Text() << " has no palette class";
            EXPECT_EQ(e.LanguageId, Australian) << e.Name.Text();
        }
        EXPECT_EQ(bitmaps, classes.size());
        Host.reset();
    }
}

// The class library's own components, which the host puts on the palette before any package:
// each has a picture of its own in the library that defines the class, and the palette shows it.
TEST_F(PaletteBitmaps, TheClassLibrarysOwnComponentsHaveTheirPicturesInTheLibraryThatDefinesThem) {
    THost& host = StartHost({});
    const QunlyxIde::TComponentPalette palette(host.Registry(), host.Packages());
    std::vector<std::pair<String, std::vector<String>>> pages;
    std::set<std::vector<Byte>> pictures;
    size_t classes = 0;
    for (const QunlyxIde::TComponentPalette::TPage& page : palette.Pages()) {
        pages.emplace_back(page.Name, std::vector<String>{});
        for (const QunlyxIde::TComponentPalette::TItem& item : page.Items) {
            const String name = item.ComponentClass->ClassName();
            SCOPED_TRACE(name);
            pages.back().second.push_back(name);
            ++classes;
            EXPECT_EQ(item.BitmapName, UpperCase(name));
            ASSERT_NE(item.Bitmap, nullptr);
            EXPECT_EQ(item.Bitmap->Width(), 24);
            EXPECT_EQ(item.Bitmap->Height(), 24);
            const HINSTANCE module = FindClassHInstance(item.ComponentClass);
            EXPECT_NE(module, MainInstance()) << "the picture is the class library's, not the host's";
            const HRSRC found = FindResource(module, TResourceId::FromName(UpperCase(name)), RT_BITMAP);
            ASSERT_NE(found, nullptr);
            const std::span<const Byte> dib = LoadResource(module, found);
            pictures.emplace(dib.begin(), dib.end());
        }
    }
    const std::vector<std::pair<String, std::vector<String>>> expected = {
        {"Standard", {"TLabel", "TEdit", "TButton", "TCheckBox", "TComboBox", "TGroupBox", "TPanel"}},
        {"Additional", {"TBitBtn", "TSpeedButton", "TBevel"}},
        {"Win32", {"TPageControl"}},
        {"Data Access", {"TDataSource", "TTable", "TQuery"}}};
    EXPECT_EQ(pages, expected);
    EXPECT_EQ(pictures.size(), classes) << "two classes share a picture";
}

// Both design packages carry the same icon.
TEST_F(PaletteBitmaps, TheMainIconIsOne32By32SixteenColourImage) {
    THost& host = StartHost({"qunlyxdsgn", "qunlyxdbdsgn"});
    const auto iconOf = [&](const char* package) {
        const HINSTANCE module = ModuleOf(host, package);
        const HRSRC group = FindResourceEx(module, RT_GROUP_ICON, TResourceId::FromName("MAINICON"), Australian);
        if (!group) throw EResNotFound(String(package) + " has no MAINICON");
        const std::span<const Byte> dir = LoadResource(module, group);
        const HRSRC image = FindResourceEx(module, RT_ICON, WordAt(dir, 18), Australian);
        if (!image) throw EResNotFound(String(package) + " has no icon image");
        const std::span<const Byte> dib = LoadResource(module, image);
        return std::make_pair(std::vector<Byte>(dir.begin(), dir.end()), std::vector<Byte>(dib.begin(), dib.end()));
    };
    EXPECT_EQ(iconOf("qunlyxdbdsgn"), iconOf("qunlyxdsgn"));
    const HINSTANCE module = ModuleOf(host, "qunlyxdsgn");
    const HRSRC group = FindResourceEx(module, RT_GROUP_ICON, TResourceId::FromName("MAINICON"), Australian);
    ASSERT_NE(group, nullptr);
    const std::span<const Byte> dir = LoadResource(module, group);
    ASSERT_EQ(dir.size(), 6u + 14);
    EXPECT_EQ(WordAt(dir, 2), 1);  // an icon
    ASSERT_EQ(WordAt(dir, 4), 1);  // one image
    EXPECT_EQ(dir[6], 32);         // width
    EXPECT_EQ(dir[7], 32);         // height
    EXPECT_EQ(dir[8], 16);         // colours
    EXPECT_EQ(WordAt(dir, 12), 4);  // bits per pixel

    const HRSRC image = FindResourceEx(module, RT_ICON, WordAt(dir, 18), Australian);
    ASSERT_NE(image, nullptr);
    const std::span<const Byte> dib = LoadResource(module, image);
    EXPECT_EQ(DwordAt(dir, 14), dib.size());
    // The colour pixels and the transparency mask below them: twice the height.
    ASSERT_EQ(dib.size(), 40u + 64 + 16 * 32 + 4 * 32);
    EXPECT_EQ(DwordAt(dib, 4), 32u);
    EXPECT_EQ(DwordAt(dib, 8), 64u);
    EXPECT_EQ(WordAt(dib, 14), 4);
    EXPECT_EQ(DwordAt(dib, 16), 0u);
}

} // namespace
