#include "rtl/Filer.h"

#include "rtl/StringList.h"

#include "rtl/ScopedValue.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

static_assert(LDBL_MANT_DIG == 64, "vaExtended is the x87 80-bit format, which Extended must be");

namespace {

constexpr char Signature[4] = {'T', 'P', 'F', '0'};

const char* const ValueTypeNames[] = {
    "vaNull", "vaList", "vaInt8", "vaInt16", "vaInt32", "vaExtended", "vaString", "vaIdent", "vaFalse",
    "vaTrue", "vaBinary", "vaSet", "vaLString", "vaNil", "vaCollection", "vaSingle", "vaCurrency", "vaDate",
    "vaWString", "vaInt64", "vaUTF8String",
};

std::mutex& RegistryLock() {
    static std::mutex lock;
    return lock;
}

std::vector<TClass>& Registered() {
    static std::vector<TClass> classes;
    return classes;
}

bool IsIntegerValue(TValueType v) { return v == vaInt8 || v == vaInt16 || v == vaInt32 || v == vaInt64; }

bool IsAscii(const String& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<Byte>(c) < 0x80; });
}

// The UTF-16 code units of UTF-8 text; false when the bytes are no UTF-8.
bool Utf8ToUtf16(const String& text, std::u16string& units) {
    units.clear();
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (c < 0) return false;
        if (U_IS_BMP(c)) {
            units += static_cast<char16_t>(c);
        } else {
            units += static_cast<char16_t>(U16_LEAD(c));
            units += static_cast<char16_t>(U16_TRAIL(c));
        }
    }
    return true;
}

bool IsUtf8(const String& text) { return !InvalidUtf8At(text); }


template <class T>
T FromLittleEndian(const Byte* b) {
    // The hosts of this library are little-endian, as the format is.
    static_assert(std::endian::native == std::endian::little);
    T v;
    std::memcpy(&v, b, sizeof v);
    return v;
}

// The Extended that a Double or Single property stores: the one nearest to the shortest
// decimal text of the value, which is what the text form writes for it, so a form read from
// text and written again gives the same bytes. It reads back to the same value; where rounding
// twice would miss it, the value itself is stored.
template <class F>
Extended StoredFloat(F value) {
    if (!std::isfinite(value)) return value;
    char buffer[64];
    const auto text = std::to_chars(buffer, buffer + sizeof buffer, value);
    Extended e = 0;
    const auto parsed = std::from_chars(buffer, text.ptr, e);
    if (parsed.ec != std::errc() || static_cast<F>(e) != value) return value;
    return e;
}

} // namespace

String FormStringToUtf8(const String& Bytes) {
    if (IsAscii(Bytes) || IsUtf8(Bytes)) return Bytes;
    // ICU maps all 256 bytes, the five that Windows-1252 leaves free to the C1 controls of the
    // same number, as Windows itself does.
    const icu::UnicodeString text(Bytes.data(), static_cast<int32_t>(Bytes.size()), "windows-1252");
    if (text.isBogus()) throw EReadError("ICU cannot convert Windows-1252 text: its converter data is missing");
    String utf8;
    text.toUTF8String(utf8);
    return utf8;
}

String ValueTypeName(TValueType Value) {
    if (Value <= vaUTF8String) return ValueTypeNames[Value];
    return "value type " + IntToStr(Value);
}

void RegisterClass(TClass AClass) {
    const std::lock_guard lock(RegistryLock());
    for (TClass c : Registered())
        if (SameText(c->ClassName(), AClass->ClassName())) {
            if (c == AClass) return;
            throw EFilerError("A class named " + AClass->ClassName() + " already exists");
        }
    Registered().push_back(AClass);
}

void RegisterClasses(std::initializer_list<TClass> Classes) {
    for (TClass c : Classes) RegisterClass(c);
}

void UnRegisterClass(TClass AClass) {
    const std::lock_guard lock(RegistryLock());
    std::erase(Registered(), AClass);
}

TClass GetClass(const String& ClassName) {
    const std::lock_guard lock(RegistryLock());
    for (TClass c : Registered())
        if (SameText(c->ClassName(), ClassName)) return c;
    return nullptr;
}

TClass FindClass(const String& ClassName) {
    if (TClass c = GetClass(ClassName)) return c;
    throw EClassNotFound("Class " + ClassName + " not found");
}

IMPLEMENT_METACLASS(TFiler, TObject)

// ---------------------------------------------------------------------------------------------
// TReader

// A component reference read before the component it names may exist.
struct TReader::TFixup {
    TObject* Instance;
    const TPropInfo* Prop;
    String Name;
    String Where;
};

struct TReader::TFieldSet {
    const TFieldInfo* Field;
    TObject* Previous;
};

