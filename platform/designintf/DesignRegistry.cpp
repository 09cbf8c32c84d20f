/*
 * Keeps the lists of palette classes, property editors and component editors that packages
 * register, and picks from them the editor for a property or component. Registration runs through
 * hook functions that SetHooks plugs into the global procedures; they write to whichever registry
 * the innermost installation guard has made the target, under its owner tag. Editor choice reads a
 * separate pointer, CurrentRegistry, which MakeCurrent sets and Install leaves alone.
 * GetComponentProperties combines both halves, asking GetEditorClass for a class per property and
 * then building, filling and initializing the editor before handing it over.
 */
#include "designintf/DesignRegistry.h"

#include "designintf/PropertyEditors.h"

#include <algorithm>
#include <tuple>

namespace {

TDesignRegistry* InstalledTarget = nullptr;
const void* InstalledOwner = nullptr;
TDesignRegistry* CurrentRegistry = nullptr;
// Guards that have not ended yet, so that a dying registry can find those that would restore it
// and clear their pointers.
std::vector<TDesignRegistry::TInstallation*> LiveInstallations;

TDesignRegistry& Target() {
    // SetHooks nulls the global procedures whenever the target becomes null, so this is reached
    // only when a hook is called by another route.
    if (!InstalledTarget) throw EComponentError("Unable to register: no designer is listening");
    return *InstalledTarget;
}

// Classes_High is the index of the last class, not a count: three classes come as 2, and -1 means
// none.
void RegisterComponentsHook(const String& Page, const TComponentClass* Classes, int Classes_High) {
    Target().AddComponents(Page, Classes, Classes_High, InstalledOwner);
}

void RegisterPropertyEditorHook(const TTypeInfo* PropertyType, TClass ComponentClass, const String& PropertyName,
                                TPropertyEditorClass EditorClass) {
    Target().AddPropertyEditor(PropertyType, ComponentClass, PropertyName, EditorClass, InstalledOwner);
}

void RegisterComponentEditorHook(TClass ComponentClass, TComponentEditorClass EditorClass) {
    Target().AddComponentEditor(ComponentClass, EditorClass, InstalledOwner);
}

void SetHooks(bool on) {
    RegisterComponentsProc = on ? &RegisterComponentsHook : nullptr;
    RegisterPropertyEditorProc = on ? &RegisterPropertyEditorHook : nullptr;
    RegisterComponentEditorProc = on ? &RegisterComponentEditorHook : nullptr;
}

// Counts the class itself and its ancestors, so null gives 0, a root class 1 and its direct child
// 2. A bigger number means more derived, which is meaningful here because the compared classes are
// ancestors of one class.
int Depth(TClass c) {
    int depth = 0;
    for (; c; c = c->ClassParent()) ++depth;
    return depth;
}

// Kinds other than classes match by the identity of their type information, so two distinct
// integer types never match each other.
bool TypeMatches(const TTypeInfo* registered, const TTypeInfo* actual) {
    if (registered == actual) return true;
    return registered->Kind == tkClass && actual->Kind == tkClass && actual->ClassType->InheritsFrom(registered->ClassType);
}

// A matching class type is closer the more derived it is, the property's own type the closest.
// Any other type matches only itself, so all its matches rank alike.
int TypeRank(const TTypeInfo* registered) {
    return registered->Kind == tkClass ? Depth(registered->ClassType) : 0;
}

} // namespace

TDesignRegistry::~TDesignRegistry() {
    if (CurrentRegistry == this) CurrentRegistry = nullptr;
    // An installation made on top of this one would bring it back when it ends.
    for (TInstallation* installation : LiveInstallations)
        if (installation->FPrevious == this) {
            installation->FPrevious = nullptr;
            installation->FPreviousOwner = nullptr;
        }
    // With the hooks nulled, a later registration raises an error instead of reaching a destroyed
    // registry.
    if (InstalledTarget == this) {
        InstalledTarget = nullptr;
        SetHooks(false);
    }
}

// The initializers save the old target and owner before the body overwrites them, which is what
// lets installations nest.
TDesignRegistry::TInstallation::TInstallation(TDesignRegistry* registry, const void* owner)
    : FPrevious(InstalledTarget), FPreviousOwner(InstalledOwner) {
    InstalledTarget = registry;
    InstalledOwner = owner;
    SetHooks(true);
    LiveInstallations.push_back(this);
}

