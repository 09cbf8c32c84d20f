#include "ResourcesCommand.h"

#include "CommandSyntax.h"
#include "Json.h"
#include "rtl/ByteOrder.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <iomanip>
#include <ostream>
#include <sstream>

namespace QunlyxIde {

namespace {

// The resource compiler's names for the standard types.
const struct {
    Word Id;
    const char* Name;
} StandardTypes[] = {
    {1, "CURSOR"},        {2, "BITMAP"},     {3, "ICON"},          {4, "MENU"},     {5, "DIALOG"},
    {6, "STRING"},        {7, "FONTDIR"},    {8, "FONT"},          {9, "ACCELERATOR"}, {10, "RCDATA"},
    {11, "MESSAGETABLE"}, {12, "GROUP_CURSOR"}, {14, "GROUP_ICON"}, {16, "VERSION"}, {17, "DLGINCLUDE"},
    {19, "PLUGPLAY"},     {20, "VXD"},       {21, "ANICURSOR"},    {22, "ANIICON"}, {23, "HTML"},
    {24, "MANIFEST"},
};

String Hex4(Word w) {
    std::ostringstream s;
    s << "0x" << std::uppercase << std::hex << std::setw(4) << std::setfill('0') << w;
    return s.str();
}


void List(const String& file, const std::vector<TResEntry>& entries, std::ostream& out, bool json) {
    if (json) {
        TJson list = TJson::array();
        for (const TResEntry& e : entries)
            list.push_back({{"type", ResourceTypeText(e.Type)},
                            {"name", e.Name.Text()},
                            {"language", static_cast<Int64>(e.LanguageId)},
                            {"size", static_cast<Int64>(e.Data.size())}});
        out << JsonText(list) << '\n';
        return;
    }
    out << file << ": " << entries.size() << (entries.size() == 1 ? " resource\n" : " resources\n");
    for (const TResEntry& e : entries)
        out << "  " << std::left << std::setw(12) << ResourceTypeText(e.Type) << ' ' << std::setw(24) << e.Name.Text() << ' '
            << Hex4(e.LanguageId) << ' ' << std::right << std::setw(8) << e.Data.size() << '\n';
}

const TResEntry& Find(const String& file, const std::vector<TResEntry>& entries, const String& what) {
    const size_t slash = what.find('/');
    if (slash == String::npos || slash == 0 || slash + 1 == what.size())
        throw EConvertError("--extract takes TYPE/NAME, such as RCDATA/TDESABOUTFORM, not " + QuotedStr(what));
    const TResourceId type = ParseResourceType(what.substr(0, slash));
    const TResourceId name = ParseResourceName(what.substr(slash + 1));
    const TResEntry* found = nullptr;
    for (const TResEntry& e : entries) {
        if (!(e.Type == type && e.Name == name)) continue;
        if (found)
            throw EResNotFound("Resource " + ResourceTypeText(type) + "/" + name.Text() + " of " + file +
                               " comes in more than one language");
        found = &e;
    }
    if (!found) throw EResNotFound("Resource " + ResourceTypeText(type) + "/" + name.Text() + " not found in " + file);
    return *found;
}

void Save(const std::vector<Byte>& bytes, const String& target) { TMemoryStream(bytes).SaveToFile(target); }

} // namespace

String PackageFileOf(const String& PackageDir, const String& Package) {
    if (Package.find('/') != String::npos || std::filesystem::exists(Package)) return Package;
    for (const char c : Package)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            throw EPackageError("Package name " + QuotedStr(Package) + " is neither a file nor a plain name");
    const String file = (std::filesystem::path(PackageDir) / ("lib" + LowerCase(Package) + ".so")).string();
    if (!std::filesystem::exists(file)) throw EPackageError("Package " + Package + " not found: no file " + file);
    return file;
}

String ResourceTypeText(const TResourceId& Type) {
    if (Type.IsId())
        for (const auto& t : StandardTypes)
            if (t.Id == Type.Id()) return t.Name;
    return Type.Text();
}

TResourceId ParseResourceType(const String& Text) {
    for (const auto& t : StandardTypes)
        if (SameText(Text, t.Name)) return t.Id;
    return ParseResourceName(Text);
}

TResourceId ParseResourceName(const String& Text) {
    if (Text.empty()) throw EConvertError("A resource type or name cannot be empty");
    if (Text.find_first_not_of("0123456789") == String::npos) {
        if (Text.size() > 5 || StrToInt64(Text) > 0xFFFF) throw EConvertError("Resource id " + QuotedStr(Text) + " is larger than 65535");
        return static_cast<Word>(StrToInt64(Text));
    }
    return TResourceId(Text);
}

std::vector<Byte> BitmapFileOf(const TResEntry& Bitmap) {
    const std::vector<Byte>& data = Bitmap.Data;
    const auto fail = [&](const String& what) -> void {
        throw EReadError("Bitmap " + Bitmap.Name.Text() + " is malformed: " + what);
    };
    if (data.size() < 12) fail("its " + std::to_string(data.size()) + " bytes hold no bitmap header");
    const Cardinal headerSize = DwordAt(data, 0);
    size_t colours = 0, entrySize = 4, masks = 0;
    if (headerSize == 12) {
        const Word bits = WordAt(data, 10);
        colours = bits <= 8 ? size_t(1) << bits : 0;
        entrySize = 3;
    } else if (headerSize >= 40 && headerSize <= data.size()) {
        const Word bits = WordAt(data, 14);
        const Cardinal compression = DwordAt(data, 16);
        const Cardinal used = DwordAt(data, 32);
        if (used > 256) fail("its colour table of " + IntToStr(used) + " entries is larger than 256");
        colours = used ? used : bits <= 8 ? size_t(1) << bits : 0;
        // The colour masks of a bit-field bitmap follow an information header that has no room for them.
        if (headerSize == 40 && compression == 3) masks = 12;
        if (headerSize == 40 && compression == 6) masks = 16;
    } else {
        fail("its header size " + IntToStr(headerSize) + " is no bitmap header's size");
    }
    const size_t pixelsAt = headerSize + masks + colours * entrySize;
    if (pixelsAt > data.size())
        fail("its header and colour table (" + std::to_string(pixelsAt) + " bytes) do not fit in its " +
             std::to_string(data.size()) + " bytes");
    if (data.size() > 0xFFFFFFFFu - 14) fail("it is too large for a bitmap file");
    std::vector<Byte> file = {'B', 'M'};
    PutDword(file, static_cast<Cardinal>(14 + data.size()));
    PutDword(file, 0);  // two reserved words
    PutDword(file, static_cast<Cardinal>(14 + pixelsAt));
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

void ResourcesCommand(const String& PackageDir, const std::vector<String>& Args, std::ostream& out, bool json) {
    const TArguments arguments = ParseArguments(*FindSyntax(CommandLineSyntax(), "resources"), "qunlyx-ide ", Args);
    const String& package = arguments.Positional[0];
    const std::vector<String> extract = arguments.Values("--extract");  // TYPE/NAME, FILE
    const std::optional<String> resTo = arguments.Value("--res");
    const String file = PackageFileOf(PackageDir, package);
    const auto section = ReadElfSection(file, ResourceSectionName);
    if (!section) throw EPackageError(file + " has no resource section (" + ResourceSectionName + "): it is not a package");
    // Read before anything is written, so that a damaged section writes no file at all.
    const std::vector<TResEntry> entries = ReadResFile(*section, file + ", section " + ResourceSectionName);
    // With json, what was written is one object, whichever of the two were asked for.
    TJson written = {{"package", file}};
    if (!extract.empty()) {
        const TResEntry& entry = Find(file, entries, extract[0]);
        const bool bitmap = entry.Type.IsId() && entry.Type.Id() == RT_BITMAP;
        Save(bitmap ? BitmapFileOf(entry) : entry.Data, extract[1]);
        written["extracted"] = ResourceTypeText(entry.Type) + "/" + entry.Name.Text();
        written["to"] = extract[1];
        written["bitmap"] = bitmap;
        if (!json)
            out << "Wrote " << ResourceTypeText(entry.Type) << '/' << entry.Name.Text() << (bitmap ? " as a bitmap file" : "")
                << " to " << extract[1] << '\n';
    }
    if (resTo) {
        Save(*section, *resTo);
        written["res"] = *resTo;
        written["resources"] = entries.size();
        if (!json) out << "Wrote the " << entries.size() << " resources of " << file << " to " << *resTo << '\n';
    }
    if (extract.empty() && !resTo) List(file, entries, out, json);
    else if (json) out << JsonText(written) << '\n';
}

} // namespace QunlyxIde
