#include "PackageManager.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace QunlyxIde {

namespace {

// "a requires b requires c": how the loader came to the last name.
String ChainText(const std::vector<String>& chain) {
    String text;
    for (const String& name : chain) text += (text.empty() ? "" : " requires ") + name;
    return text;
}

} // namespace

TPackageManager::TPackageManager(TDesignRegistry& Registry, String PackageDir)
    : FRegistry(Registry), FPackageDir(std::move(PackageDir)) {}

TPackageManager::~TPackageManager() {
    // Going from the back unloads requirers before what they require. UnloadOne erases the entry
    // before it calls anything that may raise, so the loop still ends when a package fails.
    while (!FPackages.empty()) {
        try {
            UnloadOne(FPackages.back().Name);
        } catch (...) {
            // A finalisation that raises while the IDE shuts down has nobody left to tell.
        }
    }
}

// Plain string work: a package load should not be the first user of the filesystem library.
String TPackageManager::FileNameOf(const String& Name) const {
    // Name "Foo" in folder "lib" gives "lib/libfoo.so"; with an empty folder the bare file name is
    // left.
    const String file = "lib" + LowerCase(Name) + ".so";
    if (FPackageDir.empty()) return file;
    return FPackageDir + (FPackageDir.back() == '/' ? "" : "/") + file;
}

const TLoadedPackage* TPackageManager::Find(const String& Name) const {
    const auto it = std::find_if(FPackages.begin(), FPackages.end(),
                                 [&Name](const TLoadedPackage& p) { return SameText(p.Name, Name); });
    return it == FPackages.end() ? nullptr : &*it;
}

bool TPackageManager::IsLoaded(const String& Name) const { return Find(Name) != nullptr; }

std::vector<String> TPackageManager::RequiredBy(const String& Name) const {
    std::vector<String> by;
    // Direct requirements only: a package that needs Name through another one is not listed.
    for (const TLoadedPackage& p : FPackages)
        if (std::any_of(p.File->Info.Requires.begin(), p.File->Info.Requires.end(), [&](const String& r) { return SameText(r, Name); }))
            by.push_back(p.Name);
    return by;
}

// Depth first, each package after what it requires; chain holds the packages being planned.
void TPackageManager::Plan(const String& Name, std::vector<String>& chain, std::vector<TPlanned>& plan) const {
    if (Find(Name)) return;
    if (std::any_of(plan.begin(), plan.end(), [&](const TPlanned& p) { return SameText(p.Name, Name); })) return;
    chain.push_back(Name);
    if (std::count_if(chain.begin(), chain.end(), [&](const String& c) { return SameText(c, Name); }) > 1)
        throw EPackageError("Can't load package " + chain.front() + ": its packages require each other in a cycle: " + ChainText(chain));
    // How the loader came here, for a message only.
    const auto via = [&chain] { return chain.size() > 1 ? " (" + ChainText(chain) + ")" : String(); };
    String fileName = FileNameOf(Name);
    struct stat st {};
    bool found = ::stat(fileName.c_str(), &st) == 0;
    const int error = errno;
    // Requirements bind by name, as the dynamic linker binds a package file's: a library of the
    // package's name that the process has loaded (the host links the class library itself) is
    // the package, whatever the folder holds; loading the folder's file as well would put a
    // second copy of it into the process.
    if (const String loaded = LoadedLibraryFileName("lib" + LowerCase(Name) + ".so"); !loaded.empty() && loaded != fileName) {
        struct stat was {};
        if (::stat(loaded.c_str(), &was) == 0 && !(found && was.st_dev == st.st_dev && was.st_ino == st.st_ino)) {
            fileName = loaded;
            st = was;
            found = true;
        }
    }
    if (!found && (error == ENOENT || error == ENOTDIR))
        throw EPackageError(chain.size() > 1 ? "Can't load package " + chain.front() + ": required package " + Name +
                                                   " not found: no file " + fileName + via()
                                             : "Package " + Name + " not found: no file " + fileName);
    TPlanned planned{Name, fileName, {}};
    try {
        planned.File = found ? &ReadPackageFileToLoad(fileName, st) : &ReadPackageFileToLoad(fileName);
    } catch (const Exception& e) {
        throw EPackageError("Can't load package " + Name + via() + ": " + e.Message());
    }
    if (!(planned.File->Info.Flags & pfPackageModule))
        throw EPackageError("Can't load package " + Name + via() + ": " + fileName +
                            " is not a package (its package information lacks the package-module flag)");
    for (const String& required : planned.File->Info.Requires) Plan(required, chain, plan);
    chain.pop_back();
    plan.push_back(std::move(planned));
}

