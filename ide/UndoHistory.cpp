#include "UndoHistory.h"

#include "rtl/SysUtils.h"

#include <algorithm>
#include <string_view>

namespace QunlyxIde {

void TUndoHistory::StartFrom(const String& Present) {
    if (Present == FPresent) return;
    // The form changed past the history: the next steps each way go from this form instead.
    if (!FUndo.empty())
        FUndo.back().Change = TTextDelta::Between(Present, FUndo.back().Change.ApplyTo(FPresent));
    if (!FRedo.empty())
        FRedo.back().Change = TTextDelta::Between(Present, FRedo.back().Change.ApplyTo(FPresent));
    FPresent = Present;
}

void TUndoHistory::Record(const String& Before, const String& After, TUndoStep Step) {
    FRedo.clear();
    StartFrom(Before);
    FUndo.push_back({TTextDelta::Between(After, Before), std::move(Step)});
    FPresent = After;
    Trim();
}

std::optional<TUndoneStep> TUndoHistory::Undo(const String& Present) {
    if (FUndo.empty()) return std::nullopt;
    StartFrom(Present);
    TEntry back = std::move(FUndo.back());
    FUndo.pop_back();
    TUndoneStep state{back.Change.ApplyTo(FPresent), back.Step};
    // Redo goes forward by the same step that undo takes back.
    FRedo.push_back({back.Change.Inverse(), std::move(back.Step)});
    FPresent = state.Text;
    return state;
}

std::optional<TUndoneStep> TUndoHistory::Redo(const String& Present) {
    if (FRedo.empty()) return std::nullopt;
    StartFrom(Present);
    TEntry forward = std::move(FRedo.back());
    FRedo.pop_back();
    TUndoneStep state{forward.Change.ApplyTo(FPresent), forward.Step};
    FUndo.push_back({forward.Change.Inverse(), std::move(forward.Step)});
    FPresent = state.Text;
    Trim();
    return state;
}

void TUndoHistory::Clear() {
    FUndo.clear();
    FRedo.clear();
    FPresent.clear();
    FPresent.shrink_to_fit();
}

void TUndoHistory::SetLimit(size_t Limit) {
    if (Limit == 0) throw ERangeError("The undo history keeps at least one step, not 0");
    FLimit = Limit;
    Trim();
}

size_t TUndoHistory::StepsSize() const {
    size_t size = 0;
    for (const TEntry& e : FUndo) size += e.Change.Size();
    for (const TEntry& e : FRedo) size += e.Change.Size();
    return size;
}

void TUndoHistory::Trim() {
    while (FUndo.size() > FLimit) FUndo.pop_front();
}

namespace {

size_t Indent(std::string_view line) {
    const size_t first = line.find_first_not_of(' ');
    return first == std::string_view::npos ? line.size() : first;
}

// The name of the component a line such as "  object Total: TQUNCurrEdit" begins; empty for
// any other line, or for an object without a name.
std::string_view HeaderName(std::string_view line) {
    line.remove_prefix(Indent(line));
    for (const std::string_view keyword : {"object ", "inherited ", "inline "})
        if (line.starts_with(keyword)) {
            line.remove_prefix(keyword.size());
            const size_t colon = line.find(':');
            if (colon == std::string_view::npos) return {};
            std::string_view name = line.substr(0, colon);
            while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
            return name;
        }
    return {};
}

// The line that starts at the offset, without its line end.
std::string_view LineAt(std::string_view text, size_t offset) {
    const size_t end = text.find('\n', offset);
    std::string_view line = text.substr(offset, (end == std::string_view::npos ? text.size() : end) - offset);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// The component the line at the offset belongs to: the one it begins, else the nearest object
// before it that is indented less, as the writer indents what an object holds.
std::string_view OwnerAt(std::string_view text, size_t offset) {
    const std::string_view line = LineAt(text, offset);
    if (const std::string_view name = HeaderName(line); !name.empty()) return name;
    const std::string_view trimmed = line.substr(std::min(Indent(line), line.size()));
    if (trimmed.empty() || trimmed == "end") return {};
    const size_t indent = Indent(line);
    for (size_t start = offset; start > 0;) {
        // The line before ends with the line feed just before this one's start.
        const size_t feed = start - 1;
        const size_t earlier = feed == 0 ? std::string_view::npos : text.rfind('\n', feed - 1);
        start = earlier == std::string_view::npos ? 0 : earlier + 1;
        const std::string_view before = LineAt(text, start);
        if (Indent(before) >= indent) continue;
        if (const std::string_view name = HeaderName(before); !name.empty()) return name;
    }
    return {};
}

void AddOwners(std::string_view text, size_t offset, size_t length, std::vector<String>& names) {
    for (size_t at = offset; at < offset + length;) {
        const std::string_view owner = OwnerAt(text, at);
        if (!owner.empty() && std::find(names.begin(), names.end(), owner) == names.end()) names.emplace_back(owner);
        const size_t end = text.find('\n', at);
        if (end == std::string_view::npos) break;
        at = end + 1;
    }
}

} // namespace

std::vector<String> ChangedComponents(const String& From, const String& To, const TTextDelta& Change) {
    std::vector<String> names;
    for (const TLineRun& run : Change.Runs()) {
        AddOwners(From, run.FromOffset, run.Removed.size(), names);
        AddOwners(To, run.ToOffset, run.Inserted.size(), names);
    }
    return names;
}

namespace {

void AddHeaders(std::string_view lines, std::vector<String>& names) {
    for (size_t at = 0; at < lines.size();) {
        if (const std::string_view name = HeaderName(LineAt(lines, at)); !name.empty()) names.emplace_back(name);
        const size_t end = lines.find('\n', at);
        at = end == std::string_view::npos ? lines.size() : end + 1;
    }
}

} // namespace

std::vector<String> AddedComponents(const TTextDelta& Change) {
    std::vector<String> inserted, removed, added;
    for (const TLineRun& run : Change.Runs()) {
        AddHeaders(run.Inserted, inserted);
        AddHeaders(run.Removed, removed);
    }
    for (const String& name : inserted)
        if (std::find(removed.begin(), removed.end(), name) == removed.end() &&
            std::find(added.begin(), added.end(), name) == added.end())
            added.push_back(name);
    return added;
}

} // namespace QunlyxIde
