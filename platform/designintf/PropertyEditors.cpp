#include "designintf/PropertyEditors.h"

#include "designintf/DesignRegistry.h"
#include "rtl/DateTimeText.h"
#include "rtl/FloatText.h"
#include "vcl/Graphics.h"


IMPLEMENT_METACLASS(TOrdinalProperty, TPropertyEditor)
IMPLEMENT_METACLASS(TIntegerProperty, TOrdinalProperty)
IMPLEMENT_METACLASS(TColorProperty, TIntegerProperty)
IMPLEMENT_METACLASS(TCharProperty, TOrdinalProperty)
IMPLEMENT_METACLASS(TEnumProperty, TOrdinalProperty)
IMPLEMENT_METACLASS(TSetProperty, TOrdinalProperty)
IMPLEMENT_METACLASS(TSetElementProperty, TPropertyEditor)
IMPLEMENT_METACLASS(TFloatProperty, TPropertyEditor)
IMPLEMENT_METACLASS(TDateTimeProperty, TFloatProperty)
IMPLEMENT_METACLASS(TDateProperty, TDateTimeProperty)
IMPLEMENT_METACLASS(TTimeProperty, TDateTimeProperty)
IMPLEMENT_METACLASS(TStringProperty, TPropertyEditor)
IMPLEMENT_METACLASS(TInt64Property, TPropertyEditor)
IMPLEMENT_METACLASS(TClassProperty, TPropertyEditor)
IMPLEMENT_METACLASS(TComponentProperty, TPropertyEditor)
IMPLEMENT_METACLASS(TMethodProperty, TPropertyEditor)

#undef PROPERTY_EDITOR_CLASS

namespace {

// The message reaches the user away from the row it came from (a script line, the host's error
// output), so it names the property.
[[noreturn]] void InvalidValue(TPropertyEditor& editor, const String& value) {
    throw EPropertyError(QuotedStr(value) + " is not a valid value for property " + editor.GetName());
}

// Every selected component compared with the first by the value the accessor reads.
template <class Read>
Boolean AllSame(const TPropertyEditor& editor, Read read) {
    if (editor.PropCount() <= 1) return true;
    const auto first = read(0);
    for (Integer i = 1; i < editor.PropCount(); ++i)
        if (!(read(i) == first)) return false;
    return true;
}

} // namespace

Boolean TOrdinalProperty::AllEqual() {
    return AllSame(*this, [this](Integer i) { return GetOrdValueAt(i); });
}

Integer TOrdinalProperty::GetEditLimit() { return 63; }

Boolean TIntegerProperty::AllEqual() {
    // Integer properties may be 64 bits wide (Cardinal above 2^31 among them).
    return AllSame(*this, [this](Integer i) { return GetOrdProp(Entry(i).Instance, Entry(i).PropInfo); });
}

// A type with named constants (TColor's clBtnFace) shows and offers them by name.
TPropertyAttributes TIntegerProperty::GetAttributes() {
    TPropertyAttributes attributes = TOrdinalProperty::GetAttributes();
    if (!GetPropType()->Idents.empty()) attributes.Include(paValueList);
    return attributes;
}

String TIntegerProperty::GetValue() {
    const Longint value = GetOrdValue();
    for (const TIdentMapEntry& ident : GetPropType()->Idents)
        if (ident.Value == value) return ident.Name;
    return GetStrValue();
}

void TIntegerProperty::GetValues(const TGetStrProc& Proc) {
    for (const TIdentMapEntry& ident : GetPropType()->Idents) Proc(ident.Name);
}

void TIntegerProperty::SetValue(const String& Value) {
    const TTypeInfo* type = GetPropType();
    const String text = Trim(Value);
    Int64 number = 0;
    bool parsed = false;
    for (const TIdentMapEntry& ident : type->Idents)
        if (SameText(ident.Name, text)) {
            number = ident.Value;
            parsed = true;
        }
    if (!parsed) number = StrToInt64(text);
    if (number < type->MinValue || number > type->MaxValue)
        throw EPropertyError(QuotedStr(Value) + " is out of range for property " + GetName() + " (" +
                             IntToStr(type->MinValue) + " .. " + IntToStr(type->MaxValue) + ")");
    for (Integer i = 0; i < PropCount(); ++i) SetOrdProp(Entry(i).Instance, Entry(i).PropInfo, static_cast<NativeInt>(number));
    Modified();
}

