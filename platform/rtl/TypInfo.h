// TypInfo: run-time type information and the published-property accessors.
//
// A TTypeInfo describes one type as the class library does: its kind, its name, and the data of
// that kind (ordinal range, enumeration names, set element type, float type, class). Each type
// has exactly one descriptor, exported by the library that defines the type, so descriptors
// compare by address: TypeInfo<Extended>() is the same pointer in every package.
//
// A TPropInfo describes one published property of a class (MetaClass.h declares them). The
// accessors below read and write a property of an object through its descriptor and raise
// EPropertyError when the property's kind does not fit the accessor.
#pragma once

#include "rtl/SysUtils.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <optional>
#include <type_traits>
#include <vector>

enum TTypeKind : Byte {
    tkUnknown, tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkClass, tkMethod,
    tkWChar, tkLString, tkWString, tkVariant, tkArray, tkRecord, tkInterface, tkInt64, tkDynArray,
};
enum TOrdType : Byte { otSByte, otUByte, otSWord, otUWord, otSLong, otULong };
enum TFloatType : Byte { ftSingle, ftDouble, ftExtended, ftComp, ftCurr };

// A named constant of an integer type, such as clBtnFace of TColor.
struct TIdentMapEntry {
    Longint Value;
    String Name;
};

struct TTypeInfo {
    TTypeKind Kind = tkUnknown;
    String Name;

    // tkInteger, tkChar, tkEnumeration, tkSet's element
    TOrdType OrdType = otSLong;
    Int64 MinValue = 0;
    Int64 MaxValue = 0;
    std::vector<String> EnumNames;            // tkEnumeration: names by ordinal
    std::vector<TIdentMapEntry> Idents;       // tkInteger: identifiers the streaming accepts
    const TTypeInfo* (*CompType)() = nullptr;  // tkSet: the element type
    TFloatType FloatType = ftDouble;           // tkFloat
    TClass ClassType = nullptr;                // tkClass
    const TTypeInfo* (*ElType)() = nullptr;    // tkDynArray: the element type
    void* DesignTimeCode = nullptr;            // tkMethod: code of a handler only the IDE knows
};

// The descriptor of T. The platform's types are specialised in TypInfo.cpp; an enumeration,
// set or ordinal type of a package is specialised by that package; a pointer to a class with a
// metaclass yields the class's own type information.
template <class T>
const TTypeInfo* TypeInfo();

template <> const TTypeInfo* TypeInfo<Boolean>();
template <> const TTypeInfo* TypeInfo<Byte>();
template <> const TTypeInfo* TypeInfo<Word>();
template <> const TTypeInfo* TypeInfo<Shortint>();
template <> const TTypeInfo* TypeInfo<Smallint>();
template <> const TTypeInfo* TypeInfo<Longint>();
template <> const TTypeInfo* TypeInfo<Cardinal>();
template <> const TTypeInfo* TypeInfo<Int64>();
template <> const TTypeInfo* TypeInfo<Single>();
template <> const TTypeInfo* TypeInfo<Double>();
template <> const TTypeInfo* TypeInfo<Extended>();
template <> const TTypeInfo* TypeInfo<Currency>();
template <> const TTypeInfo* TypeInfo<String>();

// Builders for the descriptors a package defines, used inside its TypeInfo<> specialisations.
TTypeInfo EnumTypeInfo(String name, std::vector<String> names);
TTypeInfo IntegerTypeInfo(String name, Int64 minValue, Int64 maxValue, std::vector<TIdentMapEntry> idents = {});
TTypeInfo SetTypeInfo(String name, const TTypeInfo* (*compType)());
TTypeInfo FloatTypeInfo(String name, TFloatType floatType);
TTypeInfo MethodTypeInfo(String name);
TTypeInfo DynArrayTypeInfo(String name, const TTypeInfo* (*elType)());

bool IsOrdinalKind(TTypeKind kind);
bool IsStringKind(TTypeKind kind);

