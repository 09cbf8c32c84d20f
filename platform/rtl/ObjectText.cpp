#include "rtl/ObjectText.h"

#include "rtl/Filer.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <utility>

#include <unicode/utf8.h>

namespace {

// Nesting beyond any form's, which a damaged input would otherwise turn into a stack overflow.
constexpr int MaxDepth = 256;

locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    return c;
}

// ---------------------------------------------------------------------------------------------
// Text to binary

enum class TToken { End, Symbol, Ident, Integer, Float, String, Binary };

class TTextToBinary {
public:
    TTextToBinary(const String& text, TStream& output) : FText(text), FWriter(output) {
        if (FText.compare(0, 3, "\xEF\xBB\xBF") == 0) FPos = 3;
        Next();
    }

    void Convert() {
        FWriter.WriteSignature();
        ConvertObject();
        if (FToken != TToken::End) Expected("the end of the text");
    }

private:
    // --- the scanner

    char Peek(size_t ahead = 0) const { return FPos + ahead < FText.size() ? FText[FPos + ahead] : '\0'; }
    static bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
    static bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    void Advance() {
        if (FText[FPos] == '\n') {
            ++FLine;
            FColumn = 1;
        } else {
            ++FColumn;
        }
        ++FPos;
    }

    [[noreturn]] void ErrorAt(int line, int column, const String& what) const {
        // A marker line never parses, so the reader stops at the first one, or at an error before it.
        if (const auto [markerLine, marker] = ConflictMarker(line); markerLine)
            throw EParserError("Line " + IntToStr(markerLine) + ": the file holds an unresolved merge conflict (a " +
                               QuotedStr(marker) + " line); resolve it and remove the marker lines");
        throw EParserError("Line " + IntToStr(line) + ", column " + IntToStr(column) + ": " + what);
    }

    // The first of the lines up to Last that is a merge-conflict marker, as git and diff3 write
    // them (seven '<', '|', '=' or '>' alone or before a blank), with its marker; {0, ""} if none.
    std::pair<int, String> ConflictMarker(int last) const {
        size_t at = FText.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
        for (int line = 1; line <= last && at < FText.size(); ++line) {
            for (const char c : {'<', '|', '=', '>'}) {
                const String marker(7, c);
                const size_t after = at + marker.size();
                if (FText.compare(at, marker.size(), marker) == 0 &&
                    (after == FText.size() || FText[after] == ' ' || FText[after] == '\n' || FText[after] == '\r'))
                    return {line, marker};
            }
            at = FText.find('\n', at);
            if (at == String::npos) break;
            ++at;
        }
        return {0, String()};
    }
    [[noreturn]] void Error(const String& what) const { ErrorAt(FTokenLine, FTokenColumn, what); }

    String Found() const {
        switch (FToken) {
        case TToken::End: return "the end of the text";
        case TToken::String: return "a string";
        case TToken::Binary: return "binary data";
        default: return QuotedStr(FTokenText);
        }
    }
    [[noreturn]] void Expected(const String& what) const { Error("expected " + what + " but found " + Found()); }

