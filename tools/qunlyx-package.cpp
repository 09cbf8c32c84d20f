// qunlyx-package: turns a package's declaration into its entry points and its PACKAGEINFO.
//
//   qunlyx-package DECLARATION --cpp OUT.cpp --info OUT.bin [--sources FILE...]
//
// The declaration (a .package file beside the package's sources) is the one place that says
// what a package is, so its recorded unit list, its initialisation order and the bytes the host
// reads before loading it cannot drift apart. Lines, # starting a comment:
//   package qunlyxdsgn                          the package's name
//   flags never-build design-only package-module producer-3
//                                               the words of PackageFlagNames (PackageInfo.h)
//   requires qunlyxrt vcl40                     required packages, in load order
//   contains Qunlyxdsgn main-unit package-unit  one line per unit, in the order recorded, with
//                                               its unit flags: main-unit, package-unit,
//                                               weak-unit, org-weak-unit, implicit-unit
//   initialize QUNLYXDesignGen QUNLYXReg        the units whose Initialization and Finalization
//                                               entries run on load, in this order: contained
//                                               units and units of required packages, whose
//                                               entries the linker binds (a wrong name does
//                                               not link)
// With --sources, every contained unit other than the package unit and SysInit (the start-up
// unit that every package contains) must have a source file of its name there, so a renamed or
// removed unit is a build error rather than a stale record.
//
// OUT.cpp defines the package's Initialize and Finalize over the initialisation order; OUT.bin
// is the PACKAGEINFO resource's data. Each output is replaced whole or not at all.
#include "ToolMain.h"
#include "packages/PackageInfo.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