IMPLEMENT_METACLASS(TReader, TFiler)

TReader::TReader(TStream& Stream) : TFiler(Stream) {}
TReader::~TReader() = default;

String TReader::Where() const {
    String where = FComponentName;
    if (!FPropName.empty()) where += (where.empty() ? "" : ".") + FPropName;
    return (where.empty() ? String() : where + ", ") + "at offset " + IntToStr(Position());
}

void TReader::Error(const String& What) const { throw EReadError(What + " (" + Where() + ")"); }

void TReader::ReadBytes(void* Buffer, Int64 Count) {
    if (FStream.Read(Buffer, Count) != Count) Error("The stream ends unexpectedly");
}

// A 32-bit length of units of UnitSize bytes, checked against what the stream still holds, so a
// damaged length is reported instead of allocated.
static Longint ReadLengthChecked(TReader& reader, Longint length, Int64 unitSize) {
    if (length < 0) reader.Error("Negative length " + IntToStr(length));
    const Int64 left = reader.Stream().Size() - reader.Position();
    if (static_cast<Int64>(length) * unitSize > left)
        reader.Error("Length " + IntToStr(length) + " runs past the end of the stream");
    return length;
}

Longint TReader::ReadLength(Int64 UnitSize) {
    Byte b[4];
    ReadBytes(b, 4);
    return ReadLengthChecked(*this, FromLittleEndian<Longint>(b), UnitSize);
}

void TReader::ReadSignature() {
    char sig[4] = {};
    const Int64 got = FStream.Read(sig, 4);
    if (got != 4 || std::memcmp(sig, Signature, 4) != 0)
        throw EReadError("Invalid stream format: expected the signature 'TPF0', found " +
                         QuotedStr(String(sig, static_cast<size_t>(got))));
}

void TReader::CheckEndOfForm() {
    const Int64 left = FStream.Size() - Position();
    if (left > 0) Error(IntToStr(left) + (left == 1 ? " byte" : " bytes") + " after the end of the form");
}

TValueType TReader::ReadValue() {
    Byte b;
    ReadBytes(&b, 1);
    if (b > vaUTF8String) {
        FStream.Seek(-1, soCurrent);
        Error("Invalid value type " + IntToStr(b));
    }
    return static_cast<TValueType>(b);
}

TValueType TReader::NextValue() {
    const TValueType v = ReadValue();
    FStream.Seek(-1, soCurrent);
    return v;
}

// Not NextValue: an object's flags byte (0xF0 and up) may follow where a list can end.
bool TReader::EndOfList() {
    Byte b;
    ReadBytes(&b, 1);
    FStream.Seek(-1, soCurrent);
    return b == vaNull;
}

void TReader::CheckValue(TValueType Value) {
    const TValueType v = NextValue();
    if (v != Value) Error("Expected " + ValueTypeName(Value) + ", found " + ValueTypeName(v));
    ReadValue();
}

void TReader::ReadPrefix(TFilerFlags& Flags, Longint& ChildPos) {
    Flags = {};
    ChildPos = 0;
    Byte b;
    ReadBytes(&b, 1);
    if ((b & 0xF0) != 0xF0) {
        FStream.Seek(-1, soCurrent);
        return;
    }
    if (b & 0x08) {
        FStream.Seek(-1, soCurrent);
        Error("Invalid object flags " + IntToStr(b));
    }
    Flags = TFilerFlags::FromMask(b & 0x07);
    if (Flags.Contains(ffChildPos)) {
        const Int64 pos = ReadInteger();
        if (pos < INT32_MIN || pos > INT32_MAX) Error("Child position " + IntToStr(pos) + " is out of range");
        ChildPos = static_cast<Longint>(pos);
    }
}

String TReader::ReadStr() {
    Byte length;
    ReadBytes(&length, 1);
    String s(length, '\0');
    ReadBytes(s.data(), length);
    return s;
}

Int64 TReader::ReadInteger() {
    const TValueType v = NextValue();
    Byte b[8];
    switch (v) {
    case vaInt8: ReadValue(); ReadBytes(b, 1); return static_cast<Shortint>(b[0]);
    case vaInt16: ReadValue(); ReadBytes(b, 2); return FromLittleEndian<Smallint>(b);
    case vaInt32: ReadValue(); ReadBytes(b, 4); return FromLittleEndian<Longint>(b);
    case vaInt64: ReadValue(); ReadBytes(b, 8); return FromLittleEndian<Int64>(b);
    default: Error("Expected an integer, found " + ValueTypeName(v));
    }
}

Boolean TReader::ReadBoolean() {
    const TValueType v = NextValue();
    if (v != vaFalse && v != vaTrue) Error("Expected a Boolean, found " + ValueTypeName(v));
    return ReadValue() == vaTrue;
}

