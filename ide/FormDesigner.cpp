#include "FormDesigner.h"

#include "MetaClass.h"

namespace QunlyxIde {

void TFormDesigner::GetComponentNames(const TTypeInfo* ClassInfo, const TGetStrProc& Proc) {
    if (!ClassInfo || ClassInfo->Kind != tkClass) return;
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
    for (TClass c = FRoot->ClassType(); c; c = c->ClassParent())
        for (const TMethodInfo& m : c->Methods())
            if (m.Signature() == EventType) Proc(m.Name);
}

String TFormDesigner::GetMethodName(const TMethod& Method) {
    if (Method.Data != FRoot) return {};
    return FRoot->ClassType()->MethodName(Method.Code);
}

TMethod TFormDesigner::CreateMethod(const String& Name, const TTypeInfo* EventType) {
    const TMethodInfo* m = FRoot->ClassType()->MethodAddress(Name);
    if (!m) throw EPropertyError("The form " + FRoot->ClassName() + " has no method " + Name);
    if (m->Signature() != EventType)
        throw EPropertyError("Method " + Name + " does not fit an event of type " + EventType->Name);
    return TMethod{m->Code, FRoot};
}

Boolean TFormDesigner::MethodExists(const String& Name) { return FRoot->ClassType()->MethodAddress(Name) != nullptr; }

String TFormDesigner::UniqueName(TClass ComponentClass) const {
    String base = ComponentClass->ClassName();
    if (base.size() > 1 && (base[0] == 'T' || base[0] == 't')) base = base.substr(1);
    for (int n = 1;; ++n) {
        const String name = base + IntToStr(n);
        if (!FRoot->FindComponent(name) && !SameText(name, FRoot->Name())) return name;
    }
}

} // namespace QunlyxIde
