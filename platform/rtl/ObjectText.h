// ObjectText: the converters between a stored form's binary form (Filer.h) and its text form.
//
// The text form is the one the project keeps in its source tree (.dfm), LF line ends, two
// blanks of indentation per level:
//
//     object DesAboutForm: TDesAboutForm        (inherited / inline for those flags,
//       Caption = 'About QUNLYX'                 "object TClass" for an unnamed object,
//       Font.Style = [fsBold]                    " [n]" after the class for ffChildPos)
//       Color = clBtnFace
//       object Panel1: TPanel
//         ...
//       end
//     end
//
// Values, as the binary form has them:
//   integers in decimal, in the smallest tag that holds them; also read as $hex, whose digits
//     are the integer's 64 bits as the platform's parser takes them ($FFFFFFFFFFFFFFFF is -1),
//     and as -$hex down to -$8000000000000000;
//   floats in the class library's general form with '.' whatever the locale: the shortest
//     digits that read back to the same value, exponent form ("1.5E20", "2.5E-5") from an
//     exponent of 18 up or below -4; an integral vaExtended keeps a ".0" ("2.0") so that it
//     stays a float on the way back, where a bare "2" is an integer; vaSingle ends in "s",
//     vaDate in "d", and vaCurrency is the amount times 10000 followed by "c" ("125000c" is
//     12.5), as the class library writes them;
//   strings in single quotes, a quote doubled; a control character and every character beyond
//     ASCII as #code (its Unicode code point), so 'a'#13#10'b' and 'Copyright '#169' V'; a string
//     of more than 64 characters starts on a line of its own, and every 64 characters it goes
//     on on the next line after " +"; the text may use either form, and a '+' between strings;
//     characters beyond ASCII inside quotes are read as UTF-8, or as Windows-1252 where the
//     quoted bytes are no UTF-8;
//   identifiers bare (True, False, nil and Null take their own tags), sets as [a, b], binary
//     data as { hex } in lines of 32 bytes, lists as ( values ), collections as
//     < item ... end item [n] ... end >.
// A class name is at most MaxClassNameLength bytes (Filer.h), in either direction. Every
// finite float the binary form holds, subnormals included, is written as text that reads back
// to it. Text written from a binary form reads back to the same bytes, and a text reads to the bytes
// TWriter writes for the same values; strings come back in the tag TWriter gives them (vaString
// or vaLString when they are ASCII, vaWString otherwise) whatever tag they had.
//
// Bad text is an EParserError naming the line and column and what was expected; a bad binary
// form an EReadError (Filer.h).
#pragma once

#include "rtl/Filer.h"
#include "rtl/Streams.h"

#include <memory>
#include <optional>

class EParserError : public Exception { public: using Exception::Exception; };

// Whether the stream at its position holds a binary form (it starts with "TPF0"); the position
// is left where it was.
bool IsBinaryForm(TStream& Stream);

void ObjectTextToBinary(TStream& Input, TStream& Output);
void ObjectBinaryToText(TStream& Input, TStream& Output);
// The same for a form held in memory.
std::vector<Byte> ObjectTextToBinary(const std::vector<Byte>& Text);
std::vector<Byte> ObjectBinaryToText(const std::vector<Byte>& Binary);

// A TWriter that writes the text form itself: byte for byte the text ObjectBinaryToText makes of
// what TWriter stores for the same calls, without a binary form between, since a design session
// writes a form's text on every change. The text reaches the stream when the root object ends.
// What has no text form (see ObjectBinaryToText) is an EWriteError, as is a value where the
// stored form has none (a property name before an object's header, a value without a name, an
// end with nothing open), and what TWriter refuses (a name of more than 255 bytes, text that is
// no UTF-8).
class TTextWriter : public TWriter {
public:
    DECLARE_METACLASS(TTextWriter);

    explicit TTextWriter(TStream& Output);
    ~TTextWriter() override;

    // Room for a text of about that many bytes, such as the form's text before a change, so
    // that the text is built in one buffer.
    void Reserve(size_t Bytes) { FText.reserve(Bytes); }

    void WriteSignature() override;
    void WriteValue(TValueType Value) override;
    void WritePrefix(TFilerFlags Flags, Longint ChildPos) override;
    void WriteStr(const String& Value) override;
    void WriteInteger(Int64 Value) override;
    void WriteIdent(const String& Ident) override;
    void WriteString(const String& Value) override;
    void WriteFloat(Extended Value) override;
    void WriteSingle(Single Value) override;
    void WriteDate(Double Value) override;
    void WriteCurrency(Currency Value) override;
    void WriteBinary(const std::vector<Byte>& Data) override;
    void WriteSet(const std::vector<String>& Names) override;

private:
    struct TForm;
    // What the next call continues: an object's header, properties or children, a property's
    // value, a list, a collection or one of its items.
    enum class TPart { Header, Properties, Children, Value, List, Collection, Item };
    struct TOpen {
        TPart Part;
        int Level;
    };

    int StartValue();
    void EndValue();
    void EndList();
    [[noreturn]] void Misplaced(const char* What) const;

    String FText;
    std::unique_ptr<TForm> FForm;
    std::vector<TOpen> FOpen;
    bool FDone = false;
    // The header of the next object as it comes: flags, then class name, then name.
    TFilerFlags FFlags;
    Longint FChildPos = 0;
    String FClassName;
    bool FHaveClassName = false;
    // A collection item's index, written before the item's list.
    std::optional<Int64> FItemIndex;
};
