// FormMerge: qunlyx-ide merge-driver BASE OURS THEIRS [PATH], git's three-way merge of a form
// file (%O %A %B %P), done on the component tree instead of on lines.
//
// Components are matched by their path (the inline frames that own them, then their name; the
// form itself is always the form), properties by name, each value as the binary form holds it.
// A change made on one side only is taken, also a move to another parent; the children of a
// parent keep the order of the side that reordered them, and what one side added goes after
// the sibling it follows there. Conflicts: one property changed to different values on both
// sides, a component removed on one side and changed on the other (also when it only lost a
// child or gained one there), two different components added under one name, and a component
// renamed on both sides to different names. A rename (a component gone and one of its class,
// parent and mostly its values come under a new name) is reported, so that a rename on one
// side and a change on the other shows as a conflict and never as two components.
//
// A clean merge is written to OURS in the canonical form (binary when OURS was binary), exit 0.
// With conflicts OURS becomes a text form that holds our values, with each conflict between
// "<<<<<<< ours", "=======" and ">>>>>>> theirs" lines, which the form reader refuses, so the
// file cannot be opened by accident; each conflict is also listed on standard error as
// "PATH, line N: what", and the exit code is 1. A file that cannot be read is an error (exit 1)
// and OURS is left as it was; so is a clean merge whose canonical form would not read back to
// the merged components (FormReadBack.h).
#pragma once

#include "Host.h"

namespace QunlyxIde {

struct TMergeConflict {
    int Line = 0;
    String Message;
};

struct TFormMerge {
    std::vector<Byte> Content;
    std::vector<TMergeConflict> Conflicts;
    std::vector<String> Notes;  // what was merged cleanly but a reader should know (renames)
};

// Classes are the classes the form may name, for the canonical form of a clean merge; Path
// names the file in errors.
TFormMerge MergeForms(const std::vector<Byte>& Base, const std::vector<Byte>& Ours, const std::vector<Byte>& Theirs,
                      const std::vector<TClass>& Classes, const String& Path);

int MergeDriverCommand(THost& Host, const std::vector<String>& Args, std::ostream& Out, std::ostream& Err);

} // namespace QunlyxIde
