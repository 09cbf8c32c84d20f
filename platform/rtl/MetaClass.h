// MetaClass: class references with published properties, fields and methods.
//
// C++ has no published section, so every class that the designer or the form reader sees
// declares its metaclass next to it, in the class library's terms: one line in the class, and
// one definition in its unit that lists what the class publishes, in published order:
//
//     class TThermometer : public TComponent {
//         DECLARE_METACLASS(TThermometer);        // Class() and ClassType()
//         ...
//     };
//
//     IMPLEMENT_METACLASS(TThermometer, TComponent,
//         .Property("Reading", &TThermometer::FReading)
//         .Property("Scale", &TThermometer::GetScale, &TThermometer::SetScale, tsCelsius)
//         .Property("OnChange", &TThermometer::FOnChange))
//
// A property's type information follows from the C++ type of its field or getter (TypeInfo<V>),
// so a property is exactly as typed as the member it reads. A published property of an ancestor
// is published again by naming the ancestor's member. Fields (.Field) are the component
// references a stored form assigns by name; methods (.Method<&T::Fn>) the handlers it binds.
// What a family of classes publishes alike is one helper, applied with .With(helper, args...).
//
// The metaclass is a constant of its unit (T::Meta): the compiler lays it out and the dynamic
// loader's relocations fill in its addresses, so no code of a package runs to make its classes,
// and a class names a parent of another unit or package by address, in any order. Its name
// becomes a String the first time it is asked for, and what it publishes is listed only when
// first asked for: loading a package and putting its classes on the palette needs their parents
// and constructors, not their names or properties.
//
// The metaclass's virtual constructor takes what T::TConstructorArgs names for T's branch of the
// hierarchy (TComponent: its owner); abstract classes and classes without such a constructor
// have none, and Create raises EAbstractError for them.
#pragma once

#include "rtl/TypInfo.h"

#include <atomic>
#include <tuple>
#include <memory>
#include <typeinfo>

// An event: a method of some object, called with A... . Assigned events call their handler;
// an unassigned one does nothing.
template <class... A>
class TEvent {
public:
    using TCode = void (*)(TObject* self, A... args);

    TEvent() = default;
    explicit TEvent(const TMethod& method) : FMethod(method) {}

    // The event bound to the method Fn of obj: TNotifyEvent::Of<&TForm1::ButtonClick>(form).
    template <auto Fn, class T>
    static TEvent Of(T* obj) {
        return TEvent(TMethod{reinterpret_cast<void*>(&Thunk<Fn, T>), obj});
    }

    bool Assigned() const { return FMethod.Code != nullptr; }
    explicit operator bool() const { return Assigned(); }
    const TMethod& Method() const { return FMethod; }

    void operator()(A... args) const {
        if (FMethod.Code) reinterpret_cast<TCode>(FMethod.Code)(FMethod.Data, args...);
    }

    friend bool operator==(const TEvent&, const TEvent&) = default;

    template <auto Fn, class T>
    static void Thunk(TObject* self, A... args) {
        (static_cast<T*>(self)->*Fn)(args...);
    }

    // The code of a handler that exists only in the designer (the IDE has named it, the form
    // has no code for it yet): calling it does nothing.
    static void DesignTimeHandler(TObject*, A...) {}

private:
    TMethod FMethod;
};

using TNotifyEvent = TEvent<TObject*>;
template <> const TTypeInfo* TypeInfo<TNotifyEvent>();

// The descriptor of an event type: its name and the do-nothing code of its design-time handlers.
template <class Event>
TTypeInfo EventTypeInfo(String name) {
    TTypeInfo t = MethodTypeInfo(std::move(name));
    t.DesignTimeCode = reinterpret_cast<void*>(&Event::DesignTimeHandler);
    return t;
}

// A published field: a reference to a component that a stored form assigns by the field's name.
struct TFieldInfo {
    String Name;
    TClass (*FieldClass)() = nullptr;
    // Assigns the value when it is of the field's class; false when it is not.
    std::function<bool(TObject* self, TObject* value)> Assign;
    std::function<TObject*(const TObject* self)> Read;
};

// A published method: an event handler that a stored form binds by the method's name.
struct TMethodInfo {
    String Name;
    void* Code = nullptr;
    const TTypeInfo* (*Signature)() = nullptr;  // the event type whose handlers it fits
};

