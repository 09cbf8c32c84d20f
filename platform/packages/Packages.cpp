#include "packages/Packages.h"

#include <dlfcn.h>

void TUnitInitialization::Enter() {
    if (FCount == 0 && FCode) FCode();  // a raising unit stays uninitialised
    ++FCount;
}

void TUnitInitialization::Leave() {
    if (FCount == 0) return;
    if (--FCount == 0 && FFinalization) FFinalization();
}

void InitializeUnits(const TUnitEntry* Units, int Count) {
    int done = 0;
    try {
        for (; done < Count; ++done) Units[done].Initialization();
    } catch (...) {
        FinalizeUnits(Units, done);
        throw;
    }
}

void FinalizeUnits(const TUnitEntry* Units, int Count) {
    for (int i = Count - 1; i >= 0; --i) Units[i].Finalization();
}

namespace {

String LoaderError() {
    const char* error = dlerror();
    return error ? error : "unknown error";
}

using TPackageProc = void (*)();

TPackageProc PackageProc(HMODULE module, const char* name) {
    return reinterpret_cast<TPackageProc>(dlsym(module, name));
}

} // namespace

HMODULE LoadPackage(const String& FileName) {
    HMODULE module = dlopen(FileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) throw EPackageError("Can't load package " + FileName + ": " + LoaderError());
    const TPackageProc initialize = PackageProc(module, "Initialize");
    if (!initialize || !dlsym(module, "GetPackageInfoTable") || !PackageProc(module, "Finalize")) {
        dlclose(module);
        throw EPackageError("Can't load package " + FileName + ": it is not a package (no package entry points)");
    }
    try {
        initialize();
    } catch (const Exception& e) {
        dlclose(module);
        throw EPackageError("Can't load package " + FileName + ": " + e.ClassName() + ": " + e.Message());
    }
    return module;
}

void UnloadPackage(HMODULE Module) {
    if (!Module) return;
    if (const TPackageProc finalize = PackageProc(Module, "Finalize")) finalize();
    dlclose(Module);
}

const TPackageInfo& GetPackageInfo(HMODULE Module) {
    const auto table = reinterpret_cast<TGetPackageInfoTable>(dlsym(Module, "GetPackageInfoTable"));
    if (!table) throw EPackageError("The module is not a package: it has no package information");
    return *table();
}

void* GetProcAddress(HMODULE Module, const String& Symbol) { return dlsym(Module, Symbol.c_str()); }

String UnitClassName(const String& Unit, const String& ClassName) {
    return "_ZN" + std::to_string(Unit.size()) + Unit + std::to_string(ClassName.size()) + ClassName + "5ClassEv";
}

String UnitProcName(const String& Unit, const String& Proc) {
    // The Itanium C++ ABI name of Unit::Proc(): _ZN <len>Unit <len>Proc E v
    return "_ZN" + std::to_string(Unit.size()) + Unit + std::to_string(Proc.size()) + Proc + "Ev";
}
