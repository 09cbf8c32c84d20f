// Resources: the resources a module carries, as the class library reads them.
//
// A package keeps its resources (palette bitmaps, stored forms, icon group, version information,
// package information) in the standard 32-bit Windows .res format, and its shared library carries
// that file unchanged in the ELF section named by ResourceSectionName (".qunlyx.res"), put there
// by the build (cmake/QunlyxResources.cmake: tools/qunlyx-rc writes the .res, an assembler
// .incbin places it). The section is read from the module's FILE, never from memory, so the
// host can read a package's PACKAGEINFO before it loads the package (ReadPackageResources); a
// loaded module's file is found through the dynamic loader, by the path it was loaded from.
//
// A .res file is a sequence of entries, each a header and the data, both padded to a DWORD; the
// first entry is the empty one that marks a 32-bit file. A header holds DataSize, HeaderSize,
// the TYPE and the NAME (each either 0xFFFF and a 16-bit id, or a zero-terminated UTF-16LE
// string), DataVersion, MemoryFlags, LanguageId, Version and Characteristics. Names compare as
// Windows compares them: upper-cased. Every size and offset of the file and of the ELF headers
// is checked before it is used; what does not hold is an EReadError that names the file and
// the offset.
//
// A module's resources are looked up first in its language resource module, when one for the
// user's language sits beside its file (packages/LanguageModules.h), then in the module's file.
//
// A module handle (HINSTANCE) is a dynamic loader handle, as LoadPackage returns it, or
// MainInstance() for the program; nullptr stands for the program too. Parsed resources are
// cached per module file (path, device, inode, modification time and size), so a rebuilt file
// is read again while the handles found in the old one stay valid. Not thread-safe: resources
// are read on the UI thread.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include "packages/Packages.h"
#include "rtl/Streams.h"

#include <array>
#include <optional>
#include <span>
#include <vector>

// Resource types, as the class library numbers them.
constexpr Word RT_BITMAP = 2;
constexpr Word RT_ICON = 3;
constexpr Word RT_RCDATA = 10;
constexpr Word RT_GROUP_ICON = 14;
constexpr Word RT_VERSION = 16;

// The ELF section that holds a module's .res file.
inline constexpr const char* ResourceSectionName = ".qunlyx.res";

// A resource's type or name: a 16-bit id or a string. A string "#123" is the id 123, as in the
// class library's resource calls.
class TResourceId {
public:
    TResourceId(Word Id) : FId(Id) {}
    TResourceId(const String& Name);
    TResourceId(const char* Name) : TResourceId(String(Name)) {}

    bool IsId() const { return FIsId; }
    Word Id() const { return FId; }
    // The string as written; empty for an id.
    const String& Name() const { return FName; }
    // "#123" for an id, else the name: what a message shows.
    String Text() const;

    // Ids equal ids; names equal names that are the same upper-cased.
    friend bool operator==(const TResourceId& a, const TResourceId& b);

    static TResourceId FromName(String Name);  // never read as "#123"

private:
    bool FIsId = true;
    bool FAscii = true;  // whether FName is ASCII throughout
    Word FId = 0;
    String FName;
};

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

// The version information resource (RT_VERSION, id 1): the fixed part, one string table and
// its translation entry.
struct TVersionInfo {
    std::array<Word, 4> FileVersion{};  // 1.5.0.0 is {1, 5, 0, 0}
    std::array<Word, 4> ProductVersion{};
    Cardinal FileFlagsMask = 0;
    Cardinal FileFlags = 0;
    Cardinal FileOS = 4;  // 32-bit Windows
    Cardinal FileType = 1;
    Cardinal FileSubtype = 0;
    Word Language = 0;
    Word CodePage = 1252;
    // Name and value, in the order written; an empty value is written as one zero character.
    std::vector<std::pair<String, String>> Strings;

    friend bool operator==(const TVersionInfo&, const TVersionInfo&) = default;
};

std::vector<Byte> WriteVersionInfo(const TVersionInfo& Info);
// Reads what WriteVersionInfo writes; of several string tables, the first.
TVersionInfo ReadVersionInfo(std::span<const Byte> Bytes, const String& Where);

