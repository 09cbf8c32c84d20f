#include "Json.h"

namespace QunlyxIde {

String JsonText(const TJson& Value, bool Compact) {
    const String text = Value.dump(-1, ' ', false, TJson::error_handler_t::replace);
    if (Compact) return text;
    // The library writes no blanks; outside string literals a comma or a colon is always a
    // separator, and inside them a quote is always escaped, so the layout needs only to know
    // whether it is inside a literal.
    String out;
    out.reserve(text.size() + text.size() / 4);
    bool inString = false, escaped = false;
    for (const char c : text) {
        out += c;
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == ',' || c == ':') {
            out += ' ';
        }
    }
    return out;
}

String JsonQuote(const String& s) { return JsonText(TJson(s)); }

String JsonError(const Exception& e, int Line) {
    TJson error = {{"error", e.Message()}, {"class", e.ClassName()}};
    if (Line > 0) error["line"] = Line;
    return JsonText(error) + "\n";
}

} // namespace QunlyxIde