namespace {

struct TDeclaration {
    String Name;
    TPackageInfo Info;
    std::vector<String> Initialize;
};

std::vector<String> Words(const String& line) {
    std::vector<String> words;
    std::istringstream in(line);
    for (String w; in >> w;) words.push_back(w);
    return words;
}

Cardinal FlagOf(const String& word) {
    if (word.rfind("producer-", 0) == 0 && word.size() == 10 && word[9] >= '0' && word[9] <= '3')
        return static_cast<Cardinal>(word[9] - '0') << 26;
    for (int bit = 0; bit < 32; ++bit) {
        const Cardinal mask = Cardinal(1) << bit;
        if (mask & pfProducerMask) continue;
        const std::vector<String> names = PackageFlagNames(mask);
        if (std::find(names.begin(), names.end(), word) != names.end()) return mask;
    }
    throw EUsage("unknown package flag " + QuotedStr(word));
}

Byte UnitFlagOf(const String& word) {
    static const std::pair<const char*, Byte> flags[] = {{"main-unit", ufMainUnit}, {"package-unit", ufPackageUnit},
                                                         {"weak-unit", ufWeakUnit}, {"org-weak-unit", ufOrgWeakUnit},
                                                         {"implicit-unit", ufImplicitUnit}};
    for (const auto& [name, flag] : flags)
        if (word == name) return flag;
    throw EUsage("unknown unit flag " + QuotedStr(word));
}

TDeclaration Parse(const String& fileName) {
    TMemoryStream file;
    file.LoadFromFile(fileName);
    const std::vector<Byte>& bytes = file.Bytes();
    std::istringstream in(String(bytes.begin(), bytes.end()));
    TDeclaration d;
    bool haveFlags = false;
    int lineNumber = 0;
    for (String line; std::getline(in, line);) {
        ++lineNumber;
        const auto fail = [&](const String& what) {
            throw EConvertError(fileName + ", line " + IntToStr(lineNumber) + ": " + what);
        };
        line = line.substr(0, line.find('#'));
        const std::vector<String> w = Words(line);
        if (w.empty()) continue;
        const String& keyword = w[0];
        const std::vector<String> rest(w.begin() + 1, w.end());
        const auto plain = [&](const String& name) {
            if (!IsPlainName(name)) fail(QuotedStr(name) + " is not a plain name (letters, digits and _)");
            return name;
        };
        try {
            if (keyword == "package") {
                if (rest.size() != 1 || !d.Name.empty()) fail("expected one package line with one name");
                d.Name = plain(rest[0]);
            } else if (keyword == "flags") {
                haveFlags = true;
                for (const String& word : rest) d.Info.Flags |= FlagOf(word);
            } else if (keyword == "requires") {
                for (const String& name : rest) d.Info.Requires.push_back(plain(name));
            } else if (keyword == "contains") {
                if (rest.empty()) fail("contains needs a unit name");
                TPackageUnitInfo unit{plain(rest[0]), 0};
                for (size_t i = 1; i < rest.size(); ++i) unit.Flags |= UnitFlagOf(rest[i]);
                for (const TPackageUnitInfo& u : d.Info.Contains)
                    if (SameText(u.Name, unit.Name)) fail("unit " + unit.Name + " is contained twice");
                d.Info.Contains.push_back(std::move(unit));
            } else if (keyword == "initialize") {
                for (const String& name : rest) {
                    plain(name);
                    if (std::find(d.Initialize.begin(), d.Initialize.end(), name) != d.Initialize.end())
                        fail("unit " + name + " is initialised twice");
                    d.Initialize.push_back(name);
                }
            } else {
                fail("unknown keyword " + QuotedStr(keyword));
            }
        } catch (const EUsage& e) {
            fail(e.Message());
        }
    }
    if (d.Name.empty()) throw EConvertError(fileName + ": no package line");
    if (!haveFlags) throw EConvertError(fileName + ": no flags line");
    return d;
}

void CheckSources(const TDeclaration& d, const String& declaration, const std::vector<String>& sources) {
    for (const TPackageUnitInfo& unit : d.Info.Contains) {
        if ((unit.Flags & ufPackageUnit) || unit.Name == "SysInit") continue;
        const bool found = std::any_of(sources.begin(), sources.end(),
                                       [&](const String& s) { return std::filesystem::path(s).stem() == unit.Name; });
        if (!found) throw EConvertError(declaration + ": the package contains unit " + unit.Name + ", but no source file " + unit.Name + ".cpp is built into it");
    }
}

String EntryPoints(const TDeclaration& d, const String& declaration) {
    std::ostringstream out;
    out << "// The package entry points of " << d.Name << ", written by qunlyx-package from " << declaration << ".\n"
        << "#include \"packages/Packages.h\"\n\n";
    for (const String& unit : d.Initialize) out << "namespace " << unit << " { void Initialization(); void Finalization(); }\n";
    out << "\nnamespace {\n\n";
    if (d.Initialize.empty()) {
        out << "constexpr const TUnitEntry* InitializationOrder = nullptr;\nconstexpr int UnitCount = 0;\n";
    } else {
        out << "const TUnitEntry InitializationOrder[] = {\n";
        for (const String& unit : d.Initialize)
            out << "    {\"" << unit << "\", &" << unit << "::Initialization, &" << unit << "::Finalization},\n";
        out << "};\nconstexpr int UnitCount = " << d.Initialize.size() << ";\n";
    }
    // Hot, as the runtime's class references are: the code that a load and an unload run once
    // sits together, apart from the units' code, so that it does not fault in pages of its own.
    out << "\n} // namespace\n\n"
        << "extern \"C\" [[gnu::hot]] void Initialize() { InitializeUnits(InitializationOrder, UnitCount); }\n\n"
        << "extern \"C\" [[gnu::hot]] void Finalize() { FinalizeUnits(InitializationOrder, UnitCount); }\n";
    return out.str();
}

void Save(const String& fileName, const std::vector<Byte>& bytes) { TMemoryStream(std::vector<Byte>(bytes)).SaveToFile(fileName); }

const char* const Usage = "usage: qunlyx-package DECLARATION --cpp OUT.cpp --info OUT.bin [--sources FILE...]\n";

void Run(int argc, char** argv) {
    if (argc < 2 || argv[1][0] == '-') throw EUsage("the declaration comes first");
    const String declaration = argv[1];
    String cpp, info;
    std::vector<String> sources;
    bool haveSources = false;
    for (int i = 2; i < argc; ++i) {
        const String option = argv[i];
        if (option == "--sources") {
            haveSources = true;
            for (; i + 1 < argc && argv[i + 1][0] != '-'; ++i) sources.push_back(argv[i + 1]);
        } else if ((option == "--cpp" || option == "--info") && i + 1 < argc) {
            (option == "--cpp" ? cpp : info) = argv[++i];
        } else {
            throw EUsage("unexpected " + QuotedStr(option));
        }
    }
    if (cpp.empty() || info.empty()) throw EUsage("both --cpp and --info are needed");
    const TDeclaration d = Parse(declaration);
    if (haveSources) CheckSources(d, declaration, sources);
    const String code = EntryPoints(d, std::filesystem::path(declaration).filename().string());
    Save(info, WritePackageInfo(d.Info));
    Save(cpp, std::vector<Byte>(code.begin(), code.end()));
}

} // namespace

int main(int argc, char** argv) { return ToolMain("qunlyx-package", Usage, [&] { Run(argc, argv); }); }
