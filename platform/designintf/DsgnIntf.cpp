#include "designintf/DsgnIntf.h"

#include "rtl/FloatText.h"

#include <algorithm>

TPropertyEditor::TPropertyEditor(TFormDesignerRef ADesigner, Integer APropCount)
    : FDesigner(std::move(ADesigner)), FPropList(static_cast<size_t>(APropCount < 0 ? 0 : APropCount)) {}

TPropertyEditor::~TPropertyEditor() = default;

IMPLEMENT_METACLASS(TPropertyEditor, TObject)

void TPropertyEditor::Activate() {}

Boolean TPropertyEditor::AllEqual() { return PropCount() == 1; }

Boolean TPropertyEditor::AutoFill() { return true; }

void TPropertyEditor::Edit() {
    // The class library's fallback for a row without a dialog: step to the next value of the list.
    if (!GetAttributes().Contains(paValueList)) return;
    std::vector<String> values;
    GetValues([&values](const String& s) { values.push_back(s); });
    if (values.empty()) return;
    const String current = GetValue();
    size_t next = 0;
    for (size_t i = 0; i < values.size(); ++i)
        if (SameText(values[i], current)) next = (i + 1) % values.size();
    SetValue(values[next]);
}

TPropertyAttributes TPropertyEditor::GetAttributes() { return {paMultiSelect, paRevertable}; }

Integer TPropertyEditor::GetEditLimit() { return 255; }

String TPropertyEditor::GetName() { return GetPropInfo()->Name; }

void TPropertyEditor::GetProperties(const TGetPropEditProc&) {}

String TPropertyEditor::GetValue() { return "(unknown)"; }

void TPropertyEditor::GetValues(const TGetStrProc&) {}

void TPropertyEditor::Initialize() {}

void TPropertyEditor::SetValue(const String&) {}

void TPropertyEditor::IndexOutOfBounds(Integer Index) {
    throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
}

TPersistent* TPropertyEditor::GetComponent(Integer Index) const { return Entry(Index).Instance; }

const TPropInfo* TPropertyEditor::GetPropInfo() const { return Entry(0).PropInfo; }

const TTypeInfo* TPropertyEditor::GetPropType() const { return GetPropInfo()->PropType(); }

void TPropertyEditor::SetPropEntry(Integer Index, TPersistent* Instance, const TPropInfo* PropInfo) {
    if (Index < 0 || Index >= PropCount()) throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
    FPropList[static_cast<size_t>(Index)] = TInstProp{Instance, PropInfo};
    if (Instance) FPrefetchBytes = std::max(FPrefetchBytes, std::min(Instance->ClassType()->InstanceSize(), PrefetchLimit));
}

Boolean TPropertyEditor::ValueAvailable() {
    try {
        (void)GetValue();
        return true;
    } catch (const Exception&) {
        return false;
    }
}

String TPropertyEditor::GetStrValueAt(Integer Index) const {
    const TInstProp& e = Entry(Index);
    return PropertyText(e.Instance, e.PropInfo);
}

TMethod TPropertyEditor::GetMethodValueAt(Integer Index) const {
    const TInstProp& e = Entry(Index);
    return GetMethodProp(e.Instance, e.PropInfo);
}

// Each setter writes every selected component, then tells the designer once.
void TPropertyEditor::SetOrdValue(Longint Value) {
    for (const TInstProp& e : FPropList) SetOrdProp(e.Instance, e.PropInfo, Value);
    Modified();
}

void TPropertyEditor::SetFloatValue(Extended Value) {
    for (const TInstProp& e : FPropList) SetFloatProp(e.Instance, e.PropInfo, Value);
    Modified();
}

void TPropertyEditor::SetStrValue(const String& Value) {
    for (const TInstProp& e : FPropList) SetStrProp(e.Instance, e.PropInfo, Value);
    Modified();
}

void TPropertyEditor::SetMethodValue(const TMethod& Value) {
    for (const TInstProp& e : FPropList) SetMethodProp(e.Instance, e.PropInfo, Value);
    Modified();
}

void TPropertyEditor::Modified() {
    if (FDesigner) FDesigner->Modified();
}

namespace {

String SetText(const TTypeInfo* setType, std::uint32_t mask) {
    const TTypeInfo* element = setType->CompType();
    String text = "[";
    for (unsigned bit = 0; bit < 32; ++bit) {
        if (!((mask >> bit) & 1U)) continue;
        if (text.size() > 1) text += ',';
        text += element->Kind == tkEnumeration ? GetEnumName(element, static_cast<Longint>(bit))
                                               : IntToStr(static_cast<Int64>(bit));
    }
    return text + "]";
}

String IntegerText(const TTypeInfo* type, NativeInt value) {
    if (type->Kind == tkInt64) return IntToStr(static_cast<Int64>(value));
    if (type->OrdType == otULong) return IntToStr(static_cast<Int64>(static_cast<Cardinal>(value)));
    return IntToStr(static_cast<Int64>(static_cast<Longint>(value)));
}

} // namespace

String PropertyText(const TPersistent* Instance, const TPropInfo* PropInfo) {
    const TTypeInfo* type = PropInfo->PropType();
    switch (type->Kind) {
        case tkString:
        case tkLString:
        case tkWString: return GetStrProp(Instance, PropInfo);
        case tkInteger:
        case tkInt64: return IntegerText(type, GetOrdProp(Instance, PropInfo));
        case tkChar: return String(1, static_cast<char>(GetOrdProp(Instance, PropInfo)));
        case tkEnumeration: return GetEnumName(type, static_cast<Longint>(GetOrdProp(Instance, PropInfo)));
        case tkSet: return SetText(type, static_cast<std::uint32_t>(GetOrdProp(Instance, PropInfo)));
        case tkFloat: {
            const Extended value = GetFloatProp(Instance, PropInfo);
            if (type->FloatType == ftCurr) return CurrToStr(ExtendedToCurrency(value));
            return FloatToStr(value, type->FloatType);
        }
        case tkClass: {
            const auto* obj = dynamic_cast<const TComponent*>(GetObjectProp(Instance, PropInfo));
            return obj ? obj->Name() : String();
        }
        case tkMethod: {
            const TMethod m = GetMethodProp(Instance, PropInfo);
            return m.Code && m.Data ? m.Data->ClassType()->MethodName(m.Code) : String();
        }
        default: return {};
    }
}

TRegisterPropertyEditorProc RegisterPropertyEditorProc = nullptr;
TRegisterComponentEditorProc RegisterComponentEditorProc = nullptr;

void RegisterPropertyEditor(const TTypeInfo* PropertyType, TClass ComponentClass, const String& PropertyName,
                            TPropertyEditorClass EditorClass) {
    if (!RegisterPropertyEditorProc) throw EComponentError("Unable to register a property editor: no designer is listening");
    RegisterPropertyEditorProc(PropertyType, ComponentClass, PropertyName, EditorClass);
}

void RegisterComponentEditor(TClass ComponentClass, TComponentEditorClass EditorClass) {
    if (!RegisterComponentEditorProc)
        throw EComponentError("Unable to register a component editor: no designer is listening");
    RegisterComponentEditorProc(ComponentClass, EditorClass);
}
