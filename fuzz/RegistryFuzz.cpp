// The registry file parser. The input is the user's registry file; a file that is refused is an
// ERegistryException. A file that is read is walked whole, every value read by its type, and
// after one value is written into a key of its own the walk must find everything as before:
// a write keeps what it does not touch.
#include "FuzzSupport.h"

#include "rtl/Registry.h"
#include "rtl/StringList.h"

#include <cstdlib>
#include <map>

using namespace Fuzz;

namespace {

using TWalk = std::map<String, String>;

void Walk(TRegistry& reg, const String& path, TWalk& out, int depth) {
    if (!reg.OpenKey(path.empty() ? "\\" : path, false)) Fail("a key the walk found cannot be opened: " + Quoted(path));
    TStringList values, keys;
    reg.GetValueNames(&values);
    reg.GetKeyNames(&keys);
    for (int i = 0; i < values.Count(); ++i) {
        const String name = values[i];
        String data;
        switch (reg.GetDataType(name)) {
        case rdString:
        case rdExpandString: data = "s:" + reg.ReadString(name); break;
        case rdInteger: data = "i:" + std::to_string(reg.ReadInteger(name)); break;
        case rdBinary: {
            std::vector<Byte> buffer(size_t(std::max(reg.GetDataSize(name), 0)));
            const int n = reg.ReadBinaryData(name, buffer.data(), int(buffer.size()));
            data = "b:" + String(buffer.begin(), buffer.begin() + n);
            break;
        }
        default: data = "?"; break;
        }
        out[path + "\\\\" + name] = data;
    }
    if (depth > 32) return;
    for (int i = 0; i < keys.Count(); ++i) {
        const String key = path + "\\" + keys[i];
        out[key] = "key";
        Walk(reg, key, out, depth + 1);
    }
}

bool ReadAll(TWalk& walk) {
    try {
        TRegistry reg;
        reg.SetRootKey(HKEY_CURRENT_USER);
        Walk(reg, "", walk, 0);
        return true;
    } catch (const ERegistryException&) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static const std::filesystem::path file = [] {
        const auto f = ScratchFolder() / "HKEY_CURRENT_USER.reg";
        setenv("VCL40_REGISTRY", f.c_str(), 1);
        return f;
    }();
    Fuzz::WriteFile(file, {Data, Size});
    TWalk before;
    if (!ReadAll(before)) return 0;
    try {
        TRegistry reg;
        reg.SetRootKey(HKEY_CURRENT_USER);
        if (!reg.OpenKey("\\Fuzz Probe\\Written", true)) Fail("a new key cannot be created");
        reg.WriteString("Probe", "value");
    } catch (const ERegistryException& e) {
        Fail(String("a file that reads cannot be written: ") + e.what());
    }
    TWalk after;
    if (!ReadAll(after)) Fail("the file no longer reads after a write");
    for (const auto& [name, data] : before) {
        // The one value the probe wrote may have been there before.
        if (LowerCase(name) == "\\fuzz probe\\written\\\\probe") continue;
        const auto found = after.find(name);
        if (found == after.end()) Fail("a write lost " + Quoted(name));
        if (found->second != data) Fail("a write changed " + Quoted(name) + " from " + Quoted(data) + " to " + Quoted(found->second));
    }
    return 0;
}
