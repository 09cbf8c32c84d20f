#include "packages/LanguageModules.h"

#include "rtl/Locale.h"

#include <algorithm>
#include <cstring>
#include <elf.h>
#include <sys/stat.h>

std::vector<String> ResourceLanguageNames() {
    const String locale = UserLocaleName(TLocaleCategory::Messages);
    // The name becomes part of a file name: nothing but a language and a territory may get in.
    const bool plain = !locale.empty() && std::all_of(locale.begin(), locale.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
    if (!plain || locale == "en_US_POSIX" || locale.front() == '_') return {};
    std::vector<String> names;
    const size_t territory = locale.find('_');
    if (territory != String::npos) {
        const size_t variant = locale.find('_', territory + 1);
        names.push_back(locale.substr(0, variant));
    }
    names.push_back(locale.substr(0, territory));
    return names;
}

String FindLanguageModule(const String& ModuleFileName) {
    for (const String& name : ResourceLanguageNames()) {
        const String candidate = ModuleFileName + "." + name;
        struct stat st {};
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return candidate;
    }
    return {};
}

std::vector<TResEntry> ReadLanguageModule(const String& FileName) {
    // ReadElfSection checks the file as an ELF file of this machine first, so the header read
    // here is known to be whole.
    const auto section = ReadElfSection(FileName, ResourceSectionName);
    Elf64_Ehdr header;
    TReadFile(FileName).ReadAt(0, &header, sizeof header);
    if (header.e_type != ET_REL || header.e_phnum != 0)
        throw EReadError(FileName + " is not a language resource module: it holds loadable code (ELF type " + IntToStr(header.e_type) +
                         ", " + IntToStr(header.e_phnum) + " program headers)");
    if (!section) throw EReadError(FileName + " is not a language resource module: it has no section " + ResourceSectionName);
    return ReadResFile(*section, FileName + ", section " + ResourceSectionName);
}
