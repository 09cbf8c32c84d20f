#include "rtl/TextWriter.h"

#include "rtl/Filer.h"
#include "rtl/ObjectText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <string_view>
#include <utility>

#include <unicode/utf8.h>

// The text form written: by the converter from a binary form and by the text writer, through one
// appender of its pieces, so that both give the same bytes.

namespace {

constexpr size_t LineLength = 64;     // characters of a string per line of text
constexpr size_t BytesPerLine = 32;   // bytes of binary data per line of text
// Nesting beyond any form's, which a damaged input would otherwise turn into a stack overflow.
constexpr int MaxDepth = 256;

// The class library's general float form of the shortest digits that read back to Value as an
// F: fixed notation for decimal exponents from -4 to 17, exponent notation beyond. Appended to
// Out in place, since a form's save formats every float of the form.
template <class F>
void AppendFloat(String& out, F value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const char* p = buffer;                               // "-1.2345e+20"
    const char* const end = result.ptr;
    const char* const e = std::find(p, end, 'e');
    if (*p == '-') {
        out += '-';
        ++p;
    }
    char digits[64];
    size_t count = 0;
    for (; p < e; ++p)
        if (*p != '.') digits[count++] = *p;
    int exponent = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);
    if (exponent < -4 || exponent >= 18) {
        out += digits[0];
        if (count > 1) {
            out += '.';
            out.append(digits + 1, count - 1);
        }
        out += 'E';
        const auto exp = std::to_chars(buffer, buffer + sizeof buffer, exponent);
        out.append(buffer, exp.ptr);
        return;
    }
    if (exponent < 0) {
        out += "0.";
        out.append(static_cast<size_t>(-exponent - 1), '0');
        out.append(digits, count);
        return;
    }
    const size_t whole = static_cast<size_t>(exponent) + 1;
    if (count <= whole) {
        out.append(digits, count);
        out.append(whole - count, '0');
        return;
    }
    out.append(digits, whole);
    out += '.';
    out.append(digits + whole, count - whole);
}

bool IsIdentStartChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsIdentBodyChar(char c) { return IsIdentStartChar(c) || (c >= '0' && c <= '9'); }

// IsValidIdent of each part between dots, without taking the parts apart: a form's save checks
// every property name it writes. FirstPart gets the length of the part before the first dot.
bool IsDottedIdent(const String& s, size_t& firstPart) {
    bool start = true;
    firstPart = String::npos;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (start) {
            if (!IsIdentStartChar(c)) return false;
            start = false;
        } else if (c == '.') {
            if (firstPart == String::npos) firstPart = i;
            start = true;
        } else if (!IsIdentBodyChar(c)) {
            return false;
        }
    }
    if (firstPart == String::npos) firstPart = s.size();
    return !start;
}

// Whether the first Length bytes of Name are Word, ignoring case; Word is lower case ASCII.
bool StartsAsWord(const String& name, size_t length, std::string_view word) {
    if (length != word.size()) return false;
    for (size_t i = 0; i < length; ++i) {
        const char c = name[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != word[i]) return false;
    }
    return true;
}

