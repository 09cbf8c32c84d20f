#include "packages/Resources.h"

#include "packages/LanguageModules.h"
#include "rtl/ByteOrder.h"
#include "rtl/MetaClass.h"
#include "rtl/SysUtils.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <sys/stat.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>
#include <unistd.h>

static_assert(std::endian::native == std::endian::little, "resources and ELF headers are read in place as little-endian");

namespace {

bool AllAscii(const String& s);

// Upper case as Windows folds resource names: one code point at a time, without the special
// mappings that change a string's length.
String FoldName(const String& name) {
    if (AllAscii(name)) return UpperCase(name);
    String folded;
    const auto* s = reinterpret_cast<const uint8_t*>(name.data());
    const int32_t length = static_cast<int32_t>(name.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (c < 0) c = 0xFFFD;
        c = u_toupper(c);
        char buffer[U8_MAX_LENGTH];
        int32_t n = 0;
        U8_APPEND_UNSAFE(buffer, n, c);
        folded.append(buffer, static_cast<size_t>(n));
    }
    return folded;
}

// Whether every byte of s is ASCII.
bool AllAscii(const String& s) {
    const char* p = s.data();
    size_t n = s.size();
    uint64_t high = 0;
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        high |= word;
    }
    if (n > 0) {
        uint64_t word = 0;
        std::memcpy(&word, p, n);
        high |= word;
    }
    return (high & 0x8080808080808080u) == 0;
}

