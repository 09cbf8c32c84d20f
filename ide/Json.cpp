#include "Json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace QunlyxIde {

namespace {

const char* const ReplacementCharacter = "\xEF\xBF\xBD";

} // namespace

std::optional<size_t> InvalidUtf8At(const String& s) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(s.data());
    const auto length = static_cast<int32_t>(s.size());
    for (int32_t i = 0; i < length;) {
        const int32_t at = i;
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) return static_cast<size_t>(at);
    }
    return std::nullopt;
}

String JsonError(const Exception& e, int Line) {
    TJsonWriter w;
    w.BeginObject().Key("error").Value(e.Message()).Key("class").Value(e.ClassName());
    if (Line > 0) w.Key("line").Value(static_cast<Int64>(Line));
    return w.EndObject().Text() + "\n";
}

String JsonQuote(const String& s) {
    String out = "\"";
    const auto* bytes = reinterpret_cast<const uint8_t*>(s.data());
    const auto length = static_cast<int32_t>(s.size());
    for (int32_t i = 0; i < length;) {
        const int32_t at = i;
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) {
            // Each broken sequence is one replacement character, as ICU and the browsers count them.
            out += ReplacementCharacter;
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
                    out += buf;
                } else {
                    out.append(s, static_cast<size_t>(at), static_cast<size_t>(i - at));
                }
        }
    }
    return out + "\"";
}

void TJsonWriter::Separate() {
    if (FAfterKey) {
        FAfterKey = false;
        return;
    }
    if (!FFirst.empty()) {
        if (!FFirst.back()) FText += ", ";
        FFirst.back() = false;
    }
}

TJsonWriter& TJsonWriter::BeginObject() {
    Separate();
    FText += "{";
    FFirst.push_back(true);
    return *this;
}

TJsonWriter& TJsonWriter::EndObject() {
    FText += "}";
    FFirst.pop_back();
    return *this;
}

TJsonWriter& TJsonWriter::BeginArray() {
    Separate();
    FText += "[";
    FFirst.push_back(true);
    return *this;
}

TJsonWriter& TJsonWriter::EndArray() {
    FText += "]";
    FFirst.pop_back();
    return *this;
}

TJsonWriter& TJsonWriter::Key(const String& name) {
    Separate();
    FText += JsonQuote(name) + ": ";
    FAfterKey = true;
    return *this;
}

TJsonWriter& TJsonWriter::Value(const String& s) {
    Separate();
    FText += JsonQuote(s);
    return *this;
}

TJsonWriter& TJsonWriter::Value(Int64 n) {
    Separate();
    FText += std::to_string(n);
    return *this;
}

TJsonWriter& TJsonWriter::Value(bool b) {
    Separate();
    FText += b ? "true" : "false";
    return *this;
}

TJsonWriter& TJsonWriter::Null() {
    Separate();
    FText += "null";
    return *this;
}

const TJsonValue* TJsonValue::Find(const String& Name) const {
    for (const auto& [name, value] : Members)
        if (name == Name) return &value;
    return nullptr;
}

namespace {

class TJsonReader {
public:
    explicit TJsonReader(const String& Text) : FText(Text) {}

    TJsonValue Document() {
        if (const std::optional<size_t> bad = InvalidUtf8At(FText)) {
            FAt = *bad;
            Fail("a byte that is not UTF-8");
        }
        Blanks();
        TJsonValue value = Value(0);
        Blanks();
        if (FAt != FText.size()) Fail("text after the value");
        return value;
    }

private:
    [[noreturn]] void Fail(const String& why) const {
        throw EConvertError("not JSON at offset " + std::to_string(FAt) + ": " + why);
    }
    bool AtEnd() const { return FAt >= FText.size(); }
    char Peek() const { return AtEnd() ? '\0' : FText[FAt]; }
    void Blanks() {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r')) ++FAt;
    }
    void Expect(char c) {
        if (Peek() != c || AtEnd()) Fail(String("expected '") + c + "'");
        ++FAt;
    }
    void Word(const char* word) {
        for (const char* w = word; *w; ++w) {
            if (Peek() != *w || AtEnd()) Fail(String("expected ") + word);
            ++FAt;
        }
    }

