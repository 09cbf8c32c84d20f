#include "PropertyGrid.h"

#include "designintf/DesignRegistry.h"
#include "designintf/PropertyEditors.h"
#include "rtl/StringList.h"
#include "rtl/SysUtils.h"

#include <algorithm>
#include <cstdio>

namespace QunlyxIde {

namespace {

using TEditorList = std::vector<std::unique_ptr<TPropertyEditor>>;

TEditorList SortedByName(TEditorList editors) {
    std::stable_sort(editors.begin(), editors.end(), [](const auto& a, const auto& b) {
        return UpperCase(a->GetName()) < UpperCase(b->GetName());
    });
    return editors;
}

TEditorList EditorsOf(const std::vector<TPersistent*>& selection, const TFormDesignerRef& designer) {
    TEditorList editors;
    GetComponentProperties(selection, designer, [&editors](std::unique_ptr<TPropertyEditor> e) {
        editors.push_back(std::move(e));
    });
    return SortedByName(std::move(editors));
}

TEditorList SubEditorsOf(TPropertyEditor& editor) {
    TEditorList editors;
    editor.GetProperties([&editors](std::unique_ptr<TPropertyEditor> e) { editors.push_back(std::move(e)); });
    return SortedByName(std::move(editors));
}

String TypeNameOf(TPropertyEditor& editor) {
    if (editor.InheritsFrom(&TSetElementProperty::Class())) return "Boolean";
    return editor.GetPropType()->Name;
}

std::vector<String> ValuesOf(TPropertyEditor& editor) {
    std::vector<String> values;
    editor.GetValues([&values](const String& s) { values.push_back(s); });
    if (editor.GetAttributes().Contains(paSortList))
        std::stable_sort(values.begin(), values.end(),
                         [](const String& a, const String& b) { return TStringList::CompareStrings(a, b) < 0; });
    return values;
}

TPropertyRow RowOf(TPropertyEditor& editor, const String& path, const std::vector<String>& withValues) {
    TPropertyRow row;
    row.Name = editor.GetName();
    row.Type = TypeNameOf(editor);
    row.Editor = editor.ClassName();
    row.Event = editor.GetPropType()->Kind == tkMethod;
    const TPropertyAttributes attributes = editor.GetAttributes();
    row.Attributes = AttributeByte(attributes);
    row.EditLimit = editor.GetEditLimit();
    row.Value = editor.AllEqual() ? editor.GetValue() : String();
    const String myPath = path.empty() ? row.Name : path + "." + row.Name;
    for (const String& wanted : withValues)
        if (SameText(wanted, myPath)) row.Values = ValuesOf(editor);
    if (attributes.Contains(paSubProperties))
        for (auto& sub : SubEditorsOf(editor)) row.SubProperties.push_back(RowOf(*sub, myPath, withValues));
    return row;
}

// Typed text is measured in characters, as the Object Inspector's edit box counts them.
Integer CharacterCount(const String& text) {
    return static_cast<Integer>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::vector<String> SplitPath(const String& path) {
    std::vector<String> parts;
    size_t start = 0;
    while (true) {
        const size_t dot = path.find('.', start);
        parts.push_back(path.substr(start, dot - start));
        if (dot == String::npos) break;
        start = dot + 1;
    }
    return parts;
}

} // namespace

TPropertyGrid::TPropertyGrid(std::vector<TPersistent*> Selection, TFormDesignerRef Designer)
    : FSelection(std::move(Selection)), FDesigner(std::move(Designer)) {}

std::vector<TPropertyRow> TPropertyGrid::Rows(const std::vector<String>& WithValues) const {
    std::vector<TPropertyRow> rows;
    for (auto& editor : EditorsOf(FSelection, FDesigner)) rows.push_back(RowOf(*editor, "", WithValues));
    return rows;
}

void TPropertyGrid::WithEditor(const String& Path, const TEditorAction& Action) const {
    const std::vector<String> parts = SplitPath(Path);
    TEditorList level = EditorsOf(FSelection, FDesigner);
    TEditorList parent;  // a sub-property's editor may rely on its parent's being alive
    for (size_t i = 0; i < parts.size(); ++i) {
        const auto it = std::find_if(level.begin(), level.end(), [&](const auto& e) { return SameText(e->GetName(), parts[i]); });
        if (it == level.end()) throw EPropertyError("The selection has no property " + Path);
        if (i + 1 == parts.size()) {
            Action(**it);
            return;
        }
        if (!(*it)->GetAttributes().Contains(paSubProperties))
            throw EPropertyError("Property " + parts[i] + " has no sub-properties");
        TEditorList next = SubEditorsOf(**it);
        parent = std::move(level);
        level = std::move(next);
    }
}

std::vector<String> TPropertyGrid::Values(const String& Path) const {
    std::vector<String> values;
    WithEditor(Path, [&values](TPropertyEditor& editor) { values = ValuesOf(editor); });
    return values;
}

std::vector<String> TPropertyGrid::EditorValues(const String& Path) const {
    std::vector<String> values;
    WithEditor(Path, [&values](TPropertyEditor& editor) {
        editor.GetValues([&values](const String& s) { values.push_back(s); });
    });
    return values;
}

void TPropertyGrid::SetValue(const String& Path, const String& Text) const {
    WithEditor(Path, [&](TPropertyEditor& editor) {
        if (editor.GetAttributes().Contains(paReadOnly)) throw EPropertyError("Property " + Path + " is read-only");
        // The edit box holds Unicode text: bytes that are none could be neither shown nor saved,
        // and the component must never hold a value its form file cannot.
        if (const std::optional<size_t> bad = InvalidUtf8At(Text)) {
            char byte[8];
            std::snprintf(byte, sizeof byte, "$%02X", static_cast<unsigned>(static_cast<Byte>(Text[*bad])));
            throw EPropertyError("The text for " + Path + " is not UTF-8 text (byte " + byte + " at offset " +
                                 std::to_string(*bad) + "); the property is unchanged");
        }
        const Integer limit = editor.GetEditLimit();
        if (CharacterCount(Text) > limit)
            throw EPropertyError("The text for " + Path + " may be at most " + IntToStr(limit) + " characters long");
        editor.SetValue(Text);
    });
}

void TPropertyGrid::Edit(const String& Path) const {
    WithEditor(Path, [&](TPropertyEditor& editor) {
        if (!editor.GetAttributes().Contains(paDialog)) throw EPropertyError("Property " + Path + " has no dialog");
        editor.Edit();
    });
}

TKeptValues TPropertyGrid::Keep(const String& Path) const {
    TKeptValues kept;
    WithEditor(Path, [&](TPropertyEditor& editor) {
        const TPropInfo* prop = editor.GetPropInfo();
        // A set element's row edits one bit of its set: the whole set is kept.
        for (Integer i = 0; i < editor.PropCount(); ++i) {
            TKeptValues::TKept k;
            k.Instance = editor.GetComponent(i);
            k.Prop = prop;
            switch (prop->PropType()->Kind) {
            case tkFloat: k.Float = GetFloatProp(k.Instance, prop); break;
            case tkString:
            case tkLString:
            case tkWString: k.Text = GetStrProp(k.Instance, prop); break;
            case tkMethod: k.Method = GetMethodProp(k.Instance, prop); break;
            case tkClass: k.Ordinal = reinterpret_cast<NativeInt>(GetObjectProp(k.Instance, prop)); break;
            default: k.Ordinal = GetOrdProp(k.Instance, prop);
            }
            kept.FKept.push_back(std::move(k));
        }
    });
    return kept;
}

void TKeptValues::Restore() const {
    for (const TKept& k : FKept) {
        if (!k.Prop->Writable()) continue;
        switch (k.Prop->PropType()->Kind) {
        case tkFloat: SetFloatProp(k.Instance, k.Prop, k.Float); break;
        case tkString:
        case tkLString:
        case tkWString: SetStrProp(k.Instance, k.Prop, k.Text); break;
        case tkMethod: SetMethodProp(k.Instance, k.Prop, k.Method); break;
        case tkClass: SetObjectProp(k.Instance, k.Prop, reinterpret_cast<TObject*>(k.Ordinal)); break;
        default: SetOrdProp(k.Instance, k.Prop, k.Ordinal);
        }
    }
}

const TPropertyRow* FindRow(const std::vector<TPropertyRow>& Rows, const String& Path) {
    const std::vector<TPropertyRow>* level = &Rows;
    size_t start = 0;
    for (;;) {
        const size_t dot = Path.find('.', start);
        const String part = Path.substr(start, dot == String::npos ? String::npos : dot - start);
        const TPropertyRow* found = nullptr;
        for (const TPropertyRow& r : *level)
            if (SameText(r.Name, part)) found = &r;
        if (!found || dot == String::npos) return found;
        level = &found->SubProperties;
        start = dot + 1;
    }
}

} // namespace QunlyxIde
