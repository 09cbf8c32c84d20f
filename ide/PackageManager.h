// PackageManager: the IDE's loaded packages.
//
// Loading a package loads its file (which brings the packages it links against), runs its
// units' initialisations, and then calls the Register procedure of each unit it contains that
// has one, with the IDE's registry installed and tagged with the package, so that every
// registration remembers which package made it. Unloading drops exactly those registrations,
// then runs the package's finalisations and unloads the file.
#pragma once

#include "designintf/DesignRegistry.h"
#include "packages/Packages.h"

namespace QunlyxIde {

struct TLoadedPackage {
    String Name;
    String FileName;
    HMODULE Module = nullptr;
};

class TPackageManager {
public:
    // Packages are looked up as lib<name>.so in the folder.
    TPackageManager(TDesignRegistry& Registry, String PackageDir);
    ~TPackageManager();
    TPackageManager(const TPackageManager&) = delete;
    TPackageManager& operator=(const TPackageManager&) = delete;

    const TLoadedPackage& Load(const String& Name);
    void Unload(const String& Name);
    bool IsLoaded(const String& Name) const;
    const std::vector<TLoadedPackage>& Packages() const { return FPackages; }
    // An exported symbol of a loaded package, or nullptr.
    void* Symbol(const String& Package, const String& Name) const;

    const String& PackageDir() const { return FPackageDir; }
    String FileNameOf(const String& Name) const;

private:
    const TLoadedPackage* Find(const String& Name) const;

    TDesignRegistry& FRegistry;
    String FPackageDir;
    std::vector<TLoadedPackage> FPackages;
};

// Where the host finds its packages: $QUNLYX_PACKAGE_DIR when set, else the lib folder beside
// the host's own bin folder.
String DefaultPackageDir();

} // namespace QunlyxIde
