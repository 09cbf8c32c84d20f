// Completion: what may be typed at a position of a form file, as the designer knows it.
//
// After "object Name: " the palette's classes, each with its page; at the start of a property
// line inside an object the published properties of its class that the object does not set yet,
// each with its type and, as detail, what the Object Inspector shows for the default; after
// "Prop = " the values the property's editor offers (GetValues, in the editor's order), written
// as the form file writes them (a string quoted). The enclosing object is read from the text, so
// a document that does not parse still completes.
#pragma once

#include "FormModel.h"
#include "Json.h"
#include "ValueItems.h"

namespace QunlyxLsp {

using QunlyxIde::TJson;

// The completion list at Position as JSON text (no items when nothing completes there); with
// DefaultEditRange (a client that takes the list's itemDefaults.editRange) a value list's items
// leave their common range to the list. Items keeps the last value list's items written.
String Complete(THost& Host, TFormModel& Model, TValueItems& Items, const TText& Text, const TFormOutline& Outline,
                TPosition Position, bool DefaultEditRange = false);

} // namespace QunlyxLsp