TPropertyAttributes TColorProperty::GetAttributes() { return {paMultiSelect, paValueList, paRevertable}; }

String TColorProperty::GetValue() { return ColorToString(static_cast<TColor>(GetOrdValue())); }

void TColorProperty::GetValues(const TGetStrProc& Proc) { GetColorValues(Proc); }

void TColorProperty::SetValue(const String& Value) { SetOrdValue(StringToColor(Value)); }

String TCharProperty::GetValue() {
    const Longint c = GetOrdValue();
    if (c >= 32 && c < 127) return String(1, static_cast<char>(c));
    return "#" + IntToStr(c);
}

void TCharProperty::SetValue(const String& Value) {
    if (Value.size() == 1) {
        SetOrdValue(static_cast<unsigned char>(Value[0]));
        return;
    }
    if (Value.size() > 1 && Value[0] == '#') {
        const Longint c = StrToInt(Value.substr(1));
        if (c >= 0 && c <= 255) {
            SetOrdValue(c);
            return;
        }
    }
    InvalidValue(*this, Value);
}

// Declaration order is the type's own (alNone, alTop, ... alClient): a sorted list would scatter
// what belongs together.
TPropertyAttributes TEnumProperty::GetAttributes() { return {paMultiSelect, paValueList, paRevertable}; }

String TEnumProperty::GetValue() { return GetEnumName(GetPropType(), GetOrdValue()); }

void TEnumProperty::GetValues(const TGetStrProc& Proc) {
    const TTypeInfo* type = GetPropType();
    for (Int64 i = type->MinValue; i <= type->MaxValue; ++i) Proc(GetEnumName(type, static_cast<Longint>(i)));
}

void TEnumProperty::SetValue(const String& Value) {
    const Longint ordinal = GetEnumValue(GetPropType(), Trim(Value));
    if (ordinal < 0) InvalidValue(*this, Value);
    SetOrdValue(ordinal);
}

TPropertyAttributes TSetProperty::GetAttributes() { return {paMultiSelect, paSubProperties, paReadOnly, paRevertable}; }

void TSetProperty::GetProperties(const TGetPropEditProc& Proc) {
    const TTypeInfo* element = GetPropType()->CompType();
    for (Int64 e = element->MinValue; e <= element->MaxValue; ++e) {
        auto sub = std::make_unique<TSetElementProperty>(DesignerRef(), PropCount());
        for (Integer i = 0; i < PropCount(); ++i) sub->SetPropEntry(i, Entry(i).Instance, Entry(i).PropInfo);
        sub->SetElement(static_cast<Integer>(e));
        Proc(std::move(sub));
    }
}

String TSetProperty::GetValue() { return GetStrValue(); }

Boolean TSetElementProperty::AllEqual() {
    const auto bit = [this](Integer i) { return (GetOrdValueAt(i) >> FElement) & 1; };
    return AllSame(*this, bit);
}

TPropertyAttributes TSetElementProperty::GetAttributes() { return {paMultiSelect, paValueList, paSortList}; }

String TSetElementProperty::GetName() {
    const TTypeInfo* element = GetPropType()->CompType();
    return element->Kind == tkEnumeration ? GetEnumName(element, FElement) : IntToStr(FElement);
}

String TSetElementProperty::GetValue() { return (GetOrdValue() >> FElement) & 1 ? "True" : "False"; }

void TSetElementProperty::GetValues(const TGetStrProc& Proc) {
    Proc("False");
    Proc("True");
}

