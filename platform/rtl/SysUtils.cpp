#include "rtl/SysUtils.h"

#include <algorithm>
#include <charconv>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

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

Int64 StrToInt64(const String& s) {
    const char* first = s.data();
    const char* last = s.data() + s.size();
    if (first != last && *first == '+') ++first;
    Int64 value = 0;
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec == std::errc::result_out_of_range)
        throw EConvertError(QuotedStr(s) + " is out of the range of an integer");
    if (ec != std::errc() || end != last || first == last)
        throw EConvertError(QuotedStr(s) + " is not a valid integer value");
    return value;
}

Longint StrToInt(const String& s) {
    const Int64 value = StrToInt64(s);
    if (value < INT32_MIN || value > INT32_MAX)
        throw EConvertError(QuotedStr(s) + " is out of the range of an integer");
    return static_cast<Longint>(value);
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
