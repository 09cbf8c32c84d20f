// ValueItems: a value list's completion items as JSON text, kept from one request to the next.
//
// A property's value list can be long (419 time zones) and is the same list request after
// request; building its items as JSON values costs several allocations an item, many times what
// the editor's GetValues costs. So the items are written once per distinct list, through the
// host's JSON writer, and the text is reused while the editor hands the same list again (the
// editor is asked every time: a list that changed is written anew). An item's own edit range
// moves with the cursor: the text is kept in the parts between the ranges, and the range's text
// goes between them.
#pragma once

#include "Json.h"

#include <vector>

namespace QunlyxLsp {

using QunlyxIde::TJson;

class TValueItems {
public:
    // The JSON array of Values' items: quoted as a string property writes them with Quote; with
    // DefaultRange each item leaves its range to the list, otherwise each carries RangeText (a
    // range's JSON text) in its own edit.
    const String& Text(const std::vector<String>& Values, bool Quote, bool DefaultRange, const String& RangeText);

private:
    void Write();

    std::vector<String> FValues;
    bool FQuote = false, FDefaultRange = false, FWritten = false;
    std::vector<String> FParts;  // the text around each item's range, one more than the ranges
    String FText;                // the parts with the last range between them
};

// Object's JSON text with Text written as the value of its last member, which Object holds as
// null: a text written once (a list's items) goes into an answer without being read back.
String WithLastMember(const TJson& Object, const String& Text);

} // namespace QunlyxLsp