bool IsAsciiText(const String& s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// The text form's pieces, appended to one text. Both ways to it write through this, the
// converter from a binary form and the text writer, so that both give the same bytes; what has
// no text form goes to Fail, which raises in the way of its caller.

class TTextForm {
public:
    using TFail = std::function<void(const String&)>;

    TTextForm(String& out, TFail fail) : FOut(out), FFail(std::move(fail)) {}

    [[noreturn]] void Error(const String& what) const {
        FFail(what);
        throw EWriteError(what);  // Fail must raise; this is for a Fail that did not
    }

    void Indent(int level) { FOut.append(static_cast<size_t>(level) * 2, ' '); }
    void NewLine(int level) {
        FOut += '\n';
        Indent(level);
    }
    void Append(const char* text) { FOut += text; }
    void Append(char c) { FOut += c; }

    void ObjectHeader(int level, TFilerFlags flags, Longint childPos, const String& className, const String& name) {
        if (!IsValidIdent(className)) Error(QuotedStr(className) + " is not a valid class name");
        // Readable after a flags byte, but the text would make a form that no flags can save.
        if (className.size() > MaxClassNameLength) Error(TooLongClassName(className));
        if (!name.empty() && !IsValidIdent(name)) Error(QuotedStr(name) + " is not a valid component name");
        Indent(level);
        FOut += flags.Contains(ffInherited) ? "inherited " : flags.Contains(ffInline) ? "inline " : "object ";
        if (!name.empty()) {
            FOut += name;
            FOut += ": ";
        }
        FOut += className;
        if (flags.Contains(ffChildPos)) {
            FOut += " [";
            Integer(childPos);
            FOut += ']';
        }
        FOut += '\n';
    }

    void ObjectEnd(int level) {
        Indent(level);
        FOut += "end\n";
    }

    void PropertyName(int level, const String& name) {
        const size_t first = CheckName(name, "property name");
        // The text reads a line that starts with one of these words as the start or end of an
        // object, so such a name would come back as something else.
        for (const std::string_view word : {std::string_view("end"), std::string_view("object"),
                                            std::string_view("inherited"), std::string_view("inline")})
            if (StartsAsWord(name, first, word))
                Error("The property name " + QuotedStr(name) + " cannot be written as text: '" + String(word) +
                      "' begins or ends an object there");
        Indent(level);
        FOut += name;
        FOut += " = ";
    }

    void Integer(Int64 value) {
        char buffer[24];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        FOut.append(buffer, result.ptr);
    }

    void Float(Extended value) {
        CheckFinite(value);
        const size_t start = FOut.size();
        AppendFloat(FOut, value);
        // An integral float keeps a fraction, or it would read back as an integer.
        if (FOut.find_first_of(".E", start) == String::npos) FOut += ".0";
    }
    void SingleFloat(Single value) {
        CheckFinite(value);
        AppendFloat(FOut, value);
        FOut += 's';
    }
    void DateFloat(Double value) {
        CheckFinite(value);
        AppendFloat(FOut, value);
        FOut += 'd';
    }
    void CurrencyScaled(Int64 scaled) {
        AppendFloat(FOut, static_cast<Extended>(scaled));
        FOut += 'c';
    }

    void Ident(const String& ident) {
        CheckName(ident, "identifier");
        // The text's reader takes neither word as a value.
        if (StartsAsWord(ident, ident.size(), "end") || StartsAsWord(ident, ident.size(), "object"))
            Error("The identifier " + QuotedStr(ident) + " cannot be written as text: it is a reserved word there");
        FOut += ident;
    }

    void SetOf(const std::vector<String>& names) {
        FOut += '[';
        for (size_t i = 0; i < names.size(); ++i) {
            if (!IsValidIdent(names[i])) Error(QuotedStr(names[i]) + " is not a valid set element");
            if (i) FOut += ", ";
            FOut += names[i];
        }
        FOut += ']';
    }

    // Text that is no UTF-8 is an error here; what a binary form holds always is.
    void Str(const String& s, int level) {
        if (IsAsciiText(s)) {
            StrOf(s.size(), [&s](size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(s[i])); }, level);
            return;
        }
        std::vector<std::uint32_t> cps;
        const auto* bytes = reinterpret_cast<const uint8_t*>(s.data());
        const auto length = static_cast<int32_t>(s.size());
        for (int32_t i = 0; i < length;) {
            UChar32 c;
            U8_NEXT(bytes, i, length, c);
            if (c < 0) Error("The string " + QuotedStr(s.substr(0, 40)) + " is not valid UTF-8");
            cps.push_back(static_cast<std::uint32_t>(c));
        }
        StrOf(cps.size(), [&cps](size_t i) { return cps[i]; }, level);
    }

    void Binary(const std::vector<Byte>& data, int level) {
        static constexpr char hex[] = "0123456789ABCDEF";
        FOut += '{';
        for (size_t i = 0; i < data.size(); ++i) {
            if (i % BytesPerLine == 0) NewLine(level + 1);
            FOut += hex[data[i] >> 4];
            FOut += hex[data[i] & 0xF];
        }
        FOut += '}';
    }

private:
    // The length of the name's first part.
    size_t CheckName(const String& name, const char* what) const {
        size_t first = 0;
        if (!IsDottedIdent(name, first)) Error(QuotedStr(name) + " is not a valid " + what);
        return first;
    }

    template <class F>
    void CheckFinite(F value) const {
        if (!std::isfinite(value)) Error("A float that is not finite has no text form");
    }

    template <class At>
    void StrOf(size_t length, At cp, int level) {
        if (length == 0) {
            FOut += "''";
            return;
        }
        if (length > LineLength) NewLine(level + 1);
        auto quoted = [](std::uint32_t c) { return c >= ' ' && c < 0x7F; };
        size_t i = 0;
        size_t lineStart = 0;
        while (i < length) {
            if (quoted(cp(i))) {
                FOut += '\'';
                do {
                    if (cp(i) == '\'') FOut += '\'';
                    FOut += static_cast<char>(cp(i));
                    ++i;
                } while (i < length && quoted(cp(i)) && i - lineStart < LineLength);
                FOut += '\'';
            } else {
                FOut += '#';
                Integer(cp(i));
                ++i;
            }
            if (i - lineStart >= LineLength && i < length) {
                FOut += " +";
                NewLine(level + 1);
                lineStart = i;
            }
        }
    }

    String& FOut;
    TFail FFail;
};

