#include "RecentFiles.h"

#include "rtl/Registry.h"

#include <algorithm>
#include <filesystem>
#include <memory>

namespace QunlyxIde {

namespace {

const char* const Key = "\\Software\\Vandrosk\\QUNLYX IDE";
const char* const Section = "Recent Files";

String Ident(size_t i) { return "File" + std::to_string(i + 1); }

} // namespace

std::vector<String> TRecentFiles::Files() const {
    std::vector<String> files;
    try {
        TRegistryIniFile store(Key);
        for (size_t i = 0; i < Limit; ++i) {
            const String file = store.ReadString(Section, Ident(i), "");
            if (!file.empty()) files.push_back(file);
        }
    } catch (const Exception&) {
        // A store the window cannot read lists nothing.
    }
    return files;
}

void TRecentFiles::Add(const String& FileName) {
    std::error_code error;
    const String file = std::filesystem::absolute(FileName, error).lexically_normal().string();
    std::vector<String> files = Files();
    files.erase(std::remove(files.begin(), files.end(), file), files.end());
    files.insert(files.begin(), file);
    if (files.size() > Limit) files.resize(Limit);
    try {
        TRegistryIniFile store(Key);
        for (size_t i = 0; i < files.size(); ++i) store.WriteString(Section, Ident(i), files[i]);
    } catch (const Exception&) {
        // The list is a convenience: a store that refuses it costs the list only.
    }
}

} // namespace QunlyxIde
