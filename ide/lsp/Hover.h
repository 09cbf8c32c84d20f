// Hover: what the Object Inspector knows of the property on a line: its type, the editor that
// serves it, the editor's attributes, and the value as the row shows it, in the user's locale
// (the server's: a currency value with the locale's symbol and separators).
#pragma once

#include "FormModel.h"
#include "Json.h"

namespace QunlyxLsp {

using QunlyxIde::TJson;

// The hover at Position, or null when it is on no property of a known class.
TJson HoverAt(TFormModel& Model, const TText& Text, const TFormOutline& Outline, TPosition Position);

} // namespace QunlyxLsp
