/*
 * Appends JSON to one growing string, kept on a single line, and works out the commas itself.
 * Keys, values and opening brackets first pass through Separate, which consults a stack holding
 * one flag per open container; closing brackets only pop that stack. Nesting is not checked, so
 * each End call needs its own Begin before it.
 */
#include "Json.h"

#include <cstdio>

namespace QunlyxIde {

String JsonQuote(const String& s) {
    String out = "\"";
    // Unsigned, because as a negative char a UTF-8 byte of 0x80 or more would pass the test below
    // 0x20 and be escaped.
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);  // UTF-8 passes through as it is
                }
        }
    }
    return out + "\"";
}

// In {"a": 1, "b": 2} key a clears the container's flag, value 1 only resets FAfterKey, and key b
// then gets the comma.
void TJsonWriter::Separate() {
    if (FAfterKey) {
        FAfterKey = false;
        return;
    }
    if (!FFirst.empty()) {
        if (!FFirst.back()) FText += ", ";
        FFirst.back() = false;
    }
}

TJsonWriter& TJsonWriter::BeginObject() {
    Separate();
    FText += "{";
    FFirst.push_back(true);
    return *this;
}

TJsonWriter& TJsonWriter::EndObject() {
    FText += "}";
    FFirst.pop_back();
    return *this;
}

TJsonWriter& TJsonWriter::BeginArray() {
    Separate();
    FText += "[";
    FFirst.push_back(true);
    return *this;
}

TJsonWriter& TJsonWriter::EndArray() {
    FText += "]";
    FFirst.pop_back();
    return *this;
}

TJsonWriter& TJsonWriter::Key(const String& name) {
    Separate();
    FText += JsonQuote(name) + ": ";
    FAfterKey = true;
    return *this;
}

TJsonWriter& TJsonWriter::Value(const String& s) {
    Separate();
    FText += JsonQuote(s);
    return *this;
}

TJsonWriter& TJsonWriter::Value(Int64 n) {
    Separate();
    FText += std::to_string(n);
    return *this;
}

TJsonWriter& TJsonWriter::Value(bool b) {
    Separate();
    FText += b ? "true" : "false";
    return *this;
}

TJsonWriter& TJsonWriter::Null() {
    Separate();
    FText += "null";
    return *this;
}

} // namespace QunlyxIde