const TLoadedPackage& TPackageManager::Load(const String& Name) {
    if (!IsPlainName(Name)) throw EPackageError("Package name " + QuotedStr(Name) + " is not a plain name (letters, digits and _)");
    if (const TLoadedPackage* loaded = Find(Name)) {
        if (!loaded->Installed) {
            // Find gives a const pointer, so its index is used to reach the entry for writing.
            // Installed is set before Register runs: if that raises, a later Load returns the
            // package without registering it again.
            auto& package = FPackages[static_cast<size_t>(loaded - FPackages.data())];
            package.Installed = true;
            Register(package);
        }
        return *Find(Name);
    }
    std::vector<String> chain;
    std::vector<TPlanned> plan;
    Plan(Name, chain, plan);
    const size_t before = FPackages.size();
    // Room is made beforehand so that push_back need not reallocate once a module has been loaded.
    FPackages.reserve(before + plan.size());
    try {
        for (TPlanned& p : plan) {
            const HMODULE module = LoadPackage(p.FileName);
            FPackages.push_back(TLoadedPackage{p.Name, p.FileName, module, false, p.File});
        }
    } catch (...) {
        // With two packages loaded before and the third of three planned ones failing, the size
        // goes from 4 back to 2. The registry needs no cleaning, as no Register has run yet.
        while (FPackages.size() > before) {
            const HMODULE module = FPackages.back().Module;
            FPackages.pop_back();
            UnloadPackage(module);
        }
        throw;
    }
    // The plan ends with the package asked for, so it is the last entry. From here on an exception
    // no longer undoes the loading.
    FPackages.back().Installed = true;
    Register(FPackages.back());
    return FPackages.back();
}

void TPackageManager::Register(const TLoadedPackage& Package) {
    // Held in a named variable so that it lives until the loop over the units is done.
    const auto installed = FRegistry.Install(Package.Module);
    for (const TPackageUnitInfo& unit : Package.File->Info.Contains) {
        auto* reg = reinterpret_cast<void (*)()>(GetProcAddress(Package.Module, UnitProcName(unit.Name, "Register")));
        // A unit need not export a Register procedure.
        if (!reg) continue;
        // As the IDE does, a Register that raises leaves the package loaded with what it
        // registered so far, and the error is reported.
        try {
            reg();
        } catch (const Exception& e) {
            // This ends the loop, so the units after this one are not registered.
            throw EPackageError("Registration procedure " + unit.Name + ".Register in package " + Package.Name +
                                " raised exception class " + e.ClassName() + ": " + e.Message());
        }
    }
}

// Changes nothing itself. The pointers it returns are valid only until FPackages changes.
std::vector<const TLoadedPackage*> TPackageManager::UnloadOrder(const String& Name) const {
    const TLoadedPackage* package = Find(Name);
    if (!package) throw EPackageError("Package " + Name + " is not loaded");
    if (const std::vector<String> by = RequiredBy(package->Name); !by.empty())
        throw EPackageError("Package " + package->Name + " cannot be unloaded: " + PackageList(by) + (by.size() == 1 ? " requires" : " require") + " it");
    std::vector<const TLoadedPackage*> leaving = {package};
    const auto goes = [&](const String& n) {
        return std::any_of(leaving.begin(), leaving.end(), [&](const TLoadedPackage* p) { return SameText(p->Name, n); });
    };
    // Later packages require only earlier ones, so one pass from the end finds every package
    // whose requirers all go.
    for (auto it = FPackages.rbegin(); it != FPackages.rend(); ++it) {
        if (it->Installed || goes(it->Name)) continue;
        const std::vector<String> by = RequiredBy(it->Name);
        // all_of is true for an empty list, so without the first test a package that nothing
        // requires would be taken along. With C, B, A loaded as A needs B and C, and B needs C,
        // unloading A takes B, then C; another loaded package requiring C would keep C.
        if (!by.empty() && std::all_of(by.begin(), by.end(), goes)) leaving.push_back(&*it);
    }
    // The entries lie in one vector, so a higher address means loaded later, and the latest goes
    // first.
    std::sort(leaving.begin(), leaving.end(), [](const TLoadedPackage* a, const TLoadedPackage* b) { return a > b; });
    return leaving;
}

void TPackageManager::UnloadOne(const String& Name) {
    const TLoadedPackage* package = Find(Name);
    // Copied out because the erase invalidates package. Name may refer into the erased entry too,
    // as it does from the destructor, so it is not read after that.
    const HMODULE module = package->Module;
    FPackages.erase(FPackages.begin() + (package - FPackages.data()));
    // Registrations go while the module they came from is still loaded.
    FRegistry.RemoveOwnedBy(module);
    UnloadPackage(module);
}

void TPackageManager::Unload(const String& Name) {
    std::vector<String> names;
    // Names are copied first, since each UnloadOne erases an entry and would leave the pointers
    // stale.
    for (const TLoadedPackage* p : UnloadOrder(Name)) names.push_back(p->Name);
    for (const String& name : names) UnloadOne(name);
}

void* TPackageManager::Symbol(const String& Package, const String& Name) const {
    const TLoadedPackage* package = Find(Package);
    return package ? GetProcAddress(package->Module, Name) : nullptr;
}

String PackageList(const std::vector<String>& Names) {
    String text;
    // For three names, index 1 gets a comma and index 2, the last, gets " and ".
    for (size_t i = 0; i < Names.size(); ++i) text += (i == 0 ? "" : i + 1 == Names.size() ? " and " : ", ") + Names[i];
    return text;
}

String HostPackageDir() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) throw EInOutError("Cannot tell where the host runs from (/proc/self/exe): " + error.message());
    return (exe.parent_path() / QUNLYX_PACKAGE_DIR_FROM_BIN).lexically_normal().string();
}

String DefaultPackageDir() {
    if (const char* dir = std::getenv("QUNLYX_PACKAGE_DIR"); dir && *dir) return dir;
    return HostPackageDir();
}

} // namespace QunlyxIde
