#include "rtl/MetaClass.h"

#include <mutex>

TMetaClass::TMetaClass(String name, TClass parent, TFactory factory, const std::type_info* factoryArgs,
                       TPublish publish, const void* module)
    : FParent(parent),
      FFactory(factory),
      FFactoryArgs(factoryArgs),
      FNamed(true),
      FPublish(publish),
      FPublished(publish == nullptr),
      FModule(module ? module : this) {
    FTypeInfo.Kind = tkClass;
    FTypeInfo.Name = std::move(name);
    FTypeInfo.ClassType = this;
}

TMetaClass::~TMetaClass() = default;

namespace {
// One lock for all classes: listing a class's members may list its ancestors' (a property
// published again), and a class is listed once, whichever thread asks first.
std::recursive_mutex& PublishLock() {
    static std::recursive_mutex lock;
    return lock;
}
} // namespace

void TMetaClass::NameOnce() const {
    const std::lock_guard<std::recursive_mutex> guard(PublishLock());
    if (FNamed.load(std::memory_order_relaxed)) return;
    // Only a declared class is named here, and its Meta is a variable, not a constant.
    const_cast<TTypeInfo&>(FTypeInfo).Name = FDeclaredName;
    FNamed.store(true, std::memory_order_release);
}

void TMetaClass::PublishOnce() const {
    const std::lock_guard<std::recursive_mutex> guard(PublishLock());
    if (FPublished.load(std::memory_order_relaxed)) return;
    try {
        FPublish(*this);
    } catch (...) {
        // A declaration that raises is asked again, from empty tables, by the next use.
        FProperties.clear();
        FFields.clear();
        FMethods.clear();
        throw;
    }
    // Listed once for the life of the package: the tables keep only what they hold.
    FProperties.shrink_to_fit();
    FFields.shrink_to_fit();
    FMethods.shrink_to_fit();
    FPublished.store(true, std::memory_order_release);
}

bool TMetaClass::InheritsFrom(TClass ancestor) const {
    for (TClass c = this; c; c = c->FParent)
        if (c == ancestor) return true;
    return false;
}

const TPropInfo* TMetaClass::FindProperty(const String& name) const {
    for (TClass c = this; c; c = c->FParent)
        for (const TPropInfo& prop : c->Properties())
            if (SameText(prop.Name, name)) return &prop;
    return nullptr;
}

const TFieldInfo* TMetaClass::FieldAddress(const String& name) const {
    for (TClass c = this; c; c = c->FParent)
        for (const TFieldInfo& field : c->Fields())
            if (SameText(field.Name, name)) return &field;
    return nullptr;
}

const TMethodInfo* TMetaClass::MethodAddress(const String& name) const {
    for (TClass c = this; c; c = c->FParent)
        for (const TMethodInfo& method : c->Methods())
            if (SameText(method.Name, name)) return &method;
    return nullptr;
}

String TMetaClass::MethodName(const void* code) const {
    for (TClass c = this; c; c = c->FParent)
        for (const TMethodInfo& method : c->Methods())
            if (method.Code == code) return method.Name;
    return {};
}

// A class that forgets to override ClassType would pass for its parent everywhere; the first
// instance its virtual constructor builds tells.
void TMetaClass::CheckCreated(const TObject& obj) const {
    if (obj.ClassType() != this)
        throw EInvalidOperation("Class " + ClassName() + " does not report its own metaclass (ClassType is " +
                                obj.ClassName() + ")");
}

