/*
 * Feeds hand-built bitmap bytes to the DIB reader and checker, and pictures to the writer, then
 * compares pixels, stored bytes or error texts. A fixture holds the header fields, colour table
 * and stored rows apart; Bytes() joins them, WithFileHeader() puts a file header in front for
 * ReadBitmapFile, and PixelsOf() flattens the result for one comparison. Failure cases start from
 * a picture that reads well and damage it, so the expected message points at the damage. They also
 * check that a refused picture leaves the bitmap's earlier contents alone.
 */
#include "vcl/Dib.h"

#include "packages/Resources.h"
#include "rtl/ByteOrder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

// A bitmap resource written field by field, so a case can set any field to what it likes.
struct TDibFixture {
    Longint Width = 3;
    // The sign chooses the row order: a positive height stores the bottom row first, a negative
    // one the top row first.
    Longint Height = 2;
    Word BitCount = 4;
    Cardinal Compression = 0;
    // Written as it stands and not taken from Table, so a case can claim 17 entries while four are
    // stored.
    Cardinal ColorsUsed = 0;
    Cardinal HeaderSize = 40;
    std::vector<TColor> Table = {clBlack, clRed, clLime, clBlue};
    std::vector<std::vector<Byte>> Rows;  // the rows as stored, padding included

    // Lays out header, colour table and rows with no check of its own, so contradictory fields
    // reach the reader unchanged.
    std::vector<Byte> Bytes() const {
        std::vector<Byte> out;
        PutDword(out, HeaderSize);
        PutDword(out, static_cast<Cardinal>(Width));
        PutDword(out, static_cast<Cardinal>(Height));
        PutWord(out, 1);
        PutWord(out, BitCount);
        PutDword(out, Compression);
        // These three fields fill offsets 20 to 31, which puts ColorsUsed at offset 32, where the
        // header format has it.
        for (int i = 0; i < 3; ++i) PutDword(out, 0);
        PutDword(out, ColorsUsed);
        PutDword(out, 0);
        // The fields above come to 40 bytes. A HeaderSize of 12 cuts them back to 12, so the
        // colour table still follows directly after the length that the header claims.
        out.resize(HeaderSize, 0);
        for (TColor c : Table) {
            // A TColor keeps red in its low byte, while a table entry is stored blue, green, red,
            // zero. clRed, 0x0000FF, thus becomes 00 00 FF 00.
            out.push_back(static_cast<Byte>(c >> 16));
            out.push_back(static_cast<Byte>(c >> 8));
            out.push_back(static_cast<Byte>(c));
            out.push_back(0);
        }
        for (const auto& row : Rows) out.insert(out.end(), row.begin(), row.end());
        return out;
    }
};

// 3x2 at 4 bits: each row is two bytes of pixels and two of padding, the bottom row first.
TDibFixture FourBit() {
    TDibFixture f;
    f.ColorsUsed = 4;
    // The high half of a byte is the left pixel. The first stored row, 0x30 0x10, gives indexes 3,
    // 0, 1 (blue, black, red) and is the bottom one; 0x12 0x30 gives 1, 2, 3 for the top. Padding
    // of 0xEE would be index 14, past the table of 4, so a reader that took it for pixels would
    // fail.
    f.Rows = {{0x30, 0x10, 0xEE, 0xEE}, {0x12, 0x30, 0xEE, 0xEE}};
    return f;
}

// 5x2 at 8 bits, top-down: five bytes of pixels and three of padding a row.
TDibFixture EightBitTopDown() {
    TDibFixture f;
    f.Width = 5;
    // Negative, so the first of the Rows is y = 0 and the picture is still two rows high.
    f.Height = -2;
    f.BitCount = 8;
    f.ColorsUsed = 3;
    f.Table = {clWhite, clNavy, static_cast<TColor>(0x123456)};
    // The padding value 0xEE is index 238 here, far past the three colours, so reading it as a
    // pixel raises an error.
    f.Rows = {{0, 1, 2, 1, 0, 0xEE, 0xEE, 0xEE}, {2, 2, 0, 0, 1, 0xEE, 0xEE, 0xEE}};
    return f;
}

// Goes through the rows from the top and each row from the left, so pixel (x, y) lands at y *
// width + x whichever way the rows were stored.
std::vector<TColor> PixelsOf(const TBitmap& b) {
    std::vector<TColor> pixels;
    for (Longint y = 0; y < b.Height(); ++y)
        for (Longint x = 0; x < b.Width(); ++x) pixels.push_back(b.Pixel(x, y));
    return pixels;
}

