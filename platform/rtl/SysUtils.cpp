#include "rtl/SysUtils.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

#include <unicode/utf8.h>

String Exception::ClassName() const {
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status), std::free);
    if (status != 0 || !name) return typeid(*this).name();
    String full = name.get();
    const auto colon = full.rfind("::");
    return colon == String::npos ? full : full.substr(colon + 2);
}

String QuotedStr(const String& s) {
    String out = "'";
    for (char c : s) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out + "'";
}

String IntToStr(Int64 value) { return std::to_string(value); }

namespace {

enum class TIntText { Valid, NotANumber, OutOfRange };

// bits is the width of the type: hexadecimal digits fill it as a bit pattern, decimal ones and
// a magnitude after a minus must fit its signed range.
TIntText ReadInteger(const String& s, unsigned bits, Int64& value) {
    const char* first = s.data();
    const char* last = s.data() + s.size();
    bool negative = false;
    if (first != last && (*first == '+' || *first == '-')) negative = *first++ == '-';
    int base = 10;
    if (first != last && *first == '$') {
        base = 16;
        ++first;
    } else if (last - first >= 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X')) {
        base = 16;
        first += 2;
    }
    // from_chars would take a sign of its own after ours ("--5", "$-5").
    if (first == last || *first == '-' || *first == '+') return TIntText::NotANumber;
    std::uint64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(first, last, magnitude, base);
    if (end != last || (ec != std::errc() && ec != std::errc::result_out_of_range)) return TIntText::NotANumber;
    if (ec == std::errc::result_out_of_range) return TIntText::OutOfRange;
    const std::uint64_t leastMagnitude = std::uint64_t(1) << (bits - 1);
    const std::uint64_t mostPattern = bits == 64 ? UINT64_MAX : (std::uint64_t(1) << bits) - 1;
    if (negative) {
        if (magnitude > leastMagnitude) return TIntText::OutOfRange;
        value = static_cast<Int64>(0 - magnitude);
    } else if (base == 16) {
        if (magnitude > mostPattern) return TIntText::OutOfRange;
        // The top bit of the type's pattern is its sign.
        value = bits == 64 ? static_cast<Int64>(magnitude)
                           : static_cast<Int64>(static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude)));
    } else {
        if (magnitude >= leastMagnitude) return TIntText::OutOfRange;
        value = static_cast<Int64>(magnitude);
    }
    return TIntText::Valid;
}

Int64 IntegerOrRaise(const String& s, unsigned bits) {
    Int64 value = 0;
    switch (ReadInteger(s, bits, value)) {
        case TIntText::Valid: return value;
        case TIntText::OutOfRange: throw EConvertError(QuotedStr(s) + " is out of the range of an integer");
        case TIntText::NotANumber: break;
    }
    throw EConvertError(QuotedStr(s) + " is not a valid integer value");
}

} // namespace

Int64 StrToInt64(const String& s) { return IntegerOrRaise(s, 64); }

Longint StrToInt(const String& s) { return static_cast<Longint>(IntegerOrRaise(s, 32)); }

bool TryStrToInt64(const String& s, Int64& value) { return ReadInteger(s, 64, value) == TIntText::Valid; }

bool TryStrToInt(const String& s, Longint& value) {
    Int64 wide = 0;
    if (ReadInteger(s, 32, wide) != TIntText::Valid) return false;
    value = static_cast<Longint>(wide);
    return true;
}

String UpperCase(const String& s) {
    String out = s;
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

String LowerCase(const String& s) {
    String out = s;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// In place: names are compared in every property, package and class lookup.
bool SameText(const String& a, const String& b) {
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return upper(x) == upper(y); });
}

bool IsValidIdent(const String& s) {
    if (s.empty()) return false;
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!letter(s[0])) return false;
    for (char c : s)
        if (!letter(c) && !(c >= '0' && c <= '9')) return false;
    return true;
}

String Trim(const String& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == String::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

void AppendUtf8(String& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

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
