// Json: the host's one way to write JSON, nlohmann's JSON values in the host's layout.
//
// Every --json answer and every message of the language server is a nlohmann::ordered_json
// value (members stay in the order they were added: the order a reader of the answer expects)
// turned into text here. JSON text is UTF-8, so what the host writes is too, whatever it is
// handed: a byte that is no part of a UTF-8 character (a file name, a typed word or a message
// quoting one) is written as U+FFFD, the replacement character, as a terminal or an editor shows
// it. The text is one line: control characters are escaped (\n, \u0001, \u0000).
#pragma once

#include "rtl/SysUtils.h"
#include "rtl/System.h"

#include <nlohmann/json.hpp>

namespace QunlyxIde {

using TJson = nlohmann::ordered_json;

// The value on one line, with ", " between members and ": " after a key, as the host's answers
// have always been laid out (scripts and people read them); Compact leaves the blanks out, for
// the language server's messages.
String JsonText(const TJson& Value, bool Compact = false);

// s as a JSON string literal, quotes included.
String JsonQuote(const String& s);

// An error as one JSON object on one line, break included: {"error": MESSAGE, "class":
// "EConvertError"}, with "line": N for a script's line N (0: none).
String JsonError(const Exception& e, int Line = 0);

} // namespace QunlyxIde
