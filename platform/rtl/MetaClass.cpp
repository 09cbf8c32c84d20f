#include "rtl/MetaClass.h"

TMetaClass::TMetaClass(String name, TClass parent) : FName(std::move(name)), FParent(parent) {
    FTypeInfo.Kind = tkClass;
    FTypeInfo.Name = FName;
    FTypeInfo.ClassType = this;
}

// The builder is moved into the function-local static that is the class reference, so every
// back pointer to the metaclass moves with it.
TMetaClass::TMetaClass(TMetaClass&& other) noexcept
    : FName(std::move(other.FName)),
      FParent(other.FParent),
      FTypeInfo(std::move(other.FTypeInfo)),
      FProperties(std::move(other.FProperties)),
      FFields(std::move(other.FFields)),
      FMethods(std::move(other.FMethods)),
      FFactory(other.FFactory),
      FFactoryArgs(other.FFactoryArgs) {
    FTypeInfo.ClassType = this;
    for (TPropInfo& prop : FProperties) prop.Owner = this;
    // The builder grew its tables by doubling; the class reference keeps them for the life of
    // its package, so it keeps only what they hold.
    FProperties.shrink_to_fit();
    FFields.shrink_to_fit();
    FMethods.shrink_to_fit();
}

TMetaClass::~TMetaClass() = default;

bool TMetaClass::InheritsFrom(TClass ancestor) const {
    for (TClass c = this; c; c = c->FParent)
        if (c == ancestor) return true;
    return false;
}

const TPropInfo* TMetaClass::FindProperty(const String& name) const {
    for (TClass c = this; c; c = c->FParent)
        for (const TPropInfo& prop : c->FProperties)
            if (SameText(prop.Name, name)) return &prop;
    return nullptr;
}

const TFieldInfo* TMetaClass::FieldAddress(const String& name) const {
    for (TClass c = this; c; c = c->FParent)
        for (const TFieldInfo& field : c->FFields)
            if (SameText(field.Name, name)) return &field;
    return nullptr;
}

const TMethodInfo* TMetaClass::MethodAddress(const String& name) const {
    for (TClass c = this; c; c = c->FParent)
        for (const TMethodInfo& method : c->FMethods)
            if (SameText(method.Name, name)) return &method;
    return nullptr;
}

String TMetaClass::MethodName(const void* code) const {
    for (TClass c = this; c; c = c->FParent)
        for (const TMethodInfo& method : c->FMethods)
            if (method.Code == code) return method.Name;
    return {};
}

// A class that forgets to override ClassType would pass for its parent everywhere; the first
// instance its virtual constructor builds tells.
void TMetaClass::CheckCreated(const TObject& obj) const {
    if (obj.ClassType() != this)
        throw EInvalidOperation("Class " + FName + " does not report its own metaclass (ClassType is " +
                                obj.ClassName() + ")");
}

TMetaClass RootMetaClass() { return TMetaClass("TObject", nullptr); }
