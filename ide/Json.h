// Json: the small JSON writer behind the host's --json output.
//
// JSON text is UTF-8, so what the host writes is too, whatever it is handed: a byte that is no
// part of a UTF-8 character (a file name, a typed word or a message quoting one) is written as
// U+FFFD, the replacement character, as a terminal or an editor shows it. Control characters
// are escaped (\n, \u0001, \u0000).
#pragma once

#include "rtl/SysUtils.h"
#include "rtl/System.h"

#include <vector>

namespace QunlyxIde {

// A JSON text built piece by piece; the caller keeps the nesting right.
class TJsonWriter {
public:
    TJsonWriter& BeginObject();
    TJsonWriter& EndObject();
    TJsonWriter& BeginArray();
    TJsonWriter& EndArray();
    TJsonWriter& Key(const String& name);
    TJsonWriter& Value(const String& s);
    TJsonWriter& Value(const char* s) { return Value(String(s)); }
    TJsonWriter& Value(Int64 n);
    TJsonWriter& Value(bool b);
    TJsonWriter& Null();
    const String& Text() const { return FText; }

private:
    void Separate();
    String FText;
    std::vector<bool> FFirst;  // per open container: nothing written in it yet
    bool FAfterKey = false;
};

// s as a JSON string literal, quotes included.
String JsonQuote(const String& s);

// An error as one JSON object on one line, break included: {"error": MESSAGE, "class":
// "EConvertError"}, with "line": N for a script's line N (0: none).
String JsonError(const Exception& e, int Line = 0);


} // namespace QunlyxIde