String TReader::ReadIdent() {
    const TValueType v = NextValue();
    switch (v) {
    case vaIdent: ReadValue(); return ReadStr();
    case vaFalse: ReadValue(); return "False";
    case vaTrue: ReadValue(); return "True";
    case vaNil: ReadValue(); return "nil";
    case vaNull: ReadValue(); return "Null";
    default: Error("Expected an identifier, found " + ValueTypeName(v));
    }
}

String TReader::ReadString() {
    const TValueType v = NextValue();
    switch (v) {
    case vaString: ReadValue(); return FormStringToUtf8(ReadStr());
    case vaLString:
    case vaUTF8String: {
        const Int64 start = Position();
        ReadValue();
        String s(static_cast<size_t>(ReadLength(1)), '\0');
        ReadBytes(s.data(), static_cast<Int64>(s.size()));
        if (v == vaLString) return FormStringToUtf8(s);
        if (!IsUtf8(s)) {
            FStream.SetPosition(start);
            Error("The UTF-8 string " + QuotedStr(s.substr(0, 40)) + " is not valid UTF-8");
        }
        return s;
    }
    case vaWString: {
        ReadValue();
        std::vector<Byte> units(static_cast<size_t>(ReadLength(2)) * 2);
        ReadBytes(units.data(), static_cast<Int64>(units.size()));
        String s;
        for (size_t i = 0; i < units.size(); i += 2) {
            std::uint32_t cp = FromLittleEndian<Word>(&units[i]);
            if (cp >= 0xD800 && cp < 0xDC00 && i + 2 < units.size()) {
                const Word low = FromLittleEndian<Word>(&units[i + 2]);
                if (low >= 0xDC00 && low < 0xE000) {
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    i += 2;
                }
            }
            if (cp >= 0xD800 && cp < 0xE000) Error("The wide string holds a lone surrogate " + IntToStr(cp));
            AppendUtf8(s, cp);
        }
        return s;
    }
    default: Error("Expected a string, found " + ValueTypeName(v));
    }
}

Extended TReader::ReadFloat() {
    const TValueType v = NextValue();
    switch (v) {
    case vaExtended: {
        ReadValue();
        Byte b[10];
        ReadBytes(b, 10);
        Extended e = 0;
        std::memcpy(&e, b, 10);
        return e;
    }
    case vaSingle: return ReadSingle();
    case vaDate: return ReadDate();
    case vaCurrency: return CurrencyToExtended(ReadCurrency());
    default:
        if (IsIntegerValue(v)) return static_cast<Extended>(ReadInteger());
        Error("Expected a number, found " + ValueTypeName(v));
    }
}

Single TReader::ReadSingle() {
    CheckValue(vaSingle);
    Byte b[4];
    ReadBytes(b, 4);
    return FromLittleEndian<Single>(b);
}

Double TReader::ReadDate() {
    CheckValue(vaDate);
    Byte b[8];
    ReadBytes(b, 8);
    return FromLittleEndian<Double>(b);
}

Currency TReader::ReadCurrency() {
    CheckValue(vaCurrency);
    Byte b[8];
    ReadBytes(b, 8);
    return Currency::FromScaled(FromLittleEndian<Int64>(b));
}

std::vector<Byte> TReader::ReadBinary() {
    CheckValue(vaBinary);
    std::vector<Byte> data(static_cast<size_t>(ReadLength(1)));
    ReadBytes(data.data(), static_cast<Int64>(data.size()));
    return data;
}

std::vector<String> TReader::ReadSet() {
    CheckValue(vaSet);
    std::vector<String> names;
    for (String name = ReadStr(); !name.empty(); name = ReadStr()) names.push_back(std::move(name));
    return names;
}

void TReader::ReadRootComponent(TComponent* Root) {
    FRoot = Root;
    FComponentName.clear();
    FPropName.clear();
    ReadSignature();
    TFilerFlags flags;
    Longint childPos;
    ReadPrefix(flags, childPos);
    const String className = ReadStr();
    const String name = ReadStr();
    TClass c = Root->ClassType();
    while (c && !SameText(c->ClassName(), className)) c = c->ClassParent();
    if (!c)
        Error("The stream holds a " + className + ", which " + Root->ClassName() + " neither is nor derives from");
    FComponentName = name.empty() ? className : name;
    if (!name.empty() && !IsValidIdent(name)) Error(QuotedStr(name) + " is not a valid component name");
    try {
        Root->FComponentState.Include(csLoading).Include(csReading);
        FLoaded.push_back(Root);
        if (!name.empty()) {
            // A second instance of a form is named as the class library names it: Form1_1.
            String unique = name;
            for (int n = 1; Root->Owner() && Root->Owner()->FindComponent(unique) &&
                            Root->Owner()->FindComponent(unique) != Root;
                 ++n)
                unique = name + "_" + IntToStr(n);
            Root->SetName(unique);
        }
        {
            const ScopedValue keepParent(FParent, static_cast<TComponent*>(nullptr));
            Root->ReadState(*this);
        }
        Root->FComponentState.Exclude(csReading);
        FComponentName.clear();
        FPropName.clear();
        CheckEndOfForm();
        ResolveFixups();
        for (TComponent* component : FLoaded) {
            component->FComponentState.Exclude(csReading);
            component->Loaded();
        }
    } catch (...) {
        Rollback();
        throw;
    }
    FCreated.clear();
    FLoaded.clear();
    FFieldsSet.clear();
}