// ---------------------------------------------------------------------------------------------
// Binary to text

class TBinaryToText {
public:
    TBinaryToText(TStream& input, String& out)
        : FReader(input), FText(out, [this](const String& what) { FReader.Error(what); }) {}

    void Convert() {
        FReader.ReadSignature();
        ConvertObject(0);
        FReader.CheckEndOfForm();
    }

private:
    void ConvertObject(int level) {
        if (level > MaxDepth) FReader.Error("Objects nest deeper than " + IntToStr(MaxDepth) + " levels");
        TFilerFlags flags;
        Longint childPos;
        FReader.ReadPrefix(flags, childPos);
        const String className = FReader.ReadStr();
        const String name = FReader.ReadStr();
        FText.ObjectHeader(level, flags, childPos, className, name);
        while (!FReader.EndOfList()) ConvertProperty(level + 1);
        FReader.ReadListEnd();
        while (!FReader.EndOfList()) ConvertObject(level + 1);
        FReader.ReadListEnd();
        FText.ObjectEnd(level);
    }

    void ConvertProperty(int level) {
        FText.PropertyName(level, FReader.ReadStr());
        ConvertValue(level);
        FText.Append('\n');
    }

    void ConvertValue(int level) {
        if (level > MaxDepth) FReader.Error("Values nest deeper than " + IntToStr(MaxDepth) + " levels");
        switch (FReader.NextValue()) {
        case vaList:
            FReader.ReadValue();
            FText.Append('(');
            while (!FReader.EndOfList()) {
                FText.NewLine(level + 1);
                ConvertValue(level + 1);
            }
            FReader.ReadListEnd();
            FText.Append(')');
            break;
        case vaInt8:
        case vaInt16:
        case vaInt32:
        case vaInt64: FText.Integer(FReader.ReadInteger()); break;
        case vaExtended: FText.Float(FReader.ReadFloat()); break;
        case vaSingle: FText.SingleFloat(FReader.ReadSingle()); break;
        case vaDate: FText.DateFloat(FReader.ReadDate()); break;
        case vaCurrency: FText.CurrencyScaled(FReader.ReadCurrency().Scaled()); break;
        case vaString:
        case vaLString:
        case vaUTF8String:
        case vaWString: FText.Str(FReader.ReadString(), level); break;
        case vaIdent:
        case vaFalse:
        case vaTrue:
        case vaNil:
        case vaNull: FText.Ident(FReader.ReadIdent()); break;
        case vaBinary: FText.Binary(FReader.ReadBinary(), level); break;
        case vaSet: FText.SetOf(FReader.ReadSet()); break;
        case vaCollection:
            FReader.ReadValue();
            FText.Append('<');
            while (!FReader.EndOfList()) {
                FText.NewLine(level + 1);
                FText.Append("item");
                const TValueType next = FReader.NextValue();
                if (next == vaInt8 || next == vaInt16 || next == vaInt32 || next == vaInt64) {
                    FText.Append(" [");
                    FText.Integer(FReader.ReadInteger());
                    FText.Append(']');
                }
                FText.Append('\n');
                FReader.ReadListBegin();
                while (!FReader.EndOfList()) ConvertProperty(level + 2);
                FReader.ReadListEnd();
                FText.Indent(level + 1);
                FText.Append("end");
            }
            FReader.ReadListEnd();
            FText.Append('>');
            break;
        }
    }

