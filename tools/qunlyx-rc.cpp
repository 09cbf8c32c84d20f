// qunlyx-rc: builds a package's .res file at build time.
//
//   qunlyx-rc OUT.res [--lang LANG] ENTRY...
//     --lang LANG                 language of the entries after it (0x0C09 or 3081; 0 at first)
//     --rcdata NAME=FILE          raw data; a FILE ending in .dfm is a text form, stored in its
//                                 binary form as the form reader reads it
//     --utf16 NAME=TEXT           raw data: TEXT as UTF-16LE and its zero characters
//     --zeros COUNT               how many zero characters end the --utf16 texts after it
//                                 (1 to 16; 1 at first)
//     --bitmap NAME=FILE.bmp      a bitmap: the file without its 14-byte file header
//     --icon NAME=FILE.ico        an icon group, with one icon resource per image
//     --resource TYPE,NAME=FILE   raw data of any type; TYPE and NAME are ids ("#16", "16") or names
//     --version FILE              the version information (id 1) from a description of lines:
//                                   FILEVERSION 1.5.0.0      PRODUCTVERSION 1.5.0.0
//                                   FILEFLAGSMASK 0  FILEFLAGS 0  FILEOS 4  FILETYPE 1  FILESUBTYPE 0
//                                   LANGUAGE 0x0C09 1252     (the string table's language, code page)
//                                   CompanyName = Vandrosk   (a string, in the order given)
//                                 blank lines and lines starting with # are skipped
//     --build-option NAME=VALUE   a build option that the build itself knows (the compiler, the
//                                 configuration), recorded by the next --package-options
//     --package-options FILE      PACKAGEOPTIONS, the record of the build options
//                                 (packages/PackageOptions.h), from lines Name = Value:
//                                 UnitAliases and Description, then further options in order
//
// Names are stored upper-cased, as the resource compiler stores them. The output is replaced
// whole or not at all, so an interrupted build never leaves half a file.
#include "ToolMain.h"
#include "rtl/ByteOrder.h"
#include "rtl/ObjectText.h"
#include "packages/PackageOptions.h"
#include "packages/Resources.h"

#include <algorithm>
#include <cstdio>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace {

std::vector<Byte> ReadFile(const String& fileName) {
    TMemoryStream file;
    file.LoadFromFile(fileName);
    return file.Bytes();
}

bool EndsWith(const String& s, const String& suffix) {
    return s.size() >= suffix.size() && SameText(s.substr(s.size() - suffix.size()), suffix);
}

// "16" and "#16" are ids, anything else a name.
TResourceId ParseId(const String& text) {
    if (!text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        const Int64 id = StrToInt64(text);
        if (id > 0xFFFF) throw EUsage("Resource id " + QuotedStr(text) + " is larger than 65535");
        return static_cast<Word>(id);
    }
    TResourceId id(text);
    return id.IsId() ? id : TResourceId::FromName(UpperCase(text));
}

// A decimal or 0x-prefixed hexadecimal number no larger than limit.
Cardinal Number(const String& text, Cardinal limit) {
    const bool hex = text.size() > 2 && SameText(text.substr(0, 2), "0x");
    const String digits = hex ? text.substr(2) : text;
    if (digits.empty() || digits.size() > (hex ? 8 : 10) || digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != String::npos ||
        std::stoull(digits, nullptr, hex ? 16 : 10) > limit)
        throw EUsage(QuotedStr(text) + " is not a number from 0 to " + IntToStr(limit));
    return static_cast<Cardinal>(std::stoull(digits, nullptr, hex ? 16 : 10));
}

std::array<Word, 4> FourPartVersion(const String& text) {
    std::array<Word, 4> parts{};
    size_t at = 0;
    for (size_t i = 0; i < 4; ++i) {
        const size_t dot = text.find('.', at);
        if ((dot == String::npos) != (i == 3)) throw EUsage("Version " + QuotedStr(text) + " does not have four parts");
        parts[i] = static_cast<Word>(Number(text.substr(at, dot - at), 0xFFFF));
        at = dot + 1;
    }
    return parts;
}

class TResourceCompiler {
public:
    void SetLanguage(const String& text) { FLanguage = static_cast<Word>(Number(text, 0xFFFF)); }
    void SetZeros(const String& text) {
        FZeros = static_cast<int>(Number(text, 16));
        if (FZeros == 0) throw EUsage("--zeros needs at least one zero character to end the text");
    }

    void RcData(const String& name, const String& fileName) {
        std::vector<Byte> data = ReadFile(fileName);
        if (EndsWith(fileName, ".dfm")) {
            TMemoryStream text(std::move(data));
            TMemoryStream binary;
            try {
                ObjectTextToBinary(text, binary);
            } catch (const Exception& e) {
                throw EConvertError(fileName + ": " + e.Message());
            }
            data = binary.Bytes();
        }
        Add(RT_RCDATA, ParseId(name), std::move(data));
    }