void TReader::Rollback() noexcept {
    for (auto it = FFieldsSet.rbegin(); it != FFieldsSet.rend(); ++it) it->Field->Assign(FRoot, it->Previous);
    FFieldsSet.clear();
    FFixups.clear();
    // What was created leaves the list of what was loaded in one pass, so a big form that fails
    // at its end is taken back in time proportional to its size (one search per component where
    // there is no room for the set).
    try {
        const std::unordered_set<const TComponent*> created(FCreated.begin(), FCreated.end());
        std::erase_if(FLoaded, [&created](const TComponent* c) { return created.contains(c); });
    } catch (const std::bad_alloc&) {
        for (const TComponent* c : FCreated) std::erase(FLoaded, c);
    }
    // Children come after their parents, so the last one created goes first: a parent that
    // destroys its children never finds one already gone.
    while (!FCreated.empty()) {
        TComponent* component = FCreated.back();
        FCreated.pop_back();
        delete component;
    }
    for (TComponent* component : FLoaded) component->FComponentState.Exclude(csReading).Exclude(csLoading);
    FLoaded.clear();
}

void TReader::ReadData(TComponent* Instance) {
    while (!EndOfList()) ReadProperty(Instance);
    ReadListEnd();
    FPropName.clear();
    const ScopedValue keepParent(FParent, Instance);
    while (!EndOfList()) ReadComponent();
    ReadListEnd();
}

TClass TReader::FindComponentClass(const String& ClassName) const {
    if (TClass c = FRoot->ClassType()->FieldClassNamed(ClassName)) return c;
    if (TClass c = GetClass(ClassName)) return c;
    throw EClassNotFound("Class " + ClassName + " not found (" + Where() + ")");
}

void TReader::ReadComponent() {
    // A damaged stream could nest objects until the stack overflows; no form nests so deep.
    const ScopedValue depth(FDepth, FDepth + 1);
    if (FDepth > 256) Error("Objects nest deeper than 256 levels");
    const ScopedValue keepName(FComponentName, FComponentName);
    TFilerFlags flags;
    Longint childPos;
    ReadPrefix(flags, childPos);
    const String className = ReadStr();
    const String name = ReadStr();
    FComponentName = name.empty() ? className : name;
    FPropName.clear();
    TComponent* component = nullptr;
    if (flags.Contains(ffInherited)) {
        component = FRoot->FindComponent(name);
        if (!component) Error("The form has no inherited component named " + QuotedStr(name));
        if (!SameText(component->ClassName(), className))
            Error("The inherited component " + name + " is a " + component->ClassName() + ", not a " + className);
    } else {
        TClass componentClass = FindComponentClass(className);
        if (!componentClass->InheritsFrom(&TComponent::Class())) Error("Class " + className + " is not a component class");
        component = CreateComponent(componentClass, FRoot);
        FCreated.push_back(component);
    }
    component->FComponentState.Include(csLoading).Include(csReading);
    if (FRoot->ComponentState().Contains(csDesigning)) component->SetDesigning(true);
    // A component made here is new to the list; only an inherited one may be there already.
    if (!flags.Contains(ffInherited) || std::find(FLoaded.begin(), FLoaded.end(), component) == FLoaded.end())
        FLoaded.push_back(component);
    if (!flags.Contains(ffInherited)) {
        SetComponentName(component, name);
        component->SetParentComponent(FParent);
    }
    component->ReadState(*this);
    component->FComponentState.Exclude(csReading);
}

void TReader::SetComponentName(TComponent* Component, const String& Name) {
    if (Name.empty()) return;
    if (!IsValidIdent(Name)) Error(QuotedStr(Name) + " is not a valid component name");
    if (FRoot->FindComponent(Name)) Error("A component named " + Name + " already exists");
    Component->SetName(Name);
    const TFieldInfo* field = FRoot->ClassType()->FieldAddress(Name);
    if (!field) Error("Field " + FRoot->ClassName() + "." + Name + " not found");
    TObject* previous = field->Read(FRoot);
    if (!field->Assign(FRoot, Component)) {
        TClass fieldClass = field->FieldClass();
        Error("Field " + FRoot->ClassName() + "." + Name + " is of class " +
              (fieldClass ? fieldClass->ClassName() : String("?")) + ", not " + Component->ClassName());
    }
    FFieldsSet.push_back(TFieldSet{field, previous});
}

