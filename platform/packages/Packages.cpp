#include "packages/Packages.h"

#include <cstddef>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <utility>
#include <vector>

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

// The name by which the dynamic linker binds a requirement to a loaded object: the soname its
// dynamic section gives, or the name of its file when it gives none.
[[gnu::hot]] const char* BindingName(const dl_phdr_info& info) {
    const char* path = info.dlpi_name;
    const char* slash = std::strrchr(path, '/');
    const char* file = slash ? slash + 1 : path;
    for (ElfW(Half) i = 0; i < info.dlpi_phnum; ++i) {
        if (info.dlpi_phdr[i].p_type != PT_DYNAMIC) continue;
        const auto* dynamic = reinterpret_cast<const ElfW(Dyn)*>(info.dlpi_addr + info.dlpi_phdr[i].p_vaddr);
        ElfW(Addr) strings = 0;
        const ElfW(Dyn)* soName = nullptr;
        for (const ElfW(Dyn)* d = dynamic; d->d_tag != DT_NULL && !(strings && soName); ++d) {
            if (d->d_tag == DT_STRTAB) strings = d->d_un.d_ptr;
            else if (d->d_tag == DT_SONAME) soName = d;
        }
        if (!soName || !strings) return file;
        // The loader moves the table's address to where the object lies, except in a dynamic
        // section that is read-only (the kernel's vDSO): there it is still the file's address,
        // below the object's base.
        if (strings < info.dlpi_addr) strings += info.dlpi_addr;
        return reinterpret_cast<const char*>(strings) + soName->d_un.d_val;
    }
    return file;
}

// The loaded objects' binding names and files, in load order, as they stood at the loader's
// counts of loads and unloads: a package load looks up several names while nothing is loaded or
// unloaded, and one walk over the objects serves them all. The names point into the objects,
// which are all still loaded while the counts stand.
struct TLoadedObjects {
    unsigned long long Adds = 0, Subs = 0;
    bool Known = false;
    std::vector<std::pair<const char*, const char*>> Objects;
};

struct TWalk {
    TLoadedObjects& Loaded;
    bool First = true;
};

[[gnu::hot]] int Collect(dl_phdr_info* info, size_t size, void* data) {
    auto& walk = *static_cast<TWalk*>(data);
    TLoadedObjects& loaded = walk.Loaded;
    if (walk.First) {
        walk.First = false;
        const bool counted = size >= offsetof(dl_phdr_info, dlpi_subs) + sizeof info->dlpi_subs;
        if (counted && loaded.Known && loaded.Adds == info->dlpi_adds && loaded.Subs == info->dlpi_subs) return 1;
        loaded.Known = counted;
        loaded.Adds = counted ? info->dlpi_adds : 0;
        loaded.Subs = counted ? info->dlpi_subs : 0;
        loaded.Objects.clear();
    }
    if (info->dlpi_name && *info->dlpi_name) loaded.Objects.emplace_back(BindingName(*info), info->dlpi_name);  // not the program
    return 0;
}

} // namespace

[[gnu::hot]] String LoadedLibraryFileName(const String& LibraryName) {
    static TLoadedObjects loaded;
    TWalk walk{loaded};
    dl_iterate_phdr(&Collect, &walk);
    for (const auto& [name, file] : loaded.Objects)
        if (LibraryName == name) return file;
    return {};
}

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
