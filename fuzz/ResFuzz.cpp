// The .res reader. Entries it reads are written again and read back the same, and the written
// bytes are stable from then on. The version information and package information inside are
// read as the host reads them, and what they yield writes and reads back the same as well.
#include "FuzzSupport.h"

#include "packages/PackageInfo.h"

using namespace Fuzz;

namespace {

bool SameInfo(const TPackageInfo& a, const TPackageInfo& b) {
    if (a.Flags != b.Flags || a.Requires != b.Requires || a.Contains.size() != b.Contains.size()) return false;
    for (size_t i = 0; i < a.Contains.size(); ++i)
        if (a.Contains[i].Name != b.Contains[i].Name || a.Contains[i].Flags != b.Contains[i].Flags) return false;
    return true;
}

void CheckVersionInfo(std::span<const Byte> bytes) {
    TVersionInfo info;
    try {
        info = ReadVersionInfo(bytes, "fuzz");
    } catch (const Exception&) {
        return;
    }
    std::vector<Byte> written;
    try {
        written = WriteVersionInfo(info);
    } catch (const std::exception& e) {
        Fail(String("version information that reads cannot be written: ") + e.what());
    }
    Check(ReadVersionInfo(written, "rewritten") == info, "version information does not read back as written");
}

void CheckPackageInfo(std::span<const Byte> bytes) {
    TPackageInfo info;
    try {
        info = ReadPackageInfo(bytes, "fuzz");
    } catch (const EReadError&) {
        return;
    }
    Check(SameInfo(ReadPackageInfo(WritePackageInfo(info), "rewritten"), info), "package information does not read back as written");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    // Package information alone, as the loader reads it from a loaded package.
    CheckPackageInfo({Data, Size});
    std::vector<TResEntry> entries;
    try {
        entries = ReadResFile({Data, Size}, "fuzz");
    } catch (const EReadError&) {
        return 0;
    }
    const std::vector<Byte> written = WriteResFile(entries);
    std::vector<TResEntry> back;
    try {
        back = ReadResFile(written, "rewritten");
    } catch (const std::exception& e) {
        Fail(String("a .res file written from read entries cannot be read: ") + e.what());
    }
    Check(back == entries, ".res entries do not read back as written");
    Check(WriteResFile(back) == written, "a .res file written twice differs");
    for (const TResEntry& e : entries) {
        if (e.Type == TResourceId(RT_VERSION)) CheckVersionInfo(e.Data);
        if (e.Name == TResourceId("PACKAGEINFO")) CheckPackageInfo(e.Data);
    }
    return 0;
}
