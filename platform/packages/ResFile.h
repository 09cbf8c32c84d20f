// ResFile: the standard 32-bit Windows .res format, read and written.
//
// A .res file is a sequence of entries, each a header and the data, both padded to a DWORD; the
// first entry is the empty one that marks a 32-bit file. A header holds DataSize, HeaderSize,
// the TYPE and the NAME (each either 0xFFFF and a 16-bit id, or a zero-terminated UTF-16LE
// string), DataVersion, MemoryFlags, LanguageId, Version and Characteristics. Every size and
// offset is checked before it is used; what does not hold is an EReadError that names where the
// bytes came from and the offset ("...: malformed resource file at offset 32: ..."). Whatever
// the reader accepts, the writer writes back and it reads back the same, so a name that could
// not be written (an empty one, an unpaired surrogate) is refused on reading too.
#pragma once

#include "packages/ElfSection.h"
#include "packages/ResourceId.h"
#include "rtl/ByteOrder.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// Memory flags of a resource header, as the resource compiler sets them.
constexpr Word rfMoveable = 0x0010;
constexpr Word rfPure = 0x0020;
constexpr Word rfPreload = 0x0040;
constexpr Word rfDiscardable = 0x1000;

// One resource of a .res file.
struct TResEntry {
    TResourceId Type = Word(0);
    TResourceId Name = Word(0);
    Word LanguageId = 0;
    Word MemoryFlags = rfMoveable | rfPure;
    Cardinal DataVersion = 0;
    Cardinal Version = 0;
    Cardinal Characteristics = 0;
    std::vector<Byte> Data;

    friend bool operator==(const TResEntry&, const TResEntry&) = default;
};

// The entries of a .res file's bytes, without the leading empty entry. Where names the bytes in
// messages ("libqunlyxdsgn.so, section .qunlyx.res").
std::vector<TResEntry> ReadResFile(std::span<const Byte> Bytes, const String& Where);
// A .res file of the entries, the leading empty entry first.
std::vector<Byte> WriteResFile(const std::vector<TResEntry>& Entries);

// Which entries a reader keeps: Type picks by the entry's type first, then Entry by its whole
// header (Data is still empty when it is asked).
struct TResFilter {
    bool (*Type)(const TResourceId& Type);
    bool (*Entry)(const TResEntry& Entry);
};

namespace ResFile {

// The entries Filter picks of the .res file that lies at Place in File, read a window at a time:
// every entry's header is checked as ReadResFile checks it, only the picked entries' names and
// data are copied, and walking it maps nothing and takes no heap beyond the entries kept. What
// names the part in a read's message ("section .qunlyx.res"), Where the bytes in the format's.
std::vector<TResEntry> Read(const ElfSection::TFileReader& File, const ElfSection::TPlace& Place, const char* What,
                            const String& Where, const TResFilter& Filter);

// The text of resource data (names, version information) is UTF-16LE. The units as UTF-8; false
// for an unpaired surrogate.
bool Utf16ToUtf8(std::u16string_view Units, String& Text);
// The text as UTF-16LE code units and a zero; what cannot be written is an EWriteError that
// begins with What ("Resource name 'x' is not valid UTF-8 text without zero characters").
void PutUtf16z(std::vector<Byte>& Out, const String& Text, const char* What);

// Sizes and offsets of the format are padded to a DWORD.
constexpr size_t Align4(size_t N) { return (N + 3) & ~size_t(3); }
inline void PadToDword(std::vector<Byte>& Out) { Out.resize(Align4(Out.size()), 0); }

} // namespace ResFile