bool IsDecimalId(const String& s) {
    return s.size() >= 2 && s.size() <= 6 && s[0] == '#' &&
           std::all_of(s.begin() + 1, s.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
           std::stoul(s.substr(1)) <= 0xFFFF;
}

constexpr size_t Align4(size_t n) { return (n + 3) & ~size_t(3); }

// UTF-16 code units as UTF-8; false for an unpaired surrogate.
bool Utf16ToUtf8(std::u16string_view units, String& text) {
    text.clear();
    const auto length = static_cast<int32_t>(units.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U16_NEXT(units.data(), i, length, c);
        if (U_IS_SURROGATE(c)) return false;
        char buffer[U8_MAX_LENGTH];
        int32_t n = 0;
        U8_APPEND_UNSAFE(buffer, n, c);
        text.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

// The text as UTF-16LE code units and a zero; what cannot be written is an EWriteError.
void PutUtf16z(std::vector<Byte>& out, const String& text, const char* what) {
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (c <= 0) throw EWriteError(String(what) + " " + QuotedStr(text) + " is not valid UTF-8 text without zero characters");
        if (U_IS_BMP(c)) {
            PutWord(out, static_cast<Word>(c));
        } else {
            PutWord(out, U16_LEAD(c));
            PutWord(out, U16_TRAIL(c));
        }
    }
    PutWord(out, 0);
}

void PadToDword(std::vector<Byte>& out) { out.resize(Align4(out.size()), 0); }

// The leading entry that marks a 32-bit resource file: no data, a 32-byte header, type and
// name both the id 0.
constexpr Byte EmptyEntry[32] = {0, 0, 0, 0, 32, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0};

// Reads parts of a file by offset, each checked against the file's size first; the file is
// opened as every file the library reads, so a FIFO or a device is refused, not waited on.
class TFileReader {
public:
    explicit TFileReader(const String& fileName) : FFile(fileName) {}

    uint64_t Size() const { return FFile.Size(); }
    const String& Name() const { return FFile.Name(); }

    [[noreturn]] void Fail(uint64_t offset, const String& what) const {
        throw EReadError(Name() + ": malformed ELF file at offset " + std::to_string(offset) + ": " + what);
    }

    void CheckRange(uint64_t offset, uint64_t count, const char* what) const {
        if (offset > Size() || count > Size() - offset)
            Fail(offset, String(what) + " of " + std::to_string(count) + " bytes runs past the end of the file (" +
                             std::to_string(Size()) + " bytes)");
    }

    void Read(uint64_t offset, uint64_t count, void* into, const char* what) const {
        CheckRange(offset, count, what);
        FFile.ReadAt(offset, into, count);
    }

private:
    TReadFile FFile;
};

// The bytes of a .res file as a reader walks them: all in memory, or read from a file a window
// at a time into the caller's buffer, so that walking a package's resources maps nothing and
// takes no heap beyond the entries it keeps. Positions are the file's own; what is asked for
// is checked against Size() by the reader first.
class TResBytes {
public:
    explicit TResBytes(std::span<const Byte> bytes) : FSize(bytes.size()), FWindow(bytes) {}
    TResBytes(const TFileReader& file, uint64_t offset, uint64_t size, std::span<Byte> buffer, const char* what)
        : FFile(&file), FOffset(offset), FSize(static_cast<size_t>(size)), FBuffer(buffer), FWhat(what) {
        file.CheckRange(offset, size, what);
    }

    size_t Size() const { return FSize; }

    // Makes the count bytes at at readable, for Bytes, WordAt and DwordAt.
    void Need(size_t at, size_t count) {
        if (Holds(at, count)) return;
        std::span<Byte> into = FBuffer;
        if (count > into.size()) {
            FLarge.resize(count);  // a header longer than the window
            into = FLarge;
        }
        const size_t n = std::min(into.size(), FSize - at);
        FFile->Read(FOffset + at, n, into.data(), FWhat);
        FWindow = into.first(n);
        FAt = at;
    }
    std::span<const Byte> Bytes(size_t at, size_t count) const { return FWindow.subspan(at - FAt, count); }
    Word WordAt(size_t at) const { return ::WordAt(FWindow, at - FAt); }
    Cardinal DwordAt(size_t at) const { return ::DwordAt(FWindow, at - FAt); }

    // The count bytes at at, from the window when they are in it, else from the file.
    void Copy(size_t at, size_t count, std::vector<Byte>& into) const {
        if (!FFile || Holds(at, count)) {
            const auto bytes = Bytes(at, count);
            into.assign(bytes.begin(), bytes.end());
            return;
        }
        into.resize(count);
        FFile->Read(FOffset + at, count, into.data(), FWhat);
    }

private:
    bool Holds(size_t at, size_t count) const {
        return at >= FAt && count <= FWindow.size() && at - FAt <= FWindow.size() - count;
    }

    const TFileReader* FFile = nullptr;
    uint64_t FOffset = 0;
    size_t FSize;
    std::span<Byte> FBuffer;
    const char* FWhat = nullptr;
    std::vector<Byte> FLarge;
    std::span<const Byte> FWindow;
    size_t FAt = 0;
};

class TResReader {
public:
    TResReader(TResBytes& bytes, const String& where) : FBytes(bytes), FWhere(where) {}

    // With a filter, only the entries it picks; every header is checked all the same.
    std::vector<TResEntry> Entries(const TResFilter* filter = nullptr) {
        if (FBytes.Size() < sizeof EmptyEntry)
            Fail(0, "truncated: a resource file starts with a 32-byte empty entry, this one has " +
                        std::to_string(FBytes.Size()) + " bytes");
        FBytes.Need(0, sizeof EmptyEntry);
        if (std::memcmp(FBytes.Bytes(0, sizeof EmptyEntry).data(), EmptyEntry, sizeof EmptyEntry) != 0)
            Fail(0, "not a 32-bit resource file (it does not start with the empty entry)");
        std::vector<TResEntry> entries;
        size_t pos = sizeof EmptyEntry;
        TResEntry passed;
        while (pos < FBytes.Size()) {
            TResEntry& entry = filter ? passed : entries.emplace_back();
            bool picked = true;
            pos = Entry(pos, entry, filter, picked);
            if (filter && picked) entries.push_back(std::move(entry));
        }
        return entries;
    }

private:
    [[noreturn]] void Fail(size_t offset, const String& what) const {
        throw EReadError(FWhere + ": malformed resource file at offset " + std::to_string(offset) + ": " + what);
    }

    Word WordAt(size_t at) const { return FBytes.WordAt(at); }
    Cardinal DwordAt(size_t at) const { return FBytes.DwordAt(at); }

    // One entry at pos; the offset of the next. With a filter, picked tells whether it took the
    // entry; the name of an entry whose type it passes over is checked but not kept.
    size_t Entry(size_t pos, TResEntry& entry, const TResFilter* filter, bool& picked) const {
        const size_t size = FBytes.Size();
        if (size - pos < 8) Fail(pos, "truncated entry header");
        FBytes.Need(pos, 8);
        const Cardinal dataSize = DwordAt(pos);
        const Cardinal headerSize = DwordAt(pos + 4);
        if (headerSize < sizeof EmptyEntry) Fail(pos + 4, "header size " + IntToStr(headerSize) + " is less than 32");
        if (headerSize > size - pos)
            Fail(pos + 4, "header size " + IntToStr(headerSize) + " runs past the end of the file (" + std::to_string(size) + " bytes)");
        FBytes.Need(pos, headerSize);
        const size_t headerEnd = pos + headerSize;
        size_t at = pos + 8;
        entry.Type = Id(at, headerEnd, "type");
        picked = !filter || filter->Type(entry.Type);
        if (picked) entry.Name = Id(at, headerEnd, "name");
        else SkipId(at, headerEnd, "name");
        at = Align4(at);
        if (at + 16 != headerEnd)
            Fail(pos + 4, "header size " + IntToStr(headerSize) + " does not match its type and name (" +
                              std::to_string(at + 16 - pos) + " bytes)");
        entry.DataVersion = DwordAt(at);
        entry.MemoryFlags = WordAt(at + 4);
        entry.LanguageId = WordAt(at + 6);
        entry.Version = DwordAt(at + 8);
        entry.Characteristics = DwordAt(at + 12);
        if (dataSize > size - headerEnd)
            Fail(pos, "data size " + IntToStr(dataSize) + " runs past the end of the file (" + std::to_string(size) + " bytes)");
        const size_t dataEnd = headerEnd + dataSize;
        if (Align4(dataEnd) > size) Fail(dataEnd, "truncated padding after the data");
        picked = picked && (!filter || filter->Entry(entry));
        if (!picked) return Align4(dataEnd);
        FBytes.Copy(headerEnd, dataSize, entry.Data);
        return Align4(dataEnd);
    }

    // Where a type or name at at, within the header that ends at limit, keeps its characters:
    // none for a numeric id. at moves past it; a string is checked as Id reads it.
    struct TIdSpan {
        bool Numeric = false;
        size_t Start = 0, Count = 0;
        bool Ascii = true;
    };
    TIdSpan ScanId(size_t& at, size_t limit, const char* what) const {
        const size_t start = at;
        if (limit - at < 2) Fail(start, String("truncated ") + what);
        if (WordAt(at) == 0xFFFF) {
            if (limit - at < 4) Fail(start, String("truncated ") + what + " id");
            at += 4;
            return {true, start, 0, true};
        }
        bool ascii = true;
        for (;; at += 2) {
            if (limit - at < 2) Fail(start, String(what) + " is not terminated within the header");
            const Word unit = WordAt(at);
            if (unit == 0) break;
            ascii = ascii && unit < 0x80;
        }
        const size_t count = (at - start) / 2;
        at += 2;
        // The writer refuses an empty name, so a file that has one could not be written back.
        if (count == 0) Fail(start, String(what) + " is an empty string");
        return {false, start, count, ascii};
    }

    // The UTF-16 units of a string id; false for an unpaired surrogate.
    bool Utf8Of(const TIdSpan& id, String& text) const {
        std::u16string units(id.Count, u'\0');
        for (size_t i = 0; i < id.Count; ++i) units[i] = static_cast<char16_t>(WordAt(id.Start + 2 * i));
        return Utf16ToUtf8(units, text);
    }

    // A type or name at at, within the header that ends at limit; at moves past it.
    TResourceId Id(size_t& at, size_t limit, const char* what) const {
        const TIdSpan id = ScanId(at, limit, what);
        if (id.Numeric) return WordAt(id.Start + 2);
        // Class and form names are ASCII: their UTF-8 is their low bytes, with nothing to check.
        String name(id.Count, '\0');
        if (id.Ascii) {
            const auto units = FBytes.Bytes(id.Start, 2 * id.Count);
            for (size_t i = 0; i < id.Count; ++i) name[i] = static_cast<char>(units[2 * i]);
        } else if (!Utf8Of(id, name)) {
            Fail(id.Start, String(what) + " is not valid UTF-16");
        }
        return TResourceId::FromName(std::move(name));
    }

    // The same checks as Id, keeping nothing.
    void SkipId(size_t& at, size_t limit, const char* what) const {
        const TIdSpan id = ScanId(at, limit, what);
        String ignored;
        if (!id.Numeric && !id.Ascii && !Utf8Of(id, ignored)) Fail(id.Start, String(what) + " is not valid UTF-16");
    }

    TResBytes& FBytes;
    const String& FWhere;
};

void PutId(std::vector<Byte>& out, const TResourceId& id) {
    if (id.IsId()) {
        PutWord(out, 0xFFFF);
        PutWord(out, id.Id());
        return;
    }
    if (id.Name().empty()) throw EWriteError("A resource name cannot be empty");
    PutUtf16z(out, id.Name(), "Resource name");
}

String ProgramFileName() {
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n < 0) throw EInOutError(String("Cannot find the program's file: ") + std::strerror(errno));
    return String(path, static_cast<size_t>(n));
}

const link_map* LinkMapOf(HINSTANCE instance) {
    link_map* map = nullptr;
    if (dlinfo(instance, RTLD_DI_LINKMAP, &map) != 0 || !map) {
        const char* error = dlerror();
        throw EInvalidOperation(String("Not a module handle: ") + (error ? error : "unknown error"));
    }
    return map;
}

} // namespace

