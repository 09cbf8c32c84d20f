#include "packages/ModuleResources.h"

#include "packages/LanguageModules.h"
#include "rtl/MetaClass.h"
#include "rtl/SysUtils.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <unistd.h>

namespace {

String ProgramFileName() {
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n < 0) throw EInOutError(String("Cannot find the program's file: ") + std::strerror(errno));
    return String(path, static_cast<size_t>(n));
}

const link_map* LinkMapOf(HINSTANCE instance) {
    link_map* map = nullptr;
    if (dlinfo(instance, RTLD_DI_LINKMAP, &map) != 0 || !map) {
        const char* error = dlerror();
        throw EInvalidOperation(String("Not a module handle: ") + (error ? error : "unknown error"));
    }
    return map;
}

} // namespace

// One file's resources, with each type and name, folded as a lookup compares them, leading to
// its entries in the file's order: the palette looks up a bitmap for every class it shows.
struct TFileResources {
    bool HasSection = false;
    std::vector<TResEntry> Entries;
    std::unordered_map<String, std::vector<size_t>> Index;

    // What equal types and names share: ids by number, names by ResourceId::Fold, which is what
    // TResourceId's equality compares. A name ends at a zero, which no name holds.
    static String Key(const TResourceId& type, const TResourceId& name) {
        String key;
        key.reserve(32);
        for (const TResourceId* id : {&type, &name}) {
            if (id->IsId()) {
                key += '#';
                key += static_cast<char>(id->Id() & 0xFF);
                key += static_cast<char>(id->Id() >> 8);
            } else {
                key += '$';
                key += ResourceId::Fold(id->Name());
                key += '\0';
            }
        }
        return key;
    }

    TFileResources(bool hasSection, std::vector<TResEntry> entries) : HasSection(hasSection), Entries(std::move(entries)) {
        Index.reserve(Entries.size());
        for (size_t i = 0; i < Entries.size(); ++i) Index[Key(Entries[i].Type, Entries[i].Name)].push_back(i);
    }

    // Where the entries of that type and name are, in the file's order; nullptr for none.
    const std::vector<size_t>* Find(const TResourceId& type, const TResourceId& name) const {
        const auto it = Index.find(Key(type, name));
        return it == Index.end() ? nullptr : &it->second;
    }
};

namespace {

TFileResources ReadFileResources(const String& path, bool languageModule) {
    if (languageModule) return {true, ReadLanguageModule(path)};
    const auto section = ReadElfSection(path, ResourceSectionName);
    if (!section) return {false, {}};
    return {true, ReadResFile(*section, path + ", section " + ResourceSectionName)};
}

// Entries stay where they are for the life of the process: handles point into them.
const TFileResources& CachedFileResources(const String& path, bool languageModule) {
    static std::map<TFileVersion, std::unique_ptr<const TFileResources>> cache;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) throw EInOutError("Cannot read the resources of " + path + ": " + std::strerror(errno));
    TFileVersion key = FileVersion(path, st);
    auto found = cache.find(key);
    if (found == cache.end())
        found = cache.emplace(std::move(key), std::make_unique<const TFileResources>(ReadFileResources(path, languageModule))).first;
    return *found->second;
}

// Where a module's resources are looked up, in order: its language module for the user's
// language, if one sits beside it, then the module's own file.
std::vector<const TFileResources*> ModuleResources(HINSTANCE instance) {
    const String path = GetModuleFileName(instance);
    std::vector<const TFileResources*> lists;
    if (const String module = FindLanguageModule(path); !module.empty()) lists.push_back(&CachedFileResources(module, true));
    lists.push_back(&CachedFileResources(path, false));
    return lists;
}

} // namespace

std::vector<TResEntry> ReadPackageResources(const String& FileName) {
    const auto section = ReadElfSection(FileName, ResourceSectionName);
    if (!section) return {};
    return ReadResFile(*section, FileName + ", section " + ResourceSectionName);
}

