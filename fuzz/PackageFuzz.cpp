// The package file reader: the input is a package's file, an ELF shared object that is never
// loaded. Every fault is an exception of the class library naming the file, whatever the bytes.
#include "FuzzSupport.h"

#include "packages/PackageInfo.h"

using namespace Fuzz;

namespace {

// What a reading found: the entries, none for a file without a resource section, or the fault.
struct TReading {
    std::optional<std::vector<TResEntry>> Entries;
    String Fault;
    friend bool operator==(const TReading&, const TReading&) = default;
};

template <class Read>
TReading Reading(Read read) {
    try {
        return {read(), ""};
    } catch (const Exception& e) {
        return {std::nullopt, e.ClassName() + ": " + e.Message()};
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static const std::filesystem::path file = ScratchFolder() / "libfuzzed.so";
    Fuzz::WriteFile(file, {Data, Size});
    try {
        const TPackageFileInfo info = ReadPackageFile(file.string());
        // What the host then shows of it.
        PackageFlagNames(info.Info.Flags);
    } catch (const Exception& e) {
        Check(e.Message().find(file.string()) != String::npos || e.Message().find("libfuzzed.so") != String::npos,
              "an error on a package file does not name it: " + e.Message());
    }
    // A file to load has its section walked a window at a time: it finds what a reading of the
    // whole section finds, entries or fault.
    const String name = file.string();
    const TReading whole = Reading([&]() -> std::optional<std::vector<TResEntry>> {
        const auto section = ReadElfSection(name, ResourceSectionName);
        if (!section) return std::nullopt;
        return ReadResFile(*section, name + ", section " + ResourceSectionName);
    });
    const TReading windows = Reading([&] {
        return ReadPackageResources(name, {[](const TResourceId&) { return true; }, [](const TResEntry&) { return true; }});
    });
    Check(whole == windows, "a walk by windows differs from the whole reading: " + (whole.Fault.empty() ? String("entries") : whole.Fault) +
                                " against " + (windows.Fault.empty() ? String("entries") : windows.Fault));
    return 0;
}