// One file's resources, with each type and name, folded as a lookup compares them, leading to
// its entries in the file's order: the palette looks up a bitmap for every class it shows.
struct TFileResources {
    bool HasSection = false;
    std::vector<TResEntry> Entries;
    std::unordered_map<String, std::vector<size_t>> Index;

    // What equal types and names share: ids by number, names by FoldName, which is what
    // TResourceId's equality compares. A name ends at a zero, which no name holds.
    static String Key(const TResourceId& type, const TResourceId& name) {
        String key;
        key.reserve(32);
        for (const TResourceId* id : {&type, &name}) {
            if (id->IsId()) {
                key += '#';
                key += static_cast<char>(id->Id() & 0xFF);
                key += static_cast<char>(id->Id() >> 8);
            } else {
                key += '$';
                key += FoldName(id->Name());
                key += '\0';
            }
        }
        return key;
    }

    TFileResources(bool hasSection, std::vector<TResEntry> entries) : HasSection(hasSection), Entries(std::move(entries)) {
        Index.reserve(Entries.size());
        for (size_t i = 0; i < Entries.size(); ++i) Index[Key(Entries[i].Type, Entries[i].Name)].push_back(i);
    }

    // Where the entries of that type and name are, in the file's order; nullptr for none.
    const std::vector<size_t>* Find(const TResourceId& type, const TResourceId& name) const {
        const auto it = Index.find(Key(type, name));
        return it == Index.end() ? nullptr : &it->second;
    }
};

namespace {

TFileResources ReadFileResources(const String& path, bool languageModule) {
    if (languageModule) return {true, ReadLanguageModule(path)};
    const auto section = ReadElfSection(path, ResourceSectionName);
    if (!section) return {false, {}};
    return {true, ReadResFile(*section, path + ", section " + ResourceSectionName)};
}

// Entries stay where they are for the life of the process: handles point into them.
const TFileResources& CachedFileResources(const String& path, bool languageModule) {
    static std::map<TFileVersion, std::unique_ptr<const TFileResources>> cache;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) throw EInOutError("Cannot read the resources of " + path + ": " + std::strerror(errno));
    TFileVersion key = FileVersion(path, st);
    auto found = cache.find(key);
    if (found == cache.end())
        found = cache.emplace(std::move(key), std::make_unique<const TFileResources>(ReadFileResources(path, languageModule))).first;
    return *found->second;
}

