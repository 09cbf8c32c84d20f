/*
 * Checks the pictures that the button kinds bring along, and the bitmap operations behind them.
 * The button tests set a kind and then count coloured pixels in the resulting glyph; the last test
 * works on a bitmap directly and covers its bounds, resizing and loading.
 */
#include "vcl/Buttons.h"

#include <gtest/gtest.h>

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
