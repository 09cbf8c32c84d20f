#include "IdeFixture.h"
#include "ComponentPalette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

using namespace QunlyxIde;

namespace {

using ComponentPalette = IdeTest;

TEST_F(ComponentPalette, EachClassShowsTheBitmapItsPackageCarries) {
    THost host(DefaultPackageDir());
    host.Packages().Load("qunlyxdsgn");
    const TComponentPalette palette(host.Registry(), host.Packages());
    const std::vector<TPalettePage> registered = host.Registry().Palette();
    ASSERT_EQ(palette.Pages().size(), registered.size());
    for (size_t p = 0; p < registered.size(); ++p) {
        const TComponentPalette::TPage& page = palette.Pages()[p];
        EXPECT_EQ(page.Name, registered[p].Name);
        ASSERT_EQ(page.Items.size(), registered[p].Classes.size());
        for (size_t i = 0; i < page.Items.size(); ++i) {
            const TComponentPalette::TItem& item = page.Items[i];
            SCOPED_TRACE(item.ComponentClass->ClassName());
            EXPECT_EQ(item.ComponentClass, registered[p].Classes[i]);
            EXPECT_EQ(item.BitmapName, UpperCase(item.ComponentClass->ClassName()));
            ASSERT_TRUE(item.Bitmap);
            EXPECT_EQ(item.Bitmap->Width(), 24);
            EXPECT_EQ(item.Bitmap->Height(), 24);
        }
    }
    // Each picture is drawn on the button face, whatever it shows.
    EXPECT_EQ(palette.Pages()[0].Items[0].Bitmap->Pixel(0, 0), clSilver);
}

TEST_F(ComponentPalette, JsonListsEachPagesBitmapsInTheOrderOfItsClasses) {
    THost host(DefaultPackageDir());
    host.Packages().Load("qunlyxdsgn");
    const TComponentClass mine[] = {&TComponent::Class()};
    const int tag = 0;
    host.Registry().AddComponents("Mine", mine, 0, &tag);  // made by no package: no bitmap to find

    std::ostringstream json;
    host.PrintPalette(json, true);
    String expected = "[";
    for (const TPalettePage& page : host.Registry().Palette()) {
        String classes, bitmaps;
        for (TClass c : page.Classes) {
            const String sep = classes.empty() ? "" : ", ";
            classes += sep + "\"" + c->ClassName() + "\"";
            bitmaps += sep + (c == mine[0] ? String("null") : "\"" + UpperCase(c->ClassName()) + "\"");
        }
        expected += String(expected.size() > 1 ? ", " : "") + "{\"page\": \"" + page.Name + "\", \"classes\": [" + classes +
                    "], \"bitmaps\": [" + bitmaps + "]}";
    }
    EXPECT_EQ(json.str(), expected + "]\n");
    EXPECT_NE(json.str().find("{\"page\": \"QUNLYXNV\", \"classes\": [\"TQUNGlobalSettings\", \"TQUNDescStats\", "
                              "\"TQUNCalculator\"], \"bitmaps\": [\"TQUNGLOBALSETTINGS\", \"TQUNDESCSTATS\", \"TQUNCALCULATOR\"]}"),
              String::npos);
    EXPECT_NE(json.str().find("{\"page\": \"Mine\", \"classes\": [\"TComponent\"], \"bitmaps\": [null]}"), String::npos);

    std::ostringstream text;
    host.PrintPalette(text, false);
    EXPECT_NE(text.str().find("Mine (1)\n  TComponent  (no bitmap)\n"), String::npos) << text.str();
    EXPECT_NE(text.str().find("QUNLYXNV (3)\n  TQUNGlobalSettings\n"), String::npos);
    host.Registry().RemoveOwnedBy(&tag);
}

// A listing checks every picture as the palette reads it, and keeps none of them.
TEST_F(ComponentPalette, AListingChecksEachBitmapAndKeepsNone) {
    THost host(DefaultPackageDir());
    host.Packages().Load("qunlyxdsgn");
    const TComponentPalette kept(host.Registry(), host.Packages());
    const TComponentPalette checked(host.Registry(), host.Packages(), TPaletteBitmaps::CheckOnly);
    ASSERT_EQ(checked.Pages().size(), kept.Pages().size());
    for (size_t p = 0; p < kept.Pages().size(); ++p) {
        ASSERT_EQ(checked.Pages()[p].Items.size(), kept.Pages()[p].Items.size());
        for (size_t i = 0; i < kept.Pages()[p].Items.size(); ++i) {
            const TComponentPalette::TItem& item = checked.Pages()[p].Items[i];
            EXPECT_EQ(item.ComponentClass, kept.Pages()[p].Items[i].ComponentClass);
            EXPECT_EQ(item.BitmapName, kept.Pages()[p].Items[i].BitmapName);
            EXPECT_FALSE(item.Bitmap);
        }
    }
}

// A design package whose first palette bitmap claims 5 bits per pixel, beside the real packages
// it requires.
TEST_F(ComponentPalette, ABitmapThatCannotBeReadIsAnErrorWhetherKeptOrChecked) {
    const std::filesystem::path real = DefaultPackageDir();
    for (const char* name : {"libvcl40.so", "libqunlyxrt.so"})
        std::filesystem::create_symlink(real / name, Folder / name);
    TMemoryStream package;
    package.LoadFromFile((real / "libqunlyxdsgn.so").string());
    std::vector<Byte> bytes = package.Bytes();
    // The 40-byte header of a 24x24 picture, one plane, 4 bits per pixel.
    const Byte header[] = {40, 0, 0, 0, 24, 0, 0, 0, 24, 0, 0, 0, 1, 0, 4, 0};
    const auto at = std::search(bytes.begin(), bytes.end(), std::begin(header), std::end(header));
    ASSERT_NE(at, bytes.end());
    at[14] = 5;
    TMemoryStream(std::move(bytes)).SaveToFile((Folder / "libqunlyxdsgn.so").string());

    THost host(Folder.string());
    host.Packages().Load("qunlyxdsgn");
    for (const TPaletteBitmaps mode : {TPaletteBitmaps::Keep, TPaletteBitmaps::CheckOnly}) {
        try {
            const TComponentPalette palette(host.Registry(), host.Packages(), mode);
            ADD_FAILURE() << "read";
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.Message().rfind("Bitmap resource T", 0), 0u) << e.Message();
            EXPECT_NE(e.Message().find("5 bits per pixel are not supported"), String::npos) << e.Message();
        }
    }
    const TResult listed = Ide({"--package-dir", Folder.string(), "--packages", "qunlyxdsgn", "palette"});
    EXPECT_EQ(listed.Code, 1);
    EXPECT_NE(listed.Err.find("5 bits per pixel are not supported"), String::npos) << listed.Err;
}

} // namespace