// Where a module's resources are looked up, in order: its language module for the user's
// language, if one sits beside it, then the module's own file.
std::vector<const TFileResources*> ModuleResources(HINSTANCE instance) {
    const String path = GetModuleFileName(instance);
    std::vector<const TFileResources*> lists;
    if (const String module = FindLanguageModule(path); !module.empty()) lists.push_back(&CachedFileResources(module, true));
    lists.push_back(&CachedFileResources(path, false));
    return lists;
}

} // namespace

TResourceId::TResourceId(const String& Name) {
    if (IsDecimalId(Name)) {
        FId = static_cast<Word>(std::stoul(Name.substr(1)));
    } else {
        FIsId = false;
        FName = Name;
        FAscii = AllAscii(FName);
    }
}

TResourceId TResourceId::FromName(String Name) {
    TResourceId id(Word(0));
    id.FIsId = false;
    id.FName = std::move(Name);
    id.FAscii = AllAscii(id.FName);
    return id;
}

String TResourceId::Text() const { return FIsId ? "#" + IntToStr(FId) : FName; }

bool operator==(const TResourceId& a, const TResourceId& b) {
    if (a.FIsId != b.FIsId) return false;
    if (a.FIsId) return a.FId == b.FId;
    // A lookup compares the name it seeks with every name of its type: ASCII names, nearly all of
    // them, compare in place; any other takes the full fold, as some non-ASCII letters (dotless
    // i, long s) fold to ASCII ones.
    if (a.FAscii && b.FAscii) return SameText(a.FName, b.FName);
    return FoldName(a.FName) == FoldName(b.FName);
}

std::vector<TResEntry> ReadResFile(std::span<const Byte> Bytes, const String& Where) {
    TResBytes bytes(Bytes);
    return TResReader(bytes, Where).Entries();
}

std::vector<Byte> WriteResFile(const std::vector<TResEntry>& Entries) {
    std::vector<Byte> out(std::begin(EmptyEntry), std::end(EmptyEntry));
    for (const TResEntry& e : Entries) {
        if (e.Data.size() > 0xFFFFFFF0u) throw EWriteError("Resource " + e.Name.Text() + " is too large for a resource file");
        std::vector<Byte> header;
        PutDword(header, static_cast<Cardinal>(e.Data.size()));
        PutDword(header, 0);  // the header's size, known at its end
        PutId(header, e.Type);
        PutId(header, e.Name);
        PadToDword(header);
        PutDword(header, e.DataVersion);
        PutWord(header, e.MemoryFlags);
        PutWord(header, e.LanguageId);
        PutDword(header, e.Version);
        PutDword(header, e.Characteristics);
        const auto headerSize = static_cast<Cardinal>(header.size());
        std::memcpy(header.data() + 4, &headerSize, 4);
        out.insert(out.end(), header.begin(), header.end());
        out.insert(out.end(), e.Data.begin(), e.Data.end());
        PadToDword(out);
    }
    return out;
}

namespace {

constexpr Cardinal FixedFileInfoSignature = 0xFEEF04BD;
constexpr Word FixedFileInfoSize = 13 * 4;

// A block of the version information: its length, its value's length (in characters for text),
// its type (1 text, 0 binary), its key, then its value and its children, each at a DWORD.
std::vector<Byte> VersionBlock(const String& key, Word type, Word valueLength, const std::vector<Byte>& value,
                               const std::vector<std::vector<Byte>>& children) {
    std::vector<Byte> out(6, 0);
    PutUtf16z(out, key, "Version information key");
    PadToDword(out);
    out.insert(out.end(), value.begin(), value.end());
    for (const auto& child : children) {
        PadToDword(out);
        out.insert(out.end(), child.begin(), child.end());
    }
    if (out.size() > 0xFFFF) throw EWriteError("The version information block " + QuotedStr(key) + " is larger than 65535 bytes");
    const Word header[3] = {static_cast<Word>(out.size()), valueLength, type};
    std::memcpy(out.data(), header, sizeof header);
    return out;
}

String TableKey(Word language, Word codePage) {
    static const char digits[] = "0123456789ABCDEF";
    String key;
    for (const Word w : {language, codePage})
        for (int shift = 12; shift >= 0; shift -= 4) key += digits[(w >> shift) & 0xF];
    return key;
}

// Four hexadecimal digits, already checked: from_chars, since the C library's strtoul is code a
// package load would otherwise run only for this.
Word HexWord(const char* digits) {
    Word value = 0;
    std::from_chars(digits, digits + 4, value, 16);
    return value;
}

class TVersionReader {
public:
    TVersionReader(std::span<const Byte> bytes, const String& where) : FBytes(bytes), FWhere(where) {}