void TReader::ReadProperty(TComponent* Instance) {
    FPropName.clear();
    const String path = ReadStr();
    FPropName = path;
    if (path.empty()) Error("Empty property name");
    TObject* target = Instance;
    size_t start = 0;
    for (size_t dot = path.find('.'); dot != String::npos; dot = path.find('.', start)) {
        const String part = path.substr(start, dot - start);
        const TPropInfo* prop = GetPropInfo(target, part);
        if (!prop) Error("Property " + part + " of " + target->ClassName() + " does not exist");
        if (prop->PropType()->Kind != tkClass) Error("Property " + part + " of " + target->ClassName() + " is not an object");
        TObject* sub = GetObjectProp(target, prop);
        if (!sub) Error("Property " + part + " of " + target->ClassName() + " holds no object");
        target = sub;
        start = dot + 1;
    }
    const String last = path.substr(start);
    if (auto* strings = dynamic_cast<TStrings*>(target); strings && SameText(last, "Strings")) {
        ReadListBegin();
        strings->Clear();
        while (!EndOfList()) strings->Add(ReadString());
        ReadListEnd();
        return;
    }
    const TPropInfo* prop = GetPropInfo(target, last);
    if (!prop) Error("Property " + last + " of " + target->ClassName() + " does not exist");
    if (!prop->Writable()) Error("Property " + last + " of " + target->ClassName() + " is read-only");
    ReadPropValue(target, prop);
}

void TReader::ReadPropValue(TObject* Instance, const TPropInfo* Prop) {
    const TTypeInfo* type = Prop->PropType();
    const TValueType next = NextValue();
    auto wrongType = [&](const char* expected) {
        Error("Property " + Prop->Name + " takes " + expected + ", not a " + ValueTypeName(next));
    };
    switch (type->Kind) {
    case tkInteger:
    case tkChar:
    case tkWChar:
    case tkInt64: {
        Int64 value = 0;
        if (next == vaIdent) {
            const String ident = ReadIdent();
            const TIdentMapEntry* entry = nullptr;
            for (const TIdentMapEntry& e : type->Idents)
                if (SameText(e.Name, ident)) entry = &e;
            if (!entry) Error(QuotedStr(ident) + " is not an identifier of " + type->Name);
            value = entry->Value;
        } else if (IsIntegerValue(next)) {
            value = ReadInteger();
        } else {
            wrongType("an integer");
        }
        if (value < type->MinValue || value > type->MaxValue)
            Error("Value " + IntToStr(value) + " is out of the range of " + type->Name);
        SetOrdProp(Instance, Prop, static_cast<NativeInt>(value));
        break;
    }
    case tkEnumeration: {
        if (next != vaIdent && next != vaFalse && next != vaTrue) wrongType("an identifier");
        const String ident = ReadIdent();
        const Longint value = GetEnumValue(type, ident);
        if (value < 0) Error(QuotedStr(ident) + " is not a value of " + type->Name);
        SetOrdProp(Instance, Prop, value);
        break;
    }
    case tkSet: {
        if (next != vaSet) wrongType("a set");
        const TTypeInfo* element = type->CompType();
        std::uint32_t mask = 0;
        for (const String& name : ReadSet()) {
            const Longint value = GetEnumValue(element, name);
            if (value < 0 || value >= 32) Error(QuotedStr(name) + " is not a value of " + element->Name);
            mask |= 1U << value;
        }
        SetOrdProp(Instance, Prop, static_cast<NativeInt>(mask));
        break;
    }
    case tkFloat:
        if (next != vaExtended && next != vaSingle && next != vaDate && next != vaCurrency && !IsIntegerValue(next))
            wrongType("a number");
        SetFloatProp(Instance, Prop, ReadFloat());
        break;
    case tkString:
    case tkLString:
    case tkWString:
        if (next != vaString && next != vaLString && next != vaUTF8String && next != vaWString) wrongType("a string");
        SetStrProp(Instance, Prop, ReadString());
        break;
    case tkClass:
        if (next == vaNil) {
            ReadValue();
            SetObjectProp(Instance, Prop, nullptr);
        } else if (next == vaIdent) {
            FFixups.push_back(TFixup{Instance, Prop, ReadIdent(), Where()});
        } else {
            wrongType("a component name");
        }
        break;
    case tkMethod:
        if (next == vaNil) {
            ReadValue();
            SetMethodProp(Instance, Prop, TMethod{});
        } else if (next == vaIdent) {
            SetMethodProp(Instance, Prop, FindMethod(ReadIdent(), type));
        } else {
            wrongType("a method name");
        }
        break;
    default: Error("Property " + Prop->Name + " of type " + type->Name + " cannot be read from a stored form");
    }
}

