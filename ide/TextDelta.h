// TextDelta: the lines one text changes of another, so that a change to a big form is kept in the
// memory of what it changed, not of the form.
//
// A line is what ends with a line feed (the last one may lack it). The delta lists the runs of
// lines that differ, each with the lines it takes away and the lines it puts in their place, found
// by the shortest edit script (Myers' algorithm) between the lines the two texts do not share at
// their start and end. Past MaxEdits lines added or taken away, the middle is kept as one run:
// a change that big costs its size whichever way it is kept. As each run keeps both sides, the
// delta turns round without the texts, and applying it checks that the text is the one it was made
// against.
#pragma once

#include "rtl/System.h"

#include <vector>

namespace QunlyxIde {

struct TLineRun {
    size_t FromLine = 0, ToLine = 0;      // where it starts in either text, counting from 0
    size_t FromOffset = 0, ToOffset = 0;  // the same, in bytes
    size_t RemovedLines = 0, InsertedLines = 0;
    String Removed, Inserted;  // the lines themselves, with their line feeds
};

class TTextDelta {
public:
    static constexpr size_t MaxEdits = 1000;

    // What turns From into To; empty when they are equal.
    static TTextDelta Between(const String& From, const String& To);
    // To, given From; an EInvalidOperation when From is not the text the delta was made from.
    String ApplyTo(const String& From) const;
    // What turns To back into From.
    TTextDelta Inverse() const;
    bool Empty() const { return FRuns.empty(); }
    const std::vector<TLineRun>& Runs() const { return FRuns; }
    // The bytes it keeps of the texts.
    size_t Size() const;

private:
    std::vector<TLineRun> FRuns;
    size_t FFromSize = 0, FToSize = 0;  // the texts' lengths, which a text applied to must have
};

} // namespace QunlyxIde
