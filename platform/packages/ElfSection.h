// ElfSection: the sections of an ELF file, read from the file without loading it.
//
// The reader takes 64-bit little-endian ELF files built for this library's machine; one for
// another machine is refused by name ("built for AArch64, not for x86-64 as this library is"),
// since it could not be loaded beside the library anyway. Every size and offset of the ELF
// headers is checked against the file before it is used; what does not hold is an EReadError
// that names the file and the offset ("libqunlyxdsgn.so: malformed ELF file at offset 40: ...").
// The file is opened as every file the library reads, so a FIFO or a device is refused, not
// waited on.
#pragma once

#include "rtl/Streams.h"
#include "rtl/SysUtils.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The bytes of the section Name of the ELF file, or nothing when the file has no such section.
std::optional<std::vector<Byte>> ReadElfSection(const String& FileName, const String& Name);

// A caller's own look at a file's first bytes (up to an ELF header's size), made before the
// section reader's checks: it raises to refuse the file.
using TElfHeaderCheck = void (*)(std::span<const Byte> Head, const String& FileName);

namespace ElfSection {

// Reads parts of a file by offset, each checked against the file's size first; what runs past
// the end is an EReadError naming the file, the offset and what was read there.
class TFileReader {
public:
    explicit TFileReader(const String& FileName) : FFile(FileName) {}

    uint64_t Size() const { return FFile.Size(); }
    const String& Name() const { return FFile.Name(); }

    [[noreturn]] void Fail(uint64_t Offset, const String& What) const {
        throw EReadError(Name() + ": malformed ELF file at offset " + std::to_string(Offset) + ": " + What);
    }

    void CheckRange(uint64_t Offset, uint64_t Count, const char* What) const {
        if (Offset > Size() || Count > Size() - Offset)
            Fail(Offset, String(What) + " of " + std::to_string(Count) + " bytes runs past the end of the file (" +
                             std::to_string(Size()) + " bytes)");
    }

    void Read(uint64_t Offset, uint64_t Count, void* Into, const char* What) const {
        CheckRange(Offset, Count, What);
        FFile.ReadAt(Offset, Into, Count);
    }

private:
    TReadFile FFile;
};

// Where a section's contents lie in the file. Find checks that its size is no more than the
// file's; a read of it through TFileReader checks the rest.
struct TPlace {
    uint64_t Offset = 0;
    uint64_t Size = 0;
};

// The place of the section Name; nothing when the file has none. Check, when given, looks at the
// file's head first. With SoName, also the name the file's dynamic section gives the library
// (DT_SONAME; left as it is when the file has no dynamic section, empty when that gives none),
// by which the dynamic linker binds other libraries' requirements to it.
std::optional<TPlace> Find(const TFileReader& File, const String& Name, TElfHeaderCheck Check = nullptr,
                           String* SoName = nullptr);

} // namespace ElfSection