    void Utf16(const String& name, const String& text) {
        std::vector<Byte> data;
        const auto* s = reinterpret_cast<const uint8_t*>(text.data());
        const auto length = static_cast<int32_t>(text.size());
        for (int32_t i = 0; i < length;) {
            UChar32 c;
            U8_NEXT(s, i, length, c);
            if (c < 0) throw EUsage("Text " + QuotedStr(text) + " is not valid UTF-8");
            if (U_IS_BMP(c)) {
                PutWord(data, static_cast<Word>(c));
            } else {
                PutWord(data, U16_LEAD(c));
                PutWord(data, U16_TRAIL(c));
            }
        }
        for (int i = 0; i < FZeros; ++i) PutWord(data, 0);
        Add(RT_RCDATA, ParseId(name), std::move(data));
    }

    void Bitmap(const String& name, const String& fileName) {
        std::vector<Byte> file = ReadFile(fileName);
        // The file header (14 bytes) is followed by at least the 12-byte core information header.
        if (file.size() < 14 + 12 || file[0] != 'B' || file[1] != 'M')
            throw EConvertError(fileName + " is not a bitmap file (it does not start with \"BM\" and a bitmap header)");
        Add(RT_BITMAP, ParseId(name), std::vector<Byte>(file.begin() + 14, file.end()));
    }

    // An icon file holds a directory of images; a resource file holds each image as an icon
    // resource and the directory as a group that refers to them by id.
    void Icon(const String& name, const String& fileName) {
        const std::vector<Byte> file = ReadFile(fileName);
        if (file.size() < 6 || WordAt(file, 0) != 0 || WordAt(file, 2) != 1)
            throw EConvertError(fileName + " is not an icon file (it does not start with an icon directory)");
        const Word count = WordAt(file, 4);
        if (count == 0 || file.size() < 6 + 16 * size_t(count))
            throw EConvertError(fileName + ": the icon directory of " + IntToStr(count) + " images does not fit in the file");
        std::vector<Byte> group(file.begin(), file.begin() + 6);
        for (Word i = 0; i < count; ++i) {
            const size_t entry = 6 + 16 * size_t(i);
            const Cardinal size = DwordAt(file, entry + 8);
            const Cardinal offset = DwordAt(file, entry + 12);
            if (offset > file.size() || size > file.size() - offset)
                throw EConvertError(fileName + ": image " + IntToStr(i + 1) + " at offset " + IntToStr(offset) + " of " + IntToStr(size) +
                                    " bytes runs past the end of the file");
            const Word id = ++FLastIconId;
            Add(RT_ICON, id, std::vector<Byte>(file.begin() + offset, file.begin() + offset + size), rfMoveable | rfDiscardable);
            group.insert(group.end(), file.begin() + static_cast<std::ptrdiff_t>(entry), file.begin() + static_cast<std::ptrdiff_t>(entry + 12));
            PutWord(group, id);
        }
        Add(RT_GROUP_ICON, ParseId(name), std::move(group), rfMoveable | rfPure | rfDiscardable);
    }

    void Resource(const String& typeAndName, const String& fileName) {
        const size_t comma = typeAndName.find(',');
        if (comma == String::npos || comma == 0 || comma + 1 == typeAndName.size())
            throw EUsage("Expected TYPE,NAME=FILE, not " + QuotedStr(typeAndName + "=" + fileName));
        Add(ParseId(typeAndName.substr(0, comma)), ParseId(typeAndName.substr(comma + 1)), ReadFile(fileName));
    }

    void Version(const String& fileName) {
        TVersionInfo info;
        ForEachLine(fileName, [&](const String& line, const auto& fail) {
            if (const size_t equals = line.find('='); equals != String::npos) {
                const String name = Trim(line.substr(0, equals));
                if (name.empty()) fail("expected Name = Value, not " + QuotedStr(line));
                info.Strings.emplace_back(name, Trim(line.substr(equals + 1)));
                return;
            }
            const size_t space = line.find_first_of(" \t");
            const String keyword = line.substr(0, space);
            const String argument = space == String::npos ? String() : Trim(line.substr(space));
            try {
                if (keyword == "FILEVERSION") info.FileVersion = FourPartVersion(argument);
                else if (keyword == "PRODUCTVERSION") info.ProductVersion = FourPartVersion(argument);
                else if (keyword == "FILEFLAGSMASK") info.FileFlagsMask = Number(argument, 0xFFFFFFFF);
                else if (keyword == "FILEFLAGS") info.FileFlags = Number(argument, 0xFFFFFFFF);
                else if (keyword == "FILEOS") info.FileOS = Number(argument, 0xFFFFFFFF);
                else if (keyword == "FILETYPE") info.FileType = Number(argument, 0xFFFFFFFF);
                else if (keyword == "FILESUBTYPE") info.FileSubtype = Number(argument, 0xFFFFFFFF);
                else if (keyword == "LANGUAGE") {
                    const size_t gap = argument.find_first_of(" \t");
                    if (gap == String::npos) fail("LANGUAGE expects a language and a code page, not " + QuotedStr(argument));
                    info.Language = static_cast<Word>(Number(argument.substr(0, gap), 0xFFFF));
                    info.CodePage = static_cast<Word>(Number(Trim(argument.substr(gap)), 0xFFFF));
                } else fail("unknown keyword " + QuotedStr(keyword));
            } catch (const EUsage& e) {
                fail(e.Message());
            }
        });
        Add(RT_VERSION, Word(1), WriteVersionInfo(info));
    }

