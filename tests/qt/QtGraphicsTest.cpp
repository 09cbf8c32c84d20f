// The class library's colours, fonts, captions and glyphs as the Qt widget set shows them.
#include "QtFixture.h"
#include "qt/QtGraphics.h"

#include <QFontDatabase>
#include <QFontInfo>

using namespace QtGraphics;

namespace {


// System colours are looked up in the palette passed in, so each expected name is one set just
// above. Other colours are split into bytes, red lowest: 0x00336699 has red 0x99, green 0x66 and
// blue 0x33, which Qt names #996633.
TEST(QtGraphics, SystemColoursComeFromThePaletteAndOthersAreBlueGreenRed) {
    QPalette palette;
    palette.setColor(QPalette::Button, QColor("#101010"));
    palette.setColor(QPalette::ToolTipBase, QColor("#202020"));
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor("#303030"));
    palette.setColor(QPalette::Base, QColor("#404040"));
    const struct { TColor color; const char* expected; } cases[] = {
        {clBtnFace, "#101010"}, {clInfoBk, "#202020"}, {clHighlight, "#303030"}, {clWindow, "#404040"},
        {clRed, "#ff0000"},     {TColor(0x00336699), "#996633"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(ToQColor(c.color, palette).name().toStdString(), c.expected);
    }
    // clNone stands for no colour, so it must give an invalid QColor rather than black.
    EXPECT_FALSE(ToQColor(clNone, palette).isValid());
}

// A negative height is a character height in pixels, so -13 must come out as pixel size 13. The
// family is checked against the fonts Qt finds, because which face replaces a missing one depends
// on the machine.
TEST(QtGraphics, AFaceThatIsNotInstalledBecomesAnInstalledSansFaceOfTheSameHeight) {
    const struct { const char* name; Longint height; bool bold; int pixels; } cases[] = {
        {"MS Sans Serif", -11, false, 11}, {"MS Sans Serif", -13, true, 13}, {"No Such Face At All", -16, true, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TFont font;
        font.SetName(c.name);
        font.SetHeight(c.height);
        if (c.bold) font.SetStyle(TFontStyles{fsBold});
        const QFont q = ToQFont(font);
        EXPECT_TRUE(QFontDatabase::hasFamily(q.family())) << q.family().toStdString();
        EXPECT_EQ(q.pixelSize(), c.pixels);
        EXPECT_EQ(q.bold(), c.bold);
    }
    // Debian's fonts-liberation is what build.sh installs: metric-compatible with Arial.
    if (QFontDatabase::hasFamily("Liberation Sans")) {
        EXPECT_EQ(FontFamily("MS Sans Serif"), QString("Liberation Sans"));
    }
}

// Qt marks accelerators with the same ampersand, so with true the text passes unchanged. With
// false each ampersand is doubled, since Qt would otherwise swallow it and underline the next
// character.
TEST(QtGraphics, CaptionsKeepTheirAcceleratorsOrShowEveryAmpersand) {
    EXPECT_EQ(MnemonicText("Abo&ut && more", true), QString("Abo&ut && more"));
    EXPECT_EQ(MnemonicText("Routines & Components", false), QString("Routines && Components"));
}

TEST(QtGraphics, AGlyphIsItsFirstImageWithTheBottomLeftColourTransparent) {
    // Two images share the four columns, so each is 2 by 2. Pixel (0, 1) is left at the white
    // fill, which makes white the transparent colour.
    TBitmap glyph(4, 2, clWhite);
    glyph.SetPixel(0, 0, clRed);
    glyph.SetPixel(1, 0, clNone);
    glyph.SetPixel(2, 0, clBlue);  // the second image: not shown
    const QImage image = ToQImage(glyph, 2);
    ASSERT_EQ(image.size(), QSize(2, 2));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(1, 0).alpha(), 0);
    EXPECT_EQ(image.pixelColor(0, 1).alpha(), 0);  // white, as the bottom-left pixel
}

} // namespace
