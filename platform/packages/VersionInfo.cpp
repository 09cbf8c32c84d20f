/*
 * Turns a TVersionInfo into the nested blocks of a version resource and reads such bytes back into
 * one. Writing goes from the inside out: VersionBlock takes finished children, because a block's
 * length covers what it holds. Reading goes from the outside in: Block checks one header against
 * the limit its parent gives it, Children steps through the blocks inside, and Info picks values
 * by key. Malformed bytes end in an EReadError with the offset, a block too large to write in an
 * EWriteError.
 */
#include "packages/VersionInfo.h"

#include "packages/ResFile.h"
#include "rtl/ByteOrder.h"
#include "rtl/SysUtils.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <string>

static_assert(std::endian::native == std::endian::little, "block headers are written in place as little-endian");

using ResFile::Align4;
using ResFile::PadToDword;
using ResFile::PutUtf16z;
using ResFile::Utf16ToUtf8;

namespace {

constexpr Cardinal FixedFileInfoSignature = 0xFEEF04BD;
constexpr Word FixedFileInfoSize = 13 * 4;

// A block of the version information: its length, its value's length (in characters for text),
// its type (1 text, 0 binary), its key, then its value and its children, each at a DWORD.
std::vector<Byte> VersionBlock(const String& key, Word type, Word valueLength, const std::vector<Byte>& value,
                               const std::vector<std::vector<Byte>>& children) {
    // Room for the three header words, filled in once the length is known. Padding counts from
    // this block's own start, which stays right after nesting because the parent puts each child
    // at a DWORD.
    std::vector<Byte> out(6, 0);
    PutUtf16z(out, key, "Version information key");
    PadToDword(out);
    out.insert(out.end(), value.begin(), value.end());
    for (const auto& child : children) {
        PadToDword(out);
        out.insert(out.end(), child.begin(), child.end());
    }
    // The length field is a Word, so this must come before the cast below. It also covers a text's
    // valueLength cut short by the caller's cast: such a text alone is already larger than the
    // limit.
    if (out.size() > 0xFFFF) throw EWriteError("The version information block " + QuotedStr(key) + " is larger than 65535 bytes");
    const Word header[3] = {static_cast<Word>(out.size()), valueLength, type};
    std::memcpy(out.data(), header, sizeof header);
    return out;
}

// Language then code page, highest digit first: 0x0409 and 0x04B0 give "040904B0".
String TableKey(Word language, Word codePage) {
    static const char digits[] = "0123456789ABCDEF";
    String key;
    for (const Word w : {language, codePage})
        for (int shift = 12; shift >= 0; shift -= 4) key += digits[(w >> shift) & 0xF];
    return key;
}

// Four hexadecimal digits, already checked: from_chars, since the C library's strtoul is code a
// package load would otherwise run only for this.
Word HexWord(const char* digits) {
    Word value = 0;
    std::from_chars(digits, digits + 4, value, 16);
    return value;
}

class TVersionReader {
public:
    TVersionReader(std::span<const Byte> bytes, const String& where) : FBytes(bytes), FWhere(where) {}

    TVersionInfo Info() const {
        TVersionInfo info;
        const TBlock root = Block(0, FBytes.size());
        if (root.Key != "VS_VERSION_INFO") Fail(6, "the first block is " + QuotedStr(root.Key) + ", not 'VS_VERSION_INFO'");
        // Block has already checked that the value lies within the bytes, so with 52 of them the
        // fixed offsets read below are in range.
        if (root.Type != 0 || root.ValueBytes != FixedFileInfoSize) Fail(2, "the fixed file information is not 52 bytes of binary data");
        const size_t at = root.ValueAt;
        if (::DwordAt(FBytes, at) != FixedFileInfoSignature) Fail(at, "the fixed file information has no signature 0xFEEF04BD");
        // Each DWORD holds two parts, the high word first: 0x00010002 and 0x00030004 give 1, 2, 3,
        // 4.
        const auto version = [&](size_t ms) {
            const Cardinal high = ::DwordAt(FBytes, ms), low = ::DwordAt(FBytes, ms + 4);
            return std::array<Word, 4>{Word(high >> 16), Word(high), Word(low >> 16), Word(low)};
        };
        info.FileVersion = version(at + 8);
        info.ProductVersion = version(at + 16);
        info.FileFlagsMask = ::DwordAt(FBytes, at + 24);
        info.FileFlags = ::DwordAt(FBytes, at + 28);
        info.FileOS = ::DwordAt(FBytes, at + 32);
        info.FileType = ::DwordAt(FBytes, at + 36);
        info.FileSubtype = ::DwordAt(FBytes, at + 40);
        // A string table's key takes precedence over Translation in either order: it overwrites
        // what an earlier VarFileInfo set, and a later one is passed over.
        bool haveTable = false;
        for (const TBlock& child : Children(root)) {
            if (child.Key == "StringFileInfo") {
                const auto tables = Children(child);
                // Only the first table is read; an empty StringFileInfo leaves haveTable false, so
                // Translation can still supply the language.
                if (tables.empty()) continue;
                const TBlock& table = tables.front();
                if (table.Key.size() != 8 || table.Key.find_first_not_of("0123456789abcdefABCDEF") != String::npos)
                    Fail(table.At + 6, "string table key " + QuotedStr(table.Key) + " is not 8 hexadecimal digits");
                info.Language = HexWord(table.Key.data());
                info.CodePage = HexWord(table.Key.data() + 4);
                haveTable = true;
                for (const TBlock& entry : Children(table)) info.Strings.emplace_back(entry.Key, Text(entry));
            } else if (child.Key == "VarFileInfo" && !haveTable) {
                for (const TBlock& var : Children(child))
                    if (var.Key == "Translation" && var.ValueBytes >= 4) {
                        info.Language = ::WordAt(FBytes, var.ValueAt);
                        info.CodePage = ::WordAt(FBytes, var.ValueAt + 2);
                    }
            }
        }
        return info;
    }

private:
    struct TBlock {
        size_t At = 0, End = 0, ValueAt = 0, ValueBytes = 0, ChildrenAt = 0;
        Word Type = 0;
        String Key;
    };