// Guards must end in the reverse order of their making, since each puts back the target it found.
// The hooks stay on only if there is a previous target; that is null at the outermost level, or
// when the previous registry has been destroyed meanwhile.
TDesignRegistry::TInstallation::~TInstallation() {
    std::erase(LiveInstallations, this);
    InstalledTarget = FPrevious;
    InstalledOwner = FPreviousOwner;
    SetHooks(FPrevious != nullptr);
}

// The guard cannot be copied or moved; it is constructed directly in the caller's variable, so the
// address kept in LiveInstallations stays right.
TDesignRegistry::TInstallation TDesignRegistry::Install(const void* owner) { return TInstallation(this, owner); }

TDesignRegistry* TDesignRegistry::Current() { return CurrentRegistry; }

void TDesignRegistry::MakeCurrent() { CurrentRegistry = this; }

void TDesignRegistry::AddComponents(const String& Page, const TComponentClass* Classes, int Classes_High,
                                    const void* Owner) {
    if (Page.empty()) throw EComponentError("A palette page needs a name");
    // A package registers its classes a page at a time: room for the whole page at once, at
    // least doubling, moves the list a few times for a package rather than at every doubling.
    const size_t needed = FPalette.size() + static_cast<size_t>(std::max(Classes_High + 1, 0));
    // With 10 entries in a capacity of 10 and a page of 3 classes, needed is 13 and the reserve is
    // for 20.
    if (needed > FPalette.capacity()) FPalette.reserve(std::max(needed, 2 * FPalette.capacity()));
    for (int i = 0; i <= Classes_High; ++i) {
        TClass c = Classes[i];
        if (!c || !c->InheritsFrom(&TComponent::Class()))
            throw EComponentError("Class " + (c ? c->ClassName() : String("nil")) + " is not a component class");
        // Earlier classes of this same call are already in FPalette, so a class listed twice in
        // one array is caught too.
        if (IsOnPalette(c)) throw EComponentError("Class " + c->ClassName() + " is already on the palette");
        FPalette.push_back(TPaletteRegistration{Page, c, Owner});
    }
}

// A null ComponentClass and an empty PropertyName are valid and act as wildcards. Repeats are
// kept, since EditorClassFor settles ties by position in the list.
void TDesignRegistry::AddPropertyEditor(const TTypeInfo* PropertyType, TClass ComponentClass,
                                        const String& PropertyName, TPropertyEditorClass EditorClass, const void* Owner) {
    if (!PropertyType) throw EComponentError("A property editor needs the type information of its property type");
    if (!EditorClass || !EditorClass->InheritsFrom(&TPropertyEditor::Class()))
        throw EComponentError("Class " + (EditorClass ? EditorClass->ClassName() : String("nil")) +
                              " is not a property editor class");
    FPropertyEditors.push_back(TPropertyEditorRegistration{PropertyType, ComponentClass, PropertyName, EditorClass, Owner});
}

void TDesignRegistry::AddComponentEditor(TClass ComponentClass, TComponentEditorClass EditorClass, const void* Owner) {
    // Unlike a property editor, a component editor has no wildcard: a null component class is
    // refused.
    if (!ComponentClass || !EditorClass) throw EComponentError("A component editor needs a component class and an editor class");
    FComponentEditors.push_back(TComponentEditorRegistration{ComponentClass, EditorClass, Owner});
}

// Owners are compared by address. The remaining entries keep their relative order, so ties between
// them resolve as before and the palette pages keep their sequence.
void TDesignRegistry::RemoveOwnedBy(const void* Owner) {
    const auto owned = [Owner](const auto& r) { return r.Owner == Owner; };
    std::erase_if(FPalette, owned);
    std::erase_if(FPropertyEditors, owned);
    std::erase_if(FComponentEditors, owned);
}

std::vector<TPalettePage> TDesignRegistry::Palette() const {
    std::vector<TPalettePage> pages;
    for (const TPaletteRegistration& r : FPalette) {
        // Pages appear by first mention: registrations on A, B, A give page A with two classes,
        // then B with one.
        auto page = std::find_if(pages.begin(), pages.end(), [&r](const TPalettePage& p) { return p.Name == r.Page; });
        if (page == pages.end()) page = pages.insert(pages.end(), TPalettePage{r.Page, {}});
        page->Classes.push_back(r.ComponentClass);
    }
    return pages;
}