    TVersionInfo Info() const {
        TVersionInfo info;
        const TBlock root = Block(0, FBytes.size());
        if (root.Key != "VS_VERSION_INFO") Fail(6, "the first block is " + QuotedStr(root.Key) + ", not 'VS_VERSION_INFO'");
        if (root.Type != 0 || root.ValueBytes != FixedFileInfoSize) Fail(2, "the fixed file information is not 52 bytes of binary data");
        const size_t at = root.ValueAt;
        if (::DwordAt(FBytes, at) != FixedFileInfoSignature) Fail(at, "the fixed file information has no signature 0xFEEF04BD");
        const auto version = [&](size_t ms) {
            const Cardinal high = ::DwordAt(FBytes, ms), low = ::DwordAt(FBytes, ms + 4);
            return std::array<Word, 4>{Word(high >> 16), Word(high), Word(low >> 16), Word(low)};
        };
        info.FileVersion = version(at + 8);
        info.ProductVersion = version(at + 16);
        info.FileFlagsMask = ::DwordAt(FBytes, at + 24);
        info.FileFlags = ::DwordAt(FBytes, at + 28);
        info.FileOS = ::DwordAt(FBytes, at + 32);
        info.FileType = ::DwordAt(FBytes, at + 36);
        info.FileSubtype = ::DwordAt(FBytes, at + 40);
        bool haveTable = false;
        for (const TBlock& child : Children(root)) {
            if (child.Key == "StringFileInfo") {
                const auto tables = Children(child);
                if (tables.empty()) continue;
                const TBlock& table = tables.front();
                if (table.Key.size() != 8 || table.Key.find_first_not_of("0123456789abcdefABCDEF") != String::npos)
                    Fail(table.At + 6, "string table key " + QuotedStr(table.Key) + " is not 8 hexadecimal digits");
                info.Language = HexWord(table.Key.data());
                info.CodePage = HexWord(table.Key.data() + 4);
                haveTable = true;
                for (const TBlock& entry : Children(table)) info.Strings.emplace_back(entry.Key, Text(entry));
            } else if (child.Key == "VarFileInfo" && !haveTable) {
                for (const TBlock& var : Children(child))
                    if (var.Key == "Translation" && var.ValueBytes >= 4) {
                        info.Language = ::WordAt(FBytes, var.ValueAt);
                        info.CodePage = ::WordAt(FBytes, var.ValueAt + 2);
                    }
            }
        }
        return info;
    }

private:
    struct TBlock {
        size_t At = 0, End = 0, ValueAt = 0, ValueBytes = 0, ChildrenAt = 0;
        Word Type = 0;
        String Key;
    };

    [[noreturn]] void Fail(size_t offset, const String& what) const {
        throw EReadError(FWhere + ": malformed version information at offset " + std::to_string(offset) + ": " + what);
    }

    TBlock Block(size_t at, size_t limit) const {
        TBlock b;
        b.At = at;
        if (limit - at < 6) Fail(at, "truncated block header");
        const Word length = ::WordAt(FBytes, at);
        if (length < 6 || length > limit - at)
            Fail(at, "block length " + IntToStr(length) + " does not fit in the " + std::to_string(limit - at) + " bytes left");
        b.End = at + length;
        const Word valueLength = ::WordAt(FBytes, at + 2);
        b.Type = ::WordAt(FBytes, at + 4);
        if (b.Type > 1) Fail(at + 4, "block type " + IntToStr(b.Type) + " is neither text (1) nor binary (0)");
        std::u16string units;
        size_t p = at + 6;
        for (;; p += 2) {
            if (b.End - p < 2) Fail(at + 6, "block key is not terminated within the block");
            const Word unit = ::WordAt(FBytes, p);
            if (unit == 0) break;
            units.push_back(static_cast<char16_t>(unit));
        }
        if (!Utf16ToUtf8(units, b.Key)) Fail(at + 6, "block key is not valid UTF-16");
        b.ValueAt = std::min(Align4(p + 2), b.End);
        b.ValueBytes = b.Type == 1 ? size_t(valueLength) * 2 : valueLength;
        if (b.ValueBytes > b.End - b.ValueAt)
            Fail(at + 2, "value of " + std::to_string(b.ValueBytes) + " bytes runs past the end of block " + QuotedStr(b.Key));
        b.ChildrenAt = std::min(Align4(b.ValueAt + b.ValueBytes), b.End);
        return b;
    }

    std::vector<TBlock> Children(const TBlock& parent) const {
        std::vector<TBlock> children;
        for (size_t p = parent.ChildrenAt; p < parent.End; p = Align4(children.back().End)) children.push_back(Block(p, parent.End));
        return children;
    }

    // A text value, up to its first zero character.
    String Text(const TBlock& b) const {
        std::u16string units;
        for (size_t p = b.ValueAt; p < b.ValueAt + b.ValueBytes; p += 2) {
            const Word unit = ::WordAt(FBytes, p);
            if (unit == 0) break;
            units.push_back(static_cast<char16_t>(unit));
        }
        String text;
        if (!Utf16ToUtf8(units, text)) Fail(b.ValueAt, "the value of " + QuotedStr(b.Key) + " is not valid UTF-16");
        return text;
    }

    std::span<const Byte> FBytes;
    const String& FWhere;
};

} // namespace

