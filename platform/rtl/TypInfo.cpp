#include "rtl/TypInfo.h"

#include "rtl/MetaClass.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

TTypeInfo EnumTypeInfo(String name, std::vector<String> names) {
    TTypeInfo t;
    t.Kind = tkEnumeration;
    t.Name = std::move(name);
    t.OrdType = names.size() <= 256 ? otUByte : otUWord;
    t.MinValue = 0;
    t.MaxValue = static_cast<Int64>(names.size()) - 1;
    t.EnumNames = std::move(names);
    return t;
}

TTypeInfo IntegerTypeInfo(String name, Int64 minValue, Int64 maxValue, std::vector<TIdentMapEntry> idents) {
    TTypeInfo t;
    t.Kind = minValue < INT32_MIN || maxValue > UINT32_MAX ? tkInt64 : tkInteger;
    t.Name = std::move(name);
    if (minValue >= INT8_MIN && maxValue <= INT8_MAX) t.OrdType = otSByte;
    else if (minValue >= 0 && maxValue <= UINT8_MAX) t.OrdType = otUByte;
    else if (minValue >= INT16_MIN && maxValue <= INT16_MAX) t.OrdType = otSWord;
    else if (minValue >= 0 && maxValue <= UINT16_MAX) t.OrdType = otUWord;
    else if (minValue >= 0 && maxValue > INT32_MAX) t.OrdType = otULong;
    else t.OrdType = otSLong;
    t.MinValue = minValue;
    t.MaxValue = maxValue;
    t.Idents = std::move(idents);
    return t;
}

TTypeInfo SetTypeInfo(String name, const TTypeInfo* (*compType)()) {
    TTypeInfo t;
    t.Kind = tkSet;
    t.Name = std::move(name);
    t.CompType = compType;
    return t;
}

TTypeInfo FloatTypeInfo(String name, TFloatType floatType) {
    TTypeInfo t;
    t.Kind = tkFloat;
    t.Name = std::move(name);
    t.FloatType = floatType;
    return t;
}

TTypeInfo MethodTypeInfo(String name) {
    TTypeInfo t;
    t.Kind = tkMethod;
    t.Name = std::move(name);
    return t;
}

TTypeInfo DynArrayTypeInfo(String name, const TTypeInfo* (*elType)()) {
    TTypeInfo t;
    t.Kind = tkDynArray;
    t.Name = std::move(name);
    t.ElType = elType;
    return t;
}

template <> const TTypeInfo* TypeInfo<Boolean>() {
    static const TTypeInfo t = EnumTypeInfo("Boolean", {"False", "True"});
    return &t;
}
template <> const TTypeInfo* TypeInfo<Byte>() {
    static const TTypeInfo t = IntegerTypeInfo("Byte", 0, UINT8_MAX);
    return &t;
}
template <> const TTypeInfo* TypeInfo<Word>() {
    static const TTypeInfo t = IntegerTypeInfo("Word", 0, UINT16_MAX);
    return &t;
}
template <> const TTypeInfo* TypeInfo<Shortint>() {
    static const TTypeInfo t = IntegerTypeInfo("ShortInt", INT8_MIN, INT8_MAX);
    return &t;
}
template <> const TTypeInfo* TypeInfo<Smallint>() {
    static const TTypeInfo t = IntegerTypeInfo("SmallInt", INT16_MIN, INT16_MAX);
    return &t;
}
template <> const TTypeInfo* TypeInfo<Longint>() {
    static const TTypeInfo t = IntegerTypeInfo("Integer", INT32_MIN, INT32_MAX);
    return &t;
}
template <> const TTypeInfo* TypeInfo<Cardinal>() {
    static const TTypeInfo t = IntegerTypeInfo("Cardinal", 0, UINT32_MAX);
    return &t;
}
template <> const TTypeInfo* TypeInfo<Int64>() {
    static const TTypeInfo t = IntegerTypeInfo("Int64", INT64_MIN, INT64_MAX);
    return &t;
}
template <> const TTypeInfo* TypeInfo<Single>() {
    static const TTypeInfo t = FloatTypeInfo("Single", ftSingle);
    return &t;
}
template <> const TTypeInfo* TypeInfo<Double>() {
    static const TTypeInfo t = FloatTypeInfo("Double", ftDouble);
    return &t;
}
template <> const TTypeInfo* TypeInfo<Extended>() {
    static const TTypeInfo t = FloatTypeInfo("Extended", ftExtended);
    return &t;
}
template <> const TTypeInfo* TypeInfo<Currency>() {
    static const TTypeInfo t = FloatTypeInfo("Currency", ftCurr);
    return &t;
}
template <> const TTypeInfo* TypeInfo<String>() {
    TTypeInfo s;
    s.Kind = tkLString;
    s.Name = "String";
    static const TTypeInfo t = std::move(s);
    return &t;
}
template <> const TTypeInfo* TypeInfo<TNotifyEvent>() {
    static const TTypeInfo t = EventTypeInfo<TNotifyEvent>("TNotifyEvent");
    return &t;
}

