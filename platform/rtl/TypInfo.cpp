#include "rtl/TypInfo.h"

#include "rtl/MetaClass.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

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

void TypInfoDetail::WrongKind(const TPropInfo* prop, const char* what) {
    throw EPropertyError("Property " + prop->Name + " is not " + what);
}

namespace {

using TypInfoDetail::WrongKind;

[[noreturn]] void ReadOnly(const TPropInfo* prop) { throw EPropertyError("Property " + prop->Name + " is read-only"); }

} // namespace

void SetOrdProp(TObject* instance, const TPropInfo* prop, NativeInt value) {
    if (!prop->Reads(TPropAccess::Ord)) WrongKind(prop, "of an ordinal or class type");
    if (!prop->Writable()) ReadOnly(prop);
    prop->Write<TPropAccess::Ord>(instance, value);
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

[[noreturn]] void CurrencyOverflow() { throw EOverflow("Floating point overflow"); }

} // namespace

Currency TypInfoDetail::ScaledBeyondTheFastPath(Extended scaled) {
    if constexpr (X87Extended) {
        std::uint64_t mantissa;
        std::uint16_t signAndExponent;
        std::memcpy(&mantissa, &scaled, sizeof mantissa);
        std::memcpy(&signAndExponent, reinterpret_cast<const unsigned char*>(&scaled) + sizeof mantissa, sizeof signAndExponent);
        const unsigned exponent = signAndExponent & 0x7FFFu;
        // Left are 2^63 and beyond, integers all, of which only -2^63 fits, and what rounds to 2^63.
        if (signAndExponent == (0x8000u | (X87Bias + 63)) && mantissa == std::uint64_t{1} << 63)
            return Currency::FromScaled(INT64_MIN);
        if (exponent == 0x7FFF && (mantissa << 1) != 0)  // infinity has only the integer bit
            throw EInvalidOperation("Invalid floating point operation");
        CurrencyOverflow();
    } else {
        if (std::isnan(scaled)) throw EInvalidOperation("Invalid floating point operation");
        constexpr Extended upper = 9223372036854775808.0L;  // 2^63
        if (!(scaled >= -upper && scaled < upper)) CurrencyOverflow();
        // Both the whole part and the rest are exact when the mantissa has 64 bits or fewer.
        Int64 whole = static_cast<Int64>(scaled);
        const Extended rest = scaled - static_cast<Extended>(whole);
        const bool odd = (whole & 1) != 0;
        if (rest > 0.5L || (rest == 0.5L && odd)) {
            if (whole == INT64_MAX) CurrencyOverflow();
            ++whole;
        } else if (rest < -0.5L || (rest == -0.5L && odd)) {
            --whole;  // above -2^63 + 1/2, so never below INT64_MIN
        }
        return Currency::FromScaled(whole);
    }
}

