#include "Json.h"

#include <cstdio>

#include <unicode/utf8.h>

namespace QunlyxIde {

namespace {

const char* const ReplacementCharacter = "\xEF\xBF\xBD";

} // namespace

String JsonError(const Exception& e, int Line) {
    TJsonWriter w;
    w.BeginObject().Key("error").Value(e.Message()).Key("class").Value(e.ClassName());
    if (Line > 0) w.Key("line").Value(static_cast<Int64>(Line));
    return w.EndObject().Text() + "\n";
}

String JsonQuote(const String& s) {
    String out = "\"";
    const auto* bytes = reinterpret_cast<const uint8_t*>(s.data());
    const auto length = static_cast<int32_t>(s.size());
    for (int32_t i = 0; i < length;) {
        const int32_t at = i;
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) {
            // Each broken sequence is one replacement character, as ICU and the browsers count them.
            out += ReplacementCharacter;
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
                    out += buf;
                } else {
                    out.append(s, static_cast<size_t>(at), static_cast<size_t>(i - at));
                }
        }
    }
    return out + "\"";
}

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