std::vector<Byte> WriteVersionInfo(const TVersionInfo& Info) {
    std::vector<Byte> fixed;
    const auto version = [&](const std::array<Word, 4>& v) {
        PutDword(fixed, Cardinal(v[0]) << 16 | v[1]);
        PutDword(fixed, Cardinal(v[2]) << 16 | v[3]);
    };
    PutDword(fixed, FixedFileInfoSignature);
    PutDword(fixed, 0x00010000);  // the structure's version
    version(Info.FileVersion);
    version(Info.ProductVersion);
    for (const Cardinal d : {Info.FileFlagsMask, Info.FileFlags, Info.FileOS, Info.FileType, Info.FileSubtype, 0u, 0u}) PutDword(fixed, d);

    std::vector<std::vector<Byte>> strings;
    for (const auto& [name, value] : Info.Strings) {
        std::vector<Byte> text;
        PutUtf16z(text, value, "Version information value");
        strings.push_back(VersionBlock(name, 1, static_cast<Word>(text.size() / 2), text, {}));
    }
    std::vector<Byte> translation;
    PutWord(translation, Info.Language);
    PutWord(translation, Info.CodePage);
    return VersionBlock("VS_VERSION_INFO", 0, FixedFileInfoSize, fixed,
                        {VersionBlock("StringFileInfo", 1, 0, {}, {VersionBlock(TableKey(Info.Language, Info.CodePage), 1, 0, {}, strings)}),
                         VersionBlock("VarFileInfo", 1, 0, {}, {VersionBlock("Translation", 0, 4, translation, {})})});
}

TVersionInfo ReadVersionInfo(std::span<const Byte> Bytes, const String& Where) { return TVersionReader(Bytes, Where).Info(); }

namespace {

// The machine this library was built for: a package built for another cannot be loaded beside
// it, so its file is refused before the dynamic loader is asked.
constexpr Elf64_Half ElfMachine =
#if defined(__x86_64__)
    EM_X86_64;
#elif defined(__aarch64__)
    EM_AARCH64;
#elif defined(__powerpc64__)
    EM_PPC64;
#elif defined(__s390x__)
    EM_S390;
#elif defined(__riscv) && __riscv_xlen == 64
    EM_RISCV;
#else
#error "ReadElfSection does not know this machine's ELF code"
#endif

String ElfMachineName(Elf64_Half machine) {
    switch (machine) {
        case EM_X86_64: return "x86-64";
        case EM_AARCH64: return "AArch64";
        case EM_PPC64: return "PowerPC 64";
        case EM_S390: return "S/390";
        case EM_RISCV: return "RISC-V";
        case EM_386: return "i386";
        case EM_ARM: return "ARM";
        default: return "machine " + IntToStr(machine);
    }
}

} // namespace

namespace {

// A table read from a file: on the stack when it has no more than N entries, as a package's
// section headers and section names have, so that reading them touches no fresh heap; on the
// heap when larger.
template <class T, size_t N>
class TFileTable {
public:
    explicit TFileTable(size_t count) : FCount(count) {
        if (count > N) FHeap.resize(count);
    }
    T* data() { return FCount > N ? FHeap.data() : FLocal.data(); }
    const T* data() const { return FCount > N ? FHeap.data() : FLocal.data(); }
    size_t size() const { return FCount; }
    const T& operator[](size_t i) const { return data()[i]; }

private:
    std::array<T, N> FLocal;
    std::vector<T> FHeap;
    size_t FCount;
};

// The name the file's dynamic section gives the library (DT_SONAME), read from the string table
// the dynamic section links to; empty when it gives none.
[[gnu::hot]] String ReadSoName(const TFileReader& file, const Elf64_Shdr* sections, uint64_t count, uint64_t dynamicIndex, uint64_t shoff) {
    const Elf64_Shdr& dynamic = sections[dynamicIndex];
    const uint64_t at = shoff + dynamicIndex * sizeof(Elf64_Shdr);
    if (dynamic.sh_size > file.Size()) file.Fail(at, "the dynamic section is larger than the file");
    TFileTable<Elf64_Dyn, 64> entries(dynamic.sh_size / sizeof(Elf64_Dyn));
    file.Read(dynamic.sh_offset, entries.size() * sizeof(Elf64_Dyn), entries.data(), "the dynamic section");
    const Elf64_Dyn* soName = nullptr;
    for (size_t i = 0; i < entries.size() && entries[i].d_tag != DT_NULL; ++i)
        if (entries[i].d_tag == DT_SONAME) soName = &entries[i];
    if (!soName) return {};
    if (dynamic.sh_link >= count || sections[dynamic.sh_link].sh_type != SHT_STRTAB)
        file.Fail(at, "the dynamic section does not link to a string table");
    const Elf64_Shdr& strings = sections[dynamic.sh_link];
    const uint64_t offset = soName->d_un.d_val;
    if (offset >= strings.sh_size) file.Fail(at, "the library's name (DT_SONAME) lies outside its string table");
    // A library's name is short; a longer one is read again whole.
    std::array<char, 256> near;
    const uint64_t left = strings.sh_size - offset;
    file.Read(strings.sh_offset + offset, std::min<uint64_t>(left, near.size()), near.data(), "the library's name");
    if (const void* end = std::memchr(near.data(), 0, std::min<uint64_t>(left, near.size())))
        return String(near.data(), static_cast<size_t>(static_cast<const char*>(end) - near.data()));
    std::vector<char> whole(std::min<uint64_t>(left, 4096));
    file.Read(strings.sh_offset + offset, whole.size(), whole.data(), "the library's name");
    const void* end = std::memchr(whole.data(), 0, whole.size());
    if (!end) file.Fail(strings.sh_offset + offset, "the library's name (DT_SONAME) is not terminated");
    return String(whole.data(), static_cast<size_t>(static_cast<const char*>(end) - whole.data()));
}

// The header of the section Name, its place checked against the file; nothing when the file has
// none. With soName, also the name the file's dynamic section gives the library.
std::optional<Elf64_Shdr> FindElfSection(const TFileReader& file, const String& Name, TElfHeaderCheck check = nullptr,
                                         String* soName = nullptr) {
    Elf64_Ehdr header{};
    const uint64_t got = std::min<uint64_t>(file.Size(), sizeof header);
    file.Read(0, got, &header, "the ELF header");
    if (check) check(std::span(reinterpret_cast<const Byte*>(&header), static_cast<size_t>(got)), file.Name());
    if (got < sizeof header) file.Fail(0, "too short for an ELF header");
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) file.Fail(0, "not an ELF file");
    if (header.e_ident[EI_CLASS] != ELFCLASS64) file.Fail(EI_CLASS, "not a 64-bit ELF file");
    if (header.e_ident[EI_DATA] != ELFDATA2LSB) file.Fail(EI_DATA, "not a little-endian ELF file");
    if (header.e_machine != ElfMachine)
        file.Fail(offsetof(Elf64_Ehdr, e_machine), "built for " + ElfMachineName(header.e_machine) + ", not for " +
                                                       ElfMachineName(ElfMachine) + " as this library is");
    if (header.e_shoff == 0) return std::nullopt;  // no section header table: nothing to find
    if (header.e_shentsize != sizeof(Elf64_Shdr))
        file.Fail(offsetof(Elf64_Ehdr, e_shentsize), "section header size " + IntToStr(header.e_shentsize) + " is not " + IntToStr(sizeof(Elf64_Shdr)));

