#include "rtl/Classes.h"

#include "rtl/Filer.h"

#include <cstring>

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
    while (!FFreeNotifies.Empty()) {
        TComponent* other = FFreeNotifies.TakeLast();
        other->RemoveFreeNotification(this);
        other->Notification(this, opRemove);
    }
    if (FOwned)
        while (TComponent* child = FOwned->Last()) {
            Remove(child);
            TFree()(child);
        }
    if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::AfterConstruction() {
    TPersistent::AfterConstruction();
    if (HearsOfOthers(*this)) return;
    FDeaf = true;
    if (FOwner) FOwner->FOwned->Silence(this);
}

// A pointer to a virtual member function holds, by the Itanium C++ ABI (2.3) that GCC and Clang
// follow on this platform, one more than the function's offset in a virtual table, and the entry
// at that offset in an object's own table is its class's final overrider. Elsewhere every class
// counts as overriding, which tells every component, as the class library always did.
bool TComponent::HearsOfOthers(const TComponent& Component) {
#if defined(__GXX_ABI_VERSION) && defined(__x86_64__)
    using TNotification = void (TComponent::*)(TComponent*, TOperation);
    struct TMemberPointer {
        std::ptrdiff_t Ptr, Adj;
    };
    static_assert(sizeof(TNotification) == sizeof(TMemberPointer));
    const auto entry = [](const TComponent& c) {
        const TNotification notification = &TComponent::Notification;
        TMemberPointer m;
        std::memcpy(&m, &notification, sizeof m);
        const auto* table = *reinterpret_cast<const char* const*>(&c);
        return (m.Ptr & 1) && m.Adj == 0 ? *reinterpret_cast<const void* const*>(table + (m.Ptr - 1)) : nullptr;
    };
    // Tried once on a class that overrides it and one that does not: a compiler that lays the
    // tables out otherwise tells every component, as before.
    struct TOverriding : TComponent {
        using TComponent::TComponent;
        void Notification(TComponent*, TOperation) override {}
    };
    static const void* const own = [&] {
        const TComponent plain(nullptr);
        const TOverriding overriding(nullptr);
        const void* found = entry(plain);
        return found && entry(overriding) != found ? found : nullptr;
    }();
    return !own || entry(Component) != own;
#else
    (void)Component;
    return true;
#endif
}

void TComponent::SetName(const String& NewName) {
    if (NewName == FName) return;
    if (!NewName.empty() && !IsValidIdent(NewName))
        throw EComponentError(QuotedStr(NewName) + " is not a valid component name");
    if (FOwner && !NewName.empty()) {
        const TComponent* other = FOwner->FindComponent(NewName);
        if (other && other != this) throw EComponentError("A component named " + NewName + " already exists");
    }
    if (FOwner) FOwner->FOwned->Unnamed(this);
    FName = NewName;
    if (FOwner) FOwner->FOwned->Named(this);
}

TComponent* TComponent::Components(int Index) const {
    if (Index < 0 || Index >= ComponentCount()) throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
    return FOwned->At(Index);
}

TComponent* TComponent::FindComponent(const String& AName) const {
    return FOwned ? FOwned->Find(AName) : nullptr;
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
    if (!FOwned) FOwned = std::make_unique<TComponentList>();
    FOwned->Add(AComponent);
    AComponent->FOwner = this;
}

void TComponent::Remove(TComponent* AComponent) {
    if (AComponent->FOwner != this) return;
    FOwned->Remove(AComponent);
    AComponent->FOwner = nullptr;
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
    if (Operation == opRemove) RemoveFreeNotification(AComponent);
    // An owner passes the news on, so siblings that refer to the removed component hear of it.
    // Of the others only those linked to it by a free notification would do anything with it:
    // drop the link.
    if (Operation == opRemove && AComponent && AComponent->FOwner == this) {
        for (TComponent* c : AComponent->FFreeNotifies.Items())
            if (c->FOwner == this && c->FHearerSlot == TComponentList::NoSlot) c->Notification(AComponent, Operation);
        FOwned->ForEachHearer([&](TComponent* c) {
            if (c != AComponent) c->Notification(AComponent, Operation);
        });
    }
}

void TComponent::SetDesigning(bool Value) {
    if (Value) FComponentState.Include(csDesigning);
    else FComponentState.Exclude(csDesigning);
    if (FOwned) FOwned->ForEach([Value](TComponent* c) { c->SetDesigning(Value); });
}

void TComponent::SetLoading(bool Value) {
    if (Value) FComponentState.Include(csLoading);
    else FComponentState.Exclude(csLoading);
}

void TComponent::FreeNotification(TComponent* AComponent) {
    if (!AComponent || AComponent == this) return;
    if (FFreeNotifies.Add(AComponent)) AComponent->FreeNotification(this);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
    if (FFreeNotifies.Remove(AComponent)) AComponent->RemoveFreeNotification(this);
}

String TComponent::GetNamePath() const { return FName; }

void TComponent::Loaded() { FComponentState.Exclude(csLoading); }

void TComponent::ReadState(TReader& Reader) { Reader.ReadData(this); }

void TComponent::WriteState(TWriter& Writer) { Writer.WriteData(this); }

void TComponent::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
    if (Root != this || !FOwned) return;
    FOwned->ForEach([&Proc](TComponent* c) {
        if (!c->HasParent()) Proc(c);
    });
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
