// UndoHistory: undo and redo of a design session, as snapshots of the form.
//
// Every command that changed the form leaves a step: the form as it stood before, in its
// canonical text (so every effect of the command, the side effects of property setters
// included, is undone with it), and the command that made the change. Undo
// hands back the step's form and keeps the present one for redo; a new change drops what could
// be redone. The history keeps at most Limit steps (100 unless set), the oldest going first;
// saving the form leaves it as it is, opening another form empties it.
#pragma once

#include "rtl/System.h"

#include <deque>
#include <optional>
#include <vector>

namespace QunlyxIde {

struct TFormSnapshot {
    String Text;
    String Command;  // what changed the form from this state to the next
};

class TUndoHistory {
public:
    static constexpr size_t DefaultLimit = 100;

    // The form before Command changed it.
    void Record(TFormSnapshot Before);
    // The state to go back to, given the present one (which redo will return to); nothing when
    // there is nothing to undo.
    std::optional<TFormSnapshot> Undo(TFormSnapshot Present);
    std::optional<TFormSnapshot> Redo(TFormSnapshot Present);
    void Clear();

    size_t UndoCount() const { return FUndo.size(); }
    size_t RedoCount() const { return FRedo.size(); }
    size_t Limit() const { return FLimit; }
    // At least 1; steps beyond it are dropped, the oldest first.
    void SetLimit(size_t Limit);

private:
    void Trim();

    std::deque<TFormSnapshot> FUndo;
    std::vector<TFormSnapshot> FRedo;
    size_t FLimit = DefaultLimit;
};

} // namespace QunlyxIde