void TSetElementProperty::SetValue(const String& Value) {
    const Longint flag = GetEnumValue(TypeInfo<Boolean>(), Trim(Value));
    if (flag < 0) InvalidValue(*this, Value);
    for (Integer i = 0; i < PropCount(); ++i) {
        const Longint mask = GetOrdValueAt(i);
        const Longint bit = static_cast<Longint>(1U << FElement);
        SetOrdProp(Entry(i).Instance, Entry(i).PropInfo, flag ? (mask | bit) : (mask & ~bit));
    }
    Modified();
}

Boolean TFloatProperty::AllEqual() {
    return AllSame(*this, [this](Integer i) { return GetFloatValueAt(i); });
}

String TFloatProperty::GetValue() { return GetStrValue(); }

void TFloatProperty::SetValue(const String& Value) {
    if (GetPropType()->FloatType == ftCurr) SetFloatValue(CurrencyToExtended(StrToCurr(Value)));
    else SetFloatValue(StrToFloat(Value, GetPropType()->FloatType));
}

TPropertyAttributes TDateTimeProperty::GetAttributes() { return {paMultiSelect, paRevertable}; }

Integer TDateTimeProperty::GetEditLimit() { return 63; }

String TDateTimeProperty::GetValue() {
    const Extended value = GetFloatValue();
    return value == 0 ? String() : DateTimeToStr(static_cast<Double>(value));
}

void TDateTimeProperty::SetValue(const String& Value) {
    SetFloatValue(Trim(Value).empty() ? 0 : StrToDateTime(Value));
}

String TDateProperty::GetValue() {
    const Extended value = GetFloatValue();
    return value == 0 ? String() : DateToStr(static_cast<Double>(value));
}

void TDateProperty::SetValue(const String& Value) { SetFloatValue(Trim(Value).empty() ? 0 : StrToDate(Value)); }

String TTimeProperty::GetValue() {
    const Extended value = GetFloatValue();
    return value == 0 ? String() : TimeToStr(static_cast<Double>(value));
}

void TTimeProperty::SetValue(const String& Value) { SetFloatValue(Trim(Value).empty() ? 0 : StrToTime(Value)); }

Boolean TStringProperty::AllEqual() {
    return AllSame(*this, [this](Integer i) { return GetStrValueAt(i); });
}

Integer TStringProperty::GetEditLimit() { return 255; }

String TStringProperty::GetValue() { return GetStrValue(); }

void TStringProperty::SetValue(const String& Value) { SetStrValue(Value); }

Boolean TInt64Property::AllEqual() {
    return AllSame(*this, [this](Integer i) { return GetOrdProp(Entry(i).Instance, Entry(i).PropInfo); });
}

Integer TInt64Property::GetEditLimit() { return 63; }

String TInt64Property::GetValue() { return GetStrValue(); }

void TInt64Property::SetValue(const String& Value) {
    const Int64 number = StrToInt64(Trim(Value));
    for (Integer i = 0; i < PropCount(); ++i) SetOrdProp(Entry(i).Instance, Entry(i).PropInfo, static_cast<NativeInt>(number));
    Modified();
}

TPropertyAttributes TClassProperty::GetAttributes() { return {paMultiSelect, paSubProperties, paReadOnly}; }

void TClassProperty::GetProperties(const TGetPropEditProc& Proc) {
    std::vector<TPersistent*> objects;
    for (Integer i = 0; i < PropCount(); ++i)
        if (auto* obj = dynamic_cast<TPersistent*>(GetObjectProp(Entry(i).Instance, Entry(i).PropInfo)))
            objects.push_back(obj);
    if (static_cast<Integer>(objects.size()) != PropCount()) return;  // some component has none to show
    GetComponentProperties(objects, DesignerRef(), Proc);
}

String TClassProperty::GetValue() { return "(" + GetPropType()->Name + ")"; }

Boolean TComponentProperty::AllEqual() {
    return AllSame(*this, [this](Integer i) { return GetObjectProp(Entry(i).Instance, Entry(i).PropInfo); });
}

TPropertyAttributes TComponentProperty::GetAttributes() {
    TPropertyAttributes attributes{paMultiSelect, paValueList, paSortList, paRevertable};
    if (!GetPropInfo()->Writable()) attributes.Include(paReadOnly);
    return attributes;
}

