#include "UndoHistory.h"

#include "rtl/SysUtils.h"

namespace QunlyxIde {

void TUndoHistory::Record(TFormSnapshot Before) {
    FUndo.push_back(std::move(Before));
    FRedo.clear();
    Trim();
}

std::optional<TFormSnapshot> TUndoHistory::Undo(TFormSnapshot Present) {
    if (FUndo.empty()) return std::nullopt;
    TFormSnapshot back = std::move(FUndo.back());
    FUndo.pop_back();
    // Redo goes forward by the same command that undo takes back.
    Present.Command = back.Command;
    FRedo.push_back(std::move(Present));
    return back;
}

std::optional<TFormSnapshot> TUndoHistory::Redo(TFormSnapshot Present) {
    if (FRedo.empty()) return std::nullopt;
    TFormSnapshot forward = std::move(FRedo.back());
    FRedo.pop_back();
    Present.Command = forward.Command;
    FUndo.push_back(std::move(Present));
    Trim();
    return forward;
}

void TUndoHistory::Clear() {
    FUndo.clear();
    FRedo.clear();
}

void TUndoHistory::SetLimit(size_t Limit) {
    if (Limit == 0) throw ERangeError("The undo history keeps at least one step, not 0");
    FLimit = Limit;
    Trim();
}

void TUndoHistory::Trim() {
    while (FUndo.size() > FLimit) FUndo.pop_front();
}

} // namespace QunlyxIde