    // With many sections, the count and the string table's index live in the first section header.
    uint64_t count = header.e_shnum;
    uint64_t names = header.e_shstrndx;
    if (count == 0 || names == SHN_XINDEX) {
        Elf64_Shdr first;
        file.Read(header.e_shoff, sizeof first, &first, "the first section header");
        if (count == 0) count = first.sh_size;
        if (names == SHN_XINDEX) names = first.sh_link;
    }
    if (count > file.Size() / sizeof(Elf64_Shdr))
        file.Fail(offsetof(Elf64_Ehdr, e_shnum), "section count " + std::to_string(count) + " cannot fit in the file");
    file.CheckRange(header.e_shoff, count * sizeof(Elf64_Shdr), "the section header table");
    // The GNU linker writes the section name table just before the section headers, so the read
    // of the headers takes the stretch before them too, and the names come with it.
    constexpr uint64_t leadEntries = 16;
    const uint64_t lead = header.e_shoff >= leadEntries * sizeof(Elf64_Shdr) ? leadEntries : 0;
    const uint64_t leadStart = header.e_shoff - lead * sizeof(Elf64_Shdr);
    TFileTable<Elf64_Shdr, 64 + leadEntries> block(count + lead);
    file.Read(leadStart, (count + lead) * sizeof(Elf64_Shdr), block.data(), "the section header table");
    const Elf64_Shdr* sections = block.data() + lead;
    if (names >= count)
        file.Fail(offsetof(Elf64_Ehdr, e_shstrndx), "section name table index " + std::to_string(names) +
                                                          " is not below the section count " + std::to_string(count));
    const Elf64_Shdr& nameTable = sections[names];
    const uint64_t nameTableAt = header.e_shoff + names * sizeof(Elf64_Shdr);
    if (nameTable.sh_type != SHT_STRTAB) file.Fail(nameTableAt, "the section name table is not a string table");
    if (nameTable.sh_size > file.Size()) file.Fail(nameTableAt, "the section name table is larger than the file");
    const bool namesInLead = nameTable.sh_offset >= leadStart && nameTable.sh_offset <= header.e_shoff &&
                             nameTable.sh_size <= header.e_shoff - nameTable.sh_offset;
    TFileTable<char, 1024> nameCopy(namesInLead ? 0 : nameTable.sh_size);
    if (!namesInLead) file.Read(nameTable.sh_offset, nameTable.sh_size, nameCopy.data(), "the section name table");
    const std::string_view nameBytes(
        namesInLead ? reinterpret_cast<const char*>(block.data()) + (nameTable.sh_offset - leadStart) : nameCopy.data(),
        nameTable.sh_size);

    std::optional<Elf64_Shdr> found;
    std::optional<uint64_t> dynamic;
    for (uint64_t i = 0; i < count && !(found && (dynamic || !soName)); ++i) {
        const Elf64_Shdr& section = sections[i];
        const uint64_t at = header.e_shoff + i * sizeof(Elf64_Shdr);
        if (section.sh_type == SHT_DYNAMIC && !dynamic) dynamic = i;
        if (found) continue;
        if (section.sh_name >= nameBytes.size()) file.Fail(at, "section name offset " + IntToStr(section.sh_name) + " is outside the name table");
        const char* begin = nameBytes.data() + section.sh_name;
        const void* end = std::memchr(begin, 0, nameBytes.size() - section.sh_name);
        if (!end) file.Fail(at, "section name is not terminated within the name table");
        if (Name != std::string_view(begin, static_cast<const char*>(end))) continue;
        if (section.sh_type == SHT_NOBITS) file.Fail(at, "section " + Name + " has no contents in the file");
        if (section.sh_size > file.Size()) file.Fail(at, "section " + Name + " is larger than the file");
        found = section;
    }
    if (soName && dynamic) *soName = ReadSoName(file, sections, count, *dynamic, header.e_shoff);
    return found;
}

} // namespace