// The name of the enumeration value, or its number when it is out of range.
String GetEnumName(const TTypeInfo* typeInfo, Longint value);
// The ordinal of the named value (case-insensitive), or -1 when there is none.
Longint GetEnumValue(const TTypeInfo* typeInfo, const String& name);

// An event handler as the class library stores it: the code of a method and the object it runs
// on. Code is the address of a thunk that takes the object as its first argument.
struct TMethod {
    void* Code = nullptr;
    TObject* Data = nullptr;
    friend bool operator==(const TMethod&, const TMethod&) = default;
};

// An accessor of a published property: a plain function and the few bytes it works on (the
// member pointer a metaclass names), copied as they stand. The metaclass tables are built once
// per class and moved while they grow; a std::function would allocate and be moved through
// its manager for the same call.
template <class F>
class TAccessor;
template <class R, class... A>
class TAccessor<R(A...)> {
public:
    TAccessor() = default;
    template <class L, class = std::enable_if_t<!std::is_same_v<std::decay_t<L>, TAccessor>>>
    TAccessor(L call) {  // implicit: the builder assigns its lambdas
        static_assert(sizeof(L) <= sizeof(FData) && alignof(L) <= alignof(void*) && std::is_trivially_copyable_v<L>,
                      "an accessor holds a member pointer or a constant, nothing that must be owned");
        ::new (static_cast<void*>(FData)) L(call);
        FCall = [](const void* data, A... args) -> R { return (*static_cast<const L*>(data))(args...); };
    }

    explicit operator bool() const { return FCall != nullptr; }
    R operator()(A... args) const { return FCall(FData, args...); }

private:
    R (*FCall)(const void*, A...) = nullptr;
    // A member pointer is two words at most.
    alignas(void*) unsigned char FData[16] = {};
};

// The kind of value a property's accessors hand over: what GetOrdProp, GetFloatProp,
// GetStrProp and GetMethodProp read.
enum class TPropAccess : Byte { None, Ord, Float, Str, Method };

// The reader's result and the writer's argument of each kind.
template <TPropAccess K>
struct TPropAccessTraits;
template <>
struct TPropAccessTraits<TPropAccess::Ord> {
    using Value = NativeInt;
    using In = NativeInt;
};
template <>
struct TPropAccessTraits<TPropAccess::Float> {
    using Value = Extended;
    using In = Extended;
};
template <>
struct TPropAccessTraits<TPropAccess::Str> {
    using Value = String;
    using In = const String&;
};
template <>
struct TPropAccessTraits<TPropAccess::Method> {
    using Value = TMethod;
    using In = const TMethod&;
};

// The published-property descriptor. A property is of one kind, so it holds one reader and one
// writer, typed by Access, rather than a pair for every kind: the metaclass tables are a few
// thousand of these, built at every load of a package.
struct TPropInfo {
    String Name;
    const TTypeInfo* (*PropTypeRef)() = nullptr;  // resolved on use: types may refer to each other
    std::optional<Int64> Default;                 // for ordinal properties: not stored when equal
    TClass Owner = nullptr;                       // the class that publishes it
    TPropAccess Access = TPropAccess::None;
    // Whether a stored form carries the property's value for this object; unset means always.
    TAccessor<bool(const TObject*)> IsStored;

    const TTypeInfo* PropType() const { return PropTypeRef(); }
    // Whether the property hands over values of that kind.
    bool Reads(TPropAccess kind) const { return Access == kind && FReader; }
    bool Writable() const { return bool(FWriter); }

