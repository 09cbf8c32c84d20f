// FormatCommand: qunlyx-ide format FILE... [--check], the form files in the host's canonical form.
//
// The canonical form of a form file is what the host writes when it saves the form: the form is
// read against the loaded packages' classes and written again (published order, defaults left
// out, numbers in the locale-free text of the class library, LF line ends, two blanks of
// indentation per level). A binary form stays binary: its canonical form is the binary form of
// the canonical text. A file already canonical is never written, so a run over a tree touches
// only the files that needed it; a file is replaced atomically and keeps its mode. What is
// written is first read back and must hold the form as read and every component of the file
// (FormReadBack.h); otherwise the file is reported and left as it is. A file that check would
// refuse (FormCheck.h) is neither rewritten nor called canonical: each of check's problems is
// reported as check words it, "qunlyx-ide: FILE, line N: reason".
//
// With --check nothing is written: each file that is not canonical is listed with why, its first
// differing line ("Demo.dfm, line 7: not in the canonical form"), or what the reader reads alike
// but the canonical form does not have: CRLF line ends, a byte-order mark. A file that cannot be
// read is reported with its line and left as it is, and the other files are still done. The exit
// code is 1 when a file could not be read or (with --check) is not canonical, 0 otherwise. On a
// terminal a run that succeeded ends with one line that says what it did.
#pragma once

#include "Host.h"
#include "rtl/SysUtils.h"

namespace QunlyxIde {

// The canonical bytes of a form file's content; Classes are the classes the form may name.
// A content that cannot be read raises, naming FileName and the line, and canonical bytes that
// would not read back to the form and all its components raise EReadBackError. No dataset opens
// or reaches its database (TKeepDataSetsClosed), and one stored active stays so
// (TDataSet::MeantActive).
std::vector<Byte> CanonicalForm(const String& FileName, const std::vector<Byte>& Content,
                                const std::vector<TClass>& Classes);

// The first line (1-based) where two texts differ, or 0 when they are equal.
int FirstDifferingLine(const std::vector<Byte>& A, const std::vector<Byte>& B);

// How a form file's content differs from its canonical form.
struct TFormDifference {
    int Line = 0;               // the first line that differs once line ends are LF; 0: none does
    int LineEnds = 0;           // of a text form
    int CrLfLines = 0;          // of them, those that are CRLF
    int CrLfLine = 0;           // the first line that ends in CRLF, or 0
    bool AllCrLf = false;       // every line ends in CRLF
    bool ByteOrderMark = false; // a text form that starts with one
    explicit operator bool() const { return Line || CrLfLine || ByteOrderMark; }
};
TFormDifference CanonicalDifference(const std::vector<Byte>& Content, const std::vector<Byte>& Canonical);

// Terminal: standard output is a person's terminal, which gets the closing line.
int FormatCommand(THost& Host, const std::vector<String>& Args, std::ostream& Out, std::ostream& Err, bool Json,
                  bool Terminal = false);

} // namespace QunlyxIde
