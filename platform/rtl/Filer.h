// Filer: the binary form stream ("TPF0") and the classes registered for streaming.
//
// A stored form is the signature "TPF0" and one object, the root. An object is an optional
// flags byte (0xF0 | TFilerFlags; with ffChildPos an integer follows), its class name and its
// name as short strings (a length byte, then the bytes), its properties (a short-string name,
// dotted for a sub-object's property: "Font.Name", then a value), a vaNull, its children (objects
// again) and a vaNull. A value is a TValueType byte and its data, little-endian throughout.
// Strings are UTF-8 in memory. The writer puts an ASCII string as vaString up to 255 bytes and
// vaLString beyond, and a string with any other character as vaWString (a 32-bit count of
// UTF-16 code units, then the units, UTF-16LE), since the platform and other readers take the
// bytes of a vaString in their own code page. The reader takes all four string tags: vaWString
// and vaUTF8String (which must be valid UTF-8) as they are, and vaString or vaLString as UTF-8
// when its bytes are UTF-8 and as Windows-1252 otherwise, which is what the platform's own
// forms hold.
//
// What TWriter stores of an object: every published property in published order (GetPropList)
// that has a getter and a setter and whose stored predicate (if any) holds, except
//   - an ordinal (integer, enumeration, set, char) equal to its declared default; one declared
//     without a default is always written, as the class library's "nodefault" properties are
//     (so Left = 0 is written); an Int64 without a default is left out when zero;
//   - a float equal to zero, an empty string, an unassigned event, a nil object.
// A class-typed property that holds a component is a reference by name (the root's own name
// for the root, "Owner.Name" for a component of another root) and needs a setter; one that
// holds any other object is a sub-object, setter or not: its own properties are written under
// the dotted name; a string list (TStrings) writes its strings as the list "Name.Strings", as
// the class library's string lists define that property for themselves. Integers take the smallest tag that holds them (vaInt8/16/32, vaInt64), an
// integer type with identifiers (TColor) writes the identifier of a value that has one,
// enumerations are vaIdent, Booleans vaFalse/vaTrue, sets vaSet, Currency vaCurrency (exact)
// and every other float vaExtended (for a Double or Single, the Extended nearest to the
// shortest decimal of the value, which is what the text form of that value reads back to). An event is the name of the root's published method with
// that code (or what OnFindMethodName says); a handler of another object that is no such
// method is not the form's and is left out. Children come from GetChildren(Proc, Root).
//
// What TReader does with a stream read into an existing root (ReadRootComponent): it checks the
// signature and that the root is of the stored class or derives from it, names the root (made
// unique among its owner's components, "Form1_1"), and reads its properties and children. Each
// child is created through its class reference, found first among the classes of the root's
// published fields, then among the classes registered here, with the root as its owner; it is
// marked csLoading and csReading, named, assigned to the root's published field of its name,
// handed its parent component (SetParentComponent: the object it is listed in), and then reads
// itself (ReadState). A child flagged ffInherited is not created: it is the root's component of
// that name. Component references are resolved once the whole form is read; events bind to the
// root's published method of that name whose event type is the property's. At the end every
// component read, the root first, is told Loaded() in creation order.
//
// A rule of this platform, stricter than the class library's: a named child needs a published
// field of its name on the root. Where the class library leaves a component without a field
// unassigned and reads on, this reader stops with EReadError "Field TForm1.Name not found": for
// a root whose class is compiled, a stored form naming a component its class does not declare
// is a form that does not match its class, and reading on would leave code that expects the
// field looking at nil. A root whose fields are known only from the stored form (the IDE's design
// class for a form file) declares a field for every name before it reads, and so must any root
// that holds components made from stored data alone (a data-aware form's dataset fields). A child
// with an empty name, or flagged ffInherited, needs no field.
//
// Errors. A wrong signature, a truncated stream, bytes after the root object, an unknown property, identifier, field or
// method, a value of the wrong type or out of range, an unresolved reference: EReadError,
// naming what was wrong, the component and property and the stream offset. An unknown class:
// EClassNotFound, likewise. Whatever fails, the components this read created are destroyed
// again and the root's fields it set get their old values back; what a setter raised passes
// through as it was.
#pragma once

