// FormatCommand: qunlyx-ide format FILE... [--check], the form files in the host's canonical form.
//
// The canonical form of a form file is what the host writes when it saves the form: the form is
// read against the loaded packages' classes and written again (published order, defaults left
// out, numbers in the locale-free text of the class library, LF line ends, two blanks of
// indentation per level). A binary form stays binary: its canonical form is the binary form of
// the canonical text. A file already canonical is never written, so a run over a tree touches
// only the files that needed it; a file is replaced atomically and keeps its mode.
//
// With --check nothing is written: each file that is not canonical is listed with its first
// differing line ("Demo.dfm, line 7: differs"). A file that cannot be read is reported with its
// line and left as it is, and the other files are still done. The exit code is 1 when a file
// could not be read or (with --check) is not canonical, 0 otherwise.
#pragma once

#include "Host.h"
#include "rtl/SysUtils.h"

namespace QunlyxIde {

// The canonical bytes of a form file's content; Classes are the classes the form may name.
// A content that cannot be read raises, naming FileName and the line. A dataset whose database
// is not beside the form keeps what it stores (TDataSet::MeantActive).
std::vector<Byte> CanonicalForm(const String& FileName, const std::vector<Byte>& Content,
                                const std::vector<TClass>& Classes);

// The first line (1-based) where two texts differ, or 0 when they are equal.
int FirstDifferingLine(const std::vector<Byte>& A, const std::vector<Byte>& B);

int FormatCommand(THost& Host, const std::vector<String>& Args, std::ostream& Out, std::ostream& Err, bool Json);

} // namespace QunlyxIde