TMethod TReader::FindMethod(const String& Name, const TTypeInfo* EventType) const {
    const TMethodInfo* method = FRoot->ClassType()->MethodAddress(Name);
    if (method) {
        const TTypeInfo* signature = method->Signature();
        if (signature != EventType)
            Error("Method " + FRoot->ClassName() + "." + Name + " handles a " + signature->Name + ", not a " +
                  EventType->Name);
        return TMethod{method->Code, FRoot};
    }
    TMethod found;
    if (OnFindMethod && OnFindMethod(Name, EventType, found)) return found;
    Error("Method " + FRoot->ClassName() + "." + Name + " not found");
}

// Every name is looked up before any is assigned, so a failure assigns nothing that the
// clean-up is about to destroy.
void TReader::ResolveFixups() {
    std::vector<TComponent*> targets;
    for (const TFixup& fixup : FFixups) {
        TComponent* target = SameText(fixup.Name, FRoot->Name()) ? FRoot : FRoot->FindComponent(fixup.Name);
        if (!target)
            throw EReadError("Component " + QuotedStr(fixup.Name) + " referenced by property " + fixup.Prop->Name +
                             " not found (" + fixup.Where + ")");
        const TTypeInfo* type = fixup.Prop->PropType();
        if (!target->InheritsFrom(type->ClassType))
            throw EReadError("Component " + fixup.Name + " is a " + target->ClassName() + ", which property " +
                             fixup.Prop->Name + " of type " + type->Name + " cannot hold (" + fixup.Where + ")");
        targets.push_back(target);
    }
    for (size_t i = 0; i < FFixups.size(); ++i) SetObjectProp(FFixups[i].Instance, FFixups[i].Prop, targets[i]);
    FFixups.clear();
}

// ---------------------------------------------------------------------------------------------
// TWriter

IMPLEMENT_METACLASS(TWriter, TFiler)

void TWriter::WriteSignature() { WriteBytes(Signature, 4); }

void TWriter::WriteValue(TValueType Value) {
    const Byte b = Value;
    WriteBytes(&b, 1);
}

// The binary writer's values write their parts through its own members, not the virtual ones,
// which are for a writer of another form of the whole values.
void TWriter::WritePrefix(TFilerFlags Flags, Longint ChildPos) {
    if (Flags.Empty()) return;
    const Byte b = static_cast<Byte>(0xF0 | Flags.Mask());
    WriteBytes(&b, 1);
    if (Flags.Contains(ffChildPos)) TWriter::WriteInteger(ChildPos);
}

void TWriter::WriteStr(const String& Value) {
    if (Value.size() > 255) throw EWriteError("The name " + QuotedStr(Value.substr(0, 40) + "...") + " is longer than 255 bytes");
    const Byte length = static_cast<Byte>(Value.size());
    WriteBytes(&length, 1);
    WriteBytes(Value.data(), static_cast<Int64>(Value.size()));
}

void TWriter::WriteInteger(Int64 Value) {
    if (Value >= INT8_MIN && Value <= INT8_MAX) {
        TWriter::WriteValue(vaInt8);
        const auto v = static_cast<Shortint>(Value);
        WriteBytes(&v, 1);
    } else if (Value >= INT16_MIN && Value <= INT16_MAX) {
        TWriter::WriteValue(vaInt16);
        const auto v = static_cast<Smallint>(Value);
        WriteBytes(&v, 2);
    } else if (Value >= INT32_MIN && Value <= INT32_MAX) {
        TWriter::WriteValue(vaInt32);
        const auto v = static_cast<Longint>(Value);
        WriteBytes(&v, 4);
    } else {
        TWriter::WriteValue(vaInt64);
        WriteBytes(&Value, 8);
    }
}

void TWriter::WriteBoolean(Boolean Value) { WriteValue(Value ? vaTrue : vaFalse); }

void TWriter::WriteIdent(const String& Ident) {
    if (SameText(Ident, "False")) TWriter::WriteValue(vaFalse);
    else if (SameText(Ident, "True")) TWriter::WriteValue(vaTrue);
    else if (SameText(Ident, "nil")) TWriter::WriteValue(vaNil);
    else if (SameText(Ident, "Null")) TWriter::WriteValue(vaNull);
    else {
        TWriter::WriteValue(vaIdent);
        TWriter::WriteStr(Ident);
    }
}

