// qunlyx-art: turns a picture kept as text into a 16-colour bitmap or icon at build time.
//
//   qunlyx-art --legend LEGEND --size WxH (--bmp OUT.bmp | --ico OUT.ico) PICTURE
//
// A picture is rows of characters, one character a pixel, every row as long as the first;
// lines starting with # are comments. The legend says what each character stands for, one
// character a line: the character, then a colour name of the 16 standard colours ("clOlive")
// or clNone (transparent, for icons only), then any words of description; lines starting with #
// are comments. --size is the size the picture must have, so a wrong picture fails the build.
//
// --bmp writes a 4-bit .bmp file with the 16-colour table; --ico an icon file of one 4-bit
// image whose mask is set where the picture is transparent.
#include "ToolMain.h"
#include "rtl/ByteOrder.h"
#include "vcl/Dib.h"

#include <cstdio>
#include <map>

namespace {

std::vector<String> Lines(const String& fileName) {
    TMemoryStream file;
    file.LoadFromFile(fileName);
    const String text(file.Bytes().begin(), file.Bytes().end());
    std::vector<String> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == String::npos) end = text.size();
        String line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

String Where(const String& fileName, size_t index) { return fileName + ", line " + IntToStr(static_cast<Int64>(index + 1)); }

std::map<char, TColor> ReadLegend(const String& fileName) {
    std::map<char, TColor> legend;
    const std::vector<String> lines = Lines(fileName);
    for (size_t i = 0; i < lines.size(); ++i) {
        const String& line = lines[i];
        if (line.empty() || line[0] == '#') continue;
        const size_t start = line.find_first_not_of(" \t", 1);
        if (line.size() < 3 || (line[1] != ' ' && line[1] != '\t') || start == String::npos)
            throw EConvertError(Where(fileName, i) + ": expected a character, a space and a colour name, not " + QuotedStr(line));
        const String name = line.substr(start, line.find_first_of(" \t", start) - start);
        TColor color;
        try {
            color = StringToColor(name);
            if (color != clNone) StandardColorIndex(color);
        } catch (const Exception& e) {
            throw EConvertError(Where(fileName, i) + ": " + e.Message());
        }
        if (!legend.emplace(line[0], color).second)
            throw EConvertError(Where(fileName, i) + ": the character '" + line[0] + "' is given twice");
    }
    return legend;
}

void ReadPicture(const String& fileName, const std::map<char, TColor>& legend, TBitmap& picture) {
    std::vector<std::pair<size_t, String>> rows;
    const std::vector<String> lines = Lines(fileName);
    for (size_t i = 0; i < lines.size(); ++i)
        if (!lines[i].empty() && lines[i][0] != '#') rows.emplace_back(i, lines[i]);
    if (rows.empty()) throw EConvertError(fileName + ": the picture has no rows");
    const size_t width = rows.front().second.size();
    picture.SetSize(static_cast<Longint>(width), static_cast<Longint>(rows.size()));
    for (size_t y = 0; y < rows.size(); ++y) {
        const auto& [index, row] = rows[y];
        if (row.size() != width)
            throw EConvertError(Where(fileName, index) + ": the row has " + IntToStr(static_cast<Int64>(row.size())) +
                                " pixels, the first has " + IntToStr(static_cast<Int64>(width)));
        for (size_t x = 0; x < width; ++x) {
            const auto found = legend.find(row[x]);
            if (found == legend.end())
                throw EConvertError(Where(fileName, index) + ": the character '" + row[x] + "' is not in the legend");
            picture.SetPixel(static_cast<Longint>(x), static_cast<Longint>(y), found->second);
        }
    }
}

// An icon image is a bitmap of twice the height: the colour pixels, then a 1-bit mask (set
// where the screen shows through), both bottom-up. Transparent pixels are black in the colour
// part, so that the screen shows unchanged through them.
std::vector<Byte> IconFile(const TBitmap& picture) {
    const Longint width = picture.Width(), height = picture.Height();
    if (width > 255 || height > 255) throw EConvertError("An icon image is at most 255x255 pixels");
    TBitmap colors(width, height);
    const size_t maskStride = static_cast<size_t>((width + 31) / 32 * 4);
    std::vector<Byte> mask(maskStride * static_cast<size_t>(height), 0);
    for (Longint y = 0; y < height; ++y)
        for (Longint x = 0; x < width; ++x) {
            const TColor c = picture.Pixel(x, y);
            colors.SetPixel(x, y, c == clNone ? clBlack : c);
            if (c == clNone) mask[static_cast<size_t>(height - 1 - y) * maskStride + static_cast<size_t>(x / 8)] |= static_cast<Byte>(0x80 >> (x % 8));
        }
    std::vector<Byte> image = WriteDib4(colors);
    SetDword(image, 8, static_cast<Cardinal>(2 * height));
    const size_t pixelBytes = image.size() - 40 - 64;
    SetDword(image, 20, static_cast<Cardinal>(pixelBytes + mask.size()));
    image.insert(image.end(), mask.begin(), mask.end());

    std::vector<Byte> file;
    PutWord(file, 0);  // reserved
    PutWord(file, 1);  // an icon, not a cursor
    PutWord(file, 1);  // one image
    file.push_back(static_cast<Byte>(width));
    file.push_back(static_cast<Byte>(height));
    file.push_back(16);  // colours
    file.push_back(0);
    PutWord(file, 1);  // planes
    PutWord(file, 4);  // bits per pixel
    PutDword(file, static_cast<Cardinal>(image.size()));
    PutDword(file, 6 + 16);
    file.insert(file.end(), image.begin(), image.end());
    return file;
}

std::pair<Longint, Longint> ParseSize(const String& text) {
    const size_t x = text.find('x');
    try {
        if (x != String::npos) return {static_cast<Longint>(StrToInt(text.substr(0, x))), static_cast<Longint>(StrToInt(text.substr(x + 1)))};
    } catch (const EConvertError&) {
    }
    throw EUsage("--size expects WIDTHxHEIGHT, not " + QuotedStr(text));
}

const char* const Usage = "usage: qunlyx-art --legend LEGEND --size WxH (--bmp OUT.bmp | --ico OUT.ico) PICTURE\n";

void Run(int argc, char** argv) {
    String legendFile, size, out, picture;
    bool icon = false;
    for (int i = 1; i < argc; ++i) {
        const String option = argv[i];
        if (option.size() > 2 && option.compare(0, 2, "--") == 0) {
            if (i + 1 >= argc) throw EUsage(option + " needs an argument");
            const String value = argv[++i];
            if (option == "--legend") legendFile = value;
            else if (option == "--size") size = value;
            else if (option == "--bmp" || option == "--ico") {
                out = value;
                icon = option == "--ico";
            } else throw EUsage("unknown option " + QuotedStr(option));
        } else if (picture.empty()) picture = option;
        else throw EUsage("one picture at a time, not also " + QuotedStr(option));
    }
    if (legendFile.empty() || size.empty() || out.empty() || picture.empty()) throw EUsage("--legend, --size, an output and a picture are all needed");
    const auto [width, height] = ParseSize(size);
    TBitmap bitmap;
    ReadPicture(picture, ReadLegend(legendFile), bitmap);
    if (bitmap.Width() != width || bitmap.Height() != height)
        throw EConvertError(picture + ": the picture is " + IntToStr(bitmap.Width()) + "x" + IntToStr(bitmap.Height()) + " pixels, not " + size);
    try {
        TMemoryStream(icon ? IconFile(bitmap) : WriteBitmapFile4(bitmap)).SaveToFile(out);
    } catch (const EInvalidGraphic& e) {
        // clNone in a bitmap: it has no transparent colour to give it.
        throw EConvertError(picture + ": " + e.Message());
    }
}

} // namespace

int main(int argc, char** argv) { return ToolMain("qunlyx-art", Usage, [&] { Run(argc, argv); }); }
