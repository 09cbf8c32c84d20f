// PackageManager: the IDE's loaded packages.
//
// Installing a package (Load) reads its PACKAGEINFO from the file before anything is loaded,
// and so, depth first, that of every package it requires, found as lib<name>.so in the package
// folder, or, for a library of that name the process has loaded already, that library's file. A missing package or a cycle is reported with the chain of requirements that led to
// it before any file is loaded. Then the packages are loaded in that order, each once, each
// running its units' initialisations (counted per unit across packages), and finally the
// installed package's units' Register procedures are called, with the IDE's registry tagged
// with the package so that every registration remembers which package made it. A package that
// is loaded only because another requires it "came along": its units are initialised, but its
// Register is not called until the user installs it too. A load that fails part way unloads
// again, in reverse, what it had loaded.
//
// Unloading a package drops its registrations, runs its finalisations and unloads its file, and
// then does the same, in reverse load order, for every package that came along with it and that
// no remaining package requires. A package that another loaded package requires stays loaded.
#pragma once

#include "designintf/DesignRegistry.h"
#include "packages/PackageInfo.h"

namespace QunlyxIde {

struct TLoadedPackage {
    String Name;
    String FileName;
    HMODULE Module = nullptr;
    // Installed by the user (its Register ran), rather than loaded only because another
    // package requires it.
    bool Installed = false;
    // What the file said of the package when it was read before loading, as the reader keeps
    // it for that version of the file.
    const TPackageFileInfo* File = nullptr;
};

class TPackageManager {
public:
    // Packages are looked up as lib<name>.so, the name lower-cased, in the folder, unless the
    // process has loaded a library of that name already (LoadedLibraryFileName): that one is the
    // package then, wherever it was loaded from, so the process has one copy of each.
    TPackageManager(TDesignRegistry& Registry, String PackageDir);
    ~TPackageManager();
    TPackageManager(const TPackageManager&) = delete;
    TPackageManager& operator=(const TPackageManager&) = delete;

    // Installs the package, loading it and what it requires when they are not loaded yet.
    const TLoadedPackage& Load(const String& Name);
    // Unloads the package and what came along with it only; an EPackageError, with nothing
    // unloaded, when another loaded package requires it.
    void Unload(const String& Name);
    // The packages Unload would unload, in the order it would unload them.
    std::vector<const TLoadedPackage*> UnloadOrder(const String& Name) const;
    bool IsLoaded(const String& Name) const;
    // In load order: every package after the packages it requires.
    const std::vector<TLoadedPackage>& Packages() const { return FPackages; }
    // The loaded packages that name the package among their requirements, in load order.
    std::vector<String> RequiredBy(const String& Name) const;
    // An exported symbol of a loaded package, or nullptr.
    void* Symbol(const String& Package, const String& Name) const;

    const String& PackageDir() const { return FPackageDir; }
    String FileNameOf(const String& Name) const;

private:
    struct TPlanned {
        String Name;
        String FileName;
        const TPackageFileInfo* File = nullptr;
    };

    const TLoadedPackage* Find(const String& Name) const;
    void Plan(const String& Name, std::vector<String>& chain, std::vector<TPlanned>& plan) const;
    void Register(const TLoadedPackage& Package);
    void UnloadOne(const String& Name);

    TDesignRegistry& FRegistry;
    String FPackageDir;
    std::vector<TLoadedPackage> FPackages;
};

// "a", "a and b", "a, b and c": how messages list packages.
String PackageList(const std::vector<String>& Names);

// The host's own package folder, found from where the running program is, so that an installed
// prefix works wherever it was put: the program's folder joined with the path from the bin
// folder to the package folder of the install layout (the build tree has the same layout there,
// cmake/QunlyxInstall.cmake). The designer window's library lives there too.
String HostPackageDir();

// Where the host finds its packages: $QUNLYX_PACKAGE_DIR when set, else HostPackageDir().
String DefaultPackageDir();

} // namespace QunlyxIde