void TWriter::WriteString(const String& Value) {
    if (Value.size() > static_cast<size_t>(INT32_MAX)) throw EWriteError("A string of " + IntToStr(static_cast<Int64>(Value.size())) + " bytes is too long to store");
    if (IsAscii(Value)) {
        if (Value.size() <= 255) {
            TWriter::WriteValue(vaString);
            TWriter::WriteStr(Value);
            return;
        }
        TWriter::WriteValue(vaLString);
        const auto length = static_cast<Longint>(Value.size());
        WriteBytes(&length, 4);
        WriteBytes(Value.data(), length);
        return;
    }
    // Every other reader of a stored form takes the bytes of a short or long string in its own
    // code page, so any character beyond ASCII goes as UTF-16, which all of them read alike.
    std::u16string units;
    if (!Utf8ToUtf16(Value, units)) throw EWriteError("The string " + QuotedStr(Value.substr(0, 40)) + " is not valid UTF-8");
    TWriter::WriteValue(vaWString);
    const auto length = static_cast<Longint>(units.size());
    WriteBytes(&length, 4);
    WriteBytes(units.data(), static_cast<Int64>(units.size()) * 2);
}

void TWriter::WriteFloat(Extended Value) {
    TWriter::WriteValue(vaExtended);
    Byte b[16] = {};
    std::memcpy(b, &Value, sizeof Value);
    WriteBytes(b, 10);
}

void TWriter::WriteSingle(Single Value) {
    TWriter::WriteValue(vaSingle);
    WriteBytes(&Value, 4);
}

void TWriter::WriteDate(Double Value) {
    TWriter::WriteValue(vaDate);
    WriteBytes(&Value, 8);
}

void TWriter::WriteCurrency(Currency Value) {
    TWriter::WriteValue(vaCurrency);
    const Int64 scaled = Value.Scaled();
    WriteBytes(&scaled, 8);
}

void TWriter::WriteBinary(const std::vector<Byte>& Data) {
    if (Data.size() > static_cast<size_t>(INT32_MAX)) throw EWriteError("Binary data of " + IntToStr(static_cast<Int64>(Data.size())) + " bytes is too long to store");
    TWriter::WriteValue(vaBinary);
    const auto length = static_cast<Longint>(Data.size());
    WriteBytes(&length, 4);
    WriteBytes(Data.data(), length);
}

void TWriter::WriteSet(const std::vector<String>& Names) {
    TWriter::WriteValue(vaSet);
    for (const String& name : Names) {
        if (name.empty()) throw EWriteError("A set element has no name");
        TWriter::WriteStr(name);
    }
    TWriter::WriteStr("");
}

void TWriter::WriteRootComponent(TComponent* Root) {
    FRoot = Root;
    WriteSignature();
    WriteComponent(Root);
}

void TWriter::WriteComponent(TComponent* Component) {
    const bool wasWriting = Component->FComponentState.Contains(csWriting);
    Component->FComponentState.Include(csWriting);
    try {
        WritePrefix({}, 0);
        if (Component->ClassName().size() > MaxClassNameLength)
            throw EWriteError("The class name " + QuotedStr(Component->ClassName().substr(0, 40) + "...") +
                              " is longer than the " + IntToStr(MaxClassNameLength) +
                              " bytes that a binary form holds");
        WriteStr(Component->ClassName());
        WriteStr(Component->Name());
        Component->WriteState(*this);
    } catch (...) {
        if (!wasWriting) Component->FComponentState.Exclude(csWriting);
        throw;
    }
    if (!wasWriting) Component->FComponentState.Exclude(csWriting);
}

void TWriter::WriteData(TComponent* Instance) {
    WriteProperties(Instance, "", 0);
    WriteListEnd();
    Instance->GetChildren([this](TComponent* child) { WriteComponent(child); }, FRoot);
    WriteListEnd();
}

void TWriter::WriteProperties(const TObject* Instance, const String& Prefix, int Depth) {
    // Sub-objects that lead back to where they came from would never end.
    if (Depth > 16) throw EWriteError("Sub-objects nest too deep at " + QuotedStr(Prefix));
    auto listed = FPropLists.find(Instance->ClassInfo());
    if (listed == FPropLists.end())
        listed = FPropLists.emplace(Instance->ClassInfo(), GetPropList(Instance->ClassInfo())).first;
    // A reference: the map's elements stay where they are as sub-objects add their classes.
    const std::vector<const TPropInfo*>& props = listed->second;
    for (const TPropInfo* prop : props) WriteProperty(Instance, prop, Prefix, Depth);
}

String TWriter::ReferenceName(const TComponent* Component) const {
    if (Component == FRoot) return FRoot->Name();
    if (Component->Name().empty()) return {};
    if (!FRoot || Component->Owner() == FRoot) return Component->Name();
    if (Component->Owner() && !Component->Owner()->Name().empty())
        return Component->Owner()->Name() + "." + Component->Name();
    return {};
}

