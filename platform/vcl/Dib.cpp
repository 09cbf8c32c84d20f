/*
 * Converts between the bytes of a Windows bitmap and the pixels of a TBitmap. Reading, from a
 * resource or a file, ends in ReadInfo, which checks header, colour table and pixel range in that
 * order before it looks at a pixel. The bitmap is filled in its last step, so rejected bytes leave
 * the target as it was. Writing goes the other way: WriteDib4 turns each pixel into an index of
 * StandardColors, and WriteBitmapFile4 puts a file header in front of the result.
 */
#include "vcl/Dib.h"

#include "rtl/ByteOrder.h"

#include <algorithm>
#include <optional>

const std::array<TColor, 16> StandardColors = {clBlack, clMaroon, clGreen, clOlive, clNavy, clPurple, clTeal, clSilver,
                                               clGray,  clRed,    clLime,  clYellow, clBlue, clFuchsia, clAqua, clWhite};

namespace {

constexpr size_t FileHeaderSize = 14;
// The smallest header ReadInfo accepts and the one WriteDib4 writes. When reading, the colour
// table starts after the size the header declares, which may be larger.
constexpr size_t InfoHeaderSize = 40;
// Past this the picture could not be a TBitmap anyway; checking first keeps a hostile
// header from asking for gigabytes.
constexpr Int64 MaxPixels = Int64(1) << 26;

String CompressionName(Cardinal compression) {
    switch (compression) {
        case 1: return "BI_RLE8";
        case 2: return "BI_RLE4";
        case 3: return "BI_BITFIELDS";
        case 4: return "BI_JPEG";
        case 5: return "BI_PNG";
        default: return "unknown";
    }
}

// Rounds the row's bits up to whole 32-bit units. Five pixels at 4 bits are 20 bits, (20 + 31) /
// 32 = 1 unit, so 4 bytes; nine pixels are 36 bits and take 8 bytes.
Int64 RowBytes(Int64 width, int bitCount) { return (width * bitCount + 31) / 32 * 4; }

// Reads the information header at the start of Bytes; the pixels start at BitsOffset when given,
// else right after the colour table. Offsets in messages count from Base bytes before Bytes,
// so that they are offsets in the file the reader was given. Without a Bitmap every check is
// made and no picture is built.
void ReadInfo(std::span<const Byte> bytes, std::optional<size_t> bitsOffset, size_t base, const String& where, TBitmap* bitmap) {
    // Leaves by exception, so each check below may rely on those before it.
    const auto fail = [&](const String& what) -> void { throw EInvalidGraphic(where + ": " + what); };
    if (bytes.size() < 4) fail("truncated: " + IntToStr(static_cast<Int64>(bytes.size())) + " bytes cannot hold a bitmap header");
    const Cardinal headerSize = DwordAt(bytes, 0);
    if (headerSize < InfoHeaderSize)
        fail("a bitmap header of " + IntToStr(headerSize) + " bytes is not supported (only the 40-byte header and its successors)");
    // From here on at least 40 bytes are known to be present, which covers the fixed-offset reads
    // that follow.
    if (headerSize > bytes.size())
        fail("truncated: the " + IntToStr(headerSize) + "-byte bitmap header runs past the end of the " +
             IntToStr(static_cast<Int64>(bytes.size())) + " bytes");
    const auto width = static_cast<Longint>(DwordAt(bytes, 4));
    const auto height = static_cast<Longint>(DwordAt(bytes, 8));
    const Word planes = WordAt(bytes, 12);
    const Word bitCount = WordAt(bytes, 14);
    const Cardinal compression = DwordAt(bytes, 16);
    const Cardinal colorsUsed = DwordAt(bytes, 32);

    if (planes != 1) fail(IntToStr(planes) + " colour planes are not supported (only 1)");
    if (bitCount != 4 && bitCount != 8) fail(IntToStr(bitCount) + " bits per pixel are not supported (only 4 and 8)");
    if (compression != 0)
        fail("compression " + IntToStr(compression) + " (" + CompressionName(compression) + ") is not supported (only uncompressed, BI_RGB)");
    // Widened before it is negated, because the lowest Longint has no positive counterpart in 32
    // bits.
    const Int64 rows = height < 0 ? -static_cast<Int64>(height) : height;
    // Both factors are at most 2^31 here, so the product cannot overflow Int64.
    if (width <= 0 || rows == 0 || width * rows > MaxPixels)
        fail(IntToStr(width) + "x" + IntToStr(height) + " is not a size a bitmap can have");
    const Cardinal tableLimit = Cardinal(1) << bitCount;
    if (colorsUsed > tableLimit)
        fail("a colour table of " + IntToStr(colorsUsed) + " entries is too long for " + IntToStr(bitCount) + " bits per pixel");
    // A count of zero stands for the full table: 16 entries at 4 bits, 256 at 8 bits.
    const Cardinal colors = colorsUsed ? colorsUsed : tableLimit;

    const size_t tableEnd = headerSize + 4 * size_t(colors);
    if (tableEnd > bytes.size())
        fail("truncated: the colour table of " + IntToStr(colors) + " entries runs past the end of the " +
             IntToStr(static_cast<Int64>(bytes.size())) + " bytes");

    // A gap between table and pixels is accepted, an overlap is not. An offset equal to the size
    // passes this check but fails the next one, as a row needs at least 4 bytes.
    const size_t bits = bitsOffset.value_or(tableEnd);
    if (bits < tableEnd || bits > bytes.size())
        fail("the pixels' offset " + IntToStr(static_cast<Int64>(base + bits)) + " lies outside the bytes after the colour table (" +
             IntToStr(static_cast<Int64>(base + tableEnd)) + " to " + IntToStr(static_cast<Int64>(base + bytes.size())) + ")");
    const Int64 stride = RowBytes(width, bitCount);
    // The padding of the last row must be present too: 5x3 pixels at 4 bits need 3 rows of 4
    // bytes, 12 in all.
    const Int64 needed = stride * rows;
    const auto present = static_cast<Int64>(bytes.size() - bits);
    if (needed > present)
        fail("truncated: " + IntToStr(width) + "x" + IntToStr(rows) + " pixels at " + IntToStr(bitCount) + " bits need " +
             IntToStr(needed) + " bytes, " + IntToStr(present) + " are there");

    // Maps a stored row to its row in the picture, counted from the top. Of three bottom-up rows,
    // stored row 0 is picture row 2.
    const auto rowOf = [&](Int64 row) { return static_cast<Longint>(height < 0 ? row : rows - 1 - row); };
    // At 4 bits the high half of a byte is the left pixel: 0x3A holds index 3 at even x and index
    // 10 at the next.
    const auto indexAt = [&](size_t start, Longint x) {
        return bitCount == 8 ? bytes[start + static_cast<size_t>(x)]
                             : static_cast<Byte>((bytes[start + static_cast<size_t>(x / 2)] >> (x % 2 ? 0 : 4)) & 0x0F);
    };
    // Throws for the first pixel in the row whose index is outside the table, and returns if there
    // is none.
    const auto badPixel = [&](size_t start, Int64 row) {
        for (Longint x = 0; x < width; ++x)
            if (const Byte index = indexAt(start, x); index >= colors)
                fail("pixel (" + IntToStr(x) + ", " + IntToStr(rowOf(row)) + ") is colour " + IntToStr(index) + " of a table of " +
                     IntToStr(colors));
    };
    // A full table has an entry for every index the bits can hold: no pixel can be out of it.
    const bool anyIndexFits = colors == tableLimit;
    if (!bitmap) {
        // Rows are walked in stored order, as in the decoding below, so both report the same
        // pixel.
        if (!anyIndexFits)
            for (Int64 row = 0; row < rows; ++row) badPixel(bits + static_cast<size_t>(row * stride), row);
        return;
    }

    // The whole table, so that the decoding below can look any index up before it checks it.
    std::array<TColor, 256> table{};
    for (size_t i = 0; i < colors; ++i) {
        const size_t at = headerSize + 4 * i;
        // The entry is stored blue, green, red, while TColor keeps red in its low byte: bytes 10
        // 20 30 (hex) become 0x102030. The fourth byte is ignored.
        table[i] = static_cast<TColor>(bytes[at + 2] | bytes[at + 1] << 8 | bytes[at] << 16);
    }
    std::vector<TColor> pixels(static_cast<size_t>(width) * static_cast<size_t>(rows));
    for (Int64 row = 0; row < rows; ++row) {
        const size_t start = bits + static_cast<size_t>(row * stride);
        const Byte* in = bytes.data() + start;
        TColor* out = pixels.data() + static_cast<size_t>(rowOf(row)) * static_cast<size_t>(width);
        // Tracking the row's highest index allows one test per row instead of one per pixel;
        // badPixel searches for the position only after that test has failed.
        Byte highest = 0;
        if (bitCount == 8) {
            for (Longint x = 0; x < width; ++x) {
                highest = std::max(highest, in[x]);
                out[x] = table[in[x]];
            }
        } else {
            for (Longint x = 0; x + 1 < width; x += 2) {
                const Byte pair = in[x / 2];
                highest = std::max({highest, static_cast<Byte>(pair >> 4), static_cast<Byte>(pair & 0x0F)});
                out[x] = table[pair >> 4];
                out[x + 1] = table[pair & 0x0F];
            }
            // An odd width leaves one pixel in the high half of the last byte. For width 5 the
            // loop handles x = 0 and 2, and pixel 4 comes from byte 2. The low half is padding and
            // its value is not checked.
            if (width % 2) {
                const Byte last = static_cast<Byte>(in[width / 2] >> 4);
                highest = std::max(highest, last);
                out[width - 1] = table[last];
            }
        }
        if (!anyIndexFits && highest >= colors) badPixel(start, row);
    }
    bitmap->SetPixels(width, static_cast<Longint>(rows), std::move(pixels));
}

} // namespace

