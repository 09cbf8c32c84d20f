#include "packages/Packages.h"

#include <dlfcn.h>
#include <link.h>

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

// dlsym also searches the module's dependencies, and every package has the same entry names:
// a procedure counts only when it is the module's own. The loader's own lookup of the object
// that holds an address answers that; dladdr would also search the object's symbols for a name
// that is not needed, which costs more than the rest of a package's load.
TPackageProc PackageProc(HMODULE module, const char* name) {
    void* proc = dlsym(module, name);
    link_map* own = nullptr;
    dl_find_object found{};
    if (!proc || dlinfo(module, RTLD_DI_LINKMAP, &own) != 0 || _dl_find_object(proc, &found) != 0 ||
        found.dlfo_link_map != own)
        return nullptr;
    return reinterpret_cast<TPackageProc>(proc);
}

} // namespace

HMODULE LoadPackage(const String& FileName) {
    HMODULE module = dlopen(FileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) throw EPackageError("Can't load package " + FileName + ": " + LoaderError());
    const TPackageProc initialize = PackageProc(module, "Initialize");
    if (!initialize || !PackageProc(module, "Finalize")) {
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

void* GetProcAddress(HMODULE Module, const String& Symbol) { return dlsym(Module, Symbol.c_str()); }

String UnitClassName(const String& Unit, const String& ClassName) {
    return "_ZN" + std::to_string(Unit.size()) + Unit + std::to_string(ClassName.size()) + ClassName + "5ClassEv";
}

String UnitProcName(const String& Unit, const String& Proc) {
    // The Itanium C++ ABI name of Unit::Proc(): _ZN <len>Unit <len>Proc E v
    return "_ZN" + std::to_string(Unit.size()) + Unit + std::to_string(Proc.size()) + Proc + "Ev";
}
