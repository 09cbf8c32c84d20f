// FormReadBack: the form tools' proof, before they replace a file, that what they are about to
// write reads back to the components they meant to write.
//
// A tool that rewrites a form file (format, convert, merge-driver) reads its own output again as
// the tools read a form file: a text form through the text reader, a binary form through its
// text form (which is how check, format and merge read one), each reader refusing anything after
// the root object. What it reads is compared, as a tree, with the binary form of the components
// the tool holds: the same objects with the same classes, names and flags, in the same order,
// each with the same properties in the same order and the same values. A value is compared by
// what it holds, not by its tag, so an integer in a wider tag or a string stored in another of
// the four string tags is the same value. Any difference raises EReadBackError naming the file
// and the first difference found; the tool then writes nothing.
//
// A tool that rewrites a form in the canonical form also keeps its components: the canonical
// form leaves out defaults, lists properties and controls in its own order and puts a component
// that is no control on the form itself (as the designer saves it), but every component of the
// file is still there, of the same class (CheckSameComponents).
#pragma once

#include "rtl/SysUtils.h"

#include <vector>

namespace QunlyxIde {

class EReadBackError : public EWriteError { public: using EWriteError::EWriteError; };

// The binary form Output reads to, as the form tools read a file.
std::vector<Byte> ReadBack(const std::vector<Byte>& Output);

// Raises EReadBackError unless Output reads back to the components of Intended, a binary form.
void CheckReadsBack(const String& FileName, const std::vector<Byte>& Output, const std::vector<Byte>& Intended);

// Raises EReadBackError unless the form files Output and Input hold the same components, each
// of the same name and class; their order, their parents and their properties may differ.
// Both must read (ReadBack).
void CheckSameComponents(const String& FileName, const std::vector<Byte>& Output, const std::vector<Byte>& Input);

} // namespace QunlyxIde
