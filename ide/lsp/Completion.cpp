#include "Completion.h"

#include "ComponentPalette.h"
#include "Diagnostics.h"
#include "Inspection.h"

namespace QunlyxLsp {

namespace {

// The protocol's item kinds.
constexpr int KindProperty = 10, KindClass = 7, KindEvent = 23;

size_t SkipBlanks(const String& s, size_t at) {
    while (at < s.size() && (s[at] == ' ' || s[at] == '\t')) ++at;
    return at;
}

bool StringKind(TTypeKind kind) { return kind == tkString || kind == tkLString || kind == tkWString; }

TJson Edit(const TText& text, int line, size_t from, size_t to, const String& newText) {
    return {{"range", RangeJson(text.Columns(line, from, to))}, {"newText", newText}};
}

TJson Classes(THost& host, const TText& text, int line, size_t from, size_t to) {
    TJson items = TJson::array();
    const QunlyxIde::TComponentPalette palette(host.Registry(), host.Packages(), QunlyxIde::TPaletteBitmaps::CheckOnly);
    for (const auto& page : palette.Pages())
        for (const auto& item : page.Items) {
            const String name = item.ComponentClass->ClassName();
            items.push_back({{"label", name}, {"kind", KindClass}, {"detail", "palette page " + page.Name},
                             {"textEdit", Edit(text, line, from, to, name)}});
        }
    return items;
}

TJson Properties(TFormModel& model, const TText& text, const TOutlineObject& object, int line, size_t from, size_t to) {
    TJson items = TJson::array();
    TClass cls = model.FindClass(object.ClassName);
    if (!cls && object.Line == 0) cls = &TForm::Class();
    if (!cls) return items;
    TComponent* fresh = model.Fresh(cls);
    const QunlyxIde::TPropertyGrid grid({fresh}, model.DesignerOf(fresh));
    for (const QunlyxIde::TPropertyRow& row : grid.Rows()) {
        bool set = false;
        for (const TOutlineProperty& p : object.Properties) set = set || SameText(p.Name, row.Name);
        if (set) continue;
        const bool event = row.Type.rfind("TNotify", 0) == 0 || (row.Name.size() > 2 && row.Name.rfind("On", 0) == 0 &&
                                                                  std::isupper(static_cast<unsigned char>(row.Name[2])));
        items.push_back({{"label", row.Name},
                         {"kind", event ? KindEvent : KindProperty},
                         {"detail", row.Type + (row.Value.empty() ? String() : " = " + row.Value)},
                         {"documentation", "Editor " + row.Editor + "; default shown as " +
                                               (row.Value.empty() ? String("(empty)") : row.Value)},
                         {"textEdit", Edit(text, line, from, to, row.Name + " = ")}});
    }
    return items;
}

// A value list can be long (419 time zones), and every item replaces the same value: a client
// that takes the list's default edit range gets items of a label and what it inserts alone.
String Values(TFormModel& model, TValueItems& items, const TText& text, const TOutlineObject& object,
              const String& path, int line, size_t from, size_t to, bool defaultRange) {
    TJson list = {{"isIncomplete", false}};
    const std::unique_ptr<TPropertyEditor> editor = EditorAt(model, object, path);
    if (!editor || !editor->GetAttributes().Contains(paValueList)) {
        list["items"] = TJson::array();
        return QunlyxIde::JsonText(list, true);
    }
    std::vector<String> values;
    editor->GetValues([&values](const String& s) { values.push_back(s); });
    const TJson range = RangeJson(text.Columns(line, from, to));
    if (defaultRange) list["itemDefaults"] = {{"editRange", range}};
    list["items"] = nullptr;
    const bool quote = StringKind(editor->GetPropType()->Kind);
    return WithLastMember(list, items.Text(values, quote, defaultRange, QunlyxIde::JsonText(range, true)));
}

String List(TJson items) { return QunlyxIde::JsonText({{"isIncomplete", false}, {"items", std::move(items)}}, true); }

} // namespace

String Complete(THost& Host, TFormModel& Model, TValueItems& Items, const TText& Text, const TFormOutline& Outline,
                TPosition Position, bool DefaultEditRange) {
    const String line = Text.Line(Position.Line);
    const size_t cursor = std::min(Text.Offset(Position) - Text.Offset({Position.Line, 0}), line.size());
    const String before = line.substr(0, cursor);
    const size_t start = SkipBlanks(before, 0);
    size_t word = start;
    while (word < before.size() && (IdentChar(before[word]) || before[word] == '.')) ++word;
    const String first = before.substr(start, word - start);
    size_t after = SkipBlanks(before, word);
    // "object Name: " then the class being typed.
    if (SameText(first, "object") || SameText(first, "inherited") || SameText(first, "inline")) {
        const size_t colon = before.find(':', after);
        if (colon == String::npos) return List(TJson::array());
        const size_t from = SkipBlanks(before, colon + 1);
        size_t to = from;
        while (to < line.size() && IdentChar(line[to])) ++to;
        if (before.find_first_not_of(" \t", from) != String::npos &&
            !std::all_of(before.begin() + static_cast<std::ptrdiff_t>(from), before.end(), IdentChar))
            return List(TJson::array());
        return List(Classes(Host, Text, Position.Line, from, to));
    }
    const TOutlineObject* object = Outline.ObjectAt(Position.Line);
    if (!object) return List(TJson::array());
    // "Prop = " then the value being typed: the value runs to the line's end.
    if (!first.empty() && after < before.size() && before[after] == '=') {
        const size_t from = SkipBlanks(line, after + 1);
        size_t to = line.size();
        while (to > from && (line[to - 1] == ' ' || line[to - 1] == '\t')) --to;
        return Values(Model, Items, Text, *object, first, Position.Line, std::min(from, cursor), std::max(to, cursor),
                      DefaultEditRange);
    }
    // A property's name being typed, alone on its line so far.
    if (after == before.size() && first.find('.') == String::npos) {
        size_t to = start;
        while (to < line.size() && IdentChar(line[to])) ++to;
        return List(Properties(Model, Text, *object, Position.Line, start, to));
    }
    return List(TJson::array());
}

} // namespace QunlyxLsp
