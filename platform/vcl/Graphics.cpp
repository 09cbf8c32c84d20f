#include "vcl/Graphics.h"

#include "packages/Resources.h"
#include "rtl/MetaClass.h"
#include "vcl/Dib.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

TRect InsetRect(const TRect& r, Longint d) { return TRect{r.Left + d, r.Top + d, r.Right - d, r.Bottom - d}; }

namespace {

// The order is the class library's: the first name of a value is the one written.
const std::vector<TIdentMapEntry>& ColorIdents() {
    static const std::vector<TIdentMapEntry> idents = {
        {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
        {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
        {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
        {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
        {clScrollBar, "clScrollBar"}, {clBackground, "clBackground"}, {clActiveCaption, "clActiveCaption"},
        {clInactiveCaption, "clInactiveCaption"}, {clMenu, "clMenu"}, {clWindow, "clWindow"},
        {clWindowFrame, "clWindowFrame"}, {clMenuText, "clMenuText"}, {clWindowText, "clWindowText"},
        {clCaptionText, "clCaptionText"}, {clActiveBorder, "clActiveBorder"},
        {clInactiveBorder, "clInactiveBorder"}, {clAppWorkSpace, "clAppWorkSpace"},
        {clHighlight, "clHighlight"}, {clHighlightText, "clHighlightText"}, {clBtnFace, "clBtnFace"},
        {clBtnShadow, "clBtnShadow"}, {clGrayText, "clGrayText"}, {clBtnText, "clBtnText"},
        {clInactiveCaptionText, "clInactiveCaptionText"}, {clBtnHighlight, "clBtnHighlight"},
        {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"}, {clInfoText, "clInfoText"},
        {clInfoBk, "clInfoBk"}, {clNone, "clNone"}, {clDefault, "clDefault"},
    };
    return idents;
}

std::vector<TIdentMapEntry> CharsetIdents() {
    return {
        {ANSI_CHARSET, "ANSI_CHARSET"}, {DEFAULT_CHARSET, "DEFAULT_CHARSET"}, {SYMBOL_CHARSET, "SYMBOL_CHARSET"},
        {MAC_CHARSET, "MAC_CHARSET"}, {SHIFTJIS_CHARSET, "SHIFTJIS_CHARSET"}, {HANGEUL_CHARSET, "HANGEUL_CHARSET"},
        {JOHAB_CHARSET, "JOHAB_CHARSET"}, {GB2312_CHARSET, "GB2312_CHARSET"},
        {CHINESEBIG5_CHARSET, "CHINESEBIG5_CHARSET"}, {GREEK_CHARSET, "GREEK_CHARSET"},
        {TURKISH_CHARSET, "TURKISH_CHARSET"}, {VIETNAMESE_CHARSET, "VIETNAMESE_CHARSET"},
        {HEBREW_CHARSET, "HEBREW_CHARSET"}, {ARABIC_CHARSET, "ARABIC_CHARSET"}, {BALTIC_CHARSET, "BALTIC_CHARSET"},
        {RUSSIAN_CHARSET, "RUSSIAN_CHARSET"}, {THAI_CHARSET, "THAI_CHARSET"},
        {EASTEUROPE_CHARSET, "EASTEUROPE_CHARSET"}, {OEM_CHARSET, "OEM_CHARSET"},
    };
}

} // namespace

template <> const TTypeInfo* TypeInfo<TColor>() {
    static const TTypeInfo t = IntegerTypeInfo("TColor", INT32_MIN, INT32_MAX, ColorIdents());
    return &t;
}
template <> const TTypeInfo* TypeInfo<TFontStyle>() {
    static const TTypeInfo t = EnumTypeInfo("TFontStyle", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"});
    return &t;
}
template <> const TTypeInfo* TypeInfo<TFontStyles>() {
    static const TTypeInfo t = SetTypeInfo("TFontStyles", &TypeInfo<TFontStyle>);
    return &t;
}
template <> const TTypeInfo* TypeInfo<TFontPitch>() {
    static const TTypeInfo t = EnumTypeInfo("TFontPitch", {"fpDefault", "fpVariable", "fpFixed"});
    return &t;
}
template <> const TTypeInfo* TypeInfo<TFontCharset>() {
    static const TTypeInfo t = IntegerTypeInfo("TFontCharset", 0, UINT8_MAX, CharsetIdents());
    return &t;
}

bool ColorToIdent(Longint Color, String& Ident) {
    for (const TIdentMapEntry& e : ColorIdents())
        if (e.Value == Color) {
            Ident = e.Name;
            return true;
        }
    return false;
}

bool IdentToColor(const String& Ident, Longint& Color) {
    for (const TIdentMapEntry& e : ColorIdents())
        if (SameText(e.Name, Ident)) {
            Color = static_cast<Longint>(e.Value);
            return true;
        }
    return false;
}

void GetColorValues(const std::function<void(const String&)>& Proc) {
    for (const TIdentMapEntry& e : ColorIdents()) Proc(e.Name);
}

String ColorToString(TColor Color) {
    String name;
    if (ColorToIdent(Color, name)) return name;
    char buf[16];
    std::snprintf(buf, sizeof buf, "$%08X", static_cast<unsigned>(Color));
    return buf;
}

TColor StringToColor(const String& S) {
    const String text = Trim(S);
    Longint value = 0;
    if (IdentToColor(text, value)) return static_cast<TColor>(value);
    if (TryStrToInt(text, value)) return static_cast<TColor>(value);
    // A number too wide for a colour is still a number, and the message says so.
    if (Int64 wide = 0; TryStrToInt64(text, wide))
        throw EConvertError(QuotedStr(S) + " is out of the range of a colour");
    throw EConvertError(QuotedStr(S) + " is not a colour name or number");
}

Longint MulDiv(Longint a, Longint b, Longint c) {
    if (c == 0) throw EInvalidOperation("MulDiv: division by zero");
    const Int64 n = static_cast<Int64>(a) * b;
    const Int64 q = n / c, r = n % c;
    Int64 result = q;
    // Half away from zero: compare twice the remainder with the divisor, both as magnitudes.
    if (2 * (r < 0 ? -r : r) >= (c < 0 ? -static_cast<Int64>(c) : c)) result += ((n < 0) != (c < 0)) ? -1 : 1;
    return static_cast<Longint>(result);
}

// ---- TFont ----

IMPLEMENT_METACLASS(TFont, TPersistent,
    // A stored font always carries its charset, colour, height, name and style, as the
    // class library writes them; Size is Height in other units and is not stored.
    .Property("Charset", &TFont::Charset, &TFont::SetCharset)
    .Property("Color", &TFont::Color, &TFont::SetColor)
    .Property("Height", &TFont::Height, &TFont::SetHeight)
    .Property("Name", &TFont::Name, &TFont::SetName)
    .Property("Pitch", &TFont::Pitch, &TFont::SetPitch, fpDefault)
    .Property("Size", &TFont::Size, &TFont::SetSize)
    .Stored(false)
    .Property("Style", &TFont::Style, &TFont::SetStyle))

void TFont::Changed() { OnChange(this); }

void TFont::SetName(const String& Value) {
    if (Trim(Value).empty()) throw EInvalidOperation(QuotedStr(Value) + " is not a valid font name");
    if (Value == FName) return;
    FName = Value;
    Changed();
}

void TFont::SetHeight(Longint Value) {
    if (Value == FHeight) return;
    FHeight = Value;
    Changed();
}

Longint TFont::Size() const { return -MulDiv(FHeight, 72, PixelsPerInch); }

void TFont::SetSize(Longint Value) { SetHeight(-MulDiv(Value, PixelsPerInch, 72)); }

void TFont::SetColor(TColor Value) {
    if (Value == FColor) return;
    FColor = Value;
    Changed();
}

void TFont::SetCharset(TFontCharset Value) {
    if (Value == FCharset) return;
    FCharset = Value;
    Changed();
}

void TFont::SetStyle(TFontStyles Value) {
    if (Value == FStyle) return;
    FStyle = Value;
    Changed();
}

void TFont::SetPitch(TFontPitch Value) {
    if (Value == FPitch) return;
    FPitch = Value;
    Changed();
}

void TFont::Assign(const TPersistent* Source) {
    if (const auto* font = dynamic_cast<const TFont*>(Source)) {
        FName = font->FName;
        FHeight = font->FHeight;
        FColor = font->FColor;
        FCharset = font->FCharset;
        FStyle = font->FStyle;
        FPitch = font->FPitch;
        Changed();
        return;
    }
    TPersistent::Assign(Source);
}

bool TFont::SameAs(const TFont& Other) const {
    return FName == Other.FName && FHeight == Other.FHeight && FColor == Other.FColor &&
           FCharset == Other.FCharset && FStyle == Other.FStyle && FPitch == Other.FPitch;
}

IMPLEMENT_METACLASS(TBitmap, TPersistent)

TBitmap::TBitmap(Longint Width, Longint Height, TColor Fill) { SetSize(Width, Height, Fill); }

namespace {

void CheckBitmapSize(Longint Width, Longint Height) {
    if (Width < 0 || Height < 0 || (Width > 0 && Height > 0 && static_cast<Int64>(Width) * Height > (1 << 26)))
        throw ERangeError(IntToStr(Width) + "x" + IntToStr(Height) + " is not a size a bitmap can have");
}

} // namespace

void TBitmap::SetSize(Longint Width, Longint Height, TColor Fill) {
    CheckBitmapSize(Width, Height);
    std::vector<TColor> pixels(static_cast<size_t>(Width) * static_cast<size_t>(Height), Fill);
    for (Longint y = 0; y < std::min(Height, FHeight); ++y)
        for (Longint x = 0; x < std::min(Width, FWidth); ++x)
            pixels[static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)] = Pixel(x, y);
    FWidth = Width;
    FHeight = Height;
    FPixels = std::move(pixels);
}

size_t TBitmap::IndexOf(Longint X, Longint Y) const {
    if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight)
        throw ERangeError("Pixel (" + IntToStr(X) + ", " + IntToStr(Y) + ") is outside the " + IntToStr(FWidth) + "x" +
                          IntToStr(FHeight) + " bitmap");
    return static_cast<size_t>(Y) * static_cast<size_t>(FWidth) + static_cast<size_t>(X);
}

TColor TBitmap::Pixel(Longint X, Longint Y) const { return FPixels[IndexOf(X, Y)]; }

void TBitmap::SetPixel(Longint X, Longint Y, TColor Color) { FPixels[IndexOf(X, Y)] = Color; }

void TBitmap::SetPixels(Longint Width, Longint Height, std::vector<TColor> Pixels) {
    CheckBitmapSize(Width, Height);
    const size_t count = static_cast<size_t>(Width) * static_cast<size_t>(Height);
    if (Pixels.size() != count)
        throw ERangeError(IntToStr(static_cast<Int64>(Pixels.size())) + " pixels do not make a " + IntToStr(Width) + "x" +
                          IntToStr(Height) + " bitmap (" + IntToStr(static_cast<Int64>(count)) + " do)");
    FWidth = Width;
    FHeight = Height;
    FPixels = std::move(Pixels);
}

void TBitmap::LoadFromArt(std::initializer_list<const char*> Rows, std::initializer_list<std::pair<char, TColor>> Legend) {
    const Longint height = static_cast<Longint>(Rows.size());
    const Longint width = height ? static_cast<Longint>(std::strlen(*Rows.begin())) : 0;
    for (const char* row : Rows)
        if (static_cast<Longint>(std::strlen(row)) != width) throw EInvalidOperation("The rows of a bitmap's art differ in length");
    TBitmap bitmap(width, height);
    Longint y = 0;
    for (const char* row : Rows) {
        for (Longint x = 0; x < width; ++x) {
            TColor color = clNone;
            bool known = false;
            for (const auto& [c, legendColor] : Legend)
                if (c == row[x]) {
                    color = legendColor;
                    known = true;
                }
            if (!known) throw EInvalidOperation(String("The character '") + row[x] + "' is not in the bitmap's legend");
            bitmap.SetPixel(x, y, color);
        }
        ++y;
    }
    Assign(&bitmap);
}

void TBitmap::LoadFromStream(TStream& Stream) {
    const Int64 count = Stream.Size() - Stream.Position();
    std::vector<Byte> bytes(static_cast<size_t>(std::max<Int64>(count, 0)));
    Stream.ReadBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
    ReadBitmapFile(bytes, "The bitmap stream", *this);
}

void TBitmap::LoadFromFile(const String& FileName) {
    TMemoryStream file;
    file.LoadFromFile(FileName);
    ReadBitmapFile(file.Bytes(), FileName, *this);
}

void TBitmap::LoadFromResourceName(HINSTANCE Instance, const String& ResName) {
    TResourceStream resource(Instance, ResName, RT_BITMAP);
    ReadDib(resource.Bytes(), "Bitmap resource " + UpperCase(ResName), *this);
}

void TBitmap::Assign(const TPersistent* Source) {
    if (const auto* other = dynamic_cast<const TBitmap*>(Source)) {
        FWidth = other->FWidth;
        FHeight = other->FHeight;
        FPixels = other->FPixels;
        return;
    }
    TPersistent::Assign(Source);
}
