#include "Navigation.h"

#include "Diagnostics.h"

namespace QunlyxLsp {

namespace {

struct TReference {
    int Line;
    size_t From, To;
};

bool EventName(const String& name) {
    const size_t dot = name.rfind('.');
    const String last = dot == String::npos ? name : name.substr(dot + 1);
    return last.size() > 2 && last.rfind("On", 0) == 0 && std::isupper(static_cast<unsigned char>(last[2]));
}

// The reference a property's value makes, if its value is a name or a dotted name.
std::optional<TReference> ReferenceOf(const TOutlineProperty& p) {
    if (EventName(p.Name) || p.Value.empty() || !(std::isalpha(static_cast<unsigned char>(p.Value[0])) || p.Value[0] == '_'))
        return std::nullopt;
    size_t to = 0;
    while (to < p.Value.size() && IdentChar(p.Value[to])) ++to;
    for (size_t i = to; i < p.Value.size(); ++i)
        if (!IdentChar(p.Value[i]) && p.Value[i] != '.') return std::nullopt;
    return TReference{p.Line, p.ValueFrom, p.ValueFrom + to};
}

std::vector<TReference> References(const TFormOutline& outline, const String& name) {
    std::vector<TReference> found;
    for (const TOutlineObject* o : outline.Objects())
        for (const TOutlineProperty& p : o->Properties)
            if (const auto r = ReferenceOf(p); r && SameText(p.Value.substr(0, r->To - r->From), name)) found.push_back(*r);
    return found;
}

bool Within(size_t column, size_t from, size_t to) { return column >= from && column <= to && to > from; }

} // namespace

const TOutlineObject* ComponentAt(const TText& Text, const TFormOutline& Outline, TPosition Position) {
    const size_t column = Text.Offset(Position) - Text.Offset({Position.Line, 0});
    if (const TOutlineObject* o = Outline.ObjectOn(Position.Line); o && Within(column, o->NameFrom, o->NameTo)) return o;
    if (const auto [object, prop] = Outline.PropertyOn(Position.Line); prop)
        if (const auto r = ReferenceOf(*prop); r && Within(column, r->From, r->To))
            return Outline.Find(prop->Value.substr(0, r->To - r->From));
    return nullptr;
}

TJson Definition(const String& Uri, const TText& Text, const TFormOutline& Outline, TPosition Position) {
    const TOutlineObject* target = ComponentAt(Text, Outline, Position);
    if (!target) return nullptr;
    return {{"uri", Uri}, {"range", RangeJson(Text.Columns(target->Line, target->NameFrom, target->NameTo))}};
}

TJson Rename(const String& Uri, const TText& Text, const TFormOutline& Outline, TPosition Position, const String& NewName) {
    const TOutlineObject* target = ComponentAt(Text, Outline, Position);
    if (!target) throw TRenameError("There is no component name at line " + IntToStr(Position.Line + 1));
    if (!IsValidIdent(NewName)) throw TRenameError(QuotedStr(NewName) + " is not a valid component name");
    if (const TOutlineObject* other = Outline.Find(NewName); other && other != target)
        throw TRenameError("A component named " + other->Name + " already exists (line " + IntToStr(other->Line + 1) + ")");
    TJson edits = TJson::array();
    edits.push_back({{"range", RangeJson(Text.Columns(target->Line, target->NameFrom, target->NameTo))}, {"newText", NewName}});
    for (const TReference& r : References(Outline, target->Name))
        edits.push_back({{"range", RangeJson(Text.Columns(r.Line, r.From, r.To))}, {"newText", NewName}});
    return {{"changes", {{Uri, edits}}}};
}

} // namespace QunlyxLsp
