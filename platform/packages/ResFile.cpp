#include "packages/ResFile.h"

#include "rtl/SysUtils.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <iterator>
#include <utility>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

static_assert(std::endian::native == std::endian::little, "resource headers are written in place as little-endian");

using ElfSection::TFileReader;
using ResFile::Align4;
using ResFile::PadToDword;
using ResFile::PutUtf16z;
using ResFile::Utf16ToUtf8;

namespace ResFile {

bool Utf16ToUtf8(std::u16string_view units, String& text) {
    text.clear();
    const auto length = static_cast<int32_t>(units.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U16_NEXT(units.data(), i, length, c);
        if (U_IS_SURROGATE(c)) return false;
        char buffer[U8_MAX_LENGTH];
        int32_t n = 0;
        U8_APPEND_UNSAFE(buffer, n, c);
        text.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

void PutUtf16z(std::vector<Byte>& out, const String& text, const char* what) {
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (c <= 0) throw EWriteError(String(what) + " " + QuotedStr(text) + " is not valid UTF-8 text without zero characters");
        if (U_IS_BMP(c)) {
            PutWord(out, static_cast<Word>(c));
        } else {
            PutWord(out, U16_LEAD(c));
            PutWord(out, U16_TRAIL(c));
        }
    }
    PutWord(out, 0);
}

} // namespace ResFile

namespace {

// The leading entry that marks a 32-bit resource file: no data, a 32-byte header, type and
// name both the id 0.
constexpr Byte EmptyEntry[32] = {0, 0, 0, 0, 32, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0};

// The bytes of a .res file as a reader walks them: all in memory, or read from a file a window
// at a time into the caller's buffer, so that walking a package's resources maps nothing and
// takes no heap beyond the entries it keeps. Positions are the file's own; what is asked for
// is checked against Size() by the reader first.
class TResBytes {
public:
    explicit TResBytes(std::span<const Byte> bytes) : FSize(bytes.size()), FWindow(bytes) {}
    TResBytes(const TFileReader& file, uint64_t offset, uint64_t size, std::span<Byte> buffer, const char* what)
        : FFile(&file), FOffset(offset), FSize(static_cast<size_t>(size)), FBuffer(buffer), FWhat(what) {
        file.CheckRange(offset, size, what);
    }

    size_t Size() const { return FSize; }

    // Makes the count bytes at at readable, for Bytes, WordAt and DwordAt.
    void Need(size_t at, size_t count) {
        if (Holds(at, count)) return;
        std::span<Byte> into = FBuffer;
        if (count > into.size()) {
            FLarge.resize(count);  // a header longer than the window
            into = FLarge;
        }
        const size_t n = std::min(into.size(), FSize - at);
        FFile->Read(FOffset + at, n, into.data(), FWhat);
        FWindow = into.first(n);
        FAt = at;
    }
    std::span<const Byte> Bytes(size_t at, size_t count) const { return FWindow.subspan(at - FAt, count); }
    Word WordAt(size_t at) const { return ::WordAt(FWindow, at - FAt); }
    Cardinal DwordAt(size_t at) const { return ::DwordAt(FWindow, at - FAt); }

    // The count bytes at at, from the window when they are in it, else from the file.
    void Copy(size_t at, size_t count, std::vector<Byte>& into) const {
        if (!FFile || Holds(at, count)) {
            const auto bytes = Bytes(at, count);
            into.assign(bytes.begin(), bytes.end());
            return;
        }
        into.resize(count);
        FFile->Read(FOffset + at, count, into.data(), FWhat);
    }

private:
    bool Holds(size_t at, size_t count) const {
        return at >= FAt && count <= FWindow.size() && at - FAt <= FWindow.size() - count;
    }

    const TFileReader* FFile = nullptr;
    uint64_t FOffset = 0;
    size_t FSize;
    std::span<Byte> FBuffer;
    const char* FWhat = nullptr;
    std::vector<Byte> FLarge;
    std::span<const Byte> FWindow;
    size_t FAt = 0;
};

class TResReader {
public:
    TResReader(TResBytes& bytes, const String& where) : FBytes(bytes), FWhere(where) {}

