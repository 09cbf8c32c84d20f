#include "FormatCommand.h"

#include "CommandSyntax.h"
#include "FormCheck.h"
#include "FormReadBack.h"
#include "Json.h"
#include "db/DB.h"
#include "rtl/ObjectText.h"

#include <algorithm>
#include <iostream>

namespace QunlyxIde {

std::vector<Byte> CanonicalForm(const String& FileName, const std::vector<Byte>& Content,
                                const std::vector<TClass>& Classes) {
    // The form's text is all that is formatted: its datasets run no statement, whatever it holds.
    const TKeepDataSetsClosed closed;
    TMemoryStream probe(Content);
    const bool binary = IsBinaryForm(probe);
    std::vector<Byte> text = Content;
    if (binary) {
        try {
            text = ObjectBinaryToText(Content);
        } catch (const Exception& e) {
            RethrowForFile(e, FileName);
        }
    }
    const auto document = TFormDocument::Read(FileName, String(text.begin(), text.end()), Classes);
    const std::vector<Byte> stored = document->Binary();
    const std::vector<Byte> canonical = ObjectBinaryToText(stored);
    const std::vector<Byte> bytes = binary ? ObjectTextToBinary(canonical) : canonical;
    // What a caller writes must hold the form as read, and every component the file had.
    CheckReadsBack(FileName, bytes, stored);
    CheckSameComponents(FileName, bytes, Content);
    return bytes;
}

int FirstDifferingLine(const std::vector<Byte>& A, const std::vector<Byte>& B) {
    int line = 1;
    const size_t common = std::min(A.size(), B.size());
    for (size_t i = 0; i < common; ++i) {
        if (A[i] != B[i]) return line;
        if (A[i] == '\n') ++line;
    }
    return A.size() == B.size() ? 0 : line;
}

TFormDifference CanonicalDifference(const std::vector<Byte>& Content, const std::vector<Byte>& Canonical) {
    TFormDifference difference;
    if (Content == Canonical) return difference;
    TMemoryStream probe(Content);
    if (IsBinaryForm(probe)) {
        // A binary form's differences are told by the lines of its text form.
        difference.Line = std::max(1, FirstDifferingLine(ObjectBinaryToText(Content), ObjectBinaryToText(Canonical)));
        return difference;
    }
    static const Byte Bom[] = {0xEF, 0xBB, 0xBF};
    size_t from = 0;
    if (Content.size() >= 3 && std::equal(Bom, Bom + 3, Content.begin())) {
        difference.ByteOrderMark = true;
        from = 3;
    }
    // The text with LF line ends, which the reader reads alike; its lines are the file's lines.
    std::vector<Byte> lf;
    lf.reserve(Content.size());
    for (size_t i = from; i < Content.size(); ++i) {
        if (Content[i] == '\r' && i + 1 < Content.size() && Content[i + 1] == '\n') {
            if (difference.CrLfLines++ == 0) difference.CrLfLine = difference.LineEnds + 1;
            continue;
        }
        if (Content[i] == '\n') ++difference.LineEnds;
        lf.push_back(Content[i]);
    }
    difference.AllCrLf = difference.CrLfLines > 0 && difference.CrLfLines == difference.LineEnds;
    difference.Line = FirstDifferingLine(lf, Canonical);
    return difference;
}

namespace {

// "line ends are CRLF; the canonical form uses LF": what a reader reads alike but the canonical
// form does not have is said as such, since no line of the text differs then.
String CheckReason(const TFormDifference& d) {
    String alike;
    if (d.AllCrLf) {
        alike = "line ends are CRLF; the canonical form uses LF";
    } else if (d.CrLfLine) {
        // The first of them is the line named, unless a line differs before.
        alike = "line ends are mixed, " + IntToStr(d.CrLfLines) + " of " + IntToStr(d.LineEnds) + " are CRLF" +
                (d.Line ? ", the first on line " + IntToStr(d.CrLfLine) : String()) + "; the canonical form uses LF";
    }
    if (d.ByteOrderMark)
        alike += (alike.empty() ? "" : "; ") +
                 String("the file starts with a byte-order mark, which the canonical form leaves out");
    if (!d.Line) return alike;
    return "not in the canonical form" + (alike.empty() ? String() : " (also: " + alike + ")");
}

String FormatReason(const TFormDifference& d) {
    std::vector<String> reasons;
    if (d.Line) reasons.push_back("from line " + IntToStr(d.Line));
    if (d.CrLfLine) reasons.push_back("CRLF line ends made LF");
    if (d.ByteOrderMark) reasons.push_back("byte-order mark dropped");
    String text;
    for (const String& r : reasons) text += (text.empty() ? "" : "; ") + r;
    return text;
}

// As check writes a problem.
String ProblemText(const TFormProblem& p) {
    return p.File + (p.Line ? ", line " + IntToStr(p.Line) : String()) + ": " + p.Message;
}

String Forms(size_t count) { return IntToStr(static_cast<Integer>(count)) + (count == 1 ? " form" : " forms"); }

} // namespace

int FormatCommand(THost& Host, const std::vector<String>& Args, std::ostream& Out, std::ostream& Err, bool Json,
                  bool Terminal) {
    const TArguments arguments = ParseArguments(*FindSyntax(CommandLineSyntax(), "format"), "qunlyx-ide ", Args);
    const bool check = arguments.Has("--check");
    const std::vector<TClass> classes = Host.PaletteClasses();
    TJson answers = TJson::array();
    int code = 0;
    size_t rewritten = 0;
    for (const String& file : arguments.Positional) {
        TJson& json = answers.emplace_back(TJson{{"file", file}});
        try {
            std::optional<TFileLock> lock;  // a change made meanwhile would be written over
            if (!check) lock.emplace(file);
            TMemoryStream content;
            content.LoadFromFile(file);
            const std::vector<Byte> canonical = CanonicalForm(file, content.Bytes(), classes);
            // The designer reads some values that check refuses (a time-zone name its editor does
            // not know): rewriting such a file would make its problem look settled.
            if (const std::vector<TFormProblem> problems = CheckForm(Host, file, content.Bytes()); !problems.empty()) {
                code = 1;
                json["error"] = ProblemText(problems.front());
                TJson& list = json["problems"] = TJson::array();
                for (const TFormProblem& p : problems) {
                    list.push_back({{"line", p.Line}, {"message", p.Message}});
                    Err << "qunlyx-ide: " << ProblemText(p) << '\n';
                }
                continue;
            }
            const TFormDifference difference = CanonicalDifference(content.Bytes(), canonical);
            // The line a reader goes to; line ends or a mark alone are the file's from its first line.
            const Int64 line = difference.Line ? difference.Line : difference.CrLfLine ? difference.CrLfLine : 1;
            if (!difference) {
                json["canonical"] = true;
            } else if (check) {
                code = 1;
                json["canonical"] = false;
                json["line"] = line;
                json["reason"] = CheckReason(difference);
                // Line ends that are all CRLF are the whole file's, not a line's.
                const bool named = difference.Line || !difference.AllCrLf;
                if (!Json)
                    Out << file << (named ? ", line " + IntToStr(static_cast<Integer>(line)) : String()) << ": "
                        << CheckReason(difference) << '\n';
            } else {
                TMemoryStream(canonical).SaveToFile(file);
                ++rewritten;
                json["canonical"] = false;
                json["formatted"] = true;
                json["line"] = line;
                if (!Json) Out << "Formatted " << file << " (" << FormatReason(difference) << ")\n";
            }
        } catch (const Exception& e) {
            code = 1;
            json["error"] = e.Message();
            // With --json the file's object carries the error; the answer stays JSON alone.
            if (!Json) Err << "qunlyx-ide: " << e.ClassName() << ": " << e.Message() << '\n';
        }
    }
    if (Json) {
        Out << JsonText(answers) << '\n';
    } else if (Terminal && code == 0) {
        // A person at a terminal sees that it ran; a hook or a pipe gets silence, as from diff.
        const size_t canonical = arguments.Positional.size() - rewritten;
        if (check) Out << Forms(canonical) << " checked, all in the canonical form\n";
        else if (rewritten == 0) Out << Forms(canonical) << " already canonical, none rewritten\n";
        else if (canonical == 0) Out << Forms(rewritten) << " rewritten\n";
        else Out << Forms(canonical) << " already canonical, " << rewritten << " rewritten\n";
    }
    return code;
}

} // namespace QunlyxIde
