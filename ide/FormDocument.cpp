#include "FormDocument.h"
#include "db/DBTables.h"

#include "rtl/Filer.h"
#include "rtl/ObjectText.h"
#include "rtl/TextWriter.h"
#include "rtl/Streams.h"

#include <cctype>
#include <filesystem>
#include <unordered_map>

namespace QunlyxIde {

// The class the IDE makes for a designed form: the developer's class name, deriving from TForm,
// with a published field for each component the form holds, which the form reader insists on.
class TDesignRootClass : public TMetaClass {
public:
    explicit TDesignRootClass(const String& Name) : TMetaClass(Name, &TForm::Class()) {}
    void AddField(const String& Name);
};

namespace {

// The values of the designed form's published fields, by the field's name in capitals, and
// the fields that hold each object, so that a component that goes is cleared from its fields
// without a search through every field of the form.
class TFieldValues {
public:
    TObject* Get(const String& Key) const {
        const auto it = FValues.find(Key);
        return it == FValues.end() ? nullptr : it->second;
    }
    void Set(const String& Key, TObject* Value) {
        Clear(Key);
        if (!Value) return;
        FValues.emplace(Key, Value);
        FHolders.emplace(Value, Key);
    }
    void Forget(const TObject* Value) {
        const auto [first, last] = FHolders.equal_range(Value);
        for (auto it = first; it != last; ++it) FValues.erase(it->second);
        FHolders.erase(first, last);
    }

private:
    void Clear(const String& Key) {
        const auto it = FValues.find(Key);
        if (it == FValues.end()) return;
        const auto [first, last] = FHolders.equal_range(it->second);
        for (auto h = first; h != last; ++h)
            if (h->second == Key) {
                FHolders.erase(h);
                break;
            }
        FValues.erase(it);
    }

    std::unordered_map<String, TObject*> FValues;
    std::unordered_multimap<const TObject*, String> FHolders;
};

// The designed form: a TForm of the document's class whose published fields live in a table.
class TDesignRoot : public TForm {
public:
    TDesignRoot(const TDesignRootClass& Class) : TForm(nullptr), FClass(Class) {}
    TClass ClassType() const override { return &FClass; }

    TFieldValues Fields;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TForm::Notification(AComponent, Operation);
        if (Operation == opRemove) Fields.Forget(AComponent);
    }

private:
    const TDesignRootClass& FClass;
};

// Where each object and property starts, in the binary form and in the text, so that what the
// reader says of an offset can be said of a line. Both forms list them in the same order.
struct TFormOutline {
    String RootClass;
    std::vector<String> Names;
    std::vector<Int64> Offsets;
};

} // namespace

void SkipFormValue(TReader& reader) {
    switch (reader.NextValue()) {
    case vaList:
        reader.ReadValue();
        while (!reader.EndOfList()) SkipFormValue(reader);
        reader.ReadListEnd();
        return;
    case vaInt8: case vaInt16: case vaInt32: case vaInt64: reader.ReadInteger(); return;
    case vaExtended: case vaSingle: case vaCurrency: case vaDate: reader.ReadFloat(); return;
    case vaString: case vaLString: case vaWString: case vaUTF8String: reader.ReadString(); return;
    case vaIdent: case vaFalse: case vaTrue: case vaNil: case vaNull: reader.ReadIdent(); return;
    case vaBinary: reader.ReadBinary(); return;
    case vaSet: reader.ReadSet(); return;
    case vaCollection:
        reader.ReadValue();
        while (!reader.EndOfList()) {
            const TValueType next = reader.NextValue();
            if (next == vaInt8 || next == vaInt16 || next == vaInt32 || next == vaInt64) reader.ReadInteger();
            reader.ReadListBegin();
            while (!reader.EndOfList()) {
                reader.ReadStr();
                SkipFormValue(reader);
            }
            reader.ReadListEnd();
        }
        reader.ReadListEnd();
        return;
    default: reader.Error("Unexpected " + ValueTypeName(reader.NextValue()));
    }
}