    // With a filter, only the entries it picks; every header is checked all the same.
    std::vector<TResEntry> Entries(const TResFilter* filter = nullptr) {
        if (FBytes.Size() < sizeof EmptyEntry)
            Fail(0, "truncated: a resource file starts with a 32-byte empty entry, this one has " +
                        std::to_string(FBytes.Size()) + " bytes");
        FBytes.Need(0, sizeof EmptyEntry);
        if (std::memcmp(FBytes.Bytes(0, sizeof EmptyEntry).data(), EmptyEntry, sizeof EmptyEntry) != 0)
            Fail(0, "not a 32-bit resource file (it does not start with the empty entry)");
        std::vector<TResEntry> entries;
        size_t pos = sizeof EmptyEntry;
        TResEntry passed;
        while (pos < FBytes.Size()) {
            TResEntry& entry = filter ? passed : entries.emplace_back();
            bool picked = true;
            pos = Entry(pos, entry, filter, picked);
            if (filter && picked) entries.push_back(std::move(entry));
        }
        return entries;
    }

private:
    [[noreturn]] void Fail(size_t offset, const String& what) const {
        throw EReadError(FWhere + ": malformed resource file at offset " + std::to_string(offset) + ": " + what);
    }

    Word WordAt(size_t at) const { return FBytes.WordAt(at); }
    Cardinal DwordAt(size_t at) const { return FBytes.DwordAt(at); }

    // One entry at pos; the offset of the next. With a filter, picked tells whether it took the
    // entry; the name of an entry whose type it passes over is checked but not kept.
    size_t Entry(size_t pos, TResEntry& entry, const TResFilter* filter, bool& picked) const {
        const size_t size = FBytes.Size();
        if (size - pos < 8) Fail(pos, "truncated entry header");
        FBytes.Need(pos, 8);
        const Cardinal dataSize = DwordAt(pos);
        const Cardinal headerSize = DwordAt(pos + 4);
        if (headerSize < sizeof EmptyEntry) Fail(pos + 4, "header size " + IntToStr(headerSize) + " is less than 32");
        if (headerSize > size - pos)
            Fail(pos + 4, "header size " + IntToStr(headerSize) + " runs past the end of the file (" + std::to_string(size) + " bytes)");
        FBytes.Need(pos, headerSize);
        const size_t headerEnd = pos + headerSize;
        size_t at = pos + 8;
        entry.Type = Id(at, headerEnd, "type");
        picked = !filter || filter->Type(entry.Type);
        if (picked) entry.Name = Id(at, headerEnd, "name");
        else SkipId(at, headerEnd, "name");
        at = Align4(at);
        if (at + 16 != headerEnd)
            Fail(pos + 4, "header size " + IntToStr(headerSize) + " does not match its type and name (" +
                              std::to_string(at + 16 - pos) + " bytes)");
        entry.DataVersion = DwordAt(at);
        entry.MemoryFlags = WordAt(at + 4);
        entry.LanguageId = WordAt(at + 6);
        entry.Version = DwordAt(at + 8);
        entry.Characteristics = DwordAt(at + 12);
        if (dataSize > size - headerEnd)
            Fail(pos, "data size " + IntToStr(dataSize) + " runs past the end of the file (" + std::to_string(size) + " bytes)");
        const size_t dataEnd = headerEnd + dataSize;
        if (Align4(dataEnd) > size) Fail(dataEnd, "truncated padding after the data");
        picked = picked && (!filter || filter->Entry(entry));
        if (!picked) return Align4(dataEnd);
        FBytes.Copy(headerEnd, dataSize, entry.Data);
        return Align4(dataEnd);
    }

    // Where a type or name at at, within the header that ends at limit, keeps its characters:
    // none for a numeric id. at moves past it; a string is checked as Id reads it.
    struct TIdSpan {
        bool Numeric = false;
        size_t Start = 0, Count = 0;
        bool Ascii = true;
    };
    TIdSpan ScanId(size_t& at, size_t limit, const char* what) const {
        const size_t start = at;
        if (limit - at < 2) Fail(start, String("truncated ") + what);
        if (WordAt(at) == 0xFFFF) {
            if (limit - at < 4) Fail(start, String("truncated ") + what + " id");
            at += 4;
            return {true, start, 0, true};
        }
        bool ascii = true;
        for (;; at += 2) {
            if (limit - at < 2) Fail(start, String(what) + " is not terminated within the header");
            const Word unit = WordAt(at);
            if (unit == 0) break;
            ascii = ascii && unit < 0x80;
        }
        const size_t count = (at - start) / 2;
        at += 2;
        // The writer refuses an empty name, so a file that has one could not be written back.
        if (count == 0) Fail(start, String(what) + " is an empty string");
        return {false, start, count, ascii};
    }

