#include "vcl/Buttons.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// Counts over the full height, in the columns from fromX up to but not including toX. That way 0,
// 18 and 18, 36 split a glyph into its two images without overlap.
int CountOf(const TBitmap& b, TColor color, Longint fromX, Longint toX) {
    int n = 0;
    for (Longint y = 0; y < b.Height(); ++y)
        for (Longint x = fromX; x < toX; ++x) n += b.Pixel(x, y) == color;
    return n;
}

TEST(BitBtnGlyph, EachKindBringsItsPictureAndADisabledOne) {
    const struct {
        TBitBtnKind kind;
        TColor color;
    } cases[] = {{bkOK, clGreen}, {bkYes, clGreen}, {bkAll, clGreen}, {bkCancel, clRed}, {bkNo, clRed},
                 {bkAbort, clRed}, {bkHelp, clNavy}, {bkClose, clOlive}, {bkRetry, clGreen}, {bkIgnore, clBlack}};
    for (const auto& c : cases) {
        SCOPED_TRACE(GetEnumName(TypeInfo<TBitBtnKind>(), c.kind));
        TBitBtn button(nullptr);
        button.SetKind(c.kind);
        const TBitmap& glyph = button.Glyph();
        // Two images of 18 by 18 side by side, the normal one on the left.
        ASSERT_EQ(glyph.Width(), 36);
        ASSERT_EQ(glyph.Height(), 18);
        EXPECT_EQ(button.NumGlyphs(), 2);
        const int drawn = CountOf(glyph, c.color, 0, 18);
        EXPECT_GT(drawn, 10);
        // Of the 324 pixels in the right half, those that are not transparent must be grey, so no
        // colour of the normal image is left over.
        EXPECT_EQ(CountOf(glyph, clGray, 18, 36), 18 * 18 - CountOf(glyph, clNone, 18, 36));  // the disabled image
        EXPECT_EQ(glyph.Pixel(0, 17), clNone);  // the corner is the transparent background
    }
}

// FNV-1a over the pixels, row by row, each colour's four bytes low byte first.
std::uint64_t PixelSum(const TBitmap& b) {
    std::uint64_t h = 14695981039346656037ull;
    for (Longint y = 0; y < b.Height(); ++y)
        for (Longint x = 0; x < b.Width(); ++x) {
            const auto c = static_cast<std::uint32_t>(b.Pixel(x, y));
            for (int i = 0; i < 4; ++i) {
                h ^= (c >> (8 * i)) & 0xFF;
                h *= 1099511628211ull;
            }
        }
    return h;
}

// The sums of the glyphs as the class library drew them from pictures in its code, before they
// became bitmap resources: the resources must give the very same pixels.
TEST(BitBtnGlyph, EachKindHasThePixelsItAlwaysHad) {
    const struct {
        TBitBtnKind kind;
        std::uint64_t sum;
    } cases[] = {{bkOK, 0x7b290689b730e1dd},    {bkCancel, 0x9ab4568c0a21e1c5}, {bkHelp, 0x1f06779749cd17f5},
                 {bkYes, 0x7b290689b730e1dd},   {bkNo, 0x9ab4568c0a21e1c5},     {bkClose, 0x4fac23a54c967985},
                 {bkAbort, 0x9ab4568c0a21e1c5}, {bkRetry, 0x1b2ffc1c533ca40d},  {bkIgnore, 0x007f494e05133345},
                 {bkAll, 0x8e7dad7d969bc4c5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(GetEnumName(TypeInfo<TBitBtnKind>(), c.kind));
        TBitBtn button(nullptr);
        button.SetKind(c.kind);
        EXPECT_EQ(PixelSum(button.Glyph()), c.sum);
    }
}

std::vector<String> TextLines(const String& file) {
    std::ifstream in(file);
    EXPECT_TRUE(in) << file;
    std::vector<String> lines;
    for (String line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') lines.push_back(line);
    return lines;
}

// The up image is the picture in the source tree, its background (the lower-left pixel's
// character) transparent; the disabled image is grey where the picture is drawn.
TEST(BitBtnGlyph, EachKindShowsItsPictureFromTheSourceTree) {
    const String folder = String(QUNLYX_SOURCE_DIR) + "/platform/vcl/glyphs/";
    std::map<char, TColor> legend;
    for (const String& line : TextLines(folder + "legend.txt")) {
        std::istringstream words(line.substr(1));
        String color;
        words >> color;
        legend[line[0]] = StringToColor(color);
    }
    const struct {
        TBitBtnKind kind;
        const char* picture;
    } cases[] = {{bkOK, "BBOK"},       {bkYes, "BBOK"},       {bkAll, "BBALL"},     {bkCancel, "BBCANCEL"},
                 {bkNo, "BBCANCEL"},   {bkAbort, "BBCANCEL"}, {bkHelp, "BBHELP"},   {bkClose, "BBCLOSE"},
                 {bkRetry, "BBRETRY"}, {bkIgnore, "BBIGNORE"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        const std::vector<String> rows = TextLines(folder + c.picture + ".art");
        ASSERT_EQ(rows.size(), 18u);
        const char background = rows.back()[0];
        TBitBtn button(nullptr);
        button.SetKind(c.kind);
        const TBitmap& glyph = button.Glyph();
        ASSERT_EQ(glyph.Width(), 36);
        ASSERT_EQ(glyph.Height(), 18);
        for (Longint y = 0; y < 18; ++y)
            for (Longint x = 0; x < 18; ++x) {
                const char ch = rows[static_cast<size_t>(y)].at(static_cast<size_t>(x));
                ASSERT_TRUE(legend.count(ch)) << ch;
                const TColor up = ch == background ? clNone : legend[ch];
                ASSERT_EQ(glyph.Pixel(x, y), up) << "at " << x << "," << y;
                ASSERT_EQ(glyph.Pixel(18 + x, y), up == clNone ? clNone : clGray) << "at " << 18 + x << "," << y;
            }
    }
}

TEST(BitBtnGlyph, ACustomButtonKeepsTheGlyphItWasGiven) {
    TBitBtn button(nullptr);
    EXPECT_TRUE(button.Glyph().Empty());
    TBitmap mine(4, 3, clRed);
    button.SetGlyph(mine);
    button.SetKind(bkCustom);
    EXPECT_TRUE(button.Glyph() == mine);
    // A standard kind replaces even a picture that was assigned by hand.
    button.SetKind(bkOK);
    EXPECT_FALSE(button.Glyph() == mine);
}

TEST(Bitmap, PixelsOutsideAreNamedErrors) {
    TBitmap b(2, 2, clWhite);
    b.SetPixel(1, 1, clBlack);
    EXPECT_EQ(b.Pixel(1, 1), clBlack);
    EXPECT_THROW(b.Pixel(2, 0), ERangeError);
    EXPECT_THROW(b.SetPixel(-1, 0, clBlack), ERangeError);
    // Resizing keeps the pixels that still fit, and the new column is filled with clNone.
    b.SetSize(3, 1);
    EXPECT_EQ(b.Pixel(0, 0), clWhite);
    EXPECT_EQ(b.Pixel(2, 0), clNone);
    EXPECT_THROW(b.SetSize(-1, 2), ERangeError);
    // The first picture has rows of unequal length, the second a letter without a colour.
    EXPECT_THROW(b.LoadFromArt({"ab", "a"}, {{'a', clRed}, {'b', clBlue}}), EInvalidOperation);
    EXPECT_THROW(b.LoadFromArt({"ax"}, {{'a', clRed}}), EInvalidOperation);
    EXPECT_EQ(b.Width(), 3);  // a failed load leaves the picture as it was
}

} // namespace
