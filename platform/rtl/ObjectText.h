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

#include "rtl/Streams.h"

class EParserError : public Exception { public: using Exception::Exception; };

// Whether the stream at its position holds a binary form (it starts with "TPF0"); the position
// is left where it was.
bool IsBinaryForm(TStream& Stream);

void ObjectTextToBinary(TStream& Input, TStream& Output);
void ObjectBinaryToText(TStream& Input, TStream& Output);
// The same for a form held in memory.
std::vector<Byte> ObjectTextToBinary(const std::vector<Byte>& Text);
std::vector<Byte> ObjectBinaryToText(const std::vector<Byte>& Binary);

// What both directions say of a class name longer than MaxClassNameLength (Filer.h).
String TooLongClassName(const String& Name);
