#include "Diagnostics.h"

#include "FormCheck.h"
#include "FormDocument.h"
#include "FormOutline.h"
#include "rtl/ObjectText.h"

namespace QunlyxLsp {

using QunlyxIde::TFormProblem;

namespace {

bool Mentions(const String& message, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (message.find(w) != String::npos) return true;
    return false;
}

TRange Place(const TText& text, const TFormOutline& outline, int line, const String& message) {
    if (const TOutlineObject* o = outline.ObjectOn(line)) {
        if (Mentions(message, {"Class ", "not a form", "class name"}) && !Mentions(message, {"component name", "already exists"}))
            return text.Columns(line, o->ClassFrom, o->ClassTo);
        if (Mentions(message, {"component name", "already exists"}) && o->NameTo > o->NameFrom)
            return text.Columns(line, o->NameFrom, o->NameTo);
        return text.Columns(line, o->NameFrom, o->ClassTo);
    }
    if (const auto [object, prop] = outline.PropertyOn(line); prop) {
        if (Mentions(message, {"does not exist", "is not an object"})) return text.Columns(line, prop->NameFrom, prop->NameTo);
        return text.Columns(line, prop->ValueFrom, prop->ValueTo);
    }
    const String content = text.Line(line);
    const size_t first = content.find_first_not_of(" \t");
    return text.Columns(line, first == String::npos ? 0 : first, content.size());
}

// "Line 3, column 7: reason": the parser's place, 1-based.
bool ParserPlace(const String& message, int& line, int& column, String& reason) {
    if (std::sscanf(message.c_str(), "Line %d, column %d", &line, &column) != 2) return false;
    const size_t colon = message.find(": ");
    reason = colon == String::npos ? message : message.substr(colon + 2);
    return true;
}

} // namespace

bool IsBinaryContent(const String& Content) { return Content.rfind("TPF0", 0) == 0; }

std::vector<TDiagnostic> Diagnose(QunlyxIde::THost& Host, const String& FileName, const TText& Text,
                                  QunlyxIde::TFormCheckCache* Cache) {
    const String& content = Text.Content();
    if (IsBinaryContent(content))
        return {{Text.Columns(0, 0, 4), "This is a binary form, which cannot be edited as text: its text form is what "
                                            "the request qunlyx/textForm answers for it, or qunlyx-ide convert --to-text " +
                                            FileName + " writes"}};
    const std::vector<TFormProblem> problems =
        QunlyxIde::CheckForm(Host, FileName, std::vector<Byte>(content.begin(), content.end()), Cache);
    // A text that does not parse is check's one problem, without the parser's column: parsed
    // again only then, so a form that parses is parsed once.
    if (problems.size() == 1) {
        TMemoryStream in(std::vector<Byte>(content.begin(), content.end())), binary;
        try {
            ObjectTextToBinary(in, binary);
        } catch (const Exception& e) {
            int line = 0, column = 0;
            String reason;
            if (!ParserPlace(e.Message(), line, column, reason)) return {{Text.Columns(0, 0, 0), e.Message()}};
            const String lineText = Text.Line(line - 1);
            size_t from = static_cast<size_t>(std::max(column - 1, 0)), to = from;
            while (to < lineText.size() && lineText[to] != ' ' && lineText[to] != '\t') ++to;
            if (to == from) to = lineText.size();
            return {{Text.Columns(line - 1, from, std::max(to, from)), reason}};
        }
    }
    const TFormOutline outline(Text);
    std::vector<TDiagnostic> found;
    for (const QunlyxIde::TFormProblem& p : problems)
        found.push_back({p.Line > 0 ? Place(Text, outline, p.Line - 1, p.Message) : Text.Columns(0, 0, 0), p.Message});
    return found;
}

TJson TextForm(const String& FileName) {
    TMemoryStream content;
    content.LoadFromFile(FileName);
    String text(content.Bytes().begin(), content.Bytes().end());
    if (IsBinaryContent(text)) {
        TMemoryStream out;
        try {
            ObjectBinaryToText(content, out);
        } catch (const Exception& e) {
            QunlyxIde::RethrowForFile(e, FileName);
        }
        text.assign(out.Bytes().begin(), out.Bytes().end());
    }
    return {{"uri", "qunlyx:" + FileName}, {"text", text}};
}

TJson RangeJson(const TRange& Range) {
    return {{"start", {{"line", Range.Start.Line}, {"character", Range.Start.Character}}},
            {"end", {{"line", Range.End.Line}, {"character", Range.End.Character}}}};
}

TJson DiagnosticsJson(const std::vector<TDiagnostic>& Diagnostics) {
    TJson list = TJson::array();
    for (const TDiagnostic& d : Diagnostics)
        list.push_back({{"range", RangeJson(d.Range)}, {"severity", 1}, {"source", "qunlyx"}, {"message", d.Message}});
    return list;
}

} // namespace QunlyxLsp