// Puts the 14-byte file header before the DIB. offBits counts from the start of the file, not of
// the DIB, and is not checked here, so a case can pass a wrong one.
std::vector<Byte> WithFileHeader(const std::vector<Byte>& dib, Cardinal offBits) {
    std::vector<Byte> file = {'B', 'M'};
    PutDword(file, static_cast<Cardinal>(14 + dib.size()));
    PutDword(file, 0);
    PutDword(file, offBits);
    file.insert(file.end(), dib.begin(), dib.end());
    return file;
}

TEST(Dib, ReadsFourAndEightBitsInEitherRowOrder) {
    const TColor grey = static_cast<TColor>(0x123456);
    const struct {
        const char* name;
        TDibFixture fixture;
        Longint width, height;
        std::vector<TColor> pixels;  // top row first
    } cases[] = {
        {"4 bits, bottom-up", FourBit(), 3, 2, {clRed, clLime, clBlue, clBlue, clBlack, clRed}},
        {"8 bits, top-down", EightBitTopDown(), 5, 2, {clWhite, clNavy, grey, clNavy, clWhite, grey, grey, clWhite, clWhite, clNavy}},
    };
    // Both row orders must come out top row first, so the expected lists need no knowledge of how
    // a fixture stores its rows.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap b;
        ReadDib(c.fixture.Bytes(), "fixture", b);
        EXPECT_EQ(b.Width(), c.width);
        EXPECT_EQ(b.Height(), c.height);
        EXPECT_EQ(PixelsOf(b), c.pixels);
    }
}

TEST(Dib, AFileHeaderSaysWhereThePixelsStart) {
    std::vector<Byte> dib = FourBit().Bytes();
    // Two spare bytes between the colour table and the pixels, which only the offset explains.
    const size_t tableEnd = 40 + 4 * 4;
    // The table ends at 40 + 16 = 56 in the DIB. With the 14 bytes in front and the two spare
    // ones, the pixels start at 72 in the file; a reader that went by the table's end would start
    // at 70 and take 0xAB for pixels.
    dib.insert(dib.begin() + static_cast<std::ptrdiff_t>(tableEnd), {0xAB, 0xCD});
    TBitmap b;
    ReadBitmapFile(WithFileHeader(dib, static_cast<Cardinal>(14 + tableEnd + 2)), "fixture.bmp", b);
    EXPECT_EQ(PixelsOf(b), (std::vector<TColor>{clRed, clLime, clBlue, clBlue, clBlack, clRed}));
}