    void Next() {
        while (FPos < FText.size() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\r' || Peek() == '\n')) Advance();
        FTokenLine = FLine;
        FTokenColumn = FColumn;
        const size_t start = FPos;
        FTokenText.clear();
        FSuffix = 0;
        if (FPos >= FText.size()) {
            FToken = TToken::End;
            return;
        }
        const char c = Peek();
        if (IsIdentStart(c)) {
            while (IsIdentChar(Peek())) Advance();
            FToken = TToken::Ident;
        } else if (IsDigit(c) || c == '$' || (c == '-' && (IsDigit(Peek(1)) || Peek(1) == '$'))) {
            ScanNumber();
        } else if (c == '\'' || c == '#') {
            ScanString();
        } else if (c == '{') {
            ScanBinary();
        } else {
            Advance();
            FToken = TToken::Symbol;
        }
        if (FToken != TToken::String && FToken != TToken::Binary) FTokenText = FText.substr(start, FPos - start);
    }

    void ScanNumber() {
        const size_t start = FPos;
        bool negative = false;
        if (Peek() == '-') {
            negative = true;
            Advance();
        }
        if (Peek() == '$') {
            Advance();
            const size_t digits = FPos;
            while (std::isxdigit(static_cast<unsigned char>(Peek()))) Advance();
            std::uint64_t value = 0;
            const auto r = std::from_chars(FText.data() + digits, FText.data() + FPos, value, 16);
            if (FPos == digits || r.ec != std::errc() || IsIdentChar(Peek()))
                Error("invalid hexadecimal number " + QuotedStr(FText.substr(start, FPos + 1 - start)));
            // Hex digits are the integer's 64 bits, as the platform's parser reads them:
            // $FFFFFFFFFFFFFFFF is -1. After a minus they are a magnitude, down to the least Int64.
            constexpr std::uint64_t leastMagnitude = std::uint64_t(1) << 63;
            if (negative && value > leastMagnitude)
                Error("integer " + QuotedStr(FText.substr(start, FPos - start)) + " is out of range");
            FInteger = static_cast<Int64>(negative ? 0 - value : value);
            FToken = TToken::Integer;
            return;
        }
        bool isFloat = false;
        while (IsDigit(Peek())) Advance();
        if (Peek() == '.' && IsDigit(Peek(1))) {
            isFloat = true;
            Advance();
            while (IsDigit(Peek())) Advance();
        }
        if ((Peek() == 'e' || Peek() == 'E') &&
            (IsDigit(Peek(1)) || ((Peek(1) == '+' || Peek(1) == '-') && IsDigit(Peek(2))))) {
            isFloat = true;
            Advance();
            if (Peek() == '+' || Peek() == '-') Advance();
            while (IsDigit(Peek())) Advance();
        }
        FNumberText = FText.substr(start, FPos - start);
        const char s = static_cast<char>(std::toupper(static_cast<unsigned char>(Peek())));
        if ((s == 'S' || s == 'C' || s == 'D') && !IsIdentChar(Peek(1))) {
            FSuffix = s;
            isFloat = true;
            Advance();
        }
        if (IsIdentChar(Peek())) Error("invalid number " + QuotedStr(FText.substr(start, FPos + 1 - start)));
        if (isFloat) {
            FToken = TToken::Float;
            return;
        }
        const auto r = std::from_chars(FNumberText.data(), FNumberText.data() + FNumberText.size(), FInteger);
        if (r.ec != std::errc()) Error("integer " + QuotedStr(FNumberText) + " is out of range");
        FToken = TToken::Integer;
    }

    void ScanString() {
        FString.clear();
        std::uint32_t pendingHigh = 0;  // a UTF-16 high surrogate waiting for its low half
        int pendingLine = 0, pendingColumn = 0;
        auto flushPending = [&] {
            if (pendingHigh) ErrorAt(pendingLine, pendingColumn, "#" + std::to_string(pendingHigh) + " is half a character");
        };
        while (Peek() == '\'' || Peek() == '#') {
            const int line = FLine, column = FColumn;
            if (Peek() == '\'') {
                flushPending();
                Advance();
                String quoted;
                for (;;) {
                    if (FPos >= FText.size() || Peek() == '\n' || Peek() == '\r') ErrorAt(line, column, "unterminated string");
                    if (Peek() == '\'') {
                        if (Peek(1) != '\'') break;
                        Advance();
                    }
                    quoted += Peek();
                    Advance();
                }
                Advance();
                // A text form of the platform holds its characters in the Windows code page.
                FString += FormStringToUtf8(quoted);
                continue;
            }
            const size_t hash = FPos;
            Advance();
            std::uint32_t cp = 0;
            const size_t digits = FPos + (Peek() == '$' ? 1 : 0);
            const int base = Peek() == '$' ? 16 : 10;
            if (base == 16) Advance();
            while (base == 16 ? std::isxdigit(static_cast<unsigned char>(Peek())) != 0 : IsDigit(Peek())) Advance();
            const auto r = std::from_chars(FText.data() + digits, FText.data() + FPos, cp, base);
            if (FPos == digits || r.ec != std::errc() || cp > 0x10FFFF)
                ErrorAt(line, column, "invalid character code " + QuotedStr(FText.substr(hash, FPos - hash)));
            if (cp >= 0xDC00 && cp < 0xE000) {
                if (!pendingHigh) ErrorAt(line, column, "#" + std::to_string(cp) + " is half a character");
                cp = 0x10000 + ((pendingHigh - 0xD800) << 10) + (cp - 0xDC00);
                pendingHigh = 0;
            } else {
                flushPending();
                if (cp >= 0xD800 && cp < 0xDC00) {
                    pendingHigh = cp;
                    pendingLine = line;
                    pendingColumn = column;
                    continue;
                }
            }
            AppendUtf8(FString, cp);
        }
        flushPending();
        FToken = TToken::String;
    }

    void ScanBinary() {
        const int line = FLine, column = FColumn;
        Advance();
        FBinary.clear();
        int half = -1;
        for (;;) {
            if (FPos >= FText.size()) ErrorAt(line, column, "unterminated binary data");
            const char c = Peek();
            if (c == '}') break;
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                Advance();
                continue;
            }
            if (!std::isxdigit(static_cast<unsigned char>(c)))
                ErrorAt(FLine, FColumn, "expected a hexadecimal digit but found " + QuotedStr(String(1, c)));
            const int digit = IsDigit(c) ? c - '0' : std::toupper(static_cast<unsigned char>(c)) - 'A' + 10;
            if (half < 0) {
                half = digit;
            } else {
                FBinary.push_back(static_cast<Byte>(half << 4 | digit));
                half = -1;
            }
            Advance();
        }
        if (half >= 0) ErrorAt(line, column, "binary data with an odd number of hexadecimal digits");
        Advance();
        FToken = TToken::Binary;
    }

