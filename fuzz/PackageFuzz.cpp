// The package file reader: the input is a package's file, an ELF shared object that is never
// loaded. Every fault is an exception of the class library naming the file, whatever the bytes.
#include "FuzzSupport.h"

#include "packages/PackageInfo.h"

using namespace Fuzz;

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
    return 0;
}