namespace {

void OutlineObject(TReader& reader, TFormOutline& outline, bool root) {
    outline.Offsets.push_back(reader.Position());
    TFilerFlags flags;
    Longint childPos;
    reader.ReadPrefix(flags, childPos);
    const String className = reader.ReadStr();
    const String name = reader.ReadStr();
    if (root) outline.RootClass = className;
    else if (!name.empty()) outline.Names.push_back(name);
    while (!reader.EndOfList()) {
        outline.Offsets.push_back(reader.Position());
        reader.ReadStr();
        SkipFormValue(reader);
    }
    reader.ReadListEnd();
    while (!reader.EndOfList()) OutlineObject(reader, outline, false);
    reader.ReadListEnd();
}

TFormOutline Outline(TMemoryStream& binary) {
    TFormOutline outline;
    TReader reader(binary);
    reader.ReadSignature();
    OutlineObject(reader, outline, true);
    binary.SetPosition(0);
    return outline;
}

String Trimmed(const String& s) {
    const size_t start = s.find_first_not_of(" \t\r");
    if (start == String::npos) return {};
    return s.substr(start, s.find_last_not_of(" \t\r") - start + 1);
}

bool StartsWith(const String& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

} // namespace

std::vector<int> FormTextLines(const String& text) {
    std::vector<int> lines;
    int line = 0, collectionDepth = 0;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        const String t = Trimmed(text.substr(start, end == String::npos ? String::npos : end - start));
        start = end == String::npos ? text.size() : end + 1;
        ++line;
        if (collectionDepth > 0) {
            if (!t.empty() && t.back() == '<') ++collectionDepth;
            if (!t.empty() && t.back() == '>') --collectionDepth;
            continue;
        }
        if (StartsWith(t, "object ") || StartsWith(t, "inherited ") || StartsWith(t, "inline ")) {
            lines.push_back(line);
            continue;
        }
        size_t i = 0;
        const auto identChar = [&](char c) {
            return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '.' ||
                   (i > 0 && std::isdigit(static_cast<unsigned char>(c)));
        };
        while (i < t.size() && identChar(t[i])) ++i;
        if (i == 0) continue;
        const String rest = Trimmed(t.substr(i));
        if (rest.empty() || rest[0] != '=') continue;
        lines.push_back(line);
        if (Trimmed(rest.substr(1)) == "<") collectionDepth = 1;
    }
    return lines;
}

namespace {

// The line of the object or property that holds the offset, or 0 when the outlines disagree.
int LineOf(Int64 offset, const std::vector<Int64>& offsets, const std::vector<int>& lines) {
    if (offsets.size() != lines.size()) return 0;
    int found = 0;
    for (size_t i = 0; i < offsets.size() && offsets[i] < offset; ++i) found = lines[i];
    return found;
}

// The same kind of error, told of the file.
[[noreturn]] void Rethrow(const Exception& e, const String& message) {
    if (dynamic_cast<const EClassNotFound*>(&e)) throw EClassNotFound(message);
    if (dynamic_cast<const EParserError*>(&e)) throw EParserError(message);
    if (dynamic_cast<const EReadError*>(&e)) throw EReadError(message);
    if (dynamic_cast<const EInOutError*>(&e)) throw EInOutError(message);
    if (dynamic_cast<const EComponentError*>(&e)) throw EComponentError(message);
    if (dynamic_cast<const EPropertyError*>(&e)) throw EPropertyError(message);
    throw EReadError(message);
}

// The palette classes, registered for streaming while one form is read and unregistered after,
// so nothing stays registered of a package that is unloaded later.
class TStreamedClasses {
public:
    explicit TStreamedClasses(const std::vector<TClass>& Classes) {
        for (TClass c : Classes)
            if (!GetClass(c->ClassName())) {
                RegisterClass(c);
                FRegistered.push_back(c);
            }
    }
    ~TStreamedClasses() {
        for (TClass c : FRegistered) UnRegisterClass(c);
    }
    TStreamedClasses(const TStreamedClasses&) = delete;
    TStreamedClasses& operator=(const TStreamedClasses&) = delete;

private:
    std::vector<TClass> FRegistered;
};

} // namespace

void TDesignRootClass::AddField(const String& Name) {
    FFields.push_back(TFieldInfo{
        Name, &ClassRef<TComponent>,
        [Name](TObject* self, TObject* value) {
            if (value && !dynamic_cast<TComponent*>(value)) return false;
            static_cast<TDesignRoot*>(self)->Fields.Set(UpperCase(Name), value);
            return true;
        },
        [Name](const TObject* self) -> TObject* { return static_cast<const TDesignRoot*>(self)->Fields.Get(UpperCase(Name)); }});
}

