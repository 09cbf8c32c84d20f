// Formatting: the canonical form of a document (what format writes), as the few text edits
// that make the document's text into it.
//
// The edits replace whole lines, the runs of lines where the two texts differ, found by the
// longest common run of lines between them; a document whose differing part is too large for
// that is one edit of the part. A document that does not read, or one that check refuses, is
// not formatted: the request fails with the first problem, and the text stays as it is.
#pragma once

#include "DocumentStore.h"
#include "Host.h"
#include "Json.h"

namespace QunlyxLsp {

using QunlyxIde::TJson;

class TFormatError : public Exception { public: using Exception::Exception; };

TJson FormattingEdits(QunlyxIde::THost& Host, const String& FileName, const TText& Text);
// The edits that turn Text into Target, whole lines each, as the protocol's TextEdit array.
TJson LineEdits(const TText& Text, const String& Target);

} // namespace QunlyxLsp