std::optional<std::vector<Byte>> ReadElfSection(const String& FileName, const String& Name) {
    const TFileReader file(FileName);
    const std::optional<Elf64_Shdr> section = FindElfSection(file, Name);
    if (!section) return std::nullopt;
    std::vector<Byte> contents(section->sh_size);
    file.Read(section->sh_offset, section->sh_size, contents.data(), ("section " + Name).c_str());
    return contents;
}

std::vector<TResEntry> ReadPackageResources(const String& FileName) {
    const auto section = ReadElfSection(FileName, ResourceSectionName);
    if (!section) return {};
    return ReadResFile(*section, FileName + ", section " + ResourceSectionName);
}

std::optional<std::vector<TResEntry>> ReadPackageResources(const String& FileName, const TResFilter& Filter, TElfHeaderCheck Check,
                                                           String* SoName) {
    const TFileReader file(FileName);
    const std::optional<Elf64_Shdr> section = FindElfSection(file, ResourceSectionName, Check, SoName);
    if (!section) return std::nullopt;
    const String name = String("section ") + ResourceSectionName;
    // A window on the stack: the runtime's and the class library's sections fit in it whole, and
    // a design package's takes a few reads, each copied while the page cache has it at hand.
    std::array<Byte, 16384> window;
    TResBytes bytes(file, section->sh_offset, section->sh_size, window, name.c_str());
    return TResReader(bytes, FileName + ", " + name).Entries(&Filter);
}

TFileVersion FileVersion(const String& FileName) {
    struct stat st {};
    if (::stat(FileName.c_str(), &st) != 0) throw EInOutError("Cannot read " + FileName + ": " + std::strerror(errno));
    return FileVersion(FileName, st);
}

TFileVersion FileVersion(const String& FileName, const struct stat& Status) {
    return {FileName, Status.st_dev, Status.st_ino, Status.st_mtim.tv_sec, Status.st_mtim.tv_nsec, Status.st_size};
}

const std::vector<TResEntry>* CachedPackageResources(const String& FileName) {
    const TFileResources& file = CachedFileResources(FileName, false);
    return file.HasSection ? &file.Entries : nullptr;
}

HINSTANCE MainInstance() {
    static const HINSTANCE program = dlopen(nullptr, RTLD_LAZY);
    return program;
}

HINSTANCE FindClassHInstance(TClass AClass) {
    Dl_info info;
    link_map* map = nullptr;
    if (!AClass || !dladdr1(AClass->ModuleAddress(), &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) || !map)
        throw EInvalidOperation("The class " + (AClass ? AClass->ClassName() : String("nil")) + " is in no loaded module");
    if (map->l_name[0] == 0) return MainInstance();
    // Looks the library up without loading it; the handle stays valid while the class's module
    // is loaded, so the reference just taken is given back.
    HINSTANCE instance = dlopen(map->l_name, RTLD_LAZY | RTLD_NOLOAD);
    if (!instance) throw EInvalidOperation("The module " + String(map->l_name) + " of class " + AClass->ClassName() + " is not loaded");
    dlclose(instance);
    return instance;
}

String GetModuleFileName(HINSTANCE Instance) {
    if (!Instance || Instance == MainInstance()) return ProgramFileName();
    const link_map* map = LinkMapOf(Instance);
    return map->l_name[0] ? String(map->l_name) : ProgramFileName();
}

HRSRC FindResource(HINSTANCE Instance, const TResourceId& Name, const TResourceId& Type) {
    return TModuleResources(Instance).Find(Name, Type);
}

TModuleResources::TModuleResources(HINSTANCE Instance) : FLists(ModuleResources(Instance)) {}

HRSRC TModuleResources::Find(const TResourceId& Name, const TResourceId& Type) const {
    for (const TFileResources* file : FLists) {
        const std::vector<size_t>* found = file->Find(Type, Name);
        if (!found) continue;
        for (const size_t i : *found)
            if (file->Entries[i].LanguageId == 0) return &file->Entries[i];
        return &file->Entries[found->front()];
    }
    return nullptr;
}

HRSRC FindResourceEx(HINSTANCE Instance, const TResourceId& Type, const TResourceId& Name, Word Language) {
    for (const TFileResources* file : ModuleResources(Instance))
        if (const std::vector<size_t>* found = file->Find(Type, Name))
            for (const size_t i : *found)
                if (file->Entries[i].LanguageId == Language) return &file->Entries[i];
    return nullptr;
}

Cardinal SizeofResource(HINSTANCE, HRSRC ResInfo) { return ResInfo ? static_cast<Cardinal>(ResInfo->Data.size()) : 0; }

std::span<const Byte> LoadResource(HINSTANCE, HRSRC ResInfo) {
    if (!ResInfo) return {};
    return ResInfo->Data;
}

IMPLEMENT_METACLASS(TResourceStream, TCustomMemoryStream)

TResourceStream::TResourceStream(HINSTANCE Instance, const String& ResName, Word ResType)
    : TResourceStream(Instance, TResourceId(ResName), TResourceId(ResType)) {}

TResourceStream::TResourceStream(HINSTANCE Instance, const TResourceId& ResName, const TResourceId& ResType) {
    const HRSRC found = FindResource(Instance, ResName, ResType);
    if (!found) throw EResNotFound("Resource " + ResName.Text() + " not found");
    FBytes = LoadResource(Instance, found);
}

Int64 TResourceStream::Write(const void*, Int64) { throw EWriteError("Can't write to a read-only resource stream"); }

