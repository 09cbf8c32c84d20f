#include "packages/ElfSection.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <elf.h>
#include <string_view>

static_assert(std::endian::native == std::endian::little, "ELF headers are read in place as little-endian");

namespace {

using ElfSection::TFileReader;

// The machine this library was built for: a package built for another cannot be loaded beside
// it, so its file is refused before the dynamic loader is asked.
constexpr Elf64_Half ElfMachine =
#if defined(__x86_64__)
    EM_X86_64;
#elif defined(__aarch64__)
    EM_AARCH64;
#elif defined(__powerpc64__)
    EM_PPC64;
#elif defined(__s390x__)
    EM_S390;
#elif defined(__riscv) && __riscv_xlen == 64
    EM_RISCV;
#else
#error "ReadElfSection does not know this machine's ELF code"
#endif

String ElfMachineName(Elf64_Half machine) {
    switch (machine) {
        case EM_X86_64: return "x86-64";
        case EM_AARCH64: return "AArch64";
        case EM_PPC64: return "PowerPC 64";
        case EM_S390: return "S/390";
        case EM_RISCV: return "RISC-V";
        case EM_386: return "i386";
        case EM_ARM: return "ARM";
        default: return "machine " + IntToStr(machine);
    }
}

// A table read from a file: on the stack when it has no more than N entries, as a package's
// section headers and section names have, so that reading them touches no fresh heap; on the
// heap when larger.
template <class T, size_t N>
class TFileTable {
public:
    explicit TFileTable(size_t count) : FCount(count) {
        if (count > N) FHeap.resize(count);
    }
    T* data() { return FCount > N ? FHeap.data() : FLocal.data(); }
    const T* data() const { return FCount > N ? FHeap.data() : FLocal.data(); }
    size_t size() const { return FCount; }
    const T& operator[](size_t i) const { return data()[i]; }

private:
    std::array<T, N> FLocal;
    std::vector<T> FHeap;
    size_t FCount;
};

// The name the file's dynamic section gives the library (DT_SONAME), read from the string table
// the dynamic section links to; empty when it gives none.
[[gnu::hot]] String ReadSoName(const TFileReader& file, const Elf64_Shdr* sections, uint64_t count, uint64_t dynamicIndex, uint64_t shoff) {
    const Elf64_Shdr& dynamic = sections[dynamicIndex];
    const uint64_t at = shoff + dynamicIndex * sizeof(Elf64_Shdr);
    if (dynamic.sh_size > file.Size()) file.Fail(at, "the dynamic section is larger than the file");
    TFileTable<Elf64_Dyn, 64> entries(dynamic.sh_size / sizeof(Elf64_Dyn));
    file.Read(dynamic.sh_offset, entries.size() * sizeof(Elf64_Dyn), entries.data(), "the dynamic section");
    const Elf64_Dyn* soName = nullptr;
    for (size_t i = 0; i < entries.size() && entries[i].d_tag != DT_NULL; ++i)
        if (entries[i].d_tag == DT_SONAME) soName = &entries[i];
    if (!soName) return {};
    if (dynamic.sh_link >= count || sections[dynamic.sh_link].sh_type != SHT_STRTAB)
        file.Fail(at, "the dynamic section does not link to a string table");
    const Elf64_Shdr& strings = sections[dynamic.sh_link];
    const uint64_t offset = soName->d_un.d_val;
    if (offset >= strings.sh_size) file.Fail(at, "the library's name (DT_SONAME) lies outside its string table");
    // A library's name is short; a longer one is read again whole.
    std::array<char, 256> near;
    const uint64_t left = strings.sh_size - offset;
    file.Read(strings.sh_offset + offset, std::min<uint64_t>(left, near.size()), near.data(), "the library's name");
    if (const void* end = std::memchr(near.data(), 0, std::min<uint64_t>(left, near.size())))
        return String(near.data(), static_cast<size_t>(static_cast<const char*>(end) - near.data()));
    std::vector<char> whole(std::min<uint64_t>(left, 4096));
    file.Read(strings.sh_offset + offset, whole.size(), whole.data(), "the library's name");
    const void* end = std::memchr(whole.data(), 0, whole.size());
    if (!end) file.Fail(strings.sh_offset + offset, "the library's name (DT_SONAME) is not terminated");
    return String(whole.data(), static_cast<size_t>(static_cast<const char*>(end) - whole.data()));
}

// The header of the section Name, its place checked against the file; nothing when the file has
// none. With soName, also the name the file's dynamic section gives the library.
std::optional<Elf64_Shdr> FindSection(const TFileReader& file, const String& Name, TElfHeaderCheck check, String* soName) {
    Elf64_Ehdr header{};
    const uint64_t got = std::min<uint64_t>(file.Size(), sizeof header);
    file.Read(0, got, &header, "the ELF header");
    if (check) check(std::span(reinterpret_cast<const Byte*>(&header), static_cast<size_t>(got)), file.Name());
    if (got < sizeof header) file.Fail(0, "too short for an ELF header");
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) file.Fail(0, "not an ELF file");
    if (header.e_ident[EI_CLASS] != ELFCLASS64) file.Fail(EI_CLASS, "not a 64-bit ELF file");
    if (header.e_ident[EI_DATA] != ELFDATA2LSB) file.Fail(EI_DATA, "not a little-endian ELF file");
    if (header.e_machine != ElfMachine)
        file.Fail(offsetof(Elf64_Ehdr, e_machine), "built for " + ElfMachineName(header.e_machine) + ", not for " +
                                                       ElfMachineName(ElfMachine) + " as this library is");
    if (header.e_shoff == 0) return std::nullopt;  // no section header table: nothing to find
    if (header.e_shentsize != sizeof(Elf64_Shdr))
        file.Fail(offsetof(Elf64_Ehdr, e_shentsize), "section header size " + IntToStr(header.e_shentsize) + " is not " + IntToStr(sizeof(Elf64_Shdr)));

