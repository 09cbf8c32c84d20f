// Symbols: the component tree of a document as the protocol's document symbols (each object
// with the range of its lines and of its name), and its folding ranges (each object, each value
// that goes over lines). Both are read from the text, so a broken document still has them.
#pragma once

#include "FormOutline.h"
#include "Json.h"

namespace QunlyxLsp {

using QunlyxIde::TJson;

TJson DocumentSymbols(const TText& Text, const TFormOutline& Outline);
TJson FoldingRanges(const TFormOutline& Outline);

} // namespace QunlyxLsp
