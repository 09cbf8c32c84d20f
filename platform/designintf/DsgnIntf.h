// DsgnIntf: the form designer's interface for design packages.
//
// A property editor presents one property of the selected components in the Object Inspector.
// The IDE creates one for each row through the editor's class reference (the virtual
// constructor takes the form designer and the number of selected components), sets one entry
// per selected component, calls Initialize, and frees it when the row goes. Editors keep no
// state between calls; the value accessors read the first selected component (or the one at an
// index) and write every selected component.
//
// The text accessors (GetStrValue, GetStrValueAt) give any property's value as text: a string
// as it is, an integer in decimal, an enumeration by its identifier, a set as "[a,b]", a float
// as the shortest text that reads back to the same value of its type, a Currency as its exact
// decimal, both with the locale's decimal separator, a component by its name and an event by
// its handler's name. Numbers are written without grouping, so the platform's parsers read them
// back exactly.
//
// Registration goes to the IDE: RegisterPropertyEditor and RegisterComponentEditor call the
// hooks that the IDE (DesignRegistry.h) installs; without an IDE they are an EComponentError.
#pragma once

#include "rtl/Classes.h"

#include <memory>

enum TPropertyAttribute {
    paValueList,      // bit 0: the row offers a drop-down list (GetValues)
    paSubProperties,  // bit 1: the row expands into sub-properties (GetProperties)
    paDialog,         // bit 2: the row has a dialog button (Edit)
    paMultiSelect,    // bit 3: the row stays when several components are selected
    paAutoUpdate,     // bit 4: every change of the typed text goes to SetValue at once
    paSortList,       // bit 5: the IDE sorts the drop-down list
    paReadOnly,       // bit 6: the value cannot be typed
    paRevertable,     // bit 7: the row offers to revert to the inherited value
};
using TPropertyAttributes = Set<TPropertyAttribute>;

// The attribute set as the one byte the class library stores it in.
inline Byte AttributeByte(TPropertyAttributes attributes) { return static_cast<Byte>(attributes.Mask()); }

using TGetStrProc = std::function<void(const String& S)>;

// The designer of one form, as a design package sees it. Reached through a counted reference.
class IFormDesigner {
public:
    virtual ~IFormDesigner() = default;

    // Records that the designed form changed, so the IDE saves it.
    virtual void Modified() = 0;
    virtual TComponent* GetRoot() = 0;
    // The names of the form's components that are of the class (or a descendant).
    virtual void GetComponentNames(const TTypeInfo* ClassInfo, const TGetStrProc& Proc) = 0;
    virtual TComponent* GetComponent(const String& Name) = 0;
    virtual String GetComponentName(TComponent* Component) = 0;
    // The form's event handlers whose signature is the event type's.
    virtual void GetMethods(const TTypeInfo* EventType, const TGetStrProc& Proc) = 0;
    virtual String GetMethodName(const TMethod& Method) = 0;
    // The handler of that name, bound to the form; made when the form has none of that name.
    virtual TMethod CreateMethod(const String& Name, const TTypeInfo* EventType) = 0;
    virtual Boolean MethodExists(const String& Name) = 0;
};
using TFormDesignerRef = std::shared_ptr<IFormDesigner>;

class TPropertyEditor;
using TGetPropEditProc = std::function<void(std::unique_ptr<TPropertyEditor> Prop)>;

// One selected object and the property of it that an editor edits.
struct TInstProp {
    TPersistent* Instance = nullptr;
    const TPropInfo* PropInfo = nullptr;
};

class TPropertyEditor : public TObject {
public:
    using TConstructorArgs = TArgs<TFormDesignerRef, Integer>;

    TPropertyEditor(TFormDesignerRef ADesigner, Integer APropCount);
    ~TPropertyEditor() override;

    DECLARE_METACLASS(TPropertyEditor);

    // The virtual operations, in the class library's slot order.
    // When the row becomes the selected one in a windowed Object Inspector (the headless grid
    // selects no row and never calls it); the default does nothing.
    virtual void Activate();
    // Before the row's value is shown: the value shows only when true, else the row is blank;
    // the default is true for one selected component only.
    virtual Boolean AllEqual();
    // Whether a windowed Object Inspector completes typed text from the paValueList list (the
    // headless grid takes typed text as it is and never asks); the default allows it.
    virtual Boolean AutoFill();
    // When the user presses the row's dialog button, which only paDialog rows have (and for the
    // event that TDefaultEditor's double-click picks); the default steps a paValueList row to
    // the list's value after the current one (the first when the current one is last or not
    // listed), and does nothing without paValueList or with an empty list.
    virtual void Edit();
    // Whenever the IDE needs the row's flags (TPropertyAttribute): to show them, to keep the
    // row in a multiple selection, and before it sorts the list, opens the dialog, expands the
    // row or takes typed text; the default is paMultiSelect and paRevertable.
    virtual TPropertyAttributes GetAttributes();
    // Before typed text goes to SetValue: longer text, in characters, is refused unsent; the
    // default is 255.
    virtual Integer GetEditLimit();
    // For the row's caption, which also orders the rows and names them in a path; the default
    // is the property's name.
    virtual String GetName();
    // When a paSubProperties row is expanded: hands Proc one editor per sub-row; the default
    // hands none.
    virtual void GetProperties(const TGetPropEditProc& Proc);
    // For the row's text, asked only when AllEqual holds; the default is "(unknown)".
    virtual String GetValue();
    // For the drop-down list that paValueList offers, in this order unless paSortList has the
    // IDE sort it; the default lists nothing.
    virtual void GetValues(const TGetStrProc& Proc);
    // Once, after the IDE has set every entry and before it calls anything else; the default
    // does nothing.
    virtual void Initialize();
    // With the text the user typed or picked from the list, never for a paReadOnly row nor
    // beyond GetEditLimit; the default ignores it, so the value stays.
    virtual void SetValue(const String& Value);

