// FormOutline: where things stand in a form file's text, read from the text alone.
//
// The language server answers on documents that do not parse too, so where an object, a
// property, a name or a value stands is read line by line without the class library's parser:
// "object Name: TClass" (or inherited, inline, with a " [n]" child position) opens an object,
// "end" closes it, "Name = value" is a property, whose value may go on over lines in ( ), < >
// (a collection, whose items have their own item/end) and { }. Lines and columns count from 0,
// columns in bytes of the line. An object left open runs to the end of the text.
#pragma once

#include "DocumentStore.h"

namespace QunlyxLsp {

struct TOutlineProperty {
    String Name;           // the path as written: "Font.Name"
    int Line = 0, EndLine = 0;
    size_t NameFrom = 0, NameTo = 0;
    size_t ValueFrom = 0, ValueTo = 0;  // on Line
    String Value;          // the value's text on Line
};

struct TOutlineObject {
    String Name, ClassName;
    int Line = 0, EndLine = 0;
    size_t NameFrom = 0, NameTo = 0, ClassFrom = 0, ClassTo = 0;
    std::vector<TOutlineProperty> Properties;
    std::vector<TOutlineObject> Children;
};

class TFormOutline {
public:
    explicit TFormOutline(const TText& Text);
    // The root, if the text has an object at all.
    const TOutlineObject* Root() const { return FRoots.empty() ? nullptr : &FRoots.front(); }
    // The innermost object whose lines hold Line, past its object line.
    const TOutlineObject* ObjectAt(int Line) const;
    // The object whose object line is Line.
    const TOutlineObject* ObjectOn(int Line) const;
    // The property that starts on Line, and its object.
    std::pair<const TOutlineObject*, const TOutlineProperty*> PropertyOn(int Line) const;
    // The object of that name (ignoring case).
    const TOutlineObject* Find(const String& Name) const;
    // Every object, parents before children.
    std::vector<const TOutlineObject*> Objects() const;

private:
    std::vector<TOutlineObject> FRoots;
};

// Whether the character may stand in a Pascal identifier.
bool IdentChar(char c);

} // namespace QunlyxLsp
