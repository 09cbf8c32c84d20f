// System: the class library's fundamental types and the root class.
//
// The names are the class library's, so that code written against it reads like its design:
// Boolean is one byte, Longint 32 bits, Extended the 80-bit x87 float, Currency a 64-bit integer
// holding the amount times 10000, String a UTF-8 std::string. Every class that the designer or
// the form reader sees derives from TObject and has a metaclass (MetaClass.h); TObject's
// ClassType() is virtual, and each such class overrides it with its own metaclass.
#pragma once

#include <compare>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

class TMetaClass;
struct TTypeInfo;

using Boolean = bool;
using Byte = std::uint8_t;
using Word = std::uint16_t;
using Shortint = std::int8_t;
using Smallint = std::int16_t;
using Longint = std::int32_t;
using Integer = std::int32_t;
using Cardinal = std::uint32_t;
using Int64 = std::int64_t;
using NativeInt = std::intptr_t;
using Single = float;
using Double = double;
using Extended = long double;
using String = std::string;

// A class reference: the address of a class's metaclass object, exported by the package that
// defines the class and bound by the dynamic linker when the package loads.
using TClass = const TMetaClass*;

// A module handle: the dynamic loader's handle of a package, as LoadPackage returns it (the
// resource calls of packages/Resources.h take nullptr for the program). It sits with the
// fundamental types, below the package loader, because the visual layer names a module (a
// bitmap read from one) without depending on how modules are loaded.
using HMODULE = void*;
using HINSTANCE = HMODULE;

// The platform's fixed-point currency: an amount times 10000 in 64 bits. A value type, never
// a float; conversions to and from Extended are explicit and round to the nearest unit.
class Currency {
public:
    static constexpr Int64 Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency FromScaled(Int64 scaled) { return Currency(scaled); }
    constexpr Int64 Scaled() const { return FValue; }

    friend constexpr bool operator==(Currency, Currency) = default;
    friend constexpr auto operator<=>(Currency, Currency) = default;

private:
    constexpr explicit Currency(Int64 scaled) : FValue(scaled) {}
    Int64 FValue = 0;
};

// A set of the enumeration E, as the class library's "set of": bit i stands for the element
// with ordinal i. Sets here are small (at most 32 elements), so they fit the ordinal accessors.
template <class E>
class Set {
public:
    constexpr Set() = default;
    constexpr Set(std::initializer_list<E> elements) {
        for (E e : elements) Include(e);
    }
    static constexpr Set FromMask(std::uint32_t mask) {
        Set s;
        s.FMask = mask;
        return s;
    }
    constexpr std::uint32_t Mask() const { return FMask; }

    constexpr bool Contains(E e) const { return (FMask >> Bit(e)) & 1U; }
    constexpr Set& Include(E e) {
        FMask |= 1U << Bit(e);
        return *this;
    }
    constexpr Set& Exclude(E e) {
        FMask &= ~(1U << Bit(e));
        return *this;
    }
    constexpr bool Empty() const { return FMask == 0; }

    friend constexpr Set operator+(Set a, Set b) { return FromMask(a.FMask | b.FMask); }
    friend constexpr Set operator-(Set a, Set b) { return FromMask(a.FMask & ~b.FMask); }
    friend constexpr Set operator*(Set a, Set b) { return FromMask(a.FMask & b.FMask); }
    friend constexpr bool operator==(Set, Set) = default;

private:
    static constexpr unsigned Bit(E e) { return static_cast<unsigned>(e); }
    std::uint32_t FMask = 0;
};

// The class reference of a class: its metaclass (Meta, and Class(), by which the host finds it
// in a module) and the virtual that reports it (ClassType). Leaves the class's members public
// from here on.
#define DECLARE_METACLASS(T)          \
public:                               \
    static TMetaClass Meta;           \
    [[maybe_unused]] static const TMetaClass& Class(); \
    TClass ClassType() const override

// The root of every class the designer sees. Objects are not copyable: the class library's
// objects have identity, and components are owned by their owner.
class TObject {
public:
    // What a metaclass's virtual constructor takes for this branch of the hierarchy; a root of
    // a branch with another constructor (TComponent, TPropertyEditor) declares its own.
    template <class... A>
    struct TArgs {};
    using TConstructorArgs = TArgs<>;

    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject();

    static TMetaClass Meta;
    static const TMetaClass& Class();
    virtual TClass ClassType() const;
    // Runs once the object is fully built through its metaclass's virtual constructor, when its
    // ClassType is already the most derived class (a form reads its stored layout here).
    virtual void AfterConstruction();
    // Runs while the object is still whole, just before it is destroyed by Free (TFree) or by
    // its owner (a form fires OnDestroy here, when its own class's handlers can still run).
    virtual void BeforeDestruction();

    String ClassName() const;
    bool InheritsFrom(TClass ancestor) const;
    const TTypeInfo* ClassInfo() const;
};

// The class library's Free, as a deleter: BeforeDestruction, then the destructor. Owning
// pointers to objects that do anything before they go use it: TOwned<TForm>.
struct TFree {
    void operator()(TObject* Object) const {
        if (!Object) return;
        Object->BeforeDestruction();
        delete Object;
    }
};
template <class T>
using TOwned = std::unique_ptr<T, TFree>;

// The ordinal value of an enumeration, as the run-time type information stores it.
template <class E>
constexpr Longint Ord(E e) {
    return static_cast<Longint>(e);
}