class TMetaClass {
public:
    // Lists what the class publishes into its tables; see TClassBuilder.
    using TPublish = void (*)(const TMetaClass&);
    // The virtual constructor: a new instance, built from the tuple of arguments at args.
    using TFactory = TObject* (*)(const void* args);

    // A class of a unit, as IMPLEMENT_METACLASS declares it: its name, its parent, its virtual
    // constructor (nullptr: none) called with the arguments FactoryArgs names, and what lists
    // its published members on first use, and the size of an instance.
    struct TDeclaration {
        const char* Name;
        TClass Parent;
        TFactory Factory;
        const std::type_info* FactoryArgs;
        TPublish Publish;
        size_t InstanceSize;
    };

    // The metaclass a unit defines, laid out at compile time in its module's data. It is a
    // variable, not a const object: its name is filled in on first use.
    constexpr explicit TMetaClass(const TDeclaration& declared)
        : FParent(declared.Parent),
          FFactory(declared.Factory),
          FFactoryArgs(declared.FactoryArgs),
          FDeclaredName(declared.Name),
          FNamed(false),
          FPublish(declared.Publish),
          FPublished(declared.Publish == nullptr),
          FModule(this),
          FInstanceSize(declared.InstanceSize) {
        FTypeInfo.Kind = tkClass;
        FTypeInfo.ClassType = this;
    }
    // A class made at run time, whose module is the one that holds the code or data at module
    // (nullptr: the metaclass itself).
    TMetaClass(String name, TClass parent, TFactory factory = nullptr, const std::type_info* factoryArgs = nullptr,
               TPublish publish = nullptr, const void* module = nullptr);
    // Class references are compared by address: a metaclass stays where it was made.
    TMetaClass(const TMetaClass&) = delete;
    TMetaClass& operator=(const TMetaClass&) = delete;
    ~TMetaClass();

    const String& ClassName() const {
        Name();
        return FTypeInfo.Name;
    }
    TClass ClassParent() const { return FParent; }
    // Whether this class is ancestor itself or derives from it; a null ancestor matches nothing.
    bool InheritsFrom(TClass ancestor) const;
    const TTypeInfo* ClassInfo() const {
        Name();
        return &FTypeInfo;
    }
    // An address in the module that defines the class, which tells the module.
    const void* ModuleAddress() const { return FModule; }

    // What this class itself publishes, in declared order.
    const std::vector<TPropInfo>& Properties() const {
        Publish();
        return FProperties;
    }
    const std::vector<TFieldInfo>& Fields() const {
        Publish();
        return FFields;
    }
    const std::vector<TMethodInfo>& Methods() const {
        Publish();
        return FMethods;
    }

    // Searches this class, then its ancestors; names compare ignoring case.
    const TPropInfo* FindProperty(const String& name) const;
    const TFieldInfo* FieldAddress(const String& name) const;
    // The class of the first published field, here then in the ancestors, whose class has that
    // name (ignoring case), or nullptr: how a stored form names the classes of its components.
    TClass FieldClassNamed(const String& className) const;
    const TMethodInfo* MethodAddress(const String& name) const;
    // The name of the published method whose code this is, or empty.
    String MethodName(const void* code) const;

    bool CanCreate() const { return FFactory != nullptr; }
    // The bytes of an instance, as the class library's InstanceSize; a class made at run time
    // counts its parent's.
    size_t InstanceSize() const { return FInstanceSize; }

    // The virtual constructor: a new instance of this class, built with its branch's arguments,
    // then AfterConstruction.
    template <class... A>
    std::unique_ptr<TObject> Create(A... args) const {
        if (!FFactory) throw EAbstractError("Cannot create an instance of abstract class " + ClassName());
        if (*FFactoryArgs != typeid(TObject::TArgs<A...>))
            throw EInvalidOperation("Class " + ClassName() + " is not constructed with these arguments");
        const std::tuple<A...> packed(args...);
        std::unique_ptr<TObject> obj(FFactory(&packed));
        CheckCreated(*obj);
        obj->AfterConstruction();  // what it raises frees the object on the way out
        return obj;
    }

protected:
    void CheckCreated(const TObject& obj) const;

