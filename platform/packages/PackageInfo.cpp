#include "packages/PackageInfo.h"

#include "rtl/ByteOrder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <elf.h>
#include <map>
#include <sys/stat.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace {

void PutName(std::vector<Byte>& out, const String& name, const char* what) {
    if (!IsPlainName(name)) throw EWriteError(String(what) + " " + QuotedStr(name) + " is not a plain name (letters, digits and _)");
    out.push_back(PackageNameHash(name));
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0);
}

class TPackageInfoReader {
public:
    TPackageInfoReader(std::span<const Byte> bytes, const String& where) : FBytes(bytes), FWhere(where) {}

    TPackageInfo Info() {
        TPackageInfo info;
        info.Flags = Dword("the flags");
        const Cardinal required = Count("required packages", 2);
        info.Requires.reserve(required);
        for (Cardinal i = 0; i < required; ++i) {
            Take(1, "a hash byte");
            info.Requires.push_back(Name("required package"));
        }
        const Cardinal contains = Count("contained units", 3);
        info.Contains.reserve(contains);
        for (Cardinal i = 0; i < contains; ++i) {
            TPackageUnitInfo unit;
            unit.Flags = Take(2, "a unit's flags and hash bytes")[0];
            unit.Name = Name("unit");
            info.Contains.push_back(std::move(unit));
        }
        if (FAt != FBytes.size())
            Fail(FAt, std::to_string(FBytes.size() - FAt) + " bytes follow the last contained unit");
        return info;
    }

private:
    [[noreturn]] void Fail(size_t offset, const String& what) const {
        throw EReadError(FWhere + ": malformed package information at offset " + std::to_string(offset) + ": " + what);
    }

    [[noreturn]] void Truncated(size_t count, const String& what) const {
        Fail(FAt, "truncated: " + std::to_string(count) + " bytes needed for " + what + ", " +
                      std::to_string(FBytes.size() - FAt) + " left");
    }

    std::span<const Byte> Take(size_t count, const char* what) {
        if (FBytes.size() - FAt < count) Truncated(count, what);
        const auto taken = FBytes.subspan(FAt, count);
        FAt += count;
        return taken;
    }

    Cardinal Dword(const char* what) {
        const auto b = Take(4, what);
        return b[0] | Cardinal(b[1]) << 8 | Cardinal(b[2]) << 16 | Cardinal(b[3]) << 24;
    }

    // A count of entries of at least `least` bytes each must fit in what is left, so that a
    // spoilt count is refused before anything is read for it.
    Cardinal Count(const char* what, size_t least) {
        const size_t at = FAt;
        if (FBytes.size() - FAt < 4) Truncated(4, "the count of " + String(what));
        const Cardinal count = Dword(what);
        const size_t left = FBytes.size() - FAt;
        if (count > left / least)
            Fail(at, "the count of " + String(what) + ", " + IntToStr(count) + ", runs past the end (" +
                         std::to_string(left) + " bytes are left)");
        return count;
    }

    String Name(const char* what) {
        const size_t at = FAt;
        const auto rest = FBytes.subspan(FAt);
        const auto end = std::find(rest.begin(), rest.end(), Byte(0));
        if (end == rest.end()) Fail(at, String("the name of a ") + what + " has no terminating NUL before the end");
        String name(rest.begin(), end);
        FAt += name.size() + 1;
        if (!IsPlainName(name))
            Fail(at, String(what) + " name " + QuotedStr(name) + " is not a plain name (letters, digits and _)");
        return name;
    }

    std::span<const Byte> FBytes;
    const String& FWhere;
    size_t FAt = 0;
};

// UTF-16LE up to the first zero character; what is not valid UTF-16 shows as U+FFFD, since a
// description is shown, never parsed.
String Utf16Text(std::span<const Byte> bytes) {
    std::u16string units;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto unit = static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
        if (unit == 0) break;
        units.push_back(unit);
    }
    String text;
    const auto length = static_cast<int32_t>(units.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U16_NEXT(units.data(), i, length, c);
        if (U_IS_SURROGATE(c)) c = 0xFFFD;
        char buffer[U8_MAX_LENGTH];
        int32_t n = 0;
        U8_APPEND_UNSAFE(buffer, n, c);
        text.append(buffer, static_cast<size_t>(n));
    }
    return text;
}

String ElfTypeName(Elf64_Half type) {
    switch (type) {
        case ET_REL: return "a relocatable object";
        case ET_EXEC: return "an executable";
        case ET_CORE: return "a core file";
        default: return "ELF type " + IntToStr(type);
    }
}

