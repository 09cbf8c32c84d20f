/*
 * Looks up components and event methods of the form in FRoot and makes the method values its
 * events are bound to. A method of the form's class is paired with FRoot as Data; any other name
 * gets a handler record in FHandlers, whose address becomes Data. GetMethodName tells the two
 * apart by that pointer, so the records must live as long as events refer to them.
 */
#include "FormDesigner.h"

#include "rtl/MetaClass.h"

namespace QunlyxIde {

void TFormDesigner::GetComponentNames(const TTypeInfo* ClassInfo, const TGetStrProc& Proc) {
    if (!ClassInfo || ClassInfo->Kind != tkClass) return;
    // The form itself is not offered, although GetComponent finds it by name.
    for (int i = 0; i < FRoot->ComponentCount(); ++i) {
        TComponent* c = FRoot->Components(i);
        if (!c->Name().empty() && c->InheritsFrom(ClassInfo->ClassType)) Proc(c->Name());
    }
}

TComponent* TFormDesigner::GetComponent(const String& Name) {
    if (SameText(Name, FRoot->Name())) return FRoot;
    return FRoot->FindComponent(Name);
}

String TFormDesigner::GetComponentName(TComponent* Component) { return Component ? Component->Name() : String(); }

void TFormDesigner::GetMethods(const TTypeInfo* EventType, const TGetStrProc& Proc) {
    // Inherited methods count too, and signatures are compared by type information pointer.
    for (TClass c = FRoot->ClassType(); c; c = c->ClassParent())
        for (const TMethodInfo& m : c->Methods())
            if (m.Signature() == EventType) Proc(m.Name);
    for (const auto& h : FHandlers)
        if (h->EventType == EventType) Proc(h->Name);
}

const TFormDesigner::TDesignTimeHandler* TFormDesigner::FindHandler(const String& Name) const {
    for (const auto& h : FHandlers)
        if (SameText(h->Name, Name)) return h.get();
    return nullptr;
}

String TFormDesigner::GetMethodName(const TMethod& Method) {
    if (Method.Data == FRoot) return FRoot->ClassType()->MethodName(Method.Code);
    for (const auto& h : FHandlers)
        if (Method.Data == h.get()) return h->Name;
    // Reached for an unbound event and for a method of some other object.
    return {};
}

TMethod TFormDesigner::CreateMethod(const String& Name, const TTypeInfo* EventType) {
    if (!IsValidIdent(Name)) throw EPropertyError(QuotedStr(Name) + " is not a valid method name");
    const auto misfit = [&] { return EPropertyError("Method " + Name + " does not fit an event of type " + EventType->Name); };
    // The class's own methods take precedence over handler records of the same name.
    if (const TMethodInfo* m = FRoot->ClassType()->MethodAddress(Name)) {
        if (m->Signature() != EventType) throw misfit();
        return TMethod{m->Code, FRoot};
    }
    const TDesignTimeHandler* handler = FindHandler(Name);
    if (handler && handler->EventType != EventType) throw misfit();
    if (!handler) {
        if (!EventType->DesignTimeCode) throw EPropertyError("Events of type " + EventType->Name + " cannot be bound here");
        auto made = std::make_unique<TDesignTimeHandler>();
        made->Name = Name;
        made->EventType = EventType;
        // The record stays at its address when FHandlers grows, since the vector holds only
        // pointers.
        handler = made.get();
        FHandlers.push_back(std::move(made));
    }
    // Handlers of one event type share this code and differ only in Data. Asking again for the
    // same name and type returns the same record.
    return TMethod{EventType->DesignTimeCode, const_cast<TDesignTimeHandler*>(handler)};
}

Boolean TFormDesigner::MethodExists(const String& Name) {
    return FRoot->ClassType()->MethodAddress(Name) != nullptr || FindHandler(Name) != nullptr;
}

String TFormDesigner::UniqueName(TClass ComponentClass) const {
    String base = ComponentClass->ClassName();
    // TButton gives Button1, or Button2 when that is taken. A class named just "T" keeps its
    // letter, so the base is not empty.
    if (base.size() > 1 && (base[0] == 'T' || base[0] == 't')) base = base.substr(1);
    for (int n = 1;; ++n) {
        const String name = base + IntToStr(n);
        if (!FRoot->FindComponent(name) && !SameText(name, FRoot->Name())) return name;
    }
}

} // namespace QunlyxIde
