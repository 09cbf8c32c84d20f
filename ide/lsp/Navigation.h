// Navigation: a component's references in a document, for go to definition (from a reference
// to the component's object line) and rename (the object line and every reference, as typing a
// new name into the Object Inspector's Name row renames what refers to the component).
//
// A reference is a property value that is the component's name, bare or in front of a dot
// ("Table1.Field"), outside quotes; an event's value names a method, not a component. A new
// name that is no identifier, or one another component of the form has, is a TRenameError and
// nothing is edited.
#pragma once

#include "FormOutline.h"
#include "Json.h"

namespace QunlyxLsp {

using QunlyxIde::TJson;

class TRenameError : public Exception { public: using Exception::Exception; };

// The component whose name or reference is at Position, if any.
const TOutlineObject* ComponentAt(const TText& Text, const TFormOutline& Outline, TPosition Position);
// The location of the object line of the component a reference at Position names, or null.
TJson Definition(const String& Uri, const TText& Text, const TFormOutline& Outline, TPosition Position);
// The WorkspaceEdit that renames the component at Position.
TJson Rename(const String& Uri, const TText& Text, const TFormOutline& Outline, TPosition Position, const String& NewName);

} // namespace QunlyxLsp