TFormDocument::TFormDocument(String FileName) : TFormDocument(std::move(FileName), "TForm1") {
    FRoot->SetName("Form1");
    FSavedText = Text();
}

TFormDocument::TFormDocument(String FileName, const String& ClassName)
    : FFileName(std::move(FileName)), FClass(std::make_unique<TDesignRootClass>(ClassName)) {
    // The form's datasets take their relative database names from the form's folder.
    SetDatabaseFolder(FFileName.empty() ? String() : std::filesystem::absolute(FFileName).parent_path().string());
    FRoot = std::make_unique<TDesignRoot>(*FClass);
    FRoot->SetDesigning(true);
    FDesigner = std::make_shared<TFormDesigner>(FRoot.get());
}

TFormDocument::~TFormDocument() {
    // The form goes before its class, which its components still ask about as they go.
    FRoot.reset();
}

namespace {

// A failed save replaces nothing, which the user needs to hear as much as why it failed.
String UnsavedMessage(const Exception& E, const String& Target) {
    std::error_code ec;
    return E.Message() + (std::filesystem::exists(Target, ec) ? "; the form is unchanged on disk" : "; the form is not saved");
}

} // namespace

void RethrowForFile(const Exception& E, const String& FileName) {
    String message = E.Message();
    if (StartsWith(message, "Line ")) message[0] = 'l';
    Rethrow(E, FileName + ", " + message);
}

std::unique_ptr<TFormDocument> TFormDocument::Open(const String& FileName, const std::vector<TClass>& Classes) {
    TMemoryStream file;
    file.LoadFromFile(FileName);
    return Read(FileName, String(file.Bytes().begin(), file.Bytes().end()), Classes);
}

std::unique_ptr<TFormDocument> TFormDocument::Read(const String& FileName, const String& source,
                                                   const std::vector<TClass>& Classes) {
    TMemoryStream text(std::vector<Byte>(source.begin(), source.end()));
    TMemoryStream binary;
    TFormOutline outline;
    try {
        if (IsBinaryForm(text)) throw EParserError("Line 1: a binary form, not a text form file");
        ObjectTextToBinary(text, binary);
        binary.SetPosition(0);
        outline = Outline(binary);
    } catch (const Exception& e) {
        RethrowForFile(e, FileName);
    }
    const auto where = [&](const Exception& e, Int64 offset) {
        const int line = LineOf(offset, outline.Offsets, FormTextLines(source));
        Rethrow(e, FileName + (line ? ", line " + IntToStr(line) : String()) + ": " + e.Message());
    };
    if (!IsValidIdent(outline.RootClass))
        throw EReadError(FileName + ", line 1: " + QuotedStr(outline.RootClass) + " is not a valid class name");
    // A class name of no known class is the developer's own form class; a known one must be a form,
    // or a component opened as a form would be saved as one.
    TClass known = GetClass(outline.RootClass);
    for (TClass c : Classes)
        if (!known && SameText(c->ClassName(), outline.RootClass)) known = c;
    if (known && !known->InheritsFrom(&TForm::Class()))
        throw EReadError(FileName + ", line 1: the file holds a " + known->ClassName() +
                         ", which is not a form: the root of a form file must be a TForm descendant");
    std::unique_ptr<TFormDocument> document(new TFormDocument(FileName, outline.RootClass));
    for (const String& name : outline.Names) document->FClass->AddField(name);
    const TStreamedClasses streamed(Classes);
    TReader reader(binary);
    TFormDesigner& designer = document->FormDesigner();
    reader.OnFindMethod = [&designer](const String& Name, const TTypeInfo* EventType, TMethod& Method) {
        Method = designer.CreateMethod(Name, EventType);
        return true;
    };
    try {
        reader.ReadRootComponent(document->FRoot.get());
    } catch (const Exception& e) {
        where(e, reader.Position());
    }
    document->FSavedText = document->Text();
    return document;
}