#include "rtl/Classes.h"
#include "rtl/Streams.h"

#include <cstddef>
#include <initializer_list>
#include <unordered_map>

// An object's class name is at most MaxClassNameLength bytes: its length byte stands where an
// object's flags byte may stand, and one of 0xF0 and up there is read as the flags. The writers
// refuse a longer class name.
constexpr std::size_t MaxClassNameLength = 0xEF;

enum TValueType : Byte {
    vaNull, vaList, vaInt8, vaInt16, vaInt32, vaExtended, vaString, vaIdent, vaFalse, vaTrue,
    vaBinary, vaSet, vaLString, vaNil, vaCollection, vaSingle, vaCurrency, vaDate, vaWString,
    vaInt64, vaUTF8String,
};
// The tag's name as the class library spells it ("vaInt8"), or its number.
String ValueTypeName(TValueType Value);

enum TFilerFlag { ffInherited, ffChildPos, ffInline };
using TFilerFlags = Set<TFilerFlag>;

// The text of a stored vaString or vaLString in UTF-8: the bytes themselves when they are UTF-8,
// otherwise the Windows-1252 text they hold (every byte maps to a character).
String FormStringToUtf8(const String& Bytes);

// The classes a stored form may name without the root having a field of that class. Registering
// a class twice is harmless; another class of the same name is an EFilerError. A package that
// registers its classes unregisters them before it is unloaded.
void RegisterClass(TClass AClass);
void RegisterClasses(std::initializer_list<TClass> Classes);
void UnRegisterClass(TClass AClass);
// The registered class of that name (ignoring case): GetClass gives nullptr when there is none,
// FindClass raises EClassNotFound.
TClass GetClass(const String& ClassName);
TClass FindClass(const String& ClassName);

// What reader and writer share: the stream and the root of the form.
class TFiler : public TObject {
public:
    DECLARE_METACLASS(TFiler);

    explicit TFiler(TStream& Stream) : FStream(Stream) {}

    TStream& Stream() const { return FStream; }
    TComponent* Root() const { return FRoot; }

protected:
    TStream& FStream;
    TComponent* FRoot = nullptr;
};

class TReader : public TFiler {
public:
    DECLARE_METACLASS(TReader);

    explicit TReader(TStream& Stream);
    ~TReader() override;

    // Reads the stored form at the stream's position into Root; see the top of this file.
    void ReadRootComponent(TComponent* Root);
    // Reads Instance's properties and then its children: what TComponent::ReadState does.
    void ReadData(TComponent* Instance);
    // The component whose children are being read (nullptr while the root reads itself).
    TComponent* Parent() const { return FParent; }

    // Asked for an event handler that the root does not publish (the designer knows handlers
    // that have no code yet): true with Method set when it has one of that name for that event
    // type.
    std::function<bool(const String& Name, const TTypeInfo* EventType, TMethod& Method)> OnFindMethod;

    // The values of the stream, one at a time; each checks its tag and raises EReadError.
    Int64 Position() const { return FStream.Position(); }
    void ReadSignature();
    // Raises unless the stream ends here, at the end of the root object: a stored form is one
    // object, and bytes after it are a form cut short by a list's end read too early.
    void CheckEndOfForm();
    TValueType ReadValue();
    TValueType NextValue();
    bool EndOfList();
    void CheckValue(TValueType Value);
    void ReadListBegin() { CheckValue(vaList); }
    void ReadListEnd() { CheckValue(vaNull); }
    void ReadPrefix(TFilerFlags& Flags, Longint& ChildPos);
    String ReadStr();
    Int64 ReadInteger();
    Boolean ReadBoolean();
    // vaIdent, and the names of vaFalse, vaTrue, vaNil and vaNull ("False", "True", "nil", "Null").
    String ReadIdent();
    // Any of the four string tags, in UTF-8 (see the top of this file).
    String ReadString();
    // vaExtended, vaSingle, vaDate, vaCurrency or an integer, as an Extended.
    Extended ReadFloat();
    Single ReadSingle();
    Double ReadDate();
    Currency ReadCurrency();
    std::vector<Byte> ReadBinary();
    // The element names of a vaSet.
    std::vector<String> ReadSet();

