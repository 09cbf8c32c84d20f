// Graphics: colours, fonts and the rectangles controls are laid out in.
//
// TColor is the class library's colour: $00BBGGRR for an RGB colour, 0x80000000 | index for a
// system colour (clBtnFace is 0x8000000F, so a form follows the desktop's scheme), clNone and
// clDefault for "no colour" and "the control's own default". Its type information is an integer
// type named "TColor" whose identifiers are the colour constants, so a stored form writes
// `Color = clBtnFace` and an unnamed colour as its number.
//
// TFont describes a font, not a handle: Name, Height (negative: the character height in pixels,
// without internal leading), Size in points derived from Height at 96 pixels per inch, Color,
// Charset, Style and Pitch. Every change fires OnChange once, Assign included; that is how a
// control hears that its font changed. Defaults are the class library's: "MS Sans Serif",
// Height -11 (8 points), clWindowText, DEFAULT_CHARSET, no style, fpDefault.
#pragma once

#include "rtl/Classes.h"
#include "rtl/Streams.h"

#include <functional>

struct TPoint {
    Longint X = 0;
    Longint Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
    Longint Left = 0;
    Longint Top = 0;
    Longint Right = 0;
    Longint Bottom = 0;
    Longint Width() const { return Right - Left; }
    Longint Height() const { return Bottom - Top; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

// Shrinks (positive d) or grows the rectangle on every side.
TRect InsetRect(const TRect& r, Longint d);

constexpr Longint SystemColorBit = static_cast<Longint>(0x80000000u);

enum TColor : Longint {
    clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
    clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
    clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
    clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF,
    clLtGray = clSilver, clDkGray = clGray,

    clScrollBar = SystemColorBit | 0, clBackground = SystemColorBit | 1,
    clActiveCaption = SystemColorBit | 2, clInactiveCaption = SystemColorBit | 3,
    clMenu = SystemColorBit | 4, clWindow = SystemColorBit | 5, clWindowFrame = SystemColorBit | 6,
    clMenuText = SystemColorBit | 7, clWindowText = SystemColorBit | 8, clCaptionText = SystemColorBit | 9,
    clActiveBorder = SystemColorBit | 10, clInactiveBorder = SystemColorBit | 11,
    clAppWorkSpace = SystemColorBit | 12, clHighlight = SystemColorBit | 13,
    clHighlightText = SystemColorBit | 14, clBtnFace = SystemColorBit | 15, clBtnShadow = SystemColorBit | 16,
    clGrayText = SystemColorBit | 17, clBtnText = SystemColorBit | 18,
    clInactiveCaptionText = SystemColorBit | 19, clBtnHighlight = SystemColorBit | 20,
    cl3DDkShadow = SystemColorBit | 21, cl3DLight = SystemColorBit | 22, clInfoText = SystemColorBit | 23,
    clInfoBk = SystemColorBit | 24,

    clNone = 0x1FFFFFFF, clDefault = 0x20000000,
};
template <> const TTypeInfo* TypeInfo<TColor>();

// The colour names are one table, the one TColor's type information carries, so the form
// files, the Object Inspector and these routines know the same names.

// The name of a named colour.
bool ColorToIdent(Longint Color, String& Ident);
// The colour of a name, ignoring case.
bool IdentToColor(const String& Ident, Longint& Color);
// Hands Proc every colour name, in the table's order.
void GetColorValues(const std::function<void(const String&)>& Proc);
// "clBtnFace" for a named colour, else the number in hex ("$00123456"), as the class library
// writes it.
String ColorToString(TColor Color);
// Reads a colour name (ignoring case) or a number as StrToInt reads it ("$0000FF", "255",
// "-2147483633"), blanks around it ignored; anything else is an EConvertError quoting the text.
TColor StringToColor(const String& S);

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = Set<TFontStyle>;
template <> const TTypeInfo* TypeInfo<TFontStyle>();
template <> const TTypeInfo* TypeInfo<TFontStyles>();

enum TFontPitch { fpDefault, fpVariable, fpFixed };
template <> const TTypeInfo* TypeInfo<TFontPitch>();

// A character set number as the class library names them; any Byte is a valid charset.
enum TFontCharset : Byte {
    ANSI_CHARSET = 0, DEFAULT_CHARSET = 1, SYMBOL_CHARSET = 2, MAC_CHARSET = 77, SHIFTJIS_CHARSET = 128,
    HANGEUL_CHARSET = 129, JOHAB_CHARSET = 130, GB2312_CHARSET = 134, CHINESEBIG5_CHARSET = 136,
    GREEK_CHARSET = 161, TURKISH_CHARSET = 162, VIETNAMESE_CHARSET = 163, HEBREW_CHARSET = 177,
    ARABIC_CHARSET = 178, BALTIC_CHARSET = 186, RUSSIAN_CHARSET = 204, THAI_CHARSET = 222,
    EASTEUROPE_CHARSET = 238, OEM_CHARSET = 255,
};
template <> const TTypeInfo* TypeInfo<TFontCharset>();

// A picture that cannot be read: what is wrong with it, and where.
class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};

// A picture of Width x Height pixels, each a colour (clNone where it is transparent, as a
// glyph's background is). Pixels outside the picture are an ERangeError naming the position.
// It reads 4- and 8-bit uncompressed Windows bitmaps (vcl/Dib.h); a load that fails with an
// EInvalidGraphic leaves the picture as it was.
class TBitmap : public TPersistent {
public:
    DECLARE_METACLASS(TBitmap);

