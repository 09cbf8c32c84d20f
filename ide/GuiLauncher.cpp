#include "GuiLauncher.h"

#include <dlfcn.h>
#include <filesystem>

namespace QunlyxIde {

namespace {

// The window's library is the host's own, not a package: a package folder of the user's choice
// need not hold it.
String GuiLibraryPath() { return (std::filesystem::path(HostPackageDir()) / GuiLibraryName).string(); }

} // namespace

int RunGui(THost& Host, const std::vector<String>& Args, std::ostream& Out, std::ostream& Err) {
    const String path = GuiLibraryPath();
    // Qt keeps threads and atexit handlers that outlive any unload, so the library stays loaded.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!library) {
        const char* why = dlerror();
        throw EInOutError("Cannot load the designer window from " + path + ": " + (why ? why : "unknown error"));
    }
    auto entry = reinterpret_cast<TGuiEntry>(dlsym(library, GuiEntryName));
    if (!entry) throw EInOutError(path + " has no entry point " + GuiEntryName);
    return entry(Host, Args, Out, Err);
}

} // namespace QunlyxIde