std::vector<Byte> TFormDocument::Binary() const {
    TMemoryStream binary;
    TWriter writer(binary);
    writer.OnFindMethodName = [this](const TMethod& Method) { return FDesigner->GetMethodName(Method); };
    writer.WriteRootComponent(FRoot.get());
    return binary.Bytes();
}

String TFormDocument::Text() const {
    // Written as text directly: a design session writes the text on every change, and the
    // binary form and its conversion cost as much again as the text.
    TMemoryStream text;
    TTextWriter writer(text);
    writer.Reserve(FSavedText.size() + FSavedText.size() / 16);
    writer.OnFindMethodName = [this](const TMethod& Method) { return FDesigner->GetMethodName(Method); };
    writer.WriteRootComponent(FRoot.get());
    return String(reinterpret_cast<const char*>(text.Bytes().data()), text.Bytes().size());
}

void TFormDocument::Save(const String& FileName) {
    const String target = FileName.empty() ? FFileName : FileName;
    if (target.empty()) throw EInOutError("The form has no file name to save it under");
    Write(target, Text());
}

void TFormDocument::SaveText(const String& Text) {
    if (FFileName.empty()) throw EInOutError("The form has no file name to save it under");
    Write(FFileName, Text);
}

void TFormDocument::Write(const String& target, const String& text) {
    try {
        ReplaceFile(target, std::span(reinterpret_cast<const Byte*>(text.data()), text.size()));
    } catch (const EInOutError& e) {
        throw EInOutError(UnsavedMessage(e, target));
    }
    FFileName = target;
    FSavedText = text;
}

void TFormDocument::CheckSavable() const {
    if (FFileName.empty()) return;
    try {
        CheckReplaceable(FFileName);
    } catch (const EInOutError& e) {
        throw EInOutError(UnsavedMessage(e, FFileName));
    }
}

TComponent* TFormDocument::Find(const String& Name) const {
    if (TComponent* c = FDesigner->GetComponent(Name)) return c;
    throw EComponentError("The form has no component named " + QuotedStr(Name));
}

TComponent* TFormDocument::Add(TClass ComponentClass, const String& Name, TComponent* Parent,
                               const std::optional<std::pair<Longint, Longint>>& At) {
    if (!ComponentClass->InheritsFrom(&TComponent::Class()))
        throw EComponentError("Class " + ComponentClass->ClassName() + " is not a component class");
    if (ComponentClass->InheritsFrom(&TCustomForm::Class()))
        throw EComponentError("A form (" + ComponentClass->ClassName() + ") cannot be dropped on a form");
    const String name = Name.empty() ? FormDesigner().UniqueName(ComponentClass) : Name;
    if (FRoot->FindComponent(name) || SameText(name, FRoot->Name()))
        throw EComponentError("A component named " + name + " already exists");
    std::unique_ptr<TComponent> component(CreateComponent(ComponentClass, FRoot.get()));
    component->SetName(name);
    component->SetDesigning(true);
    auto* control = dynamic_cast<TControl*>(component.get());
    if (Parent && !TakesControls(Parent))
        throw EComponentError(Parent->Name() + " (" + Parent->ClassName() + ") cannot hold other controls, so " + name +
                              " (" + ComponentClass->ClassName() + ") cannot go inside it; the form is unchanged");
    if ((Parent || At) && !control)
        throw EComponentError(name + " (" + ComponentClass->ClassName() + ") is not a control: it has no parent or position");
    if (control) {
        control->SetParent(Parent ? static_cast<TWinControl*>(Parent) : FRoot.get());
        if (At) control->SetBounds(At->first, At->second, control->Width(), control->Height());
    }
    return component.release();
}

bool TakesControls(const TComponent* Component) {
    const auto* control = dynamic_cast<const TWinControl*>(Component);
    return control && control->ControlStyle().Contains(csAcceptsControls);
}

void TFormDocument::Remove(const String& Name) {
    TComponent* component = Find(Name);
    if (component == FRoot.get()) throw EComponentError("The form itself cannot be removed");
    delete component;
}

std::vector<TComponent*> TFormDocument::Components() const {
    std::vector<TComponent*> components;
    for (int i = 0; i < FRoot->ComponentCount(); ++i) components.push_back(FRoot->Components(i));
    return components;
}

} // namespace QunlyxIde