    // --- the grammar

    bool IsSymbol(char c) const { return FToken == TToken::Symbol && FTokenText[0] == c; }
    bool IsKeyword(const char* word) const { return FToken == TToken::Ident && SameText(FTokenText, word); }
    bool AtObject() const { return IsKeyword("object") || IsKeyword("inherited") || IsKeyword("inline"); }

    void ExpectSymbol(char c) {
        if (!IsSymbol(c)) Expected(QuotedStr(String(1, c)));
        Next();
    }
    String ExpectIdent(const char* what) {
        if (FToken != TToken::Ident) Expected(what);
        String s = FTokenText;
        Next();
        return s;
    }
    String ShortName(String name) const {
        if (name.size() > 255) Error("the name " + QuotedStr(name.substr(0, 40) + "...") + " is longer than 255 bytes");
        return name;
    }

    // Counts the nesting of objects and values while one is being converted.
    struct TDepth {
        TDepth(TTextToBinary& owner) : FOwner(owner) {
            if (++FOwner.FDepth > MaxDepth) FOwner.Error("objects or values nest deeper than " + IntToStr(MaxDepth) + " levels");
        }
        ~TDepth() { --FOwner.FDepth; }
        TTextToBinary& FOwner;
    };

    void ConvertObject() {
        const TDepth depth(*this);
        if (!AtObject()) Expected("'object', 'inherited' or 'inline'");
        TFilerFlags flags;
        if (IsKeyword("inherited")) flags.Include(ffInherited);
        if (IsKeyword("inline")) flags.Include(ffInline);
        Next();
        String name;
        int classLine = FTokenLine, classColumn = FTokenColumn;
        String className = ExpectIdent("a component name");
        if (IsSymbol(':')) {
            Next();
            name = className;
            classLine = FTokenLine;
            classColumn = FTokenColumn;
            className = ExpectIdent("a class name");
        }
        Longint childPos = 0;
        if (IsSymbol('[')) {
            Next();
            if (FToken != TToken::Integer) Expected("a child position");
            if (FInteger < INT32_MIN || FInteger > INT32_MAX) Error("child position " + FTokenText + " is out of range");
            childPos = static_cast<Longint>(FInteger);
            flags.Include(ffChildPos);
            Next();
            ExpectSymbol(']');
        }
        if (className.size() > MaxClassNameLength) ErrorAt(classLine, classColumn, TooLongClassName(className));
        FWriter.WritePrefix(flags, childPos);
        FWriter.WriteStr(className);
        FWriter.WriteStr(ShortName(name));
        while (!IsKeyword("end") && !AtObject()) ConvertProperty();
        FWriter.WriteListEnd();
        while (AtObject()) ConvertObject();
        if (!IsKeyword("end")) Expected("'end'");
        Next();
        FWriter.WriteListEnd();
    }

    String DottedIdent(const char* what) {
        String name = ExpectIdent(what);
        while (IsSymbol('.')) {
            Next();
            name += "." + ExpectIdent(what);
        }
        return name;
    }

    void ConvertProperty() {
        const String name = DottedIdent("a property name or 'end'");
        ExpectSymbol('=');
        FWriter.WriteStr(ShortName(name));
        ConvertValue();
    }

    static float CParse(const char* s, char** end, float*) { return strtof_l(s, end, CLocale()); }
    static double CParse(const char* s, char** end, double*) { return strtod_l(s, end, CLocale()); }
    static long double CParse(const char* s, char** end, long double*) { return strtold_l(s, end, CLocale()); }

    template <class F>
    F ParseFloat(const String& text) const {
        F value{};
        const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
        if (r.ec == std::errc() && r.ptr == text.data() + text.size()) return value;
        // from_chars calls a subnormal result out of range as it does an overflow, but the binary
        // form holds subnormals and the writer writes them; the C library's reader, correctly
        // rounded too, tells them apart. What rounds to zero or infinity stays out of range.
        char* end = nullptr;
        value = CParse(text.c_str(), &end, static_cast<F*>(nullptr));
        if (end != text.c_str() + text.size() || std::isinf(value) || value == 0)
            Error("float " + QuotedStr(text) + " is out of range");
        return value;
    }