    TReader FReader;
    TTextForm FText;
};

} // namespace

void ObjectBinaryToText(TStream& Input, TStream& Output) {
    String text;
    TBinaryToText(Input, text).Convert();
    Output.WriteBuffer(text.data(), static_cast<Int64>(text.size()));
}

std::vector<Byte> ObjectBinaryToText(const std::vector<Byte>& Binary) {
    TMemoryStream input(Binary);
    String text;
    TBinaryToText(input, text).Convert();
    return std::vector<Byte>(text.begin(), text.end());
}

// ---------------------------------------------------------------------------------------------
// TTextWriter

struct TTextWriter::TForm : TTextForm {
    using TTextForm::TTextForm;
};

IMPLEMENT_METACLASS(TTextWriter, TWriter)

namespace {

// What TWriter refuses of a short string, refused alike.
void CheckShortString(const String& value) {
    if (value.size() > 255) throw EWriteError("The name " + QuotedStr(value.substr(0, 40) + "...") + " is longer than 255 bytes");
}

} // namespace

TTextWriter::TTextWriter(TStream& Output)
    : TWriter(Output), FForm(std::make_unique<TForm>(FText, [](const String& what) { throw EWriteError(what); })) {}

TTextWriter::~TTextWriter() = default;

void TTextWriter::Misplaced(const char* What) const {
    throw EWriteError(String("The text form has no place for ") + What + " here");
}

void TTextWriter::WriteSignature() {
    if (FDone || !FOpen.empty() || FHaveClassName) Misplaced("the signature");
}

void TTextWriter::WritePrefix(TFilerFlags Flags, Longint ChildPos) {
    if (FDone || FHaveClassName || (!FOpen.empty() && FOpen.back().Part != TPart::Children)) Misplaced("an object");
    FFlags = Flags;
    FChildPos = ChildPos;
}

void TTextWriter::WriteStr(const String& Value) {
    CheckShortString(Value);
    if (FDone) Misplaced("a name after the root object");
    if (FOpen.empty() || FOpen.back().Part == TPart::Children) {
        if (!FHaveClassName) {
            FClassName = Value;
            FHaveClassName = true;
            return;
        }
        const int level = FOpen.empty() ? 0 : FOpen.back().Level + 1;
        FForm->ObjectHeader(level, FFlags, FChildPos, FClassName, Value);
        FFlags = {};
        FChildPos = 0;
        FHaveClassName = false;
        FOpen.push_back({TPart::Properties, level});
        return;
    }
    const TPart part = FOpen.back().Part;
    if (part != TPart::Properties && part != TPart::Item) Misplaced("a property name");
    const int level = FOpen.back().Level + 1;
    FForm->PropertyName(level, Value);
    FOpen.push_back({TPart::Value, level});
}

int TTextWriter::StartValue() {
    if (FOpen.empty()) Misplaced("a value");
    const TOpen open = FOpen.back();
    if (open.Part == TPart::Value) return open.Level;
    if (open.Part != TPart::List) Misplaced("a value");
    FForm->NewLine(open.Level + 1);
    return open.Level + 1;
}

void TTextWriter::EndValue() {
    if (FOpen.back().Part != TPart::Value) return;
    FOpen.pop_back();
    FForm->Append('\n');
}

