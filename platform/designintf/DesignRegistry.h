// DesignRegistry: the IDE's store of what design packages registered, and its rules for
// choosing editors.
//
// The IDE owns one TDesignRegistry and installs it as the target of RegisterComponents,
// RegisterPropertyEditor and RegisterComponentEditor while it calls a package's Register; each
// registration remembers the package that made it (an owner tag), so that unloading the
// package drops exactly its registrations.
//
// Choosing a property editor for a property of type P, named N, on a component of class C:
//   a registration matches when its property type is P (or, when both are class types, an
//   ancestor of P), its component class is C or an ancestor of C (or none), and its property
//   name is N ignoring case (or empty).
//   Among the matches, in this order of precedence:
//     1. a registration that names the property beats one with an empty name;
//     2. a more derived component class beats a less derived one, and any class beats none;
//     3. a more derived registered class type beats a less derived one, P itself beating
//        every ancestor.
//   Among registrations equal on all three, the one made later wins.
//   With no match, the platform's editor of P's type kind serves (PropertyEditors.h).
// Choosing a component editor for a component of class C: the registration for the most
// derived ancestor of C (C itself included) wins, the later one among registrations for the
// same class; with none, there is no component editor of a package.
//
// GetComponentProperties builds the Object Inspector's rows for a selection: the published
// properties that every selected object has (same name and type), each with the editor chosen
// for the first object's class; with several objects selected a row stays only when its editor
// has paMultiSelect and every object's class resolves to the same editor class. An empty
// selection has no rows.
//
// A registry that goes takes its part with it: it stops being current, and the registration
// procedures lose it as their target, also when it was installed beneath another installation.
#pragma once

#include "designintf/DsgnIntf.h"

struct TPaletteRegistration {
    String Page;
    TClass ComponentClass = nullptr;
    const void* Owner = nullptr;
};

struct TPropertyEditorRegistration {
    const TTypeInfo* PropertyType = nullptr;
    TClass ComponentClass = nullptr;
    String PropertyName;
    TPropertyEditorClass EditorClass = nullptr;
    const void* Owner = nullptr;
};

struct TComponentEditorRegistration {
    TClass ComponentClass = nullptr;
    TComponentEditorClass EditorClass = nullptr;
    const void* Owner = nullptr;
};

struct TPalettePage {
    String Name;
    std::vector<TClass> Classes;
};

class TDesignRegistry {
public:
    TDesignRegistry() = default;
    TDesignRegistry(const TDesignRegistry&) = delete;
    TDesignRegistry& operator=(const TDesignRegistry&) = delete;
    ~TDesignRegistry();

    // Makes this registry the target of the registration procedures, with owner as the tag of
    // what they register, until the returned guard goes (the previous target comes back).
    class TInstallation {
    public:
        ~TInstallation();
        TInstallation(const TInstallation&) = delete;
        TInstallation& operator=(const TInstallation&) = delete;

    private:
        friend class TDesignRegistry;
        TInstallation(TDesignRegistry* registry, const void* owner);
        TDesignRegistry* FPrevious;
        const void* FPreviousOwner;
    };
    [[nodiscard]] TInstallation Install(const void* owner);

    // The registry that editor choices consult (the one installed last and still current; the
    // IDE keeps its own installed as the default). Null when none is.
    static TDesignRegistry* Current();
    // Makes this the registry that GetComponentProperties and class sub-properties consult.
    void MakeCurrent();

    void AddComponents(const String& Page, const TComponentClass* Classes, int Classes_High, const void* Owner);
    void AddPropertyEditor(const TTypeInfo* PropertyType, TClass ComponentClass, const String& PropertyName,
                           TPropertyEditorClass EditorClass, const void* Owner);
    void AddComponentEditor(TClass ComponentClass, TComponentEditorClass EditorClass, const void* Owner);
    // Drops every registration that the owner made.
    void RemoveOwnedBy(const void* Owner);

    const std::vector<TPaletteRegistration>& PaletteRegistrations() const { return FPalette; }
    const std::vector<TPropertyEditorRegistration>& PropertyEditors() const { return FPropertyEditors; }
    const std::vector<TComponentEditorRegistration>& ComponentEditors() const { return FComponentEditors; }
    // The palette's pages in the order they were created, each with its classes in order.
    std::vector<TPalettePage> Palette() const;
    bool IsOnPalette(TClass ComponentClass) const;

    // The editor for the property on components of the class, by the rule above.
    TPropertyEditorClass EditorClassFor(const TPropInfo* Prop, TClass ComponentClass) const;
    // The component editor class for components of the class, or null.
    TComponentEditorClass ComponentEditorClassFor(TClass ComponentClass) const;

private:
    std::vector<TPaletteRegistration> FPalette;
    std::vector<TPropertyEditorRegistration> FPropertyEditors;
    std::vector<TComponentEditorRegistration> FComponentEditors;
};

// The editor class chosen for the property of the object, by the current registry (or the
// platform's default of the type kind when no registry is current).
TPropertyEditorClass GetEditorClass(const TPropInfo* Prop, const TPersistent* Instance);

// Creates the editors for a selection (see the top of this file) and hands each to Proc in the
// objects' published order.
void GetComponentProperties(const std::vector<TPersistent*>& Objects, const TFormDesignerRef& Designer,
                            const TGetPropEditProc& Proc);