    TClass FParent = nullptr;
    // Its Name is the class's name: a declared class's is made from FDeclaredName on first use,
    // under a lock (the class's Meta is not const for it).
    TTypeInfo FTypeInfo;
    // Filled by FPublish on first use, under a lock, hence mutable; a class made at run time
    // without FPublish (the designer's class of a form) fills them itself.
    mutable std::vector<TPropInfo> FProperties;
    mutable std::vector<TFieldInfo> FFields;
    mutable std::vector<TMethodInfo> FMethods;
    TFactory FFactory = nullptr;
    const std::type_info* FFactoryArgs = nullptr;

private:
    template <class, class>
    friend class TClassBuilder;

    void Name() const {
        if (!FNamed.load(std::memory_order_acquire)) NameOnce();
    }
    void NameOnce() const;
    void Publish() const {
        if (!FPublished.load(std::memory_order_acquire)) PublishOnce();
    }
    void PublishOnce() const;
    // This class's own fields by name and by class name, for the searches above; a class made
    // at run time may add fields after the first search, which the next search takes in.
    struct TFieldIndex;
    const TFieldIndex& IndexedFields() const;

    const char* FDeclaredName = nullptr;
    mutable std::atomic<bool> FNamed;

    TPublish FPublish = nullptr;
    mutable std::atomic<bool> FPublished;
    const void* FModule = nullptr;
    // Made on the first search, under the same lock as the tables; a raw pointer, as a class of
    // a unit is laid out at compile time.
    mutable TFieldIndex* FFieldIndex = nullptr;
    size_t FInstanceSize = 0;
};

// The class reference of T. A package that hands out class references of classes it does not
// declare in full (the runtime interface) specialises it.
template <class T>
TClass ClassRef() {
    return &T::Class();
}

template <class T>
const TTypeInfo* TypeInfo() {
    static_assert(std::is_pointer_v<T> && std::is_base_of_v<TObject, std::remove_pointer_t<T>>,
                  "no type information is declared for this type");
    return ClassRef<std::remove_pointer_t<T>>()->ClassInfo();
}

// The class library's verified cast: nil stays nil, an object of T or a descendant passes, any
// other object raises EInvalidCast.
template <class T, class U>
T* As(U* obj) {
    if (!obj) return nullptr;
    if (auto* t = dynamic_cast<T*>(obj)) return t;
    throw EInvalidCast("Invalid class typecast");
}

