// The converters between the binary and the text form of a stored form.
#include "rtl/Filer.h"
#include "rtl/ObjectText.h"
#include "rtl/TextWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>

namespace {

std::vector<Byte> ToBinary(const String& text) {
    TMemoryStream in(std::vector<Byte>(text.begin(), text.end()));
    TMemoryStream out;
    ObjectTextToBinary(in, out);
    return out.Bytes();
}

String ToText(const std::vector<Byte>& binary) {
    TMemoryStream in(binary);
    TMemoryStream out;
    ObjectBinaryToText(in, out);
    return String(out.Bytes().begin(), out.Bytes().end());
}

std::vector<Byte> Bytes(std::initializer_list<int> bytes) { return std::vector<Byte>(bytes.begin(), bytes.end()); }

// Byte by byte: GCC 12 warns falsely on vector::insert of a one-byte vector at -O2.
std::vector<Byte> Join(std::vector<Byte> a, const std::vector<Byte>& b) {
    for (Byte x : b) a.push_back(x);
    return a;
}

std::vector<Byte> ShortStr(const String& s) {
    std::vector<Byte> b;
    b.push_back(static_cast<Byte>(s.size()));
    for (char c : s) b.push_back(static_cast<Byte>(c));
    return b;
}

// "TPF0", object A: B, the property P, then the value's bytes, and both list ends.
std::vector<Byte> FormWithValue(const std::vector<Byte>& value) {
    std::vector<Byte> b = Join(Join(Join(Bytes({'T', 'P', 'F', '0'}), ShortStr("B")), ShortStr("A")), ShortStr("P"));
    return Join(Join(b, value), Bytes({0, 0}));
}

// Every kind of value, laid out as the converter writes it.
const char* const EveryKind =
    "object Form1: TForm1\n"
    "  Int8 = -128\n"
    "  Int16 = 1000\n"
    "  Int32 = -100000\n"
    "  Int64 = 9223372036854775807\n"
    "  Ext = 1.5\n"
    "  Ext2 = 1.5E20\n"
    "  Ext3 = 2.5E-5\n"
    "  Ext4 = 2.0\n"
    "  Ext5 = -0.001\n"
    "  Ext6 = 1E18\n"
    "  Sgl = 0.1s\n"
    "  Cur = 125000c\n"
    "  Dat = 45000.25d\n"
    "  Str = 'It''s'#13#10'a '#169' \"test\"'#9\n"
    "  Empty = ''\n"
    "  Long = \n"
    "    'The quick brown fox jumps over the lazy dog, and then the quick ' +\n"
    "    'brown fox jumps again. And more.'\n"
    "  Ident = alClient\n"
    "  Dotted = Form2.Button1\n"
    "  T = True\n"
    "  F = False\n"
    "  N = nil\n"
    "  S = [fsBold, fsItalic]\n"
    "  E = []\n"
    "  Bin = {\n"
    "    000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F\n"
    "    2021}\n"
    "  NoBin = {}\n"
    "  L = (\n"
    "    'a'\n"
    "    1\n"
    "    (\n"
    "      2\n"
    "      3)\n"
    "    \n"
    "      'The quick brown fox jumps over the lazy dog, and then the quick ' +\n"
    "      'brown fox jumps again.')\n"
    "  EmptyList = ()\n"
    "  Items = <\n"
    "    item\n"
    "      Caption = 'one'\n"
    "    end\n"
    "    item [3]\n"
    "      Width = 5\n"
    "    end\n"
    "    item\n"
    "    end>\n"
    "  NoItems = <>\n"
    "  Emoji = #128512\n"
    "  object Panel1: TPanel\n"
    "    inherited Inner: TPanel [2]\n"
    "    end\n"
    "    inline Frame: TFrame1\n"
    "      Tag = 1\n"
    "    end\n"
    "  end\n"
    "  object TTimer\n"
    "  end\n"
    "end\n";

TEST(ObjectText, TextRoundTripsByteForByte) {
    const std::vector<Byte> binary = ToBinary(EveryKind);
    EXPECT_EQ(ToText(binary), EveryKind);
    EXPECT_EQ(ToBinary(ToText(binary)), binary);
}

TEST(ObjectText, ValuesAreEncodedAsTheClassLibraryEncodesThem) {
    const String longText(300, 'x');
    const struct {
        String text;
        std::vector<Byte> bytes;
    } cases[] = {
        {"0", Bytes({vaInt8, 0})},
        {"-128", Bytes({vaInt8, 0x80})},
        {"127", Bytes({vaInt8, 0x7F})},
        {"128", Bytes({vaInt16, 0x80, 0})},
        {"$FF", Bytes({vaInt16, 0xFF, 0})},
        {"-32769", Bytes({vaInt32, 0xFF, 0x7F, 0xFF, 0xFF})},
        {"2147483648", Bytes({vaInt64, 0, 0, 0, 0x80, 0, 0, 0, 0})},
        {"-$8000000000000000", Bytes({vaInt64, 0, 0, 0, 0, 0, 0, 0, 0x80})},
        {"-$7F", Bytes({vaInt8, 0x81})},
        // Hex digits are the 64 bits of the integer, as the platform's parser takes them.
        {"$FFFFFFFFFFFFFFFF", Bytes({vaInt8, 0xFF})},
        {"$8000000000000000", Bytes({vaInt64, 0, 0, 0, 0, 0, 0, 0, 0x80})},
        {"1.5", Bytes({vaExtended, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x3F})},
        {"-2.0", Bytes({vaExtended, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0xC0})},
        {"1.5s", Bytes({vaSingle, 0, 0, 0xC0, 0x3F})},
        {"2.5d", Bytes({vaDate, 0, 0, 0, 0, 0, 0, 0x04, 0x40})},
        {"125000c", Bytes({vaCurrency, 0x48, 0xE8, 0x01, 0, 0, 0, 0, 0})},
        {"'ab'", Bytes({vaString, 2, 'a', 'b'})},
        {"'it''s'", Bytes({vaString, 4, 'i', 't', '\'', 's'})},
        {"'it'#39's'", Bytes({vaString, 4, 'i', 't', '\'', 's'})},
        {"'a'#13#10'b'", Bytes({vaString, 4, 'a', 13, 10, 'b'})},
        {"#169", Bytes({vaWString, 1, 0, 0, 0, 0xA9, 0})},
        {"#$A9", Bytes({vaWString, 1, 0, 0, 0, 0xA9, 0})},
        {"'\xC2\xA9'", Bytes({vaWString, 1, 0, 0, 0, 0xA9, 0})},
        {"'\xA9'", Bytes({vaWString, 1, 0, 0, 0, 0xA9, 0})},  // the platform's text in Windows-1252
        {"'\x80'#8364", Bytes({vaWString, 2, 0, 0, 0, 0xAC, 0x20, 0xAC, 0x20})},
        {"#55357#56832", Bytes({vaWString, 2, 0, 0, 0, 0x3D, 0xD8, 0x00, 0xDE})},
        {"'a' +\n 'b'", Bytes({vaString, 2, 'a', 'b'})},
        {"''", Bytes({vaString, 0})},
        {"'" + longText + "'", Join(Bytes({vaLString, 0x2C, 0x01, 0, 0}), std::vector<Byte>(300, 'x'))},
        {"alClient", Join(Bytes({vaIdent}), ShortStr("alClient"))},
        {"Form2.Button1", Join(Bytes({vaIdent}), ShortStr("Form2.Button1"))},
        {"False", Bytes({vaFalse})},
        {"true", Bytes({vaTrue})},
        {"nil", Bytes({vaNil})},
        {"[fsBold, fsItalic]", Join(Join(Bytes({vaSet}), Join(ShortStr("fsBold"), ShortStr("fsItalic"))), Bytes({0}))},
        {"[]", Bytes({vaSet, 0})},
        {"{0a FF}", Bytes({vaBinary, 2, 0, 0, 0, 0x0A, 0xFF})},
        {"(1 'x')", Bytes({vaList, vaInt8, 1, vaString, 1, 'x', vaNull})},
        {"<item Tag = 1 end>", Join(Join(Bytes({vaCollection, vaList}), ShortStr("Tag")), Bytes({vaInt8, 1, 0, 0}))},
        {"<item [2] end>", Bytes({vaCollection, vaInt8, 2, vaList, vaNull, vaNull})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ToBinary("object A: B\n  P = " + c.text + "\nend\n"), FormWithValue(c.bytes));
    }
}

TEST(ObjectText, ObjectFlagsAreAPrefix) {
    const std::vector<Byte> expected = Join(Join(Join(Bytes({'T', 'P', 'F', '0', 0xF3, vaInt8, 3}), ShortStr("TB")),
                                                 ShortStr("A")),
                                            Bytes({0, 0}));
    EXPECT_EQ(ToBinary("inherited A: TB [3]\nend\n"), expected);
    EXPECT_EQ(ToBinary("object TB\nend"), Join(Join(Bytes({'T', 'P', 'F', '0'}), ShortStr("TB")), Bytes({0, 0, 0})));
}

TEST(ObjectText, WideAndUtf8StringsBecomeText) {
    // vaWString holds UTF-16LE: "é" and a character beyond the BMP as a surrogate pair.
    const std::vector<Byte> wide = FormWithValue(Bytes({vaWString, 3, 0, 0, 0, 0xE9, 0, 0x3D, 0xD8, 0x00, 0xDE}));
    EXPECT_EQ(ToText(wide), "object A: B\n  P = #233#128512\nend\n");
    const std::vector<Byte> utf8 = FormWithValue(Bytes({vaUTF8String, 2, 0, 0, 0, 0xC3, 0xA9}));
    EXPECT_EQ(ToText(utf8), "object A: B\n  P = #233\nend\n");
}

TEST(ObjectText, BadTextNamesLineColumnAndWhatWasExpected) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"objekt A: B\nend\n", "Line 1, column 1: expected 'object', 'inherited' or 'inline' but found 'objekt'"},
        {"object A: B\n  P 1\nend\n", "Line 2, column 5: expected '=' but found '1'"},
        {"object A: B\n  P = \nend\n", "Line 3, column 1: expected a value but found 'end'"},
        {"object A: B\n  P = 'abc\nend\n", "Line 2, column 7: unterminated string"},
        {"object A: B\n  P = [a, ]\nend\n", "Line 2, column 11: expected a set element but found ']'"},
        {"object A: B\n  P = {0A1}\nend\n", "Line 2, column 7: binary data with an odd number of hexadecimal digits"},
        {"object A: B\n  P = {0G}\nend\n", "Line 2, column 9: expected a hexadecimal digit but found 'G'"},
        {"object A: B\n  P = 99999999999999999999\nend\n", "Line 2, column 7: integer '99999999999999999999' is out of range"},
        {"object A: B\n  P = 1E5000\nend\n", "Line 2, column 7: float '1E5000' is out of range"},
        {"object A: B\n  P = 12ab\nend\n", "Line 2, column 7: invalid number '12a'"},
        {"object A: B\n  P = #1114112\nend\n", "Line 2, column 7: invalid character code '#1114112'"},
        {"object A: B\n  P = #56832\nend\n", "Line 2, column 7: #56832 is half a character"},
        {"object A: B\n  P = 'a' + 1\nend\n", "Line 2, column 13: expected a string but found '1'"},
        {"object A: B\n  P = <item X = 1>\nend\n", "Line 2, column 18: expected a property name or 'end' but found '>'"},
        {"object A: B\n  P = 1\n", "Line 3, column 1: expected a property name or 'end' but found the end of the text"},
        {"object A: B\nend\nend\n", "Line 3, column 1: expected the end of the text but found 'end'"},
        {"object A: B\n  P = -$8000000000000001\nend\n", "Line 2, column 7: integer '-$8000000000000001' is out of range"},
        {"object A: B\n  P = -$FFFFFFFFFFFFFFFF\nend\n", "Line 2, column 7: integer '-$FFFFFFFFFFFFFFFF' is out of range"},
        {"object A: B\n  P = 1E-5000\nend\n", "Line 2, column 7: float '1E-5000' is out of range"},
        {"object A: B\n  P = 1E-50s\nend\n", "Line 2, column 7: float '1E-50' is out of range"},
        {"object A: B\n  Items.Strings = (\n    'a'\n    Null)\nend\n",
         "Line 4, column 5: Null cannot be an element of a list: the binary form would read it as the list's end"},
        {"object A: B\n  P = (1 (null) 2)\nend\n",
         "Line 2, column 11: Null cannot be an element of a list: the binary form would read it as the list's end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ToBinary(c.text);
            ADD_FAILURE() << "no exception";
        } catch (const EParserError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

// A merge left unresolved is said to be one, at its first marker line, whatever the parser
// found there; a marker-like text that is no marker line is an ordinary error.
TEST(ObjectText, AnUnresolvedMergeConflictIsSaidToBeOne) {
    const String conflict = "; resolve it and remove the marker lines";
    const struct {
        String text;
        String message;
    } cases[] = {
        {"object A: B\n<<<<<<< ours\n  P = 1\n=======\n  P = 2\n>>>>>>> theirs\nend\n",
         "Line 2: the file holds an unresolved merge conflict (a '<<<<<<<' line)" + conflict},
        // diff3's base section; git's labels; CRLF line ends; a marker at the very end.
        {"object A: B\n  P = 1\n||||||| base\n  P = 0\n=======\nend\n",
         "Line 3: the file holds an unresolved merge conflict (a '|||||||' line)" + conflict},
        {"object A: B\r\n  P = 1\r\n=======\r\n  P = 2\r\nend\r\n",
         "Line 3: the file holds an unresolved merge conflict (a '=======' line)" + conflict},
        {"object A: B\nend\n>>>>>>>", "Line 3: the file holds an unresolved merge conflict (a '>>>>>>>' line)" + conflict},
        // Inside binary data, where the scanner sees a digit that is not one.
        {"object A: B\n  P = {\n    0A\n<<<<<<< HEAD\n    0B}\nend\n",
         "Line 4: the file holds an unresolved merge conflict (a '<<<<<<<' line)" + conflict},
        // An error before the conflict is that error.
        {"object A: B\n  P 1\n<<<<<<< ours\nend\n", "Line 2, column 5: expected '=' but found '1'"},
        // Indented, or eight long: no marker git writes.
        {"object A: B\n  <<<<<<< ours\nend\n", "Line 2, column 3: expected a property name or 'end' but found '<'"},
        {"object A: B\n========\nend\n", "Line 2, column 1: expected a property name or 'end' but found '='"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ToBinary(c.text);
            ADD_FAILURE() << "no exception";
        } catch (const EParserError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

// Its length byte would stand where the flags byte goes, so the form could not be read back.
TEST(ObjectText, AClassNameTheBinaryFormCannotHoldIsRefusedBothWays) {
    const String longest(239, 'T'), tooLong(240, 'T');
    EXPECT_EQ(ToText(ToBinary("object A: " + longest + "\nend\n")), "object A: " + longest + "\nend\n");
    const String message = "the class name '" + tooLong.substr(0, 40) + "...' is longer than the 239 bytes that a binary form holds";
    const struct {
        String text;
        const char* where;
    } texts[] = {{"object A: " + tooLong + "\nend\n", "Line 1, column 11: "},
                 {"object A: B\n  object " + tooLong + "\n  end\nend\n", "Line 2, column 10: "},
                 {"inherited " + tooLong + " [1]\nend\n", "Line 1, column 11: "}};
    for (const auto& c : texts) {
        SCOPED_TRACE(c.where);
        try {
            ToBinary(c.text);
            ADD_FAILURE() << "no exception";
        } catch (const EParserError& e) {
            EXPECT_EQ(e.Message(), c.where + message);
        }
    }
    // After a flags byte the name is readable, but its text would make a form that cannot be saved.
    const std::vector<Byte> flagged = Join(Join(Join(Bytes({'T', 'P', 'F', '0', 0xF1}), ShortStr(tooLong)), ShortStr("A")), Bytes({0, 0}));
    try {
        ToText(flagged);
        ADD_FAILURE() << "no exception";
    } catch (const EReadError& e) {
        EXPECT_NE(e.Message().find(message), String::npos) << e.Message();
    }
}

// The reader takes any finite float of each width, subnormals too; their text must read back.
TEST(ObjectText, SubnormalFloatsRoundTripThroughText) {
    const struct {
        const char* what;
        std::vector<Byte> value;
    } cases[] = {
        {"the least Extended", Bytes({vaExtended, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"the greatest subnormal Extended", Bytes({vaExtended, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0})},
        {"a negative subnormal Extended", Bytes({vaExtended, 0, 0, 0, 0, 0, 0, 0x30, 0x12, 0, 0x80})},
        {"the least Single", Bytes({vaSingle, 1, 0, 0, 0})},
        {"the least Double as a date", Bytes({vaDate, 1, 0, 0, 0, 0, 0, 0, 0})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Byte> form = FormWithValue(c.value);
        EXPECT_EQ(ToBinary(ToText(form)), form) << ToText(form);
    }
    EXPECT_EQ(ToText(ToBinary("object A: B\n  P = 1.5E-4950\nend\n")), "object A: B\n  P = 1.5E-4950\nend\n");
}

// What the form fuzzer found: the Null inside the list was written as the list's end, so the
// binary form ended the form's properties there and C came after the end of the form, where the
// reader never looked. The text is refused where the Null is; Null as a value of its own stays.
TEST(ObjectText, NullInsideAListIsRefusedWhereItStandsAndLosesNoComponent) {
    const String found = "object F: TForm\nS = (Null)\nobject C: TX\nend\nend\n";
    try {
        ToBinary(found);
        ADD_FAILURE() << "no exception";
    } catch (const EParserError& e) {
        EXPECT_EQ(e.Message(), "Line 2, column 6: Null cannot be an element of a list: the binary form would read it as the list's end");
    }
    const String alone = "object F: TForm\n  S = Null\n  object C: TX\n  end\nend\n";
    EXPECT_EQ(ToText(ToBinary(alone)), alone);
}

// A binary form is one object; anything after it is a form whose lists ended too early, and
// reading only up to there would silently drop the rest.
TEST(ObjectText, BytesAfterTheRootObjectAreARefusedBinaryForm) {
    const std::vector<Byte> form = FormWithValue(Bytes({vaInt8, 1}));
    const struct {
        std::vector<Byte> bytes;
        const char* message;
    } cases[] = {
        {Join(form, Bytes({0})), "1 byte after the end of the form (at offset 14)"},
        {Join(form, Join(Join(ShortStr("TX"), ShortStr("C")), Bytes({0, 0, 0}))),
         "8 bytes after the end of the form (at offset 14)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            ToText(c.bytes);
            ADD_FAILURE() << "no exception";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

TEST(ObjectText, BadBinaryIsAReadError) {
    const struct {
        std::vector<Byte> bytes;
        const char* message;
    } cases[] = {
        {FormWithValue(Bytes({vaUTF8String, 1, 0, 0, 0, 0xFF})), "The UTF-8 string '\xFF' is not valid UTF-8"},
        {FormWithValue(Bytes({99})), "Invalid value type 99 (at offset 10)"},
        {FormWithValue(Bytes({vaLString, 0xFF, 0xFF, 0xFF, 0x7F})), "Length 2147483647 runs past the end of the stream"},
        {FormWithValue(Bytes({vaWString, 1, 0, 0, 0, 0x00, 0xD8})), "The wide string holds a lone surrogate 55296"},
        {FormWithValue(Bytes({vaIdent, 2, '1', 'x'})), "'1x' is not a valid identifier"},
        // Words the text reads as the start or end of an object, never as a name or a value.
        {Join(Join(Bytes({'T', 'P', 'F', '0', 1, 'B', 1, 'A'}), ShortStr("END")), Bytes({vaInt8, 1, 0, 0})),
         "The property name 'END' cannot be written as text"},
        {Join(Join(Bytes({'T', 'P', 'F', '0', 1, 'B', 1, 'A'}), ShortStr("Inline.Caption")), Bytes({vaInt8, 1, 0, 0})),
         "The property name 'Inline.Caption' cannot be written as text"},
        {FormWithValue(Bytes({vaIdent, 6, 'O', 'b', 'j', 'e', 'c', 't'})), "The identifier 'Object' cannot be written as text"},
        {Bytes({'T', 'P', 'F'}), "Invalid stream format: expected the signature 'TPF0', found 'TPF'"},
        {Bytes({'T', 'P', 'F', '0', 1, 'B', 1}), "The stream ends unexpectedly (at offset 7)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            ToText(c.bytes);
            ADD_FAILURE() << "no exception";
        } catch (const EReadError& e) {
            EXPECT_NE(e.Message().find(c.message), String::npos) << e.Message();
        }
    }
}

TEST(ObjectText, IsBinaryFormLooksAtTheSignatureOnly) {
    TMemoryStream binary(Bytes({'x', 'T', 'P', 'F', '0'}));
    binary.SetPosition(1);
    EXPECT_TRUE(IsBinaryForm(binary));
    EXPECT_EQ(binary.Position(), 1);
    TMemoryStream text(Bytes({'o', 'b', 'j', 'e', 'c', 't'}));
    EXPECT_FALSE(IsBinaryForm(text));
    TMemoryStream shortStream(Bytes({'T', 'P'}));
    EXPECT_FALSE(IsBinaryForm(shortStream));
}

} // namespace

namespace {

TEST(ObjectText, CutOrDamagedBinaryIsAnErrorNotACrash) {
    const std::vector<Byte> binary = ToBinary(EveryKind);
    for (size_t length = 0; length < binary.size(); ++length) {
        SCOPED_TRACE(length);
        EXPECT_THROW(ToText(std::vector<Byte>(binary.begin(), binary.begin() + static_cast<long>(length))), EReadError);
    }
    std::vector<Byte> deep = Bytes({'T', 'P', 'F', '0', 1, 'B', 0, 1, 'P'});
    deep.resize(deep.size() + 100000, vaList);
    EXPECT_THROW(ToText(deep), EReadError);
    const String deepText = "object A: B\n  P = " + String(100000, '(') + "\nend\n";
    EXPECT_THROW(ToBinary(deepText), EParserError);
}

} // namespace

// The writer of the text form against the converter: the binary form's values played into a
// TTextWriter one call at a time, as TWriter would get them, give the converter's text.
namespace {

void PlayValue(TReader& reader, TWriter& writer);

void PlayProperties(TReader& reader, TWriter& writer) {
    while (!reader.EndOfList()) {
        writer.WriteStr(reader.ReadStr());
        PlayValue(reader, writer);
    }
    reader.ReadListEnd();
    writer.WriteListEnd();
}

void PlayValue(TReader& reader, TWriter& writer) {
    switch (reader.NextValue()) {
    case vaList:
        reader.ReadValue();
        writer.WriteListBegin();
        while (!reader.EndOfList()) PlayValue(reader, writer);
        reader.ReadListEnd();
        writer.WriteListEnd();
        return;
    case vaInt8:
    case vaInt16:
    case vaInt32:
    case vaInt64: writer.WriteInteger(reader.ReadInteger()); return;
    case vaExtended: writer.WriteFloat(reader.ReadFloat()); return;
    case vaSingle: writer.WriteSingle(reader.ReadSingle()); return;
    case vaDate: writer.WriteDate(reader.ReadDate()); return;
    case vaCurrency: writer.WriteCurrency(reader.ReadCurrency()); return;
    case vaString:
    case vaLString:
    case vaUTF8String:
    case vaWString: writer.WriteString(reader.ReadString()); return;
    case vaFalse:
    case vaTrue: writer.WriteBoolean(reader.ReadBoolean()); return;
    case vaIdent:
    case vaNil:
    case vaNull: writer.WriteIdent(reader.ReadIdent()); return;
    case vaBinary: writer.WriteBinary(reader.ReadBinary()); return;
    case vaSet: writer.WriteSet(reader.ReadSet()); return;
    case vaCollection:
        reader.ReadValue();
        writer.WriteValue(vaCollection);
        while (!reader.EndOfList()) {
            const TValueType next = reader.NextValue();
            if (next == vaInt8 || next == vaInt16 || next == vaInt32 || next == vaInt64)
                writer.WriteInteger(reader.ReadInteger());
            reader.ReadListBegin();
            writer.WriteListBegin();
            PlayProperties(reader, writer);
        }
        reader.ReadListEnd();
        writer.WriteListEnd();
        return;
    default: FAIL() << "a value type the form's reader does not give";
    }
}

void PlayObject(TReader& reader, TWriter& writer) {
    TFilerFlags flags;
    Longint childPos = 0;
    reader.ReadPrefix(flags, childPos);
    writer.WritePrefix(flags, childPos);
    writer.WriteStr(reader.ReadStr());
    writer.WriteStr(reader.ReadStr());
    PlayProperties(reader, writer);
    while (!reader.EndOfList()) PlayObject(reader, writer);
    reader.ReadListEnd();
    writer.WriteListEnd();
}

String Played(const std::vector<Byte>& binary) {
    TMemoryStream in(binary);
    TReader reader(in);
    TMemoryStream out;
    TTextWriter writer(out);
    reader.ReadSignature();
    writer.WriteSignature();
    PlayObject(reader, writer);
    return String(out.Bytes().begin(), out.Bytes().end());
}

String FileText(const String& path) {
    TMemoryStream file;
    file.LoadFromFile(path);
    return String(file.Bytes().begin(), file.Bytes().end());
}

} // namespace

TEST(TextWriter, WritesTheConvertersTextOfEveryKindOfValueAndEveryStoredForm) {
    std::vector<String> texts = {
        EveryKind,
        "object A: B\n  P = 1.5E-4950\n  Q = -2.0\n  R = 123456789012345678.0\n  S = 0.0001\n"
        "  T = 3.4028234663852886E38s\n  U = 45000.5d\n  V = -922337203685477.5807c\n  W = 1c\nend\n",
        "object A: B\n  P = '" + String(140, '\'') + "'\nend\n",
        "object A: B\n  P = #0#1'a'#127#128#255#65533#1114111\nend\n",
    };
    const String source = QUNLYX_SOURCE_DIR;
    for (const char* form : {"/examples/Demo.dfm", "/examples/Readings.dfm", "/design/QUNLYXDesignAbout.dfm",
                             "/runtime/QUNLYXCalcForm.dfm", "/tests/e2e/de/QUNLYXDesignAbout.dfm",
                             "/fuzz/corpus/form_text/about.dfm", "/fuzz/corpus/form_text/calc.dfm",
                             "/fuzz/corpus/form_text/demo.dfm"})
        texts.push_back(FileText(source + form));
    std::vector<std::vector<Byte>> binaries;
    for (const String& text : texts) binaries.push_back(ToBinary(text));
    for (const char* form : {"/fuzz/corpus/form_binary/about.bin", "/fuzz/corpus/form_binary/calc.bin"}) {
        const String bytes = FileText(source + form);
        binaries.emplace_back(bytes.begin(), bytes.end());
    }
    // A string of every character kind at every place a line of 64 may break it.
    String mixed;
    for (int i = 0; i < 200; ++i) mixed += i % 7 == 0 ? "\xC3\xA9" : i % 5 == 0 ? "'" : i % 11 == 0 ? "\t" : "a";
    TMemoryStream wide;
    TWriter binaryWriter(wide);
    binaryWriter.WriteSignature();
    binaryWriter.WriteStr("B");
    binaryWriter.WriteStr("A");
    binaryWriter.WriteStr("P");
    binaryWriter.WriteString(mixed);
    binaryWriter.WriteStr("Q");
    binaryWriter.WriteBinary(std::vector<Byte>(100, 0xA5));
    binaryWriter.WriteListEnd();
    binaryWriter.WriteListEnd();
    binaries.push_back(wide.Bytes());
    for (const std::vector<Byte>& binary : binaries) {
        const String expected = ToText(binary);
        SCOPED_TRACE(expected.substr(0, 200));
        EXPECT_EQ(Played(binary), expected);
    }
}

TEST(TextWriter, RefusesWhatTheBinaryWriterRefusesAndWhatHasNoTextForm) {
    const struct {
        const char* what;
        std::function<void(TWriter&)> write;
    } cases[] = {
        {"text that is no UTF-8", [](TWriter& w) { w.WriteString("a\xFF"); }},
        {"a name of 256 bytes", [](TWriter& w) { w.WriteIdent(String(256, 'a')); }},
        {"a set element without a name", [](TWriter& w) { w.WriteSet({"a", ""}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool text : {false, true}) {
            TMemoryStream out;
            std::unique_ptr<TWriter> writer = text ? std::make_unique<TTextWriter>(out) : std::make_unique<TWriter>(out);
            writer->WriteSignature();
            writer->WriteStr("B");
            writer->WriteStr("A");
            writer->WriteStr("P");
            EXPECT_THROW(c.write(*writer), EWriteError);
        }
    }
    // A value is a property's or a list's; the text has no place for one anywhere else, nor for
    // a float that is not finite, and nothing reaches the stream of a form left unfinished.
    TMemoryStream out;
    TTextWriter writer(out);
    writer.WriteStr("B");
    writer.WriteStr("A");
    EXPECT_THROW(writer.WriteInteger(1), EWriteError);
    writer.WriteStr("P");
    EXPECT_THROW(writer.WriteFloat(std::numeric_limits<Extended>::infinity()), EWriteError);
    EXPECT_THROW(writer.WriteValue(vaInt8), EWriteError);
    EXPECT_EQ(out.Size(), 0);
}
