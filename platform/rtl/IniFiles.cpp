/*
 * Builds the existence checks and the integer and Boolean access of an ini file on the abstract
 * ReadString, WriteString and ReadSection, so a descendant need not supply them itself.
 */
#include "rtl/IniFiles.h"

#include <charconv>

TCustomIniFile::~TCustomIniFile() = default;

IMPLEMENT_METACLASS(TCustomIniFile, TObject)

bool TCustomIniFile::SectionExists(const String& Section) {
    TStringList names;
    ReadSection(Section, &names);
    return names.Count() > 0;
}

bool TCustomIniFile::ValueExists(const String& Section, const String& Ident) {
    TStringList names;
    ReadSection(Section, &names);
    return names.IndexOf(Ident) >= 0;
}

Longint TCustomIniFile::ReadInteger(const String& Section, const String& Ident, Longint Default) {
    const String text = ReadString(Section, Ident, "");
    if (text.empty()) return Default;
    size_t digits = 0;
    if (text[0] == '$')
        digits = 1;
    else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        digits = 2;
    if (digits == 0) return StrToInt(text);
    // Hexadecimal is a bit pattern, as the class library reads it: $FFFFFFFF is -1.
    Cardinal value = 0;
    const char* last = text.data() + text.size();
    // from_chars takes no prefix, so the scan starts after it. A lone "$", a sign after the
    // prefix, trailing characters and more bits than a Cardinal holds are all errors.
    const auto [end, ec] = std::from_chars(text.data() + digits, last, value, 16);
    if (ec != std::errc() || end != last) throw EConvertError(QuotedStr(text) + " is not a valid integer value");
    return static_cast<Longint>(value);
}

void TCustomIniFile::WriteInteger(const String& Section, const String& Ident, Longint Value) {
    WriteString(Section, Ident, IntToStr(Value));
}

bool TCustomIniFile::ReadBool(const String& Section, const String& Ident, bool Default) {
    // Default travels as 1 or 0 and so comes back unchanged when the value is absent.
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const String& Section, const String& Ident, bool Value) {
    WriteString(Section, Ident, Value ? "1" : "0");
}