TEST(Dib, MalformedBitmapsNameWhatIsWrong) {
    // Applies one change to a fresh FourBit fixture, so no case sees the damage of another.
    const auto with = [](auto change) {
        TDibFixture f = FourBit();
        change(f);
        return f.Bytes();
    };
    // Takes the bytes by value, so shortening them leaves the shared good copy whole. That copy
    // has 40 + 16 + 8 = 64 bytes, and dropping one leaves 7 of the 8 pixel bytes.
    const auto cut = [](std::vector<Byte> bytes, size_t size) {
        bytes.resize(size);
        return bytes;
    };
    const std::vector<Byte> four = FourBit().Bytes();
    TDibFixture eight = EightBitTopDown();
    // The rows are top-down, so stored row 1, byte 3 is pixel (3, 1). Index 9 fits in 8 bits but
    // not in a table of 3.
    eight.Rows[1][3] = 9;
    const std::vector<Byte> eightBad = eight.Bytes();
    const struct {
        const char* name;
        std::vector<Byte> bytes;
        const char* message;
    } cases[] = {
        {"no header", cut(four, 3), "fixture: truncated: 3 bytes cannot hold a bitmap header"},
        {"header cut", cut(four, 39), "fixture: truncated: the 40-byte bitmap header runs past the end of the 39 bytes"},
        {"core header", with([](TDibFixture& f) { f.HeaderSize = 12; }), "a bitmap header of 12 bytes is not supported"},
        {"table cut", cut(four, 50), "truncated: the colour table of 4 entries runs past the end of the 50 bytes"},
        {"pixels cut", cut(four, four.size() - 1), "truncated: 3x2 pixels at 4 bits need 8 bytes, 7 are there"},
        {"RLE4", with([](TDibFixture& f) { f.Compression = 2; }), "compression 2 (BI_RLE4) is not supported"},
        {"RLE8", with([](TDibFixture& f) { f.Compression = 1; }), "compression 1 (BI_RLE8) is not supported"},
        {"24 bits", with([](TDibFixture& f) { f.BitCount = 24; }), "24 bits per pixel are not supported (only 4 and 8)"},
        {"1 bit", with([](TDibFixture& f) { f.BitCount = 1; }), "1 bits per pixel are not supported"},
        {"no width", with([](TDibFixture& f) { f.Width = 0; }), "0x2 is not a size a bitmap can have"},
        {"huge", with([](TDibFixture& f) { f.Width = 0x7FFFFFFF; f.Height = -0x7FFFFFFF; }), "is not a size a bitmap can have"},
        {"long table", with([](TDibFixture& f) { f.ColorsUsed = 17; }), "a colour table of 17 entries is too long for 4 bits per pixel"},
        {"index past the table", with([](TDibFixture& f) { f.Rows[0][0] = 0x70; }), "pixel (0, 1) is colour 7 of a table of 4"},
        {"the odd last pixel past the table", with([](TDibFixture& f) { f.Rows[0][1] = 0x50; }), "pixel (2, 1) is colour 5 of a table of 4"},
        // Rows are read in the order they are stored: the bottom one is named.
        {"the first of two bad rows", with([](TDibFixture& f) { f.Rows[1][0] = 0xF0; f.Rows[0][0] = 0x90; }),
         "pixel (0, 1) is colour 9 of a table of 4"},
        {"8 bits past the table", eightBad, "pixel (3, 1) is colour 9 of a table of 3"},
    };
    // Reading and checking get the same bytes and must complain in the same words, so the two
    // cannot drift apart unnoticed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from a one-pixel picture rather than an empty one, because an overwritten or
        // cleared bitmap would then show.
        TBitmap b(1, 1, clAqua);
        try {
            ReadDib(c.bytes, "fixture", b);
            ADD_FAILURE() << "read";
        } catch (const EInvalidGraphic& e) {
            // Looks for a part of the message, so a case may give just the words that matter to
            // it.
            EXPECT_NE(e.Message().find(c.message), String::npos) << e.Message();
        }
        EXPECT_EQ(PixelsOf(b), std::vector<TColor>{clAqua});  // a failed read leaves the picture
        try {
            CheckDib(c.bytes, "fixture");
            ADD_FAILURE() << "checked";
        } catch (const EInvalidGraphic& e) {
            EXPECT_NE(e.Message().find(c.message), String::npos) << e.Message();
        }
    }
}

TEST(Dib, CheckingAcceptsWhatReadingReads) {
    // Padding is no pixel, whatever its bits say: the half byte after an odd row's last pixel too.
    TDibFixture f = FourBit();
    // The high half stays 1, the row's third pixel; the low half becomes 15, which the table of 4
    // lacks. It belongs to no pixel in a row of 3, so it must not be checked against the table.
    f.Rows[0][1] = 0x1F;
    f.Rows[0][3] = 0xFF;
    const std::vector<Byte> padded = f.Bytes();
    // Padding that the reader ignores must be ignored by the checker as well, or it would refuse
    // bitmaps that can be read.
    for (const std::vector<Byte>& bytes : {FourBit().Bytes(), EightBitTopDown().Bytes(), padded}) {
        EXPECT_NO_THROW(CheckDib(bytes, "fixture"));
        TBitmap b;
        EXPECT_NO_THROW(ReadDib(bytes, "fixture", b));
    }
}

