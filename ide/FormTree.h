// FormTree: a stored form as a tree of objects whose property values stay as the binary form
// holds them, for the tools that look at a form file without building the form (check, merge).
//
// Reading keeps each object's prefix (flags and child position) and each value (its tag and
// data) byte for byte, so writing the tree gives the binary form back unchanged. Lines are those
// of the text form (FormTextLines), 0 where the text is not known.
#pragma once

#include "rtl/Filer.h"
#include "rtl/Streams.h"

namespace QunlyxIde {

class TFormDocument;

struct TStoredProperty {
    String Name;
    int Line = 0;
    TValueType Type = vaNull;
    std::vector<Byte> Value;  // the tag and its data
    String Ident;             // for vaIdent: the identifier
};

struct TStoredObject {
    std::vector<Byte> Prefix;  // the flags byte and child position, when there are flags
    TFilerFlags Flags;
    String ClassName, Name;
    int Line = 0;
    std::vector<TStoredProperty> Properties;
    std::vector<TStoredObject> Children;
};

// The tree of the binary form at the stream's start, with the lines of its text form given in
// the order the binary form lists objects and properties.
TStoredObject ReadFormTree(TMemoryStream& Binary, const std::vector<int>& Lines = {});
// The binary form of the tree, signature included.
std::vector<Byte> WriteFormTree(const TStoredObject& Root);
// One object, without its children, as a binary form of its own.
std::vector<Byte> WriteFormObject(const TStoredObject& Object);
// The tree of the document's form as it is now, and a tree's text form, as a form file has it.
TStoredObject FormTreeOf(const TFormDocument& Document);
String FormTreeText(const TStoredObject& Root);

} // namespace QunlyxIde