std::optional<std::vector<TResEntry>> ReadPackageResources(const String& FileName, const TResFilter& Filter, TElfHeaderCheck Check,
                                                           String* SoName) {
    const ElfSection::TFileReader file(FileName);
    const std::optional<ElfSection::TPlace> section = ElfSection::Find(file, ResourceSectionName, Check, SoName);
    if (!section) return std::nullopt;
    const String name = String("section ") + ResourceSectionName;
    return ResFile::Read(file, *section, name.c_str(), FileName + ", " + name, Filter);
}

TFileVersion FileVersion(const String& FileName) {
    struct stat st {};
    if (::stat(FileName.c_str(), &st) != 0) throw EInOutError("Cannot read " + FileName + ": " + std::strerror(errno));
    return FileVersion(FileName, st);
}

TFileVersion FileVersion(const String& FileName, const struct stat& Status) {
    return {FileName, Status.st_dev, Status.st_ino, Status.st_mtim.tv_sec, Status.st_mtim.tv_nsec, Status.st_size};
}

const std::vector<TResEntry>* CachedPackageResources(const String& FileName) {
    const TFileResources& file = CachedFileResources(FileName, false);
    return file.HasSection ? &file.Entries : nullptr;
}

HINSTANCE MainInstance() {
    static const HINSTANCE program = dlopen(nullptr, RTLD_LAZY);
    return program;
}

namespace {

// The loaded object whose segments hold the address, by the loader's list of program headers:
// dladdr would also search the object's symbols for the nearest name, which costs a palette of
// the class library's own classes more than reading their pictures.
struct TObjectOf {
    explicit TObjectOf(ElfW(Addr) address) : Address(address) {}
    ElfW(Addr) Address;
    bool Found = false;
    String Name;
};

int FindObjectOf(dl_phdr_info* info, size_t, void* data) {
    auto* object = static_cast<TObjectOf*>(data);
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD) continue;
        const ElfW(Addr) start = info->dlpi_addr + segment.p_vaddr;
        if (object->Address >= start && object->Address - start < segment.p_memsz) {
            object->Found = true;
            object->Name = info->dlpi_name ? info->dlpi_name : "";
            return 1;
        }
    }
    return 0;
}

} // namespace

HINSTANCE FindClassHInstance(TClass AClass) {
    TObjectOf object(AClass ? reinterpret_cast<ElfW(Addr)>(AClass->ModuleAddress()) : 0);
    if (!AClass || !dl_iterate_phdr(&FindObjectOf, &object) || !object.Found)
        throw EInvalidOperation("The class " + (AClass ? AClass->ClassName() : String("nil")) + " is in no loaded module");
    if (object.Name.empty()) return MainInstance();
    // Looks the library up without loading it; the handle stays valid while the class's module
    // is loaded, so the reference just taken is given back.
    HINSTANCE instance = dlopen(object.Name.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (!instance) throw EInvalidOperation("The module " + object.Name + " of class " + AClass->ClassName() + " is not loaded");
    dlclose(instance);
    return instance;
}

String GetModuleFileName(HINSTANCE Instance) {
    if (!Instance || Instance == MainInstance()) return ProgramFileName();
    const link_map* map = LinkMapOf(Instance);
    return map->l_name[0] ? String(map->l_name) : ProgramFileName();
}

TModuleResources::TModuleResources(HINSTANCE Instance) : FLists(ModuleResources(Instance)) {}

HRSRC TModuleResources::Find(const TResourceId& Name, const TResourceId& Type) const {
    for (const TFileResources* file : FLists) {
        const std::vector<size_t>* found = file->Find(Type, Name);
        if (!found) continue;
        for (const size_t i : *found)
            if (file->Entries[i].LanguageId == 0) return &file->Entries[i];
        return &file->Entries[found->front()];
    }
    return nullptr;
}

HRSRC TModuleResources::Find(const TResourceId& Name, const TResourceId& Type, Word Language) const {
    for (const TFileResources* file : FLists)
        if (const std::vector<size_t>* found = file->Find(Type, Name))
            for (const size_t i : *found)
                if (file->Entries[i].LanguageId == Language) return &file->Entries[i];
    return nullptr;
}