TEST(Dib, ABitmapTakesAWholePictureOfItsSizeOnly) {
    TBitmap b(1, 1, clAqua);
    // The new size comes with the pixels: the bitmap goes from 1x1 to 2x1 in one call.
    b.SetPixels(2, 1, {clRed, clBlue});
    EXPECT_EQ(b.Width(), 2);
    EXPECT_EQ(PixelsOf(b), (std::vector<TColor>{clRed, clBlue}));
    const struct {
        Longint width, height;
        size_t count;
        const char* message;
    } cases[] = {
        {2, 2, 3, "3 pixels do not make a 2x2 bitmap (4 do)"},
        {-1, 2, 0, "-1x2 is not a size a bitmap can have"},
    };
    for (const auto& c : cases) {
        try {
            // The count is given apart from the size, so it can disagree with it: 3 pixels for
            // 2x2, where 4 are needed. The width of -1 comes with no pixels and must be refused
            // for its size.
            b.SetPixels(c.width, c.height, std::vector<TColor>(c.count, clLime));
            ADD_FAILURE() << "taken";
        } catch (const ERangeError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        // The refused call must change neither the size nor the pixels that the earlier call set.
        EXPECT_EQ(PixelsOf(b), (std::vector<TColor>{clRed, clBlue}));
    }
}

TEST(Dib, MalformedFileHeadersNameWhatIsWrong) {
    const std::vector<Byte> dib = FourBit().Bytes();
    // Offset 70 is the right one, 14 + 40 + 16, so the changed first letter is the only thing
    // wrong.
    std::vector<Byte> gif = WithFileHeader(dib, 70);
    gif[0] = 'G';
    const struct {
        const char* name;
        std::vector<Byte> bytes;
        const char* message;
    } cases[] = {
        {"not BM", gif, "x.bmp: not a bitmap file"},
        {"short", {'B', 'M', 0, 0}, "x.bmp: truncated: 4 bytes cannot hold a bitmap file header"},
        {"offset in the file header", WithFileHeader(dib, 4), "the pixels' offset 4 lies inside the file header"},
        {"offset in the colour table", WithFileHeader(dib, 60), "the pixels' offset 60 lies outside the bytes after the colour table (70 to 78)"},
        {"offset past the end", WithFileHeader(dib, 0xFFFFFFF0), "lies outside the bytes after the colour table"},
    };
    // The DIB has 64 bytes and the file 78, so an offset may lie from 70 to 78. The largest case,
    // 0xFFFFFFF0, would wrap round if a length were added to it in 32 bits.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap b;
        try {
            ReadBitmapFile(c.bytes, "x.bmp", b);
            ADD_FAILURE() << "read";
        } catch (const EInvalidGraphic& e) {
            EXPECT_NE(e.Message().find(c.message), String::npos) << e.Message();
        }
    }
}

TEST(Dib, WritesFourBitsWithTheStandardColoursAndReadsThemBack) {
    TBitmap picture;
    // Uses all 16 standard colours at least once, and 7 pixels a row, so the last byte of each row
    // holds one pixel and half a byte of padding.
    picture.LoadFromArt({"kmgonpt", "sdrlybf", "aw.kkkk"},
                        {{'k', clBlack}, {'m', clMaroon}, {'g', clGreen}, {'o', clOlive}, {'n', clNavy}, {'p', clPurple},
                         {'t', clTeal}, {'s', clSilver}, {'d', clGray}, {'r', clRed}, {'l', clLime}, {'y', clYellow},
                         {'b', clBlue}, {'f', clFuchsia}, {'a', clAqua}, {'w', clWhite}, {'.', clSilver}});
    const std::vector<Byte> file = WriteBitmapFile4(picture);
    ASSERT_EQ(file.size(), 14u + 40 + 64 + 3 * 4);  // 7 pixels at 4 bits pad to 4 bytes a row
    EXPECT_EQ(file[14 + 14], 4);  // bits per pixel
    // An entry has 4 bytes with red at offset 2, so entry 9 has its red byte at 4 * 9 + 2 = 38
    // within the table.
    EXPECT_EQ(file[14 + 40 + 4 * 9 + 2], 0xFF);  // entry 9 is red
    // Aqua is index 14 and white 15, and the left pixel takes the high half: 0xEF.
    EXPECT_EQ(file[14 + 40 + 64], 0xEF);  // bottom row first: aqua, white

    // The process id in the name keeps test processes that run at the same time off each other's
    // file.
    const auto temp = std::filesystem::temp_directory_path() / ("vcl40-dib-" + std::to_string(getpid()) + ".bmp");
    TMemoryStream(file).SaveToFile(temp);
    TBitmap fromFile;
    fromFile.LoadFromFile(temp);
    std::filesystem::remove(temp);
    EXPECT_TRUE(fromFile == picture);

    TMemoryStream stream(file);
    TBitmap fromStream;
    fromStream.LoadFromStream(stream);
    EXPECT_TRUE(fromStream == picture);

    // Done last, since the comparisons above need the picture as it was written. One colour
    // outside the standard 16 must stop the write and not be replaced by a near one.
    picture.SetPixel(3, 1, static_cast<TColor>(0x010203));
    try {
        WriteDib4(picture);
        ADD_FAILURE() << "written";
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.Message(), "Pixel (3, 1): $00010203 is not one of the 16 standard colours");
    }
}

TEST(Dib, AMissingBitmapResourceIsNamed) {
    TBitmap b;
    try {
        // The name is one that the program has no resource for; the message must quote it
        // unchanged.
        b.LoadFromResourceName(MainInstance(), "TQUNNothing");
        ADD_FAILURE() << "loaded";
    } catch (const EResNotFound& e) {
        EXPECT_EQ(e.Message(), "Resource TQUNNothing not found");
    }
}

} // namespace