    void ConvertValue() {
        const TDepth depth(*this);
        switch (FToken) {
        case TToken::Integer:
            FWriter.WriteInteger(FInteger);
            Next();
            return;
        case TToken::Float:
            switch (FSuffix) {
            case 'S': FWriter.WriteSingle(ParseFloat<Single>(FNumberText)); break;
            case 'D': FWriter.WriteDate(ParseFloat<Double>(FNumberText)); break;
            case 'C': {
                // The text holds the amount times 10000, which is Currency's own integer.
                const Extended scaled = std::nearbyintl(ParseFloat<Extended>(FNumberText));
                if (!(scaled >= -9223372036854775808.0L && scaled < 9223372036854775808.0L))
                    Error("currency " + QuotedStr(FTokenText) + " is out of range");
                FWriter.WriteCurrency(Currency::FromScaled(static_cast<Int64>(scaled)));
                break;
            }
            default: FWriter.WriteFloat(ParseFloat<Extended>(FNumberText));
            }
            Next();
            return;
        case TToken::String: {
            String s = FString;
            Next();
            while (IsSymbol('+')) {
                Next();
                if (FToken != TToken::String) Expected("a string");
                s += FString;
                Next();
            }
            FWriter.WriteString(s);
            return;
        }
        case TToken::Ident:
            // Reserved words are never values; taking one would only move the error elsewhere.
            if (IsKeyword("end") || IsKeyword("object")) Expected("a value");
            FWriter.WriteIdent(ShortName(DottedIdent("an identifier")));
            return;
        case TToken::Binary:
            FWriter.WriteBinary(FBinary);
            Next();
            return;
        default: break;
        }
        if (IsSymbol('[')) {
            Next();
            std::vector<String> names;
            if (!IsSymbol(']')) {
                names.push_back(ShortName(ExpectIdent("a set element")));
                while (IsSymbol(',')) {
                    Next();
                    names.push_back(ShortName(ExpectIdent("a set element")));
                }
            }
            ExpectSymbol(']');
            FWriter.WriteSet(names);
        } else if (IsSymbol('(')) {
            Next();
            FWriter.WriteListBegin();
            while (!IsSymbol(')')) {
                // The binary form ends a list with the byte that is also Null's tag, and every
                // reader of it, the class library's too, takes that byte there as the end: what
                // follows would be read as the rest of the object, or lost.
                if (IsKeyword("Null"))
                    Error("Null cannot be an element of a list: the binary form would read it as the list's end");
                ConvertValue();
            }
            Next();
            FWriter.WriteListEnd();
        } else if (IsSymbol('<')) {
            Next();
            FWriter.WriteValue(vaCollection);
            while (!IsSymbol('>')) {
                if (!IsKeyword("item")) Expected("'item' or '>'");
                Next();
                if (IsSymbol('[')) {
                    Next();
                    if (FToken != TToken::Integer) Expected("an item index");
                    FWriter.WriteInteger(FInteger);
                    Next();
                    ExpectSymbol(']');
                }
                FWriter.WriteListBegin();
                while (!IsKeyword("end")) ConvertProperty();
                Next();
                FWriter.WriteListEnd();
            }
            Next();
            FWriter.WriteListEnd();
        } else {
            Expected("a value");
        }
    }

    const String& FText;
    TWriter FWriter;
    size_t FPos = 0;
    int FLine = 1;
    int FColumn = 1;

    TToken FToken = TToken::End;
    String FTokenText;
    int FTokenLine = 1;
    int FTokenColumn = 1;
    Int64 FInteger = 0;
    String FNumberText;
    char FSuffix = 0;
    String FString;
    std::vector<Byte> FBinary;
    int FDepth = 0;
};

} // namespace

String TooLongClassName(const String& name) {
    return "the class name " + QuotedStr(name.substr(0, 40) + "...") + " is longer than the " +
           IntToStr(MaxClassNameLength) + " bytes that a binary form holds";
}

bool IsBinaryForm(TStream& Stream) {
    const Int64 start = Stream.Position();
    char sig[4] = {};
    const Int64 got = Stream.Read(sig, 4);
    Stream.SetPosition(start);
    return got == 4 && std::memcmp(sig, "TPF0", 4) == 0;
}

void ObjectTextToBinary(TStream& Input, TStream& Output) {
    String text;
    char buffer[4096];
    for (Int64 got; (got = Input.Read(buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(got));
    // The binary form is built apart, so bad text leaves the output as it was.
    TMemoryStream binary;
    TTextToBinary(text, binary).Convert();
    Output.WriteBuffer(binary.Bytes().data(), static_cast<Int64>(binary.Bytes().size()));
}

std::vector<Byte> ObjectTextToBinary(const std::vector<Byte>& Text) {
    const String text(Text.begin(), Text.end());
    TMemoryStream binary;
    TTextToBinary(text, binary).Convert();
    return binary.Bytes();
}
