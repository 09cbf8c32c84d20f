// Classes: persistent objects, components and the palette registration entry.
//
// A TComponent has an owner that destroys it, a name unique among its owner's components, and
// the list of components it owns. A component that is destroyed tells its owner and every
// component that asked for a free notification, so references to it can be cleared; the owner
// passes the news on to the components it owns whose class overrides Notification (for the
// others it would do nothing), so a form of N components is read, searched and destroyed in
// time proportional to N (see ComponentList.h).
//
// RegisterComponents is how a design package hands the IDE its palette classes; the IDE installs
// RegisterComponentsProc before it calls a package's Register, and without it the call is an
// EComponentError.
#pragma once

#include "rtl/ComponentList.h"
#include "rtl/MetaClass.h"

#include <functional>
#include <memory>
#include <vector>

// Where a class's published data lives for the designer: the base of every streamed class.
class TPersistent : public TObject {
public:
    DECLARE_METACLASS(TPersistent);

    // Copies Source into this object; by default the source is asked to do it (AssignTo), and a
    // pair that neither side knows is an EConvertError naming both classes.
    virtual void Assign(const TPersistent* Source);
    virtual String GetNamePath() const;

protected:
    virtual void AssignTo(TPersistent* Dest) const;
    virtual TPersistent* GetOwner() const { return nullptr; }
};

enum TComponentStateItem { csLoading, csReading, csWriting, csDestroying, csDesigning, csAncestor, csUpdating, csFixups };
using TComponentState = Set<TComponentStateItem>;
enum TOperation { opInsert, opRemove };

class TReader;
class TWriter;
class TComponent;
using TGetChildProc = std::function<void(TComponent* Child)>;

class TComponent : public TPersistent {
public:
    using TConstructorArgs = TArgs<TComponent*>;

    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;

    DECLARE_METACLASS(TComponent);

    TComponent* Owner() const { return FOwner; }
    const String& Name() const { return FName; }
    // A valid identifier, unique (ignoring case) among the owner's components; empty is allowed.
    virtual void SetName(const String& NewName);
    Longint Tag() const { return FTag; }
    void SetTag(Longint value) { FTag = value; }

    int ComponentCount() const { return FOwned ? FOwned->Count() : 0; }
    TComponent* Components(int Index) const;
    // The owned component of that name (ignoring case), or nullptr.
    TComponent* FindComponent(const String& AName) const;
    void InsertComponent(TComponent* AComponent);
    void RemoveComponent(TComponent* AComponent);

    TComponentState ComponentState() const { return FComponentState; }
    void SetDesigning(bool Value);
    // Asks AComponent to tell this component, through Notification, when it is destroyed.
    void FreeNotification(TComponent* AComponent);
    void RemoveFreeNotification(TComponent* AComponent);

    String GetNamePath() const override;

    // Once the component is whole, its owner learns whether it wants to hear of its siblings.
    void AfterConstruction() override;

    // Called once a stored form has set every property of the component.
    virtual void Loaded();
    void SetLoading(bool Value);

    // Streaming (Filer.h). ReadState and WriteState read and write the component's properties
    // and its children; a class that has more to do around that (a control takes its parent
    // first) overrides them and calls the inherited one.
    virtual void ReadState(TReader& Reader);
    virtual void WriteState(TWriter& Writer);
    // The components that a stored form lists inside this one, in their stored order. By default
    // the root lists the components it owns that have no parent component, and others nothing.
    virtual void GetChildren(const TGetChildProc& Proc, TComponent* Root);
    // Whether the component sits inside a parent component in a stored form (a control in its
    // parent); the reader hands it that parent, the one it was listed in.
    virtual bool HasParent() const { return false; }
    virtual TComponent* GetParentComponent() const { return nullptr; }
    virtual void SetParentComponent(TComponent* Value) {}

protected:
    virtual void Notification(TComponent* AComponent, TOperation Operation);
    TPersistent* GetOwner() const override { return FOwner; }
    void SetComponentState(TComponentState state) { FComponentState = state; }

private:
    friend class TReader;  // marks what it reads csReading
    friend class TWriter;  // and what it writes csWriting
    friend class TComponentList;  // keeps the places below

    void Insert(TComponent* AComponent);
    void Remove(TComponent* AComponent);
    // Whether the component's class overrides Notification; it is whole (AfterConstruction).
    static bool HearsOfOthers(const TComponent& Component);

    TComponent* FOwner = nullptr;
    String FName;
    Longint FTag = 0;
    TComponentState FComponentState;
    // Made with the first component it owns.
    std::unique_ptr<TComponentList> FOwned;
    TComponentSet FFreeNotifies;
    // Its places in its owner's list of components and of hearers.
    size_t FOwnerSlot = TComponentList::NoSlot;
    size_t FHearerSlot = TComponentList::NoSlot;
    // Whole, and of a class that does not override Notification.
    bool FDeaf = false;
};

using TComponentClass = TClass;

// A new component of the class, owned by AOwner (when given) and returned as a TComponent.
TComponent* CreateComponent(TClass ComponentClass, TComponent* AOwner);

using TRegisterComponentsProc = void (*)(const String& Page, const TComponentClass* ComponentClasses, int Classes_High);
extern TRegisterComponentsProc RegisterComponentsProc;

// Puts the classes, in this order, on the named palette page: Classes points at the first class
// and Classes_High is the index of the last.
void RegisterComponents(const String& Page, const TComponentClass* ComponentClasses, int Classes_High);