namespace MetaClassDetail {

template <class V>
struct IsEvent : std::false_type {};
template <class... A>
struct IsEvent<TEvent<A...>> : std::true_type {};

template <class V>
struct IsSet : std::false_type {};
template <class E>
struct IsSet<Set<E>> : std::true_type {};

template <class V>
constexpr bool IsObjectPtr = std::is_pointer_v<V> && std::is_base_of_v<TObject, std::remove_pointer_t<V>>;
// A class that says it holds a float (TDateTime): published as that float, with its own type information.
template <class V>
concept FloatValue = requires { typename V::TFloatValue; };
template <class V>
constexpr bool IsFloat = std::is_floating_point_v<V> || std::is_same_v<V, Currency> || FloatValue<V>;
template <class V>
constexpr bool IsOrdinal = std::is_integral_v<V> || std::is_enum_v<V> || IsSet<V>::value || IsObjectPtr<V>;

template <class V>
NativeInt ToOrd(V v) {
    if constexpr (IsSet<V>::value) return static_cast<NativeInt>(v.Mask());
    else if constexpr (IsObjectPtr<V>) return reinterpret_cast<NativeInt>(static_cast<const TObject*>(v));
    else return static_cast<NativeInt>(v);
}

template <class V>
V FromOrd(NativeInt n) {
    if constexpr (IsSet<V>::value) return V::FromMask(static_cast<std::uint32_t>(n));
    else if constexpr (IsObjectPtr<V>) return As<std::remove_pointer_t<V>>(reinterpret_cast<TObject*>(n));
    else if constexpr (std::is_same_v<V, bool>) return n != 0;
    else return static_cast<V>(n);
}

template <class V>
Extended ToFloat(V v) {
    if constexpr (std::is_same_v<V, Currency>) return CurrencyToExtended(v);
    else if constexpr (FloatValue<V>) return static_cast<Extended>(static_cast<typename V::TFloatValue>(v));
    else return static_cast<Extended>(v);
}

template <class V>
V FromFloat(Extended e) {
    if constexpr (std::is_same_v<V, Currency>) return ExtendedToCurrency(e);
    else if constexpr (std::is_same_v<V, Single>) return static_cast<Single>(FloatToStorage(ftSingle, e));
    else if constexpr (std::is_same_v<V, Double>) return static_cast<Double>(FloatToStorage(ftDouble, e));
    else if constexpr (FloatValue<V>) return V(static_cast<Double>(FloatToStorage(ftDouble, e)));
    else return e;
}

// Fills the accessors of prop for a property of C++ type V, read by get and written by set.
template <class V, class Get, class Put>
void BindAccessors(TPropInfo& prop, Get get, Put set) {
    constexpr bool readOnly = std::is_same_v<Put, std::nullptr_t>;
    prop.PropTypeRef = &TypeInfo<V>;
    if constexpr (IsEvent<V>::value) {
        const auto read = [get](const TObject* o) { return get(o).Method(); };
        if constexpr (readOnly) prop.Bind<TPropAccess::Method>(read, nullptr);
        else prop.Bind<TPropAccess::Method>(read, [set](TObject* o, const TMethod& m) { set(o, V(m)); });
    } else if constexpr (std::is_same_v<V, String>) {
        const auto read = [get](const TObject* o) -> String { return get(o); };
        if constexpr (readOnly) prop.Bind<TPropAccess::Str>(read, nullptr);
        else prop.Bind<TPropAccess::Str>(read, [set](TObject* o, const String& s) { set(o, s); });
    } else if constexpr (IsFloat<V>) {
        const auto read = [get](const TObject* o) { return ToFloat<V>(get(o)); };
        if constexpr (readOnly) prop.Bind<TPropAccess::Float>(read, nullptr);
        else prop.Bind<TPropAccess::Float>(read, [set](TObject* o, Extended e) { set(o, FromFloat<V>(e)); });
    } else {
        static_assert(IsOrdinal<V>, "a published property must be of an ordinal, float, string, class or event type");
        const auto read = [get](const TObject* o) { return ToOrd<V>(get(o)); };
        if constexpr (readOnly) prop.Bind<TPropAccess::Ord>(read, nullptr);
        else prop.Bind<TPropAccess::Ord>(read, [set](TObject* o, NativeInt n) { set(o, FromOrd<V>(n)); });
    }
}

template <class T, class... A>
TObject* Construct(const void* args) {
    return std::apply([](A... a) -> TObject* { return new T(a...); }, *static_cast<const std::tuple<A...>*>(args));
}

template <class T, class... A>
constexpr TMetaClass::TFactory FactoryFor(TObject::TArgs<A...>*) {
    if constexpr (!std::is_abstract_v<T> && std::is_constructible_v<T, A...>)
        return &Construct<T, A...>;
    else
        return nullptr;
}

template <class F>
struct MethodTraits;
template <class C, class... A>
struct MethodTraits<void (C::*)(A...)> {
    using Class = C;
    using Event = TEvent<A...>;
};

} // namespace MetaClassDetail

// Lists what T publishes into its metaclass's tables, when they are first asked for; see the top
// of this file.
template <class T, class Parent>
class TClassBuilder {
public:
    explicit TClassBuilder(const TMetaClass& meta) : FMeta(meta) {}

    // A property read and written through a field.
    template <class V, class C>
    TClassBuilder&& Property(String name, V C::*field) && {
        static_assert(std::is_base_of_v<C, T>);
        return std::move(*this).Add(
            std::move(name),
            [field](const TObject* o) -> V { return static_cast<const C*>(o)->*field; },
            [field](TObject* o, V v) { static_cast<C*>(o)->*field = v; }, std::optional<Int64>{});
    }
    template <class V, class C, class D>
    TClassBuilder&& Property(String name, V C::*field, D defaultValue) && {
        static_assert(std::is_base_of_v<C, T>);
        return std::move(*this).Add(
            std::move(name),
            [field](const TObject* o) -> V { return static_cast<const C*>(o)->*field; },
            [field](TObject* o, V v) { static_cast<C*>(o)->*field = v; },
            std::optional<Int64>(MetaClassDetail::ToOrd<V>(static_cast<V>(defaultValue))));
    }