    // With many sections, the count and the string table's index live in the first section header.
    uint64_t count = header.e_shnum;
    uint64_t names = header.e_shstrndx;
    if (count == 0 || names == SHN_XINDEX) {
        Elf64_Shdr first;
        file.Read(header.e_shoff, sizeof first, &first, "the first section header");
        if (count == 0) count = first.sh_size;
        if (names == SHN_XINDEX) names = first.sh_link;
    }
    if (count > file.Size() / sizeof(Elf64_Shdr))
        file.Fail(offsetof(Elf64_Ehdr, e_shnum), "section count " + std::to_string(count) + " cannot fit in the file");
    file.CheckRange(header.e_shoff, count * sizeof(Elf64_Shdr), "the section header table");
    // The GNU linker writes the section name table just before the section headers, so the read
    // of the headers takes the stretch before them too, and the names come with it.
    constexpr uint64_t leadEntries = 16;
    const uint64_t lead = header.e_shoff >= leadEntries * sizeof(Elf64_Shdr) ? leadEntries : 0;
    const uint64_t leadStart = header.e_shoff - lead * sizeof(Elf64_Shdr);
    TFileTable<Elf64_Shdr, 64 + leadEntries> block(count + lead);
    file.Read(leadStart, (count + lead) * sizeof(Elf64_Shdr), block.data(), "the section header table");
    const Elf64_Shdr* sections = block.data() + lead;
    if (names >= count)
        file.Fail(offsetof(Elf64_Ehdr, e_shstrndx), "section name table index " + std::to_string(names) +
                                                          " is not below the section count " + std::to_string(count));
    const Elf64_Shdr& nameTable = sections[names];
    const uint64_t nameTableAt = header.e_shoff + names * sizeof(Elf64_Shdr);
    if (nameTable.sh_type != SHT_STRTAB) file.Fail(nameTableAt, "the section name table is not a string table");
    if (nameTable.sh_size > file.Size()) file.Fail(nameTableAt, "the section name table is larger than the file");
    const bool namesInLead = nameTable.sh_offset >= leadStart && nameTable.sh_offset <= header.e_shoff &&
                             nameTable.sh_size <= header.e_shoff - nameTable.sh_offset;
    TFileTable<char, 1024> nameCopy(namesInLead ? 0 : nameTable.sh_size);
    if (!namesInLead) file.Read(nameTable.sh_offset, nameTable.sh_size, nameCopy.data(), "the section name table");
    const std::string_view nameBytes(
        namesInLead ? reinterpret_cast<const char*>(block.data()) + (nameTable.sh_offset - leadStart) : nameCopy.data(),
        nameTable.sh_size);

    std::optional<Elf64_Shdr> found;
    std::optional<uint64_t> dynamic;
    for (uint64_t i = 0; i < count && !(found && (dynamic || !soName)); ++i) {
        const Elf64_Shdr& section = sections[i];
        const uint64_t at = header.e_shoff + i * sizeof(Elf64_Shdr);
        if (section.sh_type == SHT_DYNAMIC && !dynamic) dynamic = i;
        if (found) continue;
        if (section.sh_name >= nameBytes.size()) file.Fail(at, "section name offset " + IntToStr(section.sh_name) + " is outside the name table");
        const char* begin = nameBytes.data() + section.sh_name;
        const void* end = std::memchr(begin, 0, nameBytes.size() - section.sh_name);
        if (!end) file.Fail(at, "section name is not terminated within the name table");
        if (Name != std::string_view(begin, static_cast<const char*>(end))) continue;
        if (section.sh_type == SHT_NOBITS) file.Fail(at, "section " + Name + " has no contents in the file");
        if (section.sh_size > file.Size()) file.Fail(at, "section " + Name + " is larger than the file");
        found = section;
    }
    if (soName && dynamic) *soName = ReadSoName(file, sections, count, *dynamic, header.e_shoff);
    return found;
}

} // namespace

namespace ElfSection {

std::optional<TPlace> Find(const TFileReader& File, const String& Name, TElfHeaderCheck Check, String* SoName) {
    const std::optional<Elf64_Shdr> section = FindSection(File, Name, Check, SoName);
    if (!section) return std::nullopt;
    return TPlace{section->sh_offset, section->sh_size};
}

} // namespace ElfSection

std::optional<std::vector<Byte>> ReadElfSection(const String& FileName, const String& Name) {
    const TFileReader file(FileName);
    const std::optional<Elf64_Shdr> section = FindSection(file, Name, nullptr, nullptr);
    if (!section) return std::nullopt;
    std::vector<Byte> contents(section->sh_size);
    file.Read(section->sh_offset, section->sh_size, contents.data(), ("section " + Name).c_str());
    return contents;
}
