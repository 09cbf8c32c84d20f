// FormChange: what an edit in the designer changed, told from the form's text before and after,
// for the name of its undo step and for what to select once it is undone.
//
// The two texts are one form's canonical text; each object's properties are compared by name
// and written value (a value over several lines, a collection, binary data, as one). The name
// is the Edit menu's: "set Total.Value" for one property of one component, "set Width of 3
// components" for one property of several, "change Panel1" or "change 3 components" for more,
// "add Label1" or "delete 2 components" for an edit that adds or removes components (what else
// changed came with them: the tab order of the controls after a removed one). The components are
// those added or removed, or else those whose objects differ, as the texts name them, in the
// order met.
#pragma once

#include "rtl/System.h"

#include <vector>

namespace QunlyxIde {

// A step's name: the verb and the one component it changed, or how many ("move 3 components").
String StepName(const String& Verb, const std::vector<String>& Components);

struct TFormChange {
    String Name;                     // empty when the texts hold the same objects and values
    std::vector<String> Components;  // changed, or in one text only
};

TFormChange DescribeChange(const String& Before, const String& After);

} // namespace QunlyxIde
