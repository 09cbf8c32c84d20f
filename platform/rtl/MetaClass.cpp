#include "rtl/MetaClass.h"

#include <mutex>
#include <unordered_map>

struct TMetaClass::TFieldIndex {
    // In capitals, as SameText compares: the first field of each name, the first field class of
    // each class name.
    std::unordered_map<String, size_t> Names;
    std::unordered_map<String, TClass> Classes;
    size_t Indexed = 0;
};

TMetaClass::TMetaClass(String name, TClass parent, TFactory factory, const std::type_info* factoryArgs,
                       TPublish publish, const void* module)
    : FParent(parent),
      FFactory(factory),
      FFactoryArgs(factoryArgs),
      FNamed(true),
      FPublish(publish),
      FPublished(publish == nullptr),
      FModule(module ? module : this),
      FInstanceSize(parent ? parent->InstanceSize() : 0) {
    FTypeInfo.Kind = tkClass;
    FTypeInfo.Name = std::move(name);
    FTypeInfo.ClassType = this;
}

TMetaClass::~TMetaClass() { delete FFieldIndex; }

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

const TMetaClass::TFieldIndex& TMetaClass::IndexedFields() const {
    const std::vector<TFieldInfo>& fields = Fields();
    if (!FFieldIndex) FFieldIndex = new TFieldIndex;
    for (; FFieldIndex->Indexed < fields.size(); ++FFieldIndex->Indexed) {
        const TFieldInfo& field = fields[FFieldIndex->Indexed];
        FFieldIndex->Names.try_emplace(UpperCase(field.Name), FFieldIndex->Indexed);
        if (TClass fieldClass = field.FieldClass()) FFieldIndex->Classes.try_emplace(UpperCase(fieldClass->ClassName()), fieldClass);
    }
    return *FFieldIndex;
}

const TFieldInfo* TMetaClass::FieldAddress(const String& name) const {
    const String key = UpperCase(name);
    const std::lock_guard<std::recursive_mutex> guard(PublishLock());
    for (TClass c = this; c; c = c->FParent) {
        const TFieldIndex& index = c->IndexedFields();
        if (const auto it = index.Names.find(key); it != index.Names.end()) return &c->FFields[it->second];
    }
    return nullptr;
}

TClass TMetaClass::FieldClassNamed(const String& className) const {
    const String key = UpperCase(className);
    const std::lock_guard<std::recursive_mutex> guard(PublishLock());
    for (TClass c = this; c; c = c->FParent) {
        const TFieldIndex& index = c->IndexedFields();
        if (const auto it = index.Classes.find(key); it != index.Classes.end()) return it->second;
    }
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

