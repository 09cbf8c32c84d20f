#include "InspectorFilter.h"

#include "FormDocument.h"
#include "rtl/Filer.h"

namespace QunlyxIde {

namespace {

bool Contains(const String& name, const String& upperText) { return UpperCase(name).find(upperText) != String::npos; }

std::vector<TPropertyRow> Named(const std::vector<TPropertyRow>& rows, const String& upperText) {
    std::vector<TPropertyRow> kept;
    for (const TPropertyRow& row : rows) {
        if (Contains(row.Name, upperText)) {
            kept.push_back(row);
            continue;
        }
        std::vector<TPropertyRow> subs = Named(row.SubProperties, upperText);
        if (subs.empty()) continue;
        TPropertyRow parent = row;
        parent.SubProperties = std::move(subs);
        kept.push_back(std::move(parent));
    }
    return kept;
}

// Whether the row at path shows something stored: the property itself, one of its
// sub-properties, or the strings of a string list.
bool Stored(const std::set<String>& stored, const String& path) {
    const String key = UpperCase(path);
    for (const String& s : stored)
        if (s == key || s.rfind(key + ".", 0) == 0) return true;
    return false;
}

std::vector<TPropertyRow> Modified(const std::vector<TPropertyRow>& rows, const String& prefix,
                                   const std::set<String>& stored) {
    std::vector<TPropertyRow> kept;
    for (const TPropertyRow& row : rows) {
        const String path = prefix + row.Name;
        if (!Stored(stored, path)) continue;
        TPropertyRow shown = row;
        if (!row.SubProperties.empty()) {
            shown.SubProperties = Modified(row.SubProperties, path + ".", stored);
            // A sub-object stored whole (a collection, a string list) keeps its rows.
            if (shown.SubProperties.empty()) shown.SubProperties = row.SubProperties;
        }
        kept.push_back(std::move(shown));
    }
    return kept;
}

// The stored property names of the object of that name, read from the binary form.
bool FindObject(TReader& reader, const String& name, std::set<String>& out) {
    TFilerFlags flags;
    Longint childPos;
    reader.ReadPrefix(flags, childPos);
    reader.ReadStr();
    const bool found = SameText(reader.ReadStr(), name) && !name.empty();
    while (!reader.EndOfList()) {
        const String prop = reader.ReadStr();
        if (found) out.insert(UpperCase(prop));
        SkipFormValue(reader);
    }
    reader.ReadListEnd();
    if (found) return true;
    while (!reader.EndOfList())
        if (FindObject(reader, name, out)) return true;
    reader.ReadListEnd();
    return false;
}

} // namespace

std::vector<TPropertyRow> RowsNamed(const std::vector<TPropertyRow>& Rows, const String& Text) {
    return Named(Rows, UpperCase(Text));
}

std::set<String> StoredProperties(TComponent* Component, const TFormDesignerRef& Designer) {
    const auto storedIn = [&](TComponent* root, std::set<String>& stored) {
        TMemoryStream binary;
        TWriter writer(binary);
        if (Designer) writer.OnFindMethodName = [&Designer](const TMethod& Method) { return Designer->GetMethodName(Method); };
        writer.WriteRootComponent(root);
        binary.SetPosition(0);
        TReader reader(binary);
        reader.ReadSignature();
        return FindObject(reader, Component->Name(), stored);
    };
    std::set<String> stored;
    // What the designer drops on a form the form owns and writes; a control that is no form's
    // child (the host's scratch components) is written on its own.
    if (!Component->Owner() || !storedIn(Component->Owner(), stored)) storedIn(Component, stored);
    if (!Component->Name().empty()) stored.insert("NAME");
    return stored;
}

std::vector<TPropertyRow> ModifiedRows(const std::vector<TPropertyRow>& Rows, const std::vector<TPersistent*>& Selection,
                                       const TFormDesignerRef& Designer) {
    std::set<String> stored;
    for (TPersistent* p : Selection)
        if (auto* component = dynamic_cast<TComponent*>(p)) stored.merge(StoredProperties(component, Designer));
    return Modified(Rows, "", stored);
}

} // namespace QunlyxIde