bool IsOrdinalKind(TTypeKind kind) {
    return kind == tkInteger || kind == tkChar || kind == tkEnumeration || kind == tkSet || kind == tkClass ||
           kind == tkWChar || kind == tkInt64;
}

bool IsStringKind(TTypeKind kind) { return kind == tkString || kind == tkLString || kind == tkWString; }

String GetEnumName(const TTypeInfo* typeInfo, Longint value) {
    if (value >= 0 && static_cast<size_t>(value) < typeInfo->EnumNames.size()) return typeInfo->EnumNames[value];
    return IntToStr(value);
}

Longint GetEnumValue(const TTypeInfo* typeInfo, const String& name) {
    for (size_t i = 0; i < typeInfo->EnumNames.size(); ++i)
        if (SameText(typeInfo->EnumNames[i], name)) return static_cast<Longint>(i);
    return -1;
}

const TPropInfo* GetPropInfo(const TTypeInfo* classInfo, const String& name) {
    if (!classInfo || classInfo->Kind != tkClass) return nullptr;
    return classInfo->ClassType->FindProperty(name);
}

const TPropInfo* GetPropInfo(const TObject* instance, const String& name) {
    return GetPropInfo(instance->ClassInfo(), name);
}

std::vector<const TPropInfo*> GetPropList(const TTypeInfo* classInfo) {
    std::vector<const TPropInfo*> list;
    if (!classInfo || classInfo->Kind != tkClass) return list;
    std::vector<TClass> chain;
    for (TClass c = classInfo->ClassType; c; c = c->ClassParent()) chain.push_back(c);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const TPropInfo& prop : (*it)->Properties()) {
            bool redeclared = false;
            for (const TPropInfo*& known : list)
                if (SameText(known->Name, prop.Name)) {
                    known = &prop;
                    redeclared = true;
                }
            if (!redeclared) list.push_back(&prop);
        }
    return list;
}

namespace {

[[noreturn]] void WrongKind(const TPropInfo* prop, const char* what) {
    throw EPropertyError("Property " + prop->Name + " is not " + what);
}

[[noreturn]] void ReadOnly(const TPropInfo* prop) { throw EPropertyError("Property " + prop->Name + " is read-only"); }

} // namespace

NativeInt GetOrdProp(const TObject* instance, const TPropInfo* prop) {
    if (!prop->Reads(TPropAccess::Ord)) WrongKind(prop, "of an ordinal or class type");
    return prop->Read<TPropAccess::Ord>(instance);
}

void SetOrdProp(TObject* instance, const TPropInfo* prop, NativeInt value) {
    if (!prop->Reads(TPropAccess::Ord)) WrongKind(prop, "of an ordinal or class type");
    if (!prop->Writable()) ReadOnly(prop);
    prop->Write<TPropAccess::Ord>(instance, value);
}

Extended GetFloatProp(const TObject* instance, const TPropInfo* prop) {
    if (!prop->Reads(TPropAccess::Float)) WrongKind(prop, "of a float type");
    return prop->Read<TPropAccess::Float>(instance);
}

void SetFloatProp(TObject* instance, const TPropInfo* prop, Extended value) {
    if (!prop->Reads(TPropAccess::Float)) WrongKind(prop, "of a float type");
    if (!prop->Writable()) ReadOnly(prop);
    prop->Write<TPropAccess::Float>(instance, value);
}

String GetStrProp(const TObject* instance, const TPropInfo* prop) {
    if (!prop->Reads(TPropAccess::Str)) WrongKind(prop, "of a string type");
    return prop->Read<TPropAccess::Str>(instance);
}

void SetStrProp(TObject* instance, const TPropInfo* prop, const String& value) {
    if (!prop->Reads(TPropAccess::Str)) WrongKind(prop, "of a string type");
    if (!prop->Writable()) ReadOnly(prop);
    prop->Write<TPropAccess::Str>(instance, value);
}

TObject* GetObjectProp(const TObject* instance, const TPropInfo* prop) {
    if (prop->PropType()->Kind != tkClass) WrongKind(prop, "of a class type");
    return reinterpret_cast<TObject*>(GetOrdProp(instance, prop));
}

void SetObjectProp(TObject* instance, const TPropInfo* prop, TObject* value) {
    const TTypeInfo* type = prop->PropType();
    if (type->Kind != tkClass) WrongKind(prop, "of a class type");
    if (value && !value->InheritsFrom(type->ClassType))
        throw EInvalidCast("A " + value->ClassName() + " cannot be assigned to property " + prop->Name + " of type " +
                           type->Name);
    SetOrdProp(instance, prop, reinterpret_cast<NativeInt>(value));
}