bool TDesignRegistry::IsOnPalette(TClass ComponentClass) const {
    return std::any_of(FPalette.begin(), FPalette.end(),
                       [ComponentClass](const TPaletteRegistration& r) { return r.ComponentClass == ComponentClass; });
}

// Ranks compare left to right: property name, component class depth, then type depth. A named
// registration at class depth 3 ranks (1,3,0) and beats an unnamed one at depth 5 with (0,5,0),
// because the first element already decides.
TPropertyEditorClass TDesignRegistry::EditorClassFor(const TPropInfo* Prop, TClass ComponentClass) const {
    const TTypeInfo* type = Prop->PropType();
    const TPropertyEditorRegistration* best = nullptr;
    std::tuple<int, int, int> bestRank;
    for (const TPropertyEditorRegistration& r : FPropertyEditors) {
        if (!TypeMatches(r.PropertyType, type)) continue;
        // When the caller passes no component class, only registrations without one can match.
        if (r.ComponentClass && !(ComponentClass && ComponentClass->InheritsFrom(r.ComponentClass))) continue;
        if (!r.PropertyName.empty() && !SameText(r.PropertyName, Prop->Name)) continue;
        const std::tuple<int, int, int> rank{r.PropertyName.empty() ? 0 : 1, r.ComponentClass ? Depth(r.ComponentClass) : 0,
                                             TypeRank(r.PropertyType)};
        if (!best || rank >= bestRank) {  // equal rank: the later registration wins
            best = &r;
            bestRank = rank;
        }
    }
    return best ? best->EditorClass : DefaultEditorClass(type);
}

TComponentEditorClass TDesignRegistry::ComponentEditorClassFor(TClass ComponentClass) const {
    const TComponentEditorRegistration* best = nullptr;
    for (const TComponentEditorRegistration& r : FComponentEditors) {
        if (!ComponentClass->InheritsFrom(r.ComponentClass)) continue;
        // Using >= lets a later registration for the same class replace an earlier one. Two
        // matches of equal depth must name the same class, as both lie on one line of ancestors.
        if (!best || Depth(r.ComponentClass) >= Depth(best->ComponentClass)) best = &r;
    }
    return best ? best->EditorClass : nullptr;
}

TPropertyEditorClass GetEditorClass(const TPropInfo* Prop, const TPersistent* Instance) {
    if (const TDesignRegistry* registry = TDesignRegistry::Current())
        return registry->EditorClassFor(Prop, Instance->ClassType());
    return DefaultEditorClass(Prop->PropType());
}

// The first object sets the candidates and their order; the others can only remove rows.
void GetComponentProperties(const std::vector<TPersistent*>& Objects, const TFormDesignerRef& Designer,
                            const TGetPropEditProc& Proc) {
    if (Objects.empty()) return;
    const Integer count = static_cast<Integer>(Objects.size());
    for (const TPropInfo* prop : GetPropList(Objects[0]->ClassInfo())) {
        const TPropertyEditorClass editorClass = GetEditorClass(prop, Objects[0]);
        std::vector<const TPropInfo*> props{prop};
        bool common = true;
        for (Integer i = 1; i < count && common; ++i) {
            // Properties are looked up by name in each further object, because the same property
            // may have different property information in another class.
            const TPropInfo* other = GetPropInfo(Objects[static_cast<size_t>(i)], prop->Name);
            common = other && other->PropType() == prop->PropType() &&
                     GetEditorClass(other, Objects[static_cast<size_t>(i)]) == editorClass;
            // This may add a null, but common is then false, which ends the loop and drops the row
            // before props is used.
            props.push_back(other);
        }
        if (!common) continue;
        std::unique_ptr<TObject> obj = editorClass->Create<TFormDesignerRef, Integer>(Designer, count);
        // The cast relies on the class descending from TPropertyEditor, which AddPropertyEditor
        // checks at registration.
        std::unique_ptr<TPropertyEditor> editor(static_cast<TPropertyEditor*>(obj.release()));
        for (Integer i = 0; i < count; ++i) editor->SetPropEntry(i, Objects[static_cast<size_t>(i)], props[static_cast<size_t>(i)]);
        editor->Initialize();
        // Attributes are asked for after Initialize, since an editor may base them on its entries.
        // A rejected editor is freed here by its unique_ptr.
        if (count > 1 && !editor->GetAttributes().Contains(paMultiSelect)) continue;
        Proc(std::move(editor));
    }
}