    [[noreturn]] void Fail(size_t offset, const String& what) const {
        throw EReadError(FWhere + ": malformed version information at offset " + std::to_string(offset) + ": " + what);
    }

    // Reads the block at at, which must not lie past limit, as the subtraction would wrap. Once
    // length is accepted, End bounds the key, the value and the children.
    TBlock Block(size_t at, size_t limit) const {
        TBlock b;
        b.At = at;
        if (limit - at < 6) Fail(at, "truncated block header");
        const Word length = ::WordAt(FBytes, at);
        if (length < 6 || length > limit - at)
            Fail(at, "block length " + IntToStr(length) + " does not fit in the " + std::to_string(limit - at) + " bytes left");
        b.End = at + length;
        const Word valueLength = ::WordAt(FBytes, at + 2);
        b.Type = ::WordAt(FBytes, at + 4);
        if (b.Type > 1) Fail(at + 4, "block type " + IntToStr(b.Type) + " is neither text (1) nor binary (0)");
        std::u16string units;
        size_t p = at + 6;
        for (;; p += 2) {
            if (b.End - p < 2) Fail(at + 6, "block key is not terminated within the block");
            const Word unit = ::WordAt(FBytes, p);
            if (unit == 0) break;
            units.push_back(static_cast<char16_t>(unit));
        }
        if (!Utf16ToUtf8(units, b.Key)) Fail(at + 6, "block key is not valid UTF-16");
        // A block may end right after its key without padding: one at 0 of length 10 has its key
        // end at 10, which Align4 takes to 12. Without the clamp to End, the subtraction in the
        // value check would wrap.
        b.ValueAt = std::min(Align4(p + 2), b.End);
        // Text counts UTF-16 units, binary counts bytes: a length of 4 is 8 bytes of text.
        b.ValueBytes = b.Type == 1 ? size_t(valueLength) * 2 : valueLength;
        if (b.ValueBytes > b.End - b.ValueAt)
            Fail(at + 2, "value of " + std::to_string(b.ValueBytes) + " bytes runs past the end of block " + QuotedStr(b.Key));
        b.ChildrenAt = std::min(Align4(b.ValueAt + b.ValueBytes), b.End);
        return b;
    }

    std::vector<TBlock> Children(const TBlock& parent) const {
        std::vector<TBlock> children;
        // Block accepts no length under 6, so each step moves forward and the loop ends. Padding
        // after the last child may carry p past End, which ends it too.
        for (size_t p = parent.ChildrenAt; p < parent.End; p = Align4(children.back().End)) children.push_back(Block(p, parent.End));
        return children;
    }

    // A text value, up to its first zero character.
    String Text(const TBlock& b) const {
        std::u16string units;
        for (size_t p = b.ValueAt; p < b.ValueAt + b.ValueBytes; p += 2) {
            const Word unit = ::WordAt(FBytes, p);
            if (unit == 0) break;
            units.push_back(static_cast<char16_t>(unit));
        }
        String text;
        if (!Utf16ToUtf8(units, text)) Fail(b.ValueAt, "the value of " + QuotedStr(b.Key) + " is not valid UTF-16");
        return text;
    }

    std::span<const Byte> FBytes;
    const String& FWhere;
};

} // namespace

std::vector<Byte> WriteVersionInfo(const TVersionInfo& Info) {
    std::vector<Byte> fixed;
    const auto version = [&](const std::array<Word, 4>& v) {
        // The cast comes before the shift because a Word would be promoted to int, which a part of
        // 0x8000 or more would overflow.
        PutDword(fixed, Cardinal(v[0]) << 16 | v[1]);
        PutDword(fixed, Cardinal(v[2]) << 16 | v[3]);
    };
    PutDword(fixed, FixedFileInfoSignature);
    PutDword(fixed, 0x00010000);  // the structure's version
    version(Info.FileVersion);
    version(Info.ProductVersion);
    // The two closing zeros bring the value to its 52 bytes; the reader does not look at them.
    for (const Cardinal d : {Info.FileFlagsMask, Info.FileFlags, Info.FileOS, Info.FileType, Info.FileSubtype, 0u, 0u}) PutDword(fixed, d);

    std::vector<std::vector<Byte>> strings;
    for (const auto& [name, value] : Info.Strings) {
        std::vector<Byte> text;
        PutUtf16z(text, value, "Version information value");
        // The length counts the terminating zero: "abc" is 4 units.
        strings.push_back(VersionBlock(name, 1, static_cast<Word>(text.size() / 2), text, {}));
    }
    std::vector<Byte> translation;
    PutWord(translation, Info.Language);
    PutWord(translation, Info.CodePage);
    // Language and code page are written twice, as the table's key and as the Translation value,
    // so both places agree.
    return VersionBlock("VS_VERSION_INFO", 0, FixedFileInfoSize, fixed,
                        {VersionBlock("StringFileInfo", 1, 0, {}, {VersionBlock(TableKey(Info.Language, Info.CodePage), 1, 0, {}, strings)}),
                         VersionBlock("VarFileInfo", 1, 0, {}, {VersionBlock("Translation", 0, 4, translation, {})})});
}

TVersionInfo ReadVersionInfo(std::span<const Byte> Bytes, const String& Where) { return TVersionReader(Bytes, Where).Info(); }