// The bytes of the section Name of the ELF file (64-bit little-endian x86-64), or nothing when
// the file has no such section.
std::optional<std::vector<Byte>> ReadElfSection(const String& FileName, const String& Name);

// The resources embedded in the module file, read without loading it; none when it carries none.
std::vector<TResEntry> ReadPackageResources(const String& FileName);
// Which entries a reader keeps: Type picks by the entry's type first, then Entry by its whole
// header (Data is still empty when it is asked).
struct TResFilter {
    bool (*Type)(const TResourceId& Type);
    bool (*Entry)(const TResEntry& Entry);
};
// A caller's own look at a file's first bytes (up to an ELF header's size), made before the
// section reader's checks: it raises to refuse the file.
using TElfHeaderCheck = void (*)(std::span<const Byte> Head, const String& FileName);
// Of those, the entries Filter picks, the section read a window at a time: every entry's header
// is checked as ReadResFile checks it, only the picked entries' names and data are copied.
// Nothing when the file has no resource section. With SoName, also the name the file's dynamic
// section gives the library (DT_SONAME; empty when it gives none), by which the dynamic linker
// binds other libraries' requirements to it.
std::optional<std::vector<TResEntry>> ReadPackageResources(const String& FileName, const TResFilter& Filter,
                                                           TElfHeaderCheck Check = nullptr, String* SoName = nullptr);

// What a file held when it was read: a rebuilt file has another version.
struct TFileVersion {
    String Path;
    dev_t Device;
    ino_t Inode;
    Int64 ModifiedSeconds;
    long ModifiedNanoseconds;
    off_t Size;
    friend auto operator<=>(const TFileVersion&, const TFileVersion&) = default;
};
// The file's version now; an EInOutError naming the file when it cannot be looked at.
TFileVersion FileVersion(const String& FileName);
// The version of the file whose status that is.
TFileVersion FileVersion(const String& FileName, const struct stat& Status);
// The same, parsed once for each version of the file (its identity, size and time of change) and
// kept for the life of the process, where a loaded module's resources are looked up too; nullptr
// when the file has no resource section.
const std::vector<TResEntry>* CachedPackageResources(const String& FileName);

HINSTANCE MainInstance();
// The module that defines the class: the library its metaclass object lives in, or the program.
HINSTANCE FindClassHInstance(TClass AClass);
// The file the module was loaded from.
String GetModuleFileName(HINSTANCE Instance);

// A found resource; valid as long as the process runs.
using HRSRC = const TResEntry*;

// The resource of that name and type; of its languages, the neutral one (0) if there is one,
// else the first. nullptr when the module has none such.
HRSRC FindResource(HINSTANCE Instance, const TResourceId& Name, const TResourceId& Type);
// FindResource for many names in one module: which files hold the module's resources (its
// language module and its own file, each as it is now) is settled once, when it is made, rather
// than at every lookup.
class TModuleResources {
public:
    explicit TModuleResources(HINSTANCE Instance);
    HRSRC Find(const TResourceId& Name, const TResourceId& Type) const;

private:
    std::vector<const struct TFileResources*> FLists;
};
// The resource of that name, type and language exactly, or nullptr.
HRSRC FindResourceEx(HINSTANCE Instance, const TResourceId& Type, const TResourceId& Name, Word Language);
Cardinal SizeofResource(HINSTANCE Instance, HRSRC ResInfo);
std::span<const Byte> LoadResource(HINSTANCE Instance, HRSRC ResInfo);

// A read-only stream over one resource of a module; EResNotFound ("Resource TDESABOUTFORM not
// found") when the module has none of that name and type.
class TResourceStream : public TCustomMemoryStream {
public:
    DECLARE_METACLASS(TResourceStream);

    TResourceStream(HINSTANCE Instance, const String& ResName, Word ResType);
    TResourceStream(HINSTANCE Instance, const TResourceId& ResName, const TResourceId& ResType);

    // Always an EWriteError: a resource cannot be changed.
    Int64 Write(const void* Buffer, Int64 Count) override;

    std::span<const Byte> Bytes() const { return FBytes; }

protected:
    std::span<const Byte> Memory() const override { return FBytes; }

private:
    std::span<const Byte> FBytes;
};