Integer TComponentProperty::GetEditLimit() { return 127; }

String TComponentProperty::GetValue() {
    auto* component = dynamic_cast<TComponent*>(GetObjectProp(Entry(0).Instance, Entry(0).PropInfo));
    if (!component) return {};
    return Designer() ? Designer()->GetComponentName(component) : component->Name();
}

void TComponentProperty::GetValues(const TGetStrProc& Proc) {
    if (Designer()) Designer()->GetComponentNames(GetPropType(), Proc);
}

void TComponentProperty::SetValue(const String& Value) {
    const String name = Trim(Value);
    TComponent* component = nullptr;
    if (!name.empty()) {
        component = Designer() ? Designer()->GetComponent(name) : nullptr;
        if (!component || !component->InheritsFrom(GetPropType()->ClassType)) InvalidValue(*this, Value);
    }
    for (Integer i = 0; i < PropCount(); ++i) SetObjectProp(Entry(i).Instance, Entry(i).PropInfo, component);
    Modified();
}

Boolean TMethodProperty::AllEqual() {
    return AllSame(*this, [this](Integer i) { return GetMethodValueAt(i); });
}

TPropertyAttributes TMethodProperty::GetAttributes() { return {paMultiSelect, paValueList, paSortList}; }

void TMethodProperty::Edit() {
    String name = GetValue();
    if (name.empty()) name = GetFormMethodName();
    SetValue(name);
}

String TMethodProperty::GetFormMethodName() {
    const auto* component = dynamic_cast<const TComponent*>(GetComponent(0));
    const bool isRoot = component && Designer() && component == Designer()->GetRoot();
    const String owner = isRoot || !component ? String("Form") : component->Name();
    String event = GetName();
    if (event.size() > 2 && SameText(event.substr(0, 2), "On")) event = event.substr(2);
    return owner + event;
}

Integer TMethodProperty::GetEditLimit() { return 127; }

String TMethodProperty::GetValue() {
    const TMethod method = GetMethodValue();
    if (!method.Code) return {};
    return Designer() ? Designer()->GetMethodName(method) : GetStrValue();
}

void TMethodProperty::GetValues(const TGetStrProc& Proc) {
    if (Designer()) Designer()->GetMethods(GetPropType(), Proc);
}

void TMethodProperty::SetValue(const String& Value) {
    const String name = Trim(Value);
    if (name.empty()) {
        SetMethodValue(TMethod{});
        return;
    }
    if (!IsValidIdent(name)) throw EPropertyError(QuotedStr(Value) + " is not a valid method name");
    if (!Designer()) throw EPropertyError("Cannot bind " + QuotedStr(name) + ": no form is being designed");
    SetMethodValue(Designer()->CreateMethod(name, GetPropType()));
}

TPropertyEditorClass DefaultEditorClass(const TTypeInfo* PropertyType) {
    switch (PropertyType->Kind) {
        case tkInteger:
            if (PropertyType == TypeInfo<TColor>()) return &TColorProperty::Class();
            return &TIntegerProperty::Class();
        case tkChar:
        case tkWChar: return &TCharProperty::Class();
        case tkEnumeration: return &TEnumProperty::Class();
        case tkSet: return &TSetProperty::Class();
        case tkFloat:
            if (PropertyType == TypeInfo<TDateTime>()) return &TDateTimeProperty::Class();
            if (PropertyType == TypeInfo<TDate>()) return &TDateProperty::Class();
            if (PropertyType == TypeInfo<TTime>()) return &TTimeProperty::Class();
            return &TFloatProperty::Class();
        case tkString:
        case tkLString:
        case tkWString: return &TStringProperty::Class();
        case tkInt64: return &TInt64Property::Class();
        case tkClass:
            if (PropertyType->ClassType->InheritsFrom(&TComponent::Class())) return &TComponentProperty::Class();
            return &TClassProperty::Class();
        case tkMethod: return &TMethodProperty::Class();
        default: return &TPropertyEditor::Class();
    }
}
