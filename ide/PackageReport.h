// PackageReport: what the host shows of a package, loaded (packages) or read from its file
// without loading it (package-info), as text or as one JSON object per package:
//   {"name", "file", "installed", "requiredBy", "description", "flags", "flagNames",
//    "requires", "contains": [{"name", "flags"}], "version": {"fileVersion",
//    "productVersion", "strings": {...}} or null}
// The units in the order the package records them; a package read from its file is neither
// installed nor required by anything.
#pragma once

#include "Json.h"
#include "PackageManager.h"

#include <iosfwd>

namespace QunlyxIde {

struct TPackageReport {
    String Name;
    String FileName;
    bool Installed = false;
    std::vector<String> RequiredBy;
    const TPackageFileInfo* File = nullptr;
};

TJson PackageJson(const TPackageReport& Package);
void PrintPackage(std::ostream& Out, const TPackageReport& Package);

// Every loaded package in load order.
void PrintPackages(std::ostream& Out, bool Json, const TPackageManager& Packages);
// The package file, read without loading it; the name is the file's, without "lib" and ".so".
void PrintPackageFile(std::ostream& Out, bool Json, const String& FileName);

} // namespace QunlyxIde
