#include "DesignOrder.h"
#include "FormTree.h"

#include <algorithm>

namespace QunlyxIde {

namespace {

bool Named(const std::vector<String>& names, const String& name) {
    return std::any_of(names.begin(), names.end(), [&](const String& n) { return SameText(n, name); });
}

// Each container's stored children with the named ones moved to the end or the start.
void Reorder(TStoredObject& object, const std::vector<String>& names, bool front) {
    auto& children = object.Children;
    const auto moved = [&](const TStoredObject& child) { return Named(names, child.Name); };
    if (front) std::stable_partition(children.begin(), children.end(), [&](const TStoredObject& c) { return !moved(c); });
    else std::stable_partition(children.begin(), children.end(), moved);
    for (TStoredObject& child : children) Reorder(child, names, front);
}

String ZOrdered(const TFormDocument& document, const std::vector<TComponent*>& components, bool front) {
    std::vector<String> names;
    for (const TComponent* c : components)
        if (dynamic_cast<const TControl*>(c)) names.push_back(c->Name());
    TStoredObject form = FormTreeOf(document);
    Reorder(form, names, front);
    return FormTreeText(form);
}

} // namespace

String BroughtToFront(const TFormDocument& Document, const std::vector<TComponent*>& Components) {
    return ZOrdered(Document, Components, true);
}

String SentToBack(const TFormDocument& Document, const std::vector<TComponent*>& Components) {
    return ZOrdered(Document, Components, false);
}

std::vector<TComponent*> CreationOrder(const TFormDocument& Document) {
    std::vector<TComponent*> components;
    for (TComponent* c : Document.Components())
        if (!dynamic_cast<TControl*>(c)) components.push_back(c);
    return components;
}

String InCreationOrder(const TFormDocument& Document, const std::vector<String>& Names) {
    const std::vector<TComponent*> present = CreationOrder(Document);
    bool same = present.size() == Names.size();
    for (const TComponent* c : present) same = same && Named(Names, c->Name());
    if (!same) {
        String listed;
        for (const TComponent* c : present) listed += (listed.empty() ? "" : ", ") + c->Name();
        throw EComponentError("The creation order must name each of the form's non-visual components once (" +
                              (listed.empty() ? String("none") : listed) + ")");
    }
    TStoredObject form = FormTreeOf(Document);
    std::vector<TStoredObject*> slots;
    for (TStoredObject& child : form.Children)
        if (Named(Names, child.Name)) slots.push_back(&child);
    std::vector<TStoredObject> ordered;
    for (const String& name : Names)
        for (TStoredObject* slot : slots)
            if (SameText(slot->Name, name)) ordered.push_back(*slot);
    for (size_t i = 0; i < slots.size() && i < ordered.size(); ++i) *slots[i] = std::move(ordered[i]);
    return FormTreeText(form);
}

std::vector<TWinControl*> TabOrder(const TWinControl* Container) {
    std::vector<TWinControl*> controls;
    for (int i = 0; i < Container->ControlCount(); ++i)
        if (auto* w = dynamic_cast<TWinControl*>(Container->Controls(i))) controls.push_back(w);
    std::stable_sort(controls.begin(), controls.end(),
                     [](const TWinControl* a, const TWinControl* b) { return a->TabOrder() < b->TabOrder(); });
    return controls;
}

void SetTabOrder(const std::vector<TWinControl*>& Controls) {
    for (size_t i = 0; i < Controls.size(); ++i) Controls[i]->SetTabOrder(static_cast<Longint>(i));
}

} // namespace QunlyxIde