    TPersistent* GetComponent(Integer Index) const;
    const TPropInfo* GetPropInfo() const;
    const TTypeInfo* GetPropType() const;
    Integer PropCount() const { return static_cast<Integer>(FPropList.size()); }
    IFormDesigner* Designer() const { return FDesigner.get(); }
    const TFormDesignerRef& DesignerRef() const { return FDesigner; }
    void SetPropEntry(Integer Index, TPersistent* Instance, const TPropInfo* PropInfo);
    // Whether reading the value raises; an editor whose value cannot be read shows it so.
    Boolean ValueAvailable();

protected:
    // The ordinal and float reads are inline, as the class library's are: a row reads them on
    // every repaint.
    Longint GetOrdValue() const { return GetOrdValueAt(0); }
    Longint GetOrdValueAt(Integer Index) const {
        const TInstProp& e = Entry(Index);
        return static_cast<Longint>(GetOrdProp(e.Instance, e.PropInfo));
    }
    Extended GetFloatValue() const { return GetFloatValueAt(0); }
    Extended GetFloatValueAt(Integer Index) const {
        const TInstProp& e = Entry(Index);
        return GetFloatProp(e.Instance, e.PropInfo);
    }
    String GetStrValue() const { return GetStrValueAt(0); }
    String GetStrValueAt(Integer Index) const;
    TMethod GetMethodValue() const { return GetMethodValueAt(0); }
    TMethod GetMethodValueAt(Integer Index) const;
    void SetOrdValue(Longint Value);
    void SetFloatValue(Extended Value);
    void SetStrValue(const String& Value);
    void SetMethodValue(const TMethod& Value);
    // Tells the designer, when there is one, that the form changed.
    void Modified();

    const TInstProp& Entry(Integer Index) const {
        if (Index < 0 || Index >= PropCount()) IndexOutOfBounds(Index);
        Prefetch(Index + PrefetchAhead);
        return FPropList[static_cast<size_t>(Index)];
    }

private:
    [[noreturn]] static void IndexOutOfBounds(Integer Index);

    // A selection is read one component after another, and the components of a big form lie
    // wherever the heap put them, beyond the caches and in no order a processor foresees: read
    // one by one, each read would wait for memory in turn, up to twice the time of a small
    // selection's (measured: 2.5 times, a selection of 100,000 on a fragmented heap). So while
    // one is read, the instance a few places ahead is asked for.
    static constexpr Integer PrefetchAhead = 8;
    static constexpr size_t CacheLine = 64;
    static constexpr size_t PrefetchLimit = 1024;
    void Prefetch(Integer Index) const {
        const auto at = static_cast<size_t>(Index);
        if (at >= FPropList.size()) return;
        const auto* instance = reinterpret_cast<const char*>(FPropList[at].Instance);
        const size_t bytes = FPrefetchBytes;
        for (size_t offset = 0; offset < bytes; offset += CacheLine) {
            __builtin_prefetch(instance + offset);
            asm volatile("");  // GCC 12 drops a loop of nothing but prefetches here as dead code
        }
    }

    TFormDesignerRef FDesigner;
    std::vector<TInstProp> FPropList;
    // How much of an instance to ask for: the largest selected instance, up to PrefetchLimit.
    size_t FPrefetchBytes = 0;
};

using TPropertyEditorClass = TClass;
using TComponentEditorClass = TClass;

// The text of a property's value as the text accessors give it (see the top of this file).
String PropertyText(const TPersistent* Instance, const TPropInfo* PropInfo);

using TRegisterPropertyEditorProc = void (*)(const TTypeInfo* PropertyType, TClass ComponentClass,
                                             const String& PropertyName, TPropertyEditorClass EditorClass);
using TRegisterComponentEditorProc = void (*)(TClass ComponentClass, TComponentEditorClass EditorClass);
extern TRegisterPropertyEditorProc RegisterPropertyEditorProc;
extern TRegisterComponentEditorProc RegisterComponentEditorProc;

// Tells the IDE to use EditorClass for properties of PropertyType (or, for a class type, of a
// descendant) on components of ComponentClass or a descendant (any component when null), named
// PropertyName (any name when empty).
void RegisterPropertyEditor(const TTypeInfo* PropertyType, TClass ComponentClass, const String& PropertyName,
                            TPropertyEditorClass EditorClass);
// Tells the IDE to use EditorClass for components of ComponentClass and its descendants.
void RegisterComponentEditor(TClass ComponentClass, TComponentEditorClass EditorClass);
