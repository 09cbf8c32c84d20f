// Diagnostics: what check reports of a document, placed on the name or value it is about.
//
// The document is checked as check checks a file (CheckForm: every object tried property by
// property on scratch components, unknown classes with the package file that declares them).
// Each problem is placed on its line: on an object line, the class for a class that is not
// found or no component class, the name for a name that is no identifier or is used twice,
// both otherwise; on a property line, the name for a property its class does not publish, the
// value for anything the reader or the property's editor refuses. A text that does not parse is
// one problem at the parser's line and column. A binary form is refused: its bytes are no text
// an editor can change; its text form is what TextForm gives, under a qunlyx: address.
#pragma once

#include "DocumentStore.h"
#include "FormCheck.h"
#include "Host.h"
#include "Json.h"

namespace QunlyxLsp {

using QunlyxIde::TJson;

struct TDiagnostic {
    TRange Range;
    String Message;
};

// Cache: what the document's earlier checks found, so that only the objects an edit changed are
// tried again (FormCheck.h); none checks everything afresh.
std::vector<TDiagnostic> Diagnose(QunlyxIde::THost& Host, const String& FileName, const TText& Text,
                                  QunlyxIde::TFormCheckCache* Cache = nullptr);
// Whether the content is a binary form (it starts with the signature TPF0).
bool IsBinaryContent(const String& Content);
TJson RangeJson(const TRange& Range);
// The text form of the form file (binary or text) at FileName, as {"uri": "qunlyx:FILE", "text"}:
// what an editor shows for a binary form, read-only.
TJson TextForm(const String& FileName);
TJson DiagnosticsJson(const std::vector<TDiagnostic>& Diagnostics);

} // namespace QunlyxLsp