    // The accessors of the kind K, as the metaclass builder binds them: set is nullptr for a
    // read-only property.
    template <TPropAccess K, class Get, class Set>
    void Bind(Get get, Set set) {
        using Traits = TPropAccessTraits<K>;
        Access = K;
        FReader.template Bind<typename Traits::Value, const TObject*>(get);
        if constexpr (!std::is_same_v<Set, std::nullptr_t>) FWriter.template Bind<void, TObject*, typename Traits::In>(set);
    }
    // The reader and the writer of the kind K; the caller has checked Reads(K) and Writable().
    template <TPropAccess K>
    typename TPropAccessTraits<K>::Value Read(const TObject* instance) const {
        return FReader.template Call<typename TPropAccessTraits<K>::Value, const TObject*>(instance);
    }
    template <TPropAccess K>
    void Write(TObject* instance, typename TPropAccessTraits<K>::In value) const {
        FWriter.template Call<void, TObject*, typename TPropAccessTraits<K>::In>(instance, value);
    }

private:
    // TAccessor with its signature chosen when bound; Bind and Call name the same one.
    class TErasedAccessor {
    public:
        template <class R, class... A, class L>
        void Bind(L call) {
            static_assert(sizeof(L) <= sizeof(FData) && alignof(L) <= alignof(void*) && std::is_trivially_copyable_v<L>,
                          "an accessor holds a member pointer or a constant, nothing that must be owned");
            ::new (static_cast<void*>(FData)) L(call);
            R (*const thunk)(const void*, A...) = [](const void* data, A... args) -> R {
                return (*static_cast<const L*>(data))(args...);
            };
            FCall = reinterpret_cast<void (*)()>(thunk);
        }
        template <class R, class... A>
        R Call(A... args) const {
            return reinterpret_cast<R (*)(const void*, A...)>(FCall)(FData, args...);
        }
        explicit operator bool() const { return FCall != nullptr; }

    private:
        void (*FCall)() = nullptr;
        alignas(void*) unsigned char FData[16] = {};
    };

    TErasedAccessor FReader;
    TErasedAccessor FWriter;
};

// The published property of that name (case-insensitive) of the class, or nullptr.
const TPropInfo* GetPropInfo(const TTypeInfo* classInfo, const String& name);
const TPropInfo* GetPropInfo(const TObject* instance, const String& name);
// All published properties of the class: ancestors' first, each class's in declared order;
// a property that a descendant publishes again appears once, where the ancestor had it.
std::vector<const TPropInfo*> GetPropList(const TTypeInfo* classInfo);

namespace TypInfoDetail {
// The error of a property read or written as the wrong kind of value.
[[noreturn]] void WrongKind(const TPropInfo* prop, const char* what);
} // namespace TypInfoDetail

// The ordinal and float reads are inline: the Object Inspector reads a row's value through them
// on every repaint, for every selected component.
inline NativeInt GetOrdProp(const TObject* instance, const TPropInfo* prop) {
    if (!prop->Reads(TPropAccess::Ord)) TypInfoDetail::WrongKind(prop, "of an ordinal or class type");
    return prop->Read<TPropAccess::Ord>(instance);
}
void SetOrdProp(TObject* instance, const TPropInfo* prop, NativeInt value);
inline Extended GetFloatProp(const TObject* instance, const TPropInfo* prop) {
    if (!prop->Reads(TPropAccess::Float)) TypInfoDetail::WrongKind(prop, "of a float type");
    return prop->Read<TPropAccess::Float>(instance);
}
void SetFloatProp(TObject* instance, const TPropInfo* prop, Extended value);
String GetStrProp(const TObject* instance, const TPropInfo* prop);
void SetStrProp(TObject* instance, const TPropInfo* prop, const String& value);
TObject* GetObjectProp(const TObject* instance, const TPropInfo* prop);
void SetObjectProp(TObject* instance, const TPropInfo* prop, TObject* value);
TMethod GetMethodProp(const TObject* instance, const TPropInfo* prop);
void SetMethodProp(TObject* instance, const TPropInfo* prop, const TMethod& value);

// Float conversions as the class library stores a value in a property of the float type:
// rounded to the type, a Currency to the nearest ten-thousandth with ties to even. A value that
// does not fit is an EOverflow; NaN into a Currency is an EInvalidOperation.
Extended FloatToStorage(TFloatType type, Extended value);
inline Currency ExtendedToCurrency(Extended value);
inline Extended CurrencyToExtended(Currency value);

// The two Currency conversions are inline: the Object Inspector makes both on every repaint of a
// Currency row, and calls into the class library and an Extended argument's trip through memory
// cost as much as the conversion itself.