// The header check that tells a shared object from other files before the section reader
// looks further; the section reader checks the rest.
void CheckSharedObjectHead(std::span<const Byte> head, const String& fileName) {
    Elf64_Ehdr header{};
    std::memcpy(&header, head.data(), std::min(head.size(), sizeof header));
    if (head.size() < SELFMAG || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
        throw EPackageError(fileName + " is not an ELF shared object: it does not start with the ELF magic number");
    if (head.size() >= offsetof(Elf64_Ehdr, e_type) + sizeof header.e_type && header.e_ident[EI_CLASS] == ELFCLASS64 &&
        header.e_ident[EI_DATA] == ELFDATA2LSB && header.e_type != ET_DYN)
        throw EPackageError(fileName + " is not an ELF shared object: it is " + ElfTypeName(header.e_type));
}

} // namespace

bool IsPlainName(const String& Name) {
    return !Name.empty() && std::all_of(Name.begin(), Name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

Byte PackageNameHash(const String& Name) {
    Byte hash = 0;
    for (const char c : UpperCase(Name)) hash = static_cast<Byte>((hash << 1 | hash >> 7) ^ static_cast<Byte>(c));
    return hash;
}

std::vector<Byte> WritePackageInfo(const TPackageInfo& Info) {
    std::vector<Byte> out;
    PutDword(out, Info.Flags);
    PutDword(out, static_cast<Cardinal>(Info.Requires.size()));
    for (const String& name : Info.Requires) PutName(out, name, "Required package");
    PutDword(out, static_cast<Cardinal>(Info.Contains.size()));
    for (const TPackageUnitInfo& unit : Info.Contains) {
        out.push_back(unit.Flags);
        PutName(out, unit.Name, "Unit");
    }
    return out;
}

TPackageInfo ReadPackageInfo(std::span<const Byte> Bytes, const String& Where) { return TPackageInfoReader(Bytes, Where).Info(); }

std::vector<String> PackageFlagNames(Cardinal Flags) {
    static const struct {
        Cardinal Bit;
        const char* Name;
    } known[] = {{pfNeverBuild, "never-build"}, {pfDesignOnly, "design-only"}, {pfRunOnly, "run-only"},
                 {pfIgnoreDupUnits, "ignore-duplicates"}, {pfPackageModule, "package-module"}, {pfLibraryModule, "library-module"}};
    std::vector<String> names;
    for (int bit = 0; bit < 32; ++bit) {
        const Cardinal mask = Cardinal(1) << bit;
        if ((mask & pfProducerMask) || !(Flags & mask)) continue;
        const auto it = std::find_if(std::begin(known), std::end(known), [&](const auto& k) { return k.Bit == mask; });
        names.push_back(it != std::end(known) ? String(it->Name) : "bit-" + IntToStr(bit));
    }
    names.push_back("producer-" + IntToStr((Flags & pfProducerMask) >> 26));
    return names;
}

namespace {

const TResourceId& RcDataType() {
    static const TResourceId id(RT_RCDATA);
    return id;
}
const TResourceId& VersionType() {
    static const TResourceId id(RT_VERSION);
    return id;
}
const TResourceId& VersionName() {
    static const TResourceId id(Word(1));
    return id;
}
const TResourceId& InfoName() {
    static const TResourceId id = TResourceId::FromName("PACKAGEINFO");
    return id;
}
const TResourceId& DescriptionName() {
    static const TResourceId id = TResourceId::FromName("DESCRIPTION");
    return id;
}

// The entries ReadPackageFileInfo looks at: of the types first, since the palette's bitmaps,
// which it passes over, are most of a package's entries.
bool DescribesPackageType(const TResourceId& type) { return type == RcDataType() || type == VersionType(); }
bool DescribesPackage(const TResEntry& e) {
    if (e.Type == RcDataType()) return e.Name == InfoName() || e.Name == DescriptionName();
    return e.Type == VersionType() && e.Name == VersionName();
}

} // namespace

TPackageFileInfo ReadPackageFileInfo(const std::vector<TResEntry>& Resources, const String& FileName) {
    TPackageFileInfo file;
    // One pass for the three: a package carries a bitmap per palette class besides them. Of
    // several in different languages, the language-neutral one, else the first.
    const TResourceId &rcData = RcDataType(), &versionType = VersionType(), &versionName = VersionName();
    const TResourceId &infoName = InfoName(), &descriptionName = DescriptionName();
    const TResEntry* info = nullptr;
    const TResEntry* description = nullptr;
    const TResEntry* version = nullptr;
    const auto take = [](const TResEntry*& found, const TResEntry& e) {
        if (!found || e.LanguageId == 0) found = &e;
    };
    for (const TResEntry& e : Resources) {
        if (e.Type == rcData) {
            if (e.Name == infoName) take(info, e);
            else if (e.Name == descriptionName) take(description, e);
        } else if (e.Type == versionType && e.Name == versionName) {
            take(version, e);
        }
    }
    if (!info) throw EPackageError(FileName + " is not a package: its resources hold no PACKAGEINFO");
    file.Info = ReadPackageInfo(info->Data, FileName + ", resource PACKAGEINFO");
    if (description) file.Description = Utf16Text(description->Data);
    if (version) file.VersionResource = version->Data;
    file.FileName = FileName;
    return file;
}

std::optional<TVersionInfo> TPackageFileInfo::Version() const {
    if (!VersionResource) return std::nullopt;
    return ReadVersionInfo(*VersionResource, FileName + ", version information");
}

namespace {

// The checks every reader of a package file makes first, from one look at the file; what it
// returns tells one version of the file from the next.
TFileVersion CheckPackageFile(const String& FileName, const struct stat& Status) {
    if (!S_ISREG(Status.st_mode)) throw EPackageError(FileName + " is not a file");
    return FileVersion(FileName, Status);
}

TFileVersion CheckPackageFile(const String& FileName) {
    struct stat st {};
    if (::stat(FileName.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) throw EPackageError("Package file " + FileName + " does not exist");
        throw EInOutError("Cannot read " + FileName + ": " + std::strerror(errno));
    }
    return CheckPackageFile(FileName, st);
}

// What the file says of itself, from one opening of it: its header checked as a shared
// object's, every resource header checked, and only the entries that describe the package
// copied out. The palette's bitmaps and the forms are most of its resources, and neither a load
// nor a report reads them.
TPackageFileInfo ReadPackageDescription(const String& FileName) {
    String soName;
    const std::optional<std::vector<TResEntry>> resources =
        ReadPackageResources(FileName, {&DescribesPackageType, &DescribesPackage}, &CheckSharedObjectHead, &soName);
    if (!resources) throw EPackageError(FileName + " is not a package: it has no resource section " + ResourceSectionName);
    TPackageFileInfo file = ReadPackageFileInfo(*resources, FileName);
    file.SoName = std::move(soName);
    return file;
}

} // namespace

TPackageFileInfo ReadPackageFile(const String& FileName) {
    CheckPackageFile(FileName);
    TPackageFileInfo file = ReadPackageDescription(FileName);
    file.Version();  // checked here with the rest, though a load leaves it for later
    return file;
}

namespace {

// Refuses the file when, loaded by its path, it would be a second copy of a library the process
// has loaded from another file; see ReadPackageFileToLoad.
[[gnu::hot]] void CheckOneCopy(const TPackageFileInfo& file, const TFileVersion& version) {
    const String name = file.SoName.empty() ? file.FileName.substr(file.FileName.rfind('/') + 1) : file.SoName;
    const String loaded = LoadedLibraryFileName(name);
    if (loaded.empty() || loaded == file.FileName) return;
    struct stat st {};
    if (::stat(loaded.c_str(), &st) == 0 && st.st_dev == version.Device && st.st_ino == version.Inode) return;
    throw EPackageError(file.FileName + " is another copy of " + name + ", which this process has loaded from " + loaded +
                        "; a process holds one copy of each library");
}

// Read once per version of the file; what could not be read is read, and reported, again.
const TPackageFileInfo& ReadPackageFileToLoad(const String& FileName, TFileVersion version) {
    static std::map<TFileVersion, const TPackageFileInfo> read;
    auto found = read.find(version);
    if (found == read.end()) found = read.emplace(std::move(version), ReadPackageDescription(FileName)).first;
    CheckOneCopy(found->second, found->first);
    return found->second;
}

} // namespace

const TPackageFileInfo& ReadPackageFileToLoad(const String& FileName) { return ReadPackageFileToLoad(FileName, CheckPackageFile(FileName)); }

const TPackageFileInfo& ReadPackageFileToLoad(const String& FileName, const struct stat& Status) {
    return ReadPackageFileToLoad(FileName, CheckPackageFile(FileName, Status));
}

TPackageInfo GetPackageInfo(HMODULE Module) {
    const String file = GetModuleFileName(Module);
    const HRSRC found = FindResource(Module, "PACKAGEINFO", RT_RCDATA);
    if (!found) throw EPackageError(file + " is not a package: its resources hold no PACKAGEINFO");
    return ReadPackageInfo(LoadResource(Module, found), file + ", resource PACKAGEINFO");
}
