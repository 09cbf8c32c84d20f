#include "rtl/Registry.h"

#include "rtl/Streams.h"
#include "rtl/SysUtils.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace RegistryDetail {

// The registry's own type numbers, as the export format writes them in hex(n).
enum : Cardinal { REG_NONE = 0, REG_SZ = 1, REG_EXPAND_SZ = 2, REG_BINARY = 3, REG_DWORD = 4 };

// Windows compares names ignoring case for every script, not only ASCII. Key and value names are
// nearly always ASCII, whose case folding is A-Z to a-z alone: they need no Unicode tables.
String Fold(const String& s) {
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there and
    // pass for ASCII.
    if (std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return LowerCase(s);
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(s);
    // Full folding can change the length, as "ß" becomes "ss", so folded text serves for comparing
    // and the spelled name is kept beside it.
    u.foldCase(U_FOLD_CASE_DEFAULT);
    String out;
    u.toUTF8String(out);
    return out;
}

// An empty path gives no parts, not one empty part. Empty parts elsewhere are kept, so "A\\B" with
// two backslashes gives "A", "", "B" and the callers can refuse it.
std::vector<String> SplitPath(const String& path) {
    std::vector<String> parts;
    if (path.empty()) return parts;
    size_t start = 0;
    for (;;) {
        const size_t sep = path.find('\\', start);
        parts.push_back(path.substr(start, sep == String::npos ? String::npos : sep - start));
        if (sep == String::npos) return parts;
        start = sep + 1;
    }
}

// Joins the first count parts; a count of 0 gives "", the root. The count must not exceed the
// number of parts.
String JoinPath(const std::vector<String>& parts, size_t count) {
    String path;
    for (size_t i = 0; i < count; ++i) path += (i ? "\\" : "") + parts[i];
    return path;
}

// Whether the folded path lies below the folded ancestor ("" being the root).
bool IsBelow(const String& path, const String& ancestor) {
    if (ancestor.empty()) return !path.empty();
    // The backslash test keeps "software2" from counting as below "software". The size test comes
    // first, so the index is in range, and it makes a path not lie below itself.
    return path.size() > ancestor.size() && path.compare(0, ancestor.size(), ancestor) == 0 &&
           path[ancestor.size()] == '\\';
}

// Tabs, line breaks and NUL count as control bytes. The bytes of a non-ASCII UTF-8 character are
// 0x80 or higher, so they do not match.
bool HasControlBytes(const String& s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

bool IsBlank(const String& s) { return s.find_first_not_of(" \t") == String::npos; }

String TrimRight(const String& s) {
    const size_t last = s.find_last_not_of(" \t");
    return last == String::npos ? String() : s.substr(0, last + 1);
}

// The upper limit also protects the later std::stoul calls: eight digits fit in 32 bits and two in
// a byte. A minCount of 1 refuses empty text.
bool IsHexDigits(const String& s, size_t minCount, size_t maxCount) {
    if (s.size() < minCount || s.size() > maxCount) return false;
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

bool StartsWithText(const String& s, const char* prefix) {
    const size_t n = std::strlen(prefix);
    return s.size() >= n && SameText(s.substr(0, n), prefix);
}

// The inverse of ReadQuoted: a\b"c becomes a\\b\"c.
String Escape(const String& s) {
    String out;
    for (char c : s) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out;
}

// Text from the file or the caller as an error message quotes it: control bytes spelled out,
// so that they cannot act on a terminal, and a long text cut to its start, so that one huge
// line does not become a huge message.
String Excerpt(const String& s) {
    // Counted in bytes of the source, not of the result: a control byte uses up one of the 60 but
    // adds four characters.
    constexpr size_t limit = 60;
    String out;
    size_t i = 0;
    for (; i < s.size() && i < limit; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7F) {
            static const char digits[] = "0123456789abcdef";
            // The escape byte 0x1B comes out as \x1b, its high half first.
            out += String("\\x") + digits[c >> 4] + digits[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    // Here s[i] is the first byte left out. If a three-byte character starts at byte 58, i stops
    // at 60, inside it; two steps back reach 58 and drop the two bytes already copied.
    if (i < s.size()) {
        // Cut on a character's first byte, so the excerpt stays valid UTF-8.
        while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) {
            --i;
            out.pop_back();
        }
        return QuotedStr(out) + "... (" + std::to_string(s.size()) + " bytes)";
    }
    return QuotedStr(out);
}

// A quoted name or string from t[pos]: only \\ and \" are escapes in this format.
bool ReadQuoted(const String& t, size_t& pos, String& out) {
    // On success pos moves just past the closing quote, where the caller goes on. On failure pos
    // stays where it was, while out may hold part of the text.
    if (pos >= t.size() || t[pos] != '"') return false;
    out.clear();
    for (size_t i = pos + 1; i < t.size(); ++i) {
        const char c = t[i];
        if (c == '"') {
            pos = i + 1;
            return true;
        }
        if (c == '\\') {
            // A backslash before anything else, or at the end of the text, makes the whole string
            // malformed instead of being taken literally.
            if (++i >= t.size() || (t[i] != '\\' && t[i] != '"')) return false;
        }
        out += t[i];
    }
    return false;
}

String HexByte(unsigned b) {
    static const char digits[] = "0123456789abcdef";
    // The masks drop all but the low eight bits, which FormatValue relies on when it passes a
    // shifted DWORD.
    return {digits[(b >> 4) & 15], digits[b & 15]};
}

String DwordData(Cardinal v) {
    String data(4, '\0');
    // Shifting instead of copying memory makes the order independent of the machine: 0x01020304
    // gives the bytes 04 03 02 01.
    for (int i = 0; i < 4; ++i) data[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return data;
}

Cardinal DwordOf(const String& data) {
    Cardinal v = 0;
    // Goes from the high byte down to the low one, the reverse of DwordData, so 04 03 02 01 gives
    // 0x01020304 again.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(data[i]);
    return v;
}

// The line ending is kept apart from the text, so that parsing need not care about it and Text()
// can still give back a file with mixed endings unchanged.
struct TLine {
    String Text;
    String Eol;  // as the file had it; empty on a last line without one
};

struct TRegValue {
    String Name;  // as spelled in the file; empty for the default value
    // The name as Fold returns it; lookups and the check for duplicates compare this one.
    String Folded;
    Cardinal Type = REG_NONE;
    String Data;  // strings: the text; REG_DWORD: four bytes, low first; others: the bytes
    // Zero-based indexes into the line list, Last included: a value whose hex data is wrapped over
    // three lines has Last = First + 2.
    size_t First = 0, Last = 0;
};

// The three positions index the line list, with Header < End <= BlockEnd. Blank lines and comments
// after the last value lie between End and BlockEnd. They hold until lines are next inserted or
// erased, after which Parse must run.
struct TRegKey {
    String Path;  // below the root, as spelled in the file; empty for the root itself
    String Folded;
    size_t Header = 0;
    size_t End = 0;       // one past its last value line
    size_t BlockEnd = 0;  // the next key's line, or the end of the file
    std::vector<TRegValue> Values;
};

// The text of one root's store: its lines as read, and the keys and values parsed from them.
// Edits splice lines and parse again, so what an edit does not touch stays as it was.
class TRegText {
public:
    // The source is what error messages name as the place: the file's path, or the root's name for
    // a store in memory.
    TRegText(String rootName, String source) : FRoot(std::move(rootName)), FSource(std::move(source)) {}

    // Replaces whatever was loaded before. Throws ERegistryException through Parse if the text is
    // malformed.
    void Load(const String& text) {
        FLines.clear();
        size_t pos = 0;
        while (pos < text.size()) {
            // The text "a\r\nb" gives the line "a" ending in CR LF and the line "b" with no
            // ending. A line feed at the very end does not start another, empty line.
            const size_t nl = text.find('\n', pos);
            TLine line;
            line.Text = text.substr(pos, nl == String::npos ? String::npos : nl - pos);
            line.Eol = nl == String::npos ? "" : "\n";
            if (!line.Text.empty() && line.Text.back() == '\r') {
                line.Text.pop_back();
                line.Eol = "\r" + line.Eol;
            }
            FLines.push_back(std::move(line));
            pos = nl == String::npos ? text.size() : nl + 1;
        }
        // New lines follow the file's own convention; a new file gets the editor's CR LF, and so
        // does a file of one line that ends in a lone CR, which is no convention.
        FEol = !FLines.empty() && !FLines[0].Eol.empty() && FLines[0].Eol.back() == '\n' ? FLines[0].Eol : "\r\n";
        Parse();
    }

    // Without an edit in between, this gives back exactly the bytes that Load was given, since
    // both parts of the line are put together again.
    String Text() const {
        String text;
        for (const TLine& line : FLines) text += line.Text + line.Eol;
        return text;
    }

    // A key also exists when just a key below it is listed: a file whose sole header is [root\A\B]
    // has the key A too. The root exists even in an empty store.
    bool KeyExists(const String& path) const {
        const String folded = Fold(path);
        if (folded.empty()) return true;
        for (const TRegKey& key : FKeys)
            if (key.Folded == folded || IsBelow(key.Folded, folded)) return true;
        return false;
    }

    // The pointer leads into FKeys, so the next Parse, and with it any edit that changes the text,
    // makes it invalid. Null means that the key has no header or no such value.
    const TRegValue* FindValue(const String& path, const String& name) const {
        const TRegKey* key = FindKey(path);
        if (!key) return nullptr;
        const String folded = Fold(name);
        for (const TRegValue& value : key->Values)
            if (value.Folded == folded) return &value;
        return nullptr;
    }

    std::vector<String> SubKeyNames(const String& path) const {
        const String folded = Fold(path);
        const size_t depth = SplitPath(path).size();
        std::vector<String> names, seen;
        for (const TRegKey& key : FKeys) {
            if (!IsBelow(key.Folded, folded)) continue;
            // The part at index depth is the direct child: below "A", depth is 1 and the key
            // "A\B\C" gives "B". IsBelow has made sure that the key has a part there.
            const String name = SplitPath(key.Path)[depth];
            const String foldedName = Fold(name);
            // The same child turns up once for its own header and again for every key below it;
            // the first spelling in the file is the one reported.
            if (std::find(seen.begin(), seen.end(), foldedName) != seen.end()) continue;
            seen.push_back(foldedName);
            names.push_back(name);
        }
        return names;
    }

    std::vector<String> ValueNames(const String& path) const {
        std::vector<String> names;
        if (const TRegKey* key = FindKey(path))
            for (const TRegValue& value : key->Values) names.push_back(value.Name);
        return names;
    }

    // Where the value stands, as an error about it names the place to fix: "FILE, line N".
    String Where(const TRegValue& value) const { return FSource + ", line " + std::to_string(value.First + 1); }

    // Each edit answers whether the text changed.
    bool CreateKey(const String& path) {
        // A key that exists merely through its subkeys counts as present, so it gets no header of
        // its own here.
        if (KeyExists(path)) return false;
        InsertKey(path, {});
        return true;
    }

    bool SetValue(const String& path, const String& name, Cardinal type, const String& data) {
        // FindKey and not KeyExists: a key known only through its subkeys has no header to put a
        // value under, so InsertKey must add one.
        const TRegKey* key = FindKey(path);
        if (!key) {
            InsertKey(path, FormatValue(name, type, data));
            return true;
        }
        if (const TRegValue* value = FindValue(path, name)) {
            // The name keeps the file's spelling, even if the caller wrote it in another case.
            const std::vector<String> lines = FormatValue(value->Name, type, data);
            // Setting a value to what it already is reports no change, which spares UpdateStore
            // from rewriting the store.
            if (SameLines(value->First, value->Last + 1, lines)) return false;
            const size_t first = value->First;
            FLines.erase(FLines.begin() + first, FLines.begin() + value->Last + 1);
            InsertLines(first, lines);
        } else {
            // End lies right after the last value, so the new one goes before the blank lines and
            // comments that close the block.
            InsertLines(key->End, FormatValue(name, type, data));
        }
        // The splice has moved the lines below it, so the indexes in FKeys must be made anew
        // before anyone uses them.
        Parse();
        return true;
    }

    bool DeleteValue(const String& path, const String& name) {
        const TRegValue* value = FindValue(path, name);
        if (!value) return false;
        // Erasing through Last takes the continuation lines of wrapped hex data along; left
        // behind, they would fail to parse.
        FLines.erase(FLines.begin() + value->First, FLines.begin() + value->Last + 1);
        Parse();
        return true;
    }

    bool DeleteKey(const String& path) {
        const String folded = Fold(path);
        bool any = false;
        // Runs from the last key to the first, because erasing a block moves the lines after it:
        // the indexes of the keys still to be visited stay right without parsing in between.
        for (size_t i = FKeys.size(); i-- > 0;) {
            const TRegKey& key = FKeys[i];
            if (key.Folded != folded && !IsBelow(key.Folded, folded)) continue;
            // Up to BlockEnd, so the comments and blank lines between this key's values and the
            // next header go too.
            FLines.erase(FLines.begin() + key.Header, FLines.begin() + key.BlockEnd);
            any = true;
        }
        if (any) Parse();
        return any;
    }

private:
    // Takes the zero-based index and reports the line as an editor counts it, from 1.
    [[noreturn]] void Fail(size_t line, const String& what) const {
        throw ERegistryException(FSource + ", line " + std::to_string(line + 1) + ": " + what);
    }
    [[noreturn]] void Malformed(size_t line) const {
        Fail(line, "expected \"name\"=type:data, found " + Excerpt(FLines[line].Text));
    }

    const TRegKey* FindKey(const String& path) const {
        const String folded = Fold(path);
        for (const TRegKey& key : FKeys)
            if (key.Folded == folded) return &key;
        return nullptr;
    }

    // Builds FKeys from nothing out of FLines and throws at the first line it cannot accept.
    // Pointers to keys and values from before are invalid afterwards.
    void Parse() {
        FKeys.clear();
        // An empty store is valid and has no keys; InsertKey adds the REGEDIT4 line when the first
        // key is written.
        if (FLines.empty()) return;
        if (FLines[0].Text != "REGEDIT4") Fail(0, "expected REGEDIT4, found " + Excerpt(FLines[0].Text));
        // Both maps go from a folded name to the line where it first stood, so a duplicate can be
        // refused with both places named. valueLines starts afresh at each header, as two keys may
        // hold values of the same name.
        std::map<String, size_t> keyLines;
        std::map<String, size_t> valueLines;
        for (size_t i = 1; i < FLines.size(); ++i) {
            const String& raw = FLines[i].Text;
            if (IsBlank(raw)) continue;
            const String text = raw.substr(raw.find_first_not_of(" \t"));
            if (text[0] == ';') continue;
            if (text[0] == '[') {
                // A key's block is known to end only when the next header appears; the last key's
                // end is set after the loop.
                if (!FKeys.empty()) FKeys.back().BlockEnd = i;
                TRegKey key = ParseHeader(i, TrimRight(text));
                const auto [at, added] = keyLines.emplace(key.Folded, i);
                if (!added)
                    Fail(i, "key " + Excerpt(key.Path) + " is listed again (first at line " +
                                std::to_string(at->second + 1) + ")");
                FKeys.push_back(std::move(key));
                valueLines.clear();
                continue;
            }
            if (FKeys.empty()) Fail(i, "expected a [key] line before the values, found " + Excerpt(raw));
            // ParseValue takes i by reference and leaves it on the value's last line, so the loop
            // goes on after the continuation lines.
            TRegValue value = ParseValue(i, text);
            const auto [at, added] = valueLines.emplace(value.Folded, value.First);
            if (!added)
                Fail(value.First, "value " + Excerpt(value.Name) + " is listed again (first at line " +
                                      std::to_string(at->second + 1) + ")");
            FKeys.back().Values.push_back(std::move(value));
            // Uses i as ParseValue left it, so a wrapped value counts with all its lines.
            FKeys.back().End = i + 1;
        }
        if (!FKeys.empty()) FKeys.back().BlockEnd = FLines.size();
    }

    TRegKey ParseHeader(size_t i, const String& text) const {
        // Does not return, since Fail throws; the code after each bad() can rely on the condition
        // having held.
        const auto bad = [&] { Fail(i, "expected [" + FRoot + "\\key], found " + Excerpt(FLines[i].Text)); };
        if (text.size() < 2 || text.back() != ']') bad();
        const String name = text.substr(1, text.size() - 2);
        // A header without a backslash is the root itself and keeps an empty Path. For
        // [HKEY_CURRENT_USER\Software\App] the Path becomes "Software\App".
        const size_t sep = name.find('\\');
        if (!SameText(name.substr(0, sep), FRoot)) bad();
        TRegKey key;
        if (sep != String::npos) {
            key.Path = name.substr(sep + 1);
            for (const String& part : SplitPath(key.Path))
                if (part.empty() || HasControlBytes(part)) bad();
        }
        key.Folded = Fold(key.Path);
        key.Header = i;
        // Right for a key without values; Parse moves it on with each value it adds.
        key.End = i + 1;
        return key;
    }

    // A value line and the lines that continue it; i ends on the value's last line.
    TRegValue ParseValue(size_t& i, const String& text) {
        TRegValue value;
        value.First = i;
        size_t pos = 0;
        // Both @ and "" leave the name empty, so they mean the same default value and a key that
        // lists both is refused as a duplicate.
        if (text[0] == '@')
            pos = 1;
        else if (!ReadQuoted(text, pos, value.Name))
            Malformed(i);
        // The writer refuses these in a name; read, they would make a second value of the
        // same name as soon as the name is written back.
        if (value.Name.find_first_of(String("\r\n\0", 3)) != String::npos)
            Fail(i, "the value name " + Excerpt(value.Name) + " holds a line break or a NUL byte");
        pos = text.find_first_not_of(" \t", pos);
        if (pos == String::npos || text[pos] != '=') Malformed(i);
        // If nothing follows the equals sign, the search gives npos, on which substr would throw
        // std::out_of_range. The std::min turns it into the text's size, so data is empty and ends
        // in Malformed below.
        const String data = TrimRight(text.substr(std::min(text.size(), text.find_first_not_of(" \t", pos + 1))));
        if (!data.empty() && data[0] == '"') {
            size_t end = 0;
            // The closing quote must be the last character: text after it makes the line
            // malformed.
            if (!ReadQuoted(data, end, value.Data) || end != data.size()) Malformed(i);
            value.Type = REG_SZ;
        } else if (StartsWithText(data, "dword:")) {
            const String digits = data.substr(6);
            if (!IsHexDigits(digits, 1, 8)) Malformed(i);
            value.Type = REG_DWORD;
            // With "dword:1f" the digits give 0x1F, kept as the bytes 1f 00 00 00.
            value.Data = DwordData(static_cast<Cardinal>(std::stoul(digits, nullptr, 16)));
        } else if (StartsWithText(data, "hex")) {
            // The index where the colon should be, just after "hex". With "hex(2):41,00" the
            // bracket closes at 5, so the colon is looked for at 6 and the type is 2 instead of
            // REG_BINARY.
            size_t colon = 3;
            value.Type = REG_BINARY;
            if (colon < data.size() && data[colon] == '(') {
                const size_t close = data.find(')', colon);
                if (close == String::npos) Malformed(i);
                const String digits = data.substr(colon + 1, close - colon - 1);
                if (!IsHexDigits(digits, 1, 8)) Malformed(i);
                value.Type = static_cast<Cardinal>(std::stoul(digits, nullptr, 16));
                colon = close + 1;
            }
            if (colon >= data.size() || data[colon] != ':') Malformed(i);
            String bytes = data.substr(colon + 1);
            // The lines "hex:01,\" and "  02" join into "01,02". The data was trimmed on the right
            // before, so blanks after the backslash do not hide it.
            while (!bytes.empty() && bytes.back() == '\\') {
                bytes.pop_back();
                // Past the end there is no line i to quote, so the error names the line where the
                // value starts.
                if (++i >= FLines.size())
                    Fail(value.First, "expected the data of " + Excerpt(value.Name) +
                                          " to go on after the line's final backslash");
                bytes += Trim(FLines[i].Text);
            }
            if (!ParseHexBytes(bytes, value.Data)) Malformed(value.First);
            // A string kept in hex carries its terminating zero.
            if ((value.Type == REG_SZ || value.Type == REG_EXPAND_SZ) && !value.Data.empty() &&
                value.Data.back() == '\0')
                value.Data.pop_back();
        } else {
            Malformed(i);
        }
        value.Folded = Fold(value.Name);
        value.Last = i;
        return value;
    }

    // Blank text is valid and means no bytes. A comma must be followed by another byte, so "01,"
    // is refused.
    static bool ParseHexBytes(const String& text, String& out) {
        out.clear();
        if (IsBlank(text)) return true;
        size_t start = 0;
        for (;;) {
            const size_t comma = text.find(',', start);
            const String item = Trim(text.substr(start, comma == String::npos ? String::npos : comma - start));
            if (!IsHexDigits(item, 1, 2)) return false;
            out += static_cast<char>(std::stoul(item, nullptr, 16));
            if (comma == String::npos) return true;
            start = comma + 1;
        }
    }

    // The value's lines as the registry editor exports them.
    static std::vector<String> FormatValue(const String& name, Cardinal type, const String& data) {
        const String prefix = name.empty() ? String("@=") : "\"" + Escape(name) + "\"=";
        // The length is given to String because a plain literal would end at its NUL, and that
        // byte would not be searched for.
        if (type == REG_SZ && data.find_first_of(String("\r\n\0", 3)) == String::npos)
            return {prefix + "\"" + Escape(data) + "\""};
        if (type == REG_DWORD) {
            String hex;
            // Goes from the high byte to the low one, as the number is read: 31 becomes
            // dword:0000001f.
            for (int shift = 24; shift >= 0; shift -= 8) hex += HexByte(DwordOf(data) >> shift);
            return {prefix + "dword:" + hex};
        }
        // A string with a line break cannot be quoted on one line, so it goes as hex(1) too.
        String bytes = data;
        // ParseValue drops one terminating zero from hex strings, so adding one here brings the
        // text back unchanged, even if it ends in a zero of its own.
        if (type == REG_SZ || type == REG_EXPAND_SZ) bytes += '\0';
        String tag = "hex:";
        if (type != REG_BINARY) tag = "hex(" + IntToHex(type) + "):";
        // The editor wraps hex data so that no line passes 80 columns, the backslash included.
        std::vector<String> lines;
        String line = prefix + tag;
        bool lineHasBytes = false;
        for (size_t k = 0; k < bytes.size(); ++k) {
            const String item = HexByte(static_cast<unsigned char>(bytes[k])) + (k + 1 < bytes.size() ? "," : "");
            // The extra 1 leaves room for the backslash. A continuation line starts with two
            // blanks and takes three characters a byte: 25 bytes make 77, and another with its
            // comma would need 81, so it wraps. The first byte stays on the name's line however
            // long the name is, so that no line goes without data.
            if (lineHasBytes && line.size() + item.size() + 1 > 80) {
                lines.push_back(line + "\\");
                line = "  ";
            }
            line += item;
            lineHasBytes = true;
        }
        lines.push_back(line);
        return lines;
    }

    static String IntToHex(Cardinal v) {
        String hex;
        // The loop body runs at least once, so type 0 gives "0" and not an empty tag.
        do {
            hex.insert(hex.begin(), "0123456789abcdef"[v & 15]);
            v >>= 4;
        } while (v);
        return hex;
    }

    // Compares the text alone and not the line endings; end is one past the last line.
    bool SameLines(size_t first, size_t end, const std::vector<String>& lines) const {
        if (end - first != lines.size()) return false;
        for (size_t k = 0; k < lines.size(); ++k)
            if (FLines[first + k].Text != lines[k]) return false;
        return true;
    }

    // Leaves FKeys as it was, so its indexes may be stale until the caller runs Parse.
    void InsertLines(size_t pos, const std::vector<String>& lines) {
        // The file's last line may end in nothing or in a lone CR, which reads as a line end
        // only there: what follows it needs a whole one.
        if (pos > 0 && (FLines[pos - 1].Eol.empty() || FLines[pos - 1].Eol.back() != '\n')) FLines[pos - 1].Eol = FEol;
        std::vector<TLine> added;
        for (const String& text : lines) added.push_back(TLine{text, FEol});
        FLines.insert(FLines.begin() + pos, added.begin(), added.end());
    }

    // A new key goes after the keys of its nearest listed relative, so that a branch stays
    // together as the editor exports it; the block ends with the editor's blank line.
    void InsertKey(const String& path, const std::vector<String>& valueLines) {
        // Comes before pos is set from the number of lines, so that the first key lands after the
        // format line.
        if (FLines.empty()) InsertLines(0, {"REGEDIT4", ""});
        const std::vector<String> parts = SplitPath(Spell(path));
        size_t pos = FLines.size();
        // Tries the parent first and the root last. For "A\B\C" in a file with [A], [A\D] and [Z],
        // nothing matches "a\b", but "a" matches two keys. The inner loop has no break, so the
        // later one, A\D, gives the position, just before Z.
        for (size_t depth = parts.size(); depth-- > 0;) {
            const String ancestor = Fold(JoinPath(parts, depth));
            bool found = false;
            for (const TRegKey& key : FKeys)
                if (key.Folded == ancestor || IsBelow(key.Folded, ancestor)) {
                    pos = key.BlockEnd;
                    found = true;
                }
            if (found) break;
        }
        std::vector<String> block;
        // Adds a separating blank line unless the line before is blank already, so that repeated
        // inserts do not pile up empty lines.
        if (pos > 0 && !IsBlank(FLines[pos - 1].Text)) block.push_back("");
        const String spelled = JoinPath(parts, parts.size());
        block.push_back("[" + FRoot + (spelled.empty() ? "" : "\\" + spelled) + "]");
        block.insert(block.end(), valueLines.begin(), valueLines.end());
        block.push_back("");
        InsertLines(pos, block);
        Parse();
    }

    // The path with each part that exists already spelled as the file spells it.
    String Spell(const String& path) const {
        std::vector<String> parts = SplitPath(path);
        for (size_t depth = 1; depth <= parts.size(); ++depth) {
            const String prefix = Fold(JoinPath(parts, depth));
            for (const TRegKey& key : FKeys)
                if (key.Folded == prefix || IsBelow(key.Folded, prefix)) {
                    // Given "software\APP\New" and a listed key "Software\App", the result is
                    // "Software\App\New". The exchanged part folds to the same text, so the longer
                    // prefixes still match.
                    parts[depth - 1] = SplitPath(key.Path)[depth - 1];
                    break;
                }
        }
        return JoinPath(parts, parts.size());
    }

    String FRoot;
    String FSource;
    String FEol = "\r\n";
    // The lines are the store's actual content. FKeys is derived from them and holds indexes into
    // them, so a change here must be followed by Parse.
    std::vector<TLine> FLines;
    std::vector<TRegKey> FKeys;
};

} // namespace RegistryDetail

using namespace RegistryDetail;

namespace {

// Also serves as the check of a root: any other handle throws, and callers rely on that before
// they touch a store.
String RootKeyName(HKEY root) {
    switch (root) {
    case HKEY_CLASSES_ROOT: return "HKEY_CLASSES_ROOT";
    case HKEY_CURRENT_USER: return "HKEY_CURRENT_USER";
    case HKEY_LOCAL_MACHINE: return "HKEY_LOCAL_MACHINE";
    case HKEY_USERS: return "HKEY_USERS";
    case HKEY_CURRENT_CONFIG: return "HKEY_CURRENT_CONFIG";
    }
    throw ERegistryException(IntToStr(root) + " is not a registry root key");
}

String SystemError(const String& what, const String& file, int error) {
    return what + " " + file + ": " + std::strerror(error);
}

// A key path without its leading backslash, checked: every part must be a name that a [key]
// line can hold.
String CheckedKeyPath(const String& key, const String& given) {
    size_t size = key.size();
    if (size > 0 && key[size - 1] == '\\') --size;
    // Every read checks its key's path, so the parts are checked in place rather than split out.
    bool partEmpty = true;
    for (size_t i = 0; i < size; ++i) {
        const unsigned char c = static_cast<unsigned char>(key[i]);
        if (c == '\\' ? partEmpty : c < 0x20) throw ERegistryException(Excerpt(given) + " is not a valid key name");
        partEmpty = c == '\\';
    }
    if (size > 0 && partEmpty) throw ERegistryException(Excerpt(given) + " is not a valid key name");
    return key.substr(0, size);
}

// Refuses the same bytes as ParseValue does. A line break in a name would split the value's line,
// and the store could not be parsed again.
void CheckValueName(const String& name) {
    if (name.find_first_of(String("\r\n\0", 3)) != String::npos)
        throw ERegistryException(Excerpt(name) + " is not a valid value name");
}

// Owns one descriptor and closes it on every way out, exceptions included. Copying is off because
// two owners would close the same number twice.
class TFileHandle {
public:
    explicit TFileHandle(int fd) : FFd(fd) {}
    ~TFileHandle() {
        if (FFd >= 0) ::close(FFd);
    }
    TFileHandle(const TFileHandle&) = delete;
    TFileHandle& operator=(const TFileHandle&) = delete;
    int Get() const { return FFd; }
    int Release() { return std::exchange(FFd, -1); }

private:
    int FFd;
};

// For "/a/b" this gives "/a", for "/a" it gives "/", and for a bare name ".", the working folder.
String FolderOf(const String& file) {
    const size_t slash = file.rfind('/');
    if (slash == String::npos) return ".";
    return slash == 0 ? String("/") : file.substr(0, slash);
}

// The store is read as every file is (rtl/Streams.h): a regular file of bounded size.
String ReadStoreFile(const TReadFile& file) {
    try {
        const std::vector<Byte> bytes = file.ReadAll();
        return String(bytes.begin(), bytes.end());
    } catch (const EInOutError& e) {
        throw ERegistryException(e.Message());
    }
}

// Nothing when there is no file.
std::optional<TReadFile> OpenStoreFile(const String& file) {
    try {
        return TReadFile::OpenIfExists(file);
    } catch (const EInOutError& e) {
        throw ERegistryException(e.Message());
    }
}

String ReadStoreFile(const String& file) {
    const std::optional<TReadFile> opened = OpenStoreFile(file);
    return opened ? ReadStoreFile(*opened) : String();
}

void CreateFolders(const String& folder) {
    struct stat st;
    if (::stat(folder.c_str(), &st) == 0) return;
    const String parent = FolderOf(folder);
    // "/" and "." are their own parents, which ends the recursion if no existing folder has ended
    // it sooner.
    if (parent != folder) CreateFolders(parent);
    // The registry is the user's own: nobody else needs to list the folder.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw ERegistryException(SystemError("Cannot create the folder", folder, errno));
}

// Atomic because one thread may set it while another is taking a lock.
std::atomic<std::chrono::milliseconds::rep> LockWaitMs{10000};

// A write that fails leaves every value as the file had it, and the message says so.
ERegistryException Unwritten(const EInOutError& e) { return ERegistryException(e.Message() + "; the stored values are unchanged"); }

// Held while a change reads, edits and replaces the file; the lock file stays, because
// removing it would let a third process lock a new file while the second still holds the old.
// The holder writes its process id into the lock file, so that a writer that gives up waiting
// can say whom it waited for.
class TStoreLock {
public:
    explicit TStoreLock(const String& file)
        : FName(file + ".lock"), FFd(::open(FName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (FFd.Get() < 0) {
            const int error = errno;
            // A lock file that cannot be made means a folder the user may not write in: say that.
            try {
                CheckReplaceable(file);
            } catch (const EInOutError& e) {
                throw Unwritten(e);
            }
            throw ERegistryException(SystemError("Cannot lock", FName, error));
        }
        const auto wait = std::chrono::milliseconds(LockWaitMs.load());
        const auto deadline = std::chrono::steady_clock::now() + wait;
        while (::flock(FFd.Get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR) continue;
            if (errno != EWOULDBLOCK) throw ERegistryException(SystemError("Cannot lock", FName, errno));
            if (std::chrono::steady_clock::now() >= deadline)
                throw ERegistryException("Cannot write " + file + ": it is locked by " + Holder() + " (" + FName +
                                         "), and stayed locked for " + std::to_string(wait.count()) + " ms");
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        const String pid = std::to_string(::getpid()) + "\n";
        if (::ftruncate(FFd.Get(), 0) == 0) (void)!::pwrite(FFd.Get(), pid.data(), pid.size(), 0);
    }

private:
    // Reads what the holder has written. The file may still be empty if the holder has just taken
    // the lock; then the message names no id.
    String Holder() const {
        char buffer[32] = {};
        const ssize_t n = ::pread(FFd.Get(), buffer, sizeof buffer - 1, 0);
        long pid = 0;
        if (n > 0 && std::from_chars(buffer, buffer + n, pid).ec == std::errc() && pid > 0)
            return "process " + std::to_string(pid);
        return "another process";
    }

    // Must stay declared before FFd: members are initialized in this order, and opening FFd uses
    // the name.
    String FName;
    TFileHandle FFd;
};

// Readers see the old file or the new one, whole; a symbolic link stays and its target changes.
void ReplaceStoreFile(const String& file, const String& text) {
    try {
        ReplaceFile(file, std::span(reinterpret_cast<const Byte*>(text.data()), text.size()), 0600);
    } catch (const EInOutError& e) {
        throw Unwritten(e);
    }
}

// The roots other than the current user's live in the process only.
std::mutex& MemoryStoreLock() {
    static std::mutex lock;
    return lock;
}
// The caller must hold MemoryStoreLock for as long as it uses the returned map.
std::map<HKEY, String>& MemoryStores() {
    static std::map<HKEY, String> stores;
    return stores;
}

// Takes no file lock: ReplaceStoreFile swaps whole files, so a reader need not wait for a writer.
// For the roots in memory, file is not used and a root seen for the first time starts empty.
std::shared_ptr<TRegText> LoadStore(HKEY root, const String& file) {
    const String name = RootKeyName(root);
    if (root != HKEY_CURRENT_USER) {
        auto text = std::make_shared<TRegText>(name, name);
        const std::lock_guard guard(MemoryStoreLock());
        text->Load(MemoryStores()[root]);
        return text;
    }
    auto text = std::make_shared<TRegText>(name, file);
    text->Load(ReadStoreFile(file));
    return text;
}

std::shared_ptr<TRegText> UpdateStore(HKEY root, const String& file, const std::function<bool(TRegText&)>& change) {
    if (root != HKEY_CURRENT_USER) {
        const String name = RootKeyName(root);
        auto text = std::make_shared<TRegText>(name, name);
        const std::lock_guard guard(MemoryStoreLock());
        text->Load(MemoryStores()[root]);
        if (change(*text)) MemoryStores()[root] = text->Text();
        return text;
    }
    // The name is resolved once, so that the lock, the reading and the replacing are all the
    // one file's: a writer through a link and one through its target then exclude each other.
    String target;
    try {
        target = ResolveLinks(file);
    } catch (const EInOutError& e) {
        throw Unwritten(e);
    }
    // A store that is no regular file is refused before a lock file is made beside it (in /dev,
    // for a link to a device), as the reading under the lock would refuse it.
    OpenStoreFile(target);
    CreateFolders(FolderOf(target));
    const TStoreLock lock(target);
    auto text = LoadStore(root, target);
    if (change(*text)) ReplaceStoreFile(target, text->Text());
    return text;
}

TRegDataType DataTypeOf(Cardinal type) {
    switch (type) {
    case REG_SZ: return rdString;
    case REG_EXPAND_SZ: return rdExpandString;
    case REG_DWORD: return rdInteger;
    case REG_BINARY: return rdBinary;
    }
    return rdUnknown;
}

String TypeName(Cardinal type) {
    switch (type) {
    case REG_SZ: return "a string";
    case REG_EXPAND_SZ: return "an expandable string";
    case REG_DWORD: return "a DWORD";
    case REG_BINARY: return "binary data";
    }
    return "data of type " + std::to_string(type);
}

// Names the line to fix, as a parse error does: the file holds a value the reader cannot use.
ERegistryException InvalidDataType(const TRegText& text, const TRegValue& value, const String& wanted) {
    return ERegistryException(text.Where(value) + ": Invalid data type for " + Excerpt(value.Name) + ": expected " +
                              wanted + ", found " + TypeName(value.Type));
}

void CheckList(TStrings* Strings) {
    if (!Strings) throw EInvalidOperation("The registry's names need a list to go into, not nil");
}

} // namespace

namespace RegistryDetail {

// The current user's file as one cursor last read it, with the file kept open. While it is open
// its inode cannot pass to another file, so the same device and inode under the name, with the
// same size and change times, are the file as it was read: a write here replaces the file, which
// gives the name a new inode, and a write in place changes the times. (A writer in place that
// keeps the size within one tick of the file system's clock would go unseen; this registry's
// writers never write in place.)
struct TStoreReading {
    TStoreReading(const TStoreReading&) = delete;
    TStoreReading& operator=(const TStoreReading&) = delete;

    // Reads the file afresh; a missing file is an empty registry.
    explicit TStoreReading(const String& file) : File(file), Opened(OpenStoreFile(file)) {
        const String source = Opened ? ReadStoreFile(*Opened) : String();
        if (Opened) Stat = Opened->Status();
        auto text = std::make_shared<TRegText>(RootKeyName(HKEY_CURRENT_USER), file);
        text->Load(source);
        Text = std::move(text);
    }

    // Whether the file named is still the one read, as it was read: one stat.
    bool Current(const String& file) const {
        if (file != File) return false;
        struct stat now;
        if (::stat(file.c_str(), &now) != 0) return errno == ENOENT && !Opened;
        return Opened && now.st_dev == Stat.st_dev && now.st_ino == Stat.st_ino &&
               now.st_size == Stat.st_size && now.st_mtim.tv_sec == Stat.st_mtim.tv_sec &&
               now.st_mtim.tv_nsec == Stat.st_mtim.tv_nsec && now.st_ctim.tv_sec == Stat.st_ctim.tv_sec &&
               now.st_ctim.tv_nsec == Stat.st_ctim.tv_nsec;
    }

    const String File;
    const std::optional<TReadFile> Opened;  // nothing when there was no file
    struct stat Stat {};
    std::shared_ptr<const TRegText> Text;
};

} // namespace RegistryDetail

// Applies to locks taken from now on; a writer that is already waiting keeps its old limit.
void SetRegistryLockWait(std::chrono::milliseconds Wait) { LockWaitMs = Wait.count(); }

String CurrentUserRegistryFile() {
    // A variable that is set but empty counts as not set.
    if (const char* file = std::getenv("VCL40_REGISTRY"); file && *file) return file;
    String config;
    // A relative XDG_CONFIG_HOME is no base directory by the XDG rules, so it is passed over.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
        config = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home)
            throw ERegistryException(
                "Cannot find the current user's registry: neither VCL40_REGISTRY, "
                "XDG_CONFIG_HOME nor HOME is set");
        config = String(home) + "/.config";
    }
    while (config.size() > 1 && config.back() == '/') config.pop_back();
    return config + "/vcl40/HKEY_CURRENT_USER.reg";
}

// ---- TRegistry

TRegistry::TRegistry() = default;
TRegistry::~TRegistry() = default;

std::shared_ptr<const TRegText> TRegistry::Reading(const String& file) {
    if (FRootKey != HKEY_CURRENT_USER) return LoadStore(FRootKey, file);
    if (!FReading || !FReading->Current(file)) {
        FReading.reset();
        FReading = std::make_unique<TStoreReading>(file);
    }
    return FReading->Text;
}

IMPLEMENT_METACLASS(TRegistry, TObject)

void TRegistry::SetRootKey(HKEY Value) {
    // Called for its check alone: a bad root throws before the open key is closed, so the object
    // stays as it was.
    RootKeyName(Value);
    CloseKey();
    FRootKey = Value;
}

// With "Software" open, "App" gives "Software\App", "\App" gives "App" and "" gives "Software".
// With no key open, names start at the root.
String TRegistry::AbsolutePath(const String& Key) const {
    const bool fromRoot = !Key.empty() && Key[0] == '\\';
    const String path = CheckedKeyPath(fromRoot ? Key.substr(1) : Key, Key);
    if (fromRoot || !FOpen || FCurrentPath.empty()) return path;
    return path.empty() ? FCurrentPath : FCurrentPath + "\\" + path;
}

String TRegistry::StoreFile() const { return FRootKey == HKEY_CURRENT_USER ? CurrentUserRegistryFile() : String(); }

bool TRegistry::Open(const String& Key, bool CanCreate, bool Lazily) {
    const String path = AbsolutePath(Key);
    const String file = StoreFile();
    std::shared_ptr<const TRegText> text = Reading(file);
    if (!text->KeyExists(path) && !Lazily) {
        if (!CanCreate) return false;
        text = UpdateStore(FRootKey, file, [&](TRegText& t) { return t.CreateKey(path); });
    }
    FOpen = true;
    FCurrentPath = path;
    FStoreFile = file;
    FText = std::move(text);
    return FText->KeyExists(path);
}

bool TRegistry::OpenKey(const String& Key, bool CanCreate) { return Open(Key, CanCreate, false); }

void TRegistry::CloseKey() {
    FOpen = false;
    FCurrentPath.clear();
    FStoreFile.clear();
    FText.reset();
}

// True whether the key is new or was there before; a failure throws. The key is not opened.
bool TRegistry::CreateKey(const String& Key) {
    const String path = AbsolutePath(Key);
    UpdateStore(FRootKey, StoreFile(), [&](TRegText& t) { return t.CreateKey(path); });
    return true;
}

bool TRegistry::KeyExists(const String& Key) {
    const String path = AbsolutePath(Key);
    return Reading(StoreFile())->KeyExists(path);
}

bool TRegistry::DeleteKey(const String& Key) {
    const String path = AbsolutePath(Key);
    // An empty path also results from "" or "\" at the root, so a blank name cannot wipe the whole
    // store.
    if (path.empty()) throw ERegistryException("Cannot delete the root key " + RootKeyName(FRootKey));
    const String file = StoreFile();
    bool deleted = false;
    auto text = UpdateStore(FRootKey, file, [&](TRegText& t) { return deleted = t.DeleteKey(path); });
    // Brings the snapshot up to date if it comes from the same store. The open key may itself be
    // gone now; its values then read as missing.
    if (FOpen && file == FStoreFile) FText = std::move(text);
    return deleted;
}

bool TRegistry::HasSubKeys() {
    if (!FOpen) throw ERegistryException("No registry key is open to list its subkeys");
    return !FText->SubKeyNames(FCurrentPath).empty();
}

void TRegistry::GetKeyNames(TStrings* Strings) {
    CheckList(Strings);
    if (!FOpen) throw ERegistryException("No registry key is open to list its subkeys");
    // Cleared after both checks, so a refused call leaves the caller's list as it was.
    Strings->Clear();
    for (const String& name : FText->SubKeyNames(FCurrentPath)) Strings->Add(name);
}

void TRegistry::GetValueNames(TStrings* Strings) {
    CheckList(Strings);
    if (!FOpen) throw ERegistryException("No registry key is open to list its values");
    Strings->Clear();
    for (const String& name : FText->ValueNames(FCurrentPath)) Strings->Add(name);
}

// The pointer leads into the snapshot FText and is valid until a write, a delete, an open or a
// close replaces it. What others write to the store after the snapshot was taken is not seen here.
const TRegValue* TRegistry::FindValue(const String& Name) const {
    if (!FOpen) throw ERegistryException("Failed to get data for " + Excerpt(Name) + ": no registry key is open");
    return FText->FindValue(FCurrentPath, Name);
}

void TRegistry::PutValue(const String& Name, Cardinal Type, String Data) {
    if (!FOpen) throw ERegistryException("Failed to set data for " + Excerpt(Name) + ": no registry key is open");
    CheckValueName(Name);
    // The returned text includes what others have written since the key was opened, so reads after
    // this see it too. If the key has been deleted in between, or was opened lazily, SetValue
    // creates it.
    FText = UpdateStore(FRootKey, FStoreFile, [&](TRegText& t) { return t.SetValue(FCurrentPath, Name, Type, Data); });
}

bool TRegistry::ValueExists(const String& Name) { return FindValue(Name) != nullptr; }

// rdUnknown stands both for a missing value and for a type that has no counterpart in
// TRegDataType.
TRegDataType TRegistry::GetDataType(const String& Name) {
    const TRegValue* value = FindValue(Name);
    return value ? DataTypeOf(value->Type) : rdUnknown;
}

int TRegistry::GetDataSize(const String& Name) {
    const TRegValue* value = FindValue(Name);
    if (!value) return -1;
    const bool text = value->Type == REG_SZ || value->Type == REG_EXPAND_SZ;
    // Strings count their terminating zero, which Data does not hold: "abc" has size 4, an empty
    // string 1.
    return static_cast<int>(value->Data.size()) + (text ? 1 : 0);
}

bool TRegistry::DeleteValue(const String& Name) {
    if (!FOpen) throw ERegistryException("Failed to delete " + Excerpt(Name) + ": no registry key is open");
    bool deleted = false;
    // The lambda both records the result and returns it, so deleting a missing value gives false
    // and does not rewrite the store.
    FText = UpdateStore(FRootKey, FStoreFile, [&](TRegText& t) { return deleted = t.DeleteValue(FCurrentPath, Name); });
    return deleted;
}

bool TRegistry::ReadBool(const String& Name) { return ReadInteger(Name) != 0; }

void TRegistry::WriteBool(const String& Name, bool Value) { WriteInteger(Name, Value ? 1 : 0); }

Longint TRegistry::ReadInteger(const String& Name) {
    const TRegValue* value = FindValue(Name);
    if (!value) throw ERegistryException("Failed to get data for " + Excerpt(Name));
    return IntegerOf(*value);
}

Longint TRegistry::IntegerOf(const TRegValue& Value) const {
    if (Value.Type != REG_DWORD) throw InvalidDataType(*FText, Value, "a DWORD");
    return static_cast<Longint>(DwordOf(Value.Data));
}

void TRegistry::WriteInteger(const String& Name, Longint Value) {
    // A negative number is stored as its unsigned bit pattern, so -1 is written as dword:ffffffff.
    PutValue(Name, REG_DWORD, DwordData(static_cast<Cardinal>(Value)));
}

String TRegistry::ReadString(const String& Name) {
    const TRegValue* value = FindValue(Name);
    return value ? StringOf(*value) : String();
}

String TRegistry::StringOf(const TRegValue& Value) const {
    if (Value.Type != REG_SZ && Value.Type != REG_EXPAND_SZ) throw InvalidDataType(*FText, Value, "a string");
    return Value.Data;
}

void TRegistry::WriteString(const String& Name, const String& Value) { PutValue(Name, REG_SZ, Value); }

int TRegistry::ReadBinaryData(const String& Name, void* Buffer, int BufSize) {
    const TRegValue* value = FindValue(Name);
    if (!value) throw ERegistryException("Failed to get data for " + Excerpt(Name));
    const TRegDataType type = DataTypeOf(value->Type);
    // Types without a counterpart in TRegDataType can be read as raw bytes too; strings and DWORDs
    // are refused.
    if (type != rdBinary && type != rdUnknown) throw InvalidDataType(*FText, *value, "binary data");
    const int size = static_cast<int>(value->Data.size());
    // Checked before the copy, so a buffer that is too small is left untouched instead of getting
    // a part of the data.
    if (size > BufSize)
        throw ERegistryException("Failed to get data for " + Excerpt(Name) + ": it holds " + IntToStr(size) +
                                 " bytes, the buffer " + IntToStr(BufSize));
    if (size > 0) std::memcpy(Buffer, value->Data.data(), static_cast<size_t>(size));
    return size;
}

void TRegistry::WriteBinaryData(const String& Name, const void* Buffer, int BufSize) {
    if (BufSize < 0)
        throw ERegistryException("Failed to set data for " + Excerpt(Name) + ": size " + IntToStr(BufSize));
    PutValue(Name, REG_BINARY, String(static_cast<const char*>(Buffer), static_cast<size_t>(BufSize)));
}

// ---- TRegistryIniFile

// A bad key path fails here, not at the first read.
TRegistryIniFile::TRegistryIniFile(const String& FileName)
    : TCustomIniFile(FileName),
      FBase("\\" + CheckedKeyPath(FileName.substr(!FileName.empty() && FileName[0] == '\\' ? 1 : 0), FileName)) {}

TRegistryIniFile::~TRegistryIniFile() = default;

IMPLEMENT_METACLASS(TRegistryIniFile, TCustomIniFile)

String TRegistryIniFile::SectionPath(const String& Section) const {
    if (Section.empty()) return FBase;
    CheckedKeyPath(Section, Section);
    return FBase.size() == 1 ? FBase + Section : FBase + "\\" + Section;
}

// Does not create a missing section. On false FRegistry may still have another section open, so
// callers must not read from it then.
bool TRegistryIniFile::OpenSection(const String& Section) { return FRegistry.Open(SectionPath(Section), false, false); }

// Opens lazily, so that a new section and its first value reach the store in a single write.
void TRegistryIniFile::OpenSectionForWrite(const String& Section) { FRegistry.Open(SectionPath(Section), false, true); }

bool TRegistryIniFile::SectionExists(const String& Section) { return FRegistry.KeyExists(SectionPath(Section)); }

bool TRegistryIniFile::ValueExists(const String& Section, const String& Ident) {
    return OpenSection(Section) && FRegistry.ValueExists(Ident);
}

String TRegistryIniFile::ReadString(const String& Section, const String& Ident, const String& Default) {
    const TRegValue* value = OpenSection(Section) ? FRegistry.FindValue(Ident) : nullptr;
    return value ? FRegistry.StringOf(*value) : Default;
}

void TRegistryIniFile::WriteString(const String& Section, const String& Ident, const String& Value) {
    OpenSectionForWrite(Section);
    FRegistry.WriteString(Ident, Value);
}

Longint TRegistryIniFile::ReadInteger(const String& Section, const String& Ident, Longint Default) {
    const TRegValue* value = OpenSection(Section) ? FRegistry.FindValue(Ident) : nullptr;
    return value ? FRegistry.IntegerOf(*value) : Default;
}

void TRegistryIniFile::WriteInteger(const String& Section, const String& Ident, Longint Value) {
    OpenSectionForWrite(Section);
    FRegistry.WriteInteger(Ident, Value);
}

bool TRegistryIniFile::ReadBool(const String& Section, const String& Ident, bool Default) {
    const TRegValue* value = OpenSection(Section) ? FRegistry.FindValue(Ident) : nullptr;
    return value ? FRegistry.IntegerOf(*value) != 0 : Default;
}

void TRegistryIniFile::WriteBool(const String& Section, const String& Ident, bool Value) {
    OpenSectionForWrite(Section);
    FRegistry.WriteBool(Ident, Value);
}

void TRegistryIniFile::ReadSection(const String& Section, TStrings* Strings) {
    CheckList(Strings);
    // Cleared before the section is looked up, so a missing section gives an empty list and not
    // the old contents.
    Strings->Clear();
    if (OpenSection(Section)) FRegistry.GetValueNames(Strings);
}

void TRegistryIniFile::ReadSections(TStrings* Strings) {
    CheckList(Strings);
    Strings->Clear();
    // The empty section opens the base key, whose direct subkeys are the sections.
    if (OpenSection("")) FRegistry.GetKeyNames(Strings);
}

// The result is dropped: erasing a section that does not exist is no error.
void TRegistryIniFile::EraseSection(const String& Section) { FRegistry.DeleteKey(SectionPath(Section)); }

void TRegistryIniFile::DeleteKey(const String& Section, const String& Ident) {
    if (OpenSection(Section)) FRegistry.DeleteValue(Ident);
}

// Every write has reached the file by the time it returns; nothing is held back to flush.
void TRegistryIniFile::UpdateFile() {}