    void BuildOption(const String& name, const String& value) { FBuildOptions.emplace_back(name, value); }

    void PackageOptions(const String& fileName) {
        TPackageOptions options;
        bool aliases = false, description = false;
        ForEachLine(fileName, [&](const String& line, const auto& fail) {
            const size_t equals = line.find('=');
            const String name = equals == String::npos ? String() : Trim(line.substr(0, equals));
            if (name.empty()) fail("expected Name = Value, not " + QuotedStr(line));
            const String value = Trim(line.substr(equals + 1));
            if (name == "UnitAliases") {
                options.UnitAliases = value;
                aliases = true;
            } else if (name == "Description") {
                options.Description = value;
                description = true;
            } else {
                options.Options.emplace_back(name, value);
            }
        });
        if (!aliases || !description) throw EConvertError(fileName + ": UnitAliases and Description are both needed");
        options.Options.insert(options.Options.begin(), FBuildOptions.begin(), FBuildOptions.end());
        FBuildOptions.clear();
        Add(RT_RCDATA, TResourceId::FromName("PACKAGEOPTIONS"), WritePackageOptions(options));
    }

    void Save(const String& fileName) const { TMemoryStream(WriteResFile(FEntries)).SaveToFile(fileName); }

private:
    // Calls back for each line, trimmed, that is neither blank nor a # comment, with a function
    // that reports an error at that line.
    template <typename TLine>
    static void ForEachLine(const String& fileName, TLine onLine) {
        const std::vector<Byte> bytes = ReadFile(fileName);
        size_t lineNumber = 0;
        for (size_t at = 0; at <= bytes.size();) {
            const size_t end = std::min<size_t>(std::find(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end(), '\n') - bytes.begin(), bytes.size());
            const String line = Trim(String(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(end)));
            at = end + 1;
            ++lineNumber;
            if (line.empty() || line[0] == '#') continue;
            onLine(line, [&](const String& what) { throw EConvertError(fileName + ", line " + IntToStr(static_cast<Int64>(lineNumber)) + ": " + what); });
        }
    }

    void Add(const TResourceId& type, const TResourceId& name, std::vector<Byte> data, Word flags = rfMoveable | rfPure) {
        for (const TResEntry& e : FEntries)
            if (e.Type == type && e.Name == name && e.LanguageId == FLanguage)
                throw EUsage("Resource " + name.Text() + " of type " + type.Text() + " is given twice");
        TResEntry entry;
        entry.Type = type;
        entry.Name = name;
        entry.LanguageId = FLanguage;
        entry.MemoryFlags = flags;
        entry.Data = std::move(data);
        FEntries.push_back(std::move(entry));
    }

    std::vector<TResEntry> FEntries;
    std::vector<std::pair<String, String>> FBuildOptions;
    Word FLanguage = 0;
    Word FLastIconId = 0;
    int FZeros = 1;
};

const char* const Usage =
    "usage: qunlyx-rc OUT.res [--lang LANG] [--rcdata NAME=FILE] [--zeros COUNT] [--utf16 NAME=TEXT] [--bitmap NAME=FILE.bmp]\n"
    "                 [--icon NAME=FILE.ico] [--resource TYPE,NAME=FILE] [--version FILE]\n"
    "                 [--build-option NAME=VALUE]... [--package-options FILE] ...\n";

void Run(int argc, char** argv) {
    if (argc < 2 || argv[1][0] == '-') throw EUsage("the output file comes first");
    TResourceCompiler compiler;
    for (int i = 2; i < argc; i += 2) {
        const String option = argv[i];
        if (i + 1 >= argc) throw EUsage(option + " needs an argument");
        const String value = argv[i + 1];
        if (option == "--lang") {
            compiler.SetLanguage(value);
            continue;
        }
        if (option == "--zeros") {
            compiler.SetZeros(value);
            continue;
        }
        if (option == "--version") {
            compiler.Version(value);
            continue;
        }
        if (option == "--package-options") {
            compiler.PackageOptions(value);
            continue;
        }
        const size_t equals = value.find('=');
        if (equals == String::npos || equals == 0) throw EUsage(option + " expects NAME=..., not " + QuotedStr(value));
        const String name = value.substr(0, equals);
        const String argument = value.substr(equals + 1);
        if (option == "--rcdata") compiler.RcData(name, argument);
        else if (option == "--utf16") compiler.Utf16(name, argument);
        else if (option == "--bitmap") compiler.Bitmap(name, argument);
        else if (option == "--icon") compiler.Icon(name, argument);
        else if (option == "--resource") compiler.Resource(name, argument);
        else if (option == "--build-option") compiler.BuildOption(name, argument);
        else throw EUsage("unknown option " + QuotedStr(option));
    }
    compiler.Save(argv[1]);
}

} // namespace

int main(int argc, char** argv) { return ToolMain("qunlyx-rc", Usage, [&] { Run(argc, argv); }); }