    TBitmap() = default;
    TBitmap(Longint Width, Longint Height, TColor Fill = clNone);

    Longint Width() const { return FWidth; }
    Longint Height() const { return FHeight; }
    bool Empty() const { return FWidth == 0 || FHeight == 0; }
    // Resizes the picture; what no longer fits is dropped, what is new is Fill.
    void SetSize(Longint Width, Longint Height, TColor Fill = clNone);
    TColor Pixel(Longint X, Longint Y) const;
    void SetPixel(Longint X, Longint Y, TColor Color);
    // Takes a whole picture at once: Pixels holds Width x Height colours, the top row first,
    // each row left to right. A size SetSize refuses, or a count that does not match it, is an
    // ERangeError and leaves the picture as it was.
    void SetPixels(Longint Width, Longint Height, std::vector<TColor> Pixels);

    // Draws the picture from rows of characters, each character a colour of the legend.
    void LoadFromArt(std::initializer_list<const char*> Rows, std::initializer_list<std::pair<char, TColor>> Legend);

    // A .bmp file, its file header first, from the stream's position to its end.
    void LoadFromStream(TStream& Stream);
    void LoadFromFile(const String& FileName);
    // The bitmap resource (RT_BITMAP) of that name in the module; EResNotFound when it has none.
    void LoadFromResourceName(HINSTANCE Instance, const String& ResName);

    void Assign(const TPersistent* Source) override;
    friend bool operator==(const TBitmap& A, const TBitmap& B) {
        return A.FWidth == B.FWidth && A.FHeight == B.FHeight && A.FPixels == B.FPixels;
    }

private:
    size_t IndexOf(Longint X, Longint Y) const;

    Longint FWidth = 0;
    Longint FHeight = 0;
    std::vector<TColor> FPixels;
};

class TFont : public TPersistent {
public:
    static constexpr Longint PixelsPerInch = 96;

    DECLARE_METACLASS(TFont);

    TFont() = default;

    const String& Name() const { return FName; }
    // An empty name is an EInvalidOperation: a font always names a face.
    void SetName(const String& Value);
    Longint Height() const { return FHeight; }
    void SetHeight(Longint Value);
    // Points, rounded as the class library rounds: -11 pixels is 8 points, -13 is 10.
    Longint Size() const;
    void SetSize(Longint Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TFontCharset Charset() const { return FCharset; }
    void SetCharset(TFontCharset Value);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles Value);
    TFontPitch Pitch() const { return FPitch; }
    void SetPitch(TFontPitch Value);

    TNotifyEvent OnChange;

    void Assign(const TPersistent* Source) override;
    // Whether both describe the same font (OnChange aside).
    bool SameAs(const TFont& Other) const;

private:
    void Changed();

    String FName = "MS Sans Serif";
    Longint FHeight = -11;
    TColor FColor = clWindowText;
    TFontCharset FCharset = DEFAULT_CHARSET;
    TFontStyles FStyle;
    TFontPitch FPitch = fpDefault;
};

// The class library's MulDiv: a * b / c in 64 bits, rounded half away from zero.
Longint MulDiv(Longint a, Longint b, Longint c);