    // The UTF-16 units of a string id; false for an unpaired surrogate.
    bool Utf8Of(const TIdSpan& id, String& text) const {
        std::u16string units(id.Count, u'\0');
        for (size_t i = 0; i < id.Count; ++i) units[i] = static_cast<char16_t>(WordAt(id.Start + 2 * i));
        return Utf16ToUtf8(units, text);
    }

    // A type or name at at, within the header that ends at limit; at moves past it.
    TResourceId Id(size_t& at, size_t limit, const char* what) const {
        const TIdSpan id = ScanId(at, limit, what);
        if (id.Numeric) return WordAt(id.Start + 2);
        // Class and form names are ASCII: their UTF-8 is their low bytes, with nothing to check.
        String name(id.Count, '\0');
        if (id.Ascii) {
            const auto units = FBytes.Bytes(id.Start, 2 * id.Count);
            for (size_t i = 0; i < id.Count; ++i) name[i] = static_cast<char>(units[2 * i]);
        } else if (!Utf8Of(id, name)) {
            Fail(id.Start, String(what) + " is not valid UTF-16");
        }
        return TResourceId::FromName(std::move(name));
    }

    // The same checks as Id, keeping nothing.
    void SkipId(size_t& at, size_t limit, const char* what) const {
        const TIdSpan id = ScanId(at, limit, what);
        String ignored;
        if (!id.Numeric && !id.Ascii && !Utf8Of(id, ignored)) Fail(id.Start, String(what) + " is not valid UTF-16");
    }

    TResBytes& FBytes;
    const String& FWhere;
};

void PutId(std::vector<Byte>& out, const TResourceId& id) {
    if (id.IsId()) {
        PutWord(out, 0xFFFF);
        PutWord(out, id.Id());
        return;
    }
    if (id.Name().empty()) throw EWriteError("A resource name cannot be empty");
    PutUtf16z(out, id.Name(), "Resource name");
}

} // namespace

std::vector<TResEntry> ReadResFile(std::span<const Byte> Bytes, const String& Where) {
    TResBytes bytes(Bytes);
    return TResReader(bytes, Where).Entries();
}

std::vector<Byte> WriteResFile(const std::vector<TResEntry>& Entries) {
    std::vector<Byte> out(std::begin(EmptyEntry), std::end(EmptyEntry));
    for (const TResEntry& e : Entries) {
        if (e.Data.size() > 0xFFFFFFF0u) throw EWriteError("Resource " + e.Name.Text() + " is too large for a resource file");
        std::vector<Byte> header;
        PutDword(header, static_cast<Cardinal>(e.Data.size()));
        PutDword(header, 0);  // the header's size, known at its end
        PutId(header, e.Type);
        PutId(header, e.Name);
        PadToDword(header);
        PutDword(header, e.DataVersion);
        PutWord(header, e.MemoryFlags);
        PutWord(header, e.LanguageId);
        PutDword(header, e.Version);
        PutDword(header, e.Characteristics);
        const auto headerSize = static_cast<Cardinal>(header.size());
        std::memcpy(header.data() + 4, &headerSize, 4);
        out.insert(out.end(), header.begin(), header.end());
        out.insert(out.end(), e.Data.begin(), e.Data.end());
        PadToDword(out);
    }
    return out;
}

namespace ResFile {

std::vector<TResEntry> Read(const TFileReader& File, const ElfSection::TPlace& Place, const char* What, const String& Where,
                            const TResFilter& Filter) {
    // A window on the stack: the runtime's and the class library's sections fit in it whole, and
    // a design package's takes a few reads, each copied while the page cache has it at hand.
    std::array<Byte, 16384> window;
    TResBytes bytes(File, Place.Offset, Place.Size, window, What);
    return TResReader(bytes, Where).Entries(&Filter);
}

} // namespace ResFile