// Matches the exact value only; no nearest colour is chosen. The position of the pixel is unknown
// here, so WriteDib4 adds it to the message.
Byte StandardColorIndex(TColor Color) {
    for (size_t i = 0; i < StandardColors.size(); ++i)
        if (StandardColors[i] == Color) return static_cast<Byte>(i);
    throw EInvalidGraphic(ColorToString(Color) + " is not one of the 16 standard colours");
}

void ReadDib(std::span<const Byte> Bytes, const String& Where, TBitmap& Bitmap) { ReadInfo(Bytes, std::nullopt, 0, Where, &Bitmap); }

void CheckDib(std::span<const Byte> Bytes, const String& Where) { ReadInfo(Bytes, std::nullopt, 0, Where, nullptr); }

void ReadBitmapFile(std::span<const Byte> Bytes, const String& Where, TBitmap& Bitmap) {
    // Tested before the length, so that short bytes of another kind are reported as no bitmap
    // rather than as truncated.
    if (Bytes.size() < 2 || Bytes[0] != 'B' || Bytes[1] != 'M')
        throw EInvalidGraphic(Where + ": not a bitmap file (it does not start with \"BM\")");
    if (Bytes.size() < FileHeaderSize)
        throw EInvalidGraphic(Where + ": truncated: " + IntToStr(static_cast<Int64>(Bytes.size())) +
                              " bytes cannot hold a bitmap file header");
    const Cardinal offBits = DwordAt(Bytes, 10);
    // Also keeps the unsigned subtraction below from wrapping round.
    if (offBits < FileHeaderSize)
        throw EInvalidGraphic(Where + ": the pixels' offset " + IntToStr(offBits) + " lies inside the file header");
    // The stored offset counts from the start of the file, but ReadInfo gets only what follows the
    // file header. Offset 118 becomes 104, the end of a 40-byte header and 16 colours; the base of
    // 14 turns it back into 118 for messages.
    ReadInfo(Bytes.subspan(FileHeaderSize), size_t(offBits) - FileHeaderSize, FileHeaderSize, Where, &Bitmap);
}