    // A property read by a getter and written by a setter.
    template <class V, class C, class W, class C2>
    TClassBuilder&& Property(String name, V (C::*get)() const, void (C2::*set)(W)) && {
        return std::move(*this).AddAccessors(std::move(name), get, set, std::optional<Int64>{});
    }
    template <class V, class C, class W, class C2, class D>
    TClassBuilder&& Property(String name, V (C::*get)() const, void (C2::*set)(W), D defaultValue) && {
        using Value = std::remove_cvref_t<V>;
        return std::move(*this).AddAccessors(
            std::move(name), get, set,
            std::optional<Int64>(MetaClassDetail::ToOrd<Value>(static_cast<Value>(defaultValue))));
    }

    // A read-only property.
    template <class V, class C>
    TClassBuilder&& Property(String name, V (C::*get)() const) && {
        static_assert(std::is_base_of_v<C, T>);
        using Value = std::remove_cvref_t<V>;
        TPropInfo prop;
        prop.Name = std::move(name);
        prop.Owner = &FMeta;
        MetaClassDetail::BindAccessors<Value>(
            prop, [get](const TObject* o) -> Value { return (static_cast<const C*>(o)->*get)(); }, nullptr);
        FMeta.FProperties.push_back(std::move(prop));
        return std::move(*this);
    }

    // A component reference whose class the unit knows only by its class reference (a class of
    // another package, seen through that package's interface): the field holds it as F, one of
    // its ancestors, and a stored form may assign only an object of fieldClass to it.
    template <class F, class C>
    TClassBuilder&& Field(String name, F* C::*field, TClass (*fieldClass)()) && {
        static_assert(std::is_base_of_v<C, T> && std::is_base_of_v<TObject, F>);
        FMeta.FFields.push_back(TFieldInfo{
            std::move(name), fieldClass,
            [field, fieldClass](TObject* self, TObject* value) {
                F* typed = dynamic_cast<F*>(value);
                if (value && (!typed || !value->InheritsFrom(fieldClass()))) return false;
                static_cast<C*>(self)->*field = typed;
                return true;
            },
            [field](const TObject* self) -> TObject* { return static_cast<const C*>(self)->*field; }});
        return std::move(*this);
    }

    // A component reference that a stored form assigns by name.
    template <class F, class C>
    TClassBuilder&& Field(String name, F* C::*field) && {
        static_assert(std::is_base_of_v<C, T> && std::is_base_of_v<TObject, F>);
        FMeta.FFields.push_back(TFieldInfo{
            std::move(name), &ClassRef<F>,
            [field](TObject* self, TObject* value) {
                F* typed = dynamic_cast<F*>(value);
                if (value && !typed) return false;
                static_cast<C*>(self)->*field = typed;
                return true;
            },
            [field](const TObject* self) -> TObject* { return static_cast<const C*>(self)->*field; }});
        return std::move(*this);
    }

    // An event handler that a stored form binds by name.
    template <auto Fn>
    TClassBuilder&& Method(String name) && {
        using Traits = MetaClassDetail::MethodTraits<decltype(Fn)>;
        using C = typename Traits::Class;
        using Event = typename Traits::Event;
        static_assert(std::is_base_of_v<C, T>);
        FMeta.FMethods.push_back(TMethodInfo{std::move(name), reinterpret_cast<void*>(&Event::template Thunk<Fn, C>),
                                       &TypeInfo<Event>});
        return std::move(*this);
    }

    // Publishes what publish publishes for every class of a family: publish(builder, args...).
    template <class F, class... A>
    TClassBuilder&& With(F&& publish, A&&... args) && {
        return std::forward<F>(publish)(std::move(*this), std::forward<A>(args)...);
    }

