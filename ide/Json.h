// Json: the small JSON writer behind the host's --json output.
#pragma once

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

} // namespace QunlyxIde