    TJsonValue Value(int depth) {
        // Deep enough for any answer of the host, shallow enough that no stack runs out.
        if (depth > 512) Fail("nested too deeply");
        TJsonValue v;
        if (AtEnd()) Fail("the text ends where a value belongs");
        switch (Peek()) {
            case '{': {
                v.Kind = TJsonValue::Object;
                ++FAt;
                Blanks();
                if (Peek() == '}' && !AtEnd()) {
                    ++FAt;
                    return v;
                }
                for (;;) {
                    Blanks();
                    if (Peek() != '"' || AtEnd()) Fail("expected a member name in quotes");
                    String name = Str();
                    Blanks();
                    Expect(':');
                    Blanks();
                    v.Members.push_back(TJsonMember{std::move(name), Value(depth + 1)});
                    Blanks();
                    if (Peek() == ',' && !AtEnd()) {
                        ++FAt;
                        continue;
                    }
                    Expect('}');
                    return v;
                }
            }
            case '[': {
                v.Kind = TJsonValue::Array;
                ++FAt;
                Blanks();
                if (Peek() == ']' && !AtEnd()) {
                    ++FAt;
                    return v;
                }
                for (;;) {
                    Blanks();
                    v.Items.push_back(Value(depth + 1));
                    Blanks();
                    if (Peek() == ',' && !AtEnd()) {
                        ++FAt;
                        continue;
                    }
                    Expect(']');
                    return v;
                }
            }
            case '"':
                v.Kind = TJsonValue::Text;
                v.Str = Str();
                return v;
            case 't':
                Word("true");
                v.Kind = TJsonValue::Boolean;
                v.Bool = true;
                return v;
            case 'f':
                Word("false");
                v.Kind = TJsonValue::Boolean;
                return v;
            case 'n':
                Word("null");
                return v;
            default:
                v.Kind = TJsonValue::Number;
                v.Num = Number();
                return v;
        }
    }

    static bool Digit(char c) { return c >= '0' && c <= '9'; }

    double Number() {
        const size_t start = FAt;
        if (Peek() == '-') ++FAt;
        if (Peek() == '0' && !AtEnd()) {
            ++FAt;
        } else {
            if (!Digit(Peek()) || AtEnd()) Fail("expected a value");
            while (!AtEnd() && Digit(Peek())) ++FAt;
        }
        if (Peek() == '.' && !AtEnd()) {
            ++FAt;
            if (!Digit(Peek()) || AtEnd()) Fail("expected a digit after the decimal point");
            while (!AtEnd() && Digit(Peek())) ++FAt;
        }
        if (!AtEnd() && (Peek() == 'e' || Peek() == 'E')) {
            ++FAt;
            if (Peek() == '+' || Peek() == '-') ++FAt;
            if (!Digit(Peek()) || AtEnd()) Fail("expected a digit in the exponent");
            while (!AtEnd() && Digit(Peek())) ++FAt;
        }
        // strtod would follow the locale's decimal point; the digits are plain ASCII, so the
        // number is read from them without it.
        const String digits = FText.substr(start, FAt - start);
        double sign = 1, mantissa = 0;
        int exponent = 0;
        size_t i = 0;
        if (digits[i] == '-') sign = -1, ++i;
        for (; i < digits.size() && Digit(digits[i]); ++i) mantissa = mantissa * 10 + (digits[i] - '0');
        if (i < digits.size() && digits[i] == '.')
            for (++i; i < digits.size() && Digit(digits[i]); ++i) mantissa = mantissa * 10 + (digits[i] - '0'), --exponent;
        if (i < digits.size()) exponent += std::atoi(digits.c_str() + i + 1);
        return sign * mantissa * std::pow(10.0, exponent);
    }

    unsigned Hex4() {
        unsigned unit = 0;
        for (int k = 0; k < 4; ++k, ++FAt) {
            const char c = Peek();
            if (AtEnd()) Fail("the text ends inside a \\u escape");
            unit <<= 4;
            if (Digit(c)) unit |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f') unit |= static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') unit |= static_cast<unsigned>(c - 'A' + 10);
            else Fail("expected four hexadecimal digits after \\u");
        }
        return unit;
    }

    String Str() {
        ++FAt;  // the opening quote
        String out;
        for (;;) {
            if (AtEnd()) Fail("the string is not closed");
            const auto c = static_cast<unsigned char>(FText[FAt]);
            if (c == '"') {
                ++FAt;
                return out;
            }
            if (c < 0x20) Fail("a control character in a string");
            if (c != '\\') {
                out += static_cast<char>(c);
                ++FAt;
                continue;
            }
            ++FAt;
            if (AtEnd()) Fail("the string is not closed");
            const char e = FText[FAt++];
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    UChar32 code = static_cast<UChar32>(Hex4());
                    if (U16_IS_TRAIL(code)) Fail("a lone low surrogate");
                    if (U16_IS_LEAD(code)) {
                        if (FText.compare(FAt, 2, "\\u") != 0) Fail("a lone high surrogate");
                        FAt += 2;
                        const auto trail = static_cast<UChar32>(Hex4());
                        if (!U16_IS_TRAIL(trail)) Fail("a lone high surrogate");
                        code = U16_GET_SUPPLEMENTARY(code, trail);
                    }
                    uint8_t buf[4];
                    int32_t n = 0;
                    UBool error = false;
                    U8_APPEND(buf, n, 4, code, error);
                    (void)error;  // a code point from \\u escapes always fits in four bytes
                    out.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
                    break;
                }
                default:
                    --FAt;
                    Fail(String("an unknown escape \\") + e);
            }
        }
    }

    const String& FText;
    size_t FAt = 0;
};

} // namespace

TJsonValue ParseJson(const String& Text) { return TJsonReader(Text).Document(); }

} // namespace QunlyxIde