void TWriter::WriteProperty(const TObject* Instance, const TPropInfo* Prop, const String& Prefix, int Depth) {
    if (Prop->IsStored && !Prop->IsStored(Instance)) return;
    const TTypeInfo* type = Prop->PropType();
    if (type->Kind == tkClass) {
        TObject* value = GetObjectProp(Instance, Prop);
        if (!value) return;
        const String name = Prefix + Prop->Name;
        // What an object is, asked once a class: a form's controls hold sub-objects of a few
        // classes each, and the casts would walk their class trees for every control.
        auto kind = FObjectKinds.find(value->ClassInfo());
        if (kind == FObjectKinds.end())
            kind = FObjectKinds
                       .emplace(value->ClassInfo(), dynamic_cast<const TComponent*>(value)  ? TObjectKind::Component
                                                    : dynamic_cast<const TStrings*>(value) ? TObjectKind::Strings
                                                                                           : TObjectKind::Other)
                       .first;
        if (kind->second == TObjectKind::Component) {
            const String reference = ReferenceName(static_cast<const TComponent*>(value));
            if (!Prop->Writable() || reference.empty()) return;
            WriteStr(name);
            WriteIdent(reference);
        } else {
            if (const auto* strings = kind->second == TObjectKind::Strings ? static_cast<const TStrings*>(value) : nullptr;
                strings && strings->Count() > 0) {
                WriteStr(name + ".Strings");
                WriteListBegin();
                for (int i = 0; i < strings->Count(); ++i) WriteString(strings->Get(i));
                WriteListEnd();
            }
            WriteProperties(value, name + ".", Depth + 1);
        }
        return;
    }
    if (!Prop->Writable()) return;
    // Made only for what is written: most properties of a form's controls hold their defaults.
    const auto name = [&] { return Prefix + Prop->Name; };
    switch (type->Kind) {
    case tkInteger:
    case tkChar:
    case tkWChar:
    case tkInt64: {
        const Int64 value = GetOrdProp(Instance, Prop);
        if (Prop->Default ? value == *Prop->Default : type->Kind == tkInt64 && value == 0) return;
        WriteStr(name());
        for (const TIdentMapEntry& e : type->Idents)
            if (e.Value == value) {
                WriteIdent(e.Name);
                return;
            }
        WriteInteger(value);
        return;
    }
    case tkEnumeration: {
        const NativeInt value = GetOrdProp(Instance, Prop);
        if (Prop->Default && value == *Prop->Default) return;
        WriteStr(name());
        WriteIdent(GetEnumName(type, static_cast<Longint>(value)));
        return;
    }
    case tkSet: {
        const NativeInt value = GetOrdProp(Instance, Prop);
        if (Prop->Default && value == *Prop->Default) return;
        const TTypeInfo* element = type->CompType();
        std::vector<String> names;
        for (Longint i = 0; i < 32; ++i)
            if ((static_cast<std::uint32_t>(value) >> i) & 1U) names.push_back(GetEnumName(element, i));
        WriteStr(name());
        WriteSet(names);
        return;
    }
    case tkFloat: {
        const Extended value = GetFloatProp(Instance, Prop);
        if (value == 0) return;
        WriteStr(name());
        if (type->FloatType == ftCurr) WriteCurrency(ExtendedToCurrency(value));
        else if (type->FloatType == ftDouble) WriteFloat(StoredFloat(static_cast<Double>(value)));
        else if (type->FloatType == ftSingle) WriteFloat(StoredFloat(static_cast<Single>(value)));
        else WriteFloat(value);
        return;
    }
    case tkString:
    case tkLString:
    case tkWString: {
        const String value = GetStrProp(Instance, Prop);
        if (value.empty()) return;
        WriteStr(name());
        WriteString(value);
        return;
    }
    case tkMethod: {
        const TMethod method = GetMethodProp(Instance, Prop);
        if (!method.Code) return;
        String handler = FRoot ? FRoot->ClassType()->MethodName(method.Code) : String();
        if (handler.empty() && OnFindMethodName) handler = OnFindMethodName(method);
        if (handler.empty()) {
            if (method.Data != FRoot) return;
            throw EWriteError("The handler of " + name() + " is no published method of " + FRoot->ClassName());
        }
        WriteStr(name());
        WriteIdent(handler);
        return;
    }
    default:
        throw EWriteError("Property " + name() + " of type " + type->Name + " cannot be stored");
    }
}

void ReadRootComponent(TStream& Stream, TComponent* Root) {
    TReader reader(Stream);
    reader.ReadRootComponent(Root);
}

void WriteRootComponent(TStream& Stream, TComponent* Root) {
    TWriter writer(Stream);
    writer.WriteRootComponent(Root);
}
