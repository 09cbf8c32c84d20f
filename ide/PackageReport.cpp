#include "PackageReport.h"

#include "Json.h"

#include <filesystem>
#include <iomanip>
#include <iostream>
#include <sstream>

namespace QunlyxIde {

namespace {

String VersionText(const std::array<Word, 4>& v) {
    return IntToStr(v[0]) + "." + IntToStr(v[1]) + "." + IntToStr(v[2]) + "." + IntToStr(v[3]);
}

String HexFlags(Cardinal flags) {
    std::ostringstream s;
    s << "0x" << std::uppercase << std::hex << std::setw(8) << std::setfill('0') << flags;
    return s.str();
}

String HexByte(Byte b) {
    std::ostringstream s;
    s << "0x" << std::uppercase << std::hex << std::setw(2) << std::setfill('0') << int(b);
    return s.str();
}

String Joined(const std::vector<String>& names) {
    String text;
    for (const String& n : names) text += (text.empty() ? "" : ", ") + n;
    return text.empty() ? "(none)" : text;
}

// libqunlyxdsgn.so is the package qunlyxdsgn.
String NameOfFile(const String& fileName) {
    String name = std::filesystem::path(fileName).filename().string();
    if (name.rfind("lib", 0) == 0) name.erase(0, 3);
    if (const size_t so = name.find(".so"); so != String::npos) name.erase(so);
    return name;
}

} // namespace

TJson PackageJson(const TPackageReport& Package) {
    const TPackageFileInfo& file = *Package.File;
    TJson contains = TJson::array();
    for (const TPackageUnitInfo& unit : file.Info.Contains)
        contains.push_back({{"name", unit.Name}, {"flags", static_cast<Int64>(unit.Flags)}});
    TJson version;
    if (const std::optional<TVersionInfo> info = file.Version()) {
        TJson strings = TJson::object();
        for (const auto& [name, value] : info->Strings) strings[name] = value;
        version = {{"fileVersion", VersionText(info->FileVersion)},
                   {"productVersion", VersionText(info->ProductVersion)},
                   {"strings", strings}};
    }
    return {{"name", Package.Name},
            {"file", Package.FileName},
            {"installed", Package.Installed},
            {"requiredBy", Package.RequiredBy},
            {"description", file.Description},
            {"flags", static_cast<Int64>(file.Info.Flags)},
            {"flagNames", PackageFlagNames(file.Info.Flags)},
            {"requires", file.Info.Requires},
            {"contains", contains},
            {"version", version}};
}

void PrintPackage(std::ostream& Out, const TPackageReport& Package) {
    const TPackageFileInfo& file = *Package.File;
    Out << Package.Name << "  " << Package.FileName << '\n';
    if (!file.Description.empty()) Out << "  description  " << file.Description << '\n';
    Out << "  flags        " << HexFlags(file.Info.Flags) << ' ' << Joined(PackageFlagNames(file.Info.Flags)) << '\n'
        << "  requires     " << Joined(file.Info.Requires) << '\n'
        << "  contains    ";
    for (const TPackageUnitInfo& unit : file.Info.Contains) {
        Out << ' ' << unit.Name;
        if (unit.Flags) Out << " (" << HexByte(unit.Flags) << ')';
    }
    Out << '\n';
    if (const std::optional<TVersionInfo> version = file.Version()) {
        Out << "  version      file " << VersionText(version->FileVersion) << ", product "
            << VersionText(version->ProductVersion) << '\n';
        for (const auto& [name, value] : version->Strings) Out << "    " << std::left << std::setw(18) << name << value << '\n';
    }
}

void PrintPackages(std::ostream& Out, bool Json, const TPackageManager& Packages) {
    TJson list = TJson::array();
    for (const TLoadedPackage& p : Packages.Packages()) {
        const TPackageReport report{p.Name, p.FileName, p.Installed, Packages.RequiredBy(p.Name), p.File};
        if (Json) {
            list.push_back(PackageJson(report));
            continue;
        }
        PrintPackage(Out, report);
        Out << "  " << (p.Installed ? String("installed") : "came along: required by " + Joined(report.RequiredBy)) << '\n';
    }
    if (Json) Out << JsonText(list) << '\n';
    else if (Packages.Packages().empty()) Out << "No packages are loaded\n";
}

void PrintPackageFile(std::ostream& Out, bool Json, const String& FileName) {
    const TPackageFileInfo file = ReadPackageFile(FileName);
    const String path = std::filesystem::absolute(FileName).lexically_normal().string();
    const TPackageReport report{NameOfFile(FileName), path, false, {}, &file};
    if (!Json) {
        PrintPackage(Out, report);
        return;
    }
    Out << JsonText(PackageJson(report)) << '\n';
}

} // namespace QunlyxIde
