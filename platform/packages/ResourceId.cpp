#include "packages/ResourceId.h"

#include "rtl/SysUtils.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace {

// Whether every byte of s is ASCII.
bool AllAscii(const String& s) {
    const char* p = s.data();
    size_t n = s.size();
    uint64_t high = 0;
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        high |= word;
    }
    if (n > 0) {
        uint64_t word = 0;
        std::memcpy(&word, p, n);
        high |= word;
    }
    return (high & 0x8080808080808080u) == 0;
}

bool IsDecimalId(const String& s) {
    return s.size() >= 2 && s.size() <= 6 && s[0] == '#' &&
           std::all_of(s.begin() + 1, s.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
           std::stoul(s.substr(1)) <= 0xFFFF;
}

} // namespace

namespace ResourceId {

// One code point at a time, as Windows folds resource names.
String Fold(const String& Name) {
    if (AllAscii(Name)) return UpperCase(Name);
    String folded;
    const auto* s = reinterpret_cast<const uint8_t*>(Name.data());
    const int32_t length = static_cast<int32_t>(Name.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (c < 0) c = 0xFFFD;
        c = u_toupper(c);
        char buffer[U8_MAX_LENGTH];
        int32_t n = 0;
        U8_APPEND_UNSAFE(buffer, n, c);
        folded.append(buffer, static_cast<size_t>(n));
    }
    return folded;
}

} // namespace ResourceId

TResourceId::TResourceId(const String& Name) {
    if (IsDecimalId(Name)) {
        FId = static_cast<Word>(std::stoul(Name.substr(1)));
    } else {
        FIsId = false;
        FName = Name;
        FAscii = AllAscii(FName);
    }
}

TResourceId TResourceId::FromName(String Name) {
    TResourceId id(Word(0));
    id.FIsId = false;
    id.FName = std::move(Name);
    id.FAscii = AllAscii(id.FName);
    return id;
}

String TResourceId::Text() const { return FIsId ? "#" + IntToStr(FId) : FName; }

bool operator==(const TResourceId& a, const TResourceId& b) {
    if (a.FIsId != b.FIsId) return false;
    if (a.FIsId) return a.FId == b.FId;
    // A lookup compares the name it seeks with every name of its type: ASCII names, nearly all of
    // them, compare in place; any other takes the full fold, as some non-ASCII letters (dotless
    // i, long s) fold to ASCII ones.
    if (a.FAscii && b.FAscii) return SameText(a.FName, b.FName);
    return ResourceId::Fold(a.FName) == ResourceId::Fold(b.FName);
}
