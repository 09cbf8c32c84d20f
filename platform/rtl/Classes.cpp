/*
 * Keeps the ownership tree of components and passes the news of removals along it. A component
 * sits in its owner's list, and the owner's destructor deletes what that list still holds; free
 * notifications are a second, two-way link between components that need not share an owner. Both
 * kinds of removal reach others through Notification with opRemove, so the order of telling and
 * unlinking matters. The streaming hooks only hand over to a reader or writer, and the functions
 * at the end create a component from its class and pass palette classes to an installed callback.
 */
#include "rtl/Classes.h"

#include "rtl/Filer.h"

#include <algorithm>

IMPLEMENT_METACLASS(TPersistent, TObject)

void TPersistent::Assign(const TPersistent* Source) {
    if (Source) {
        Source->AssignTo(this);
        return;
    }
    AssignTo(this);  // reports "Cannot assign a nil to a ..."
}

void TPersistent::AssignTo(TPersistent* Dest) const {
    // For a null source Assign calls AssignTo on the destination itself, so Dest == this stands
    // for nil here.
    const String source = Dest == this ? String("nil") : ClassName();
    throw EConvertError("Cannot assign a " + source + " to a " + Dest->ClassName());
}

String TPersistent::GetNamePath() const { return ClassName(); }

IMPLEMENT_METACLASS(TComponent, TPersistent,
    .Property("Name", &TComponent::Name, &TComponent::SetName)
    .Stored(false)
    // a stored form names each object in its header
    .Property("Tag", &TComponent::Tag, &TComponent::SetTag, 0))

TComponent::TComponent(TComponent* AOwner) {
    if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
    FComponentState.Include(csDestroying);
    // Whoever asked to hear of our end clears its reference now, while we are still whole.
    while (!FFreeNotifies.empty()) {
        // The link is cut on both sides before the call, so the other component's Notification
        // finds nothing left to unlink.
        TComponent* other = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        other->RemoveFreeNotification(this);
        other->Notification(this, opRemove);
    }
    while (!FComponents.empty()) {
        // The child is detached before it is deleted: with FOwner null, its destructor does not
        // call back into this half-destroyed owner. Taking from the back destroys the last
        // inserted first.
        TComponent* child = FComponents.back();
        Remove(child);
        TFree()(child);
    }
    if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::SetName(const String& NewName) {
    if (NewName == FName) return;
    if (!NewName.empty() && !IsValidIdent(NewName))
        throw EComponentError(QuotedStr(NewName) + " is not a valid component name");
    if (FOwner && !NewName.empty()) {
        // The search ignores case, so changing button1 to Button1 finds this component itself,
        // which must not count as a clash.
        const TComponent* other = FOwner->FindComponent(NewName);
        if (other && other != this) throw EComponentError("A component named " + NewName + " already exists");
    }
    FName = NewName;
}

TComponent* TComponent::Components(int Index) const {
    if (Index < 0 || Index >= ComponentCount()) throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
    return FComponents[static_cast<size_t>(Index)];
}

TComponent* TComponent::FindComponent(const String& AName) const {
    if (AName.empty()) return nullptr;
    for (TComponent* c : FComponents)
        if (SameText(c->FName, AName)) return c;
    return nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent) {
    // Checked before the old owner lets go, so a name clash throws with the component still where
    // it was.
    if (!AComponent->FName.empty() && FindComponent(AComponent->FName))
        throw EComponentError("A component named " + AComponent->FName + " already exists");
    if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
    Insert(AComponent);
    Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
    // This goes first: Notification tells the siblings only while AComponent->FOwner is still
    // this, and Remove clears that.
    Notification(AComponent, opRemove);
    Remove(AComponent);
}

void TComponent::Insert(TComponent* AComponent) {
    FComponents.push_back(AComponent);
    AComponent->FOwner = this;
}

void TComponent::Remove(TComponent* AComponent) {
    FComponents.erase(std::remove(FComponents.begin(), FComponents.end(), AComponent), FComponents.end());
    AComponent->FOwner = nullptr;
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
    if (Operation == opRemove) RemoveFreeNotification(AComponent);
    // An owner passes the news on, so siblings that refer to the removed component hear of it.
    if (Operation == opRemove && AComponent && AComponent->FOwner == this)
        for (TComponent* c : FComponents)
            if (c != AComponent) c->Notification(AComponent, Operation);
}

void TComponent::SetDesigning(bool Value) {
    if (Value) FComponentState.Include(csDesigning);
    else FComponentState.Exclude(csDesigning);
    for (TComponent* c : FComponents) c->SetDesigning(Value);
}

void TComponent::SetLoading(bool Value) {
    if (Value) FComponentState.Include(csLoading);
    else FComponentState.Exclude(csLoading);
}

void TComponent::FreeNotification(TComponent* AComponent) {
    if (!AComponent || AComponent == this) return;
    // Both components list each other, so whichever dies first can tell the other. The search also
    // ends the mutual calls: A adds B, B adds A, and the call back to A finds B already there.
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
        FFreeNotifies.push_back(AComponent);
        AComponent->FreeNotification(this);
    }
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
    const auto it = std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent);
    if (it == FFreeNotifies.end()) return;
    // Erased before the other side is called, because that side calls back here and must find
    // nothing.
    FFreeNotifies.erase(it);
    AComponent->RemoveFreeNotification(this);
}

String TComponent::GetNamePath() const { return FName; }

void TComponent::Loaded() { FComponentState.Exclude(csLoading); }

void TComponent::ReadState(TReader& Reader) { Reader.ReadData(this); }

void TComponent::WriteState(TWriter& Writer) { Writer.WriteData(this); }

void TComponent::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
    if (Root != this) return;
    for (TComponent* c : FComponents)
        if (!c->HasParent()) Proc(c);
}

TComponent* CreateComponent(TClass ComponentClass, TComponent* AOwner) {
    // The static_cast below checks nothing itself and relies on this test.
    if (!ComponentClass->InheritsFrom(&TComponent::Class()))
        throw EInvalidCast(ComponentClass->ClassName() + " is not a component class");
    std::unique_ptr<TObject> obj = ComponentClass->Create<TComponent*>(AOwner);
    // Owned, the component is its owner's from here on; unowned, the caller's.
    return static_cast<TComponent*>(obj.release());
}

TRegisterComponentsProc RegisterComponentsProc = nullptr;

void RegisterComponents(const String& Page, const TComponentClass* ComponentClasses, int Classes_High) {
    if (!RegisterComponentsProc) throw EComponentError("Unable to register components: no designer is listening");
    RegisterComponentsProc(Page, ComponentClasses, Classes_High);
}