std::vector<Byte> WriteDib4(const TBitmap& Bitmap) {
    const Longint width = Bitmap.Width(), height = Bitmap.Height();
    if (Bitmap.Empty()) throw EInvalidGraphic("An empty bitmap cannot be written");
    const auto stride = static_cast<size_t>(RowBytes(width, 4));
    std::vector<Byte> out;
    PutDword(out, InfoHeaderSize);
    PutDword(out, static_cast<Cardinal>(width));
    // A positive height declares the rows bottom-up, which the loop over y must match.
    PutDword(out, static_cast<Cardinal>(height));
    PutWord(out, 1);  // planes
    PutWord(out, 4);  // bits per pixel
    PutDword(out, 0);  // BI_RGB
    PutDword(out, static_cast<Cardinal>(stride * static_cast<size_t>(height)));
    PutDword(out, 0);  // pixels per metre, across and down: no preference
    PutDword(out, 0);
    PutDword(out, 16);  // colours used
    PutDword(out, 0);  // all of them important
    for (TColor c : StandardColors) {
        out.push_back(static_cast<Byte>(c >> 16));
        out.push_back(static_cast<Byte>(c >> 8));
        out.push_back(static_cast<Byte>(c));
        out.push_back(0);
    }
    for (Longint y = height - 1; y >= 0; --y) {
        // Has to start as zeros: the indexes are ORed in by halves, and the padding stays zero.
        std::vector<Byte> row(stride, 0);
        for (Longint x = 0; x < width; ++x) {
            Byte index = 0;
            try {
                index = StandardColorIndex(Bitmap.Pixel(x, y));
            } catch (const EInvalidGraphic& e) {
                throw EInvalidGraphic("Pixel (" + IntToStr(x) + ", " + IntToStr(y) + "): " + e.Message());
            }
            // The left pixel of a pair goes into the high half: indexes 3 and 10 give 0x3A.
            row[static_cast<size_t>(x / 2)] |= static_cast<Byte>(x % 2 ? index : index << 4);
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

std::vector<Byte> WriteBitmapFile4(const TBitmap& Bitmap) {
    const std::vector<Byte> dib = WriteDib4(Bitmap);
    std::vector<Byte> out;
    out.push_back('B');
    out.push_back('M');
    PutDword(out, static_cast<Cardinal>(FileHeaderSize + dib.size()));
    PutDword(out, 0);  // two reserved words
    // 14 + 40 + 64 = 118, which holds because WriteDib4 always writes the short header and all 16
    // colours.
    PutDword(out, static_cast<Cardinal>(FileHeaderSize + InfoHeaderSize + 4 * StandardColors.size()));
    out.insert(out.end(), dib.begin(), dib.end());
    return out;
}