    // An EReadError saying What, where the reader is.
    [[noreturn]] void Error(const String& What) const;

private:
    struct TFixup;
    struct TFieldSet;

    void ReadComponent();
    void ReadProperty(TComponent* Instance);
    void ReadPropValue(TObject* Instance, const TPropInfo* Prop);
    TClass FindComponentClass(const String& ClassName) const;
    void SetComponentName(TComponent* Component, const String& Name);
    TMethod FindMethod(const String& Name, const TTypeInfo* EventType) const;
    void ResolveFixups();
    void Rollback() noexcept;
    void ReadBytes(void* Buffer, Int64 Count);
    Longint ReadLength(Int64 UnitSize);
    String Where() const;

    TComponent* FParent = nullptr;
    int FDepth = 0;
    String FComponentName;  // what the error messages name
    String FPropName;
    std::vector<TComponent*> FCreated;
    std::vector<TComponent*> FLoaded;
    std::vector<TFieldSet> FFieldsSet;
    std::vector<TFixup> FFixups;
};

class TWriter : public TFiler {
public:
    DECLARE_METACLASS(TWriter);

    explicit TWriter(TStream& Stream) : TFiler(Stream) {}

    // Writes the signature and Root with everything it lists; see the top of this file.
    void WriteRootComponent(TComponent* Root);
    // One object: its header, then WriteState.
    void WriteComponent(TComponent* Component);
    // Instance's properties and then its children: what TComponent::WriteState does.
    void WriteData(TComponent* Instance);

    // Names an event handler that the root does not publish (a handler the designer created);
    // empty when it does not know it.
    std::function<String(const TMethod& Method)> OnFindMethodName;

    // The values of the stream, one at a time. They are virtual so that a writer of another
    // form of the same values (the text form's TTextWriter, ObjectText.h) takes them as they come.
    virtual void WriteSignature();
    virtual void WriteValue(TValueType Value);
    void WriteListBegin() { WriteValue(vaList); }
    void WriteListEnd() { WriteValue(vaNull); }
    virtual void WritePrefix(TFilerFlags Flags, Longint ChildPos);
    // A short string: more than 255 bytes is an EWriteError.
    virtual void WriteStr(const String& Value);
    virtual void WriteInteger(Int64 Value);
    void WriteBoolean(Boolean Value);
    // vaIdent, except that False, True, nil and Null (ignoring case) take their own tags.
    virtual void WriteIdent(const String& Ident);
    // ASCII as vaString or vaLString, anything else as vaWString; bytes that are no UTF-8 are an
    // EWriteError.
    virtual void WriteString(const String& Value);
    virtual void WriteFloat(Extended Value);
    virtual void WriteSingle(Single Value);
    virtual void WriteDate(Double Value);
    virtual void WriteCurrency(Currency Value);
    virtual void WriteBinary(const std::vector<Byte>& Data);
    virtual void WriteSet(const std::vector<String>& Names);

private:
    void WriteProperties(const TObject* Instance, const String& Prefix, int Depth);
    void WriteProperty(const TObject* Instance, const TPropInfo* Prop, const String& Prefix, int Depth);
    String ReferenceName(const TComponent* Component) const;
    void WriteBytes(const void* Buffer, Int64 Count) { FStream.WriteBuffer(Buffer, Count); }

    // A form's components are mostly of a few classes: each class's properties are listed once a
    // write, not once a component. Nothing unloads a class while its objects are written.
    std::unordered_map<const TTypeInfo*, std::vector<const TPropInfo*>> FPropLists;
    // What the objects that properties hold are, by class: a component is a reference, a string
    // list writes its strings.
    enum class TObjectKind { Component, Strings, Other };
    std::unordered_map<const TTypeInfo*, TObjectKind> FObjectKinds;
};

// Reads the stored form at the stream's position into Root.
void ReadRootComponent(TStream& Stream, TComponent* Root);
// Writes Root as a stored form at the stream's position.
void WriteRootComponent(TStream& Stream, TComponent* Root);
