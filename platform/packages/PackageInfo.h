// PackageInfo: the package information resource (PACKAGEINFO), and reading a package's file
// before it is loaded.
//
// PACKAGEINFO is raw data (RT_RCDATA) in the package's resources, in the class library's layout,
// every number little-endian:
//   Flags                      4 bytes (pfNeverBuild, pfDesignOnly, ... of Packages.h)
//   RequiresCount              4 bytes, then per required package, in load order:
//     hash byte, name, NUL
//   ContainsCount              4 bytes, then per contained unit, in the order recorded:
//     unit flags byte (ufMainUnit, ...), hash byte, name, NUL
// Every name is a plain name: ASCII letters, digits and '_', never empty, so a required
// package's name can never point outside the package folder.
//
// The hash byte is PackageNameHash of the name: starting from 0, for each character of the
// upper-cased name, rotate the byte left by one bit and exclusive-or the character in. It lets a
// lookup table skip most names without comparing them; nothing here depends on it, and a reader
// never checks it, since tools of other makers may compute it otherwise.
//
// ReadPackageFile reads what the host shows of a package from its file alone, through the ELF
// reader of Resources.h: the dynamic loader never sees the file, so a damaged or hostile file
// cannot run code. Each fault has its own error, naming the file: the file is missing or not a
// regular file; it is not an ELF shared object; it carries no resource section or no
// PACKAGEINFO (not a package); its resource section is truncated or inconsistent (EReadError,
// from the checks ReadResFile makes); its PACKAGEINFO is truncated, a count runs past its end,
// or a name is not plain (EReadError naming the offset).
#pragma once

#include "packages/Resources.h"

#include <optional>
#include <sys/stat.h>

// Letters, digits and '_' only, at least one.
bool IsPlainName(const String& Name);
Byte PackageNameHash(const String& Name);

// The PACKAGEINFO bytes; an EWriteError for a name that is not plain.
std::vector<Byte> WritePackageInfo(const TPackageInfo& Info);
// Reads what WritePackageInfo writes; Where names the bytes in messages.
TPackageInfo ReadPackageInfo(std::span<const Byte> Bytes, const String& Where);

// The words for the set flags, lowest bit first: "never-build", "design-only", "run-only",
// "ignore-duplicates", "package-module", "library-module", and "bit-N" for a bit the class
// library does not define; then always "producer-N", the producer code of bits 26 and 27.
std::vector<String> PackageFlagNames(Cardinal Flags);

// What a package file says of itself in its resources.
struct TPackageFileInfo {
    TPackageInfo Info;
    // DESCRIPTION (UTF-16LE up to its first zero character); empty when there is none.
    String Description;
    // The version information resource (RT_VERSION, id 1) as the file holds it, when the
    // package has one. A load needs the flags and the packages required, and only a report
    // shows the version, so it is parsed when asked for (Version).
    std::optional<std::vector<Byte>> VersionResource;
    // The file this was read from, as messages name it.
    String FileName;
    // The name the file's dynamic section gives the library (its soname), by which the dynamic
    // linker binds other files' requirements to it; empty when it gives none.
    String SoName;

    // The version information of VersionResource, when there is one; an EReadError naming the
    // file when it is malformed.
    std::optional<TVersionInfo> Version() const;
};

TPackageFileInfo ReadPackageFileInfo(const std::vector<TResEntry>& Resources, const String& FileName);
// Reads the file without loading it; see the top of this file for the errors. Its version
// information is checked too.
TPackageFileInfo ReadPackageFile(const String& FileName);
// The same for a file about to be loaded: its resources are parsed, and what it says of itself
// read, once for each version of the file and kept, as the loaded module's resource lookups keep
// them (CachedPackageResources), so the host reads a package once however often it loads and
// unloads it. What is returned is the kept reading, valid for the life of the process. The
// version information is left to be parsed when a report asks for it: a package whose version
// information is malformed loads, and the report names the fault.
// A process holds one copy of each library, and the dynamic linker, which loads a path it has
// not loaded yet even when a library of the same name is loaded, would not keep to that: a file
// whose library name (its soname, else its file's name) is that of a library loaded from
// another file is refused, with an EPackageError naming both files.
const TPackageFileInfo& ReadPackageFileToLoad(const String& FileName);
// The same, with the status of the file the caller has just read (stat).
const TPackageFileInfo& ReadPackageFileToLoad(const String& FileName, const struct stat& Status);

// The package information of a loaded package, from its module's resources.
TPackageInfo GetPackageInfo(HMODULE Module);