    // Whether the last property declared is stored, as the class library's "stored" directive:
    // a predicate of the object, or a constant.
    template <class C>
    TClassBuilder&& Stored(bool (C::*isStored)() const) && {
        static_assert(std::is_base_of_v<C, T>);
        LastProperty("Stored").IsStored = [isStored](const TObject* o) { return (static_cast<const C*>(o)->*isStored)(); };
        return std::move(*this);
    }
    TClassBuilder&& Stored(bool isStored) && {
        LastProperty("Stored").IsStored = [isStored](const TObject*) { return isStored; };
        return std::move(*this);
    }
    // The same for the named property; one that an ancestor publishes is published again here,
    // in the ancestor's place, so only this class and its descendants see the new predicate.
    template <class C>
    TClassBuilder&& Stored(const String& name, bool (C::*isStored)() const) && {
        static_assert(std::is_base_of_v<C, T>);
        NamedProperty(name).IsStored = [isStored](const TObject* o) { return (static_cast<const C*>(o)->*isStored)(); };
        return std::move(*this);
    }
    TClassBuilder&& Stored(const String& name, bool isStored) && {
        NamedProperty(name).IsStored = [isStored](const TObject*) { return isStored; };
        return std::move(*this);
    }

private:
    TPropInfo& LastProperty(const char* what) {
        if (FMeta.FProperties.empty()) throw EPropertyError(String(what) + " of " + FMeta.ClassName() + " follows no property");
        return FMeta.FProperties.back();
    }
    TPropInfo& NamedProperty(const String& name) {
        for (TPropInfo& prop : FMeta.FProperties)
            if (SameText(prop.Name, name)) return prop;
        const TPropInfo* inherited = FMeta.FParent ? FMeta.FParent->FindProperty(name) : nullptr;
        if (!inherited) throw EPropertyError(FMeta.ClassName() + " has no property " + QuotedStr(name));
        FMeta.FProperties.push_back(*inherited);
        FMeta.FProperties.back().Owner = &FMeta;
        return FMeta.FProperties.back();
    }

    template <class V, class C, class W, class C2>
    TClassBuilder&& AddAccessors(String name, V (C::*get)() const, void (C2::*set)(W), std::optional<Int64> def) && {
        static_assert(std::is_base_of_v<C, T> && std::is_base_of_v<C2, T>);
        using Value = std::remove_cvref_t<V>;
        static_assert(std::is_same_v<Value, std::remove_cvref_t<W>>, "getter and setter disagree on the type");
        return std::move(*this).Add(
            std::move(name), [get](const TObject* o) -> Value { return (static_cast<const C*>(o)->*get)(); },
            [set](TObject* o, Value v) { (static_cast<C2*>(o)->*set)(v); }, def);
    }

    template <class Get, class Put>
    TClassBuilder&& Add(String name, Get get, Put set, std::optional<Int64> def) && {
        using Value = std::remove_cvref_t<decltype(get(static_cast<const TObject*>(nullptr)))>;
        TPropInfo prop;
        prop.Name = std::move(name);
        prop.Owner = &FMeta;
        prop.Default = def;
        MetaClassDetail::BindAccessors<Value>(prop, get, set);
        FMeta.FProperties.push_back(std::move(prop));
        return std::move(*this);
    }

    const TMetaClass& FMeta;
};

// The declaration of T's metaclass, deriving from Parent's, whose published members publish lists.
template <class T, class Parent>
constexpr TMetaClass::TDeclaration MetaClass(const char* name, TMetaClass::TPublish publish = nullptr) {
    static_assert(std::is_base_of_v<Parent, T>);
    using Args = typename T::TConstructorArgs;
    return {name, &Parent::Meta, MetaClassDetail::FactoryFor<T>(static_cast<Args*>(nullptr)), &typeid(Args), publish,
            sizeof(T)};
}

// GCC evaluates a metaclass at compile time, its empty String included. Clang 14 cannot
// evaluate this standard library's String, so there the unit's static initialisation makes the
// metaclass; it names other metaclasses by address only, so the order of units still does not
// matter, and nothing reads a metaclass before main.
#if defined(__clang__)
#define QUNLYX_CONSTINIT
#else
#define QUNLYX_CONSTINIT constinit
#endif

// The unit's definition of T's class reference, deriving from Parent, followed by the builder
// calls for what T publishes (.Property, .Field, .Method, .Stored, .With), if any. Class() is
// what the host looks a class up by, in the module's symbols.
#define IMPLEMENT_METACLASS(T, Parent, ...)                                                             \
    QUNLYX_CONSTINIT TMetaClass T::Meta{MetaClass<T, Parent>(                                     \
        #T __VA_OPT__(, [](const TMetaClass& m) { TClassBuilder<T, Parent>{m} __VA_ARGS__; }))};        \
    TClass T::ClassType() const { return &Meta; }                                                       \
    const TMetaClass& T::Class() { return Meta; }
