#include "FormOutline.h"

#include <cstring>
#include <functional>

namespace QunlyxLsp {

bool IdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

namespace {

size_t SkipBlanks(const String& s, size_t at) {
    while (at < s.size() && (s[at] == ' ' || s[at] == '\t')) ++at;
    return at;
}

size_t IdentEnd(const String& s, size_t at, bool dotted = false) {
    while (at < s.size() && (IdentChar(s[at]) || (dotted && s[at] == '.'))) ++at;
    return at;
}

// How far a value that starts on a line leaves brackets open: ( and < and { count, those
// inside quoted strings do not.
int OpenBrackets(const String& s, size_t from) {
    int depth = 0;
    bool quoted = false;
    for (size_t i = from; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '\'') quoted = !quoted;
        else if (quoted) continue;
        else if (c == '(' || c == '<' || c == '{') ++depth;
        else if (c == ')' || c == '>' || c == '}') --depth;
    }
    return depth;
}

bool StartsWord(const String& s, size_t at, const char* word) {
    const size_t n = std::strlen(word);
    return s.size() >= at + n && SameText(s.substr(at, n), word) && (s.size() == at + n || !IdentChar(s[at + n]));
}

} // namespace

TFormOutline::TFormOutline(const TText& Text) {
    std::vector<TOutlineObject*> open;
    TOutlineProperty* continued = nullptr;  // a property whose value goes on
    int depth = 0;
    for (int n = 0; n < Text.LineCount(); ++n) {
        const String line = Text.Line(n);
        const size_t at = SkipBlanks(line, 0);
        if (continued) {
            depth += OpenBrackets(line, at);
            continued->EndLine = n;
            if (depth <= 0) continued = nullptr;
            continue;
        }
        if (at >= line.size()) continue;
        if (StartsWord(line, at, "object") || StartsWord(line, at, "inherited") || StartsWord(line, at, "inline")) {
            TOutlineObject object;
            object.Line = object.EndLine = n;
            size_t p = SkipBlanks(line, IdentEnd(line, at));
            const size_t first = p, firstEnd = IdentEnd(line, p);
            p = SkipBlanks(line, firstEnd);
            if (p < line.size() && line[p] == ':') {
                object.NameFrom = first;
                object.NameTo = firstEnd;
                object.ClassFrom = SkipBlanks(line, p + 1);
                object.ClassTo = IdentEnd(line, object.ClassFrom);
            } else {
                object.NameFrom = object.NameTo = first;
                object.ClassFrom = first;
                object.ClassTo = firstEnd;
            }
            object.Name = line.substr(object.NameFrom, object.NameTo - object.NameFrom);
            object.ClassName = line.substr(object.ClassFrom, object.ClassTo - object.ClassFrom);
            std::vector<TOutlineObject>& siblings = open.empty() ? FRoots : open.back()->Children;
            siblings.push_back(std::move(object));
            open.push_back(&siblings.back());
            continue;
        }
        if (StartsWord(line, at, "end")) {
            if (!open.empty()) {
                open.back()->EndLine = n;
                open.pop_back();
            }
            continue;
        }
        if (open.empty()) continue;
        const size_t nameEnd = IdentEnd(line, at, true);
        const size_t eq = SkipBlanks(line, nameEnd);
        if (nameEnd == at || eq >= line.size() || line[eq] != '=') continue;
        TOutlineProperty prop;
        prop.Name = line.substr(at, nameEnd - at);
        prop.Line = prop.EndLine = n;
        prop.NameFrom = at;
        prop.NameTo = nameEnd;
        prop.ValueFrom = SkipBlanks(line, eq + 1);
        prop.ValueTo = line.size();
        while (prop.ValueTo > prop.ValueFrom && (line[prop.ValueTo - 1] == ' ' || line[prop.ValueTo - 1] == '\t'))
            --prop.ValueTo;
        prop.Value = line.substr(prop.ValueFrom, prop.ValueTo - prop.ValueFrom);
        open.back()->Properties.push_back(std::move(prop));
        depth = OpenBrackets(line, open.back()->Properties.back().ValueFrom);
        // A string that goes on after a "+" goes on on the next line.
        const String& value = open.back()->Properties.back().Value;
        if (depth > 0 || (!value.empty() && value.back() == '+')) {
            continued = &open.back()->Properties.back();
            if (depth <= 0) depth = 1;
        }
    }
    for (TOutlineObject* object : open) object->EndLine = std::max(object->EndLine, Text.LineCount() - 1);
}

std::vector<const TOutlineObject*> TFormOutline::Objects() const {
    std::vector<const TOutlineObject*> all;
    std::function<void(const TOutlineObject&)> walk = [&](const TOutlineObject& o) {
        all.push_back(&o);
        for (const TOutlineObject& child : o.Children) walk(child);
    };
    for (const TOutlineObject& root : FRoots) walk(root);
    return all;
}

const TOutlineObject* TFormOutline::ObjectAt(int Line) const {
    const TOutlineObject* best = nullptr;
    for (const TOutlineObject* o : Objects())
        if (o->Line < Line && Line <= o->EndLine) best = o;  // a child comes after its parent
    return best;
}

const TOutlineObject* TFormOutline::ObjectOn(int Line) const {
    for (const TOutlineObject* o : Objects())
        if (o->Line == Line) return o;
    return nullptr;
}

std::pair<const TOutlineObject*, const TOutlineProperty*> TFormOutline::PropertyOn(int Line) const {
    for (const TOutlineObject* o : Objects())
        for (const TOutlineProperty& p : o->Properties)
            if (p.Line == Line) return {o, &p};
    return {nullptr, nullptr};
}

const TOutlineObject* TFormOutline::Find(const String& Name) const {
    for (const TOutlineObject* o : Objects())
        if (!o->Name.empty() && SameText(o->Name, Name)) return o;
    return nullptr;
}

} // namespace QunlyxLsp