inline Extended CurrencyToExtended(Currency value) { return static_cast<Extended>(value.Scaled()) / Currency::Scale; }

namespace TypInfoDetail {

// Whether Extended is the x87 format: a 64-bit mantissa with its integer bit, 15 bits of
// exponent, a sign.
constexpr bool X87Extended =
    std::numeric_limits<Extended>::digits == 64 && std::numeric_limits<Extended>::max_exponent == 16384;
constexpr unsigned X87Bias = 16383;

// What the inline conversion leaves to the library: from 2^63 on (-2^63, errors), and where
// Extended is not the x87 format, every value. Takes the value times Currency::Scale.
Currency ScaledBeyondTheFastPath(Extended scaled);

} // namespace TypInfoDetail

// To the nearest scaled integer, ties to even, as the class library's conversion does, whatever
// rounding the floating-point unit is set to. In the x87 format everything after the one multiply
// is read off the product's bits in integer registers: the unit's compares for NaN and the range
// cost more than formatting the amount does, and converting to an integer would switch the unit's
// rounding mode twice (fldcw).
inline Currency ExtendedToCurrency(Extended value) {
    const Extended scaled = value * Currency::Scale;
#if defined(__x86_64__) || defined(__i386__)
    // While the unit rounds to nearest (its default: ties to even), its own integer store of the
    // product is the answer, read back as the 64 bits it stored: reading the product's 80 bits
    // instead waits for a store the processor cannot forward to a load, which costs more than
    // the multiply. The unit's "indefinite" integer, its answer for NaN and for what does not
    // fit, is also -2^63 itself: that one is read off the bits below.
    if constexpr (TypInfoDetail::X87Extended) {
        // One block, so the product stays on the unit's stack for the slow way, unspilled: a
        // copy of it is stored, and the control word read beside it (volatile: the rounding
        // mode may change between two calls with the same product).
        std::uint16_t control;
        long long rounded;
        asm volatile("fnstcw %1\n\tfld %%st(0)\n\tfistpll %0" : "=m"(rounded), "=m"(control) : "t"(scaled));
        if ((control & 0x0C00u) == 0 && rounded != std::numeric_limits<long long>::min())
            return Currency::FromScaled(rounded);
    }
#endif
    if constexpr (TypInfoDetail::X87Extended) {
        std::uint64_t mantissa;
        std::uint16_t signAndExponent;
        std::memcpy(&mantissa, &scaled, sizeof mantissa);
        std::memcpy(&signAndExponent, reinterpret_cast<const unsigned char*>(&scaled) + sizeof mantissa, sizeof signAndExponent);
        // |scaled| = mantissa * 2^(exponent - bias - 63). From 1/2 up to below 2^63 the integer part
        // and the halves' bit are the mantissa shifted right by 0..63; the unsigned difference puts
        // every other exponent above 63.
        const unsigned exponent = signAndExponent & 0x7FFFu;
        const unsigned shift = TypInfoDetail::X87Bias + 62 - exponent;
        if (shift <= 63) {
            const std::uint64_t twice = mantissa >> shift;  // 2 |scaled|, truncated
            const bool belowHalf = (mantissa & ((std::uint64_t{1} << shift) - 1)) != 0;
            std::uint64_t magnitude = twice >> 1;
            if ((twice & 1) && (belowHalf || (magnitude & 1))) ++magnitude;  // past a half, or a tie to the odd one
            if (signAndExponent & 0x8000u) return Currency::FromScaled(static_cast<Int64>(std::uint64_t{0} - magnitude));
            if (magnitude <= std::uint64_t{INT64_MAX}) return Currency::FromScaled(static_cast<Int64>(magnitude));
        } else if (exponent < TypInfoDetail::X87Bias - 1) {
            return Currency::FromScaled(0);  // below 1/2, subnormals and zeros too
        }
    }
    return TypInfoDetail::ScaledBeyondTheFastPath(scaled);
}