void TTextWriter::EndList() {
    if (FOpen.empty() || FHaveClassName) Misplaced("the end of a list");
    TOpen& open = FOpen.back();
    switch (open.Part) {
    case TPart::List:
        FOpen.pop_back();
        FForm->Append(')');
        EndValue();
        return;
    case TPart::Collection:
        FOpen.pop_back();
        FForm->Append('>');
        EndValue();
        return;
    case TPart::Item:
        FForm->Indent(open.Level);
        FForm->Append("end");
        FOpen.pop_back();
        return;
    case TPart::Properties: open.Part = TPart::Children; return;
    case TPart::Children:
        FForm->ObjectEnd(open.Level);
        FOpen.pop_back();
        if (FOpen.empty()) {
            FDone = true;
            FStream.WriteBuffer(FText.data(), static_cast<Int64>(FText.size()));
        }
        return;
    case TPart::Header:
    case TPart::Value: break;
    }
    Misplaced("the end of a list");
}

void TTextWriter::WriteValue(TValueType Value) {
    switch (Value) {
    case vaNull:
        if (!FOpen.empty() && FOpen.back().Part == TPart::Value) WriteIdent("Null");
        else EndList();
        return;
    case vaList:
        if (!FOpen.empty() && FOpen.back().Part == TPart::Collection) {
            const int level = FOpen.back().Level + 1;
            FForm->NewLine(level);
            FForm->Append("item");
            if (FItemIndex) {
                FForm->Append(" [");
                FForm->Integer(*FItemIndex);
                FForm->Append(']');
                FItemIndex.reset();
            }
            FForm->Append('\n');
            FOpen.push_back({TPart::Item, level});
            return;
        }
        FOpen.push_back({TPart::List, StartValue()});
        FForm->Append('(');
        return;
    case vaCollection:
        FOpen.push_back({TPart::Collection, StartValue()});
        FForm->Append('<');
        return;
    case vaFalse: WriteIdent("False"); return;
    case vaTrue: WriteIdent("True"); return;
    case vaNil: WriteIdent("nil"); return;
    default: throw EWriteError("The value type " + ValueTypeName(Value) + " has no text form without its value");
    }
}

void TTextWriter::WriteInteger(Int64 Value) {
    if (!FOpen.empty() && FOpen.back().Part == TPart::Collection) {
        if (FItemIndex) Misplaced("a second index of a collection item");
        FItemIndex = Value;
        return;
    }
    StartValue();
    FForm->Integer(Value);
    EndValue();
}

void TTextWriter::WriteIdent(const String& Ident) {
    // The binary form has tags of their own for these words, which read back in this spelling.
    const char* spelled = SameText(Ident, "False") ? "False"
                          : SameText(Ident, "True") ? "True"
                          : SameText(Ident, "nil")  ? "nil"
                          : SameText(Ident, "Null") ? "Null"
                                                    : nullptr;
    if (!spelled) CheckShortString(Ident);
    StartValue();
    if (spelled) FForm->Append(spelled);
    else FForm->Ident(Ident);
    EndValue();
}

void TTextWriter::WriteString(const String& Value) {
    if (Value.size() > static_cast<size_t>(INT32_MAX))
        throw EWriteError("A string of " + IntToStr(static_cast<Int64>(Value.size())) + " bytes is too long to store");
    FForm->Str(Value, StartValue());
    EndValue();
}

void TTextWriter::WriteFloat(Extended Value) {
    StartValue();
    FForm->Float(Value);
    EndValue();
}

void TTextWriter::WriteSingle(Single Value) {
    StartValue();
    FForm->SingleFloat(Value);
    EndValue();
}

void TTextWriter::WriteDate(Double Value) {
    StartValue();
    FForm->DateFloat(Value);
    EndValue();
}

void TTextWriter::WriteCurrency(Currency Value) {
    StartValue();
    FForm->CurrencyScaled(Value.Scaled());
    EndValue();
}

void TTextWriter::WriteBinary(const std::vector<Byte>& Data) {
    if (Data.size() > static_cast<size_t>(INT32_MAX))
        throw EWriteError("Binary data of " + IntToStr(static_cast<Int64>(Data.size())) + " bytes is too long to store");
    FForm->Binary(Data, StartValue());
    EndValue();
}

void TTextWriter::WriteSet(const std::vector<String>& Names) {
    for (const String& name : Names) {
        if (name.empty()) throw EWriteError("A set element has no name");
        CheckShortString(name);
    }
    StartValue();
    FForm->SetOf(Names);
    EndValue();
}
