#include "IdeFixture.h"
#include "ComponentPalette.h"

#include <gtest/gtest.h>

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

} // namespace