TMethod GetMethodProp(const TObject* instance, const TPropInfo* prop) {
    if (!prop->Reads(TPropAccess::Method)) WrongKind(prop, "an event");
    return prop->Read<TPropAccess::Method>(instance);
}

void SetMethodProp(TObject* instance, const TPropInfo* prop, const TMethod& value) {
    if (!prop->Reads(TPropAccess::Method)) WrongKind(prop, "an event");
    if (!prop->Writable()) ReadOnly(prop);
    prop->Write<TPropAccess::Method>(instance, value);
}

Extended FloatToStorage(TFloatType type, Extended value) {
    if (type == ftCurr) return CurrencyToExtended(ExtendedToCurrency(value));
    if (!std::isfinite(value) || type == ftExtended) return value;
    const Extended limit = type == ftSingle ? FLT_MAX : DBL_MAX;
    if (std::fabs(value) > limit) throw EOverflow("Floating point overflow");
    return type == ftSingle ? static_cast<Extended>(static_cast<Single>(value))
                            : static_cast<Extended>(static_cast<Double>(value));
}

namespace {

// The nearest integer to a value of magnitude below 2^63, ties to even, or nothing when that is
// 2^63 itself. Where Extended is the x87 format (a 64-bit mantissa with its integer bit), the
// integer and the rest below it are read off the bits: converting to an integer would make the
// compiler switch the unit's rounding mode twice (fldcw), which costs more than the formatting
// that follows, and the result would not depend on the mode the unit is set to either way.
std::optional<Int64> NearestEven(Extended scaled) {
    if constexpr (std::numeric_limits<Extended>::digits == 64 && std::numeric_limits<Extended>::max_exponent == 16384) {
        std::uint64_t mantissa;
        std::uint16_t signAndExponent;
        std::memcpy(&mantissa, &scaled, sizeof mantissa);
        std::memcpy(&signAndExponent, reinterpret_cast<const unsigned char*>(&scaled) + sizeof mantissa, sizeof signAndExponent);
        const int exponent = (signAndExponent & 0x7FFF) - 16383;  // |scaled| = mantissa * 2^(exponent - 63)
        std::uint64_t magnitude = 0;
        if (exponent == -1) {
            magnitude = mantissa > (std::uint64_t{1} << 63) ? 1 : 0;  // in [1/2, 1): only exactly 1/2 is a tie, to 0
        } else if (exponent >= 0) {
            const int shift = 63 - exponent;  // 1..63: below 2^63
            const std::uint64_t half = std::uint64_t{1} << (shift - 1);
            const std::uint64_t rest = mantissa & ((half << 1) - 1);
            magnitude = mantissa >> shift;
            if (rest > half || (rest == half && (magnitude & 1))) ++magnitude;
        }
        const bool negative = (signAndExponent & 0x8000) != 0;
        if (!negative && magnitude > std::uint64_t{INT64_MAX}) return std::nullopt;
        return negative ? static_cast<Int64>(std::uint64_t{0} - magnitude) : static_cast<Int64>(magnitude);
    } else {
        // Both the whole part and the rest are exact when the mantissa has 64 bits or fewer.
        Int64 whole = static_cast<Int64>(scaled);
        const Extended rest = scaled - static_cast<Extended>(whole);
        const bool odd = (whole & 1) != 0;
        if (rest > 0.5L || (rest == 0.5L && odd)) {
            if (whole == INT64_MAX) return std::nullopt;
            ++whole;
        } else if (rest < -0.5L || (rest == -0.5L && odd)) {
            --whole;  // above -2^63 + 1/2, so never below INT64_MIN
        }
        return whole;
    }
}

} // namespace

// To the nearest scaled integer, ties to even, as the class library's conversion does, whatever
// rounding the floating-point unit is set to; nearbyintl would do the same in the default mode,
// but saving and restoring the unit's environment costs more than formatting the amount. The
// bounds are the scaled integer's own.
Currency ExtendedToCurrency(Extended value) {
    if (std::isnan(value)) throw EInvalidOperation("Invalid floating point operation");
    const Extended scaled = value * Currency::Scale;
    constexpr Extended upper = 9223372036854775808.0L;  // 2^63
    if (scaled == -upper) return Currency::FromScaled(INT64_MIN);
    if (!(scaled > -upper && scaled < upper)) throw EOverflow("Floating point overflow");
    const std::optional<Int64> whole = NearestEven(scaled);
    if (!whole) throw EOverflow("Floating point overflow");
    return Currency::FromScaled(*whole);
}

Extended CurrencyToExtended(Currency value) { return static_cast<Extended>(value.Scaled()) / Currency::Scale; }
