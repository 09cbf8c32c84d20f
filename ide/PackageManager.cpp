#include "PackageManager.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace QunlyxIde {

TPackageManager::TPackageManager(TDesignRegistry& Registry, String PackageDir)
    : FRegistry(Registry), FPackageDir(std::move(PackageDir)) {}

TPackageManager::~TPackageManager() {
    while (!FPackages.empty()) {
        const TLoadedPackage package = FPackages.back();
        FPackages.pop_back();
        FRegistry.RemoveOwnedBy(package.Module);
        try {
            UnloadPackage(package.Module);
        } catch (...) {
            // A finalisation that raises while the IDE shuts down has nobody left to tell.
        }
    }
}

String TPackageManager::FileNameOf(const String& Name) const {
    return (std::filesystem::path(FPackageDir) / ("lib" + Name + ".so")).string();
}

const TLoadedPackage* TPackageManager::Find(const String& Name) const {
    const auto it = std::find_if(FPackages.begin(), FPackages.end(),
                                 [&Name](const TLoadedPackage& p) { return SameText(p.Name, Name); });
    return it == FPackages.end() ? nullptr : &*it;
}

bool TPackageManager::IsLoaded(const String& Name) const { return Find(Name) != nullptr; }

const TLoadedPackage& TPackageManager::Load(const String& Name) {
    if (const TLoadedPackage* loaded = Find(Name)) return *loaded;
    const String fileName = FileNameOf(Name);
    if (!std::filesystem::exists(fileName)) throw EPackageError("Package " + Name + " not found: no file " + fileName);
    HMODULE module = LoadPackage(fileName);
    FPackages.push_back(TLoadedPackage{Name, fileName, module});
    const TPackageInfo& info = GetPackageInfo(module);
    const auto installed = FRegistry.Install(module);
    for (const TPackageUnitInfo& unit : info.Contains) {
        auto* reg = reinterpret_cast<void (*)()>(GetProcAddress(module, UnitProcName(unit.Name, "Register")));
        if (!reg) continue;
        // As the IDE does, a Register that raises leaves the package loaded with what it
        // registered so far, and the error is reported.
        try {
            reg();
        } catch (const Exception& e) {
            throw EPackageError("Registration procedure " + unit.Name + ".Register in package " + Name +
                                " raised exception class " + e.ClassName() + ": " + e.Message());
        }
    }
    return FPackages.back();
}

void TPackageManager::Unload(const String& Name) {
    const TLoadedPackage* package = Find(Name);
    if (!package) throw EPackageError("Package " + Name + " is not loaded");
    const HMODULE module = package->Module;
    FPackages.erase(FPackages.begin() + (package - FPackages.data()));
    FRegistry.RemoveOwnedBy(module);
    UnloadPackage(module);
}

void* TPackageManager::Symbol(const String& Package, const String& Name) const {
    const TLoadedPackage* package = Find(Package);
    return package ? GetProcAddress(package->Module, Name) : nullptr;
}

String DefaultPackageDir() {
    if (const char* dir = std::getenv("QUNLYX_PACKAGE_DIR"); dir && *dir) return dir;
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "lib";
    return (exe.parent_path().parent_path() / "lib").string();
}

} // namespace QunlyxIde
