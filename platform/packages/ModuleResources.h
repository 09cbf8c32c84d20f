// ModuleResources: the resources a module carries, found by the module's handle.
//
// A package keeps its resources (palette bitmaps, stored forms, icon group, version information,
// package information) in a .res file (packages/ResFile.h), and its shared library carries that
// file unchanged in the ELF section named by ResourceSectionName, put there by the build
// (cmake/QunlyxResources.cmake: tools/qunlyx-rc writes the .res, an assembler .incbin places
// it). The section is read from the module's FILE, never from memory, so the host can read a
// package's PACKAGEINFO before it loads the package (ReadPackageResources); a loaded module's
// file is found through the dynamic loader, by the path it was loaded from.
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

#include "packages/ElfSection.h"
#include "packages/Packages.h"
#include "packages/ResFile.h"

#include <optional>
#include <vector>

// The ELF section that holds a module's .res file.
inline constexpr const char* ResourceSectionName = ".qunlyx.res";

// The resources embedded in the module file, read without loading it; none when it carries none.
std::vector<TResEntry> ReadPackageResources(const String& FileName);
// Of those, the entries Filter picks, the section read a window at a time (ResFile::Read).
// Nothing when the file has no resource section. Check, when given, looks at the file's head
// before the ELF reader does. With SoName, also the name the file's dynamic section gives the
// library (DT_SONAME; empty when it gives none), by which the dynamic linker binds other
// libraries' requirements to it.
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

// The resources of one module, for many lookups: which files hold them (its language module and
// its own file, each as it is now) is settled once, when it is made, rather than at every lookup.
class TModuleResources {
public:
    explicit TModuleResources(HINSTANCE Instance);
    // The resource of that name and type; of its languages, the neutral one (0) if there is one,
    // else the first. nullptr when the module has none such.
    HRSRC Find(const TResourceId& Name, const TResourceId& Type) const;
    // The resource of that name, type and language exactly, or nullptr.
    HRSRC Find(const TResourceId& Name, const TResourceId& Type, Word Language) const;

private:
    std::vector<const struct TFileResources*> FLists;
};
