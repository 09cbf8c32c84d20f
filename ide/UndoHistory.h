// UndoHistory: undo and redo of a design session, as the changes to the form's text.
//
// Every command that changed the form leaves a step: the form as it stood before, in its
// canonical text (so every effect of the command, the side effects of property setters
// included, is undone with it), and what made the change. Undo hands back the step's form and
// keeps the present one for redo; a new change drops what could be redone. The history keeps at
// most Limit steps (100 unless set), the oldest going first; saving the form leaves it as it is,
// opening another form empties it.
//
// The history holds one whole text, the form where the steps start from, and for each step only
// the lines that step changed (TextDelta), so a hundred changes to a big form cost what they
// changed. A present or a state before that is not the text the steps start from (the form was
// changed past the history) is taken as it is: undo still hands back exactly the recorded form,
// and redo exactly the form undo left.
#pragma once

#include "TextDelta.h"
#include "rtl/System.h"

#include <deque>
#include <optional>
#include <vector>

namespace QunlyxIde {

// The form before a change, as the designer reports a gesture.
struct TFormSnapshot {
    String Text;
    String Command;  // what changed the form from this state to the next
};

struct TUndoStep {
    String Name;                     // "set Total.Value", "remove Panel1": what a menu says
    std::vector<String> Components;  // the components whose text it changed, as the form names them
    String Command;                  // the command line that made it
};

// A state of the form that undo or redo goes to, and the step it goes over.
struct TUndoneStep {
    String Text;
    TUndoStep Step;
};

class TUndoHistory {
public:
    static constexpr size_t DefaultLimit = 100;

    // Step changed the form from Before to After.
    void Record(const String& Before, const String& After, TUndoStep Step);
    // The state to go back to, given the present one (which redo will return to); nothing when
    // there is nothing to undo.
    std::optional<TUndoneStep> Undo(const String& Present);
    std::optional<TUndoneStep> Redo(const String& Present);
    // The step the next undo or redo goes over; nullptr when there is none.
    const TUndoStep* NextUndo() const { return FUndo.empty() ? nullptr : &FUndo.back().Step; }
    const TUndoStep* NextRedo() const { return FRedo.empty() ? nullptr : &FRedo.back().Step; }
    void Clear();

    size_t UndoCount() const { return FUndo.size(); }
    size_t RedoCount() const { return FRedo.size(); }
    size_t Limit() const { return FLimit; }
    // At least 1; steps beyond it are dropped, the oldest first.
    void SetLimit(size_t Limit);
    // The bytes of text the steps keep, besides the one whole form.
    size_t StepsSize() const;

private:
    struct TEntry {
        TTextDelta Change;  // from the text of the step after it (or the present) to this step's
        TUndoStep Step;
    };
    // Makes the steps start from Present.
    void StartFrom(const String& Present);
    void Trim();

    std::deque<TEntry> FUndo;
    std::vector<TEntry> FRedo;
    String FPresent;  // where the last undo step and the last redo step start from
    size_t FLimit = DefaultLimit;
};

// The components whose lines in the form text the change takes away (in From) or puts in (in
// To): the object a line is part of, or the one it begins; each once, in the order met.
std::vector<String> ChangedComponents(const String& From, const String& To, const TTextDelta& Change);
// The components whose objects the change puts in and takes none away of: the ones it adds (its
// inverse: the ones it removes).
std::vector<String> AddedComponents(const TTextDelta& Change);

} // namespace QunlyxIde
